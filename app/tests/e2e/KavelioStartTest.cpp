// The real program on the prefix's simulated TV card, started as a user
// starts it: the main window with the live picture, the settings file, the
// exit, a second start, Ctrl+Shift at start, a card change, no card at all.
#include <gtest/gtest.h>

#include <windows.h>

#include "HiddenDvCamera.h"
#include "ProgramCopy.h"
#include "SimCaptureFamily.h"
#include "TestCard.h"
#include "TestSupport.h"

using namespace kavapp;

namespace {

const wchar_t c_szTvCard[] = L"Orvanta Selmora Capture";
// The tuner probe at start leaves the card tuned to this carrier.
const DWORD c_dwTunedHz = 176250000;
const DWORD c_dwOtherHz = 49750000;

bool Near(COLORREF a, COLORREF b, int nTol) {
    return abs(GetRValue(a) - GetRValue(b)) <= nTol && abs(GetGValue(a) - GetGValue(b)) <= nTol &&
           abs(GetBValue(a) - GetBValue(b)) <= nTol;
}

class KavelioOnTheTvCard : public ::testing::Test {
protected:
    void SetUp() override { ForgetIdleRecord(); }
    static void SetUpTestSuite() { ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(c_szTvCard)); }
    static void TearDownTestSuite() { SelectSimCaptureFamily(NULL); }
};

// The live picture the engine hands to the video window's renderer (the
// deinterlace stand-in's dump), once it shows the test card of the carrier.
bool WaitForCarrierPicture(const CProgramCopy& copy, kavtest::Picture* pPicture) {
    return WaitFor(
        [&] {
            if (!pPicture->Load(copy.FramePath())) return false;
            if (!ShowsTestCardBars(pPicture->bits.data(), pPicture->nWidth, pPicture->nHeight)) return false;
            TestCardInfo tuned{"Orvanta Selmora Capture", c_dwTunedHz, "Tuner", "PAL_D", TRUE, 0};
            TestCardInfo other = tuned;
            other.tunedHz = c_dwOtherHz;
            TestCardVote v = VoteTestCard(pPicture->bits.data(), pPicture->nWidth, pPicture->nHeight, tuned, other);
            return v.nDiffering > 50 && v.nA * 4 >= v.nDiffering * 3 && v.nB * 4 < v.nDiffering;
        },
        30000);
}

TEST_F(KavelioOnTheTvCard, StartsMaximisedWithTheLivePictureAndEndsCleanly) {
    SetScreenSaverActive(true);
    ASSERT_TRUE(ScreenSaverActive());
    CProgramCopy copy("first_start");
    ASSERT_TRUE(copy.Start());
    HWND hMain = copy.WaitForMainWindow();
    ASSERT_TRUE(hMain != NULL) << "no main window";

    RECT rcMain;
    GetWindowRect(hMain, &rcMain);
    EXPECT_TRUE(IsZoomed(hMain));
    EXPECT_EQ(0, rcMain.left);
    EXPECT_EQ(0, rcMain.top);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), rcMain.right);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), rcMain.bottom);
    EXPECT_EQ(hMain, PublishedMainWindow());
    EXPECT_FALSE(ScreenSaverActive()) << "switched off while the program runs";

    // The live picture: the engine shows the carrier's test card.
    kavtest::Picture frame;
    EXPECT_TRUE(WaitForCarrierPicture(copy, &frame)) << "no test card of the tuned carrier";
    // The video window lies over the view's video area.
    HWND hVideo = FindVideoWindow(copy.ProcessId());
    ASSERT_TRUE(hVideo != NULL) << "no video window";
    RECT rcVideo, rcPlace;
    GetWindowRect(hVideo, &rcVideo);
    GetWindowRect(ViewControl(hMain, 1010), &rcPlace);
    EXPECT_TRUE(EqualRect(&rcVideo, &rcPlace));
    EXPECT_GT(rcVideo.right - rcVideo.left, 640);

    // The user sees it on the screen too, from the first start on.
    kavtest::Picture shot;
    EXPECT_TRUE(WaitFor([&] { return ScreenShowsTestCard(shot = kavtest::TakeScreenshot("kavelio_main"), hVideo); },
                        20000))
        << "the video area of the first start stays without the picture";
    if (!shot.Empty()) {
        // The skinned caption: the program's round mark, the logo band and
        // the active capture-mode button; the skinned left border.
        EXPECT_TRUE(Near(shot.At(12, 17), RGB(0x2e, 0xa8, 0xff), 90)) << std::hex << shot.At(12, 17);
        COLORREF crCaption = shot.At(600, 30);
        EXPECT_LT(GetRValue(crCaption) + GetGValue(crCaption) + GetBValue(crCaption), 3 * 0x40) << "dark caption";
        EXPECT_FALSE(Near(shot.At(640 - 462 + 10, 28), shot.At(640 - 278 + 10, 28), 8)) << "capture mode active";
        EXPECT_TRUE(Near(shot.At(1, 500), RGB(0x0b, 0x0d, 0x11), 24)) << std::hex << shot.At(1, 500);
    }
    CopyFileA(copy.SettingsPath().c_str(), (OutputDir() + "first_start.ini").c_str(), FALSE);

    EXPECT_EQ(0, copy.Close());
    EXPECT_TRUE(ScreenSaverActive()) << "as before the program";
    // The tray program is started at exit, after the shared block is gone.
    EXPECT_TRUE(WaitFor([&] { return kavtest::ReadWholeFile(copy.TrayLogPath()).find("OrvantaDV") !=
                                     std::string::npos; },
                        15000));
    std::string log = kavtest::ReadWholeFile(copy.TrayLogPath());
    EXPECT_NE(std::string::npos, log.find("start ")) << log;
    EXPECT_NE(std::string::npos, log.find("OrvantaDV none")) << log;
}

TEST_F(KavelioOnTheTvCard, ASecondStartBringsTheFirstForwardAndLeavesItsSettingsAlone) {
    SetScreenSaverActive(false);  // the user's choice: the program keeps it
    CProgramCopy copy("second_start", false);
    ASSERT_TRUE(copy.Start());
    HWND hMain = copy.WaitForMainWindow();
    ASSERT_TRUE(hMain != NULL);
    DWORD dwFirst = copy.ProcessId();

    // The same program file again: it ends at once, silently.
    ASSERT_TRUE(copy.Start());
    EXPECT_EQ(0, copy.WaitForExit(15000));
    EXPECT_EQ(1u, MainWindows(dwFirst).size());
    EXPECT_FALSE(ScreenSaverActive()) << "the failed start switched the screen saver on";

    // Another file of the same name brings the minimised first copy back,
    // as its own restore does (with its live picture), in front of a
    // window that lay over it.
    HWND hVideo = FindVideoWindow(dwFirst);
    ASSERT_TRUE(hVideo != NULL);
    SendMessageA(hMain, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(WaitFor([&] { return IsIconic(hMain) != FALSE; }, 5000));
    HWND hCover = CreateWindowExA(0, "STATIC", "cover", WS_POPUP | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                                  GetSystemMetrics(SM_CYSCREEN), NULL, NULL, NULL, NULL);
    SetWindowPos(hCover, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    kavtest::PumpMessages(300);
    CProgramCopy other("second_start_other", false);
    ASSERT_TRUE(other.Start());
    EXPECT_EQ(0, other.WaitForExit(15000));
    EXPECT_TRUE(WaitFor([&] { return !IsIconic(hMain); }, 5000));
    EXPECT_TRUE(IsZoomed(hMain));
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(hVideo) != FALSE; }, 10000)) << "the live picture stays hidden";
    auto above = [&](HWND hUpper, HWND hLower) {
        for (HWND h = GetTopWindow(NULL); h != NULL; h = GetWindow(h, GW_HWNDNEXT)) {
            if (h == hUpper) return true;
            if (h == hLower) return false;
        }
        return false;
    };
    EXPECT_TRUE(WaitFor([&] { return above(hMain, hCover); }, 5000)) << "the restored window stays under another";
    DestroyWindow(hCover);

    HANDLE hFirst = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, dwFirst);
    PostMessageA(hMain, WM_CLOSE, 0, 0);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hFirst, 30000));
    DWORD dwCode = 1;
    GetExitCodeProcess(hFirst, &dwCode);
    EXPECT_EQ(0u, dwCode);
    CloseHandle(hFirst);
    EXPECT_FALSE(ScreenSaverActive()) << "as the user had it";
    SetScreenSaverActive(true);
}

TEST_F(KavelioOnTheTvCard, CtrlShiftAtStartClosesTheRunningCopy) {
    CProgramCopy copy("ctrl_shift", false);
    ASSERT_TRUE(copy.Start());
    HWND hMain = copy.WaitForMainWindow();
    ASSERT_TRUE(hMain != NULL);
    HANDLE hFirst = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, copy.ProcessId());
    HoldKeys({VK_CONTROL, VK_SHIFT}, true);
    ASSERT_TRUE(copy.Start());
    int nSecond = copy.WaitForExit(15000);
    HoldKeys({VK_SHIFT, VK_CONTROL}, false);
    EXPECT_EQ(0, nSecond);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hFirst, 30000));
    DWORD dwCode = 1;
    GetExitCodeProcess(hFirst, &dwCode);
    EXPECT_EQ(0u, dwCode);
    CloseHandle(hFirst);
}

TEST_F(KavelioOnTheTvCard, AnotherCardRewritesTheSettingsAndTheSameCardLeavesThem) {
    CProgramCopy copy("card_change", false);
    // Left by a start with a card of encoder kind 2, with a user's choice.
    kavtest::WriteWholeFile(copy.SettingsPath(), "[CardType]\r\nKind=3\r\n\r\n[Disk]\r\nValidDisk=0&2\r\n");
    ASSERT_TRUE(copy.Start());
    ASSERT_TRUE(copy.WaitForMainWindow() != NULL);
    std::string rewritten = kavtest::ReadWholeFile(copy.SettingsPath());
    EXPECT_EQ(0u, rewritten.find("[CardType]\r\nKind=0\r\n"));
    EXPECT_EQ(std::string::npos, rewritten.find("ValidDisk=0&2"));
    EXPECT_NE(std::string::npos, rewritten.find("RecordFormat=dvd"));
    CopyFileA(copy.SettingsPath().c_str(), (OutputDir() + "card_change.ini").c_str(), FALSE);
    EXPECT_EQ(0, copy.Close());

    // The same card: the user's file stays as it is.
    std::string mine = kavtest::ReadWholeFile(copy.SettingsPath());
    size_t pos = mine.find("ValidDisk=");
    ASSERT_NE(std::string::npos, pos);
    mine.replace(pos, mine.find("\r\n", pos) - pos, "ValidDisk=1");
    kavtest::WriteWholeFile(copy.SettingsPath(), mine);
    ASSERT_TRUE(copy.Start());
    ASSERT_TRUE(copy.WaitForMainWindow() != NULL);
    EXPECT_EQ(mine, kavtest::ReadWholeFile(copy.SettingsPath()));
    EXPECT_EQ(0, copy.Close());
}

// A copy that ends without its exit sequence leaves the screen saver off;
// the next start and clean exit put back what was there before the first.
TEST_F(KavelioOnTheTvCard, AfterACrashTheNextCleanExitRestoresTheScreenSaver) {
    SetScreenSaverActive(true);
    CProgramCopy copy("crash", false);
    ASSERT_TRUE(copy.Start());
    ASSERT_TRUE(copy.WaitForMainWindow() != NULL);
    copy.Kill();
    EXPECT_FALSE(ScreenSaverActive()) << "left off by the crash";
    ASSERT_TRUE(copy.Start());
    ASSERT_TRUE(copy.WaitForMainWindow() != NULL);
    EXPECT_EQ(0, copy.Close());
    EXPECT_TRUE(ScreenSaverActive()) << "as before the crashed copy";
}

// Neither a capture card nor a camcorder: the message, then the end with a
// failure code and nothing left running.
TEST(KavelioWithoutDevices, SaysSoAndEndsWithAFailureCode) {
    ForgetIdleRecord();
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(NULL));  // a card the engine does not take
    CHiddenDvCamera hidden;
    ASSERT_TRUE(hidden.IsHidden());
    SetScreenSaverActive(true);
    CProgramCopy copy("no_device");
    ASSERT_TRUE(copy.Start());
    HWND hBox = WaitForDialogWithText(copy.ProcessId(), "没有找到指定的设备，程序将退出！", 60000);
    ASSERT_TRUE(hBox != NULL) << "no message";
    EXPECT_TRUE(MainWindows(copy.ProcessId()).empty()) << "no main window";
    PostMessageA(hBox, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(2, copy.WaitForExit(30000));
    EXPECT_TRUE(ScreenSaverActive());
    EXPECT_EQ(std::string::npos, kavtest::ReadWholeFile(copy.TrayLogPath()).find("start"))
        << "no tray program after a failed start";
}

}  // namespace
