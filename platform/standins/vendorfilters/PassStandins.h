// Stand-ins that only pass their input on and answer the private interfaces
// the program asks them for: one table row per filter.
#pragma once

#include "VendorFilter.h"

struct PassStandinInfo {
    LPCWSTR pszName;
    const CLSID* pClsid;
    const CLSID* pCategory;  // NULL: the DirectShow filters category
    LPCWSTR pszInput;        // NULL: no input pin
    LPCWSTR pszOutput;       // NULL: no output pin
    const GUID* pMajorType;  // type accepted on the input, NULL any
    const GUID* apIids[8];   // interfaces asked for, NULL-terminated
};

extern const PassStandinInfo g_PassStandins[];
extern const int g_cPassStandins;

class CPassStandin : public CVendorFilter {
public:
    CPassStandin(const PassStandinInfo* pInfo, HRESULT* phr);
};

template <int N>
CUnknown* CALLBACK CreatePassStandin(LPUNKNOWN, HRESULT* phr) {
    CPassStandin* p = new (std::nothrow) CPassStandin(&g_PassStandins[N], phr);
    if (!p)
        *phr = E_OUTOFMEMORY;
    return p;
}
