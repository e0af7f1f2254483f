/*
 * Simulates a capture filter whose properties are served by registered handlers, one property set
 * to a handler. A Set or Get copies its input, then meets a planned failure, the support check or
 * the handler, in that order, and is logged with its result whichever of them answered. One lock
 * covers the handlers, planned failures, hidden properties and log, so log order is the order in
 * which requests were served. Tests prepare the filter through the same object and read the log
 * back as a copy.
 */
#include "SimCaptureFilter.h"
#include "contracts/KsI2cBitDriver.h"
#include "contracts/UsbBridgeFilter.h"

namespace simhw {

CSimCaptureFilter* CSimCaptureFilter::Create() { return new CSimCaptureFilter(); }

STDMETHODIMP CSimCaptureFilter::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = NULL;
    // IUnknown is always given through the same base, since COM compares these pointers to tell
    // whether two interfaces belong to one object. It stays available when the property set
    // interface is switched off.
    if (riid == IID_IUnknown) {
        *ppv = static_cast<IKsPropertySet*>(this);
    } else if (riid == IID_IKsPropertySet) {
        // Lets a test present a filter that has no property interface at all.
        if (m_bNoPropertySet) return E_NOINTERFACE;
        *ppv = static_cast<IKsPropertySet*>(this);
    } else if (riid == IID_IKsObject && m_bHasKsObject) {
        *ppv = static_cast<IKsObject*>(this);
    } else if (riid == IID_IUsbBridgeProperty && m_pBridge) {
        *ppv = static_cast<IUsbBridgeProperty*>(this);
    } else {
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CSimCaptureFilter::AddRef() { return InterlockedIncrement(&m_cRef); }

STDMETHODIMP_(ULONG) CSimCaptureFilter::Release() {
    LONG c = InterlockedDecrement(&m_cRef);
    if (c == 0) delete this;
    // Returns the local copy, because the member is gone once the object has deleted itself.
    return c;
}

// The first handler added for a set wins; a later one for the same set is not reached.
CSimPropertyHandler* CSimCaptureFilter::Find(const GUID& set) const {
    for (CSimPropertyHandler* p : m_handlers)
        if (p->PropertySet() == set) return p;
    return nullptr;
}

// Gives 0 for a set without a handler and for a hidden property, so both look unsupported to the
// caller. The methods that call it already hold the lock.
DWORD CSimCaptureFilter::SupportOf(const GUID& set, ULONG id) const {
    CSimPropertyHandler* pHandler = Find(set);
    if (!pHandler) return 0;
    for (const auto& h : m_hidden)
        if (h.first == set && h.second == id) return 0;
    return pHandler->Support(id);
}

// Finds a planned failure for this request and uses it up. With skip 2 and times 1, two requests
// pass, the third fails and later ones pass again. A negative times never runs out, and 0 marks a
// spent entry. An entry that still skips lets the search go on, so several entries can count the
// same request. *phr is written only when the result is true.
bool CSimCaptureFilter::TakeFailure(const GUID& set, ULONG id, HRESULT* phr) {
    for (Failure& f : m_failures) {
        if (f.set == set && f.id == id && f.times != 0) {
            if (f.skip > 0) {
                --f.skip;
                continue;
            }
            if (f.times > 0) --f.times;
            *phr = f.hr;
            return true;
        }
    }
    return false;
}

namespace {
// Milliseconds from the performance counter: Wine's GetTickCount moves in
// steps of about 16 ms and lags behind on a busy machine, which would shorten
// the settling times the log shows.
DWORD RequestTickMs() {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    // Multiplying before dividing keeps the milliseconds. The cast drops the high bits, so only
    // differences between ticks mean something.
    return (DWORD)(now.QuadPart * 1000 / frequency.QuadPart);
}
}  // namespace

STDMETHODIMP CSimCaptureFilter::Set(REFGUID set, DWORD id, void* pInstance, DWORD cbInstance, void* pData,
                                    DWORD cbData) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    PropertyRequest req{set, id, false};
    const BYTE* pi = static_cast<const BYTE*>(pInstance);
    const BYTE* pd = static_cast<const BYTE*>(pData);
    // Copied before the handler runs, as it receives writable pointers and could change the
    // buffers.
    if (pi) req.instance.assign(pi, pi + cbInstance);
    if (pd) req.data.assign(pd, pd + cbData);
    req.tick = RequestTickMs();
    CSimPropertyHandler* pHandler = Find(set);
    HRESULT hr;
    // Planned failures come before the support check, so they also work for properties that no
    // handler serves. Past that check pHandler is not null, because a missing handler has support
    // 0.
    if (!TakeFailure(set, id, &hr)) {
        if (!(SupportOf(set, id) & KSPROPERTY_SUPPORT_SET))
            hr = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
        else
            hr = pHandler->Set(id, static_cast<BYTE*>(pInstance), cbInstance, static_cast<BYTE*>(pData), cbData);
    }
    req.hr = hr;
    m_log.push_back(req);
    return hr;
}

STDMETHODIMP CSimCaptureFilter::Get(REFGUID set, DWORD id, void* pInstance, DWORD cbInstance, void* pData,
                                    DWORD cbData, DWORD* pcbReturned) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    PropertyRequest req{set, id, true};
    const BYTE* pi = static_cast<const BYTE*>(pInstance);
    BYTE* pd = static_cast<BYTE*>(pData);
    if (pi) req.instance.assign(pi, pi + cbInstance);
    // For a Get this is the buffer as the caller passed it in; the state after the call goes to
    // reply.
    if (pd) req.data.assign(pd, pd + cbData);
    req.tick = RequestTickMs();
    CSimPropertyHandler* pHandler = Find(set);
    HRESULT hr;
    ULONG cbReturned = 0;
    if (!TakeFailure(set, id, &hr)) {
        if (!(SupportOf(set, id) & KSPROPERTY_SUPPORT_GET))
            hr = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
        else
            hr = pHandler->Get(id, static_cast<BYTE*>(pInstance), cbInstance, pd, cbData, &cbReturned);
    }
    if (pcbReturned) *pcbReturned = cbReturned;
    // Takes the whole buffer, not just the bytes returned, so the log also shows what was left
    // untouched, even after a failure.
    if (pd) req.reply.assign(pd, pd + cbData);
    req.hr = hr;
    m_log.push_back(req);
    return hr;
}

// Neither logged nor counted against planned failures, so asking does not disturb a test's
// sequence.
STDMETHODIMP CSimCaptureFilter::QuerySupported(REFGUID set, DWORD id, DWORD* pSupport) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    DWORD support = SupportOf(set, id);
    if (pSupport) *pSupport = support;
    return support ? S_OK : HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
}

HANDLE STDMETHODCALLTYPE CSimCaptureFilter::KsGetObjectHandle() { return m_hKernel; }

HRESULT STDMETHODCALLTYPE CSimCaptureFilter::GetBridgeInfo(void* pInfo) {
    return E_NOTIMPL;
}

// Bridge values bypass the handlers and do not appear in the property log.
HRESULT STDMETHODCALLTYPE CSimCaptureFilter::SetValue(ULONG nId, void* pValue) {
    return m_pBridge ? m_pBridge->SetValue(nId, pValue) : E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CSimCaptureFilter::GetValue(ULONG nId, void* pValue) {
    return m_pBridge ? m_pBridge->GetValue(nId, pValue) : E_NOTIMPL;
}

void CSimCaptureFilter::AddHandler(CSimPropertyHandler* pHandler) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    m_handlers.push_back(pHandler);
}

// Drops the pointers without deleting the handlers. The bridge and kernel object interfaces are
// refused from here on, while planned failures, hidden properties and the log stay.
void CSimCaptureFilter::ClearHandlers() {
    std::lock_guard<simhw::CLock> guard(m_lock);
    m_handlers.clear();
    m_pBridge = nullptr;
    m_bHasKsObject = false;
}

void CSimCaptureFilter::FailProperty(const GUID& set, ULONG id, HRESULT hr, int times, int skip) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    m_failures.push_back({set, id, hr, times, skip});
}

// The handler stays in place and its other properties keep working; only this one reports no
// support.
void CSimCaptureFilter::HideProperty(const GUID& set, ULONG id) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    m_hidden.push_back({set, id});
}

// Returns a copy made under the lock, so the caller can walk it while further requests are logged.
std::vector<PropertyRequest> CSimCaptureFilter::Log() const {
    std::lock_guard<simhw::CLock> guard(m_lock);
    return m_log;
}

std::vector<PropertyRequest> CSimCaptureFilter::Log(const GUID& set) const {
    std::lock_guard<simhw::CLock> guard(m_lock);
    std::vector<PropertyRequest> out;
    for (const PropertyRequest& r : m_log)
        if (r.set == set) out.push_back(r);
    return out;
}

void CSimCaptureFilter::ClearLog() {
    std::lock_guard<simhw::CLock> guard(m_lock);
    m_log.clear();
}

}  // namespace simhw
