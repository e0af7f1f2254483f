#include "DiscTestSupport.h"

#include "DiscCallbacks.h"
#include "DiscFolders.h"
#include "TestSupport.h"
#include "DiscEvents.h"

namespace {

const char c_szClass[] = "KavDiscEventWindow";

// For these codes the event's value is the detail that Steps adds after the slash.
BOOL IsFailureCode(int nCode) {
    return nCode == DISC_EVENT_ERASE_FAILED || nCode == DISC_EVENT_BURN_FAILED || nCode == DISC_EVENT_AUTHOR_FAILED;
}

}  // namespace

// Registering fails when an earlier window has already registered the class; the result is not
// looked at, because the class is there either way. The object goes along as the creation
// parameter for WndProc to pick up.
CDiscEventWindow::CDiscEventWindow() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &CDiscEventWindow::WndProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = c_szClass;
    RegisterClassA(&wc);
    m_hWnd = CreateWindowA(c_szClass, "disc events", WS_OVERLAPPED, 0, 0, 100, 100, NULL, NULL, wc.hInstance, this);
}

// The notify window is cleared only if it is still this one, so a window set later by another
// object is kept.
CDiscEventWindow::~CDiscEventWindow() {
    if (GetDiscNotifyWindow() == m_hWnd) SetDiscNotifyWindow(NULL);
    DestroyWindow(m_hWnd);
}

LRESULT CALLBACK CDiscEventWindow::WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_NCCREATE) {
        // WM_NCCREATE still goes on to DefWindowProcA below, whose TRUE lets the creation
        // continue.
        SetWindowLongPtrA(hWnd, GWLP_USERDATA, (LONG_PTR)((CREATESTRUCTA*)lParam)->lpCreateParams);
    } else if (uMsg == WM_BURNER_EVENT) {
        CDiscEventWindow* pThis = (CDiscEventWindow*)GetWindowLongPtrA(hWnd, GWLP_USERDATA);
        DiscEvent e = {int(wParam), lParam, "", InSendMessage()};
        // The text is copied, so the record does not depend on how long the sender keeps its
        // buffer.
        if (e.nCode == DISC_EVENT_TEXT && lParam) e.strText = (const char*)lParam;
        pThis->m_events.push_back(e);
        // The event is in the list before the handler runs, so a handler can already find it
        // there. It gets the local copy, which stays valid even if it clears the list.
        if (pThis->m_onEvent) pThis->m_onEvent(e);
        return -1;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

// A failure with code 7 and detail 3, for example, becomes "7/3"; other events give the code
// alone.
std::vector<std::string> CDiscEventWindow::Steps() const {
    std::vector<std::string> steps;
    for (const DiscEvent& e : m_events) {
        if (e.nCode == DISC_EVENT_BURN_PROGRESS || e.nCode == DISC_EVENT_AUTHOR_PROGRESS || e.nCode == DISC_EVENT_TEXT)
            continue;
        std::string s = std::to_string(e.nCode);
        if (IsFailureCode(e.nCode)) s += "/" + std::to_string(e.lValue);
        steps.push_back(s);
    }
    return steps;
}

std::vector<int> CDiscEventWindow::Values(int nCode) const {
    std::vector<int> values;
    for (const DiscEvent& e : m_events)
        if (e.nCode == nCode) values.push_back(int(e.lValue));
    return values;
}

std::vector<std::string> CDiscEventWindow::Texts() const {
    std::vector<std::string> texts;
    for (const DiscEvent& e : m_events)
        if (e.nCode == DISC_EVENT_TEXT) texts.push_back(e.strText);
    return texts;
}

CDiscTestFolders::CDiscTestFolders(const std::string& strTag) {
    m_strRoot = kavtest::MakeTempDir(strTag);
    // The paths below add their own backslash.
    if (!m_strRoot.empty() && m_strRoot.back() == '\\') m_strRoot.pop_back();
    m_strDiscs = m_strRoot + "\\discs";
    m_strWork = m_strRoot + "\\" DISC_WORK_FOLDER_NAME;
    m_strBurnerLog = m_strRoot + "\\burner.log";
    m_strAuthorLog = m_strRoot + "\\author.log";
    // Both keys go before the new values are written, so nothing set by an earlier test stays in
    // force.
    BurnerSettings().DeleteKey();
    AuthorSettings().DeleteKey();
    BurnerSettings().SetString("DiscFolder", m_strDiscs);
    BurnerSettings().SetString("LogFile", m_strBurnerLog);
    // An ejected disc leaves the tray empty: the checks read the disc that
    // came out and put the next one in themselves.
    BurnerSettings().SetDword("NewDiscOnEject", 0);
    AuthorSettings().SetString("LogFile", m_strAuthorLog);
}

// Only the settings are removed here; the folder and its logs are left on disk.
CDiscTestFolders::~CDiscTestFolders() {
    BurnerSettings().DeleteKey();
    AuthorSettings().DeleteKey();
}

std::string CDiscTestFolders::DiscOf(int nDevice) const { return m_strDiscs + "\\Device" + std::to_string(nDevice); }

std::string CDiscTestFolders::BurnerLog() const { return kavtest::ReadWholeFile(m_strBurnerLog); }

std::string CDiscTestFolders::AuthorLog() const { return kavtest::ReadWholeFile(m_strAuthorLog); }

// nBytes must be at least 4, for the pack start code 00 00 01 BA. The bytes after it depend only
// on their position: byte 4 is 4 * 7 + 3 = 31.
std::string CDiscTestFolders::MakeStream(const std::string& strName, int nBytes) const {
    std::string data(size_t(nBytes), '\0');
    for (int i = 4; i < nBytes; ++i) data[size_t(i)] = char((i * 7 + 3) & 0xFF);
    data[0] = 0, data[1] = 0, data[2] = 1, data[3] = char(0xBA);
    std::string strPath = m_strRoot + "\\" + strName;
    kavtest::WriteWholeFile(strPath, data);
    return strPath;
}

CStandinSettings BurnerSettings() { return CStandinSettings("Burner"); }

CStandinSettings AuthorSettings() { return CStandinSettings("Author"); }

CStandinSettings DeviceSettings(int nDevice) { return CStandinSettings("Burner\\Device" + std::to_string(nDevice)); }

// Messages are pumped for 20 ms before each look at the job, and for 10 ms more once it has ended,
// so that events still in the queue are recorded before the caller checks them.
BOOL PumpUntilIdle(const CDiscJob& job, double dTimeoutMs) {
    double dEnd = kavtest::NowMs() + dTimeoutMs;
    // The run starts after the thread's first 50 ms.
    while (kavtest::NowMs() < dEnd) {
        kavtest::PumpMessages(20);
        if (!job.IsRunning()) {
            kavtest::PumpMessages(10);
            return TRUE;
        }
    }
    return FALSE;
}

void PrepareJob(CDiscJob& job, const CDiscTestFolders& folders, HWND hNotify) {
    job.SetWorkFolder(folders.m_strWork.c_str());
    job.SetTempFolder(folders.m_strRoot.c_str());
    job.Init(hNotify);
}

void QueueSources(CDiscJob& job, const std::vector<std::string>& sources) {
    job.ResetAuthor();
    job.SetAuthorParams();
    for (const std::string& s : sources) job.AddSourceFile(s.c_str());
}

// True for a file as well as for a folder.
BOOL PathExists(const std::string& strPath) { return GetFileAttributesA(strPath.c_str()) != INVALID_FILE_ATTRIBUTES; }
