// The DV camcorder graph on the prefix's DV camera, splitter and decoder and
// the vendor filters: finding the camera, the preview chain and its window,
// graph notices, the decoder's size by view size index, tape transport.
#include <gtest/gtest.h>

#include <windows.h>

#include <edevdefs.h>
#include <string.h>

#include <string>

#include "DvCameraGraph.h"
#include "DvGraphTestSupport.h"
#include "TestSupport.h"

namespace {

using dvtest::CNoticeWindow;
using dvtest::PinPeerName;
using dvtest::CountFilters;

class DvCameraGraphTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_HRESULT_SUCCEEDED(CoInitializeEx(NULL, COINIT_APARTMENTTHREADED)); }
    void TearDown() override { CoUninitialize(); }
};

TEST_F(DvCameraGraphTest, DetectFindsTheCameraAndAddsThePreviewFilters) {
    CDvCameraGraph graph;
    EXPECT_EQ(0, graph.SetNotifyWindow(NULL));  // no camera yet
    ASSERT_EQ(1, graph.Detect());
    EXPECT_TRUE(graph.m_pCamera && graph.m_pPreviewSplitter && graph.m_pPreviewDecoder && graph.m_pDeinterlace &&
                graph.m_pVideoRenderer && graph.m_pAudioRenderer);
    EXPECT_EQ(6, CountFilters(graph.m_core.m_graph));
    EXPECT_STREQ("Microsoft DV Camera and VCR", graph.m_pCamera->GetName());
    EXPECT_STREQ("DV Splitter", graph.m_pPreviewSplitter->GetName());
    EXPECT_STREQ("DV Decoder", graph.m_pPreviewDecoder->GetName());
    EXPECT_STREQ("Deinterlace Filter", graph.m_pDeinterlace->GetName());
    EXPECT_STREQ("Render", graph.m_pVideoRenderer->GetName());
    EXPECT_STREQ("Default DirectSound Device", graph.m_pAudioRenderer->GetName());
    EXPECT_STREQ("IMA ADPCM", graph.m_core.m_szAudioCompressor);
    EXPECT_EQ(1, graph.SetNotifyWindow(NULL));
    EXPECT_EQ(1, graph.GetMode());
    graph.SetMode(1);
    EXPECT_FALSE(graph.m_bPal);
    EXPECT_EQ(1, graph.GetMode());
    graph.SetMode(0);
    EXPECT_TRUE(graph.m_bPal);
    graph.SetMode(7);  // neither: nothing changes
    EXPECT_TRUE(graph.m_bPal);

    graph.FreeDeviceLists();
    graph.Close();
    EXPECT_EQ(0, CountFilters(graph.m_core.m_graph));
    EXPECT_EQ(NULL, graph.m_pCamera);
}

// The chain the preview connects, the video placed in the video window, and
// a graph event reaching the notify window as WM_DVGRAPH_NOTIFY.
TEST_F(DvCameraGraphTest, RunConnectsThePreviewAndPostsGraphNotices) {
    CNoticeWindow window;
    ASSERT_TRUE(window.m_hWnd);
    CDvCameraGraph graph;
    graph.SetDisplayWindow(window.m_hWnd, window.m_hWnd);
    ASSERT_EQ(1, graph.Detect());
    graph.SetNotifyWindow(window.m_hWnd);
    ASSERT_EQ(1, graph.Run(0, 1));
    EXPECT_EQ(GRAPH_RUNNING, graph.GetGraphState());
    EXPECT_EQ("Input", PinPeerName(graph.m_pCamera, "DV A/V Out"));
    EXPECT_EQ("XForm In", PinPeerName(graph.m_pPreviewSplitter, "DVVidOut0"));
    EXPECT_EQ("Input", PinPeerName(graph.m_pPreviewDecoder, "XForm Out"));
    EXPECT_EQ("VMR Input0", PinPeerName(graph.m_pDeinterlace, "Preview"));
    EXPECT_EQ("Audio Input pin (rendered)", PinPeerName(graph.m_pPreviewSplitter, "AudOut00"));
    EXPECT_EQ("", PinPeerName(graph.m_pDeinterlace, "Capture"));

    // The video belongs to the window and fills its client area.
    IVideoWindow* pVideo = graph.m_core.m_graph.m_pVideoWindow;
    ASSERT_TRUE(pVideo);
    OAHWND owner = 0;
    EXPECT_HRESULT_SUCCEEDED(pVideo->get_Owner(&owner));
    EXPECT_EQ((OAHWND)window.m_hWnd, owner);
    long lStyle = 0;
    EXPECT_HRESULT_SUCCEEDED(pVideo->get_WindowStyle(&lStyle));
    EXPECT_EQ(WS_CHILD | WS_CLIPSIBLINGS, lStyle & (WS_CHILD | WS_CLIPSIBLINGS));
    RECT rc;
    GetClientRect(window.m_hWnd, &rc);
    EXPECT_EQ(rc, dvtest::ChildRect(window.m_hWnd));
    EXPECT_TRUE(dvtest::ChildShown(window.m_hWnd));
    EXPECT_FALSE(graph.m_bFirstPlacement);

    // The engine's size: placed at (0, 0).
    EXPECT_EQ(1, graph.SetVideoSize(200, 150));
    RECT rcSized = {0, 0, 200, 150};
    EXPECT_EQ(rcSized, dvtest::ChildRect(window.m_hWnd));

    // A graph event: the window is told, GetGraphEvent fetches it.
    ASSERT_TRUE(dvtest::RaiseGraphEvent(graph.m_core.m_graph, EC_USER + 7, 11, 22));
    ASSERT_TRUE(window.WaitFor(WM_DVGRAPH_NOTIFY, 1, 10000));
    EXPECT_EQ(KAV_DV_NOTIFY_INSTANCE, window.m_lLastParam[WM_DVGRAPH_NOTIFY]);
    BOOL bFound = FALSE;
    long lCode = 0;
    LONG_PTR lParam1 = 0, lParam2 = 0;
    while (graph.GetGraphEvent(&lCode, &lParam1, &lParam2) == S_OK) {
        if (lCode == EC_USER + 7 && lParam1 == 11 && lParam2 == 22) bFound = TRUE;
        EXPECT_HRESULT_SUCCEEDED(graph.FreeGraphEvent(lCode, lParam1, lParam2));
    }
    EXPECT_TRUE(bFound);

    // Keeping the graph: connected again without a new placement.
    ASSERT_EQ(1, graph.Run(1, 1));
    EXPECT_EQ("XForm In", PinPeerName(graph.m_pPreviewSplitter, "DVVidOut0"));
    EXPECT_EQ(1, graph.Pause());
    EXPECT_EQ(GRAPH_PAUSED, graph.GetGraphState());

    // Stop with the flag: disconnected, deinterlace and renderer gone.
    graph.Stop(1);
    EXPECT_EQ(GRAPH_STOPPED, graph.GetGraphState());
    EXPECT_EQ(NULL, graph.m_pDeinterlace);
    EXPECT_EQ(NULL, graph.m_pVideoRenderer);
    EXPECT_EQ("", PinPeerName(graph.m_pCamera, "DV A/V Out"));
    EXPECT_EQ(4, CountFilters(graph.m_core.m_graph));
    graph.Close();
}

// Without events interface the graph events answer E_FAIL.
TEST_F(DvCameraGraphTest, GraphEventsWithoutGraphFail) {
    CDvCameraGraph graph;
    graph.Close();
    long lCode = 0;
    LONG_PTR l1 = 0, l2 = 0;
    EXPECT_EQ(E_FAIL, graph.GetGraphEvent(&lCode, &l1, &l2));
    EXPECT_EQ(E_FAIL, graph.FreeGraphEvent(0, 0, 0));
    EXPECT_EQ(0, graph.Run(1, 1));  // no camera, no preview
    EXPECT_EQ(1, graph.PreInitialize());
    EXPECT_TRUE(graph.m_core.m_graph.GetEvent() != NULL);
}

// The preview decoder's picture width by view size index.
TEST_F(DvCameraGraphTest, PreviewDecoderSizeFollowsTheViewSizeIndex) {
    const struct {
        int nIndex;
        long lWidth;
    } cases[] = {{0, 720}, {1, 360}, {2, 180}, {3, 88}, {-1, 360}, {9, 360}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nIndex);
        CDvCameraGraph graph;
        ASSERT_EQ(1, graph.Detect());
        graph.m_nViewSizeIndex = c.nIndex;
        ASSERT_EQ(1, graph.Run(0, 1));
        EXPECT_EQ(c.lWidth, dvtest::ConnectedWidth(graph.m_pPreviewDecoder, "XForm Out"));
        graph.Close();
    }
}

TEST_F(DvCameraGraphTest, TransportReachesTheCamera) {
    SetEnvironmentVariableA("KAV_DVCAM_TIMECODE", "01:02:03:04");
    CDvCameraGraph graph;
    ASSERT_EQ(1, graph.Detect());
    SetEnvironmentVariableA("KAV_DVCAM_TIMECODE", NULL);
    EXPECT_EQ(DEVICE1394_VCR, graph.GetDVWorkMode());
    EXPECT_EQ(1, graph.DVActiveDeviceLost());  // still the same device

    // The caller's buffer: the text and its end, nothing past the size.
    char szText[DV_TIMECODE_TEXT_SIZE + 6];
    memset(szText, 'x', sizeof(szText));
    graph.GetDVTimeCode(szText);
    EXPECT_STREQ("01:02:03", szText);
    for (size_t i = DV_TIMECODE_TEXT_SIZE; i < sizeof(szText); i++) EXPECT_EQ('x', szText[i]);

    const struct {
        long lMode;
        int nResult;
        long lState;
        unsigned long ulRate;
    } cases[] = {
        {ED_MODE_PLAY, 1, ED_MODE_PLAY, 2},
        {ED_MODE_FF, 1, ED_MODE_FF, 20},
        {ED_MODE_RECORD, 0, ED_MODE_FF, 20},  // not a mode callers set: nothing happens
        {ED_MODE_REW, 1, ED_MODE_REW, (unsigned long)(long)-20},
        {ED_MODE_FREEZE, 1, ED_MODE_FREEZE, 0},
        {ED_MODE_STEP_FWD, 1, ED_MODE_STEP_FWD, 0},
        {ED_MODE_STEP_REV, 1, ED_MODE_STEP_REV, 0},
        {12345, 0, ED_MODE_STEP_REV, 0},
        {ED_MODE_STOP, 1, ED_MODE_STOP, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lMode);
        EXPECT_EQ(c.nResult, graph.SetTransportMode(c.lMode));
        EXPECT_EQ(c.lState, graph.GetDVPlayState());
        unsigned long ulRate = 99;
        EXPECT_EQ(1, graph.GetDVPlayRate(&ulRate));
        EXPECT_EQ(c.ulRate, ulRate);
    }

    // While recording every mode is refused.
    graph.SetRecordState(1);
    EXPECT_EQ(0, graph.SetTransportMode(ED_MODE_PLAY));
    EXPECT_EQ(ED_MODE_STOP, graph.GetDVPlayState());
    graph.SetRecordState(0);
    graph.Close();

    // Without camera: the defaults, the buffer untouched.
    EXPECT_EQ(0, graph.SetTransportMode(ED_MODE_PLAY));
    EXPECT_EQ(DEVICE1394_NONE, graph.GetDVWorkMode());
    EXPECT_EQ(-1, graph.GetDVPlayState());
    unsigned long ulRate = 99;
    EXPECT_EQ(0, graph.GetDVPlayRate(&ulRate));
    EXPECT_EQ(99u, ulRate);
    EXPECT_EQ(0, graph.DVActiveDeviceLost());
    memset(szText, 'x', sizeof(szText));
    graph.GetDVTimeCode(szText);
    EXPECT_EQ('x', szText[0]);
}

TEST_F(DvCameraGraphTest, SettingsWithAndWithoutDeinterlaceFilter) {
    CDvCameraGraph graph;
    EXPECT_EQ(0, graph.SetHalfRate(0));  // no deinterlace filter yet
    EXPECT_EQ(1, graph.m_nHalfRate);
    ASSERT_EQ(1, graph.Detect());
    EXPECT_EQ(1, graph.SetHalfRate(0));
    EXPECT_EQ(0, graph.m_nHalfRate);
    graph.SetNoiseReduceValue(5);
    EXPECT_EQ(5, graph.m_core.m_nNoiseLevel);
    EXPECT_EQ(0, graph.SetVideoPropertyValue(0, 99));
    EXPECT_EQ(99, graph.m_core.m_alProcAmp[0]);
    EXPECT_EQ(0, graph.SetVideoPropertyValue(5, 1));  // out of range: nothing
    graph.HideRecordPrev(1);
    EXPECT_TRUE(graph.m_bHideRecordPreview);
    graph.SetShowQuality(3);
    EXPECT_EQ(3, graph.m_nShowQuality);
    graph.Close();
}

// The audio input device by name: one that answers a volume query replaces
// the previous one; an unknown name changes nothing.
TEST_F(DvCameraGraphTest, AudioInputDeviceByName) {
    CDvCameraGraph graph;
    ASSERT_EQ(1, graph.Detect());
    graph.SetAudioDevInput("No Such Audio Device");
    EXPECT_EQ(NULL, graph.m_core.m_pAudioCapture);
    EXPECT_EQ(6, CountFilters(graph.m_core.m_graph));
    graph.SetAudioDevInput("In: default");
    ASSERT_TRUE(graph.m_core.m_pAudioCapture != NULL);
    EXPECT_STREQ("AudioDevice", graph.m_core.m_pAudioCapture->GetName());
    CAudioCaptureWrapper* pFirst = graph.m_core.m_pAudioCapture;
    graph.SetAudioDevInput("In: default");
    EXPECT_NE(pFirst, graph.m_core.m_pAudioCapture);
    EXPECT_EQ(7, CountFilters(graph.m_core.m_graph));
    graph.SetAudioInput("no such input");  // Wine's device has no input pins: nothing happens
    graph.Close();
}

}  // namespace
