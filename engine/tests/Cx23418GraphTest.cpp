// The CX23418 card graph: its step tables, settings and defaults, capture
// sizes, profiles and the DVD parameter record as property writes; on the
// prefix's simulated Raptor card (each look in a fresh process) detection
// by the graph and by the capture engine, both preview paths connected pin
// by pin, the filters a recording's end leaves, the input formats of the
// capture sizes, the 3D comb switch, input routing, the tuner's country and
// a mute query that leaves the graph alone.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "CaptureEngine.h"
#include "CardGraphRoute.h"
#include "CardGraphTestSupport.h"
#include "Cx23418Graph.h"
#include "DebugTrace.h"
#include "EngineApi.h"
#include "KavSimCapture.h"
#include "SimCaptureFamily.h"
#include "TunerBase.h"
#include "TestSupport.h"

static_assert(OffersGetHALChipType<CCx23418Graph>::value && OffersSetCustionRecFormatParam<CCx23418Graph>::value &&
                  OffersSetMPEG4AudioCode<CCx23418Graph>::value && OffersSetMPEG4Param<CCx23418Graph>::value &&
                  OffersGetVideoStandard<CCx23418Graph>::value && OffersSetDVDParam<CCx23418Graph>::value &&
                  OffersSet3DComb<CCx23418Graph>::value,
              "the CX23418 graph's encoder operations are routed");
static_assert(!OffersGetCardType<CCx23418Graph>::value && !OffersIs7134Card<CCx23418Graph>::value,
              "the CX23418 graph answers the SAA713x queries with the engine's values");

namespace {

using namespace cardtest;

const wchar_t c_szRaptor[] = L"Conexant Raptor Video Capture";

// "Filter.Pin" of the pin connected to a wrapper's named pin; "" when none.
std::string PeerOf(CFilterWrapper* pWrapper, const char* pszPin) {
    if (!pWrapper || !pWrapper->GetFilter()) return "(no filter)";
    IPin* pPin = NULL;
    WCHAR wszPin[64];
    MultiByteToWideChar(CP_ACP, 0, pszPin, -1, wszPin, 64);
    if (FAILED(pWrapper->GetFilter()->FindPin(wszPin, &pPin))) return "(no pin)";
    IPin* pPeer = NULL;
    std::string text;
    if (SUCCEEDED(pPin->ConnectedTo(&pPeer)) && pPeer) {
        PIN_INFO info = {};
        pPeer->QueryPinInfo(&info);
        FILTER_INFO finfo = {};
        if (info.pFilter) info.pFilter->QueryFilterInfo(&finfo);
        char szFilter[128] = "", szPin[128] = "";
        WideCharToMultiByte(CP_ACP, 0, finfo.achName, -1, szFilter, sizeof(szFilter), NULL, NULL);
        WideCharToMultiByte(CP_ACP, 0, info.achName, -1, szPin, sizeof(szPin), NULL, NULL);
        text = std::string(szFilter) + "." + szPin;
        if (finfo.pGraph) finfo.pGraph->Release();
        if (info.pFilter) info.pFilter->Release();
        pPeer->Release();
    }
    pPin->Release();
    return text;
}

int Fail(int nCode, const std::string& text) {
    printf("check %d: %s\n", nCode, text.c_str());
    fflush(stdout);
    return nCode;
}

// Child: detection with the preview filters and the card's identity, 20;
// refused with no filter left, 10.
KAV_TEST_CHILD(cx23418_detect) {
    ComApartment com;
    CCx23418Graph graph;
    int nCode = 20;
    if (!graph.Detect()) {
        nCode = CountFilters(graph) == 0 && !graph.IsHaveCard() && graph.GetHALChipType() == KSHAL_NONE ? 10 : 3;
    } else if (!graph.m_pCapture || !graph.m_core.m_pAudioCapture || !graph.m_pRenderer || !graph.m_pDeinterlace ||
               !graph.m_pSound || !graph.m_pDemux || !graph.m_pVideoDecoder || !graph.m_pAudioDecoder) {
        nCode = Fail(4, "preview filters missing");
    } else if (strcmp(graph.m_pRenderer->GetName(), "Render") != 0 ||
               strcmp(graph.m_pDeinterlace->GetName(), "Orvanta Deinterlace") != 0 ||
               strcmp(graph.m_pSound->GetName(), "Default DirectSound Device") != 0 ||
               strcmp(graph.m_pDemux->GetName(), "Microsoft Mpeg2 Demux") != 0 ||
               strcmp(graph.m_pVideoDecoder->GetName(), "MAC Video Decoder") != 0 ||
               strcmp(graph.m_pAudioDecoder->GetName(), "MAC Audio Decodec") != 0 ||
               strcmp(graph.m_core.m_pAudioCapture->GetName(), "AudioDevice") != 0) {
        nCode = Fail(5, "graph names");
    } else if (graph.GetHALChipType() != KSHAL_CX23418 || !graph.bHALCard() || !graph.bHaveTune() ||
               graph.GetVideoStandard() != AnalogVideo_PAL_D || graph.GetMode() != 0 ||
               graph.GetRecordFormat() != TVRF_NONE) {
        nCode = Fail(6, "identity");
    }
    graph.FreeDeviceLists();
    graph.Close();
    if (nCode == 20 && (graph.IsHaveCard() || CountFilters(graph) != 0)) nCode = 7;
    return nCode;
}

// Child: the preview at 640 comes back through the encoder and the
// demultiplexer; at 352 it takes the capture pin through the colour
// converter while the encoder runs into the null renderer.
KAV_TEST_CHILD(cx23418_preview_paths) {
    ComApartment com;
    CCx23418Graph graph;
    if (!graph.Detect()) return 2;
    int nCode = 0;
    if (!graph.Run(0, 0)) return Fail(10, "the 640 preview does not run");
    const struct {
        CFilterWrapper* pFilter;
        const char* pszPin;
        const char* pszPeer;
    } encoderPath[] = {
        {graph.m_pCapture, "656", "Conexant Raptor Encoder.656"},
        {graph.m_pEncoder, "MPEG", "Microsoft Mpeg2 Demux.MPEG-2 Stream"},
        {graph.m_pDemux, "Video Out", "MAC Video Decoder.Video In"},
        {graph.m_pDemux, "Audio Out", "MAC Audio Decodec.Audio In"},
        {graph.m_pVideoDecoder, "Video Out", "Orvanta Deinterlace.Input"},
        {graph.m_pDeinterlace, "Preview", "Render.VMR Input0"},
        {graph.m_pAudioDecoder, "Audio Out", "Default DirectSound Device.Audio Input pin (rendered)"},
        {graph.m_pCapture, "Capture", ""},
    };
    for (const auto& c : encoderPath)
        if (!nCode && PeerOf(c.pFilter, c.pszPin) != c.pszPeer)
            nCode = Fail(11, std::string(c.pszPin) + " -> '" + PeerOf(c.pFilter, c.pszPin) + "'");
    if (!nCode && (graph.m_core.m_nCaptureWidth != 640 || graph.m_core.m_nCaptureHeight != 576))
        nCode = Fail(12, "capture size");
    kavtest::PumpMessages(1000);
    if (!nCode && graph.GetGraphState() != GRAPH_RUNNING) nCode = Fail(13, "not running");

    graph.SetDefaultViewSize(0);
    if (!nCode && !graph.Run(0, 0)) nCode = Fail(20, "the 352 preview does not run");
    const struct {
        CFilterWrapper* pFilter;
        const char* pszPin;
        const char* pszPeer;
    } directPath[] = {
        {graph.m_pCapture, "Capture", "Color Convert.Input"},
        {graph.m_pColorConvert, "Out", "Orvanta Deinterlace.Input"},
        {graph.m_pDeinterlace, "Preview", "Render.VMR Input0"},
        {graph.m_pCapture, "Audio Out", "Default DirectSound Device.Audio Input pin (rendered)"},
        {graph.m_pCapture, "656", "Conexant Raptor Encoder.656"},
        {graph.m_pEncoder, "MPEG", "NULL Render.In"},
    };
    for (const auto& c : directPath)
        if (!nCode && PeerOf(c.pFilter, c.pszPin) != c.pszPeer)
            nCode = Fail(21, std::string(c.pszPin) + " -> '" + PeerOf(c.pFilter, c.pszPin) + "'");
    if (!nCode && (graph.m_core.m_nCaptureWidth != 352 || graph.m_core.m_nCaptureHeight != 288))
        nCode = Fail(22, "capture size");
    kavtest::PumpMessages(1000);
    if (!nCode && graph.GetGraphState() != GRAPH_RUNNING) nCode = Fail(23, "not running");
    graph.Stop(1);
    graph.FreeDeviceLists();
    graph.Close();
    return nCode;
}

// The encoder's property writes logged since the last clear, as
// "id, size, bytes -> result" lines.
std::string EncoderSets(IKavSimCapture* pControl) {
    std::string lines = LogLines(pControl, "IKsPropertySet::Set (encoder)("), out;
    const size_t cchPrefix = strlen("IKsPropertySet::Set (encoder)(");
    for (size_t pos = 0; pos < lines.size();) {
        size_t end = lines.find('\n', pos);
        std::string line = lines.substr(pos + cchPrefix, end - pos - cchPrefix);
        size_t close = line.find(')');
        out += line.substr(0, close) + line.substr(close + 1) + "\n";
        pos = end + 1;
    }
    return out;
}

// The 3D comb switch the capture filter holds (property 0 of its set).
long CombSwitch(CFilterWrapper* pCapture) {
    static const GUID kSet = {0xacbfd244, 0x0962, 0x4fbc, {0xb8, 0x55, 0x2f, 0x2b, 0xd8, 0x0d, 0x50, 0x83}};
    IKsPropertySet* pSet = NULL;
    if (!pCapture || FAILED(pCapture->GetFilter()->QueryInterface(IID_IKsPropertySet, (void**)&pSet))) return -1;
    DWORD dwValue = 0, dwInstance = 0, cb = 0;
    HRESULT hr = pSet->Get(kSet, 0, &dwInstance, sizeof(dwInstance), &dwValue, sizeof(dwValue), &cb);
    pSet->Release();
    return SUCCEEDED(hr) ? (long)dwValue : -1;
}

// "<fourcc> <width>x<height>" of the capture pin's format.
std::string CaptureFormatText(CCx23418Graph& graph) {
    CaptureFormatInfo info;
    if (FAILED(graph.m_pCapture->GetCaptureFormat(&info, 1))) return "(none)";
    char sz[64];
    snprintf(sz, sizeof(sz), "%d %ldx%ld", info.nFormatId, info.bmiHeader.biWidth, labs(info.bmiHeader.biHeight));
    return sz;
}

// Child: the capture sizes' input formats: CIF (a mapped 352 by 288 or 240
// or 320 by 240, and a request of 320 by 240) as 'CFX1' (encoder property
// 9 = 11, capture format 7), the others as
// 'CFX2' (10, format 8); the "656" pin follows. A 704- or 720-wide picture
// below 480 lines on PAL-D is set 352 lines high. The encoder's input size
// of a record graph sets the same capture formats.
KAV_TEST_CHILD(cx23418_input_formats) {
    ComApartment com;
    CCx23418Graph graph;
    if (!graph.Detect()) return 2;
    IKavSimCapture* pControl = ControlOf(graph.m_pCapture);
    if (!pControl) return 3;
    const struct {
        int cx, cy;
        long lStandard;
        const char* pszFormat;
        const char* pszSets;
        const char* pszPort;
    } cases[] = {
        {320, 240, AnalogVideo_PAL_D, "7 352x288", "9, 4, 0b000000 -> 0x00000000\n", "CXF1 352x288"},
        {640, 480, AnalogVideo_PAL_D, "8 640x576", "9, 4, 0a000000 -> 0x00000000\n", "CXF2 640x576"},
        {704, 288, AnalogVideo_PAL_D, "8 704x352", "9, 4, 0a000000 -> 0x00000000\n", "CXF2 704x352"},
        {720, 200, AnalogVideo_PAL_D, "8 720x352", "9, 4, 0a000000 -> 0x00000000\n", "CXF2 720x352"},
        {320, 240, AnalogVideo_NTSC_M, "7 352x240", "9, 4, 0b000000 -> 0x00000000\n", "CXF1 352x240"},
        {704, 288, AnalogVideo_NTSC_M, "8 720x240", "9, 4, 0a000000 -> 0x00000000\n", "CXF2 720x240"},
        // Other 320-wide requests below 480 lines: CIF where they map to
        // 320 by 240 (525 lines), not where they map to 320 by 288.
        {320, 200, AnalogVideo_NTSC_M, "7 352x240", "9, 4, 0b000000 -> 0x00000000\n", "CXF1 352x240"},
        {320, 288, AnalogVideo_PAL_D, "8 320x288", "9, 4, 0a000000 -> 0x00000000\n", "CXF2 320x288"},
        {352, 288, AnalogVideo_PAL_D, "7 352x288", "9, 4, 0b000000 -> 0x00000000\n", "CXF1 352x288"},
    };
    int nCode = 0;
    for (const auto& c : cases) {
        graph.m_lTunerStandard = c.lStandard;
        pControl->ClearLog();
        if (!graph.SetCaptureSize(c.cx, c.cy)) nCode = Fail(10, "refused");
        std::string port = LogLines(pControl, "IAMStreamConfig::SetFormat (656)(");
        if (!nCode && CaptureFormatText(graph) != c.pszFormat) nCode = Fail(11, CaptureFormatText(graph));
        if (!nCode && EncoderSets(pControl) != c.pszSets) nCode = Fail(12, EncoderSets(pControl));
        if (!nCode && port.find(c.pszPort) == std::string::npos) nCode = Fail(13, port);
        // A record or time-shift graph takes the same sizes as CIF.
        if (!nCode && !graph.SetEncoderInputSize(c.cx, c.cy)) nCode = Fail(14, "refused for the encoder");
        if (!nCode && CaptureFormatText(graph) != c.pszFormat) nCode = Fail(15, CaptureFormatText(graph));
        if (nCode) break;
    }
    pControl->Release();
    graph.FreeDeviceLists();
    graph.Close();
    return nCode;
}

// Child: a switch to the tuner gives the decoder the tuner's stored standard
// and sets the stored capture size again; the tuner's own standard stays
// what it was (SetMode gives the tuner its standard).
KAV_TEST_CHILD(cx23418_video_standard) {
    ComApartment com;
    CCx23418Graph graph;
    if (!graph.Detect()) return 2;
    IKavSimCapture* pControl = ControlOf(graph.m_pCapture);
    CTunerBase* pTuner = graph.m_pCapture->GetTuner();
    if (!pControl || !pTuner) return 3;
    int nCode = 0;
    graph.m_pCapture->SetTunerStandard(AnalogVideo_NTSC_M);
    graph.SetTunerVideoStandard(MMS_TUNER, AnalogVideo_PAL_I);
    graph.m_core.m_nCaptureWidth = 720;
    graph.m_core.m_nCaptureHeight = 576;
    pControl->ClearLog();
    graph.SwitchSourVideo(MMS_TUNER);
    const std::string decoder = LogLines(pControl, "IAMAnalogVideoDecoder::put_TVFormat");
    if (decoder != "IAMAnalogVideoDecoder::put_TVFormat(0x256) -> 0x00000000\n") nCode = Fail(10, decoder);
    if (!nCode && CaptureFormatText(graph) != "8 720x576") nCode = Fail(11, CaptureFormatText(graph));
    if (!nCode && pTuner->m_nVideoStandard != AnalogVideo_NTSC_M)
        nCode = Fail(12, "tuner standard " + std::to_string(pTuner->m_nVideoStandard));
    pControl->Release();
    graph.FreeDeviceLists();
    graph.Close();
    return nCode;
}

// Child: the 3D comb filter is on only for S-Video or composite with NTSC-M
// as that input's standard and the switch set.
KAV_TEST_CHILD(cx23418_3dcomb) {
    ComApartment com;
    CCx23418Graph graph;
    if (!graph.Detect()) return 2;
    const struct {
        int nSource;
        long lStandard;
        BOOL bSwitch;
        long lOn;
    } cases[] = {
        {MMS_COMPOSITE, AnalogVideo_NTSC_M, TRUE, 1}, {MMS_SVIDEO, AnalogVideo_NTSC_M, TRUE, 1},
        {MMS_SVIDEO, AnalogVideo_PAL_D, TRUE, 0},     {MMS_COMPOSITE, AnalogVideo_NTSC_M, FALSE, 0},
        {MMS_TUNER, AnalogVideo_NTSC_M, TRUE, 0},     {MMS_COMPOSITE, AnalogVideo_NTSC_M_J, TRUE, 0},
    };
    int nCode = 0;
    for (const auto& c : cases) {
        graph.m_nCurrentSource = c.nSource;
        graph.m_lTunerStandard = graph.m_lCompositeStandard = graph.m_lSVideoStandard = c.lStandard;
        graph.Set3DComb(c.nSource, c.bSwitch);
        if (!graph.Apply3DComb() || CombSwitch(graph.m_pCapture) != c.lOn)
            nCode = Fail(10, "source " + std::to_string(c.nSource) + ": " + std::to_string(CombSwitch(graph.m_pCapture)));
        if (nCode) break;
    }
    graph.FreeDeviceLists();
    graph.Close();
    return nCode;
}

// Child: the encoder's sound inputs, the country on the tuner at the next
// preview, and an audio input device that cannot be read.
KAV_TEST_CHILD(cx23418_inputs) {
    ComApartment com;
    CCx23418Graph graph;
    if (!graph.Detect()) return 2;
    IKavSimCapture* pControl = ControlOf(graph.m_pCapture);
    if (!pControl) return 3;
    int nCode = 0;
    pControl->ClearLog();
    graph.RouteEncoderAudio(3);
    graph.RouteEncoderAudio(1);
    if (!nCode && LogLines(pControl, "IAMCrossbar::Route") !=
                      "IAMCrossbar::Route(1, 5) -> 0x00000000\nIAMCrossbar::Route(1, 6) -> 0x00000000\n")
        nCode = Fail(12, LogLines(pControl, "IAMCrossbar::Route"));
    // Hong Kong: 852 and PAL-I, put on the tuner once at the next preview.
    graph.SetCountryCodeByTuner(1201);
    pControl->ClearLog();
    if (!nCode && (graph.m_ulCountryCode != 852 || graph.m_lTunerStandard != AnalogVideo_PAL_I || !graph.Run(0, 0)))
        nCode = Fail(13, "country 1201");
    std::string tuner = LogLines(pControl, "IAMTVTuner::put_C");
    if (!nCode && tuner != "IAMTVTuner::put_CountryCode(852) -> 0x00000000\nIAMTVTuner::put_Channel(10, 0, 0) -> 0x00000000\n")
        nCode = Fail(14, tuner);
    pControl->ClearLog();
    graph.Run(0, 0);
    if (!nCode && !LogLines(pControl, "IAMTVTuner::put_C").empty()) nCode = Fail(15, "country put twice");
    // Any other country keeps its code with PAL-D.
    graph.SetCountryCodeByTuner(49);
    if (!nCode && (graph.m_ulCountryCode != 49 || graph.m_lTunerStandard != AnalogVideo_PAL_D || graph.m_bPreviewBuilt))
        nCode = Fail(16, "country 49");
    CAudioCaptureWrapper* pDevice = graph.m_core.m_pAudioCapture;
    graph.SetAudioDevInput("No Such Input Device");
    if (!nCode && graph.m_core.m_pAudioCapture != pDevice) nCode = Fail(17, "audio device replaced");
    pControl->Release();
    graph.Stop(1);
    graph.FreeDeviceLists();
    graph.Close();
    return nCode;
}

// Child on a card without the Raptor encoder: the input format cannot be
// written; the call answers TRUE without writing and leaves no filter.
KAV_TEST_CHILD(cx23418_no_encoder) {
    ComApartment com;
    CCx23418Graph graph;
    int nCode = graph.SetEncoderInputFormat("CFX1") ? 0 : 10;
    if (!nCode && (graph.m_pEncoder || CountFilters(graph) != 0)) nCode = 11;
    graph.Close();
    return nCode;
}

// Child: the mute query reads the mixers (argv[0]: the graph extension's
// log file; argv[1]: the name of the capture filter's sound pin). With a pin
// "Audio" it switches the graph to synchronise by stream offsets, and the
// second value is the preview sound renderer's volume: muted at -10000.
KAV_TEST_CHILD(cx23418_mute_query) {
    if (argc < 2) return 2;
    ComApartment com;
    SetEnvironmentVariableA("KAV_GRAPHEXT_LOG", argv[0]);
    CCx23418Graph graph;
    if (!graph.Detect() || !graph.m_pCapture->FindPinByName(argv[1])) return 3;
    const BOOL bAudioPin = strcmp(argv[1], "Audio") == 0;
    int nCode = 0;
    BOOL bDeviceMuted = FALSE;
    if (!graph.m_core.m_pAudioCapture || !graph.m_core.m_pAudioCapture->GetMute(&bDeviceMuted)) {
        printf("the audio capture device's mute cannot be read\n");
        nCode = 4;
    }
    if (!nCode && bAudioPin) {
        if (graph.Run(0, 0) != 1 || !graph.m_pSound || !graph.m_pSound->m_pBasicAudio) return 5;
        const struct {
            long lVolume;
            int nWant;
        } cases[] = {{-10000, 1}, {0, bDeviceMuted ? 1 : 0}, {-10000, 1}, {-2000, bDeviceMuted ? 1 : 0}};
        for (int i = 0; i < 4 && !nCode; i++) {
            graph.m_pSound->m_pBasicAudio->put_Volume(cases[i].lVolume);
            const int nGot = graph.GetVolumeMute();
            if (nGot != cases[i].nWant) {
                printf("volume %ld: %d, want %d\n", cases[i].lVolume, nGot, cases[i].nWant);
                nCode = 20 + i;
            }
        }
    } else if (!nCode) {
        graph.GetVolumeMute();
    }
    // Only a card with its own "Audio" pin switches the graph to
    // synchronise by stream offsets.
    const bool bSwitched = kavtest::ReadWholeFile(argv[0]).find("SyncUsingStreamOffset 1") != std::string::npos;
    if (!nCode && bSwitched != (bAudioPin != FALSE)) nCode = 10;
    graph.FreeDeviceLists();
    graph.Close();
    return nCode;
}

// Child: the capture engine made through the exported API keeps the CX23418
// graph (the SAA713x and CX23416 graphs were tried first and let go) and
// answers for the card's sources only; the DV source is there, the
// prefix's camcorder being plugged in.
KAV_TEST_CHILD(cx23418_engine) {
    void* hEngine = Export_Zol_CreateMediaPlayer(EMPMS_CAPTURE);
    if (!hEngine) return 2;
    int nCode = 0;
    // The SAA713x and CX23416 graphs were made, detected and let go: only
    // the CX23418 and DV graphs are kept.
    CCaptureEngine* pEngine = static_cast<CCaptureEngine*>(static_cast<CMediaEngine*>(hEngine));
    if (!pEngine->GetCx23418Graph() || !pEngine->GetDvCameraGraph() || pEngine->GetSaa713xGraph() ||
        pEngine->GetCx23416Graph() || pEngine->GetPlenarBoxGraph())
        nCode = 3;
    const MMSource sources[] = {MMS_SVIDEO, MMS_COMPOSITE, MMS_DV1394, MMS_TUNER, MMS_MEDIAFILE};
    for (MMSource s : sources) {
        bool bCard = s == MMS_SVIDEO || s == MMS_COMPOSITE || s == MMS_TUNER;
        if (Export_Zol_GetHALChipType(hEngine, s) != (bCard ? KSHAL_CX23418 : KSHAL_NONE) ||
            Export_Zol_IsHaveCard(hEngine, s) != (bCard || s == MMS_DV1394 ? 1 : 0) ||
            Export_Zol_GetCardType(hEngine, s) != DVHAL_MAKER)
            nCode = 10 + (int)s;
    }
    Export_Zol_DestoryMediaPlayer(hEngine);
    return nCode;
}

// Names of the graph's filters, sorted.
std::vector<std::string> FilterNames(CCx23418Graph& graph) {
    std::vector<std::string> names;
    for (CFilterWrapper* p = graph.m_core.m_graph.GetFilterList(); p; p = p->m_pNextInGraph) names.push_back(p->GetName());
    std::sort(names.begin(), names.end());
    return names;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& s : names) text += " '" + s + "'";
    return text;
}

// Child: the end of a recording removes the record filters and rebuilds
// the preview; only the pre-dump filter and the record colour converter (of
// a VCD recording on 625 lines) stay beside the preview's filters, and the
// next MPEG-1 start takes the pre-dump filter that stayed (argv[0]: a
// folder for the recordings).
KAV_TEST_CHILD(cx23418_stop_record) {
    if (argc < 1) return 2;
    ComApartment com;
    CCx23418Graph graph;
    if (!graph.Detect()) return 3;
    // The preview's filters: through the encoder at 640, straight from the
    // capture pin at 352; then those that stay after the recording.
    const std::vector<std::string> common = {"AudioDevice", "Conexant Raptor Encoder", "Conexant Raptor Video Capture",
                                             "Default DirectSound Device", "Orvanta Deinterlace", "Render"};
    std::vector<std::string> encoderPath = common, directPath = common;
    encoderPath.insert(encoderPath.end(), {"MAC Audio Decodec", "MAC Video Decoder", "Microsoft Mpeg2 Demux"});
    directPath.insert(directPath.end(), {"Color Convert", "NULL Render"});
    const struct {
        int nViewSize;
        int nFormat;
        const char* pszFile;
        std::vector<std::string> stay;
    } takes[] = {
        {1, TVRF_MPEG1, "take.mpg", {"PreDump"}},
        {1, TVRF_VCD, "take_vcd.mpg", {"PreDump", "Color Convert"}},
        {0, TVRF_MPEG1, "again.mpg", {"PreDump"}},
    };
    int nCode = 0;
    IBaseFilter* pPreDump = NULL;
    for (int i = 0; i < 3 && !nCode; i++) {
        graph.SetDefaultViewSize(takes[i].nViewSize);
        if (!graph.Run(0, 0)) {
            nCode = Fail(10 + i, "the preview does not run");
            break;
        }
        std::vector<std::string> want = takes[i].nViewSize ? encoderPath : directPath;
        for (const std::string& name : takes[i].stay)
            if (std::find(want.begin(), want.end(), name) == want.end()) want.push_back(name);
        std::sort(want.begin(), want.end());
        graph.SetRecordFormat(takes[i].nFormat);
        graph.SetRecordFilePath((std::string(argv[0]) + takes[i].pszFile).c_str());
        if (graph.StartRecord() != 1 || !graph.GetRecordState() || !graph.m_pPreDump) {
            nCode = Fail(20 + i, std::string(takes[i].pszFile) + ": not recording with a pre-dump filter");
            break;
        }
        // Held here, so a new filter cannot take the address of the old one.
        if (pPreDump && graph.m_pPreDump->GetFilter() != pPreDump) nCode = Fail(30 + i, "a new pre-dump filter");
        if (!pPreDump) {
            pPreDump = graph.m_pPreDump->GetFilter();
            pPreDump->AddRef();
        }
        kavtest::PumpMessages(1000);
        if (!nCode && graph.StopRecord() != 1) nCode = Fail(40 + i, "the preview does not come back");
        if (!nCode && FilterNames(graph) != want)
            nCode = Fail(50 + i, std::string(takes[i].pszFile) + ": filters" + Joined(FilterNames(graph)) +
                                     ", not" + Joined(want));
        if (!nCode && (graph.GetRecordState() || graph.m_pDump || graph.m_pHalSwitch || graph.m_pTee ||
                       graph.m_pXvid || graph.m_pAviMux || graph.m_pAviWriter || graph.m_pVideoSmartTee ||
                       graph.m_pAudioSmartTee || graph.m_pViewConvert || graph.m_pRecordDeinterlace ||
                       graph.m_pAudioCompressor))
            nCode = Fail(60 + i, "a record filter is still held");
    }
    if (pPreDump) pPreDump->Release();
    graph.Stop(1);
    graph.FreeDeviceLists();
    graph.Close();
    return nCode;
}

// Child: MPEG-4 needs an audio codec for the card's sound: with none named
// (an empty codec name) the audio Smart Tee has nothing to feed, the connect
// step fails and the preview comes back; with one named the recording runs
// (argv[0]: the output folder, with its final backslash).
KAV_TEST_CHILD(cx23418_mpeg4_audio_codec) {
    if (argc < 1) return 2;
    ComApartment com;
    CCx23418Graph graph;
    if (!graph.Detect() || !graph.Run(0, 0) || !graph.m_core.m_pAudioCapture) return 3;
    graph.SetMPeg4Size(352, 288);
    graph.SetRecordFormat(TVRF_MPEG4);
    const std::string path = std::string(argv[0]) + "codec.avi";
    int nCode = 0;
    graph.SetMPEG4AudioCode("");
    graph.SetRecordFilePath(path.c_str());
    if (graph.StartRecord() != 0 || graph.GetRecordState()) nCode = Fail(10, "recording without an audio codec");
    if (!nCode && (graph.GetGraphState() != GRAPH_RUNNING || graph.m_pAudioCompressor || graph.m_pXvid))
        nCode = Fail(11, "no preview after the failed start");
    graph.SetMPEG4AudioCode("IMA ADPCM");
    graph.SetRecordFilePath(path.c_str());
    if (!nCode && (graph.StartRecord() != 1 || !graph.GetRecordState())) nCode = Fail(12, "not recording with a codec");
    // Wine's AVI mux cannot stop before its first picture.
    for (double t0 = kavtest::NowMs(); !nCode && kavtest::FileSize(path) < 100000 && kavtest::NowMs() - t0 < 15000;)
        kavtest::PumpMessages(20);
    if (graph.GetRecordState() && graph.StopRecord() != 1 && !nCode) nCode = Fail(13, "no preview after the stop");
    DeleteFileA(path.c_str());
    graph.FreeDeviceLists();
    graph.Close();
    return nCode;
}

// Child: the step tables as recordings on the card meet them (argv[0]: the
// output folder).
KAV_TEST_CHILD(cx23418_record_table) {
    if (argc < 1) return 2;
    return CheckRecordStepTables<CCx23418Graph>(argv[0]);
}

// Child: a preview whose audio device has left the graph and cannot be
// added again (no audio input device is listed any more) still shows the
// picture, through the encoder at 640 and straight from the capture pin at
// 352: a filter that cannot be added does not end the build, only a
// connection that fails does.
KAV_TEST_CHILD(cx23418_preview_without_audio_device) {
    ComApartment com;
    CCx23418Graph graph;
    if (!DetectWithoutAudioDevice(graph)) return 2;
    int nCode = 0;
    for (int nView : {1, 0}) {
        graph.SetDefaultViewSize(nView);
        if (graph.Run(0, 0) != 1) nCode = Fail(10 + nView, "the preview does not run");
        else if (graph.m_core.m_pAudioCapture) nCode = Fail(12, "an audio device came back");
        else if (PeerOf(graph.m_pDeinterlace, "Preview") != "Render.VMR Input0")
            nCode = Fail(13, "preview -> '" + PeerOf(graph.m_pDeinterlace, "Preview") + "'");
        else if (graph.GetGraphState() != GRAPH_RUNNING)
            nCode = Fail(14, "not running");
        if (nCode) break;
    }
    graph.Stop(1);
    graph.Close();
    return nCode;
}

class Cx23418Card : public ::testing::Test {
protected:
    void TearDown() override {
        SetSimCaptureSetting(L"AudioPin", NULL);
        SelectSimCaptureFamily(NULL);
    }
};

}  // namespace

TEST_F(Cx23418Card, DetectedOnlyOnItsCard) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(c_szRaptor));
    EXPECT_EQ(20, kavtest::RunChild("cx23418_detect", {}, 60000));
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"BlackBird Video Capture"));
    EXPECT_EQ(10, kavtest::RunChild("cx23418_detect", {}, 60000));
}

TEST_F(Cx23418Card, PreviewRunsWhenItsAudioDeviceCannotBeAdded) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(c_szRaptor));
    EXPECT_EQ(0, kavtest::RunChild("cx23418_preview_without_audio_device", {}, 90000));
}

TEST_F(Cx23418Card, BothPreviewPaths) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(c_szRaptor));
    EXPECT_EQ(0, kavtest::RunChild("cx23418_preview_paths", {}, 90000));
}

TEST_F(Cx23418Card, TheEngineKeepsIt) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(c_szRaptor));
    EXPECT_EQ(0, kavtest::RunChild("cx23418_engine", {}, 60000));
}

TEST_F(Cx23418Card, FirstTableWhateverTheQualityAndNoConfigureStepForAviSvcdHidvd) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(c_szRaptor));
    std::string dir = kavtest::MakeTempDir("cx23418_table");
    EXPECT_EQ(0, kavtest::RunChild("cx23418_record_table", {dir}, 120000));
    RemoveDirectoryA(dir.c_str());
}

TEST_F(Cx23418Card, StopRecordLeavesThePreviewAndTheStayingFilters) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(c_szRaptor));
    std::string dir = kavtest::MakeTempDir("cx23418_stop_record");
    EXPECT_EQ(0, kavtest::RunChild("cx23418_stop_record", {dir}, 90000));
    for (const char* pszFile : {"take.mpg", "take_vcd.mpg", "again.mpg"}) DeleteFileA((dir + pszFile).c_str());
    RemoveDirectoryA(dir.c_str());
}

TEST_F(Cx23418Card, Mpeg4WithoutAnAudioCodecFailsAndBringsThePreviewBack) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(c_szRaptor));
    std::string dir = kavtest::MakeTempDir("cx23418_mpeg4_codec");
    EXPECT_EQ(0, kavtest::RunChild("cx23418_mpeg4_audio_codec", {dir}, 90000));
    DeleteFileA((dir + "codec.avi").c_str());
    RemoveDirectoryA(dir.c_str());
}

TEST_F(Cx23418Card, InputFormatsOfTheCaptureSizes) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(c_szRaptor));
    EXPECT_EQ(0, kavtest::RunChild("cx23418_input_formats", {}, 60000));
}

TEST_F(Cx23418Card, TunerSwitchSetsTheDecoderStandardWithoutATunerCall) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(c_szRaptor));
    EXPECT_EQ(0, kavtest::RunChild("cx23418_video_standard", {}, 60000));
}

TEST_F(Cx23418Card, CombFilterByInputAndStandard) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(c_szRaptor));
    EXPECT_EQ(0, kavtest::RunChild("cx23418_3dcomb", {}, 60000));
}

TEST_F(Cx23418Card, InputsEncoderSoundAndCountry) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(c_szRaptor));
    EXPECT_EQ(0, kavtest::RunChild("cx23418_inputs", {}, 90000));
}

TEST_F(Cx23418Card, InputFormatAnswersTrueWithoutAnEncoder) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"BlackBird Video Capture"));
    EXPECT_EQ(0, kavtest::RunChild("cx23418_no_encoder", {}, 60000));
}

// Both kinds of the card's sound pin: "Audio Out" (the mixer's line is
// read) and "Audio" (the preview sound renderer's volume is read, muted and
// not).
TEST_F(Cx23418Card, MuteQuerySynchronisesByStreamOffsetsOnlyWithAnAudioPin) {
    for (const char* pszPin : {"Audio Out", "Audio"}) {
        SCOPED_TRACE(pszPin);
        ASSERT_TRUE(SetSimCaptureSetting(L"AudioPin", strcmp(pszPin, "Audio") == 0 ? L"Audio" : NULL));
        ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(c_szRaptor));
        std::string dir = kavtest::MakeTempDir("cx23418_mute");
        std::string log = dir + "graphext.log";
        EXPECT_EQ(0, kavtest::RunChild("cx23418_mute_query", {log, pszPin}, 60000));
        DeleteFileA(log.c_str());
        RemoveDirectoryA(dir.c_str());
    }
}

// Settings and refusals without a card: record format 8 at first, values
// above 8 refused (a negative one is kept); the time-shift length from 600 s to a day (negative values refused);
// sizes at the defaults; no position and no pause without a time shift; the
// caller's record path copied; snapshots only with a show quality.
// The end of a recording leaves the record-paused flag as it was.
TEST(Cx23418Settings, StopRecordKeepsTheRecordPausedFlag) {
    ComApartment com;
    CCx23418Graph graph;
    graph.SetRecordState(0);
    ASSERT_EQ(1, graph.GetRecordPauseState());
    graph.StopRecord();
    EXPECT_EQ(1, graph.GetRecordPauseState());
    EXPECT_EQ(0, graph.GetRecordState());
}

TEST(Cx23418Settings, DefaultsAndRefusals) {
    ComApartment com;
    CCx23418Graph graph;
    EXPECT_EQ(TVRF_NONE, graph.GetRecordFormat());
    EXPECT_EQ(0, graph.SetRecordFormat(9));
    EXPECT_EQ(TVRF_NONE, graph.GetRecordFormat());
    EXPECT_EQ(1, graph.SetRecordFormat(-1));
    EXPECT_EQ(-1, graph.GetRecordFormat());
    EXPECT_EQ(1, graph.SetRecordFormat(TVRF_DVD));
    const struct {
        unsigned long ulSeconds;
        int nResult;
    } spaces[] = {{599, 0}, {600, 1}, {(unsigned long)-600, 0}, {86401, 0}, {86400, 1}, {600, 1}};
    for (const auto& c : spaces) EXPECT_EQ(c.nResult, graph.SetTFSpace(c.ulSeconds)) << c.ulSeconds;
    EXPECT_EQ(2834400, graph.GetTFBufFileSize());
    EXPECT_EQ(354300000, graph.m_core.m_timeShift.GetBufferBytes());
    graph.SetTFSpace(7300);
    EXPECT_EQ(4310650000LL, graph.m_core.m_timeShift.GetBufferBytes());
    __int64 llValue = 5;
    EXPECT_EQ(0, graph.GetTFCurWritePos(llValue));
    EXPECT_EQ(5, llValue) << "the out value is left alone";
    EXPECT_EQ(0, graph.PauseTimeShift());
    EXPECT_EQ(0, graph.GetTFState());
    graph.SetTFFilePath("C:\\tf.dat");
    graph.SetTFFilePath("");
    EXPECT_STREQ("C:\\tf.dat", (LPCSTR)graph.m_core.m_timeShift.m_strFilePath);
    EXPECT_EQ(0, graph.PauseRecord(1));
    EXPECT_EQ(0, graph.GetRecordPauseState());

    char* pszPath = new char[32];
    strcpy(pszPath, "C:\\rec.mpg");
    graph.SetRecordFilePath(pszPath);
    memset(pszPath, 'x', 31);
    delete[] pszPath;
    EXPECT_STREQ("C:\\rec.mpg", graph.m_core.RecordFilePath());

    graph.SetRecdDispQuality(1);
    EXPECT_EQ(0, graph.m_nShowQuality);
    EXPECT_EQ(0, graph.SnapToFile(NULL, "C:\\x.bmp", 1, 80));
    graph.SetRecdDispQuality(GOODDISPLAY_GOOD);
    EXPECT_EQ(1, graph.m_nShowQuality);
    // The MPEG-4 rate values are only kept (mode 1 and value 7 at first).
    EXPECT_EQ(1u, graph.m_nMpeg4Mode);
    EXPECT_EQ(7u, graph.m_nMpeg4Value);
    graph.SetMPEG4Param(0, 1500);
    EXPECT_EQ(0u, graph.m_nMpeg4Mode);
    EXPECT_EQ(1500u, graph.m_nMpeg4Value);
    EXPECT_EQ(KSHAL_NONE, graph.GetHALChipType());
    EXPECT_EQ(-1, graph.GetDataSignal());
    EXPECT_EQ(0, graph.MuteCard(1));
}

// The read and write positions, the buffer length and the read position's
// move are traced "Start ..." and "End ..." around the query, with or without
// a time shift; the total size is not.
TEST(Cx23418Settings, PositionQueriesAreTraced) {
    ComApartment com;
    CCx23418Graph graph;
    DebugTrace("CX23418 position queries follow");
    char szModule[MAX_PATH];
    GetModuleFileNameA(NULL, szModule, MAX_PATH);
    std::string log = std::string(szModule) + ".log";
    const size_t nBefore = kavtest::ReadWholeFile(log).size();
    ASSERT_GT(nBefore, 0u);
    __int64 llValue = 0;
    EXPECT_EQ(0, graph.GetTFCurWritePos(llValue));
    EXPECT_EQ(0, graph.GetTFCurReadPos(llValue));
    EXPECT_EQ(0, graph.GetTFCurBufLen(llValue));
    EXPECT_EQ(0, graph.SetTFReadPos(llValue));
    EXPECT_EQ(0, graph.GetTFTotalSize(llValue));
    const std::string added = kavtest::ReadWholeFile(log).substr(nBefore);
    std::vector<std::string> lines;
    for (const char* pszName : {"GetTFCurWritePos", "GetTFCurReadPos", "GetTFCurBufLen", "SetTFReadPos"})
        for (const char* pszEdge : {"Start ", "End "}) lines.push_back(std::string(pszEdge) + pszName);
    size_t nAt = 0;
    for (const std::string& line : lines) {
        size_t nFound = added.find(line + "\r\n", nAt);
        ASSERT_NE(std::string::npos, nFound) << line << " in order in:\n" << added;
        nAt = nFound + line.size();
    }
    EXPECT_EQ(std::string::npos, added.find("GetTFTotalSize")) << added;
}

// The capture sizes by request and line count: a wide half picture of a
// 625-line standard is 352 lines high (704 x 288 on PAL-D gives 704 x 352).
TEST(Cx23418Sizes, MappedByStandard) {
    ComApartment com;
    const struct {
        int cx, cy;
        long lStandard;
        int cxOut, cyOut;
    } cases[] = {
        {160, 100, AnalogVideo_NTSC_M, 160, 120}, {176, 500, AnalogVideo_PAL_D, 176, 144},
        {320, 480, AnalogVideo_NTSC_M, 320, 480}, {320, 480, AnalogVideo_PAL_D, 320, 576},
        {320, 240, AnalogVideo_NTSC_M, 320, 240}, {320, 240, AnalogVideo_PAL_D, 320, 288},
        {352, 500, AnalogVideo_NTSC_M, 352, 480}, {352, 100, AnalogVideo_PAL_D, 352, 288},
        {480, 100, AnalogVideo_NTSC_M, 480, 480}, {640, 100, AnalogVideo_PAL_D, 640, 576},
        {704, 480, AnalogVideo_NTSC_M, 720, 480}, {704, 480, AnalogVideo_PAL_D, 704, 576},
        {704, 288, AnalogVideo_NTSC_M, 720, 240}, {704, 288, AnalogVideo_PAL_D, 704, 352},
        {720, 576, AnalogVideo_NTSC_M, 720, 480}, {720, 576, AnalogVideo_PAL_I, 720, 576},
        {720, 200, AnalogVideo_NTSC_M, 720, 240}, {720, 200, AnalogVideo_PAL_D, 720, 352},
        {500, 300, AnalogVideo_PAL_D, 500, 300},  {640, 480, AnalogVideo_PAL_M, 640, 480},
    };
    for (const auto& c : cases) {
        CCx23418Graph graph;
        graph.m_lTunerStandard = c.lStandard;
        int cx = c.cx, cy = c.cy;
        graph.MapCaptureSize(&cx, &cy);
        EXPECT_EQ(c.cxOut, cx) << c.cx << "x" << c.cy << " " << c.lStandard;
        EXPECT_EQ(c.cyOut, cy) << c.cx << "x" << c.cy << " " << c.lStandard;
    }
}

// Both profiles at 5 Mbit/s with a peak of 7 Mbit/s; the user's profile is
// the MPEG-2 one only under the exact name "Mpeg2", its name bounded, its
// peak always 7 Mbit/s.
TEST(Cx23418Profiles, DefaultsAndTheUsersCopy) {
    ComApartment com;
    CCx23418Graph graph;
    EXPECT_STREQ("Mpeg1", graph.m_mpeg1Profile.name);
    EXPECT_STREQ("Mpeg2", graph.m_mpeg2Profile.name);
    EXPECT_EQ(2u, graph.m_mpeg1Profile.streamType);
    EXPECT_EQ(10u, graph.m_mpeg2Profile.streamType);
    for (const CPlenarBoxRecordParm* p : {&graph.m_mpeg1Profile, &graph.m_mpeg2Profile}) {
        EXPECT_EQ(12u, p->header);
        EXPECT_EQ(5000000u, p->VideoRate);
        EXPECT_EQ(7000000u, p->VideoVBR);
        EXPECT_EQ(7u, p->VideoResolution);
    }
    CPlenarBoxRecordParm p = {};
    strcpy(p.name, "mpeg2");
    p.streamType = 10;
    p.VideoRate = 3000000;
    p.VideoVBR = 9000000;
    EXPECT_EQ(1, graph.SetCustionRecFormatParam(&p));
    EXPECT_STREQ("mpeg2", graph.m_mpeg1Profile.name);
    EXPECT_EQ(3000000u, graph.m_mpeg1Profile.VideoRate);
    EXPECT_EQ(7000000u, graph.m_mpeg1Profile.VideoVBR);
    EXPECT_EQ(5000000u, graph.m_mpeg2Profile.VideoRate);
    memset(p.name, 'M', sizeof(p.name));
    EXPECT_EQ(1, graph.SetCustionRecFormatParam(&p));
    EXPECT_EQ(259u, strlen(graph.m_mpeg1Profile.name));
    strcpy(p.name, "Mpeg2");
    EXPECT_EQ(1, graph.SetCustionRecFormatParam(&p));
    EXPECT_EQ(3000000u, graph.m_mpeg2Profile.VideoRate);
    EXPECT_EQ(7000000u, graph.m_mpeg2Profile.VideoVBR);
    EXPECT_EQ(0, graph.SetCustionRecFormatParam(NULL));
}

// The DVD parameter record as the encoder receives it: the profile kind's
// stream type (written first, before the capture size), then the audio
// tables with their defaults, the video rate, the peak rate always 9.8
// Mbit/s whatever the record holds and the whole Mbit/s of the mux rate
// (10.08 gives 10,000,000; a rate that is not a number or has no whole
// part in 32 bits gives 0).
TEST(Cx23418Dvd, ParametersAsPropertyWrites) {
    const struct {
        int nKind;
        DWORD dwStreamType;
    } kinds[] = {{1, 10}, {2, 13}, {3, 14}, {4, 10}, {7, 10}, {0, 10}, {-1, 10}};
    for (const auto& k : kinds) EXPECT_EQ(k.dwStreamType, CCx23418Graph::DvdStreamType(k.nKind)) << k.nKind;
    str23418Param def;
    CCx23418Graph::InitDefaultDvdParam(&def);
    struct Case {
        const char* pszWhat;
        void (*Change)(str23418Param&);
        ULONG ulId;
        int nWord;
        DWORD dwValue;
    };
    const Case cases[] = {
        {"video 0", [](str23418Param& d) { d.nVideoBit = 0; }, 1, 1, 1000000},
        {"video 1", [](str23418Param& d) { d.nVideoBit = 1; }, 1, 1, 1500000},
        {"video 8", [](str23418Param& d) { d.nVideoBit = 8; }, 1, 1, 8000000},
        {"video default", [](str23418Param&) {}, 1, 1, 5000000},
        {"video -2", [](str23418Param& d) { d.nVideoBit = -2; }, 1, 1, (DWORD)-2000000},
        {"CBR", [](str23418Param&) {}, 1, 0, 1},
        {"VBR", [](str23418Param& d) { d.bVideoCBR = 0; }, 1, 0, 0},
        {"peak default", [](str23418Param&) {}, 1, 2, 9800000},
        {"peak 8.5", [](str23418Param& d) { d.fPeakData = 8.5f; }, 1, 2, 9800000},
        {"peak negative", [](str23418Param& d) { d.fPeakData = -1.0f; }, 1, 2, 9800000},
        {"mux 10.08", [](str23418Param& d) { d.fMuxData = 10.08f; }, 11, 0, 10000000},
        {"mux 3.99", [](str23418Param& d) { d.fMuxData = 3.99f; }, 11, 0, 3000000},
        {"mux default", [](str23418Param&) {}, 11, 0, 0},
        {"mux not a number", [](str23418Param& d) { d.fMuxData = std::numeric_limits<float>::quiet_NaN(); }, 11, 0, 0},
        {"mux beyond 32 bits", [](str23418Param& d) { d.fMuxData = 3.0e9f; }, 11, 0, 0},
        {"audio mode 1", [](str23418Param& d) { d.nAudioMode = 1; }, 7, 0, 3},
        {"audio mode 2", [](str23418Param& d) { d.nAudioMode = 2; }, 7, 0, 2},
        {"audio mode 9", [](str23418Param& d) { d.nAudioMode = 9; }, 7, 0, 0},
        {"sample rate 0", [](str23418Param&) {}, 8, 0, 1},
        {"sample rate 1", [](str23418Param& d) { d.nAudioSMBit = 1; }, 8, 0, 0},
        {"sample rate -1", [](str23418Param& d) { d.nAudioSMBit = -1; }, 8, 0, 1},
        {"audio rate 4", [](str23418Param& d) { d.nAudioBit = 4; }, 5, 0, 14},
        {"audio rate 5", [](str23418Param& d) { d.nAudioBit = 5; }, 5, 0, 11},
        {"CRC", [](str23418Param& d) { d.bAudioCRC = 7; }, 6, 0, 1},
        {"AC-3", [](str23418Param& d) { d.bAC3 = 1; }, 13, 0, 1},
        {"NAV packs", [](str23418Param& d) { d.bNAVPack = 1; }, 12, 0, 1},
    };
    const ULONG order[] = {7, 8, 6, 5, 13, 3, 2, 1, 12, 11};
    const ULONG sizes[] = {4, 4, 1, 1, 4, 1, 4, 12, 4, 4};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        str23418Param d = def;
        c.Change(d);
        Cx23418Property writes[16];
        int nCount = 0;
        CCx23418Graph::DvdProperties(d, writes, &nCount);
        ASSERT_EQ(10, nCount);
        for (int i = 0; i < nCount; i++) {
            EXPECT_EQ(order[i], writes[i].ulId);
            EXPECT_EQ(sizes[i], writes[i].cbSize);
            if (writes[i].ulId == c.ulId) {
                EXPECT_EQ(c.dwValue, writes[i].adwValue[c.nWord]);
            }
        }
    }
}
