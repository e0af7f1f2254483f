// CMemAllocator and its samples: the IMemAllocator rules pins rely on, buffers
// handed between threads without a lost wake-up, and the allocator kept alive
// by the samples it gave out.
#include <gtest/gtest.h>

#include "Streams.h"

namespace {

// Each test starts with a new allocator without properties. The count of live objects taken before
// its creation must be reached again at the end, which catches a leaked sample or allocator.
class MemAllocatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_cObjects = CBaseObject::ObjectsActive();
        ASSERT_EQ(S_OK, CMemAllocator::Create(&m_pAlloc));
    }
    void TearDown() override {
        // A test that has released the allocator itself sets the pointer to NULL; the object count
        // below is then its only check.
        if (m_pAlloc) {
            m_pAlloc->Decommit();
            // Samples still out hold the allocator, so a count of zero here also shows that they
            // were all given back.
            EXPECT_EQ(0u, m_pAlloc->Release());
        }
        EXPECT_EQ(m_cObjects, CBaseObject::ObjectsActive());
    }
    // Sets the properties and commits. A failed ASSERT leaves just this helper, and the calling
    // test goes on.
    void Configure(long cBuffers, long cbBuffer, long cbAlign = 1, long cbPrefix = 0) {
        ALLOCATOR_PROPERTIES want = {cBuffers, cbBuffer, cbAlign, cbPrefix}, got = {};
        ASSERT_EQ(S_OK, m_pAlloc->SetProperties(&want, &got));
        EXPECT_EQ(cBuffers, got.cBuffers);
        EXPECT_EQ(cbBuffer, got.cbBuffer);
        ASSERT_EQ(S_OK, m_pAlloc->Commit());
    }
    LONG m_cObjects = 0;
    IMemAllocator* m_pAlloc = NULL;
};

TEST_F(MemAllocatorTest, PropertiesCommitAndBuffers) {
    // An alignment of 3 is refused because it is not a power of two.
    ALLOCATOR_PROPERTIES bad = {2, 100, 3, 0}, got = {};
    EXPECT_EQ(VFW_E_BADALIGN, m_pAlloc->SetProperties(&bad, &got));
    IMediaSample* p = NULL;
    EXPECT_EQ(VFW_E_NOT_COMMITTED, m_pAlloc->GetBuffer(&p, NULL, NULL, 0));
    // The refused properties left nothing behind, so there is still no size to commit with.
    EXPECT_EQ(VFW_E_SIZENOTSET, m_pAlloc->Commit());
    Configure(3, 1000, 16, 8);
    ALLOCATOR_PROPERTIES more = {4, 1000, 1, 0};
    EXPECT_EQ(VFW_E_ALREADY_COMMITTED, m_pAlloc->SetProperties(&more, &got));
    // Three aligned buffers of the size asked for, apart from each other.
    IMediaSample* ap[3] = {};
    for (IMediaSample*& s : ap) {
        ASSERT_EQ(S_OK, m_pAlloc->GetBuffer(&s, NULL, NULL, 0));
        BYTE* pb = NULL;
        s->GetPointer(&pb);
        // The alignment holds for the pointer handed out, not for the start of the prefix 8 bytes
        // before it.
        EXPECT_EQ(0u, (ULONG_PTR)pb % 16);
        EXPECT_EQ(1000, s->GetSize());
        memset(pb - 8, 0x5A, 8 + 1000);  // prefix and buffer are ours to write
    }
    for (int i = 0; i < 3; i++)
        for (int j = i + 1; j < 3; j++) {
            BYTE *a = NULL, *b = NULL;
            ap[i]->GetPointer(&a);
            ap[j]->GetPointer(&b);
            // A buffer takes 8 prefix bytes and 1000 of data, so two pointers less than 1008 apart
            // would overlap.
            EXPECT_GE(a > b ? a - b : b - a, 1008);
        }
    // All three buffers are out. Without AM_GBF_NOWAIT this call would block the test for good, as
    // no other thread returns one.
    EXPECT_EQ(VFW_E_TIMEOUT, m_pAlloc->GetBuffer(&p, NULL, NULL, AM_GBF_NOWAIT));
    // Decommitted with buffers out: new properties wait until they are back.
    m_pAlloc->Decommit();
    EXPECT_EQ(VFW_E_NOT_COMMITTED, m_pAlloc->GetBuffer(&p, NULL, NULL, 0));
    EXPECT_EQ(VFW_E_BUFFERS_OUTSTANDING, m_pAlloc->SetProperties(&more, &got));
    // The last buffer to come back completes the decommit, and only then are the new properties
    // taken.
    for (IMediaSample* s : ap) s->Release();
    EXPECT_EQ(S_OK, m_pAlloc->SetProperties(&more, &got));
    EXPECT_EQ(S_OK, m_pAlloc->Commit());
}

TEST_F(MemAllocatorTest, ABufferComesBackWithoutTheLastUsersMarks) {
    // With a single buffer in the pool, the second GetBuffer has to hand out the same memory
    // again, so marks left on it would show.
    Configure(1, 64);
    IMediaSample* p = NULL;
    ASSERT_EQ(S_OK, m_pAlloc->GetBuffer(&p, NULL, NULL, 0));
    REFERENCE_TIME t0 = 5, t1 = 9;
    p->SetTime(&t0, &t1);
    p->SetDiscontinuity(TRUE);
    p->SetSyncPoint(TRUE);
    p->SetPreroll(TRUE);
    p->SetActualDataLength(10);
    AM_MEDIA_TYPE mt = {};
    mt.majortype = MEDIATYPE_Video;
    EXPECT_EQ(S_OK, p->SetMediaType(&mt));
    IMediaSample2* p2 = NULL;
    ASSERT_EQ(S_OK, p->QueryInterface(IID_IMediaSample2, (void**)&p2));
    AM_SAMPLE2_PROPERTIES props = {};
    EXPECT_EQ(S_OK, p2->GetProperties(sizeof(props), (BYTE*)&props));
    EXPECT_EQ((DWORD)(AM_SAMPLE_TIMEVALID | AM_SAMPLE_STOPVALID | AM_SAMPLE_DATADISCONTINUITY |
                      AM_SAMPLE_SPLICEPOINT | AM_SAMPLE_PREROLL | AM_SAMPLE_TYPECHANGED),
              props.dwSampleFlags);
    EXPECT_EQ(10, props.lActual);
    EXPECT_EQ(9, props.tStop);
    // The buffer fields cannot be written.
    props.pbBuffer = NULL;
    props.cbBuffer = 1;
    props.pMediaType = NULL;
    // Flags, unlike the buffer fields, are taken over: with the type-changed flag cleared the
    // sample has no media type any more, while its size stays 64.
    props.dwSampleFlags = 0;
    EXPECT_EQ(S_OK, p2->SetProperties(sizeof(props), (BYTE*)&props));
    EXPECT_EQ(64, p->GetSize());
    AM_MEDIA_TYPE* pmt = NULL;
    EXPECT_EQ(S_FALSE, p->GetMediaType(&pmt));
    p2->Release();
    // A sample someone still references cannot be put back by hand; it returns through its last
    // Release.
    EXPECT_EQ(VFW_E_BUFFERS_OUTSTANDING, m_pAlloc->ReleaseBuffer(p));
    // SetProperties has just cleared the marks, so they are set once more to give the reset
    // something to remove.
    p->SetMediaType(&mt);
    p->SetDiscontinuity(TRUE);
    p->Release();
    ASSERT_EQ(S_OK, m_pAlloc->GetBuffer(&p, NULL, NULL, 0));
    EXPECT_EQ(S_FALSE, p->IsDiscontinuity());
    EXPECT_EQ(S_FALSE, p->GetMediaType(&pmt));
    REFERENCE_TIME a, b;
    EXPECT_EQ(VFW_E_SAMPLE_TIME_NOT_SET, p->GetTime(&a, &b));
    p->Release();
}

// A thread waiting for a buffer is let go by a buffer coming back and by a decommit.
TEST_F(MemAllocatorTest, AWaitingThreadIsLetGo) {
    Configure(1, 64);
    // Blocks in GetBuffer on a second thread and keeps the result for the test to read once the
    // thread has ended.
    struct Taker {
        IMemAllocator* pAlloc;
        HRESULT hr;
        static DWORD WINAPI Run(LPVOID pv) {
            Taker* t = static_cast<Taker*>(pv);
            IMediaSample* p = NULL;
            t->hr = t->pAlloc->GetBuffer(&p, NULL, NULL, 0);
            if (p) p->Release();
            return 0;
        }
    };
    // Round 0 returns the buffer, round 1 decommits. The decommit has to come last, since nothing
    // commits the allocator again for another round.
    for (int decommit = 0; decommit < 2; decommit++) {
        IMediaSample* pHeld = NULL;
        ASSERT_EQ(S_OK, m_pAlloc->GetBuffer(&pHeld, NULL, NULL, 0));
        Taker taker = {m_pAlloc, E_FAIL};
        HANDLE h = CreateThread(NULL, 0, &Taker::Run, &taker, 0, NULL);
        // The only buffer is held here, so the thread must still be waiting after 100 ms.
        EXPECT_EQ((DWORD)WAIT_TIMEOUT, WaitForSingleObject(h, 100));
        if (decommit)
            m_pAlloc->Decommit();
        else
            pHeld->Release();
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(h, 10000));
        CloseHandle(h);
        EXPECT_EQ(decommit ? VFW_E_NOT_COMMITTED : S_OK, taker.hr);
        // In the decommit round the held sample goes back only after the thread has ended, so the
        // Decommit alone can have woken it.
        if (decommit) pHeld->Release();
    }
}

// Two threads pass buffers of a small pool back and forth many times.
TEST_F(MemAllocatorTest, BuffersPassBetweenThreadsWithoutALostWakeUp) {
    Configure(2, 16);
    // A queue guarded by cs, with cv announcing new entries. Each entry carries the producer's
    // reference, which the consumer releases to return the buffer to the pool.
    struct Ring {
        CCritSec cs;
        CAMCondition cv;
        std::vector<IMediaSample*> queue;
        static DWORD WINAPI Consume(LPVOID pv) {
            Ring* r = static_cast<Ring*>(pv);
            for (long n = 0; n < 30000;) {
                IMediaSample* p = NULL;
                {
                    // The queue is tested under the lock that Wait is given, so a push cannot slip
                    // in between the test and the sleep. The loop tests again after each wake-up.
                    CAutoLock lock(&r->cs);
                    while (r->queue.empty()) r->cv.Wait(&r->cs);
                    p = r->queue.front();
                    r->queue.erase(r->queue.begin());
                }
                // The length serves as a sequence mark: sample 17 carries 17 % 16 = 1, which also
                // fits the 16-byte buffers. A sample out of order ends the thread with code 1.
                if (p->GetActualDataLength() != n % 16) return 1;
                p->Release();
                n++;
            }
            return 0;
        }
    } ring;
    HANDLE h = CreateThread(NULL, 0, &Ring::Consume, &ring, 0, NULL);
    for (long n = 0; n < 30000; n++) {
        IMediaSample* p = NULL;
        // With two buffers this often has to wait for the consumer's Release, so wake-ups are
        // tried in both directions.
        ASSERT_EQ(S_OK, m_pAlloc->GetBuffer(&p, NULL, NULL, 0));
        p->SetActualDataLength(n % 16);
        CAutoLock lock(&ring.cs);
        ring.queue.push_back(p);
        ring.cv.Wake();
    }
    // The time limit turns a consumer that sleeps for good into a failure instead of a hang.
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(h, 30000));
    DWORD code = 1;
    GetExitCodeThread(h, &code);
    CloseHandle(h);
    EXPECT_EQ(0u, code);
}

// Samples out keep their allocator: released last, they free it.
TEST_F(MemAllocatorTest, SamplesKeepTheirAllocator) {
    Configure(2, 32);
    IMediaSample* p = NULL;
    ASSERT_EQ(S_OK, m_pAlloc->GetBuffer(&p, NULL, NULL, 0));
    m_pAlloc->Decommit();
    // The test's own reference goes while p is still out. The NULL below keeps TearDown from
    // touching the allocator again.
    m_pAlloc->Release();
    m_pAlloc = NULL;
    EXPECT_GT(CBaseObject::ObjectsActive(), m_cObjects);
    BYTE* pb = NULL;
    p->GetPointer(&pb);
    // The memory must still be there to write, though the pool is decommitted and the test no
    // longer holds it.
    memset(pb, 1, 32);
    // This last sample frees the allocator; TearDown sees that in the object count.
    p->Release();
}

}  // namespace
