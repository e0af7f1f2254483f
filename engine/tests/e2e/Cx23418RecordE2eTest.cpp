// Recording from the simulated CX23418 card through the exported API only:
// every record format of the card with the encoder's property writes of
// each start against a table of golden logs, the program streams of the
// encoder's live picture (the Linux side reads MPEG-1 or MPEG-2 video showing
// the test card), MPEG-4 into AVI, the refusals with the preview back, a refused
// property ending its sequence and the start, the DVD profile kind's stream
// type written first and then replaced by the full-size input's (10), and
// MPEG-1 and MPEG-2 recorded with their profiles whatever DVD parameters
// (kinds 2 and 3, as the DVD parameters page keeps them) the card holds.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "Cx23418EncoderSets.h"
#include "E2eSupport.h"
#include "EncoderRecord.h"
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
// The DVD record's values after its stream type and the full-size input:
// audio mode 1 and 44.1 kHz, CRC, 384 kbit/s, no AC3, VBR at 6 Mbit/s with
// the peak always 9.8 Mbit/s (the record's 8.5 is not sent), NAV packs and
// the whole Mbit/s of the mux rate (10.08 gives 10 Mbit/s).
#define DVD_VALUES                                                                                                \
    "7, 4, 03000000" OK, "8, 4, 00000000" OK, "6, 1, 01" OK, "5, 1, 0e" OK, "13, 4, 00000000" OK, "3, 1, 0f" OK, \
        "2, 4, 00000000" OK, "1, 12, 00000000808d5b0040899500" OK, "12, 4, 01000000" OK, "11, 4, 80969800" OK
// DVD of kind 1 ("DVD"): the kind's stream type 10, the full-size input
// (10 again) and the record's values.
const std::vector<const char*> c_dvd = {CIF, "9, 4, 0a000000" OK, FULL, DVD_VALUES};
// DVD of kind 2 ("DVDS"): its stream type 13 first, then the full-size
// input leaves 10 with the encoder (an MPEG-2 recording).
const std::vector<const char*> c_dvdsDvd = {CIF, "9, 4, 0d000000" OK, FULL, DVD_VALUES};
#undef DVD_VALUES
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

const e2e::EncoderRecordCase c_cases[] = {
    {TVRF_AVI, "cx18_avi.avi", false, &c_refused, NULL},
    {TVRF_MPEG1, "cx18_m1v_mpeg1.mpg", true, &c_mpeg1, NULL},
    {TVRF_MPEG2, "cx18_m2v_mpeg2.mpg", true, &c_mpeg2, NULL},
    {TVRF_MPEG4, "cx18_mpeg4.avi", true, &c_mpeg4, NULL},
    {TVRF_VCD, "cx18_m1v_vcd.mpg", true, &c_vcd, NULL},
    {TVRF_VCD, "cx18_failed_vcd.mpg", false, &c_vcdFailedAt5, "IKsPropertySet::Set#5"},
    {TVRF_SVCD, "cx18_svcd.mpg", false, &c_refusedAfterAdd, NULL},
    {TVRF_DVD, "cx18_m2v_dvd.mpg", true, &c_dvd, NULL},
    {TVRF_HIDVD, "cx18_hidvd.mpg", false, &c_refusedAfterAdd, NULL},
    {TVRF_NONE, "cx18_none.avi", false, &c_refused, NULL},  // the AVI entry
};

// The recordings after the DVD parameters page handed over its records of
// kind 2 and 3: MPEG-1 and MPEG-2 take their profiles (the same property
// writes as above), DVD the record.
const e2e::EncoderRecordCase c_dvdsCases[] = {
    {TVRF_MPEG1, "cx18_m1v_dvds_mpeg1.mpg", true, &c_mpeg1, NULL},
    {TVRF_DVD, "cx18_m2v_dvds_dvd.mpg", true, &c_dvdsDvd, NULL},
};
const e2e::EncoderRecordCase c_dvdmCase[] = {{TVRF_MPEG2, "cx18_m2v_dvdm_mpeg2.mpg", true, &c_mpeg2, NULL}};

str23418Param UserDvdParam(int nKind) {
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
    d.nProfileKind = nKind;
    return d;
}

// The MPEG-2 record ("DVDM") as the page leaves it.
str23418Param UserDvdmParam() {
    str23418Param d = {};
    d.bVideoCBR = 1;
    d.bAC3 = 1;
    d.nAudioBit = 2;
    d.nVideoBit = 3;
    d.fPeakData = 8.5f;
    d.nProfileKind = 3;
    return d;
}

int RecordEveryFormat(void* hEngine, HWND hWnd, IKavSimCapture* pControl) {
    CPlenarBoxRecordParm profile = e2e::UserMpeg2Profile();
    if (Export_Zol_SetCustionRecFormatParam(hEngine, MMS_TUNER, &profile) != 1) return e2e::Fail(2, "profile refused");
    str23418Param dvd = UserDvdParam(1);
    Export_Zol_SetDVDParam(hEngine, MMS_TUNER, &dvd);
    Export_Zol_SetMPeg4Size(hEngine, MMS_TUNER, 720, 576);
    return e2e::RecordEncoderCases(hEngine, hWnd, pControl, c_cases, (int)(sizeof(c_cases) / sizeof(c_cases[0])),
                                   true);
}

// As the frame starts them: the record of the format's kind handed over,
// then the recording.
int RecordWithThePagesValues(void* hEngine, HWND hWnd, IKavSimCapture* pControl) {
    str23418Param dvds = UserDvdParam(2);
    Export_Zol_SetDVDParam(hEngine, MMS_TUNER, &dvds);
    int nCode = e2e::RecordEncoderCases(hEngine, hWnd, pControl, c_dvdsCases, 2, true);
    if (nCode) return 300 + nCode;
    str23418Param dvdm = UserDvdmParam();
    Export_Zol_SetDVDParam(hEngine, MMS_TUNER, &dvdm);
    nCode = e2e::RecordEncoderCases(hEngine, hWnd, pControl, c_dvdmCase, 1, true);
    return nCode ? 400 + nCode : 0;
}

// The HAL switch holds the encoder's stream back while an MPEG-2 recording
// pauses; without a path nothing records.
int PauseAndRefusals(void* hEngine, HWND hWnd) {
    int nCode = e2e::CheckPausedMpeg2(hEngine, hWnd, e2e::OutputDir() + "cx18_paused_mpeg2.mpg");
    if (nCode) return nCode;
    for (TVRecordFormat nFormat : {TVRF_MPEG1, TVRF_VCD, TVRF_DVD, TVRF_MPEG4}) {
        Export_Zol_SetRecordFormat(hEngine, MMS_TUNER, nFormat);
        Export_Zol_SetRecordFilePath(hEngine, MMS_TUNER, "");
        if (Export_Zol_StartRecord(hEngine, MMS_TUNER) != 0 || !e2e::PreviewBack(hEngine, hWnd))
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
    if (!nCode) nCode = RecordWithThePagesValues(hEngine, hWnd, pControl);
    if (!nCode) nCode = PauseAndRefusals(hEngine, hWnd);
    // Started and stopped before the encoder sent anything.
    if (!nCode)
        nCode = e2e::RecordStoppedBeforeData(hEngine, MMS_TUNER, TVRF_DVD, e2e::OutputDir() + "cx18_nodata_dvd.mpg",
                                             [pControl](bool bHold) { pControl->HoldData(bHold ? TRUE : FALSE); }, 110);
    // A DVD recording goes on in a second file given while it records.
    str23418Param dvd = UserDvdParam(1);
    Export_Zol_SetDVDParam(hEngine, MMS_TUNER, &dvd);
    if (!nCode) nCode = e2e::RecordIntoTwoFiles(hEngine, MMS_TUNER, TVRF_DVD, "cx18_split_dvd_1.mpg",
                                                "cx18_split_dvd_2.mpg", 500);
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
