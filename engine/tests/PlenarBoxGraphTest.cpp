// The encoder-box graph (PlenarBox and Halmor box): its step table, its
// encoder records and defaults, and on the prefix's simulated boxes (each
// look in a fresh process) detection by the graph and by the capture
// engine, the preview graph of each box against its golden connections, the
// records the box is sent, and the operations that must leave the graph as
// they found it.
#include <gtest/gtest.h>

#include <windows.h>

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AfxTestUtil.h"
#include "BaseFilter.h"
#include "CaptureEngine.h"
#include "CardGraphRoute.h"
#include "CardGraphTestSupport.h"
#include "DvCameraGraph.h"
#include "DriverTunerCardWrappers.h"
#include "EngineApi.h"
#include "KavSimCapture.h"
#include "MixerControl.h"
#include "PlenarBoxGraph.h"
#include "SimCaptureFamily.h"
#include "TunerBase.h"
#include "StandinTesting.h"
#include "TestSupport.h"

static_assert(OffersGetHALChipType<CPlenarBoxGraph>::value && OffersSetCustionRecFormatParam<CPlenarBoxGraph>::value &&
                  OffersSetMPEG4AudioCode<CPlenarBoxGraph>::value && OffersSetMPEG4Param<CPlenarBoxGraph>::value &&
                  OffersGetVideoStandard<CPlenarBoxGraph>::value,
              "the boxes' encoder operations are routed");

namespace {

struct ComApartment {
    ComApartment() { CoInitializeEx(NULL, COINIT_APARTMENTTHREADED); }
    ~ComApartment() { CoUninitialize(); }
};

const wchar_t c_szPlenar[] = L"Orvanta PlenarBox";
const wchar_t c_szHalmor[] = L"orvanta Halmor Device";

std::vector<std::string> FilterNames(CPlenarBoxGraph& graph) {
    std::vector<std::string> names;
    for (CFilterWrapper* p = graph.m_core.m_graph.GetFilterList(); p; p = p->m_pNextInGraph) names.push_back(p->GetName());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Prints what differs (the child's output shows in the test log).
bool Same(const char* pszWhat, const std::vector<std::string>& got, const std::vector<std::string>& want) {
    if (got == want) return true;
    printf("%s:\n", pszWhat);
    for (const std::string& s : got) printf("  got  %s\n", s.c_str());
    for (const std::string& s : want) printf("  want %s\n", s.c_str());
    fflush(stdout);
    return false;
}

const std::vector<std::string> c_plenarFilters = Sorted(
    {"Orvanta PlenarBox", "Orvanta PlenarBox Crossbar", "AudioDevice", "Color Converter", "MAC Video Decoder",
     "MAC Audio Decodec", "Microsoft Mpeg2 Demux", "Deinterlace Filter", "Render", "Default DirectSound Device"});
const std::vector<std::string> c_halmorFilters =
    Sorted({"orvanta Halmor Device", "orvanta Halmor Crossbar", "AudioDevice", "MAC Video Decoder", "MAC Audio Decodec",
            "Deinterlace Filter", "Render", "Default DirectSound Device"});

// Child (argv: expected kind, whether the crossbar has the tuner's inputs,
// the crossbar's name): 20 when detected with the box's preview filters and identity, 10
// when refused with no filter left.
KAV_TEST_CHILD(box_detect) {
    if (argc < 3) return 2;
    ComApartment com;
    const int nKind = atoi(argv[0]);
    const BOOL bTuner = atoi(argv[1]);
    std::vector<std::string> want = nKind == KSHAL_PLENARBOX ? c_plenarFilters : c_halmorFilters;
    for (std::string& name : want)
        if (name.find("Crossbar") != std::string::npos) name = argv[2];
    std::sort(want.begin(), want.end());
    int nCode = 20;
    {
        CPlenarBoxGraph graph;
        if (!graph.Detect()) {
            nCode = FilterNames(graph).empty() && !graph.IsHaveCard() && graph.GetHALChipType() == KSHAL_NONE ? 10 : 3;
        } else if (!Same("filters", FilterNames(graph), want)) {
            nCode = 4;
        } else if (graph.GetHALChipType() != nKind || !graph.bHALCard() || graph.bHaveTune() != bTuner ||
                   graph.GetVideoStandard() != AnalogVideo_PAL_D || graph.GetMode() != 0) {
            nCode = 5;
        }
        graph.FreeDeviceLists();
        graph.Close();
        if (nCode == 20 && (graph.IsHaveCard() || !FilterNames(graph).empty())) nCode = 6;
    }
    return nCode;
}

const std::vector<std::string> c_plenarPreview = Sorted({
    "Orvanta PlenarBox.Mpeg Out -> Microsoft Mpeg2 Demux.MPEG-2 Stream",
    "Microsoft Mpeg2 Demux.Video Out -> MAC Video Decoder.Video In",
    "Microsoft Mpeg2 Demux.Audio Out -> MAC Audio Decodec.Audio In",
    "MAC Video Decoder.Video Out -> Deinterlace Filter.Input",
    "Deinterlace Filter.Preview -> Render.VMR Input0",
    "MAC Audio Decodec.Audio Out -> Default DirectSound Device.Audio Input pin (rendered)",
});
const std::vector<std::string> c_halmorPreview = Sorted({
    "orvanta Halmor Device.Mpeg Out -> Microsoft Mpeg2 Demux.MPEG-2 Stream",
    "Microsoft Mpeg2 Demux.Video Out -> MAC Video Decoder.Video In",
    "Microsoft Mpeg2 Demux.Audio Out -> MAC Audio Decodec.Audio In",
    "MAC Video Decoder.Video Out -> Deinterlace Filter.Input",
    "Deinterlace Filter.Preview -> Render.VMR Input0",
    "MAC Audio Decodec.Audio Out -> Default DirectSound Device.Audio Input pin (rendered)",
});
const std::vector<std::string> c_halmorSorvadexPreview = Sorted({
    "orvanta Halmor Device.Mpeg Out -> Demux for orvanta.Input",
    "Demux for orvanta.Video -> MAC Video Decoder.Video In",
    "Demux for orvanta.Audio -> MAC Audio Decodec.Audio In",
    "MAC Video Decoder.Video Out -> Deinterlace Filter.Input",
    "Deinterlace Filter.Preview -> Render.VMR Input0",
    "MAC Audio Decodec.Audio Out -> Default DirectSound Device.Audio Input pin (rendered)",
});

// Child (argv: view-size index): the preview runs with the golden
// connections of the box and index; 0 when all held.
KAV_TEST_CHILD(box_preview) {
    if (argc < 1) return 2;
    ComApartment com;
    const int nIndex = atoi(argv[0]);
    int nCode = 0;
    CPlenarBoxGraph graph;
    if (!graph.Detect()) return 3;
    graph.SetVidoViewSize(MMS_TUNER, nIndex);
    if (graph.Run(0, 0) != 1 || graph.GetGraphState() != GRAPH_RUNNING) nCode = 4;
    const BOOL bHalmor = graph.GetHALChipType() == KSHAL_HALMOR;
    const std::vector<std::string>& want =
        !bHalmor ? c_plenarPreview : nIndex == 0 ? c_halmorSorvadexPreview : c_halmorPreview;
    if (!nCode && !Same("preview", kavstandin::GraphConnections(graph.m_core.m_graph.GetGraph()), want)) nCode = 5;
    if (!nCode && graph.m_bSorvadex != (bHalmor && nIndex == 0)) nCode = 6;
    // Stopping with the teardown flag takes the decoding filters away; a
    // stopped graph rebuilds on the next run.
    if (!nCode && (!graph.Stop(TRUE) || graph.m_pDemux || graph.m_pVideoDecoder || graph.m_bSorvadex)) nCode = 7;
    if (!nCode && graph.Run(0, 0) != 1) nCode = 8;
    graph.FreeDeviceLists();
    graph.Close();
    return nCode;
}

// Child: the capture engine made through the exported API keeps the box
// graph and sends it the encoder operations for the box's sources only.
KAV_TEST_CHILD(box_engine) {
    if (argc < 1) return 2;
    void* hEngine = Export_Zol_CreateMediaPlayer(EMPMS_CAPTURE);
    CCaptureEngine* pEngine = static_cast<CCaptureEngine*>(static_cast<CMediaEngine*>(hEngine));
    if (!pEngine) return 3;
    const int nKind = atoi(argv[0]);
    int nCode = 0;
    if (!pEngine->GetPlenarBoxGraph() || pEngine->GetCx23416Graph() || pEngine->GetSaa713xGraph()) nCode = 4;
    const MMSource sources[] = {MMS_SVIDEO, MMS_COMPOSITE, MMS_DV1394, MMS_TUNER};
    for (MMSource s : sources) {
        bool bCard = s != MMS_DV1394;
        if (!nCode && Export_Zol_GetHALChipType(hEngine, s) != (bCard ? nKind : KSHAL_NONE)) nCode = 10 + (int)s;
    }
    Export_Zol_SetMPEG4AudioCode(hEngine, MMS_TUNER, "Microsoft ADPCM");
    if (!nCode && strcmp(pEngine->GetPlenarBoxGraph()->m_core.m_szAudioCompressor, "Microsoft ADPCM") != 0) nCode = 20;
    Export_Zol_DestoryMediaPlayer(hEngine);
    return nCode;
}

// Child on the PlenarBox (argv[0]: the system filters' log): the engine's
// destruction takes the DV graph down before the box graph (the order is
// SAA713x, CX23416, DV, CX23418, box): the camcorder filter goes before the
// box graph's demultiplexer. The engine answers IsHaveCard for the box's
// sources with the box's presence.
KAV_TEST_CHILD(box_engine_teardown) {
    if (argc < 1) return 2;
    SetEnvironmentVariableA("KAV_SYSFILTERS_LOG", argv[0]);
    void* hEngine = Export_Zol_CreateMediaPlayer(EMPMS_CAPTURE);
    CCaptureEngine* pEngine = static_cast<CCaptureEngine*>(static_cast<CMediaEngine*>(hEngine));
    if (!pEngine) return 3;
    int nCode = 0;
    if (!pEngine->GetPlenarBoxGraph() || !pEngine->GetDvCameraGraph() ||
        !pEngine->GetPlenarBoxGraph()->m_pDemux || !pEngine->GetDvCameraGraph()->m_pCamera)
        nCode = 4;
    if (!nCode && (Export_Zol_IsHaveCard(hEngine, MMS_TUNER) != 1 || Export_Zol_IsHaveCard(hEngine, MMS_SVIDEO) != 1))
        nCode = 5;
    DeleteFileA(argv[0]);
    Export_Zol_DestoryMediaPlayer(hEngine);
    const std::string log = kavtest::ReadWholeFile(argv[0]);
    const size_t nDv = log.find("DvCamera Destroy"), nBox = log.find("Mpeg2Demux Destroy");
    if (!nCode && (nDv == std::string::npos || nBox == std::string::npos || nDv > nBox)) nCode = 10;
    if (nCode) printf("%s", log.c_str());
    return nCode;
}

// The capture line chosen on the audio device's recording mixer: Wine's has
// no "Line In", so its first source line.
bool CaptureLineIsTheFirstSourceLine(const CPlenarBoxGraph& graph) {
    CMixerControl mixer;
    std::vector<std::string> sources;
    bool bOpen = mixer.Open(graph.m_core.m_szAudioDevice, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, NULL);
    bool bSame = bOpen && mixer.GetSourceLineNames(sources) && !sources.empty() &&
                 sources[0] == graph.m_core.m_szCaptureLine;
    if (bOpen) mixer.Close();
    return bSame;
}

// Child on the PlenarBox (argv[0]: a record file path): the VCD configure
// step gives the box's decoder the tuner's stored standard and leaves the
// tuner alone (its standard stays what it was); a switch to the tuner gives
// the tuner the standard of the country kept.
KAV_TEST_CHILD(box_decoder_standard) {
    if (argc < 1) return 2;
    ComApartment com;
    CPlenarBoxGraph graph;
    if (!graph.Detect()) return 3;
    IKavSimCapture* pControl = cardtest::ControlOf(graph.m_pCapture);
    CTunerBase* pTuner = graph.m_pCapture->GetTuner();
    if (!pControl || !pTuner) return 4;
    int nCode = 0;
    graph.m_pCapture->SetTunerStandard(AnalogVideo_NTSC_M);
    graph.m_nCurrentSource = MMS_TUNER;
    graph.SetTunerVideoStandard(MMS_TUNER, AnalogVideo_PAL_I);
    graph.SetRecordFilePath(argv[0]);
    graph.SetRecordFormat(TVRF_VCD);
    pControl->ClearLog();
    const RecordStep<CPlenarBoxGraph>& step = graph.m_table1[graph.m_table1.FindFormat(TVRF_VCD)];
    (graph.*step.Configure)();
    const std::string decoder = cardtest::LogLines(pControl, "IAMAnalogVideoDecoder::put_TVFormat");
    if (decoder != "IAMAnalogVideoDecoder::put_TVFormat(0x256) -> 0x00000000\n") nCode = 10;
    if (!nCode && pTuner->m_nVideoStandard != AnalogVideo_NTSC_M) nCode = 11;
    // The switch to the tuner does reach the tuner: the country kept (86)
    // stores PAL-D, which the tuner is given.
    graph.SwitchSourVideo(MMS_COMPOSITE);
    graph.SwitchSourVideo(MMS_TUNER);
    if (!nCode && pTuner->m_nVideoStandard != AnalogVideo_PAL_D) nCode = 12;
    if (nCode) printf("decoder: %stuner standard %ld\n", decoder.c_str(), pTuner->m_nVideoStandard);
    pControl->Release();
    graph.FreeDeviceLists();
    graph.Close();
    DeleteFileA(argv[0]);
    return nCode;
}

// Child on the Halmor box (argv[0]: a record file path, argv[1]: the system
// filters' log): an MPEG-2 recording feeds the MPEG-2 demultiplexer from the
// tee before the demultiplexer's output pins are made.
KAV_TEST_CHILD(halmor_demux_order) {
    if (argc < 2) return 2;
    ComApartment com;
    CPlenarBoxGraph graph;
    if (!graph.Detect() || graph.Run(0, 0) != 1) return 3;
    graph.SetRecordFormat(TVRF_MPEG2);
    graph.SetRecordFilePath(argv[0]);
    SetEnvironmentVariableA("KAV_SYSFILTERS_LOG", argv[1]);
    int nCode = graph.StartRecord() == 1 ? 0 : 10;
    SetEnvironmentVariableA("KAV_SYSFILTERS_LOG", NULL);
    const std::string log = kavtest::ReadWholeFile(argv[1]);
    const size_t nDemux = log.find("Mpeg2Demux Create\r\n");
    const size_t nFed = log.find("InfTee Connect Output", nDemux == std::string::npos ? 0 : nDemux);
    const size_t nPins = log.find("Mpeg2Demux CreateOutputPin");
    if (!nCode && (nDemux == std::string::npos || nFed == std::string::npos || nPins == std::string::npos))
        nCode = 11;
    if (!nCode && !(nDemux < nFed && nFed < nPins)) nCode = 12;
    if (nCode) printf("%s", log.c_str());
    if (graph.GetRecordState()) graph.StopRecord();
    graph.FreeDeviceLists();
    graph.Close();
    DeleteFileA(argv[0]);
    return nCode;
}

// A filter without pins that counts the clocks the graph hands it: every
// clock the graph takes reaches each of its filters.
class CClockCounter : public CBaseFilter {
public:
    CClockCounter() : CBaseFilter(TEXT("Clock counter"), NULL, &m_lock, GUID_NULL) {}
    DECLARE_IUNKNOWN
    STDMETHODIMP SetSyncSource(IReferenceClock* pClock) override {
        if (pClock) ++m_nClocks;
        return CBaseFilter::SetSyncSource(pClock);
    }
    int GetPinCount() override { return 0; }
    CBasePin* GetPin(int) override { return NULL; }
    int m_nClocks = 0;

private:
    CCritSec m_lock;
};

// Child on the Halmor box (argv[0]: a record file path): an MPEG-1
// recording gives the graph the sound renderer's clock twice, once when the
// Sorvadex demultiplexer feeds the decoders and once when the decoders reach
// the renderers.
KAV_TEST_CHILD(halmor_mpeg1_clock) {
    if (argc < 1) return 2;
    ComApartment com;
    CPlenarBoxGraph graph;
    if (!graph.Detect() || graph.GetHALChipType() != KSHAL_HALMOR || graph.Run(0, 0) != 1) return 3;
    CClockCounter* pCounter = new CClockCounter();
    pCounter->NonDelegatingAddRef();
    int nCode = SUCCEEDED(graph.m_core.m_graph.GetGraph()->AddFilter(pCounter, L"Clock counter")) ? 0 : 4;
    pCounter->m_nClocks = 0;
    graph.SetRecordFormat(TVRF_MPEG1);
    graph.SetRecordFilePath(argv[0]);
    if (!nCode && (graph.StartRecord() != 1 || !graph.m_bSorvadex)) nCode = 10;
    if (!nCode && pCounter->m_nClocks != 2) {
        printf("clocks given: %d\n", pCounter->m_nClocks);
        nCode = 11;
    }
    if (graph.GetRecordState()) graph.StopRecord();
    graph.m_core.m_graph.GetGraph()->RemoveFilter(pCounter);
    pCounter->NonDelegatingRelease();
    graph.FreeDeviceLists();
    graph.Close();
    DeleteFileA(argv[0]);
    return nCode;
}

// Child on the PlenarBox: the capture line of its audio device; sources and
// standards, the mute query and a refused audio device leave the running
// preview as they found it, a device that is there is taken with its line;
// after the graph went, every call copes and the next run makes it again.
KAV_TEST_CHILD(box_operations) {
    ComApartment com;
    CPlenarBoxGraph graph;
    if (!graph.Detect() || graph.Run(0, 0) != 1) return 3;
    if (strcmp(graph.m_core.m_szAudioDevice, "In: default") != 0 || !CaptureLineIsTheFirstSourceLine(graph)) return 20;
    // Any mode but NTSC keeps a standard (PAL-D), never the source number.
    graph.SetMode(MMS_COMPOSITE, 5);
    if (graph.m_lCompositeStandard != AnalogVideo_PAL_D || graph.GetGraphState() != GRAPH_RUNNING) return 4;
    graph.SetMode(MMS_COMPOSITE, MM_NTSC);
    if (graph.m_lCompositeStandard != AnalogVideo_NTSC_M || graph.GetMode() != 1) return 5;
    graph.SetMode(MMS_TUNER, MM_PAL);
    const std::vector<std::string> before = kavstandin::GraphConnections(graph.m_core.m_graph.GetGraph());
    if (before.empty()) return 6;
    graph.GetVolumeMute();
    if (!Same("after the mute query", kavstandin::GraphConnections(graph.m_core.m_graph.GetGraph()), before) ||
        graph.GetGraphState() != GRAPH_RUNNING)
        return 7;
    // A device that is not there: name and device stay; the graph is left
    // stopped and disconnected (the caller runs it again).
    const std::string device = graph.m_core.m_szAudioDevice;
    CAudioCaptureWrapper* pDevice = graph.m_core.m_pAudioCapture;
    graph.SetAudioDevInput("No Such Audio Device");
    if (device != graph.m_core.m_szAudioDevice || graph.m_core.m_pAudioCapture != pDevice ||
        graph.GetGraphState() != GRAPH_STOPPED || !kavstandin::GraphConnections(graph.m_core.m_graph.GetGraph()).empty())
        return 8;
    // The device that is there, asked for by name: kept with its line.
    graph.SetAudioDevInput("In: default");
    if (strcmp(graph.m_core.m_szAudioDevice, "In: default") != 0 || !graph.m_core.m_pAudioCapture ||
        !CaptureLineIsTheFirstSourceLine(graph) || graph.GetGraphState() != GRAPH_STOPPED)
        return 21;
    if (graph.Run(0, 0) != 1) return 22;
    // The graph gone: every call copes.
    graph.m_core.m_graph.ReleaseGraph();
    graph.ResetMembers();
    __int64 ll = 0;
    graph.SetRecordFilePath("C:\\box.mpg");
    graph.SetRecordFormat(TVRF_MPEG2);
    graph.GetVolumeMute();
    graph.PauseRecord(1);
    graph.GetTFCurReadPos(ll);
    graph.SetTFReadPos(ll);
    graph.MuteCard(TRUE);
    graph.SwitchSourVideo(MMS_COMPOSITE);
    graph.SetVideoPropertyValue(0, 100);
    graph.SnapToFile(NULL, "C:\\box.bmp", 0, 80);
    graph.Stop(TRUE);
    graph.Pause();
    if (graph.GetDataSignal() != -1) return 9;
    if (graph.Run(0, 0) != 1 || graph.GetGraphState() != GRAPH_RUNNING) return 10;
    graph.FreeDeviceLists();
    graph.Close();
    return 0;
}

// Child on the PlenarBox with no audio capture device listed: the devices
// are not taken (FindDevices 0, which makes Detect fail) and no preview runs.
KAV_TEST_CHILD(box_without_audio_device) {
    ComApartment com;
    CPlenarBoxGraph graph;
    graph.FreeDeviceLists();
    if (graph.FindDevices() != 0 || graph.m_core.m_pAudioCapture || !graph.HasBox()) return 3;
    if (graph.Run(0, 0) != 0) return 4;
    graph.Close();
    return 0;
}

// Child with a capture filter that has its own "Audio" pin (the Selmora
// card's, in the box's place): the mute query switches the graph to
// synchronise by stream offsets and reads the sound renderer's volume
// (argv[0]: the graph extension's log file).
KAV_TEST_CHILD(box_mute_query) {
    if (argc < 1) return 2;
    ComApartment com;
    SetEnvironmentVariableA("KAV_GRAPHEXT_LOG", argv[0]);
    int nCode = 0;
    {
        CPlenarBoxGraph graph;
        graph.m_core.m_lists.Fill();
        CBlackBirdVideoCaptureWrapper capture(&graph.m_core.m_graph, &CLSID_KavSimCapture);
        if (!capture.m_bBound || !capture.FindPinByName("Audio") || !graph.m_core.AddAudioCapture()) return 3;
        graph.m_pSound = graph.m_core.AddByClsidAs<CAudioOutputWrapper>(&CLSID_DSoundRender, "Default DirectSound Device");
        if (!graph.m_pSound) return 4;
        graph.m_pCapture = &capture;
        if (kavtest::ReadWholeFile(argv[0]).find("SyncUsingStreamOffset") != std::string::npos) nCode = 10;
        graph.GetVolumeMute();
        if (!nCode && kavtest::ReadWholeFile(argv[0]).find("SyncUsingStreamOffset 1") == std::string::npos) nCode = 11;
        graph.m_pCapture = NULL;
        graph.FreeDeviceLists();
        graph.Close();
    }
    return nCode;
}

// Child on the PlenarBox: the step table as recordings on the box meet it:
// whatever the display quality MPEG-2 records; no format (the AVI entry)
// fails at its connect step and hidvd at its configure step, each with its
// message, the start answering 0 with nothing recorded and the preview
// running again (argv[0]: the output folder).
KAV_TEST_CHILD(box_record_table) {
    if (argc < 1) return 2;
    ComApartment com;
    CPlenarBoxGraph graph;
    if (!graph.Detect() || graph.Run(0, 0) != 1) return 3;
    const std::string path = std::string(argv[0]) + "table.mpg";
    graph.SetRecordFilePath(path.c_str());
    graph.SetRecdDispQuality(GOODDISPLAY_0);
    graph.SetRecordFormat(TVRF_MPEG2);
    int nCode = 0;
    if (graph.StartRecord() != 1 || !graph.GetRecordState()) nCode = 10;
    if (graph.StopRecord() != 1 && !nCode) nCode = 11;
    const struct {
        int nFormat;
        const char* pszMessage;
    } refusals[] = {{TVRF_NONE, "连接失败"}, {TVRF_HIDVD, "设置失败"}};
    for (const auto& r : refusals) {
        if (nCode) break;
        DeleteFileA(path.c_str());
        graph.SetRecordFormat(r.nFormat);
        int nStart;
        std::string strMessage;
        {
            afxtest::CMessageBoxAnswerer answer(IDOK);
            nStart = graph.StartRecord();
            strMessage = answer.Text();
        }
        if (nStart != 0 || strMessage != r.pszMessage || graph.GetRecordState() ||
            graph.GetGraphState() != GRAPH_RUNNING || kavtest::FileSize(path) > 0)
            nCode = 20 + r.nFormat;
    }
    DeleteFileA(path.c_str());
    graph.FreeDeviceLists();
    graph.Close();
    return nCode;
}

class EncoderBox : public ::testing::Test {
protected:
    void TearDown() override {
        SetSimCaptureSetting(L"Crossbar", NULL);
        SetSimCaptureSetting(L"CrossbarInputs", NULL);
        SelectSimCaptureFamily(NULL);
    }
};

}  // namespace

// The record format starts defined (the AVI entry runs for it); 9 is
// refused, -1 kept.
TEST(PlenarBoxTables, Defaults) {
    ComApartment com;
    CPlenarBoxGraph graph;
    EXPECT_EQ(TVRF_NONE, graph.GetRecordFormat());
    EXPECT_EQ(0, graph.SetRecordFormat(9));
    EXPECT_EQ(TVRF_NONE, graph.GetRecordFormat());
    EXPECT_EQ(1, graph.SetRecordFormat(-1));
    EXPECT_EQ(-1, (int)graph.GetRecordFormat());
    EXPECT_EQ(1, graph.SetRecordFormat(TVRF_DVD));
    EXPECT_EQ(KSHAL_NONE, graph.GetHALChipType());
    EXPECT_EQ(86u, graph.m_ulCountryCode);
    EXPECT_EQ(1000, graph.m_nViewSizeIndex);
    EXPECT_STREQ("IMA ADPCM", graph.m_core.m_szAudioCompressor);
    EXPECT_EQ(2000000u, graph.m_mpeg1Profile.VideoRate);
    EXPECT_EQ(5000000u, graph.m_mpeg2Profile.VideoRate);
    EXPECT_EQ(0, graph.PauseRecord(1));
    EXPECT_EQ(0, graph.GetRecordPauseState());
    // Without a box nothing is sent.
    EXPECT_FALSE(graph.SendEncoderSettingsToBox(CPlenarBoxGraph::EncoderSettingsFor(BOX_ENCODE_DVD)));
    // The codec name is stored as given (the MPEG-4 step replaces it).
    graph.SetMPEG4AudioCode("IMA ADPCM");
    EXPECT_STREQ("IMA ADPCM", graph.m_core.m_szAudioCompressor);
}

// The rows of the box's records, field by field.
TEST(PlenarBoxEncoder, Rows) {
    struct Row {
        BoxEncoderUse use;
        int nStreamType, nResolution, nVideoEncode, nRateValue;
        DWORD dwRateLimit;
        int nAudioRate, nCloseGop;
    };
    const Row rows[] = {
        {BOX_ENCODE_MPEG1, 2, 2, 0, 460, 15000, 0, 1},      {BOX_ENCODE_VCD, 11, 2, 0, 460, 0, 0, 0},
        {BOX_ENCODE_SVCD, 12, 1, 0, 880, 15000, 0, 0},      {BOX_ENCODE_DVD, 10, 0, 1, 1800, 0, 1, 0},
        {BOX_ENCODE_TIMESHIFT, 10, 0, 1, 1800, 15000, 1, 0}, {BOX_ENCODE_SIZE_352, 2, 2, 0, 2400, 0, 0, 0},
        {BOX_ENCODE_SIZE_640, 10, 4, 1, 2400, 0, 1, 0},     {BOX_ENCODE_SIZE_720, 10, 0, 1, 2400, 0, 1, 0},
        {BOX_ENCODE_SIZE_OTHER, 0, 0, 0, 2400, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE((int)r.use);
        EncoderSettings s = CPlenarBoxGraph::EncoderSettingsFor(r.use);
        EXPECT_EQ(r.nStreamType, s.StreamType);
        EXPECT_EQ(r.nResolution, s.ResolutionMode);
        EXPECT_EQ(r.nVideoEncode, s.VideoEncode);
        EXPECT_EQ(r.nRateValue, s.RateValue);
        EXPECT_EQ(r.dwRateLimit, s.RateLimit);
        EXPECT_EQ(r.nAudioRate, s.AudioRate);
        EXPECT_EQ(r.nCloseGop, (int)s.CloseGop);
        EXPECT_EQ(0u, s.RateExtra1 | s.RateExtra2);
        EXPECT_EQ(15, s.GOPSIZE);
        EXPECT_EQ(3, s.GopSpacing);
        EXPECT_EQ(1, s.Reserved1);
        EXPECT_EQ(11, s.AudioDataRate);
        EXPECT_EQ(0, s.AudioPut);
        EXPECT_EQ(1, s.AudioCrc);
        EXPECT_EQ(2u, s.Reserved2);
    }
    EXPECT_EQ(BOX_ENCODE_SIZE_352, CPlenarBoxGraph::CaptureSizeUse(352));
    EXPECT_EQ(BOX_ENCODE_SIZE_720, CPlenarBoxGraph::CaptureSizeUse(720));
    EXPECT_EQ(BOX_ENCODE_SIZE_OTHER, CPlenarBoxGraph::CaptureSizeUse(704));
}

// The MPEG-2 record from the profile: stream type 10, resolution 0,
// RateValue 1800 and RateLimit 15000 whatever the profile holds; the
// opposite of its rate control word, the low 16 bits of its GOP length, its
// sound fields in the box's ranges (else 0) and its closed-GOP flag. The
// profile's GOPSIZE 6, CloseGop 1, AudioRate 2 and VideoEncode 1 give 6, 1,
// 2 and 0; an AudioDataRate of 9 or 15 gives 0.
TEST(PlenarBoxEncoder, Mpeg2FilledFromTheProfile) {
    struct Case {
        DWORD dwVideoEncode, dwVideoRate, dwGop, dwAudioRate, dwAudioDataRate, dwAudioPut, dwAudioCrc, dwCloseGop;
        int nVideoEncode, nGop, nAudioRate, nAudioDataRate, nAudioPut, nAudioCrc;
    };
    const Case cases[] = {
        {1, 5000000, 6, 2, 11, 0, 1, 1, 0, 6, 2, 11, 0, 1},
        {0, 3000000, 0x10012, 1, 9, 3, 0, 0, 1, 0x12, 1, 0, 3, 0},
        {5, 0, 15, 3, 15, 4, 2, 0, 0, 15, 0, 0, 0, 0},
        {1, 12000000, 15, 0, 14, 0, 1, 0, 0, 15, 0, 14, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dwVideoRate);
        CPlenarBoxRecordParm p = {};
        p.streamType = 2;
        p.VideoResolution = 7;
        p.VideoEncode = c.dwVideoEncode;
        p.VideoRate = c.dwVideoRate;
        p.VideoVBR = 9000000;
        p.GOPSIZE = c.dwGop;
        p.AudioRate = c.dwAudioRate;
        p.AudioDataRate = c.dwAudioDataRate;
        p.AudioPut = c.dwAudioPut;
        p.AudioCrc = c.dwAudioCrc;
        p.CloseGop = c.dwCloseGop;
        EncoderSettings s = CPlenarBoxGraph::FillEncoderSettings(p);
        EXPECT_EQ(10, s.StreamType);
        EXPECT_EQ(0, s.ResolutionMode);
        EXPECT_EQ(c.nVideoEncode, s.VideoEncode);
        EXPECT_EQ(1800, s.RateValue);
        EXPECT_EQ(15000u, s.RateLimit);
        EXPECT_EQ(0u, s.RateExtra1 | s.RateExtra2);
        EXPECT_EQ(c.nGop, s.GOPSIZE);
        EXPECT_EQ(3, s.GopSpacing);
        EXPECT_EQ(1, s.Reserved1);
        EXPECT_EQ(2u, s.Reserved2);
        EXPECT_EQ(c.nAudioRate, s.AudioRate);
        EXPECT_EQ(c.nAudioDataRate, s.AudioDataRate);
        EXPECT_EQ(c.nAudioPut, s.AudioPut);
        EXPECT_EQ(c.nAudioCrc, s.AudioCrc);
        EXPECT_EQ(c.dwCloseGop, s.CloseGop);
    }
}

// The view-size index by source, standard and box: composite and S-Video
// take the 50-Hz sizes with PAL-D and the 60-Hz sizes with any other
// standard (PAL-I too); every other source, the tuner included, the 50-Hz
// sizes.
TEST(PlenarBoxPreview, ViewSizeFromIndex) {
    struct Case {
        int nKind, nSource;
        long lStandard;
        int nIndex, cx, cy;
    };
    const Case cases[] = {
        {KSHAL_PLENARBOX, MMS_COMPOSITE, AnalogVideo_PAL_I, 0, 352, 240},
        {KSHAL_PLENARBOX, MMS_COMPOSITE, AnalogVideo_PAL_I, 2, 720, 480},
        {KSHAL_PLENARBOX, MMS_COMPOSITE, AnalogVideo_PAL_I, 1000, 640, 480},
        {KSHAL_PLENARBOX, MMS_SVIDEO, AnalogVideo_PAL_D, 0, 352, 288},
        {KSHAL_PLENARBOX, MMS_TUNER, AnalogVideo_NTSC_M, 1000, 720, 576},
        {KSHAL_PLENARBOX, MMS_SVIDEO, AnalogVideo_NTSC_M, 0, 352, 240},
        {KSHAL_PLENARBOX, MMS_SVIDEO, AnalogVideo_NTSC_M, 1, 640, 480},
        {KSHAL_HALMOR, MMS_COMPOSITE, AnalogVideo_PAL_D, 1, 720, 576},
        {KSHAL_PLENARBOX, MMS_TUNER, AnalogVideo_PAL_D, 1000, 720, 576},
        {KSHAL_PLENARBOX, MMS_COMPOSITE, AnalogVideo_NTSC_M, 1000, 640, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nIndex * 100 + c.nSource);
        ComApartment com;
        CPlenarBoxGraph graph;
        graph.m_nBoxKind = (PlenarBoxKind)c.nKind;
        graph.m_nCurrentSource = c.nSource;
        graph.SetTunerVideoStandard(c.nSource, c.lStandard);
        graph.m_nViewSizeIndex = c.nIndex;
        graph.ViewSizeFromIndex();
        EXPECT_EQ(c.cx, graph.m_core.m_nCaptureWidth);
        EXPECT_EQ(c.cy, graph.m_core.m_nCaptureHeight);
    }
}

// A full-width half picture of a 625-line standard has 352 lines (not 288).
TEST(PlenarBoxPreview, CaptureSizes) {
    struct Case {
        int cxIn, cyIn;
        BOOL bNtsc;
        int cx, cy;
    };
    const Case cases[] = {{704, 288, FALSE, 704, 352}, {720, 240, FALSE, 720, 352}, {720, 288, TRUE, 720, 240},
                          {352, 480, FALSE, 352, 576}, {720, 576, TRUE, 720, 480}};
    for (const Case& c : cases) {
        int cx = c.cxIn, cy = c.cyIn;
        CPlenarBoxGraph::MapCaptureSize(&cx, &cy, c.bNtsc);
        EXPECT_EQ(c.cx, cx) << c.cxIn << "x" << c.cyIn;
        EXPECT_EQ(c.cy, cy) << c.cxIn << "x" << c.cyIn;
    }
}

// Hong Kong is kept as 852 with PAL-I, the mainland as 86 with PAL-D; any
// other code keeps what was there; the next tuner preview applies it.
// The box's capture wrapper as far as its audio-input switch goes: each
// call it receives, answered with a chosen result.
class CAudioSwitchLog : public CCaptureWrapper {
public:
    CAudioSwitchLog() : CCaptureWrapper(NULL, (const GUID*)NULL) {}
    HRESULT SetAudioInput(int nInput, BOOL bEnable) override {
        m_calls.push_back(std::to_string(nInput) + "," + std::to_string(bEnable));
        return m_hr;
    }
    std::vector<std::string> m_calls;
    HRESULT m_hr = S_OK;
};

// MuteCard hands its flag to the box's switch as the frame gives it, line 0
// on the tuner route and 2 on the others, and answers what the driver
// answered (S_OK is 0).
TEST(PlenarBoxOperations, MuteCardPassesItsFlagAsGiven) {
    ComApartment com;
    CPlenarBoxGraph graph;
    EXPECT_EQ(0, graph.MuteCard(TRUE));  // no box
    CAudioSwitchLog box;
    graph.m_pCapture = &box;
    const struct {
        int nRoute;
        int bOn;
        HRESULT hr;
        const char* pszCall;
        int nResult;
    } cases[] = {
        {3, TRUE, S_OK, "0,1", 0},  {3, FALSE, S_OK, "0,0", 0},
        {1, TRUE, S_OK, "2,1", 0},  {2, FALSE, S_FALSE, "2,0", 1},
        {3, TRUE, E_NOTIMPL, "0,1", (int)E_NOTIMPL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszCall);
        box.m_calls.clear();
        box.m_hr = c.hr;
        graph.m_nCrossbarRoute = c.nRoute;
        EXPECT_EQ(c.nResult, graph.MuteCard(c.bOn));
        EXPECT_EQ(std::vector<std::string>{c.pszCall}, box.m_calls);
    }
    graph.m_pCapture = NULL;
}

TEST(PlenarBoxOperations, CountryByTuner) {
    ComApartment com;
    CPlenarBoxGraph graph;
    graph.m_bFirstPreviewDone = TRUE;
    graph.SetCountryCodeByTuner(1201);
    EXPECT_EQ(852u, graph.m_ulCountryCode);
    EXPECT_EQ(AnalogVideo_PAL_I, graph.m_lTunerStandard);
    EXPECT_FALSE(graph.m_bFirstPreviewDone);
    graph.SetCountryCodeByTuner(49);
    EXPECT_EQ(852u, graph.m_ulCountryCode);
    graph.SetCountryCodeByTuner(86);
    EXPECT_EQ(86u, graph.m_ulCountryCode);
    EXPECT_EQ(AnalogVideo_PAL_D, graph.m_lTunerStandard);
}

TEST_F(EncoderBox, DetectedOnEitherBoxOnly) {
    struct Case {
        const wchar_t* pszFamily;
        const wchar_t* pszCrossbar;
        const wchar_t* pszInputs;
        const char* pszKind;
        const char* pszTuner;
        const char* pszCrossbarName;
        int nCode;
    };
    const Case cases[] = {
        {c_szPlenar, NULL, NULL, "2", "1", "Orvanta PlenarBox Crossbar", 20},
        {c_szHalmor, NULL, NULL, "3", "1", "orvanta Halmor Crossbar", 20},
        // Either box takes either crossbar.
        {c_szPlenar, L"orvanta Halmor Crossbar", NULL, "2", "1", "orvanta Halmor Crossbar", 20},
        // Five pins: no tuner inputs.
        {c_szHalmor, NULL, L"3", "3", "0", "orvanta Halmor Crossbar", 20},
        {L"Orvanta Selmora Capture", NULL, NULL, "0", "0", "", 10},
        {L"BlackBird Video Capture", NULL, NULL, "0", "0", "", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszKind);
        ASSERT_TRUE(SetSimCaptureSetting(L"Crossbar", c.pszCrossbar));
        ASSERT_TRUE(SetSimCaptureSetting(L"CrossbarInputs", c.pszInputs));
        ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(c.pszFamily));
        EXPECT_EQ(c.nCode, kavtest::RunChild("box_detect", {c.pszKind, c.pszTuner, c.pszCrossbarName}));
    }
}

TEST_F(EncoderBox, TheEngineRoutesToIt) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(c_szHalmor));
    EXPECT_EQ(0, kavtest::RunChild("box_engine", {"3"}));
}

// The PlenarBox decodes through the MPEG-2 demultiplexer at every size; the
// Halmor box at 352 wide through the Sorvadex demultiplexer.
TEST_F(EncoderBox, TheEngineTakesTheDvGraphDownFirst) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(c_szPlenar));
    const std::string dir = kavtest::MakeTempDir("box_teardown");
    EXPECT_EQ(0, kavtest::RunChild("box_engine_teardown", {dir + "sysfilters.log"}, 60000));
    DeleteFileA((dir + "sysfilters.log").c_str());
    RemoveDirectoryA(dir.c_str());
}

TEST_F(EncoderBox, PreviewGraphs) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(c_szPlenar));
    EXPECT_EQ(0, kavtest::RunChild("box_preview", {"2"}));
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(c_szHalmor));
    EXPECT_EQ(0, kavtest::RunChild("box_preview", {"0"}));
    EXPECT_EQ(0, kavtest::RunChild("box_preview", {"1"}));
}

TEST_F(EncoderBox, NotTakenWithoutAnAudioDevice) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(c_szPlenar));
    EXPECT_EQ(0, kavtest::RunChild("box_without_audio_device"));
}

TEST_F(EncoderBox, MuteQuerySynchronisesByStreamOffsetsWithAnAudioPin) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Orvanta Selmora Capture"));
    std::string dir = kavtest::MakeTempDir("box_mute");
    std::string log = dir + "graphext.log";
    EXPECT_EQ(0, kavtest::RunChild("box_mute_query", {log}, 60000));
    DeleteFileA(log.c_str());
    RemoveDirectoryA(dir.c_str());
}

TEST_F(EncoderBox, TableRecordsMpeg2WhateverTheQualityAndRefusesNoFormatAndHidvd) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(c_szPlenar));
    const std::string dir = kavtest::MakeTempDir("box_record_table");
    EXPECT_EQ(0, kavtest::RunChild("box_record_table", {dir}, 120000));
    RemoveDirectoryA(dir.c_str());
}

TEST_F(EncoderBox, VcdSetsTheDecoderStandardWithoutATunerCall) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(c_szPlenar));
    const std::string dir = kavtest::MakeTempDir("box_vcd_standard");
    EXPECT_EQ(0, kavtest::RunChild("box_decoder_standard", {dir + "vcd.mpg"}, 60000));
    RemoveDirectoryA(dir.c_str());
}

TEST_F(EncoderBox, HalmorMpeg2FeedsTheDemultiplexerBeforeItsPinsAreMade) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(c_szHalmor));
    const std::string dir = kavtest::MakeTempDir("box_halmor_demux");
    EXPECT_EQ(0, kavtest::RunChild("halmor_demux_order", {dir + "take.mpg", dir + "sysfilters.log"}, 90000));
    DeleteFileA((dir + "sysfilters.log").c_str());
    RemoveDirectoryA(dir.c_str());
}

TEST_F(EncoderBox, HalmorMpeg1GivesTheGraphTheSoundClockTwice) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(c_szHalmor));
    const std::string dir = kavtest::MakeTempDir("box_halmor_clock");
    EXPECT_EQ(0, kavtest::RunChild("halmor_mpeg1_clock", {dir + "take.mpg"}, 90000));
    RemoveDirectoryA(dir.c_str());
}

TEST_F(EncoderBox, OperationsLeaveTheGraphAsTheyFoundIt) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(c_szPlenar));
    EXPECT_EQ(0, kavtest::RunChild("box_operations"));
}
