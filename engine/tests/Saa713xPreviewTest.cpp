// The SAA713x preview on the prefix's simulated cards, in real Wine graphs:
// the filters and connections of the preview, the renderer inside the video
// window, input routing, capture sizes, picture settings and snapshots.
// Each look runs in a fresh process, as the simulated card is chosen once per
// process; a child returns 0, or 1 after telling the check that failed.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "Saa713xPreviewRig.h"
#include "SimCard.h"
#include "SimCaptureFamily.h"
#include "TestSupport.h"
#include "TunerBase.h"

using namespace saa713xtest;

namespace {

// The GPIO lines that carry the card's audio switch (both set: sound off).
DWORD AudioLines(CSaa713xGraph& graph) {
    IKavSimCapture* pSim = SimOf(graph);
    if (!pSim) return 0xFFFFFFFF;
    DWORD dw = static_cast<simhw::CSimCard*>(pSim->Card())->Gpio().Levels() & 0x3000;
    pSim->Release();
    return dw;
}

// Child: the preview graph on the card of the process. argv[0]: "1" when the
// capture filter has an "Audio" pin (SAA7134), "0" when not.
KAV_TEST_CHILD(preview_graph) {
    BOOL bAudioPin = argc > 0 && argv[0][0] == '1';
    CPreviewRig rig;
    CHECK(rig.Start());
    CSaa713xGraph& graph = rig.graph;
    CHECK(graph.GetGraphState() == GRAPH_RUNNING);

    // Filters under their graph names; the audio renderer only with the "Audio" pin.
    const char* apszNames[] = {"AudioDevice", "VRM Render", "Orvanta Deinterlace"};
    for (const char* pszName : apszNames) CHECK(HasFilter(graph, pszName));
    CHECK(HasFilter(graph, "Default DirectSound Device") == bAudioPin);
    CHECK((graph.m_pPreviewAudio != NULL) == bAudioPin);
    CHECK(graph.Is7134Card() == bAudioPin);

    // Connections.
    CHECK(PeerOf(graph.m_pCapture->GetFilter(), L"Capture") == "Orvanta Deinterlace/Input");
    CHECK(PeerOf(graph.m_pDeinterlace->GetFilter(), L"Preview") == "VRM Render/VMR Input0");
    if (bAudioPin)
        CHECK(PeerOf(graph.m_pCapture->GetFilter(), L"Audio") == "Default DirectSound Device/Audio Input pin (rendered)");
    for (CPinWrapper* p = graph.m_pCrossbar->GetPinList(); p; p = p->m_pNext) {
        IPin* pPeer = NULL;
        CHECK(p->m_pPin->ConnectedTo(&pPeer) == VFW_E_NOT_CONNECTED);
    }

    // The renderer's window is a child of the video window filling its client area.
    CHECK(rig.CheckRendererWindow());

    // Stop takes the renderer away; the next preview brings it back.
    CHECK(graph.Stop(0) == 1);
    CHECK(graph.GetGraphState() == GRAPH_STOPPED);
    CHECK(graph.m_pVideoRenderer == NULL && !HasFilter(graph, "VRM Render"));
    CHECK(GetWindow(rig.hWnd, GW_CHILD) == NULL);
    CHECK(graph.Run(0, 1) == 1);
    CHECK(graph.GetGraphState() == GRAPH_RUNNING && HasFilter(graph, "VRM Render"));
    CHECK(rig.CheckRendererWindow());

    // A new place inside the window.
    RECT rc = {10, 20, 110, 100};
    CHECK(graph.ResetWindowPosition(rc) == 0);
    HWND hChild = GetWindow(rig.hWnd, GW_CHILD);
    RECT rcChild;
    GetWindowRect(hChild, &rcChild);
    MapWindowPoints(NULL, rig.hWnd, reinterpret_cast<POINT*>(&rcChild), 2);
    CHECK(EqualRect(&rc, &rcChild));
    return 0;
}

// Child: SwitchSourVideo routes the crossbar and the card's sound; the
// source is remembered for the next preview; recording and time shift keep
// the input.
KAV_TEST_CHILD(switch_source) {
    CPreviewRig rig;
    CHECK(rig.Start());
    CSaa713xGraph& graph = rig.graph;
    const struct {
        int nSource, nCode, nRoutedInput;
        DWORD dwAudioLines;
    } cases[] = {
        {MMS_SVIDEO, 2, 2, 0x2000},
        {MMS_COMPOSITE, 1, 1, 0x2000},
        {MMS_TUNER, 3, 0, 0x0000},
    };
    for (const auto& c : cases) {
        graph.SwitchSourVideo(c.nSource);
        CHECK(graph.m_nCurrentSource == c.nSource && graph.m_nInputCode == c.nCode);
        CHECK(RoutedVideoInput(graph) == c.nRoutedInput);
        CHECK(AudioLines(graph) == c.dwAudioLines);
    }
    // Other sources are only remembered.
    graph.SwitchSourVideo(MMS_MEDIAFILE);
    CHECK(graph.m_nCurrentSource == MMS_MEDIAFILE && graph.m_nInputCode == 3 && RoutedVideoInput(graph) == 0);

    // The next preview routes the remembered source again.
    graph.SwitchSourVideo(MMS_COMPOSITE);
    CHECK(graph.RouteCrossbar(3, TRUE) == 1 && RoutedVideoInput(graph) == 0);
    CHECK(graph.Run(0, 1) == 1);
    CHECK(RoutedVideoInput(graph) == 1 && graph.m_nInputCode == 1);

    // Ignored while recording or shifting time.
    graph.SetRecordState(1);
    graph.SwitchSourVideo(MMS_SVIDEO);
    CHECK(graph.m_nCurrentSource == MMS_COMPOSITE && RoutedVideoInput(graph) == 1);
    graph.SetRecordState(0);
    graph.m_core.m_timeShift.m_bRunning = TRUE;
    graph.SwitchSourVideo(MMS_SVIDEO);
    CHECK(graph.m_nCurrentSource == MMS_COMPOSITE && RoutedVideoInput(graph) == 1);
    graph.m_core.m_timeShift.m_bRunning = FALSE;

    // Codes outside 1..3 route nothing.
    CHECK(graph.RouteCrossbar(0, TRUE) == 0 && graph.RouteCrossbar(4, TRUE) == 0);
    CHECK(RoutedVideoInput(graph) == 1);
    return 0;
}

// Child: the sound switch of RouteCrossbar by card type: the maker's card
// takes the enable flag as given, the generic card inverted.
KAV_TEST_CHILD(route_audio_flag) {
    CPreviewRig rig;
    CHECK(rig.Start());
    CSaa713xGraph& graph = rig.graph;
    BOOL bGeneric = graph.GetCardType() == 0;
    CHECK(graph.RouteCrossbar(3, TRUE) == 1);
    CHECK(AudioLines(graph) == (bGeneric ? 0x3000u : 0x0000u));
    CHECK(graph.RouteCrossbar(3, FALSE) == 1);
    CHECK(AudioLines(graph) == (bGeneric ? 0x0000u : 0x3000u));
    CHECK(graph.RouteCrossbar(2, TRUE) == 1 && RoutedVideoInput(graph) == 2);
    CHECK(AudioLines(graph) == (bGeneric ? 0x3000u : 0x2000u));
    // Muting follows the input code, with the flag as the driver takes it.
    CHECK(graph.MuteCard(1) == 1 && AudioLines(graph) == 0x3000u);
    return 0;
}

// The host's writes of the card's GPIO pins so far.
size_t GpioWrites(CSaa713xGraph& graph) {
    IKavSimCapture* pSim = SimOf(graph);
    if (!pSim) return 0;
    size_t n = static_cast<simhw::CSimCard*>(pSim->Card())->Gpio().WriteLog().size();
    pSim->Release();
    return n;
}

// Child: every switch of the card's sound reaches the card, a repeat of the
// state it already has included, with the graph stopped or running.
KAV_TEST_CHILD(audio_switch_each_time) {
    CPreviewRig rig;
    CHECK(rig.Detect());  // mutes the card
    CSaa713xGraph& graph = rig.graph;
    CHECK(AudioLines(graph) == 0x3000u);
    size_t nWrites = GpioWrites(graph);
    for (int i = 0; i < 2; i++) {
        CHECK(graph.MuteCard(1) == 1 && AudioLines(graph) == 0x3000u);
        CHECK(GpioWrites(graph) > nWrites);
        nWrites = GpioWrites(graph);
    }
    for (int i = 0; i < 2; i++) {
        graph.SwitchSourVideo(MMS_TUNER);  // sound on for the tuner
        CHECK(AudioLines(graph) == 0x0000u && GpioWrites(graph) > nWrites);
        nWrites = GpioWrites(graph);
    }
    CHECK(rig.Run());
    CHECK(GpioWrites(graph) > nWrites && AudioLines(graph) == 0x0000u);
    nWrites = GpioWrites(graph);
    CHECK(graph.MuteCard(1) == 1 && AudioLines(graph) == 0x3000u && GpioWrites(graph) > nWrites);
    return 0;
}

// Child: capture sizes: the view size given before the preview is the
// capture pin's format once it runs; sizes the card cannot take fail.
KAV_TEST_CHILD(capture_sizes) {
    CPreviewRig rig;
    CHECK(rig.Detect());
    CSaa713xGraph& graph = rig.graph;
    graph.SetMode(0);  // PAL-D
    CHECK(graph.SetVidoViewSize(0) == 1);
    CHECK(rig.Run());
    CHECK(CapturePinSize(graph) == MAKELONG(352, 288));
    CHECK(graph.Stop(0) == 1);
    CHECK(graph.SetVidoViewSize(2) == 1);
    CHECK(graph.Run(0, 1) == 1);
    CHECK(CapturePinSize(graph) == MAKELONG(720, 576));
    CHECK(graph.Stop(0) == 1);
    graph.m_core.m_graph.DisconnectAll();
    // A request is mapped for the standard before it is set.
    CHECK(graph.SetCaptureSize(320, 200));  // 352 by 288 on PAL
    CHECK(CapturePinSize(graph) == MAKELONG(352, 288));
    CHECK(graph.SetCaptureSize(640, 576));  // 640 by 480
    CHECK(CapturePinSize(graph) == MAKELONG(640, 480));
    graph.SetMode(1);  // NTSC-M: the 525-line sizes
    CHECK(graph.SetCaptureSize(320, 200));  // 352 by 240 on NTSC
    CHECK(CapturePinSize(graph) == MAKELONG(352, 240));
    CHECK(graph.SetCaptureSize(720, 480));
    CHECK(CapturePinSize(graph) == MAKELONG(720, 480));
    return 0;
}

// Child: proc-amp values round trip through the capture filter and are
// remembered for the next preview, whatever the filter said.
KAV_TEST_CHILD(proc_amp) {
    CPreviewRig rig;
    CSaa713xGraph& graph = rig.graph;
    // Without capture filter: E_POINTER, still remembered.
    CHECK(graph.SetVideoPropertyValue(0, 90) == 0 && graph.m_core.m_alProcAmp[0] == 90);
    VIDEOPROPERTYRANGE range = {};
    CHECK(graph.GetVideoPropValue(0, &range) == 0);
    CHECK(rig.Start());
    // The preview wrote the remembered value.
    CHECK(graph.GetVideoPropValue(0, &range) == 1 && range.lValue == 90);
    const struct {
        int nProperty;
        long lValue;
    } cases[] = {{0, 100}, {1, 70}, {2, 5}, {3, 200}, {4, 255}};
    for (const auto& c : cases) {
        CHECK(graph.SetVideoPropertyValue(c.nProperty, c.lValue) == 1);
        CHECK(graph.m_core.m_alProcAmp[c.nProperty] == c.lValue);
        memset(&range, 0, sizeof(range));
        CHECK(graph.GetVideoPropValue(c.nProperty, &range) == 1);
        CHECK(range.lValue == c.lValue && range.lMinimum == 0 && range.lMaximum == 255 && range.lStep == 1);
    }
    // Refused by the filter: FALSE, remembered all the same; unknown properties are not.
    CHECK(graph.SetVideoPropertyValue(1, 300) == 0 && graph.m_core.m_alProcAmp[1] == 300);
    CHECK(graph.GetVideoPropValue(1, &range) == 1 && range.lValue == 70);
    CHECK(graph.SetVideoPropertyValue(7, 10) == 0);
    CHECK(graph.GetVideoPropValue(7, &range) == 0);
    // The remembered values go to the filter again at the next preview.
    CHECK(graph.SetVideoPropertyValue(1, 40) == 1);
    CHECK(graph.Run(0, 1) == 1);
    CHECK(graph.GetVideoPropValue(1, &range) == 1 && range.lValue == 40);
    return 0;
}

// Child: deinterlace options of the preview and of the settings calls, seen
// in the filter's call log.
KAV_TEST_CHILD(deinterlace_options) {
    // The deinterlace stand-in logs its calls to the file this variable names.
    std::string log = kavtest::MakeTempDir("saa713x_deinterlace") + "\\calls.log";
    CHECK(SetEnvironmentVariableA("KAV_VENDOR_LOG", log.c_str()));
    CPreviewRig rig;
    CSaa713xGraph& graph = rig.graph;
    CHECK(graph.SetHalfRate(1) == 1 && graph.m_nHalfRate == 1);  // no filter yet: stored only
    CHECK(graph.SetNoiseReduceValue(5) == 1);
    CHECK(rig.Start());
    std::string text = kavtest::ReadWholeFile(log);
    CHECK(text.find("SetMode 1023") != std::string::npos);
    CHECK(text.find("SetOption13 -1") != std::string::npos);
    CHECK(text.find("SetOption8 0") != std::string::npos);
    CHECK(text.find("EnableNoiseReduction -1") != std::string::npos);
    CHECK(text.find("SetNoiseReductionLevel 5") != std::string::npos);
    DeleteFileA(log.c_str());
    CHECK(graph.SetNoiseReduceValue(-1) == 1);
    CHECK(graph.SetHalfRate(0) == 1);
    text = kavtest::ReadWholeFile(log);
    CHECK(text.find("EnableNoiseReduction 0") != std::string::npos);
    CHECK(text.find("SetOption8 0") != std::string::npos);
    DeleteFileA(log.c_str());
    graph.SetShowQuality(0);
    CHECK(graph.ApplyPreviewDeinterlace());
    CHECK(kavtest::ReadWholeFile(log).find("SetMode 1022") != std::string::npos);
    DeleteFileA(log.c_str());
    CHECK(graph.ApplyDeinterlaceOptions(TRUE, FALSE));
    text = kavtest::ReadWholeFile(log);
    CHECK(text.find("SetMode 1023") != std::string::npos && text.find("SetOption13 0") != std::string::npos);
    return 0;
}

// Child: snapshots of the running preview. argv[0]: the folder.
KAV_TEST_CHILD(snapshots) {
    CHECK(argc > 0);
    std::string dir = argv[0];
    CPreviewRig rig;
    CHECK(rig.Detect());
    CSaa713xGraph& graph = rig.graph;
    CHECK(graph.SnapToFile(NULL, (dir + "\\none.bmp").c_str(), 1, 0) == 0);  // no deinterlace filter yet
    graph.SetMode(0);
    graph.SetFrequence(49750);  // a carrier: the colour bars
    CHECK(graph.SetVidoViewSize(1) == 1);
    CHECK(rig.Run());
    kavtest::PumpMessages(1500);
    CHECK(graph.SnapToFile(NULL, (dir + "\\saa713x_640.bmp").c_str(), 1, 0) == 1);
    CHECK(graph.SnapToFile(NULL, (dir + "\\saa713x_640.jpg").c_str(), 2, 90) == 1);
    CHECK(graph.Stop(0) == 1);
    CHECK(graph.SetVidoViewSize(0) == 1);
    CHECK(graph.Run(0, 1) == 1);
    kavtest::PumpMessages(1500);
    CHECK(graph.SnapToFile(NULL, (dir + "\\saa713x_352.jpg").c_str(), 2, 75) == 1);
    CHECK(graph.SnapToFile(NULL, (dir + "\\saa713x_352.bmp").c_str(), 1, 0) == 1);
    CHECK(!kavtest::FileExists(dir + "\\none.bmp"));
    return 0;
}

// Child: audio inputs: the capture line name, another audio input device
// that answers its volume replaces the current one (the graph stays
// stopped), a name that is no device changes nothing; the mute reading.
KAV_TEST_CHILD(audio_inputs) {
    CPreviewRig rig;
    CHECK(rig.Start());
    CSaa713xGraph& graph = rig.graph;
    graph.SetAudioInput("Mic");
    CHECK(strcmp(graph.m_core.m_szCaptureLine, "Mic") == 0);
    graph.SetAudioInput(NULL);
    CHECK(strcmp(graph.m_core.m_szCaptureLine, "Mic") == 0);

    // With the card's sound on the audio renderer, its mute is what counts.
    CHECK(graph.m_pPreviewAudio != NULL);
    CHECK(graph.m_pPreviewAudio->SetMute(TRUE));
    CHECK(graph.GetVolumeMute() == 1);
    CHECK(graph.m_pPreviewAudio->SetMute(FALSE));
    BOOL bDeviceMuted = TRUE;
    CHECK(graph.m_core.m_pAudioCapture->GetMute(&bDeviceMuted));
    CHECK(graph.GetVolumeMute() == (bDeviceMuted ? 1 : 0));

    // Another device by name.
    std::string name = graph.m_core.m_szAudioDevice;
    CHECK(!name.empty());
    CAudioCaptureWrapper* pOld = graph.m_core.m_pAudioCapture;
    graph.SetAudioDevInput("No Such Input Device");
    CHECK(graph.m_core.m_pAudioCapture == pOld && HasFilter(graph, "AudioDevice"));
    CHECK(graph.GetGraphState() == GRAPH_STOPPED);
    graph.SetAudioDevInput(name.c_str());
    CHECK(graph.m_core.m_pAudioCapture != NULL && graph.m_core.m_pAudioCapture != pOld);
    CHECK(!HasFilter(graph, "AudioDevice") && HasFilter(graph, name.c_str()));
    CHECK(strcmp(graph.m_core.m_szAudioDevice, name.c_str()) == 0);
    CHECK(graph.GetGraphState() == GRAPH_STOPPED);
    // The preview runs again with it.
    CHECK(graph.Run(0, 1) == 1);
    return 0;
}

// Child: without the card's sound the mute reading is the audio capture
// device's and its capture line's.
KAV_TEST_CHILD(volume_mute_line) {
    CPreviewRig rig;
    CSaa713xGraph& graph = rig.graph;
    CHECK(graph.GetVolumeMute() == 0);  // no audio capture device
    CHECK(rig.Start());
    CHECK(graph.m_pPreviewAudio == NULL);
    BOOL bDevice = FALSE, bLine = FALSE;
    CHECK(graph.m_core.m_pAudioCapture->GetMute(&bDevice));
    BOOL bLineRead = graph.m_core.m_pAudioCapture->GetLineMute(graph.m_core.m_szCaptureLine, &bLine);
    CHECK(graph.GetVolumeMute() == (bLineRead && (bDevice || bLine) ? 1 : 0));
    // A line the mixer does not have gives no reading: not muted.
    graph.SetAudioInput("No Such Line");
    CHECK(graph.GetVolumeMute() == 0);
    return 0;
}

// Child: the first preview takes the tuner's first supported standard when
// the stored one is not among them; the tuner keeps the standard it has.
KAV_TEST_CHILD(tuner_standard_taken) {
    CPreviewRig rig;
    CHECK(rig.Detect());
    CSaa713xGraph& graph = rig.graph;
    CHECK(graph.m_lTunerStandard == 0);
    CTunerBase* pTuner = graph.m_pCapture ? graph.m_pCapture->GetTuner() : NULL;
    CHECK(pTuner && pTuner->m_vecStandards.size() > 1);
    const long lFirst = pTuner->m_vecStandards.front();
    const long lKept = pTuner->m_vecStandards.back();
    CHECK(lFirst != lKept);
    graph.m_pCapture->SetTunerStandard(lKept);
    CHECK(rig.Run());
    CHECK(graph.m_lTunerStandard == lFirst);
    CHECK(pTuner->m_nVideoStandard == lKept);
    // A standard the tuner supports stays.
    graph.m_lTunerStandard = lKept;
    CHECK(graph.Stop(0) == 1 && rig.Run());
    CHECK(graph.m_lTunerStandard == lKept);
    return 0;
}

class Saa713xPreview : public CCardFamilyTest {};

}  // namespace

TEST_F(Saa713xPreview, RunsIntoTheVideoWindowOnTheSaa7134Card) {
    EXPECT_EQ(0, RunOn(kSelmora, "preview_graph", {"1"}));
}

TEST_F(Saa713xPreview, RunsWithoutCardSoundOnTheSaa7130Card) {
    EXPECT_EQ(0, RunOn(kGeneric, "preview_graph", {"0"}));
}

TEST_F(Saa713xPreview, FirstPreviewTakesTheTunersFirstStandardLeavingTheTunerAsItIs) {
    EXPECT_EQ(0, RunOn(kSelmora, "tuner_standard_taken"));
}

TEST_F(Saa713xPreview, SwitchSourceRoutesTheCrossbar) { EXPECT_EQ(0, RunOn(kSelmora, "switch_source")); }

TEST_F(Saa713xPreview, AudioEnableFlagByCardType) {
    EXPECT_EQ(0, RunOn(kSelmora, "route_audio_flag"));
    EXPECT_EQ(0, RunOn(kGeneric, "route_audio_flag"));
}

TEST_F(Saa713xPreview, EverySoundSwitchReachesTheCard) { EXPECT_EQ(0, RunOn(kSelmora, "audio_switch_each_time")); }

TEST_F(Saa713xPreview, CaptureSizes) { EXPECT_EQ(0, RunOn(kSelmora, "capture_sizes")); }

TEST_F(Saa713xPreview, PictureSettingsRoundTrip) { EXPECT_EQ(0, RunOn(kSelmora, "proc_amp")); }

TEST_F(Saa713xPreview, DeinterlaceOptions) { EXPECT_EQ(0, RunOn(kSelmora, "deinterlace_options")); }

TEST_F(Saa713xPreview, SnapshotsOfThePreview) {
    const char* pszDir = getenv("KAV_SAA713X_SNAP_DIR");
    ASSERT_TRUE(pszDir != NULL);
    EXPECT_EQ(0, RunOn(kSelmora, "snapshots", {pszDir}));
}

TEST_F(Saa713xPreview, AudioInputs) { EXPECT_EQ(0, RunOn(kSelmora, "audio_inputs")); }

TEST_F(Saa713xPreview, VolumeMuteOfTheCaptureLine) { EXPECT_EQ(0, RunOn(kGeneric, "volume_mute_line")); }
