// What the card graphs do in one shared way, one table over the graph kinds:
// the video standard each input keeps and what follows from the current
// input's, the time-shift operations before a time shift runs, the picture
// values without a capture filter, and on the prefix's simulated encoder
// cards (each look in a fresh process) the crossbar routes of each input,
// none while recording or shifting time, and MPEG-4 recordings stopped at
// any moment, without a video window.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "CardGraphTestSupport.h"
#include "Cx23416Graph.h"
#include "Cx23418Graph.h"
#include "InputStandards.h"
#include "PlenarBoxGraph.h"
#include "Saa713xGraph.h"
#include "SimCaptureFamily.h"
#include "TestSupport.h"
#include "Watchdog.h"

using namespace cardtest;

TEST(InputStandards, WhatTheCurrentInputsStandardMakes) {
    const struct {
        int nSource;
        long lStandard;
        bool bKept;
        long lAnswered;
        BOOL bNtsc, b525;
    } cases[] = {
        {MMS_TUNER, AnalogVideo_NTSC_M, true, AnalogVideo_NTSC_M, TRUE, TRUE},
        {MMS_COMPOSITE, AnalogVideo_PAL_M, true, AnalogVideo_PAL_M, FALSE, TRUE},
        {MMS_SVIDEO, AnalogVideo_PAL_60, true, AnalogVideo_PAL_60, FALSE, TRUE},
        {MMS_TUNER, AnalogVideo_SECAM_D, true, AnalogVideo_SECAM_D, FALSE, FALSE},
        {MMS_SVIDEO, AnalogVideo_PAL_I, true, AnalogVideo_PAL_I, FALSE, FALSE},
        {MMS_DV1394, AnalogVideo_NTSC_M, false, AnalogVideo_PAL_D, FALSE, FALSE},
        {MMS_UNKNOWN, AnalogVideo_NTSC_M, false, AnalogVideo_PAL_D, FALSE, FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nSource);
        CInputStandards standards;
        EXPECT_EQ(AnalogVideo_PAL_D, standards.m_lTuner);
        long* pStandard = standards.OfSource(c.nSource);
        EXPECT_EQ(c.bKept, pStandard != NULL);
        if (pStandard) *pStandard = c.lStandard;
        long lCurrent = -1;
        EXPECT_EQ(c.bKept, standards.Current(c.nSource, &lCurrent) != FALSE);
        EXPECT_EQ(c.bKept ? c.lStandard : -1, lCurrent);
        EXPECT_EQ(c.lAnswered, standards.VideoStandard(c.nSource));
        EXPECT_EQ(c.bNtsc, standards.IsNtsc(c.nSource));
        EXPECT_EQ(c.b525, standards.Is525Lines(c.nSource));
    }
    CInputStandards standards;
    *standards.OfSource(MMS_COMPOSITE) = AnalogVideo_NTSC_M;
    EXPECT_EQ(AnalogVideo_PAL_D, standards.VideoStandard(MMS_TUNER)) << "each input keeps its own";
    EXPECT_EQ(AnalogVideo_PAL_D, standards.VideoStandard(MMS_SVIDEO));
}

namespace {

template <class TGraph>
class CardGraphKinds : public ::testing::Test {
protected:
    ComApartment m_com;
    TGraph m_graph;
};

using AllCardKinds = ::testing::Types<CSaa713xGraph, CCx23416Graph, CCx23418Graph, CPlenarBoxGraph>;
TYPED_TEST_SUITE(CardGraphKinds, AllCardKinds);

template <class TGraph>
class EncoderCardKinds : public CardGraphKinds<TGraph> {};
using EncoderKinds = ::testing::Types<CCx23416Graph, CCx23418Graph, CPlenarBoxGraph>;
TYPED_TEST_SUITE(EncoderCardKinds, EncoderKinds);

}  // namespace

// The input standards the class names are the shared helper's: a standard
// stored under the class's name is the one its queries answer with.
TYPED_TEST(EncoderCardKinds, InputStandardsAreTheHelpers) {
    auto& graph = this->m_graph;
    EXPECT_EQ(AnalogVideo_PAL_D, graph.m_lTunerStandard);
    EXPECT_EQ(AnalogVideo_PAL_D, graph.m_lCompositeStandard);
    graph.m_lSVideoStandard = AnalogVideo_NTSC_M;
    graph.m_nCurrentSource = MMS_SVIDEO;
    EXPECT_EQ(AnalogVideo_NTSC_M, graph.m_standards.m_lSVideo);
    EXPECT_EQ(AnalogVideo_NTSC_M, graph.GetVideoStandard());
    EXPECT_TRUE(graph.IsNtsc());
    graph.m_nCurrentSource = MMS_COMPOSITE;
    EXPECT_EQ(AnalogVideo_PAL_D, graph.GetVideoStandard());
    EXPECT_FALSE(graph.IsNtsc());
    graph.m_nCurrentSource = MMS_DV1394;
    EXPECT_EQ(AnalogVideo_PAL_D, graph.GetVideoStandard());
    EXPECT_FALSE(graph.IsNtsc());
}

// Before a time shift runs: nothing to pause or move, every position query
// 0 with its out value untouched, the length bounds of the settings, the
// sound left alone.
TYPED_TEST(CardGraphKinds, TimeShiftOperationsBeforeATimeShift) {
    auto& graph = this->m_graph;
    EXPECT_EQ(0, graph.GetTFState());
    EXPECT_EQ(0, graph.PauseTimeShift());
    __int64 llValue = 7;
    EXPECT_EQ(0, graph.SetTFReadPos(llValue));
    for (auto query : {&TypeParam::GetTFCurBufLen, &TypeParam::GetTFCurReadPos, &TypeParam::GetTFCurWritePos,
                       &TypeParam::GetTFTotalSize}) {
        llValue = 7;
        EXPECT_EQ(0, (graph.*query)(llValue));
        EXPECT_EQ(7, llValue);
    }
    EXPECT_EQ(0, graph.SetTFSpace(599));
    EXPECT_EQ(0, graph.SetTFSpace((unsigned long)-1));
    EXPECT_EQ(1, graph.SetTFSpace(600));
    EXPECT_EQ(600u, graph.m_core.m_timeShift.m_uSeconds);
    graph.SetTFFilePath("C:\\shift.tmp");
    EXPECT_STREQ("C:\\shift.tmp", (LPCSTR)graph.m_core.m_timeShift.m_strFilePath);
    graph.SetTFVolumeParam(40, 0);
    graph.SetTFVolumeParam(-1, 1);
    EXPECT_EQ(0, graph.GetTFState());
}

// Without a capture filter, and so without its crossbar, a crossbar route
// answers 0 (on the CX23416 card the code of the last route stays).
TEST(EncoderCardCrossbar, NoRouteWithoutACrossbar) {
    ComApartment com;
    CCx23416Graph cx23416;
    CCx23418Graph cx23418;
    const int nCx23416Code = cx23416.m_nCrossbarCode;
    for (int nCode : {1, 2, 3}) {
        EXPECT_EQ(0, cx23416.RouteCrossbar(nCode)) << nCode;
        EXPECT_EQ(0, cx23418.RouteCrossbar(nCode)) << nCode;
    }
    EXPECT_EQ(nCx23416Code, cx23416.m_nCrossbarCode);
}

// Without a capture filter a picture value is kept for the next graph and
// reported as not taken; no range, no signal.
TYPED_TEST(CardGraphKinds, PictureValuesWithoutACaptureFilter) {
    auto& graph = this->m_graph;
    EXPECT_EQ(0, graph.SetVideoPropertyValue(1, 77));
    EXPECT_EQ(77, graph.m_core.m_alProcAmp[1]);
    EXPECT_EQ(0, graph.SetVideoPropertyValue(KAV_PROC_AMP_COUNT, 5));
    VIDEOPROPERTYRANGE range = {};
    EXPECT_EQ(0, graph.GetVideoPropValue(1, &range));
    EXPECT_EQ(-1, graph.GetDataSignal());
}

namespace {

// Routes "IAMCrossbar::Route(output, input)" of switching to each input in
// the order S-Video, composite, tuner.
struct CrossbarCase {
    const char* pszChild;
    const wchar_t* pszFamily;
    const char* apszRoutes[3];
};

const CrossbarCase c_crossbarCases[] = {
    {"cx23416_crossbar",
     L"BlackBird Video Capture",
     {"IAMCrossbar::Route(0, 1) -> 0x00000000\nIAMCrossbar::Route(1, 4) -> 0x00000000\n",
      "IAMCrossbar::Route(0, 2) -> 0x00000000\nIAMCrossbar::Route(1, 4) -> 0x00000000\n",
      "IAMCrossbar::Route(0, 0) -> 0x00000000\nIAMCrossbar::Route(1, 3) -> 0x00000000\n"}},
    {"cx23418_crossbar",
     L"Conexant Raptor Video Capture",
     {"IAMCrossbar::Route(0, 2) -> 0x00000000\nIAMCrossbar::Route(1, 4) -> 0x00000000\n",
      "IAMCrossbar::Route(0, 1) -> 0x00000000\nIAMCrossbar::Route(1, 4) -> 0x00000000\n",
      "IAMCrossbar::Route(0, 0) -> 0x00000000\nIAMCrossbar::Route(1, 3) -> 0x00000000\n"}},
};

int Fail(int nCode, const std::string& text) {
    printf("check %d: %s\n", nCode, text.c_str());
    fflush(stdout);
    return nCode;
}

// Child body: the crossbar routes of each input and the crossbar code kept;
// no route while recording or shifting time.
template <class TGraph>
int CrossbarRoutes(const CrossbarCase& c) {
    ComApartment com;
    TGraph graph;
    if (!graph.Detect()) return 2;
    IKavSimCapture* pControl = ControlOf(graph.m_pCapture);
    if (!pControl) return 3;
    int nCode = 0;
    const int sources[] = {MMS_SVIDEO, MMS_COMPOSITE, MMS_TUNER};
    const int codes[] = {2, 1, 3};
    for (int i = 0; i < 3 && !nCode; i++) {
        pControl->ClearLog();
        graph.SwitchSourVideo(sources[i]);
        std::string routes = LogLines(pControl, "IAMCrossbar::Route");
        if (routes != c.apszRoutes[i] || graph.m_nCurrentSource != sources[i] || graph.m_nCrossbarCode != codes[i])
            nCode = Fail(10 + i, routes);
    }
    for (int nBusy = 0; nBusy < 2 && !nCode; nBusy++) {
        pControl->ClearLog();
        (nBusy ? graph.m_core.m_timeShift.m_bRunning : graph.m_core.m_bRecording) = TRUE;
        graph.SwitchSourVideo(MMS_SVIDEO);
        graph.m_core.m_bRecording = graph.m_core.m_timeShift.m_bRunning = FALSE;
        if (!LogLines(pControl, "IAMCrossbar::Route").empty() || graph.m_nCurrentSource != MMS_TUNER)
            nCode = Fail(20 + nBusy, "switched while busy");
    }
    pControl->Release();
    graph.FreeDeviceLists();
    graph.Close();
    return nCode;
}

KAV_TEST_CHILD(cx23416_crossbar) { return CrossbarRoutes<CCx23416Graph>(c_crossbarCases[0]); }
KAV_TEST_CHILD(cx23418_crossbar) { return CrossbarRoutes<CCx23418Graph>(c_crossbarCases[1]); }

}  // namespace

TEST(EncoderCardCrossbar, RoutesOfEachInputNoneWhileBusy) {
    for (const CrossbarCase& c : c_crossbarCases) {
        SCOPED_TRACE(c.pszChild);
        kavtest::WatchdogActivity(c.pszChild);
        ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(c.pszFamily));
        EXPECT_EQ(0, kavtest::RunChild(c.pszChild, {}, 60000));
    }
    SelectSimCaptureFamily(NULL);
}

namespace {

// Child body: MPEG-4 recordings without a video window, each stopped after
// 0 to 1.4 s of recording (the test thread sleeping or dispatching its
// messages meanwhile); every stop brings the preview back. Each round is
// the watchdog's activity, so a stop that hangs ends the child with the
// threads' stacks (argv[0]: the output folder).
template <class TGraph>
int Mpeg4Stops(int argc, char** argv) {
    if (argc < 1) return 2;
    ComApartment com;
    TGraph graph;
    if (!graph.Detect() || !graph.Run(0, 0)) return 3;
    graph.SetMPeg4Size(352, 288);
    graph.SetRecordFormat(TVRF_MPEG4);
    const std::string path = std::string(argv[0]) + "\\stops.avi";
    int nCode = 0;
    for (int i = 0; i < 8 && !nCode; i++) {
        kavtest::WatchdogActivity("MPEG-4 round " + std::to_string(i));
        DeleteFileA(path.c_str());
        graph.SetRecordFilePath(path.c_str());
        if (graph.StartRecord() != 1) nCode = Fail(10 + i, "round " + std::to_string(i) + ": not recording");
        if (i % 2)
            kavtest::PumpMessages(i * 200);
        else
            Sleep(i * 200);
        if (graph.StopRecord() != 1 && !nCode) nCode = Fail(20 + i, "round " + std::to_string(i) + ": no preview");
        if (!nCode && graph.GetRecordState()) nCode = Fail(30 + i, "still recording");
    }
    DeleteFileA(path.c_str());
    graph.FreeDeviceLists();
    graph.Close();
    return nCode;
}

KAV_TEST_CHILD(cx23416_mpeg4_stops) { return Mpeg4Stops<CCx23416Graph>(argc, argv); }
KAV_TEST_CHILD(cx23418_mpeg4_stops) { return Mpeg4Stops<CCx23418Graph>(argc, argv); }

}  // namespace

TEST(EncoderCardMpeg4, StopsAtAnyMomentWithoutAWindow) {
    const struct {
        const char* pszChild;
        const wchar_t* pszFamily;
    } cards[] = {{"cx23416_mpeg4_stops", L"BlackBird Video Capture"},
                 {"cx23418_mpeg4_stops", L"Conexant Raptor Video Capture"}};
    std::string dir = kavtest::MakeTempDir("mpeg4_stops");
    dir.pop_back();  // no backslash before the closing quote of the child's command line
    for (const auto& c : cards) {
        SCOPED_TRACE(c.pszChild);
        kavtest::WatchdogActivity(c.pszChild);
        ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(c.pszFamily));
        // Beyond the child's watchdog, which prints the stacks of a hang.
        EXPECT_EQ(0, kavtest::RunChild(c.pszChild, {dir}, 150000));
    }
    SelectSimCaptureFamily(NULL);
    RemoveDirectoryA(dir.c_str());
}
