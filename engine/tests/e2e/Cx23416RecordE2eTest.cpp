// Recording from the simulated CX23416 card through the exported API only:
// every record format of the card, the encoder's property sets of each
// against the card's sequences (a table of golden logs), the program streams
// of the encoder's live picture (the Linux side reads MPEG-1 or MPEG-2 video
// showing the test card), MPEG-4 into AVI, and the refusals with the preview
// back.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "E2eSupport.h"
#include "EncoderRecord.h"
#include "EngineApi.h"
#include "KavSimCapture.h"
#include "SimCaptureFamily.h"
#include "TestSupport.h"

namespace {

// The tuner input's standard is PAL-D. Sets in the encoder's order 9, 8, 6,
// 5, 4, 2, 1, 7, 0: stream type, frame-size index, channel mode, audio CRC,
// audio bit rate (one byte), GOP length (one byte), closed GOP, sample rate,
// and rate control with bit rate and peak bit rate.
#define OK " -> 0x00000000"
const std::vector<const char*> c_mpeg1Defaults = {
    "9, 4, 02000000" OK, "8, 4, 07000000" OK, "6, 4, 00000000" OK, "5, 4, 01000000" OK, "4, 1, 0b" OK,
    "2, 1, 0f" OK,       "1, 4, 00000000" OK, "7, 4, 00000000" OK,
    "0, 12, 0100000080841e00c0cf6a00" OK};  // peak 7,000,000 bit/s before any profile is given
// The user's MPEG-2 profile of the case table: 720 by 480 asked, 720 by 576
// (index 3) sent and kept on PAL-D.
const std::vector<const char*> c_mpeg2User = {
    "9, 4, 0a000000" OK, "8, 4, 03000000" OK, "6, 4, 02000000" OK, "5, 4, 00000000" OK, "4, 1, 0d" OK,
    "2, 1, 06" OK,       "1, 4, 01000000" OK, "7, 4, 01000000" OK, "0, 12, 00000000c0c62d0000127a00" OK};
const std::vector<const char*> c_vcdPal = {
    "9, 4, 0b000000" OK, "8, 4, 07000000" OK, "6, 4, 00000000" OK, "5, 4, 01000000" OK, "4, 1, 0b" OK,
    "2, 1, 0f" OK,       "1, 4, 00000000" OK, "7, 4, 00000000" OK, "0, 12, 0100000000093d00808d5b00" OK};
const std::vector<const char*> c_dvdPal = {
    "9, 4, 0a000000" OK, "8, 4, 03000000" OK, "6, 4, 00000000" OK, "5, 4, 01000000" OK, "4, 1, 0b" OK,
    "2, 1, 0f" OK,       "1, 4, 00000000" OK, "7, 4, 01000000" OK, "0, 12, 0000000020aa440040899500" OK};
// The user's MPEG-2 values given under a 260-byte name that is not
// "Mpeg2": the MPEG-1 profile, whose size goes to 352 by 288 on PAL-D.
const std::vector<const char*> c_mpeg1LongName = {
    "9, 4, 02000000" OK, "8, 4, 07000000" OK, "6, 4, 02000000" OK, "5, 4, 00000000" OK, "4, 1, 0d" OK,
    "2, 1, 06" OK,       "1, 4, 01000000" OK, "7, 4, 01000000" OK, "0, 12, 00000000c0c62d0000127a00" OK};
// A refused property ends the sequence.
const std::vector<const char*> c_mpeg1FailedAt4 = {"9, 4, 02000000" OK, "8, 4, 07000000" OK, "6, 4, 00000000" OK,
                                                   "5, 4, 01000000" OK, "4, 1, 0b -> 0x80004005"};
#undef OK

const std::vector<const char*> c_none;
const e2e::EncoderRecordCase c_cases[] = {
    {TVRF_AVI, "cx_avi.avi", false, &c_none, NULL},
    {TVRF_MPEG1, "cx_m1v_mpeg1.mpg", true, &c_mpeg1Defaults, NULL},
    {TVRF_MPEG1, "cx_failed_mpeg1.mpg", false, &c_mpeg1FailedAt4, "IKsPropertySet::Set#4"},
    {TVRF_MPEG2, "cx_m2v_mpeg2.mpg", true, &c_mpeg2User, NULL},
    {TVRF_MPEG4, "cx_mpeg4.avi", true, &c_none, NULL},
    {TVRF_VCD, "cx_m1v_vcd.mpg", true, &c_vcdPal, NULL},
    {TVRF_SVCD, "cx_svcd.mpg", false, &c_none, NULL},
    {TVRF_DVD, "cx_m2v_dvd.mpg", true, &c_dvdPal, NULL},
    {TVRF_HIDVD, "cx_hidvd.mpg", false, &c_none, NULL},
    {TVRF_NONE, "cx_none.avi", false, &c_none, NULL},  // the AVI entry
};

int RecordEveryFormat(void* hEngine, HWND hWnd, IKavSimCapture* pControl) {
    CPlenarBoxRecordParm profile = e2e::UserMpeg2Profile();
    if (Export_Zol_SetCustionRecFormatParam(hEngine, MMS_TUNER, &profile) != 1) return e2e::Fail(2, "profile refused");
    Export_Zol_SetMPeg4Size(hEngine, MMS_TUNER, 352, 288);
    return e2e::RecordEncoderCases(hEngine, hWnd, pControl, c_cases, (int)(sizeof(c_cases) / sizeof(c_cases[0])),
                                   false);
}

// A profile whose name fills all its 260 bytes, with no terminator, is
// taken (as the MPEG-1 profile) without reading past it.
int LongNamedProfile(void* hEngine, HWND hWnd, IKavSimCapture* pControl) {
    CPlenarBoxRecordParm profile = e2e::UserMpeg2Profile();
    memset(profile.name, 'M', sizeof(profile.name));
    profile.streamType = 2;
    if (Export_Zol_SetCustionRecFormatParam(hEngine, MMS_TUNER, &profile) != 1) return e2e::Fail(90, "refused");
    std::string strPath = e2e::OutputDir() + "cx_longname_mpeg1.mpg";
    Export_Zol_SetRecordFormat(hEngine, MMS_TUNER, TVRF_MPEG1);
    Export_Zol_SetRecordFilePath(hEngine, MMS_TUNER, strPath.c_str());
    pControl->ClearLog();
    if (Export_Zol_StartRecord(hEngine, MMS_TUNER) != 1) return e2e::Fail(91, "MPEG-1 refused");
    std::string strSets;
    if (!e2e::SameSets(e2e::EncoderSets(pControl), c_mpeg1LongName, &strSets))
        return e2e::Fail(92, "encoder property sets:%s", strSets.c_str());
    e2e::WaitFor([&] { return kavtest::FileSize(strPath) > 100000; }, 15000);
    e2e::RecordTake(strPath, 1500);  // over a second of the card's tone for the Linux side
    if (Export_Zol_StopRecord(hEngine, MMS_TUNER) != 1 || !e2e::PreviewBack(hEngine, hWnd))
        return e2e::Fail(93, "no preview after the stop");
    return 0;
}

// The HAL switch holds the encoder's stream back while an MPEG-2 recording
// pauses; without a path nothing records. (Whatever audio codec is named,
// MPEG-4 records its sound with "Microsoft ADPCM": engine_cx23416_tests.)
int PauseAndRefusals(void* hEngine, HWND hWnd) {
    int nCode = e2e::CheckPausedMpeg2(hEngine, hWnd, e2e::OutputDir() + "cx_paused_mpeg2.mpg");
    if (nCode) return nCode;
    const struct {
        TVRecordFormat nFormat;
        const char* pszPath;
        const char* pszAudioCodec;
    } refusals[] = {{TVRF_MPEG1, "", NULL}, {TVRF_DVD, "", NULL}, {TVRF_MPEG4, "", "No Such Codec"}};
    for (const auto& r : refusals) {
        std::string strFile = r.pszPath[0] ? e2e::OutputDir() + r.pszPath : "";
        if (r.pszAudioCodec) Export_Zol_SetMPEG4AudioCode(hEngine, MMS_TUNER, r.pszAudioCodec);
        Export_Zol_SetRecordFormat(hEngine, MMS_TUNER, r.nFormat);
        Export_Zol_SetRecordFilePath(hEngine, MMS_TUNER, strFile.c_str());
        if (Export_Zol_StartRecord(hEngine, MMS_TUNER) != 0 || !e2e::PreviewBack(hEngine, hWnd))
            return e2e::Fail(107, "format %d, path '%s': not refused with the preview back", (int)r.nFormat,
                             strFile.c_str());
    }
    Export_Zol_SetMPEG4AudioCode(hEngine, MMS_TUNER, "IMA ADPCM");
    return 0;
}

KAV_TEST_CHILD(cx23416_record) {
    e2e::CVideoWindow window;
    HWND hWnd = window.GetHwnd();
    void* hEngine = e2e::OpenTunerPreview(hWnd, 57750);
    if (!hEngine) return 1;
    IKavSimCapture* pControl = e2e::EncoderControl(L"BlackBird MPEG Encoder");
    int nCode = pControl ? RecordEveryFormat(hEngine, hWnd, pControl) : e2e::Fail(1, "no control of the card");
    if (!nCode) nCode = LongNamedProfile(hEngine, hWnd, pControl);
    if (!nCode) nCode = PauseAndRefusals(hEngine, hWnd);
    // Started and stopped before the encoder sent anything.
    if (!nCode)
        nCode = e2e::RecordStoppedBeforeData(hEngine, MMS_TUNER, TVRF_DVD, e2e::OutputDir() + "cx_nodata_dvd.mpg",
                                             [pControl](bool bHold) { pControl->HoldData(bHold ? TRUE : FALSE); }, 110);
    // An MPEG-2 recording goes on in a second file given while it records.
    if (!nCode) nCode = e2e::RecordIntoTwoFiles(hEngine, MMS_TUNER, TVRF_MPEG2, "cx_split_mpeg2_1.mpg",
                                                "cx_split_mpeg2_2.mpg", 300);
    if (pControl) pControl->Release();
    Export_Zol_Stop(hEngine, MMS_TUNER, 1);
    Export_Zol_DestoryMediaPlayer(hEngine);
    return nCode;
}

}  // namespace

TEST(Cx23416Card, RecordsEveryFormatWithTheEncodersSettings) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"BlackBird Video Capture"));
    EXPECT_EQ(0, kavtest::RunChild("cx23416_record", {}, 400000));
    SelectSimCaptureFamily(NULL);
}
