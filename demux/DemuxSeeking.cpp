/*
 * Answers seeking calls on an output pin by forwarding them upstream. Each call looks up the pin
 * connected to the input afresh, asks it for IMediaSeeking, forwards the arguments and returns its
 * result unchanged. No position, rate or upstream pointer is kept between calls, so a reconnected
 * input needs no update here.
 */
#include "DemuxSeeking.h"

// The input pin is stored without AddRef, so it must outlive this object.
CDemuxSeekingPassThru::CDemuxSeekingPassThru(LPUNKNOWN pUnkOuter, IPin* pInputPin, HRESULT* phr)
    : CUnknown(TEXT("Demux seeking"), pUnkOuter, phr), m_pInputPin(pInputPin) {}

// Adds IMediaSeeking to what CUnknown answers; without this case a client could not reach the
// methods below.
STDMETHODIMP CDemuxSeekingPassThru::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IMediaSeeking) return GetInterface(static_cast<IMediaSeeking*>(this), ppv);
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

IMediaSeeking* CDemuxSeekingPassThru::Upstream() {
    IPin* pConnected = nullptr;
    // An unconnected input gives null, which the forwarding methods turn into E_NOTIMPL.
    if (!m_pInputPin || FAILED(m_pInputPin->ConnectedTo(&pConnected)) || !pConnected) return nullptr;
    IMediaSeeking* pSeeking = nullptr;
    pConnected->QueryInterface(IID_IMediaSeeking, (void**)&pSeeking);
    // ConnectedTo and QueryInterface each hand out a reference. The pin's is dropped here; the one
    // on the seeking interface passes to the caller, who must release it.
    pConnected->Release();
    return pSeeking;
}

// Forms a whole method body: it declares locals and returns, so it fits once in a method and
// nothing after it would run. The upstream reference is released after the call but before the
// return, which is why the result goes through hr.
#define PASS_THRU(call)                                   \
    IMediaSeeking* pUp = Upstream();                      \
    if (!pUp) return E_NOTIMPL;                           \
    HRESULT hr = pUp->call;                               \
    pUp->Release();                                       \
    return hr;

STDMETHODIMP CDemuxSeekingPassThru::GetCapabilities(DWORD* p) { PASS_THRU(GetCapabilities(p)) }
STDMETHODIMP CDemuxSeekingPassThru::CheckCapabilities(DWORD* p) { PASS_THRU(CheckCapabilities(p)) }
STDMETHODIMP CDemuxSeekingPassThru::IsFormatSupported(const GUID* p) { PASS_THRU(IsFormatSupported(p)) }
STDMETHODIMP CDemuxSeekingPassThru::QueryPreferredFormat(GUID* p) { PASS_THRU(QueryPreferredFormat(p)) }
STDMETHODIMP CDemuxSeekingPassThru::GetTimeFormat(GUID* p) { PASS_THRU(GetTimeFormat(p)) }
STDMETHODIMP CDemuxSeekingPassThru::IsUsingTimeFormat(const GUID* p) { PASS_THRU(IsUsingTimeFormat(p)) }
STDMETHODIMP CDemuxSeekingPassThru::SetTimeFormat(const GUID* p) { PASS_THRU(SetTimeFormat(p)) }
STDMETHODIMP CDemuxSeekingPassThru::GetDuration(LONGLONG* p) { PASS_THRU(GetDuration(p)) }
STDMETHODIMP CDemuxSeekingPassThru::GetStopPosition(LONGLONG* p) { PASS_THRU(GetStopPosition(p)) }
STDMETHODIMP CDemuxSeekingPassThru::GetCurrentPosition(LONGLONG* p) { PASS_THRU(GetCurrentPosition(p)) }
STDMETHODIMP CDemuxSeekingPassThru::ConvertTimeFormat(LONGLONG* pTarget, const GUID* pTargetFormat, LONGLONG Source,
                                                      const GUID* pSourceFormat) {
    // The arguments go on in the order of the interface: target first, then source.
    PASS_THRU(ConvertTimeFormat(pTarget, pTargetFormat, Source, pSourceFormat))
}
STDMETHODIMP CDemuxSeekingPassThru::SetPositions(LONGLONG* pCurrent, DWORD dwCurrentFlags, LONGLONG* pStop,
                                                 DWORD dwStopFlags) {
    PASS_THRU(SetPositions(pCurrent, dwCurrentFlags, pStop, dwStopFlags))
}
STDMETHODIMP CDemuxSeekingPassThru::GetPositions(LONGLONG* pCurrent, LONGLONG* pStop) {
    PASS_THRU(GetPositions(pCurrent, pStop))
}
STDMETHODIMP CDemuxSeekingPassThru::GetAvailable(LONGLONG* pEarliest, LONGLONG* pLatest) {
    PASS_THRU(GetAvailable(pEarliest, pLatest))
}
STDMETHODIMP CDemuxSeekingPassThru::SetRate(double dRate) { PASS_THRU(SetRate(dRate)) }
STDMETHODIMP CDemuxSeekingPassThru::GetRate(double* p) { PASS_THRU(GetRate(p)) }
STDMETHODIMP CDemuxSeekingPassThru::GetPreroll(LONGLONG* p) { PASS_THRU(GetPreroll(p)) }
