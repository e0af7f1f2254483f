// The skinned top-level frame: its own caption, borders and caption buttons
// drawn from skin bitmaps, their hit tests, a minimum size of 800 x 600 and
// the help file. Also the owner-drawn flat button painter of the dialogs.
#pragma once

#include "Afx.h"
#include "AfxWin.h"
#include "SkinBitmap.h"

class CTitleFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CTitleFrameWnd)
public:
    CTitleFrameWnd();

    enum { Button_Minimize, Button_Maximize, Button_Close, Button_Help, Button_Count };
    enum { State_Normal, State_Hover, State_Pressed };
    enum { c_nNcTimer = 8196 };

    // Each TRUE only when every bitmap loaded.
    BOOL LoadCaptionBitmaps(UINT nLeftID, UINT nRightID, UINT nLogoID, UINT nMiddleID);
    BOOL LoadBorderBitmaps(UINT nLeftID, UINT nRightID, UINT nBottomID);
    BOOL LoadMinimizeButton(UINT nNormalID, UINT nHoverID, UINT nPressedID);
    BOOL LoadCloseButton(UINT nNormalID, UINT nHoverID, UINT nPressedID);
    BOOL LoadHelpButton(UINT nNormalID, UINT nHoverID, UINT nPressedID);

    // Extra caption buttons of a derived frame, drawn over the caption.
    virtual void DrawCaptionButtons(CDC* pDC, const CRect& rcCaption) {}
    // Opens "<program>.chm" beside the program when it exists.
    void OpenHelpFile();

    // Parts of the frame for a window rectangle W (same coordinates as W).
    CRect GetCaptionRect(const CRect& rcWindow) const;
    CRect GetLeftBorderRect(const CRect& rcWindow) const;
    CRect GetRightBorderRect(const CRect& rcWindow) const;
    CRect GetBottomBorderRect(const CRect& rcWindow) const;
    CRect GetCornerRect(const CRect& rcWindow, UINT nHitCode) const;
    CRect GetCaptionButtonRect(const CRect& rcCaption, int nButton) const;
    // The caption logo's rectangle, centred in the caption.
    CRect GetLogoRect(const CRect& rcCaption) const;
    // The frame's hit code of a screen point; 0 when the default decides.
    UINT HitTestFrame(CPoint ptScreen) const;
    void RedrawNonClient();
    // Minimised, the frame takes the mouse as a whole: a click on it
    // restores it (SC_RESTORE), whatever part of the caption it hits.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    BOOL m_bVideoHidden;
    int m_nMinimizeState;
    int m_nCaptionHeight;
    int m_nBorderWidth;
    int m_nBorderHeight;
    CSize m_sizeButton;
    int m_nButtonGap;
    BOOL m_bMaximized;
    CSkinBitmap m_bmpBorderLeft, m_bmpBorderRight, m_bmpBorderBottom;
    CSkinBitmap m_bmpCaptionLeft, m_bmpCaptionRight, m_bmpCaptionLogo, m_bmpCaptionMiddle;
    struct CaptionButton {
        CSkinBitmap bitmaps[3];  // normal, hover, pressed
        int nState;
    } m_captionButtons[Button_Count];
    BOOL m_bNcTimerRunning;

protected:
    BOOL LoadButton(int nButton, UINT nNormalID, UINT nHoverID, UINT nPressedID);
    int ButtonFromHitCode(UINT nHitTest) const;
    void PaintNonClient();

    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    afx_msg void OnPaint();
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg void OnNcRButtonDown(UINT nHitTest, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonUp(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnNcMouseLeave(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
