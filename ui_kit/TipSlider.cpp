/*
 * Turns a click on the trackbar into a jump to that place, mirrors the value in a tooltip and can
 * paint the control from bitmaps. CTipSlider::WindowProc looks at range, position and mouse
 * messages first, updates its own state, and then passes nearly all of them on to CSliderCtrl.
 * CSkinSlider sits on top, takes over erasing and painting, and hands the rest down. Hit testing
 * and drawing share GetThumbRectAdjusted, so an adjusted thumb is clicked where it is drawn.
 */
#include "TipSlider.h"

// ---------------------------------------------------------------- CTipSlider
CTipSlider::CTipSlider()
    : m_nMin(0), m_nMax(100), m_bDragging(FALSE), m_bRelayToolTip(TRUE), m_bHorizontal(TRUE) {}

// Before the window exists the limits are merely stored. Afterwards the message packs each into 16
// bits, and once subclassed WindowProc writes the unpacked values back, so limits must lie in
// -32768..32767: 40000 would come back as -25536.
void CTipSlider::SetRange(int nMin, int nMax, BOOL bRedraw) {
    m_nMin = nMin;
    m_nMax = nMax;
    if (m_hWnd) SendMessage(TBM_SETRANGE, bRedraw, MAKELPARAM(nMin, nMax));
}

void CTipSlider::PreSubclassWindow() {
    if (!m_toolTip.m_hWnd && m_toolTip.Create(this)) {
        CRect rc;
        GetClientRect(&rc);
        // SetTip later names the tool by the same window and id 1.
        m_toolTip.AddTool(this, "", &rc, 1);
        m_toolTip.Activate(TRUE);
    }
    m_bHorizontal = (GetStyle() & TBS_VERT) == 0;
    SendMessage(TBM_SETPAGESIZE, 0, 1);
    // With this style the trackbar honours TBM_SETTHUMBLENGTH, which SetThumbLength sends.
    ModifyStyle(0, TBS_FIXEDLENGTH);
}

BOOL CTipSlider::PreTranslateMessage(MSG* pMsg) {
    if (m_bRelayToolTip && m_toolTip.m_hWnd) m_toolTip.RelayEvent(pMsg);
    return CSliderCtrl::PreTranslateMessage(pMsg);
}

void CTipSlider::SetTip(int nPos) {
    m_strTip.Format("%d", nPos);
    if (m_toolTip.m_hWnd) m_toolTip.UpdateTipText(m_strTip, this, 1);
}

CRect CTipSlider::GetThumbRectAdjusted() {
    CRect rc;
    SendMessage(TBM_GETTHUMBRECT, 0, (LPARAM)&rc);
    AdjustThumbRect(rc);
    return rc;
}

LRESULT CTipSlider::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case TBM_SETRANGE:
        m_nMin = (short)LOWORD(lParam);
        m_nMax = (short)HIWORD(lParam);
        break;
    case TBM_SETRANGEMIN:
        m_nMin = (int)lParam;
        break;
    case TBM_SETRANGEMAX:
        m_nMax = (int)lParam;
        break;
    case TBM_SETPOS:
        SetTip((int)lParam);
        break;
    case WM_KEYDOWN:
        // Page, Home and End keys are swallowed; the arrow keys still reach the trackbar.
        if (wParam == VK_PRIOR || wParam == VK_NEXT || wParam == VK_END || wParam == VK_HOME) return 0;
        break;
    case WM_LBUTTONDOWN:
        if (!m_bDragging) {
            CPoint pt((short)LOWORD(lParam), (short)HIWORD(lParam));
            CRect rcThumb = GetThumbRectAdjusted();
            if (!rcThumb.PtInRect(pt)) {
                CRect rcChannel;
                SendMessage(TBM_GETCHANNELRECT, 0, (LPARAM)&rcChannel);
                // The thumb's centre can travel from channel left + h to right - h. With a channel
                // of 10..110, a 20-pixel thumb and a range of 0..100, h is 10 and nTravel 80; a
                // click at 60 gives 100 * 40 / 80 = 50.
                int h = (m_bHorizontal ? rcThumb.Width() : rcThumb.Height()) / 2;
                int coord = m_bHorizontal ? pt.x : pt.y;
                // The trackbar reports its channel along x also when vertical.
                int nTravel = (rcChannel.right - h) - (rcChannel.left + h);
                if (nTravel > 0) {
                    // The 64-bit product keeps a wide range from overflowing.
                    int nPos = (int)((LONGLONG)(m_nMax - m_nMin) * (coord - (rcChannel.left + h)) / nTravel) + m_nMin;
                    // The base class sees the press after this jump, so its own tracking starts
                    // from the new thumb position.
                    SendMessage(TBM_SETPOS, TRUE, nPos);
                }
            }
            m_bDragging = TRUE;
            SetCapture();
            Invalidate();
        }
        break;
    case WM_MOUSEMOVE:
        if (m_bDragging) {
            // The scroll message below carries no position and is WM_HSCROLL for a vertical slider
            // too, so the parent has to ask with TBM_GETPOS.
            SetTip((int)SendMessage(TBM_GETPOS));
            ::SendMessageA(::GetParent(m_hWnd), WM_HSCROLL, SB_THUMBTRACK, (LPARAM)m_hWnd);
            Invalidate();
        } else {
            CPoint pt((short)LOWORD(lParam), (short)HIWORD(lParam));
            if (GetThumbRectAdjusted().PtInRect(pt)) SetTip((int)SendMessage(TBM_GETPOS));
        }
        break;
    case WM_LBUTTONUP:
        if (m_bDragging) {
            // Cleared before the parent is notified, so IsDragging() is already FALSE in its
            // handler.
            m_bDragging = FALSE;
            ReleaseCapture();
            NMHDR nm = {m_hWnd, (UINT_PTR)GetDlgCtrlID(), (UINT)NM_RELEASEDCAPTURE};
            ::SendMessageA(::GetParent(m_hWnd), WM_NOTIFY, nm.idFrom, (LPARAM)&nm);
            Invalidate();
        }
        break;
    }
    return CSliderCtrl::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- CSkinSlider
BOOL CSkinSlider::LoadBitmaps(UINT nBackgroundID, UINT nThumbID, UINT nElapsedID, UINT nPressedThumbID) {
    if (m_bmpBackground.m_hObject) {
        m_bmpBackground.DeleteObject();
        m_bmpThumb.DeleteObject();
        m_bmpElapsed.DeleteObject();
        m_bmpPressedThumb.DeleteObject();
    }
    BOOL bBack = m_bmpBackground.LoadBitmap(nBackgroundID);
    BOOL bThumb = m_bmpThumb.LoadBitmap(nThumbID);
    // These two bitmaps decide the result; the elapsed and pressed ones are optional, and a
    // failure to load them is not reported.
    BOOL bResult = bBack && bThumb;
    if (bResult && m_hWnd) {
        BITMAP bm;
        m_bmpThumb.GetBitmap(&bm);
        int nSize = m_bHorizontal ? bm.bmWidth : bm.bmHeight;
        if (nSize > (int)SendMessage(TBM_GETTHUMBLENGTH)) SetThumbLength(nSize + 21);
    }
    if (nElapsedID) m_bmpElapsed.LoadBitmap(nElapsedID);
    if (nPressedThumbID) m_bmpPressedThumb.LoadBitmap(nPressedThumbID);
    return bResult;
}

// Builds the picture in memory from back to front and copies it out in one step, which avoids
// flicker.
void CSkinSlider::DrawSlider(CDC* pDC, BOOL bPressed) {
    if (!m_bmpBackground.m_hObject || !m_bmpThumb.m_hObject) return;
    CRect rc;
    GetClientRect(&rc);
    CDC mem;
    mem.CreateCompatibleDC(pDC);
    CBitmap buffer;
    buffer.CreateCompatibleBitmap(pDC, rc.Width(), rc.Height());
    CBitmap* pOld = mem.SelectObject(&buffer);

    BITMAP bm;
    m_bmpBackground.GetBitmap(&bm);
    // A bitmap at least as large as the client area is copied, a smaller one tiled. The
    // background's size settles this for the elapsed bitmap too.
    BOOL bCopy = bm.bmWidth >= rc.Width() && bm.bmHeight >= rc.Height();
    CRect rcAll(0, 0, rc.Width(), rc.Height());
    if (bCopy) DrawSkinBitmap(&mem, rcAll, &m_bmpBackground);
    else TileFillBitmap(&mem, &rcAll, &m_bmpBackground);

    CRect rcThumb = GetThumbRectAdjusted();
    if (m_bmpElapsed.m_hObject) {
        CRect rcChannel;
        SendMessage(TBM_GETCHANNELRECT, 0, (LPARAM)&rcChannel);
        // The elapsed part ends at the thumb's centre, so the thumb covers its edge. When
        // vertical, rcChannel.left serves as the top.
        CRect rcElapsed = m_bHorizontal ? CRect(rcChannel.left, 0, rcThumb.CenterPoint().x, rc.Height())
                                        : CRect(0, rcChannel.left, rc.Width(), rcThumb.CenterPoint().y);
        if (bCopy) DrawSkinBitmap(&mem, rcElapsed, &m_bmpElapsed);
        else TileFillBitmap(&mem, &rcElapsed, &m_bmpElapsed);
    }
    CBitmap* pThumb = bPressed && m_bmpPressedThumb.m_hObject ? &m_bmpPressedThumb : &m_bmpThumb;
    DrawSkinBitmap(&mem, rcThumb, pThumb);
    pDC->BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
    // buffer is destroyed before mem, and a bitmap still selected into a DC cannot be deleted.
    mem.SelectObject(pOld);
}

LRESULT CSkinSlider::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) return TRUE;
    // Without both bitmaps the trackbar paints itself.
    if (message == WM_PAINT && m_bmpBackground.m_hObject && m_bmpThumb.m_hObject) {
        CPaintDC dc(this);
        DrawSlider(&dc, m_bDragging);
        return 0;
    }
    return CTipSlider::WindowProc(message, wParam, lParam);
}
