// Time shift on the simulated CX23416 card's tuner through the exported API
// only: a buffer past 4 GB, the buffer file growing, the positions moving,
// pause and resume, a recording that ends the time shift first, and the
// stop back to the live picture.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "E2eSupport.h"
#include "EngineApi.h"
#include "SimCaptureFamily.h"
#include "TestSupport.h"

namespace {

// Longer than the 7273 s whose buffer still fits 32 bits at 4500 kbit/s.
const unsigned long c_ulSeconds = 7300;
const __int64 c_llBufferBytes = (4500LL * 1000 / 8 + 28000) * c_ulSeconds;  // 4,310,650,000

bool LiveBack(void* hEngine, HWND hWnd) {
    return Export_Zol_GetGraphState(hEngine, MMS_TUNER) == 1 &&
           e2e::WaitForPicture(hEngine, MMS_TUNER, e2e::ShowsColourBars, 15000) && e2e::VideoCoversWindow(hWnd);
}

int StartShifting(void* hEngine, const std::string& strBuffer) {
    DeleteFileA(strBuffer.c_str());
    if (!Export_Zol_StartTimeShift(hEngine, MMS_TUNER) || !Export_Zol_GetTFState(hEngine, MMS_TUNER))
        return e2e::Fail(20, "StartTimeShift refused");
    if (!e2e::WaitFor([&] { return kavtest::FileSize(strBuffer) > 0; }, 15000)) return e2e::Fail(21, "no buffer file");
    return 0;
}

int ShiftPauseResume(void* hEngine, HWND hWnd, const std::string& strBuffer) {
    __int64 llWrite0 = 0, llWrite1 = 0, llRead = 0, llTotal = 0;
    Export_Zol_GetTFCurWritePos(hEngine, MMS_TUNER, llWrite0);
    LONGLONG llSize0 = kavtest::FileSize(strBuffer);
    if (!e2e::WaitFor([&] { return kavtest::FileSize(strBuffer) > llSize0; }, 15000))
        return e2e::Fail(30, "the buffer file does not grow");
    e2e::Pump(1000);
    if (!Export_Zol_GetTFCurWritePos(hEngine, MMS_TUNER, llWrite1) || llWrite1 <= llWrite0)
        return e2e::Fail(31, "the write position stays at %lld", (long long)llWrite1);
    if (!Export_Zol_GetTFCurReadPos(hEngine, MMS_TUNER, llRead) || llRead > llWrite1)
        return e2e::Fail(32, "read position %lld past %lld", (long long)llRead, (long long)llWrite1);
    if (!Export_Zol_GetTFTotalSize(hEngine, MMS_TUNER, llTotal) || llTotal != c_llBufferBytes)
        return e2e::Fail(33, "buffer of %lld bytes", (long long)llTotal);
    if (Export_Zol_PauseTimeShift(hEngine, MMS_TUNER) != 1) return e2e::Fail(34, "pause refused");
    e2e::Pump(1500);
    __int64 llPaused = 0;
    Export_Zol_GetTFCurWritePos(hEngine, MMS_TUNER, llPaused);
    if (llPaused <= llWrite1) return e2e::Fail(35, "writing stopped while paused");
    if (Export_Zol_PauseTimeShift(hEngine, MMS_TUNER) != 1) return e2e::Fail(36, "resume refused");
    if (Export_Zol_GetGraphState(hEngine, MMS_TUNER) != 1 || !e2e::VideoCoversWindow(hWnd) ||
        !e2e::WaitForPicture(hEngine, MMS_TUNER, e2e::ShowsVideo, 15000))
        return e2e::Fail(37, "no video while shifting");
    return 0;
}

// A recording ends the time shift first: the flags never tell of a buffer
// that is gone.
int RecordOverTimeShift(void* hEngine, HWND hWnd) {
    std::string strPath = e2e::OutputDir() + "cx_over_timeshift_dvd.mpg";
    DeleteFileA(strPath.c_str());
    Export_Zol_SetRecordFormat(hEngine, MMS_TUNER, TVRF_DVD);
    Export_Zol_SetRecordFilePath(hEngine, MMS_TUNER, strPath.c_str());
    if (Export_Zol_StartRecord(hEngine, MMS_TUNER) != 1) return e2e::Fail(40, "StartRecord refused");
    if (Export_Zol_GetTFState(hEngine, MMS_TUNER) || !Export_Zol_GetRecordState(hEngine, MMS_TUNER))
        return e2e::Fail(41, "time shift and recording flags disagree");
    if (!e2e::WaitFor([&] { return kavtest::FileSize(strPath) > 100000; }, 15000))
        return e2e::Fail(42, "nothing recorded");
    if (Export_Zol_StartTimeShift(hEngine, MMS_TUNER) != 0) return e2e::Fail(43, "time shift while recording");
    if (Export_Zol_StopRecord(hEngine, MMS_TUNER) != 1 || !LiveBack(hEngine, hWnd))
        return e2e::Fail(44, "no live picture after the recording");
    return 0;
}

KAV_TEST_CHILD(cx23416_time_shift) {
    e2e::CVideoWindow window;
    HWND hWnd = window.GetHwnd();
    void* hEngine = e2e::OpenTunerPreview(hWnd, 65750);
    if (!hEngine) return 1;
    std::string strBuffer = e2e::OutputDir() + "cx_timeshift.buf";
    int nCode = 0;
    do {
        Export_Zol_SetTFFilePath(hEngine, MMS_TUNER, strBuffer.c_str());
        if (Export_Zol_SetTFSpace(hEngine, MMS_TUNER, 599) || !Export_Zol_SetTFSpace(hEngine, MMS_TUNER, c_ulSeconds) ||
            Export_Zol_GetTFBufFileSize(hEngine, MMS_TUNER) != (4500 + 224) * (long)c_ulSeconds) {
            nCode = e2e::Fail(2, "buffer length");
            break;
        }
        // Only the tuner input shifts time.
        if (Export_Zol_StartTimeShift(hEngine, MMS_SVIDEO) != 0 || Export_Zol_GetTFState(hEngine, MMS_TUNER)) {
            nCode = e2e::Fail(3, "time shift on S-Video");
            break;
        }
        if ((nCode = StartShifting(hEngine, strBuffer)) != 0) break;
        if ((nCode = ShiftPauseResume(hEngine, hWnd, strBuffer)) != 0) break;
        if ((nCode = RecordOverTimeShift(hEngine, hWnd)) != 0) break;
        // Once more, then the stop: the live picture is back.
        if ((nCode = StartShifting(hEngine, strBuffer)) != 0) break;
        if (Export_Zol_StopTimeShift(hEngine, MMS_TUNER) != 1 || Export_Zol_GetTFState(hEngine, MMS_TUNER)) {
            nCode = e2e::Fail(4, "StopTimeShift");
            break;
        }
        __int64 llPos = 5;
        if (Export_Zol_GetTFCurWritePos(hEngine, MMS_TUNER, llPos) != 0 || llPos != 0) {
            nCode = e2e::Fail(5, "a position without time shift");
            break;
        }
        if (!LiveBack(hEngine, hWnd)) nCode = e2e::Fail(6, "live picture not back");
    } while (false);
    Export_Zol_Stop(hEngine, MMS_TUNER, 1);
    Export_Zol_DestoryMediaPlayer(hEngine);
    DeleteFileA(strBuffer.c_str());
    DeleteFileA((e2e::OutputDir() + "cx_timeshift.idx").c_str());
    return nCode;
}

}  // namespace

TEST(Cx23416Card, TimeShiftBufferPausesRecordsAndStopsBackToLive) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"BlackBird Video Capture"));
    EXPECT_EQ(0, kavtest::RunChild("cx23416_time_shift", {}, 300000));
    SelectSimCaptureFamily(NULL);
}
