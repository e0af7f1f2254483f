// Time shift on the simulated CX23418 card's tuner through the exported API
// only: the encoder's settings of the time shift against their golden log,
// a refused setting ending the start with the live picture back, then the
// checks of every encoder card (buffer past 4 GB, positions, pause, a
// recording ending the time shift, the stop back to live).
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "Cx23418EncoderSets.h"
#include "E2eSupport.h"
#include "EncoderTimeShift.h"
#include "EngineApi.h"
#include "SimCaptureFamily.h"
#include "TestSupport.h"

namespace {

// The full-size input by the capture size and again by the time-shift
// settings, the stream type 10 and the live settings.
const std::vector<const char*> c_timeShift = {CX18_FULL, CX18_FULL, "9, 4, 0a000000" CX18_OK, CX18_LIVE};
// Property 8 refused: the sequence ends there, the start fails and the
// preview at 352 by 288 is rebuilt.
const std::vector<const char*> c_timeShiftFailedAt8 = {
    CX18_FULL, CX18_FULL, "9, 4, 0a000000" CX18_OK, "7, 4, 00000000" CX18_OK, "8, 4, 01000000" CX18_REFUSED,
    CX18_DIRECT_PREVIEW};

bool LiveBack(void* hEngine, HWND hWnd) {
    return Export_Zol_GetGraphState(hEngine, MMS_TUNER) == 1 && !Export_Zol_GetTFState(hEngine, MMS_TUNER) &&
           e2e::WaitForPicture(hEngine, MMS_TUNER, e2e::ShowsColourBars, 15000) && e2e::VideoCoversWindow(hWnd);
}

int EncoderSettings(void* hEngine, HWND hWnd, IKavSimCapture* pControl) {
    std::string strSets;
    Export_Zol_SetTFFilePath(hEngine, MMS_TUNER, (e2e::OutputDir() + "cx18_settings.buf").c_str());
    pControl->ClearLog();
    if (Export_Zol_StartTimeShift(hEngine, MMS_TUNER) != 1 || !Export_Zol_GetTFState(hEngine, MMS_TUNER))
        return e2e::Fail(2, "StartTimeShift refused");
    if (!e2e::SameSets(e2e::EncoderSets(pControl), c_timeShift, &strSets))
        return e2e::Fail(3, "encoder property sets:%s", strSets.c_str());
    if (Export_Zol_StopTimeShift(hEngine, MMS_TUNER) != 1 || !LiveBack(hEngine, hWnd))
        return e2e::Fail(4, "no live picture after the time shift");
    pControl->ClearLog();
    pControl->FailCall("IKsPropertySet::Set#8", E_FAIL, 1);
    if (Export_Zol_StartTimeShift(hEngine, MMS_TUNER) != 0) return e2e::Fail(5, "started with a refused setting");
    if (!e2e::SameSets(e2e::EncoderSets(pControl), c_timeShiftFailedAt8, &strSets))
        return e2e::Fail(6, "encoder property sets after the refusal:%s", strSets.c_str());
    if (!LiveBack(hEngine, hWnd)) return e2e::Fail(7, "no live picture after the refusal");
    DeleteFileA((e2e::OutputDir() + "cx18_settings.buf").c_str());
    DeleteFileA((e2e::OutputDir() + "cx18_settings.idx").c_str());
    return 0;
}

KAV_TEST_CHILD(cx23418_time_shift) {
    e2e::CVideoWindow window;
    HWND hWnd = window.GetHwnd();
    // The live preview at 352 by 288 on the direct path.
    void* hEngine = e2e::OpenTunerPreview(hWnd, 65750, 0);
    if (!hEngine) return 1;
    IKavSimCapture* pControl = e2e::EncoderControl(L"Conexant Raptor Encoder");
    int nCode = pControl ? EncoderSettings(hEngine, hWnd, pControl) : e2e::Fail(1, "no control of the card");
    if (!nCode) nCode = e2e::CheckEncoderTimeShift(hEngine, hWnd, "cx18_");
    if (pControl) pControl->Release();
    Export_Zol_Stop(hEngine, MMS_TUNER, 1);
    Export_Zol_DestoryMediaPlayer(hEngine);
    return nCode;
}

}  // namespace

TEST(Cx23418Card, TimeShiftSettingsBufferPausesRecordsAndStopsBackToLive) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Conexant Raptor Video Capture"));
    EXPECT_EQ(0, kavtest::RunChild("cx23418_time_shift", {}, 300000));
    SelectSimCaptureFamily(NULL);
}
