// COutputQueue against a recording input pin: order, batching, the kept
// result, flushing with a delivery under way, and no sample left referenced.
#include <gtest/gtest.h>

#include "FakePins.h"

namespace {

typedef std::vector<std::string> Events;

class OutputQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        CoInitializeEx(NULL, COINIT_MULTITHREADED);
        ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_MemoryAllocator, NULL, CLSCTX_INPROC_SERVER,
                                                  IID_IMemAllocator, (void**)&m_pAlloc));
        ALLOCATOR_PROPERTIES want = {8, 64, 1, 0}, got;
        ASSERT_HRESULT_SUCCEEDED(m_pAlloc->SetProperties(&want, &got));
        ASSERT_HRESULT_SUCCEEDED(m_pAlloc->Commit());
    }
    void TearDown() override {
        // Every buffer is back: none is still referenced by a queue.
        IMediaSample* ap[8] = {};
        int cFree = 0;
        for (int i = 0; i < 8; i++)
            if (m_pAlloc->GetBuffer(&ap[i], NULL, NULL, AM_GBF_NOWAIT) == S_OK)
                cFree++;
        EXPECT_EQ(8, cFree);
        for (IMediaSample* p : ap)
            if (p) p->Release();
        m_pAlloc->Decommit();
        m_pAlloc->Release();
        CoUninitialize();
    }
    IMediaSample* Sample(long id) {
        IMediaSample* p = NULL;
        EXPECT_EQ(S_OK, m_pAlloc->GetBuffer(&p, NULL, NULL, AM_GBF_NOWAIT));
        if (p) p->SetActualDataLength(id);
        return p;
    }
    static void WaitIdle(COutputQueue& q) {
        for (int i = 0; i < 2000 && !q.IsIdle(); i++) Sleep(5);
    }
    IMemAllocator* m_pAlloc = NULL;
    CFakeInputPin m_pin;
};

TEST_F(OutputQueueTest, ThreadDeliversInOrderAndEndOfStreamIsSticky) {
    HRESULT hr = S_OK;
    COutputQueue q(&m_pin, &hr, FALSE, TRUE);
    ASSERT_HRESULT_SUCCEEDED(hr);
    EXPECT_TRUE(q.IsQueued());
    for (long i = 1; i <= 5; i++)
        EXPECT_EQ(S_OK, q.Receive(Sample(i)));
    q.NewSegment(700, 900, 1.0);
    q.EOS();
    EXPECT_EQ(S_FALSE, q.Receive(Sample(6)));  // refused and released
    WaitIdle(q);
    EXPECT_EQ((Events{"S1", "S2", "S3", "S4", "S5", "NS700", "EOS"}), m_pin.Events());
    q.Reset();
    EXPECT_EQ(S_OK, q.Receive(Sample(7)));
    WaitIdle(q);
    EXPECT_EQ("S7", m_pin.Events().back());
}

// Producer and queue thread hand over many samples, the thread now busy, now
// asleep between them: every sample arrives, in order (a wake-up lost between
// the thread's last look at the queue and its sleep would strand the rest).
TEST_F(OutputQueueTest, EverySampleArrivesThoughTheThreadSleepsBetweenThem) {
    HRESULT hr = S_OK;
    COutputQueue q(&m_pin, &hr, FALSE, TRUE);
    ASSERT_HRESULT_SUCCEEDED(hr);
    const long kCount = 5000;
    for (long i = 0; i < kCount; i++) {
        IMediaSample* p = NULL;
        ASSERT_EQ(S_OK, m_pAlloc->GetBuffer(&p, NULL, NULL, 0));  // one the queue has given back
        p->SetActualDataLength(i % 64);
        ASSERT_EQ(S_OK, q.Receive(p));
        if (i % 97 == 0)
            Sleep(1);
    }
    WaitIdle(q);
    Events events = m_pin.Events();
    ASSERT_EQ((size_t)kCount, events.size());
    for (long i = 0; i < kCount; i++)
        ASSERT_EQ("S" + std::to_string(i % 64), events[(size_t)i]) << i;
}

TEST_F(OutputQueueTest, AutoModeDeliversDirectlyToPinsThatDoNotBlock) {
    m_pin.m_hrCanBlock = S_FALSE;
    HRESULT hr = S_OK;
    COutputQueue q(&m_pin, &hr);  // bAuto
    ASSERT_HRESULT_SUCCEEDED(hr);
    EXPECT_FALSE(q.IsQueued());
    EXPECT_EQ(S_OK, q.Receive(Sample(3)));
    EXPECT_EQ((Events{"S3"}), m_pin.Events());  // already there
    q.EOS();
    EXPECT_EQ((Events{"S3", "EOS"}), m_pin.Events());
}

TEST_F(OutputQueueTest, ExactBatchesWaitUntilFullOrSentAnyway) {
    HRESULT hr = S_OK;
    COutputQueue q(&m_pin, &hr, FALSE, FALSE, 3, TRUE);
    ASSERT_HRESULT_SUCCEEDED(hr);
    q.Receive(Sample(1));
    q.Receive(Sample(2));
    EXPECT_TRUE(m_pin.Events().empty());
    q.Receive(Sample(3));
    q.Receive(Sample(4));
    EXPECT_EQ((Events{"S1", "S2", "S3"}), m_pin.Events());
    q.SendAnyway();
    EXPECT_EQ((std::vector<long>{3, 1}), m_pin.m_batches);
}

// With a thread and exact batches, samples wait in the queue (its thread not
// even woken) until a batch is full or SendAnyway sends what is gathered.
TEST_F(OutputQueueTest, ThreadSendsExactBatchesOnlyWhenFullOrSentAnyway) {
    HRESULT hr = S_OK;
    COutputQueue q(&m_pin, &hr, FALSE, TRUE, 3, TRUE);
    ASSERT_TRUE(q.IsQueued());
    q.SendAnyway();  // nothing gathered: nothing sent
    q.Receive(Sample(1));
    q.Receive(Sample(2));
    Sleep(100);
    EXPECT_TRUE(m_pin.Events().empty());
    q.Receive(Sample(3));
    q.Receive(Sample(4));
    WaitIdle(q);
    EXPECT_EQ((Events{"S1", "S2", "S3"}), m_pin.Events());
    q.SendAnyway();
    for (int i = 0; i < 2000 && m_pin.Events().size() < 4; i++) Sleep(5);
    q.Receive(Sample(5));
    q.EOS();  // sends what is gathered, then the end
    WaitIdle(q);
    EXPECT_EQ((Events{"S1", "S2", "S3", "S4", "S5", "EOS"}), m_pin.Events());
    EXPECT_EQ((std::vector<long>{3, 1, 1}), m_pin.m_batches);
}

TEST_F(OutputQueueTest, DownstreamFailureIsKeptUntilReset) {
    m_pin.m_hrReceive = E_FAIL;
    HRESULT hr = S_OK;
    COutputQueue q(&m_pin, &hr, FALSE, FALSE);
    EXPECT_EQ(E_FAIL, q.Receive(Sample(1)));
    m_pin.m_hrReceive = S_OK;
    EXPECT_EQ(E_FAIL, q.Receive(Sample(2)));  // not delivered
    EXPECT_EQ((Events{"S1"}), m_pin.Events());
    q.Reset();
    EXPECT_EQ(S_OK, q.Receive(Sample(3)));
    EXPECT_EQ((Events{"S1", "S3"}), m_pin.Events());
}

TEST_F(OutputQueueTest, FlushDropsWaitingSamplesAndWaitsForTheOneInDelivery) {
    HANDLE hGate = CreateEventW(NULL, TRUE, FALSE, NULL);
    m_pin.m_hGate = hGate;
    HRESULT hr = S_OK;
    COutputQueue q(&m_pin, &hr, FALSE, TRUE);
    for (long i = 1; i <= 4; i++)
        q.Receive(Sample(i));
    ASSERT_TRUE(m_pin.m_evEntered.Wait(10000));  // sample 1 is held downstream
    q.BeginFlush();
    EXPECT_EQ(S_FALSE, q.Receive(Sample(9)));  // refused while flushing
    SetEvent(hGate);
    q.EndFlush();
    // The held sample arrived before EndFlush went downstream; 2-4 and 9 never.
    Events events = m_pin.Events();
    ASSERT_EQ(3u, events.size());
    EXPECT_EQ("BF", events[0]);
    EXPECT_EQ("S1", events[1]);
    EXPECT_EQ("EF", events[2]);
    EXPECT_EQ(S_OK, q.Receive(Sample(5)));
    WaitIdle(q);
    EXPECT_EQ("S5", m_pin.Events().back());
    m_pin.m_hGate = NULL;
    CloseHandle(hGate);
}

TEST_F(OutputQueueTest, DestroyingTheQueueReleasesWhatWaits) {
    HANDLE hGate = CreateEventW(NULL, TRUE, FALSE, NULL);
    m_pin.m_hGate = hGate;
    {
        HRESULT hr = S_OK;
        COutputQueue q(&m_pin, &hr, FALSE, TRUE);
        for (long i = 1; i <= 4; i++)
            q.Receive(Sample(i));
        ASSERT_TRUE(m_pin.m_evEntered.Wait(10000));
        SetEvent(hGate);
        // The destructor ends the thread; samples not delivered are released
        // (the allocator check in TearDown).
    }
    m_pin.m_hGate = NULL;
    CloseHandle(hGate);
}

// Downstream that copies each sample into a buffer of the pool the sample
// came from, as Wine's Smart Tee does with its upstream's allocator.
class CPoolCopyingPin : public CFakeInputPin {
public:
    IMemAllocator* m_pPool = NULL;
    STDMETHODIMP ReceiveMultiple(IMediaSample** pp, long n, long* pDone) override {
        HRESULT hr = CFakeInputPin::ReceiveMultiple(pp, n, pDone);
        for (long i = 0; i < n; i++) {
            IMediaSample* pCopy = NULL;
            if (m_pPool->GetBuffer(&pCopy, NULL, NULL, 0) != S_OK)
                return VFW_E_NOT_COMMITTED;
            pCopy->Release();
        }
        return hr;
    }
};

struct PoolProducer {
    COutputQueue* pQueue;
    IMemAllocator* pPool;
    long cSamples;
    static DWORD WINAPI Run(LPVOID pv) {
        PoolProducer* p = static_cast<PoolProducer*>(pv);
        for (long i = 1; i <= p->cSamples; i++) {
            p->pQueue->WaitForRoom(p->pPool);
            IMediaSample* pSample = NULL;
            if (p->pPool->GetBuffer(&pSample, NULL, NULL, 0) != S_OK)
                return 1;
            pSample->SetActualDataLength(i);
            p->pQueue->Receive(pSample);
        }
        return 0;
    }
};

// While downstream holds one sample, a producer filling the queue must leave
// buffers free: downstream needs one of the same pool to finish its sample.
TEST_F(OutputQueueTest, QueueLeavesBuffersForDownstreamCopyingIntoTheSamePool) {
    CPoolCopyingPin pin;
    pin.m_pPool = m_pAlloc;
    HANDLE hGate = CreateEventW(NULL, TRUE, FALSE, NULL);
    pin.m_hGate = hGate;
    HRESULT hr = S_OK;
    {
        COutputQueue q(&pin, &hr, FALSE, TRUE);
        PoolProducer producer = {&q, m_pAlloc, 20};
        HANDLE hThread = CreateThread(NULL, 0, &PoolProducer::Run, &producer, 0, NULL);
        ASSERT_TRUE(hThread != NULL);
        EXPECT_TRUE(pin.m_evEntered.Wait(10000));  // sample 1 is held downstream
        // The producer runs ahead as far as the queue lets it.
        Sleep(200);
        SetEvent(hGate);
        BOOL bDone = WaitForSingleObject(hThread, 20000) == WAIT_OBJECT_0;
        EXPECT_TRUE(bDone) << "the queue took the whole pool: producer and downstream wait for each other";
        if (!bDone) {
            m_pAlloc->Decommit();  // frees both waiters, so the test ends
            WaitForSingleObject(hThread, INFINITE);
        }
        DWORD dwExit = 1;
        GetExitCodeThread(hThread, &dwExit);
        CloseHandle(hThread);
        EXPECT_EQ(0u, dwExit);
        WaitIdle(q);
    }
    Events events = pin.Events();
    ASSERT_EQ(20u, events.size());
    for (long i = 0; i < 20; i++)
        EXPECT_EQ("S" + std::to_string(i + 1), events[(size_t)i]);
    if (m_pAlloc->Commit() != S_OK)
        ADD_FAILURE() << "pool could not be committed again";
    CloseHandle(hGate);
}

// A producer waiting for room is let go when the queue is flushed.
TEST_F(OutputQueueTest, WaitForRoomEndsOnFlush) {
    HANDLE hGate = CreateEventW(NULL, TRUE, FALSE, NULL);
    m_pin.m_hGate = hGate;
    HRESULT hr = S_OK;
    COutputQueue q(&m_pin, &hr, FALSE, TRUE);
    for (long i = 1; i <= 5; i++)
        q.Receive(Sample(i));
    ASSERT_TRUE(m_pin.m_evEntered.Wait(10000));  // 1 held, 2-5 wait: half the pool
    struct Waiter {
        COutputQueue* pQueue;
        IMemAllocator* pPool;
        static DWORD WINAPI Run(LPVOID pv) {
            Waiter* p = static_cast<Waiter*>(pv);
            p->pQueue->WaitForRoom(p->pPool);
            return 0;
        }
    } waiter = {&q, m_pAlloc};
    HANDLE hThread = CreateThread(NULL, 0, &Waiter::Run, &waiter, 0, NULL);
    ASSERT_TRUE(hThread != NULL);
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(hThread, 200));  // still no room
    q.BeginFlush();
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hThread, 20000));
    CloseHandle(hThread);
    SetEvent(hGate);
    q.EndFlush();
    m_pin.m_hGate = NULL;
    CloseHandle(hGate);
}

}  // namespace
