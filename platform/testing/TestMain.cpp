// GoogleTest main of every test executable. `exe --child NAME args...` runs a
// registered child routine instead of the tests. A watchdog ends a run that
// hangs, with the running test's name and every thread's stack (Watchdog.h).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "TestSupport.h"
#include "Watchdog.h"

// Ends the process at once, its output written. Wine's ordinary exit runs the
// exit handlers of the Unix libraries (Mesa's, with the GL contexts Wine's
// video renderer leaves behind, among them) after every Windows thread has
// ended, and the wineserver kills a process still exiting half a second
// later: loaded runs died with SIGKILL or SIGSEGV after all their tests had
// passed. Terminating skips that exit path (and the static destructors and
// DLL detach notices, which no test relies on).
[[noreturn]] static void EndProcess(int code) {
    std::fflush(stdout);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), (UINT)code);
    for (;;) Sleep(INFINITE);
}

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
        kavtest::ChildRoutine routine = kavtest::FindChild(argv[2]);
        if (!routine) return 99;
        kavtest::StartWatchdog(std::string("child ") + argv[2]);
        EndProcess(routine(argc - 3, argv + 3));
    }
    testing::InitGoogleTest(&argc, argv);
    kavtest::StartWatchdog("the start of the run");
    EndProcess(RUN_ALL_TESTS());
}
