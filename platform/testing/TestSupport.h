// Helpers for the test executables that run under Wine.
#pragma once

#include <windows.h>
#include <string>
#include <vector>

namespace kavtest {

typedef int (*ChildRoutine)(int argc, char** argv);

// Registers a routine that `RunChild` can start in a second process of the
// same test executable.
struct ChildRegistration {
    ChildRegistration(const char* name, ChildRoutine routine);
};

#define KAV_TEST_CHILD(name)                                               \
    static int name##_child(int argc, char** argv);                        \
    static ::kavtest::ChildRegistration name##_reg(#name, name##_child);   \
    static int name##_child(int argc, char** argv)

ChildRoutine FindChild(const std::string& name);

// Starts this executable again running child routine `name` with `args`.
// Returns the process handle (caller closes) or NULL. With `output` (an
// inheritable file handle), the child's stdout and stderr go there.
HANDLE StartChild(const std::string& name, const std::vector<std::string>& args = {}, HANDLE output = NULL);
// A child routine that returns 0 ends its process with this code: a child
// that dies on the way (Wine ends a process killed by an X error with code
// 0) does not pass for one that finished.
const DWORD kChildPassed = 0x600D;
// The result of an ended child process: its routine's result, or -2 (and a
// line on stderr) when it ended without one.
int ChildResult(HANDLE process);
// Runs the child to its end and returns its routine's result (-1 on failure
// to start, -2 when it ended without a result). A child still running after
// `timeoutMs` prints its threads' stacks and ends with kWatchdogExitCode;
// one that cannot is ended 20 s later (-1).
int RunChild(const std::string& name, const std::vector<std::string>& args = {}, DWORD timeoutMs = 120000);

// A fresh, empty folder for one test (removed by the caller if it cares).
std::string MakeTempDir(const std::string& tag);
// Path of a fixture file made by the Linux-side fixture step (folder given by
// the environment variable KAV_FIXTURES), or "" when the variable is not set.
std::string FixturePath(const std::string& relative);
// Path of this executable's own folder, with a trailing backslash.
std::string ModuleFolder();

// The file functions take a path whole, also one past MAX_PATH.
std::string ReadWholeFile(const std::string& path);
bool WriteWholeFile(const std::string& path, const std::string& data);
bool FileExists(const std::string& path);
LONGLONG FileSize(const std::string& path);  // -1 when missing

// GUI tests: when run by cmake/gui_shot.py (KAV_SHOT_DIR set), says the
// window is drawn and waits until the screenshot is taken. Returns at once
// otherwise. Pumps messages while waiting.
void ReadyForScreenshot(DWORD timeoutMs = 60000);

// A picture read from an uncompressed 24- or 32-bit BMP file, held as a
// bottom-up 24-bit DIB (rows padded to 4 bytes).
struct Picture {
    int nWidth = 0, nHeight = 0;
    std::vector<BYTE> bits;
    bool Load(const std::string& path);
    bool Empty() const { return nWidth == 0; }
    int Stride() const { return (nWidth * 3 + 3) & ~3; }
    COLORREF At(int x, int y) const;  // y counted from the top
};

// GUI tests run by cmake/gui_shot.py with --artifacts: takes a screenshot of
// the display as the user sees it now, kept as <artifacts>/<name>.png, and
// returns it; an empty picture when not run by gui_shot.py or when the shot
// does not come in time. Pumps messages while waiting.
Picture TakeScreenshot(const std::string& name, DWORD timeoutMs = 60000);

// Pumps this thread's messages for about `ms` milliseconds.
void PumpMessages(DWORD ms);
// Pumps until the file holds more than llBytes (a recording's first data:
// a busy machine can take seconds to send it) or timeoutMs passed; whether
// it does.
bool PumpUntilFileHolds(const std::string& path, LONGLONG llBytes, DWORD timeoutMs = 30000);

// A top-level window of this thread, of a class registered (once) under
// pszClass with pfnProc as its procedure.
HWND MakeTestWindow(const char* pszClass, WNDPROC pfnProc, DWORD dwStyle, int cx, int cy, const char* pszTitle = "");

// Milliseconds on the performance counter. Tests that check how long a wait
// lasted use it: Wine's GetTickCount reads a shared page refreshed about
// every 16 ms, so two readings of it can be 15 ms short of a short wait.
// Code under test that counts its own waits on GetTickCount may end up to
// one such step early, hence the slack a lower bound on a wait allows.
double NowMs();
const double kTickStepMs = 16.0;

// How long a wait for an event of the program may last: the caller's time,
// but never less than kLeastEventWaitMs. A busy machine (the CI host runs
// other work beside the checks) can hold any step of the program for
// seconds; a wait only ends early when its event comes, so the floor costs
// nothing when all goes well. A wait that runs out says so on stderr
// (ReportWaitRunOut), so that a wait meant to run out shows in the log.
// A time of 0 is a look at the present state, not a wait: it stays 0.
const DWORD kLeastEventWaitMs = 30000;
inline DWORD EventWaitMs(DWORD dwMs) { return dwMs == 0 || dwMs >= kLeastEventWaitMs ? dwMs : kLeastEventWaitMs; }
void ReportWaitRunOut(DWORD dwAskedMs, double dWaitedMs);

}  // namespace kavtest
