// Painting of the timeline ruler: everything off screen, then one blit; the
// cursor's line is drawn exclusive-or so that drawing it twice removes it.
#include "TimelineRuler.h"

#include <algorithm>

namespace {
const UINT c_nBackgroundBitmap = 579;
const UINT c_nHandleBitmap = 669;
const COLORREF c_crSegmentBand = RGB(93, 114, 157);
const COLORREF c_crRulerBand = RGB(252, 252, 252);  // also the handle's key colour
const COLORREF c_crSegment = RGB(152, 170, 124);
const COLORREF c_crSelected = RGB(160, 180, 255);
const COLORREF c_crBorder = RGB(0, 0, 12);
const COLORREF c_crCursor = RGB(240, 2, 2);
const COLORREF c_crLabelText = RGB(255, 255, 255);
const COLORREF c_crLabelBack = RGB(36, 63, 128);
}  // namespace

// Exclusive-or pen: over the ruler band (252, 252, 252) the line shows as (12, 254, 254), and the
// same call again gives back 252 in each channel. This works only when both calls use the same x,
// the same height and unchanged pixels beneath.
void CTimelineRuler::DrawCursorLine(CDC* pDC, int x) {
    CPen pen(PS_SOLID, 1, c_crCursor);
    CPen* pOld = pDC->SelectObject(&pen);
    int nOldRop = pDC->SetROP2(R2_XORPEN);
    CRect rc;
    GetClientRect(&rc);
    pDC->MoveTo(x, 2);
    pDC->LineTo(x, rc.bottom);
    pDC->SetROP2(nOldRop);
    // The local pen is destroyed on return, so it must be out of the DC by then.
    pDC->SelectObject(pOld);
}

// x is in client coordinates, so callers subtract the scroll offset first. The handle is copied,
// not exclusive-ored, so a second call does not remove it; m_rcHandle records what has to be
// repainted instead. The line comes last, as the handle would cover it.
void CTimelineRuler::DrawCursor(CDC* pDC, int x, BOOL bHandle) {
    if (bHandle && m_bmpHandle.GetSafeHandle()) {
        int left = x - m_sizeHandle.cx / 2;
        MaskedBlitBitmap(pDC, left, 7, c_crRulerBand, &m_bmpHandle);
        // Two pixels wider on each side than the bitmap: x = 100 with a width of 11 gives left =
        // 95 and a rectangle from 93 to 108.
        m_rcHandle.SetRect(left - 2, 7, left + m_sizeHandle.cx + 2, 7 + m_sizeHandle.cy);
    }
    DrawCursorLine(pDC, x);
}

void CTimelineRuler::DrawDragTime(CDC* pDC) {
    CString text = FormatTime(GetCursorTime());
    CRect rc;
    GetClientRect(&rc);
    TEXTMETRICA tm;
    pDC->GetTextMetrics(&tm);
    CSize size = pDC->GetTextExtent(text);
    int left = m_nCursorX - m_nScrollOffset - size.cx / 2;
    // The text cell ends two pixels below the middle: height 110 and tmHeight 16 give top = 41.
    int top = rc.Height() / 2 + 2 - tm.tmHeight;
    int nOldMode = pDC->SetBkMode(OPAQUE);
    COLORREF crOldText = pDC->SetTextColor(c_crLabelText), crOldBack = pDC->SetBkColor(c_crLabelBack);
    pDC->TextOut(left, top, text);
    pDC->SetBkMode(nOldMode);
    pDC->SetTextColor(crOldText);
    pDC->SetBkColor(crOldBack);
    // Kept so that the next MoveCursorTo can have this label repainted.
    m_rcDragLabel.SetRect(left - 6, top, left + size.cx + 6, top + size.cy);
}

void CTimelineRuler::DrawTicks(CDC* pDC, const CRect& rcClient) {
    TEXTMETRICA tm;
    pDC->GetTextMetrics(&tm);
    pDC->SetBkMode(TRANSPARENT);
    // Ticks sit on multiples of 10 in scrolled coordinates: an offset of 37 starts at x = 3, where
    // c is 40.
    for (int x = 10 - m_nScrollOffset % 10; x < rcClient.Width(); x += 10) {
        if (x == 0) continue;
        int c = m_nScrollOffset + x;
        int nLength = c % 100 == 0 ? 10 : c % 50 == 0 ? 7 : 4;
        pDC->MoveTo(x, 27);
        pDC->LineTo(x, 27 - nLength);
        if (c % 100 == 0) {
            // Ten pixels make one unit: c = 200 at 0.5 seconds per unit is labelled with 10
            // seconds.
            CString label = FormatTime(c * m_scale.dSecondsPerUnit / 10);
            pDC->TextOut(x - label.GetLength() * tm.tmAveCharWidth / 2, 17 + 2 - tm.tmHeight, label);
        }
    }
}

void CTimelineRuler::DrawSegments(CDC* pDC) {
    if (!m_bHaveSegments || !m_pTimeline || m_scale.dSecondsPerUnit <= 0) return;
    CBrush border(c_crBorder);
    for (int i = 0; i < m_pTimeline->GetSegmentCount(); i++) {
        CRect rc = SegmentRect(i);
        pDC->FillSolidRect(&rc, i == m_nSelected ? c_crSelected : c_crSegment);
        double tSource = m_pTimeline->GetSegment(i).dSourceStart;
        // Thumbnails are keyed by source time, so a segment that moves on the timeline still finds
        // its own. A missing one is added during the paint and looked up again; if that fails too,
        // the segment is drawn without a picture.
        int nThumb = m_thumbnails.FindByTime(tSource);
        if (nThumb < 0) {
            AddThumbnailAt(tSource);
            nThumb = m_thumbnails.FindByTime(tSource);
        }
        if (nThumb >= 0) {
            CSize size(std::max(1, std::min(g_nTimelineThumbWidth, rc.Width())),
                       std::max(1, std::min(g_nTimelineThumbHeight, rc.Height())));
            m_thumbnails.Draw(pDC, nThumb, rc.TopLeft(), size);
        }
        // Framed last, so that the thumbnail does not cover the border.
        pDC->FrameRect(&rc, &border);
    }
}

void CTimelineRuler::OnPaint() {
    CPaintDC dcPaint(this);
    CRect rc;
    GetClientRect(&rc);
    if (!m_bmpBackground.GetSafeHandle()) m_bmpBackground.LoadFromResource(c_nBackgroundBitmap);
    // The size is taken only after a successful load; a failed load is tried again at the next
    // paint.
    if (!m_bmpHandle.GetSafeHandle() && m_bmpHandle.LoadFromResource(c_nHandleBitmap))
        m_sizeHandle = m_bmpHandle.GetSize();
    // Declared after dcPaint and therefore destroyed before it, while the window's DC is still
    // valid.
    CMemoryDC dc(&dcPaint, rc);   // texts in its own font, lines in its own pen

    TileFillBitmap(&dc, &rc, &m_bmpBackground);
    dc.FillSolidRect(&m_rcSegments, c_crSegmentBand);
    dc.FillSolidRect(&m_rcRuler, c_crRulerBand);
    DrawTicks(&dc, rc);
    DrawSegments(&dc);
    DrawCursor(&dc, m_nCursorX - m_nScrollOffset, TRUE);
    if (m_bDragging) DrawDragTime(&dc);
}

// Takes a client x, limits it to the window and stores it with the scroll offset added: x = 900 in
// a width of 700 at offset 300 becomes 1000.
void CTimelineRuler::MoveCursorTo(int x) {
    if (!m_hWnd) return;
    if (!m_rcDragLabel.IsRectEmpty()) {
        CRect rcLabel = m_rcDragLabel;
        rcLabel.InflateRect(15, 0);
        InvalidateRect(rcLabel, FALSE);
        // Emptied so that later moves without a drag do not repaint the same place again.
        m_rcDragLabel.SetRectEmpty();
    }
    // Must precede DrawCursor, which overwrites m_rcHandle with the new place.
    InvalidateRect(m_rcHandle, TRUE);
    CRect rc;
    GetClientRect(&rc);
    x = std::max(0, std::min(x, rc.Width()));
    // Read before m_nCursorX changes, or the old line could not be found and removed.
    int nOld = m_nCursorX - m_nScrollOffset;
    m_nCursorX = x + m_nScrollOffset;

    // The cursor drawn again at the old place takes its line away (the
    // handle's old place is repainted), then at the new one.
    CClientDC dc(this);
    dc.IntersectClipRect(&rc);
    DrawCursor(&dc, nOld, TRUE);
    DrawCursor(&dc, x, TRUE);
    if (m_bDragging) DrawDragTime(&dc);
}
