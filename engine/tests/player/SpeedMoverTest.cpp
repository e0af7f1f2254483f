/*
 * Drives CSpeedMover against a fake owner that supplies the duration, a seeking object and two
 * windows. The first tests call StepDelta and Step directly on the test's thread, so each position
 * can be worked out by hand. The others call Start, let the mover step on its own, and then either
 * wait for WM_PLAYER_SPEEDMOVE_DONE or poll IsMoving. Together they fix how a move may finish: at
 * a limit or on a refused seek with a message, without a video window in silence, and through Stop
 * in silence with the position kept.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "FakeSeeking.h"
#include "SpeedMover.h"
#include "TestSupport.h"

namespace {

HWND MakeHiddenWindow() { return kavtest::MakeTestWindow("KavMoverTestWnd", DefWindowProcA, WS_OVERLAPPED, 10, 10); }

// Waits (pumping) for the end message on hWnd; returns its wParam, or -1.
int WaitForDone(HWND hWnd, DWORD dwTimeout) {
    DWORD dwStart = GetTickCount();
    // Subtracting unsigned tick counts stays right even when GetTickCount wraps to 0 during the
    // wait.
    while (GetTickCount() - dwStart < dwTimeout) {
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            // The end message is taken here and not dispatched; messages for other windows of this
            // thread are passed on, so those keep working.
            if (msg.hwnd == hWnd && msg.message == WM_PLAYER_SPEEDMOVE_DONE)
                return (int)msg.wParam;
            DispatchMessageA(&msg);
        }
        // Wakes for new input or after 20 ms, so the time limit is looked at even when nothing
        // arrives.
        MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
    }
    return -1;
}

class SpeedMoverTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_owner.m_hVideo = MakeHiddenWindow();
        m_owner.m_hMsg = MakeHiddenWindow();
        ASSERT_TRUE(m_owner.m_hVideo && m_owner.m_hMsg);
    }
    // Movers are locals of the test bodies, so they are gone before their owner's windows are
    // destroyed.
    void TearDown() override {
        DestroyWindow(m_owner.m_hVideo);
        DestroyWindow(m_owner.m_hMsg);
    }
    CFakeMoverOwner m_owner;
};

// A step is the rate's size times 1,000,000, with the sign taken from the direction (any non-zero
// one here goes back) and at least 10,000 long: 3.7 with direction 5 gives -3,700,000. NaN counts
// as rate 1.
TEST(SpeedMoverDelta, RateTimesATenthOfASecondInTheDirectionAsked) {
    struct Case {
        double dRate;
        int nDirection;
        __int64 llDelta;
    } cases[] = {
        {2.0, 0, 2000000},   {0.5, 1, -500000},   {1.0, 0, 1000000},   {3.7, 5, -3700000},
        {-2.0, 0, 2000000},  // the rate's size counts: a negative rate still moves forward
        {-2.0, 1, -2000000}, {0.0, 0, 10000},     {1e-12, 1, -10000},  // never a step of nothing
        {std::numeric_limits<double>::quiet_NaN(), 0, 1000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.llDelta, CSpeedMover::StepDelta(c.dRate, c.nDirection)) << c.dRate << " " << c.nDirection;
    // Huge rates stay far from overflow.
    EXPECT_GT(CSpeedMover::StepDelta(1e300, 0), 1000000000000000000LL);
    // Infinity has no integer value, so it must be limited before the conversion. The limit has to
    // lie beyond 10^18, against an __int64 maximum of about 9.2 * 10^18.
    EXPECT_LT(CSpeedMover::StepDelta(std::numeric_limits<double>::infinity(), 1), -1000000000000000000LL);
}

TEST_F(SpeedMoverTest, StepMovesByRateAndStaysInsideTheFile) {
    CSpeedMover mover(&m_owner);
    m_owner.m_llDuration = 30000000;
    m_owner.m_seeking.SetPosition(1000000);
    mover.SetParams(2.0, 0);
    // Starts as TRUE to show that Step also writes FALSE when no limit is met.
    BOOL bAtLimit = TRUE;
    EXPECT_EQ(S_OK, mover.Step(&bAtLimit));
    EXPECT_EQ(3000000, m_owner.m_seeking.Position());
    EXPECT_FALSE(bAtLimit);

    // 29,500,000 + 2,000,000 would pass the end at 30,000,000, so the step is cut to it.
    m_owner.m_seeking.SetPosition(29500000);
    EXPECT_EQ(S_OK, mover.Step(&bAtLimit));
    EXPECT_EQ(30000000, m_owner.m_seeking.Position());
    EXPECT_TRUE(bAtLimit);

    mover.SetParams(0.5, 1);
    // 300,000 - 500,000 would be negative; the step stops at 0.
    m_owner.m_seeking.SetPosition(300000);
    EXPECT_EQ(S_OK, mover.Step(&bAtLimit));
    EXPECT_EQ(0, m_owner.m_seeking.Position());
    EXPECT_TRUE(bAtLimit);

    m_owner.m_bSeekingPresent = FALSE;
    // Nothing to seek on is answered with 1, not with an error code; an owner of NULL is
    // E_POINTER. The limit flag may be left out.
    EXPECT_EQ(1, mover.Step());
    CSpeedMover orphan(NULL);
    EXPECT_EQ(E_POINTER, orphan.Step());
}

TEST_F(SpeedMoverTest, ReachingTheStartSeeksToZeroAndTellsTheMessageWindow) {
    CSpeedMover mover(&m_owner);
    m_owner.m_llDuration = 30000000;
    m_owner.m_seeking.SetPosition(300000);
    mover.SetParams(0.5, 1);
    ASSERT_TRUE(mover.Start());
    EXPECT_EQ(1, WaitForDone(m_owner.m_hMsg, 10000));
    EXPECT_EQ(0, m_owner.m_seeking.Position());
    EXPECT_EQ(1, mover.Stop());
    EXPECT_FALSE(mover.IsMoving());
}

TEST_F(SpeedMoverTest, EveryRateReachesTheEnd) {
    // (rate, direction, start, duration): empty files, zero, negative and tiny rates.
    struct Case {
        double dRate;
        int nDirection;
        __int64 llStart, llDuration;
    } cases[] = {
        {2.0, 0, 0, 0},          {4.0, 0, 0, 5000000},  {-3.0, 0, 0, 3000000}, {0.0, 0, 0, 150000},
        {1e-9, 1, 120000, 5000000}, {1e300, 0, 0, 90000000}, {-1e300, 1, 90000000, 90000000},
    };
    for (const Case& c : cases) {
        CSpeedMover mover(&m_owner);
        m_owner.m_llDuration = c.llDuration;
        m_owner.m_seeking.SetPosition(c.llStart);
        // The smallest step bounds the number of steps: rate 0 needs 15 steps of 10,000 for
        // 150,000, and 1e-9 backwards needs 12 for 120,000.
        mover.SetParams(c.dRate, c.nDirection);
        ASSERT_TRUE(mover.Start());
        EXPECT_EQ(1, WaitForDone(m_owner.m_hMsg, 20000)) << c.dRate;
        // Forward moves finish at 0 as well: with a video window the end rewinds, and it has done
        // so by the time the message is received.
        EXPECT_EQ(0, m_owner.m_seeking.Position()) << c.dRate;
        mover.Stop();
    }
}

TEST_F(SpeedMoverTest, ARefusedSeekEndsTheMove) {
    CSpeedMover mover(&m_owner);
    m_owner.m_llDuration = 90000000;
    m_owner.m_seeking.m_hrSeek = E_FAIL;
    mover.SetParams(1.0, 0);
    ASSERT_TRUE(mover.Start());
    // A failed seek reports the same value 1 as a limit that was reached.
    EXPECT_EQ(1, WaitForDone(m_owner.m_hMsg, 10000));
    mover.Stop();
}

TEST_F(SpeedMoverTest, WithoutAVideoWindowTheEndIsSilentAndKeepsThePosition) {
    CSpeedMover mover(&m_owner);
    HWND hVideo = m_owner.m_hVideo;
    m_owner.m_hVideo = NULL;
    m_owner.m_llDuration = 3000000;
    mover.SetParams(10.0, 0);
    ASSERT_TRUE(mover.Start());
    // No message will come, so the end is polled for, up to about five seconds.
    for (int i = 0; i < 500 && mover.IsMoving(); ++i) Sleep(10);
    EXPECT_FALSE(mover.IsMoving());
    EXPECT_EQ(3000000, m_owner.m_seeking.Position());
    EXPECT_EQ(-1, WaitForDone(m_owner.m_hMsg, 200));

    // A destroyed video window counts as none.
    m_owner.m_hVideo = hVideo;
    DestroyWindow(hVideo);
    // The first move stopped at the end of the file; without this the second would have no way to
    // go.
    m_owner.m_seeking.SetPosition(0);
    ASSERT_TRUE(mover.Start());
    for (int i = 0; i < 500 && mover.IsMoving(); ++i) Sleep(10);
    EXPECT_EQ(3000000, m_owner.m_seeking.Position());
    EXPECT_EQ(-1, WaitForDone(m_owner.m_hMsg, 200));
    // TearDown destroys m_hVideo, so it gets a live window again.
    m_owner.m_hVideo = MakeHiddenWindow();
}

TEST_F(SpeedMoverTest, StopEndsTheMoveWithoutMessageAndKeepsThePosition) {
    CSpeedMover mover(&m_owner);
    // Far too long for the move to reach its end by itself during the test.
    m_owner.m_llDuration = 0x7FFFFFFFFFFFLL;
    mover.SetParams(0.1, 0);
    ASSERT_TRUE(mover.Start());
    while (m_owner.m_seeking.Seeks() < 3) Sleep(5);
    EXPECT_TRUE(mover.IsMoving());
    EXPECT_EQ(1, mover.Stop());
    EXPECT_FALSE(mover.IsMoving());
    LONGLONG llStopped = m_owner.m_seeking.Position();
    // Rate 0.1 steps by 100,000, and at least three seeks were made.
    EXPECT_GE(llStopped, 300000);
    // Gives a mover that was still running time for another step, which the next check would see.
    Sleep(50);
    EXPECT_EQ(llStopped, m_owner.m_seeking.Position());
    EXPECT_EQ(-1, WaitForDone(m_owner.m_hMsg, 100));
    EXPECT_EQ(1, mover.Stop());  // stopping twice is harmless

    // The next move starts afresh.
    mover.SetParams(1.0, 1);
    ASSERT_TRUE(mover.Start());
    EXPECT_EQ(1, WaitForDone(m_owner.m_hMsg, 20000));
    mover.Stop();
}

TEST_F(SpeedMoverTest, StopKeepsTheCallersWindowsServed) {
    // Every seek needs this thread's window (SendMessage); Stop must not
    // block the thread while the mover waits for it.
    CSpeedMover mover(&m_owner);
    m_owner.m_llDuration = 0x7FFFFFFFFFFFLL;
    m_owner.m_seeking.m_hSendTo = m_owner.m_hVideo;
    mover.SetParams(1.0, 0);
    ASSERT_TRUE(mover.Start());
    // The seeks wait for this thread to handle their sent message, so without pumping here the
    // count would not get to 2.
    while (m_owner.m_seeking.Seeks() < 2) {
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        Sleep(5);
    }
    // A plain wait inside Stop would lock up: the mover sits in SendMessage until this thread
    // serves it, and this thread waits for the mover.
    EXPECT_EQ(1, mover.Stop());
    EXPECT_FALSE(mover.IsMoving());
}

}  // namespace
