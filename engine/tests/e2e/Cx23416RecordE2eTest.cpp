// Recording from the simulated CX23416 card through the exported API only:
// every record format of the card, the encoder's property sets of each
// against the card's sequences (a table of golden logs), the program streams
// written as the encoder sent them (compared with the encoder's clip on the
// Linux side), MPEG-4 into AVI, and the refusals with the preview back.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "E2eSupport.h"
#include "EngineApi.h"
#include "KavSimCapture.h"
#include "SimEncoderLog.h"
#include "SimCaptureFamily.h"
#include "StandinTesting.h"
#include "TestSupport.h"

#include <ks.h>
#include <ksmedia.h>  // KSCATEGORY_ENCODER, after the DirectShow headers

namespace {

// The simulated card's control in this process: the engine's filters and a
// second instance of the card's encoder share the card.
IKavSimCapture* CardControl() {
    kavstandin::ComPtr<IBaseFilter> pEncoder;
    IKavSimCapture* pControl = NULL;
    if (FAILED(kavstandin::BindDevice(KSCATEGORY_ENCODER, L"BlackBird MPEG Encoder", &pEncoder)) ||
        FAILED(pEncoder->QueryInterface(IID_IKavSimCapture, reinterpret_cast<void**>(&pControl))))
        return NULL;
    return pControl;
}

bool SameSets(const std::vector<std::string>& got, const std::vector<const char*>& want, std::string* pText) {
    *pText = "";
    for (const std::string& s : got) *pText += "\n  " + s;
    if (got.size() != want.size()) return false;
    for (size_t i = 0; i < got.size(); i++)
        if (got[i] != want[i]) return false;
    return true;
}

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

struct RecordCase {
    TVRecordFormat nFormat;
    const char* pszFile;  // under the outputs folder; "cx_clip_*" hold the clip as sent
    bool bRecords;
    const std::vector<const char*>* pSets;  // the encoder's property sets; NULL: none
    const char* pszFailProperty;            // a property set told to fail once, or NULL
};

const std::vector<const char*> c_none;
const RecordCase c_cases[] = {
    {TVRF_AVI, "cx_avi.avi", false, &c_none, NULL},
    {TVRF_MPEG1, "cx_clip_mpeg1.mpg", true, &c_mpeg1Defaults, NULL},
    {TVRF_MPEG1, "cx_failed_mpeg1.mpg", false, &c_mpeg1FailedAt4, "IKsPropertySet::Set#4"},
    {TVRF_MPEG2, "cx_clip_mpeg2.mpg", true, &c_mpeg2User, NULL},
    {TVRF_MPEG4, "cx_mpeg4.avi", true, &c_none, NULL},
    {TVRF_VCD, "cx_clip_vcd.mpg", true, &c_vcdPal, NULL},
    {TVRF_SVCD, "cx_svcd.mpg", false, &c_none, NULL},
    {TVRF_DVD, "cx_clip_dvd.mpg", true, &c_dvdPal, NULL},
    {TVRF_HIDVD, "cx_hidvd.mpg", false, &c_none, NULL},
    {TVRF_NONE, "cx_none.avi", false, &c_none, NULL},  // the AVI entry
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

// The preview runs again with the tuned carrier's picture after a refusal
// or a stop.
bool PreviewBack(void* hEngine, HWND hWnd) {
    return Export_Zol_GetGraphState(hEngine, MMS_TUNER) == 1 && !Export_Zol_GetRecordState(hEngine, MMS_TUNER) &&
           e2e::WaitForPicture(hEngine, MMS_TUNER, e2e::ShowsColourBars, 15000) && e2e::VideoCoversWindow(hWnd);
}

int RecordEveryFormat(void* hEngine, HWND hWnd, IKavSimCapture* pControl) {
    CPlenarBoxRecordParm profile = UserMpeg2Profile();
    if (Export_Zol_SetCustionRecFormatParam(hEngine, MMS_TUNER, &profile) != 1) return e2e::Fail(2, "profile refused");
    Export_Zol_SetMPeg4Size(hEngine, MMS_TUNER, 352, 288);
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
        if (!SameSets(SimEncoderSets(pControl), *c.pSets, &strSets))
            return e2e::Fail(nBase + 1, "%s: encoder property sets:%s", c.pszFile, strSets.c_str());
        if (!c.bRecords) {
            if (nStart) return e2e::Fail(nBase + 2, "%s: recording started", c.pszFile);
            if (!PreviewBack(hEngine, hWnd)) return e2e::Fail(nBase + 3, "%s: no preview after the refusal", c.pszFile);
            continue;
        }
        if (nStart != 1 || !Export_Zol_GetRecordState(hEngine, MMS_TUNER) ||
            Export_Zol_GetGraphState(hEngine, MMS_TUNER) != 1)
            return e2e::Fail(nBase + 4, "%s: not recording (%d)", c.pszFile, nStart);
        // A second start changes nothing.
        if (Export_Zol_StartRecord(hEngine, MMS_TUNER) != 1 || !Export_Zol_GetRecordState(hEngine, MMS_TUNER))
            return e2e::Fail(nBase + 5, "%s: a second start", c.pszFile);
        // A recording of a few seconds.
        if (!e2e::WaitFor([&] { return kavtest::FileSize(strPath) > 100000; }, 15000))
            return e2e::Fail(nBase + 6, "%s: the file does not grow", c.pszFile);
        e2e::RecordTake(strPath, 2500);
        // Nothing pauses an MPEG-4 recording: no pause is reported.
        if (c.nFormat == TVRF_MPEG4 &&
            (Export_Zol_PauseRecord(hEngine, MMS_TUNER, 1) != 0 || Export_Zol_GetRecordPauseState(hEngine, MMS_TUNER, 0)))
            return e2e::Fail(nBase + 7, "%s: a pause reported", c.pszFile);
        if (Export_Zol_StopRecord(hEngine, MMS_TUNER) != 1)
            return e2e::Fail(nBase + 8, "%s: StopRecord refused", c.pszFile);
        if (!PreviewBack(hEngine, hWnd)) return e2e::Fail(nBase + 9, "%s: no preview after the stop", c.pszFile);
    }
    return 0;
}

// A profile whose name fills all its 260 bytes, with no terminator, is
// taken (as the MPEG-1 profile) without reading past it.
int LongNamedProfile(void* hEngine, HWND hWnd, IKavSimCapture* pControl) {
    CPlenarBoxRecordParm profile = UserMpeg2Profile();
    memset(profile.name, 'M', sizeof(profile.name));
    profile.streamType = 2;
    if (Export_Zol_SetCustionRecFormatParam(hEngine, MMS_TUNER, &profile) != 1) return e2e::Fail(90, "refused");
    std::string strPath = e2e::OutputDir() + "cx_longname_mpeg1.mpg";
    Export_Zol_SetRecordFormat(hEngine, MMS_TUNER, TVRF_MPEG1);
    Export_Zol_SetRecordFilePath(hEngine, MMS_TUNER, strPath.c_str());
    pControl->ClearLog();
    if (Export_Zol_StartRecord(hEngine, MMS_TUNER) != 1) return e2e::Fail(91, "MPEG-1 refused");
    std::string strSets;
    if (!SameSets(SimEncoderSets(pControl), c_mpeg1LongName, &strSets))
        return e2e::Fail(92, "encoder property sets:%s", strSets.c_str());
    e2e::WaitFor([&] { return kavtest::FileSize(strPath) > 100000; }, 15000);
    if (Export_Zol_StopRecord(hEngine, MMS_TUNER) != 1 || !PreviewBack(hEngine, hWnd))
        return e2e::Fail(93, "no preview after the stop");
    return 0;
}

// The HAL switch holds the encoder's stream back while an MPEG-2 recording
// pauses; without a path nothing records; an unknown MPEG-4 audio codec
// refuses MPEG-4.
int PauseAndRefusals(void* hEngine, HWND hWnd) {
    std::string strPath = e2e::OutputDir() + "cx_paused_mpeg2.mpg";
    DeleteFileA(strPath.c_str());
    Export_Zol_SetRecordFormat(hEngine, MMS_TUNER, TVRF_MPEG2);
    Export_Zol_SetRecordFilePath(hEngine, MMS_TUNER, strPath.c_str());
    if (Export_Zol_StartRecord(hEngine, MMS_TUNER) != 1) return e2e::Fail(101, "MPEG-2 refused");
    e2e::WaitFor([&] { return kavtest::FileSize(strPath) > 0; }, 15000);
    if (Export_Zol_PauseRecord(hEngine, MMS_TUNER, 1) != 1 || Export_Zol_GetRecordPauseState(hEngine, MMS_TUNER, 0) != 1)
        return e2e::Fail(102, "pause refused");
    e2e::Pump(500);
    LONGLONG llPaused = kavtest::FileSize(strPath);
    e2e::Pump(1000);
    if (kavtest::FileSize(strPath) != llPaused) return e2e::Fail(103, "the file grows while paused");
    if (Export_Zol_PauseRecord(hEngine, MMS_TUNER, 0) != 1 || Export_Zol_GetRecordPauseState(hEngine, MMS_TUNER, 0))
        return e2e::Fail(104, "resume refused");
    if (!e2e::WaitFor([&] { return kavtest::FileSize(strPath) > llPaused; }, 15000))
        return e2e::Fail(105, "the file does not grow after the resume");
    if (Export_Zol_StopRecord(hEngine, MMS_TUNER) != 1 || !PreviewBack(hEngine, hWnd))
        return e2e::Fail(106, "no preview after the paused recording");

    const struct {
        TVRecordFormat nFormat;
        const char* pszPath;
        const char* pszAudioCodec;
    } refusals[] = {{TVRF_MPEG1, "", NULL}, {TVRF_DVD, "", NULL}, {TVRF_MPEG4, "cx_nocodec.avi", "No Such Codec"}};
    for (const auto& r : refusals) {
        std::string strFile = r.pszPath[0] ? e2e::OutputDir() + r.pszPath : "";
        if (r.pszAudioCodec) Export_Zol_SetMPEG4AudioCode(hEngine, MMS_TUNER, r.pszAudioCodec);
        Export_Zol_SetRecordFormat(hEngine, MMS_TUNER, r.nFormat);
        Export_Zol_SetRecordFilePath(hEngine, MMS_TUNER, strFile.c_str());
        if (Export_Zol_StartRecord(hEngine, MMS_TUNER) != 0 || !PreviewBack(hEngine, hWnd))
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
    IKavSimCapture* pControl = CardControl();
    int nCode = pControl ? RecordEveryFormat(hEngine, hWnd, pControl) : e2e::Fail(1, "no control of the card");
    if (!nCode) nCode = LongNamedProfile(hEngine, hWnd, pControl);
    if (!nCode) nCode = PauseAndRefusals(hEngine, hWnd);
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
