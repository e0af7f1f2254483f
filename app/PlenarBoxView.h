// The main view: marks where the video window goes, re-places the engines'
// video when resized, shows playback positions, seeks in a file or in the
// time-shift buffer and, after its first update, runs the first layout that
// starts the live preview and the scheduler.
#pragma once

#include "BasePlenarBoxView.h"
#include "OsdWindow.h"
#include "Picture.h"

class CVideoWindow;

// Where a drop on the time-shift slider reads: at the write position when the
// slider is at or past it (the live edge), else at the slider's point.
// Slider positions are the byte counts shifted right by the scale.
struct TimeShiftDrop {
    int nSliderPos;       // where the slider is put
    __int64 llReadPos;    // bytes
    BOOL bAtWritePos;     // read now (else when the slider is released)
};
TimeShiftDrop TimeShiftDropAt(int nSliderPos, __int64 llWritePos, int nScale);

class CPlenarBoxView : public CBasePlenarBoxView {
    DECLARE_DYNCREATE(CPlenarBoxView)
public:
    CPlenarBoxView();

    enum { c_nLayoutTimer = 101 };

    void OnInitialUpdate() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void LayoutControls();
    void ShowPlaybackControls();
    void HideAllControls();
    void ShowVideoOnly();
    void ShowSearchProgress(BOOL bShow);
    // "h:mm:ss:hh" of a position in 100-ns units; FALSE (nothing shown) while
    // the frame's media length is 0.
    BOOL ShowTime(__int64 llPosition);
    void SetPosition(__int64 llPosition);
    static CString FormatTime(__int64 llPosition);
    void CreateOsdLabels(CVideoWindow& videoWindow);
    void ShowOsdText(const char* pszText, int nDisplayMs);
    void ShowOsdLabel(int nLabel, BOOL bShow);
    // The card graphs' video surface (1009) and its rectangle at the origin.
    HWND GetVideoSurface() const { return m_videoSurface.m_hWnd; }
    void GetVideoSurfaceRect(CRect* pRect) const;

    CStatic m_videoPlace;    // 1010: where the video window goes
    CStatic m_videoSurface;  // 1009
    CPicturePanel m_picturePanel;
    CRect m_rcVideo;  // screen rectangle of the video window out of full screen
    COsdWindow m_osd[2];
    CMenu m_menu;
    BOOL m_bSeeking;

protected:
    // 1009 fitted to 4:3 in the video area; the rectangle at the origin.
    CRect PlaceVideoSurface();
    void OnTimeShiftScroll(UINT nSBCode);

    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    DECLARE_MESSAGE_MAP()

    __int64 m_llPendingReadPos;
};
