// Sliders drawn entirely from skin bitmaps on a static control. They report
// to the parent with WM_HSCROLL/WM_VSCROLL, wParam = MAKELONG(code, id),
// lParam 0 (5 on press and while dragging, 8 on release); the parent reads
// the position back with GetPos.
#pragma once
#include "SkinRangeStatic.h"

class CStaticSlider : public CSkinRangeStatic {
public:
    CStaticSlider();
    BOOL SetTrackBitmaps(UINT nTrackID, UINT nFillID);
    BOOL SetThumbBitmaps(UINT nID0, UINT nID1 = 0, UINT nID2 = 0, UINT nID3 = 0);
    void SizeToTrackBitmap(BOOL bBoth);
    void EnableToolTip(BOOL bEnable) { m_bRelayToolTip = bEnable; }
    // 0 outside the client rectangle, 4 on the thumb, 5 elsewhere.
    int HitTest(CPoint point) const;
    CRect GetThumbRect() const;
    BOOL IsPressed() const { return m_bPressed; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PreSubclassWindow() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    BOOL m_bTransparentThumb;
    COLORREF m_crThumbKey;
    int m_nDrawMode;   // 1 tile, 2 stretch

protected:
    virtual void OnPress(BOOL bDoubleClick);
    virtual void OnRelease();
    virtual void OnDragged() {}
    virtual void DrawExtra(CDC* pDC, const CRect& rcClient) {}
    CSize ThumbSize() const;
    BOOL PosFromPoint(CPoint point, int* pnPos) const;
    void OnPaint() override;

    CSkinBitmap m_bmpTrack, m_bmpFill;
    CSkinBitmap m_bmpThumb[4];
    BOOL m_bPressed;
    int m_nHitCode;
    CToolTipCtrl m_toolTip;
    BOOL m_bRelayToolTip;
    CPoint m_ptLast;   // point of the mouse message being handled
};

// The time-shift slider: a static slider that also shows a mark position and
// tells the main window while the user holds it.
class CBitmapSlider : public CStaticSlider {
public:
    CBitmapSlider();
    BOOL SetChannelBitmaps(UINT nTrackID, UINT nFillID) { return SetTrackBitmaps(nTrackID, nFillID); }
    void FitToBitmap(BOOL bBoth) { SizeToTrackBitmap(bBoth); }
    void SetMarkPos(int nPos);
    int GetMarkPos() const { return m_nMarkPos; }

    int m_nHeld;          // -1 not held, 1 held by the user
    int m_nDoubleClick;   // -1, or 1 from a double click until release
    // Stops the main window's time-shift position timer; set by the main window.
    static void (*s_pfnStopTimeShiftTimer)();

protected:
    void OnPress(BOOL bDoubleClick) override;
    void OnRelease() override;
    void OnDragged() override;
    void DrawExtra(CDC* pDC, const CRect& rcClient) override;

    int m_nMarkPos;
    CSkinBitmap m_bmpMark;
    CBitmap m_bmpMarkInfo;
};
