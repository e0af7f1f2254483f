// Test helpers of the simulated capture hardware: choosing the card family
// of the prefix (as the session start does) and reading the simulated card
// of this process.
#pragma once

#include <windows.h>

#include <string>

// Sets the prefix's "Family" (NULL: removes it, the default card) and
// registers kav_simcapture.ax again so the family's filters are listed.
HRESULT RegisterSimFamily(const wchar_t* pszFamily);

// Restores the default family when it goes out of scope.
struct CSimFamilyScope {
    explicit CSimFamilyScope(const wchar_t* pszFamily) { m_hr = RegisterSimFamily(pszFamily); }
    ~CSimFamilyScope() { RegisterSimFamily(NULL); }
    HRESULT m_hr;
};

// The call log of a simulated filter (any interface of it), "" when it has none.
std::string SimCallLog(IUnknown* pFilter);
