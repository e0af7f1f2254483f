#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "RemoteKeyThread.h"
#include "TestSupport.h"
#include "WorkerThread.h"

namespace {

LONG g_calls = 0;
DWORD CountCall(DWORD arg) {
    InterlockedIncrement(&g_calls);
    return arg * 2;
}

TEST(CallbackThread, RunsTheFunctionAndEnds) {
    g_calls = 0;
    CCallbackThread thread(&CountCall, 21);
    EXPECT_EQ(1, thread.Resume());   // previous suspend count of the thread
    EXPECT_EQ(0, thread.Resume());   // already running: nothing done
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread.GetThreadHandle(), 5000));
    DWORD code = 1;
    GetExitCodeThread(thread.GetThreadHandle(), &code);
    EXPECT_EQ(0u, code);   // the exit code comes from ExitInstance
    EXPECT_EQ(1, g_calls);
    EXPECT_TRUE(thread.Stop());
    EXPECT_TRUE(thread.Stop());
    EXPECT_EQ(-1, thread.Resume());
}

TEST(CallbackThread, DeletedWithoutResumeStillRunsItsProcedure) {
    g_calls = 0;
    CCallbackThread* thread = new CCallbackThread(&CountCall, 1);
    delete thread;   // Stop resumes it once; Run still calls the function
    EXPECT_EQ(1, g_calls);
    CCallbackThread empty;
    empty.Resume();
    EXPECT_TRUE(empty.Stop());
}

TEST(DelayedCallbackThread, CallsOnceAfterThePeriod) {
    struct Ctx {
        LONG calls = 0;
        DWORD threadId = 0;
        static void Call(void* p) {
            Ctx* c = static_cast<Ctx*>(p);
            InterlockedIncrement(&c->calls);
            c->threadId = GetCurrentThreadId();
        }
    } ctx;
    CDelayedCallbackThread thread(&Ctx::Call, &ctx);
    double start = kavtest::NowMs();
    thread.Resume();
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread.GetThreadHandle(), 5000));
    EXPECT_GE(kavtest::NowMs() - start, 40 - kavtest::kTickStepMs);
    EXPECT_EQ(1, ctx.calls);
    EXPECT_EQ(thread.GetThreadId(), ctx.threadId);
    thread.Stop();
    EXPECT_EQ(1, ctx.calls);
}

TEST(DelayedCallbackThread, StopWithinThePeriodSkipsTheCall) {
    LONG calls = 0;
    CDelayedCallbackThread thread([](void* p) { InterlockedIncrement(static_cast<LONG*>(p)); }, &calls);
    thread.m_dwPeriodMs = 2000;
    thread.Resume();
    thread.Stop();   // pumps messages: the flag is clear for this class
    EXPECT_EQ(0, calls);
}

class FakeNotifier : public CNotificationSource {
public:
    FakeNotifier() : m_hEvent(CreateEventA(NULL, FALSE, FALSE, NULL)) { s_calls = 0; }
    ~FakeNotifier() { CloseHandle(m_hEvent); }
    HANDLE GetNotificationEvent() override { return m_hEvent; }
    NotifyCallback GetNotificationCallback() override { return &Callback; }
    static void Callback() { InterlockedIncrement(&s_calls); }
    HANDLE m_hEvent;
    static LONG s_calls;
};
LONG FakeNotifier::s_calls = 0;

TEST(EventWaitThread, OneCallbackPerSignalAndStopResetsTheEvent) {
    FakeNotifier notifier;
    CEventWaitThread thread(&notifier);
    thread.Resume();
    for (int i = 1; i <= 3; ++i) {
        SetEvent(notifier.m_hEvent);
        DWORD start = GetTickCount();
        while (FakeNotifier::s_calls < i && GetTickCount() - start < 5000) Sleep(5);
        ASSERT_EQ(i, FakeNotifier::s_calls);
    }
    thread.Stop();
    EXPECT_EQ(3, FakeNotifier::s_calls);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(notifier.m_hEvent, 0));
}

TEST(EventWaitThread, WithoutAnEventTheThreadEndsAtOnce) {
    FakeNotifier notifier;
    CloseHandle(notifier.m_hEvent);
    notifier.m_hEvent = NULL;
    CEventWaitThread thread(&notifier);
    thread.Resume();
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread.GetThreadHandle(), 5000));
    EXPECT_EQ(0, FakeNotifier::s_calls);
}

TEST(EventWaitThread, WithoutOwnerSkipsRun) {
    CEventWaitThread thread(nullptr);
    EXPECT_FALSE(thread.InitInstance());
    thread.Resume();
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread.GetThreadHandle(), 5000));
}

// A worker that sends a message to a window of the stopping thread can only
// finish when Stop pumps that thread's messages.
class SendingThread : public CWorkerThread {
public:
    explicit SendingThread(HWND target) : m_hTarget(target) {}
    ~SendingThread() override { Stop(); }

protected:
    int Run() override {
        m_lResult = (LONG)SendMessageA(m_hTarget, WM_USER + 7, 0, 0);
        return 0;
    }
    int ExitInstance() override { return 0; }

public:
    HWND m_hTarget;
    LONG m_lResult = 0;
};

TEST(WorkerThread, StopPumpsMessagesForASendingWorker) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        return m == WM_USER + 7 ? 42 : DefWindowProcA(h, m, w, l);
    };
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "KavSendTarget";
    RegisterClassA(&wc);
    HWND target = CreateWindowA("KavSendTarget", "", 0, 0, 0, 10, 10, HWND_MESSAGE, NULL, wc.hInstance, NULL);
    ASSERT_TRUE(target != NULL);
    SendingThread thread(target);
    ASSERT_FALSE(thread.m_bNoPump);
    thread.Resume();
    Sleep(50);   // the worker is now blocked in SendMessage
    thread.Stop();
    EXPECT_EQ(42, thread.m_lResult);
    DestroyWindow(target);
}

// A quit request that arrives while Stop waits for a worker is not lost:
// the caller's message loop still ends.
TEST(WorkerThread, StopKeepsAQuitMessageForTheCaller) {
    class SlowThread : public CWorkerThread {
    public:
        ~SlowThread() override { Stop(); }

    protected:
        int Run() override {
            Sleep(200);
            return 0;
        }
        int ExitInstance() override { return 0; }
    } thread;
    ASSERT_FALSE(thread.m_bNoPump);
    thread.Resume();
    PostQuitMessage(7);
    thread.Stop();
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(7u, msg.wParam);
}

// While a worker ends, Stop serves the stopping thread's windows (a message
// sent to them, one posted) but leaves the user's input in the queue for
// the caller's loop: handled inside the stop, a second key would run a whole
// command inside the command that stops the thread.
namespace served {
std::vector<UINT> g_handled;
volatile LONG g_lPostedServed = 0;

LRESULT CALLBACK RecordingProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    switch (nMsg) {
    case WM_APP:
        InterlockedExchange(&g_lPostedServed, 1);
        g_handled.push_back(nMsg);
        return 0;
    case WM_USER + 7: case WM_CLOSE: case WM_COMMAND: case WM_SYSCOMMAND: case WM_KEYDOWN:
    case WM_LBUTTONDOWN: case WM_REMOTE_KEY:
        g_handled.push_back(nMsg);
        return 0;
    default:
        return DefWindowProcA(hWnd, nMsg, wParam, lParam);
    }
}

bool Handled(UINT nMsg) { return std::find(g_handled.begin(), g_handled.end(), nMsg) != g_handled.end(); }

// Ends once the window's posted message has been served (ten seconds at
// most) and then its own message sent to the window is answered. The send
// comes second: a peek that answers a sent message looks no further, so a
// send at the same time could leave the posted message for the caller's
// loop, which the stop allows (it takes one message per wake of its wait).
class PostedThenSendingThread : public SendingThread {
public:
    using SendingThread::SendingThread;
    ~PostedThenSendingThread() override { Stop(); }

protected:
    int Run() override {
        for (int i = 0; i < 1000 && !g_lPostedServed; ++i) Sleep(10);
        return SendingThread::Run();
    }
};
}  // namespace served

TEST(WorkerThread, StopServesTheWindowsAndKeepsTheUsersInput) {
    using namespace served;
    HWND hWnd = kavtest::MakeTestWindow("KavServedTestWnd", RecordingProc, WS_OVERLAPPED | WS_VISIBLE, 50, 50);
    ASSERT_TRUE(hWnd != NULL);
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    g_handled.clear();
    g_lPostedServed = 0;

    // What the user gave meanwhile: a key and a click (posted as their
    // messages, as an outside program gives them), a remote key, a menu and
    // a system command, a close; and a message of the window's own.
    const UINT kept[] = {WM_KEYDOWN, WM_LBUTTONDOWN, WM_REMOTE_KEY, WM_COMMAND, WM_SYSCOMMAND, WM_CLOSE};
    for (UINT nMsg : kept) PostMessageA(hWnd, nMsg, 0, 0);
    PostMessageA(hWnd, WM_APP, 0, 0);
    {
        PostedThenSendingThread thread(hWnd);
        ASSERT_FALSE(thread.m_bNoPump);
        thread.Resume();
        thread.Stop();
    }
    EXPECT_TRUE(Handled(WM_USER + 7)) << "the message sent to the window";
    EXPECT_TRUE(Handled(WM_APP)) << "the message posted to the window";
    for (UINT nMsg : kept) EXPECT_FALSE(Handled(nMsg)) << "kept for the caller's loop: 0x" << std::hex << nMsg;

    // The caller's loop then hands them on, in the order given.
    g_handled.clear();
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    EXPECT_EQ(std::vector<UINT>(std::begin(kept), std::end(kept)), g_handled);
    DestroyWindow(hWnd);
}

// Wine does not report priority boost, so only the priorities are checked.
TEST(WorkerThread, SetPriorityAppliesToEachThread) {
    CCallbackThread first, second;
    EXPECT_TRUE(first.SetPriority(THREAD_PRIORITY_HIGHEST));
    EXPECT_TRUE(second.SetPriority(THREAD_PRIORITY_LOWEST));
    EXPECT_EQ(THREAD_PRIORITY_HIGHEST, GetThreadPriority(first.GetThreadHandle()));
    EXPECT_EQ(THREAD_PRIORITY_LOWEST, GetThreadPriority(second.GetThreadHandle()));
}

// The virtual operations sit in their slots: Stop, InitInstance, the
// destructor (in this compiler's layout a pair of entries: complete object,
// then deleting), Run, ExitInstance; a subclass's own operations follow.
class CSlotProbe : public CWorkerThread {
public:
    explicit CSlotProbe(LONG* pDestroyed) : m_pDestroyed(pDestroyed) { m_bNoPump = TRUE; }
    ~CSlotProbe() override {
        Stop();
        InterlockedIncrement(m_pDestroyed);
    }
    virtual void Appended() {}

    template <class F>
    static ptrdiff_t SlotOf(F pmf) {
        // A pointer to a virtual member holds 1 + the entry's byte offset.
        struct {
            ptrdiff_t ptr, adj;
        } rep;
        static_assert(sizeof(pmf) == sizeof(rep), "member pointer layout");
        memcpy(&rep, &pmf, sizeof(rep));
        return (rep.ptr - 1) / ptrdiff_t(sizeof(void*));
    }
    static ptrdiff_t RunSlot() { return SlotOf(&CSlotProbe::Run); }
    static ptrdiff_t ExitInstanceSlot() { return SlotOf(&CSlotProbe::ExitInstance); }

protected:
    int Run() override { return 0; }
    int ExitInstance() override { return 0; }

private:
    LONG* m_pDestroyed;
};

TEST(WorkerThread, VirtualOperationsSitInTheirSlots) {
    EXPECT_EQ(0, CSlotProbe::SlotOf(&CWorkerThread::Stop));
    EXPECT_EQ(1, CSlotProbe::SlotOf(&CWorkerThread::InitInstance));
    EXPECT_EQ(4, CSlotProbe::RunSlot());
    EXPECT_EQ(5, CSlotProbe::ExitInstanceSlot());
    EXPECT_EQ(6, CSlotProbe::SlotOf(&CSlotProbe::Appended));
    // The deleting destructor, called through its entry, stops and frees the object.
    LONG destroyed = 0;
    CWorkerThread* pThread = new CSlotProbe(&destroyed);
    typedef void (*DeletingDestructor)(CWorkerThread*);
    reinterpret_cast<DeletingDestructor>((*reinterpret_cast<void***>(pThread))[3])(pThread);
    EXPECT_EQ(1, destroyed);
}

}  // namespace
