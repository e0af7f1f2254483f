/*
 * Supplies a source that pushes a fixed number of samples with predictable bytes, and a sink that
 * keeps what arrives for a test to compare. The source's worker thread calls OnThreadStartPlay,
 * then FillBuffer for each sample until it returns S_FALSE, which ends the stream. On the sink's
 * side Receive appends bytes, size and flags under m_csData, and EndOfStream sets an event and
 * reports EC_COMPLETE. Receive runs on the streaming thread, so a reader needs m_csData while
 * samples may still arrive.
 */
#include "TestGraphFilters.h"

CCountingStream::CCountingStream(HRESULT* phr, CSource* pFilter, int cSamples, long cbSample)
    : CSourceStream(TEXT("Counting stream"), phr, pFilter, L"Out"),
      m_cSamples(cSamples),
      m_cbSample(cbSample),
      m_iNext(0) {}

// Starting over at 0 makes every run push the same bytes and times, also after a stop.
HRESULT CCountingStream::OnThreadStartPlay() {
    m_iNext = 0;
    return S_OK;
}

HRESULT CCountingStream::GetMediaType(CMediaType* pmt) {
    pmt->InitMediaType();
    pmt->SetType(&MEDIATYPE_Stream);
    pmt->SetSubtype(&MEDIASUBTYPE_MPEG1System);
    pmt->SetFormatType(&FORMAT_None);
    return S_OK;
}

// Raises the downstream request where it is too small: 1 buffer of 100 bytes with m_cbSample 256
// becomes 2 of 256. An allocator may succeed and still grant less, so the size in got decides;
// FillBuffer relies on it when it writes m_cbSample bytes.
HRESULT CCountingStream::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) {
    ALLOCATOR_PROPERTIES want = *pRequest, got;
    if (want.cBuffers < 2)
        want.cBuffers = 2;
    if (want.cbBuffer < m_cbSample)
        want.cbBuffer = m_cbSample;
    HRESULT hr = pAlloc->SetProperties(&want, &got);
    if (FAILED(hr))
        return hr;
    return got.cbBuffer >= m_cbSample ? S_OK : E_FAIL;
}

HRESULT CCountingStream::FillBuffer(IMediaSample* pSample) {
    // S_FALSE tells the base class's loop to deliver the end of stream instead of this sample.
    if (m_iNext >= m_cSamples)
        return S_FALSE;
    BYTE* pb = NULL;
    pSample->GetPointer(&pb);
    // Each sample starts 31 higher than the one before, modulo 256: sample 2 begins 62, 63, 64, so
    // a lost or swapped sample shows in the data.
    for (long i = 0; i < m_cbSample; i++)
        pb[i] = (BYTE)(m_iNext * 31 + i);
    pSample->SetActualDataLength(m_cbSample);
    // Times follow without gaps, in 100 ns units: sample 3 runs from 3000 to 4000.
    REFERENCE_TIME tStart = m_iNext * 1000, tStop = tStart + 1000;
    pSample->SetTime(&tStart, &tStop);
    pSample->SetSyncPoint(TRUE);
    pSample->SetDiscontinuity(m_iNext == 0);
    m_iNext++;
    return S_OK;
}

CCountingSource::CCountingSource(int cSamples, long cbSample, HRESULT* phr)
    : CSource(TEXT("Counting source"), NULL, CLSID_KavTestPushSource, phr) {
    // The pointer needn't be kept, since the CSourceStream constructor adds the pin to the filter.
    new CCountingStream(phr, this, cSamples, cbSample);  // owned by the filter
}

CRecordingInputPin::CRecordingInputPin(CRecordingSink* pSink, HRESULT* phr)
    : CBaseInputPin(TEXT("Recording pin"), pSink, &pSink->m_csFilter, phr, L"In"), m_pSink(pSink) {}

HRESULT CRecordingInputPin::CheckMediaType(const CMediaType* pmt) {
    if (IsEqualGUID(m_pSink->m_acceptMajor, GUID_NULL) || IsEqualGUID(*pmt->Type(), m_pSink->m_acceptMajor))
        return S_OK;
    // Connecting takes only S_OK as acceptance, so S_FALSE refuses the type.
    return S_FALSE;
}

HRESULT CRecordingInputPin::GetMediaType(int iPosition, CMediaType* pmt) {
    return iPosition < 0 ? E_INVALIDARG : VFW_S_NO_MORE_ITEMS;
}

STDMETHODIMP CRecordingInputPin::Receive(IMediaSample* pSample) {
    // The base call must come first: it refuses samples while stopped or flushing and fills
    // m_SampleProps, which is read below.
    HRESULT hr = CBaseInputPin::Receive(pSample);
    if (hr != S_OK)
        return hr;
    CAutoLock lock(&m_pSink->m_csData);
    const BYTE* pb = m_SampleProps.pbBuffer;
    long cb = m_SampleProps.lActual;
    // Bytes of all samples run together here; m_sizes gives the cuts, and the same index in
    // m_flags belongs to the same sample.
    m_pSink->m_data.insert(m_pSink->m_data.end(), pb, pb + cb);
    m_pSink->m_sizes.push_back(cb);
    m_pSink->m_flags.push_back(m_SampleProps.dwSampleFlags);
    return S_OK;
}

STDMETHODIMP CRecordingInputPin::EndOfStream() {
    m_pSink->m_evEndOfStream.Set();
    m_pSink->NotifyEvent(EC_COMPLETE, S_OK, 0);
    return S_OK;
}

CRecordingSink::CRecordingSink(HRESULT* phr)
    : CBaseFilter(TEXT("Recording sink"), NULL, &m_csFilter, CLSID_KavTestSink, phr), m_acceptMajor(GUID_NULL) {
    m_pPin = new CRecordingInputPin(this, phr);
}

CRecordingSink::~CRecordingSink() { delete m_pPin; }

STDMETHODIMP CRecordingSink::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    // CBaseFilter doesn't know this interface; without the answer here the graph could not learn
    // that the sink is a renderer.
    if (riid == IID_IAMFilterMiscFlags)
        return GetInterface(static_cast<IAMFilterMiscFlags*>(this), ppv);
    return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}
