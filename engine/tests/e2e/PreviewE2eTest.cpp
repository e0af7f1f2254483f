// Live preview of the simulated Selmora card through the exported API only:
// the picture in a real window is the card's picture of the tuned carrier,
// tuning moves it to another carrier, and a channel search reports every
// table frequency with the found flag exactly on the carriers.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "E2eSupport.h"
#include "EngineApi.h"
#include "SimCaptureFamily.h"
#include "TestSupport.h"

namespace {

// The Selmora preview shows the carrier's picture at the window's size.
bool ShowsCarrier(void* hEngine, DWORD dwHz, DWORD dwOtherHz, e2e::CPicture* pShot) {
    e2e::CarrierPicture want = {"Orvanta Selmora Capture", "PAL_D", e2e::c_nVideoWidth, e2e::c_nVideoHeight};
    return e2e::ShowsCarrier(hEngine, want, dwHz, dwOtherHz, pShot);
}

KAV_TEST_CHILD(preview_tuning) {
    e2e::CVideoWindow window;
    HWND hWnd = window.GetHwnd();
    void* hEngine = e2e::OpenEngine(hWnd, MMS_TUNER);
    if (!hEngine) return 1;
    int nCode = 0;
    do {
        Export_Zol_SetVidoViewSize(hEngine, MMS_TUNER, 1);
        Export_Zol_SwitchSourVideo(hEngine, MMS_TUNER, SWITCHMODE_0);
        if (!Export_Zol_Run(hEngine, MMS_TUNER, 0)) { nCode = e2e::Fail(3, "Run refused"); break; }
        if (Export_Zol_GetGraphState(hEngine, MMS_TUNER) != 1) { nCode = e2e::Fail(4, "graph not running"); break; }
        if (!Export_Zol_SetFrequence(hEngine, MMS_TUNER, 49750)) { nCode = e2e::Fail(5, "tuning refused"); break; }
        e2e::CPicture shot;
        if (!ShowsCarrier(hEngine, 49750000, 57750000, &shot)) {
            shot.SaveBmp(e2e::OutputDir() + "preview_wrong_49.75.bmp");
            nCode = e2e::Fail(6, "the window does not show the picture of 49.75 MHz");
            break;
        }
        shot.SaveBmp(e2e::OutputDir() + "preview_49.75.bmp");
        if (!e2e::VideoCoversWindow(hWnd)) { nCode = e2e::Fail(13, "the video does not fill the window"); break; }
        // The screen shows it too: the renderer draws through Direct3D into
        // its child of the video window.
        e2e::CPicture screen;
        if (!e2e::WaitFor([&] { return e2e::ShowsColourBars(screen = e2e::GrabClient(hWnd)); }, 15000)) {
            screen.SaveBmp(e2e::OutputDir() + "screen_wrong_49.75.bmp");
            nCode = e2e::Fail(14, "the screen does not show the picture");
            break;
        }
        screen.SaveBmp(e2e::OutputDir() + "screen_49.75.bmp");
        // Snapshots of the running preview, checked by ImageMagick afterwards.
        std::string strBmp = e2e::OutputDir() + "snap_card.bmp", strJpg = e2e::OutputDir() + "snap_card.jpg";
        DeleteFileA(strBmp.c_str());
        DeleteFileA(strJpg.c_str());
        if (Export_Zol_SnapToFile(hEngine, NULL, MMS_TUNER, strBmp.c_str(), 1, 0) != 1 ||
            Export_Zol_SnapToFile(hEngine, NULL, MMS_TUNER, strJpg.c_str(), 0, 75) != 1 ||
            kavtest::FileSize(strBmp) <= 0 || kavtest::FileSize(strJpg) <= 0) {
            nCode = e2e::Fail(12, "snapshots not written");
            break;
        }
        if (Export_Zol_GetDataSignal(hEngine, MMS_TUNER) != 1) { nCode = e2e::Fail(7, "no lock on a carrier"); break; }
        // Another carrier: the picture follows.
        Export_Zol_SetFrequence(hEngine, MMS_TUNER, 176250);
        if (!ShowsCarrier(hEngine, 176250000, 49750000, &shot)) {
            shot.SaveBmp(e2e::OutputDir() + "preview_wrong_176.25.bmp");
            nCode = e2e::Fail(8, "the window does not follow the tuning to 176.25 MHz");
            break;
        }
        shot.SaveBmp(e2e::OutputDir() + "preview_176.25.bmp");
        // Between the carriers: noise, no lock.
        Export_Zol_SetFrequence(hEngine, MMS_TUNER, 130000);
        if (!e2e::WaitForPicture(
                hEngine, MMS_TUNER, [](const e2e::CPicture& pic) { return !e2e::ShowsColourBars(pic); }, 15000)) {
            nCode = e2e::Fail(9, "no noise between carriers");
            break;
        }
        if (Export_Zol_GetDataSignal(hEngine, MMS_TUNER) != 0) { nCode = e2e::Fail(10, "lock without carrier"); break; }
        Export_Zol_Stop(hEngine, MMS_TUNER, 1);
        if (Export_Zol_GetGraphState(hEngine, MMS_TUNER) != 0) { nCode = e2e::Fail(11, "graph not stopped"); break; }
    } while (false);
    Export_Zol_DestoryMediaPlayer(hEngine);
    return nCode;
}

KAV_TEST_CHILD(channel_search) {
    e2e::CVideoWindow window;
    void* hEngine = e2e::OpenTunerPreview(window.GetHwnd(), 49750);
    if (!hEngine) return 1;
    int nCode = e2e::CheckChannelSearch(hEngine, window, false);
    Export_Zol_DestoryMediaPlayer(hEngine);
    return nCode;
}

class LivePreview : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Orvanta Selmora Capture")); }
    void TearDown() override { SelectSimCaptureFamily(NULL); }
};

}  // namespace

TEST_F(LivePreview, WindowShowsTheTunedCarrierAndFollowsTuning) {
    EXPECT_EQ(0, kavtest::RunChild("preview_tuning", {}, 120000));
}

TEST_F(LivePreview, ChannelSearchReportsEveryTableEntryThenEnds) {
    EXPECT_EQ(0, kavtest::RunChild("channel_search", {}, 120000));
}
