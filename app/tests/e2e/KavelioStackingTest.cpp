// Every window the user asks for shows above the main frame, as the screen
// shows it (screenshots in build/artifacts): the picture and the recording
// clock once a recording starts, the settings dialog after a page switch
// from the frame's own buttons, the question before a channel search, the
// question when the record disk has no room left. The
// clicks are real mouse clicks, so the frame is activated and takes the
// focus as under a user's hand.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "ProgramCopy.h"
#include "SimCaptureFamily.h"
#include "TestSupport.h"

using namespace kavapp;

namespace kavstack {

const int c_nDiskBar = 103, c_nPlaybackBar = 106;
const int c_nRecord = 1035, c_nAdvanced = 4003, c_nRecordFormat = 4004, c_nChannels = 4007;
const int c_nScan = 2061, c_nSnapshot = 4085;

// A left click of the mouse at the middle of the window, as the user gives it.
void UserClick(HWND hWnd) {
    RECT rc;
    GetWindowRect(hWnd, &rc);
    int x = (rc.left + rc.right) / 2, y = (rc.top + rc.bottom) / 2;
    INPUT in[3] = {};
    for (INPUT& i : in) i.type = INPUT_MOUSE;
    in[0].mi.dx = x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    in[0].mi.dy = y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(3, in, sizeof(INPUT));
    kavtest::PumpMessages(300);
}

// The share of the screen rectangle's pixels that pass the test.
template <class F>
double ShareOf(const kavtest::Picture& shot, const RECT& rc, F test) {
    int nAll = 0, nHits = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) {
            if (x < 0 || y < 0 || x >= shot.nWidth || y >= shot.nHeight) continue;
            ++nAll;
            nHits += test(shot.At(x, y)) ? 1 : 0;
        }
    return nAll ? double(nHits) / nAll : 0.0;
}

bool IsWhite(COLORREF cr) { return GetRValue(cr) >= 0xF0 && GetGValue(cr) >= 0xF0 && GetBValue(cr) >= 0xF0; }
bool IsLight(COLORREF cr) { return GetRValue(cr) >= 0xC8 && GetGValue(cr) >= 0xC8 && GetBValue(cr) >= 0xC8; }
// The recording clock's fill: pure green.
bool IsClockGreen(COLORREF cr) { return GetGValue(cr) >= 0xF0 && GetRValue(cr) <= 0x20 && GetBValue(cr) <= 0x20; }

struct ChildSearch {
    int nID;
    const char* pszClass;
    std::vector<HWND> found;
};

// Visible, enabled children of a window (at any depth) with the id (any
// child for -1) or of the class.
std::vector<HWND> Children(HWND hParent, int nID, const char* pszClass) {
    ChildSearch search = {nID, pszClass, {}};
    EnumChildWindows(
        hParent,
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            ChildSearch* p = (ChildSearch*)lParam;
            char szClass[64] = "";
            GetClassNameA(hWnd, szClass, sizeof(szClass));
            bool bMatch = p->pszClass ? lstrcmpiA(szClass, p->pszClass) == 0
                                      : p->nID == -1 || GetDlgCtrlID(hWnd) == p->nID;
            if (bMatch && IsWindowVisible(hWnd) && IsWindowEnabled(hWnd)) p->found.push_back(hWnd);
            return TRUE;
        },
        (LPARAM)&search);
    return search.found;
}

RECT ScreenRectOf(HWND hWnd) {
    RECT rc;
    GetWindowRect(hWnd, &rc);
    return rc;
}

// The visible top-level windows of the process other than the frame and the
// video window: the dialogs open now.
std::vector<HWND> OpenDialogs(DWORD dwProcessId, HWND hMain, HWND hVideo) {
    std::vector<HWND> dialogs;
    for (HWND hWnd : TopWindows(dwProcessId, NULL, "#32770"))
        if (hWnd != hMain && hWnd != hVideo) dialogs.push_back(hWnd);
    return dialogs;
}

class KavelioStacking : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ForgetIdleRecord();
        ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Orvanta Selmora Capture"));
        std::string out = OutputDir() + "stacking\\";
        CreateDirectoryA(out.c_str(), NULL);
        s_pCopy = new CProgramCopy("stacking", false);
        s_pCopy->WriteTvCardSettings("dvd", out + "rec");
        s_hMain = s_pCopy->StartAndWait();
        ASSERT_TRUE(s_hMain != NULL);
        s_hVideo = FindVideoWindow(s_pCopy->ProcessId());
    }
    static void TearDownTestSuite() {
        CloseCopy(s_pCopy);
        SelectSimCaptureFamily(NULL);
    }
    void SetUp() override {
        ASSERT_TRUE(s_hMain != NULL && IsWindow(s_hMain));
        ASSERT_TRUE(s_hVideo != NULL);
    }
    static HWND BarControl(int nBar, int nID) { return GetDlgItem(GetDlgItem(s_hMain, nBar), nID); }

    static CProgramCopy* s_pCopy;
    static HWND s_hMain, s_hVideo;
};
CProgramCopy* KavelioStacking::s_pCopy = NULL;
HWND KavelioStacking::s_hMain = NULL;
HWND KavelioStacking::s_hVideo = NULL;

// The record button clicked: the picture stays on the screen, filling the
// video window as the live preview does, and the recording clock shows on
// it; the stop brings the live picture back.
TEST_F(KavelioStacking, RecordingShowsThePictureAndItsClockAboveTheFrame) {
    HWND hRecord = BarControl(c_nPlaybackBar, c_nRecord);
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(hRecord) != FALSE; }, 30000)) << "no record button";
    UserClick(hRecord);
    std::vector<HWND> clocks;
    ASSERT_TRUE(WaitFor(
        [&] {
            clocks.clear();
            for (HWND h : OsdLabels(s_hVideo))
                if (IsWindowVisible(h) && WindowText(h).find(':') != std::string::npos) clocks.push_back(h);
            return !clocks.empty();
        },
        45000))
        << "no recording clock";
    kavtest::PumpMessages(1500);
    kavtest::Picture shot = kavtest::TakeScreenshot("stacking_recording");
    ASSERT_FALSE(shot.Empty());
    EXPECT_TRUE(ScreenShowsTestCard(shot, s_hVideo)) << "the picture does not fill the video window while recording";
    EXPECT_GT(ShareOf(shot, ScreenRectOf(clocks[0]), IsClockGreen), 0.002) << "the recording clock is not on the screen";
    UserClick(BarControl(c_nPlaybackBar, c_nRecord));
    kavtest::PumpMessages(3000);
    shot = kavtest::TakeScreenshot("stacking_after_recording");
    EXPECT_TRUE(ScreenShowsTestCard(shot, s_hVideo)) << "no live picture after the recording";
}

// The settings dialog opened from the frame, then another page chosen with
// the frame's button: the dialog and its new page stay in front.
TEST_F(KavelioStacking, SettingsDialogStaysAboveTheFrameOnAPageSwitch) {
    UserClick(BarControl(c_nDiskBar, c_nAdvanced));
    std::vector<HWND> dialogs;
    ASSERT_TRUE(WaitFor([&] { return !(dialogs = OpenDialogs(s_pCopy->ProcessId(), s_hMain, s_hVideo)).empty(); },
                        15000))
        << "no settings dialog";
    kavtest::PumpMessages(1000);
    UserClick(BarControl(c_nDiskBar, c_nRecordFormat));
    kavtest::PumpMessages(1500);
    dialogs = OpenDialogs(s_pCopy->ProcessId(), s_hMain, s_hVideo);
    ASSERT_EQ(1u, dialogs.size());
    kavtest::Picture shot = kavtest::TakeScreenshot("stacking_settings_page");
    ASSERT_FALSE(shot.Empty());
    // The page's combo boxes and edit fields show their white faces.
    std::vector<HWND> fields = Children(dialogs[0], 0, "ComboBox");
    for (HWND h : Children(dialogs[0], 0, "Edit")) fields.push_back(h);
    ASSERT_FALSE(fields.empty());
    for (HWND h : fields) {
        RECT rc = ScreenRectOf(h);
        InflateRect(&rc, -3, -3);
        rc.right = rc.left + (rc.right - rc.left) / 2;  // not a combo box's arrow
        EXPECT_GT(ShareOf(shot, rc, IsWhite), 0.5) << "a field of the settings page is not on the screen";
    }
}

// The channel search asks first: the question shows above the settings
// dialog and the frame; "no" closes it and leaves the channels alone.
TEST_F(KavelioStacking, SearchQuestionShowsAboveTheSettingsDialog) {
    UserClick(BarControl(c_nDiskBar, c_nChannels));
    std::vector<HWND> scan;
    ASSERT_TRUE(WaitFor(
        [&] {
            for (HWND hDialog : OpenDialogs(s_pCopy->ProcessId(), s_hMain, s_hVideo))
                if (!(scan = Children(hDialog, c_nScan, NULL)).empty()) return true;
            return false;
        },
        15000))
        << "no channel page with its search button";
    kavtest::PumpMessages(1000);
    UserClick(scan[0]);
    HWND hBox = WaitForDialogWithText(s_pCopy->ProcessId(), "是否开始搜台", 10000);
    ASSERT_TRUE(hBox != NULL) << "no search question";
    kavtest::PumpMessages(1000);
    kavtest::Picture shot = kavtest::TakeScreenshot("stacking_search_question");
    ASSERT_FALSE(shot.Empty());
    // The question's text on its light face.
    HWND hText = NULL;
    for (HWND h : Children(hBox, -1, NULL))
        if (WindowText(h).find("是否开始搜台") != std::string::npos) hText = h;
    ASSERT_TRUE(hText != NULL);
    RECT rc = ScreenRectOf(hText);
    EXPECT_GT(ShareOf(shot, rc, IsLight), 0.6) << "the search question is not on the screen";
    PostMessageA(hBox, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(hBox) || !IsWindowVisible(hBox); }, 10000));
    for (HWND hDialog : OpenDialogs(s_pCopy->ProcessId(), s_hMain, s_hVideo))
        PostMessageA(hDialog, WM_COMMAND, IDCANCEL, 0);
    kavtest::PumpMessages(1000);
}

// A copy whose record disk has no room left: the space kept free is larger
// than any disk, so the record button asks whether to go on on the next disk.
class KavelioDiskFullQuestion : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ForgetIdleRecord();
        ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Orvanta Selmora Capture"));
        s_pCopy = new CProgramCopy("stacking_disk", false);
        s_pCopy->WriteSettings({{"CardType", "Kind", "0"},
                                {"Record", "RecordFormat", "dvd"},
                                {"Disk", "ReservedSpace", "100000000"},
                                {"VideoSet", "InputSource", "3"}});
        s_hMain = s_pCopy->StartAndWait();
        ASSERT_TRUE(s_hMain != NULL);
    }
    static void TearDownTestSuite() {
        CloseCopy(s_pCopy);
        SelectSimCaptureFamily(NULL);
    }

    static CProgramCopy* s_pCopy;
    static HWND s_hMain;
};
CProgramCopy* KavelioDiskFullQuestion::s_pCopy = NULL;
HWND KavelioDiskFullQuestion::s_hMain = NULL;

// The record button clicked with the disk full: the question's text shows on
// its light face above the frame; "no" closes it and nothing is recorded.
TEST_F(KavelioDiskFullQuestion, ShowsAboveTheFrame) {
    ASSERT_TRUE(s_hMain != NULL && IsWindow(s_hMain));
    HWND hRecord = GetDlgItem(GetDlgItem(s_hMain, c_nPlaybackBar), c_nRecord);
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(hRecord) != FALSE; }, 30000)) << "no record button";
    // A click in the program's first moments (its start-up layout, the
    // record button's bounce time) may be taken as none: clicked again
    // until the question shows. No recording starts before it is answered.
    HWND hBox = NULL;
    for (int nTry = 0; nTry < 3 && hBox == NULL; ++nTry) {
        UserClick(hRecord);
        hBox = WaitForDialogWithText(s_pCopy->ProcessId(), "磁盘空间不足", 10000);
    }
    ASSERT_TRUE(hBox != NULL) << "no disk-full question";
    kavtest::PumpMessages(500);
    kavtest::Picture shot = kavtest::TakeScreenshot("stacking_disk_full_question");
    ASSERT_FALSE(shot.Empty());
    HWND hText = NULL;
    for (HWND h : Children(hBox, -1, NULL))
        if (WindowText(h).find("磁盘空间不足") != std::string::npos) hText = h;
    ASSERT_TRUE(hText != NULL);
    EXPECT_GT(ShareOf(shot, ScreenRectOf(hText), IsLight), 0.6) << "the disk-full question is not on the screen";
    PostMessageA(hBox, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(hBox) || !IsWindowVisible(hBox); }, 10000));
    kavtest::PumpMessages(1000);
    // Not recording: the snapshot button stays usable.
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(GetDlgItem(s_hMain, c_nPlaybackBar), c_nSnapshot)))
        << "a recording started after no";
}

// A copy on the TV card: its software encoder stand-in encodes the live
// pictures it receives, which the decoder stand-in shows again.
class KavelioTimeShiftPicture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ForgetIdleRecord();
        ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Orvanta Selmora Capture"));
        std::string out = OutputDir() + "stacking_shift\\";
        CreateDirectoryA(out.c_str(), NULL);
        s_pCopy = new CProgramCopy("stacking_shift", false);
        s_pCopy->WriteSettings({{"CardType", "Kind", "0"},
                                {"Format 0", "File", out + "rec"},
                                {"Disk", "ReservedSpace", "0"},
                                {"VideoSet", "InputSource", "3"}});
        s_hMain = s_pCopy->StartAndWait();
        ASSERT_TRUE(s_hMain != NULL);
    }
    static void TearDownTestSuite() {
        CloseCopy(s_pCopy);
        SelectSimCaptureFamily(NULL);
    }

    static CProgramCopy* s_pCopy;
    static HWND s_hMain;
};
CProgramCopy* KavelioTimeShiftPicture::s_pCopy = NULL;
HWND KavelioTimeShiftPicture::s_hMain = NULL;

// Time shift on the TV source: the buffered live picture fills the video
// window as the live preview does; the stop brings the live picture back.
TEST_F(KavelioTimeShiftPicture, FillsTheVideoWindow) {
    ASSERT_TRUE(s_hMain != NULL && IsWindow(s_hMain));
    HWND hVideo = FindVideoWindow(s_pCopy->ProcessId());
    ASSERT_TRUE(hVideo != NULL);
    HWND hRecord = GetDlgItem(GetDlgItem(s_hMain, c_nPlaybackBar), c_nRecord);
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(hRecord) != FALSE; }, 30000)) << "no record button";
    PostMessageA(s_hMain, WM_COMMAND, 36781, 0);  // time shift on
    HWND hSlider = ViewControl(s_hMain, 4172);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(hSlider) != FALSE; }, 20000)) << "no time shift";
    // Shifting: no snapshot; the picture comes out of the buffer.
    HWND hSnapshot = GetDlgItem(GetDlgItem(s_hMain, c_nPlaybackBar), c_nSnapshot);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowEnabled(hSnapshot); }, 20000)) << "the time shift does not start";
    kavtest::PumpMessages(1000);
    EXPECT_TRUE(WaitFor(
        [&] {
            return ScreenShowsTestCard(kavtest::TakeScreenshot("stacking_time_shift"), hVideo) &&
                   !IsWindowEnabled(hSnapshot) && IsWindowVisible(hSlider);
        },
        30000))
        << "the buffered picture does not fill the video window";
    PostMessageA(s_hMain, WM_COMMAND, 36779, 0);  // stop
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(hSlider); }, 20000)) << "the time shift goes on";
    EXPECT_TRUE(WaitFor([&] { return ScreenShowsTestCard(kavtest::TakeScreenshot("stacking_after_time_shift"), hVideo); },
                        30000))
        << "no live picture after the time shift";
}

}  // namespace kavstack
