/*
 * Runs a private copy of the program from a temporary folder as a separate process, then drives
 * and reads it from outside through window messages, injected keys, remote memory and screenshots.
 * A CProgramCopy fills the folder, takes settings, starts the process and waits for its main
 * window. The free functions then work from its process id or a window handle. Start notes each
 * new process id in a set shared by all copies, and Close and Kill take it out, so a later Start
 * knows which running copies to wait for. Destruction ends the processes before it deletes the
 * folder.
 */
#include "ProgramCopy.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <set>

#include "TestCard.h"
#include "TestSupport.h"
#include "Watchdog.h"

namespace kavapp {

namespace {
// Folder of the built programs (KAV_APP_BIN, Windows path).
std::string BinFolder() {
    // An unset or empty variable falls back to the test module's own folder. The result ends in a
    // backslash because callers append file names directly.
    const char* psz = getenv("KAV_APP_BIN");
    std::string s = psz && *psz ? psz : kavtest::ModuleFolder();
    if (s.back() != '\\') s += '\\';
    return s;
}

// Ends the tray programs started from the folder (their log names their
// process ids).
void EndTrayPrograms(const std::string& strLog) {
    std::string text = kavtest::ReadWholeFile(strLog);
    // The offset 6 is the length of "start ", and strtoul stops at the first character that is no
    // digit: "start 312 x" gives process 312.
    for (size_t pos = text.find("start "); pos != std::string::npos; pos = text.find("start ", pos + 1)) {
        DWORD dwPid = strtoul(text.c_str() + pos + 6, NULL, 10);
        HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, dwPid);
        // A process that has already ended can no longer be opened, so it is passed over.
        if (h == NULL) continue;
        TerminateProcess(h, 0);
        // TerminateProcess only begins the end. The wait lets the process release its files before
        // the destructor deletes the folder.
        WaitForSingleObject(h, 5000);
        CloseHandle(h);
    }
}

// The copies started here that the test has not asked to end: a test may
// keep one running on purpose while it starts another (the single-instance
// checks).
std::set<DWORD>& RunningOnPurpose() {
    // One set serves all CProgramCopy objects of this test process. Copies left by an earlier test
    // process are not in it, so they count as ending ones.
    static std::set<DWORD> s_ids;
    return s_ids;
}

// Processes of the program file's name in this Wine session, but those.
std::vector<DWORD> OtherCopies() {
    std::vector<DWORD> ids;
    HANDLE hSnapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    // A failed snapshot looks like "no other copies", so the start goes ahead without a wait.
    if (hSnapshot == INVALID_HANDLE_VALUE) return ids;
    // Process32First refuses the structure unless its size field is set first.
    PROCESSENTRY32 entry = {sizeof(entry)};
    for (BOOL b = Process32First(hSnapshot, &entry); b; b = Process32Next(hSnapshot, &entry))
        if (_stricmp(entry.szExeFile, "Kavelio.exe") == 0 && RunningOnPurpose().count(entry.th32ProcessID) == 0)
            ids.push_back(entry.th32ProcessID);
    CloseHandle(hSnapshot);
    return ids;
}

// Until every copy asked to end (here, or by an earlier run of the test in
// the same session) is gone: one still ending holds the program's
// single-instance rule, which ends a new copy at once.
bool WaitForEndingCopies() {
    // The list is taken once, and each copy on it gets its own limit of 120 seconds, so several
    // slow ones add up.
    for (DWORD dwId : OtherCopies()) {
        HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, dwId);
        // No handle mostly means the process ended after the snapshot, and it is treated as gone.
        if (h == NULL) continue;
        const bool bGone = WaitFor([&] { return WaitForSingleObject(h, 0) == WAIT_OBJECT_0; }, 120000);
        CloseHandle(h);
        if (!bGone) {
            std::cout << "an earlier copy of the program (process " << dwId << ") does not end\n";
            return false;
        }
    }
    return true;
}
}  // namespace

CProgramCopy::CProgramCopy(const std::string& tag, bool bWithTray, const std::string& folderName) {
    m_strRoot = kavtest::MakeTempDir(tag);
    // The root has to end in a backslash, since the name is appended directly and the destructor
    // cuts that last character off. Root "C:\t\" with name "My Dir" gives "C:\t\My Dir\", while an
    // empty name leaves the copy in the root itself.
    m_strFolder = m_strRoot + folderName;
    if (!folderName.empty()) CreateDirectoryA(m_strFolder.c_str(), NULL);
    if (m_strFolder.back() != '\\') m_strFolder += '\\';
    const std::string bin = BinFolder();
    // Copy results are not checked here. A missing program file shows up later, when Start returns
    // false.
    CopyFileA((bin + "Kavelio.exe").c_str(), ExePath().c_str(), FALSE);
    CopyFileA((bin + "Splash.bmp").c_str(), (m_strFolder + "Splash.bmp").c_str(), FALSE);
    if (bWithTray) CopyFileA((bin + "Nimbret.exe").c_str(), (m_strFolder + "Nimbret.exe").c_str(), FALSE);
    // The outside libraries the program loads from its own folder (their
    // stand-ins, as an installation puts the real ones beside it).
    for (const char* pszLibrary : {"Galtrex.dll", "Quenlib.dll", "Kestrum.dll", "MCBURNER.dll", "mcdvdwrp.dll", "DM1105.dll"})
        CopyFileA((bin + pszLibrary).c_str(), (m_strFolder + pszLibrary).c_str(), FALSE);
}

CProgramCopy::~CProgramCopy() {
    // The program ends before the tray log is read, so it can't start another tray program after
    // the log was searched. Both must be gone before the delete below, because Windows keeps the
    // file of a running program locked.
    Kill();
    EndTrayPrograms(TrayLogPath());
    // The folder goes; what the Linux-side checks read is copied out before.
    SHFILEOPSTRUCTA op = {};
    // The shell expects a list of paths closed by two zero characters. One is appended here and
    // c_str() supplies the other. The trailing backslash is dropped so that the path names the
    // folder itself.
    std::string from = m_strRoot.substr(0, m_strRoot.size() - 1) + '\0';
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    // These flags suppress questions and error boxes, which would otherwise hold up an unattended
    // run.
    op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    SHFileOperationA(&op);
}

void CProgramCopy::WriteSettings(const std::vector<Setting>& settings) const {
    const std::string ini = SettingsPath();
    // Each call changes one key and keeps the rest of the file, so settings can be written in
    // several rounds and the last value for a key stays.
    for (const Setting& s : settings) WritePrivateProfileStringA(s.pszSection, s.pszKey, s.value.c_str(), ini.c_str());
}

void CProgramCopy::WriteTvCardSettings(const char* pszFormat, const std::string& recordPrefix,
                                       const std::vector<Setting>& extra) const {
    WriteSettings({{"CardType", "Kind", "0"},
                   {"Record", "RecordFormat", pszFormat},
                   {"Format 0", "File", recordPrefix},
                   {"ShowPic", "VideoDirectory", recordPrefix},
                   {"Disk", "ReservedSpace", "0"},
                   {"VideoSet", "InputSource", "3"}});
    // Written after the defaults, so an extra setting with the same section and key replaces the
    // default.
    WriteSettings(extra);
}

void CProgramCopy::WriteChannelFile(const std::vector<std::pair<DWORD, int>>& channels) const {
    const std::string path = m_strFolder + "TVChannel.txt";
    for (size_t i = 0; i < channels.size(); ++i) {
        // A first entry of {48250, 3} becomes the line "0=48250,Chl-00,3". The index serves both
        // as the key and as the end of the channel name.
        const std::string value =
            std::to_string(channels[i].first) + ",Chl-0" + std::to_string(i) + "," + std::to_string(channels[i].second);
        WritePrivateProfileStringA("Channel", std::to_string(i).c_str(), value.c_str(), path.c_str());
    }
}

HWND CProgramCopy::StartAndWait(const std::vector<std::pair<std::string, std::string>>& extraEnv) {
    // NULL means that the process did not start or that its main window did not come. A picture
    // that fails to appear within its 30 seconds does not make the call fail.
    if (!Start(extraEnv)) return NULL;
    HWND hMain = WaitForMainWindow();
    if (hMain == NULL) return NULL;
    // The start goes on after the window is shown: the picture comes once
    // the source's preview (or the player) runs, later on a busy machine.
    WaitFor([&] { return FindVideoWindow(m_dwProcessId) != NULL; }, 30000);
    WaitForCommandEnd(hMain);
    kavtest::PumpMessages(2000);
    return hMain;
}

bool CProgramCopy::Start(const std::vector<std::pair<std::string, std::string>>& extraEnv) {
    // The earlier handle is kept for Kill instead of being closed. Its id stays in the shared set
    // unless Close took it out, so the wait below passes over a copy left running on purpose but
    // waits for one asked to end.
    if (m_hProcess != NULL) m_earlier.push_back(m_hProcess);
    m_hProcess = NULL;
    if (!WaitForEndingCopies()) return false;
    std::vector<std::pair<std::string, std::string>> vars = {{"KAV_VENDOR_FRAME_DUMP", FramePath()},
                                                             {"KAV_NIMBRET_LOG", TrayLogPath()}};
    vars.insert(vars.end(), extraEnv.begin(), extraEnv.end());
    // This process's environment with the variables set (later ones win).
    std::string block;
    LPCH pEnv = GetEnvironmentStringsA();
    // The block is a run of zero-terminated strings closed by an empty one, which is where this
    // loop stops.
    for (LPCH p = pEnv; *p; p += strlen(p) + 1) {
        std::string entry = p;
        bool bReplaced = false;
        for (const auto& v : vars)
            if (_strnicmp(entry.c_str(), (v.first + "=").c_str(), v.first.size() + 1) == 0) bReplaced = true;
        if (!bReplaced) block += entry + '\0';
    }
    FreeEnvironmentStringsA(pEnv);
    for (const auto& v : vars) block += v.first + "=" + v.second + '\0';
    // This extra zero is the empty string that closes the new block.
    block += '\0';
    // The quotes keep a folder name with spaces in one argument. CreateProcess gets the string's
    // own buffer because it asks for a writable command line.
    std::string cmd = "\"" + ExePath() + "\"";
    STARTUPINFOA si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    // The copy's own folder becomes the working directory. On failure m_hProcess stays NULL, so
    // WaitForExit answers -1.
    if (!CreateProcessA(ExePath().c_str(), &cmd[0], NULL, NULL, FALSE, 0, &block[0], m_strFolder.c_str(), &si, &pi))
        return false;
    CloseHandle(pi.hThread);
    // The process handle stays open until Kill. While it is open Windows does not give the process
    // id to another process, so the id stays valid for the window searches even after the program
    // ends.
    m_hProcess = pi.hProcess;
    m_dwProcessId = pi.dwProcessId;
    RunningOnPurpose().insert(m_dwProcessId);
    kavtest::WatchdogAlsoReportProcess(m_dwProcessId);
    return true;
}

HWND CProgramCopy::WaitForMainWindow(DWORD dwTimeoutMs) const {
    HWND hFound = NULL;
    DWORD dwPid = m_dwProcessId;
    HANDLE hProcess = m_hProcess;
    WaitFor(
        [&] {
            // Shown maximised: the start is over.
            std::vector<HWND> windows = MainWindows(dwPid);
            RECT rc = {};
            if (!windows.empty()) GetWindowRect(windows[0], &rc);
            hFound = !windows.empty() && IsZoomed(windows[0]) && rc.right - rc.left == GetSystemMetrics(SM_CXSCREEN)
                         ? windows[0]
                         : NULL;
            // The end of the process also stops the wait, so a program that fails at start does
            // not use up the whole timeout. The result is then NULL.
            return hFound != NULL || WaitForSingleObject(hProcess, 0) == WAIT_OBJECT_0;
        },
        dwTimeoutMs);
    DWORD dwCode = 0;
    if (hFound == NULL && GetExitCodeProcess(hProcess, &dwCode))
        std::cout << "no main window of the copy (process " << dwPid << ", "
                  << (dwCode == STILL_ACTIVE ? std::string("still running") : "ended with " + std::to_string(dwCode))
                  << ")\n";
    return hFound;
}

int CProgramCopy::WaitForExit(DWORD dwTimeoutMs) const {
    // -1 stands for "not started" as well as "still running at the timeout". Otherwise the result
    // is the program's exit code.
    if (m_hProcess == NULL) return -1;
    HANDLE hProcess = m_hProcess;
    if (!WaitFor([&] { return WaitForSingleObject(hProcess, 0) == WAIT_OBJECT_0; }, dwTimeoutMs)) return -1;
    DWORD dwCode = 0;
    GetExitCodeProcess(m_hProcess, &dwCode);
    return (int)dwCode;
}

int CProgramCopy::Close(DWORD dwTimeoutMs) {
    // The id leaves the set before the wait, so if the program outlasts the timeout, the next
    // Start still waits for it.
    RunningOnPurpose().erase(m_dwProcessId);
    // The message is posted, not sent, so a question box opened during closing can't block the
    // test here. Without a main window nothing is posted and only the wait remains.
    for (HWND hWnd : MainWindows(m_dwProcessId)) PostMessageA(hWnd, WM_CLOSE, 0, 0);
    return WaitForExit(dwTimeoutMs);
}

void CProgramCopy::Kill() {
    // The current process joins the earlier ones so that one loop ends and closes them all. A
    // second call finds an empty list and does nothing.
    if (m_hProcess != NULL) m_earlier.push_back(m_hProcess);
    m_hProcess = NULL;
    for (HANDLE hProcess : m_earlier) {
        // An open handle still yields the id of a process that has ended, so copies closed
        // normally are handled here too.
        RunningOnPurpose().erase(GetProcessId(hProcess));
        if (WaitForSingleObject(hProcess, 0) != WAIT_OBJECT_0) {
            TerminateProcess(hProcess, 99);
            WaitForSingleObject(hProcess, 10000);
        }
        CloseHandle(hProcess);
    }
    m_earlier.clear();
}

// ------------------------------------------------------------------ windows

std::vector<HWND> TopWindows(DWORD dwProcessId, const char* pszTitle, const char* pszClass) {
    // The callback is a lambda without captures, as EnumWindows needs a plain function pointer.
    // The filters and the result list therefore travel through its LPARAM.
    struct Search {
        DWORD dwPid;
        const char* pszTitle;
        const char* pszClass;
        std::vector<HWND> found;
    } search = {dwProcessId, pszTitle, pszClass, {}};
    EnumWindows(
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            Search* s = reinterpret_cast<Search*>(lParam);
            DWORD dwPid = 0;
            GetWindowThreadProcessId(hWnd, &dwPid);
            // Returning TRUE goes on to the next window, so a mismatch skips one window without
            // ending the search.
            if (dwPid != s->dwPid || !IsWindowVisible(hWnd)) return TRUE;
            char sz[256] = {0};
            if (s->pszTitle) {
                // The comparison is exact, and titles are cut at 255 characters, so a longer title
                // can't match. A NULL title or class leaves that test out.
                GetWindowTextA(hWnd, sz, sizeof(sz));
                if (strcmp(sz, s->pszTitle) != 0) return TRUE;
            }
            if (s->pszClass) {
                GetClassNameA(hWnd, sz, sizeof(sz));
                if (strcmp(sz, s->pszClass) != 0) return TRUE;
            }
            s->found.push_back(hWnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<HWND> MainWindows(DWORD dwProcessId) {
    std::vector<HWND> windows;
    for (HWND hWnd : TopWindows(dwProcessId, c_szProgramTitle)) {
        char sz[64] = {0};
        GetClassNameA(hWnd, sz, sizeof(sz));
        if (strcmp(sz, "#32770") != 0) windows.push_back(hWnd);  // not a message box
    }
    return windows;
}

HWND FindVideoWindow(DWORD dwProcessId) {
    HWND hBest = NULL;
    LONGLONG llBestArea = 0;
    for (HWND hWnd : TopWindows(dwProcessId, NULL, "#32770")) {
        // WS_CAPTION is made of two style bits, and either one excludes the window, so a dialog
        // with just a plain border is skipped too.
        if (GetWindowLongA(hWnd, GWL_STYLE) & WS_CAPTION) continue;
        RECT rc;
        GetWindowRect(hWnd, &rc);
        LONGLONG llArea = LONGLONG(rc.right - rc.left) * (rc.bottom - rc.top);
        // The largest remaining window wins. The best area starts at zero, so a window without
        // area is not chosen, and NULL comes back if there is no other.
        if (llArea > llBestArea) {
            llBestArea = llArea;
            hBest = hWnd;
        }
    }
    return hBest;
}

HWND ShowFullScreenBar(DWORD dwProcessId, HWND hVideo) {
    RECT rcVideo;
    GetClientRect(hVideo, &rcVideo);
    // The point lies in the middle, 5 pixels above the lower edge, in client coordinates: a 1024
    // by 768 area gives (512, 763). The real mouse pointer does not move.
    SendMessageA(hVideo, WM_MOUSEMOVE, 0, MAKELPARAM(rcVideo.right / 2, rcVideo.bottom - 5));
    const int cxScreen = GetSystemMetrics(SM_CXSCREEN), cyScreen = GetSystemMetrics(SM_CYSCREEN);
    HWND hBar = NULL;
    WaitFor(
        [&] {
            for (HWND h : TopWindows(dwProcessId, NULL, "#32770")) {
                RECT rc;
                GetWindowRect(h, &rc);
                // The bar is known by its place: as wide as the screen and touching its lower
                // edge. A full-screen video window fits that as well, so it is excluded by handle.
                if (h != hVideo && rc.bottom == cyScreen && rc.right - rc.left == cxScreen) hBar = h;
            }
            return hBar != NULL;
        },
        5000);
    return hBar;
}

HWND FindDialogWithText(DWORD dwProcessId, const std::string& text) {
    for (HWND hDialog : TopWindows(dwProcessId, NULL, "#32770")) {
        // Direct children are searched, not deeper ones. A part of a child's text is enough for a
        // match, within its first 511 characters.
        for (HWND hChild = GetWindow(hDialog, GW_CHILD); hChild; hChild = GetWindow(hChild, GW_HWNDNEXT)) {
            char sz[512] = {0};
            GetWindowTextA(hChild, sz, sizeof(sz));
            if (strstr(sz, text.c_str()) != NULL) return hDialog;
        }
    }
    return NULL;
}

HWND WaitForDialogWithText(DWORD dwProcessId, const std::string& text, DWORD dwTimeoutMs) {
    HWND hFound = NULL;
    WaitFor([&] { return (hFound = FindDialogWithText(dwProcessId, text)) != NULL; }, dwTimeoutMs);
    return hFound;
}

HWND ViewControl(HWND hMainWnd, int nID) {
    // GetDlgItem looks at direct children only, so a control inside the view can't be found from
    // the main window in one step.
    HWND hView = GetDlgItem(hMainWnd, 0xE900);  // the view pane
    return hView != NULL ? GetDlgItem(hView, nID) : NULL;
}

bool ClickControl(HWND hControl, int x, int y) {
    // Sent messages would reach a disabled or hidden control, which a user could not click, so
    // those cases are refused first.
    if (hControl == NULL || !IsWindowEnabled(hControl) || !IsWindowVisible(hControl)) return false;
    SendMessageA(hControl, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    // The call returns after the control has handled the release, so a command that the control
    // runs directly from it is over by then.
    SendMessageA(hControl, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    return true;
}

std::string WindowText(HWND hWnd) {
    char sz[256] = "";
    DWORD_PTR nResult = 0;
    // The limit keeps a hung program from blocking the test. The buffer starts empty, so a timeout
    // gives an empty text.
    SendMessageTimeoutA(hWnd, WM_GETTEXT, sizeof(sz), (LPARAM)sz, SMTO_NORMAL, 5000, &nResult);
    return sz;
}

std::vector<HWND> OsdLabels(HWND hOwner) {
    std::pair<HWND, std::vector<HWND>> found(hOwner, {});
    DWORD dwProcessId = 0;
    GetWindowThreadProcessId(hOwner, &dwProcessId);
    EnumWindows(
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            auto* p = (std::pair<HWND, std::vector<HWND>>*)lParam;
            char szClass[32] = "";
            GetClassNameA(hWnd, szClass, sizeof(szClass));
            // Labels are separate top-level windows tied to hOwner by ownership, so a child search
            // would miss them. Hidden labels are returned as well.
            if (strcmp(szClass, "ZCOsdWnd") == 0 && GetWindow(hWnd, GW_OWNER) == p->first) p->second.push_back(hWnd);
            return TRUE;
        },
        (LPARAM)&found);
    return found.second;
}

void CloseCopy(CProgramCopy*& pCopy) {
    if (pCopy != NULL) {
        // Close answers -1 on a timeout, which fails this check too. The delete then ends a
        // program that is still running.
        EXPECT_EQ(0, pCopy->Close()) << "the program closes cleanly";
        delete pCopy;
    }
    pCopy = NULL;
}

std::vector<std::string> ShownOsdTexts(HWND hOwner) {
    std::vector<std::string> texts;
    for (HWND h : OsdLabels(hOwner))
        if (IsWindowVisible(h)) texts.push_back(WindowText(h));
    return texts;
}

std::vector<std::string> ListFiles(const std::string& folder, const char* pszPattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    // The folder must end in a backslash. The names returned carry no path, and their order is
    // whatever the file system gives.
    HANDLE h = FindFirstFileA((folder + pszPattern).c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(fd.cFileName);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return names;
}

bool HasStampedName(const std::string& name, const std::string& prefix, const std::string& ext) {
    if (name.compare(0, prefix.size(), prefix) != 0) return false;
    // The stamp has 15 characters: eight digits, an underscore and six digits. With prefix "Rec"
    // and ending ".mpg", "Rec12345678_123456.mpg" passes. Only a least length is required, so
    // "Rec12345678_123456-2.mpg" passes as well.
    if (name.size() < prefix.size() + 15 + ext.size()) return false;
    if (name.compare(name.size() - ext.size(), ext.size(), ext) != 0) return false;
    std::string stamp = name.substr(prefix.size(), 15);
    for (size_t i = 0; i < stamp.size(); ++i)
        if (i == 8 ? stamp[i] != '_' : !isdigit((unsigned char)stamp[i])) return false;
    return true;
}

CRemoteBuffer::CRemoteBuffer(HWND hWnd, size_t cb) {
    DWORD dwProcessId = 0;
    GetWindowThreadProcessId(hWnd, &dwProcessId);
    // List view messages carry plain pointers that Windows does not translate between processes,
    // so the structure has to lie in the memory of the window's own process. If that fails, Write
    // and Read return false.
    m_hProcess = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, dwProcessId);
    if (m_hProcess != NULL) m_pRemote = (char*)VirtualAllocEx(m_hProcess, NULL, cb, MEM_COMMIT, PAGE_READWRITE);
}

CRemoteBuffer::~CRemoteBuffer() {
    // MEM_RELEASE requires a size of 0 and frees the whole block. It needs the process handle, so
    // that is closed afterwards.
    if (m_pRemote != NULL) VirtualFreeEx(m_hProcess, m_pRemote, 0, MEM_RELEASE);
    if (m_hProcess != NULL) CloseHandle(m_hProcess);
}

bool CRemoteBuffer::Write(size_t n, const void* pData, size_t cb) const {
    SIZE_T cbDone = 0;
    // The offset n counts from the start of the block. The caller keeps n + cb within the size
    // given to the constructor, as it is not checked here.
    return m_pRemote != NULL && WriteProcessMemory(m_hProcess, m_pRemote + n, pData, cb, &cbDone) && cbDone == cb;
}

bool CRemoteBuffer::Read(size_t n, void* pData, size_t cb) const {
    SIZE_T cbDone = 0;
    return m_pRemote != NULL && ReadProcessMemory(m_hProcess, m_pRemote + n, pData, cb, &cbDone) != FALSE;
}

bool ListViewCell(HWND hList, int nRow, int nColumn, std::string* pText) {
    const size_t cbText = 512;
    // One remote block holds the item structure and, right behind it, 512 bytes for the text.
    CRemoteBuffer buffer(hList, sizeof(LVITEMA) + cbText);
    LVITEMA item = {};
    item.iSubItem = nColumn;
    // This address is valid in the other process only. The list writes the text there, and Read
    // fetches it afterwards.
    item.pszText = buffer.At(sizeof(LVITEMA));
    item.cchTextMax = (int)cbText;
    char sz[cbText] = "";
    // Bounded: a program that hangs fails the check instead of the test run.
    DWORD_PTR dwLength = 0;
    // The steps run in this order and stop at the first failure. Reading one byte less than the
    // buffer leaves its final zero in place, so the text is terminated even when it is cut. An
    // empty cell still counts as success.
    if (!buffer.Write(0, &item, sizeof(item)) ||
        !SendMessageTimeoutA(hList, LVM_GETITEMTEXTA, nRow, (LPARAM)buffer.At(0), SMTO_NORMAL, 5000, &dwLength) ||
        !buffer.Read(sizeof(LVITEMA), sz, sizeof(sz) - 1))
        return false;
    *pText = sz;
    return true;
}

std::string ListViewCell(HWND hList, int nRow, int nColumn) {
    std::string text;
    // A cell that can't be read gives an empty text, just like an empty cell. The overload with
    // the pointer tells them apart.
    ListViewCell(hList, nRow, nColumn, &text);
    return text;
}

std::vector<std::string> ListViewTexts(HWND hList) {
    std::vector<std::string> texts;
    DWORD_PTR dwCount = 0;
    SendMessageTimeoutA(hList, LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, 5000, &dwCount);
    std::string text;
    // The loop ends at the first row that can't be read, so a hung program costs one timeout
    // instead of one for each row. The result may then be shorter than the list.
    for (int i = 0; i < (int)dwCount && ListViewCell(hList, i, 0, &text); ++i) texts.push_back(text);
    return texts;
}

bool SelectListViewItem(HWND hList, int nItem) {
    CRemoteBuffer buffer(hList, sizeof(LVITEMA));
    LVITEMA item = {};
    // The mask names the bits to change and the state gives their new values. Other rows of a
    // multiple-selection list keep their selection.
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    DWORD_PTR dwResult = 0;
    return buffer.Write(0, &item, sizeof(item)) &&
           SendMessageTimeoutA(hList, LVM_SETITEMSTATE, nItem, (LPARAM)buffer.At(0), SMTO_NORMAL, 5000, &dwResult) &&
           dwResult != 0;
}

bool WaitUntil(bool (*pred)(void*), void* pContext, DWORD dwTimeoutMs) {
    const double start = kavtest::NowMs(), end = start + kavtest::EventWaitMs(dwTimeoutMs);
    // The condition is tested before the clock, so it is tried at least once, even with a timeout
    // of zero. The limit passes through EventWaitMs, so the real wait can differ from the one
    // asked for.
    while (!pred(pContext)) {
        if (kavtest::NowMs() > end) {
            kavtest::ReportWaitRunOut(dwTimeoutMs, kavtest::NowMs() - start);
            return false;
        }
        // Pumping instead of sleeping keeps this process's own windows answering messages between
        // the tries.
        kavtest::PumpMessages(50);
    }
    return true;
}

void HoldKeys(const std::vector<WORD>& keys, bool bDown) {
    std::vector<INPUT> inputs;
    for (WORD wKey : keys) {
        INPUT in = {};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = wKey;
        in.ki.dwFlags = bDown ? 0 : KEYEVENTF_KEYUP;
        inputs.push_back(in);
    }
    // One call for all keys keeps other input from falling between them. Keys pressed here stay
    // down until a call with bDown false.
    SendInput((UINT)inputs.size(), inputs.data(), sizeof(INPUT));
    kavtest::PumpMessages(100);
}

// The screen saver as the display has it: a process with a window asks the
// X server (one without windows only reads Wine's registry copy).
KAV_TEST_CHILD(screen_saver) {
    HWND hWnd = CreateWindowA("STATIC", "screen saver probe", WS_POPUP, 0, 0, 1, 1, NULL, NULL, NULL, NULL);
    if (argc > 0) SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, atoi(argv[0]), NULL, SPIF_SENDWININICHANGE);
    BOOL bActive = FALSE;
    BOOL bOk = SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &bActive, 0);
    DestroyWindow(hWnd);
    // The state is read back after any change: 1 is active, 0 is inactive and 2 is a failed query,
    // which ScreenSaverActive reports as not active.
    return bOk ? (bActive ? 1 : 0) : 2;
}

bool ScreenSaverActive() { return kavtest::RunChild("screen_saver") == 1; }

void SetScreenSaverActive(bool bActive) { kavtest::RunChild("screen_saver", {bActive ? "1" : "0"}); }

void ForgetIdleRecord() {
    // If the key does not exist the call just returns an error, which is ignored, so this can run
    // before a record was ever written.
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Local AppWizard-Generated Applications\\Kavelio\\Idle Settings");
}

HWND PublishedMainWindow() {
    HANDLE hMapping = OpenFileMappingA(FILE_MAP_READ, FALSE, "OrvantaDV");
    if (hMapping == NULL) return NULL;
    HWND hWnd = NULL;
    const DWORD* pView = (const DWORD*)MapViewOfFile(hMapping, FILE_MAP_READ, 0, 0, sizeof(DWORD));
    if (pView != NULL) {
        // Window handles fit in 32 bits even in 64-bit programs, so one DWORD is enough to share
        // them. The value is copied before the view is unmapped.
        hWnd = (HWND)LongToHandle((LONG)*pView);
        UnmapViewOfFile(pView);
    }
    CloseHandle(hMapping);
    return hWnd;
}

std::string OutputDir() {
    const char* psz = getenv("KAV_APP_E2E_DIR");
    std::string s = psz && *psz ? psz : kavtest::ModuleFolder();
    if (s.back() != '\\') s += '\\';
    // This creates the last folder level only. An existing folder makes the call fail, which is
    // harmless.
    CreateDirectoryA(s.c_str(), NULL);
    return s;
}

namespace {
// The test card's colour bars in the screenshot over the video window's
// client area from its top left, nWidth by nHeight.
bool ShowsTestCardAt(const kavtest::Picture& shot, HWND hVideo, int nWidth, int nHeight) {
    if (shot.Empty() || nWidth <= 0 || nHeight <= 0) return false;
    POINT origin = {0, 0};
    // The screenshot is read in screen coordinates, so the window's client origin has to be added
    // to each point.
    ClientToScreen(hVideo, &origin);
    kavtest::Picture video;
    video.nWidth = nWidth;
    video.nHeight = nHeight;
    video.bits.assign(size_t(video.Stride()) * nHeight, 0);
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x) {
            COLORREF cr = shot.At(origin.x + x, origin.y + y);
            // Rows are stored bottom first with three bytes per pixel in blue, green, red order:
            // at a height of 480, the top row 0 goes to stored row 479.
            BYTE* px = &video.bits[size_t(nHeight - 1 - y) * video.Stride() + size_t(x) * 3];
            px[0] = GetBValue(cr);
            px[1] = GetGValue(cr);
            px[2] = GetRValue(cr);
        }
    return ShowsTestCardBars(video.bits.data(), video.nWidth, video.nHeight) != FALSE;
}
}  // namespace

bool ScreenShowsTestCard(const kavtest::Picture& shot, HWND hVideo) {
    RECT rc;
    GetClientRect(hVideo, &rc);
    // The largest 4:3 area that fits is checked, from the top left. A client area of 800 by 450
    // gives 600 by 450. One of 600 by 600 would need a width of 800, so it becomes 600 by 450
    // instead.
    int nHeight = rc.bottom, nWidth = nHeight * 4 / 3;
    if (nWidth > rc.right) {
        nWidth = rc.right;
        nHeight = nWidth * 3 / 4;
    }
    return ShowsTestCardAt(shot, hVideo, nWidth, nHeight);
}

bool ScreenTestCardFillsWindow(const kavtest::Picture& shot, HWND hVideo) {
    RECT rc;
    GetClientRect(hVideo, &rc);
    // The bars have to span the whole client area, whatever its proportions, so a picture kept at
    // 4:3 in a wider window is not what this looks for.
    return ShowsTestCardAt(shot, hVideo, rc.right, rc.bottom);
}

std::string DescribeForeground() {
    HWND hFront = GetForegroundWindow();
    char szClass[128] = {0}, szTitle[256] = {0};
    DWORD dwPid = 0;
    DWORD dwThread = hFront != NULL ? GetWindowThreadProcessId(hFront, &dwPid) : 0;
    if (hFront != NULL) {
        GetClassNameA(hFront, szClass, sizeof(szClass));
        GetWindowTextA(hFront, szTitle, sizeof(szTitle));
    }
    char sz[512];
    snprintf(sz, sizeof(sz), "%p class \"%s\" title \"%s\" process %lu thread %lu", (void*)hFront, szClass, szTitle,
             dwPid, dwThread);
    return sz;
}

void WaitForCommandEnd(HWND hMain) {
    DWORD_PTR dwResult = 0;
    // WM_NULL does nothing, but its answer has to wait until the thread finishes the handler it is
    // in. Posted messages still in the queue are not covered, since sent ones overtake them. After
    // 60 seconds the call returns regardless.
    SendMessageTimeoutA(hMain, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &dwResult);
}

void WaitPastRecordDebounce(HWND hMain) {
    // The pause has to begin when the command is over, otherwise a slow command would use it up.
    WaitForCommandEnd(hMain);
    kavtest::PumpMessages(1100);
}

void PressShortcut(HWND hMain, std::vector<WORD> modifiers, WORD wKey) {
    WaitFor(
        [&] {
            SetForegroundWindow(hMain);
            kavtest::PumpMessages(100);
            // The main window's own thread must be in front: keys sent to
            // another thread of the program (the splash, a renderer's
            // window) never reach the frame's message loop.
            HWND hFront = GetForegroundWindow();
            return hFront != NULL && GetWindowThreadProcessId(hFront, NULL) == GetWindowThreadProcessId(hMain, NULL);
        },
        5000);
    // Wine's X11 driver resets the thread's modifier keys to the X server's
    // keymap when the window takes the focus (the keys sent here never reach
    // X): the program's thread handles its activation before the keys go.
    for (int i = 0; i < 2; ++i) {
        DWORD_PTR dwResult = 0;
        SendMessageTimeoutA(hMain, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &dwResult);
        kavtest::PumpMessages(200);
    }
    // Modifiers go down before the key and come up after it: Ctrl, Shift, R is released as R,
    // Shift, Ctrl. The key is thus not seen without its modifiers.
    std::vector<WORD> keys = modifiers;
    keys.push_back(wKey);
    HoldKeys(keys, true);
    std::vector<WORD> release(keys.rbegin(), keys.rend());
    HoldKeys(release, false);
    kavtest::PumpMessages(300);
}

bool PictureShows(const std::string& framePath, const std::string& input, DWORD dwHz, const std::string& otherInput,
                  DWORD dwOtherHz) {
    kavtest::Picture picture;
    if (!picture.Load(framePath)) return false;
    if (input == "Tuner" && !ShowsTestCardBars(picture.bits.data(), picture.nWidth, picture.nHeight)) return false;
    // The two cards differ only in frequency and input, so the vote decides between the expected
    // source and the other one.
    TestCardInfo a{"Orvanta Selmora Capture", dwHz, input, "PAL_D", TRUE, 0};
    TestCardInfo b{"Orvanta Selmora Capture", dwOtherHz, otherInput, "PAL_D", TRUE, 0};
    TestCardVote v = VoteTestCard(picture.bits.data(), picture.nWidth, picture.nHeight, a, b);
    // More than 50 differing places are needed for a verdict. Of those, at least three quarters
    // must fit the expected card and less than a quarter the other: with 200, that is 150 or more
    // against 49 or fewer. Multiplying avoids the rounding of an integer division.
    return v.nDiffering > 50 && v.nA * 4 >= v.nDiffering * 3 && v.nB * 4 < v.nDiffering;
}


void DoubleClickListItem(HWND hList, int nItem) {
    const DWORD dwSpacing = (DWORD)SendMessageA(hList, LVM_GETITEMSPACING, FALSE, 0);
    // The low word is the horizontal spacing and the high word the vertical one. At 80 by 60, item
    // 2 is clicked at (42, 150). This counts on a single column that is not scrolled.
    const int x = LOWORD(dwSpacing) / 2 + 2, y = HIWORD(dwSpacing) * nItem + HIWORD(dwSpacing) / 2;
    // Windows itself delivers a double click as these four messages. They are posted, so the call
    // returns even if the item opens something that blocks.
    PostMessageA(hList, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageA(hList, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    PostMessageA(hList, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageA(hList, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

HWND ShowMediaVideoList(HWND hMain) {
    const int c_nMediaBar = 104, c_nVideoList = 4033, c_nMediaUp = 4029;
    HWND hBar = GetDlgItem(hMain, c_nMediaBar), hList = GetDlgItem(hBar, c_nVideoList);
    // Visibility is tested before each click, so a list already shown is not clicked away. After
    // three clicks without success the result is NULL.
    for (int i = 0; i < 3 && !IsWindowVisible(hList); ++i) {
        ClickControl(GetDlgItem(hBar, c_nMediaUp));
        kavtest::PumpMessages(300);
    }
    return IsWindowVisible(hList) ? hList : NULL;
}

}  // namespace kavapp
