/*
 * Answers seeking and position calls on behalf of a filter by handing them to whatever is
 * connected to its pin. A forwarded call finds the peer afresh: it asks the pin for its
 * connection, queries that for the interface, makes the call and drops the reference. No peer is
 * cached, so a reconnected pin needs no extra handling here. The current position differs:
 * GetMediaTime, which a derived class can override, is asked first and the peer second.
 * CreatePosPassThru builds the object for aggregation and returns its inner unknown.
 */
#include "PosPassThru.h"

#include <new>

CPosPassThru::CPosPassThru(LPCTSTR pName, LPUNKNOWN pUnk, HRESULT* phr, IPin* pPin)
    : CUnknown(pName, pUnk, phr), m_pPin(pPin) {
    // A null pin is reported through phr only. The object still exists afterwards, and the peer
    // lookups use m_pPin without a check, so the creator must test the result before making any
    // other call.
    if (!pPin && phr)
        *phr = E_POINTER;
}

STDMETHODIMP CPosPassThru::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IMediaSeeking)
        return GetInterface(static_cast<IMediaSeeking*>(this), ppv);
    // IMediaPosition derives from IDispatch, so one pointer serves both interfaces.
    if (riid == IID_IMediaPosition || riid == IID_IDispatch)
        return GetInterface(static_cast<IMediaPosition*>(this), ppv);
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

// On success the caller owns one reference to the returned interface and must release it. The
// pin's own reference is dropped as soon as the query is done. Whatever error the query gives, the
// caller sees E_NOTIMPL, while a missing connection stays distinguishable as VFW_E_NOT_CONNECTED.
HRESULT CPosPassThru::GetPeerSeeking(IMediaSeeking** ppMS) {
    *ppMS = NULL;
    IPin* pConnected = NULL;
    if (FAILED(m_pPin->ConnectedTo(&pConnected)) || !pConnected)
        return VFW_E_NOT_CONNECTED;
    HRESULT hr = pConnected->QueryInterface(IID_IMediaSeeking, (void**)ppMS);
    pConnected->Release();
    return FAILED(hr) ? E_NOTIMPL : S_OK;
}

HRESULT CPosPassThru::GetPeer(IMediaPosition** ppMP) {
    *ppMP = NULL;
    IPin* pConnected = NULL;
    if (FAILED(m_pPin->ConnectedTo(&pConnected)) || !pConnected)
        return VFW_E_NOT_CONNECTED;
    HRESULT hr = pConnected->QueryInterface(IID_IMediaPosition, (void**)ppMP);
    pConnected->Release();
    return FAILED(hr) ? E_NOTIMPL : S_OK;
}

// Each IMediaSeeking call goes to the peer's.
#define PASS_SEEKING(call)                 \
    IMediaSeeking* pMS = NULL;             \
    HRESULT hr = GetPeerSeeking(&pMS);     \
    if (FAILED(hr))                        \
        return hr;                         \
    hr = pMS->call;                        \
    pMS->Release();                        \
    return hr;

// Declares locals and returns on every path, so it has to be the last thing in a method, and the
// same scope must not already hold an hr or pMP.
#define PASS_POSITION(call)                \
    IMediaPosition* pMP = NULL;            \
    HRESULT hr = GetPeer(&pMP);            \
    if (FAILED(hr))                        \
        return hr;                         \
    hr = pMP->call;                        \
    pMP->Release();                        \
    return hr;

STDMETHODIMP CPosPassThru::GetCapabilities(DWORD* pCapabilities) { PASS_SEEKING(GetCapabilities(pCapabilities)) }
STDMETHODIMP CPosPassThru::CheckCapabilities(DWORD* pCapabilities) { PASS_SEEKING(CheckCapabilities(pCapabilities)) }
STDMETHODIMP CPosPassThru::IsFormatSupported(const GUID* pFormat) { PASS_SEEKING(IsFormatSupported(pFormat)) }
STDMETHODIMP CPosPassThru::QueryPreferredFormat(GUID* pFormat) { PASS_SEEKING(QueryPreferredFormat(pFormat)) }
STDMETHODIMP CPosPassThru::GetTimeFormat(GUID* pFormat) { PASS_SEEKING(GetTimeFormat(pFormat)) }
STDMETHODIMP CPosPassThru::IsUsingTimeFormat(const GUID* pFormat) { PASS_SEEKING(IsUsingTimeFormat(pFormat)) }
STDMETHODIMP CPosPassThru::SetTimeFormat(const GUID* pFormat) { PASS_SEEKING(SetTimeFormat(pFormat)) }
STDMETHODIMP CPosPassThru::GetDuration(LONGLONG* pDuration) { PASS_SEEKING(GetDuration(pDuration)) }
STDMETHODIMP CPosPassThru::GetStopPosition(LONGLONG* pStop) { PASS_SEEKING(GetStopPosition(pStop)) }
STDMETHODIMP CPosPassThru::ConvertTimeFormat(LONGLONG* pTarget, const GUID* pTargetFormat, LONGLONG Source,
                                             const GUID* pSourceFormat) {
    PASS_SEEKING(ConvertTimeFormat(pTarget, pTargetFormat, Source, pSourceFormat))
}
STDMETHODIMP CPosPassThru::SetPositions(LONGLONG* pCurrent, DWORD dwCurrentFlags, LONGLONG* pStop, DWORD dwStopFlags) {
    PASS_SEEKING(SetPositions(pCurrent, dwCurrentFlags, pStop, dwStopFlags))
}
STDMETHODIMP CPosPassThru::GetPositions(LONGLONG* pCurrent, LONGLONG* pStop) { PASS_SEEKING(GetPositions(pCurrent, pStop)) }
STDMETHODIMP CPosPassThru::GetAvailable(LONGLONG* pEarliest, LONGLONG* pLatest) {
    PASS_SEEKING(GetAvailable(pEarliest, pLatest))
}
STDMETHODIMP CPosPassThru::SetRate(double dRate) {
    // Refused before the peer is looked up, so a zero rate gives E_INVALIDARG even on an
    // unconnected pin. Negative rates go through for the peer to judge.
    if (dRate == 0.0)
        return E_INVALIDARG;
    PASS_SEEKING(SetRate(dRate))
}
STDMETHODIMP CPosPassThru::GetRate(double* pdRate) { PASS_SEEKING(GetRate(pdRate)) }
STDMETHODIMP CPosPassThru::GetPreroll(LONGLONG* pllPreroll) { PASS_SEEKING(GetPreroll(pllPreroll)) }

STDMETHODIMP CPosPassThru::GetCurrentPosition(LONGLONG* pCurrent) {
    if (!pCurrent)
        return E_POINTER;
    // Our own idea of the position, in media time, when we have one.
    LONGLONG llStart = 0, llEnd = 0;
    // The base GetMediaTime returns E_FAIL, which leads straight to the peer's answer below.
    if (SUCCEEDED(GetMediaTime(&llStart, &llEnd))) {
        GUID format = TIME_FORMAT_NONE;
        // The caller expects the position in the current time format, which the peer holds. Our
        // value is in media time, so it is used only if that is the format; with another format,
        // or no peer to ask, the call is forwarded and its result returned.
        if (SUCCEEDED(GetTimeFormat(&format)) && format == TIME_FORMAT_MEDIA_TIME) {
            *pCurrent = llStart;
            return S_OK;
        }
    }
    PASS_SEEKING(GetCurrentPosition(pCurrent))
}

STDMETHODIMP CPosPassThru::GetTypeInfoCount(UINT* pctinfo) {
    if (!pctinfo)
        return E_POINTER;
    *pctinfo = 0;
    return S_OK;
}
STDMETHODIMP CPosPassThru::GetTypeInfo(UINT itinfo, LCID lcid, ITypeInfo** pptinfo) {
    // Cleared even though the call fails, so that the caller is not left with a stray pointer.
    if (pptinfo)
        *pptinfo = NULL;
    return E_NOTIMPL;
}
STDMETHODIMP CPosPassThru::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgdispid) {
    return E_NOTIMPL;
}
STDMETHODIMP CPosPassThru::Invoke(DISPID dispidMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pdispparams,
                                  VARIANT* pvarResult, EXCEPINFO* pexcepinfo, UINT* puArgErr) {
    return E_NOTIMPL;
}

STDMETHODIMP CPosPassThru::get_Duration(REFTIME* plength) { PASS_POSITION(get_Duration(plength)) }
STDMETHODIMP CPosPassThru::put_CurrentPosition(REFTIME llTime) { PASS_POSITION(put_CurrentPosition(llTime)) }
STDMETHODIMP CPosPassThru::get_CurrentPosition(REFTIME* pllTime) {
    if (!pllTime)
        return E_POINTER;
    LONGLONG llStart = 0, llEnd = 0;
    // Here the time format does not matter, because IMediaPosition counts in seconds. Media time
    // is in 100 ns units, so a start of 25000000 becomes 2.5. No connection is needed when
    // GetMediaTime succeeds.
    if (SUCCEEDED(GetMediaTime(&llStart, &llEnd))) {
        *pllTime = (REFTIME)llStart / 10000000.0;
        return S_OK;
    }
    PASS_POSITION(get_CurrentPosition(pllTime))
}
STDMETHODIMP CPosPassThru::get_StopTime(REFTIME* pllTime) { PASS_POSITION(get_StopTime(pllTime)) }
STDMETHODIMP CPosPassThru::put_StopTime(REFTIME llTime) { PASS_POSITION(put_StopTime(llTime)) }
STDMETHODIMP CPosPassThru::get_PrerollTime(REFTIME* pllTime) { PASS_POSITION(get_PrerollTime(pllTime)) }
STDMETHODIMP CPosPassThru::put_PrerollTime(REFTIME llTime) { PASS_POSITION(put_PrerollTime(llTime)) }
STDMETHODIMP CPosPassThru::put_Rate(double dRate) {
    if (dRate == 0.0)
        return E_INVALIDARG;
    PASS_POSITION(put_Rate(dRate))
}
STDMETHODIMP CPosPassThru::get_Rate(double* pdRate) { PASS_POSITION(get_Rate(pdRate)) }
STDMETHODIMP CPosPassThru::CanSeekForward(LONG* pCanSeekForward) { PASS_POSITION(CanSeekForward(pCanSeekForward)) }
STDMETHODIMP CPosPassThru::CanSeekBackward(LONG* pCanSeekBackward) { PASS_POSITION(CanSeekBackward(pCanSeekBackward)) }

STDAPI CreatePosPassThru(LPUNKNOWN pAgg, BOOL bRenderer, IPin* pPin, IUnknown** ppPassThru) {
    if (!ppPassThru)
        return E_POINTER;
    *ppPassThru = NULL;
    HRESULT hr = S_OK;
    // With nothrow, lack of memory shows as a null pointer and not as an exception crossing the
    // COM boundary.
    CPosPassThru* pPassThru = new (std::nothrow) CPosPassThru(TEXT("Position pass-through"), pAgg, &hr, pPin);
    if (!pPassThru)
        return E_OUTOFMEMORY;
    if (FAILED(hr)) {
        // No reference has been handed out yet, so the object is deleted directly.
        delete pPassThru;
        return hr;
    }
    // The reference is counted on the object itself; a plain AddRef would go to the aggregating
    // object. The pointer returned is likewise the non-delegating unknown, through which the outer
    // object controls the inner one's lifetime. The cast relies on INonDelegatingUnknown having
    // the same method layout as IUnknown.
    pPassThru->NonDelegatingAddRef();
    *ppPassThru = reinterpret_cast<IUnknown*>(static_cast<INonDelegatingUnknown*>(pPassThru));
    return S_OK;
}
