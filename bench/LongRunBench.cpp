// Hours of use of the real program on the prefix's simulated Selmora card
// (TV source, DVD format), as a user who records several times an hour:
// record start/stop cycles with a channel key every two seconds of live
// picture, time-shift start/stops, then files opened from the media
// browser. After each cycle it prints what the program holds:
// - RSS (the process's working set, which Wine's server reads from the
//   process's /proc status);
// - Windows handles, counted in the system handle table
//   (NtQuerySystemInformation SystemHandleInformation: under Wine
//   GetProcessHandleCount answers 0), with the registry keys among them;
// - threads (a Toolhelp snapshot) and top-level windows;
// - the device enumerations the cycle made: the system device enumerator's
//   class enumerators, all categories and the legacy filter category, read
//   from the program's Wine trace (the script starts the program with the
//   device enumerator's trace channel into the file given here);
// then the growth per hour of each phase after its first cycle.
//   longrun_bench.exe records record_s live_s timeshifts timeshift_s opens play_s [trace_file] [media_folder]
#include <windows.h>

#include <commctrl.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "ProcessHandles.h"
#include "ProgramCopy.h"
#include "SimCaptureFamily.h"
#include "TestSupport.h"

using namespace kavapp;

namespace {

const int c_nCaptureBar = 105, c_nPlaybackBar = 106;
const int c_nRecord = 1035, c_nSnapshot = 4085, c_nStatusList = 4131, c_nStop = 4086;
const int c_nChannelUp = 4090, c_nChannelDown = 4091, c_nTimeShiftStart = 36781, c_nTimeShiftStop = 36779;
const char c_szLegacyCategory[] = "{083863f1-70de-11d0-bd40-00a0c911ce86}";

// The handle table's type number of registry keys: that of a key this
// process opens.
int KeyObjectType() {
    HKEY hKey = NULL;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &hKey) != ERROR_SUCCESS) return -1;
    int nType = -1;
    for (const kavtest::SystemHandleEntry& e : kavtest::SystemHandles())
        if (e.OwnerPid == GetCurrentProcessId() && e.HandleValue == (USHORT)(ULONG_PTR)hKey) nType = e.ObjectType;
    RegCloseKey(hKey);
    return nType;
}

int ThreadCount(DWORD dwPid) {
    HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (hSnap == INVALID_HANDLE_VALUE) return -1;
    THREADENTRY32 te = {sizeof(te)};
    int n = 0;
    for (BOOL b = Thread32First(hSnap, &te); b; b = Thread32Next(hSnap, &te)) n += te.th32OwnerProcessID == dwPid;
    CloseHandle(hSnap);
    return n;
}

struct WindowCount {
    int nAll = 0, nVisible = 0;
};
WindowCount TopLevelWindows(DWORD dwPid) {
    struct Search {
        DWORD dwPid;
        WindowCount count;
    } s = {dwPid, {}};
    EnumWindows(
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            Search* p = reinterpret_cast<Search*>(lParam);
            DWORD dwOwner = 0;
            GetWindowThreadProcessId(hWnd, &dwOwner);
            if (dwOwner == p->dwPid) {
                p->count.nAll++;
                p->count.nVisible += IsWindowVisible(hWnd) ? 1 : 0;
            }
            return TRUE;
        },
        (LPARAM)&s);
    return s.count;
}

// Every window of the process, top-level and child, counted by class.
std::map<std::string, int> WindowClasses(DWORD dwPid) {
    struct Search {
        DWORD dwPid;
        std::map<std::string, int> classes;
    } s = {dwPid, {}};
    auto count = [](HWND hWnd, LPARAM lParam) -> BOOL {
        char sz[128] = "";
        GetClassNameA(hWnd, sz, sizeof(sz));
        reinterpret_cast<Search*>(lParam)->classes[sz]++;
        return TRUE;
    };
    EnumWindows(
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            Search* p = reinterpret_cast<Search*>(lParam);
            DWORD dwOwner = 0;
            GetWindowThreadProcessId(hWnd, &dwOwner);
            if (dwOwner != p->dwPid) return TRUE;
            char sz[128] = "";
            GetClassNameA(hWnd, sz, sizeof(sz));
            p->classes[sz]++;
            EnumChildWindows(
                hWnd,
                [](HWND hChild, LPARAM l) -> BOOL {
                    char szc[128] = "";
                    GetClassNameA(hChild, szc, sizeof(szc));
                    reinterpret_cast<Search*>(l)->classes[szc]++;
                    return TRUE;
                },
                lParam);
            return TRUE;
        },
        (LPARAM)&s);
    (void)count;
    return s.classes;
}

// Class enumerators read from the trace file since the last call.
class CEnumerationCounter {
public:
    explicit CEnumerationCounter(const std::string& path) : m_path(path) {}
    void Take(int* pnAll, int* pnLegacy) {
        *pnAll = *pnLegacy = 0;
        if (m_path.empty()) {
            *pnAll = *pnLegacy = -1;
            return;
        }
        HANDLE h = CreateFileA(m_path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               NULL, OPEN_EXISTING, 0, NULL);
        if (h == INVALID_HANDLE_VALUE) return;
        LARGE_INTEGER li;
        li.QuadPart = m_llOffset;
        SetFilePointerEx(h, li, NULL, FILE_BEGIN);
        std::vector<char> chunk(1 << 20);
        DWORD cbRead = 0;
        while (ReadFile(h, chunk.data(), (DWORD)chunk.size(), &cbRead, NULL) && cbRead > 0) {
            m_llOffset += cbRead;
            m_pending.append(chunk.data(), cbRead);
            size_t nEnd;
            while ((nEnd = m_pending.find('\n')) != std::string::npos) {
                const std::string line = m_pending.substr(0, nEnd);
                m_pending.erase(0, nEnd + 1);
                if (line.find("devenum_factory_CreateClassEnumerator") == std::string::npos) continue;
                (*pnAll)++;
                if (line.find(c_szLegacyCategory) != std::string::npos) (*pnLegacy)++;
            }
        }
        CloseHandle(h);
    }

private:
    std::string m_path;
    LONGLONG m_llOffset = 0;
    std::string m_pending;
};

struct Sample {
    double dSeconds;
    double dRssMb;
    int nHandles, nKeys, nThreads;
    WindowCount windows;
    int nEnumAll, nEnumLegacy;
};

class CBench {
public:
    CBench(CProgramCopy& copy, HWND hMain, const std::string& trace)
        : m_copy(copy), m_hMain(hMain), m_enumerations(trace), m_nKeyType(KeyObjectType()), m_t0(kavtest::NowMs()) {}

    Sample Take() {
        Sample s = {};
        s.dSeconds = (kavtest::NowMs() - m_t0) / 1000.0;
        PROCESS_MEMORY_COUNTERS pmc = {sizeof(pmc)};
        s.dRssMb = GetProcessMemoryInfo(m_copy.Process(), &pmc, sizeof(pmc)) ? pmc.WorkingSetSize / 1048576.0 : -1;
        for (const kavtest::SystemHandleEntry& e : kavtest::SystemHandles()) {
            if (e.OwnerPid != m_copy.ProcessId()) continue;
            s.nHandles++;
            s.nKeys += e.ObjectType == m_nKeyType ? 1 : 0;
        }
        s.nThreads = ThreadCount(m_copy.ProcessId());
        s.windows = TopLevelWindows(m_copy.ProcessId());
        m_enumerations.Take(&s.nEnumAll, &s.nEnumLegacy);
        return s;
    }
    void Print(const char* pszPhase, int n, const Sample& s) {
        printf("%-10s %3d %7.0f s  RSS %7.1f MB  handles %6d (keys %6d)  threads %3d  windows %3d (%d shown)  "
               "enumerations %4d (legacy filters %4d)\n",
               pszPhase, n, s.dSeconds, s.dRssMb, s.nHandles, s.nKeys, s.nThreads, s.windows.nAll, s.windows.nVisible,
               s.nEnumAll, s.nEnumLegacy);
        fflush(stdout);
    }
    // Growth per hour from the first cycle's end to the last one's, and per cycle.
    static void Growth(const char* pszPhase, const std::vector<Sample>& v) {
        if (v.size() < 2) return;
        const Sample &a = v.front(), &b = v.back();
        const double dHours = (b.dSeconds - a.dSeconds) / 3600.0, n = double(v.size() - 1);
        printf("%s after its first cycle (%d cycles, %.1f min): RSS %+.1f MB (%+.1f MB/h, %+.2f MB a cycle), "
               "handles %+d (%+.0f/h, %+.1f a cycle), keys %+d, threads %+d (%+.1f/h), top-level windows %+d\n",
               pszPhase, (int)v.size() - 1, dHours * 60, b.dRssMb - a.dRssMb, (b.dRssMb - a.dRssMb) / dHours,
               (b.dRssMb - a.dRssMb) / n, b.nHandles - a.nHandles, (b.nHandles - a.nHandles) / dHours,
               (b.nHandles - a.nHandles) / n, b.nKeys - a.nKeys, b.nThreads - a.nThreads,
               (b.nThreads - a.nThreads) / dHours, b.windows.nAll - a.windows.nAll);
        int nMin = 1 << 30, nMax = -1;
        for (size_t i = 1; i < v.size(); ++i) {
            nMin = std::min(nMin, v[i].nEnumLegacy);
            nMax = std::max(nMax, v[i].nEnumLegacy);
        }
        printf("%s: legacy filter enumerations a cycle: first %d, later %d to %d\n", pszPhase, v.front().nEnumLegacy,
               nMin, nMax);
        fflush(stdout);
    }
    // Asks the script for the X windows Wine left under its offscreen parent,
    // and prints the program's window classes and handle types whose count
    // changed since the start.
    void AskXWindows(const char* pszWhen) {
        printf("@x %s\n", pszWhen);
        PrintChanged("windows by class", m_classes, WindowClasses(m_copy.ProcessId()));
        PrintChanged("handles by type", m_types, HandleTypes());
        fflush(stdout);
    }
    std::map<std::string, int> m_classes, m_types;

    // The counts that differ from the first ones taken (start: the first call).
    static void PrintChanged(const char* pszWhat, std::map<std::string, int>& start,
                             const std::map<std::string, int>& now) {
        if (start.empty()) start = now;
        std::string changed;
        for (const auto& n : now)
            if (n.second != start[n.first])
                changed += " " + n.first + " " + std::to_string(start[n.first]) + "->" + std::to_string(n.second);
        printf("%s, changed since the start:%s\n", pszWhat, changed.empty() ? " none" : changed.c_str());
    }

    // The program's handles by object type: each one copied into this
    // process for a moment and asked its type's name.
    std::map<std::string, int> HandleTypes() const {
        typedef LONG(WINAPI * QueryObjectFn)(HANDLE, int, PVOID, ULONG, PULONG);
        static QueryObjectFn pfnQueryObject =
            (QueryObjectFn)GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryObject");
        const int c_nObjectTypeInformation = 2;
        std::map<std::string, int> types;
        for (const kavtest::SystemHandleEntry& e : kavtest::SystemHandles()) {
            if (e.OwnerPid != m_copy.ProcessId()) continue;
            HANDLE hCopy = NULL;
            std::string name = "(not copied)";
            if (DuplicateHandle(m_copy.Process(), (HANDLE)(ULONG_PTR)e.HandleValue, GetCurrentProcess(), &hCopy, 0,
                                FALSE, DUPLICATE_SAME_ACCESS)) {
                // A UNICODE_STRING (length in bytes, capacity, buffer) and the rest of the record.
                struct TypeName {
                    USHORT cbLength, cbMax;
                    PWSTR pwsz;
                };
                alignas(8) BYTE info[1024] = {};
                if (pfnQueryObject && pfnQueryObject(hCopy, c_nObjectTypeInformation, info, sizeof(info), NULL) == 0) {
                    const TypeName* pName = reinterpret_cast<const TypeName*>(info);
                    char sz[128] = {};
                    WideCharToMultiByte(CP_ACP, 0, pName->pwsz, pName->cbLength / 2, sz, sizeof(sz) - 1, NULL, NULL);
                    name = sz;
                }
                CloseHandle(hCopy);
            }
            types[name]++;
        }
        return types;
    }

    HWND Bar(int nBar, int nID) const { return GetDlgItem(GetDlgItem(m_hMain, nBar), nID); }
    bool Enabled(int nBar, int nID) const { return IsWindowEnabled(Bar(nBar, nID)) != FALSE; }
    bool Alive() const { return IsWindow(m_hMain) && WaitForSingleObject(m_copy.Process(), 0) == WAIT_TIMEOUT; }
    // Live picture for the time with a channel key every two seconds.
    void LiveWithChannelKeys(double dSeconds) {
        const double tEnd = kavtest::NowMs() + dSeconds * 1000;
        while (kavtest::NowMs() < tEnd && Alive()) {
            PostMessageA(m_hMain, WM_COMMAND, (m_nKeys++ / 3) % 2 ? c_nChannelDown : c_nChannelUp, 0);
            kavtest::PumpMessages(DWORD(std::min(2000.0, std::max(0.0, tEnd - kavtest::NowMs()))));
        }
    }

    CProgramCopy& m_copy;
    HWND m_hMain;
    CEnumerationCounter m_enumerations;
    int m_nKeyType;
    double m_t0;
    int m_nKeys = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const int nRecords = argc > 1 ? atoi(argv[1]) : 6;
    const double dRecordS = argc > 2 ? atof(argv[2]) : 20;
    const double dLiveS = argc > 3 ? atof(argv[3]) : 10;
    const int nTimeShifts = argc > 4 ? atoi(argv[4]) : 2;
    const double dTimeShiftS = argc > 5 ? atof(argv[5]) : 30;
    const int nOpens = argc > 6 ? atoi(argv[6]) : 6;
    const double dPlayS = argc > 7 ? atof(argv[7]) : 3;
    const std::string trace = argc > 8 ? argv[8] : "";
    const std::string media = argc > 9 ? argv[9] : "";
    if (FAILED(SelectSimCaptureFamily(L"Orvanta Selmora Capture"))) {
        printf("cannot choose the simulated card\n");
        return 2;
    }
    ForgetIdleRecord();
    CProgramCopy copy("longrun_bench", false);
    const std::string rec = copy.Folder() + "rec\\";
    // The browser's video folder is the record folder, as in a new
    // installation: it lists each recording when it stops. The files the
    // script made are there from the start.
    CreateDirectoryA(rec.c_str(), NULL);
    for (const char* pszClip : {"clip2.mpg", "clip.avi"})
        if (!media.empty()) CopyFileA((media + "\\" + pszClip).c_str(), (rec + pszClip).c_str(), FALSE);
    copy.WriteTvCardSettings("dvd", rec,
                             {{"TVSet", "channel", "0"}, {"ShowPic", "ShowPicType", "2"}, {"ShowPic", "VideoDirectory", rec}});
    copy.WriteChannelFile({{49750, 1}, {176250, 1}, {216250, 1}, {77250, 1}, {85250, 1}, {168250, 1}});
    std::vector<std::pair<std::string, std::string>> env;
    // KAV_LONGRUN_WINEDEBUG adds trace channels (the device enumerator's is always there).
    const char* pszMore = getenv("KAV_LONGRUN_WINEDEBUG");
    if (!trace.empty()) env.push_back({"WINEDEBUG", std::string("-all,trace+devenum") + (pszMore ? std::string(",") + pszMore : "")});
    HWND hMain = copy.StartAndWait(env);
    if (hMain == NULL) {
        printf("the program does not start\n");
        return 1;
    }
    CBench bench(copy, hMain, trace);
    kavtest::PumpMessages(3000);
    Sample start = bench.Take();
    bench.Print("start", 0, start);
    bench.AskXWindows("start");

    std::vector<Sample> records;
    for (int i = 1; i <= nRecords && bench.Alive(); ++i) {
        if (!ClickControl(bench.Bar(c_nPlaybackBar, c_nRecord)) ||
            !WaitFor([&] { return !bench.Enabled(c_nPlaybackBar, c_nSnapshot); }, 30000)) {
            printf("record %d: the recording does not start\n", i);
            break;
        }
        kavtest::PumpMessages(DWORD(dRecordS * 1000));
        if (!ClickControl(bench.Bar(c_nPlaybackBar, c_nRecord)) ||
            !WaitFor([&] { return bench.Enabled(c_nPlaybackBar, c_nSnapshot); }, 60000)) {
            printf("record %d: the recording does not stop\n", i);
            break;
        }
        bench.LiveWithChannelKeys(dLiveS);
        records.push_back(bench.Take());
        bench.Print("record", i, records.back());
    }
    bench.AskXWindows("after the recordings");

    std::vector<Sample> shifts;
    for (int i = 1; i <= nTimeShifts && bench.Alive(); ++i) {
        PostMessageA(hMain, WM_COMMAND, c_nTimeShiftStart, 0);
        if (!WaitFor([&] { return !bench.Enabled(c_nPlaybackBar, c_nSnapshot) && !bench.Enabled(c_nPlaybackBar, c_nChannelUp); },
                     30000)) {
            printf("time shift %d: does not start\n", i);
            break;
        }
        kavtest::PumpMessages(DWORD(dTimeShiftS * 1000));
        PostMessageA(hMain, WM_COMMAND, c_nTimeShiftStop, 0);
        if (!WaitFor([&] { return bench.Enabled(c_nPlaybackBar, c_nSnapshot) && bench.Enabled(c_nPlaybackBar, c_nChannelUp); },
                     60000)) {
            printf("time shift %d: does not stop\n", i);
            break;
        }
        kavtest::PumpMessages(2000);
        shifts.push_back(bench.Take());
        bench.Print("timeshift", i, shifts.back());
    }
    bench.AskXWindows("after the time shifts");

    std::vector<Sample> opens;
    const Sample beforeOpens = bench.Take();
    int nShown = 0;  // the files the opens take in turn
    if (nOpens > 0) {
        HWND hList = ShowMediaVideoList(hMain);
        const int nFiles = hList ? (int)SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0) : 0;
        if (nFiles <= 0) printf("no file in the media browser\n");
        std::vector<std::string> names = hList ? ListViewTexts(hList) : std::vector<std::string>();
        // The first items, which the list shows without scrolling (a double
        // click goes to the item's place in an unscrolled list).
        nShown = std::min(nFiles, 4);
        for (int i = 1; i <= nOpens && nFiles > 0 && bench.Alive(); ++i) {
            const int nItem = (i - 1) % nShown;
            DoubleClickListItem(hList, nItem);
            HWND hStatus = bench.Bar(c_nCaptureBar, c_nStatusList);
            const std::string name = nItem < (int)names.size() ? names[nItem] : "";
            // The capture bar's first status row names the file playing.
            bool bPlaying = WaitFor(
                [&] {
                    std::vector<std::string> rows = ListViewTexts(hStatus);
                    return !rows.empty() && !name.empty() && rows[0].find(name.substr(0, name.rfind('.'))) != std::string::npos;
                },
                30000);
            if (!bPlaying) printf("open %d: %s does not play\n", i, name.c_str());
            kavtest::PumpMessages(DWORD(dPlayS * 1000));
            opens.push_back(bench.Take());
            bench.Print("open", i, opens.back());
        }
        ClickControl(bench.Bar(c_nPlaybackBar, c_nStop));
        kavtest::PumpMessages(2000);
    }
    bench.AskXWindows("after the file opens");
    Sample end = bench.Take();
    bench.Print("end", 0, end);

    printf("\n");
    CBench::Growth("recordings", records);
    CBench::Growth("time shifts", shifts);
    if (!opens.empty()) {
        const Sample& last = opens.back();
        printf("file opens: %d opens grew RSS %+.1f MB in all (from before the first), handles %+d, threads %+d, "
               "top-level windows %+d (%d shown)\n",
               (int)opens.size(), last.dRssMb - beforeOpens.dRssMb, last.nHandles - beforeOpens.nHandles,
               last.nThreads - beforeOpens.nThreads, last.windows.nAll - beforeOpens.windows.nAll,
               last.windows.nVisible - beforeOpens.windows.nVisible);
        // The files take turns, each with a working set of its own while it
        // plays: the first turn of all the files beside the last turn.
        const int n = nShown;
        if (n > 0 && (int)opens.size() >= 2 * n) {
            double dFirst = 0, dLast = 0;
            for (int i = 0; i < n; ++i) {
                dFirst += opens[i].dRssMb / n;
                dLast += opens[opens.size() - n + i].dRssMb / n;
            }
            printf("file opens: the %d files' last turn beside their first (%d opens later): RSS %+.1f MB on "
                   "average\n",
                   n, (int)opens.size() - n, dLast - dFirst);
        }
    }
    const int nExit = copy.Close(120000);
    printf("exit code %d\n", nExit);
    SelectSimCaptureFamily(NULL);
    return nExit == 0 ? 0 : 1;
}
