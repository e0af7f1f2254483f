/*
 * Feeds samples and stream events to an input pin, either directly on the caller's thread or
 * through a queue drained by a worker thread. With a worker, callers append to m_queue and
 * ThreadProc moves the samples in order into m_batch, which DeliverBatch sends downstream; without
 * one, callers fill m_batch themselves. m_csDeliver guards the batch and its delivery, m_csQueue
 * the queue and the flags, and where both are needed m_csDeliver is taken first. The first result
 * other than S_OK stays in m_hr and stops sample delivery until Reset or EndFlush.
 */
#include "OutputQueue.h"

// Writes *phr only on failure, so the caller must have set it to a success code beforehand.
COutputQueue::COutputQueue(IPin* pInputPin, HRESULT* phr, BOOL bAuto, BOOL bQueue, LONG lBatchSize, BOOL bBatchExact,
                           LONG lListSize, DWORD dwPriority, bool bFlushingOpt)
    : m_pPin(pInputPin),
      m_pInputPin(NULL),
      m_bBatchExact(bBatchExact),
      m_lBatchSize(lBatchSize < 1 ? 1 : lBatchSize),
      m_hr(S_OK),
      m_bRefusing(FALSE),
      m_bFlushing(FALSE),
      m_bTerminate(FALSE),
      m_bDelivering(FALSE),
      m_bIdle(FALSE),
      m_cRoomWaiters(0),
      m_cBatched(0),
      m_hThread(NULL),
      m_hEventPop(NULL) {
    if (!pInputPin) {
        *phr = E_POINTER;
        return;
    }
    m_pPin->AddRef();
    HRESULT hr = pInputPin->QueryInterface(IID_IMemInputPin, (void**)&m_pInputPin);
    if (FAILED(hr)) {
        *phr = hr;
        return;
    }
    BOOL bThread = bQueue;
    // bAuto overrides bQueue. Only S_FALSE from the pin, meaning that it will not block, avoids
    // the thread; S_OK and errors both lead to one.
    if (bAuto)
        bThread = m_pInputPin->ReceiveCanBlock() != S_FALSE;
    if (bThread) {
        DWORD dwId = 0;
        m_hThread = CreateThread(NULL, 0, InitialThreadProc, this, 0, &dwId);
        if (!m_hThread) {
            *phr = HRESULT_FROM_WIN32(GetLastError());
            return;
        }
        SetThreadPriority(m_hThread, (int)dwPriority);
    }
}

COutputQueue::~COutputQueue() {
    if (m_hThread) {
        {
            CAutoLock lock(&m_csQueue);
            // Set under the queue lock, so the worker cannot miss it between its HasWork test and
            // its wait. The worker then leaves without delivering the rest, which FreeSamples
            // releases.
            m_bTerminate = TRUE;
            m_cvWork.Wake();
            NotifyRoom();
        }
        WaitForSingleObject(m_hThread, INFINITE);
        CloseHandle(m_hThread);
        m_hThread = NULL;
    }
    FreeSamples();
    if (m_pInputPin)
        m_pInputPin->Release();
    if (m_pPin)
        m_pPin->Release();
}

DWORD WINAPI COutputQueue::InitialThreadProc(LPVOID pv) {
    HRESULT hrCo = CoInitializeEx(NULL, COINIT_MULTITHREADED);
    DWORD dw = static_cast<COutputQueue*>(pv)->ThreadProc();
    // CoUninitialize may only balance an initialisation that succeeded.
    if (SUCCEEDED(hrCo))
        CoUninitialize();
    return dw;
}

DWORD COutputQueue::ThreadProc() {
    for (;;) {
        {
            CAutoLock lock(&m_csQueue);
            while (!HasWork()) {
                // Lets callers skip the wake-up while the worker is busy. They read it under the
                // same lock, and the worker tests HasWork again before it sleeps.
                m_bIdle = TRUE;
                m_cvWork.Wait(&m_csQueue);
                m_bIdle = FALSE;
            }
        }
        for (;;) {
            // Take the next entry with the delivery lock held, so that a
            // flush never overtakes an entry already taken.
            CAutoLock lockDeliver(&m_csDeliver);
            Entry entry;
            {
                CAutoLock lock(&m_csQueue);
                if (m_bTerminate)
                    return 0;
                if (m_queue.empty()) {
                    m_bDelivering = FALSE;
                    break;
                }
                entry = m_queue.front();
                m_queue.pop_front();
                // With a worker, m_cBatched stands for the size of m_batch to code that holds only
                // the queue lock, such as HasWork and SendAnyway. It rises in the same locked step
                // as the pop, so a sample in transit is still counted.
                if (entry.kind == ENTRY_SAMPLE)
                    m_cBatched++;
                m_bDelivering = TRUE;
                NotifyRoom();
                // Signalled under the queue lock, so once SetPopEvent returns the previous event
                // is no longer used.
                if (m_hEventPop)
                    SetEvent(m_hEventPop);
            }
            switch (entry.kind) {
            case ENTRY_SAMPLE: {
                m_batch.push_back(entry.pSample);
                BOOL bMore;
                {
                    CAutoLock lock(&m_csQueue);
                    bMore = !m_queue.empty() && m_queue.front().kind == ENTRY_SAMPLE;
                }
                // A full batch goes at once; a partial one when nothing
                // follows, unless only exact batches are sent.
                if ((LONG)m_batch.size() >= m_lBatchSize || (!bMore && !m_bBatchExact))
                    DeliverBatch();
                break;
            }
            case ENTRY_SEND:
                DeliverBatch();
                break;
            case ENTRY_EOS:
                // Samples gathered so far go first, even when they do not fill an exact batch, so
                // the event keeps its place in the stream.
                DeliverBatch();
                m_pPin->EndOfStream();
                break;
            case ENTRY_SEGMENT:
                DeliverBatch();
                m_pPin->NewSegment(entry.tStart, entry.tStop, entry.dRate);
                break;
            }
        }
    }
}

// Call with m_csDeliver held. m_csQueue is not held during ReceiveMultiple, so other threads can
// queue entries or begin a flush while the pin blocks.
void COutputQueue::DeliverBatch() {
    if (m_batch.empty())
        return;
    HRESULT hr;
    {
        CAutoLock lock(&m_csQueue);
        hr = m_hr;
    }
    if (hr == S_OK) {
        IMediaSample* apSamples[64];
        while (!m_batch.empty() && hr == S_OK) {
            // Sent in pieces of at most 64, the size of the array: 100 samples go as 64 and 36. If
            // the first call does not return S_OK, the other 36 are released unsent.
            long n = 0;
            while (n < 64 && !m_batch.empty()) {
                apSamples[n++] = m_batch.front();
                m_batch.pop_front();
            }
            long nDone = 0;
            hr = m_pInputPin->ReceiveMultiple(apSamples, n, &nDone);
            for (long i = 0; i < n; i++)
                apSamples[i]->Release();
        }
        if (hr != S_OK) {
            CAutoLock lock(&m_csQueue);
            if (m_hr == S_OK)
                m_hr = hr;
            NotifyRoom();
        }
    }
    // What could not go is dropped.
    while (!m_batch.empty()) {
        m_batch.front()->Release();
        m_batch.pop_front();
    }
    CAutoLock lock(&m_csQueue);
    m_cBatched = 0;
}

BOOL COutputQueue::HasWork() {
    if (m_bTerminate)
        return TRUE;
    if (m_queue.empty())
        return FALSE;
    if (!m_bBatchExact)
        return TRUE;
    // Exact batches: a full one, or an entry that sends what is gathered.
    LONG cSamples = m_cBatched;
    // With a batch size of 4 and 2 samples gathered, one queued sample makes 3 and the worker
    // sleeps on; a second makes 4 and counts as work.
    for (const Entry& entry : m_queue)
        if (entry.kind != ENTRY_SAMPLE || ++cSamples >= m_lBatchSize)
            return TRUE;
    return FALSE;
}

void COutputQueue::NotifyRoom() {
    if (m_cRoomWaiters > 0)
        m_cvRoom.WakeAll();
}

void COutputQueue::QueueEntry(const Entry& entry) {
    CAutoLock lock(&m_csQueue);
    m_queue.push_back(entry);
    if (m_bIdle && HasWork())
        m_cvWork.Wake();
}

HRESULT COutputQueue::Receive(IMediaSample* pSample) {
    long nDone = 0;
    return ReceiveMultiple(&pSample, 1, &nDone);
}

// Takes over the caller's reference to each sample, also when it refuses them; only a NULL
// ppSamples returns before that. With a worker, S_OK means queued, and a delivery failure shows up
// in a later call.
HRESULT COutputQueue::ReceiveMultiple(IMediaSample** ppSamples, long nSamples, long* nSamplesProcessed) {
    if (nSamplesProcessed)
        *nSamplesProcessed = 0;
    if (!ppSamples)
        return E_POINTER;
    if (!m_hThread) {
        CAutoLock lockDeliver(&m_csDeliver);
        HRESULT hr;
        {
            CAutoLock lock(&m_csQueue);
            // A stored delivery result takes precedence; a refusal after EOS or during a flush
            // reads as S_FALSE.
            hr = m_hr != S_OK ? m_hr : (m_bRefusing ? S_FALSE : S_OK);
        }
        if (hr != S_OK) {
            for (long i = 0; i < nSamples; i++)
                ppSamples[i]->Release();
            return hr;
        }
        for (long i = 0; i < nSamples; i++) {
            m_batch.push_back(ppSamples[i]);
            if ((LONG)m_batch.size() >= m_lBatchSize)
                DeliverBatch();
        }
        // Without a thread a partial batch waits only when exact batches
        // are asked for.
        if (!m_bBatchExact)
            DeliverBatch();
        if (nSamplesProcessed)
            *nSamplesProcessed = nSamples;
        CAutoLock lock(&m_csQueue);
        return m_hr;
    }
    HRESULT hr;
    {
        CAutoLock lock(&m_csQueue);
        hr = m_hr != S_OK ? m_hr : (m_bRefusing ? S_FALSE : S_OK);
        if (hr == S_OK) {
            for (long i = 0; i < nSamples; i++) {
                Entry entry = {ENTRY_SAMPLE, ppSamples[i], 0, 0, 1.0};
                m_queue.push_back(entry);
            }
            if (m_bIdle && HasWork())
                m_cvWork.Wake();
        }
    }
    if (hr != S_OK) {
        for (long i = 0; i < nSamples; i++)
            ppSamples[i]->Release();
        return hr;
    }
    if (nSamplesProcessed)
        *nSamplesProcessed = nSamples;
    return S_OK;
}

void COutputQueue::EOS() {
    if (m_hThread) {
        Entry entry = {ENTRY_EOS, NULL, 0, 0, 1.0};
        QueueEntry(entry);
    } else {
        CAutoLock lockDeliver(&m_csDeliver);
        DeliverBatch();
        m_pPin->EndOfStream();
    }
    // Later samples are refused until Reset or a flush.
    CAutoLock lock(&m_csQueue);
    m_bRefusing = TRUE;
    // Lets go of threads in WaitForRoom, since RoomUnderLock is TRUE once samples are refused.
    NotifyRoom();
}

void COutputQueue::SendAnyway() {
    if (m_hThread) {
        {
            // Nothing gathered, nothing to send.
            CAutoLock lock(&m_csQueue);
            if (m_cBatched == 0 && m_queue.empty())
                return;
        }
        Entry entry = {ENTRY_SEND, NULL, 0, 0, 1.0};
        QueueEntry(entry);
    } else {
        CAutoLock lockDeliver(&m_csDeliver);
        DeliverBatch();
    }
}

void COutputQueue::NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) {
    if (m_hThread) {
        Entry entry = {ENTRY_SEGMENT, NULL, tStart, tStop, dRate};
        QueueEntry(entry);
    } else {
        CAutoLock lockDeliver(&m_csDeliver);
        DeliverBatch();
        m_pPin->NewSegment(tStart, tStop, dRate);
    }
}

// m_csDeliver is not taken here, because a delivery blocked downstream may hold it until the pin's
// own BeginFlush frees it. A partial batch therefore waits for EndFlush.
void COutputQueue::BeginFlush() {
    {
        CAutoLock lock(&m_csQueue);
        m_bFlushing = TRUE;
        m_bRefusing = TRUE;  // new samples are discarded
        for (const Entry& entry : m_queue)
            if (entry.pSample)
                entry.pSample->Release();
        m_queue.clear();
        NotifyRoom();
    }
    // Downstream refuses what is in delivery now, so that finishes soon.
    m_pPin->BeginFlush();
}

void COutputQueue::EndFlush() {
    {
        // Waits for a delivery under way, then drops a partial batch.
        CAutoLock lockDeliver(&m_csDeliver);
        while (!m_batch.empty()) {
            m_batch.front()->Release();
            m_batch.pop_front();
        }
        CAutoLock lock(&m_csQueue);
        // The queue can have filled again since BeginFlush: EOS and NewSegment add their entries
        // without looking at m_bRefusing.
        for (const Entry& entry : m_queue)
            if (entry.pSample)
                entry.pSample->Release();
        m_queue.clear();
        m_cBatched = 0;
        m_bFlushing = FALSE;
        m_bRefusing = FALSE;
        m_hr = S_OK;
        NotifyRoom();
    }
    m_pPin->EndFlush();
}

// Lifts only the stored result and the refusal; queued entries and a gathered batch stay.
void COutputQueue::Reset() {
    CAutoLock lock(&m_csQueue);
    m_hr = S_OK;
    m_bRefusing = FALSE;
}

BOOL COutputQueue::IsIdle() {
    CAutoLock lock(&m_csQueue);
    return m_queue.empty() && !m_bDelivering && (m_hThread ? TRUE : m_batch.empty());
}

void COutputQueue::SetPopEvent(HANDLE hEvent) {
    CAutoLock lock(&m_csQueue);
    m_hEventPop = hEvent;
}

// Also TRUE when waiting has no point: on termination, refusal or a stored result the producer
// goes on and learns of it from Receive. Samples already moved to the batch do not count.
BOOL COutputQueue::RoomUnderLock(size_t cMax) {
    if (m_bTerminate || m_bRefusing || m_hr != S_OK)
        return TRUE;
    size_t cSamples = 0;
    for (const Entry& entry : m_queue)
        if (entry.kind == ENTRY_SAMPLE)
            cSamples++;
    return cSamples < cMax;
}

static size_t MaxQueued(IMemAllocator* pPool) {
    ALLOCATOR_PROPERTIES props;
    if (FAILED(pPool->GetProperties(&props)))
        return 0;
    // Half the pool may queue up, but at least one sample: 10 buffers give 5, 3 give 1 and 1 gives
    // 1. The 0 above tells the callers to apply no limit.
    return props.cBuffers > 2 ? (size_t)props.cBuffers / 2 : 1;
}

// Returning reserves nothing, so several producers let through together can exceed the limit.
void COutputQueue::WaitForRoom(IMemAllocator* pPool) {
    if (!m_hThread || !pPool)
        return;
    const size_t cMax = MaxQueued(pPool);
    if (!cMax)
        return;
    // Checked under the lock that whoever changes the queue holds while it
    // wakes the waiters, so no wake-up is lost.
    CAutoLock lock(&m_csQueue);
    while (!RoomUnderLock(cMax)) {
        m_cRoomWaiters++;
        m_cvRoom.Wait(&m_csQueue);
        m_cRoomWaiters--;
    }
}

// The same test without waiting; direct delivery, a NULL pool or an unknown limit counts as room.
BOOL COutputQueue::HasRoom(IMemAllocator* pPool) {
    if (!m_hThread || !pPool)
        return TRUE;
    const size_t cMax = MaxQueued(pPool);
    if (!cMax)
        return TRUE;
    CAutoLock lock(&m_csQueue);
    return RoomUnderLock(cMax);
}

void COutputQueue::FreeSamples() {
    CAutoLock lockDeliver(&m_csDeliver);
    CAutoLock lock(&m_csQueue);
    for (const Entry& entry : m_queue)
        if (entry.pSample)
            entry.pSample->Release();
    m_queue.clear();
    while (!m_batch.empty()) {
        m_batch.front()->Release();
        m_batch.pop_front();
    }
    m_cBatched = 0;
}
