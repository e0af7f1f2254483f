// The transport strip at the bottom of the screen while the video window is
// full screen: the playback bar's buttons and meters plus a channel label,
// stretched over the screen's width; it hides itself three seconds after
// the cursor left it.
#pragma once

#include "Afx.h"
#include "AfxWin.h"
#include "PlaybackBarBase.h"

class CFullScreenBar : public CDialog {
public:
    enum { IDD = 307 };
    enum { c_nAutoHideTimer = 23 };
    CFullScreenBar();

    void SetCpuUsage(int nPercent);
    void SetMemoryUsage(int nPercent);
    void HideBar();
    TransportControls Transport();
    // The right-hand group for a bar of width W.
    void PlaceRightGroup(int nWidth);

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void DoDataExchange(CDataExchange* pDX) override;

    CTextLabel m_lblChannel;
    CSkinButton m_btnSearch, m_btnDown, m_btnUp;
    CSkinButton m_btnSlowBack, m_btnFastBack, m_btnFrameBack, m_btnPause, m_btnPlay, m_btnRecord, m_btnSnapshot,
        m_btnStop, m_btnSlowForward, m_btnFastForward, m_btnFrameForward;
    CValueBar m_barCpu, m_barMemory;
    CStatic m_stcCpuCaption, m_stcMemoryCaption;
    CSkinBitmap m_bmpStart, m_bmpMiddle, m_bmpEnd;
    CSkinToolTip m_toolTip;
    int m_nOutsideCount;

protected:
    BOOL LoadSkin();
    void AdjustLayout();

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnPlay();
    afx_msg void OnPause();
    afx_msg void OnStop();
    afx_msg void OnSlowBack();
    afx_msg void OnSlowForward();
    afx_msg void OnFastBack();
    afx_msg void OnFastForward();
    afx_msg void OnFrameBack();
    afx_msg void OnFrameForward();
    afx_msg void OnSnapshot();
    afx_msg void OnRecord();
    afx_msg void OnChannelUp();
    afx_msg void OnChannelDown();
    afx_msg void OnChannelSearch();
    DECLARE_MESSAGE_MAP()
};
