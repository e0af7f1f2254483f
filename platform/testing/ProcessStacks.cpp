/*
 * Runs winedbg on another process and copies its output to a stream. The process's threads are
 * listed first and written to a temporary command file, which the debugger is started with. Its
 * output comes back through a pipe that is polled until the debugger ends or the time is up, and
 * the text is printed in one piece at the end.
 */
#include "ProcessStacks.h"

#include <windows.h>
#include <tlhelp32.h>

#include <string>

namespace kavtest {
namespace {

// A process handle is signalled once the process has ended, so a zero-length wait that times out
// means it still runs. A process that cannot be opened counts as not running.
bool ProcessRuns(DWORD processId) {
    HANDLE hProcess = OpenProcess(SYNCHRONIZE, FALSE, processId);
    if (hProcess == NULL) return false;
    const bool bRuns = WaitForSingleObject(hProcess, 0) == WAIT_TIMEOUT;
    CloseHandle(hProcess);
    return bRuns;
}

// winedbg's commands for a backtrace of each thread of the process, each
// after a line naming the thread. Only that process is attached: "bt all"
// would attach this one too, which stops at each debug event while the
// debugger waits for this process to read its output.
bool WriteCommands(const char* path, DWORD processId) {
    // A thread snapshot covers the whole system whatever process id is passed, which is why the
    // loop filters by owner.
    HANDLE hSnapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (hSnapshot == INVALID_HANDLE_VALUE) return false;
    std::string commands;
    THREADENTRY32 entry = {};
    // Thread32First fails unless the size is set beforehand.
    entry.dwSize = sizeof(entry);
    for (BOOL more = Thread32First(hSnapshot, &entry); more; more = Thread32Next(hSnapshot, &entry)) {
        if (entry.th32OwnerProcessID != processId) continue;
        char line[96];
        wsprintfA(line, "echo Thread %lu:\nbt %lu\n", entry.th32ThreadID, entry.th32ThreadID);
        commands += line;
    }
    CloseHandle(hSnapshot);
    // Lets go of the process, so that it can run on after the debugger has left.
    commands += "detach\n";
    HANDLE hFile = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(hFile, commands.data(), (DWORD)commands.size(), &written, NULL);
    CloseHandle(hFile);
    return ok && written == commands.size();
}

}  // namespace

void PrintProcessStacks(FILE* out, unsigned long processId, unsigned long timeoutMs) {
    if (!ProcessRuns(processId)) return;
    char folder[MAX_PATH], path[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    wsprintfA(path, "%skav_stacks_%lu.txt", folder, processId);
    if (!WriteCommands(path, processId)) return;
    SECURITY_ATTRIBUTES sa = {sizeof(sa), NULL, TRUE};
    HANDLE hRead = NULL, hWrite = NULL;
    if (!CreatePipe(&hRead, &hWrite, &sa, 0)) return;
    // Only the write end is meant for the debugger; the read end stays with this process.
    SetHandleInformation(hRead, HANDLE_FLAG_INHERIT, 0);
    char command[MAX_PATH + 64];
    wsprintfA(command, "winedbg.exe --file \"%s\" %lu", path, processId);
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = hWrite;
    si.hStdError = hWrite;
    PROCESS_INFORMATION pi = {};
    const BOOL bStarted = CreateProcessA(NULL, command, NULL, NULL, TRUE, 0, NULL, NULL, &si, &pi);
    // With this copy of the write end left open, the pipe would never break when the debugger
    // ends, and the loop below would run until the timeout.
    CloseHandle(hWrite);
    if (!bStarted) {
        std::fprintf(out, "[ WATCHDOG ] winedbg could not start (error %lu)\n", GetLastError());
        CloseHandle(hRead);
        return;
    }
    // Read as it comes, so a full pipe cannot stop the debugger.
    std::string text;
    const DWORD start = GetTickCount();
    for (;;) {
        DWORD available = 0;
        if (!PeekNamedPipe(hRead, NULL, 0, NULL, &available, NULL)) break;  // the debugger ended
        if (available > 0) {
            char buffer[4096];
            DWORD got = 0;
            if (!ReadFile(hRead, buffer, sizeof(buffer), &got, NULL) || got == 0) break;
            text.append(buffer, got);
            continue;
        }
        // The unsigned difference stays right when the tick count wraps around to 0.
        if (GetTickCount() - start > timeoutMs) {
            TerminateProcess(pi.hProcess, 1);
            text += "\n(winedbg ended: it took too long)\n";
            break;
        }
        Sleep(50);
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    CloseHandle(hRead);
    DeleteFileA(path);
    std::fprintf(out, "[ WATCHDOG ] the threads of process %lu, from winedbg:\n%s\n", processId, text.c_str());
}

}  // namespace kavtest
