/*
 * Installs a process-wide handler that turns an unhandled exception into a report on stderr and a
 * fixed exit code. The handler writes the exception's details itself, then has a helper thread
 * print the stacks while the faulting thread waits. The globals carry the main thread's id to that
 * helper and let only the first fault report.
 */
#include "CrashReport.h"

#include <windows.h>

#include <cstdio>

#include "ThreadStacks.h"

namespace kavtest {
namespace {

DWORD g_crashMainThreadId = 0;
LONG g_crashReporting = 0;

DWORD WINAPI PrintStacksProc(LPVOID) {
    PrintThreadStacks(stderr, g_crashMainThreadId);
    return 0;
}

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* pInfo) {
    // A second fault (in the report itself, or another thread's) waits for
    // the first report's end.
    if (InterlockedExchange(&g_crashReporting, 1) != 0) {
        // This thread never needs waking, because the first report ends by terminating the
        // process.
        Sleep(INFINITE);
        return EXCEPTION_EXECUTE_HANDLER;
    }
    const EXCEPTION_RECORD* pRecord = pInfo->ExceptionRecord;
    std::fflush(stdout);
    std::fprintf(stderr, "\n[ CRASH ] exception 0x%08lx in thread %lu at 0x%016llx %s",
                 (unsigned long)pRecord->ExceptionCode, (unsigned long)GetCurrentThreadId(),
                 (unsigned long long)(ULONG_PTR)pRecord->ExceptionAddress,
                 DescribeAddress((ULONG_PTR)pRecord->ExceptionAddress).c_str());
    if (pRecord->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && pRecord->NumberParameters >= 2)
        std::fprintf(stderr, ", %s 0x%016llx",
                     pRecord->ExceptionInformation[0] == 0 ? "reading" : pRecord->ExceptionInformation[0] == 1 ? "writing" : "executing",
                     (unsigned long long)pRecord->ExceptionInformation[1]);
    std::fprintf(stderr, "; the stacks of every thread:\n");
    // Printed from a thread of its own, so that the faulting one is listed.
    HANDLE hThread = CreateThread(NULL, 0, PrintStacksProc, NULL, 0, NULL);
    if (hThread) {
        // The wait is bounded because the helper could block on a lock that the faulting thread
        // holds; after 30 s the process ends anyway.
        WaitForSingleObject(hThread, 30000);
        CloseHandle(hThread);
    }
    std::fprintf(stderr, "[ CRASH ] ending the process with exit code %d\n", kCrashExitCode);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), kCrashExitCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

void ReportCrashes(unsigned long mainThreadId) {
    g_crashMainThreadId = mainThreadId;
    SetUnhandledExceptionFilter(OnUnhandledException);
}

}  // namespace kavtest
