// One outside disc library loaded by name and driven through its dispatch
// entry (ordinal 1), with the handle word its Create fills. A missing
// library or entry makes every command fail (1) without a call.
#pragma once

#include "contracts/DiscLibraryCalls.h"

class CDiscLibrary {
public:
    explicit CDiscLibrary(const char* pszLibrary);
    virtual ~CDiscLibrary();

    BOOL IsLoaded() const { return m_pfnEntry != NULL; }
    BOOL HasHandle() const { return m_hLibrary != NULL; }

protected:
    // The command with the handle; 1 when the library is missing.
    int Send(int nCommand, INT_PTR p1 = 0, INT_PTR p2 = 0);
    // Create: the address of the handle word goes first.
    int SendCreate(PFN_DISC_RESOLVER pfnResolver);
    // Destroy, then the handle word is cleared.
    int SendDestroy(int nCommand);

    void* m_hLibrary;

private:
    HMODULE m_hModule;
    PFN_DISC_LIBRARY m_pfnEntry;

    CDiscLibrary(const CDiscLibrary&) = delete;
    CDiscLibrary& operator=(const CDiscLibrary&) = delete;
};
