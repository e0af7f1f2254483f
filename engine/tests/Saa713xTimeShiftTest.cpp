// Time shift of the SAA713x graph on the prefix's simulated Selmora card:
// the graph it builds, the demultiplexer's pin types as connected, the
// buffer file filling, the positions, pause and read position, the way back
// to the preview, and the refusals. Each look runs in a fresh process, as
// the simulated card is chosen once per process. The encoder stand-in
// encodes the card's live picture into the buffer.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MixerControl.h"
#include "Saa713xGraph.h"
#include "SimCaptureFamily.h"
#include "TestSupport.h"
#include "TimeShiftMediaTypes.h"

namespace {

std::vector<std::string> FilterNames(CSaa713xGraph& graph) {
    std::vector<std::string> names;
    for (CFilterWrapper* p = graph.m_core.m_graph.GetFilterList(); p; p = p->m_pNextInGraph) names.push_back(p->GetName());
    std::sort(names.begin(), names.end());
    return names;
}

// The filters of the time-shift graph. Wine's ACM wrapper offers no stream
// configuration, so its wrapper is not kept there, and the graph runs
// without the live sound branch.
std::vector<std::string> TimeShiftFilterNames(BOOL bAcm) {
    std::vector<std::string> v = {"Orvanta Selmora Capture", "Orvanta Selmora Crossbar", "AudioDevice",
                                  "orvanta Time Shift", "Microsoft Mpeg2 Demux", "MAC Video Decoder",
                                  "MAC Audio Decodec", "Default DirectSound Device", "Deinterlace for orvanta",
                                  "MAC MPEG Encoder", "Video Default Video Reander", "Overlay Mixer"};
    if (bAcm) v.push_back("ACM Wrapper");
    std::sort(v.begin(), v.end());
    return v;
}

// The connection type of a demultiplexer output pin equals the expected type
// byte for byte.
bool PinTypeIs(CFilterWrapper* pDemux, const char* pszPin, const AM_MEDIA_TYPE& expected) {
    CPinWrapper* pPin = pDemux ? pDemux->FindPinByName(pszPin) : NULL;
    AM_MEDIA_TYPE mt;
    if (!pPin || FAILED(pPin->m_pPin->ConnectionMediaType(&mt))) return false;
    bool bSame = mt.majortype == expected.majortype && mt.subtype == expected.subtype &&
                 mt.formattype == expected.formattype && mt.bFixedSizeSamples == expected.bFixedSizeSamples &&
                 mt.cbFormat == expected.cbFormat && memcmp(mt.pbFormat, expected.pbFormat, mt.cbFormat) == 0;
    if (mt.cbFormat) CoTaskMemFree(mt.pbFormat);
    if (mt.pUnk) mt.pUnk->Release();
    return bSame;
}

// Waits (pumping messages) until the condition holds; false after ten
// seconds.
template <class F>
bool WaitFor(F condition) {
    for (int i = 0; i < 100; i++) {
        if (condition()) return true;
        kavtest::PumpMessages(100);
    }
    return condition();
}

// A fresh folder, without the trailing backslash (which would quote the
// child's argument).
std::string TempFolder(const char* pszTag) {
    std::string dir = kavtest::MakeTempDir(pszTag);
    while (!dir.empty() && dir.back() == '\\') dir.pop_back();
    return dir;
}

// The renderer's window, a child of the video window, fills its client area.
bool RendererFillsWindow(HWND hVideo) {
    HWND hChild = GetWindow(hVideo, GW_CHILD);
    if (!hChild) return false;
    RECT rcClient, rcChild;
    GetClientRect(hVideo, &rcClient);
    GetWindowRect(hChild, &rcChild);
    MapWindowPoints(NULL, hVideo, reinterpret_cast<POINT*>(&rcChild), 2);
    return EqualRect(&rcClient, &rcChild) != FALSE;
}

HWND MakeHiddenVideoWindow() {
    return CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 320, 240, NULL, NULL, NULL, NULL);
}

// Child: 0 when the whole time shift behaves; otherwise the number of the
// check that failed. argv[0] is the folder for the buffer file.
KAV_TEST_CHILD(saa713x_timeshift) {
    if (argc < 2 || FAILED(CoInitializeEx(NULL, COINIT_APARTMENTTHREADED))) return 100;
    std::string buffer = std::string(argv[0]) + "\\shift.mpg";
    const int nKeep = atoi(argv[1]);
    HWND hVideo = MakeHiddenVideoWindow();
    int nCode = 0;
    {
        CSaa713xGraph graph;
        __int64 llValue = 77;
        if (!graph.Detect()) nCode = 101;
        graph.SetDisplayWindow(hVideo, hVideo);
        graph.SetTFFilePath(buffer.c_str());
        graph.SetTFMode(nKeep);
        // Not running: every query is 0 and leaves its value alone.
        if (!nCode && (graph.GetTFCurWritePos(llValue) != 0 || llValue != 77 || graph.PauseTimeShift() != 0 ||
                       graph.SetTFReadPos(llValue) != 0))
            nCode = 102;
        if (!nCode && graph.StartTimeShift() != 1) nCode = 103;
        if (!nCode && (graph.GetTFState() != 1 || graph.m_core.m_timeShift.m_nState != TF_STATE_PLAYING ||
                       graph.GetGraphState() != GRAPH_RUNNING))
            nCode = 104;
        if (!nCode && FilterNames(graph) != TimeShiftFilterNames(graph.m_pAcm != NULL)) nCode = 105;
        // The card's own sound reaches the encoder (through the ACM wrapper
        // where it takes PCM).
        CPinWrapper* pSoundIn = graph.m_pEncoder ? graph.m_pEncoder->FindPinByName("Input Audio") : NULL;
        if (!nCode && (!pSoundIn || !pSoundIn->m_pPeer)) nCode = 126;
        if (!nCode) {
            AM_MEDIA_TYPE video, audio;
            BYTE abVideo[KAV_TF_VIDEO_FORMAT_SIZE];
            MPEG1WAVEFORMAT wave;
            FillTimeShiftVideoType(&video, abVideo);
            FillTimeShiftAudioType(&audio, &wave);
            if (!PinTypeIs(graph.m_pDemux, "Video Out", video)) nCode = 106;
            if (!nCode && !PinTypeIs(graph.m_pDemux, "Audio Out", audio)) nCode = 107;
        }
        // The buffer fills: the file grows, the length held grows, the reader
        // follows behind it; the read and the write position queries both
        // answer the current position.
        __int64 llTotal = 0, llHeld = 0, llWrite = 0, llRead = 0;
        if (!nCode && (graph.GetTFTotalSize(llTotal) != 1 || llTotal != 354300000)) nCode = 108;
        if (!nCode && !WaitFor([&] { return kavtest::FileSize(buffer) > 0; })) nCode = 109;
        LONGLONG llFirstSize = kavtest::FileSize(buffer);
        if (!nCode && !WaitFor([&] { return kavtest::FileSize(buffer) > llFirstSize; })) nCode = 110;
        if (!nCode && !WaitFor([&] { return graph.GetTFCurReadPos(llRead) == 1 && llRead > 0; })) nCode = 111;
        // The buffered picture fills the video window as the live one does.
        if (!nCode && !RendererFillsWindow(hVideo)) nCode = 127;
        // The positions first: the buffer only grows, so a length asked
        // after them holds them however busy the machine.
        if (!nCode && (graph.GetTFCurWritePos(llWrite) != 1 || graph.GetTFCurBufLen(llHeld) != 1 ||
                       llWrite > llHeld || llRead > llHeld || llHeld <= 0))
            nCode = 112;
        // Pause: the state goes 1 -> 2 -> 1 with the paused flag; while
        // paused the read position is set back to the oldest byte held and
        // stays there (the write position query says the same), while the
        // buffer goes on filling.
        if (!nCode && (graph.PauseTimeShift() != 1 || graph.m_core.m_timeShift.m_nState != TF_STATE_PAUSED ||
                       !graph.m_core.m_timeShift.m_bPaused || graph.GetTFState() != 1))
            nCode = 113;
        __int64 llStart = 0;
        if (!nCode && (graph.SetTFReadPos(llStart) != 1 || graph.GetTFCurReadPos(llRead) != 1 || llRead != 0))
            nCode = 114;
        __int64 llHeldBefore = llHeld;
        if (!nCode && !WaitFor([&] { return graph.GetTFCurBufLen(llHeld) == 1 && llHeld > llHeldBefore; }))
            nCode = 115;
        if (!nCode && (graph.GetTFCurReadPos(llRead) != 1 || llRead != 0 || graph.GetTFCurWritePos(llWrite) != 1 ||
                       llWrite != 0))
            nCode = 116;
        if (!nCode && (graph.PauseTimeShift() != 1 || graph.m_core.m_timeShift.m_nState != TF_STATE_PLAYING ||
                       graph.m_core.m_timeShift.m_bPaused))
            nCode = 117;
        if (!nCode && !WaitFor([&] { return graph.GetTFCurReadPos(llRead) == 1 && llRead > 0; })) nCode = 118;
        // A position past what is held is refused by the filter.
        __int64 llFar = llTotal * 2;
        if (!nCode && graph.SetTFReadPos(llFar) != 0) nCode = 119;
        // The sound of the buffered playback.
        if (!nCode) {
            graph.SetTFVolumeParam(-1, 1);
            if (!graph.m_pTimeShiftAudio || !graph.m_pTimeShiftAudio->m_bMuted) nCode = 120;
            graph.SetTFVolumeParam(-1, 0);
            graph.SetTFVolumeParam(30, 0);
            if (!nCode && (graph.m_pTimeShiftAudio->m_bMuted ||
                           graph.m_pTimeShiftAudio->m_nVolume != graph.m_pTimeShiftAudio->ConvertVolume(30)))
                nCode = 121;
        }
        // Back to the live preview; the time shift is over and the playback
        // is not left muted.
        if (!nCode) {
            if (graph.StopTimeShift() != 1) nCode = 122;
            llValue = 77;
            if (!nCode && (graph.GetTFState() != 0 || graph.m_core.m_timeShift.m_nState != TF_STATE_STOPPED ||
                           graph.GetTFCurBufLen(llValue) != 0 || llValue != 77))
                nCode = 123;
            std::vector<std::string> names = FilterNames(graph);
            if (!nCode && (graph.GetGraphState() != GRAPH_RUNNING || graph.m_pTimeShift || !graph.m_pVideoRenderer ||
                           std::count(names.begin(), names.end(), "orvanta Time Shift") != 0 ||
                           std::count(names.begin(), names.end(), "VRM Render") != 1))
                nCode = 124;
            CMixerControl speakers;
            DWORD dwMute = 1;
            if (!nCode && (!speakers.Open(NULL, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, NULL) ||
                           !speakers.GetControlValue(MIXERCONTROL_CONTROLTYPE_MUTE, NULL, &dwMute) || dwMute != 0))
                nCode = 125;
            // The time-shift filter deleted the buffer and its index at the
            // stop unless the mode keeps them.
            const bool bKept = kavtest::FileExists(buffer) && kavtest::FileExists(std::string(argv[0]) + "\\shift.idx");
            const bool bGone = !kavtest::FileExists(buffer) && !kavtest::FileExists(std::string(argv[0]) + "\\shift.idx");
            if (!nCode && !(nKeep ? bKept : bGone)) nCode = 127;
        }
        graph.FreeDeviceLists();
        graph.Close();
    }
    DestroyWindow(hVideo);
    CoUninitialize();
    return nCode;
}

// Child: 0 when a start while recording is refused and changes nothing.
KAV_TEST_CHILD(saa713x_timeshift_while_recording) {
    if (argc < 1 || FAILED(CoInitializeEx(NULL, COINIT_APARTMENTTHREADED))) return 200;
    int nCode = 0;
    {
        CSaa713xGraph graph;
        if (!graph.Detect()) nCode = 201;
        graph.SetTFFilePath((std::string(argv[0]) + "\\refused.mpg").c_str());
        graph.SetRecordState(1);
        std::vector<std::string> before = FilterNames(graph);
        IGraphBuilder* pGraphBefore = graph.m_core.m_graph.GetGraph();
        if (!nCode && graph.StartTimeShift() != 0) nCode = 202;
        if (!nCode && (FilterNames(graph) != before || graph.m_core.m_graph.GetGraph() != pGraphBefore ||
                       graph.GetTFState() != 0 || graph.m_core.m_timeShift.m_nState != TF_STATE_STOPPED ||
                       graph.GetRecordState() != 1 || graph.m_pTimeShift))
            nCode = 203;
        if (!nCode && kavtest::FileExists(std::string(argv[0]) + "\\refused.mpg")) nCode = 204;
        graph.SetRecordState(0);
        graph.FreeDeviceLists();
        graph.Close();
    }
    CoUninitialize();
    return nCode;
}

// Child: 0 when a start whose buffer file the time-shift filter refuses
// returns 0, leaves the time shift stopped, the preview running and the
// playback unmuted.
KAV_TEST_CHILD(saa713x_timeshift_refused_file) {
    if (argc < 1 || FAILED(CoInitializeEx(NULL, COINIT_APARTMENTTHREADED))) return 300;
    SetEnvironmentVariableA("KAV_VENDOR_FAIL", "TimeShift:SetFile");
    int nCode = 0;
    {
        CSaa713xGraph graph;
        if (!graph.Detect()) nCode = 301;
        graph.SetTFFilePath((std::string(argv[0]) + "\\refused.mpg").c_str());
        if (!nCode && graph.StartTimeShift() != 0) nCode = 302;
        __int64 llValue = 5;
        if (!nCode && (graph.GetTFState() != 0 || graph.m_core.m_timeShift.m_nState != TF_STATE_STOPPED ||
                       graph.GetTFCurReadPos(llValue) != 0 || llValue != 5 || graph.PauseTimeShift() != 0))
            nCode = 303;
        // The preview came back.
        if (!nCode && (graph.GetGraphState() != GRAPH_RUNNING || graph.m_pTimeShift || !graph.m_pVideoRenderer))
            nCode = 305;
        CMixerControl speakers;
        DWORD dwMute = 1;
        if (!nCode && (!speakers.Open(NULL, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, NULL) ||
                       !speakers.GetControlValue(MIXERCONTROL_CONTROLTYPE_MUTE, NULL, &dwMute) || dwMute != 0))
            nCode = 304;
        graph.FreeDeviceLists();
        graph.Close();
    }
    SetEnvironmentVariableA("KAV_VENDOR_FAIL", NULL);
    CoUninitialize();
    return nCode;
}

class Saa713xTimeShift : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Orvanta Selmora Capture")); }
    void TearDown() override { SelectSimCaptureFamily(NULL); }
};

}  // namespace

TEST_F(Saa713xTimeShift, BuildsRunsAndFillsTheBuffer) {
    // The buffer and its index beside it are removed at the stop unless the
    // mode keeps them.
    for (const char* pszKeep : {"0", "1"}) {
        SCOPED_TRACE(pszKeep);
        std::string dir = TempFolder((std::string("saa_timeshift") + pszKeep).c_str());
        EXPECT_EQ(0, kavtest::RunChild("saa713x_timeshift", {dir, pszKeep}, 120000));
    }
}

TEST_F(Saa713xTimeShift, RefusedWhileRecording) {
    std::string dir = TempFolder("saa_timeshift_rec");
    EXPECT_EQ(0, kavtest::RunChild("saa713x_timeshift_while_recording", {dir}));
}

TEST_F(Saa713xTimeShift, RefusedBufferFileLeavesItStopped) {
    std::string dir = TempFolder("saa_timeshift_file");
    EXPECT_EQ(0, kavtest::RunChild("saa713x_timeshift_refused_file", {dir}));
}

TEST(Saa713xTimeShiftSettings, SpaceAndBufferFileSize) {
    CSaa713xGraph graph;
    EXPECT_EQ(2834400, graph.GetTFBufFileSize());  // (4500 + 224) x 600
    const struct {
        unsigned long ulSeconds;
        int nResult;
        long lSize;
    } cases[] = {
        {599, 0, 2834400},
        {600, 1, 2834400},
        {3600, 1, 4724 * 3600},
        {0xFFFFFFFFul, 0, 4724 * 3600},  // -1 seen unsigned
        {86400, 1, 4724 * 86400},
        {86401, 0, 4724 * 86400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ulSeconds);
        EXPECT_EQ(c.nResult, graph.SetTFSpace(c.ulSeconds));
        EXPECT_EQ(c.lSize, graph.GetTFBufFileSize());
    }
    EXPECT_EQ(1, graph.SetTFMode(1));
}
