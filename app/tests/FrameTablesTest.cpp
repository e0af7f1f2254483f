// The frame's tables that follow the engine's mode and the source: the video
// window's menu items and the full-screen bar's buttons, on a frame with its
// video windows and a scripted engine in place of the capture engine.
#include <gtest/gtest.h>

#include <windows.h>

#include <iterator>
#include <vector>

#include "AfxImpl.h"
#include "EngineApi.h"
#include "EngineFactory.h"
#include "FrameControlSets.h"
#include "MainFrame.h"
#include "StaticSlider.h"
#include "MediaEngine.h"
#include "PlenarBoxView.h"
#include "resource.h"

namespace {

// Answers the frame's questions about mode, camcorder and recording.
class CScriptedEngine : public CMediaEngine {
public:
    EMControlManagerType GetCMTMode() override { return m_nMode; }
    Device1394_Type GetDVWorkMode(MMSource) override { return m_nDvMode; }
    int GetRecordState(MMSource) override { return 0; }
    EMControlManagerType m_nMode = EMCMT_CAPTURE;
    Device1394_Type m_nDvMode = (Device1394_Type)3;  // camera
};

// The main frame with its video windows but without engines, bars or devices.
class CFrameWithVideoWindows : public CMainFrame {
protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs) {
        if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
        CreateVideoWindows();
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFrameWithVideoWindows, CMainFrame)
    ON_WM_CREATE()
END_MESSAGE_MAP()

class FrameTables : public ::testing::Test {
protected:
    void SetUp() override {
        m_pFrame = new CFrameWithVideoWindows;
        ASSERT_TRUE(m_pFrame->Create(NULL, "frame tables", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 700)));
        // Made through the exports, as the program's engines are (a handle
        // they did not make is never used).
        PFN_CREATE_ENGINE pfnOld =
            CEngineFactory::Register(EMPMS_CAPTURE, [] { return static_cast<CMediaEngine*>(new CScriptedEngine); });
        m_pFrame->m_pCaptureEngine = Export_Zol_CreateMediaPlayer(EMPMS_CAPTURE);
        CEngineFactory::Register(EMPMS_CAPTURE, pfnOld);
        ASSERT_TRUE(m_pFrame->m_pCaptureEngine != NULL);
        m_pEngine = static_cast<CScriptedEngine*>(static_cast<CMediaEngine*>(m_pFrame->m_pCaptureEngine));
    }
    void TearDown() override {
        Export_Zol_DestoryMediaPlayer(m_pEngine);
        if (m_pFrame->m_hWnd == NULL) {
            delete m_pFrame;
            return;
        }
        m_pFrame->m_pCaptureEngine = NULL;
        m_pFrame->m_fullScreenBar.DestroyWindow();
        m_pFrame->m_videoWindow.DestroyWindow();
        m_pFrame->CFrameWnd::DestroyWindow();  // not the exit sequence
    }
    // Whether a menu item is enabled after UpdateVideoMenu.
    bool MenuItemOn(UINT nID) {
        CMenu* pMenu = m_pFrame->m_videoWindow.m_menu.GetSubMenu(0);
        return !(pMenu->GetMenuState(nID, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
    }
    void Situation(EMControlManagerType nMode, MMSource nSource, int nDvMode) {
        m_pEngine->m_nMode = nMode;
        m_pEngine->m_nDvMode = (Device1394_Type)nDvMode;
        m_pFrame->m_nSource = nSource;
    }

    CScriptedEngine* m_pEngine = NULL;
    CFrameWithVideoWindows* m_pFrame = NULL;
};

const UINT c_transport[] = {ID_SLOW_BACK, ID_FAST_BACK, ID_FRAME_BACK, ID_PAUSE, ID_PLAY, ID_STOP,
                            ID_FRAME_FORWARD, ID_FAST_FORWARD, ID_SLOW_FORWARD};

typedef std::vector<UINT> Ids;
const Ids c_transportIds(std::begin(c_transport), std::end(c_transport));
const Ids c_transportButSlow = {ID_FAST_BACK, ID_FRAME_BACK, ID_PAUSE, ID_PLAY, ID_STOP, ID_FRAME_FORWARD,
                                ID_FAST_FORWARD};
const Ids c_timeShiftIds = {ID_TIMESHIFT_STOP, ID_TIMESHIFT_PAUSE, ID_TIMESHIFT_START};

Ids operator+(Ids a, const Ids& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(FrameTables, VideoMenuByModeAndSource) {
    struct Case {
        const char* pszName;
        EMControlManagerType nMode;
        MMSource nSource;
        int nDvMode;
        Ids on, off;
    } const cases[] = {
        {"picture view", EMCMT_PICTURE, MMS_TUNER, 3, {},
         c_transportIds + Ids{ID_SNAPSHOT, ID_RECORD} + c_timeShiftIds},
        {"file playback", EMCMT_FILEPLAY, MMS_TUNER, 3, c_transportIds, Ids{ID_RECORD} + c_timeShiftIds},
        {"DV in VCR mode", EMCMT_CAPTURE, MMS_DV1394, 2, c_transportButSlow + Ids{ID_SNAPSHOT, ID_RECORD},
         Ids{ID_SLOW_BACK, ID_SLOW_FORWARD} + c_timeShiftIds},
        {"DV in camera mode", EMCMT_CAPTURE, MMS_DV1394, 3, {ID_RECORD, ID_SNAPSHOT}, c_transportIds + c_timeShiftIds},
        {"S-Video", EMCMT_CAPTURE, MMS_SVIDEO, 3, {ID_RECORD, ID_SNAPSHOT}, c_transportIds + c_timeShiftIds},
        {"composite", EMCMT_CAPTURE, MMS_COMPOSITE, 3, {ID_RECORD, ID_SNAPSHOT}, c_transportIds + c_timeShiftIds},
        {"TV", EMCMT_CAPTURE, MMS_TUNER, 3, Ids{ID_RECORD, ID_SNAPSHOT} + c_timeShiftIds, c_transportIds},
    };
    for (const Case& c : cases) {
        Situation(c.nMode, c.nSource, c.nDvMode);
        m_pFrame->UpdateVideoMenu();
        for (UINT nID : c.on) EXPECT_TRUE(MenuItemOn(nID)) << c.pszName << " " << nID;
        for (UINT nID : c.off) EXPECT_FALSE(MenuItemOn(nID)) << c.pszName << " " << nID;
    }
}

TEST_F(FrameTables, FullScreenButtonsByModeAndSource) {
    CFullScreenBar& bar = m_pFrame->m_fullScreenBar;
    auto enabled = [&](UINT nID) { return bar.GetDlgItem(nID)->IsWindowEnabled() != FALSE; };
    // Playback: everything as asked but record.
    Situation(EMCMT_FILEPLAY, MMS_TUNER, 3);
    m_pFrame->EnableFullScreenButtons(EMCMT_FILEPLAY, TRUE);
    for (UINT nID : c_transport) EXPECT_TRUE(enabled(nID)) << nID;
    EXPECT_TRUE(enabled(ID_SNAPSHOT));
    EXPECT_FALSE(enabled(ID_RECORD));
    // Live TV: record and snapshot as asked, the transport the opposite.
    Situation(EMCMT_CAPTURE, MMS_TUNER, 3);
    m_pFrame->EnableFullScreenButtons(EMCMT_CAPTURE, TRUE);
    for (UINT nID : c_transport) EXPECT_FALSE(enabled(nID)) << nID;
    EXPECT_TRUE(enabled(ID_RECORD));
    EXPECT_TRUE(enabled(ID_SNAPSHOT));
    // A DV camcorder in VCR mode: only the slow moves take the opposite.
    Situation(EMCMT_CAPTURE, MMS_DV1394, 2);
    m_pFrame->EnableFullScreenButtons(EMCMT_CAPTURE, TRUE);
    EXPECT_FALSE(enabled(ID_SLOW_FORWARD));
    EXPECT_FALSE(enabled(ID_SLOW_BACK));
    EXPECT_TRUE(enabled(ID_PLAY));
    EXPECT_TRUE(enabled(ID_RECORD));
}

// The frame's hook on the time-shift slider, as its creation installs it: a
// double click on the slider stops the frame's position timer (75) while
// the user holds the slider.
TEST_F(FrameTables, TimeShiftSliderDoubleClickStopsThePositionTimer) {
    CWinThread thread;  // the frame as this thread's main window
    thread.m_pMainWnd = m_pFrame;
    AfxSetThreadObject(&thread);
    CMainFrame::InstallControlHooks();
    CBitmapSlider slider;
    ASSERT_TRUE(slider.SubclassWindow(::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 10, 10,
                                                         200, 10, m_pFrame->m_hWnd, (HMENU)4172, NULL, NULL)));
    ASSERT_NE(0u, m_pFrame->SetTimer(75, 500, NULL));
    ::SendMessageA(slider.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(50, 5));
    EXPECT_EQ(1, slider.m_nHeld);
    EXPECT_FALSE(m_pFrame->KillTimer(75)) << "the position timer still runs";
    ::SendMessageA(slider.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(50, 5));
    slider.DestroyWindow();
    CBitmapSlider::s_pfnStopTimeShiftTimer = NULL;
    AfxSetThreadObject(NULL);
}

// The control sets by engine mode and source, as one table: what each group
// of the bars' controls gets (1 on, 0 off, -1 left as it is: the card
// sources leave the standard controls to the source change) in the set the
// user works with (not locked) and, for two sources, in the locked set.
TEST(FrameControlSets, GroupsBySourceAndMode) {
    enum { TV_TUNER = 1, HAL = 2, DV_VCR = 4 };
    struct Row {
        const char* pszName;
        EMControlManagerType nMode;
        MMSource nSource;
        int nFacts;
        BOOL bLocked;
        // standard colour format volume tuning tuningShown channelList
        // channelButtons transport record snapshot sidePages sideKind view
        int e[14];
    } const rows[] = {
        {"S-Video", EMCMT_CAPTURE, MMS_SVIDEO, TV_TUNER, FALSE, {-1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 2, 0}},
        {"composite", EMCMT_CAPTURE, MMS_COMPOSITE, TV_TUNER, FALSE, {-1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 2, 0}},
        {"TV", EMCMT_CAPTURE, MMS_TUNER, TV_TUNER, FALSE, {-1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 2, 0}},
        {"TV, encoder card", EMCMT_CAPTURE, MMS_TUNER, TV_TUNER | HAL, FALSE, {-1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 2, 0}},
        {"S-Video, encoder card", EMCMT_CAPTURE, MMS_SVIDEO, HAL, FALSE, {-1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 2, 0}},
        {"TV without tuner", EMCMT_CAPTURE, MMS_TUNER, 0, FALSE, {-1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 1, 1, 2, 0}},
        {"DV, VCR", EMCMT_CAPTURE, MMS_DV1394, DV_VCR, FALSE, {0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 2, 0}},
        {"DV, camera", EMCMT_CAPTURE, MMS_DV1394, 0, FALSE, {0, 0, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 2, 0}},
        {"no source", EMCMT_CAPTURE, MMS_UNKNOWN, 0, FALSE, {0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 2, 0}},
        {"file playback", EMCMT_FILEPLAY, MMS_TUNER, TV_TUNER, FALSE, {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 4, 1}},
        {"picture view", EMCMT_PICTURE, MMS_TUNER, TV_TUNER, FALSE, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0}},
        {"TV locked", EMCMT_CAPTURE, MMS_TUNER, TV_TUNER, TRUE, {-1, 0, 0, 0, 0, 1, 1, 0, 1, 0, 0, 0, 2, 0}},
        {"S-Video locked", EMCMT_CAPTURE, MMS_SVIDEO, TV_TUNER, TRUE, {-1, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 2, 0}},
        {"DV VCR locked", EMCMT_CAPTURE, MMS_DV1394, DV_VCR, TRUE, {1, 1, 0, 0, 1, 1, 0, 1, 0, 1, 1, 0, 2, 0}},
        {"playback locked", EMCMT_FILEPLAY, MMS_TUNER, TV_TUNER, TRUE, {1, 1, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 4, 1}},
    };
    static const char* const c_groups[14] = {"standard", "colour", "format", "volume", "tuning", "tuning shown",
                                             "channel list", "channel buttons", "transport", "record",
                                             "snapshot", "side pages", "side kind", "view playback"};
    for (const Row& r : rows) {
        const FrameFacts facts = {(r.nFacts & HAL) != 0, (r.nFacts & TV_TUNER) != 0, (r.nFacts & DV_VCR) != 0};
        const FrameControlSet s = ControlSetFor(r.nMode, r.nSource, r.bLocked, facts);
        const int got[14] = {s.nStandard, s.nColour,    s.nFormat,   s.nVolume, s.nTuning,    s.nTuningShown,
                             s.nChannelList, s.nChannelButtons, s.nTransport, s.nRecord, s.nSnapshot, s.nSidePages,
                             s.nSideKind, s.nViewPlayback};
        for (int i = 0; i < 14; ++i) EXPECT_EQ(r.e[i], got[i]) << r.pszName << ": " << c_groups[i];
        // The TV source brings the browser's channel list up when it has channels to tune.
        EXPECT_EQ(r.nMode == EMCMT_CAPTURE && r.nSource == MMS_TUNER && (r.nFacts & TV_TUNER) ? 3 : -1,
                  s.nBrowserMode)
            << r.pszName;
        EXPECT_EQ(r.nMode == EMCMT_CAPTURE ? (int)r.nSource : -1, s.nCheckedSource) << r.pszName;
    }
}

// The source buttons by the source and the hardware found, as one table:
// 1 on, 0 off, -1 left as it is.
TEST(FrameControlSets, SourceButtonsBySourceAndHardware) {
    enum { DV = 1, CARD = 2, TUNER = 4 };
    struct Row {
        const char* pszName;
        MMSource nSource;
        BOOL bOn;
        int nHardware;
        // DV SV VI TV tuningShown colour record standard
        int e[8];
    } const rows[] = {
        {"S-Video", MMS_SVIDEO, TRUE, CARD | TUNER, {0, 1, 1, 1, 0, 1, 1, -1}},
        {"S-Video with DV", MMS_SVIDEO, TRUE, DV | CARD | TUNER, {1, 1, 1, 1, 0, 1, 1, -1}},
        {"composite off", MMS_COMPOSITE, FALSE, DV | CARD | TUNER, {0, 0, 0, 0, -1, 0, 0, -1}},
        {"TV", MMS_TUNER, TRUE, CARD | TUNER, {0, 1, 1, 1, 1, 1, 1, -1}},
        {"TV without tuner", MMS_TUNER, TRUE, CARD, {0, 1, 1, 0, 1, 1, 1, -1}},
        {"DV with card", MMS_DV1394, TRUE, DV | CARD | TUNER, {1, 1, 1, 1, 0, 0, 1, -1}},
        {"DV alone", MMS_DV1394, TRUE, DV, {1, 0, 0, 0, 0, 0, 1, -1}},
        {"DV off", MMS_DV1394, FALSE, DV | CARD | TUNER, {0, 0, 0, 0, -1, 1, 0, -1}},
        {"file with card", MMS_MEDIAFILE, TRUE, CARD | TUNER, {0, 1, 1, 1, 0, 0, 0, -1}},
        {"file, no hardware", MMS_MEDIAFILE, TRUE, TUNER, {0, 0, 0, -1, -1, 0, 0, -1}},
        {"no source", MMS_UNKNOWN, TRUE, CARD | TUNER, {0, 1, 1, 1, 0, 0, 0, 0}},
        {"no source off", MMS_UNKNOWN, FALSE, DV, {0, 1, 1, 0, -1, 1, 1, 1}},
    };
    static const char* const c_columns[8] = {"DV", "S-Video", "composite", "TV",
                                             "tuning shown", "colour", "record", "standard"};
    for (const Row& r : rows) {
        const SourceButtonStates b =
            SourceButtonsFor(r.nSource, r.bOn, (r.nHardware & DV) != 0, (r.nHardware & CARD) != 0, (r.nHardware & TUNER) != 0);
        const int got[8] = {b.nDv, b.nSVideo, b.nComposite, b.nTv, b.nTuningShown, b.nColour, b.nRecord, b.nStandard};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(r.e[i], got[i]) << r.pszName << ": " << c_columns[i];
    }
}

// The capture bar shows PAL for any standard of the PAL family a card
// reports, alone or combined; NTSC, SECAM and none are not PAL.
TEST(FrameControlSets, PalStandards) {
    const struct {
        int nStandard;
        BOOL bPal;
    } rows[] = {
        {VS_PAL_B, TRUE},   {VS_PAL_D, TRUE},       {VS_PAL_I, TRUE},  {VS_PAL_N, TRUE},
        {VS_PAL_60, TRUE},  {0x7F0, TRUE},          {VS_PAL_B | VS_PAL_G, TRUE},
        {VS_NONE, FALSE},   {VS_NTSC_M, FALSE},     {VS_SECAM_L1, FALSE}, {VS_PAL_N_COMBO, FALSE},
    };
    for (const auto& r : rows) EXPECT_EQ(r.bPal, IsPalStandard((VideoStandard)r.nStandard)) << std::hex << r.nStandard;
}

// A drop on the time-shift slider: at or past the write position it reads
// there at once (the exact byte, also where the scale cuts bytes off),
// before it at the slider's point on release; buffers above 2 GB keep the
// slider within an int.
TEST(TimeShiftSlider, DropReadsAtTheSliderOrTheWritePosition) {
    const __int64 llBig = 5000000003LL;  // written so far in a 6 GB buffer: scale 2
    struct Case {
        int nSlider;
        __int64 llWrite;
        int nScale;
        int nExpectSlider;
        __int64 llExpectRead;
        BOOL bExpectAtWrite;
    } const cases[] = {
        {1500, 1000, 0, 1000, 1000, TRUE},
        {1000, 1000, 0, 1000, 1000, TRUE},
        {400, 1000, 0, 400, 400, FALSE},
        {-5, 1000, 0, 0, 0, FALSE},
        {0, 1000, 0, 0, 0, FALSE},
        {1500000000, llBig, 2, 1250000000, llBig, TRUE},
        {1250000000, llBig, 2, 1250000000, llBig, TRUE},
        {1000000000, llBig, 2, 1000000000, 4000000000LL, FALSE},
        {1249999999, llBig, 2, 1249999999, 4999999996LL, FALSE},
    };
    for (const Case& c : cases) {
        const TimeShiftDrop d = TimeShiftDropAt(c.nSlider, c.llWrite, c.nScale);
        EXPECT_EQ(c.nExpectSlider, d.nSliderPos) << c.nSlider;
        EXPECT_EQ(c.llExpectRead, d.llReadPos) << c.nSlider;
        EXPECT_EQ(c.bExpectAtWrite, d.bAtWritePos) << c.nSlider;
    }
}

}  // namespace
