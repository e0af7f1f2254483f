// The watchdog of every test executable: a test that hangs fails at once,
// with the name of the test and the stack of every thread, instead of
// waiting for ctest's timeout.
#pragma once

#include <string>

namespace kavtest {

// Exit code of a process the watchdog ended.
const int kWatchdogExitCode = 3;

// Starts the watchdog (once; the main of the test executables does it) and
// follows GoogleTest's progress. `what` names what runs before the first
// test. The watchdog prints its report to stderr and ends the process with
// kWatchdogExitCode when
//  - one test, or the time before the first or after the last, runs longer
//    than KAV_TEST_WATCHDOG_S seconds (default 180; 0 turns it off), or
//  - the whole run reaches 90 % of KAV_TEST_TIMEOUT_S, the timeout ctest
//    ends the executable at (kav_add_test passes it), at least 10 s before.
void StartWatchdog(const std::string& what);

// Names what runs now and starts the activity's clock again: for a test that
// runs many rounds, each round gets the whole per-test limit.
void WatchdogActivity(const std::string& what);

// A process the test started (the program a user-interface test drives):
// the report also shows its threads, through Wine's debugger, while it still
// runs. The last eight given are kept.
void WatchdogAlsoReportProcess(unsigned long processId);

}  // namespace kavtest
