// The disc mode of the real program, end to end, on the burner and
// authoring stand-ins: DVD recordings dragged from the media browser onto
// the disc bar, streams of another standard or disc type refused with their
// messages, the burn run through its progress dialog to the end (the disc's
// layout then read by ffprobe in check_disc_e2e.sh), the erase cases, a
// cancel during authoring, the size question, and the disc settings page
// listing the simulated recorders and the speeds for the medium.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <vector>

#include "PanelsE2eSupport.h"
#include "ProgramCopy.h"
#include "StandinSettings.h"
#include "TestSupport.h"

using namespace kavapp;
using namespace kavpanels;

namespace {

const int c_nDiscBar = 498, c_nBrowser = 104, c_nDiscList = 4176, c_nVideoList = 4033;
const int c_nHitDiscMode = 33;

// The recordings in the record folder, in the browser's order.
const char* const c_videos[] = {"a_title1.mpg", "b_title2.mpg", "c_ntsc.mpg", "d_vcd.mpg", "e_big_vcd.mpg"};
enum { TITLE1, TITLE2, NTSC_DVD, VCD, BIG_VCD };

std::string Fixture(const char* pszName) { return kavtest::FixturePath(pszName); }

CStandinSettings Burner() { return CStandinSettings("Burner"); }
CStandinSettings Recorder(int n) { return CStandinSettings("Burner\\Device" + std::to_string(n)); }
CStandinSettings Author() { return CStandinSettings("Author"); }

class DiscModeE2e : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ForgetIdleRecord();
        // The browser's videos: a folder of this check's own.
        const std::string strVideos = OutputDir() + "videos\\";
        CreateDirectoryA(strVideos.c_str(), NULL);
        const char* const sources[] = {"title1-mp2.mpg", "title2-mp2.mpg", "ntsc-dvd-mp2.mpg", "pal-vcd.mpg"};
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(CopyFileA(Fixture(sources[i]).c_str(), (strVideos + c_videos[i]).c_str(), FALSE));
        MakeBigVcd(strVideos + c_videos[BIG_VCD]);
        Burner().DeleteKey();
        Author().DeleteKey();
        s_strDiscs = OutputDir() + "disc";
        Burner().SetString("LogFile", OutputDir() + "burner.log");
        s_pCopy = new CProgramCopy("disc_mode", false);
        WritePrivateProfileStringA("ShowPic", "VideoDirectory", strVideos.c_str(), s_pCopy->SettingsPath().c_str());
        // A record folder of its own too: without one the program makes
        // C:\Video and shows that.
        WritePrivateProfileStringA("Format 0", "File", strVideos.c_str(), s_pCopy->SettingsPath().c_str());
        ASSERT_TRUE(s_pCopy->Start());
        s_hMain = s_pCopy->WaitForMainWindow();
        ASSERT_TRUE(s_hMain != NULL);
        kavtest::PumpMessages(3000);
        // Posted as the mouse gives it: the switch waits for the start's work.
        PostMessageA(s_hMain, WM_NCLBUTTONUP, c_nHitDiscMode, MAKELPARAM(100, 10));
        ASSERT_TRUE(WaitFor([] { return IsWindowVisible(Bar(c_nDiscBar)) != FALSE; }, 5000));
        ASSERT_TRUE(WaitFor([] { return ItemCount(Videos()) == 5 && IsWindowVisible(Videos()); }, 20000))
            << "disc mode shows the videos: " << ItemCount(Videos());
        kavtest::PumpMessages(1000);
    }
    static void TearDownTestSuite() {
        if (s_pCopy != NULL) {
            EXPECT_EQ(0, s_pCopy->Close());
            delete s_pCopy;
        }
        s_pCopy = NULL;
        Burner().DeleteKey();
        Author().DeleteKey();
    }
    void SetUp() override {
        ASSERT_TRUE(s_hMain != NULL && IsWindow(s_hMain));
        Recorder(1).DeleteKey();  // a blank DVD+RW in the DVD writer
        // The burn that check_disc_e2e.sh reads has a folder of its own.
        Burner().SetString("DiscFolder", OutputDir() + "scratch");
        Burner().Delete("DeviceCount");
        Author().Delete("StepMs");
    }

    // pal-vcd.mpg made one byte longer than a VCD file may be (sparse).
    static void MakeBigVcd(const std::string& path) {
        ASSERT_TRUE(CopyFileA(Fixture("pal-vcd.mpg").c_str(), path.c_str(), FALSE));
        HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        LARGE_INTEGER size;
        size.QuadPart = 0x2A800000LL + 1;
        SetFilePointerEx(h, size, NULL, FILE_BEGIN);
        SetEndOfFile(h);
        CloseHandle(h);
    }
    static HWND Bar(int nID) { return GetDlgItem(s_hMain, nID); }
    static HWND Videos() { return GetDlgItem(Bar(c_nBrowser), c_nVideoList); }
    static HWND DiscList() { return GetDlgItem(Bar(c_nDiscBar), c_nDiscList); }

    // A recording dropped on the disc bar.
    static void DropOnDiscBar(int nVideo) { DragListItem(Videos(), nVideo, Center(DiscList())); }

    // The message box with the text answered; false when it does not come.
    static bool Answer(const std::string& text, int nButton) {
        HWND h = WaitForDialogWithText(s_pCopy->ProcessId(), text, 15000);
        if (h == NULL) return false;
        PostMessageA(h, WM_COMMAND, nButton, 0);
        return WaitFor([&] { return !IsWindow(h); }, 5000);
    }

    // The burn progress dialog, or NULL.
    static HWND BurnDialog() {
        for (HWND h : TopWindows(s_pCopy->ProcessId(), NULL, "#32770"))
            if (GetDlgItem(h, 4200) != NULL && GetDlgItem(h, 4199) != NULL && GetDlgItem(h, 4197) != NULL) return h;
        return NULL;
    }
    static HWND WaitForBurnDialog() {
        HWND h = NULL;
        WaitFor([&] { return (h = BurnDialog()) != NULL; }, 10000);
        return h;
    }
    // Waits for the run's end (the button turns to OK); the status shown.
    static std::string WaitForRunEnd(HWND hDialog, DWORD dwTimeoutMs = 60000) {
        WaitFor([&] { return Text(GetDlgItem(hDialog, 4199)) == "确  定"; }, dwTimeoutMs);
        return Text(GetDlgItem(hDialog, 4197));
    }
    // The dialog's OK: it goes and the main window is enabled again.
    static bool CloseBurnDialog(HWND hDialog) {
        PostMessageA(GetDlgItem(hDialog, 4199), BM_CLICK, 0, 0);
        return WaitFor([&] { return !IsWindow(hDialog) && IsWindowEnabled(s_hMain); }, 10000);
    }

    static CProgramCopy* s_pCopy;
    static HWND s_hMain;
    static std::string s_strDiscs;
};

CProgramCopy* DiscModeE2e::s_pCopy = NULL;
HWND DiscModeE2e::s_hMain = NULL;
std::string DiscModeE2e::s_strDiscs;

TEST_F(DiscModeE2e, TwoDvdRecordingsAreBurntAndOthersRefused) {
    Burner().SetString("DiscFolder", s_strDiscs);
    DropOnDiscBar(TITLE1);
    ASSERT_TRUE(WaitFor([] { return ItemCount(DiscList()) == 1; }, 15000)) << "the drop adds the file";

    // Another standard, another disc type: refused with their message.
    for (int nVideo : {NTSC_DVD, VCD}) {
        DropOnDiscBar(nVideo);
        EXPECT_TRUE(Answer("添加失败，与之前添加的视频文件不是同种类型！", IDOK)) << c_videos[nVideo];
    }
    DropOnDiscBar(TITLE2);
    ASSERT_TRUE(WaitFor([] { return ItemCount(DiscList()) == 2; }, 15000));
    kavtest::TakeScreenshot("disc_bar");

    // Burn: authoring, then burning, to the end.
    Author().SetDword("StepMs", 10);
    Command(s_hMain, 4018);
    HWND hDialog = WaitForBurnDialog();
    ASSERT_TRUE(hDialog != NULL);
    EXPECT_TRUE(WaitFor([&] { return Text(GetDlgItem(hDialog, 4197)) == "创建中..."; }, 15000));
    EXPECT_FALSE(IsWindowEnabled(s_hMain)) << "the main window waits for the run";
    EXPECT_TRUE(WaitFor([&] { return Text(GetDlgItem(hDialog, 4197)) == "刻录中..."; }, 30000));
    EXPECT_EQ("刻录完毕！", WaitForRunEnd(hDialog));
    ShowForScreenshot(hDialog);
    kavtest::TakeScreenshot("disc_burn_done");
    EXPECT_TRUE(CloseBurnDialog(hDialog));
    EXPECT_TRUE(kavtest::FileExists(s_strDiscs + "\\Device1\\VIDEO_TS\\VTS_02_1.VOB"));
    EXPECT_EQ(1u, Recorder(1).GetDword("Blank", 0)) << "the written disc ejected, a new blank one in";
}

// Burnt, another file added and burnt again, as a user does: the first disc
// came out at the end of its burn and the simulated writer has a new blank
// one in for the second ("刻录机中没有光盘！" must not come).
TEST_F(DiscModeE2e, TwoBurnsInARowEachFindABlankDisc) {
    Command(Bar(c_nDiscBar), 36790);  // remove all
    ASSERT_TRUE(WaitFor([] { return ItemCount(DiscList()) == 0; }, 5000));
    const std::string strDiscs = OutputDir() + "two_burns";
    Burner().SetString("DiscFolder", strDiscs);
    Author().SetDword("StepMs", 10);
    const int c_burnt[] = {TITLE1, TITLE2};
    for (int nBurn = 0; nBurn < 2; ++nBurn) {
        SCOPED_TRACE(nBurn == 0 ? "the first burn" : "the second burn");
        DropOnDiscBar(c_burnt[nBurn]);
        ASSERT_TRUE(WaitFor([&] { return ItemCount(DiscList()) == nBurn + 1; }, 15000));
        HWND hBurn = GetDlgItem(GetDlgItem(s_hMain, 103), 4018);
        ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(hBurn) && IsWindowEnabled(hBurn); }, 10000))
            << "the burn button";
        ASSERT_TRUE(ClickLeftBarButton(s_hMain, 4018)) << "the burn button";
        HWND hDialog = WaitForBurnDialog();
        if (hDialog == NULL) {
            HWND hBox = FindDialogWithText(s_pCopy->ProcessId(), "刻录机中没有光盘");
            if (hBox != NULL) PostMessageA(hBox, WM_COMMAND, IDOK, 0);
            FAIL() << (hBox != NULL ? "刻录机中没有光盘！" : "no burn dialog");
        }
        EXPECT_EQ("刻录完毕！", WaitForRunEnd(hDialog));
        EXPECT_TRUE(CloseBurnDialog(hDialog));
        EXPECT_TRUE(kavtest::FileExists(strDiscs + (nBurn == 0 ? "\\Device1\\VIDEO_TS\\VTS_01_1.VOB"
                                                               : "\\Device1\\VIDEO_TS\\VTS_02_1.VOB")));
        EXPECT_EQ(1u, Recorder(1).GetDword("Present", 0)) << "a disc in the writer";
        EXPECT_EQ(1u, Recorder(1).GetDword("Blank", 0)) << "a blank one";
    }
}

// The box a run ends in answers the user's keys as the export's box does:
// Enter and Escape do nothing, Space presses 确定 (also after a Tab), which
// closes it and gives the main window back; the burn was started with the
// left bar's button and the box took no click.
TEST_F(DiscModeE2e, TheBoxARunEndsInAnswersTheKeys) {
    Command(Bar(c_nDiscBar), 36790);  // remove all
    ASSERT_TRUE(WaitFor([] { return ItemCount(DiscList()) == 0; }, 5000));
    DropOnDiscBar(TITLE1);
    ASSERT_TRUE(WaitFor([] { return ItemCount(DiscList()) == 1; }, 15000));
    Burner().SetString("DiscFolder", OutputDir() + "keys");
    Author().SetDword("StepMs", 10);
    const struct {
        const char* pszRun;
        int nCommand;
        std::vector<WORD> keys;
        const char* pszStatus;
    } c_cases[] = {{"burn, Space", 4018, {VK_SPACE}, "刻录完毕！"},
                   {"burn, Tab and Space", 4018, {VK_TAB, VK_SPACE}, "刻录完毕！"},
                   {"erase, Space", 4016, {VK_SPACE}, "擦除完毕！"}};
    for (const auto& c : c_cases) {
        SCOPED_TRACE(c.pszRun);
        if (c.nCommand == 4016) Recorder(1).SetDword("Blank", 0);
        HWND hButton = GetDlgItem(GetDlgItem(s_hMain, 103), c.nCommand);
        ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(hButton) && IsWindowEnabled(hButton); }, 10000));
        ASSERT_TRUE(ClickLeftBarButton(s_hMain, c.nCommand));
        HWND hDialog = WaitForBurnDialog();
        ASSERT_TRUE(hDialog != NULL);
        EXPECT_EQ(c.pszStatus, WaitForRunEnd(hDialog));
        EXPECT_EQ(hDialog, GetForegroundWindow()) << "in front: " << DescribeForeground();
        EXPECT_EQ(0, EnterOrEscapeClosing(hDialog)) << "closed the box";
        for (WORD wKey : c.keys) UserKey(wKey);
        EXPECT_TRUE(WaitFor([&] { return !IsWindow(hDialog) && IsWindowEnabled(s_hMain); }, 5000))
            << "the keys leave the box open";
        if (IsWindow(hDialog)) {
            EXPECT_TRUE(CloseBurnDialog(hDialog));
        }
    }
}

TEST_F(DiscModeE2e, CancelDuringAuthoringStopsWithoutABurn) {
    ASSERT_GT(ItemCount(DiscList()), 0);
    Author().SetDword("StepMs", 60);
    Command(s_hMain, 4018);
    HWND hDialog = WaitForBurnDialog();
    ASSERT_TRUE(hDialog != NULL);
    ASSERT_TRUE(WaitFor([&] { return Text(GetDlgItem(hDialog, 4197)) == "创建中..."; }, 15000));
    PostMessageA(GetDlgItem(hDialog, 4199), BM_CLICK, 0, 0);
    EXPECT_EQ("创建中止！", WaitForRunEnd(hDialog));
    EXPECT_TRUE(CloseBurnDialog(hDialog));
    EXPECT_EQ(1u, Recorder(1).GetDword("Blank", 1)) << "nothing burnt";
}

TEST_F(DiscModeE2e, EraseWithTheMessagesOfEachDisc) {
    struct Case {
        const char* pszName;
        void (*set)();
        const char* pszStatus;
        const char* pszDetail;
    } cases[] = {
        {"erasable", [] { Recorder(1).SetDword("Blank", 0); }, "擦除完毕！", ""},
        {"no disc", [] { Recorder(1).SetDword("Present", 0); }, "擦除失败！", "光碟不可用"},
        {"not erasable", [] { Recorder(1).SetDword("Erasable", 0); }, "擦除失败！", "光碟不可擦写"},
        {"one recorder", [] { Burner().SetDword("DeviceCount", 1); }, "擦除失败！", "没有刻录机。"},
    };
    for (const Case& c : cases) {
        Recorder(1).DeleteKey();
        Burner().Delete("DeviceCount");
        c.set();
        Command(s_hMain, 4016);
        HWND hDialog = WaitForBurnDialog();
        ASSERT_TRUE(hDialog != NULL) << c.pszName;
        EXPECT_EQ(c.pszStatus, WaitForRunEnd(hDialog)) << c.pszName;
        EXPECT_EQ(c.pszDetail, Text(GetDlgItem(hDialog, 4200))) << c.pszName;
        if (*c.pszDetail == 0) {
            EXPECT_EQ(1u, Recorder(1).GetDword("Blank", 0)) << "erased";
        }
        if (std::string(c.pszName) == "not erasable") {
            ShowForScreenshot(hDialog);
            kavtest::TakeScreenshot("disc_erase_refused");
        }
        EXPECT_TRUE(CloseBurnDialog(hDialog)) << c.pszName;
    }
}

TEST_F(DiscModeE2e, AFileAboveTheLimitAsksFirst) {
    Command(Bar(c_nDiscBar), 36790);  // remove all
    ASSERT_TRUE(WaitFor([] { return ItemCount(DiscList()) == 0; }, 5000));
    DropOnDiscBar(BIG_VCD);
    EXPECT_TRUE(Answer("文件太大，刻录可能会失败！", IDOK));
    kavtest::PumpMessages(500);
    EXPECT_EQ(0, ItemCount(DiscList())) << "OK follows the advice";
    DropOnDiscBar(BIG_VCD);
    EXPECT_TRUE(Answer("文件太大，刻录可能会失败！", IDCANCEL));
    EXPECT_TRUE(WaitFor([] { return ItemCount(DiscList()) == 1; }, 10000)) << "Cancel adds it";
}

TEST_F(DiscModeE2e, TheSettingsPageListsTheRecordersAndTheSpeedsForTheMedium) {
    ASSERT_TRUE(ClickLeftBarButton(s_hMain, 4015)) << "the disk status bar's burn-settings button";
    HWND hPage = NULL;
    ASSERT_TRUE(WaitFor([&] {
        for (HWND hTop : TopWindows(s_pCopy->ProcessId(), NULL, "#32770"))
            for (HWND h = GetWindow(hTop, GW_CHILD); h != NULL; h = GetWindow(h, GW_HWNDNEXT))
                if (GetDlgItem(h, 1002) != NULL && GetDlgItem(h, 4105) != NULL && IsWindowVisible(h)) hPage = h;
        return hPage != NULL;
    }, 10000));
    // The disc page alone: the page shown before it has gone.
    int nShownPages = 0;
    for (HWND h = GetWindow(GetParent(hPage), GW_CHILD); h != NULL; h = GetWindow(h, GW_HWNDNEXT)) {
        char szClass[16] = "";
        GetClassNameA(h, szClass, sizeof(szClass));
        nShownPages += strcmp(szClass, "#32770") == 0 && IsWindowVisible(h) ? 1 : 0;
    }
    EXPECT_EQ(1, nShownPages);
    HWND hRecorders = GetDlgItem(hPage, 1002), hSpeeds = GetDlgItem(hPage, 4105);
    EXPECT_EQ(3, (int)SendMessageA(hRecorders, CB_GETCOUNT, 0, 0));
    EXPECT_EQ(1, (int)SendMessageA(hRecorders, CB_GETCURSEL, 0, 0));
    // The selections' texts (a drop-down list shows its selection as its text).
    EXPECT_EQ("KAVSIM DVD-RW DRW-1814", Text(hRecorders));
    ASSERT_TRUE(WaitFor([&] { return SendMessageA(hSpeeds, CB_GETCOUNT, 0, 0) == 4; }, 5000)) << "the DVD speeds";
    EXPECT_EQ(" 4x", Text(hSpeeds));
    // The burn list holds a file: its type and standard cannot change.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hPage, 4104)));
    kavtest::TakeScreenshot("disc_settings_page");
    // The CD writer's medium.
    SendMessageA(hRecorders, CB_SETCURSEL, 2, 0);
    SendMessageA(hPage, WM_COMMAND, MAKEWPARAM(1002, CBN_SELCHANGE), (LPARAM)hRecorders);
    EXPECT_TRUE(WaitFor([&] { return SendMessageA(hSpeeds, CB_GETCOUNT, 0, 0) == 7; }, 5000)) << "the CD-R speeds";
    // The close box leaves the job's settings as they were.
    HWND hSettings = GetParent(hPage);
    SendMessageA(hSettings, WM_COMMAND, MAKEWPARAM(4135, STN_CLICKED), (LPARAM)GetDlgItem(hSettings, 4135));
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(hSettings); }, 5000));
}

TEST_F(DiscModeE2e, BurnToDiscFromTheEditBarPutsTheJoinedFileOnTheBurnList) {
    Command(Bar(c_nDiscBar), 36790);  // remove all
    ASSERT_TRUE(WaitFor([] { return ItemCount(DiscList()) == 0; }, 5000));
    PostMessageA(s_hMain, WM_NCLBUTTONUP, 32, MAKELPARAM(100, 10));  // edit mode
    HWND hJoin = GetDlgItem(Bar(499), c_nDiscList);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(hJoin) && IsWindowVisible(Videos()); }, 5000));
    DragListItem(Videos(), TITLE1, Center(hJoin));
    ASSERT_TRUE(WaitFor([&] { return ItemCount(hJoin) == 1; }, 15000));
    Command(s_hMain, 4012);
    // The export ends in disc mode with the joined file on the burn list.
    ASSERT_TRUE(WaitFor([] { return IsWindowVisible(DiscList()) && ItemCount(DiscList()) == 1; }, 60000));
    char szTemp[MAX_PATH];
    GetTempPathA(MAX_PATH, szTemp);
    std::string strJoined = std::string(szTemp) + "Orvanta_Tmp\\Orvanta_1.mpg";
    EXPECT_GT(kavtest::FileSize(strJoined), 0) << strJoined;
    EXPECT_TRUE(IsWindowEnabled(s_hMain));
    // Its entry removed with the Delete key: the file goes with it.
    ASSERT_TRUE(SelectListViewItem(DiscList(), 0));
    SetForegroundWindow(s_hMain);
    SetFocus(DiscList());
    PostMessageA(DiscList(), WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_TRUE(WaitFor([] { return ItemCount(DiscList()) == 0; }, 5000));
    EXPECT_TRUE(WaitFor([&] { return !kavtest::FileExists(strJoined); }, 5000)) << "the bar's own file is deleted";
}

}  // namespace
