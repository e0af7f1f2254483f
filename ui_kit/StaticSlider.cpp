/*
 * Turns mouse input on a static control into a position and paints track, fill and thumb from
 * bitmaps. WindowProc stores the mouse point in m_ptLast and then calls the virtual press, release
 * and drag steps, which read it from there. The thumb is placed from m_nPos in GetThumbRect, and
 * PosFromPoint goes the other way; both use the same ThumbSize, so drawing, hit testing and
 * dragging agree. The derived slider hooks into these steps to track whether it is held and to
 * draw a mark beneath the thumb.
 */
#include "StaticSlider.h"
#include "SkinGeometry.h"

using namespace SkinGeometry;

CStaticSlider::CStaticSlider()
    : m_bTransparentThumb(FALSE), m_crThumbKey(RGB(255, 0, 0)), m_nDrawMode(1), m_bPressed(FALSE), m_nHitCode(0),
      m_bRelayToolTip(FALSE) {}

BOOL CStaticSlider::SetTrackBitmaps(UINT nTrackID, UINT nFillID) {
    BOOL bTrack = m_bmpTrack.LoadFromResource(nTrackID);
    BOOL bFill = m_bmpFill.LoadFromResource(nFillID);
    return bTrack && bFill;
}

BOOL CStaticSlider::SetThumbBitmaps(UINT nID0, UINT, UINT, UINT) {
    return m_bmpThumb[0].LoadFromResource(nID0);
}

// Only the thickness follows the track bitmap unless bBoth is set: a horizontal 300x40 slider with
// a 200x20 track becomes 300x20, or 200x20 with bBoth.
void CStaticSlider::SizeToTrackBitmap(BOOL bBoth) {
    if (!m_hWnd) return;
    CRect rc;
    GetClientRect(&rc);
    int cx = rc.Width(), cy = rc.Height();
    if (m_bVertical || bBoth) cx = m_bmpTrack.GetWidth();
    if (!m_bVertical || bBoth) cy = m_bmpTrack.GetHeight();
    SetWindowPos(NULL, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Without a thumb bitmap nothing is drawn, but the system's thumb size still gives hit testing and
// dragging a thumb to work with.
CSize CStaticSlider::ThumbSize() const {
    if (m_bmpThumb[0].m_hObject) return m_bmpThumb[0].GetSize();
    return CSize(::GetSystemMetrics(SM_CXHTHUMB), ::GetSystemMetrics(SM_CYVTHUMB));
}

// Along the slider, a thumb that does not fit takes the full length. Across it, the thumb is
// centred with an equal inset on both sides: height 30 and thumb 20 give an inset of 5. An odd
// difference makes the rectangle one pixel larger than the thumb, as height 31 gives 5 to 26.
CRect CStaticSlider::GetThumbRect() const {
    CRect rc;
    GetClientRect(&rc);
    CSize s = ThumbSize();
    int pct = PercentOfPos(m_nPos, m_nMin, m_nMax);
    CRect th;
    if (!m_bVertical) {
        int lead = rc.Width() <= s.cx ? rc.left : ThumbLeading(rc.left, rc.right, s.cx, pct);
        int end = rc.Width() <= s.cx ? rc.right : lead + s.cx;
        if (end > rc.right) end = rc.right;
        int inset = (rc.Height() - s.cy) / 2;
        th.SetRect(lead, rc.top + inset, end, rc.bottom - inset);
    } else {
        int lead = rc.Height() <= s.cy ? rc.top : ThumbLeading(rc.top, rc.bottom, s.cy, pct);
        int end = rc.Height() <= s.cy ? rc.bottom : lead + s.cy;
        if (end > rc.bottom) end = rc.bottom;
        int inset = (rc.Width() - s.cx) / 2;
        th.SetRect(rc.left + inset, lead, rc.right - inset, end);
    }
    return th;
}

int CStaticSlider::HitTest(CPoint point) const {
    CRect rc;
    GetClientRect(&rc);
    if (!rc.PtInRect(point)) return 0;
    return GetThumbRect().PtInRect(point) ? 4 : 5;
}

BOOL CStaticSlider::PosFromPoint(CPoint point, int* pnPos) const {
    CRect rc;
    GetClientRect(&rc);
    CSize s = ThumbSize();
    if (!m_bVertical) return PosFromCoord(point.x, rc.left, rc.right, s.cx, m_nMin, m_nMax, pnPos);
    return PosFromCoord(point.y, rc.top, rc.bottom, s.cy, m_nMin, m_nMax, pnPos);
}

void CStaticSlider::PreSubclassWindow() {
    // The tooltip is made once. Its single tool, id 1, starts with empty text, which WM_MOUSEMOVE
    // replaces with the position.
    if (!m_toolTip.m_hWnd && m_toolTip.Create(this)) {
        CRect rc;
        GetClientRect(&rc);
        m_toolTip.AddTool(this, "", &rc, 1);
        m_toolTip.Activate(TRUE);
    }
    // Without SS_NOTIFY a static control lets mouse messages fall through to its parent.
    ModifyStyle(0, SS_NOTIFY);
}

BOOL CStaticSlider::PreTranslateMessage(MSG* pMsg) {
    if (m_bRelayToolTip && m_toolTip.m_hWnd) m_toolTip.RelayEvent(pMsg);
    return CStatic::PreTranslateMessage(pMsg);
}

// A press on the track moves the thumb there and then counts as a press on the thumb, so the same
// hold goes on as a drag. The position is set before NotifyParent because the parent reads it back
// with GetPos.
void CStaticSlider::OnPress(BOOL) {
    m_nHitCode = HitTest(m_ptLast);
    // Capture keeps the moves and the release coming here when the pointer leaves the control.
    SetCapture();
    m_bPressed = TRUE;
    if (m_nHitCode == 5) {
        int nPos;
        if (PosFromPoint(m_ptLast, &nPos)) m_nPos = nPos;
        m_nHitCode = 4;
    }
    NotifyParent(SB_THUMBTRACK);
    Invalidate(FALSE);
}

void CStaticSlider::OnRelease() {
    ReleaseCapture();
    if (m_bPressed) {
        m_nHitCode = HitTest(m_ptLast);
        // m_bPressed is cleared only after this call, so IsPressed is still TRUE while it runs. A
        // release without a press here is not reported.
        NotifyParent(SB_ENDSCROLL);
    }
    m_bPressed = FALSE;
}

void CStaticSlider::OnPaint() {
    CPaintDC dcPaint(this);
    CRect rc;
    GetClientRect(&rc);
    CMemoryDC dc(&dcPaint, rc);
    if (m_bmpTrack.m_hObject) {
        CSize sz = m_bmpTrack.GetSize();
        // A track at least as large as the client area goes through TileFill even in stretch mode.
        BOOL bLarge = sz.cx >= rc.Width() && sz.cy >= rc.Height();
        if (bLarge || m_nDrawMode != 2) m_bmpTrack.TileFill(&dc, &rc);
        else m_bmpTrack.StretchDraw(&dc, &rc);
        if (m_bmpFill.m_hObject) {
            CRect th = GetThumbRect();
            CRect rcFill = rc;
            // The fill ends at the middle of the thumb, which hides the edge: a thumb from 40 to
            // 60 gives a fill up to 50.
            if (!m_bVertical) rcFill.right = (th.left + th.right) / 2;
            else rcFill.bottom = (th.top + th.bottom) / 2;
            if (!rcFill.IsRectEmpty()) {
                if (m_nDrawMode == 2) m_bmpFill.StretchDraw(&dc, &rcFill);
                else m_bmpFill.TileFill(&dc, &rcFill);
            }
        }
    }
    // Drawn between the fill and the thumb, so the thumb stays on top.
    DrawExtra(&dc, rc);
    if (m_bmpThumb[0].m_hObject) {
        CRect th = GetThumbRect();
        if (m_bTransparentThumb) {
            CSize s = m_bmpThumb[0].GetSize();
            m_bmpThumb[0].DrawTransparent(&dc, th.left, th.top, CRect(0, 0, s.cx, s.cy), m_crThumbKey);
        } else {
            m_bmpThumb[0].Draw(&dc, th);
        }
    }
}

LRESULT CStaticSlider::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        m_ptLast = CPoint(lParam);
        OnPress(message == WM_LBUTTONDBLCLK);
        return DefWindowProc(message, wParam, lParam);
    case WM_MOUSEMOVE: {
        CPoint point(lParam);
        m_ptLast = point;
        if (IsWindowEnabled() && m_bPressed && m_nHitCode == 4) {
            int nPos;
            if (PosFromPoint(point, &nPos)) m_nPos = nPos;
            Invalidate(FALSE);
            NotifyParent(SB_THUMBTRACK);
        }
        if (GetThumbRect().PtInRect(point) && m_toolTip.m_hWnd) {
            CString str;
            // Formatted after the drag step above, so the tip shows the new position.
            str.Format("%d", m_nPos);
            m_toolTip.UpdateTipText(str, this, 1);
        }
        OnDragged();
        return DefWindowProc(message, wParam, lParam);
    }
    case WM_LBUTTONUP:
        m_ptLast = CPoint(lParam);
        OnRelease();
        return DefWindowProc(message, wParam, lParam);
    }
    LRESULT lResult;
    if (HandlePaintMessage(message, &lResult)) return lResult;
    return CStatic::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- CBitmapSlider
void (*CBitmapSlider::s_pfnStopTimeShiftTimer)() = NULL;

CBitmapSlider::CBitmapSlider() : m_nHeld(-1), m_nDoubleClick(-1), m_nMarkPos(0) {
    // The same resource is loaded twice; the plain CBitmap only supplies the height in DrawExtra.
    m_bmpMark.LoadFromResource(517);
    m_bmpMarkInfo.LoadBitmap(517);
}

void CBitmapSlider::SetMarkPos(int nPos) { m_nMarkPos = ClampPos(nPos, m_nMin, m_nMax); }

void CBitmapSlider::OnPress(BOOL bDoubleClick) {
    // Set before the base class notifies the parent, so the slider already reads as held at that
    // point. OnRelease likewise clears both flags first.
    m_nHeld = 1;
    if (bDoubleClick) {
        m_nDoubleClick = 1;
        if (s_pfnStopTimeShiftTimer) s_pfnStopTimeShiftTimer();
    }
    CStaticSlider::OnPress(bDoubleClick);
}

void CBitmapSlider::OnRelease() {
    m_nHeld = -1;
    m_nDoubleClick = -1;
    CStaticSlider::OnRelease();
}

void CBitmapSlider::OnDragged() {
    if (m_nDoubleClick == 1) m_nHeld = 1;
}

void CBitmapSlider::DrawExtra(CDC* pDC, const CRect& rc) {
    if (!m_bmpMark.m_hObject) return;
    BITMAP bm;
    m_bmpMarkInfo.GetBitmap(&bm);
    int W = m_bmpMark.GetWidth(), H = bm.bmHeight;
    int left = rc.left + 8;
    // The 64-bit product keeps large positions from overflowing. With a mark bitmap 200 wide and a
    // range of 0 to 100, position 50 gives 100. Position 2 gives 4, which is left of the 8 pixel
    // margin, so nothing is drawn.
    int right = rc.Width() <= W ? rc.right : (int)((LONGLONG)m_nMarkPos * W / (m_nMax - m_nMin));
    int top = rc.top + rc.Height() / 2 - H / 2 + 1;
    int bottom = rc.top + rc.Height() / 2 + H / 2 + 1;
    if (left < right) m_bmpMark.Draw(pDC, CRect(left, top, right, bottom));
}
