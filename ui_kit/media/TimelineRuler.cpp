/*
 * Edits the cuts of one media file on a zoomable time ruler. Three kinds of position meet here:
 * timeline seconds, source seconds and pixels; TimelineScale turns timeline seconds into content
 * pixels, subtracting the scroll offset gives client pixels, and CEditTimeline maps timeline time
 * to source time. Mouse input enters through WindowProc and moves the cursor or selects a segment,
 * and the parent hears of it by window messages. Cut and delete save the whole segment list first,
 * so undo and redo just swap complete lists. LoadClipList has to succeed before segments can be
 * selected.
 */
#include "TimelineRuler.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "StaticSlider.h"

// The extern declaration in the header gives these constants external linkage; a const at
// namespace scope would otherwise be private to this file.
const int g_nTimelineThumbWidth = 80, g_nTimelineThumbHeight = 80;

namespace {
const UINT c_nPlaceholderBitmap = 672;  // shown when a frame cannot be grabbed
const size_t c_nHistory = 8;
}  // namespace

// ------------------------------------------------------------------ history

void CTimelineHistory::Push(const Snapshot& snapshot) {
    // With a capacity of 8, the ninth push drops the first snapshot. The capacity must be at least
    // 1, as the pop needs an element.
    if (m_snapshots.size() >= m_nCapacity) m_snapshots.pop_back();  // the oldest goes
    m_snapshots.push_front(snapshot);
}

// On an empty history the caller's snapshot is left untouched.
BOOL CTimelineHistory::Pop(Snapshot& snapshot) {
    if (m_snapshots.empty()) return FALSE;
    snapshot = m_snapshots.front();
    m_snapshots.pop_front();
    return TRUE;
}

// ------------------------------------------------------------------ thumbnails

BOOL CThumbnailImageList::Create(int cx, int cy) {
    // Succeeds at once when the list exists, whatever size is asked for, so it can be called
    // before each Add.
    return m_images.GetSafeHandle() || m_images.Create(cx, cy, ILC_COLOR24 | ILC_MASK, 0, 4);
}

int CThumbnailImageList::Add(CBitmap* pBitmap, double t) {
    // Rejected before the key is stored, because a key and its image share one index and a key
    // without an image would shift all later pairs.
    if (!pBitmap || !pBitmap->GetSafeHandle()) return -1;
    m_keys.push_back(t);
    return m_images.Add(pBitmap, RGB(255, 255, 255));
}

// The first match wins, so of two thumbnails within 0.1 s of t the one added earlier is found:
// with keys 12.0 and 12.08, a search for 12.05 gives index 0.
int CThumbnailImageList::FindByTime(double t) const {
    for (size_t i = 0; i < m_keys.size(); i++)
        if (std::fabs(t - m_keys[i]) <= 0.1) return (int)i;
    return -1;
}

void CThumbnailImageList::RemoveAll() {
    // An index of -1 removes all images but keeps the list itself, so new thumbnails start at
    // index 0 again, in step with the cleared keys.
    if (m_images.GetSafeHandle()) m_images.Remove(-1);
    m_keys.clear();
}

void CThumbnailImageList::Draw(CDC* pDC, int nIndex, CPoint point, CSize size) {
    // The size cuts the image off rather than scaling it, so a narrow segment shows only the left
    // part of its thumbnail.
    ImageList_DrawEx(m_images.GetSafeHandle(), nIndex, pDC->GetSafeHdc(), point.x, point.y, size.cx, size.cy,
                     CLR_DEFAULT, CLR_DEFAULT, ILD_NORMAL);
}

// ------------------------------------------------------------------ ruler

CTimelineRuler::CTimelineRuler()
    : m_pScrollBar(NULL), m_pTimeline(new (std::nothrow) CEditTimeline), m_undo(c_nHistory), m_redo(c_nHistory),
      m_nCursorX(10), m_bDragging(FALSE), m_sizeHandle(0, 0), m_rcHandle(0, 0, 0, 0), m_rcDragLabel(0, 0, 0, 0),
      m_bHaveSegments(FALSE), m_nSelected(0), m_nScrollOffset(0), m_nZoomIndex(0),
      m_zoomTable({0.25, 0.5, 1, 10, 30, 60, 600, 1800}) {
    m_scale = {0, 0.25, 10};
    Reset();
}

CTimelineRuler::~CTimelineRuler() {
    Reset();
    delete m_pTimeline;
}

void CTimelineRuler::Reset() {
    // Duration 0 gives a content width of 0, and 0.25 s per unit is entry 0 of the zoom table,
    // matching the zoom index set below.
    m_scale = {0, 0.25, 10};
    m_nCursorX = 10;
    m_bDragging = FALSE;
    m_bHaveSegments = FALSE;
    m_nSelected = 0;
    m_nZoomIndex = 0;
    // Old snapshots describe the segments of the previous file and must not be restored into the
    // next one.
    m_undo.Clear();
    m_redo.Clear();
    m_thumbnails.RemoveAll();
}

BOOL CTimelineRuler::LoadClipList(const CClipList& clip) {
    if (!m_pTimeline) return FALSE;
    // Runs before the load, so a failed load leaves no history, thumbnails or selectable segments
    // of the former file.
    Reset();
    if (!m_pTimeline->Load(clip)) return FALSE;
    m_nZoomIndex = ChooseZoomIndex();
    // The scale has to be complete before ApplyScale, which derives the scroll range from the
    // content width.
    m_scale = {m_pTimeline->GetDuration(), m_zoomTable[m_nZoomIndex], 10};
    ApplyScale();
    m_bHaveSegments = TRUE;
    if (m_hWnd) Invalidate(FALSE);
    return TRUE;
}

BOOL CTimelineRuler::ExportClipList(CClipList& clip) const { return m_pTimeline && m_pTimeline->ExportTo(clip); }

int CTimelineRuler::ChooseZoomIndex() const {
    if (!m_pTimeline || !m_hWnd) return 0;
    CRect rc;
    GetClientRect(&rc);
    if (rc.Width() <= 0) return 0;
    // Seconds each 10-pixel unit must cover for the whole timeline to fit. For 600 s in 800 pixels
    // that is 7.5, so the loop picks 10 s (index 3) and the content is 600 pixels wide. Taking the
    // first larger entry relies on the table being in ascending order.
    double need = m_pTimeline->GetDuration() * 10 / rc.Width();
    for (size_t i = 0; i < m_zoomTable.size(); i++)
        if (m_zoomTable[i] > need) return (int)i;
    return 0;
}

void CTimelineRuler::ApplyScale() {
    if (m_hWnd) {
        CRect rc;
        GetClientRect(&rc);
        OnSize(rc.Width(), rc.Height());
    }
}

void CTimelineRuler::OnSize(int cx, int cy) {
    m_rcRuler.SetRect(0, 2, cx, 27);
    m_rcSegments.SetRect(0, 26, cx, cy);
    // The slider covers only what does not fit: content of 2400 pixels in a client width of 800
    // gives a range of 0 to 1600. When everything fits, the range is 0 to 1, so it is never empty.
    int nContent = m_scale.ContentWidth();
    if (m_pScrollBar) {
        m_pScrollBar->SetRange(0, nContent > cx ? nContent - cx : 1, TRUE);
        // Each resize, zoom or delete scrolls back to the start. The offset is read back from the
        // slider so that both agree.
        m_pScrollBar->SetPos(0);
        m_nScrollOffset = m_pScrollBar->GetPos();
    } else {
        m_nScrollOffset = 0;
    }
}

// The cursor is kept as a content pixel, so scrolling does not change its time but zooming does:
// pixel 40 is 1 s at 0.25 s per unit and 2 s at 0.5.
double CTimelineRuler::GetCursorTime() const { return m_scale.TimeOf(m_nCursorX); }

double CTimelineRuler::GetCursorSourceTime() const {
    return m_pTimeline ? m_pTimeline->MapToSourceTime(GetCursorTime()) : 0;
}

BOOL CTimelineRuler::CanCutAtCursor() const { return m_pTimeline && m_pTimeline->CanCutAt(GetCursorTime()); }

// Copies the segments by value, so later edits do not reach the snapshot. The timeline must exist;
// callers test that first.
void CTimelineRuler::SaveUndoState(CTimelineHistory::Snapshot& snapshot) const {
    snapshot.clear();
    CTimelineSegmentList& list = m_pTimeline->Segments();
    for (POSITION pos = list.GetHeadPosition(); pos;) snapshot.push_back(list.GetNext(pos));
}

// Brings back the segments only; cursor, zoom and thumbnails stay. Thumbnails are keyed by source
// time, which a cut or its undo does not shift, so they still fit.
void CTimelineRuler::RestoreState(const CTimelineHistory::Snapshot& snapshot) {
    CTimelineSegmentList& list = m_pTimeline->Segments();
    list.RemoveAll();
    for (const TimelineSegment& s : snapshot) list.AddTail(s);
}

BOOL CTimelineRuler::CutAt(double t) {
    if (!m_pTimeline) return FALSE;
    // The state before is kept as an undo step only when the cut succeeds.
    CTimelineHistory::Snapshot before;
    SaveUndoState(before);
    BOOL bCut = m_pTimeline->CutAt(t);
    if (bCut) {
        m_undo.Push(before);
        // A new edit starts from the present state, so the states undone before no longer follow
        // from it.
        m_redo.Clear();
        // The new segment starts at the cut, and its thumbnail is looked up by source time, hence
        // the mapping from timeline time.
        AddThumbnailAt(m_pTimeline->MapToSourceTime(t));
    }
    if (m_hWnd) Invalidate(FALSE);
    return bCut;
}

BOOL CTimelineRuler::DeleteSegment(int i) {
    if (!m_pTimeline) return FALSE;
    CTimelineHistory::Snapshot before;
    SaveUndoState(before);
    BOOL bDeleted = m_pTimeline->DeleteSegment(i);
    if (bDeleted) {
        m_undo.Push(before);
        m_redo.Clear();
    }
    if (m_hWnd) {
        CRect rc;
        GetClientRect(&rc);
        // Goes through WindowProc to OnSize, which lays out the bands again and scrolls to the
        // start.
        SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.Width(), rc.Height()));
        Invalidate(FALSE);
    }
    return bDeleted;
}

BOOL CTimelineRuler::ExportAllSegments(LPCSTR pszOutput) {
    return m_pTimeline && pszOutput && *pszOutput && m_pTimeline->ExportAll(pszOutput);
}

BOOL CTimelineRuler::ExportSegment(LPCSTR pszOutput, int i) {
    return m_pTimeline && pszOutput && *pszOutput && m_pTimeline->ExportSegment(pszOutput, i);
}

void CTimelineRuler::Undo() {
    CTimelineHistory::Snapshot current, previous;
    // Popping comes first, so an empty history changes nothing. With states A, B, C and C showing,
    // one undo shows B, leaves A to undo and puts C on the redo history.
    if (!m_pTimeline || !m_undo.Pop(previous)) return;
    SaveUndoState(current);
    m_redo.Push(current);
    RestoreState(previous);
    if (m_hWnd) Invalidate(FALSE);
}

void CTimelineRuler::Redo() {
    CTimelineHistory::Snapshot current, next;
    if (!m_pTimeline || !m_redo.Pop(next)) return;
    SaveUndoState(current);
    m_undo.Push(current);
    RestoreState(next);
    if (m_hWnd) Invalidate(FALSE);
}

void CTimelineRuler::ZoomIn() {
    // A lower index means fewer seconds per unit and so wider content: 60 s take 600 pixels at 1 s
    // per unit and 1200 at 0.5.
    if (CanZoomIn()) SetZoomIndex(m_nZoomIndex - 1);
}

void CTimelineRuler::ZoomOut() {
    if (CanZoomOut()) SetZoomIndex(m_nZoomIndex + 1);
}

void CTimelineRuler::SetZoomIndex(int i) {
    if (i < 0 || i >= (int)m_zoomTable.size()) return;
    m_nZoomIndex = i;
    m_scale.dSecondsPerUnit = m_zoomTable[i];
    ApplyScale();
    if (m_hWnd) Invalidate(FALSE);
}

void CTimelineRuler::MoveCursorByPixel(BOOL bForward) {
    // MoveCursorTo takes client pixels: a cursor at content pixel 250 with the view scrolled by
    // 200 stands at 50 and is sent to 51 or 49. One pixel is a tenth of the zoom step, 0.1 s at 1
    // s per unit.
    MoveCursorTo(m_nCursorX - m_nScrollOffset + (bForward ? 1 : -1));
    NotifyCursorPosition();
}

// Takes the offset over from the slider, so it is to be called after the slider has moved.
void CTimelineRuler::SyncScrollPosition() {
    if (m_pScrollBar) m_nScrollOffset = m_pScrollBar->GetPos();
    if (m_hWnd) Invalidate(FALSE);
}

CString CTimelineRuler::GetFileName() const { return m_pTimeline ? m_pTimeline->GetFileName() : CString(); }

// Hours appear only when there are any: 3725.5 gives 1:02:05.50, while 5.5 gives 00:05.50.
// Negative times count as 0.
CString CTimelineRuler::FormatTime(double s) {
    if (s < 0) s = 0;
    long h = (long)(s / 3600);
    long m = (long)((s - 3600.0 * h) / 60);
    double r = s - 3600.0 * h - 60.0 * m;
    // Hundredths, cut off (not rounded); the small lift keeps 0.29 from
    // reading as 0.28 through the binary representation.
    long cs = (long)(100 * r + 1e-6);
    CString text, part;
    if (h > 0) text.Format("%ld:", h);
    part.Format("%02ld:%02ld.%02ld", m, cs / 100, cs % 100);
    return text + part;
}

void CTimelineRuler::AddThumbnailAt(double tSource) {
    if (!m_pTimeline) return;
    // The frame is grabbed in this call, so the caller waits for it.
    CWaitCursor wait;
    m_thumbnails.Create(g_nTimelineThumbWidth, g_nTimelineThumbHeight);
    CBitmap frame;
    // The returned bitmap is attached to the local object, which deletes it on return; the image
    // list keeps its own copy. A placeholder is stored under the same time, so a failed grab still
    // has an entry.
    HBITMAP h = m_pTimeline->GrabFrame(tSource, g_nTimelineThumbWidth, g_nTimelineThumbHeight);
    if (h)
        frame.Attach(h);
    else
        frame.LoadBitmap(c_nPlaceholderBitmap);
    m_thumbnails.Add(&frame, tSource);
}

void CTimelineRuler::NotifyCursorPosition() {
    if (!m_hWnd || !m_pTimeline) return;
    // The source time, within the source the timeline shows (after cuts the
    // source may run longer than the timeline).
    double t = GetCursorSourceTime(), tEnd = m_scale.dDuration;
    // Starting from the loaded duration, the limit grows to the furthest source end of any
    // segment, so a position late in the source is not cut short. The posted value is whole
    // milliseconds: 12.5 s becomes 12500.
    for (int i = 0; i < m_pTimeline->GetSegmentCount(); i++)
        tEnd = std::max(tEnd, m_pTimeline->GetSegment(i).dSourceEnd);
    t = std::min(std::max(t, 0.0), tEnd);
    ::PostMessageA(::GetParent(m_hWnd), WM_TIMELINE_POSITION, (WPARAM)(LONGLONG)(1000 * t), 0);
}

// From 2 s to 5 s at 0.25 s per unit is content pixels 80 to 200; scrolled by 50, the rectangle
// runs from 30 to 150. The index must be valid and the timeline present.
CRect CTimelineRuler::SegmentRect(int i) const {
    const TimelineSegment& s = m_pTimeline->GetSegment(i);
    return CRect(m_scale.PixelOf(s.dTimelineStart) - m_nScrollOffset, m_rcSegments.top,
                 m_scale.PixelOf(s.dTimelineEnd) - m_nScrollOffset, m_rcSegments.bottom);
}

CRect CTimelineRuler::HandleHitRect() const {
    int x = m_nCursorX - m_nScrollOffset;
    // Reaches 8 pixels to each side of the cursor line, which makes the handle easier to catch
    // than the line itself.
    return CRect(x - 8, 2, x + 8, 22);
}

void CTimelineRuler::SelectSegmentAt(CPoint point) {
    if (!m_bHaveSegments || !m_pTimeline) return;
    int x = point.x + m_nScrollOffset;
    for (int i = 0; i < m_pTimeline->GetSegmentCount(); i++) {
        const TimelineSegment& s = m_pTimeline->GetSegment(i);
        // Both ends are excluded, so a click exactly on the border between two segments selects
        // neither and keeps the old selection.
        if (m_scale.PixelOf(s.dTimelineStart) < x && x < m_scale.PixelOf(s.dTimelineEnd)) {
            // An undo or delete can leave the old index past the end of the list, so it is checked
            // before its rectangle is asked for. Both rectangles are repainted to move the
            // highlight.
            if (m_nSelected >= 0 && m_nSelected < m_pTimeline->GetSegmentCount())
                InvalidateRect(SegmentRect(m_nSelected), FALSE);
            m_nSelected = i;
            InvalidateRect(SegmentRect(i), FALSE);
            return;
        }
    }
}

// ------------------------------------------------------------------ mouse

void CTimelineRuler::OnLButtonDown(CPoint point) {
    // The handle is tested first, so pressing it starts a drag. Capture keeps the mouse messages
    // coming while the pointer is outside the control.
    if (HandleHitRect().PtInRect(point)) {
        SetCapture();
        m_bDragging = TRUE;
    } else if (m_rcSegments.PtInRect(point)) {
        SelectSegmentAt(point);
        ::SetForegroundWindow(::GetAncestor(m_hWnd, GA_ROOT));
        SetFocus();
    }
}

void CTimelineRuler::OnMouseMove(CPoint point) {
    // If another window has taken the capture, the moves no longer belong to this drag and are
    // ignored.
    if (m_bDragging && GetCapture() == this) MoveCursorTo(point.x);
}

void CTimelineRuler::OnLButtonUp(CPoint point) {
    ReleaseCapture();
    if (m_bDragging) {
        m_bDragging = FALSE;
        // Copied before the stored rectangle is emptied, since the area still has to be repainted
        // to erase the label.
        CRect rcLabel = m_rcDragLabel;
        rcLabel.InflateRect(15, 0);
        InvalidateRect(rcLabel, FALSE);
        m_rcDragLabel.SetRectEmpty();
        // The parent is told once, at the end of the drag, not for each move.
        NotifyCursorPosition();
    } else if (m_rcRuler.PtInRect(point)) {
        MoveCursorTo(point.x);
        NotifyCursorPosition();
    }
}

void CTimelineRuler::OnRButtonDown(CPoint point) {
    if (!m_rcSegments.PtInRect(point)) return;
    // Selecting comes before the message, so the parent's menu finds the clicked segment selected.
    // The coordinates are cut to 16 bits, so on a screen left of the main one x = -10 travels as
    // 0xFFF6 and has to be read back as a signed short.
    SelectSegmentAt(point);
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    ::SendMessageA(::GetParent(m_hWnd), WM_TIMELINE_CONTEXTMENU,
                   ((WPARAM)(WORD)ptScreen.x << 16) | (WORD)ptScreen.y, 0);
}

BOOL CTimelineRuler::OnSetCursor() {
    CPoint point;
    // WM_SETCURSOR carries no position, so the pointer is asked for directly. FALSE, away from the
    // handle or without the cursor resource, leaves the choice to the base class.
    GetCursorPos(&point);
    ScreenToClient(&point);
    if (!HandleHitRect().PtInRect(point)) return FALSE;
    HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCEA(539), RT_GROUP_CURSOR);
    HCURSOR hCursor = ::LoadCursorA(hInst, MAKEINTRESOURCEA(539));
    if (!hCursor) return FALSE;
    ::SetCursor(hCursor);
    return TRUE;
}

LRESULT CTimelineRuler::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Signed, because during a captured drag the pointer can be left of or above the control. The
    // value means a point only for the mouse messages.
    CPoint point((short)LOWORD(lParam), (short)HIWORD(lParam));
    switch (message) {
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        return FALSE;  // painted whole, off screen
    case WM_NCHITTEST:
        // A static control without SS_NOTIFY reports itself as transparent to the mouse, and the
        // clicks would go to the window beneath.
        return HTCLIENT;
    case WM_SIZE:
        OnSize(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_LBUTTONDOWN:
        OnLButtonDown(point);
        return 0;
    case WM_LBUTTONUP:
        OnLButtonUp(point);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(point);
        return 0;
    case WM_RBUTTONDOWN:
        OnRButtonDown(point);
        return 0;
    case WM_SETCURSOR:
        if (OnSetCursor()) return TRUE;
        break;
    case WM_KEYDOWN:
        return 0;  // keys are swallowed
    }
    return CStatic::WindowProc(message, wParam, lParam);
}
