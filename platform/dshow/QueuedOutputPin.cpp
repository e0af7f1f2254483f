/*
 * Ties the life of a COutputQueue to the pin's active state and routes stream events through it.
 * Active creates the queue for the connected input pin and Inactive deletes it. In between, end of
 * stream, flushes and new segments go to the queue, and GetDeliveryBuffer waits on it before
 * asking the allocator. Without a queue the events are dropped and still report S_OK.
 */
#include "QueuedOutputPin.h"

#include <new>

CQueuedOutputPin::CQueuedOutputPin(LPCTSTR pObjectName, CBaseFilter* pFilter, CCritSec* pLock, HRESULT* phr,
                                   LPCWSTR pName)
    : CBaseOutputPin(pObjectName, pFilter, pLock, phr, pName), m_pQueue(NULL) {}

CQueuedOutputPin::~CQueuedOutputPin() { delete m_pQueue; }

HRESULT CQueuedOutputPin::SetAllocatorSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest, long minBuffers,
                                           long cbBuffer) {
    ALLOCATOR_PROPERTIES want = *pRequest, got;
    // Raises each request to the minimum but keeps a larger one: a request for 2 buffers with
    // minBuffers 4 becomes 4, while 8 stays 8.
    if (want.cBuffers < minBuffers)
        want.cBuffers = minBuffers;
    if (want.cbBuffer < cbBuffer)
        want.cbBuffer = cbBuffer;
    if (want.cbAlign < 1)
        want.cbAlign = 1;
    HRESULT hr = pAlloc->SetProperties(&want, &got);
    if (FAILED(hr))
        return hr;
    // The allocator may succeed with other values than asked, so the granted buffer size is
    // checked; the granted count is not.
    return got.cbBuffer >= cbBuffer ? S_OK : E_FAIL;
}

HRESULT CQueuedOutputPin::Active() {
    HRESULT hr = CBaseOutputPin::Active();
    if (FAILED(hr))
        return hr;
    if (!m_pQueue) {
        hr = S_OK;
        m_pQueue = new (std::nothrow) COutputQueue(GetConnected(), &hr, FALSE, TRUE);
        if (!m_pQueue)
            return E_OUTOFMEMORY;
        // The constructor reports failure through hr; the half-made queue is deleted so that a
        // non-NULL m_pQueue means a usable one.
        if (FAILED(hr)) {
            delete m_pQueue;
            m_pQueue = NULL;
        }
    }
    return hr;
}

HRESULT CQueuedOutputPin::Inactive() {
    HRESULT hr = CBaseOutputPin::Inactive();
    delete m_pQueue;
    m_pQueue = NULL;
    return hr;
}

HRESULT CQueuedOutputPin::GetDeliveryBuffer(IMediaSample** ppSample, REFERENCE_TIME* pStartTime,
                                            REFERENCE_TIME* pEndTime, DWORD dwFlags) {
    if (m_pQueue)
        m_pQueue->WaitForRoom(m_pAllocator);
    return CBaseOutputPin::GetDeliveryBuffer(ppSample, pStartTime, pEndTime, dwFlags);
}

HRESULT CQueuedOutputPin::DeliverEndOfStream() {
    if (m_pQueue)
        m_pQueue->EOS();
    return S_OK;
}

HRESULT CQueuedOutputPin::DeliverBeginFlush() {
    if (m_pQueue)
        m_pQueue->BeginFlush();
    return S_OK;
}

HRESULT CQueuedOutputPin::DeliverEndFlush() {
    if (m_pQueue)
        m_pQueue->EndFlush();
    return S_OK;
}

HRESULT CQueuedOutputPin::DeliverNewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) {
    if (m_pQueue)
        m_pQueue->NewSegment(tStart, tStop, dRate);
    return S_OK;
}
