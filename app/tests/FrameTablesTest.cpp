// The frame's tables that follow the engine's mode and the source: the video
// window's menu items and the full-screen bar's buttons, on a frame with its
// video windows and a scripted engine in place of the capture engine.
#include <gtest/gtest.h>

#include <windows.h>

#include <iterator>
#include <vector>

#include "MainFrame.h"
#include "MediaEngine.h"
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
        m_pFrame->m_pCaptureEngine = &m_engine;
    }
    void TearDown() override {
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
        m_engine.m_nMode = nMode;
        m_engine.m_nDvMode = (Device1394_Type)nDvMode;
        m_pFrame->m_nSource = nSource;
    }

    CScriptedEngine m_engine;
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

}  // namespace
