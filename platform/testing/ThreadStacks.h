// Call stacks of every thread of this process, printed for a test that hangs.
#pragma once

#include <cstdio>
#include <string>

namespace kavtest {

// Writes the call stack of every thread of this process but the caller's to
// `out`: one line per frame with the address, module+offset and, where the
// module's file has a symbol table (MinGW's linker leaves it in ours and in
// Debian's Wine DLLs) or else exports, the function's name. Frames are
// unwound from the thread's registers; where that cannot go on (inside
// Wine's Unix side, past Wine's callback frames) the return addresses left
// on the thread's stack are listed. Each thread is held only while its
// registers and stack are read; names are looked up with every thread
// running again, so a thread that holds the heap or the loader lock cannot
// stop the report. `mainThreadId` is marked as the main thread.
void PrintThreadStacks(FILE* out, unsigned long mainThreadId);

// "module+0xoffset function" of an address in a loaded module, "?" elsewhere.
std::string DescribeAddress(unsigned long long address);

}  // namespace kavtest
