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

}  // namespace
