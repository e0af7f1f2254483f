/*
 * Support code shared by the tests: child processes, files, message pumping and screenshots. Child
 * routines register themselves by name, and a parent starts its own executable again with that
 * name, then translates the exit code into a result. Screenshots are a handshake over marker files
 * in a folder named by KAV_SHOT_DIR: a request file is written, an answering file is awaited while
 * messages are pumped, and the bitmap is loaded. The waits with a timeout for files are built on
 * NowMs and PumpMessages.
 */
#include "TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "Watchdog.h"

namespace kavtest {

// A static inside a function exists from its first use on, so registrations made by static objects
// in other source files work in whatever order those are constructed.
static std::map<std::string, ChildRoutine>& Children() {
    static std::map<std::string, ChildRoutine> children;
    return children;
}

ChildRegistration::ChildRegistration(const char* name, ChildRoutine routine) {
    // A second registration under the same name replaces the first.
    Children()[name] = routine;
}

ChildRoutine FindChild(const std::string& name) {
    auto it = Children().find(name);
    return it == Children().end() ? nullptr : it->second;
}

static std::string ModulePath() {
    char path[MAX_PATH] = {0};
    GetModuleFileNameA(NULL, path, MAX_PATH);
    return path;
}

// Keeps the trailing backslash, so a file name can be appended directly: "C:\t\a.exe" gives
// "C:\t\".
std::string ModuleFolder() {
    std::string p = ModulePath();
    return p.substr(0, p.find_last_of('\\') + 1);
}

// The caller owns the returned process handle and must close it. Arguments are quoted so that
// spaces survive, while the name goes in bare. A given output handle must be inheritable, since
// inheritance is switched on only for it.
HANDLE StartChild(const std::string& name, const std::vector<std::string>& args, HANDLE output) {
    std::string cmd = "\"" + ModulePath() + "\" --child " + name;
    for (const std::string& a : args) cmd += " \"" + a + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    if (output) {
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        si.hStdOutput = si.hStdError = output;
    }
    PROCESS_INFORMATION pi = {};
    std::vector<char> line(cmd.begin(), cmd.end());
    line.push_back(0);
    if (!CreateProcessA(NULL, line.data(), NULL, NULL, output != NULL, 0, NULL, NULL, &si, &pi)) return NULL;
    CloseHandle(pi.hThread);
    return pi.hProcess;
}

// Maps the child's exit code to a result. A routine that returns 0 exits with kChildPassed, so a
// plain 0 means that the process ended some other way before reporting; that becomes -2 rather
// than a pass.
int ChildResult(HANDLE process) {
    DWORD code = (DWORD)-1;
    if (!GetExitCodeProcess(process, &code)) {
        fprintf(stderr, "child: no exit code (error %lu)\n", GetLastError());
        return -1;
    }
    if (code == kChildPassed) return 0;
    if (code == 0) {
        fprintf(stderr, "child: ended without its result (exit code 0)\n");
        return -2;
    }
    return (int)code;
}

int RunChild(const std::string& name, const std::vector<std::string>& args, DWORD timeoutMs) {
    // The child's own watchdog reports its stacks and ends it at the
    // timeout; this wait gives it some time more for that.
    char limit[16];
    // Rounded up to whole seconds: 1500 ms gives (1500 + 999) / 1000 = 2. timeoutMs must be a real
    // span, as INFINITE would wrap around in this sum and in the wait below.
    wsprintfA(limit, "%lu", (timeoutMs + 999) / 1000);
    char inherited[32] = "";
    const bool hadLimit = GetEnvironmentVariableA("KAV_TEST_WATCHDOG_S", inherited, sizeof(inherited)) > 0;
    // The child takes a copy of the environment when it is created, so the limit is set before the
    // start and the parent's own value is put back right after.
    SetEnvironmentVariableA("KAV_TEST_WATCHDOG_S", limit);
    // Wine's CreateProcess now and then fails on a loaded machine
    // (ERROR_INTERNAL_ERROR) and succeeds when asked again.
    HANDLE process = NULL;
    for (int attempt = 1; attempt <= 3 && !process; ++attempt) {
        process = StartChild(name, args);
        if (!process) {
            fprintf(stderr, "child %s: not started (error %lu, attempt %d)\n", name.c_str(), GetLastError(), attempt);
            Sleep(500);
        }
    }
    SetEnvironmentVariableA("KAV_TEST_WATCHDOG_S", hadLimit ? inherited : NULL);
    if (!process) return -1;
    WatchdogAlsoReportProcess(GetProcessId(process));
    int result = -1;
    const DWORD c_dwReportMs = 20000;
    DWORD wait = WaitForSingleObject(process, timeoutMs + c_dwReportMs);
    if (wait == WAIT_OBJECT_0) {
        result = ChildResult(process);
        if (result == -2) fprintf(stderr, "child %s: ended without its result\n", name.c_str());
    } else {
        fprintf(stderr, "child %s: %s after %lu ms, ended\n", name.c_str(),
                wait == WAIT_TIMEOUT ? "still running" : "not awaitable", timeoutMs + c_dwReportMs);
        TerminateProcess(process, 1);
    }
    CloseHandle(process);
    return result;
}

// The folder name combines the process id with a counter that starts at the tick count. A name
// already taken moves the counter on; another error gives "". The returned path ends in a
// backslash.
std::string MakeTempDir(const std::string& tag) {
    char base[MAX_PATH] = {0};
    GetTempPathA(MAX_PATH, base);
    for (unsigned n = GetTickCount();; ++n) {
        char name[MAX_PATH];
        std::snprintf(name, sizeof(name), "%skav_%s_%lu_%u", base, tag.c_str(), GetCurrentProcessId(), n);
        if (CreateDirectoryA(name, NULL)) return std::string(name) + "\\";
        if (GetLastError() != ERROR_ALREADY_EXISTS) return "";
    }
}

// Under Wine, drive Z: is normally the Unix root, so a root of "/src/fix" with "a/b.bin" gives
// "Z:\src\fix\a\b.bin". The result is "" when KAV_FIXTURES is unset or empty.
std::string FixturePath(const std::string& relative) {
    const char* root = std::getenv("KAV_FIXTURES");
    if (!root || !*root) return "";
    std::string p = root;
    if (!p.empty() && p[0] == '/') p = "Z:" + p;
    for (char& c : p) if (c == '/') c = '\\';
    if (p.back() != '\\') p += '\\';
    std::string r = relative;
    for (char& c : r) if (c == '/') c = '\\';
    return p + r;
}

// The path as the system's wide calls take it: whole, however long (the
// ANSI calls refuse a path past MAX_PATH).
static std::wstring WidePath(const std::string& path) {
    const int cch = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, NULL, 0);
    std::wstring wide(cch > 0 ? cch : 1, L'\0');
    if (cch > 0) MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, &wide[0], cch);
    // The converted length includes the terminating zero, which is cut off here.
    wide.resize(wcslen(wide.c_str()));
    return wide;
}

// A file that cannot be opened and an empty file both give an empty string.
std::string ReadWholeFile(const std::string& path) {
    std::string data;
    FILE* f = _wfopen(WidePath(path).c_str(), L"rb");
    if (!f) return data;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) data.append(buf, n);
    std::fclose(f);
    return data;
}

bool WriteWholeFile(const std::string& path, const std::string& data) {
    FILE* f = _wfopen(WidePath(path).c_str(), L"wb");
    if (!f) return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // fclose comes first in the condition so that the file is closed even after a short write; its
    // result counts because buffered data may only fail to be written there.
    return std::fclose(f) == 0 && ok;
}

bool FileExists(const std::string& path) {
    return GetFileAttributesW(WidePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

LONGLONG FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &data)) return -1;
    return ((LONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
}

HWND MakeTestWindow(const char* pszClass, WNDPROC pfnProc, DWORD dwStyle, int cx, int cy, const char* pszTitle) {
    WNDCLASSA wc = {};
    // A class name already registered keeps its first window procedure, so a different pfnProc
    // passed with the same name has no effect.
    if (!GetClassInfoA(GetModuleHandleA(NULL), pszClass, &wc)) {
        wc.lpfnWndProc = pfnProc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = pszClass;
        RegisterClassA(&wc);
    }
    return CreateWindowA(pszClass, pszTitle, dwStyle, 0, 0, cx, cy, NULL, NULL, GetModuleHandleA(NULL), NULL);
}

// The file must grow past llBytes, not just reach it. A missing file has size -1, so passing 0
// waits for at least one byte.
bool PumpUntilFileHolds(const std::string& path, LONGLONG llBytes, DWORD timeoutMs) {
    for (const double dStart = NowMs(); FileSize(path) <= llBytes;) {
        if (NowMs() - dStart >= timeoutMs) return false;
        PumpMessages(50);
    }
    return true;
}

void PumpMessages(DWORD ms) {
    DWORD end = GetTickCount() + ms;
    // The signed difference keeps the comparison right across a wrap of the tick count.
    while ((LONG)(end - GetTickCount()) > 0) {
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        // Sleeps until input arrives, or 10 ms at most, so the loop neither spins nor overruns its
        // end by much.
        MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
    }
}

namespace {
// The marker folder of cmake/gui_shot.py (Windows path, trailing backslash),
// or "" when the test does not run under it.
std::string ShotDir() {
    const char* dir = std::getenv("KAV_SHOT_DIR");
    if (!dir || !*dir) return "";
    std::string d = dir;
    if (d[0] == '/') d = "Z:" + d;
    for (char& c : d) if (c == '/') c = '\\';
    if (d.back() != '\\') d += '\\';
    return d;
}

// Pumps messages until the file exists or the time is up.
bool WaitForFile(const std::string& path, DWORD timeoutMs) {
    double end = NowMs() + timeoutMs;
    while (!FileExists(path)) {
        if (NowMs() > end) return false;
        PumpMessages(50);
    }
    return true;
}
}  // namespace

void ReadyForScreenshot(DWORD timeoutMs) {
    std::string d = ShotDir();
    if (d.empty()) return;
    // GDI batches drawing calls; flushing puts them on the screen before the picture is asked for.
    GdiFlush();
    WriteWholeFile(d + "ready", "1");
    WaitForFile(d + "done", timeoutMs);
}

Picture TakeScreenshot(const std::string& name, DWORD timeoutMs) {
    Picture picture;
    std::string d = ShotDir();
    if (d.empty()) return picture;
    GdiFlush();
    // A name asked for again gets a new picture, never the last one.
    DeleteFileA((d + "done-" + name).c_str());
    DeleteFileA((d + name + ".bmp").c_str());
    // Written only after the old answers are deleted. The bitmap has to be complete before the
    // done marker appears, since it is loaded as soon as the marker is seen.
    WriteWholeFile(d + "shot-" + name, "1");
    if (WaitForFile(d + "done-" + name, timeoutMs)) picture.Load(d + name + ".bmp");
    return picture;
}

bool Picture::Load(const std::string& path) {
    std::string data = ReadWholeFile(path);
    nWidth = nHeight = 0;
    bits.clear();
    // 54 bytes are the 14-byte file header plus the 40-byte info header, so the fixed offsets read
    // below lie inside the data.
    if (data.size() < 54 || data[0] != 'B' || data[1] != 'M') return false;
    const BYTE* p = reinterpret_cast<const BYTE*>(data.data());
    DWORD offset = *reinterpret_cast<const DWORD*>(p + 10);
    LONG width = *reinterpret_cast<const LONG*>(p + 18);
    LONG height = *reinterpret_cast<const LONG*>(p + 22);
    WORD bitCount = *reinterpret_cast<const WORD*>(p + 28);
    DWORD compression = *reinterpret_cast<const DWORD*>(p + 30);
    if (width <= 0 || height == 0 || (bitCount != 24 && bitCount != 32) ||
        (compression != BI_RGB && compression != BI_BITFIELDS))
        return false;
    bool bottomUp = height > 0;
    LONG rows = bottomUp ? height : -height;
    // Rows in the file are padded to 4 bytes: 5 pixels of 24 bits take 15 bytes and occupy 16.
    size_t bytesPerPixel = bitCount / 8, stride = (size_t(width) * bytesPerPixel + 3) & ~size_t(3);
    if (offset + stride * rows > data.size()) return false;
    nWidth = width;
    nHeight = rows;
    bits.assign(size_t(Stride()) * rows, 0);
    for (LONG y = 0; y < rows; ++y) {  // y: bottom-up row of the result
        // A negative height marks a top-down file, whose rows are turned over here: with 10 rows,
        // result row 0 comes from file row 9. Of a 32-bit pixel only the first three bytes are
        // kept.
        const BYTE* row = p + offset + stride * (bottomUp ? y : rows - 1 - y);
        for (LONG x = 0; x < width; ++x) memcpy(&bits[size_t(y) * Stride() + x * 3], row + x * bytesPerPixel, 3);
    }
    return true;
}

// y counts from the top while the rows are stored bottom-up, so in a picture 10 high y = 0 reads
// stored row 9. The bytes lie in the order blue, green, red.
COLORREF Picture::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= nWidth || y >= nHeight) return CLR_INVALID;
    const BYTE* px = &bits[size_t(nHeight - 1 - y) * Stride() + size_t(x) * 3];
    return RGB(px[2], px[1], px[0]);
}

void ReportWaitRunOut(DWORD dwAskedMs, double dWaitedMs) {
    fprintf(stderr, "[ wait ] no event after %.0f ms (asked %lu ms)\n", dWaitedMs, (unsigned long)dwAskedMs);
}

// The counter's starting point is arbitrary, so only differences between two calls mean anything.
double NowMs() {
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return double(now.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

}  // namespace kavtest
