// Trackbar sliders: CTipSlider shows its value in a tooltip and jumps to a
// click; CSkinSlider paints the trackbar from bitmaps.
#pragma once
#include "SkinBitmap.h"

class CTipSlider : public CSliderCtrl {
public:
    CTipSlider();
    void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE);
    void SetThumbLength(int nLength) { SendMessage(TBM_SETTHUMBLENGTH, nLength); }
    void EnableToolTip(BOOL bEnable) { m_bRelayToolTip = bEnable; }
    BOOL IsDragging() const { return m_bDragging; }
    CString GetTipText() const { return m_strTip; }
    CRect GetThumbRectAdjusted();
    // Lets a derived class correct the rectangle the trackbar reports; the result serves both hit
    // testing and drawing.
    virtual void AdjustThumbRect(CRect& rc) {}

    void PreSubclassWindow() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Copies of the trackbar's limits, kept current by WindowProc when a range message arrives;
    // the click calculation relies on them.
    int m_nMin, m_nMax;

protected:
    void SetTip(int nPos);

    BOOL m_bDragging;
    CToolTipCtrl m_toolTip;
    // FALSE stops mouse messages from reaching the tooltip; its text is still updated.
    BOOL m_bRelayToolTip;
    BOOL m_bHorizontal;
    CString m_strTip;
};

class CSkinSlider : public CTipSlider {
public:
    BOOL LoadBitmaps(UINT nBackgroundID, UINT nThumbID, UINT nElapsedID = 0, UINT nPressedThumbID = 0);
    virtual void DrawSlider(CDC* pDC, BOOL bPressed);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // Background and thumb are needed for skinned painting; the other two may be empty.
    CBitmap m_bmpBackground, m_bmpElapsed, m_bmpThumb, m_bmpPressedThumb;
};
