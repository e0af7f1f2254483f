// A test process that faults says where, at once: Wine's own answer to an
// unhandled exception starts its debugger, which on a busy machine can take
// minutes and leaves the test waiting for the watchdog.
#pragma once

namespace kavtest {

// Prints, on an unhandled exception, its code, the module and function it
// happened in, the address read or written, and the stacks of every thread
// (the faulting one among them), then ends the process with kCrashExitCode.
void ReportCrashes(unsigned long mainThreadId);

const int kCrashExitCode = 4;

}  // namespace kavtest
