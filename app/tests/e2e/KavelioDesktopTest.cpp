// The desktop a user touches, with real clicks and keys (SendInput), on the
// simulated TV card: the minimised main window brought back by a click on
// the strip it leaves, its live picture filling the video window as before;
// the settings dialog's pages answering the keyboard
// (Tab reaches every enabled control and the dialog's own buttons, Space
// presses the button that has the focus, Enter and Escape are swallowed as
// the dialog's rules say); MPEG-4 recordings made with the encoder page's
// rate control (check_mpeg4_quality.py reads them back with ffprobe).
// Screenshots in build/artifacts: kavelio_before_minimise,
// kavelio_minimised_strip, kavelio_restored_by_click, settings_focused_button.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "ProgramCopy.h"
#include "SimCaptureFamily.h"
#include "TestSupport.h"

using namespace kavapp;

namespace kavdesk {

const int c_nPlaybackBar = 106, c_nDiskBar = 103, c_nRecord = 1035;
const int c_nOk = 4300, c_nDiscard = 4124, c_nApply = 4125;

POINT CenterOf(HWND hWnd) {
    RECT rc = {};
    GetWindowRect(hWnd, &rc);
    return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

void MouseTo(POINT pt) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = pt.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = pt.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof(INPUT));
}

void UserClick(POINT pt) {
    MouseTo(pt);
    kavtest::PumpMessages(100);
    // The buttons carry the position, as a mouse's do: a pointer motion the
    // program's thread takes late from the display cannot move the click.
    INPUT in[2] = {};
    for (INPUT& i : in) {
        i.type = INPUT_MOUSE;
        i.mi.dx = pt.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
        i.mi.dy = pt.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    }
    in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP;
    SendInput(2, in, sizeof(INPUT));
    kavtest::PumpMessages(300);
}

void UserKey(WORD wKey) {
    HoldKeys({wKey}, true);
    HoldKeys({wKey}, false);
}

// The window that has the keyboard focus in the thread of the window.
HWND FocusOf(HWND hWnd) {
    GUITHREADINFO info = {sizeof(info)};
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(hWnd, NULL), &info)) return NULL;
    return info.hwndFocus;
}

// The window's thread has handled what came before.
void Settle(HWND hWnd) {
    for (int i = 0; i < 2; ++i) {
        DWORD_PTR dwResult = 0;
        SendMessageTimeoutA(hWnd, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &dwResult);
        kavtest::PumpMessages(100);
    }
}

std::string ClassOf(HWND hWnd) {
    char sz[64] = "";
    GetClassNameA(hWnd, sz, sizeof(sz));
    return sz;
}

bool IsShownAndEnabled(HWND hWnd) { return IsWindowVisible(hWnd) && IsWindowEnabled(hWnd); }

// The controls of a dialog (and of its shown child dialogs) that Tab must
// reach: shown, enabled tab stops; a group of radio buttons counts once
// (Tab enters a group at one of its buttons). Each entry is the set of
// windows any of which counts.
std::vector<std::set<HWND>> TabStops(HWND hDialog) {
    std::vector<std::set<HWND>> stops;
    for (HWND h = GetWindow(hDialog, GW_CHILD); h != NULL; h = GetWindow(h, GW_HWNDNEXT)) {
        if (!IsShownAndEnabled(h)) continue;
        const LONG lStyle = GetWindowLongA(h, GWL_STYLE), lExStyle = GetWindowLongA(h, GWL_EXSTYLE);
        if (ClassOf(h) == "#32770" && (lExStyle & WS_EX_CONTROLPARENT)) {
            for (const std::set<HWND>& inner : TabStops(h)) stops.push_back(inner);
            continue;
        }
        const bool bRadio = ClassOf(h) == "Button" && ((lStyle & BS_TYPEMASK) == BS_AUTORADIOBUTTON ||
                                                        (lStyle & BS_TYPEMASK) == BS_RADIOBUTTON);
        if (bRadio && !(lStyle & WS_GROUP) && !stops.empty() && stops.back().size() > 0) {
            HWND hFirst = *stops.back().begin();
            const LONG lFirst = GetWindowLongA(hFirst, GWL_STYLE);
            if (ClassOf(hFirst) == "Button" && ((lFirst & BS_TYPEMASK) == BS_AUTORADIOBUTTON ||
                                                (lFirst & BS_TYPEMASK) == BS_RADIOBUTTON) &&
                GetParent(hFirst) == hDialog) {
                stops.back().insert(h);
                continue;
            }
        }
        if ((lStyle & WS_TABSTOP) || (bRadio && (lStyle & WS_GROUP))) stops.push_back({h});
    }
    return stops;
}

// Tab pressed as often as needed to go round the dialog twice: the windows
// that had the focus, in order.
std::vector<HWND> TabRound(HWND hDialog, size_t nStops) {
    std::vector<HWND> visited;
    for (size_t i = 0; i < 2 * nStops + 2; ++i) {
        UserKey(VK_TAB);
        Settle(hDialog);
        visited.push_back(FocusOf(hDialog));
    }
    return visited;
}

// --------------------------------------------------------------- fixture

// A copy on the TV card recording MPEG-4 into a folder of its own.
class KavelioDesktop : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ForgetIdleRecord();
        ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Orvanta Selmora Capture"));
        s_strOut = OutputDir() + "desktop\\";
        CreateDirectoryA(s_strOut.c_str(), NULL);
        CreateDirectoryA((s_strOut + "rec").c_str(), NULL);
        std::ofstream(s_strOut + "mpeg4_quality.txt", std::ios::trunc);
        s_pCopy = new CProgramCopy("desktop", false);
        s_pCopy->WriteTvCardSettings("mpeg4", s_strOut + "rec", {{"TVSet", "channel", "0"}});
        s_pCopy->WriteChannelFile({{176250, 1}});
        // The filters' logs beside the copy, for a failure's cause.
        s_hMain = s_pCopy->StartAndWait({{"KAV_VENDOR_LOG", s_pCopy->Folder() + "vendor.log"},
                                         {"KAV_SYSFILTERS_LOG", s_pCopy->Folder() + "sysfilters.log"}});
        ASSERT_TRUE(s_hMain != NULL);
        s_hVideo = FindVideoWindow(s_pCopy->ProcessId());
    }
    static void TearDownTestSuite() {
        if (s_pCopy != NULL)
            for (const char* pszLog : {"vendor.log", "sysfilters.log"})
                CopyFileA((s_pCopy->Folder() + pszLog).c_str(), (s_strOut + pszLog).c_str(), FALSE);
        CloseCopy(s_pCopy);
        SelectSimCaptureFamily(NULL);
    }
    void SetUp() override {
        ASSERT_TRUE(s_hMain != NULL && IsWindow(s_hMain));
        ASSERT_TRUE(s_hVideo != NULL);
    }
    static DWORD Pid() { return s_pCopy->ProcessId(); }
    // The screen, kept under the name, shows the live test card over the
    // whole video window.
    static bool LiveCardFillsVideoWindow(const char* pszShot) {
        return ScreenTestCardFillsWindow(kavtest::TakeScreenshot(pszShot), s_hVideo);
    }
    static HWND BarControl(int nBar, int nID) { return GetDlgItem(GetDlgItem(s_hMain, nBar), nID); }
    // A control of the main window clicked as the mouse gives it, once it
    // can take the click.
    static bool ClickWhenReady(HWND hControl) {
        if (!WaitFor([&] { return hControl != NULL && IsShownAndEnabled(hControl); }, 20000)) return false;
        Settle(s_hMain);
        UserClick(CenterOf(hControl));
        return true;
    }
    static HWND SettingsDialog() {
        for (HWND h : TopWindows(Pid(), NULL, "#32770"))
            if (GetDlgItem(h, c_nOk) != NULL && GetDlgItem(h, c_nApply) != NULL) return h;
        return NULL;
    }
    // The page shown: the dialog's visible child dialog.
    static HWND ShownPage(HWND hDialog) {
        for (HWND h = GetWindow(hDialog, GW_CHILD); h != NULL; h = GetWindow(h, GW_HWNDNEXT))
            if (ClassOf(h) == "#32770" && IsWindowVisible(h)) return h;
        return NULL;
    }
    // The settings dialog opened on a page by its left-bar button.
    static HWND OpenPage(int nButton) {
        if (!ClickWhenReady(BarControl(c_nDiskBar, nButton))) return NULL;
        HWND hDialog = NULL;
        WaitFor([&] { return (hDialog = SettingsDialog()) != NULL && ShownPage(hDialog) != NULL; }, 10000);
        return hDialog;
    }
    // The dialog closed with its 确定, clicked.
    static bool CloseWithOk(HWND hDialog) {
        UserClick(CenterOf(GetDlgItem(hDialog, c_nOk)));
        if (WaitFor([&] { return !IsWindowVisible(hDialog); }, 10000)) return true;
        std::cout << "the dialog stays; in front: " << DescribeForeground() << "\n";
        return false;
    }
    // The dialog closed with its close box: nothing applied.
    static bool CloseWithCloseBox(HWND hDialog) {
        UserClick(CenterOf(GetDlgItem(hDialog, 4135)));
        if (WaitFor([&] { return !IsWindowVisible(hDialog); }, 10000)) return true;
        std::cout << "the dialog stays; in front: " << DescribeForeground() << "\n";
        return false;
    }
    // A window of the page clicked where it shows nothing to press: the
    // dialog comes to the front with the focus on one of its controls.
    static void ActivateDialog(HWND hDialog) {
        RECT rc = {};
        GetWindowRect(ShownPage(hDialog), &rc);
        UserClick({rc.right - 3, rc.bottom - 3});
        Settle(hDialog);
    }

    static CProgramCopy* s_pCopy;
    static HWND s_hMain, s_hVideo;
    static std::string s_strOut;
};
CProgramCopy* KavelioDesktop::s_pCopy = NULL;
HWND KavelioDesktop::s_hMain = NULL;
HWND KavelioDesktop::s_hVideo = NULL;
std::string KavelioDesktop::s_strOut;

// ------------------------------------------------------- minimise, restore

// The caption's "_" clicked: the frame becomes the strip the system leaves
// of a minimised window (no window manager, no task bar); a click on the
// strip brings the frame back, maximised, with the live picture filling the
// video window.
TEST_F(KavelioDesktop, AClickOnTheMinimisedStripRestoresTheWindow) {
    ASSERT_TRUE(WaitFor([] { return LiveCardFillsVideoWindow("kavelio_before_minimise"); }, 20000))
        << "the live picture does not fill the video window at the start";
    RECT rcMain = {};
    GetWindowRect(s_hMain, &rcMain);
    // The minimise button, found as the frame's hit test reports it.
    POINT ptMinimise = {-1, -1};
    for (int x = rcMain.right - 1; x > rcMain.right - 300 && ptMinimise.x < 0; --x) {
        const int y = rcMain.top + 12;
        DWORD_PTR dwHit = 0;
        SendMessageTimeoutA(s_hMain, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_NORMAL, 5000, &dwHit);
        if (dwHit == HTMINBUTTON) ptMinimise = {x - 4, y};
    }
    ASSERT_GE(ptMinimise.x, 0) << "no minimise button on the caption";
    UserClick(ptMinimise);
    ASSERT_TRUE(WaitFor([] { return IsIconic(s_hMain) && !IsWindowVisible(s_hVideo); }, 10000)) << "not minimised";
    kavtest::TakeScreenshot("kavelio_minimised_strip");

    UserClick(CenterOf(s_hMain));
    const bool bRestored =
        WaitFor([] { return !IsIconic(s_hMain) && IsZoomed(s_hMain) && IsWindowVisible(s_hVideo); }, 10000);
    if (HWND hAbout = FindDialogWithText(Pid(), "版权所有")) PostMessageA(hAbout, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(bRestored) << "the click on the strip left the window minimised; in front: " << DescribeForeground();
    if (!bRestored) {
        PostMessageA(s_hMain, WM_SYSCOMMAND, SC_RESTORE, 0);
        ASSERT_TRUE(WaitFor([] { return !IsIconic(s_hMain) && IsWindowVisible(s_hVideo); }, 10000));
        return;
    }
    RECT rc = {};
    GetWindowRect(s_hMain, &rc);
    EXPECT_TRUE(EqualRect(&rc, &rcMain)) << "back over the whole work area";
    // The live test card fills the video window again, down to its bottom
    // edge, as it did before the minimise.
    EXPECT_TRUE(WaitFor([] { return LiveCardFillsVideoWindow("kavelio_restored_by_click"); }, 20000))
        << "the restored picture does not fill the video window";
}

// --------------------------------------------------------------- keyboard

// Every page the left bar opens: Tab goes round every enabled control of
// the page and the dialog's own 确定 (放弃 and 应用 too once a value
// changed), never a control of a page shown before; Enter and Escape are swallowed by the dialog and its pages (they
// neither close it nor press a button); Space presses the focused button.
TEST_F(KavelioDesktop, SettingsPagesAnswerTheKeyboard) {
    const struct {
        int nButton;
        const char* pszPage;
    } c_pages[] = {{4003, "general"}, {4004, "record format"}, {4005, "storage"}, {4007, "channels"}};
    for (const auto& p : c_pages) {
        SCOPED_TRACE(p.pszPage);
        HWND hDialog = OpenPage(p.nButton);
        ASSERT_TRUE(hDialog != NULL) << "the page does not open";
        ActivateDialog(hDialog);
        const std::vector<std::set<HWND>> stops = TabStops(hDialog);
        const std::vector<HWND> visited = TabRound(hDialog, stops.size());
        const std::set<HWND> seen(visited.begin(), visited.end());
        for (const std::set<HWND>& stop : stops) {
            bool bReached = false;
            for (HWND h : stop) bReached = bReached || seen.count(h) > 0;
            EXPECT_TRUE(bReached) << "Tab never reaches control " << GetDlgCtrlID(*stop.begin()) << " ("
                                  << WindowText(*stop.begin()) << ")";
        }
        std::string order;
        for (HWND h : visited) order += std::to_string(GetDlgCtrlID(h)) + " ";
        std::cout << p.pszPage << ": Tab visits " << order << "\n";
        EXPECT_TRUE(seen.count(GetDlgItem(hDialog, c_nOk))) << "Tab never reaches 确定";
        for (HWND h : seen) EXPECT_TRUE(h == hDialog || IsChild(hDialog, h)) << "the focus left the dialog";

        // Enter and Escape, on a control of the page and on 确定: nothing.
        for (WORD wKey : {VK_RETURN, VK_ESCAPE}) {
            UserKey(wKey);
            Settle(hDialog);
            EXPECT_TRUE(IsWindowVisible(hDialog)) << (wKey == VK_RETURN ? "Enter" : "Escape") << " closed the dialog";
        }
        EXPECT_TRUE(CloseWithCloseBox(hDialog));
    }
}

// On the record-format page the check box "保留录像内容" changed with Tab
// and Space enables 放弃 and 应用; Tab reaches them, and Space on 放弃
// discards and closes.
TEST_F(KavelioDesktop, AChangeMadeWithKeysIsDiscardedWithTheKeys) {
    HWND hDialog = OpenPage(4004);
    ASSERT_TRUE(hDialog != NULL);
    ActivateDialog(hDialog);
    HWND hKeep = GetDlgItem(ShownPage(hDialog), 4169);
    ASSERT_TRUE(hKeep != NULL);
    const LRESULT nChecked = SendMessageA(hKeep, BM_GETCHECK, 0, 0);
    auto keptSetting = [&] {
        WritePrivateProfileStringA(NULL, NULL, NULL, s_pCopy->SettingsPath().c_str());  // no cached copy
        return GetPrivateProfileIntA("Record", "bReseverTimeShift", -1, s_pCopy->SettingsPath().c_str());
    };
    const int nKept = keptSetting();
    auto tabTo = [&](HWND hTarget) {
        for (int i = 0; i < 30 && FocusOf(hDialog) != hTarget; ++i) {
            UserKey(VK_TAB);
            Settle(hDialog);
        }
        return FocusOf(hDialog) == hTarget;
    };
    ASSERT_TRUE(tabTo(hKeep)) << "Tab never reaches the check box";
    UserKey(VK_SPACE);
    Settle(hDialog);
    EXPECT_NE(nChecked, SendMessageA(hKeep, BM_GETCHECK, 0, 0)) << "Space does not change the check box";
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(GetDlgItem(hDialog, c_nDiscard)) != FALSE; }, 5000))
        << "the change enables 放弃";
    EXPECT_TRUE(tabTo(GetDlgItem(hDialog, c_nApply))) << "Tab never reaches 应用";
    ASSERT_TRUE(tabTo(GetDlgItem(hDialog, c_nDiscard))) << "Tab never reaches 放弃";
    // The focused button as the user sees it (for its picture the dialog
    // sticks out of the main window by a pixel).
    RECT rc = {};
    GetWindowRect(hDialog, &rc);
    SetWindowPos(hDialog, NULL, -1, rc.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    kavtest::PumpMessages(500);
    kavtest::TakeScreenshot("settings_focused_button");
    SetWindowPos(hDialog, NULL, rc.left, rc.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    UserKey(VK_SPACE);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(hDialog); }, 10000)) << "Space on 放弃 does not close";
    kavtest::PumpMessages(500);
    EXPECT_EQ(nKept, keptSetting()) << "the change was stored";
}

// ---------------------------------------------------------- MPEG-4 quality

// MPEG-4 recordings with the start-up's quantizer (7), with the encoder
// page's quantizer 31 and with CBR at 7570 kbit/s: each file is listed in
// mpeg4_quality.txt for check_mpeg4_quality.py.
TEST_F(KavelioDesktop, Mpeg4RecordingsFollowTheEncoderPage) {
    const std::string rec = s_strOut + "rec\\";
    auto record = [&](const char* pszWhat) {
        std::vector<std::string> before = ListFiles(rec, "*.avi");
        if (!ClickWhenReady(BarControl(c_nPlaybackBar, c_nRecord))) return std::string();
        std::string name;
        WaitFor([&] {
            for (const std::string& f : ListFiles(rec, "*.avi"))
                if (std::find(before.begin(), before.end(), f) == before.end()) name = f;
            return !name.empty();
        }, 20000);
        if (name.empty()) return name;
        // Six seconds from the file's first data.
        WaitFor([&] { return kavtest::FileSize(rec + name) > 0; }, 20000);
        kavtest::PumpMessages(6000);
        ClickWhenReady(BarControl(c_nPlaybackBar, c_nRecord));
        WaitFor([&] { return IsShownAndEnabled(BarControl(c_nDiskBar, 4003)); }, 20000);
        std::ofstream(s_strOut + "mpeg4_quality.txt", std::ios::app) << "rec\\" << name << " " << pszWhat << "\n";
        WaitPastRecordDebounce(s_hMain);
        return name;
    };
    // The encoder page: the record-format page's MPEG4, clicked.
    auto openEncoderPage = [&](HWND* phDialog) {
        HWND hDialog = OpenPage(4004);
        if (hDialog == NULL) return (HWND)NULL;
        HWND hMpeg4 = GetDlgItem(ShownPage(hDialog), 4255);
        UserClick(CenterOf(hMpeg4));
        HWND hPage = NULL;
        WaitFor([&] { return (hPage = ShownPage(hDialog)) != NULL && GetDlgItem(hPage, 4126) != NULL; }, 5000);
        *phDialog = hDialog;
        if (GetDlgItem(hPage, 4126) == NULL) {
            RECT rc = {};
            GetWindowRect(hMpeg4, &rc);
            POINT pt = {};
            GetCursorPos(&pt);
            std::cout << "MPEG4 at " << rc.left << "," << rc.top << "-" << rc.right << "," << rc.bottom << ", pointer at "
                      << pt.x << "," << pt.y << "; in front: " << DescribeForeground() << "\n";
        }
        return GetDlgItem(hPage, 4126) != NULL ? hPage : (HWND)NULL;
    };
    auto setValue = [&](HWND hPage, int nValue) {
        HWND hSlider = GetDlgItem(hPage, 1037);
        SendMessageA(hSlider, TBM_SETPOS, TRUE, nValue);
        SendMessageA(hPage, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), (LPARAM)hSlider);
    };

    ASSERT_FALSE(record("q7").empty()) << "no recording with the start-up's rate control";

    HWND hDialog = NULL;
    HWND hPage = openEncoderPage(&hDialog);
    ASSERT_TRUE(hPage != NULL) << "no encoder page";
    HWND hMode = GetDlgItem(hPage, 4126);
    SendMessageA(hMode, CB_SETCURSEL, 0, 0);  // VBR
    SendMessageA(hPage, WM_COMMAND, MAKEWPARAM(4126, CBN_SELCHANGE), (LPARAM)hMode);
    setValue(hPage, 31);
    UserClick(CenterOf(GetDlgItem(hDialog, c_nApply)));
    ASSERT_TRUE(CloseWithOk(hDialog));
    ASSERT_FALSE(record("q31").empty());

    hPage = openEncoderPage(&hDialog);
    ASSERT_TRUE(hPage != NULL);
    hMode = GetDlgItem(hPage, 4126);
    SendMessageA(hMode, CB_SETCURSEL, 1, 0);  // CBR
    SendMessageA(hPage, WM_COMMAND, MAKEWPARAM(4126, CBN_SELCHANGE), (LPARAM)hMode);
    setValue(hPage, 7570);
    UserClick(CenterOf(GetDlgItem(hDialog, c_nApply)));
    ASSERT_TRUE(CloseWithOk(hDialog));
    ASSERT_FALSE(record("cbr7570").empty());
    char szMode[16] = "", szValue[16] = "";
    GetPrivateProfileStringA("MPEG4", "VARMODE", "", szMode, sizeof(szMode), s_pCopy->SettingsPath().c_str());
    GetPrivateProfileStringA("MPEG4", "VARBIT", "", szValue, sizeof(szValue), s_pCopy->SettingsPath().c_str());
    EXPECT_STREQ("2", szMode);
    EXPECT_STREQ("7570", szValue);
}

}  // namespace kavdesk
