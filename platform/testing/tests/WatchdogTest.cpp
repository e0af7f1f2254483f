// The watchdog every test executable runs under, on child processes that
// hang: it names what hung, prints each thread's stack with our functions'
// names and ends the child with its own exit code, well before any timeout;
// and how every run ends: by termination, its output written.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CrashReport.h"
#include "TestSupport.h"
#include "Watchdog.h"

namespace {

CRITICAL_SECTION g_first, g_second;
HANDLE g_secondTaken;

// Two threads taking two locks in opposite orders.
__attribute__((noinline)) DWORD WINAPI TakeSecondThenFirst(LPVOID) {
    EnterCriticalSection(&g_second);
    SetEvent(g_secondTaken);
    EnterCriticalSection(&g_first);
    LeaveCriticalSection(&g_first);
    return 0;
}

__attribute__((noinline)) void TakeFirstThenSecond() {
    EnterCriticalSection(&g_first);
    CloseHandle(CreateThread(NULL, 0, TakeSecondThenFirst, NULL, 0, NULL));
    WaitForSingleObject(g_secondTaken, INFINITE);
    EnterCriticalSection(&g_second);
    LeaveCriticalSection(&g_second);  // not a tail call: the frame stays
}

KAV_TEST_CHILD(watchdog_deadlock) {
    InitializeCriticalSection(&g_first);
    InitializeCriticalSection(&g_second);
    g_secondTaken = CreateEventA(NULL, TRUE, FALSE, NULL);
    TakeFirstThenSecond();
    return 0;
}

// A window whose thread waits without taking its messages: a message sent
// to it waits inside Wine's Unix side, where the thread's registers lie
// outside every module.
HANDLE g_windowMade;
HWND g_window;

DWORD WINAPI MakeWindowThenWait(LPVOID) {
    g_window = CreateWindowA("STATIC", "", 0, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    SetEvent(g_windowMade);
    Sleep(INFINITE);
    return 0;
}

// Until the window below is being created, its child keeps telling the
// watchdog it is busy: the limit counts from the send alone, however long a
// busy machine takes to make the windows before it.
volatile LONG g_sending;
HANDLE g_keepBusy;

DWORD WINAPI KeepWatchdogBusy(LPVOID) {
    while (!g_sending) {
        kavtest::WatchdogActivity("making the windows");
        Sleep(100);
    }
    return 0;
}

// Sends from a window procedure that Wine calls back from inside the
// creation of a window.
LRESULT CALLBACK SendWhenCreated(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        InterlockedExchange(&g_sending, 1);
        WaitForSingleObject(g_keepBusy, INFINITE);
        kavtest::WatchdogActivity("a send to a window that takes no messages");
        SendMessageA(g_window, WM_NULL, 0, 0);
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

KAV_TEST_CHILD(watchdog_unanswered_message) {
    g_keepBusy = CreateThread(NULL, 0, KeepWatchdogBusy, NULL, 0, NULL);
    g_windowMade = CreateEventA(NULL, TRUE, FALSE, NULL);
    CloseHandle(CreateThread(NULL, 0, MakeWindowThenWait, NULL, 0, NULL));
    WaitForSingleObject(g_windowMade, INFINITE);
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = SendWhenCreated;
    windowClass.lpszClassName = "KavWatchdogSender";
    RegisterClassA(&windowClass);
    return CreateWindowA("KavWatchdogSender", "", 0, 0, 0, 10, 10, NULL, NULL, NULL, NULL) != NULL;
}

// A GoogleTest run whose one test never ends.
KAV_TEST_CHILD(watchdog_hanging_test) {
    GTEST_FLAG_SET(filter, "WatchdogProbe.*");
    testing::RegisterTest("WatchdogProbe", "WaitsForEver", nullptr, nullptr, __FILE__, __LINE__,
                          []() -> testing::Test* {
                              class Forever : public testing::Test {
                                  void TestBody() override {
                                      Sleep(INFINITE);
                                      FAIL();
                                  }
                              };
                              return new Forever;
                          });
    return RUN_ALL_TESTS();
}

// A run that ends with text still in the C runtime's buffers and a thread
// still busy: the process ends at once by termination, with its exit code
// and every line written.
// Ends its process with code 0 before its routine returns, as Wine ends a
// process that an X error killed.
KAV_TEST_CHILD(dies_with_code_zero) {
    ExitProcess(0);
}

KAV_TEST_CHILD(returns_its_result) {
    return argc == 1 ? std::atoi(argv[0]) : 1;
}

KAV_TEST_CHILD(buffered_output_then_end) {
    CloseHandle(CreateThread(NULL, 0, [](LPVOID) -> DWORD { for (;;) Sleep(1); }, NULL, 0, NULL));
    std::printf("the last words, never flushed");
    return 5;
}

// A thread that reads through a null pointer to a structure's second field.
struct Pair {
    void* pFirst;
    int nSecond;
};
__attribute__((noinline)) int ReadThroughNull(volatile Pair* pPair) { return pPair->nSecond; }
KAV_TEST_CHILD(null_read_in_a_thread) {
    HANDLE hThread = CreateThread(
        NULL, 0, [](LPVOID p) -> DWORD { return (DWORD)ReadThroughNull((volatile Pair*)p); }, NULL, 0, NULL);
    WaitForSingleObject(hThread, INFINITE);
    return 0;
}

struct ChildRun {
    int exitCode;
    std::string output;
};

// Runs a child with the watchdog's settings in its environment.
ChildRun RunWatched(const char* child, const char* watchdogSeconds, const char* timeoutSeconds) {
    ChildRun run = {-1, ""};
    std::string path = kavtest::MakeTempDir("watchdog") + "output.txt";
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), NULL, TRUE};
    HANDLE output = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, NULL);
    if (output == INVALID_HANDLE_VALUE) return run;
    SetEnvironmentVariableA("KAV_TEST_WATCHDOG_S", watchdogSeconds);
    SetEnvironmentVariableA("KAV_TEST_TIMEOUT_S", timeoutSeconds);
    HANDLE process = kavtest::StartChild(child, {}, output);
    SetEnvironmentVariableA("KAV_TEST_WATCHDOG_S", NULL);
    SetEnvironmentVariableA("KAV_TEST_TIMEOUT_S", NULL);
    CloseHandle(output);
    if (!process) return run;
    if (WaitForSingleObject(process, 60000) == WAIT_OBJECT_0) {
        DWORD code = 0;
        GetExitCodeProcess(process, &code);
        run.exitCode = (int)code;
    } else {
        TerminateProcess(process, 1);
    }
    CloseHandle(process);
    run.output = kavtest::ReadWholeFile(path);
    return run;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The time the watchdog says the child ran when it fired (its own clock, from
// the child's start: a busy machine's slow process start is not counted), or -1.
double ReportedSeconds(const std::string& output) {
    size_t at = output.find("[ WATCHDOG ] ");
    if (at == std::string::npos) return -1;
    at = output.find(" ran ", at);
    return at == std::string::npos ? -1 : atof(output.c_str() + at + 5);
}

TEST(Watchdog, DeadlockedThreadsAreReportedWithTheirStacks) {
    ChildRun run = RunWatched("watchdog_deadlock", "2", "");
    EXPECT_EQ(kavtest::kWatchdogExitCode, run.exitCode) << run.output;
    EXPECT_GE(ReportedSeconds(run.output), 2) << run.output;
    EXPECT_LT(ReportedSeconds(run.output), 30) << run.output;
    EXPECT_TRUE(Has(run.output, "[ WATCHDOG ] child watchdog_deadlock ran ")) << run.output;
    EXPECT_TRUE(Has(run.output, "limit KAV_TEST_WATCHDOG_S of 2 s")) << run.output;
    // Both threads, each in its own function, waiting in Wine's lock.
    EXPECT_TRUE(Has(run.output, " (main):")) << run.output;
    EXPECT_TRUE(Has(run.output, "TakeFirstThenSecond()+0x")) << run.output;
    EXPECT_TRUE(Has(run.output, "TakeSecondThenFirst(void*)+0x")) << run.output;
    EXPECT_TRUE(Has(run.output, "platform_testing_tests.exe+0x")) << run.output;
    EXPECT_TRUE(Has(run.output, "ntdll.dll+0x")) << run.output;
    EXPECT_TRUE(Has(run.output, "EnterCriticalSection+0x")) << run.output;
}

TEST(Watchdog, CallsBeyondWinesCallbackFramesAreFoundOnTheStack) {
    ChildRun run = RunWatched("watchdog_unanswered_message", "2", "");
    EXPECT_EQ(kavtest::kWatchdogExitCode, run.exitCode) << run.output;
    // Unwound down to the window procedure Wine called back...
    EXPECT_TRUE(Has(run.output, "SendWhenCreated(HWND__*, unsigned int, unsigned long long, long long)+0x"))
        << run.output;
    // ...and the calls before Wine's Unix side, from the stack.
    EXPECT_TRUE(Has(run.output, "  -- the calls found further up its stack:")) << run.output;
    EXPECT_TRUE(Has(run.output, "CreateWindowExA+0x")) << run.output;
    EXPECT_TRUE(Has(run.output, "watchdog_unanswered_message_child(int, char**)+0x")) << run.output;
    EXPECT_TRUE(Has(run.output, "MakeWindowThenWait(void*)+0x")) << run.output;
}

TEST(Watchdog, ATestNearCtestsTimeoutIsNamed) {
    // No limit per test; ctest's timeout of 12 s: the watchdog ends the run
    // 10 s before it.
    ChildRun run = RunWatched("watchdog_hanging_test", "0", "12");
    EXPECT_EQ(kavtest::kWatchdogExitCode, run.exitCode) << run.output;
    EXPECT_GE(ReportedSeconds(run.output), 2) << run.output;
    EXPECT_LT(ReportedSeconds(run.output), 12) << run.output;
    EXPECT_TRUE(Has(run.output, "[ RUN      ] WatchdogProbe.WaitsForEver")) << run.output;
    EXPECT_TRUE(Has(run.output, "[ WATCHDOG ] WatchdogProbe.WaitsForEver (the whole run) ran ")) << run.output;
    EXPECT_TRUE(Has(run.output, "Forever::TestBody()+0x")) << run.output;
    EXPECT_TRUE(Has(run.output, "Sleep")) << run.output;
}

// A fault ends the process at once with where it happened (Wine's debugger,
// which a busy machine makes take minutes, never starts).
TEST(TestMain, AFaultIsReportedWhereItHappened) {
    ChildRun run = RunWatched("null_read_in_a_thread", "", "");
    EXPECT_EQ(kavtest::kCrashExitCode, run.exitCode) << run.output;
    EXPECT_TRUE(Has(run.output, "[ CRASH ] exception 0xc0000005 in thread ")) << run.output;
    EXPECT_TRUE(Has(run.output, "platform_testing_tests.exe+0x")) << run.output;
    EXPECT_TRUE(Has(run.output, "ReadThroughNull(")) << run.output;
    EXPECT_TRUE(Has(run.output, ", reading 0x0000000000000008")) << run.output;
    EXPECT_TRUE(Has(run.output, " (main):")) << run.output;
}

TEST(TestMain, ARunEndsWithItsExitCodeAndAllItsOutput) {
    ChildRun run = RunWatched("buffered_output_then_end", "", "");
    EXPECT_EQ(5, run.exitCode) << run.output;
    EXPECT_TRUE(Has(run.output, "the last words, never flushed")) << run.output;
}

// A child passes only by finishing its routine: one that dies with exit code
// 0 on the way is no pass.
TEST(TestMain, AChildPassesOnlyByReturningFromItsRoutine) {
    EXPECT_EQ(0, kavtest::RunChild("returns_its_result", {"0"}));
    EXPECT_EQ(7, kavtest::RunChild("returns_its_result", {"7"}));
    EXPECT_EQ(-2, kavtest::RunChild("dies_with_code_zero"));
}

// A child that hangs past its time is reported by its own watchdog (its
// stacks in the run's output) rather than ended unseen.
TEST(TestMain, AChildPastItsTimeIsEndedByItsWatchdog) {
    EXPECT_EQ(kavtest::kWatchdogExitCode, kavtest::RunChild("watchdog_deadlock", {}, 3000));
}

}  // namespace
