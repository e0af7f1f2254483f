// Small skinned statics: text label, bitmap static, transparent label, the
// round pie indicator, the owner-drawn list box and the tooltip by control id.
#pragma once
#include "SkinBitmap.h"

// Text on a bitmap or colour; keeps its own text (WM_SETTEXT is not passed on,
// WM_GETTEXT answers from it).
class CTextLabel : public CStatic {
public:
    CTextLabel();
    BOOL SetBackgroundBitmap(UINT nID);
    void SizeToBitmap();
    void GetLogFont(LOGFONTA* plf) const { const_cast<CFont&>(m_font).GetLogFont(plf); }
    void SetLogFont(const LOGFONTA& lf);
    const CString& GetText() const { return m_strText; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PreSubclassWindow() override;

    COLORREF m_crBackground;
    CFont m_font;
    CSkinBitmap m_bmpBackground;
    CString m_strText;
    COLORREF m_crText;
    BOOL m_bUseBitmap;
    UINT m_nFormat;
};

// A bitmap stretched over the whole control.
class CBitmapStatic : public CStatic {
public:
    BOOL SetBitmap(UINT nID) { return m_bitmap.LoadFromResource(nID); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    CSkinBitmap m_bitmap;
};

// A static whose text shows over the parent's background.
class CTransparentLabel : public CStatic {
public:
    CTransparentLabel();
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    COLORREF m_crText;
    CBrush m_brush;
};

// A round dial showing a value as a pie, counter-clockwise from three o'clock.
class CRoundIndicator : public CStatic {
public:
    CRoundIndicator();
    int SetPos(int nValue);
    int GetPos() const { return m_nValue; }
    void SetColors(COLORREF crBackground, COLORREF crPie);
    BOOL SetBitmaps(UINT nBackgroundID, UINT nPieID);
    void SetEllipseClip(BOOL bClip) { m_bEllipseClip = bClip; }
    void SizeToBitmap();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnPaint();
    void RebuildShape();

    COLORREF m_crBackground, m_crPie;
    CBitmap m_bmpBackground, m_bmpPie;
    int m_nMin, m_nMax, m_nValue;
    CRgn m_rgnEllipse;
    BOOL m_bEllipseClip;
};

// Owner-drawn list box; each item's data is its text.
class CSkinListBox : public CListBox {
public:
    CSkinListBox();
    void SetBkColor(COLORREF cr);
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    COLORREF m_crFrame, m_crText, m_crSelection, m_crSelectedText;
    UINT m_nFormat;
    int m_nMinItemHeight;
    CBrush m_brBackground;
    COLORREF m_crBackground;
    CFont m_font;

private:
    void KeepFixedItemHeight();

    // The height of a line of text in the list box's own DC, measured once
    // per window: every item is one line, and a DC for every item of a list
    // of 100,000 channels took seconds.
    HWND m_hMeasuredWnd;
    int m_nLineHeight;
};

// Tooltip whose tools are dialog controls named by id.
class CSkinToolTip : public CToolTipCtrl {
public:
    BOOL AddTool(UINT nControlID, UINT nStringID);
    BOOL AddTool(UINT nControlID, const char* pszText);
};
