// The simulated encoder boxes (PlenarBox and Halmor box) through the
// exported API: the preview shows the test card, every record format either
// writes the box's program stream (read back by ffprobe on the Linux side)
// or fails with its message box answered and the preview back; each run's
// graph against its golden connections, the records the box was sent
// against golden logs, the XviD settings library's calls, and the time
// shift.
#include "AfxTestUtil.h"  // the afx layer before the DirectShow headers

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CaptureEngine.h"
#include "E2eSupport.h"
#include "EncoderRecord.h"
#include "EngineApi.h"
#include "KavSimCapture.h"
#include "PlenarBoxGraph.h"
#include "RemoteKeyThread.h"
#include "SimCard.h"
#include "SimCaptureFamily.h"
#include "StandinSettings.h"
#include "StandinTesting.h"
#include "TestSupport.h"
#include "Watchdog.h"

namespace {

CPlenarBoxGraph* BoxGraph(void* hEngine) {
    return static_cast<CCaptureEngine*>(static_cast<CMediaEngine*>(hEngine))->GetPlenarBoxGraph();
}

std::vector<std::string> Connections(void* hEngine) {
    CPlenarBoxGraph* pGraph = BoxGraph(hEngine);
    return pGraph ? kavstandin::GraphConnections(pGraph->m_core.m_graph.GetGraph()) : std::vector<std::string>();
}

bool Same(const char* pszWhat, const std::vector<std::string>& got, const std::vector<std::string>& want) {
    if (got == want) return true;
    fprintf(stderr, "%s:\n", pszWhat);
    for (const std::string& s : got) fprintf(stderr, "  got  \"%s\",\n", s.c_str());
    for (const std::string& s : want) fprintf(stderr, "  want \"%s\",\n", s.c_str());
    return false;
}

IKavSimCapture* BoxControl(void* hEngine) {
    CPlenarBoxGraph* pGraph = BoxGraph(hEngine);
    IKavSimCapture* pControl = NULL;
    if (pGraph && pGraph->m_pCapture)
        pGraph->m_pCapture->GetFilter()->QueryInterface(IID_IKavSimCapture, reinterpret_cast<void**>(&pControl));
    return pControl;
}

// One record as the box logs it, in its property order: stream type (0),
// resolution (3), GOP length and spacing (6), audio rate (11), audio output
// (12), audio data rate (5, one byte), audio CRC (13), closed GOP (7), rate
// control with its RateValue and limit (1, short form),
// reserved (62).
struct BoxRecord {
    int nStreamType, nResolution, nGop, nAudioRate, nAudioDataRate, nCloseGop, nVideoEncode, nRate, nLimit;
};
std::string Hex(unsigned long v, int cb) {
    std::string s;
    char sz[3];
    for (int i = 0; i < cb; i++, v >>= 8) {
        sprintf(sz, "%02x", (unsigned)(v & 0xFF));
        s += sz;
    }
    return s;
}
void AddRecord(const BoxRecord& r, std::vector<std::string>* pLines) {
    const std::string ok = " -> 0x00000000";
    const std::string lines[] = {
        "0, 4, " + Hex(r.nStreamType, 4), "3, 4, " + Hex(r.nResolution, 4), "6, 8, " + Hex(r.nGop, 4) + Hex(3, 4),
        "11, 4, " + Hex(r.nAudioRate, 4), "12, 4, " + Hex(0, 4), "5, 1, " + Hex(r.nAudioDataRate, 1),
        "13, 4, " + Hex(1, 4), "7, 4, " + Hex(r.nCloseGop, 4),
        "1, 10, " + Hex(r.nVideoEncode, 4) + Hex(r.nRate, 2) + Hex(r.nLimit, 4), "62, 8, " + Hex(0, 8)};
    for (const std::string& line : lines) pLines->push_back(line + ok);
}

// The records of the uses: capture sizes by requested width, the fixed
// formats (MPEG-1 among them: RateValue 460, none of the profile's values),
// and MPEG-2 filled from the built-in "Mpeg2" profile (RateValue 1800, the
// opposite of its rate control word 1, its GOP of 15 and sound settings).
const BoxRecord c_size640 = {10, 4, 15, 1, 11, 0, 1, 2400, 0};
const BoxRecord c_size720 = {10, 0, 15, 1, 11, 0, 1, 2400, 0};
const BoxRecord c_size352 = {2, 2, 15, 0, 11, 0, 0, 2400, 0};
const BoxRecord c_mpeg1 = {2, 2, 15, 0, 11, 1, 0, 460, 15000};
const BoxRecord c_mpeg2 = {10, 0, 15, 0, 11, 0, 0, 1800, 15000};
const BoxRecord c_vcd = {11, 2, 15, 0, 11, 0, 0, 460, 0};
const BoxRecord c_svcd = {12, 1, 15, 0, 11, 0, 0, 880, 15000};
const BoxRecord c_dvd = {10, 0, 15, 1, 11, 0, 1, 1800, 0};

struct RecordCase {
    TVRecordFormat nFormat;
    const char* pszFile;                        // under the outputs folder; "" for the refusals
    const char* pszMessage;                     // the message box of a refusal, or NULL
    std::vector<const BoxRecord*> records;      // sent to the box, in order
    std::vector<std::string> connections;       // of the record graph (sorted), or of the preview after a refusal
};

const std::vector<std::string> c_plenarPreview = {
    "Deinterlace Filter.Preview -> Render.VMR Input0",
    "MAC Audio Decodec.Audio Out -> Default DirectSound Device.Audio Input pin (rendered)",
    "MAC Video Decoder.Video Out -> Deinterlace Filter.Input",
    "Microsoft Mpeg2 Demux.Audio Out -> MAC Audio Decodec.Audio In",
    "Microsoft Mpeg2 Demux.Video Out -> MAC Video Decoder.Video In",
    "Orvanta PlenarBox.Mpeg Out -> Microsoft Mpeg2 Demux.MPEG-2 Stream",
};
const std::vector<std::string> c_halmorPreview = {
    "Deinterlace Filter.Preview -> Render.VMR Input0",
    "MAC Audio Decodec.Audio Out -> Default DirectSound Device.Audio Input pin (rendered)",
    "MAC Video Decoder.Video Out -> Deinterlace Filter.Input",
    "Microsoft Mpeg2 Demux.Audio Out -> MAC Audio Decodec.Audio In",
    "Microsoft Mpeg2 Demux.Video Out -> MAC Video Decoder.Video In",
    "orvanta Halmor Device.Mpeg Out -> Microsoft Mpeg2 Demux.MPEG-2 Stream",
};

// The record graphs. The PlenarBox shows its "Video Preview" while it
// dumps MPEG-1 and VCD, a decoded copy of the stream for the MPEG-2
// formats, and records MPEG-4 from "Video Preview"; the Halmor box always
// shows a decoded copy (Sorvadex for MPEG-1 and VCD; VCD without the
// deinterlace filter, its tee straight into the dump).
const std::vector<std::string> c_plenarDisplay = {
    "Color Converter.Out -> Orvanta Deinterlace.Input",
    "HALSwitch.Stream Out -> IVI Dump.Input",
    "Orvanta Deinterlace.Preview -> Render.VMR Input0",
    "Orvanta PlenarBox.Audio Preview -> Default DirectSound Device.Audio Input pin (rendered)",
    "Orvanta PlenarBox.Mpeg Out -> HALSwitch.Stream In",
    "Orvanta PlenarBox.Video Preview -> Color Converter.Input",
};

const std::vector<std::string> c_plenarDecoded = {
    "HALSwitch.Stream Out -> IVI Dump.Input",
    "Infinite Pin Tee Filter.Output1 -> Microsoft Mpeg2 Demux.MPEG-2 Stream",
    "Infinite Pin Tee Filter.Output2 -> HALSwitch.Stream In",
    "MAC Audio Decodec.Audio Out -> Default DirectSound Device.Audio Input pin (rendered)",
    "MAC Video Decoder.Video Out -> Orvanta Deinterlace.Input",
    "Microsoft Mpeg2 Demux.Audio Out -> MAC Audio Decodec.Audio In",
    "Microsoft Mpeg2 Demux.Video Out -> MAC Video Decoder.Video In",
    "Orvanta Deinterlace.Preview -> Render.VMR Input0",
    "Orvanta PlenarBox.Mpeg Out -> Infinite Pin Tee Filter.Input",
};

const std::vector<std::string> c_plenarMpeg4 = {
    "AVI Mux.AVI Out -> AVI Writer.in",
    "Color Converter.Out -> Video SmartTee.Input",
    "Deinterlace Filter.Preview -> Render.VMR Input0",
    "Orvanta PlenarBox.Audio Preview -> Audio SmartTee.Input",
    "Orvanta PlenarBox.Video Preview -> Color Converter.Input",
    "Video SmartTee.Capture -> XviD MPEG-4 Codec.Input",
    "Video SmartTee.Preview -> Deinterlace Filter.Input",
    "XviD MPEG-4 Codec.Output -> AVI Mux.Input 01",
};

const std::vector<std::string> c_halmorSorvadex = {
    "Demux for orvanta.Audio -> MAC Audio Decodec.Audio In",
    "Demux for orvanta.Video -> MAC Video Decoder.Video In",
    "HALSwitch.Stream Out -> IVI Dump.Input",
    "Infinite Pin Tee Filter.Output1 -> Demux for orvanta.Input",
    "Infinite Pin Tee Filter.Output2 -> HALSwitch.Stream In",
    "MAC Audio Decodec.Audio Out -> DirectSound Filter.Audio Input pin (rendered)",
    "MAC Video Decoder.Video Out -> Orvanta Deinterlace.Input",
    "Orvanta Deinterlace.Preview -> Render.VMR Input0",
    "orvanta Halmor Device.Mpeg Out -> Infinite Pin Tee Filter.Input",
};

const std::vector<std::string> c_halmorDecoded = {
    "HALSwitch.Stream Out -> IVI Dump.Input",
    "Infinite Pin Tee Filter.Output1 -> Microsoft Mpeg2 Demux.MPEG-2 Stream",
    "Infinite Pin Tee Filter.Output2 -> HALSwitch.Stream In",
    "MAC Audio Decodec.Audio Out -> DirectSound Filter.Audio Input pin (rendered)",
    "MAC Video Decoder.Video Out -> Orvanta Deinterlace.Input",
    "Microsoft Mpeg2 Demux.Audio Out -> MAC Audio Decodec.Audio In",
    "Microsoft Mpeg2 Demux.Video Out -> MAC Video Decoder.Video In",
    "Orvanta Deinterlace.Preview -> Render.VMR Input0",
    "orvanta Halmor Device.Mpeg Out -> Infinite Pin Tee Filter.Input",
};

const std::vector<std::string> c_halmorVcd = {
    "Demux for orvanta.Audio -> MAC Audio Decodec.Audio In",
    "Demux for orvanta.Video -> MAC Video Decoder.Video In",
    "Infinite Pin Tee Filter.Output1 -> Demux for orvanta.Input",
    "Infinite Pin Tee Filter.Output2 -> IVI Dump.Input",
    "MAC Audio Decodec.Audio Out -> Default DirectSound Device.Audio Input pin (rendered)",
    "MAC Video Decoder.Video Out -> Render.VMR Input0",
    "orvanta Halmor Device.Mpeg Out -> Infinite Pin Tee Filter.Input",
};

// The PlenarBox records every box-encoded format and MPEG-4 (view size 1:
// 640 wide); a refusal builds the preview twice.
const RecordCase c_plenarCases[] = {
    {TVRF_AVI, "", "连接失败", {&c_size640, &c_size640, &c_size640}, c_plenarPreview},
    {TVRF_MPEG1, "box_m1v_mpeg1.mpg", NULL, {&c_mpeg1}, c_plenarDisplay},
    {TVRF_MPEG2, "box_m2v_mpeg2.mpg", NULL, {&c_mpeg2}, c_plenarDecoded},
    {TVRF_MPEG4, "box_mpeg4.avi", NULL, {&c_size352}, c_plenarMpeg4},
    {TVRF_VCD, "box_m1v_vcd.mpg", NULL, {&c_vcd}, c_plenarDisplay},
    {TVRF_SVCD, "box_m2v_svcd.mpg", NULL, {&c_svcd}, c_plenarDecoded},
    {TVRF_DVD, "box_m2v_dvd.mpg", NULL, {&c_dvd, &c_size720}, c_plenarDecoded},
    {TVRF_HIDVD, "", "设置失败", {&c_size640, &c_size640}, c_plenarPreview},
    {TVRF_NONE, "", "连接失败", {&c_size640, &c_size640, &c_size640}, c_plenarPreview},
};
// The Halmor box (view size 1: 720 wide) has no uncompressed picture for
// MPEG-4: the connect step fails rather than record nothing.
const RecordCase c_halmorCases[] = {
    {TVRF_AVI, "", "连接失败", {&c_size720, &c_size720, &c_size720}, c_halmorPreview},
    {TVRF_MPEG1, "halmor_m1v_mpeg1.mpg", NULL, {&c_mpeg1}, c_halmorSorvadex},
    {TVRF_MPEG2, "halmor_m2v_mpeg2.mpg", NULL, {&c_mpeg2}, c_halmorDecoded},
    {TVRF_MPEG4, "", "连接失败", {&c_size352, &c_size720, &c_size720}, c_halmorPreview},
    {TVRF_VCD, "halmor_m1v_vcd.mpg", NULL, {&c_vcd}, c_halmorVcd},
    {TVRF_SVCD, "halmor_m2v_svcd.mpg", NULL, {&c_svcd}, c_halmorDecoded},
    {TVRF_DVD, "halmor_m2v_dvd.mpg", NULL, {&c_dvd, &c_size720}, c_halmorDecoded},
    {TVRF_HIDVD, "", "设置失败", {&c_size720, &c_size720}, c_halmorPreview},
};

int RecordCaseRun(void* hEngine, HWND hWnd, IKavSimCapture* pControl, const RecordCase& c, int nBase) {
    const std::string strPath = c.pszFile[0] ? e2e::OutputDir() + c.pszFile : e2e::OutputDir() + "box_refused.mpg";
    DeleteFileA(strPath.c_str());
    Export_Zol_SetRecordFormat(hEngine, MMS_TUNER, c.nFormat);
    Export_Zol_SetRecordFilePath(hEngine, MMS_TUNER, strPath.c_str());
    pControl->ClearLog();
    int nStart;
    std::string strMessage;
    {
        afxtest::CMessageBoxAnswerer answer(IDOK);
        nStart = Export_Zol_StartRecord(hEngine, MMS_TUNER);
        if (c.pszMessage) e2e::WaitFor([&] { return answer.Done(); }, 5000);
        strMessage = answer.Text();
    }
    std::vector<std::string> sets;
    for (const BoxRecord* pRecord : c.records) AddRecord(*pRecord, &sets);
    if (!Same("records sent", e2e::EncoderSets(pControl), sets)) return e2e::Fail(nBase, "format %d: records", (int)c.nFormat);
    std::vector<std::string> want = c.connections;
    std::sort(want.begin(), want.end());
    if (!Same("connections", Connections(hEngine), want))
        return e2e::Fail(nBase + 8, "format %d: connections", (int)c.nFormat);
    if (c.pszMessage) {
        if (nStart != 0 || strMessage != c.pszMessage)
            return e2e::Fail(nBase + 1, "format %d: start %d, message '%s'", (int)c.nFormat, nStart, strMessage.c_str());
        if (!e2e::PreviewBack(hEngine, hWnd)) return e2e::Fail(nBase + 2, "format %d: no preview after the refusal", (int)c.nFormat);
        if (kavtest::FileSize(strPath) > 0) return e2e::Fail(nBase + 3, "format %d: a file after the refusal", (int)c.nFormat);
        return 0;
    }
    if (nStart != 1 || !strMessage.empty() || !Export_Zol_GetRecordState(hEngine, MMS_TUNER) ||
        Export_Zol_GetGraphState(hEngine, MMS_TUNER) != 1)
        return e2e::Fail(nBase + 4, "format %d: not recording (%d, '%s')", (int)c.nFormat, nStart, strMessage.c_str());
    if (!e2e::WaitFor([&] { return kavtest::FileSize(strPath) > 100000; }, 20000))
        return e2e::Fail(nBase + 5, "format %d: the file does not grow", (int)c.nFormat);
    e2e::RecordTake(strPath, 2000);
    if (Export_Zol_StopRecord(hEngine, MMS_TUNER) != 1) return e2e::Fail(nBase + 6, "format %d: stop refused", (int)c.nFormat);
    if (!e2e::PreviewBack(hEngine, hWnd)) return e2e::Fail(nBase + 7, "format %d: no preview after the stop", (int)c.nFormat);
    // An MPEG recording's stream started for the recording and for the
    // preview after it, not again while the recording stopped (a new
    // stream's first packets would end the file).
    const bool bBoxStream = c.nFormat != TVRF_AVI && c.nFormat != TVRF_MPEG4;
    if (bBoxStream && e2e::LiveStreamStarts(pControl) != 2)
        return e2e::Fail(nBase + 9, "format %d: the box's stream started %d times", (int)c.nFormat,
                         e2e::LiveStreamStarts(pControl));
    return 0;
}

// At view size 0 (352 wide) the Halmor box's preview runs through the
// Sorvadex demultiplexer, the PlenarBox's through the MPEG-2 one; both show
// the test card (the decoder scales the box's SIF pictures to the size its
// input pin announces). View size 1 again afterwards.
int SmallPreview(void* hEngine, HWND hWnd, int nKind) {
    Export_Zol_SetVidoViewSize(hEngine, MMS_TUNER, 0);
    int nCode = 0;
    e2e::CPicture shot;
    if (!Export_Zol_Run(hEngine, MMS_TUNER, 0) || BoxGraph(hEngine)->m_bSorvadex != (nKind == KSHAL_HALMOR))
        nCode = e2e::Fail(6, "preview at 352 wide");
    else if (!e2e::WaitForPicture(hEngine, MMS_TUNER, e2e::ShowsColourBars, 15000, &shot) ||
             !e2e::VideoCoversWindow(hWnd)) {
        shot.SaveBmp(e2e::OutputDir() + "box_small_wrong_" + std::to_string(nKind) + ".bmp");
        nCode = e2e::Fail(7, "no test card at 352 wide");
    }
    Export_Zol_SetVidoViewSize(hEngine, MMS_TUNER, 1);
    if (!nCode && (!Export_Zol_Run(hEngine, MMS_TUNER, 0) || !e2e::PreviewBack(hEngine, hWnd)))
        nCode = e2e::Fail(8, "no preview back at view size 1");
    return nCode;
}

// The trace lines of the Sorvadex demultiplexer's stops so far.
int SorvadexStops() {
    char szPath[MAX_PATH];
    GetModuleFileNameA(NULL, szPath, MAX_PATH);
    const std::string log = kavtest::ReadWholeFile(std::string(szPath) + ".log");
    int n = 0;
    for (size_t pos = 0; (pos = log.find("Demux for orvanta: StopReceiveData", pos)) != std::string::npos; pos++) n++;
    return n;
}

// An MPEG-1 recording on the Halmor box runs through the Sorvadex
// demultiplexer; its stop stops the demultiplexer's data once, and nothing
// after (a second start and stop of another format leave it alone).
int SorvadexStoppedOnce(void* hEngine, HWND hWnd) {
    const std::string strPath = e2e::OutputDir() + "halmor_m1v_sorvadex.mpg";
    Export_Zol_SetRecordFormat(hEngine, MMS_TUNER, TVRF_MPEG1);
    Export_Zol_SetRecordFilePath(hEngine, MMS_TUNER, strPath.c_str());
    if (Export_Zol_StartRecord(hEngine, MMS_TUNER) != 1 || !BoxGraph(hEngine)->m_bSorvadex)
        return e2e::Fail(200, "MPEG-1 not through the Sorvadex demultiplexer");
    const int nBefore = SorvadexStops();
    e2e::WaitFor([&] { return kavtest::FileSize(strPath) > 100000; }, 20000);
    e2e::RecordTake(strPath, 1500);  // over a second of the box's tone for the Linux side
    if (Export_Zol_StopRecord(hEngine, MMS_TUNER) != 1 || !e2e::PreviewBack(hEngine, hWnd) || BoxGraph(hEngine)->m_bSorvadex)
        return e2e::Fail(201, "no preview after the stop");
    if (SorvadexStops() != nBefore + 1) return e2e::Fail(202, "%d stops of the demultiplexer", SorvadexStops() - nBefore);
    Export_Zol_SetRecordFormat(hEngine, MMS_TUNER, TVRF_MPEG2);
    const std::string strAfter = e2e::OutputDir() + "halmor_m2v_after.mpg";
    Export_Zol_SetRecordFilePath(hEngine, MMS_TUNER, strAfter.c_str());
    if (Export_Zol_StartRecord(hEngine, MMS_TUNER) != 1) return e2e::Fail(203, "MPEG-2 after MPEG-1");
    e2e::WaitFor([&] { return kavtest::FileSize(strAfter) > 0; }, 20000);
    e2e::RecordTake(strAfter, 1500);
    if (Export_Zol_StopRecord(hEngine, MMS_TUNER) != 1) return e2e::Fail(203, "MPEG-2 after MPEG-1");
    if (SorvadexStops() != nBefore + 1) return e2e::Fail(204, "the demultiplexer stopped again");
    return 0;
}

// The program's trace log (DebugTrace).
std::string ProgramTrace() {
    char szModule[MAX_PATH];
    GetModuleFileNameA(NULL, szModule, MAX_PATH);
    return kavtest::ReadWholeFile(std::string(szModule) + ".log");
}

// The XviD settings go to the settings library at once: mode 1 with a
// quantizer, another mode with a bit rate; a value the library refuses
// (quantizer 0) reaches it too and is traced in the program's log, a valid
// one is not.
int Mpeg4Settings(void* hEngine, const std::string& strLog) {
    DeleteFileA(strLog.c_str());
    const size_t nTraceBefore = ProgramTrace().size();
    Export_Zol_SetMPEG4Param(hEngine, MMS_TUNER, 1, 5);
    Export_Zol_SetMPEG4Param(hEngine, MMS_TUNER, 2, 1500);
    Export_Zol_SetMPEG4Param(hEngine, MMS_DV1394, 1, 9);  // not the box's source
    if (ProgramTrace().find("SetMPEG4Param", nTraceBefore) != std::string::npos)
        return e2e::Fail(6, "valid XviD settings traced as refused");
    Export_Zol_SetMPEG4Param(hEngine, MMS_TUNER, 1, 0);
    if (!Same("XviD settings", kavstandin::ReadLines(strLog),
              {"XD_SetEncodingMode 1", "XD_SetQuantizer 5", "XD_SetEncodingMode 2", "XD_SetBitrate 1500",
               "XD_SetEncodingMode 1", "XD_SetQuantizer 0"}))
        return e2e::Fail(5, "XviD settings");
    if (ProgramTrace().find("SetMPEG4Param(1, 0): the XviD settings refuse the quantizer", nTraceBefore) ==
        std::string::npos)
        return e2e::Fail(7, "the refused quantizer is not in the program's log");
    return 0;
}

// Child (argv: box kind, the XviD settings library's log): preview, every
// record format, the XviD settings.
// A key of the box's remote control: the running preview's poller reads it
// from the box's microcontroller through property 20 and posts it to the
// notify window.
int RemoteKey(IKavSimCapture* pControl, const e2e::CVideoWindow& window) {
    const BYTE c_byKey = 0x15;
    static_cast<simhw::CSimCard*>(pControl->Card())->InjectRemoteKey(c_byKey);
    bool bPosted = e2e::WaitFor(
        [&] {
            for (const e2e::CVideoWindow::Message& m : window.Received(WM_REMOTE_KEY, WM_REMOTE_KEY))
                if (m.wParam == c_byKey) return true;
            return false;
        },
        10000);
    return bPosted ? 0 : e2e::Fail(5, "the remote's key does not reach the window");
}

KAV_TEST_CHILD(box_e2e_record) {
    if (argc < 2) return 2;
    const int nKind = atoi(argv[0]);
    e2e::CVideoWindow window;
    HWND hWnd = window.GetHwnd();
    void* hEngine = e2e::OpenTunerPreview(hWnd, 57750);
    if (!hEngine) return 1;
    int nCode = 0;
    IKavSimCapture* pControl = BoxControl(hEngine);
    if (!pControl || Export_Zol_GetHALChipType(hEngine, MMS_TUNER) != nKind) nCode = e2e::Fail(3, "not the box graph");
    if (!nCode && !Same("preview", Connections(hEngine), nKind == KSHAL_PLENARBOX ? c_plenarPreview : c_halmorPreview))
        nCode = e2e::Fail(4, "preview connections");
    if (!nCode) nCode = RemoteKey(pControl, window);
    const RecordCase* pCases = nKind == KSHAL_PLENARBOX ? c_plenarCases : c_halmorCases;
    const int nCases = nKind == KSHAL_PLENARBOX ? (int)(sizeof(c_plenarCases) / sizeof(c_plenarCases[0]))
                                                : (int)(sizeof(c_halmorCases) / sizeof(c_halmorCases[0]));
    if (!nCode) nCode = SmallPreview(hEngine, hWnd, nKind);
    if (!nCode) nCode = Mpeg4Settings(hEngine, argv[1]);
    Export_Zol_SetMPeg4Size(hEngine, MMS_TUNER, 352, 288);
    for (int i = 0; !nCode && i < nCases; i++) nCode = RecordCaseRun(hEngine, hWnd, pControl, pCases[i], 10 * (i + 1));
    if (!nCode && nKind == KSHAL_HALMOR) nCode = SorvadexStoppedOnce(hEngine, hWnd);
    // Started and stopped before the box sent anything.
    if (!nCode)
        nCode = e2e::RecordStoppedBeforeData(hEngine, MMS_TUNER, TVRF_DVD,
                                             e2e::OutputDir() + (nKind == KSHAL_HALMOR ? "halmor" : "box") + "_nodata_dvd.mpg",
                                             [pControl](bool bHold) { pControl->HoldData(bHold ? TRUE : FALSE); }, 210);
    if (pControl) pControl->Release();
    Export_Zol_Stop(hEngine, MMS_TUNER, 1);
    Export_Zol_DestoryMediaPlayer(hEngine);
    return nCode;
}

// Child (argv: box kind): recordings go on in a second file given while
// they record, as a split at the maximum length gives it, in every graph the
// boxes record through (the box's MPEG formats with the PlenarBox's "Video
// Preview" shown, the Halmor box's MPEG-1 and VCD through the Sorvadex
// demultiplexer; MPEG-4 through XviD on the PlenarBox, which the Halmor box
// cannot connect). The record graph runs again in the new file: the box's
// stream starts again for the second file, once, and the Sorvadex
// demultiplexer's data are not stopped for it; the files' durations go to
// split.txt for check_split.py.
KAV_TEST_CHILD(box_e2e_split) {
    if (argc < 1) return 2;
    const int nKind = atoi(argv[0]);
    e2e::CVideoWindow window;
    HWND hWnd = window.GetHwnd();
    void* hEngine = e2e::OpenTunerPreview(hWnd, 57750);
    if (!hEngine) return 1;
    IKavSimCapture* pControl = BoxControl(hEngine);
    int nCode = pControl && Export_Zol_GetHALChipType(hEngine, MMS_TUNER) == nKind ? 0 : e2e::Fail(3, "not the box graph");
    const struct {
        TVRecordFormat nFormat;
        const char* pszName;
    } c_formats[] = {{TVRF_MPEG1, "mpeg1"}, {TVRF_MPEG2, "mpeg2"}, {TVRF_VCD, "vcd"},
                     {TVRF_SVCD, "svcd"},   {TVRF_DVD, "dvd"},     {TVRF_MPEG4, "mpeg4"}};
    const std::string strPrefix = nKind == KSHAL_PLENARBOX ? "box_split_" : "halmor_split_";
    for (int i = 0; !nCode && i < (int)(sizeof(c_formats) / sizeof(c_formats[0])); i++) {
        const TVRecordFormat nFormat = c_formats[i].nFormat;
        if (nFormat == TVRF_MPEG4 && nKind != KSHAL_PLENARBOX) continue;
        const char* pszExt = nFormat == TVRF_MPEG4 ? ".avi" : ".mpg";
        const std::string strFirst = strPrefix + c_formats[i].pszName + "_1" + pszExt;
        const std::string strSecond = strPrefix + c_formats[i].pszName + "_2" + pszExt;
        pControl->ClearLog();
        const int nSorvadexStops = SorvadexStops();
        nCode = e2e::RecordIntoTwoFiles(hEngine, MMS_TUNER, nFormat, strFirst.c_str(), strSecond.c_str(), 10 * (i + 1));
        // The box's stream: for the first file, the second, the preview after.
        if (!nCode && nFormat != TVRF_MPEG4 && e2e::LiveStreamStarts(pControl) != 3)
            nCode = e2e::Fail(10 * (i + 1) + 8, "%s: the box's stream started %d times", strFirst.c_str(),
                              e2e::LiveStreamStarts(pControl));
        const bool bSorvadex = nKind == KSHAL_HALMOR && (nFormat == TVRF_MPEG1 || nFormat == TVRF_VCD);
        if (!nCode && SorvadexStops() != nSorvadexStops + (bSorvadex ? 1 : 0))
            nCode = e2e::Fail(10 * (i + 1) + 9, "%s: %d stops of the Sorvadex demultiplexer's data", strFirst.c_str(),
                              SorvadexStops() - nSorvadexStops);
    }
    if (pControl) pControl->Release();
    Export_Zol_Stop(hEngine, MMS_TUNER, 1);
    Export_Zol_DestoryMediaPlayer(hEngine);
    return nCode;
}

// The time-shift graphs: the box's stream through the buffer into the
// demultiplexer, decoded, the sound on the time-shift graph's own renderer.
// (The PlenarBox keeps its graph, so its preview renderer stays beside it,
// unconnected; the Halmor box's graph is made anew with its preview filters.)
const std::vector<std::string> c_plenarTimeShift = {
    "MAC Audio Decodec.Audio Out -> Default DirectSound Device 0001.Audio Input pin (rendered)",
    "MAC Video Decoder.Video Out -> Orvanta Deinterlace.Input",
    "Microsoft Mpeg2 Demux.Audio Out -> MAC Audio Decodec.Audio In",
    "Microsoft Mpeg2 Demux.Video Out -> MAC Video Decoder.Video In",
    "Orvanta Deinterlace.Preview -> Render.VMR Input0",
    "Orvanta PlenarBox.Mpeg Out -> Time Shift for orvanta.XForm In",
    "Time Shift for orvanta.XForm Out -> Microsoft Mpeg2 Demux.MPEG-2 Stream",
};
const std::vector<std::string> c_halmorTimeShift = {
    "Deinterlace Filter.Preview -> Render.VMR Input0",
    "MAC Audio Decodec.Audio Out -> Default DirectSound Device 0001.Audio Input pin (rendered)",
    "MAC Video Decoder.Video Out -> Deinterlace Filter.Input",
    "Microsoft Mpeg2 Demux.Audio Out -> MAC Audio Decodec.Audio In",
    "Microsoft Mpeg2 Demux.Video Out -> MAC Video Decoder.Video In",
    "Time Shift for orvanta.XForm Out -> Microsoft Mpeg2 Demux.MPEG-2 Stream",
    "orvanta Halmor Device.Mpeg Out -> Time Shift for orvanta.XForm In",
};

// The graph's clock is the time-shift graph's own (connected) sound renderer.
bool ClockIsTheTimeShiftRenderer(void* hEngine) {
    CPlenarBoxGraph* pGraph = BoxGraph(hEngine);
    if (!pGraph || !pGraph->m_pTimeShiftSound || !pGraph->m_core.m_graph.GetGraph()) return false;
    kavstandin::ComPtr<IMediaFilter> pMedia;
    kavstandin::ComPtr<IReferenceClock> pClock, pRenderer;
    if (FAILED(pGraph->m_core.m_graph.GetGraph()->QueryInterface(IID_IMediaFilter, (void**)&pMedia)) ||
        FAILED(pMedia->GetSyncSource(&pClock)) || !pClock.p ||
        FAILED(pGraph->m_pTimeShiftSound->GetFilter()->QueryInterface(IID_IReferenceClock, (void**)&pRenderer)))
        return false;
    return pClock.p == pRenderer.p;
}

// Child (argv: box kind): the time shift's buffer grows, its positions
// move, the stop brings the live picture back.
KAV_TEST_CHILD(box_e2e_time_shift) {
    if (argc < 1) return 2;
    e2e::CVideoWindow window;
    HWND hWnd = window.GetHwnd();
    void* hEngine = e2e::OpenTunerPreview(hWnd, 57750);
    if (!hEngine) return 1;
    const std::string strBuffer = e2e::OutputDir() + "box_timeshift_" + argv[0] + ".buf";
    DeleteFileA(strBuffer.c_str());
    int nCode = 0;
    do {
        Export_Zol_SetTFFilePath(hEngine, MMS_TUNER, strBuffer.c_str());
        if (!Export_Zol_SetTFSpace(hEngine, MMS_TUNER, 1200) ||
            Export_Zol_GetTFBufFileSize(hEngine, MMS_TUNER) != (4500 + 224) * 1200L) {
            nCode = e2e::Fail(2, "buffer length");
            break;
        }
        if (!Export_Zol_StartTimeShift(hEngine, MMS_TUNER) || !Export_Zol_GetTFState(hEngine, MMS_TUNER)) {
            nCode = e2e::Fail(3, "StartTimeShift refused");
            break;
        }
        if (!Same("time shift", Connections(hEngine), atoi(argv[0]) == KSHAL_PLENARBOX ? c_plenarTimeShift : c_halmorTimeShift)) {
            nCode = e2e::Fail(8, "time-shift connections");
            break;
        }
        if (!ClockIsTheTimeShiftRenderer(hEngine)) {
            nCode = e2e::Fail(9, "the graph's clock is not the time-shift renderer's");
            break;
        }
        if (!e2e::WaitFor([&] { return kavtest::FileSize(strBuffer) > 100000; }, 20000)) {
            nCode = e2e::Fail(4, "the buffer does not grow");
            break;
        }
        __int64 llWrite = 0, llRead = 0, llTotal = 0;
        if (!Export_Zol_GetTFCurWritePos(hEngine, MMS_TUNER, llWrite) || llWrite <= 0 ||
            !Export_Zol_GetTFCurReadPos(hEngine, MMS_TUNER, llRead) || llRead > llWrite ||
            !Export_Zol_GetTFTotalSize(hEngine, MMS_TUNER, llTotal) || llTotal != (4500LL * 1000 / 8 + 28000) * 1200) {
            nCode = e2e::Fail(5, "positions: write %lld, read %lld, total %lld", (long long)llWrite, (long long)llRead,
                              (long long)llTotal);
            break;
        }
        if (Export_Zol_GetGraphState(hEngine, MMS_TUNER) != 1 ||
            !e2e::WaitForPicture(hEngine, MMS_TUNER, e2e::ShowsVideo, 15000)) {
            nCode = e2e::Fail(6, "no video while shifting");
            break;
        }
        if (Export_Zol_StopTimeShift(hEngine, MMS_TUNER) != 1 || Export_Zol_GetTFState(hEngine, MMS_TUNER) ||
            !e2e::PreviewBack(hEngine, hWnd)) {
            nCode = e2e::Fail(7, "no live picture after the stop");
            break;
        }
        // Not kept: the buffer and its index go with the stop.
        const std::string strIndex = strBuffer.substr(0, strBuffer.size() - 4) + ".idx";
        if (kavtest::FileExists(strBuffer) || kavtest::FileExists(strIndex))
            nCode = e2e::Fail(10, "the buffer stays after the stop");
    } while (false);
    Export_Zol_Stop(hEngine, MMS_TUNER, 1);
    Export_Zol_DestoryMediaPlayer(hEngine);
    DeleteFileA(strBuffer.c_str());
    return nCode;
}

}  // namespace

TEST(EncoderBoxes, RecordEveryFormat) {
    const std::string strLog = e2e::OutputDir() + "galtrex.log";
    CStandinSettings galtrex("Galtrex");
    ASSERT_TRUE(galtrex.SetString("LogFile", strLog));
    // Each box's round gets the watchdog's whole per-test time.
    kavtest::WatchdogActivity("EncoderBoxes.RecordEveryFormat on the PlenarBox");
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Orvanta PlenarBox"));
    EXPECT_EQ(0, kavtest::RunChild("box_e2e_record", {"2", strLog}, 170000));
    kavtest::WatchdogActivity("EncoderBoxes.RecordEveryFormat on the Halmor box");
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"orvanta Halmor Device"));
    EXPECT_EQ(0, kavtest::RunChild("box_e2e_record", {"3", strLog}, 170000));
    SelectSimCaptureFamily(NULL);
    galtrex.SetString("LogFile", "");
}

TEST(EncoderBoxes, ARecordingGoesOnInASecondFileGivenWhileItRecords) {
    kavtest::WatchdogActivity("EncoderBoxes.ARecordingGoesOnInASecondFileGivenWhileItRecords on the PlenarBox");
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Orvanta PlenarBox"));
    EXPECT_EQ(0, kavtest::RunChild("box_e2e_split", {"2"}, 170000));
    kavtest::WatchdogActivity("EncoderBoxes.ARecordingGoesOnInASecondFileGivenWhileItRecords on the Halmor box");
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"orvanta Halmor Device"));
    EXPECT_EQ(0, kavtest::RunChild("box_e2e_split", {"3"}, 170000));
    SelectSimCaptureFamily(NULL);
}

TEST(EncoderBoxes, TimeShift) {
    kavtest::WatchdogActivity("EncoderBoxes.TimeShift on the PlenarBox");
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Orvanta PlenarBox"));
    EXPECT_EQ(0, kavtest::RunChild("box_e2e_time_shift", {"2"}, 170000));
    kavtest::WatchdogActivity("EncoderBoxes.TimeShift on the Halmor box");
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"orvanta Halmor Device"));
    EXPECT_EQ(0, kavtest::RunChild("box_e2e_time_shift", {"3"}, 170000));
    SelectSimCaptureFamily(NULL);
}
