// What the bitmap sliders and the skinned scroll bar share: a static control
// that paints itself and keeps an orientation, a position and a range, and
// tells its parent with WM_HSCROLL/WM_VSCROLL, wParam = MAKELONG(code, id).
#pragma once
#include "SkinBitmap.h"

class CSkinRangeStatic : public CStatic {
public:
    BOOL SetVertical(BOOL bVertical);
    int GetPos() const { return m_nPos; }
    // Clamped to the range (at or above the maximum: the maximum); repaints.
    void SetPos(int nPos);
    // Ignored unless nMax > nMin; the position is clamped to the new range.
    void SetRange(int nMin, int nMax, BOOL bRedraw);
    void GetRange(int& nMin, int& nMax) const { nMin = m_nMin; nMax = m_nMax; }

protected:
    CSkinRangeStatic();
    void NotifyParent(int nCode);
    virtual void OnPaint() = 0;
    // WM_ENABLE changes nothing, the background is never erased, WM_PAINT
    // goes to OnPaint. FALSE for any other message.
    BOOL HandlePaintMessage(UINT message, LRESULT* pResult);

    BOOL m_bVertical;
    int m_nPos, m_nMin, m_nMax;
};
