// The entries of Kestrum.dll, by ordinal (contracts/Kestrum.h): media information
// of one open file, and one timeline of segments rendered into a new file.
//
// Test controls, read at every call:
//   KAV_KESTRUM_LOG        file that gets one line per call:
//                          open <file> -> r | close | info -> r | begin <name> -> r |
//                          add <file> <start> <end> <flags1> <flags2> -> r | release |
//                          render <output> <mode> -> r
//   KAV_KESTRUM_FAIL       calls that fail, separated by ',' or ';': open, info, begin, add, render
//   KAV_KESTRUM_RENDER_MS  a render takes at least this long (its progress spread over it)
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "AviInfo.h"
#include "contracts/Kestrum.h"
#include "MpegIndex.h"
#include "MpegJoiner.h"

namespace {

// Gives an empty string for an unset variable and also for one that does not fit: the call then
// returns the size it needs, which is at least sizeof(sz), and sz is not used.
std::string Env(const char* pszName) {
    char sz[2048];
    DWORD cch = GetEnvironmentVariableA(pszName, sz, sizeof(sz));
    return cch == 0 || cch >= sizeof(sz) ? std::string() : std::string(sz, cch);
}

// Commas around both the list and the name make whole names match: "open;render" becomes
// ",open,render,", where "render" is found but "rend" is not. Blanks are not trimmed.
BOOL Forced(const char* pszCall) {
    std::string list = "," + Env("KAV_KESTRUM_FAIL") + ",";
    for (char& c : list)
        if (c == ';') c = ',';
    return list.find("," + std::string(pszCall) + ",") != std::string::npos;
}

// g_csState guards the open file and the timeline, g_csLog the appending of log lines. The exports
// call Log after leaving g_csState, so the two are not held together and slow log writes do not
// block state changes.
CRITICAL_SECTION g_csLog, g_csState;

void Log(const char* pszFormat, ...) {
    std::string path = Env("KAV_KESTRUM_LOG");
    if (path.empty()) return;
    char line[4096];
    va_list args;
    va_start(args, pszFormat);
    // The two bytes held back leave room for the newline that strcat adds to a line cut at full
    // length.
    vsnprintf(line, sizeof(line) - 2, pszFormat, args);
    va_end(args);
    strcat(line, "\n");
    EnterCriticalSection(&g_csLog);
    if (FILE* f = fopen(path.c_str(), "ab")) {
        fputs(line, f);
        fclose(f);
    }
    LeaveCriticalSection(&g_csLog);
}

// The file of ordinal 1.
CMappedFile g_openFile;
// Doubles as the sign that a file is open: KestrumGetMediaInfo refuses to run while it is empty.
std::string g_strOpenFile;

// The timeline of ordinals 11..14.
BOOL g_bTimeline = FALSE;
std::vector<JoinSegment> g_timeline;

struct ProgressContext {
    KestrumProgressProc pfn;
    DWORD dwMinMs;
};

void OnProgress(void* pContext, int nPercent) {
    ProgressContext* p = (ProgressContext*)pContext;
    // Each report sleeps a hundredth of the minimum, so 500 gives 5 ms per report. The division
    // drops remainders, and the total depends on how many reports arrive.
    if (p->dwMinMs) Sleep(p->dwMinMs / 100);
    if (p->pfn) p->pfn(nPercent);
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD dwReason, LPVOID) {
    if (dwReason == DLL_PROCESS_ATTACH) {
        // The exports enter these sections without a check, so both must be ready before the first
        // call.
        InitializeCriticalSection(&g_csLog);
        InitializeCriticalSection(&g_csState);
    }
    return TRUE;
}

extern "C" {

// The previous file is closed before the new one is tried, so a failed open leaves no file open.
int __cdecl KestrumOpen(const char* pszFile) {
    EnterCriticalSection(&g_csState);
    g_openFile.Close();
    g_strOpenFile.clear();
    int r = 0;
    if (pszFile && !Forced("open") && g_openFile.Open(pszFile)) {
        g_strOpenFile = pszFile;
        r = 1;
    }
    LeaveCriticalSection(&g_csState);
    Log("open %s -> %d", pszFile ? pszFile : "(null)", r);
    return r;
}

void __cdecl KestrumClose() {
    EnterCriticalSection(&g_csState);
    g_openFile.Close();
    g_strOpenFile.clear();
    LeaveCriticalSection(&g_csState);
    Log("close");
}

// Holds the state lock during the whole parse, because a close on another thread would unmap the
// bytes being read. The index is built anew at each call. On failure pInfo may already have been
// changed.
int __cdecl KestrumGetMediaInfo(MediaInfo* pInfo) {
    int r = 0;
    EnterCriticalSection(&g_csState);
    if (pInfo && !g_strOpenFile.empty() && !Forced("info")) {
        CMpegIndex index;
        if (ReadAviInfo(g_openFile.Data(), g_openFile.Size(), pInfo)) {
            r = 1;
        } else if (index.Build(g_openFile.Data(), g_openFile.Size())) {
            index.FillMediaInfo(pInfo, g_openFile.Size());
            r = 1;
        }
    }
    LeaveCriticalSection(&g_csState);
    Log("info -> %d", r);
    return r;
}

// Starts over without needing a release: segments of an earlier timeline are dropped. A forced
// failure leaves the existing timeline as it was. The name is used for the log alone.
int __cdecl KestrumBeginTimeline(const char* pszName) {
    int r = 0;
    if (!Forced("begin")) {
        EnterCriticalSection(&g_csState);
        g_timeline.clear();
        g_bTimeline = TRUE;
        LeaveCriticalSection(&g_csState);
        r = 1;
    }
    Log("begin %s -> %d", pszName ? pszName : "(null)", r);
    return r;
}

// Fails without a begun timeline. The file is not opened here, so success says nothing about
// whether it can be read.
int __cdecl KestrumAddSegment(const char* pszFile, const ClipSegment* pSegment) {
    int r = 0;
    EnterCriticalSection(&g_csState);
    if (g_bTimeline && pszFile && pSegment && !Forced("add")) {
        g_timeline.push_back({pszFile, *pSegment});
        r = 1;
    }
    LeaveCriticalSection(&g_csState);
    Log("add %s %.3f %.3f %lu %lu -> %d", pszFile ? pszFile : "(null)", pSegment ? pSegment->dStart : 0.0,
        pSegment ? pSegment->dEnd : 0.0, pSegment ? pSegment->dwFlags1 : 0ul, pSegment ? pSegment->dwFlags2 : 0ul, r);
    return r;
}

void __cdecl KestrumReleaseTimeline() {
    EnterCriticalSection(&g_csState);
    g_timeline.clear();
    g_bTimeline = FALSE;
    LeaveCriticalSection(&g_csState);
    Log("release");
}

// Returns the number of segments, or -1 on failure. The timeline is kept and can be rendered
// again; nMode is merely logged.
int __cdecl KestrumRender(const char* pszOutput, int nMode, KestrumProgressProc pfnProgress) {
    EnterCriticalSection(&g_csState);
    BOOL bTimeline = g_bTimeline;
    // The copy lets the long render run without the lock, and a begin or release in the meantime
    // does not alter its segments.
    std::vector<JoinSegment> segments = g_timeline;
    LeaveCriticalSection(&g_csState);
    int r = -1;
    if (bTimeline && !Forced("render")) {
        ProgressContext context = {pfnProgress, (DWORD)strtoul(Env("KAV_KESTRUM_RENDER_MS").c_str(), NULL, 10)};
        CMpegJoiner joiner;
        if (joiner.Render(segments, pszOutput, OnProgress, &context)) r = (int)segments.size();
    }
    Log("render %s %d -> %d", pszOutput ? pszOutput : "(null)", nMode, r);
    return r;
}

}  // extern "C"
