// The simulated CX23418 card ("Conexant Raptor") through the exported API
// only: the engine picks its graph; below 640 pixels the preview takes the
// capture pin straight to the renderer and shows the tuned carrier's
// picture, following the tuning; from 640 on the picture, still following
// the tuning, comes back through the encoder, the MPEG-2 demultiplexer and
// the decoder. Each build's
// encoder property writes are checked against their golden log.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "Cx23418EncoderSets.h"
#include "E2eSupport.h"
#include "EngineApi.h"
#include "SimCaptureFamily.h"
#include "TestSupport.h"

namespace {

const char c_szCard[] = "Conexant Raptor Video Capture";

const std::vector<const char*> c_direct = {CX18_DIRECT_PREVIEW};
// Through the encoder (made anew for the preview): the full-size input
// format by the preview's capture size and again by the encoder's preview
// settings, which go on with the stream type (14 below 720 pixels, 10 at
// 720) and the live settings; once more as the input's standard is applied.
const std::vector<const char*> c_encoder640 = {CX18_FULL, CX18_FULL, "9, 4, 0e000000" CX18_OK, CX18_LIVE, CX18_FULL};
const std::vector<const char*> c_encoder720 = {CX18_FULL, CX18_FULL, "9, 4, 0a000000" CX18_OK, CX18_LIVE, CX18_FULL};

bool ShowsCarrier(void* hEngine, DWORD dwHz, DWORD dwOtherHz, e2e::CPicture* pShot) {
    e2e::CarrierPicture want = {c_szCard, "PAL_D", 352, 288};
    return e2e::ShowsCarrier(hEngine, want, dwHz, dwOtherHz, pShot);
}

// The preview rebuilt at a default view size; the encoder's writes of the
// build are checked.
int BuildPreview(void* hEngine, IKavSimCapture* pControl, int nViewSize, const std::vector<const char*>& sets) {
    pControl->ClearLog();
    Export_Zol_SetDefaultViewSize(hEngine, MMS_TUNER, nViewSize);
    if (!Export_Zol_Run(hEngine, MMS_TUNER, 0) || Export_Zol_GetGraphState(hEngine, MMS_TUNER) != 1)
        return e2e::Fail(30 + nViewSize, "view size %d: the preview does not run", nViewSize);
    std::string strSets;
    if (!e2e::SameSets(e2e::EncoderSets(pControl), sets, &strSets))
        return e2e::Fail(35 + nViewSize, "view size %d: encoder property sets:%s", nViewSize, strSets.c_str());
    return 0;
}

int DirectPath(void* hEngine, HWND hWnd, IKavSimCapture* pControl) {
    int nCode = BuildPreview(hEngine, pControl, 0, c_direct);
    if (nCode) return nCode;
    if (!Export_Zol_SetFrequence(hEngine, MMS_TUNER, 49750)) return e2e::Fail(10, "tuning refused");
    e2e::CPicture shot;
    if (!ShowsCarrier(hEngine, 49750000, 57750000, &shot)) {
        shot.SaveBmp(e2e::OutputDir() + "cx18_preview_wrong_49.75.bmp");
        return e2e::Fail(11, "the direct preview does not show the picture of 49.75 MHz");
    }
    if (!e2e::VideoCoversWindow(hWnd)) return e2e::Fail(12, "the video does not fill the window");
    if (Export_Zol_GetDataSignal(hEngine, MMS_TUNER) != 1) return e2e::Fail(13, "no lock on a carrier");
    Export_Zol_SetFrequence(hEngine, MMS_TUNER, 176250);
    if (!ShowsCarrier(hEngine, 176250000, 49750000, &shot)) {
        shot.SaveBmp(e2e::OutputDir() + "cx18_preview_wrong_176.25.bmp");
        return e2e::Fail(14, "the direct preview does not follow the tuning to 176.25 MHz");
    }
    return 0;
}

// The encoder's stream on screen: the encoder encodes the card's live
// picture, so the decoder's picture fills the window with the colour bars of
// the tuned carrier, turns to the noise of an empty frequency when the tuner
// leaves the carrier, and back to the bars on the carrier again.
int EncoderPath(void* hEngine, HWND hWnd, IKavSimCapture* pControl, int nViewSize,
                const std::vector<const char*>& sets) {
    int nCode = BuildPreview(hEngine, pControl, nViewSize, sets);
    if (nCode) return nCode;
    e2e::CPicture shot;
    const struct {
        long lKHz;
        bool bBars;
    } steps[] = {{176250, true}, {120000, false}, {176250, true}};
    for (const auto& step : steps) {
        if (!Export_Zol_SetFrequence(hEngine, MMS_TUNER, step.lKHz)) return e2e::Fail(20, "tuning refused");
        bool bShown = e2e::WaitForPicture(
            hEngine, MMS_TUNER,
            [&](const e2e::CPicture& pic) { return e2e::ShowsVideo(pic) && e2e::ShowsColourBars(pic) == step.bBars; },
            15000, &shot);
        if (!bShown) {
            shot.SaveBmp(e2e::OutputDir() + "cx18_preview_wrong_encoder.bmp");
            return e2e::Fail(20 + nViewSize, "view size %d at %ld kHz: not the encoder's picture of the tuner",
                             nViewSize, step.lKHz);
        }
    }
    if (!e2e::VideoCoversWindow(hWnd)) return e2e::Fail(23, "view size %d: the video does not fill the window", nViewSize);
    return 0;
}

KAV_TEST_CHILD(cx23418_preview) {
    e2e::CVideoWindow window;
    HWND hWnd = window.GetHwnd();
    void* hEngine = e2e::OpenEngine(hWnd, MMS_TUNER);
    if (!hEngine) return 1;
    IKavSimCapture* pControl = e2e::EncoderControl(L"Conexant Raptor Encoder");
    int nCode = 0;
    if (!pControl) nCode = e2e::Fail(1, "no control of the card");
    // The CX23418 graph was chosen: its chip, an encoder card, a tuner.
    if (!nCode &&
        (Export_Zol_GetHALChipType(hEngine, MMS_TUNER) != KSHAL_CX23418 || !Export_Zol_bHALCard(hEngine, MMS_TUNER) ||
         !Export_Zol_bHaveTune(hEngine, MMS_TUNER) || Export_Zol_GetCardType(hEngine, MMS_TUNER) != DVHAL_MAKER ||
         Export_Zol_Is7134Card(hEngine, MMS_TUNER) != 0))
        nCode = e2e::Fail(2, "not the CX23418 graph");
    if (!nCode) nCode = DirectPath(hEngine, hWnd, pControl);
    if (!nCode) nCode = EncoderPath(hEngine, hWnd, pControl, 1, c_encoder640);
    if (!nCode) nCode = EncoderPath(hEngine, hWnd, pControl, 2, c_encoder720);
    // Back below 640: the carrier's picture again.
    e2e::CPicture shot;
    if (!nCode && (BuildPreview(hEngine, pControl, 0, c_direct) || !ShowsCarrier(hEngine, 176250000, 49750000, &shot)))
        nCode = e2e::Fail(40, "the direct preview does not come back");
    if (pControl) pControl->Release();
    Export_Zol_Stop(hEngine, MMS_TUNER, 1);
    Export_Zol_DestoryMediaPlayer(hEngine);
    return nCode;
}

}  // namespace

TEST(Cx23418Card, DetectedWithBothPreviewPaths) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Conexant Raptor Video Capture"));
    EXPECT_EQ(0, kavtest::RunChild("cx23418_preview", {}, 150000));
    SelectSimCaptureFamily(NULL);
}
