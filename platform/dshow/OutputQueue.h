// COutputQueue: delivers samples and stream notifications to a connected
// input pin, either directly or from its own thread in order, batching
// samples for IMemInputPin::ReceiveMultiple.
//
// The queue takes over the caller's reference of every sample it is given
// and releases it once delivered or discarded. A result other than S_OK from
// downstream (or end of stream, or a flush) is kept ("sticky") and returned
// for every later sample, which is then discarded, until Reset or EndFlush.
#pragma once

#include <deque>

#include "DShowLock.h"
#include "RefTime.h"

#define DEFAULTCACHE 10

class COutputQueue {
public:
    // bAuto: use a thread when the input pin's ReceiveCanBlock says it may
    // block; otherwise bQueue decides. With bBatchExact samples go in
    // batches of lBatchSize only (the thread is not even woken before one is
    // full) until SendAnyway, end of stream or a new segment sends what is
    // gathered. lListSize and bFlushingOpt are taken for compatibility:
    // samples given during a flush are always discarded.
    COutputQueue(IPin* pInputPin, HRESULT* phr, BOOL bAuto = TRUE, BOOL bQueue = TRUE, LONG lBatchSize = 1,
                 BOOL bBatchExact = FALSE, LONG lListSize = DEFAULTCACHE, DWORD dwPriority = THREAD_PRIORITY_NORMAL,
                 bool bFlushingOpt = false);
    virtual ~COutputQueue();  // ends the thread; queued samples are released

    void BeginFlush();  // discards what waits; BeginFlush downstream
    void EndFlush();    // waits until nothing is in delivery; EndFlush downstream
    void EOS();         // end of stream after what is queued
    void SendAnyway();  // delivers a partial batch now (nothing when none is gathered)
    void NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate);
    HRESULT Receive(IMediaSample* pSample);
    HRESULT ReceiveMultiple(IMediaSample** ppSamples, long nSamples, long* nSamplesProcessed);
    void Reset();       // clears the kept result
    BOOL IsIdle();      // nothing queued or in delivery
    void SetPopEvent(HANDLE hEvent);  // set whenever the thread takes an entry
    // Waits (queued mode only) while half or more of the buffers of pPool
    // wait in the queue, so that the queue never holds the whole pool: a
    // downstream filter that copies into its upstream's pool while it holds
    // one of its buffers (Wine's Smart Tee does) would otherwise wait for a
    // buffer only the queue's own blocked thread could give back. Returns at
    // once while the queue refuses samples (flush, end of stream, a kept
    // failure) or ends.
    void WaitForRoom(IMemAllocator* pPool);
    // Whether WaitForRoom would return at once.
    BOOL HasRoom(IMemAllocator* pPool);

    BOOL IsQueued() const { return m_hThread != NULL; }

protected:
    enum EntryKind { ENTRY_SAMPLE, ENTRY_EOS, ENTRY_SEGMENT, ENTRY_SEND };
    struct Entry {
        EntryKind kind;
        IMediaSample* pSample;
        REFERENCE_TIME tStart, tStop;
        double dRate;
    };

    static DWORD WINAPI InitialThreadProc(LPVOID pv);
    DWORD ThreadProc();
    void QueueEntry(const Entry& entry);
    // Delivers the samples gathered in m_batch (the caller holds m_csDeliver).
    void DeliverBatch();
    void FreeSamples();  // releases queued and batched samples

    IPin* m_pPin;
    IMemInputPin* m_pInputPin;
    BOOL m_bBatchExact;
    LONG m_lBatchSize;

    // Under m_csQueue: whether the thread has something to deliver (with
    // exact batches, a full batch or an entry that is no sample).
    BOOL HasWork();
    // Under m_csQueue: whether WaitForRoom need not wait, at most cMax samples being queued.
    BOOL RoomUnderLock(size_t cMax);
    // Under m_csQueue: wakes the waiters for room, if any.
    void NotifyRoom();

    CCritSec m_csQueue;       // m_queue, m_hr, m_bFlushing, flags
    CCritSec m_csDeliver;     // held while a delivery is under way
    std::deque<Entry> m_queue;
    std::deque<IMediaSample*> m_batch;  // samples gathered for one ReceiveMultiple
    HRESULT m_hr;             // the kept result of delivery
    BOOL m_bRefusing;         // after end of stream or begin-flush
    BOOL m_bFlushing;
    BOOL m_bTerminate;
    BOOL m_bDelivering;
    BOOL m_bIdle;             // the thread waits for entries: only then is it woken
    LONG m_cRoomWaiters;      // threads in WaitForRoom
    LONG m_cBatched;          // samples the thread has gathered (m_batch), under m_csQueue
    HANDLE m_hThread;
    CAMCondition m_cvWork;    // entries wait (the thread waits on it)
    CAMCondition m_cvRoom;    // an entry was taken, the queue was emptied or ends
    HANDLE m_hEventPop;
};
