// The simulated CX23416 card ("BlackBird") through the exported API only:
// the engine picks its graph, the preview in a real window shows the card's
// picture of the tuned carrier and follows tuning, the picture size follows
// the standard's line count, a channel search reports every table entry.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "E2eSupport.h"
#include "EngineApi.h"
#include "SimCaptureFamily.h"
#include "TestSupport.h"

namespace {

const char c_szCard[] = "BlackBird Video Capture";

bool ShowsCarrier(void* hEngine, DWORD dwHz, DWORD dwOtherHz, int cx, int cy, e2e::CPicture* pShot) {
    e2e::CarrierPicture want = {c_szCard, "PAL_D", cx, cy};
    return e2e::ShowsCarrier(hEngine, want, dwHz, dwOtherHz, pShot);
}

// The preview's picture size once the preview was rebuilt.
bool PictureSizeIs(void* hEngine, int cx, int cy) {
    return e2e::WaitForPicture(
        hEngine, MMS_TUNER, [&](const e2e::CPicture& pic) { return pic.nWidth == cx && pic.nHeight == cy; }, 15000);
}

KAV_TEST_CHILD(cx23416_preview) {
    e2e::CVideoWindow window;
    HWND hWnd = window.GetHwnd();
    void* hEngine = e2e::OpenEngine(hWnd, MMS_TUNER);
    if (!hEngine) return 1;
    int nCode = 0;
    do {
        // The CX23416 graph was chosen: its chip, an encoder card, a tuner;
        // the SAA713x queries answer their fixed values.
        if (Export_Zol_GetHALChipType(hEngine, MMS_TUNER) != KSHAL_CX23416 || !Export_Zol_bHALCard(hEngine, MMS_TUNER) ||
            !Export_Zol_bHaveTune(hEngine, MMS_TUNER) || Export_Zol_GetCardType(hEngine, MMS_TUNER) != DVHAL_MAKER ||
            Export_Zol_Is7134Card(hEngine, MMS_TUNER) != 0 || Export_Zol_GetVideoStandard(hEngine, MMS_TUNER) != VS_PAL_D) {
            nCode = e2e::Fail(2, "not the CX23416 graph");
            break;
        }
        Export_Zol_SetVidoViewSize(hEngine, MMS_TUNER, 1);
        Export_Zol_SwitchSourVideo(hEngine, MMS_TUNER, SWITCHMODE_0);
        if (!Export_Zol_Run(hEngine, MMS_TUNER, 0)) { nCode = e2e::Fail(3, "Run refused"); break; }
        if (Export_Zol_GetGraphState(hEngine, MMS_TUNER) != 1) { nCode = e2e::Fail(4, "graph not running"); break; }
        if (!Export_Zol_SetFrequence(hEngine, MMS_TUNER, 49750)) { nCode = e2e::Fail(5, "tuning refused"); break; }
        // PAL-D at view size 1: 640 by 576.
        e2e::CPicture shot;
        if (!ShowsCarrier(hEngine, 49750000, 57750000, 640, 576, &shot)) {
            shot.SaveBmp(e2e::OutputDir() + "cx_preview_wrong_49.75.bmp");
            nCode = e2e::Fail(6, "the preview does not show the picture of 49.75 MHz");
            break;
        }
        if (!e2e::VideoCoversWindow(hWnd)) { nCode = e2e::Fail(7, "the video does not fill the window"); break; }
        if (Export_Zol_GetDataSignal(hEngine, MMS_TUNER) != 1) { nCode = e2e::Fail(8, "no lock on a carrier"); break; }
        std::string strBmp = e2e::OutputDir() + "cxsnap_card.bmp", strJpg = e2e::OutputDir() + "cxsnap_card.jpg";
        DeleteFileA(strBmp.c_str());
        DeleteFileA(strJpg.c_str());
        if (Export_Zol_SnapToFile(hEngine, NULL, MMS_TUNER, strBmp.c_str(), 1, 0) != 1 ||
            Export_Zol_SnapToFile(hEngine, NULL, MMS_TUNER, strJpg.c_str(), 0, 75) != 1) {
            nCode = e2e::Fail(9, "snapshots not written");
            break;
        }
        // Without a picture quality to show there is no snapshot.
        Export_Zol_SetShowQuality(hEngine, MMS_TUNER, 0);
        std::string strNone = e2e::OutputDir() + "cx_no_snapshot.bmp";
        if (Export_Zol_SnapToFile(hEngine, NULL, MMS_TUNER, strNone.c_str(), 1, 0) != 0 ||
            kavtest::FileExists(strNone)) {
            nCode = e2e::Fail(10, "a snapshot with show quality 0");
            break;
        }
        Export_Zol_SetShowQuality(hEngine, MMS_TUNER, 1);
        // Another carrier: the picture follows; between carriers, noise.
        Export_Zol_SetFrequence(hEngine, MMS_TUNER, 176250);
        if (!ShowsCarrier(hEngine, 176250000, 49750000, 640, 576, &shot)) {
            shot.SaveBmp(e2e::OutputDir() + "cx_preview_wrong_176.25.bmp");
            nCode = e2e::Fail(11, "the preview does not follow the tuning to 176.25 MHz");
            break;
        }
        Export_Zol_SetFrequence(hEngine, MMS_TUNER, 130000);
        if (!e2e::WaitForPicture(
                hEngine, MMS_TUNER, [](const e2e::CPicture& pic) { return !e2e::ShowsColourBars(pic); }, 15000) ||
            Export_Zol_GetDataSignal(hEngine, MMS_TUNER) != 0) {
            nCode = e2e::Fail(12, "a picture or a lock between carriers");
            break;
        }
        Export_Zol_SetFrequence(hEngine, MMS_TUNER, 49750);
        // The full-size view follows the line count of the tuner's standard:
        // PAL-M and PAL-60 have 525 lines, PAL-B and SECAM 625.
        const struct {
            VideoStandard standard;
            int cy;
        } c_standards[] = {{VS_PAL_M, 480}, {VS_PAL_60, 480}, {VS_PAL_B, 576}, {VS_SECAM_D, 576}, {VS_NTSC_M, 480}};
        for (const auto& s : c_standards) {
            Export_Zol_SetTunerVideoStandard(hEngine, MMS_TUNER, s.standard);
            Export_Zol_SetVidoViewSize(hEngine, MMS_TUNER, 2);
            if (!Export_Zol_Run(hEngine, MMS_TUNER, 0) || !PictureSizeIs(hEngine, 720, s.cy)) {
                nCode = e2e::Fail(13, "standard 0x%x: not 720 by %d", (unsigned)s.standard, s.cy);
                break;
            }
        }
        if (nCode) break;
        // Back to PAL-D through the mode: the preview is rebuilt at once.
        Export_Zol_SetMode(hEngine, MMS_TUNER, MM_PAL);
        if (Export_Zol_GetMode(hEngine, MMS_TUNER) != 0 || Export_Zol_GetVideoStandard(hEngine, MMS_TUNER) != VS_PAL_D ||
            !PictureSizeIs(hEngine, 720, 576)) {
            nCode = e2e::Fail(14, "SetMode(PAL) not applied");
            break;
        }
        // The card has no sound switch of its own: MuteCard answers the
        // driver's result, E_NOTIMPL.
        if (Export_Zol_MuteCard(hEngine, MMS_TUNER, 1) != (int)E_NOTIMPL) {
            nCode = e2e::Fail(15, "MuteCard does not answer the driver's E_NOTIMPL");
            break;
        }
        nCode = e2e::CheckChannelSearch(hEngine, window, true);
        if (nCode) break;
        if (Export_Zol_GetGraphState(hEngine, MMS_TUNER) != 0) { nCode = e2e::Fail(16, "graph not stopped"); break; }
    } while (false);
    Export_Zol_DestoryMediaPlayer(hEngine);
    return nCode;
}

}  // namespace

TEST(Cx23416Card, PreviewTuningStandardsAndChannelSearch) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"BlackBird Video Capture"));
    EXPECT_EQ(0, kavtest::RunChild("cx23416_preview", {}, 180000));
    SelectSimCaptureFamily(NULL);
}
