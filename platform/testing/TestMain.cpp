// GoogleTest main of every test executable. `exe --child NAME args...` runs a
// registered child routine instead of the tests.
#include <gtest/gtest.h>
#include <cstring>
#include "TestSupport.h"

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
        kavtest::ChildRoutine routine = kavtest::FindChild(argv[2]);
        if (!routine) return 99;
        return routine(argc - 3, argv + 3);
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
