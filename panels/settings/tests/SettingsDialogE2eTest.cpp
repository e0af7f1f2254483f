// The settings dialog in the real program on the simulated TV card: each
// page opened from the left bar, changed and applied, discarded or closed;
// the buttons' modified state as a table; the settings file read back (here
// by the profile functions, after the run by configparser). A screenshot of
// every page is kept in build/artifacts.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <string>

#include "ProgramCopy.h"
#include "SimCaptureFamily.h"
#include "StandinSettings.h"
#include "TestSupport.h"

using namespace kavapp;

namespace {

enum {
    kOk = 4300, kDiscard = 4124, kApply = 4125, kClose = 4160,
    kNavGeneral = 4003, kNavFormat = 4004, kNavStorage = 4005, kNavChannels = 4007,
};

class SettingsDialogE2e : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ForgetIdleRecord();
        ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Orvanta Selmora Capture"));
        s_strGaltrexLog = kavtest::MakeTempDir("settings_galtrex") + "\\calls.log";
        CStandinSettings("Galtrex").SetString("LogFile", s_strGaltrexLog);
        s_pCopy = new CProgramCopy("settings", false);
        ASSERT_TRUE(s_pCopy->Start());
        s_hMain = s_pCopy->WaitForMainWindow();
        ASSERT_TRUE(s_hMain != NULL);
        kavtest::PumpMessages(2000);  // the first layout and the preview
    }
    static void TearDownTestSuite() {
        if (s_pCopy != NULL) {
            EXPECT_EQ(0, s_pCopy->Close());
            CopyFileA(s_pCopy->SettingsPath().c_str(), (OutputDir() + "settings_dialog.ini").c_str(), FALSE);
            delete s_pCopy;
        }
        s_pCopy = NULL;
        SelectSimCaptureFamily(NULL);
        CStandinSettings("Galtrex").DeleteKey();
    }

    // The settings dialog: the program's visible window holding button 4300.
    static HWND Dialog() {
        HWND hFound = NULL;
        for (HWND h : TopWindows(s_pCopy->ProcessId(), NULL, "#32770"))
            if (GetDlgItem(h, kOk) != NULL && GetDlgItem(h, kApply) != NULL) hFound = h;
        return hFound;
    }
    static HWND FindDialogEvenHidden() {
        struct Ctx { DWORD pid; HWND h; } ctx = {s_pCopy->ProcessId(), NULL};
        EnumWindows([](HWND h, LPARAM l) -> BOOL {
            Ctx* c = (Ctx*)l;
            DWORD pid = 0;
            GetWindowThreadProcessId(h, &pid);
            if (pid == c->pid && GetDlgItem(h, kOk) != NULL && GetDlgItem(h, kApply) != NULL) c->h = h;
            return TRUE;
        }, (LPARAM)&ctx);
        return ctx.h;
    }
    // The shown page: the dialog's visible child dialog.
    static HWND Page() {
        HWND hDlg = FindDialogEvenHidden();
        for (HWND h = GetWindow(hDlg, GW_CHILD); h != NULL; h = GetWindow(h, GW_HWNDNEXT)) {
            char cls[32] = {0};
            GetClassNameA(h, cls, sizeof(cls));
            if (strcmp(cls, "#32770") == 0 && IsWindowVisible(h)) return h;
        }
        return NULL;
    }
    // The left bar's command, again until the view's first layout has run
    // (before it the commands do nothing).
    static void Open(int nCommand) {
        ASSERT_TRUE(WaitFor(
            [&] {
                SendMessageA(s_hMain, WM_COMMAND, nCommand, 0);
                return Dialog() != NULL && Page() != NULL;
            },
            20000))
            << "command " << nCommand;
    }
    // Posted: a button may raise a modal box the test then answers.
    static void Press(int nButton) {
        HWND hDlg = FindDialogEvenHidden();
        PostMessageA(hDlg, WM_COMMAND, MAKEWPARAM(nButton, BN_CLICKED), (LPARAM)GetDlgItem(hDlg, nButton));
        kavtest::PumpMessages(300);
    }
    static void Click(int nID) {
        SendMessageA(GetDlgItem(Page(), nID), BM_CLICK, 0, 0);
        kavtest::PumpMessages(50);
    }
    // A push button of the page, as its click reaches the page.
    static void PageButton(int nID) {
        HWND hPage = Page();
        PostMessageA(hPage, WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), (LPARAM)GetDlgItem(hPage, nID));
        kavtest::PumpMessages(300);
    }
    static void SelectCombo(int nID, int nIndex) {
        HWND hPage = Page(), hCombo = GetDlgItem(hPage, nID);
        SendMessageA(hCombo, CB_SETCURSEL, nIndex, 0);
        SendMessageA(hPage, WM_COMMAND, MAKEWPARAM(nID, CBN_SELCHANGE), (LPARAM)hCombo);
    }
    static void SetText(int nID, const char* pszText) { SetWindowTextA(GetDlgItem(Page(), nID), pszText); }
    static bool Enabled(int nButton) { return IsWindowEnabled(GetDlgItem(FindDialogEvenHidden(), nButton)) != FALSE; }
    static bool Checked(int nID) { return SendMessageA(GetDlgItem(Page(), nID), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    static std::string Ini(const char* pszSection, const char* pszKey) {
        char sz[256] = {0};
        WritePrivateProfileStringA(NULL, NULL, NULL, s_pCopy->SettingsPath().c_str());  // no cached copy
        GetPrivateProfileStringA(pszSection, pszKey, "<none>", sz, sizeof(sz), s_pCopy->SettingsPath().c_str());
        return sz;
    }
    // The file holds the value within a few seconds (an apply that restarts
    // the preview writes the file last).
    static bool IniBecomes(const char* pszSection, const char* pszKey, const std::string& value) {
        return WaitFor([&] { return Ini(pszSection, pszKey) == value; }, 10000);
    }
    static std::string Text(int nID) {
        char sz[256] = {0};
        SendMessageA(GetDlgItem(Page(), nID), WM_GETTEXT, sizeof(sz), (LPARAM)sz);
        return sz;
    }
    // A message box of the program: its text checked, then answered.
    static bool AnswerBox(const char* pszText, int nButton = IDOK) {
        HWND hBox = WaitForDialogWithText(s_pCopy->ProcessId(), pszText, 5000);
        if (hBox == NULL) return false;
        PostMessageA(hBox, WM_COMMAND, MAKEWPARAM(nButton, BN_CLICKED), (LPARAM)GetDlgItem(hBox, nButton));
        return WaitFor([&] { return !IsWindowVisible(hBox); }, 5000);
    }
    // The dialog lies over the frame, where the X screen does not show a
    // window lying wholly inside another: for its picture it sticks out by a
    // pixel at the left.
    static void Screenshot(const char* pszName) {
        HWND hDlg = Dialog();
        RECT rc;
        GetWindowRect(hDlg, &rc);
        SetWindowPos(hDlg, NULL, -1, rc.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        kavtest::PumpMessages(500);
        kavtest::TakeScreenshot(pszName);
        SetWindowPos(hDlg, NULL, rc.left, rc.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    static CProgramCopy* s_pCopy;
    static HWND s_hMain;
    static std::string s_strGaltrexLog;  // the XviD settings library's calls
};
std::string SettingsDialogE2e::s_strGaltrexLog;
CProgramCopy* SettingsDialogE2e::s_pCopy = NULL;
HWND SettingsDialogE2e::s_hMain = NULL;

// The buttons' rules, step by step on the general page: what each step
// leaves enabled and whether the dialog stays open.
TEST_F(SettingsDialogE2e, ModifiedStateAndButtonRules) {
    struct Step {
        const char* what;
        void (*act)();
        bool ok, discard, apply, open;
    };
    const Step steps[] = {
        {"open from the left bar", [] { Open(kNavGeneral); }, true, false, false, true},
        {"a change", [] { Click(1022); }, true, true, true, true},
        {"Apply", [] { Press(kApply); }, true, false, false, true},
        {"Enter in the page", [] { PostMessageA(GetDlgItem(Page(), 1022), WM_KEYDOWN, VK_RETURN, 0); kavtest::PumpMessages(200); },
         true, false, false, true},
        {"another change", [] { Click(1021); }, true, true, true, true},
        {"Discard", [] { Press(kDiscard); }, true, false, false, false},
        {"open again", [] { Open(kNavGeneral); }, true, false, false, true},
        {"OK", [] { Press(kOk); }, true, false, false, false},
    };
    for (const Step& s : steps) {
        s.act();
        WaitFor([&] { return (Dialog() != NULL) == s.open; }, 10000);
        EXPECT_EQ(s.ok, Enabled(kOk)) << s.what;
        EXPECT_EQ(s.discard, Enabled(kDiscard)) << s.what;
        EXPECT_EQ(s.apply, Enabled(kApply)) << s.what;
        EXPECT_EQ(s.open, Dialog() != NULL) << s.what;
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(FindDialogEvenHidden(), kClose))) << s.what;
    }
    // Applied JPEG stays; the discarded BMP never reached the file; the page
    // shows the stored choice when opened again.
    EXPECT_EQ("0", Ini("Snap", "SnapType"));
    Open(kNavGeneral);
    EXPECT_TRUE(Checked(1022));
    SendMessageA(FindDialogEvenHidden(), WM_COMMAND, MAKEWPARAM(4135, STN_CLICKED), 0);  // the close box
    EXPECT_TRUE(WaitFor([] { return Dialog() == NULL; }, 3000));
}

TEST_F(SettingsDialogE2e, GeneralPageAppliesAndKeepsTheCombFilter) {
    Open(kNavGeneral);
    Screenshot("settings_general");
    Click(4114);  // noise reduction on
    HWND hNoise = GetDlgItem(Page(), 4116);
    SendMessageA(hNoise, TBM_SETPOS, TRUE, 6);
    SendMessageA(Page(), WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), (LPARAM)hNoise);
    EXPECT_EQ("6", Text(4108));
    SelectCombo(4106, 1);
    Press(kApply);
    EXPECT_TRUE(IniBecomes("StreamProp", "AVStreamSize", "1"));
    EXPECT_TRUE(IniBecomes("StreamProp", "Noise", "6"));
    EXPECT_TRUE(IniBecomes("StreamProp", "bNoise", "1"));
    EXPECT_TRUE(WaitFor([] { return Ini("3DC", "3DComb") != "<none>"; }, 10000)) << "the comb filter's choice is written with the page";
    Press(kOk);
    EXPECT_TRUE(WaitFor([] { return Dialog() == NULL; }, 10000));
}

// Outside live capture (edit mode) the general page stores nothing: the
// user is told, and Apply stays enabled for a later try.
TEST_F(SettingsDialogE2e, RefusedApplySaysSoAndStaysPending) {
    SendMessageA(s_hMain, WM_NCLBUTTONUP, 32, MAKELPARAM(100, 10));  // edit mode
    ASSERT_TRUE(WaitFor([] { return IsWindowVisible(GetDlgItem(s_hMain, 499)) != FALSE; }, 5000));
    Open(kNavGeneral);
    std::string before = Ini("Snap", "SnapType");
    Click(before == "0" ? 1021 : 1022);
    Press(kApply);
    EXPECT_TRUE(AnswerBox("设置没有应用"));
    EXPECT_TRUE(WaitFor([] { return Enabled(kApply) && Enabled(kDiscard); }, 3000));
    EXPECT_EQ(before, Ini("Snap", "SnapType"));
    Press(kDiscard);
    SendMessageA(s_hMain, WM_NCLBUTTONUP, 31, MAKELPARAM(100, 10));  // capture mode again
    ASSERT_TRUE(WaitFor([] { return IsWindowVisible(GetDlgItem(s_hMain, 105)) != FALSE; }, 5000));
    kavtest::PumpMessages(1000);
}

TEST_F(SettingsDialogE2e, StoragePageRefusesBadValuesAndStoresGoodOnes) {
    Open(kNavStorage);
    Screenshot("settings_storage");
    std::string oldLength = Ini("Disk", "MaxLength");
    SetText(1055, "121");
    Press(kApply);
    EXPECT_TRUE(AnswerBox("请输入正确的参数")) << "121 minutes is refused with the message";
    EXPECT_EQ(oldLength, Ini("Disk", "MaxLength"));
    SetText(1055, "90");
    SetText(1046, "700");
    Click(1054);  // stop when the disk is full
    Press(kApply);
    EXPECT_TRUE(IniBecomes("Disk", "MaxLength", "90"));
    EXPECT_EQ("700", Ini("Disk", "ReservedSpace"));
    EXPECT_EQ("1", Ini("Disk", "NoSpaceStop"));
    // Wine's drives C: and Z:: the valid disks are list indexes.
    EXPECT_EQ("0&1", Ini("Disk", "ValidDisk"));
    EXPECT_EQ("0", Ini("Disk", "nDisk"));
    Press(kOk);
}

TEST_F(SettingsDialogE2e, RecordFormatAndTheMpeg4Profile) {
    Open(kNavFormat);
    Screenshot("settings_record_format");
    Click(4251);  // VCD
    Press(kApply);
    EXPECT_TRUE(IniBecomes("Record", "RecordFormat", "vcd"));
    // MPEG4 acts only under the mouse, as a user clicks it.
    HWND hMpeg4 = GetDlgItem(Page(), 4255);
    RECT rc;
    GetWindowRect(hMpeg4, &rc);
    SetCursorPos((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    kavtest::PumpMessages(100);
    Click(4255);
    ASSERT_TRUE(WaitFor([] { return GetDlgItem(Page(), 4126) != NULL; }, 3000)) << "the encoder page";
    Screenshot("settings_encoder");
    SelectCombo(4126, 1);  // CBR: bit rate 1100 kbit/s
    SelectCombo(4131, 1);
    Press(kApply);
    EXPECT_TRUE(IniBecomes("MPEG4", "VARMODE", "2"));
    EXPECT_EQ("1100", Ini("MPEG4", "VARBIT"));
    EXPECT_EQ("1", Ini("Record", "Mpeg4Size"));
    // A change discarded: the stored rate control comes back, not the
    // defaults of the mode.
    HWND hValue = GetDlgItem(Page(), 1037);
    SendMessageA(hValue, TBM_SETPOS, TRUE, 2500);
    SendMessageA(Page(), WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), (LPARAM)hValue);
    Press(kApply);
    EXPECT_TRUE(IniBecomes("MPEG4", "VARBIT", "2500"));
    SendMessageA(hValue, TBM_SETPOS, TRUE, 300);
    SendMessageA(Page(), WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), (LPARAM)hValue);
    Press(kDiscard);
    EXPECT_EQ("2500", Ini("MPEG4", "VARBIT"));
    // The library got each applied rate control and, on the discard, the
    // stored one again.
    std::string calls = kavtest::ReadWholeFile(s_strGaltrexLog);
    EXPECT_NE(std::string::npos, calls.find("XD_SetEncodingMode 2\nXD_SetBitrate 1100\n")) << calls;
    size_t nLast = calls.rfind("XD_SetBitrate 2500\n");
    EXPECT_NE(std::string::npos, nLast) << calls;
    EXPECT_NE(calls.find("XD_SetBitrate 2500\n"), nLast) << "applied, then put back on the discard: " << calls;
    EXPECT_EQ(std::string::npos, calls.find("XD_SetBitrate 300")) << calls;
}

TEST_F(SettingsDialogE2e, ChannelPageRenamesWithoutLineBreaks) {
    Open(kNavChannels);
    Screenshot("settings_channels");
    HWND hList = GetDlgItem(Page(), 2054);
    int nRows = (int)SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0);
    if (nRows == 0) {
        SetText(2055, "Test");
        SetText(2056, "567250");
        PageButton(4248);  // new
        nRows = (int)SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0);
    }
    ASSERT_GT(nRows, 0);
    // The first row clicked as a user clicks it (below the header).
    PostMessageA(hList, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(120, 30));
    PostMessageA(hList, WM_LBUTTONUP, 0, MAKELPARAM(120, 30));
    kavtest::PumpMessages(500);
    SetText(2055, "A\r\nB");
    PageButton(2062);
    Press(kApply);
    std::string file = s_pCopy->Folder() + "TVChannel.txt";
    char sz[256] = {0};
    GetPrivateProfileStringA("Channel", "0", "", sz, sizeof(sz), file.c_str());
    std::string value = sz;
    EXPECT_EQ(std::string::npos, value.find('\r'));
    EXPECT_NE(std::string::npos, value.find("A  B")) << value;
    // A frequency past the tuner's range is refused with a message; the
    // channel keeps its frequency.
    std::string kept = value.substr(0, value.find(','));
    SetText(2056, "99999999");
    PostMessageA(Page(), WM_COMMAND, MAKEWPARAM(2057, BN_CLICKED), (LPARAM)GetDlgItem(Page(), 2057));
    EXPECT_TRUE(AnswerBox("频率超出"));
    Press(kApply);
    GetPrivateProfileStringA("Channel", "0", "", sz, sizeof(sz), file.c_str());
    EXPECT_EQ(kept, std::string(sz).substr(0, std::string(sz).find(',')));
    Press(kOk);
}

}  // namespace
