/*
 * Takes one tuner preview through a fixed sequence of time-shift checks by way of the exported
 * API, with the buffer's size on disk as evidence that data is written. RunChecks sets path and
 * length once, then starts shifting three times: the first is ended by a recording, the second by
 * a stop that removes the buffer, the third by a stop that keeps it. The steps depend on their
 * order, since each relies on the state the one before left. The first nonzero code ends the
 * sequence, and CheckEncoderTimeShift deletes the buffer files whatever the outcome.
 */
#include "EncoderTimeShift.h"

#include "E2eSupport.h"
#include "EngineApi.h"
#include "TestSupport.h"

namespace e2e {

namespace {

// Longer than the 7273 s whose buffer still fits 32 bits at 4500 kbit/s.
const unsigned long c_ulSeconds = 7300;
// 4500 kbit/s is 562,500 bytes a second, and 28,000 more make 590,500; times 7300 s this passes
// 4,294,967,296. The LL suffix keeps the product in 64 bits, as unsigned long has only 32 on
// Windows.
const __int64 c_llBufferBytes = (4500LL * 1000 / 8 + 28000) * c_ulSeconds;  // 4,310,650,000

bool LiveBack(void* hEngine, HWND hWnd) {
    return Export_Zol_GetGraphState(hEngine, MMS_TUNER) == 1 &&
           WaitForPicture(hEngine, MMS_TUNER, ShowsColourBars, 15000) && VideoCoversWindow(hWnd);
}

// Deletes the old buffer first, so a size above zero proves that this start wrote it. All three
// starts in RunChecks share codes 20 and 21.
int StartShifting(void* hEngine, const std::string& strBuffer) {
    DeleteFileA(strBuffer.c_str());
    if (!Export_Zol_StartTimeShift(hEngine, MMS_TUNER) || !Export_Zol_GetTFState(hEngine, MMS_TUNER))
        return Fail(20, "StartTimeShift refused");
    if (!WaitFor([&] { return kavtest::FileSize(strBuffer) > 0; }, 15000)) return Fail(21, "no buffer file");
    return 0;
}

// The held length grows; the read and the write position queries both
// answer the current position (the same value while paused, within what is
// held); the writer goes on while the playback is paused.
int ShiftPauseResume(void* hEngine, HWND hWnd, const std::string& strBuffer) {
    __int64 llHeld0 = 0, llHeld1 = 0, llRead = 0, llWrite = 0, llTotal = 0;
    Export_Zol_GetTFCurBufLen(hEngine, MMS_TUNER, llHeld0);
    LONGLONG llSize0 = kavtest::FileSize(strBuffer);
    if (!WaitFor([&] { return kavtest::FileSize(strBuffer) > llSize0; }, 15000))
        return Fail(30, "the buffer file does not grow");
    Pump(1000);
    if (!Export_Zol_GetTFCurBufLen(hEngine, MMS_TUNER, llHeld1) || llHeld1 <= llHeld0)
        return Fail(31, "the held length stays at %lld", (long long)llHeld1);
    if (!Export_Zol_GetTFTotalSize(hEngine, MMS_TUNER, llTotal) || llTotal != c_llBufferBytes)
        return Fail(33, "buffer of %lld bytes", (long long)llTotal);
    // The same call pauses and resumes: the first one here pauses, the second further down
    // resumes, and both must answer 1. An extra call in between would swap their meaning.
    if (Export_Zol_PauseTimeShift(hEngine, MMS_TUNER) != 1) return Fail(34, "pause refused");
    Pump(1500);
    // Asked while paused, since a running position could move between the two queries and make
    // them differ.
    if (!Export_Zol_GetTFCurReadPos(hEngine, MMS_TUNER, llRead) || !Export_Zol_GetTFCurWritePos(hEngine, MMS_TUNER, llWrite) ||
        llRead != llWrite)
        return Fail(32, "read position %lld, write position %lld", (long long)llRead, (long long)llWrite);
    __int64 llPaused = 0;
    Export_Zol_GetTFCurBufLen(hEngine, MMS_TUNER, llPaused);
    // The held length must have passed the value read before the pause, which shows the writer
    // went on during the 1.5 s.
    if (llPaused <= llHeld1 || llRead > llPaused) return Fail(35, "writing stopped while paused");
    if (Export_Zol_PauseTimeShift(hEngine, MMS_TUNER) != 1) return Fail(36, "resume refused");
    if (Export_Zol_GetGraphState(hEngine, MMS_TUNER) != 1 || !VideoCoversWindow(hWnd) ||
        !WaitForPicture(hEngine, MMS_TUNER, ShowsColourBars, 15000))
        return Fail(37, "no picture of the carrier while shifting");
    return 0;
}

// A recording ends the time shift first: the flags never tell of a buffer
// that is gone.
int RecordOverTimeShift(void* hEngine, HWND hWnd, const std::string& strPrefix) {
    std::string strPath = OutputDir() + strPrefix + "over_timeshift_dvd.mpg";
    DeleteFileA(strPath.c_str());
    Export_Zol_SetRecordFormat(hEngine, MMS_TUNER, TVRF_DVD);
    Export_Zol_SetRecordFilePath(hEngine, MMS_TUNER, strPath.c_str());
    // Started with the time shift still running; no stop is called first, so the engine itself has
    // to end it.
    if (Export_Zol_StartRecord(hEngine, MMS_TUNER) != 1) return Fail(40, "StartRecord refused");
    if (Export_Zol_GetTFState(hEngine, MMS_TUNER) || !Export_Zol_GetRecordState(hEngine, MMS_TUNER))
        return Fail(41, "time shift and recording flags disagree");
    if (!WaitFor([&] { return kavtest::FileSize(strPath) > 100000; }, 15000)) return Fail(42, "nothing recorded");
    RecordTake(strPath, 1500);  // over a second of the card's tone for the Linux side
    if (Export_Zol_StartTimeShift(hEngine, MMS_TUNER) != 0) return Fail(43, "time shift while recording");
    if (Export_Zol_StopRecord(hEngine, MMS_TUNER) != 1 || !LiveBack(hEngine, hWnd))
        return Fail(44, "no live picture after the recording");
    return 0;
}

int RunChecks(void* hEngine, HWND hWnd, const std::string& strPrefix, const std::string& strBuffer) {
    Export_Zol_SetTFFilePath(hEngine, MMS_TUNER, strBuffer.c_str());
    // 599 must be refused and 7300 accepted before the size is asked. The expected size is in
    // kilobits: 4724 * 7300 = 34,485,200, which is the same amount as the 4,310,650,000 bytes of
    // c_llBufferBytes.
    if (Export_Zol_SetTFSpace(hEngine, MMS_TUNER, 599) || !Export_Zol_SetTFSpace(hEngine, MMS_TUNER, c_ulSeconds) ||
        Export_Zol_GetTFBufFileSize(hEngine, MMS_TUNER) != (4500 + 224) * (long)c_ulSeconds)
        return Fail(2, "buffer length");
    // Only the tuner input shifts time.
    if (Export_Zol_StartTimeShift(hEngine, MMS_SVIDEO) != 0 || Export_Zol_GetTFState(hEngine, MMS_TUNER))
        return Fail(3, "time shift on S-Video");
    int nCode = 0;
    // Each step runs only if the one before returned 0, and nCode keeps the code of the step that
    // failed.
    if ((nCode = StartShifting(hEngine, strBuffer)) != 0 || (nCode = ShiftPauseResume(hEngine, hWnd, strBuffer)) != 0 ||
        (nCode = RecordOverTimeShift(hEngine, hWnd, strPrefix)) != 0)
        return nCode;
    // Once more, then the stop: the live picture is back.
    if ((nCode = StartShifting(hEngine, strBuffer)) != 0) return nCode;
    if (Export_Zol_StopTimeShift(hEngine, MMS_TUNER) != 1 || Export_Zol_GetTFState(hEngine, MMS_TUNER))
        return Fail(4, "StopTimeShift");
    // 5 is a marker: the query must answer 0 and also leave the caller's variable untouched.
    __int64 llPos = 5;
    if (Export_Zol_GetTFCurWritePos(hEngine, MMS_TUNER, llPos) != 0 || llPos != 5)
        return Fail(5, "a position without time shift");
    if (!LiveBack(hEngine, hWnd)) return Fail(6, "live picture not back");
    // Not kept, the time-shift filter deleted the buffer and its index at the
    // stop; kept, they stay.
    const std::string strIndex = strBuffer.substr(0, strBuffer.size() - 4) + ".idx";
    if (kavtest::FileExists(strBuffer) || kavtest::FileExists(strIndex)) return Fail(7, "the buffer stays after the stop");
    // Set before the start and put back to 0 after the stop, so the keep mode covers just this one
    // run.
    Export_Zol_SetTFMode(hEngine, MMS_TUNER, 1);
    if ((nCode = StartShifting(hEngine, strBuffer)) != 0) return nCode;
    if (Export_Zol_StopTimeShift(hEngine, MMS_TUNER) != 1) return Fail(4, "StopTimeShift");
    Export_Zol_SetTFMode(hEngine, MMS_TUNER, 0);
    if (!kavtest::FileExists(strBuffer) || !kavtest::FileExists(strIndex)) return Fail(8, "the kept buffer is gone");
    if (!LiveBack(hEngine, hWnd)) return Fail(6, "live picture not back");
    return 0;
}

}  // namespace

// The buffer name must end in a four-character extension, because RunChecks cuts four characters
// off to form the index name. The DVD recording is left in the outputs folder for the Linux side.
int CheckEncoderTimeShift(void* hEngine, HWND hWnd, const std::string& strPrefix) {
    std::string strBuffer = OutputDir() + strPrefix + "timeshift.buf";
    int nCode = RunChecks(hEngine, hWnd, strPrefix, strBuffer);
    DeleteFileA(strBuffer.c_str());
    DeleteFileA((OutputDir() + strPrefix + "timeshift.idx").c_str());
    return nCode;
}

}  // namespace e2e
