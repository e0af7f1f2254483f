// Bitmap scroll bar on a static control and the two value bars (a value as
// a filled part of a bitmap with a percentage text).
#pragma once
#include "SkinRangeStatic.h"

class CSkinScrollBar : public CSkinRangeStatic {
public:
    CSkinScrollBar();
    BOOL SetTrackBitmaps(UINT nTrackID, UINT nThumbID);
    BOOL SetArrowBitmaps(UINT nFirstID, UINT nSecondID);
    void SizeToTrackBitmap();
    void Step(BOOL bBack);
    // 0 outside, 1 elsewhere, 2 first arrow, 3 second arrow, 4 thumb, 5 track.
    int HitTest(CPoint point) const;
    CRect GetFirstArrowRect() const;
    CRect GetSecondArrowRect() const;
    CRect GetTrackRect() const;
    CRect GetThumbRect() const;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PreSubclassWindow() override;

protected:
    CSize ArrowSize(const CSkinBitmap& bmp) const;
    CSize ThumbSize() const;
    BOOL PosFromPoint(CPoint point, int* pnPos) const;
    void OnPress(CPoint point);
    void OnTimer(UINT_PTR nID);
    void OnPaint() override;

    CSkinBitmap m_bmpFirst[4], m_bmpSecond[4];
    CSkinBitmap m_bmpThumb, m_bmpTrack;
    int m_nPage;
    int m_nHitCode;
    BOOL m_bPressed;
};

// Shared fields and setters of the two value bars.
class CValueBarBase : public CWnd {
public:
    CValueBarBase();
    void SetRange(int nMin, int nMax);
    void SetPos(int nValue);
    int GetPos() const { return m_nValue; }
    void SetTextColor(COLORREF cr) { m_crText = cr; }
    // The percentage text, "45%".
    CString GetText() const;

    BOOL m_bShowText;
    COLORREF m_crText;
    int m_nOrientation;   // 0 fills from the left, other values from the top
    int m_nMax, m_nMin;
    int m_nValue;

protected:
    void DrawText(CDC* pDC, int cx, int cy);
};

// Value bar sized to its background bitmap, painted on the paint DC.
class CValueBar : public CValueBarBase {
public:
    BOOL SetBitmaps(UINT nBackgroundID, UINT nFillID);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    int m_nBkHeight = 0, m_nBkWidth = 0;
    CBitmap m_bmpFill, m_bmpBackground;
};

// Progress bar: background and fill as pattern brushes, composed off screen.
class CBitmapProgressCtrl : public CValueBarBase {
public:
    BOOL SetBitmaps(UINT nBackgroundID, UINT nFillID);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    CBitmap m_bmpFill, m_bmpBackground;
};
