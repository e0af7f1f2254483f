// Start-up and idle figures of the real program on the prefix's simulated
// Selmora card:
// - time from starting Kavelio.exe to the first live frame handed to the
//   video window's renderer (the deinterlace filter's frame dump appears;
//   Wine's VMR-7 does not bring its frames to the Xvfb screen here, so the
//   screen cannot tell), and to the main window shown maximised;
// - CPU load of the running program with its live preview and nothing else
//   to do (GetProcessTimes of its process over wall time, in percent of one
//   core; the wineserver and the X server are other processes);
// - with a channel count, a channel file TVChannel.txt of that many lines
//   given to each copy: the same start figures, the time the clean exit takes
//   (it writes the file back) and the lines written back;
// - with an item count, a store of that many timed recordings given to each
//   copy (RecordInfo.dat in the scheduling library stand-in's layout): the
//   time from the start to the items listed (the first layout fills the
//   schedule page's list) with the window answering again, and from the left
//   bar's schedule command to the page shown;
// - with a size in megabytes, a settings file ZolMaster.ini of that size
//   given to each copy: the defaults a first start wrote, then a section of
//   numbered keys filling it up (the start reads its keys from it).
//   app_bench.exe [rounds] [seconds] [channels] [items] [settings MB]
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ProgramCopy.h"
#include "SimCaptureFamily.h"
#include "TestSupport.h"
#include "contracts/Quenlib.h"

namespace {

// The store file of the scheduling library stand-in: "QUENLIB1", the count,
// then per item its group, timing record, block size and block. One-time
// items a minute apart, years ahead.
void WriteScheduleStore(const std::string& path, int nItems) {
    std::string bytes = "QUENLIB1";
    auto put = [&](const void* p, size_t cb) { bytes.append(static_cast<const char*>(p), cb); };
    const UINT32 nCount = (UINT32)nItems, nGroup = SCHEDULE_GROUP_RECORDINGS, nSize = SCHEDULE_EXCUTE_SIZE;
    put(&nCount, 4);
    for (int i = 0; i < nItems; ++i) {
        _tagTimingParam timing = {2031, 1 + i / 40000 % 12, 1 + i / 1440 % 28, i / 60 % 24, i % 60, 0, 60, 1, 0, 0};
        _tagExcuteParam excute = {};
        excute.nSize = SCHEDULE_EXCUTE_SIZE;
        excute.nType = SCHEDULE_EXCUTE_TYPE;
        snprintf(excute.szName, sizeof(excute.szName), "Item%d", i);
        lstrcpynA(excute.szFolder, "C:\\Video", sizeof(excute.szFolder));
        lstrcpynA(excute.szShutdown, "FALSE", sizeof(excute.szShutdown));
        lstrcpynA(excute.szSource, "TV", sizeof(excute.szSource));
        excute.nFrequency = 176250;
        lstrcpynA(excute.szChannel, "Chl-00", sizeof(excute.szChannel));
        lstrcpynA(excute.szFormat, "DVD", sizeof(excute.szFormat));
        put(&nGroup, 4);
        put(&timing, sizeof(timing));
        put(&nSize, 4);
        put(&excute, sizeof(excute));
    }
    kavtest::WriteWholeFile(path, bytes);
}

// The schedule page's list (id 14004) in a dialog of the process, shown or
// not.
HWND ScheduleList(DWORD dwProcessId, bool bShown) {
    struct Search {
        DWORD dwPid;
        bool bShown;
        HWND hList;
    } search = {dwProcessId, bShown, NULL};
    EnumWindows(
        [](HWND hTop, LPARAM lParam) -> BOOL {
            Search* s = reinterpret_cast<Search*>(lParam);
            DWORD dwPid = 0;
            GetWindowThreadProcessId(hTop, &dwPid);
            if (dwPid != s->dwPid) return TRUE;
            for (HWND hPage = GetWindow(hTop, GW_CHILD); hPage != NULL; hPage = GetWindow(hPage, GW_HWNDNEXT)) {
                HWND hList = GetDlgItem(hPage, 14004);
                if (hList != NULL && (!s->bShown || (IsWindowVisible(hPage) && IsWindowVisible(hList)))) s->hList = hList;
            }
            return s->hList == NULL;
        },
        (LPARAM)&search);
    return search.hList;
}

// Waits until the list holds the rows and the window answers again (it
// fills the list in its own thread): the time from t0, or -1.
double WaitForScheduleRows(HWND hMain, DWORD dwProcessId, bool bShown, int nRows, double t0) {
    while (kavtest::NowMs() - t0 < 300000) {
        HWND hList = ScheduleList(dwProcessId, bShown);
        DWORD_PTR dwResult = 0;
        if (hList != NULL && SendMessageTimeoutA(hMain, WM_NULL, 0, 0, SMTO_NORMAL, 600000, &dwResult) &&
            (int)SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0) >= nRows)
            return kavtest::NowMs() - t0;
        Sleep(5);
    }
    return -1;
}

// The settings file a first start writes, with a section of numbered keys
// after it up to the size: empty when that start fails.
std::string BigSettingsText(int nMegabytes) {
    kavapp::CProgramCopy copy("app_bench_settings", false);
    if (copy.StartAndWait() == NULL) return std::string();
    copy.Close();
    std::string text = kavtest::ReadWholeFile(copy.SettingsPath());
    if (text.empty()) return text;
    text += "\r\n[Notes]\r\n";
    const size_t cbWanted = (size_t)nMegabytes * 1048576;
    for (int i = 0; text.size() < cbWanted; ++i)
        text += "Note" + std::to_string(i) + "=a line of the user's notes kept in the settings\r\n";
    return text;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

ULONGLONG CpuTime100ns(HANDLE hProcess) {
    FILETIME ftCreate, ftExit, ftKernel, ftUser;
    if (!GetProcessTimes(hProcess, &ftCreate, &ftExit, &ftKernel, &ftUser)) return 0;
    auto ticks = [](const FILETIME& ft) { return (ULONGLONG(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; };
    return ticks(ftKernel) + ticks(ftUser);
}

}  // namespace

int main(int argc, char** argv) {
    int nRounds = argc > 1 ? atoi(argv[1]) : 3;
    double dSeconds = argc > 2 ? atof(argv[2]) : 10;
    const int nChannels = argc > 3 ? atoi(argv[3]) : 0;
    const int nItems = argc > 4 ? atoi(argv[4]) : 0;
    const int nSettingsMB = argc > 5 ? atoi(argv[5]) : 0;
    if (nRounds < 1) nRounds = 1;
    if (dSeconds < 1) dSeconds = 1;
    if (FAILED(SelectSimCaptureFamily(L"Orvanta Selmora Capture"))) {
        printf("cannot choose the simulated card\n");
        return 2;
    }
    kavapp::ForgetIdleRecord();
    std::string settings;
    if (nSettingsMB > 0) {
        settings = BigSettingsText(nSettingsMB);
        if (settings.empty()) {
            printf("no settings file from a first start\n");
            return 2;
        }
        printf("settings file of %zu bytes\n", settings.size());
    }
    std::vector<double> firstFrame, mainWindow, cpuLoad, exitTime, scheduleFill, schedulePage;
    for (int r = 0; r < nRounds; ++r) {
        kavapp::CProgramCopy copy("app_bench", false);
        const std::string channelFile = copy.Folder() + "TVChannel.txt";
        if (nChannels > 0) {
            std::string text = "[Channel]\r\n";
            for (int i = 0; i < nChannels; ++i)
                text += std::to_string(i) + "=" + std::to_string(48250 + (i % 1000) * 8000) + ",Chl-" +
                        std::to_string(i) + "," + (i % 3 == 0 ? "3" : "1") + "\r\n";
            kavtest::WriteWholeFile(channelFile, text);
        }
        if (nItems > 0) WriteScheduleStore(copy.Folder() + "RecordInfo.dat", nItems);
        if (!settings.empty()) kavtest::WriteWholeFile(copy.SettingsPath(), settings);
        double t0 = kavtest::NowMs();
        if (!copy.Start()) {
            printf("round %d: the program does not start\n", r + 1);
            continue;
        }
        double dFrame = -1, dWindow = -1;
        const double dWaitMs = nChannels > 0 || nSettingsMB > 0 ? 600000 : 60000;
        while (kavtest::NowMs() - t0 < dWaitMs && (dFrame < 0 || dWindow < 0)) {
            if (dFrame < 0 && kavtest::FileExists(copy.FramePath())) dFrame = kavtest::NowMs() - t0;
            if (dWindow < 0 && !kavapp::MainWindows(copy.ProcessId()).empty() &&
                IsZoomed(kavapp::MainWindows(copy.ProcessId())[0]))
                dWindow = kavtest::NowMs() - t0;
            if (WaitForSingleObject(copy.Process(), 2) == WAIT_OBJECT_0) break;
        }
        printf("round %d: main window after %.0f ms, first frame after %.0f ms\n", r + 1, dWindow, dFrame);
        if (dFrame >= 0) firstFrame.push_back(dFrame);
        if (dWindow >= 0) mainWindow.push_back(dWindow);
        const std::vector<HWND> mains = kavapp::MainWindows(copy.ProcessId());
        if (nItems > 0 && !mains.empty()) {
            // The first layout lists the store's items; then the left bar's
            // command shows the page.
            const double dFilled = WaitForScheduleRows(mains[0], copy.ProcessId(), false, nItems, t0);
            const double tOpen = kavtest::NowMs();
            PostMessageA(mains[0], WM_COMMAND, 4006, 0);
            const double dPage = WaitForScheduleRows(mains[0], copy.ProcessId(), true, nItems, tOpen);
            printf("round %d: %d items listed and the window answering %.0f ms after the start; the page shown "
                   "%.0f ms after its command\n",
                   r + 1, nItems, dFilled, dPage);
            if (dFilled >= 0) scheduleFill.push_back(dFilled);
            if (dPage >= 0) schedulePage.push_back(dPage);
        }
        if (dFrame >= 0) {
            kavtest::PumpMessages(2000);  // past the start-up work
            ULONGLONG nCpu0 = CpuTime100ns(copy.Process());
            double tCpu0 = kavtest::NowMs();
            kavtest::PumpMessages(DWORD(dSeconds * 1000));
            double dWallMs = kavtest::NowMs() - tCpu0;
            double dLoad = 100.0 * double(CpuTime100ns(copy.Process()) - nCpu0) / 10000.0 / dWallMs;
            printf("round %d: CPU load with the live preview %.1f %% of one core over %.0f s\n", r + 1, dLoad,
                   dSeconds);
            cpuLoad.push_back(dLoad);
        }
        const double tClose = kavtest::NowMs();
        const int nExit = copy.Close(600000);
        const double dExit = kavtest::NowMs() - tClose;
        if (nChannels > 0) {
            const std::string back = kavtest::ReadWholeFile(channelFile);
            size_t nLines = 0;
            for (char c : back) nLines += c == '\n' ? 1 : 0;
            printf("round %d: exit code %d after %.0f ms; %zu channel lines written back\n", r + 1, nExit, dExit,
                   nLines ? nLines - 1 : 0);
            if (nExit == 0) exitTime.push_back(dExit);
        }
    }
    SelectSimCaptureFamily(NULL);
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    printf("start to first live frame at the renderer: median %.0f ms (%d rounds)\n", Median(firstFrame),
           (int)firstFrame.size());
    printf("start to main window shown maximised: median %.0f ms\n", Median(mainWindow));
    printf("CPU load of the idle program with preview: median %.1f %% of one core (%lu processors)\n",
           Median(cpuLoad), si.dwNumberOfProcessors);
    if (nChannels > 0) printf("clean exit with %d channels: median %.0f ms\n", nChannels, Median(exitTime));
    if (nItems > 0)
        printf("%d timed items: listed at the start after %.0f ms, the schedule page shown after %.0f ms (medians)\n",
               nItems, Median(scheduleFill), Median(schedulePage));
    return firstFrame.empty() ? 1 : 0;
}
