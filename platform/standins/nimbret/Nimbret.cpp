// The tray program Nimbret as the main program meets it: a window titled
// "托盘程序" that ends on WM_TRAY_QUIT (0x803) and a second one titled
// "Nimbret". It logs what it receives and the main window's handle it reads
// from the shared block "OrvantaDV", one line each, to the file named by
// KAV_NIMBRET_LOG (else Nimbret.log beside itself).
// KAV_NIMBRET_HANG=<ms> makes it answer WM_TRAY_QUIT only after that long,
// as a hung tray window would.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

namespace {
const UINT c_nTrayQuit = 0x803;
const UINT_PTR c_nWatchTimer = 1;
char g_szLog[MAX_PATH];
DWORD g_dwLastHandle = 0xFFFFFFFF;

void Log(const char* pszFormat, ...) {
    FILE* f = fopen(g_szLog, "a");
    if (f == NULL) return;
    va_list args;
    va_start(args, pszFormat);
    vfprintf(f, pszFormat, args);
    va_end(args);
    fputc('\n', f);
    fclose(f);
}

// Logs the handle in "OrvantaDV" when it changed since the last look.
void WatchSharedBlock() {
    HANDLE hMapping = OpenFileMappingA(FILE_MAP_READ, FALSE, "OrvantaDV");
    DWORD dwHandle = 0;
    if (hMapping != NULL) {
        const DWORD* pView = (const DWORD*)MapViewOfFile(hMapping, FILE_MAP_READ, 0, 0, sizeof(DWORD));
        if (pView != NULL) {
            dwHandle = *pView;
            UnmapViewOfFile(pView);
        }
        CloseHandle(hMapping);
    }
    if (dwHandle == g_dwLastHandle) return;
    g_dwLastHandle = dwHandle;
    if (hMapping == NULL)
        Log("OrvantaDV none");
    else
        Log("OrvantaDV 0x%08lX", dwHandle);
}

LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
    case WM_TIMER:
        WatchSharedBlock();
        return 0;
    case c_nTrayQuit: {
        Log("WM_TRAY_QUIT %lu %ld", (unsigned long)wParam, (long)lParam);
        const char* pszHang = getenv("KAV_NIMBRET_HANG");
        if (pszHang != NULL && atoi(pszHang) > 0) Sleep((DWORD)atoi(pszHang));
        PostQuitMessage(0);
        return 0;
    }
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}
}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int) {
    const char* pszLog = getenv("KAV_NIMBRET_LOG");
    if (pszLog != NULL && *pszLog) {
        lstrcpynA(g_szLog, pszLog, MAX_PATH);
    } else {
        GetModuleFileNameA(NULL, g_szLog, MAX_PATH);
        char* pSlash = strrchr(g_szLog, '\\');
        lstrcpyA(pSlash != NULL ? pSlash + 1 : g_szLog, "Nimbret.log");
    }
    WNDCLASSA wc = {};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = hInstance;
    wc.lpszClassName = "KavNimbret";
    RegisterClassA(&wc);
    // Both windows stay hidden, as a tray program's are.
    HWND hTray = CreateWindowExA(0, wc.lpszClassName, "托盘程序", WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL, hInstance, NULL);
    HWND hNamed = CreateWindowExA(0, wc.lpszClassName, "Nimbret", WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL, hInstance, NULL);
    if (hTray == NULL || hNamed == NULL) return 1;
    char szSelf[MAX_PATH] = {0};
    GetModuleFileNameA(NULL, szSelf, MAX_PATH);
    Log("start %lu %s", GetCurrentProcessId(), szSelf);
    WatchSharedBlock();
    SetTimer(hTray, c_nWatchTimer, 200, NULL);
    MSG msg;
    while (GetMessageA(&msg, NULL, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    Log("end");
    return 0;
}
