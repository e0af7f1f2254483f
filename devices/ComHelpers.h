// Small COM helpers of the wrappers: releasing an interface pointer a
// wrapper holds, and querying a filter for one of its interfaces.
#pragma once

#include <windows.h>
#include <dshow.h>

// Releases the interface and clears the pointer.
template <class T>
void ReleaseInterface(T*& p) {
    if (p) {
        p->Release();
        p = NULL;
    }
}

// Queries the filter into *pp (NULL on failure); with bExact only S_OK
// counts, otherwise any success code.
template <class T>
BOOL QueryFilter(IBaseFilter* pFilter, REFIID riid, T** pp, BOOL bExact = FALSE) {
    *pp = NULL;
    if (!pFilter) return FALSE;
    HRESULT hr = pFilter->QueryInterface(riid, (void**)pp);
    if (FAILED(hr) || !*pp) {
        *pp = NULL;
        return FALSE;
    }
    return !bExact || hr == S_OK;
}
