/*
 * Formats a printf-style message, shows it in a viewer window found by its title and appends it to
 * a log file with a time stamp. The format is checked before an argument is read; a refused one is
 * replaced by a fixed error text, so the call still leaves a trace. The viewer handle and the log
 * handle sit in one state object shared by the whole process, and the log, once open, stays open
 * until that object is destroyed.
 */
#include "DebugTrace.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

const char kViewerTitle[] = "DebugHelper ";
const char kFormatError[] = "DebugHelper输出字符串格式错误!";
const LONGLONG kMaxLogSize = 102400;   // a larger log is started afresh at the next run
const size_t kFormatSize = 260;

// Process-wide state, made on first use.
struct TraceState {
    CRITICAL_SECTION lock;
    HANDLE hLog = INVALID_HANDLE_VALUE;
    HWND hViewer = NULL;
    TraceState() { InitializeCriticalSection(&lock); }
    ~TraceState() {
        if (hLog != INVALID_HANDLE_VALUE) CloseHandle(hLog);
        DeleteCriticalSection(&lock);
    }
};

TraceState& State() {
    static TraceState state;
    return state;
}

// Checks that every conversion of the format is one we can format safely
// (%n and unknown conversions are refused).
bool IsFormatUsable(const char* f) {
    // Steps through flags, width, precision, length and conversion in printf order: in "%-5.2lf"
    // it passes "-", "5", ".2" and "l", then accepts "f".
    for (; *f; ++f) {
        if (*f != '%') continue;
        ++f;
        if (*f == '%') continue;
        while (*f && std::strchr("-+ #0", *f)) ++f;
        if (*f == '*') ++f;
        else while (*f >= '0' && *f <= '9') ++f;
        if (*f == '.') {
            ++f;
            if (*f == '*') ++f;
            else while (*f >= '0' && *f <= '9') ++f;
        }
        if (std::strncmp(f, "I64", 3) == 0 || std::strncmp(f, "I32", 3) == 0) f += 3;
        else if (std::strncmp(f, "hh", 2) == 0 || std::strncmp(f, "ll", 2) == 0) f += 2;
        else if (*f && std::strchr("hlLIzjt", *f)) ++f;
        // strchr also finds the terminating zero, so the end of the string is tested first; a
        // format that ends inside a conversion is refused here.
        if (!*f || !std::strchr("diouxXeEfFgGaAcsp", *f)) return false;
    }
    return true;
}

void LogPath(char* path, size_t size) {
    char module[MAX_PATH] = {0};
    GetModuleFileNameA(NULL, module, MAX_PATH);
    std::snprintf(path, size, "%s.log", module);
}

bool OpenLog(TraceState& state) {
    // The path takes up to 259 characters, ".log" and the terminator, 264 bytes of the 268.
    char path[MAX_PATH + 8];
    LogPath(path, sizeof(path));
    WIN32_FILE_ATTRIBUTE_DATA info;
    if (GetFileAttributesExA(path, GetFileExInfoStandard, &info)) {
        LONGLONG size = ((LONGLONG)info.nFileSizeHigh << 32) | info.nFileSizeLow;
        if (size > kMaxLogSize) DeleteFileA(path);
    }
    state.hLog = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, NULL);
    if (state.hLog == INVALID_HANDLE_VALUE) return false;
    // OPEN_ALWAYS leaves the file pointer at the start of an existing log; without this move new
    // lines would overwrite old ones.
    SetFilePointer(state.hLog, 0, NULL, FILE_END);
    return true;
}

}  // namespace

int DebugTrace(const char* pszFormat, ...) {
    char format[kFormatSize];
    // A format is cut to 259 characters, and NULL becomes an empty message.
    std::snprintf(format, sizeof(format), "%s", pszFormat ? pszFormat : "");

    // The message at its full length.
    std::string message;
    bool formatted = false;
    if (IsFormatUsable(format)) {
        va_list args, argsAgain;
        va_start(args, pszFormat);
        // The measuring pass uses up args, so the writing pass needs its own copy.
        va_copy(argsAgain, args);
        int length = std::vsnprintf(NULL, 0, format, args);
        if (length >= 0) {
            std::vector<char> text((size_t)length + 1);
            formatted = std::vsnprintf(text.data(), text.size(), format, argsAgain) >= 0;
            if (formatted) message.assign(text.data(), (size_t)length);
        }
        va_end(argsAgain);
        va_end(args);
    }
    if (!formatted) message = kFormatError;

    TraceState& state = State();
    HWND hViewer = state.hViewer;
    // The window is searched for again when none is known or the known one has closed.
    if (!hViewer || !IsWindow(hViewer)) hViewer = state.hViewer = FindWindowA(NULL, kViewerTitle);
    if (hViewer) SendMessageA(hViewer, WM_SETTEXT, 0, (LPARAM)message.c_str());

    EnterCriticalSection(&state.lock);
    // A log that could not be opened is tried again at the next message.
    if (state.hLog != INVALID_HANDLE_VALUE || OpenLog(state)) {
        char stamp[32];
        time_t now = time(NULL);
        struct tm local;
        localtime_s(&local, &now);
        std::string line(stamp, strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S ", &local));
        line += message;
        line += "\r\n";
        DWORD written = 0;
        WriteFile(state.hLog, line.data(), (DWORD)line.size(), &written, NULL);
    }
    LeaveCriticalSection(&state.lock);
    return 1;
}
