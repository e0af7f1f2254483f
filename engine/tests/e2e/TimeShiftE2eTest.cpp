// Time shift on the simulated Selmora card's tuner through the exported API
// only: the buffer file grows, the positions move, pause and resume, and the
// stop brings the live picture back and leaves no buffer behind.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "E2eSupport.h"
#include "EngineApi.h"
#include "SimCaptureFamily.h"
#include "TestSupport.h"

namespace {

KAV_TEST_CHILD(time_shift) {
    e2e::CVideoWindow window;
    HWND hWnd = window.GetHwnd();
    void* hEngine = e2e::OpenTunerPreview(hWnd, 65750);
    if (!hEngine) return 1;
    int nCode = 0;
    std::string strBuffer = e2e::OutputDir() + "timeshift.buf";
    DeleteFileA(strBuffer.c_str());
    do {
        Export_Zol_SetTFFilePath(hEngine, MMS_TUNER, strBuffer.c_str());
        if (!Export_Zol_SetTFSpace(hEngine, MMS_TUNER, 600)) { nCode = e2e::Fail(2, "length refused"); break; }
        // Only the tuner source shifts time.
        if (Export_Zol_StartTimeShift(hEngine, MMS_SVIDEO) != 0 || Export_Zol_GetTFState(hEngine, MMS_TUNER)) {
            nCode = e2e::Fail(3, "time shift on S-Video");
            break;
        }
        if (!Export_Zol_StartTimeShift(hEngine, MMS_TUNER)) { nCode = e2e::Fail(4, "StartTimeShift refused"); break; }
        if (!Export_Zol_GetTFState(hEngine, MMS_TUNER)) { nCode = e2e::Fail(5, "not running"); break; }
        // The buffer file grows and so does the length held.
        __int64 llHeld0 = 0, llHeld1 = 0, llTotal = 0, llRead = 0, llWrite = 0;
        LONGLONG llSize0 = 0;
        if (!e2e::WaitFor([&] { return (llSize0 = kavtest::FileSize(strBuffer)) > 0; }, 15000)) {
            nCode = e2e::Fail(6, "no buffer file");
            break;
        }
        Export_Zol_GetTFCurBufLen(hEngine, MMS_TUNER, llHeld0);
        if (!e2e::WaitFor([&] { return kavtest::FileSize(strBuffer) > llSize0; }, 15000)) {
            nCode = e2e::Fail(7, "buffer file does not grow");
            break;
        }
        e2e::Pump(1000);
        if (!Export_Zol_GetTFCurBufLen(hEngine, MMS_TUNER, llHeld1) || llHeld1 <= llHeld0) {
            nCode = e2e::Fail(8, "the held length stays at %lld", (long long)llHeld1);
            break;
        }
        if (!Export_Zol_GetTFTotalSize(hEngine, MMS_TUNER, llTotal) || llTotal <= 0) {
            nCode = e2e::Fail(9, "no buffer size");
            break;
        }
        // Pause and resume playback of the buffer: while paused the read and
        // the write position queries give the same current position and the
        // buffer goes on filling.
        if (Export_Zol_PauseTimeShift(hEngine, MMS_TUNER) != 1) { nCode = e2e::Fail(10, "pause refused"); break; }
        e2e::Pump(1500);
        __int64 llAfterPause = 0;
        Export_Zol_GetTFCurBufLen(hEngine, MMS_TUNER, llAfterPause);
        if (llAfterPause <= llHeld1) { nCode = e2e::Fail(11, "writing stopped while paused"); break; }
        if (!Export_Zol_GetTFCurReadPos(hEngine, MMS_TUNER, llRead) ||
            !Export_Zol_GetTFCurWritePos(hEngine, MMS_TUNER, llWrite) || llRead != llWrite) {
            nCode = e2e::Fail(17, "read position %lld, write position %lld", (long long)llRead, (long long)llWrite);
            break;
        }
        if (Export_Zol_PauseTimeShift(hEngine, MMS_TUNER) != 1) { nCode = e2e::Fail(12, "resume refused"); break; }
        if (Export_Zol_GetGraphState(hEngine, MMS_TUNER) != 1 || !e2e::VideoCoversWindow(hWnd)) {
            nCode = e2e::Fail(13, "no video while shifting");
            break;
        }
        // Stop: the live picture of the tuned channel is back.
        if (!Export_Zol_StopTimeShift(hEngine, MMS_TUNER)) { nCode = e2e::Fail(14, "stop refused"); break; }
        if (Export_Zol_GetTFState(hEngine, MMS_TUNER)) { nCode = e2e::Fail(15, "still running"); break; }
        if (Export_Zol_GetGraphState(hEngine, MMS_TUNER) != 1 ||
            !e2e::WaitForPicture(hEngine, MMS_TUNER, e2e::ShowsColourBars, 15000) || !e2e::VideoCoversWindow(hWnd)) {
            nCode = e2e::Fail(16, "live picture not back");
            break;
        }
        // "Keep" not set: the time-shift filter deleted its buffer and index.
        if (kavtest::FileExists(strBuffer) || kavtest::FileExists(e2e::OutputDir() + "timeshift.idx")) {
            nCode = e2e::Fail(18, "the buffer stays after the stop");
            break;
        }
    } while (false);
    Export_Zol_Stop(hEngine, MMS_TUNER, 1);
    Export_Zol_DestoryMediaPlayer(hEngine);
    DeleteFileA(strBuffer.c_str());
    return nCode;
}

}  // namespace

TEST(CardTimeShift, BufferGrowsPausesResumesAndStopsBackToLive) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Orvanta Selmora Capture"));
    EXPECT_EQ(0, kavtest::RunChild("time_shift", {}, 300000));
    SelectSimCaptureFamily(NULL);
}
