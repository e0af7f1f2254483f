// Recording from the simulated CX23418 card through the exported API only:
// every record format of the card with the encoder's property writes of
// each start against a table of golden logs, the program streams written
// as the encoder sent them (compared with the encoder's clip on the Linux
// side), MPEG-4 into AVI, the refusals with the preview back, a refused
// property ending its sequence and the start, the DVD profile kind reaching
// the encoder.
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

// The preview at 352 by 288 (view size 0) runs on the direct path; every
// preview build sets the CIF input format on its way.
#define OK CX18_OK
#define CIF CX18_CIF
#define FULL CX18_FULL
// The preview rebuilt after a refusal (twice: by the stop and by the start).
#define PREVIEW_BACK CX18_DIRECT_PREVIEW, CX18_DIRECT_PREVIEW
// MPEG-1: the built-in profile at 352 by 288 (index 7 on PAL-D), 5 Mbit/s
// with a peak of 7 Mbit/s; the encoder's order 9, 8, 6, 5, 4, 2, 1, 7, 0.
const std::vector<const char*> c_mpeg1 = {
    CIF, CIF, "9, 4, 02000000" OK, "8, 4, 07000000" OK, "6, 4, 00000000" OK, "5, 4, 01000000" OK, "4, 1, 0b" OK,
    "2, 1, 0f" OK, "1, 4, 00000000" OK, "7, 4, 00000000" OK, "0, 12, 01000000404b4c00c0cf6a00" OK};
// MPEG-2: the user's profile, 720 by 480 asked, 720 by 576 (index 3) sent on
// PAL-D, property 7 always 0, its peak forced to 7 Mbit/s.
const std::vector<const char*> c_mpeg2 = {
    CIF, FULL, "9, 4, 0a000000" OK, "8, 4, 03000000" OK, "6, 4, 02000000" OK, "5, 4, 00000000" OK, "4, 1, 0d" OK,
    "2, 1, 06" OK, "1, 4, 01000000" OK, "7, 4, 00000000" OK, "0, 12, 00000000c0c62d00c0cf6a00" OK};
// VCD: CIF input, then the VCD values (stream type from the input format).
const std::vector<const char*> c_vcd = {
    CIF, CIF, "7, 4, 00000000" OK, "8, 4, 00000000" OK, "6, 1, 00" OK, "5, 1, 0b" OK, "13, 4, 00000000" OK,
    "3, 1, 0f" OK, "2, 4, 00000000" OK, "1, 12, 0100000000093d00808d5b00" OK};
// DVD of kind 2 ("DVDS"): the full-size input, then the stream type 13 of
// the kind, the record's values, the user's peak (8.5 Mbit/s) and the mux
// rate with its fraction (10.08 Mbit/s).
const std::vector<const char*> c_dvd = {
    CIF, FULL, "9, 4, 0d000000" OK, "7, 4, 03000000" OK, "8, 4, 00000000" OK, "6, 1, 01" OK, "5, 1, 0e" OK,
    "13, 4, 00000000" OK, "3, 1, 0f" OK, "2, 4, 00000000" OK, "1, 12, 00000000808d5b0020b38100" OK,
    "12, 4, 01000000" OK, "11, 4, 00cf9900" OK};
// A refused property ends the sequence and the start.
const std::vector<const char*> c_vcdFailedAt5 = {
    CIF, CIF, "7, 4, 00000000" OK, "8, 4, 00000000" OK, "6, 1, 00" OK, "5, 1, 0b" CX18_REFUSED, PREVIEW_BACK};
const std::vector<const char*> c_refused = {PREVIEW_BACK};
const std::vector<const char*> c_refusedAfterAdd = {CIF, PREVIEW_BACK};
// MPEG-4: the full-size input of the MPEG-4 size (the input size finds it set).
const std::vector<const char*> c_mpeg4 = {FULL};
#undef PREVIEW_BACK
#undef FULL
#undef CIF
#undef OK

struct RecordCase {
    TVRecordFormat nFormat;
    const char* pszFile;  // under the outputs folder; "cx18_clip_*" hold the clip as sent
    bool bRecords;
    const std::vector<const char*>* pSets;  // the encoder's property sets of the start
    const char* pszFailProperty;            // a property set told to fail once, or NULL
};

const RecordCase c_cases[] = {
    {TVRF_AVI, "cx18_avi.avi", false, &c_refused, NULL},
    {TVRF_MPEG1, "cx18_clip_mpeg1.mpg", true, &c_mpeg1, NULL},
    {TVRF_MPEG2, "cx18_clip_mpeg2.mpg", true, &c_mpeg2, NULL},
    {TVRF_MPEG4, "cx18_mpeg4.avi", true, &c_mpeg4, NULL},
    {TVRF_VCD, "cx18_clip_vcd.mpg", true, &c_vcd, NULL},
    {TVRF_VCD, "cx18_failed_vcd.mpg", false, &c_vcdFailedAt5, "IKsPropertySet::Set#5"},
    {TVRF_SVCD, "cx18_svcd.mpg", false, &c_refusedAfterAdd, NULL},
    {TVRF_DVD, "cx18_clip_dvd.mpg", true, &c_dvd, NULL},
    {TVRF_HIDVD, "cx18_hidvd.mpg", false, &c_refusedAfterAdd, NULL},
    {TVRF_NONE, "cx18_none.avi", false, &c_refused, NULL},  // the AVI entry
};

// The MPEG-2 profile the user interface hands over: named exactly "Mpeg2".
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

str23418Param UserDvdParam() {
    str23418Param d = {};
    d.bVideoCBR = 0;
    d.bAC3 = 0;
    d.bNAVPack = 1;
    d.bAudioCRC = 1;
    d.nAudioMode = 1;
    d.nAudioBit = 4;
    d.nAudioSMBit = 1;
    d.nVideoBit = 6;
    d.fMuxData = 10.08f;
    d.fPeakData = 8.5f;
    d.nProfileKind = 2;
    return d;
}

// The preview runs again with the tuned carrier's picture after a refusal
// or a stop.
bool PreviewBack(void* hEngine, HWND hWnd) {
    return Export_Zol_GetGraphState(hEngine, MMS_TUNER) == 1 && !Export_Zol_GetRecordState(hEngine, MMS_TUNER) &&
           e2e::WaitForPicture(hEngine, MMS_TUNER, e2e::ShowsColourBars, 15000) && e2e::VideoCoversWindow(hWnd);
}

int RecordEveryFormat(void* hEngine, HWND hWnd, IKavSimCapture* pControl) {
    CPlenarBoxRecordParm profile = UserMpeg2Profile();
    if (Export_Zol_SetCustionRecFormatParam(hEngine, MMS_TUNER, &profile) != 1) return e2e::Fail(2, "profile refused");
    str23418Param dvd = UserDvdParam();
    Export_Zol_SetDVDParam(hEngine, MMS_TUNER, &dvd);
    Export_Zol_SetMPeg4Size(hEngine, MMS_TUNER, 720, 576);
    for (int i = 0; i < (int)(sizeof(c_cases) / sizeof(c_cases[0])); i++) {
        const RecordCase& c = c_cases[i];
        int nBase = 10 * (i + 1);
        std::string strPath = e2e::OutputDir() + c.pszFile;
        DeleteFileA(strPath.c_str());
        // The engine keeps its own copy of the path.
        char szPath[MAX_PATH];
        lstrcpynA(szPath, strPath.c_str(), MAX_PATH);
        Export_Zol_SetRecordFormat(hEngine, MMS_TUNER, c.nFormat);
        Export_Zol_SetRecordFilePath(hEngine, MMS_TUNER, szPath);
        memset(szPath, 'x', 8);
        pControl->ClearLog();
        if (c.pszFailProperty) pControl->FailCall(c.pszFailProperty, E_FAIL, 1);
        int nStart = Export_Zol_StartRecord(hEngine, MMS_TUNER);
        std::string strSets;
        if (!e2e::SameSets(e2e::EncoderSets(pControl), *c.pSets, &strSets))
            return e2e::Fail(nBase + 1, "%s: encoder property sets:%s", c.pszFile, strSets.c_str());
        if (!c.bRecords) {
            if (nStart) return e2e::Fail(nBase + 2, "%s: recording started", c.pszFile);
            if (!PreviewBack(hEngine, hWnd)) return e2e::Fail(nBase + 3, "%s: no preview after the refusal", c.pszFile);
            if (kavtest::FileSize(strPath) > 0) return e2e::Fail(nBase + 4, "%s: a file was written", c.pszFile);
            continue;
        }
        if (nStart != 1 || !Export_Zol_GetRecordState(hEngine, MMS_TUNER) ||
            Export_Zol_GetGraphState(hEngine, MMS_TUNER) != 1)
            return e2e::Fail(nBase + 5, "%s: not recording (%d)", c.pszFile, nStart);
        // A second start changes nothing.
        if (Export_Zol_StartRecord(hEngine, MMS_TUNER) != 1 || !Export_Zol_GetRecordState(hEngine, MMS_TUNER))
            return e2e::Fail(nBase + 6, "%s: a second start", c.pszFile);
        if (!e2e::WaitFor([&] { return kavtest::FileSize(strPath) > 100000; }, 15000))
            return e2e::Fail(nBase + 7, "%s: the file does not grow", c.pszFile);
        // The picture stays on screen while recording.
        if (!e2e::WaitForPicture(hEngine, MMS_TUNER, e2e::ShowsVideo, 15000) || !e2e::VideoCoversWindow(hWnd))
            return e2e::Fail(nBase + 8, "%s: no picture while recording", c.pszFile);
        e2e::RecordTake(strPath, 1500);
        if (Export_Zol_StopRecord(hEngine, MMS_TUNER) != 1)
            return e2e::Fail(nBase + 9, "%s: StopRecord refused", c.pszFile);
        if (!PreviewBack(hEngine, hWnd)) return e2e::Fail(nBase + 9, "%s: no preview after the stop", c.pszFile);
    }
    return 0;
}

// The HAL switch holds the encoder's stream back while an MPEG-2 recording
// pauses; without a path nothing records.
int PauseAndRefusals(void* hEngine, HWND hWnd) {
    std::string strPath = e2e::OutputDir() + "cx18_paused_mpeg2.mpg";
    DeleteFileA(strPath.c_str());
    Export_Zol_SetRecordFormat(hEngine, MMS_TUNER, TVRF_MPEG2);
    Export_Zol_SetRecordFilePath(hEngine, MMS_TUNER, strPath.c_str());
    if (Export_Zol_StartRecord(hEngine, MMS_TUNER) != 1) return e2e::Fail(201, "MPEG-2 refused");
    e2e::WaitFor([&] { return kavtest::FileSize(strPath) > 0; }, 15000);
    if (Export_Zol_PauseRecord(hEngine, MMS_TUNER, 1) != 1 || Export_Zol_GetRecordPauseState(hEngine, MMS_TUNER, 0) != 1)
        return e2e::Fail(202, "pause refused");
    e2e::Pump(500);
    LONGLONG llPaused = kavtest::FileSize(strPath);
    e2e::Pump(1000);
    if (kavtest::FileSize(strPath) != llPaused) return e2e::Fail(203, "the file grows while paused");
    if (Export_Zol_PauseRecord(hEngine, MMS_TUNER, 0) != 1 || Export_Zol_GetRecordPauseState(hEngine, MMS_TUNER, 0))
        return e2e::Fail(204, "resume refused");
    if (!e2e::WaitFor([&] { return kavtest::FileSize(strPath) > llPaused; }, 15000))
        return e2e::Fail(205, "the file does not grow after the resume");
    if (Export_Zol_StopRecord(hEngine, MMS_TUNER) != 1 || !PreviewBack(hEngine, hWnd))
        return e2e::Fail(206, "no preview after the paused recording");
    for (TVRecordFormat nFormat : {TVRF_MPEG1, TVRF_VCD, TVRF_DVD, TVRF_MPEG4}) {
        Export_Zol_SetRecordFormat(hEngine, MMS_TUNER, nFormat);
        Export_Zol_SetRecordFilePath(hEngine, MMS_TUNER, "");
        if (Export_Zol_StartRecord(hEngine, MMS_TUNER) != 0 || !PreviewBack(hEngine, hWnd))
            return e2e::Fail(207, "format %d without a path: not refused with the preview back", (int)nFormat);
    }
    return 0;
}

KAV_TEST_CHILD(cx23418_record) {
    e2e::CVideoWindow window;
    HWND hWnd = window.GetHwnd();
    // The preview at 352 by 288 on the direct path.
    void* hEngine = e2e::OpenTunerPreview(hWnd, 57750, 0);
    if (!hEngine) return 1;
    IKavSimCapture* pControl = e2e::EncoderControl(L"Conexant Raptor Encoder");
    int nCode = pControl ? RecordEveryFormat(hEngine, hWnd, pControl) : e2e::Fail(1, "no control of the card");
    if (!nCode) nCode = PauseAndRefusals(hEngine, hWnd);
    if (pControl) pControl->Release();
    Export_Zol_Stop(hEngine, MMS_TUNER, 1);
    Export_Zol_DestoryMediaPlayer(hEngine);
    return nCode;
}

}  // namespace

TEST(Cx23418Card, RecordsEveryFormatWithTheEncodersSettings) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Conexant Raptor Video Capture"));
    EXPECT_EQ(0, kavtest::RunChild("cx23418_record", {}, 400000));
    SelectSimCaptureFamily(NULL);
}
