// Call stacks of another process's threads, through Wine's debugger: a test
// that drives a program (the user-interface checks) shows where the program
// hangs, not only where the test waits for it.
#pragma once

#include <cstdio>

namespace kavtest {

// Writes winedbg's backtrace of every thread of process `processId` to
// `out`, waiting at most `timeoutMs` for the debugger. Nothing when the
// process has ended or winedbg cannot be started.
void PrintProcessStacks(FILE* out, unsigned long processId, unsigned long timeoutMs);

}  // namespace kavtest
