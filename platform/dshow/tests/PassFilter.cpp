/*
 * Copies each stream sample from the input pin into a buffer of the output pin and hands it to
 * that pin's queue. The output pin comes into being when the input connects, and it offers just
 * the input's current type. Samples and the end of stream are serialised by m_csReceive, while
 * flushes take the filter lock instead, so a flush can get through while Receive waits for a
 * buffer.
 */
#include "PassFilter.h"

#include <new>

// {5A0C7B11-9E2D-4F3A-B6C8-7D1E2F3A4B5C}
static const GUID CLSID_KavPassFilter = {0x5a0c7b11, 0x9e2d, 0x4f3a, {0xb6, 0xc8, 0x7d, 0x1e, 0x2f, 0x3a, 0x4b, 0x5c}};

CPassInputPin::CPassInputPin(CPassFilter* pFilter, CCritSec* pLock, HRESULT* phr)
    : CBaseInputPin(TEXT("Pass input"), pFilter, pLock, phr, L"Input"), m_pPass(pFilter) {}

HRESULT CPassInputPin::CheckMediaType(const CMediaType* pmt) {
    // Only the major type counts; every subtype is accepted.
    return IsEqualGUID(*pmt->Type(), MEDIATYPE_Stream) ? S_OK : S_FALSE;
}

HRESULT CPassInputPin::CompleteConnect(IPin* pReceivePin) {
    HRESULT hr = CBaseInputPin::CompleteConnect(pReceivePin);
    if (FAILED(hr))
        return hr;
    // The output pin takes its media type from the input, so it is made only after the input has
    // connected.
    return m_pPass->MakeOutputPin();
}

STDMETHODIMP CPassInputPin::Receive(IMediaSample* pSample) {
    CAutoLock lock(&m_pPass->m_csReceive);
    // The base class checks the state and fills m_SampleProps, which the copy below reads.
    // Anything but S_OK, S_FALSE during a flush included, goes straight back upstream.
    HRESULT hr = CBaseInputPin::Receive(pSample);
    if (hr != S_OK)
        return hr;
    CPassOutputPin* pOut = m_pPass->OutputPin();
    // With nothing connected downstream the data is dropped, and S_OK keeps upstream sending.
    if (!pOut || !pOut->IsConnected())
        return S_OK;
    IMediaSample* pOutSample = NULL;
    hr = pOut->GetDeliveryBuffer(&pOutSample, NULL, NULL, 0);
    if (FAILED(hr))
        return hr;
    BYTE* pb = NULL;
    pOutSample->GetPointer(&pb);
    long cb = m_SampleProps.lActual;
    // Keeps the copy inside the output buffer: 5000 bytes arriving for a buffer of 4096 are cut to
    // 4096.
    if (cb > pOutSample->GetSize())
        cb = pOutSample->GetSize();
    CopyMemory(pb, m_SampleProps.pbBuffer, (size_t)cb);
    pOutSample->SetActualDataLength(cb);
    pOutSample->SetDiscontinuity((m_SampleProps.dwSampleFlags & AM_SAMPLE_DATADISCONTINUITY) != 0);
    pOutSample->SetSyncPoint((m_SampleProps.dwSampleFlags & AM_SAMPLE_SPLICEPOINT) != 0);
    if (m_SampleProps.dwSampleFlags & AM_SAMPLE_TIMEVALID)
        pOutSample->SetTime(&m_SampleProps.tStart, &m_SampleProps.tStop);
    return pOut->Deliver(pOutSample);  // the queue takes the reference
}

STDMETHODIMP CPassInputPin::EndOfStream() {
    CAutoLock lock(&m_pPass->m_csReceive);
    HRESULT hr = CheckStreaming();
    if (hr != S_OK)
        return hr;
    CPassOutputPin* pOut = m_pPass->OutputPin();
    return pOut && pOut->IsConnected() ? pOut->DeliverEndOfStream() : S_OK;
}

STDMETHODIMP CPassInputPin::BeginFlush() {
    CAutoLock lock(m_pLock);
    // The input refuses samples first, so nothing new follows into a queue that is being emptied.
    CBaseInputPin::BeginFlush();
    CPassOutputPin* pOut = m_pPass->OutputPin();
    return pOut && pOut->IsConnected() ? pOut->DeliverBeginFlush() : S_OK;
}

STDMETHODIMP CPassInputPin::EndFlush() {
    CAutoLock lock(m_pLock);
    CPassOutputPin* pOut = m_pPass->OutputPin();
    // The reverse order of BeginFlush: downstream ends its flush before the input accepts samples
    // again, or the first new ones could meet a queue still flushing.
    HRESULT hr = pOut && pOut->IsConnected() ? pOut->DeliverEndFlush() : S_OK;
    CBaseInputPin::EndFlush();
    return hr;
}

STDMETHODIMP CPassInputPin::NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) {
    CBasePin::NewSegment(tStart, tStop, dRate);
    CPassOutputPin* pOut = m_pPass->OutputPin();
    return pOut && pOut->IsConnected() ? pOut->DeliverNewSegment(tStart, tStop, dRate) : S_OK;
}

CPassOutputPin::CPassOutputPin(CPassFilter* pFilter, CCritSec* pLock, HRESULT* phr)
    : CQueuedOutputPin(TEXT("Pass output"), pFilter, pLock, phr, L"Output"),
      m_pPass(pFilter),
      m_pPosition(NULL) {}

CPassOutputPin::~CPassOutputPin() {
    if (m_pPosition)
        m_pPosition->Release();
}

STDMETHODIMP CPassOutputPin::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (riid == IID_IMediaSeeking || riid == IID_IMediaPosition) {
        CAutoLock lock(m_pLock);
        // Made under the lock on first request, so two callers cannot each create one. GetOwner()
        // makes the pin the outer object, so the seeking interfaces belong to the pin's own COM
        // identity.
        if (!m_pPosition) {
            HRESULT hr = CreatePosPassThru(GetOwner(), FALSE, m_pPass->InputPin(), &m_pPosition);
            if (FAILED(hr))
                return hr;
        }
        return m_pPosition->QueryInterface(riid, ppv);
    }
    return CQueuedOutputPin::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CPassOutputPin::CheckMediaType(const CMediaType* pmt) {
    // The data passes through unchanged, so no type other than the input's would describe it.
    return *pmt == m_pPass->InputPin()->CurrentMediaType() ? S_OK : S_FALSE;
}

HRESULT CPassOutputPin::GetMediaType(int iPosition, CMediaType* pmt) {
    if (iPosition < 0)
        return E_INVALIDARG;
    if (iPosition > 0)
        return VFW_S_NO_MORE_ITEMS;
    return pmt->Set(m_pPass->InputPin()->CurrentMediaType());
}

HRESULT CPassOutputPin::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) {
    return SetAllocatorSize(pAlloc, pRequest, 4, 3072);
}

HRESULT CPassOutputPin::Deliver(IMediaSample* pSample) {
    // The caller's reference is consumed on this path too: without a queue the sample is released
    // here, and callers must not release it again.
    if (!m_pQueue) {
        pSample->Release();
        return VFW_E_NOT_COMMITTED;
    }
    return m_pQueue->Receive(pSample);
}

CPassFilter::CPassFilter(HRESULT* phr)
    : CBaseFilter(TEXT("Pass filter"), NULL, &m_csFilter, CLSID_KavPassFilter, phr), m_pOutput(NULL) {
    m_pInput = new CPassInputPin(this, &m_csFilter, phr);
}

CPassFilter::~CPassFilter() {
    // The filter owns both pins. The output goes first because its seeking helper was given the
    // input pin.
    delete m_pOutput;
    delete m_pInput;
}

CBasePin* CPassFilter::GetPin(int n) {
    if (n == 0)
        return m_pInput;
    if (n == 1)
        return m_pOutput;
    return NULL;
}

HRESULT CPassFilter::MakeOutputPin() {
    // A later reconnection of the input finds the pin already there and keeps it.
    if (m_pOutput)
        return S_OK;
    HRESULT hr = S_OK;
    m_pOutput = new (std::nothrow) CPassOutputPin(this, &m_csFilter, &hr);
    if (!m_pOutput)
        return E_OUTOFMEMORY;
    // Tells pin enumerators that the set of pins has changed.
    IncrementPinVersion();
    return hr;
}
