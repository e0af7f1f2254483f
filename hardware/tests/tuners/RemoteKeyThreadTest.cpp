// The remote-key poller with a fake capture wrapper that reads key codes from
// a simulated receiver on the I2C bus.
#include <gtest/gtest.h>

#include <deque>
#include <mutex>

#include "RemoteKeyThread.h"
#include "SimDirectBus.h"
#include "TestSupport.h"

using namespace simhw;

namespace {

// A receiver that hands out queued key codes from register 0, then 0 (no key).
class CKeyReceiver : public CSimI2cDevice {
public:
    bool Write(const BYTE*, int) override { return true; }
    // Runs on the poller's thread while the test thread calls Press and Reads, so the queue and
    // the counter share one lock. A call takes at most one key whatever the count is, and it is
    // counted even when the queue is empty.
    bool Read(BYTE* p, int count) override {
        std::lock_guard<std::mutex> guard(m_lock);
        ++m_reads;
        BYTE key = 0;
        if (!m_keys.empty()) {
            key = m_keys.front();
            m_keys.pop_front();
        }
        for (int i = 0; i < count; ++i) p[i] = key;
        return true;
    }
    std::string Name() const override { return "key receiver"; }
    void Press(BYTE key) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_keys.push_back(key);
    }
    int Reads() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_reads;
    }

private:
    std::mutex m_lock;
    std::deque<BYTE> m_keys;
    int m_reads = 0;
};

class CFakeWrapper : public CRemoteKeySource {
public:
    // i2c is declared before bus, so it already exists when bus takes its address. The receiver is
    // declared later and can be attached only in the constructor body, once the members are built.
    CFakeWrapper() : bus(&i2c) { i2c.AttachDevice(0x30, &receiver); }
    HWND GetNotifyWindow() override { return window; }
    long GetRemotePeriod() override { return period; }
    BOOL HasBus() override { return hasBus; }
    // A failed transfer and key code 0 both give FALSE, and *pKey is then left as it was.
    BOOL ReadRemoteKey(BYTE* pKey) override {
        BYTE key = 0;
        if (FAILED(bus.ReadByte(0x30, 0, &key)) || key == 0) return FALSE;
        *pKey = key;
        return TRUE;
    }
    CSimI2cBus i2c;
    CSimDirectBus bus;
    CKeyReceiver receiver;
    HWND window = NULL;
    long period = 100;
    BOOL hasBus = TRUE;
};

// Windows queues a window's messages for the thread that created it, so Collect must run on the
// thread that built the KeyWindow.
struct KeyWindow {
    KeyWindow() { hWnd = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL); }
    ~KeyWindow() { DestroyWindow(hWnd); }
    // Collects WM_REMOTE_KEY messages until `count` arrived or the time is up.
    std::vector<BYTE> Collect(size_t count, DWORD timeoutMs) {
        std::vector<BYTE> keys;
        DWORD start = GetTickCount();
        // The unsigned subtraction stays right when the tick count wraps past zero.
        while (keys.size() < count && GetTickCount() - start < timeoutMs) {
            MSG msg;
            // The inner loop empties the queue without looking at count, so the result can hold
            // more keys than asked for and a surplus key makes the caller's comparison fail.
            while (PeekMessageA(&msg, hWnd, WM_REMOTE_KEY, WM_REMOTE_KEY, PM_REMOVE)) {
                EXPECT_EQ(0, msg.lParam);
                keys.push_back(BYTE(msg.wParam));
            }
            // Sleeps until a message comes, but for 10 ms at most, so that the time limit above is
            // still checked when nothing arrives.
            MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
        }
        return keys;
    }
    HWND hWnd;
};

// Thread body that keeps the mutex busy. It sets events[0] once the lock is taken and waits for
// events[1] before letting go. Lock and Unlock stay on this one thread because a Windows mutex
// belongs to the thread that acquired it.
DWORD WINAPI HoldMutex(void* p) {
    HANDLE* events = static_cast<HANDLE*>(p);
    CNamedMutex mutex("Mutex_Remote_Control");
    mutex.Lock();
    SetEvent(events[0]);
    WaitForSingleObject(events[1], INFINITE);
    mutex.Unlock();
    return 0;
}

}  // namespace

TEST(RemoteKeyThread, InjectedKeysArriveAsMessages) {
    KeyWindow window;
    CFakeWrapper wrapper;
    wrapper.window = window.hWnd;
    wrapper.period = 140;
    for (BYTE k : {0x12, 0x34, 0xFF, 0x01}) wrapper.receiver.Press(k);
    CRemoteKeyThread thread(&wrapper);
    double start = kavtest::NowMs();
    thread.Resume();
    std::vector<BYTE> keys = window.Collect(4, 10000);
    EXPECT_EQ((std::vector<BYTE>{0x12, 0x34, 0xFF, 0x01}), keys);
    // Four keys at one per poll need four periods: 4 x 140 = 560 ms, less 20 ms of tolerance and
    // one clock step.
    EXPECT_GE(kavtest::NowMs() - start, double(4u * 140u - 20u) - kavtest::kTickStepMs);  // one poll per period
    // No key pressed: polls go on, nothing is posted.
    int reads = wrapper.receiver.Reads();
    // 400 ms spans at least two periods of 140 ms, enough for the read counter to move.
    EXPECT_TRUE(window.Collect(1, 400).empty());
    EXPECT_GT(wrapper.receiver.Reads(), reads);
    wrapper.receiver.Press(0x55);
    EXPECT_EQ(std::vector<BYTE>{0x55}, window.Collect(1, 5000));
}

TEST(RemoteKeyThread, WithoutAWindowTheThreadEndsAtOnce) {
    CFakeWrapper wrapper;
    // The queued key would be there to read, so zero reads shows that no poll took place.
    wrapper.receiver.Press(0x12);
    CRemoteKeyThread thread(&wrapper);
    thread.Resume();
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread.GetThreadHandle(), 5000));
    EXPECT_EQ(0, wrapper.receiver.Reads());
}

TEST(RemoteKeyThread, WithoutABusTheThreadDoesNotPoll) {
    KeyWindow window;
    CFakeWrapper wrapper;
    wrapper.window = window.hWnd;
    wrapper.hasBus = FALSE;
    CRemoteKeyThread thread(&wrapper);
    thread.Resume();
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread.GetThreadHandle(), 5000));
    EXPECT_EQ(0, wrapper.receiver.Reads());
}

TEST(RemoteKeyThread, StopDuringAWaitPollsNoMore) {
    KeyWindow window;
    CFakeWrapper wrapper;
    wrapper.window = window.hWnd;
    // With a 5000 ms period, the stop after 100 ms falls into the wait before the first poll. The
    // inner block destroys the thread object before the reads are checked.
    wrapper.period = 5000;
    {
        CRemoteKeyThread thread(&wrapper);
        thread.Resume();
        Sleep(100);
        thread.Stop();
    }
    EXPECT_EQ(0, wrapper.receiver.Reads());
}

TEST(RemoteKeyThread, AHeldMutexSkipsPollsUntilReleased) {
    KeyWindow window;
    CFakeWrapper wrapper;
    wrapper.window = window.hWnd;
    wrapper.receiver.Press(0x21);
    HANDLE events[2] = {CreateEventA(NULL, TRUE, FALSE, NULL), CreateEventA(NULL, TRUE, FALSE, NULL)};
    HANDLE holder = CreateThread(NULL, 0, HoldMutex, events, 0, NULL);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(events[0], 5000));
    CRemoteKeyThread thread(&wrapper);
    thread.Resume();
    // 1500 ms covers about fifteen periods of 100 ms. The skipped polls never reach the receiver,
    // so the key stays queued and arrives after the release.
    EXPECT_TRUE(window.Collect(1, 1500).empty());
    EXPECT_EQ(0, wrapper.receiver.Reads());
    SetEvent(events[1]);
    WaitForSingleObject(holder, 5000);
    EXPECT_EQ(std::vector<BYTE>{0x21}, window.Collect(1, 5000));
    CloseHandle(holder);
    CloseHandle(events[0]);
    CloseHandle(events[1]);
}
