// The thumbnail job thread with workers the test controls: results posted to
// the owner window, the result queue, a worker that hangs reported after its
// time and let go, and a stop that never waits on a hung worker for long.
#include <gtest/gtest.h>

#include "KitTestUtil.h"
#include "MediaTestUtil.h"
#include "TestSupport.h"
#include "ThumbnailJobs.h"

using namespace mediatest;

namespace {

volatile LONG g_nWorkersAlive = 0;
HANDLE g_hRelease = NULL;  // lets hung workers go

// A worker by the source's name: "hang*" waits for g_hRelease whatever it is
// told (as a grab stuck in the graph), "late*" has made its thumbnail (its
// result is 0 from the start, whenever its thread runs) but its thread
// lingers until g_hRelease, "slow*" takes a second, "fail*" gives 5, others
// 0 at once.
class CFakeWorker : public CThumbnailWorker {
public:
    explicit CFakeWorker(const CString& source) : m_strName(source.Mid(source.ReverseFind('\\') + 1)) {
        InterlockedIncrement(&g_nWorkersAlive);
        if (m_strName.Left(4) == "late") m_lResult = 0;
    }
    ~CFakeWorker() override {
        Stop();
        InterlockedDecrement(&g_nWorkersAlive);
    }

protected:
    int Run() override {
        if (m_strName.Left(4) == "hang") WaitForSingleObject(g_hRelease, 60000);
        if (m_strName.Left(4) == "slow") Sleep(1000);
        InterlockedExchange(&m_lResult, m_strName.Left(4) == "fail" ? 5 : 0);
        if (m_strName.Left(4) == "late") WaitForSingleObject(g_hRelease, 60000);
        return 0;
    }
    int ExitInstance() override { return 0; }
    CString m_strName;
};

class CFakeJobThread : public CThumbnailJobThread {
public:
    ~CFakeJobThread() override { Stop(); }

protected:
    CThumbnailWorker* StartWorker(LPCSTR pszSource, LPCSTR) override { return new CFakeWorker(pszSource); }
};

struct JobThreadTest : ::testing::Test {
    kittest::ParentWindow owner;
    std::string dir;
    CFakeJobThread* pJobs = nullptr;

    void SetUp() override {
        dir = kavtest::MakeTempDir("jobs");
        for (const char* name : {"quick.mpg", "fail.mpg", "hang.mpg", "late.mpg", "slow.mpg", "after.mpg"})
            kavtest::WriteWholeFile(dir + name, "x");
        g_hRelease = CreateEventA(NULL, TRUE, FALSE, NULL);
        pJobs = new CFakeJobThread;
        pJobs->SetOwnerWindow(owner.hwnd());
    }
    void TearDown() override {
        SetEvent(g_hRelease);
        delete pJobs;
        for (int i = 0; i < 100 && ReapAbandonedWorkers() > 0; i++) Sleep(20);
        CloseHandle(g_hRelease);
        EXPECT_EQ(0, g_nWorkersAlive);
    }
    std::string Src(const char* name) { return dir + name; }
    // The results posted so far, in order.
    std::vector<LPARAM> Ready() {
        std::vector<LPARAM> v;
        for (const kittest::Notice& n : owner.notices)
            if (n.message == WM_THUMBNAIL_READY) v.push_back(n.lParam);
        return v;
    }
    // Runs this thread's messages until n results have come or the time is up.
    bool WaitReady(size_t n, double ms) {
        double end = kavtest::NowMs() + ms;
        while (Ready().size() < n && kavtest::NowMs() < end) kittest::Pump(20);
        return Ready().size() >= n;
    }
};

}  // namespace

TEST_F(JobThreadTest, ResultsReachTheOwnerInOrder) {
    EXPECT_FALSE(pJobs->AddJob(Src("missing.mpg").c_str(), "m.bmp"));
    ASSERT_TRUE(pJobs->AddJob(Src("quick.mpg").c_str(), "q.bmp"));
    ASSERT_TRUE(pJobs->AddJob(Src("fail.mpg").c_str(), "f.bmp"));
    pJobs->Resume();
    ASSERT_TRUE(WaitReady(2, 5000));
    EXPECT_EQ(std::vector<LPARAM>({0, 5}), Ready());
    // Only the made thumbnail has a result entry.
    CString source, dest;
    ASSERT_TRUE(pJobs->PopResult(source, dest));
    EXPECT_EQ(Src("quick.mpg"), std::string(source));
    EXPECT_STREQ("q.bmp", dest);
    EXPECT_FALSE(pJobs->PopResult(source, dest));
}

TEST_F(JobThreadTest, HungWorkerIsReportedAfterItsTimeAndLetGo) {
    ASSERT_TRUE(pJobs->AddJob(Src("hang.mpg").c_str(), "h.bmp"));
    ASSERT_TRUE(pJobs->AddJob(Src("after.mpg").c_str(), "a.bmp"));
    double start = kavtest::NowMs();
    pJobs->Resume();
    ASSERT_TRUE(WaitReady(1, 15000));
    double elapsed = kavtest::NowMs() - start;
    const double budget = CThumbnailJobThread::c_nWorkerSteps * CThumbnailJobThread::c_dwStepMs;
    EXPECT_GE(elapsed, budget - 4 * kavtest::kTickStepMs);
    EXPECT_LT(elapsed, budget + 3000);
    EXPECT_EQ(E_FAIL, Ready()[0]);
    // The next job is still done once the hung worker has been let go.
    ASSERT_TRUE(WaitReady(2, CThumbnailJobThread::c_dwWorkerEndMs + 5000));
    EXPECT_EQ(0, Ready()[1]);
    CString source, dest;
    ASSERT_TRUE(pJobs->PopResult(source, dest));
    EXPECT_STREQ("a.bmp", dest);
    EXPECT_FALSE(pJobs->PopResult(source, dest));
    // The hung worker still runs, apart; it goes once it ends.
    EXPECT_EQ(1, ReapAbandonedWorkers());
    EXPECT_EQ(1, g_nWorkersAlive);
    SetEvent(g_hRelease);
    for (int i = 0; i < 100 && ReapAbandonedWorkers() > 0; i++) Sleep(20);
    EXPECT_EQ(0, g_nWorkersAlive);
}

// A thumbnail made just as the worker's time ran out is not lost: its result
// is queued with the 0 the list takes it by.
TEST_F(JobThreadTest, AThumbnailMadeAsTheTimeRunsOutStillReachesTheOwner) {
    pJobs->SetWorkerSteps(3);
    ASSERT_TRUE(pJobs->AddJob(Src("late.mpg").c_str(), "l.bmp"));
    pJobs->Resume();
    ASSERT_TRUE(WaitReady(1, 5000));
    EXPECT_EQ(0, Ready()[0]);
    CString source, dest;
    ASSERT_TRUE(pJobs->PopResult(source, dest));
    EXPECT_STREQ("l.bmp", dest);
}

TEST_F(JobThreadTest, StopDuringAHungGrabReturnsInBoundedTime) {
    ASSERT_TRUE(pJobs->AddJob(Src("hang.mpg").c_str(), "h.bmp"));
    pJobs->Resume();
    kittest::Pump(500);  // the worker is in its grab
    double start = kavtest::NowMs();
    delete pJobs;  // as the video list's StopThumbnailThread does when recording starts
    pJobs = nullptr;
    EXPECT_LT(kavtest::NowMs() - start, CThumbnailJobThread::c_dwWorkerEndMs + 1500.0);
    EXPECT_EQ(1, g_nWorkersAlive);
}

TEST_F(JobThreadTest, StopDuringAGrabThatEndsWaitsForBothThreads) {
    ASSERT_TRUE(pJobs->AddJob(Src("slow.mpg").c_str(), "s.bmp"));
    pJobs->Resume();
    kittest::Pump(400);
    double start = kavtest::NowMs();
    delete pJobs;
    pJobs = nullptr;
    EXPECT_GE(kavtest::NowMs() - start, 300.0);  // the worker's second ran out first
    EXPECT_EQ(0, g_nWorkersAlive);
    EXPECT_EQ(0, ReapAbandonedWorkers());
}
