// The settings dialog in the real program on the simulated TV card: each
// page opened from the left bar, changed and applied, discarded or closed;
// the buttons' modified state as a table; the settings file read back (here
// by the profile functions, after the run by configparser). A screenshot of
// every page is kept in build/artifacts.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ChannelList.h"
#include "ChannelTableService.h"
#include "ProgramCopy.h"
#include "SimCaptureFamily.h"
#include "SkinPixels.h"
#include "StandinSettings.h"
#include "TestSupport.h"

using namespace kavapp;

namespace {

enum {
    kOk = 4300, kDiscard = 4124, kApply = 4125, kClose = 4160,
    kNavGeneral = 4003, kNavFormat = 4004, kNavStorage = 4005, kNavChannels = 4007,
    kCapFrequency = 4094, kBrowserChannels = 2054,
    kChList = 2054, kChName = 2055, kChFrequency = 2056, kChEnter = 2057, kChFavourite = 2058, kChDelete = 2059,
    kChScan = 2061, kChRename = 2062, kChFineTune = 2063, kChCountry = 2064, kChCity = 2065,
    kChFavouritesOnly = 2066, kChAntenna = 2069, kChUp = 4249, kCapSourceSVideo = 4111,
    kChStandard = 2071, kCapFormatSlider = 4236, kCapStandardSlider = 4107, kFormatThumbBitmap = 354, kCapAuto = 4108, kCapPal = 4109, kCapNtsc = 4110, kCapFavourites = 4098,
    kDiskFree = 4009, kBrowserVideos = 4033,
};

// Two countries whose tables differ: North America and the Guangdong
// coast; both are in every country list.
const UINT c_nCountryA = 1201, c_nCountryB = 1;

// The channel table of a country for the antenna, as the program finds it
// (kHz, the empty slots left out).
std::vector<long> AntennaTableKHz(UINT nCode) {
    CChannelTableService service;
    CChannelTable table;
    std::vector<long> khz;
    if (!service.GetChannelTable(nCode, 1, table)) return khz;
    for (UINT i = 0; i < table.GetCount(); ++i)
        if (table.GetAt(i) != 0) khz.push_back(long((table.GetAt(i) + 500) / 1000));
    return khz;
}

// The simulated band: a carrier on every channel of both countries (a
// search step without a carrier hunts around it for long).
std::vector<long> BandKHz() {
    std::vector<long> band;
    for (UINT nCode : {c_nCountryA, c_nCountryB})
        for (long k : AntennaTableKHz(nCode))
            if (std::find(band.begin(), band.end(), k) == band.end()) band.push_back(k);
    return band;
}

void SetCaptureSetting(const wchar_t* pszName, const std::string& value) {
    HKEY hKey = NULL;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, KAV_SIMCAPTURE_KEY, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &hKey, NULL) != ERROR_SUCCESS)
        return;
    std::wstring w(value.begin(), value.end());
    if (value.empty()) RegDeleteValueW(hKey, pszName);
    else RegSetValueExW(hKey, pszName, 0, REG_SZ, (const BYTE*)w.c_str(), DWORD((w.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(hKey);
}

class SettingsDialogE2e : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string band;
        for (long k : BandKHz()) {
            char sz[16];
            snprintf(sz, sizeof(sz), "%g", k / 1000.0);
            band += (band.empty() ? "" : ",") + std::string(sz);
        }
        ASSERT_LT(band.size(), 1000u) << "the stand-in reads 1023 characters";
        SetCaptureSetting(L"Carriers", band);
        s_strCardLog = kavtest::MakeTempDir("settings_card") + "\\card.log";
        SetCaptureSetting(L"LogFile", s_strCardLog);
        StartProgram(L"Orvanta Selmora Capture", "settings");
    }
    static void TearDownTestSuite() {
        StopProgram("settings_dialog.ini");
        SetCaptureSetting(L"Carriers", "");
        SetCaptureSetting(L"LogFile", "");
    }
    static void StartProgram(const wchar_t* pszFamily, const char* pszTag) {
        ForgetIdleRecord();
        ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(pszFamily));
        s_strGaltrexLog = kavtest::MakeTempDir("settings_galtrex") + "\\calls.log";
        CStandinSettings("Galtrex").SetString("LogFile", s_strGaltrexLog);
        s_pCopy = new CProgramCopy(pszTag, false);
        s_strVendorLog = s_pCopy->Folder() + "vendor.log";
        ASSERT_TRUE(s_pCopy->Start({{"KAV_VENDOR_LOG", s_strVendorLog}}));
        s_hMain = s_pCopy->WaitForMainWindow();
        ASSERT_TRUE(s_hMain != NULL);
        kavtest::PumpMessages(2000);  // the first layout and the preview
    }
    // The settings file left is kept under the name for the configparser check.
    static void StopProgram(const char* pszKeptIni) {
        if (s_pCopy != NULL) {
            EXPECT_EQ(0, s_pCopy->Close());
            CopyFileA(s_pCopy->SettingsPath().c_str(), (OutputDir() + pszKeptIni).c_str(), FALSE);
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
    // bPosted: the change may raise a modal box the test then answers.
    // A push button of the page that raises no box: sent, so that what the
    // test reads next comes after it (a sent message overtakes posted ones).
    static void PageButtonNow(int nID) {
        HWND hPage = Page();
        SendMessageA(hPage, WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), (LPARAM)GetDlgItem(hPage, nID));
    }
    static void SelectCombo(int nID, int nIndex, bool bPosted = false) {
        HWND hPage = Page(), hCombo = GetDlgItem(hPage, nID);
        SendMessageA(hCombo, CB_SETCURSEL, nIndex, 0);
        if (bPosted) PostMessageA(hPage, WM_COMMAND, MAKEWPARAM(nID, CBN_SELCHANGE), (LPARAM)hCombo);
        else SendMessageA(hPage, WM_COMMAND, MAKEWPARAM(nID, CBN_SELCHANGE), (LPARAM)hCombo);
    }
    // A radio button that acts only under the mouse, clicked as a user does.
    static void ClickUnderMouse(int nID) {
        RECT rc;
        GetWindowRect(GetDlgItem(Page(), nID), &rc);
        SetCursorPos((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        kavtest::PumpMessages(100);
        Click(nID);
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

    // ---- the channel page

    static int Rows() { return (int)SendMessageA(GetDlgItem(Page(), kChList), LVM_GETITEMCOUNT, 0, 0); }
    static std::string Cell(int nRow, int nColumn) {
        return ListViewCell(GetDlgItem(Page(), kChList), nRow, nColumn);
    }
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (int i = 0; i < Rows(); ++i) names.push_back(Cell(i, 1));
        return names;
    }
    // A row clicked as a user clicks it.
    static void ClickRow(int nRow) {
        HWND hList = GetDlgItem(Page(), kChList);
        CRemoteBuffer mem(hList, sizeof(RECT));
        RECT rc = {LVIR_BOUNDS, 0, 0, 0};
        mem.Write(0, &rc, sizeof(rc));
        SendMessageA(hList, LVM_ENSUREVISIBLE, nRow, FALSE);
        SendMessageA(hList, LVM_GETITEMRECT, nRow, (LPARAM)mem.At(0));
        mem.Read(0, &rc, sizeof(rc));
        LPARAM at = MAKELPARAM(120, (rc.top + rc.bottom) / 2);
        PostMessageA(hList, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageA(hList, WM_LBUTTONUP, 0, at);
        kavtest::PumpMessages(400);
        WaitFor([&] { return SendMessageA(hList, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED) == nRow; }, 5000);
    }
    // The fine-tune slider put at a position and released as a drag ends.
    static void FineTuneTo(int nPos) {
        HWND hSlider = GetDlgItem(Page(), kChFineTune);
        SendMessageA(hSlider, TBM_SETPOS, TRUE, nPos);
        CRemoteBuffer mem(hSlider, sizeof(RECT));
        SendMessageA(hSlider, TBM_GETTHUMBRECT, 0, (LPARAM)mem.At(0));
        RECT rc = {};
        mem.Read(0, &rc, sizeof(rc));
        LPARAM at = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        PostMessageA(hSlider, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageA(hSlider, WM_LBUTTONUP, 0, at);
        kavtest::PumpMessages(400);
    }
    static void SelectCountry(UINT nCode) {
        HWND hCombo = GetDlgItem(Page(), kChCountry);
        int nCount = (int)SendMessageA(hCombo, CB_GETCOUNT, 0, 0);
        for (int i = 0; i < nCount; ++i)
            if ((UINT)SendMessageA(hCombo, CB_GETITEMDATA, i, 0) == nCode) {
                SelectCombo(kChCountry, i);
                return;
            }
        ADD_FAILURE() << "no country " << nCode;
    }
    // A window of the main frame by id and class (the frame's bars' controls).
    static HWND FrameControl(int nID, const char* pszClass) {
        struct Ctx { int nID; const char* pszClass; HWND h; } ctx = {nID, pszClass, NULL};
        EnumChildWindows(s_hMain, [](HWND h, LPARAM l) -> BOOL {
            Ctx* c = (Ctx*)l;
            char cls[64] = {0};
            GetClassNameA(h, cls, sizeof(cls));
            if (GetDlgCtrlID(h) == c->nID && (c->pszClass == NULL || lstrcmpiA(cls, c->pszClass) == 0)) c->h = h;
            return c->h == NULL;
        }, (LPARAM)&ctx);
        return ctx.h;
    }
    // The frequency the frame tuned last, as its capture bar shows it.
    static long TunedKHz() {
        char sz[32] = {0};
        HWND hCaptureBar = GetParent(FrameControl(kCapSourceSVideo, NULL));
        SendMessageA(GetDlgItem(hCaptureBar, kCapFrequency), WM_GETTEXT, sizeof(sz), (LPARAM)sz);
        return atol(sz);
    }
    static CChannelList SavedChannels() {
        CChannelList list;
        list.Load((s_pCopy->Folder() + "TVChannel.txt").c_str());
        return list;
    }
    // A channel search from the page's button to its end message.
    static void Scan() {
        PageButton(kChScan);
        ASSERT_TRUE(AnswerBox("是否开始搜台"));
        EXPECT_TRUE(WaitFor([] { return Text(kChScan) == "停止"; }, 5000)) << Text(kChScan);
        EXPECT_FALSE(Enabled(kOk));
        EXPECT_FALSE(Enabled(kApply));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Page(), kChRename)));
        EXPECT_FALSE(IsWindowEnabled(FrameControl(kCapSourceSVideo, NULL))) << "the source buttons wait for the search";
        HWND hBox = WaitForDialogWithText(s_pCopy->ProcessId(), "搜台结束", 120000);
        ASSERT_TRUE(hBox != NULL) << "the search ends";
        ASSERT_TRUE(AnswerBox("搜台结束"));
        EXPECT_TRUE(WaitFor([] { return Text(kChScan) == "搜台"; }, 5000));
        EXPECT_TRUE(Enabled(kOk));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Page(), kChRename)));
        EXPECT_TRUE(IsWindowEnabled(FrameControl(kCapSourceSVideo, NULL)));
    }
    // The frequencies a search over a table finds on the band: one channel
    // per table entry on a carrier, and the fixed channel.
    static void ExpectScanFound(UINT nCountry) {
        std::vector<long> table = AntennaTableKHz(nCountry), band = BandKHz();
        ASSERT_FALSE(table.empty());
        std::vector<long> want;
        for (long t : table)
            for (long c : band)
                if (labs(t - c) <= 94) {
                    want.push_back(c);
                    break;
                }
        if (std::find(want.begin(), want.end(), 567250L) == want.end()) want.push_back(567250);
        // The list is saved after the end message is answered.
        WaitFor([&] { return SavedChannels().m_entries.size() == want.size(); }, 10000);
        CChannelList saved = SavedChannels();
        ASSERT_EQ(want.size(), saved.m_entries.size()) << "country " << nCountry;
        ASSERT_EQ(want.size(), (size_t)Rows());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_LE(labs((long)saved.m_entries[i].m_nFrequency - want[i]), 94) << "channel " << i;
            EXPECT_EQ(atol(Cell((int)i, 2).c_str()), (long)saved.m_entries[i].m_nFrequency);
        }
    }

    // ---- what the bars show

    static HWND CaptureBar() { return GetParent(FrameControl(kCapSourceSVideo, NULL)); }
    // The place the capture bar's format slider shows on the screen, once it
    // shows the one wanted (or the last seen when it never does): its
    // thumb's offset along the travel, in fiftieths.
    static int FormatSliderShows(int nWanted) {
        HWND hSlider = GetDlgItem(CaptureBar(), kCapFormatSlider);
        const kavtest::Picture thumb = ProgramBitmap(s_pCopy->ExePath(), kFormatThumbBitmap);
        int nShown = -1;
        WaitFor(
            [&] {
                RECT rc = {};
                GetClientRect(hSlider, &rc);
                const int nTravel = rc.right - thumb.nWidth;
                const int nOffset =
                    ShownThumbOffset(kavtest::TakeScreenshot("settings_format_slider"), hSlider, thumb, false);
                nShown = nOffset < 0 || nTravel <= 0 ? -1 : (nOffset * 50 + nTravel / 2) / nTravel;
                return nShown == nWanted;
            },
            10000);
        return nShown;
    }
    // The capture bar's toggle buttons as the screen shows them: checked
    // (their pressed picture) or not (at rest or under the mouse); true once
    // each shows as listed. pSeen: the pictures seen last (the looks'
    // numbers), for a failure's message.
    static bool BarShows(const std::vector<std::pair<int, bool>>& buttons, std::string* pSeen = NULL) {
        std::string seen;
        const bool bShown = WaitFor(
            [&] {
                const kavtest::Picture shot = kavtest::TakeScreenshot("settings_capture_bar");
                bool bAll = true;
                seen.clear();
                for (const auto& b : buttons) {
                    const ButtonLook look = BarLook(shot, b.first);
                    seen += " " + std::to_string(b.first) + ":" + std::to_string((int)look);
                    bAll = bAll && (b.second ? look == LookPressed : look == LookNormal || look == LookHover);
                }
                return bAll;
            },
            10000);
        if (pSeen != NULL) *pSeen = seen;
        return bShown;
    }
    // The buttons show their disabled picture (checked or not, as a user
    // sees a button that is off).
    static bool BarShowsDisabled(const std::vector<int>& buttons) {
        return WaitFor(
            [&] {
                const kavtest::Picture shot = kavtest::TakeScreenshot("settings_capture_bar");
                for (int nID : buttons)
                    if (BarLook(shot, nID) != LookDisabled) return false;
                return true;
            },
            10000);
    }
    static ButtonLook BarLook(const kavtest::Picture& shot, int nID) {
        return ShownButtonLook(shot, GetDlgItem(CaptureBar(), nID), s_pCopy->ExePath(), FrameButtonBitmaps(nID));
    }
    // The capture bar's standard slider (a trackbar): 0 AUTO, 1 PAL, 2 NTSC.
    static int StandardSliderPos() {
        return (int)SendMessageA(GetDlgItem(CaptureBar(), kCapStandardSlider), TBM_GETPOS, 0, 0);
    }
    static bool BarEnabled(int nID) { return IsWindowEnabled(GetDlgItem(CaptureBar(), nID)) != FALSE; }
    // A log's lines written after the offset (its size at some point).
    static std::string LogSince(const std::string& path, size_t nOffset) {
        const std::string all = kavtest::ReadWholeFile(path);
        return all.size() > nOffset ? all.substr(nOffset) : std::string();
    }
    static bool LogGets(const std::string& path, size_t nOffset, const std::string& line, DWORD dwMs = 10000) {
        return WaitFor([&] { return LogSince(path, nOffset).find(line) != std::string::npos; }, dwMs);
    }
    // The playback bar's record button, as the mouse presses it; the
    // recording runs (the button shows its pressed picture) or stops.
    // The program ignores a record press within half a second of the last
    // one (a bounce): a press comes at least 600 ms after the one before.
    static bool PressRecord(bool bRuns) {
        static double s_dLastPressMs = 0;
        while (kavtest::NowMs() - s_dLastPressMs < 600) kavtest::PumpMessages(50);
        HWND hRecord = GetDlgItem(GetDlgItem(s_hMain, 106), 1035);
        s_dLastPressMs = kavtest::NowMs();
        if (!ClickControl(hRecord)) return false;
        return WaitFor(
            [&] {
                const ButtonLook look = ShownButtonLook(kavtest::TakeScreenshot("settings_record_button"), hRecord,
                                                        s_pCopy->ExePath(), FrameButtonBitmaps(1035));
                return bRuns ? look == LookPressed : look == LookNormal || look == LookHover;
            },
            20000);
    }
    static std::string BarText(HWND hBar, int nID) {
        char sz[256] = {0};
        SendMessageA(GetDlgItem(hBar, nID), WM_GETTEXT, sizeof(sz), (LPARAM)sz);
        return sz;
    }

    static CProgramCopy* s_pCopy;
    static HWND s_hMain;
    static std::string s_strGaltrexLog;  // the XviD settings library's calls
    static std::string s_strCardLog;     // the simulated card's calls
    static std::string s_strVendorLog;   // the vendor filters' calls
};
std::string SettingsDialogE2e::s_strCardLog;
std::string SettingsDialogE2e::s_strVendorLog;
std::string SettingsDialogE2e::s_strGaltrexLog;
CProgramCopy* SettingsDialogE2e::s_pCopy = NULL;
HWND SettingsDialogE2e::s_hMain = NULL;

// At start-up the XviD settings library gets the stored MPEG-4 rate control
// (the defaults: quantizer mode, quantizer 7) before anything else.
TEST_F(SettingsDialogE2e, StartUpGivesTheLibraryTheStoredRateControl) {
    std::string calls = kavtest::ReadWholeFile(s_strGaltrexLog);
    EXPECT_EQ(0u, calls.find("XD_SetEncodingMode 1\nXD_SetQuantizer 7\n")) << calls;
}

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

// The general page's noise level reaches the live preview: the preview the
// apply restarts gives the deinterlace filter the level chosen.
TEST_F(SettingsDialogE2e, GeneralPageAppliesTheNoiseLevelToThePreview) {
    Open(kNavGeneral);
    Screenshot("settings_general");
    if (!Checked(4114)) Click(4114);  // noise reduction on
    HWND hNoise = GetDlgItem(Page(), 4116);
    SendMessageA(hNoise, TBM_SETPOS, TRUE, 6);
    SendMessageA(Page(), WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), (LPARAM)hNoise);
    EXPECT_EQ("6", Text(4108));
    SelectCombo(4106, 1);
    const size_t nLogAt = kavtest::ReadWholeFile(s_strVendorLog).size();
    Press(kApply);
    EXPECT_TRUE(LogGets(s_strVendorLog, nLogAt, "Orvanta Deinterlace Filter SetNoiseReductionLevel 6 -> 0x00000000"))
        << LogSince(s_strVendorLog, nLogAt);
    EXPECT_TRUE(IniBecomes("StreamProp", "AVStreamSize", "1"));
    EXPECT_TRUE(IniBecomes("StreamProp", "Noise", "6"));
    EXPECT_TRUE(IniBecomes("StreamProp", "bNoise", "1"));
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
    // The length typed is checked by the data exchange at once (the box
    // holds the change up until it is answered).
    HWND hLength = GetDlgItem(Page(), 1055);
    HANDLE hTyping = CreateThread(
        NULL, 0, [](LPVOID p) -> DWORD { return SetWindowTextA((HWND)p, "121") ? 0 : 1; }, hLength, 0, NULL);
    ASSERT_TRUE(hTyping != NULL);
    EXPECT_TRUE(AnswerBox("请输入一个介于 0 和 120 之间的整数")) << "the range check of the length";
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hTyping, 10000));
    CloseHandle(hTyping);
    EXPECT_EQ("121", Text(1055));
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
    // The valid disks are the list's indexes, one per fixed drive of the
    // prefix (C:; Wine's Z:, the host's root, is a network drive).
    std::string disks;
    char szDrives[MAX_PATH] = "";
    GetLogicalDriveStringsA(MAX_PATH, szDrives);
    int nFixed = 0;
    for (const char* p = szDrives; *p; p += strlen(p) + 1)
        if (GetDriveTypeA(p) == DRIVE_FIXED) {
            if (nFixed > 0) disks += "&";
            disks += std::to_string(nFixed++);
        }
    EXPECT_EQ(disks, Ini("Disk", "ValidDisk"));
    EXPECT_EQ("0", Ini("Disk", "nDisk"));
    // The disk list closed with no disk checked: the message, the disks
    // applied checked again, and the page counts as changed.
    ASSERT_FALSE(Enabled(kApply));
    HWND hDisks = GetDlgItem(Page(), 1086);
    const int nDisks = (int)SendMessageA(hDisks, CB_GETCOUNT, 0, 0);
    ASSERT_EQ(nFixed, nDisks);
    for (int i = 0; i < nDisks; ++i) SendMessageA(hDisks, CB_SETITEMDATA, i, 0);
    PostMessageA(Page(), WM_COMMAND, MAKEWPARAM(1086, CBN_CLOSEUP), (LPARAM)hDisks);
    EXPECT_TRUE(AnswerBox("没有磁盘被选中"));
    for (int i = 0; i < nDisks; ++i) EXPECT_EQ(1, (int)SendMessageA(hDisks, CB_GETITEMDATA, i, 0)) << "disk " << i;
    EXPECT_TRUE(Enabled(kApply));
    EXPECT_TRUE(Enabled(kDiscard));
    Press(kOk);
}

TEST_F(SettingsDialogE2e, RecordFormatAndTheMpeg4Profile) {
    Open(kNavFormat);
    Screenshot("settings_record_format");
    Click(4251);  // VCD
    Press(kApply);
    EXPECT_TRUE(IniBecomes("Record", "RecordFormat", "vcd"));
    ClickUnderMouse(4255);  // MPEG4
    ASSERT_TRUE(WaitFor([] { return GetDlgItem(Page(), 4126) != NULL; }, 3000)) << "the encoder page";
    Screenshot("settings_encoder");
    SelectCombo(4126, 1);  // CBR: bit rate 1100 kbit/s
    SelectCombo(4131, 1);
    Press(kApply);
    EXPECT_TRUE(IniBecomes("MPEG4", "VARMODE", "2"));
    EXPECT_EQ("1100", Ini("MPEG4", "VARBIT"));
    EXPECT_EQ("1", Ini("Record", "Mpeg4Size"));
    EXPECT_EQ(35, FormatSliderShows(35)) << "the capture bar shows MPEG-4";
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
    // The default button: the mode's default rate given to the library and
    // stored, and MPEG-4 the record format (the capture bar shows it).
    Open(kNavFormat);
    Click(4251);  // VCD
    Press(kApply);
    EXPECT_TRUE(IniBecomes("Record", "RecordFormat", "vcd"));
    EXPECT_EQ(13, FormatSliderShows(13));
    ClickUnderMouse(4255);  // MPEG4
    ASSERT_TRUE(WaitFor([] { return GetDlgItem(Page(), 4126) != NULL; }, 3000)) << "the encoder page";
    const size_t nCallsAt = kavtest::ReadWholeFile(s_strGaltrexLog).size();
    PageButtonNow(1013);
    EXPECT_TRUE(IniBecomes("MPEG4", "VARBIT", "1100"));
    EXPECT_EQ("2", Ini("MPEG4", "VARMODE"));
    EXPECT_TRUE(LogGets(s_strGaltrexLog, nCallsAt, "XD_SetEncodingMode 2\nXD_SetBitrate 1100\n"))
        << LogSince(s_strGaltrexLog, nCallsAt);
    EXPECT_EQ(35, FormatSliderShows(35)) << "the capture bar shows MPEG-4";
    Press(kOk);
    EXPECT_TRUE(WaitFor([] { return Dialog() == NULL; }, 10000));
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
        WaitFor([&] { return (nRows = (int)SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0)) > 0; }, 10000);
    }
    ASSERT_GT(nRows, 0);
    ClickRow(0);
    SetText(2055, "A\r\nB");
    PageButton(2062);
    Press(kApply);
    std::string file = s_pCopy->Folder() + "TVChannel.txt";
    char sz[256] = {0};
    std::string value;
    // The apply is posted: its write is waited for, not a fixed pause.
    WaitFor(
        [&] {
            GetPrivateProfileStringA("Channel", "0", "", sz, sizeof(sz), file.c_str());
            value = sz;
            return value.find("A  B") != std::string::npos;
        },
        10000);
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

// 新建 refuses, with the message 输入 gives, a frequency below or above the
// tuner's range (no row, nothing stored) and takes one it reaches.
TEST_F(SettingsDialogE2e, ANewChannelOutsideTheTunersRangeIsRefused) {
    Open(kNavChannels);
    const int nRows = Rows();
    auto addNew = [](const char* pszKHz) {
        SetText(kChName, "New");
        SetText(kChFrequency, pszKHz);
        PageButton(4248);  // 新建
    };
    const long c_refused[] = {30000, 99999999};
    for (long nKHz : c_refused) {
        SCOPED_TRACE(nKHz);
        addNew(std::to_string(nKHz).c_str());
        EXPECT_TRUE(AnswerBox("频率超出调谐器的范围")) << "no message";
        EXPECT_EQ(nRows, Rows()) << "a row was added";
    }
    addNew("863250");
    ASSERT_TRUE(WaitFor([&] { return Rows() == nRows + 1; }, 10000)) << "a reachable frequency is added";
    EXPECT_EQ("863250", Cell(nRows, 2));
    Press(kApply);
    auto stored = [](long nKHz) {
        for (const CChannelEntry& e : SavedChannels().m_entries)
            if (e.m_nFrequency == (UINT)nKHz) return true;
        return false;
    };
    ASSERT_TRUE(WaitFor([&] { return stored(863250); }, 10000)) << "the channel file";
    for (long nKHz : c_refused) EXPECT_FALSE(stored(nKHz)) << nKHz;
    Press(kOk);
}

// A search through the country's cable table fills the list with exactly
// the channels of the band in it; another country searches its own table
// (every channel of country B is on the band: all are found, the first one
// first).
TEST_F(SettingsDialogE2e, ChannelSearchFindsTheCountrysChannelsOnTheBand) {
    Open(kNavChannels);
    Click(kChAntenna);
    SelectCountry(c_nCountryA);
    Press(kApply);
    Scan();
    ExpectScanFound(c_nCountryA);
    EXPECT_EQ(SavedChannels().m_entries[0].m_nFrequency, (UINT)TunedKHz()) << "channel 0 tuned after the search";
    SelectCountry(c_nCountryB);
    Press(kApply);
    EXPECT_TRUE(IniBecomes("TVSet", "Source", "1"));
    Scan();
    ExpectScanFound(c_nCountryB);
    std::vector<long> table = AntennaTableKHz(c_nCountryB);
    EXPECT_GE((size_t)Rows(), table.size());
    EXPECT_LE(labs(atol(Cell(0, 2).c_str()) - table[0]), 94);
    Screenshot("settings_channels_searched");
    Press(kOk);
}

// Rename, favourite, move, fine tuning and delete on the searched list (the
// browser's list loses the deleted channel's item); the channel file holds
// the result after Apply.
TEST_F(SettingsDialogE2e, ChannelRowsAreRenamedMarkedMovedTunedAndDeleted) {
    Open(kNavChannels);
    ASSERT_GE(Rows(), 4);
    const int nRows = Rows();
    const long lKHz2 = atol(Cell(2, 2).c_str()), lKHz3 = atol(Cell(3, 2).c_str());
    ClickRow(1);
    EXPECT_EQ(atol(Cell(1, 2).c_str()), TunedKHz()) << "a click tunes the row";
    SetText(kChName, "Renamed");
    PageButtonNow(kChRename);
    PageButtonNow(kChFavourite);
    PageButtonNow(kChUp);
    EXPECT_EQ("Renamed", Cell(0, 1));
    // Fine tuning: 100 kHz above the row's frequency, tuned by Enter.
    ClickRow(2);
    FineTuneTo(900);
    EXPECT_EQ(std::to_string(lKHz2 + 100), Text(kChFrequency));
    PageButtonNow(kChEnter);
    EXPECT_EQ(lKHz2 + 100, TunedKHz());
    EXPECT_EQ(std::to_string(lKHz2 + 100), Cell(2, 2));
    ClickRow(3);
    HWND hBrowser = FrameControl(kBrowserChannels, "ListBox");
    ASSERT_TRUE(hBrowser != NULL);
    const int nListed = (int)SendMessageA(hBrowser, LB_GETCOUNT, 0, 0);
    PageButtonNow(kChDelete);
    EXPECT_EQ(nRows - 1, Rows());
    EXPECT_EQ(nListed - 1, (int)SendMessageA(hBrowser, LB_GETCOUNT, 0, 0)) << "the browser's list lost its item";
    Press(kApply);
    CChannelList saved = SavedChannels();
    ASSERT_EQ((size_t)nRows - 1, saved.m_entries.size());
    EXPECT_STREQ("Renamed", saved.m_entries[0].m_strName);
    EXPECT_TRUE(saved.m_entries[0].IsFavourite());
    EXPECT_FALSE(saved.m_entries[1].IsFavourite());
    EXPECT_EQ((UINT)(lKHz2 + 100), saved.m_entries[2].m_nFrequency);
    for (const CChannelEntry& e : saved.m_entries) EXPECT_NE((UINT)lKHz3, e.m_nFrequency) << "deleted";
    Press(kOk);
}

// With the favourites filter applied the browser's list holds the
// favourites, and the one it selects is the channel tuned.
TEST_F(SettingsDialogE2e, FavouritesListShowsTheChannelTuned) {
    Open(kNavChannels);
    ClickRow(Rows() - 1);  // a channel that is no favourite is tuned
    Click(kChFavouritesOnly);
    Press(kApply);
    EXPECT_TRUE(IniBecomes("TVSet", "bFavor", "1"));
    CChannelList saved = SavedChannels();
    HWND hBrowser = FrameControl(kBrowserChannels, "ListBox");
    ASSERT_TRUE(hBrowser != NULL);
    EXPECT_EQ(1, (int)SendMessageA(hBrowser, LB_GETCOUNT, 0, 0));
    EXPECT_EQ(0, (int)SendMessageA(hBrowser, LB_GETCURSEL, 0, 0));  // the only favourite, "Renamed"
    EXPECT_EQ((long)saved.m_entries[0].m_nFrequency, TunedKHz());
    EXPECT_EQ("0", Ini("TVSet", "channel"));
    std::string seen;
    EXPECT_TRUE(BarShows({{kCapFavourites, true}}, &seen)) << "the capture bar's Favor button:" << seen;
    Click(kChFavouritesOnly);
    Press(kApply);
    EXPECT_TRUE(IniBecomes("TVSet", "bFavor", "0"));
    EXPECT_TRUE(BarShows({{kCapFavourites, false}}, &seen)) << seen;
    EXPECT_EQ((int)saved.m_entries.size(), (int)SendMessageA(hBrowser, LB_GETCOUNT, 0, 0));
    Press(kOk);
}

// Choosing a city asks before it renames every channel; refused, nothing
// changes; agreed and then discarded, the names come back.
TEST_F(SettingsDialogE2e, CityAsksBeforeRenamingAndDiscardRestoresTheNames) {
    Open(kNavChannels);
    const std::vector<std::string> before = Names();
    ASSERT_FALSE(before.empty());
    SelectCombo(kChCity, 0, true);
    EXPECT_TRUE(AnswerBox("选择城市将重新命名所有频道", IDCANCEL));
    EXPECT_EQ(before, Names());
    SelectCombo(kChCity, 0, true);
    EXPECT_TRUE(AnswerBox("选择城市将重新命名所有频道", IDOK));
    // The box is gone before the program renames the rows.
    EXPECT_TRUE(WaitFor([&] { return Cell(0, 1) == "Chl-0" && Cell(1, 1) == "Chl-1"; }, 5000))
        << Cell(0, 1) << ", " << Cell(1, 1);
    Press(kDiscard);
    Open(kNavChannels);
    EXPECT_EQ(before, Names());
    EXPECT_STREQ(before[0].c_str(), SavedChannels().m_entries[0].m_strName);
    Press(kOk);
}

// Each format applied on the record-format page is the one the capture bar
// shows: its format slider moves to the format's place.
TEST_F(SettingsDialogE2e, RecordFormatAppliedMovesTheCaptureBarsSlider) {
    const struct {
        int nRadio;
        const char* pszName;
        int nSliderPos;
    } c_cases[] = {{4103, "dvd", 2},   {4251, "vcd", 13},  {4252, "svcd", 23},
                   {4255, "mpeg4", 35}, {4253, "avi", 49}, {4103, "dvd", 2}};
    SetCursorPos(0, 0);  // MPEG4 clicked away from the mouse: no switch to its profile page
    kavtest::PumpMessages(100);
    Open(kNavFormat);
    for (const auto& c : c_cases) {
        Click(c.nRadio);
        Press(kApply);
        EXPECT_TRUE(IniBecomes("Record", "RecordFormat", c.pszName));
        EXPECT_EQ(c.nSliderPos, FormatSliderShows(c.nSliderPos)) << c.pszName;
    }
    Press(kOk);
}

// The standard chosen on the channel page reaches the tuner card (the
// simulated card's decoder is set) and the capture bar shows it on its
// standard slider; AUTO, PAL and NTSC stay off on this card.
TEST_F(SettingsDialogE2e, ChannelPageStandardReachesTheCardAndTheBar) {
    const struct {
        int nIndex;
        const char* pszCall;  // the card's call, NULL: none
        int nSliderPos;  // the capture bar's standard slider: 0 AUTO, 1 PAL, 2 NTSC
    } c_cases[] = {{0, "put_TVFormat(0x1)", 2}, {1, "put_TVFormat(0x32)", 1}, {2, NULL, 0}};
    for (const auto& c : c_cases) {
        Open(kNavChannels);
        DeleteFileA(s_strCardLog.c_str());
        SelectCombo(kChStandard, c.nIndex);
        Press(kOk);
        EXPECT_TRUE(IniBecomes("TVSet", "Mode", std::to_string(c.nIndex))) << c.nIndex;
        std::string log = kavtest::ReadWholeFile(s_strCardLog);
        if (c.pszCall != NULL) EXPECT_NE(std::string::npos, log.find(c.pszCall)) << c.nIndex << ": " << log;
        else EXPECT_EQ(std::string::npos, log.find("put_TVFormat")) << log;
        EXPECT_EQ(c.nSliderPos, StandardSliderPos()) << c.nIndex;
        EXPECT_TRUE(BarShowsDisabled({kCapAuto, kCapPal, kCapNtsc})) << c.nIndex;
    }
}

// A card without encoder offers no standard on the capture bar: AUTO, PAL
// and NTSC stay disabled on its inputs, and a click on one changes nothing.
TEST_F(SettingsDialogE2e, CaptureBarStandardIsNotOfferedWithoutEncoder) {
    const int kCapSourceTv = 4114;
    for (int nSource : {(int)kCapSourceSVideo, kCapSourceTv}) {
        ASSERT_TRUE(ClickControl(FrameControl(nSource, NULL)));
        EXPECT_TRUE(BarShows({{nSource, true}})) << nSource;
        kavtest::PumpMessages(500);
        for (int nID : {kCapAuto, kCapPal, kCapNtsc}) EXPECT_FALSE(BarEnabled(nID)) << nSource << " " << nID;
        DeleteFileA(s_strCardLog.c_str());
        EXPECT_FALSE(ClickControl(GetDlgItem(CaptureBar(), kCapNtsc)));
        kavtest::PumpMessages(500);
        EXPECT_EQ(std::string::npos, kavtest::ReadWholeFile(s_strCardLog).find("put_TVFormat")) << nSource;
    }
}

// A new folder applied on the storage page is the record folder: the files
// hold it, the disk status bar shows its disk, the next recording is made in
// it (the browser's folders are read again after the file names it).
TEST_F(SettingsDialogE2e, StorageFolderAppliedMovesTheRecordFolder) {
    HWND hDiskBar = GetParent(FrameControl(kDiskFree, NULL));
    ASSERT_TRUE(hDiskBar != NULL);
    // A recording already in the folder: the media browser lists it.
    CreateDirectoryA("C:\\KavRecordings", NULL);
    FILE* pProbe = fopen("C:\\KavRecordings\\probe.mpg", "wb");
    ASSERT_TRUE(pProbe != NULL);
    fputs("not a video", pProbe);
    fclose(pProbe);
    Open(kNavStorage);
    SetText(1047, "KavRecordings");
    Press(kOk);
    EXPECT_TRUE(IniBecomes("Format 0", "File", "C:\\KavRecordings"));
    const std::vector<std::string> videos = ListViewTexts(FrameControl(kBrowserVideos, NULL));
    EXPECT_NE(videos.end(), std::find(videos.begin(), videos.end(), "probe")) << videos.size();
    EXPECT_EQ("C:\\KavRecordings", Ini("ShowPic", "VideoDirectory"));
    EXPECT_EQ("KavRecordings", Ini("Disk", "strFolder"));
    EXPECT_EQ(0u, BarText(hDiskBar, kDiskFree).find("C:")) << BarText(hDiskBar, kDiskFree);
    ASSERT_TRUE(PressRecord(true)) << "the recording starts";
    EXPECT_TRUE(WaitFor([] { return !ListFiles("C:\\KavRecordings\\", "manualRec*").empty(); }, 20000))
        << "a recording in the new folder";
    ASSERT_TRUE(PressRecord(false)) << "the recording stops";
    Open(kNavStorage);
    SetText(1047, "video");
    Press(kOk);
    EXPECT_TRUE(IniBecomes("Format 0", "File", "C:\\video"));
}

// A record folder applied while a recording runs moves only when the
// recording stops: the recording goes on into its file in the old folder.
TEST_F(SettingsDialogE2e, StorageFolderAppliedWhileRecordingWaitsForTheStop) {
    const std::string before = Ini("Format 0", "File");
    ASSERT_TRUE(PressRecord(true)) << "the recording starts";
    Open(kNavStorage);
    SetText(1047, "KavAfterStop");
    Press(kOk);
    EXPECT_TRUE(IniBecomes("Disk", "strFolder", "KavAfterStop"));
    kavtest::PumpMessages(1000);
    EXPECT_EQ(before, Ini("Format 0", "File")) << "the folder moved during the recording";
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("C:\\KavAfterStop"));
    ASSERT_TRUE(PressRecord(false)) << "the recording stops";
    EXPECT_TRUE(IniBecomes("Format 0", "File", "C:\\KavAfterStop")) << "the folder after the stop";
    EXPECT_EQ("C:\\KavAfterStop", Ini("ShowPic", "VideoDirectory"));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("C:\\KavAfterStop"));
    Open(kNavStorage);
    SetText(1047, "video");
    Press(kOk);
    EXPECT_TRUE(IniBecomes("Format 0", "File", "C:\\video"));
}

// The transport bars' "Up" and "Down" step through the channels with
// wrap-around: the channel tuned, the browser's selection and the channel
// stored follow; with the favourites filter only favourites are stepped to.
TEST_F(SettingsDialogE2e, UpAndDownStepThroughTheChannels) {
    const int kUp = 4090, kDown = 4091;
    CChannelList saved = SavedChannels();
    const int nCount = (int)saved.m_entries.size();
    ASSERT_GE(nCount, 3);
    HWND hBrowser = FrameControl(kBrowserChannels, "ListBox");
    SendMessageA(s_hMain, WM_COMMAND, kDown, 0);
    kavtest::PumpMessages(300);
    int nAt = atoi(Ini("TVSet", "channel").c_str());
    ASSERT_GE(nAt, 0) << "a channel is current";
    const struct {
        int nCommand;
        int nSteps;
    } c_cases[] = {{kDown, 1}, {kUp, 1}, {kUp, nAt + 1}, {kDown, 1}, {kDown, nCount - 1}};
    for (const auto& c : c_cases) {
        for (int i = 0; i < c.nSteps; ++i) SendMessageA(s_hMain, WM_COMMAND, c.nCommand, 0);
        kavtest::PumpMessages(300);
        nAt = ((nAt + (c.nCommand == kDown ? c.nSteps : -c.nSteps)) % nCount + nCount) % nCount;
        EXPECT_EQ(std::to_string(nAt), Ini("TVSet", "channel")) << c.nCommand << " x" << c.nSteps;
        EXPECT_EQ((long)saved.m_entries[nAt].m_nFrequency, TunedKHz()) << nAt;
        EXPECT_EQ(nAt, (int)SendMessageA(hBrowser, LB_GETCURSEL, 0, 0)) << nAt;
    }
    // The filter on: "Down" goes to the next favourite ("Renamed", row 0, the
    // only one), from any channel.
    ASSERT_TRUE(saved.m_entries[0].IsFavourite());
    Open(kNavChannels);
    Click(kChFavouritesOnly);
    Press(kOk);
    EXPECT_TRUE(IniBecomes("TVSet", "bFavor", "1"));
    for (int nCommand : {kDown, kUp}) {
        SendMessageA(s_hMain, WM_COMMAND, nCommand, 0);
        kavtest::PumpMessages(300);
        EXPECT_EQ("0", Ini("TVSet", "channel")) << nCommand;
        EXPECT_EQ((long)saved.m_entries[0].m_nFrequency, TunedKHz());
    }
    Open(kNavChannels);
    Click(kChFavouritesOnly);
    Press(kOk);
    EXPECT_TRUE(IniBecomes("TVSet", "bFavor", "0"));
}

// The favourites box checked on the page, not yet applied: marking a row
// shows the favourites in the browser's list with that row tuned; Discard
// brings back every channel and the marks as stored.
TEST_F(SettingsDialogE2e, FavouritesListFollowsThePagesBox) {
    CChannelList saved = SavedChannels();
    const int nCount = (int)saved.m_entries.size();
    ASSERT_GE(nCount, 3);
    ASSERT_FALSE(saved.m_entries[1].IsFavourite());
    HWND hBrowser = FrameControl(kBrowserChannels, "ListBox");
    Open(kNavChannels);
    Click(kChFavouritesOnly);
    ClickRow(1);
    PageButtonNow(kChFavourite);
    int nFavourites = 0;
    for (const CChannelEntry& e : saved.m_entries) nFavourites += e.IsFavourite() ? 1 : 0;
    EXPECT_EQ(nFavourites + 1, (int)SendMessageA(hBrowser, LB_GETCOUNT, 0, 0));
    EXPECT_EQ((long)saved.m_entries[1].m_nFrequency, TunedKHz()) << "the row marked is tuned";
    Press(kDiscard);
    EXPECT_TRUE(WaitFor([&] { return (int)SendMessageA(hBrowser, LB_GETCOUNT, 0, 0) == nCount; }, 5000));
    EXPECT_EQ("0", Ini("TVSet", "bFavor"));
    EXPECT_FALSE(SavedChannels().m_entries[1].IsFavourite());
}

// The capture bar's "Favor" keeps the current channel: on, the browser's
// list shows the favourites and selects the one at or before the channel,
// which stays tuned; with no favourite there, no channel is current. Off,
// the current channel stays.
TEST_F(SettingsDialogE2e, FavorKeepsTheCurrentChannelOrLeavesNone) {
    HWND hBrowser = FrameControl(kBrowserChannels, "ListBox");
    ASSERT_TRUE(hBrowser != NULL);
    // Row 1 the only favourite, row 2 current.
    Open(kNavChannels);
    Press(kApply);  // the channel file holds the list as it is
    CChannelList saved = SavedChannels();
    ASSERT_GE(saved.m_entries.size(), 3u);
    for (int r = 0; r < (int)saved.m_entries.size(); ++r)
        if (saved.m_entries[r].IsFavourite() != (r == 1)) {
            ClickRow(r);
            PageButtonNow(kChFavourite);
        }
    ClickRow(2);
    Press(kApply);
    saved.m_entries = SavedChannels().m_entries;
    for (int r = 0; r < (int)saved.m_entries.size(); ++r) ASSERT_EQ(r == 1, saved.m_entries[r].IsFavourite()) << r;
    Press(kOk);
    ASSERT_TRUE(WaitFor([] { return Dialog() == NULL; }, 10000));
    const long lKHz0 = (long)saved.m_entries[0].m_nFrequency, lKHz2 = (long)saved.m_entries[2].m_nFrequency;
    ASSERT_EQ(lKHz2, TunedKHz());

    ASSERT_TRUE(ClickControl(GetDlgItem(CaptureBar(), kCapFavourites))) << "Favor on";
    EXPECT_TRUE(WaitFor([&] { return SendMessageA(hBrowser, LB_GETCOUNT, 0, 0) == 1; }, 5000)) << "the favourite";
    EXPECT_TRUE(IniBecomes("TVSet", "bFavor", "1"));
    EXPECT_EQ(0, (int)SendMessageA(hBrowser, LB_GETCURSEL, 0, 0)) << "the favourite before the channel";
    EXPECT_EQ(lKHz2, TunedKHz()) << "the channel stays";
    EXPECT_EQ("2", Ini("TVSet", "channel"));
    ASSERT_TRUE(ClickControl(GetDlgItem(CaptureBar(), kCapFavourites))) << "Favor off";
    EXPECT_TRUE(IniBecomes("TVSet", "bFavor", "0"));
    EXPECT_EQ((int)saved.m_entries.size(), (int)SendMessageA(hBrowser, LB_GETCOUNT, 0, 0));
    EXPECT_EQ(2, (int)SendMessageA(hBrowser, LB_GETCURSEL, 0, 0));
    EXPECT_EQ(lKHz2, TunedKHz());
    EXPECT_EQ("2", Ini("TVSet", "channel"));

    // Channel 0 current: no favourite at or before it.
    Open(kNavChannels);
    ClickRow(0);
    Press(kOk);
    ASSERT_TRUE(WaitFor([] { return Dialog() == NULL; }, 10000));
    ASSERT_EQ(lKHz0, TunedKHz());
    ASSERT_TRUE(ClickControl(GetDlgItem(CaptureBar(), kCapFavourites))) << "Favor on";
    EXPECT_TRUE(WaitFor([&] { return SendMessageA(hBrowser, LB_GETCOUNT, 0, 0) == 1; }, 5000));
    EXPECT_EQ(-1, (int)SendMessageA(hBrowser, LB_GETCURSEL, 0, 0)) << "nothing selected";
    ASSERT_TRUE(ClickControl(GetDlgItem(CaptureBar(), kCapFavourites))) << "Favor off";
    EXPECT_TRUE(IniBecomes("TVSet", "channel", "-1")) << "no channel current";
    EXPECT_EQ("0", Ini("TVSet", "bFavor"));
    EXPECT_EQ((int)saved.m_entries.size(), (int)SendMessageA(hBrowser, LB_GETCOUNT, 0, 0));

    // A row deleted while no channel is current leaves none current: nothing
    // is tuned and the settings keep no channel. (The row is selected
    // without a click, which would tune it.)
    Open(kNavChannels);
    const int nLast = Rows() - 1;
    ASSERT_GE(nLast, 2);
    {
        HWND hList = GetDlgItem(Page(), kChList);
        CRemoteBuffer mem(hList, sizeof(LVITEMA));
        LVITEMA item = {};
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        mem.Write(0, &item, sizeof(item));
        SendMessageA(hList, LVM_SETITEMSTATE, nLast, (LPARAM)mem.At(0));
        ASSERT_EQ(nLast, (int)SendMessageA(hList, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED));
    }
    const long lTunedBefore = TunedKHz();
    PageButtonNow(kChDelete);
    EXPECT_EQ(nLast, Rows());
    EXPECT_EQ(nLast, (int)SendMessageA(hBrowser, LB_GETCOUNT, 0, 0)) << "the browser's list lost its item";
    EXPECT_EQ(-1, (int)SendMessageA(hBrowser, LB_GETCURSEL, 0, 0)) << "no channel selected";
    EXPECT_EQ("-1", Ini("TVSet", "channel")) << "still no channel current";
    EXPECT_EQ(lTunedBefore, TunedKHz()) << "nothing tuned";
    Press(kOk);
    ASSERT_TRUE(WaitFor([] { return Dialog() == NULL; }, 10000));

    // A channel current again for what follows.
    Open(kNavChannels);
    ClickRow(0);
    Press(kOk);
    EXPECT_TRUE(IniBecomes("TVSet", "channel", "0"));
}

// A hand-edited channel file: names with bytes that are no character of the
// code page (a lone lead byte before a comma), and three channels repeated
// under keys already used. The program shows every channel and, at its clean
// exit, writes each one back as it was read, byte for byte, keys numbered
// from 0 (the favourite flag after a lone lead byte was lost, and the
// repeated keys lost three channels).
TEST_F(SettingsDialogE2e, AHandEditedChannelFileComesBackWhole) {
    ASSERT_EQ(0, s_pCopy->Close());
    const std::vector<std::pair<std::string, std::string>> lines = {
        {"0", "49750,\xa1,3"},        {"1", "57750,A\xa1,B,1"}, {"2", "65750,中央一台,2"},
        {"0", "77250,Dup0,1"},        {"1", "85250,Dup1,3"},    {"2", "93250,Dup2,1"},
    };
    std::string text = "[Channel]\r\n", expected = "[Channel]\r\n";
    for (size_t i = 0; i < lines.size(); ++i) {
        text += lines[i].first + "=" + lines[i].second + "\r\n";
        expected += std::to_string(i) + "=" + lines[i].second + "\r\n";
    }
    const std::string file = s_pCopy->Folder() + "TVChannel.txt";
    ASSERT_TRUE(kavtest::WriteWholeFile(file, text));
    WritePrivateProfileStringA("TVSet", "bFavor", "0", s_pCopy->SettingsPath().c_str());
    ASSERT_TRUE(s_pCopy->Start());
    s_hMain = s_pCopy->WaitForMainWindow();
    ASSERT_TRUE(s_hMain != NULL);
    kavtest::PumpMessages(2000);  // the first layout and the preview
    HWND hBrowser = FrameControl(kBrowserChannels, "ListBox");
    EXPECT_TRUE(WaitFor([&] { return SendMessageA(hBrowser, LB_GETCOUNT, 0, 0) == 5; }, 10000))
        << "the five channels shown (flag 1) of six: " << SendMessageA(hBrowser, LB_GETCOUNT, 0, 0);
    ASSERT_EQ(0, s_pCopy->Close());
    EXPECT_EQ(expected, kavtest::ReadWholeFile(file));
    // The suite's last check ends the program itself.
    ASSERT_TRUE(s_pCopy->Start());
    s_hMain = s_pCopy->WaitForMainWindow();
    ASSERT_TRUE(s_hMain != NULL);
}

// The DVD parameters of the CX23418 card, in a program of its own on that
// card.
class SettingsDialogCx23418E2e : public SettingsDialogE2e {
protected:
    static void SetUpTestSuite() {
        s_strCardLog = kavtest::MakeTempDir("settings_cx23418_card") + "\\card.log";
        SetCaptureSetting(L"LogFile", s_strCardLog);
        StartProgram(L"Conexant Raptor Video Capture", "settings_cx23418");
    }
    static void TearDownTestSuite() {
        StopProgram("settings_dvd.ini");
        SetCaptureSetting(L"LogFile", "");
    }
    // The composite input chosen on the capture bar.
    static void SelectComposite() {
        const int kCapSourceComposite = 4112;
        ASSERT_TRUE(ClickControl(FrameControl(kCapSourceComposite, NULL)));
        ASSERT_TRUE(WaitFor([&] { return BarEnabled(kCapNtsc); }, 20000) && BarShows({{kCapSourceComposite, true}}))
            << "composite with its standard buttons";
    }
};

// The encoder card's inputs take the standard chosen on the capture bar: the
// card's decoder gets it and [Mode] AVType keeps it; while a recording runs
// PAL and NTSC are not offered; the TV source shows AUTO with the buttons
// off.
TEST_F(SettingsDialogCx23418E2e, CaptureBarStandardActsOnTheEncoderCardsInputs) {
    SelectComposite();
    const struct {
        int nButton;
        const char* pszCall;
        const char* pszStored;
        int nSliderPos;  // the standard slider's
    } c_cases[] = {{kCapNtsc, "put_TVFormat(0x1)", "NTSC", 2}, {kCapPal, "put_TVFormat(0x", "PAL", 1}};
    for (const auto& c : c_cases) {
        const size_t nLogAt = kavtest::ReadWholeFile(s_strCardLog).size();
        ASSERT_TRUE(ClickControl(GetDlgItem(CaptureBar(), c.nButton))) << c.pszStored;
        EXPECT_TRUE(LogGets(s_strCardLog, nLogAt, c.pszCall)) << c.pszStored << ": " << LogSince(s_strCardLog, nLogAt);
        EXPECT_TRUE(IniBecomes("Mode", "AVType", c.pszStored));
        std::string seen;
        EXPECT_TRUE(BarShows({{kCapPal, c.nButton == kCapPal}, {kCapNtsc, c.nButton == kCapNtsc}}, &seen))
            << c.pszStored << ":" << seen;
        EXPECT_EQ(c.nSliderPos, StandardSliderPos()) << c.pszStored;
    }
    ASSERT_TRUE(PressRecord(true)) << "the recording starts";
    for (int nID : {kCapPal, kCapNtsc}) EXPECT_FALSE(BarEnabled(nID)) << "recording: " << nID;
    EXPECT_FALSE(ClickControl(GetDlgItem(CaptureBar(), kCapNtsc)));
    EXPECT_TRUE(BarShowsDisabled({kCapPal, kCapNtsc})) << "recording: PAL and NTSC off";
    EXPECT_EQ(1, StandardSliderPos()) << "recording: PAL kept";
    ASSERT_TRUE(PressRecord(false)) << "the recording stops";
    EXPECT_TRUE(WaitFor([] { return BarEnabled(kCapPal) && BarEnabled(kCapNtsc); }, 10000)) << "offered again";
    const int kCapSourceTv = 4114;
    ASSERT_TRUE(ClickControl(FrameControl(kCapSourceTv, NULL)));
    EXPECT_TRUE(BarShows({{kCapSourceTv, true}}));
    EXPECT_TRUE(WaitFor([] { return !BarEnabled(kCapPal) && !BarEnabled(kCapNtsc); }, 10000)) << "TV";
    EXPECT_EQ(0, StandardSliderPos()) << "TV: AUTO";
    EXPECT_TRUE(BarShowsDisabled({kCapAuto, kCapPal, kCapNtsc}));
}

// The comb filter chosen on the general page for the NTSC composite input
// reaches the card (its switch set on when the preview starts again) and is
// kept for the next start.
TEST_F(SettingsDialogCx23418E2e, GeneralPageAppliesAndKeepsTheCombFilter) {
    SelectComposite();
    ASSERT_TRUE(ClickControl(GetDlgItem(CaptureBar(), kCapNtsc)));
    ASSERT_TRUE(IniBecomes("Mode", "AVType", "NTSC"));
    Open(kNavGeneral);
    ASSERT_TRUE(WaitFor([] { return IsWindowEnabled(GetDlgItem(Page(), 4247)) != FALSE; }, 5000))
        << "the comb filter is offered for NTSC";
    if (!Checked(4247)) Click(4247);
    ASSERT_TRUE(Checked(4247));
    const size_t nLogAt = kavtest::ReadWholeFile(s_strCardLog).size();
    Press(kApply);
    EXPECT_TRUE(LogGets(s_strCardLog, nLogAt, "IKsPropertySet::Set({ACBFD244-0962-4FBC-B855-2F2BD80D5083}, 0, 4, 01000000)"))
        << LogSince(s_strCardLog, nLogAt);
    EXPECT_TRUE(IniBecomes("3DC", "3DComb", "1"));
    Click(4247);
    const size_t nOffAt = kavtest::ReadWholeFile(s_strCardLog).size();
    Press(kApply);
    EXPECT_TRUE(LogGets(s_strCardLog, nOffAt, "IKsPropertySet::Set({ACBFD244-0962-4FBC-B855-2F2BD80D5083}, 0, 4, 00000000)"))
        << LogSince(s_strCardLog, nOffAt);
    EXPECT_TRUE(IniBecomes("3DC", "3DComb", "0"));
    Press(kOk);
    EXPECT_TRUE(WaitFor([] { return Dialog() == NULL; }, 10000));
}

// MPEG-2 on the record-format page leads to the DVD parameters of the
// MPEG-2 profile: applied, [DVDM] holds them and the record format is
// "mpeg2"; a list left without a selection keeps the profile's value.
TEST_F(SettingsDialogCx23418E2e, DvdParametersAreStoredAndAnEmptyListKeepsTheValue) {
    Open(kNavFormat);
    ClickUnderMouse(4257);  // MPEG2
    ASSERT_TRUE(WaitFor([] { return GetDlgItem(Page(), 4246) != NULL; }, 3000)) << "the DVD parameters page";
    Screenshot("settings_dvd_params");
    SelectCombo(4104, 3);  // video 3.00 Mbit/s
    SelectCombo(4109, 2);  // audio 256 kbit/s
    Click(4103);           // VBR
    Press(kApply);
    EXPECT_TRUE(IniBecomes("DVDM", "nVideoBit", "3"));
    EXPECT_EQ("2", Ini("DVDM", "nAudioBit"));
    EXPECT_EQ("0", Ini("DVDM", "bVideoCBR"));
    EXPECT_EQ("mpeg2", Ini("Record", "RecordFormat"));
    EXPECT_EQ(49, FormatSliderShows(49)) << "the capture bar shows the custom format";
    // No selection in two lists: the stored values stay.
    SelectCombo(4104, -1);
    SelectCombo(4242, -1);
    SelectCombo(4109, 4);
    Press(kApply);
    EXPECT_TRUE(IniBecomes("DVDM", "nAudioBit", "4"));
    EXPECT_EQ("3", Ini("DVDM", "nVideoBit"));
    EXPECT_NE("-1", Ini("DVDM", "nAudioSMBit"));
    Press(kOk);
}

// The MPEG-2 profile of the CX23416 card's encoder, in a program of its own
// on that card: chosen on the record-format page, edited on the encoder
// page, stored when the page is left, programmed into the encoder when a
// recording starts, and shown again from the profile.
class SettingsDialogCx23416E2e : public SettingsDialogE2e {
protected:
    static void SetUpTestSuite() {
        s_strCardLog = kavtest::MakeTempDir("settings_cx23416_card") + "\\card.log";
        SetCaptureSetting(L"LogFile", s_strCardLog);
        StartProgram(L"BlackBird Video Capture", "settings_cx23416");
    }
    static void TearDownTestSuite() {
        StopProgram("settings_mpeg2_profile.ini");
        SetCaptureSetting(L"LogFile", "");
    }
    // The encoder page on the MPEG-2 profile, from the record-format page.
    static void OpenMpeg2Profile() {
        Open(kNavFormat);
        ClickUnderMouse(4257);  // MPEG2
        ASSERT_TRUE(WaitFor([] { return GetDlgItem(Page(), 4105) != NULL && IsWindowVisible(GetDlgItem(Page(), 4105)); },
                            3000))
            << "the encoder page with the MPEG-1/2 controls";
    }
    static int Selection(int nID) { return (int)SendMessageA(GetDlgItem(Page(), nID), CB_GETCURSEL, 0, 0); }
};

TEST_F(SettingsDialogCx23416E2e, Mpeg2ProfileIsStoredRecordedWithAndShownAgain) {
    OpenMpeg2Profile();
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(Page(), 4126))) << "no MPEG-4 controls";
    Screenshot("settings_encoder_mpeg2");
    // 3.00 Mbit/s, 320 kbit/s sound, GOP 6 closed, CRC off, mono, 48 kHz,
    // then a variable rate of 5 Mbit/s.
    SelectCombo(4105, 3);
    EXPECT_FALSE(Enabled(kApply)) << "a profile change is applied when the page is left";
    EXPECT_TRUE(Enabled(kDiscard));
    SelectCombo(4104, 3);
    SelectCombo(4107, 1);
    for (int nID : {4222, 4218, 4228, 4235, 4103}) Click(nID);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Page(), 4105))) << "no constant rate with VBR";
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(Page(), 4239)));
    HWND hVbr = GetDlgItem(Page(), 4239);
    SendMessageA(hVbr, TBM_SETPOS, TRUE, 5);
    SendMessageA(Page(), WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), (LPARAM)hVbr);
    EXPECT_EQ(" 5", Text(4238));
    EXPECT_EQ("FALSE", Ini("MPEGTWO", "Custom")) << "nothing stored before the page is left";
    // Back on the record-format page (its left-bar button): the profile is
    // stored as the encoder page is left.
    Open(kNavFormat);
    EXPECT_TRUE(WaitFor([] { return GetDlgItem(Page(), 4257) != NULL; }, 3000)) << "the record-format page";
    EXPECT_TRUE(IniBecomes("MPEGTWO", "Custom", "TRUE"));
    const struct {
        const char* pszKey;
        const char* pszValue;
    } c_keys[] = {{"AudioCrc", "off"},      {"AudioPut", "1D"}, {"AudioRate", "48"},   {"AudioDataRate", "3"},
                  {"VideoEncode", "FALSE"}, {"VideoVBR", "5"},  {"GOPSIZE", "6"},      {"CloseGop", "TRUE"},
                  {"VideoRate", "4"},       {"VideoResolution", "1"}};
    for (const auto& k : c_keys) EXPECT_EQ(k.pszValue, Ini("MPEGTWO", k.pszKey)) << k.pszKey;
    EXPECT_EQ(49, FormatSliderShows(49)) << "the capture bar shows the custom format";
    Press(kDiscard);
    ASSERT_TRUE(WaitFor([] { return Dialog() == NULL; }, 10000));

    // A recording in MPEG-2: the encoder gets the profile (stream type 10,
    // mono, CRC off, 320 kbit/s, GOP 6 closed, 48 kHz, variable 5 Mbit/s at
    // most, 3 Mbit/s mean) and sends MPEG-2 (its sound, when it has any, at
    // 48 kHz).
    const size_t nLogAt = kavtest::ReadWholeFile(s_strCardLog).size();
    ASSERT_TRUE(PressRecord(true)) << "the recording starts";
    for (const char* pszSet :
         {"(9, 4, 0a000000)", "(6, 4, 03000000)", "(5, 4, 00000000)", "(4, 1, 0d)", "(2, 1, 06)", "(1, 4, 01000000)",
          "(7, 4, 01000000)", "(0, 12, 00000000c0c62d00404b4c00)"})
        EXPECT_TRUE(LogGets(s_strCardLog, nLogAt, std::string("IKsPropertySet::Set (encoder)") + pszSet))
            << pszSet << ": " << LogSince(s_strCardLog, nLogAt);
    EXPECT_TRUE(LogGets(s_strCardLog, nLogAt, "MPEG TS: MPEG-2 ", 20000)) << LogSince(s_strCardLog, nLogAt);
    const std::string log = LogSince(s_strCardLog, nLogAt);
    const size_t nStream = log.find("MPEG TS: MPEG-2 ");
    if (nStream != std::string::npos) {
        const std::string line = log.substr(nStream, log.find('\n', nStream) - nStream);
        EXPECT_TRUE(line.find("with sound at 48000 Hz") != std::string::npos || line.find("without sound") != std::string::npos)
            << line;
    }
    ASSERT_TRUE(PressRecord(false)) << "the recording stops";

    // Shown again from the profile.
    OpenMpeg2Profile();
    for (int nID : {4103, 4218, 4228, 4235, 4222}) EXPECT_TRUE(Checked(nID)) << nID;
    for (int nID : {4102, 4217, 4226, 4227, 4233, 4234}) EXPECT_FALSE(Checked(nID)) << nID;
    EXPECT_EQ(3, Selection(4105));
    EXPECT_EQ(3, Selection(4104));
    EXPECT_EQ(1, Selection(4107));
    EXPECT_EQ(5, (int)SendMessageA(GetDlgItem(Page(), 4239), TBM_GETPOS, 0, 0));
    EXPECT_EQ(" 5", Text(4238));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Page(), 4105)));
    Press(kDiscard);
}

// The bit-rate list stores its selection's index + 1, also with no selection
// at all: [MPEGTWO] VideoRate 0 when the page is left.
TEST_F(SettingsDialogCx23416E2e, ABitRateListWithoutASelectionStoresVideoRateZero) {
    OpenMpeg2Profile();
    SelectCombo(4105, 4);
    SendMessageA(GetDlgItem(Page(), 4105), CB_SETCURSEL, (WPARAM)-1, 0);
    ASSERT_EQ(-1, Selection(4105));
    Open(kNavFormat);
    EXPECT_TRUE(IniBecomes("MPEGTWO", "VideoRate", "0")) << Ini("MPEGTWO", "VideoRate");
    Press(kDiscard);
    ASSERT_TRUE(WaitFor([] { return Dialog() == NULL; }, 10000));
}

}  // namespace
