// The main window's parts and their layout: the six dialog bars, the settings
// and progress dialogs, the video window with its full-screen bar, the two
// engine handles, the three mode buttons in the caption and the frame mode.
#pragma once

#include <utility>
#include <vector>

#include "AppGlobals.h"
#include "CaptureControlBar.h"
#include "DiscBar.h"
#include "DiskStatusBar.h"
#include "EditBar.h"
#include "EngineApi.h"
#include "FullScreenBar.h"
#include "MediaBrowserBar.h"
#include "PlaybackBar.h"
#include "ProgressDialog.h"
#include "SettingsDialog.h"
#include "SettingsResource.h"
#include "TitleFrameWnd.h"
#include "VideoWindow.h"

class CBaseMainFrame : public CTitleFrameWnd {
    DECLARE_DYNCREATE(CBaseMainFrame)
public:
    CBaseMainFrame();
    ~CBaseMainFrame() override;

    enum { Mode_Capture, Mode_Edit, Mode_Disc, Mode_Count };
    // Hit codes of the mode buttons.
    enum { HT_CAPTURE_MODE = 31, HT_EDIT_MODE = 32, HT_DISC_MODE = 33 };

    void StartEngines();
    BOOL CreateSettingsDialog();
    void CreateVideoWindows();
    void InitAllBars();
    void RecalcBarLayout();
    // The view's part of a client rectangle: without the side bars, the
    // capture bar and the playback bar.
    CRect GetViewRect(const CRect& rcClient);
    int LoadVideoRanges();
    void SyncModeButtons();
    // A mode button's rectangle in window coordinates (window rectangle at 0,0).
    CRect GetModeButtonRect(int nMode) const;

    void DrawCaptionButtons(CDC* pDC, const CRect& rcCaption) override;
    virtual BOOL LoadSkin();
    virtual void SetMode(int nMode, BOOL bPrepared);
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;

    CProgressDialog m_progressDialog;  // the export's, made hidden with the frame
    // The bars, as their behaviour classes (each derives from its layout class).
    CDiskStatusBar m_diskStatusBar;          // left
    CMediaBrowserBar m_mediaBrowserBar;      // right
    CPlaybackBar m_playbackBar;              // above the bottom bar
    CCaptureControlBar m_captureBar;         // bottom, capture mode
    std::vector<std::pair<int, CSkinnedDialogBar*>> m_bars;  // numbered 1-6 in set-up order
    CEditBar m_editBar;                      // bottom, edit mode
    CDiscBar m_discBar;                      // bottom, disc mode
    void* m_pFilePlayer;
    void* m_pCaptureEngine;
    CSettingsDialog m_settingsDialog;
    CFullScreenBar m_fullScreenBar;
    CVideoWindow m_videoWindow;
    struct ModeButton {
        CSkinBitmap bitmaps[3];  // normal, hover, active
        int nState;              // 0 normal, 1 hover, 2 active
    } m_modeButtons[Mode_Count];
    VIDEOPROPERTYRANGE m_propRanges[5];
    int m_nFrameMode;
    BOOL m_bHasTuner;
    int m_nCardType;

protected:
    int HitTestModeButtons(CPoint ptScreen) const;
    BOOL CreateBars();

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonUp(UINT nHitTest, CPoint point);
    afx_msg LRESULT OnNcMouseLeave(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSizing(UINT nSide, LPRECT lpRect);
    DECLARE_MESSAGE_MAP()
};

// Mutes (or un-mutes) destination line 0 of mixer device 0; nothing without a mixer.
void SetMixerMasterMute(BOOL bMute);
