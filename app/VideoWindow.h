// The window the engines draw live video and files into, and pictures are
// shown in: placed over the main view's video area, full screen on a double
// click, with three on-screen displays, a context menu of playback commands
// and the floating close button in its top-right corner.
#pragma once

#include "Afx.h"
#include "AfxWin.h"
#include "FloatingCloseButton.h"
#include "OsdWindow.h"
#include "Picture.h"

class CVideoWindow : public CDialog {
public:
    enum { IDD = 308 };
    CVideoWindow();

    void ShowOsdText(const char* pszText, int nDisplayMs);
    void ShowOsdString(UINT nStringID, int nDisplayMs);
    void ShowNoticeString(UINT nStringID, int nDisplayMs);
    void ShowPermanentOsd(BOOL bShow);
    void ShowSnapshotDone();
    void GetVideoRect(CRect* pRect) const;
    void ExitFullScreen();
    // Full screen on or off as the double click does it: the window placed,
    // the engine showing into it moved, the OSD and the bar as they go.
    void PrepareFullScreen(BOOL bFull);

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // An OSD label over this window's picture, in the look of its own.
    void SetupOsd(COsdWindow& osd, UINT nFormat, int nDisplayMs);

    CFloatingCloseButton m_closeButton;
    COsdWindow m_osdStatus, m_osdNotice, m_osdPermanent;
    BOOL m_bPictureShown;
    CPicture m_picture;
    BOOL m_bFullScreen;
    CMenu m_menu;
    COLORREF m_crBackground;
    BOOL m_bNoCloseButton;

protected:
    // The last left click while it may start a double click.
    BOOL m_bClickPending;
    DWORD m_dwClickTime;
    CPoint m_ptClick;

    void LoadPictureFile();
    // The status OSD after a full-screen change: "录像" while recording.
    void ShowRecordingOsd();
    void LeaveFullScreen();
    void EnterFullScreen();
    void SetFullScreenFlag(BOOL bFull);
    // A left click that completes a double click with the one before it.
    BOOL IsSecondClick(CPoint point);

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnDestroy();
    afx_msg void OnPlay();
    afx_msg void OnPause();
    afx_msg void OnStop();
    afx_msg void OnFrameForward();
    afx_msg void OnFrameBack();
    afx_msg void OnFastForward();
    afx_msg void OnFastBack();
    afx_msg void OnSlowForward();
    afx_msg void OnSlowBack();
    afx_msg void OnSnapshot();
    afx_msg void OnRecord();
    afx_msg void OnFullScreen();
    afx_msg void OnTimeShiftStart();
    afx_msg void OnTimeShiftPause();
    afx_msg void OnTimeShiftStop();
    afx_msg void OnUpdateStop(CCmdUI* pCmdUI);
    void MakeDefaultItem(UINT nID);
    DECLARE_MESSAGE_MAP()
};
