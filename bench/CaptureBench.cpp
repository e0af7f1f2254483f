// Live capture figures on the prefix's simulated Selmora card, through the
// exported engine API only:
// - time from Export_Zol_Run to the first video frame handed to the renderer
//   of the window: Export_Zol_SnapToFile is asked every 2 ms for a BMP of the
//   picture the deinterlace filter last passed to the renderer, and the first
//   one that is written marks the frame (Wine's VMR-7 presents through
//   Direct3D, whose pictures never reach the Xvfb screen here, so the
//   window's pixels cannot tell);
// - CPU load of this process (GetProcessTimes over wall time, in percent of
//   one core) while the card's preview runs, while it records to AVI and
//   MPEG-2, while the DV camcorder's preview runs and while it records to AVI.
//   capture_bench.exe [rounds] [seconds] [all|preview]
// "preview" stops after the card's preview (bench/profile_capture.sh profiles
// that phase alone).
// The program chooses the simulated card for a second copy of itself, which
// does the measuring, and gives the prefix its default card back afterwards.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "EngineApi.h"
#include "SimCaptureFamily.h"

namespace {

const COLORREF c_crEmpty = RGB(255, 0, 255);  // the window's own colour
const int c_nWidth = 640, c_nHeight = 480;

double Now() {
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart / f.QuadPart;
}

void Pump() {
    MSG msg;
    while (PeekMessage(&msg, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

void PumpFor(double dSeconds) {
    double dEnd = Now() + dSeconds;
    while (Now() < dEnd) {
        Pump();
        Sleep(5);
    }
}

LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hWnd, uMsg, wParam, lParam);
}

// Whether the preview has handed a frame to the renderer: a snapshot of it
// can be written.
bool FrameShown(void* hEngine, const std::string& strProbe) {
    DeleteFileA(strProbe.c_str());
    return Export_Zol_SnapToFile(hEngine, NULL, MMS_TUNER, strProbe.c_str(), 1, 0) == 1;
}

// CPU time of this process over a stretch of wall time, in percent of one core.
double CpuLoad(double dSeconds) {
    FILETIME ftCreate, ftExit, k0, u0, k1, u1;
    GetProcessTimes(GetCurrentProcess(), &ftCreate, &ftExit, &k0, &u0);
    double t0 = Now();
    PumpFor(dSeconds);
    GetProcessTimes(GetCurrentProcess(), &ftCreate, &ftExit, &k1, &u1);
    double dWall = Now() - t0;
    auto ticks = [](const FILETIME& ft) { return ((ULONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime; };
    double dCpu = (double)(ticks(k1) - ticks(k0) + ticks(u1) - ticks(u0)) / 1e7;
    return 100.0 * dCpu / dWall;
}

// CPU load while the source records in the format; the file is removed.
void MeasureRecording(void* hEngine, MMSource nSource, TVRecordFormat nFormat, const char* pszName,
                      const char* pszFile, double dSeconds) {
    char szTemp[MAX_PATH];
    GetTempPathA(MAX_PATH, szTemp);
    std::string strPath = std::string(szTemp) + pszFile;
    DeleteFileA(strPath.c_str());
    Export_Zol_SetRecdDispQuality(hEngine, nSource, GOODDISPLAY_GOOD);
    Export_Zol_SetRecordFormat(hEngine, nSource, nFormat);
    Export_Zol_SetRecordFilePath(hEngine, nSource, strPath.c_str());
    if (!Export_Zol_StartRecord(hEngine, nSource)) {
        printf("CPU load, %s recording: not measured (StartRecord refused)\n", pszName);
        return;
    }
    PumpFor(1.0);
    double dLoad = CpuLoad(dSeconds);
    long lStop = Export_Zol_StopRecord(hEngine, nSource);
    WIN32_FILE_ATTRIBUTE_DATA fa = {};
    GetFileAttributesExA(strPath.c_str(), GetFileExInfoStandard, &fa);
    printf("CPU load, %s recording: %.1f %% of one core over %.0f s (file %lu bytes, stop %ld)\n", pszName, dLoad,
           dSeconds, fa.nFileSizeLow, lStop);
    DeleteFileA(strPath.c_str());
}

int Measure(int nRounds, double dSeconds, bool bPreviewOnly) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = GetModuleHandle(NULL);
    wc.hbrBackground = CreateSolidBrush(c_crEmpty);
    wc.lpszClassName = "KavCaptureBench";
    RegisterClassA(&wc);
    HWND hWnd = CreateWindowExA(0, wc.lpszClassName, "capture bench", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                c_nWidth, c_nHeight, NULL, NULL, wc.hInstance, NULL);
    PumpFor(0.5);

    double t0 = Now();
    void* hEngine = Export_Zol_CreateMediaPlayer(EMPMS_CAPTURE);
    double dCreate = Now() - t0;
    if (!hEngine || !Export_Zol_IsHaveCard(hEngine, MMS_TUNER)) {
        printf("no capture card found\n");
        if (hEngine) Export_Zol_DestoryMediaPlayer(hEngine);
        DestroyWindow(hWnd);
        return 1;
    }
    printf("engine created and card found in %.0f ms\n", dCreate * 1000);
    Export_Zol_SetDisplayWindow(hEngine, MMS_TUNER, hWnd, hWnd);
    Export_Zol_SetVidoViewSize(hEngine, MMS_TUNER, 1);

    char szTemp[MAX_PATH];
    GetTempPathA(MAX_PATH, szTemp);
    std::string strProbe = std::string(szTemp) + "kav_bench_probe.bmp";
    std::vector<double> firstFrame;
    int nMissed = 0;
    for (int r = 0; r < nRounds; r++) {
        Export_Zol_Stop(hEngine, MMS_TUNER, 1);
        PumpFor(0.2);
        double tRun = Now();
        int nRun = Export_Zol_Run(hEngine, MMS_TUNER, 0);
        double dSeen = -1;
        while (Now() - tRun < 10.0) {
            Pump();
            if (FrameShown(hEngine, strProbe)) {
                dSeen = Now() - tRun;
                break;
            }
            Sleep(2);
        }
        if (dSeen < 0) {
            nMissed++;
            printf("round %d: Run gave %d, no frame within 10 s\n", r + 1, nRun);
        } else {
            firstFrame.push_back(dSeen * 1000);
        }
    }
    if (!firstFrame.empty()) {
        std::sort(firstFrame.begin(), firstFrame.end());
        printf("Run to first frame at the renderer: median %.0f ms, min %.0f ms, max %.0f ms (%d rounds, %d missed)\n",
               firstFrame[firstFrame.size() / 2], firstFrame.front(), firstFrame.back(), (int)firstFrame.size(),
               nMissed);
    }

    if (Export_Zol_GetGraphState(hEngine, MMS_TUNER) == 1) {
        PumpFor(1.0);
        double tFrom = Now();
        double dLoad = CpuLoad(dSeconds);
        printf("CPU load, preview running: %.1f %% of one core over %.0f s\n", dLoad, dSeconds);
        // Wine's performance counter is the host's raw monotonic clock: a
        // profiler on that clock cuts out this stretch with these times.
        printf("preview measured from %.6f to %.6f s of the performance counter\n", tFrom, tFrom + dSeconds);
    } else {
        printf("CPU load, preview: not measured (preview not running)\n");
    }

    DeleteFileA(strProbe.c_str());
    if (bPreviewOnly) {
        Export_Zol_DestoryMediaPlayer(hEngine);
        DestroyWindow(hWnd);
        return 0;
    }
    MeasureRecording(hEngine, MMS_TUNER, TVRF_AVI, "card AVI", "kav_bench.avi", dSeconds);
    MeasureRecording(hEngine, MMS_TUNER, TVRF_MPEG2, "card MPEG-2", "kav_bench.mpg", dSeconds);
    MeasureRecording(hEngine, MMS_TUNER, TVRF_DVD, "card DVD", "kav_bench_dvd.mpg", dSeconds);
    MeasureRecording(hEngine, MMS_TUNER, TVRF_MPEG4, "card MPEG-4", "kav_bench_mpeg4.avi", dSeconds);
    Export_Zol_Stop(hEngine, MMS_TUNER, 1);

    // The DV camcorder: preview, then an AVI recording.
    Export_Zol_SetDisplayWindow(hEngine, MMS_DV1394, hWnd, hWnd);
    if (Export_Zol_IsHaveCard(hEngine, MMS_DV1394) && Export_Zol_Run(hEngine, MMS_DV1394, 0) &&
        Export_Zol_GetGraphState(hEngine, MMS_DV1394) == 1) {
        PumpFor(1.0);
        printf("CPU load, DV preview running: %.1f %% of one core over %.0f s\n", CpuLoad(dSeconds), dSeconds);
        MeasureRecording(hEngine, MMS_DV1394, TVRF_AVI, "DV AVI", "kav_bench_dv.avi", dSeconds);
        Export_Zol_Stop(hEngine, MMS_DV1394, 1);
    } else {
        printf("CPU load, DV preview: not measured (no DV preview)\n");
    }
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    printf("(%lu processors)\n", si.dwNumberOfProcessors);

    Export_Zol_DestoryMediaPlayer(hEngine);
    DestroyWindow(hWnd);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && strcmp(argv[1], "--measure") == 0) {
        int nRounds = argc >= 3 ? atoi(argv[2]) : 5;
        double dSeconds = argc >= 4 ? atof(argv[3]) : 5.0;
        bool bPreviewOnly = argc >= 5 && strcmp(argv[4], "preview") == 0;
        return Measure(nRounds < 1 ? 1 : nRounds, dSeconds < 1 ? 1 : dSeconds, bPreviewOnly);
    }
    // The simulated card is chosen per process: measure in a second copy.
    if (FAILED(SelectSimCaptureFamily(L"Orvanta Selmora Capture"))) {
        printf("cannot choose the simulated card\n");
        return 2;
    }
    char szExe[MAX_PATH];
    GetModuleFileNameA(NULL, szExe, MAX_PATH);
    std::string strCmd = std::string("\"") + szExe + "\" --measure";
    for (int i = 1; i < argc; i++) strCmd += std::string(" ") + argv[i];
    STARTUPINFOA si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    DWORD dwCode = 3;
    fflush(stdout);
    if (CreateProcessA(NULL, &strCmd[0], NULL, NULL, TRUE, 0, NULL, NULL, &si, &pi)) {
        WaitForSingleObject(pi.hProcess, INFINITE);
        GetExitCodeProcess(pi.hProcess, &dwCode);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    SelectSimCaptureFamily(NULL);
    return (int)dwCode;
}
