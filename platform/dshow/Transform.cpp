/*
 * Connects one input pin and one output pin through a filter that turns each input sample into an
 * output sample. The pins forward connection, type and stream calls to the filter, whose virtual
 * methods hold the specific work. A sample passes from the input pin's Receive to the filter's
 * Receive, which gets an output buffer, calls Transform and delivers. m_csFilter guards state
 * changes and flushes, m_csReceive the streaming calls; where both are needed, m_csFilter is taken
 * first.
 */
#include "Transform.h"

#include <new>

#include "PosPassThru.h"

// ---- input pin ----

CTransformInputPin::CTransformInputPin(LPCTSTR pObjectName, CTransformFilter* pTransformFilter, HRESULT* phr,
                                       LPCWSTR pName)
    : CBaseInputPin(pObjectName, pTransformFilter, &pTransformFilter->m_csFilter, phr, pName),
      m_pTransformFilter(pTransformFilter) {}

HRESULT CTransformInputPin::CheckConnect(IPin* pPin) {
    // The filter can veto the peer before the base class checks it; CompleteConnect follows the
    // same order.
    HRESULT hr = m_pTransformFilter->CheckConnect(PINDIR_INPUT, pPin);
    if (FAILED(hr))
        return hr;
    return CBaseInputPin::CheckConnect(pPin);
}

HRESULT CTransformInputPin::BreakConnect() {
    m_pTransformFilter->BreakConnect(PINDIR_INPUT);
    return CBaseInputPin::BreakConnect();
}

HRESULT CTransformInputPin::CompleteConnect(IPin* pReceivePin) {
    HRESULT hr = m_pTransformFilter->CompleteConnect(PINDIR_INPUT, pReceivePin);
    if (FAILED(hr))
        return hr;
    return CBaseInputPin::CompleteConnect(pReceivePin);
}

HRESULT CTransformInputPin::CheckMediaType(const CMediaType* pmt) {
    HRESULT hr = m_pTransformFilter->CheckInputType(pmt);
    // Passes on S_FALSE as well as errors, since anything but S_OK means the type is refused.
    if (hr != S_OK)
        return hr;
    // A reconnection of the input keeps the output's type valid.
    CTransformOutputPin* pOut = m_pTransformFilter->m_pOutput;
    if (pOut && pOut->IsConnected())
        return m_pTransformFilter->CheckTransform(pmt, &pOut->CurrentMediaType());
    return S_OK;
}

HRESULT CTransformInputPin::SetMediaType(const CMediaType* pmt) {
    // The pin stores the type first, so the filter's SetMediaType can already read it from the
    // pin.
    HRESULT hr = CBasePin::SetMediaType(pmt);
    if (FAILED(hr))
        return hr;
    return m_pTransformFilter->SetMediaType(PINDIR_INPUT, pmt);
}

STDMETHODIMP CTransformInputPin::Receive(IMediaSample* pSample) {
    // Held for the whole transform and delivery, so samples and end of stream are handled one at a
    // time and Stop can wait for the one in progress.
    CAutoLock lock(&m_pTransformFilter->m_csReceive);
    HRESULT hr = CBaseInputPin::Receive(pSample);
    // The base class also returns success codes such as S_FALSE for a sample that must not be
    // processed, for example during a flush.
    if (hr != S_OK)
        return hr;
    return m_pTransformFilter->Receive(pSample);
}

STDMETHODIMP CTransformInputPin::EndOfStream() {
    CAutoLock lock(&m_pTransformFilter->m_csReceive);
    HRESULT hr = CheckStreaming();
    if (hr != S_OK)
        return hr;
    return m_pTransformFilter->EndOfStream();
}

STDMETHODIMP CTransformInputPin::BeginFlush() {
    // Takes the filter lock and not m_csReceive: a streaming thread may hold that one while
    // blocked downstream, and this flush is what releases it.
    CAutoLock lock(&m_pTransformFilter->m_csFilter);
    if (!IsConnected() || !m_pTransformFilter->m_pOutput->IsConnected())
        return VFW_E_NOT_CONNECTED;
    // The input starts refusing samples before downstream is flushed, so no new data follows the
    // flush.
    HRESULT hr = CBaseInputPin::BeginFlush();
    if (FAILED(hr))
        return hr;
    return m_pTransformFilter->BeginFlush();
}

STDMETHODIMP CTransformInputPin::EndFlush() {
    CAutoLock lock(&m_pTransformFilter->m_csFilter);
    if (!IsConnected() || !m_pTransformFilter->m_pOutput->IsConnected())
        return VFW_E_NOT_CONNECTED;
    // The reverse order of BeginFlush: downstream leaves the flush before the input accepts
    // samples again.
    HRESULT hr = m_pTransformFilter->EndFlush();
    if (FAILED(hr))
        return hr;
    return CBaseInputPin::EndFlush();
}

STDMETHODIMP CTransformInputPin::NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) {
    CBasePin::NewSegment(tStart, tStop, dRate);
    return m_pTransformFilter->NewSegment(tStart, tStop, dRate);
}

// ---- output pin ----

CTransformOutputPin::CTransformOutputPin(LPCTSTR pObjectName, CTransformFilter* pTransformFilter, HRESULT* phr,
                                         LPCWSTR pName)
    : CBaseOutputPin(pObjectName, pTransformFilter, &pTransformFilter->m_csFilter, phr, pName),
      m_pTransformFilter(pTransformFilter),
      m_pPosition(NULL) {}

CTransformOutputPin::~CTransformOutputPin() {
    if (m_pPosition)
        m_pPosition->Release();
}

STDMETHODIMP CTransformOutputPin::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (riid == IID_IMediaPosition || riid == IID_IMediaSeeking) {
        {
            // The lock keeps two callers from each creating the object. It is made on the first
            // request for either interface and kept until the pin is destroyed.
            CAutoLock lock(&m_csPosition);
            if (!m_pPosition) {
                // The input pin is handed over so that position and seeking calls can be passed on
                // upstream.
                HRESULT hr = CreatePosPassThru(GetOwner(), FALSE, m_pTransformFilter->m_pInput, &m_pPosition);
                if (FAILED(hr))
                    return hr;
            }
        }
        return m_pPosition->QueryInterface(riid, ppv);
    }
    return CBaseOutputPin::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CTransformOutputPin::CheckConnect(IPin* pPin) {
    // The output type derives from the input's: input first.
    if (!m_pTransformFilter->m_pInput->IsConnected())
        return E_UNEXPECTED;
    HRESULT hr = m_pTransformFilter->CheckConnect(PINDIR_OUTPUT, pPin);
    if (FAILED(hr))
        return hr;
    return CBaseOutputPin::CheckConnect(pPin);
}

HRESULT CTransformOutputPin::BreakConnect() {
    m_pTransformFilter->BreakConnect(PINDIR_OUTPUT);
    return CBaseOutputPin::BreakConnect();
}

HRESULT CTransformOutputPin::CompleteConnect(IPin* pReceivePin) {
    HRESULT hr = m_pTransformFilter->CompleteConnect(PINDIR_OUTPUT, pReceivePin);
    if (FAILED(hr))
        return hr;
    return CBaseOutputPin::CompleteConnect(pReceivePin);
}

HRESULT CTransformOutputPin::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pProp) {
    return m_pTransformFilter->DecideBufferSize(pAlloc, pProp);
}

HRESULT CTransformOutputPin::CheckMediaType(const CMediaType* pmt) {
    if (!m_pTransformFilter->m_pInput->IsConnected())
        return E_INVALIDARG;
    // An output type is judged only against the input's current type, which is why an unconnected
    // input is refused above.
    return m_pTransformFilter->CheckTransform(&m_pTransformFilter->m_pInput->CurrentMediaType(), pmt);
}

HRESULT CTransformOutputPin::SetMediaType(const CMediaType* pmt) {
    HRESULT hr = CBasePin::SetMediaType(pmt);
    if (FAILED(hr))
        return hr;
    return m_pTransformFilter->SetMediaType(PINDIR_OUTPUT, pmt);
}

HRESULT CTransformOutputPin::GetMediaType(int iPosition, CMediaType* pMediaType) {
    if (!m_pTransformFilter->m_pInput->IsConnected())
        return E_UNEXPECTED;
    return m_pTransformFilter->GetMediaType(iPosition, pMediaType);
}

// ---- filter ----

CTransformFilter::CTransformFilter(LPCTSTR pName, LPUNKNOWN pUnk, REFCLSID clsid)
    : CBaseFilter(pName, pUnk, &m_csFilter, clsid),
      m_bEOSDelivered(FALSE),
      m_bSampleSkipped(FALSE),
      m_bQualityChanged(FALSE),
      m_pInput(NULL),
      m_pOutput(NULL) {}

CTransformFilter::~CTransformFilter() {
    delete m_pInput;
    delete m_pOutput;
}

CBasePin* CTransformFilter::GetPin(int n) {
    // Both pins are made on the first call, whichever index is asked for. They exist together or
    // not at all, so code that has found m_pInput may use m_pOutput without a check.
    if (!m_pInput) {
        HRESULT hr = S_OK;
        m_pInput = new (std::nothrow) CTransformInputPin(TEXT("Transform input pin"), this, &hr, L"XForm In");
        if (!m_pInput)
            return NULL;
        m_pOutput = new (std::nothrow) CTransformOutputPin(TEXT("Transform output pin"), this, &hr, L"XForm Out");
        if (!m_pOutput) {
            // Undoes the first half, so that the next call tries to make both pins again.
            delete m_pInput;
            m_pInput = NULL;
            return NULL;
        }
    }
    if (n == 0)
        return m_pInput;
    if (n == 1)
        return m_pOutput;
    return NULL;
}

STDMETHODIMP CTransformFilter::FindPin(LPCWSTR Id, IPin** ppPin) {
    if (!ppPin || !Id)
        return E_POINTER;
    GetPin(0);  // makes the pins
    return CBaseFilter::FindPin(Id, ppPin);
}

STDMETHODIMP CTransformFilter::Stop() {
    CAutoLock lock(&m_csFilter);
    if (m_State == State_Stopped)
        return S_OK;
    // Without both connections streaming was never started, so there is nothing to wait for and
    // StopStreaming is not called.
    if (!m_pInput || !m_pInput->IsConnected() || !m_pOutput->IsConnected()) {
        m_State = State_Stopped;
        m_bEOSDelivered = FALSE;
        return S_OK;
    }
    // Both allocators are decommitted before the receive lock is taken: the
    // input's so no new sample starts, the output's so a streaming thread
    // waiting in GetDeliveryBuffer (downstream keeping its last buffer, as a
    // stopped renderer may) returns. Then wait for the sample in progress.
    m_pInput->Inactive();
    m_pOutput->Inactive();
    CAutoLock lockReceive(&m_csReceive);
    // If this fails, the filter keeps its previous state, and a later Stop tries again.
    HRESULT hr = StopStreaming();
    if (SUCCEEDED(hr)) {
        m_State = State_Stopped;
        m_bEOSDelivered = FALSE;
    }
    return hr;
}

STDMETHODIMP CTransformFilter::Pause() {
    CAutoLock lock(&m_csFilter);
    HRESULT hr = S_OK;
    if (m_State == State_Paused) {
        // nothing to do
    } else if (!m_pInput || !m_pInput->IsConnected()) {
        // No input: downstream hears end of stream at once.
        if (m_pOutput && m_pOutput->IsConnected() && !m_bEOSDelivered) {
            // m_bEOSDelivered keeps this to one end of stream per run; Stop clears it.
            m_pOutput->DeliverEndOfStream();
            m_bEOSDelivered = TRUE;
        }
        m_State = State_Paused;
    } else if (!m_pOutput->IsConnected()) {
        m_State = State_Paused;
    } else {
        // StartStreaming runs only when coming from the stopped state; going from running to
        // paused keeps the stream as it is.
        if (m_State == State_Stopped) {
            CAutoLock lockReceive(&m_csReceive);
            hr = StartStreaming();
        }
        // The base class activates the pins, so it comes after StartStreaming: samples may arrive
        // from then on. After a failed start it is skipped.
        if (SUCCEEDED(hr))
            hr = CBaseFilter::Pause();
    }
    m_bSampleSkipped = FALSE;
    m_bQualityChanged = FALSE;
    return hr;
}

HRESULT CTransformFilter::Transform(IMediaSample* pIn, IMediaSample* pOut) { return E_UNEXPECTED; }

HRESULT CTransformFilter::InitializeOutputSample(IMediaSample* pSample, IMediaSample** ppOutSample) {
    // The input pin's properties describe the sample it has just received, so this must run within
    // Receive, under m_csReceive.
    const AM_SAMPLE2_PROPERTIES* pProps = m_pInput->SampleProps();
    // The flags tell the allocator side about the coming frame: whether one was skipped before it,
    // and whether it is not a sync point.
    DWORD dwFlags = m_bSampleSkipped ? AM_GBF_PREVFRAMESKIPPED : 0;
    if (!(pProps->dwSampleFlags & AM_SAMPLE_SPLICEPOINT))
        dwFlags |= AM_GBF_NOTASYNCPOINT;
    IMediaSample* pOut = NULL;
    // Times are passed only when their flags say they are valid; NULL stands for an unknown time.
    HRESULT hr = m_pOutput->GetDeliveryBuffer(&pOut, (pProps->dwSampleFlags & AM_SAMPLE_TIMEVALID) ? (REFERENCE_TIME*)&pProps->tStart : NULL,
                                              (pProps->dwSampleFlags & AM_SAMPLE_STOPVALID) ? (REFERENCE_TIME*)&pProps->tStop : NULL,
                                              dwFlags);
    *ppOutSample = pOut;
    if (FAILED(hr))
        return hr;
    // Every property is set, and cleared where the input has none, because a pooled buffer can
    // still carry values from its last use.
    if (pProps->dwSampleFlags & AM_SAMPLE_TIMEVALID)
        pOut->SetTime((REFERENCE_TIME*)&pProps->tStart,
                      (pProps->dwSampleFlags & AM_SAMPLE_STOPVALID) ? (REFERENCE_TIME*)&pProps->tStop : NULL);
    else
        pOut->SetTime(NULL, NULL);
    pOut->SetSyncPoint((pProps->dwSampleFlags & AM_SAMPLE_SPLICEPOINT) != 0);
    // Either a skip in this filter or a gap already marked on the input makes the output
    // discontinuous.
    pOut->SetDiscontinuity(m_bSampleSkipped || (pProps->dwSampleFlags & AM_SAMPLE_DATADISCONTINUITY) != 0);
    pOut->SetPreroll((pProps->dwSampleFlags & AM_SAMPLE_PREROLL) != 0);
    LONGLONG llStart = 0, llEnd = 0;
    if (pSample->GetMediaTime(&llStart, &llEnd) == S_OK)
        pOut->SetMediaTime(&llStart, &llEnd);
    else
        pOut->SetMediaTime(NULL, NULL);
    // The skip has now been reported. If sample 1 is skipped and sample 2 is delivered, sample 2
    // is marked and sample 3 is not; if sample 2 is skipped too, Receive sets the flag again.
    m_bSampleSkipped = FALSE;
    return S_OK;
}

HRESULT CTransformFilter::Receive(IMediaSample* pSample) {
    if (!m_pOutput->IsConnected())
        return S_OK;  // nowhere to go
    IMediaSample* pOut = NULL;
    HRESULT hr = InitializeOutputSample(pSample, &pOut);
    if (FAILED(hr))
        return hr;
    // S_OK delivers the output, S_FALSE drops it while upstream still gets S_OK, and any other
    // result is returned to upstream without a delivery.
    hr = Transform(pSample, pOut);
    if (hr == S_OK) {
        hr = m_pOutput->Deliver(pOut);
        m_bSampleSkipped = FALSE;
    } else if (hr == S_FALSE) {
        // Skipped: the next delivered sample carries a discontinuity.
        m_bSampleSkipped = TRUE;
        hr = S_OK;
    }
    // Drops this method's reference on every path after the buffer was obtained; otherwise the
    // pool would run out of buffers.
    pOut->Release();
    return hr;
}

HRESULT CTransformFilter::EndOfStream() { return m_pOutput->DeliverEndOfStream(); }

HRESULT CTransformFilter::BeginFlush() { return m_pOutput->DeliverBeginFlush(); }

HRESULT CTransformFilter::EndFlush() { return m_pOutput->DeliverEndFlush(); }

HRESULT CTransformFilter::NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) {
    // A new segment may arrive while the output is unconnected; it is then ignored with success.
    if (m_pOutput->IsConnected())
        return m_pOutput->DeliverNewSegment(tStart, tStop, dRate);
    return S_OK;
}
