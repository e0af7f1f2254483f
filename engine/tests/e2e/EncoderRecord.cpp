/*
 * Drives recordings on a running tuner preview through the exported API and judges them by the
 * engine's state queries, the size of the output file, the encoder's logged property sets and the
 * picture on screen. RecordEncoderCases and CheckPausedMpeg2 both assume the preview already runs,
 * and both end a successful recording with PreviewBack, so the next check starts from the same
 * state. The first failure ends a check at once with its code, and nothing is stopped or restored
 * on that path.
 */
#include "EncoderRecord.h"

#include <string.h>

#include "E2eSupport.h"
#include "TestSupport.h"

namespace e2e {

// Members not assigned here stay zero through the empty initializer, so the whole structure is
// defined.
CPlenarBoxRecordParm UserMpeg2Profile() {
    CPlenarBoxRecordParm p = {};
    p.header = 12;
    strcpy(p.name, "Mpeg2");
    p.streamType = 10;
    p.VideoResolution = 0;  // 720 by 480
    p.AudioPut = 2;
    p.AudioCrc = 0;
    p.AudioDataRate = 13;
    p.GOPSIZE = 6;
    p.CloseGop = 1;
    p.VideoEncode = 0;
    p.VideoRate = 3000000;
    p.VideoVBR = 8000000;
    p.AudioRate = 1;
    return p;
}

// The two state queries come first because they answer at once; only when both hold is up to 15 s
// spent waiting for the colour bars. The window test comes last, after that wait has pumped
// messages.
bool PreviewBack(void* hEngine, HWND hWnd) {
    return Export_Zol_GetGraphState(hEngine, MMS_TUNER) == 1 && !Export_Zol_GetRecordState(hEngine, MMS_TUNER) &&
           WaitForPicture(hEngine, MMS_TUNER, ShowsColourBars, 15000) && VideoCoversWindow(hWnd);
}

int RecordEncoderCases(void* hEngine, HWND hWnd, IKavSimCapture* pControl, const EncoderRecordCase* pCases,
                       int nCount, bool bShownWhileRecording) {
    for (int i = 0; i < nCount; i++) {
        const EncoderRecordCase& c = pCases[i];
        // Case 0 reports 11 to 19, case 1 reports 21 to 29. A tenth case would reach 101 and
        // overlap the codes of CheckPausedMpeg2.
        int nBase = 10 * (i + 1);
        std::string strPath = OutputDir() + c.pszFile;
        // A file left by an earlier run would otherwise satisfy the size checks below.
        DeleteFileA(strPath.c_str());
        // The engine keeps its own copy of the path.
        char szPath[MAX_PATH];
        lstrcpynA(szPath, strPath.c_str(), MAX_PATH);
        Export_Zol_SetRecordFormat(hEngine, MMS_TUNER, c.nFormat);
        Export_Zol_SetRecordFilePath(hEngine, MMS_TUNER, szPath);
        // If the engine held on to this buffer, it would write under a name starting with eight
        // x's and the growth check on strPath would fail.
        memset(szPath, 'x', 8);
        // Cleared right before the start, so that EncoderSets returns this start's sets and none
        // of the previous case's.
        pControl->ClearLog();
        if (c.pszFailProperty) pControl->FailCall(c.pszFailProperty, E_FAIL, 1);
        int nStart = Export_Zol_StartRecord(hEngine, MMS_TUNER);
        std::string strSets;
        // Compared before the start's answer is looked at, so a refused start must match its
        // golden log as well.
        if (!SameSets(EncoderSets(pControl), *c.pSets, &strSets))
            return Fail(nBase + 1, "%s: encoder property sets:%s", c.pszFile, strSets.c_str());
        if (!c.bRecords) {
            if (nStart) return Fail(nBase + 2, "%s: recording started", c.pszFile);
            if (!PreviewBack(hEngine, hWnd)) return Fail(nBase + 3, "%s: no preview after the refusal", c.pszFile);
            if (kavtest::FileSize(strPath) > 0) return Fail(nBase + 3, "%s: a file was written", c.pszFile);
            continue;
        }
        if (nStart != 1 || !Export_Zol_GetRecordState(hEngine, MMS_TUNER) ||
            Export_Zol_GetGraphState(hEngine, MMS_TUNER) != 1)
            return Fail(nBase + 4, "%s: not recording (%d)", c.pszFile, nStart);
        // A second start changes nothing.
        if (Export_Zol_StartRecord(hEngine, MMS_TUNER) != 1 || !Export_Zol_GetRecordState(hEngine, MMS_TUNER))
            return Fail(nBase + 5, "%s: a second start", c.pszFile);
        if (!WaitFor([&] { return kavtest::FileSize(strPath) > 100000; }, 15000))
            return Fail(nBase + 6, "%s: the file does not grow", c.pszFile);
        // The carrier's picture stays on screen while recording.
        if (bShownWhileRecording &&
            (!WaitForPicture(hEngine, MMS_TUNER, ShowsColourBars, 15000) || !VideoCoversWindow(hWnd)))
            return Fail(nBase + 6, "%s: no picture while recording", c.pszFile);
        RecordTake(strPath, 2500);
        // Nothing pauses an MPEG-4 recording: no pause is reported.
        if (c.nFormat == TVRF_MPEG4 &&
            (Export_Zol_PauseRecord(hEngine, MMS_TUNER, 1) != 0 || Export_Zol_GetRecordPauseState(hEngine, MMS_TUNER, 0)))
            return Fail(nBase + 7, "%s: a pause reported", c.pszFile);
        if (Export_Zol_StopRecord(hEngine, MMS_TUNER) != 1) return Fail(nBase + 8, "%s: StopRecord refused", c.pszFile);
        if (!PreviewBack(hEngine, hWnd)) return Fail(nBase + 9, "%s: no preview after the stop", c.pszFile);
    }
    return 0;
}

int CheckPausedMpeg2(void* hEngine, HWND hWnd, const std::string& strPath) {
    DeleteFileA(strPath.c_str());
    Export_Zol_SetRecordFormat(hEngine, MMS_TUNER, TVRF_MPEG2);
    Export_Zol_SetRecordFilePath(hEngine, MMS_TUNER, strPath.c_str());
    if (Export_Zol_StartRecord(hEngine, MMS_TUNER) != 1) return Fail(101, "MPEG-2 refused");
    WaitFor([&] { return kavtest::FileSize(strPath) > 0; }, 15000);
    if (Export_Zol_PauseRecord(hEngine, MMS_TUNER, 1) != 1 || Export_Zol_GetRecordPauseState(hEngine, MMS_TUNER, 0) != 1)
        return Fail(102, "pause refused");
    // Half a second for data already under way to reach the file; the size read after it must then
    // hold for a full second.
    Pump(500);
    LONGLONG llPaused = kavtest::FileSize(strPath);
    Pump(1000);
    if (kavtest::FileSize(strPath) != llPaused) return Fail(103, "the file grows while paused");
    if (Export_Zol_PauseRecord(hEngine, MMS_TUNER, 0) != 1 || Export_Zol_GetRecordPauseState(hEngine, MMS_TUNER, 0))
        return Fail(104, "resume refused");
    if (!WaitFor([&] { return kavtest::FileSize(strPath) > llPaused; }, 15000))
        return Fail(105, "the file does not grow after the resume");
    // Over a second of picture and sound for the Linux side's check.
    RecordTake(strPath, 1500);
    if (Export_Zol_StopRecord(hEngine, MMS_TUNER) != 1 || !PreviewBack(hEngine, hWnd))
        return Fail(106, "no preview after the paused recording");
    return 0;
}

}  // namespace e2e
