// The real program as a user starts it, for the end-to-end checks: a copy of
// Kavelio.exe (with its start-up picture, the outside libraries' stand-ins it
// loads from its folder and, when asked, the tray program) in a folder of its
// own, so its settings file and its single-instance
// counter are its own; and the program's windows found from outside.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"

namespace kavapp {

const char c_szProgramTitle[] = "Orvanta Kavelio";

class CProgramCopy {
public:
    // A fresh folder named after the tag; folderName gives the folder's own
    // name instead (for example one with blanks).
    explicit CProgramCopy(const std::string& tag, bool bWithTray = true, const std::string& folderName = "");
    ~CProgramCopy();  // ends the processes still running, its tray programs, the folder

    const std::string& Folder() const { return m_strFolder; }  // trailing backslash
    std::string ExePath() const { return m_strFolder + "Kavelio.exe"; }
    std::string SettingsPath() const { return m_strFolder + "ZolMaster.ini"; }
    // Where the engine's deinterlace stand-in drops the live picture.
    std::string FramePath() const { return m_strFolder + "frame.bmp"; }
    std::string TrayLogPath() const { return m_strFolder + "nimbret.log"; }

    // One key of the copy's settings file, written before a start.
    struct Setting {
        const char* pszSection;
        const char* pszKey;
        std::string value;
    };
    void WriteSettings(const std::vector<Setting>& settings) const;
    // The settings a live check on the simulated TV card starts from: a card
    // without hardware encoder ([CardType] Kind 0), recordings in the format
    // ([Record] RecordFormat) to the file prefix ([Format 0] File), which the
    // media browser lists as its video folder ([ShowPic] VideoDirectory, as
    // the storage page writes them together), no disk space held back, the TV
    // source; then the extra keys.
    void WriteTvCardSettings(const char* pszFormat, const std::string& recordPrefix,
                             const std::vector<Setting>& extra = {}) const;
    // The channel file TVChannel.txt: channel i as "kHz,Chl-0i,flags"
    // (flags 1 a channel, 3 a favourite one).
    void WriteChannelFile(const std::vector<std::pair<DWORD, int>>& channels) const;

    // Starts the copy (another process each call) with the environment of
    // this process plus the frame dump, the tray log and the extra variables,
    // once every copy of the program asked to end (Close, Kill, or an earlier
    // run's) has ended: false when one does not. Copies started here and not
    // asked to end keep running. The handle of the last start is kept.
    bool Start(const std::vector<std::pair<std::string, std::string>>& extraEnv = {});
    HANDLE Process() const { return m_hProcess; }
    DWORD ProcessId() const { return m_dwProcessId; }
    // The program's main window once shown, or NULL after the time.
    HWND WaitForMainWindow(DWORD dwTimeoutMs = 60000) const;
    // Start and WaitForMainWindow, then a short pump while the first layout
    // settles: the main window, or NULL when the start or the wait fails.
    HWND StartAndWait(const std::vector<std::pair<std::string, std::string>>& extraEnv = {});
    // The exit code of the last start, or -1 when it does not end in time.
    int WaitForExit(DWORD dwTimeoutMs = 30000) const;
    // Closes the main window as its close button does and waits for the end.
    int Close(DWORD dwTimeoutMs = 30000);
    void Kill();

private:
    std::string m_strRoot;    // the test's own folder
    std::string m_strFolder;  // the program's folder in it
    HANDLE m_hProcess = NULL;
    DWORD m_dwProcessId = 0;
    std::vector<HANDLE> m_earlier;  // processes of earlier starts
};

// Visible top-level windows of a process whose title is the text (any title
// when NULL) and whose class is the class name (any when NULL).
std::vector<HWND> TopWindows(DWORD dwProcessId, const char* pszTitle, const char* pszClass = NULL);
// The program's main windows: visible, titled with the program title, no
// message box (which has that title too).
std::vector<HWND> MainWindows(DWORD dwProcessId);
// The video window of the program: its visible caption-less dialog.
HWND FindVideoWindow(DWORD dwProcessId);
// Closes a suite's copy, which must close cleanly, frees it and clears the
// pointer (nothing when it is NULL).
void CloseCopy(CProgramCopy*& pCopy);
// In full screen: the mouse at the video's bottom edge brings the
// full-screen bar up; the bar, or NULL when it does not show in time.
HWND ShowFullScreenBar(DWORD dwProcessId, HWND hVideo);
// A visible dialog of the process with a child whose text contains the text;
// NULL when none shows up in time (Find: none is shown now).
HWND WaitForDialogWithText(DWORD dwProcessId, const std::string& text, DWORD dwTimeoutMs);
HWND FindDialogWithText(DWORD dwProcessId, const std::string& text);
// Whether the screenshot shows the test card's colour bars in the largest
// 4:3 area at the video window's top left, as the user sees it (the picture
// fills the window: this asks only that the bars are seen).
bool ScreenShowsTestCard(const kavtest::Picture& shot, HWND hVideo);
// Whether the test card's colour bars fill the video window's whole client
// area in the screenshot (down to its bottom edge).
bool ScreenTestCardFillsWindow(const kavtest::Picture& shot, HWND hVideo);
// The live picture (the frame the engine hands to the renderer, saved at
// framePath) shows the Selmora card's test card of the input and carrier
// (Hz) rather than that of the other.
bool PictureShows(const std::string& framePath, const std::string& input, DWORD dwHz, const std::string& otherInput,
                  DWORD dwOtherHz);
// A child window of the main window's view by its control id.
HWND ViewControl(HWND hMainWnd, int nID);
// A left click on a control as the mouse gives it: only an enabled, visible
// control takes it.
bool ClickControl(HWND hControl, int x = 4, int y = 4);
// The window text of another process's window.
std::string WindowText(HWND hWnd);
// The on-screen labels (OSD) of the program owned by the window.
std::vector<HWND> OsdLabels(HWND hOwner);
// The texts the visible ones of them show now.
std::vector<std::string> ShownOsdTexts(HWND hOwner);
// Names of the files (not folders) of a folder (trailing backslash) that
// match the pattern.
std::vector<std::string> ListFiles(const std::string& folder, const char* pszPattern = "*");
// A name of the form prefix + "YYYYMMDD_HHMMSS" + optional "_n" + extension.
bool HasStampedName(const std::string& name, const std::string& prefix, const std::string& ext);
// Memory in the process that owns a window, for the messages whose
// parameters point at a structure: Windows carries the pointers of the
// common controls' messages between processes as they are.
class CRemoteBuffer {
public:
    CRemoteBuffer(HWND hWnd, size_t cb);
    ~CRemoteBuffer();
    CRemoteBuffer(const CRemoteBuffer&) = delete;
    CRemoteBuffer& operator=(const CRemoteBuffer&) = delete;
    // The address in that process, for the message's parameter.
    char* At(size_t n) const { return m_pRemote + n; }
    bool Write(size_t n, const void* pData, size_t cb) const;
    bool Read(size_t n, void* pData, size_t cb) const;

private:
    HANDLE m_hProcess = NULL;
    char* m_pRemote = NULL;
};
// A list view cell's text in another process ("" when it cannot be read).
std::string ListViewCell(HWND hList, int nRow, int nColumn);
// The texts of a list view's items (first column) in another process.
std::vector<std::string> ListViewTexts(HWND hList);
// Selects and focuses a list view item in another process.
bool SelectListViewItem(HWND hList, int nItem);
// Pumps messages until the predicate holds or the time is up (at least
// kavtest::kLeastEventWaitMs: a busy machine may hold the program that long).
bool WaitUntil(bool (*pred)(void*), void* pContext, DWORD dwTimeoutMs);

// A double click on item nItem of an icon list, as the mouse gives it.
void DoubleClickListItem(HWND hList, int nItem);
// The main window's media browser with its video list shown (its up button
// steps the browser's modes until it is); NULL when it never shows.
HWND ShowMediaVideoList(HWND hMain);
template <class F>
bool WaitFor(F pred, DWORD dwTimeoutMs) {
    return WaitUntil([](void* p) { return (*static_cast<F*>(p))(); }, &pred, dwTimeoutMs);
}
// Returns once the command under way is back in the program's message loop,
// where a sent message is answered.
void WaitForCommandEnd(HWND hMain);
// After a record stop: returns when the next press of the record button is
// past its half-second debounce, which counts from the stop's end. A stop
// goes on after its snapshot button is back (the card's sound switch, the
// colours; longer while the browser grabs the new video's thumbnail).
void WaitPastRecordDebounce(HWND hMain);
// Holds (or releases) keys as a user would, for the whole desktop.
void HoldKeys(const std::vector<WORD>& keys, bool bDown);
// The shortcut keys as a user presses them, on the program in front: the
// modifiers held, the key pressed, all released.
void PressShortcut(HWND hMain, std::vector<WORD> modifiers, WORD wKey);
// The window in front, for a failure's message.
std::string DescribeForeground();
// The screen saver's state on the display now, and setting it.
bool ScreenSaverActive();
void SetScreenSaverActive(bool bActive);
// Forgets what an ended copy left to restore (the program keeps it until a
// clean exit): each check starts from the user's settings.
void ForgetIdleRecord();
// The window handle published in the shared block "OrvantaDV", or NULL.
HWND PublishedMainWindow();
// The folder the end-to-end checks leave files in for the Linux-side checks
// (KAV_APP_E2E_DIR), with a trailing backslash.
std::string OutputDir();

}  // namespace kavapp
