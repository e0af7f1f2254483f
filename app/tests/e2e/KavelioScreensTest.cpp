// The main screens of the real program as a user reaches them, each kept as
// a screenshot in build/artifacts: full screen and back with the full-screen
// bar, minimise and restore, the About box, the edit and disc modes; the
// device notices the frame acts on; and the live picture on the screen.
#include <gtest/gtest.h>

#include <windows.h>

#include <dbt.h>

#include "ProgramCopy.h"
#include "SimCaptureFamily.h"
#include "TestCard.h"
#include "TestSupport.h"

using namespace kavapp;

namespace {

const int c_nCaptureBarId = 105;
const int c_nDvSourceButton = 4113;

bool SameRect(HWND hWnd, const RECT& rcWanted) {
    RECT rc;
    GetWindowRect(hWnd, &rc);
    return EqualRect(&rc, &rcWanted) != FALSE;
}

RECT ScreenRect() { return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

// One running copy on the TV card for the whole suite: the screens follow
// one another as a user goes through them.
class KavelioScreens : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ForgetIdleRecord();
        ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Orvanta Selmora Capture"));
        s_pCopy = new CProgramCopy("screens", false);
        s_hMain = s_pCopy->StartAndWait();  // the first layout and the preview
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
    // The video window's place in the view (out of full screen).
    RECT VideoPlace() {
        RECT rc = {};
        GetWindowRect(ViewControl(s_hMain, 1010), &rc);
        return rc;
    }

    static CProgramCopy* s_pCopy;
    static HWND s_hMain, s_hVideo;
};
CProgramCopy* KavelioScreens::s_pCopy = NULL;
HWND KavelioScreens::s_hMain = NULL;
HWND KavelioScreens::s_hVideo = NULL;

// The bars around the view: the bottom bar across the whole width with the
// playback bar above it, the side bars down to the playback bar, the view
// filling the rest.
TEST_F(KavelioScreens, TheBarsLieAroundTheView) {
    auto rectOf = [&](int nID) {
        RECT rc = {};
        GetWindowRect(GetDlgItem(s_hMain, nID), &rc);
        MapWindowPoints(NULL, s_hMain, (LPPOINT)&rc, 2);
        return rc;
    };
    RECT client;
    GetClientRect(s_hMain, &client);
    RECT capture = rectOf(c_nCaptureBarId), playback = rectOf(106), left = rectOf(103), right = rectOf(104);
    RECT view = rectOf(0xE900);
    EXPECT_EQ(client.bottom, capture.bottom);
    EXPECT_EQ(client.right - client.left, capture.right - capture.left);
    EXPECT_EQ(capture.top, playback.bottom);
    EXPECT_EQ(client.right - client.left, playback.right - playback.left);
    EXPECT_EQ(0, left.left);
    EXPECT_EQ(playback.top, left.bottom);
    EXPECT_EQ(client.right, right.right);
    EXPECT_EQ(playback.top, right.bottom);
    EXPECT_EQ(left.right, view.left);
    EXPECT_EQ(right.left, view.right);
    EXPECT_EQ(0, view.top);
    EXPECT_EQ(playback.top, view.bottom);
}

TEST_F(KavelioScreens, FullScreenAndBackWithTheFullScreenBar) {
    RECT rcPlace = VideoPlace();
    ASSERT_TRUE(SameRect(s_hVideo, rcPlace));
    SendMessageA(s_hVideo, WM_LBUTTONDBLCLK, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return SameRect(s_hVideo, ScreenRect()); }, 5000)) << "the video covers the screen";
    kavtest::Picture shot = kavtest::TakeScreenshot("kavelio_fullscreen");
    if (!shot.Empty()) {
        COLORREF cr = shot.At(12, 17);  // where the caption's mark was
        EXPECT_GT(abs(GetBValue(cr) - 0xff), 64) << "the caption is covered: " << std::hex << cr;
    }

    // The mouse at the bottom edge brings the transport strip up.
    HWND hBar = ShowFullScreenBar(s_pCopy->ProcessId(), s_hVideo);
    EXPECT_TRUE(hBar != NULL) << "no full-screen bar";
    kavtest::TakeScreenshot("kavelio_fullscreen_bar");
    // Three seconds with the cursor away from it, and it goes.
    SetCursorPos(640, 100);
    EXPECT_TRUE(WaitFor([&] { return hBar != NULL && !IsWindowVisible(hBar); }, 8000)) << "the bar hides itself";

    SendMessageA(s_hVideo, WM_LBUTTONDBLCLK, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return SameRect(s_hVideo, rcPlace); }, 5000)) << "back in the view";
    EXPECT_TRUE(hBar == NULL || !IsWindowVisible(hBar)) << "the bar goes with the full screen";
    kavtest::TakeScreenshot("kavelio_back_from_fullscreen");
}

TEST_F(KavelioScreens, MinimiseAndRestoreHideAndShowTheVideo) {
    PostMessageA(s_hMain, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(WaitFor([&] { return IsIconic(s_hMain) && !IsWindowVisible(s_hVideo); }, 15000));
    kavtest::TakeScreenshot("kavelio_minimised");
    PostMessageA(s_hMain, WM_SYSCOMMAND, SC_RESTORE, 0);
    // The frame puts the video window back in place after the restore (a
    // posted step): shown, then over the view's video area.
    EXPECT_TRUE(WaitFor([&] { return IsZoomed(s_hMain) && IsWindowVisible(s_hVideo); }, 15000));
    EXPECT_TRUE(WaitFor([&] { return SameRect(s_hVideo, VideoPlace()); }, 15000)) << "the video back in its place";
    kavtest::TakeScreenshot("kavelio_restored");
}

TEST_F(KavelioScreens, TheCaptionLogoOpensTheAboutBox) {
    PostMessageA(s_hMain, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(ScreenRect().right / 2, 17));
    HWND hAbout = NULL;
    EXPECT_TRUE(WaitFor(
        [&] {
            std::vector<HWND> boxes = TopWindows(s_pCopy->ProcessId(), "关于 Orvanta Kavelio", "#32770");
            hAbout = boxes.empty() ? NULL : boxes[0];
            return hAbout != NULL;
        },
        10000));
    if (hAbout == NULL) return;
    // Centred on the main window (a pixel of rounding either way), not at
    // the screen's top left.
    RECT rcAbout, rcMain;
    GetWindowRect(hAbout, &rcAbout);
    GetWindowRect(s_hMain, &rcMain);
    EXPECT_NEAR((rcMain.left + rcMain.right) / 2, (rcAbout.left + rcAbout.right) / 2, 1);
    EXPECT_NEAR((rcMain.top + rcMain.bottom) / 2, (rcAbout.top + rcAbout.bottom) / 2, 1);
    kavtest::TakeScreenshot("kavelio_about");
    PostMessageA(hAbout, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(hAbout); }, 5000));
}

TEST_F(KavelioScreens, TheModeButtonsShowTheEditAndDiscBars) {
    HWND hCapture = GetDlgItem(s_hMain, c_nCaptureBarId);
    HWND hEdit = GetDlgItem(s_hMain, 499), hDisc = GetDlgItem(s_hMain, 498);
    ASSERT_TRUE(hCapture && hEdit && hDisc);
    EXPECT_TRUE(IsWindowVisible(hCapture));
    EXPECT_FALSE(IsWindowVisible(hEdit));
    EXPECT_FALSE(IsWindowVisible(hDisc));
    struct {
        int nHit;
        HWND hShown;
        const char* pszShot;
    } const modes[] = {{32, hEdit, "kavelio_edit_mode"}, {33, hDisc, "kavelio_disc_mode"}, {31, hCapture, NULL}};
    for (const auto& mode : modes) {
        SendMessageA(s_hMain, WM_NCLBUTTONUP, mode.nHit, MAKELPARAM(100, 10));
        EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(mode.hShown) != FALSE; }, 5000)) << mode.nHit;
        for (HWND h : {hCapture, hEdit, hDisc}) {
            if (h != mode.hShown) {
                EXPECT_FALSE(IsWindowVisible(h)) << mode.nHit;
            }
        }
        if (mode.pszShot) kavtest::TakeScreenshot(mode.pszShot);
    }
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(s_hVideo) != FALSE; }, 5000)) << "live again";
}

// Notices of other devices (a USB volume) change nothing; the removal of a
// capture device interface takes the camcorder's source button away.
TEST_F(KavelioScreens, OnlyCaptureDeviceNoticesReachTheCamcorderButton) {
    HWND hDvButton = GetDlgItem(GetDlgItem(s_hMain, c_nCaptureBarId), c_nDvSourceButton);
    ASSERT_TRUE(hDvButton != NULL);
    ASSERT_TRUE(IsWindowEnabled(hDvButton)) << "the prefix's camcorder is there";
    DWORD_PTR dwResult = 0;
    DEV_BROADCAST_VOLUME volume = {sizeof(volume), DBT_DEVTYP_VOLUME, 0, 1 << 4, 0};
    SendMessageTimeoutA(s_hMain, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, (LPARAM)&volume, SMTO_NORMAL, 5000,
                        &dwResult);
    EXPECT_TRUE(IsWindowEnabled(hDvButton)) << "a volume's removal is not the camcorder's";
    DEV_BROADCAST_DEVICEINTERFACE_A capture = {
        sizeof(capture), DBT_DEVTYP_DEVICEINTERFACE, 0,
        {0x65E8773D, 0x8F56, 0x11D0, {0xA3, 0xB9, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}}, {0}};
    SendMessageTimeoutA(s_hMain, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, (LPARAM)&capture, SMTO_NORMAL, 5000,
                        &dwResult);
    EXPECT_FALSE(IsWindowEnabled(hDvButton));
}

// The live picture as the user sees it, back in capture mode after the edit
// and disc modes and the About box (each activates the frame; the video
// window, owned by the frame, stays above it).
TEST_F(KavelioScreens, LivePictureOnTheScreen) {
    kavtest::Picture shot;
    EXPECT_TRUE(WaitFor([&] { return ScreenShowsTestCard(shot = kavtest::TakeScreenshot("kavelio_live_picture"), s_hVideo); },
                        20000));
}

}  // namespace
