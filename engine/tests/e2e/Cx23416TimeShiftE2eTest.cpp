// Time shift on the simulated CX23416 card's tuner through the exported API
// only: a buffer past 4 GB, the buffer file growing, the positions moving,
// pause and resume, a recording that ends the time shift first, and the
// stop back to the live picture.
#include <gtest/gtest.h>

#include <windows.h>

#include "E2eSupport.h"
#include "EncoderTimeShift.h"
#include "EngineApi.h"
#include "SimCaptureFamily.h"
#include "TestSupport.h"

namespace {

KAV_TEST_CHILD(cx23416_time_shift) {
    e2e::CVideoWindow window;
    HWND hWnd = window.GetHwnd();
    void* hEngine = e2e::OpenTunerPreview(hWnd, 65750);
    if (!hEngine) return 1;
    int nCode = e2e::CheckEncoderTimeShift(hEngine, hWnd, "cx_");
    Export_Zol_Stop(hEngine, MMS_TUNER, 1);
    Export_Zol_DestoryMediaPlayer(hEngine);
    return nCode;
}

}  // namespace

TEST(Cx23416Card, TimeShiftBufferPausesRecordsAndStopsBackToLive) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"BlackBird Video Capture"));
    EXPECT_EQ(0, kavtest::RunChild("cx23416_time_shift", {}, 300000));
    SelectSimCaptureFamily(NULL);
}
