// GoogleTest main of every test executable. `exe --child NAME args...` runs a
// registered child routine instead of the tests. A watchdog ends a run that
// hangs, with the running test's name and every thread's stack (Watchdog.h);
// a fault is reported where it happened (CrashReport.h).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "CrashReport.h"
#include "TestSupport.h"
#include "Watchdog.h"

// Ends the process at once, its output written. Wine's ordinary exit kills
// the other threads, sends the DLL detach notices and then runs the exit
// handlers of the Unix libraries; the wineserver kills a process still
// exiting half a second later. Wine's video mixing renderer leaves a Direct3D
// device behind each time it sets up its surfaces again (its presenter makes
// a new device without releasing the old one), and the thread of that device dies
// with its GL context current: libGLdispatch then fails its assertion
// 'dispatch->currentThreads >= 0' at exit and the process ends with SIGSEGV,
// after all its tests passed. Terminating skips that whole exit path (and
// the static destructors, which no test relies on).
[[noreturn]] static void EndProcess(int code) {
    std::fflush(stdout);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), (UINT)code);
    for (;;) Sleep(INFINITE);
}

int main(int argc, char** argv) {
    kavtest::ReportCrashes(GetCurrentThreadId());
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
        kavtest::ChildRoutine routine = kavtest::FindChild(argv[2]);
        if (!routine) return 99;
        kavtest::StartWatchdog(std::string("child ") + argv[2]);
        const int result = routine(argc - 3, argv + 3);
        EndProcess(result == 0 ? (int)kavtest::kChildPassed : result);
    }
    testing::InitGoogleTest(&argc, argv);
    kavtest::StartWatchdog("the start of the run");
    EndProcess(RUN_ALL_TESTS());
}
