/*
 * Binds one DirectShow filter, either by class identifier or by walking a device category and
 * comparing friendly names, and keeps its pins as a linked list. Both constructors clear the
 * fields, try to obtain m_pFilter, and on success build the pin list before setting m_bBound. The
 * list is then searched by name, interface pointer or direction, and RefreshPins rebuilds it for
 * filters whose pins change. Pin entries refer to each other through m_pPeer, so code that deletes
 * entries must first clear the links pointing back at them. COM must be initialised on the calling
 * thread before anything is bound.
 */
#include "FilterWrapper.h"

#include <string.h>

#include "DeviceText.h"
#include "FilterRegistry.h"

// ---------------------------------------------------------------- pins

CPinWrapper::CPinWrapper(IPin* pPin, CFilterWrapper* pOwner)
    : m_pPin(pPin), m_pOwner(pOwner), m_pPeer(NULL), m_pNext(NULL) {
    m_szName[0] = 0;
    if (!m_pPin) return;
    m_pPin->AddRef();
    PIN_INFO info;
    if (SUCCEEDED(m_pPin->QueryPinInfo(&info))) {
        // QueryPinInfo returns the filter with a reference added; only the name is wanted here, so
        // that reference is given back at once or the filter would never be freed.
        if (info.pFilter) info.pFilter->Release();
        info.achName[MAX_PIN_NAME - 1] = 0;
        AnsiFromWide(m_szName, sizeof(m_szName), info.achName);
    }
}

CPinWrapper::~CPinWrapper() { Release(); }

// Drops the pin reference and this entry's own links, and can run twice because m_pPin is nulled.
// A peer that still points here is not touched: FreePins and RefreshPins clear that link before
// they delete an entry.
void CPinWrapper::Release() {
    m_pOwner = NULL;
    m_pPeer = NULL;
    m_pNext = NULL;
    if (m_pPin) {
        m_pPin->Release();
        m_pPin = NULL;
    }
}

BOOL CPinWrapper::QueryDirection(PIN_DIRECTION* pDirection) {
    if (!m_pPin || !pDirection) return FALSE;
    return m_pPin->QueryDirection(pDirection) == S_OK;
}

// ---------------------------------------------------------------- names

BOOL FriendlyNameMatches(const char* pszDeviceName, const char* pszWantedName) {
    if (!pszDeviceName || !pszWantedName) return FALSE;
    size_t cbDevice = strlen(pszDeviceName);
    size_t cbWanted = strlen(pszWantedName);
    // Without this test an empty name would compare zero bytes below and match every device.
    if (cbDevice == 0 || cbWanted == 0) return FALSE;
    // Only the shorter length is compared: "Cam" against "Camera" compares 3 bytes and matches,
    // while "Cam 1" against "Cam 2" compares 5 and does not.
    size_t n = cbDevice < cbWanted ? cbDevice : cbWanted;
    return memcmp(pszDeviceName, pszWantedName, n) == 0;
}

BOOL ReadDeviceFriendlyName(IMoniker* pMoniker, char* pszName, int cbName) {
    if (!pMoniker || !pszName || cbName <= 0) return FALSE;
    pszName[0] = 0;
    IPropertyBag* pBag = NULL;
    if (FAILED(pMoniker->BindToStorage(NULL, NULL, IID_IPropertyBag, (void**)&pBag)) || !pBag) return FALSE;
    VARIANT var;
    VariantInit(&var);
    // The type set before the call asks the property bag for a string; the type is tested again
    // after the read, before bstrVal is used.
    var.vt = VT_BSTR;
    BOOL bRead = pBag->Read(L"FriendlyName", &var, NULL) == S_OK && var.vt == VT_BSTR;
    if (bRead) AnsiFromWide(pszName, cbName, var.bstrVal);
    VariantClear(&var);
    pBag->Release();
    return bRead;
}

namespace {

// The category's device enumerator, reset; NULL when it cannot be had.
IEnumMoniker* OpenCategory(const GUID& category, HRESULT* phr) {
    ICreateDevEnum* pDevEnum = NULL;
    HRESULT hr = CoCreateInstance(CLSID_SystemDeviceEnum, NULL, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                  (void**)&pDevEnum);
    IEnumMoniker* pEnum = NULL;
    if (SUCCEEDED(hr)) {
        hr = pDevEnum->CreateClassEnumerator(category, &pEnum, 0);
        pDevEnum->Release();
        if (hr != S_OK) {  // S_FALSE: the category is empty
            if (pEnum) pEnum->Release();
            pEnum = NULL;
        } else {
            pEnum->Reset();
        }
    }
    // The result can be S_FALSE together with a NULL enumerator, which lets
    // BindFilterByFriendlyName tell an empty category from a failure.
    if (phr) *phr = hr;
    return pEnum;
}

}  // namespace

HRESULT BindFilterByFriendlyName(GUID category, const char* pszName, IBaseFilter** ppFilter) {
    if (!ppFilter) return E_POINTER;
    *ppFilter = NULL;
    HRESULT hr = S_OK;
    IEnumMoniker* pEnum = OpenCategory(category, &hr);
    // An empty category has no device that matches.
    if (!pEnum) return FAILED(hr) ? hr : S_FALSE;
    // S_FALSE is a success code, so SUCCEEDED alone does not tell a caller that a filter was
    // bound; *ppFilter is still NULL in that case.
    hr = S_FALSE;
    IMoniker* pMoniker = NULL;
    while (pEnum->Next(1, &pMoniker, NULL) == S_OK) {
        char szDevice[KAV_DEVICE_NAME_SIZE];
        BOOL bMatch = ReadDeviceFriendlyName(pMoniker, szDevice, sizeof(szDevice)) &&
                      FriendlyNameMatches(szDevice, pszName);
        if (bMatch) hr = pMoniker->BindToObject(NULL, NULL, IID_IBaseFilter, (void**)ppFilter);
        pMoniker->Release();
        // The first matching name ends the search even when its bind failed, and that failure is
        // what the caller gets.
        if (bMatch) break;
    }
    pEnum->Release();
    return hr;
}

// ---------------------------------------------------------------- filters

void CFilterWrapper::ClearFields(CFilterGraphWrapper* pOwner) {
    // Runs first in both constructors, because the binding code and the destructor test m_pFilter
    // and m_pPins for NULL.
    m_pFilter = NULL;
    m_bBound = FALSE;
    m_szGraphName[0] = 0;
    m_szDeviceName[0] = 0;
    m_nPinCount = 0;
    m_pNextInGraph = NULL;
    m_pPins = NULL;
    m_bDynamicPins = FALSE;
    m_pOwnerGraph = pOwner;
}

CFilterWrapper::CFilterWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid) {
    ClearFields(pOwner);
    if (!pClsid) return;
    if (SUCCEEDED(CoCreateInstance(*pClsid, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&m_pFilter)) &&
        m_pFilter) {
        // Pins are listed before the wrapper counts as bound. Subclass constructors may clear
        // m_bBound again when their own Init fails.
        EnumeratePins();
        m_bBound = TRUE;
    } else {
        m_pFilter = NULL;
    }
}

CFilterWrapper::CFilterWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszWantedName,
                               BOOL bExclude) {
    ClearFields(pOwner);
    BindByFriendlyName(pCategory, pszWantedName, bExclude);
}

void CFilterWrapper::BindByFriendlyName(const GUID* pCategory, const char* pszWantedName, BOOL bExclude) {
    if (!pCategory) return;
    IEnumMoniker* pEnum = OpenCategory(*pCategory, NULL);
    if (!pEnum) return;
    int nMatches = 0;
    BOOL bDone = FALSE;
    IMoniker* pMoniker = NULL;
    while (!bDone && pEnum->Next(1, &pMoniker, NULL) == S_OK) {
        char szDevice[KAV_DEVICE_NAME_SIZE];
        // A device whose name cannot be read is skipped in both modes, so with bExclude it does
        // not count as a name that differs.
        if (ReadDeviceFriendlyName(pMoniker, szDevice, sizeof(szDevice))) {
            BOOL bMatch = FriendlyNameMatches(szDevice, pszWantedName);
            if (bExclude ? !bMatch : bMatch) {
                // The device is bound before its position among the matches is known, so an
                // earlier match is created and then released below.
                if (FAILED(pMoniker->BindToObject(NULL, NULL, IID_IBaseFilter, (void**)&m_pFilter))) m_pFilter = NULL;
                if (bExclude) {
                    // The first device that does not match ends the search.
                    if (m_pFilter) CopyAnsiBounded(m_szDeviceName, sizeof(m_szDeviceName), szDevice);
                    bDone = TRUE;
                } else {
                    // The matching device of the instance index ends the search
                    // (bound or not); the ones before it are let go.
                    CopyAnsiBounded(m_szDeviceName, sizeof(m_szDeviceName), szDevice);
                    // With g_nFilterInstance at 1, the first match compares 0 with 1 and is
                    // released, and the second compares 1 with 1 and is kept. When there are fewer
                    // matches than the index needs, the loop runs out with m_pFilter NULL and the
                    // wrapper stays unbound.
                    if (nMatches++ == g_nFilterInstance) {
                        bDone = TRUE;
                    } else if (m_pFilter) {
                        m_pFilter->Release();
                        m_pFilter = NULL;
                    }
                }
            }
        }
        pMoniker->Release();
    }
    pEnum->Release();
    if (m_pFilter) {
        EnumeratePins();
        m_bBound = TRUE;
    }
}

CFilterWrapper::~CFilterWrapper() {
    // Pin entries go first, while the filter that owns the pins is still referenced.
    FreePins();
    m_pNextInGraph = NULL;
    m_bBound = FALSE;
    if (m_pFilter) {
        m_pFilter->Release();
        m_pFilter = NULL;
    }
}

CPinWrapper* CFilterWrapper::FindPinByName(const char* pszName) {
    if (!pszName) return NULL;
    // Pin names must be equal in full and in case, unlike device names, where a common start is
    // enough.
    for (CPinWrapper* p = m_pPins; p; p = p->m_pNext)
        if (strcmp(p->m_szName, pszName) == 0) return p;
    return NULL;
}

void CFilterWrapper::Configure() {}

void CFilterWrapper::StopReceiveData() {}

BOOL CFilterWrapper::Init() { return m_pFilter != NULL; }

void CFilterWrapper::SetName(const char* pszName) { CopyAnsiBounded(m_szGraphName, sizeof(m_szGraphName), pszName); }

BOOL CFilterWrapper::EnumeratePins() {
    // The old entries are dropped first, so a repeated call does not double the list, but all peer
    // links are lost. RefreshPins is the variant that keeps them.
    FreePins();
    if (!m_pFilter) return TRUE;
    IEnumPins* pEnum = NULL;
    if (FAILED(m_pFilter->EnumPins(&pEnum)) || !pEnum) return TRUE;
    pEnum->Reset();
    CPinWrapper* pTail = NULL;
    IPin* pPin = NULL;
    while (pEnum->Next(1, &pPin, NULL) == S_OK) {
        CPinWrapper* pEntry = new CPinWrapper(pPin, this);
        // The entry took its own reference in its constructor, so the enumerator's is released
        // here.
        pPin->Release();
        if (pTail) pTail->m_pNext = pEntry;
        else m_pPins = pEntry;
        pTail = pEntry;
        m_nPinCount++;
    }
    pEnum->Release();
    return TRUE;
}

void CFilterWrapper::RefreshPins() {
    // Does nothing unless m_bDynamicPins is set. If the enumeration cannot be opened, the old list
    // stays as it was.
    if (!m_bDynamicPins || !m_pFilter) return;
    IEnumPins* pEnum = NULL;
    if (FAILED(m_pFilter->EnumPins(&pEnum)) || !pEnum) return;
    pEnum->Reset();
    CPinWrapper* pOld = m_pPins;
    CPinWrapper* pNew = NULL;
    int nCount = 0;
    IPin* pPin = NULL;
    while (pEnum->Next(1, &pPin, NULL) == S_OK) {
        // Reuse the entry of a pin that stayed, with its peer.
        CPinWrapper* pEntry = NULL;
        // Walking by the address of each link lets a match be unlinked from the head or the middle
        // alike. What is left in pOld after the loop are the pins the filter no longer reports.
        for (CPinWrapper** pp = &pOld; *pp; pp = &(*pp)->m_pNext) {
            if ((*pp)->m_pPin == pPin) {
                pEntry = *pp;
                *pp = pEntry->m_pNext;
                break;
            }
        }
        if (!pEntry) pEntry = new CPinWrapper(pPin, this);
        pPin->Release();
        // Entries are added at the head, so the rebuilt list runs in the reverse of the
        // enumeration order, whereas EnumeratePins keeps that order.
        pEntry->m_pNext = pNew;
        pNew = pEntry;
        nCount++;
    }
    pEnum->Release();
    // Entries of pins that went away.
    while (pOld) {
        CPinWrapper* pNext = pOld->m_pNext;
        // The peer's link is cleared only if it still points back to this entry; the peer may
        // since have been paired with another one. Left in place, it would point to deleted
        // memory.
        if (pOld->m_pPeer && pOld->m_pPeer->m_pPeer == pOld) pOld->m_pPeer->m_pPeer = NULL;
        delete pOld;
        pOld = pNext;
    }
    m_pPins = pNew;
    m_nPinCount = nCount;
}

void CFilterWrapper::FreePins() {
    while (m_pPins) {
        CPinWrapper* pNext = m_pPins->m_pNext;
        if (m_pPins->m_pPeer && m_pPins->m_pPeer->m_pPeer == m_pPins) m_pPins->m_pPeer->m_pPeer = NULL;
        delete m_pPins;
        m_pPins = pNext;
    }
    m_nPinCount = 0;
}

// The filter reference is kept, so the root's Init still returns TRUE afterwards and EnumeratePins
// can build the list again.
void CFilterWrapper::Reset() {
    FreePins();
    m_pNextInGraph = NULL;
    m_bBound = FALSE;
}

BOOL CFilterWrapper::IsInGraph() {
    if (!m_pFilter) return FALSE;
    FILTER_INFO info;
    if (m_pFilter->QueryFilterInfo(&info) != S_OK) return FALSE;
    BOOL bInGraph = info.pGraph != NULL;
    // QueryFilterInfo adds a reference to the graph it returns, which has to be released even
    // though only its presence matters.
    if (info.pGraph) info.pGraph->Release();
    return bInGraph;
}

CPinWrapper* CFilterWrapper::FindPinByIPin(IPin* pPin) {
    for (CPinWrapper* p = m_pPins; p; p = p->m_pNext)
        if (p->m_pPin == pPin) return p;
    return NULL;
}

CPinWrapper* CFilterWrapper::FindPin(PIN_DIRECTION direction, BOOL bWantFree) {
    for (CPinWrapper* p = m_pPins; p; p = p->m_pNext) {
        // With bWantFree, entries that have a peer are skipped; without it, those that have none.
        // The test uses m_pPeer and does not ask the pin itself, so a connection not recorded
        // there counts as free.
        if (bWantFree ? p->m_pPeer != NULL : p->m_pPeer == NULL) continue;
        PIN_DIRECTION dir;
        if (p->QueryDirection(&dir) && dir == direction) return p;
    }
    return NULL;
}
