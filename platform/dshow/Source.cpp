/*
 * Runs a push source in which the filter keeps an array of stream pins and each connected pin
 * produces samples on its own thread. A pin adds itself to the array on construction and removes
 * itself on destruction. Active creates the thread, then sends CMD_INIT and CMD_PAUSE; the pause
 * request already starts the delivery loop. Inactive decommits the allocator, then sends CMD_STOP
 * and CMD_EXIT and closes the thread. Each command waits for a Reply, so every request the worker
 * takes must be answered once.
 */
#include "Source.h"

#include <new>

CSource::CSource(LPCTSTR pName, LPUNKNOWN lpunk, CLSID clsid, HRESULT* phr)
    : CBaseFilter(pName, lpunk, &m_cStateLock, clsid, phr), m_iPins(0), m_paStreams(NULL) {}

CSource::CSource(LPCTSTR pName, LPUNKNOWN lpunk, CLSID clsid)
    : CBaseFilter(pName, lpunk, &m_cStateLock, clsid), m_iPins(0), m_paStreams(NULL) {}

CSource::~CSource() {
    // Each pin's destructor removes it from the array.
    while (m_iPins > 0)
        delete m_paStreams[m_iPins - 1];
    delete[] m_paStreams;
}

HRESULT CSource::AddPin(CSourceStream* pStream) {
    CAutoLock lock(&m_cStateLock);
    // The larger array is filled before the old one is freed, so a failed allocation leaves the
    // existing pins untouched.
    CSourceStream** paStreams = new (std::nothrow) CSourceStream*[m_iPins + 1];
    if (!paStreams)
        return E_OUTOFMEMORY;
    for (int i = 0; i < m_iPins; i++)
        paStreams[i] = m_paStreams[i];
    paStreams[m_iPins] = pStream;
    delete[] m_paStreams;
    m_paStreams = paStreams;
    m_iPins++;
    IncrementPinVersion();
    return S_OK;
}

HRESULT CSource::RemovePin(CSourceStream* pStream) {
    CAutoLock lock(&m_cStateLock);
    for (int i = 0; i < m_iPins; i++) {
        if (m_paStreams[i] != pStream)
            continue;
        // Closes the gap and keeps the order: removing B from A, B, C leaves A, C. The array is
        // not reallocated; m_iPins says how many entries count.
        for (int j = i; j + 1 < m_iPins; j++)
            m_paStreams[j] = m_paStreams[j + 1];
        m_iPins--;
        IncrementPinVersion();
        return S_OK;
    }
    return S_FALSE;
}

int CSource::GetPinCount() {
    CAutoLock lock(&m_cStateLock);
    return m_iPins;
}

CBasePin* CSource::GetPin(int n) {
    CAutoLock lock(&m_cStateLock);
    if (n < 0 || n >= m_iPins)
        return NULL;
    return m_paStreams[n];
}

STDMETHODIMP CSource::FindPin(LPCWSTR Id, IPin** ppPin) { return CBaseFilter::FindPin(Id, ppPin); }

int CSource::FindPinNumber(IPin* iPin) {
    CAutoLock lock(&m_cStateLock);
    for (int i = 0; i < m_iPins; i++)
        if (static_cast<IPin*>(m_paStreams[i]) == iPin)
            return i;
    return -1;
}

// ---- CSourceStream ----

CSourceStream::CSourceStream(LPCTSTR pObjectName, HRESULT* phr, CSource* pms, LPCWSTR pName)
    : CBaseOutputPin(pObjectName, pms, pms->pStateLock(), phr, pName), m_pFilter(pms) {
    HRESULT hr = m_pFilter->AddPin(this);
    if (FAILED(hr) && phr)
        *phr = hr;
}

CSourceStream::~CSourceStream() {
    // A pin destroyed while still streaming ends its thread first.
    if (ThreadExists())
        CSourceStream::Inactive();
    m_pFilter->RemovePin(this);
}

HRESULT CSourceStream::CheckMediaType(const CMediaType* pMediaType) {
    CAutoLock lock(m_pFilter->pStateLock());
    CMediaType mt;
    // Accepts just the one type that the single-type GetMediaType offers, and compares the whole
    // type with it.
    if (GetMediaType(&mt) != S_OK)
        return E_FAIL;
    return mt == *pMediaType ? S_OK : E_FAIL;
}

HRESULT CSourceStream::GetMediaType(int iPosition, CMediaType* pMediaType) {
    CAutoLock lock(m_pFilter->pStateLock());
    if (iPosition < 0)
        return E_INVALIDARG;
    // Position 0 is the only one in this default enumeration; a source with several types has to
    // override this method and CheckMediaType.
    if (iPosition > 0)
        return VFW_S_NO_MORE_ITEMS;
    return GetMediaType(pMediaType);
}

HRESULT CSourceStream::Active() {
    CAutoLock lock(m_pFilter->pStateLock());
    if (m_pFilter->IsActive())
        return S_FALSE;
    if (!IsConnected())
        return S_OK;
    HRESULT hr = CBaseOutputPin::Active();
    if (FAILED(hr))
        return hr;
    if (ThreadExists())
        return E_UNEXPECTED;
    if (!Create())
        return E_FAIL;
    // ThreadProc refuses everything before CMD_INIT, so Init must come before Pause. Its result is
    // that of OnThreadCreate.
    hr = Init();
    if (FAILED(hr))
        return hr;
    return Pause();
}

HRESULT CSourceStream::Inactive() {
    if (!IsConnected())
        return S_OK;
    // Decommitting first releases a thread blocked in GetDeliveryBuffer.
    HRESULT hr = CBaseOutputPin::Inactive();
    if (FAILED(hr))
        return hr;
    if (ThreadExists()) {
        // Stop gets the worker out of the delivery loop and Exit makes ThreadProc return; only
        // then is the thread closed.
        hr = Stop();
        if (FAILED(hr))
            return hr;
        hr = Exit();
        if (FAILED(hr))
            return hr;
        Close();
    }
    return S_OK;
}

DWORD CSourceStream::ThreadProc() {
    Command com;
    do {
        com = GetRequest();
        // The refusal is still a reply; without it the caller would stay blocked in CallWorker.
        if (com != CMD_INIT)
            Reply((DWORD)E_UNEXPECTED);
    } while (com != CMD_INIT);

    HRESULT hr = OnThreadCreate();
    if (FAILED(hr)) {
        OnThreadDestroy();
        Reply((DWORD)hr);
        return 1;
    }
    Reply(S_OK);

    for (;;) {
        com = GetRequest();
        switch (com) {
        case CMD_EXIT:
            Reply(S_OK);
            OnThreadDestroy();
            return 0;
        case CMD_RUN:
        case CMD_PAUSE:
            // The reply goes out before the loop starts, because the loop may run for the whole
            // stream and the caller of Pause would wait that long.
            Reply(S_OK);
            DoBufferProcessingLoop();
            break;
        case CMD_STOP:
            Reply(S_OK);
            break;
        default:
            Reply((DWORD)E_NOTIMPL);
            break;
        }
    }
}

HRESULT CSourceStream::DoBufferProcessingLoop() {
    OnThreadStartPlay();
    for (;;) {
        Command com;
        // CheckRequest only looks at the request. A stop or exit is left pending for ThreadProc's
        // own GetRequest; run and pause are taken and answered here.
        if (CheckRequest(&com)) {
            // Run and pause while delivering change nothing here; stop and
            // exit go back to ThreadProc, which answers them.
            if (com != CMD_RUN && com != CMD_PAUSE)
                return S_FALSE;
            GetRequest();
            Reply(S_OK);
            continue;
        }
        if (!IsReadyToDeliver()) {
            Sleep(2);
            continue;
        }
        IMediaSample* pSample = NULL;
        HRESULT hr = GetDeliveryBuffer(&pSample, NULL, NULL, 0);
        if (FAILED(hr)) {
            // A failed GetDeliveryBuffer does not end the stream: the loop retries after a short
            // sleep, and the request check at its top lets a stop through.
            Sleep(1);
            continue;
        }
        hr = FillBuffer(pSample);
        if (hr == S_OK) {
            hr = Deliver(pSample);
            pSample->Release();
            if (hr != S_OK)
                return S_OK;  // downstream refused: stop delivering
        } else if (hr == S_FALSE) {
            pSample->Release();
            // After the end of the stream the thread returns to ThreadProc and waits there for the
            // next command.
            DeliverEndOfStream();
            return S_OK;
        } else {
            pSample->Release();
            // Downstream gets the end of stream before the filter graph is told of the error, so
            // renderers are not left waiting for more data.
            DeliverEndOfStream();
            m_pFilter->NotifyEvent(EC_ERRORABORT, hr, 0);
            return hr;
        }
    }
}
