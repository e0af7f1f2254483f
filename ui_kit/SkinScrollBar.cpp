/*
 * Draws and operates a scroll bar made of two arrows, a tiled track and a thumb, and below it two
 * bars that show a value as a filled length. The scroll bar works out its rectangles from the
 * client area and bitmap sizes on demand, and painting and hit testing share them. A press records
 * which part was hit; that code then decides whether timers repeat a step or mouse moves drag the
 * thumb, until the release resets it. The position is stored before the parent is notified. The
 * value bars share range, value and text and differ in how they paint.
 */
#include "SkinScrollBar.h"

#include <commctrl.h>
#include "SkinGeometry.h"

using namespace SkinGeometry;

namespace {
const UINT_PTR kDelayTimer = 1, kRepeatTimer = 2;
}

CSkinScrollBar::CSkinScrollBar()
    : m_nPage(5), m_nHitCode(0), m_bPressed(FALSE) {}

BOOL CSkinScrollBar::SetTrackBitmaps(UINT nTrackID, UINT nThumbID) {
    // Both loads run before the results are combined, so a failure of the first doesn't skip the
    // second.
    BOOL bTrack = m_bmpTrack.LoadFromResource(nTrackID);
    BOOL bThumb = m_bmpThumb.LoadFromResource(nThumbID);
    return bTrack && bThumb;
}

BOOL CSkinScrollBar::SetArrowBitmaps(UINT nFirstID, UINT nSecondID) {
    BOOL bFirst = m_bmpFirst[0].LoadFromResource(nFirstID);
    BOOL bSecond = m_bmpSecond[0].LoadFromResource(nSecondID);
    return bFirst && bSecond;
}

void CSkinScrollBar::SizeToTrackBitmap() {
    if (!m_hWnd) return;
    CRect rc;
    GetClientRect(&rc);
    // Just the thickness comes from the bitmap, the length stays as it is. Orientation and track
    // bitmap must be set before this call.
    int cx = m_bVertical ? m_bmpTrack.GetWidth() : rc.Width();
    int cy = m_bVertical ? rc.Height() : m_bmpTrack.GetHeight();
    SetWindowPos(NULL, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CSkinScrollBar::Step(BOOL bBack) {
    // An arrow moves by m_nPage and reports a page code, not a line code. The clamp holds the
    // position at the ends of the range, yet the parent is notified there as well.
    m_nPos = ClampPos(bBack ? m_nPos - m_nPage : m_nPos + m_nPage, m_nMin, m_nMax);
    NotifyParent(bBack ? SB_PAGEUP : SB_PAGEDOWN);
}

CSize CSkinScrollBar::ArrowSize(const CSkinBitmap& bmp) const {
    if (bmp.m_hObject) return bmp.GetSize();
    // System metrics stand in for a bitmap that isn't loaded, so the rectangles stay usable for
    // hit testing.
    return CSize(::GetSystemMetrics(SM_CXHSCROLL), ::GetSystemMetrics(SM_CYHSCROLL));
}

CSize CSkinScrollBar::ThumbSize() const {
    if (m_bmpThumb.m_hObject) return m_bmpThumb.GetSize();
    return CSize(::GetSystemMetrics(SM_CXHTHUMB), ::GetSystemMetrics(SM_CYVTHUMB));
}

CRect CSkinScrollBar::GetFirstArrowRect() const {
    CRect rc;
    GetClientRect(&rc);
    CSize s = ArrowSize(m_bmpFirst[0]);
    if (m_bVertical) return CRect(rc.left, rc.top, rc.right, rc.top + s.cy);
    return CRect(rc.left, rc.top, rc.left + s.cx, rc.bottom);
}

CRect CSkinScrollBar::GetSecondArrowRect() const {
    CRect rc;
    GetClientRect(&rc);
    CSize s = ArrowSize(m_bmpSecond[0]);
    if (m_bVertical) return CRect(rc.left, rc.bottom - s.cy, rc.right, rc.bottom);
    return CRect(rc.right - s.cx, rc.top, rc.right, rc.bottom);
}

CRect CSkinScrollBar::GetTrackRect() const {
    CRect rc;
    GetClientRect(&rc);
    CRect a = GetFirstArrowRect(), b = GetSecondArrowRect();
    if (m_bVertical) return CRect(rc.left, a.bottom, rc.right, b.top);
    return CRect(a.right, rc.top, b.left, rc.bottom);
}

CRect CSkinScrollBar::GetThumbRect() const {
    CRect tr = GetTrackRect();
    CSize s = ThumbSize();
    int pct = PercentOfPos(m_nPos, m_nMin, m_nMax);
    if (m_bVertical) {
        // A thumb that doesn't fit fills the whole track. PosFromPoint yields no position in that
        // same case, so the thumb can't be dragged.
        if (tr.Height() <= s.cy) return tr;
        int lead = ThumbLeading(tr.top, tr.bottom, s.cy, pct);
        return CRect(tr.left, lead, tr.right, lead + s.cy);
    }
    if (tr.Width() <= s.cx) return tr;
    // With a track of 16..184, a thumb of 20 and position 50 in 0..100, the centre is at 100 and
    // the thumb covers 90..110. PosFromPoint turns x = 100 back into 50.
    int lead = ThumbLeading(tr.left, tr.right, s.cx, pct);
    return CRect(lead, tr.top, lead + s.cx, tr.bottom);
}

BOOL CSkinScrollBar::PosFromPoint(CPoint point, int* pnPos) const {
    CRect tr = GetTrackRect();
    CSize s = ThumbSize();
    // A track not longer than the thumb gives no position (no division by zero).
    if (m_bVertical) return PosFromCoord(point.y, tr.top, tr.bottom, s.cy, m_nMin, m_nMax, pnPos);
    return PosFromCoord(point.x, tr.left, tr.right, s.cx, m_nMin, m_nMax, pnPos);
}

// Codes: 0 outside, 1 no part hit, 2 first arrow, 3 second arrow, 4 thumb, 5 track. The thumb is
// tested before the track because it lies inside it.
int CSkinScrollBar::HitTest(CPoint point) const {
    CRect rc;
    GetClientRect(&rc);
    if (!rc.PtInRect(point)) return 0;
    if (GetFirstArrowRect().PtInRect(point)) return 2;
    if (GetSecondArrowRect().PtInRect(point)) return 3;
    if (GetThumbRect().PtInRect(point)) return 4;
    if (GetTrackRect().PtInRect(point)) return 5;
    return 1;
}

// A static control without SS_NOTIFY is transparent to the mouse, and the button messages would go
// to the window behind it.
void CSkinScrollBar::PreSubclassWindow() { ModifyStyle(0, SS_NOTIFY); }

void CSkinScrollBar::OnPress(CPoint point) {
    m_nHitCode = HitTest(point);
    // Capture keeps moves and the release coming when the pointer leaves the bar; without it a
    // press could stay active.
    SetCapture();
    m_bPressed = TRUE;
    if (m_nHitCode == 2 || m_nHitCode == 3) {
        // The first step comes at once, the next after the delay of 250 ms, and then the repeat
        // timer takes over at 50 ms. A short click thus makes a single step.
        SetTimer(kDelayTimer, 250, NULL);
        Step(m_nHitCode == 2);
    } else if (m_nHitCode == 4) {
        NotifyParent(SB_THUMBTRACK);
    } else if (m_nHitCode == 5) {
        int nPos;
        if (PosFromPoint(point, &nPos)) m_nPos = nPos;
        // A click on the track centres the thumb on the pointer as far as the track allows. If the
        // pointer is now on the thumb, the press becomes a thumb drag, so the following moves
        // carry it along.
        if (GetThumbRect().PtInRect(point)) m_nHitCode = 4;
        NotifyParent(SB_THUMBTRACK);
    }
    Invalidate(FALSE);
}

void CSkinScrollBar::OnTimer(UINT_PTR nID) {
    BOOL bOnArrow = m_bPressed && (m_nHitCode == 2 || m_nHitCode == 3);
    if (nID == kDelayTimer) {
        // Windows timers repeat, so the delay timer is stopped at its first tick.
        KillTimer(kDelayTimer);
        if (bOnArrow) SetTimer(kRepeatTimer, 50, NULL);
    } else if (nID == kRepeatTimer && bOnArrow) {
        // Mouse moves don't alter an arrow's hit code, so the steps go on while the button is
        // held, even when the pointer slides off the arrow.
        Step(m_nHitCode == 2);
        Invalidate(FALSE);
    }
}

void CSkinScrollBar::OnPaint() {
    CPaintDC dcPaint(this);
    CRect rc;
    GetClientRect(&rc);
    CMemoryDC dc(&dcPaint, rc);
    // All four bitmaps are needed; if one is absent no part is drawn.
    if (!m_bmpTrack.m_hObject || !m_bmpThumb.m_hObject || !m_bmpFirst[0].m_hObject || !m_bmpSecond[0].m_hObject)
        return;
    m_bmpFirst[0].Draw(&dc, GetFirstArrowRect());
    m_bmpSecond[0].Draw(&dc, GetSecondArrowRect());
    CRect tr = GetTrackRect();
    m_bmpTrack.TileFill(&dc, &tr);
    m_bmpThumb.Draw(&dc, GetThumbRect());
}

LRESULT CSkinScrollBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double-click, and handling it as a press keeps
    // fast clicks from being lost.
    case WM_LBUTTONDBLCLK:
        OnPress(CPoint(lParam));
        return DefWindowProc(message, wParam, lParam);
    case WM_MOUSEMOVE:
        if (m_bPressed && m_nHitCode == 4) {
            int nPos;
            // If the track is too short to give a position, the old one stays, though the parent
            // is still notified.
            if (PosFromPoint(CPoint(lParam), &nPos)) m_nPos = nPos;
            Invalidate(FALSE);
            NotifyParent(SB_THUMBTRACK);
        }
        return DefWindowProc(message, wParam, lParam);
    case WM_LBUTTONUP:
        ReleaseCapture();
        if (m_bPressed) {
            // During the SB_ENDSCROLL notification the code tells where the button was released;
            // after it the bar returns to idle.
            m_nHitCode = HitTest(CPoint(lParam));
            NotifyParent(SB_ENDSCROLL);
        }
        // Both timers are stopped, since a release within the first 250 ms finds the delay timer
        // still pending.
        KillTimer(kDelayTimer);
        KillTimer(kRepeatTimer);
        m_bPressed = FALSE;
        m_nHitCode = 1;
        return DefWindowProc(message, wParam, lParam);
    case WM_TIMER:
        OnTimer(wParam);
        return 0;
    }
    LRESULT lResult;
    if (HandlePaintMessage(message, &lResult)) return lResult;
    return CStatic::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- value bars
CValueBarBase::CValueBarBase()
    : m_bShowText(TRUE), m_crText(::GetSysColor(COLOR_WINDOWTEXT)), m_nOrientation(0), m_nMax(100), m_nMin(0),
      m_nValue(0) {}

void CValueBarBase::SetRange(int nMin, int nMax) {
    if (nMin >= nMax) return;
    m_nMin = nMin;
    m_nMax = nMax;
    // A value that the new range doesn't hold falls back to 0, not to the nearer end: 80 becomes 0
    // under 0..50.
    if (m_nValue < nMin || m_nValue > nMax) m_nValue = 0;
    if (m_hWnd) Invalidate();
}

void CValueBarBase::SetPos(int nValue) {
    if (nValue < m_nMin) nValue = m_nMin;
    if (nValue > m_nMax) nValue = m_nMax;
    m_nValue = nValue;
    if (m_hWnd) Invalidate();
}

CString CValueBarBase::GetText() const {
    CString str;
    // The number is a whole percentage, cut off and not rounded: 2 in 0..3 shows 66%.
    str.Format("%d", PercentOfPos(m_nValue, m_nMin, m_nMax));
    return str + "%";
}

void CValueBarBase::DrawText(CDC* pDC, int cx, int cy) {
    if (!m_bShowText) return;
    CString str = GetText();
    // Transparent mode lets the bar show through between the letters. Mode and colour are put back
    // because the DC belongs to the caller.
    int nOldMode = pDC->SetBkMode(TRANSPARENT);
    COLORREF crOld = pDC->SetTextColor(m_crText);
    CSize ext = pDC->GetTextExtent(str, str.GetLength());
    ::TextOutA(pDC->m_hDC, (cx - ext.cx) / 2, (cy - ext.cy) / 2, str, str.GetLength());
    pDC->SetTextColor(crOld);
    pDC->SetBkMode(nOldMode);
}

BOOL CValueBar::SetBitmaps(UINT nBackgroundID, UINT nFillID) {
    // The old bitmap is gone before the new one loads, so after a failure the paint code finds no
    // bitmap and draws nothing.
    m_bmpBackground.DeleteObject();
    if (!m_bmpBackground.LoadBitmap(nBackgroundID)) return FALSE;
    BITMAP bm;
    m_bmpBackground.GetBitmap(&bm);
    m_nBkWidth = bm.bmWidth;
    m_nBkHeight = bm.bmHeight;
    // The window takes the background's size, because the bitmaps are copied here one to one,
    // neither tiled nor stretched.
    if (m_hWnd) SetWindowPos(NULL, 0, 0, m_nBkWidth, m_nBkHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_bmpFill.DeleteObject();
    return m_bmpFill.LoadBitmap(nFillID);
}

LRESULT CValueBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ENABLE) return 0;
    if (message != WM_PAINT) return CWnd::WindowProc(message, wParam, lParam);
    // The paint DC comes before the bitmap check so that the update region is validated even when
    // nothing is drawn.
    CPaintDC dc(this);
    if (!m_bmpBackground.m_hObject || !m_bmpFill.m_hObject) return 0;
    CRect rcWnd;
    GetWindowRect(&rcWnd);
    int cx = rcWnd.Width(), cy = rcWnd.Height();
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    HGDIOBJ hOld = mem.SelectObject(&m_bmpBackground);
    dc.BitBlt(0, 0, cx, cy, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(&m_bmpFill);
    // The fill covers the background from the left for orientation 0 and otherwise from the top. A
    // width of 200 with value 30 in 0..100 gives 60 pixels.
    if (m_nOrientation == 0)
        dc.BitBlt(0, 0, FillLength(m_nBkWidth, m_nValue, m_nMin, m_nMax), cy, &mem, 0, 0, SRCCOPY);
    else
        dc.BitBlt(0, 0, cx, FillLength(m_nBkHeight, m_nValue, m_nMin, m_nMax), &mem, 0, 0, SRCCOPY);
    // A bitmap can be selected into one DC at a time, so the member bitmap is released here for
    // the next paint or for deletion.
    mem.SelectObject(hOld);
    DrawText(&dc, cx, cy);
    return 0;
}

BOOL CBitmapProgressCtrl::SetBitmaps(UINT nBackgroundID, UINT nFillID) {
    m_bmpBackground.DeleteObject();
    if (!m_bmpBackground.LoadBitmap(nBackgroundID)) return FALSE;
    // Unlike CValueBar, this control keeps its window size, since both bitmaps are tiled over
    // whatever area it has.
    m_bmpFill.DeleteObject();
    return m_bmpFill.LoadBitmap(nFillID);
}

LRESULT CBitmapProgressCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ENABLE:
    // Swallowing these two leaves the bar looking the same when disabled and without a drawn
    // border.
    case WM_NCPAINT:
        return 0;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_PAINT: {
        CPaintDC dcPaint(this);
        if (!m_bmpBackground.m_hObject || !m_bmpFill.m_hObject) return 0;
        CRect rc;
        GetClientRect(&rc);
        CMemoryDC dc(&dcPaint, rc);
        TileFillBitmap(&dc, &rc, &m_bmpBackground);
        CRect rcFill = rc;
        // The client rectangle starts at 0, so the filled length serves directly as the right or
        // bottom edge: 300 wide with value 50 in 0..200 ends at 75.
        if (m_nOrientation == 0) rcFill.right = FillLength(rc.Width(), m_nValue, m_nMin, m_nMax);
        else rcFill.bottom = FillLength(rc.Height(), m_nValue, m_nMin, m_nMax);
        TileFillBitmap(&dc, &rcFill, &m_bmpFill);
        DrawText(&dc, rc.Width(), rc.Height());
        return 0;
    }
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
