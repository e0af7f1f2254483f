// Call stacks of every thread of this process, printed for a test that hangs.
#pragma once

#include <cstdio>

namespace kavtest {

// Writes the call stack of every thread of this process but the caller's to
// `out`: one line per frame with the address, module+offset and, where the
// module's file has a symbol table (ours do) or exports (Wine's), the
// function's name. Each thread is held only while its registers and return
// addresses are read; names are looked up with every thread running again,
// so a thread that holds the heap or the loader lock cannot stop the report.
// `mainThreadId` is marked as the main thread.
void PrintThreadStacks(FILE* out, unsigned long mainThreadId);

}  // namespace kavtest
