// GoogleTest main of every test executable. `exe --child NAME args...` runs a
// registered child routine instead of the tests. A watchdog ends a run that
// hangs, with the running test's name and every thread's stack (Watchdog.h).
#include <gtest/gtest.h>
#include <cstring>
#include "TestSupport.h"
#include "Watchdog.h"

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
        kavtest::ChildRoutine routine = kavtest::FindChild(argv[2]);
        if (!routine) return 99;
        kavtest::StartWatchdog(std::string("child ") + argv[2]);
        return routine(argc - 3, argv + 3);
    }
    testing::InitGoogleTest(&argc, argv);
    kavtest::StartWatchdog("the start of the run");
    return RUN_ALL_TESTS();
}
