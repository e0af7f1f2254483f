// Bitmap buttons: four state bitmaps (0 hover, 1 normal, 2 pressed or
// checked, 3 disabled).
#pragma once
#include "SkinBitmap.h"

// Four-state bitmap button on a static control; sends its parent WM_COMMAND
// (id, window) when the left button is released over it.
class CSkinButton : public CWnd {
public:
    CSkinButton();
    BOOL SetBitmaps(UINT nHoverID, UINT nNormalID, UINT nPressedID, UINT nDisabledID);
    void SetToggleMode(BOOL bToggle);
    void SetChecked(BOOL bChecked);
    BOOL GetChecked() const { return m_bChecked; }
    BOOL GetToggleMode() const { return m_bToggle; }
    int GetState() const { return m_nState; }
    void SetTextFromResource(UINT nStringID);
    virtual void DrawState(CDC* pDC, int nState);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PreSubclassWindow() override;

protected:
    int StateToDraw() const;
    void Repaint();
    void OnLButtonDown();
    void OnLButtonUp(CPoint point);
    void OnMouseMove();

    CSkinBitmap m_bitmaps[4];
    int m_nState;
    BOOL m_bToggle;
    BOOL m_bChecked;
};

// A CSkinButton that draws its window text over the bitmap.
class CSkinCaptionButton : public CSkinButton {
public:
    CSkinCaptionButton();
    void DrawState(CDC* pDC, int nState) override;
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CString m_strCaption;
    CFont m_font;
    UINT m_nFormat;
    COLORREF m_crText;
};

// Owner-drawn push button with four state bitmaps.
class CSkinPushButton : public CButton {
public:
    CSkinPushButton();
    BOOL SetBitmaps(UINT nHoverID, UINT nNormalID, UINT nPressedID, UINT nDisabledID);
    int GetDrawnState() const { return m_nDrawnState; }
    int GetDrawCount() const { return m_nDrawCount; }

    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
    void PreSubclassWindow() override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void DrawButtonState(int nState);

    int m_nDrawnState;
    CBitmap m_bitmaps[4];
    int m_nWidth, m_nHeight;
    int m_nDrawCount;   // bitmaps copied to the window, for the tests' eyes
};
