/*
 * Accepts MPEG byte-stream connections and passes what upstream pushes to the owning filter.
 * Streaming calls go through the base class's own handling or state check first and reach the
 * owner only if that succeeds. Samples and end of stream share the pin's receive lock, while
 * flushes take the lock given at construction, so a flush does not queue here behind a sample in
 * progress.
 */
#include "DemuxInputPin.h"

#include "DemuxFilter.h"
#include "DemuxTypes.h"

namespace {

// Offered in this order; {E436EB8E-...} is accepted but not offered.
const GUID* const kOfferedSubtypes[6] = {&kSubtypeMpeg2Program, &kSubtypeMpeg1System, &kSubtypeMpeg1VideoCD,
                                         &kSubtypeE436EB86,     &kSubtypeE436EB87,    &GUID_NULL};

}  // namespace

CDemuxInputPin::CDemuxInputPin(CDemuxFilter* pFilter, CCritSec* pLock, HRESULT* phr)
    : CBaseInputPin(TEXT("Demux input"), pFilter, pLock, phr, L"Input"), m_pOwner(pFilter) {}

HRESULT CDemuxInputPin::CheckMediaType(const CMediaType* pmt) {
    CAutoLock lock(m_pLock);
    if (!pmt) return E_POINTER;
    if (!IsEqualGUID(*pmt->Type(), MEDIATYPE_Stream)) return E_INVALIDARG;
    const GUID& sub = *pmt->Subtype();
    if (IsEqualGUID(sub, kSubtypeMpeg2Program)) return m_pOwner->OnlyForMpeg1() ? E_FAIL : S_OK;
    // Entry 0 was decided above, so the scan starts at 1; entry 5, GUID_NULL, admits a source that
    // names no subtype.
    for (int i = 1; i < 6; ++i)
        if (IsEqualGUID(sub, *kOfferedSubtypes[i])) return S_OK;
    if (IsEqualGUID(sub, kSubtypeE436EB8E)) return S_OK;
    return E_FAIL;
}

HRESULT CDemuxInputPin::GetMediaType(int iPosition, CMediaType* pmt) {
    if (!pmt) return E_POINTER;
    if (iPosition < 0 || iPosition > 5) return E_INVALIDARG;
    pmt->InitMediaType();
    pmt->SetType(&MEDIATYPE_Stream);
    pmt->SetSubtype(kOfferedSubtypes[iPosition]);
    return S_OK;
}

HRESULT CDemuxInputPin::CompleteConnect(IPin* pReceivePin) {
    HRESULT hr = CBaseInputPin::CompleteConnect(pReceivePin);
    if (FAILED(hr)) return hr;
    m_pOwner->StoreInputType(m_mt);
    return S_OK;
}

STDMETHODIMP CDemuxInputPin::Receive(IMediaSample* pSample) {
    CAutoLock lock(&m_csReceive);
    HRESULT hr = CBaseInputPin::Receive(pSample);
    // S_FALSE, the base class's answer during a flush, also stops here, so the sample never
    // reaches the owner.
    if (hr != S_OK) return hr;
    return m_pOwner->ReceiveSample(pSample);
}

STDMETHODIMP CDemuxInputPin::EndOfStream() {
    CAutoLock lock(&m_csReceive);
    HRESULT hr = CheckStreaming();
    if (hr != S_OK) return hr;
    return m_pOwner->EndOfStream();
}

STDMETHODIMP CDemuxInputPin::BeginFlush() {
    CAutoLock lock(m_pLock);
    // The base class marks the pin as flushing first, so new samples are refused before the owner
    // starts its flush.
    HRESULT hr = CBaseInputPin::BeginFlush();
    if (FAILED(hr)) return hr;
    return m_pOwner->BeginFlush();
}

STDMETHODIMP CDemuxInputPin::EndFlush() {
    CAutoLock lock(m_pLock);
    HRESULT hr = CBaseInputPin::EndFlush();
    if (FAILED(hr)) return hr;
    return m_pOwner->EndFlush();
}

STDMETHODIMP CDemuxInputPin::NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) {
    // The base class records the segment's times and rate on the pin.
    HRESULT hr = CBaseInputPin::NewSegment(tStart, tStop, dRate);
    if (FAILED(hr)) return hr;
    return m_pOwner->NewSegment(tStart, tStop, dRate);
}
