/*
 * Wraps the demultiplexing core as a DirectShow filter with one input pin, up to two output pins
 * and a property interface. Samples pass through ReceiveSample into the core, which calls back
 * through the pin host methods, and those find the output pin by its kind. PrepareStreaming starts
 * the core before data flows, and Stop takes it down before the output pins. State changes hold
 * m_csFilter; ReceiveSample, EndOfStream and NewSegment hold m_csReceive, and where both are
 * needed the filter lock is taken first.
 */
#include "DemuxFilter.h"

#include <new>

CUnknown* WINAPI CDemuxFilter::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr) {
    CDemuxFilter* p = new (std::nothrow) CDemuxFilter(pUnk, phr);
    if (!p && phr) *phr = E_OUTOFMEMORY;
    return p;
}

CDemuxFilter::CDemuxFilter(LPUNKNOWN pUnk, HRESULT* phr)
    : CBaseFilter(TEXT("Orvanta Mpeg Demultiplexer Filter"), pUnk, &m_csFilter, CLSID_DemuxFilter, phr),
      m_inputPin(this, &m_csFilter, phr), m_bSeekingFree(1), m_core(this), m_bOnlyForMpeg1(0), m_bEnableAVSync(1),
      m_bFirstSampleTaken(0) {
    MakeOutputPins();
}

CDemuxFilter::~CDemuxFilter() {
    // The core goes first because its worker threads deliver through the pins deleted below.
    m_core.Stop();
    for (CDemuxOutputPin* p : m_outputPins) delete p;
    m_outputPins.clear();
}

void CDemuxFilter::MakeOutputPins() {
    for (CDemuxOutputPin* p : m_outputPins) delete p;
    m_outputPins.clear();
    static const LPCWSTR kNames[2] = {L"Video", L"Audio"};
    for (int i = 0; i < 2; ++i) {
        HRESULT hr = S_OK;
        // The pin number is the core's kind: index 0 becomes 1 (video), index 1 becomes 2 (audio).
        CDemuxOutputPin* p = new (std::nothrow) CDemuxOutputPin(this, &m_csFilter, &hr, kNames[i], i + 1);
        if (!p) continue;
        if (FAILED(hr)) {
            delete p;
            // A pin that fails is left out, so a position in the vector does not tell the kind: if
            // only audio succeeds, it sits at index 0 with number 2. OutputPin therefore searches
            // by number.
            continue;
        }
        m_outputPins.push_back(p);
    }
    // Pin enumerators handed out earlier compare this version and find themselves out of date.
    IncrementPinVersion();
}

STDMETHODIMP CDemuxFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    // Each cast selects the base whose vtable the caller expects; GetInterface stores that pointer
    // and adds the reference.
    if (riid == IID_ISorvadex_Orvanta) return GetInterface(static_cast<ISorvadex_Orvanta*>(this), ppv);
    if (riid == IID_ISpecifyPropertyPages) return GetInterface(static_cast<ISpecifyPropertyPages*>(this), ppv);
    if (riid == IID_IAMFilterMiscFlags) return GetInterface(static_cast<IAMFilterMiscFlags*>(this), ppv);
    return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

int CDemuxFilter::GetPinCount() { return (int)m_outputPins.size() + 1; }

// Index 0 is the input and outputs follow from 1, so with both present GetPin(2) gives
// m_outputPins[1]. Any other index gives null.
CBasePin* CDemuxFilter::GetPin(int n) {
    if (n == 0) return &m_inputPin;
    if (n >= 1 && n <= (int)m_outputPins.size()) return m_outputPins[n - 1];
    return nullptr;
}

CDemuxOutputPin* CDemuxFilter::OutputPin(int nKind) {
    for (CDemuxOutputPin* p : m_outputPins)
        if (p->PinNumber() == nKind) return p;
    return nullptr;
}

// ---- State changes ----

STDMETHODIMP CDemuxFilter::Stop() {
    CAutoLock lock(&m_csFilter);
    if (m_State == State_Stopped) return S_OK;
    // An upstream thread waiting for room in the core gives up the receive lock.
    m_core.SetRunning(0);
    CAutoLock receive(&m_csReceive);
    if (m_inputPin.IsConnected()) m_inputPin.Inactive();
    // Must precede Inactive on the output pins, which takes down the queues the core's threads
    // deliver into.
    m_core.Stop();
    HRESULT hr = S_OK;
    for (CDemuxOutputPin* p : m_outputPins) {
        if (!p->IsConnected()) continue;
        HRESULT hrPin = p->Inactive();
        // The first failure is the one reported, and the remaining pins are still made inactive.
        if (FAILED(hrPin) && SUCCEEDED(hr)) hr = hrPin;
    }
    m_State = State_Stopped;
    return hr;
}

STDMETHODIMP CDemuxFilter::Pause() {
    CAutoLock lock(&m_csFilter);
    // Only leaving the stopped state prepares the core; a pause while running leaves the stream
    // position and queues alone.
    if (m_State == State_Stopped) {
        CAutoLock receive(&m_csReceive);
        PrepareStreaming();
    }
    HRESULT hr = CBaseFilter::Pause();
    // Nothing can arrive: tell downstream the stream has ended.
    if (!m_inputPin.IsConnected()) EndOfStream();
    return hr;
}

STDMETHODIMP CDemuxFilter::Run(REFERENCE_TIME tStart) {
    CAutoLock lock(&m_csFilter);
    PrepareStreaming();
    HRESULT hr = CBaseFilter::Run(tStart);
    if (!m_inputPin.IsConnected()) EndOfStream();
    return hr;
}

// Returns at once while the core runs, so Pause followed by Run does not restart the stream
// halfway.
HRESULT CDemuxFilter::PrepareStreaming() {
    if (m_core.IsRunning()) return S_OK;
    // The core works on a copy, so an EnableAVSync value put during streaming waits for the next
    // start.
    m_core.m_bAVSync = m_bEnableAVSync;
    m_bFirstSampleTaken = 0;
    m_core.Start();
    for (CDemuxOutputPin* p : m_outputPins) p->MarkDiscontinuity();
    return S_OK;
}

// ---- Input ----

HRESULT CDemuxFilter::ReceiveSample(IMediaSample* pSample) {
    if (!pSample) return E_POINTER;
    CAutoLock receive(&m_csReceive);
    // IsPreroll and IsDiscontinuity answer no with S_FALSE, which SUCCEEDED would accept, hence
    // the comparison with S_OK.
    if (pSample->IsPreroll() == S_OK) return S_OK;
    // A discontinuity on the first sample after a start needs no flush, as nothing came before it.
    if (m_bFirstSampleTaken && pSample->IsDiscontinuity() == S_OK) RestartOnDiscontinuity();
    m_bFirstSampleTaken = 1;
    BYTE* pData = nullptr;
    if (SUCCEEDED(pSample->GetPointer(&pData)) && pData) m_core.AddData(pData, pSample->GetActualDataLength());
    return S_OK;
}

// Runs inside ReceiveSample, which already holds the receive lock; the critical section lets the
// same thread enter again. The core is reset between the two flush calls, so bytes from before the
// gap are not joined to those after it.
HRESULT CDemuxFilter::RestartOnDiscontinuity() {
    CAutoLock receive(&m_csReceive);
    for (CDemuxOutputPin* p : m_outputPins)
        if (p->IsConnected()) p->DeliverBeginFlush();
    m_core.ResetStream();
    HRESULT hr = S_OK;
    for (CDemuxOutputPin* p : m_outputPins)
        if (p->IsConnected()) hr = p->DeliverEndFlush();
    m_core.SetRunning(1);
    return hr;
}

HRESULT CDemuxFilter::EndOfStream() {
    CAutoLock receive(&m_csReceive);
    // What was received is handed on before the end of the stream.
    m_core.Drain();
    m_core.Discard();
    HRESULT hr = S_OK;
    for (CDemuxOutputPin* p : m_outputPins)
        if (p->IsConnected()) hr = p->DeliverEndOfStream();
    return hr;
}

// Takes no receive lock: a ReceiveSample call waiting in the core may be holding it, and the flush
// has to get through meanwhile.
HRESULT CDemuxFilter::BeginFlush() {
    m_core.Discard();
    HRESULT hr = S_OK;
    for (CDemuxOutputPin* p : m_outputPins)
        if (p->IsConnected()) hr = p->DeliverBeginFlush();
    return hr;
}

HRESULT CDemuxFilter::EndFlush() {
    m_core.SetRunning(1);
    HRESULT hr = S_OK;
    for (CDemuxOutputPin* p : m_outputPins)
        if (p->IsConnected()) hr = p->DeliverEndFlush();
    return hr;
}

HRESULT CDemuxFilter::NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) {
    // The upstream thread may still run while the graph stops this filter
    // (downstream filters stop first): the receive lock keeps it out of the
    // output queues while Stop deletes them.
    CAutoLock receive(&m_csReceive);
    HRESULT hr = S_OK;
    for (CDemuxOutputPin* p : m_outputPins)
        if (p->IsConnected()) hr = p->DeliverNewSegment(tStart, tStop, dRate);
    return hr;
}

void CDemuxFilter::StoreInputType(const CMediaType& mt) {
    // Assigning a media type frees and copies its format block, so an equal type is left in place.
    if (m_mtInput != mt) m_mtInput = mt;
}

// ---- The core's view of the pins ----

BOOL CDemuxFilter::IsOutputConnected(int nKind) {
    CDemuxOutputPin* p = OutputPin(nKind);
    return p && p->IsConnected();
}

HRESULT CDemuxFilter::SetOutputStreamType(int nKind, const BYTE* pHeader, int nLength, int nStreamType) {
    CDemuxOutputPin* p = OutputPin(nKind);
    return p ? p->SetStreamType(pHeader, nLength, nStreamType) : E_FAIL;
}

int CDemuxFilter::DeliverOutputPayload(int nKind, const BYTE* pBytes, int nLength, double dTime, BOOL bHasTime) {
    CDemuxOutputPin* p = OutputPin(nKind);
    // Without a pin of this kind, 0 tells the core that no bytes were handed on.
    return p ? p->DeliverPayload(pBytes, nLength, dTime, bHasTime) : 0;
}

void CDemuxFilter::SendQueued(int nKind) {
    for (CDemuxOutputPin* p : m_outputPins)
        if (nKind == 0 || p->PinNumber() == nKind) p->SendQueued();
}

// ---- ISorvadex_Orvanta ----

// A property's value into the caller's variable.
template <class T>
static HRESULT CopyOut(T* pValue, T value) {
    if (!pValue) return E_POINTER;
    *pValue = value;
    return S_OK;
}

// Naming the template argument fixes T, so the field converts to it instead of taking part in
// deduction.
STDMETHODIMP CDemuxFilter::get_EnableCreateDeliverThread(long* pValue) { return CopyOut<long>(pValue, m_core.m_bEnableCreateDeliverThread); }
STDMETHODIMP CDemuxFilter::put_EnableCreateDeliverThread(long value) {
    m_core.m_bEnableCreateDeliverThread = value;
    return S_OK;
}

STDMETHODIMP CDemuxFilter::get_EnableAVSync(long* pValue) { return CopyOut<long>(pValue, m_bEnableAVSync); }
STDMETHODIMP CDemuxFilter::put_EnableAVSync(long value) {
    // Kept in the filter only; PrepareStreaming and StartNewMediaType copy it to the core.
    m_bEnableAVSync = value;
    return S_OK;
}

STDMETHODIMP CDemuxFilter::get_AVIntervalTime(double* pValue) { return CopyOut<double>(pValue, m_core.m_dAVIntervalTime); }
STDMETHODIMP CDemuxFilter::put_AVIntervalTime(double value) {
    m_core.m_dAVIntervalTime = value;
    return S_OK;
}

STDMETHODIMP CDemuxFilter::get_OnlyForMpeg1(long* pValue) { return CopyOut<long>(pValue, m_bOnlyForMpeg1); }
STDMETHODIMP CDemuxFilter::put_OnlyForMpeg1(long value) {
    m_bOnlyForMpeg1 = value;
    return S_OK;
}

// Restarts the core alone, without flushing the pins or changing the filter state.
STDMETHODIMP CDemuxFilter::StartNewMediaType() {
    m_core.Stop();
    m_core.m_bAVSync = m_bEnableAVSync;
    HRESULT hr = m_core.Start();
    for (CDemuxOutputPin* p : m_outputPins) p->MarkDiscontinuity();
    return hr;
}

STDMETHODIMP CDemuxFilter::StopReceiveData() {
    m_core.Stop();
    return S_OK;
}

// ---- ISpecifyPropertyPages, IAMFilterMiscFlags ----

STDMETHODIMP CDemuxFilter::GetPages(CAUUID* pPages) {
    if (!pPages) return E_POINTER;
    pPages->cElems = 1;
    pPages->pElems = (GUID*)CoTaskMemAlloc(sizeof(GUID));
    if (!pPages->pElems) {
        // The count goes back to 0 so that it agrees with the null array. On success the caller
        // owns the array and frees it with CoTaskMemFree.
        pPages->cElems = 0;
        return E_OUTOFMEMORY;
    }
    pPages->pElems[0] = CLSID_DemuxPropertyPage;
    return S_OK;
}

// Declares the filter a source to the graph manager although it has an input pin.
STDMETHODIMP_(ULONG) CDemuxFilter::GetMiscFlags() { return AM_FILTER_MISC_FLAGS_IS_SOURCE; }
