// An output pin that delivers through its own output queue while the filter
// runs: the queue is made when the pin goes active and dropped when it stops.
#pragma once

#include "BaseFilter.h"
#include "OutputPin.h"
#include "OutputQueue.h"

class CQueuedOutputPin : public CBaseOutputPin {
public:
    CQueuedOutputPin(LPCTSTR pObjectName, CBaseFilter* pFilter, CCritSec* pLock, HRESULT* phr, LPCWSTR pName);
    ~CQueuedOutputPin() override;

    HRESULT Active() override;
    HRESULT Inactive() override;
    HRESULT DeliverEndOfStream() override;
    HRESULT DeliverBeginFlush() override;
    HRESULT DeliverEndFlush() override;
    HRESULT DeliverNewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) override;
    // A new buffer is taken only while the queue holds less than half of the
    // pool (COutputQueue::WaitForRoom): the rest stays free for downstream.
    HRESULT GetDeliveryBuffer(IMediaSample** ppSample, REFERENCE_TIME* pStartTime, REFERENCE_TIME* pEndTime,
                              DWORD dwFlags) override;

protected:
    // Asks the allocator for at least `minBuffers` buffers of `cbBuffer` bytes.
    static HRESULT SetAllocatorSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest, long minBuffers,
                                    long cbBuffer);

    COutputQueue* m_pQueue;
};
