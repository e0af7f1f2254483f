// What a new user meets with the mouse and the keys, on the real program and
// the simulated TV card: the first start's frequency and status rows, the
// playback bar's channel buttons, memory meter and tooltips, full screen
// left and entered by double clicks and Ctrl+F, time shift from the
// video window's menu, the burn settings on their own page, a question box
// centred on the main window, a paused picture whole again once a dialog
// over it closes, a snapshot listed at once. Every click and key goes
// through SendInput, as a user gives them; screenshots in build/artifacts.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ProgramCopy.h"
#include "SimCaptureFamily.h"
#include "SkinPixels.h"
#include "TestSupport.h"

using namespace kavapp;

namespace kavuser {

const int c_nCaptureBar = 105, c_nPlaybackBar = 106, c_nDiskBar = 103, c_nBrowser = 104;
const DWORD c_channelKHz[2] = {49750, 176250};

POINT CenterOf(HWND hWnd) {
    RECT rc;
    GetWindowRect(hWnd, &rc);
    return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

RECT ScreenRect(HWND hWnd) {
    RECT rc = {};
    GetWindowRect(hWnd, &rc);
    return rc;
}

void MouseTo(POINT pt) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = pt.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = pt.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof(INPUT));
}

void Buttons(std::vector<DWORD> flags) {
    std::vector<INPUT> inputs;
    for (DWORD f : flags) {
        INPUT in = {};
        in.type = INPUT_MOUSE;
        in.mi.dwFlags = f;
        inputs.push_back(in);
    }
    SendInput((UINT)inputs.size(), inputs.data(), sizeof(INPUT));
}

void UserClick(POINT pt) {
    MouseTo(pt);
    Buttons({MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP});
    kavtest::PumpMessages(300);
}

void UserDoubleClick(POINT pt) {
    MouseTo(pt);
    Buttons({MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP});
    kavtest::PumpMessages(300);
}

void UserRightClick(POINT pt) {
    MouseTo(pt);
    Buttons({MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP});
    kavtest::PumpMessages(300);
}

void UserKey(WORD wKey) {
    HoldKeys({wKey}, true);
    HoldKeys({wKey}, false);
}

// The process's visible pop-up menu, or NULL.
HWND ShownMenu(DWORD dwProcessId) {
    std::vector<HWND> menus = TopWindows(dwProcessId, NULL, "#32768");
    return menus.empty() ? NULL : menus.front();
}

// An item of the video window's menu chosen as from the keyboard: the menu
// opened with a right click on the picture, the item reached with Down
// (separators are passed over), Enter.
bool ChooseVideoMenuItem(DWORD dwProcessId, HWND hVideo, int nItem) {
    UserRightClick(CenterOf(hVideo));
    if (!WaitFor([&] { return ShownMenu(dwProcessId) != NULL; }, 5000)) return false;
    for (int i = 0; i <= nItem; ++i) UserKey(VK_DOWN);
    UserKey(VK_RETURN);
    return WaitFor([&] { return ShownMenu(dwProcessId) == NULL; }, 5000);
}

bool IsFullScreen(HWND hVideo) {
    RECT rc = ScreenRect(hVideo);
    return rc.left == 0 && rc.top == 0 && rc.right == GetSystemMetrics(SM_CXSCREEN) &&
           rc.bottom == GetSystemMetrics(SM_CYSCREEN);
}

// The centre of the window lies within a pixel or two of the owner's centre.
bool CentredOn(HWND hWnd, HWND hOwner) {
    POINT a = CenterOf(hWnd), b = CenterOf(hOwner);
    return abs(a.x - b.x) <= 2 && abs(a.y - b.y) <= 2;
}

bool IsBlue(COLORREF cr) { return GetBValue(cr) > GetRValue(cr) + 60; }

// The share of the rectangle's pixels that differ from the other picture;
// with a hole, of those outside it.
double ChangedShare(const kavtest::Picture& a, const kavtest::Picture& b, const RECT& rc, const RECT* prcHole = NULL) {
    int nAll = 0, nChanged = 0;
    for (int y = rc.top; y < rc.bottom; y += 2)
        for (int x = rc.left; x < rc.right; x += 2) {
            if (prcHole != NULL && PtInRect(prcHole, POINT{x, y})) continue;
            ++nAll;
            COLORREF ca = a.At(x, y), cb = b.At(x, y);
            nChanged += abs(GetRValue(ca) - GetRValue(cb)) + abs(GetGValue(ca) - GetGValue(cb)) +
                                    abs(GetBValue(ca) - GetBValue(cb)) >
                                60
                            ? 1
                            : 0;
        }
    return nAll ? double(nChanged) / nAll : 1.0;
}

// The text of the tooltip shown now (TTM_GETCURRENTTOOL in the program).
std::string ShownTooltipText(HWND hTip) {
    CRemoteBuffer remote(hTip, sizeof(TTTOOLINFOA) + 256);
    TTTOOLINFOA ti = {};
    ti.cbSize = sizeof(ti);
    ti.lpszText = remote.At(sizeof(TTTOOLINFOA));
    char szEmpty[256] = "";
    if (!remote.Write(0, &ti, sizeof(ti)) || !remote.Write(sizeof(ti), szEmpty, sizeof(szEmpty))) return "";
    DWORD_PTR dwResult = 0;
    SendMessageTimeoutA(hTip, TTM_GETCURRENTTOOLA, 0, (LPARAM)remote.At(0), SMTO_NORMAL, 5000, &dwResult);
    char szText[256] = "";
    if (!dwResult || !remote.Read(sizeof(ti), szText, sizeof(szText) - 1)) return "";
    return szText;
}

// ------------------------------------------------------------ first start

// A copy started with no settings file at all, as a new user starts it.
class KavelioFirstStart : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ForgetIdleRecord();
        ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Orvanta Selmora Capture"));
        s_pCopy = new CProgramCopy("first_start_user", false);
        s_hMain = s_pCopy->StartAndWait();
        ASSERT_TRUE(s_hMain != NULL);
    }
    static void TearDownTestSuite() {
        CloseCopy(s_pCopy);
        SelectSimCaptureFamily(NULL);
    }
    void SetUp() override { ASSERT_TRUE(s_hMain != NULL && IsWindow(s_hMain)); }
    static HWND BarControl(int nBar, int nID) { return GetDlgItem(GetDlgItem(s_hMain, nBar), nID); }

    static CProgramCopy* s_pCopy;
    static HWND s_hMain;
};
CProgramCopy* KavelioFirstStart::s_pCopy = NULL;
HWND KavelioFirstStart::s_hMain = NULL;

// No channel yet: the card shows the carrier the tuner probe left it on
// (176.25 MHz), and so do the capture bar's frequency and status rows.
TEST_F(KavelioFirstStart, TheCaptureBarTellsTheCarrierOnTheScreen) {
    HWND hFrequency = BarControl(c_nCaptureBar, 4094), hStatus = BarControl(c_nCaptureBar, 4131);
    ASSERT_TRUE(hFrequency != NULL && hStatus != NULL);
    EXPECT_TRUE(WaitFor([&] { return WindowText(hFrequency) == "176250"; }, 30000))
        << "the bar shows " << WindowText(hFrequency);
    std::vector<std::string> rows;
    EXPECT_TRUE(WaitFor([&] { return (rows = ListViewTexts(hStatus)).size() == 2; }, 10000)) << rows.size();
    if (rows.size() == 2) {
        EXPECT_NE(std::string::npos, rows[0].find("TV")) << rows[0];
        EXPECT_NE(std::string::npos, rows[1].find("有")) << rows[1];
    }
    kavtest::TakeScreenshot("kavelio_first_start_frequency");
}

// The playback bar of a TV card: Up, Down and Search under the memory meter,
// the meter filled, the transport buttons' tooltips.
TEST_F(KavelioFirstStart, ThePlaybackBarShowsChannelButtonsMemoryAndTooltips) {
    HWND hMeter = BarControl(c_nPlaybackBar, 4076);
    ASSERT_TRUE(hMeter != NULL);
    const RECT rcMeter = ScreenRect(hMeter);
    for (int nID : {4090, 4091, 4092}) {
        HWND hButton = BarControl(c_nPlaybackBar, nID);
        ASSERT_TRUE(hButton != NULL) << nID;
        EXPECT_TRUE(IsWindowVisible(hButton)) << nID;
        EXPECT_TRUE(IsWindowEnabled(hButton)) << nID;
        RECT rc = ScreenRect(hButton);
        EXPECT_GE(rc.top, rcMeter.bottom) << nID << " under the memory meter";
        EXPECT_GE(rc.left, rcMeter.left) << nID;
    }
    // The meter shows the committed share of memory the system reports (the
    // same reading in this process, within a few points: both move) as a
    // blue fill from its left end, as the screen shows it (a column of the
    // meter is 100 / its width per cent).
    auto committed = [] {
        MEMORYSTATUSEX status = {sizeof(status)};
        if (!GlobalMemoryStatusEx(&status) || status.ullTotalPageFile == 0) return -1;
        return (int)((status.ullTotalPageFile - status.ullAvailPageFile) * 100 / status.ullTotalPageFile);
    };
    const int cxMeter = rcMeter.right - rcMeter.left;
    ASSERT_GT(cxMeter, 0);
    int nShown = -1, nSystem = -1;
    EXPECT_TRUE(WaitFor(
        [&] {
            const kavtest::Picture shot = kavtest::TakeScreenshot("kavelio_playback_bar_tv");
            if (shot.Empty()) return false;
            nShown = FilledColumns(shot, hMeter, IsBlue) * 100 / cxMeter;
            nSystem = committed();
            return nSystem >= 0 && abs(nShown - nSystem) <= 3 + (100 + cxMeter - 1) / cxMeter;
        },
        20000))
        << "the memory meter shows " << nShown << " %, the system " << nSystem << " %";

    // The frame in front (a click on the bar), the mouse resting on the
    // record button: its tooltip "录像" shows under it.
    HWND hRecord = BarControl(c_nPlaybackBar, 1035);
    RECT rcBar = ScreenRect(GetDlgItem(s_hMain, c_nPlaybackBar));
    UserClick({rcBar.left + 30, rcBar.bottom - 8});
    POINT pt = CenterOf(hRecord);
    MouseTo({pt.x - 3, pt.y});
    kavtest::PumpMessages(100);
    MouseTo(pt);
    HWND hTip = NULL;
    EXPECT_TRUE(WaitFor(
        [&] {
            for (HWND h : TopWindows(s_pCopy->ProcessId(), NULL, TOOLTIPS_CLASSA)) hTip = h;
            return hTip != NULL;
        },
        10000))
        << "no tooltip over the record button";
    if (hTip != NULL) {
        EXPECT_EQ("录像", ShownTooltipText(hTip));
        RECT rcTip = ScreenRect(hTip), rcRecord = ScreenRect(hRecord);
        EXPECT_LT(abs(rcTip.top - rcRecord.bottom), 48) << "the tip is shown at the button";
        kavtest::TakeScreenshot("kavelio_record_tooltip");
    }
    MouseTo({rcBar.left + 30, rcBar.bottom - 8});
}

// ------------------------------------------------------- a user's session

// A copy on the TV card with two channels, the browser's videos in the
// media folder, snapshots into the picture folder the browser shows.
class KavelioUserInput : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ForgetIdleRecord();
        ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Orvanta Selmora Capture"));
        s_strOut = OutputDir() + "user_input\\";
        CreateDirectoryA(s_strOut.c_str(), NULL);
        CreateDirectoryA((s_strOut + "snaps").c_str(), NULL);
        CreateDirectoryA((s_strOut + "rec").c_str(), NULL);
        s_pCopy = new CProgramCopy("user_input", false);
        s_pCopy->WriteTvCardSettings("dvd", s_strOut + "rec",
                                     {{"Snap", "FilePath", s_strOut + "snaps"},
                                      {"Snap", "SnapType", "1"},
                                      {"TVSet", "channel", "0"},
                                      {"ShowPic", "PicDirectory", s_strOut + "snaps"},
                                      {"ShowPic", "VideoDirectory", OutputDir() + "media"},
                                      {"ShowPic", "ShowPicType", "1"}});
        s_pCopy->WriteChannelFile({{c_channelKHz[0], 1}, {c_channelKHz[1], 1}});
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
    static DWORD Pid() { return s_pCopy->ProcessId(); }
    // The picture the playback bar's record button shows on the screen now.
    static ButtonLook RecordLook(HWND hRecord, const char* pszShot) {
        return ShownButtonLook(kavtest::TakeScreenshot(pszShot), hRecord, s_pCopy->ExePath(), FrameButtonBitmaps(1035));
    }
    // The program's window thread has handled what came before (a dialog
    // closed, the video window shown again) before the next click.
    static void Settle() {
        for (int i = 0; i < 2; ++i) {
            DWORD_PTR dwResult = 0;
            SendMessageTimeoutA(s_hMain, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &dwResult);
            kavtest::PumpMessages(200);
        }
    }
    // A left-bar button clicked as the mouse gives it.
    static bool ClickLeftBar(int nID) {
        HWND hButton = BarControl(c_nDiskBar, nID);
        if (!WaitFor([&] { return hButton != NULL && IsWindowVisible(hButton) && IsWindowEnabled(hButton); }, 10000))
            return false;
        Settle();
        UserClick(CenterOf(hButton));
        return true;
    }
    // The caption's mode button (0 capture, 1 edit, 2 disc) as the mouse
    // clicks it, the frame's mode followed on the disk status bar.
    static bool ClickMode(int nMode, int nShownButton) {
        const int cx = GetSystemMetrics(SM_CXSCREEN);
        Settle();
        UserClick({cx / 2 - 408 + 92 * nMode, 15});
        // The switch stops or starts the live graph: slow on a loaded machine.
        HWND hButton = BarControl(c_nDiskBar, nShownButton);
        return WaitFor([&] { return hButton != NULL && IsWindowVisible(hButton); }, 30000);
    }
    // The media browser's list (pictures 4032, videos 4033) shown with its
    // Up (4029) or Down (4030) button, which steps through the pictures,
    // the videos and the TV channels: each click waits for the list it
    // leaves to go.
    static bool ShowBrowserList(int nList, int nStepButton) {
        HWND hList = BarControl(c_nBrowser, nList), hStep = BarControl(c_nBrowser, nStepButton);
        for (int i = 0; i < 3 && !IsWindowVisible(hList); ++i) {
            HWND hShown = NULL;
            for (int nID : {4032, 4033, 2054})
                if (IsWindowVisible(BarControl(c_nBrowser, nID))) hShown = BarControl(c_nBrowser, nID);
            UserClick(CenterOf(hStep));
            WaitFor([&] { return hShown == NULL || !IsWindowVisible(hShown); }, 5000);
        }
        return IsWindowVisible(hList) != FALSE;
    }
    static HWND SettingsDialog() {
        for (HWND h : TopWindows(Pid(), NULL, "#32770"))
            if (GetDlgItem(h, 4300) != NULL && GetDlgItem(h, 4160) != NULL) return h;
        return NULL;
    }
    // The settings pages shown now, by the control each page alone has.
    static std::vector<int> ShownPages(HWND hDialog) {
        std::vector<int> shown;
        const struct {
            int nPage, nControl;
        } c_pages[] = {{140, 4259}, {137, 2061}, {107, 1092}};
        for (HWND hChild = GetWindow(hDialog, GW_CHILD); hChild != NULL; hChild = GetWindow(hChild, GW_HWNDNEXT)) {
            if (!IsWindowVisible(hChild)) continue;
            for (const auto& p : c_pages)
                if (GetDlgItem(hChild, p.nControl) != NULL) shown.push_back(p.nPage);
        }
        return shown;
    }

    static CProgramCopy* s_pCopy;
    static HWND s_hMain, s_hVideo;
    static std::string s_strOut;
};
CProgramCopy* KavelioUserInput::s_pCopy = NULL;
HWND KavelioUserInput::s_hMain = NULL;
HWND KavelioUserInput::s_hVideo = NULL;
std::string KavelioUserInput::s_strOut;

// Full screen both ways: the menu's item, double clicks on the picture,
// and Ctrl+F; back in the window the video lies over the view's
// video area again.
TEST_F(KavelioUserInput, FullScreenIsEnteredAndLeftByMouseAndKeys) {
    const RECT rcWindowed = ScreenRect(s_hVideo);
    ASSERT_FALSE(IsFullScreen(s_hVideo));
    enum Action { MenuItem, DoubleClick, CtrlF };
    const struct {
        Action action;
        bool bFull;
        const char* pszWhat;
    } c_steps[] = {{MenuItem, true, "the menu's 全屏"},     {DoubleClick, false, "a double click in full screen"},
                   {DoubleClick, true, "a double click on the picture"}, {CtrlF, false, "Ctrl+F in full screen"},
                   {CtrlF, true, "Ctrl+F"},                {CtrlF, false, "Ctrl+F in full screen again"}};
    for (const auto& step : c_steps) {
        switch (step.action) {
        case MenuItem: ASSERT_TRUE(ChooseVideoMenuItem(Pid(), s_hVideo, 14)); break;
        case DoubleClick: UserDoubleClick(CenterOf(s_hVideo)); break;
        case CtrlF: PressShortcut(s_hMain, {VK_CONTROL}, 'F'); break;
        }
        EXPECT_TRUE(WaitFor([&] { return IsFullScreen(s_hVideo) == step.bFull; }, 10000)) << step.pszWhat;
        if (!step.bFull) {
            RECT rc = ScreenRect(s_hVideo);
            EXPECT_TRUE(EqualRect(&rc, &rcWindowed)) << step.pszWhat;
        }
        if (step.action == DoubleClick && step.bFull) kavtest::TakeScreenshot("kavelio_fullscreen_by_double_click");
        kavtest::PumpMessages(500);
    }
}

// The video window's time-shift items start, pause and stop time shift as
// Ctrl+T, Ctrl+H and Ctrl+N do: the buffer file, the slider under the
// picture while it runs, the record button pressed; all gone after the stop.
TEST_F(KavelioUserInput, TimeShiftRunsFromTheVideoWindowsMenu) {
    HWND hSlider = GetDlgItem(GetDlgItem(s_hMain, 59648), 4172);
    HWND hRecord = BarControl(c_nPlaybackBar, 1035);
    ASSERT_TRUE(hSlider != NULL);
    ASSERT_FALSE(IsWindowVisible(hSlider));
    const std::string rec = s_strOut + "rec\\";
    ASSERT_TRUE(ChooseVideoMenuItem(Pid(), s_hVideo, 11));  // 开始时移
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(hSlider) != FALSE; }, 20000)) << "no time-shift slider";
    EXPECT_TRUE(WaitFor([&] { return !ListFiles(rec, "TimeShift*.mpg").empty(); }, 20000)) << "no buffer file";
    EXPECT_TRUE(WaitFor([&] { return RecordLook(hRecord, "kavelio_time_shift_from_menu") == LookPressed; }, 5000))
        << "record button pressed";
    ASSERT_TRUE(ChooseVideoMenuItem(Pid(), s_hVideo, 12));  // 暂停时移: time shift goes on, paused
    kavtest::PumpMessages(1000);
    EXPECT_TRUE(IsWindowVisible(hSlider)) << "a pause keeps time shift";
    ASSERT_TRUE(ChooseVideoMenuItem(Pid(), s_hVideo, 13));  // 停止时移
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(hSlider); }, 20000)) << "time shift stays on";
    EXPECT_TRUE(WaitFor(
        [&] {
            const ButtonLook look = RecordLook(hRecord, "kavelio_time_shift_stopped");
            return look == LookNormal || look == LookHover;
        },
        5000))
        << "record button still pressed";
}

// 设定刻录参数 opens the disc page alone, after another page was used; page
// switches still show one page each.
TEST_F(KavelioUserInput, BurnSettingsOpenTheDiscPage) {
    ASSERT_TRUE(ClickLeftBar(4003));  // 高级设置, the general page
    HWND hDialog = NULL;
    ASSERT_TRUE(WaitFor([&] { return (hDialog = SettingsDialog()) != NULL && IsWindowVisible(hDialog); }, 10000));
    EXPECT_EQ(std::vector<int>{107}, ShownPages(hDialog));
    UserClick(CenterOf(GetDlgItem(hDialog, 4300)));  // 确定
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(hDialog); }, 10000));

    ASSERT_TRUE(ClickMode(2, 4015));
    ASSERT_TRUE(ClickLeftBar(4015));  // 设定刻录参数
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(hDialog) != FALSE; }, 10000));
    EXPECT_TRUE(WaitFor([&] { return ShownPages(hDialog) == std::vector<int>{140}; }, 5000)) << "not the disc page alone";
    kavtest::TakeScreenshot("kavelio_burn_settings_page");
    UserClick(CenterOf(GetDlgItem(hDialog, 4300)));
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(hDialog); }, 10000));

    ASSERT_TRUE(ClickMode(0, 4007));
    ASSERT_TRUE(ClickLeftBar(4007));  // 频道设置
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(hDialog) != FALSE; }, 10000));
    EXPECT_TRUE(WaitFor([&] { return ShownPages(hDialog) == std::vector<int>{137}; }, 5000)) << "not the channel page";
    ASSERT_TRUE(ClickLeftBar(4003));  // a switch while the dialog is open
    EXPECT_TRUE(WaitFor([&] { return ShownPages(hDialog) == std::vector<int>{107}; }, 5000)) << "not the general page";
    UserClick(CenterOf(GetDlgItem(hDialog, 4300)));
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(hDialog); }, 10000));
}

// The channel search's question (the program's own message box) opens
// centred on the main window, not in the screen's corner.
TEST_F(KavelioUserInput, TheSearchQuestionIsCentredOnTheMainWindow) {
    ASSERT_TRUE(ClickLeftBar(4007));
    HWND hDialog = NULL;
    ASSERT_TRUE(WaitFor([&] { return (hDialog = SettingsDialog()) != NULL && IsWindowVisible(hDialog); }, 10000));
    HWND hScan = NULL;
    for (HWND hChild = GetWindow(hDialog, GW_CHILD); hChild != NULL && hScan == NULL;
         hChild = GetWindow(hChild, GW_HWNDNEXT))
        if (IsWindowVisible(hChild)) hScan = GetDlgItem(hChild, 2061);
    ASSERT_TRUE(hScan != NULL);
    UserClick(CenterOf(hScan));
    HWND hQuestion = WaitForDialogWithText(Pid(), "搜台", 10000);
    ASSERT_TRUE(hQuestion != NULL) << "no question before the search";
    EXPECT_TRUE(CentredOn(hQuestion, s_hMain)) << "at " << ScreenRect(hQuestion).left << "," << ScreenRect(hQuestion).top;
    kavtest::TakeScreenshot("kavelio_search_question_centred");
    PostMessageA(hQuestion, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(hQuestion); }, 5000));
    UserClick(CenterOf(GetDlgItem(hDialog, 4300)));
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(hDialog); }, 10000));
}

// A snapshot is listed in the picture list the browser shows at once.
TEST_F(KavelioUserInput, ASnapshotIsListedAtOnce) {
    // The browser shows the TV channels with the TV source: "Down" steps on
    // to the pictures.
    HWND hPictures = BarControl(c_nBrowser, 4032);
    ASSERT_TRUE(ShowBrowserList(4032, 4030)) << "the picture list is not shown";
    const int nBefore = (int)ListViewTexts(hPictures).size();
    HWND hSnap = BarControl(c_nPlaybackBar, 4085);
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(hSnap) != FALSE; }, 10000));
    UserClick(CenterOf(hSnap));
    EXPECT_TRUE(WaitFor([&] { return ListFiles(s_strOut + "snaps\\", "*.bmp").size() == (size_t)nBefore + 1; }, 10000));
    EXPECT_TRUE(WaitFor([&] { return (int)ListViewTexts(hPictures).size() == nBefore + 1; }, 10000))
        << "the new snapshot is not listed";
    EXPECT_TRUE(IsWindowVisible(hPictures)) << "the list stays shown";
}

// A file paused in the window: a dialog opened over it and closed again
// leaves the whole picture, not the dialog's image.
TEST_F(KavelioUserInput, APausedPictureIsWholeAgainAfterADialogCloses) {
    HWND hVideos = BarControl(c_nBrowser, 4033);
    ASSERT_TRUE(ShowBrowserList(4033, 4029)) << "the video list";
    int nClip = -1;
    std::vector<std::string> names = ListViewTexts(hVideos);
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == "clip") nClip = (int)i;
    ASSERT_GE(nClip, 0) << "clip.avi in the media folder";
    RECT rcItem = {LVIR_ICON, 0, 0, 0};
    {
        CRemoteBuffer remote(hVideos, sizeof(RECT));
        remote.Write(0, &rcItem, sizeof(rcItem));
        SendMessageA(hVideos, LVM_GETITEMRECT, nClip, (LPARAM)remote.At(0));
        remote.Read(0, &rcItem, sizeof(rcItem));
    }
    POINT ptItem = {(rcItem.left + rcItem.right) / 2, (rcItem.top + rcItem.bottom) / 2};
    ClientToScreen(hVideos, &ptItem);
    UserDoubleClick(ptItem);
    HWND hPause = BarControl(c_nPlaybackBar, 4082);
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(hPause) != FALSE; }, 20000)) << "the file does not play";
    kavtest::PumpMessages(1500);  // it plays a moment
    UserClick(CenterOf(hPause));
    const RECT rcVideo = ScreenRect(s_hVideo);
    // ffmpeg's test pattern stretched over the window: its colour band across
    // the whole width at about 82 % of the height.
    auto pictureShown = [&](const kavtest::Picture& shot) {
        const int y = rcVideo.top + (rcVideo.bottom - rcVideo.top) * 82 / 100;
        int nColoured = 0;
        for (int x = rcVideo.left + 10; x < rcVideo.right - 10; x += 20) {
            COLORREF cr = shot.At(x, y);
            nColoured += std::max({GetRValue(cr), GetGValue(cr), GetBValue(cr)}) > 0x80 ? 1 : 0;
        }
        return nColoured * 10 >= (rcVideo.right - rcVideo.left - 20) / 20 * 9;
    };

    // A round: the picture; the About box, from the caption's logo, over it;
    // the box closed. Its result: 1 the picture whole again, 0 the box's
    // image stays, -1 the picture around the box's place changed during the
    // round. The picture of a paused file can change after the pause: the
    // click waits while the program is busy, and Wine's renderer then still
    // shows the frame it holds for its time and the first one it receives
    // paused. A round in which it changed tells nothing of the box's place
    // and is taken again.
    RECT rcOver = {};
    kavtest::Picture covered;
    auto round = [&](int* pnResult) {
        kavtest::Picture before;
        ASSERT_TRUE(WaitFor(
            [&] { return pictureShown(before = kavtest::TakeScreenshot("kavelio_paused_before_dialog")); }, 10000))
            << "no picture of the paused file";
        if (!covered.Empty()) {
            EXPECT_GT(ChangedShare(covered, before, rcOver), 0.3) << "the closed box stays drawn over the picture";
        }
        UserClick({GetSystemMetrics(SM_CXSCREEN) / 2, 15});
        HWND hAbout = WaitForDialogWithText(Pid(), "Orvanta", 10000);
        ASSERT_TRUE(hAbout != NULL) << "no About box";
        RECT rcAbout = ScreenRect(hAbout);
        ASSERT_TRUE(IntersectRect(&rcOver, &rcAbout, &rcVideo)) << "the box lies over the picture";
        EXPECT_TRUE(CentredOn(hAbout, s_hMain));
        covered = kavtest::TakeScreenshot("kavelio_paused_dialog_open");
        EXPECT_GT(ChangedShare(before, covered, rcOver), 0.3) << "the box was not on the screen";
        HWND hClose = NULL;
        for (HWND hChild = GetWindow(hAbout, GW_CHILD); hChild != NULL; hChild = GetWindow(hChild, GW_HWNDNEXT))
            if (WindowText(hChild) == "关闭") hClose = hChild;
        ASSERT_TRUE(hClose != NULL) << "the box's close button";
        UserClick(CenterOf(hClose));
        ASSERT_TRUE(WaitFor([&] { return !IsWindow(hAbout) || !IsWindowVisible(hAbout); }, 5000));
        *pnResult = 0;
        WaitFor(
            [&] {
                const kavtest::Picture after = kavtest::TakeScreenshot("kavelio_paused_after_dialog");
                if (after.Empty())
                    return false;
                if (ChangedShare(before, after, rcVideo, &rcOver) >= 0.02)
                    *pnResult = -1;
                else if (ChangedShare(before, after, rcOver) < 0.02)
                    *pnResult = 1;
                return *pnResult != 0;
            },
            10000);
    };
    int nResult = -1;
    for (const double dEnd = kavtest::NowMs() + kavtest::EventWaitMs(30000); nResult < 0 && kavtest::NowMs() < dEnd;) {
        round(&nResult);
        if (HasFatalFailure()) return;
    }
    if (nResult < 0)
        ADD_FAILURE() << "the paused picture keeps changing";
    else
        EXPECT_EQ(1, nResult) << "the closed box stays drawn over the paused picture";
    UserClick(CenterOf(BarControl(c_nPlaybackBar, 4086)));  // stop
}

}  // namespace kavuser
