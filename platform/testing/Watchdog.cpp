/*
 * Turns a hang into a report and a fixed exit code. StartWatchdog reads the two limits from the
 * environment, then starts a polling thread and a fallback thread. A GoogleTest listener and
 * WatchdogActivity write the current activity and its start time under g_lock, and the polling
 * thread compares them with the limits. Past a limit, Fire wakes the fallback thread, prints the
 * stacks and ends the process. StartWatchdog has to run first, as the other entry points do
 * nothing before it.
 */
#include "Watchdog.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "TestSupport.h"
#include "ProcessStacks.h"
#include "ThreadStacks.h"

namespace kavtest {
namespace {

// Plain data only: the watchdog's thread runs on while the C runtime's exit
// destroys static objects.
CRITICAL_SECTION g_lock;  // g_activity, g_activityStartMs
char g_activity[512];
double g_activityStartMs = 0;
double g_runStartMs = 0;
double g_activityLimitMs = 0;  // 0: no limit
double g_runLimitMs = 0;
DWORD g_mainThreadId = 0;
bool g_started = false;
HANDLE g_fired = NULL;  // set when the watchdog fires
const int kMaxReported = 8;
DWORD g_reported[kMaxReported];  // other processes the report shows (g_lock)
int g_reportedCount = 0;

// An unset, empty, negative or non-numeric value, or one of 32 or more characters, gives the
// fallback. Text after a leading number is ignored, so "2x" reads as 2.
double SecondsFromEnvironment(const char* name, double fallback) {
    char text[32];
    DWORD length = GetEnvironmentVariableA(name, text, sizeof(text));
    if (length == 0 || length >= sizeof(text)) return fallback;
    char* end = NULL;
    double value = std::strtod(text, &end);
    return end != text && value >= 0 ? value : fallback;
}

// Names what runs now and starts its clock again.
void SetActivity(const std::string& what) {
    EnterCriticalSection(&g_lock);
    // Cuts a longer name to 511 characters and always ends it with a zero.
    lstrcpynA(g_activity, what.c_str(), sizeof(g_activity));
    g_activityStartMs = NowMs();
    LeaveCriticalSection(&g_lock);
}

[[noreturn]] void Fire(const std::string& activity, const char* limitName, double ranMs, double limitMs) {
    // Comes before any output, so the two minutes of LastResortProc run even if the flush below
    // blocks on a stream a hung thread holds.
    SetEvent(g_fired);
    std::fflush(stdout);
    std::fprintf(stderr, "\n[ WATCHDOG ] %s ran %.0f s, past the limit %s of %.0f s; the stacks of every thread:\n",
                 activity.c_str(), ranMs / 1000, limitName, limitMs / 1000);
    PrintThreadStacks(stderr, g_mainThreadId);
    // Copied out so that g_lock is not held during the slow printing below.
    DWORD reported[kMaxReported];
    EnterCriticalSection(&g_lock);
    const int count = g_reportedCount;
    for (int i = 0; i < count; ++i) reported[i] = g_reported[i];
    LeaveCriticalSection(&g_lock);
    // One time for them all: the ended ones take none of it.
    const DWORD deadline = GetTickCount() + 45000;
    for (int i = 0; i < count; ++i) {
        // The signed difference stays right when the tick count wraps. If the first process takes
        // 10 s, the next gets the 35 s left.
        const LONG left = (LONG)(deadline - GetTickCount());
        if (left <= 0) break;
        PrintProcessStacks(stderr, reported[i], (unsigned long)left);
    }
    std::fprintf(stderr, "[ WATCHDOG ] ending the process with exit code %d\n", kWatchdogExitCode);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), kWatchdogExitCode);
    for (;;) Sleep(INFINITE);
}

DWORD WINAPI WatchProc(LPVOID) {
    for (;;) {
        Sleep(250);
        // A copy, so the lock is free again before Fire, which takes it itself. The 250 ms poll
        // means a limit can be passed by about that much before it is noticed.
        char activity[sizeof(g_activity)];
        double activityStartMs;
        EnterCriticalSection(&g_lock);
        lstrcpynA(activity, g_activity, sizeof(activity));
        activityStartMs = g_activityStartMs;
        LeaveCriticalSection(&g_lock);
        const double now = NowMs();
        if (g_activityLimitMs > 0 && now - activityStartMs > g_activityLimitMs)
            Fire(activity, "KAV_TEST_WATCHDOG_S", now - activityStartMs, g_activityLimitMs);
        if (g_runLimitMs > 0 && now - g_runStartMs > g_runLimitMs)
            Fire(std::string(activity) + " (the whole run)", "before KAV_TEST_TIMEOUT_S", now - g_runStartMs,
                 g_runLimitMs);
    }
}

// The report itself could wait for a lock a hung thread holds: the process
// ends anyway two minutes after the watchdog fired. Made up front, since a
// thread made then would wait for the loader lock.
DWORD WINAPI LastResortProc(LPVOID) {
    WaitForSingleObject(g_fired, INFINITE);
    Sleep(120000);
    TerminateProcess(GetCurrentProcess(), kWatchdogExitCode);
    return 0;
}

// Each event restarts the activity's clock but leaves g_runStartMs alone, so the run limit spans
// all tests.
class WatchdogListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& info) override {
        SetActivity(std::string(info.test_suite_name()) + "." + info.name());
    }
    void OnTestEnd(const testing::TestInfo& info) override {
        SetActivity(std::string("the time after ") + info.test_suite_name() + "." + info.name());
    }
    void OnTestProgramEnd(const testing::UnitTest&) override { SetActivity("the end of the run"); }
};

}  // namespace

void WatchdogActivity(const std::string& what) {
    if (g_started) SetActivity(what);
}

void WatchdogAlsoReportProcess(unsigned long processId) {
    if (!g_started) return;
    EnterCriticalSection(&g_lock);
    bool known = false;
    // A known id keeps its place. With ids 1 to 8 held, adding 9 leaves 2 to 9.
    for (int i = 0; i < g_reportedCount; ++i) known = known || g_reported[i] == processId;
    if (!known) {
        if (g_reportedCount == kMaxReported) {  // the oldest makes room
            for (int i = 1; i < kMaxReported; ++i) g_reported[i - 1] = g_reported[i];
            --g_reportedCount;
        }
        g_reported[g_reportedCount++] = processId;
    }
    LeaveCriticalSection(&g_lock);
}

void StartWatchdog(const std::string& what) {
    if (g_started) return;
    g_activityLimitMs = SecondsFromEnvironment("KAV_TEST_WATCHDOG_S", 180) * 1000;
    const double timeoutMs = SecondsFromEnvironment("KAV_TEST_TIMEOUT_S", 0) * 1000;
    if (timeoutMs > 0) {
        g_runLimitMs = timeoutMs * 0.9;
        // A timeout of 300 s gives 270 s; 12 s gives 10.8 s, too close to the end, so 2 s; 5 s
        // would give -5 s, so half of it, 2.5 s.
        if (timeoutMs - g_runLimitMs < 10000) g_runLimitMs = timeoutMs - 10000;
        if (g_runLimitMs <= 0) g_runLimitMs = timeoutMs / 2;
    }
    if (g_activityLimitMs <= 0 && g_runLimitMs <= 0) return;
    InitializeCriticalSection(&g_lock);
    g_mainThreadId = GetCurrentThreadId();
    g_runStartMs = NowMs();
    g_fired = CreateEventA(NULL, TRUE, FALSE, NULL);
    // Set only once the lock exists, since the other entry points enter it as soon as this is
    // true.
    g_started = true;
    // Must precede WatchProc, which would otherwise measure from a start time of 0. GoogleTest
    // owns the listener appended next.
    SetActivity(what);
    testing::UnitTest::GetInstance()->listeners().Append(new WatchdogListener);
    CloseHandle(CreateThread(NULL, 0, LastResortProc, NULL, 0, NULL));
    CloseHandle(CreateThread(NULL, 0, WatchProc, NULL, 0, NULL));
}

}  // namespace kavtest
