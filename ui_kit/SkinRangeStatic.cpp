/*
 * Keeps the position inside the range whenever either is set, and handles the window messages that
 * its derived controls treat alike, leaving the drawing to their OnPaint.
 */
#include "SkinRangeStatic.h"
#include "SkinGeometry.h"

CSkinRangeStatic::CSkinRangeStatic() : m_bVertical(FALSE), m_nPos(0), m_nMin(0), m_nMax(100) {}

BOOL CSkinRangeStatic::SetVertical(BOOL bVertical) {
    BOOL bOld = m_bVertical;
    m_bVertical = bVertical;
    return bOld;
}

void CSkinRangeStatic::SetPos(int nPos) {
    m_nPos = SkinGeometry::ClampPos(nPos, m_nMin, m_nMax);
    if (m_hWnd) Invalidate(FALSE);
}

void CSkinRangeStatic::SetRange(int nMin, int nMax, BOOL bRedraw) {
    if (nMax <= nMin) return;
    m_nMin = nMin;
    m_nMax = nMax;
    // A narrower range can leave the old position outside, so it is clamped again: 80 becomes 50
    // under 0..50.
    m_nPos = SkinGeometry::ClampPos(m_nPos, m_nMin, m_nMax);
    if (bRedraw && m_hWnd) Invalidate(FALSE);
}

// The message carries no position and no window handle. The parent finds the control by the id and
// asks it for the position, which must therefore be stored before this call.
void CSkinRangeStatic::NotifyParent(int nCode) {
    ::SendMessageA(::GetParent(m_hWnd), m_bVertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(nCode, GetDlgCtrlID()),
                   0);
}

BOOL CSkinRangeStatic::HandlePaintMessage(UINT message, LRESULT* pResult) {
    switch (message) {
    case WM_ENABLE:
        *pResult = 0;
        return TRUE;
    case WM_ERASEBKGND:
        *pResult = TRUE;
        return TRUE;
    case WM_PAINT:
        OnPaint();
        *pResult = 0;
        return TRUE;
    }
    return FALSE;
}
