// The CX23416 card graph: its step tables, its encoder profiles, and on the
// prefix's simulated cards (each look in a fresh process) detection by the
// graph and by the capture engine, input routing, the country on the tuner,
// the MPEG-4 audio codec the user names, the card's mute switch, and a mute
// query that leaves the graph alone.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "CaptureEngine.h"
#include "CardGraphRoute.h"
#include "CardGraphTestSupport.h"
#include "DriverTunerCardWrappers.h"
#include "Cx23416Graph.h"
#include "EngineApi.h"
#include "KavSimCapture.h"
#include "MixerControl.h"
#include "Saa713xGraph.h"
#include "SimCaptureFamily.h"
#include "TestSupport.h"

// The route finds the encoder cards' own operations on this class and the
// SAA713x card queries on the other.
static_assert(OffersGetHALChipType<CCx23416Graph>::value && OffersSetCustionRecFormatParam<CCx23416Graph>::value &&
                  OffersSetMPEG4AudioCode<CCx23416Graph>::value && OffersSetMPEG4Param<CCx23416Graph>::value &&
                  OffersGetVideoStandard<CCx23416Graph>::value,
              "the CX23416 graph's encoder operations are routed");
static_assert(!OffersGetCardType<CCx23416Graph>::value && !OffersIs7134Card<CCx23416Graph>::value &&
                  !OffersSetDVDParam<CCx23416Graph>::value && !OffersSet3DComb<CCx23416Graph>::value,
              "the CX23416 graph answers the other cards' queries with the engine's values");
static_assert(OffersGetCardType<CSaa713xGraph>::value && !OffersGetHALChipType<CSaa713xGraph>::value,
              "the SAA713x graph has its card type and no encoder");

namespace {

using namespace cardtest;

CPlenarBoxRecordParm Profile(const char* pszName, DWORD dwStreamType) {
    CPlenarBoxRecordParm p;
    memset(&p, 0, sizeof(p));
    p.header = 99;
    strncpy(p.name, pszName, sizeof(p.name) - 1);
    p.streamType = dwStreamType;
    p.VideoResolution = 1;
    p.AudioPut = 3;
    p.AudioCrc = 0;
    p.AudioDataRate = 14;
    p.GOPSIZE = 6;
    p.CloseGop = 1;
    p.VideoEncode = 0;
    p.VideoRate = 3000000;
    p.VideoVBR = 9000000;
    p.AudioRate = 2;
    return p;
}

// Child: 20 when detected with its preview filters and the card's identity,
// 10 when refused with no filter left; otherwise a code for what was wrong.
KAV_TEST_CHILD(cx23416_detect) {
    ComApartment com;
    CCx23416Graph graph;
    int nCode;
    if (!graph.Detect()) {
        nCode = CountFilters(graph) == 0 && !graph.IsHaveCard() && graph.GetHALChipType() == KSHAL_NONE ? 10 : 3;
    } else if (!graph.m_pCapture || !graph.m_core.m_pAudioCapture || !graph.m_pRenderer || !graph.m_pDeinterlace) {
        nCode = 4;
    } else if (CountFilters(graph) != 4 || strcmp(graph.m_pRenderer->GetName(), "Render") != 0 ||
               strcmp(graph.m_pDeinterlace->GetName(), "Orvanta Deinterlace") != 0 ||
               strcmp(graph.m_core.m_pAudioCapture->GetName(), "AudioDevice") != 0 ||
               strcmp(graph.m_core.m_szAudioCompressor, "IMA ADPCM") != 0) {
        nCode = 5;
    } else if (graph.GetHALChipType() != KSHAL_CX23416 || !graph.bHALCard() || !graph.bHaveTune() ||
               graph.GetVideoStandard() != AnalogVideo_PAL_D || graph.GetMode() != 0) {
        nCode = 6;
    } else {
        nCode = 20;
    }
    graph.FreeDeviceLists();
    graph.Close();
    if (nCode == 20 && (graph.IsHaveCard() || CountFilters(graph) != 0)) nCode = 7;
    return nCode;
}

// Child: the country on the tuner at the next preview; the stored country
// and standard through a stopped search; an audio input device that cannot
// be read is not taken.
KAV_TEST_CHILD(cx23416_inputs) {
    ComApartment com;
    CCx23416Graph graph;
    if (!graph.Detect()) return 2;
    IKavSimCapture* pControl = ControlOf(graph.m_pCapture);
    if (!pControl) return 3;
    int nCode = 0;
    // Any country but Hong Kong's is taken as the mainland's.
    graph.SetCountryCodeByTuner(1);
    pControl->ClearLog();
    if (!nCode && (graph.m_ulCountryCode != 86 || graph.m_lTunerStandard != AnalogVideo_PAL_D || !graph.Run(0, 0)))
        nCode = 12;
    if (!nCode && LogLines(pControl, "IAMTVTuner::put_C") !=
                      "IAMTVTuner::put_CountryCode(86) -> 0x00000000\nIAMTVTuner::put_Channel(10, 0, 0) -> 0x00000000\n")
        nCode = 13;
    graph.SetCountryCodeByTuner(1201);
    graph.StartChannelSearch(1, 0);
    graph.StopChannelSearch();
    if (!nCode && (graph.m_ulCountryCode != 852 || graph.m_lTunerStandard != AnalogVideo_PAL_I)) nCode = 14;
    CAudioCaptureWrapper* pDevice = graph.m_core.m_pAudioCapture;
    graph.SetAudioDevInput("No Such Input Device");
    if (!nCode && graph.m_core.m_pAudioCapture != pDevice) nCode = 15;
    pControl->Release();
    graph.FreeDeviceLists();
    graph.Close();
    return nCode;
}

// Child: MPEG-4 records its sound with "Microsoft ADPCM" whatever audio codec
// the user names ("IMA ADPCM" included), and the name becomes that; an empty
// name adds no audio codec (argv[0]: the output folder, without a final
// backslash).
KAV_TEST_CHILD(cx23416_audio_codec) {
    if (argc < 1) return 2;
    ComApartment com;
    CCx23416Graph graph;
    if (!graph.Detect() || !graph.Run(0, 0)) return 3;
    graph.SetMPeg4Size(352, 288);
    graph.SetRecordFormat(TVRF_MPEG4);
    int nCode = 0;
    const std::string path = std::string(argv[0]) + "\\codec.avi";
    for (const char* pszCodec : {"IMA ADPCM", "Microsoft ADPCM", ""}) {
        graph.SetMPEG4AudioCode(pszCodec);
        graph.SetRecordFilePath(path.c_str());
        const char* pszTaken = *pszCodec ? "Microsoft ADPCM" : NULL;
        if (graph.StartRecord() != 1) nCode = 10;
        else if (pszTaken ? !graph.m_pAudioCompressor || strcmp(graph.m_pAudioCompressor->GetName(), pszTaken) != 0 ||
                                strcmp(graph.m_core.m_szAudioCompressor, pszTaken) != 0
                          : graph.m_pAudioCompressor != NULL)
            nCode = 11;
        // Wine's AVI mux cannot stop before its first picture.
        for (double t0 = kavtest::NowMs(); kavtest::FileSize(path) < 100000 && kavtest::NowMs() - t0 < 15000;)
            kavtest::PumpMessages(20);
        if (graph.StopRecord() != 1 && !nCode) nCode = 12;
        if (nCode) break;
    }
    DeleteFileA(path.c_str());
    graph.FreeDeviceLists();
    graph.Close();
    return nCode;
}

// Child on a card whose capture filter has its own "Audio" pin (the Selmora
// card's, under the BlackBird wrapper): the mute query answers 0 and
// switches the graph to synchronise by stream offsets (argv[0]: the graph
// extension's log file).
KAV_TEST_CHILD(cx23416_mute_query) {
    if (argc < 1) return 2;
    ComApartment com;
    SetEnvironmentVariableA("KAV_GRAPHEXT_LOG", argv[0]);
    int nCode = 0;
    {
        CCx23416Graph graph;
        graph.m_core.m_lists.Fill();
        CBlackBirdVideoCaptureWrapper capture(&graph.m_core.m_graph, &CLSID_KavSimCapture);
        if (!capture.m_bBound || !capture.FindPinByName("Audio") || !graph.m_core.AddAudioCapture()) return 3;
        graph.m_pCapture = &capture;
        if (kavtest::ReadWholeFile(argv[0]).find("SyncUsingStreamOffset") != std::string::npos) nCode = 11;
        if (!nCode && graph.GetVolumeMute() != 0) nCode = 10;
        if (!nCode && kavtest::ReadWholeFile(argv[0]).find("SyncUsingStreamOffset 1") == std::string::npos) nCode = 12;
        graph.m_pCapture = NULL;
        graph.FreeDeviceLists();
        graph.Close();
    }
    return nCode;
}

// Child: the card's sound switch as the BlackBird driver has it: MuteCard
// answers the driver's E_NOTIMPL for either flag and route, and nothing
// reaches the card (no property written, no GPIO changed).
KAV_TEST_CHILD(cx23416_mute) {
    ComApartment com;
    CCx23416Graph graph;
    if (!graph.Detect()) return 2;
    IKavSimCapture* pControl = ControlOf(graph.m_pCapture);
    if (!pControl) return 3;
    int nCode = 0;
    pControl->ClearLog();
    const struct {
        int nCrossbarCode, bFlag;
    } cases[] = {{3, TRUE}, {3, FALSE}, {1, TRUE}, {2, FALSE}};
    for (const auto& c : cases) {
        graph.m_nCrossbarCode = c.nCrossbarCode;
        if (graph.MuteCard(c.bFlag) != (int)E_NOTIMPL) nCode = 10;
    }
    if (!nCode && !LogLines(pControl, "IKsPropertySet::Set").empty()) nCode = 11;
    pControl->Release();
    graph.FreeDeviceLists();
    graph.Close();
    return nCode;
}

// Child: the capture engine made through the exported API keeps the CX23416
// graph (the SAA713x graph was tried first and let go) and sends it the
// encoder cards' operations for the card's sources only.
KAV_TEST_CHILD(cx23416_engine) {
    void* hEngine = Export_Zol_CreateMediaPlayer(EMPMS_CAPTURE);
    CCaptureEngine* pEngine = static_cast<CCaptureEngine*>(static_cast<CMediaEngine*>(hEngine));
    if (!pEngine) return 2;
    int nCode = 0;
    if (!pEngine->GetCx23416Graph() || pEngine->GetSaa713xGraph() || !pEngine->HasCardGraph()) nCode = 3;
    CPlenarBoxRecordParm parm = Profile("Mpeg2", 10);
    const MMSource sources[] = {MMS_SVIDEO, MMS_COMPOSITE, MMS_DV1394, MMS_TUNER, MMS_MEDIAFILE, MMS_UNKNOWN};
    for (MMSource s : sources) {
        bool bCard = s == MMS_SVIDEO || s == MMS_COMPOSITE || s == MMS_TUNER;
        if (Export_Zol_SetCustionRecFormatParam(hEngine, s, &parm) != (bCard ? 1 : 0) ||
            Export_Zol_GetHALChipType(hEngine, s) != (bCard ? KSHAL_CX23416 : KSHAL_NONE) ||
            Export_Zol_GetVideoStandard(hEngine, s) != (bCard ? VS_PAL_D : VS_NONE) ||
            Export_Zol_GetCardType(hEngine, s) != DVHAL_MAKER || Export_Zol_Is7134Card(hEngine, s) != 0)
            nCode = 10 + (int)s;
    }
    Export_Zol_SetMPEG4AudioCode(hEngine, MMS_TUNER, "Microsoft ADPCM");
    Export_Zol_SetMPEG4AudioCode(hEngine, MMS_DV1394, "IMA ADPCM");
    Export_Zol_SetMPEG4Param(hEngine, MMS_COMPOSITE, 2, 9);
    CCx23416Graph* pGraph = pEngine->GetCx23416Graph();
    if (!nCode && (strcmp(pGraph->m_core.m_szAudioCompressor, "Microsoft ADPCM") != 0 || pGraph->m_nMpeg4Mode != 2 ||
                   pGraph->m_nMpeg4Value != 9 || pGraph->m_mpeg2Profile.streamType != 10))
        nCode = 20;
    Export_Zol_DestoryMediaPlayer(hEngine);
    return nCode;
}

// Child: the step tables as recordings on the card meet them (argv[0]: the
// output folder).
KAV_TEST_CHILD(cx23416_record_table) {
    if (argc < 1) return 2;
    return CheckRecordStepTables<CCx23416Graph>(argv[0]);
}

// Child: a recording level the audio device does not answer (Wine's audio
// capture filter has no mix level) is not written back at detection: the
// recording destination's volume stays as it was.
KAV_TEST_CHILD(cx23416_level_kept) {
    ComApartment com;
    CDeviceNameLists lists;
    lists.ListAudioDevices();
    if (lists.IsEmpty(DEVICE_LIST_AUDIO_INPUTS)) return 2;
    const std::string device = lists.GetHead(DEVICE_LIST_AUDIO_INPUTS)->szName;
    DWORD dwSet = 0, dwAfter = 0;
    {
        CMixerControl mixer;
        if (!mixer.Open(device.c_str(), MIXERLINE_COMPONENTTYPE_DST_WAVEIN, NULL) || !mixer.SetVolume(NULL, 13107) ||
            !mixer.GetVolume(NULL, &dwSet))
            return 3;
    }
    CCx23416Graph graph;
    if (!graph.Detect()) return 4;
    int nCode = 0;
    if (graph.m_core.ReadRecordingLevel(NULL)) nCode = 5;  // the premise: no level to read
    CMixerControl mixer;
    if (!nCode && (!mixer.Open(device.c_str(), MIXERLINE_COMPONENTTYPE_DST_WAVEIN, NULL) ||
                   !mixer.GetVolume(NULL, &dwAfter) || dwAfter != dwSet))
        nCode = 10;
    graph.FreeDeviceLists();
    graph.Close();
    return nCode;
}

// Child: a preview whose audio device has left the graph and cannot be
// added again (no audio input device is listed any more) still shows the
// picture: a filter that cannot be added does not end the build, only a
// connection that fails does.
KAV_TEST_CHILD(cx23416_preview_without_audio_device) {
    ComApartment com;
    CCx23416Graph graph;
    if (!DetectWithoutAudioDevice(graph)) return 2;
    int nCode = 0;
    if (graph.Run(0, 0) != 1) nCode = 10;
    else if (graph.m_core.m_pAudioCapture) nCode = 11;  // the premise: no device came back
    else if (graph.GetGraphState() != GRAPH_RUNNING) nCode = 12;
    graph.Stop(1);
    graph.Close();
    return nCode;
}

// The card's capture wrapper as far as its audio-input switch goes: each
// call it receives, answered with a chosen result.
class CBlackBirdAudioSwitchLog : public CBlackBirdVideoCaptureWrapper {
public:
    CBlackBirdAudioSwitchLog() : CBlackBirdVideoCaptureWrapper(NULL, (const GUID*)NULL) {}
    HRESULT SetAudioInput(int nInput, BOOL bEnable) override {
        m_calls.push_back(std::to_string(nInput) + "," + std::to_string(bEnable));
        return m_hr;
    }
    std::vector<std::string> m_calls;
    HRESULT m_hr = S_OK;
};

class Cx23416Card : public ::testing::Test {
protected:
    void TearDown() override { SelectSimCaptureFamily(NULL); }
};

}  // namespace

TEST(Cx23416Tables, RecordSettingsWithoutARecording) {
    ComApartment com;
    CCx23416Graph graph;
    EXPECT_EQ(0, graph.SetRecordFormat(9));
    EXPECT_EQ(1, graph.SetRecordFormat(TVRF_NONE));
    EXPECT_EQ(0, graph.PauseRecord(1));
    EXPECT_EQ(0, graph.GetRecordPauseState());
    graph.SetRecordState(0);
    EXPECT_EQ(1, graph.GetRecordPauseState());
    EXPECT_EQ(0, graph.GetRecordState());
    EXPECT_EQ(0, graph.SetTFSpace(599));
    EXPECT_EQ(2834400, graph.GetTFBufFileSize());
    EXPECT_EQ(KSHAL_NONE, graph.GetHALChipType());
    EXPECT_EQ(-1, graph.GetDataSignal());
}

// The built-in profiles: MPEG-1 at 2 Mbit/s, MPEG-2 at 5 Mbit/s, both with a
// defined peak of 7 Mbit/s.
TEST(Cx23416Profiles, Defaults) {
    ComApartment com;
    CCx23416Graph graph;
    const CPlenarBoxRecordParm* apProfiles[2] = {&graph.m_mpeg1Profile, &graph.m_mpeg2Profile};
    for (int i = 0; i < 2; i++) {
        const CPlenarBoxRecordParm& p = *apProfiles[i];
        EXPECT_EQ(12u, p.header);
        EXPECT_STREQ(i ? "Mpeg2" : "Mpeg1", p.name);
        EXPECT_EQ(i ? 10u : 2u, p.streamType);
        EXPECT_EQ(7u, p.VideoResolution);
        EXPECT_EQ(0u, p.AudioPut);
        EXPECT_EQ(1u, p.AudioCrc);
        EXPECT_EQ(11u, p.AudioDataRate);
        EXPECT_EQ(15u, p.GOPSIZE);
        EXPECT_EQ(0u, p.CloseGop);
        EXPECT_EQ(1u, p.VideoEncode);
        EXPECT_EQ(i ? 5000000u : 2000000u, p.VideoRate);
        EXPECT_EQ(7000000u, p.VideoVBR);
        EXPECT_EQ(0u, p.AudioRate);
    }
}

// Exactly "Mpeg2" names the MPEG-2 profile; every field but the header is
// copied; a name that fills its 260 bytes is cut to 259 and terminated.
TEST(Cx23416Profiles, CopiedByName) {
    ComApartment com;
    const struct {
        const char* pszName;
        bool bMpeg2;
    } cases[] = {{"Mpeg2", true}, {"mpeg2", false}, {"Mpeg2 ", false}, {"Mpeg1", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        CCx23416Graph graph;
        CPlenarBoxRecordParm p = Profile(c.pszName, 77);
        EXPECT_EQ(1, graph.SetCustionRecFormatParam(&p));
        const CPlenarBoxRecordParm& target = c.bMpeg2 ? graph.m_mpeg2Profile : graph.m_mpeg1Profile;
        const CPlenarBoxRecordParm& other = c.bMpeg2 ? graph.m_mpeg1Profile : graph.m_mpeg2Profile;
        EXPECT_EQ(12u, target.header);
        EXPECT_STREQ(c.pszName, target.name);
        EXPECT_EQ(0, memcmp(&target.streamType, &p.streamType, sizeof(p) - offsetof(CPlenarBoxRecordParm, streamType)));
        EXPECT_NE(77u, other.streamType);
    }
    CCx23416Graph graph;
    CPlenarBoxRecordParm p = Profile("", 2);
    memset(p.name, 'M', sizeof(p.name));
    EXPECT_EQ(1, graph.SetCustionRecFormatParam(&p));
    EXPECT_EQ(259u, strlen(graph.m_mpeg1Profile.name));
    EXPECT_EQ(3000000u, graph.m_mpeg1Profile.VideoRate);
    EXPECT_EQ(0, graph.SetCustionRecFormatParam(NULL));
}

// The frame-size index against the current input's standard, stored back.
TEST(Cx23416Profiles, FrameIndexFollowsTheStandard) {
    ComApartment com;
    const struct {
        bool bMpeg2;
        long lStandard;
        DWORD dwIn, dwOut;
    } cases[] = {
        {false, AnalogVideo_NTSC_M, 3, 6}, {false, AnalogVideo_PAL_D, 3, 7}, {false, AnalogVideo_PAL_I, 0, 7},
        {false, AnalogVideo_PAL_B, 3, 3},  {true, AnalogVideo_NTSC_M, 7, 6}, {true, AnalogVideo_NTSC_M, 3, 0},
        {true, AnalogVideo_PAL_D, 6, 7},   {true, AnalogVideo_PAL_D, 0, 3},  {true, AnalogVideo_PAL_I, 1, 1},
        {true, AnalogVideo_NTSC_M, 1, 1},  {true, AnalogVideo_SECAM_D, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bMpeg2 << " " << c.lStandard << " " << c.dwIn);
        CCx23416Graph graph;
        graph.m_lTunerStandard = c.lStandard;
        CPlenarBoxRecordParm& profile = c.bMpeg2 ? graph.m_mpeg2Profile : graph.m_mpeg1Profile;
        profile.VideoResolution = c.dwIn;
        graph.AdjustProfileFrameIndex(&profile, c.bMpeg2);
        EXPECT_EQ(c.dwOut, profile.VideoResolution);
    }
}

TEST(Cx23416Profiles, FrameSizes) {
    const int sizes[9][2] = {{720, 480}, {480, 480}, {352, 480}, {720, 576}, {480, 576},
                             {352, 576}, {352, 240}, {352, 288}, {720, 576}};
    for (DWORD i = 0; i < 9; i++) {
        CPlenarBoxRecordParm p = {};
        p.VideoResolution = i;
        int cx = 0, cy = 0;
        CCx23416Graph::ProfileFrameSize(&p, &cx, &cy);
        EXPECT_EQ(sizes[i][0], cx) << i;
        EXPECT_EQ(sizes[i][1], cy) << i;
    }
}

namespace {

// A filter wrapper that notes when the graph wrapper lets it go.
class CNotedWrapper : public CFilterWrapper {
public:
    CNotedWrapper(CFilterGraphWrapper* pGraph, const char* pszName, std::vector<std::string>* pGone)
        : CFilterWrapper(pGraph, &CLSID_SmartTee), m_pGone(pGone) {
        SetName(pszName);
    }
    ~CNotedWrapper() override { m_pGone->push_back(GetName()); }

private:
    std::vector<std::string>* m_pGone;
};

}  // namespace

// StopRecord takes the time-shift and record filters out in one order:
// time-shift filter, video decoder, demultiplexer, audio compressor, audio
// decoder, dump, deinterlace, then the record filters (XviD, AVI mux and
// writer, the audio compressor once more, record deinterlace, HAL switch,
// Smart Tee).
TEST(Cx23416Record, StopRecordRemovesTheFiltersInOrder) {
    ComApartment com;
    CCx23416Graph graph;
    CFilterGraphWrapper& filters = graph.m_core.m_graph;
    std::vector<std::string> gone;
    auto add = [&](CFilterWrapper*& pMember, const char* pszName) {
        CNotedWrapper* p = new CNotedWrapper(&filters, pszName, &gone);
        ASSERT_TRUE(p->m_bBound && filters.AddFilter(p));
        p->m_pNextInGraph = filters.m_pFilters;
        filters.m_pFilters = p;
        pMember = p;
    };
    // Added in another order than they leave.
    add(graph.m_pSmartTee, "Video SmartTee");
    add(graph.m_pAudioDecoder, "audio decoder");
    add(graph.m_pXvid, "XviD");
    add(graph.m_pAudioCompressor, "audio compressor");
    add(graph.m_pVideoDecoder, "video decoder");
    add(graph.m_pDemux, "demultiplexer");
    graph.StopRecord();
    EXPECT_EQ((std::vector<std::string>{"video decoder", "demultiplexer", "audio compressor", "audio decoder", "XviD",
                                        "Video SmartTee"}),
              gone);
    EXPECT_TRUE(!graph.m_pDemux && !graph.m_pAudioCompressor && !graph.m_pAudioDecoder && !graph.m_pXvid);
}

// Stopping a time shift clears its running flag and state and sets the
// preview size back to the view size of the index; the paused flag is left
// to the next start, which clears it.
TEST(Cx23416Record, StopAfterATimeShiftTakesTheViewSizeOfTheIndex) {
    ComApartment com;
    const struct {
        int nIndex;
        long lStandard;
        int cx, cy;
    } cases[] = {{0, AnalogVideo_PAL_D, 352, 288}, {1, AnalogVideo_NTSC_M, 640, 480}, {2, AnalogVideo_PAL_I, 720, 576},
                 {5, AnalogVideo_NTSC_M, 640, 480}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nIndex);
        CCx23416Graph graph;
        CTimeShiftSettings& tf = graph.m_core.m_timeShift;
        graph.m_nCurrentSource = MMS_TUNER;
        graph.m_lTunerStandard = c.lStandard;
        graph.m_nViewSizeIndex = c.nIndex;
        graph.m_core.m_nCaptureWidth = 123;
        graph.m_core.m_nCaptureHeight = 45;
        tf.m_bRunning = TRUE;
        tf.m_nState = TF_STATE_PAUSED;
        tf.m_bPaused = TRUE;
        graph.StopRecord();
        EXPECT_FALSE(tf.m_bRunning);
        EXPECT_EQ(TF_STATE_STOPPED, tf.m_nState);
        EXPECT_TRUE(tf.m_bPaused);
        EXPECT_EQ(c.cx, graph.m_core.m_nCaptureWidth);
        EXPECT_EQ(c.cy, graph.m_core.m_nCaptureHeight);
    }
}

// MuteCard gives the card's audio-input switch the flag as it is given,
// line 0 when the crossbar is on the tuner (code 3) and 2 otherwise, and
// returns the driver's answer unchanged; 0 without a card.
TEST(Cx23416Sound, MuteCardPassesItsFlagAndTheDriversAnswer) {
    ComApartment com;
    CCx23416Graph graph;
    EXPECT_EQ(0, graph.MuteCard(TRUE));  // no card
    CBlackBirdAudioSwitchLog card;
    graph.m_pCapture = &card;
    const struct {
        int nCrossbarCode;
        int bFlag;
        HRESULT hr;
        const char* pszCall;
        int nResult;
    } cases[] = {
        {3, TRUE, S_OK, "0,1", 0},   {3, FALSE, S_OK, "0,0", 0},        {1, TRUE, S_FALSE, "2,1", 1},
        {2, FALSE, S_OK, "2,0", 0},  {3, 7, S_OK, "0,7", 0},            {1, TRUE, E_NOTIMPL, "2,1", (int)E_NOTIMPL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszCall);
        card.m_calls.clear();
        card.m_hr = c.hr;
        graph.m_nCrossbarCode = c.nCrossbarCode;
        EXPECT_EQ(c.nResult, graph.MuteCard(c.bFlag));
        EXPECT_EQ(std::vector<std::string>{c.pszCall}, card.m_calls);
    }
    graph.m_pCapture = NULL;
}

TEST_F(Cx23416Card, MuteReachesNothingOnTheBlackBirdDriver) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"BlackBird Video Capture"));
    EXPECT_EQ(0, kavtest::RunChild("cx23416_mute", {}, 60000));
}

TEST_F(Cx23416Card, DetectedOnlyOnItsCard) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"BlackBird Video Capture"));
    EXPECT_EQ(20, kavtest::RunChild("cx23416_detect"));
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Orvanta Selmora Capture"));
    EXPECT_EQ(10, kavtest::RunChild("cx23416_detect"));
}

TEST_F(Cx23416Card, TheEngineRoutesToIt) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"BlackBird Video Capture"));
    EXPECT_EQ(0, kavtest::RunChild("cx23416_engine"));
}

TEST_F(Cx23416Card, InputsCountryAndAudioDevice) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"BlackBird Video Capture"));
    EXPECT_EQ(0, kavtest::RunChild("cx23416_inputs", {}, 60000));
}

TEST_F(Cx23416Card, Mpeg4RecordsWithMicrosoftAdpcm) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"BlackBird Video Capture"));
    std::string dir = kavtest::MakeTempDir("cx23416_codec");
    dir.pop_back();  // no backslash before the closing quote of the child's command line
    EXPECT_EQ(0, kavtest::RunChild("cx23416_audio_codec", {dir}, 120000));
    RemoveDirectoryA(dir.c_str());
}

TEST_F(Cx23416Card, FirstTableWhateverTheQualityAndNoConfigureStepForAviSvcdHidvd) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"BlackBird Video Capture"));
    std::string dir = kavtest::MakeTempDir("cx23416_table");
    EXPECT_EQ(0, kavtest::RunChild("cx23416_record_table", {dir}, 120000));
    RemoveDirectoryA(dir.c_str());
}

TEST_F(Cx23416Card, RecordingLevelThatCannotBeReadIsNotWrittenBack) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"BlackBird Video Capture"));
    EXPECT_EQ(0, kavtest::RunChild("cx23416_level_kept", {}, 60000));
}

TEST_F(Cx23416Card, MuteQuerySynchronisesByStreamOffsetsWithAnAudioPin) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Orvanta Selmora Capture"));
    std::string dir = kavtest::MakeTempDir("cx23416_mute");
    std::string log = dir + "graphext.log";
    EXPECT_EQ(0, kavtest::RunChild("cx23416_mute_query", {log}, 60000));
    DeleteFileA(log.c_str());
    RemoveDirectoryA(dir.c_str());
}

TEST_F(Cx23416Card, PreviewRunsWhenItsAudioDeviceCannotBeAdded) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"BlackBird Video Capture"));
    EXPECT_EQ(0, kavtest::RunChild("cx23416_preview_without_audio_device", {}, 60000));
}
