/*
 * Lays a clip's segments end to end in timeline seconds, lets them be cut and deleted, and gives
 * the result back as a clip or passes it to the main window's export job. Load comes first: it
 * keeps a copy of the clip and fills the list. Each segment holds one range in the file and one on
 * the timeline; cutting and deleting keep both equally long and leave no gap, which the time
 * mapping relies on.
 */
#include "EditTimeline.h"

namespace {
const double c_dCutMargin = 0.25;  // no cut this close to a segment's ends
const double c_dTolerance = 0.001; // a time this close to a boundary lies on it
}  // namespace

BOOL CEditTimeline::Load(const CClipList& clip) {
    if (!clip.m_info.m_bValid) return FALSE;
    m_clip = clip;
    m_segments.RemoveAll();
    double total = 0;
    for (POSITION pos = clip.m_segments.GetHeadPosition(); pos;) {
        const ClipSegment& c = clip.m_segments.GetNext(pos);
        // File ranges 10 to 14 and 20 to 23 become 0 to 4 and 4 to 7 on the timeline.
        TimelineSegment s = {c.dStart, c.dEnd, c.dwFlags1, c.dwFlags2, total, total + (c.dEnd - c.dStart)};
        total = s.dTimelineEnd;
        m_segments.AddTail(s);
    }
    m_bLoaded = TRUE;
    return TRUE;
}

BOOL CEditTimeline::ExportTo(CClipList& clip) const {
    if (!m_bLoaded) return FALSE;
    // The whole clip is copied first so that its other data goes along; then the edited segments
    // replace its own.
    clip = m_clip;
    clip.m_segments.RemoveAll();
    for (POSITION pos = m_segments.GetHeadPosition(); pos;) {
        const TimelineSegment& s = m_segments.GetNext(pos);
        ClipSegment c = {s.dSourceStart, s.dSourceEnd, s.dwFlags1, s.dwFlags2};
        clip.m_segments.AddTail(c);
    }
    return TRUE;
}

double CEditTimeline::GetDuration() const {
    if (!m_bLoaded) return 0;
    double total = 0;
    for (POSITION pos = m_segments.GetHeadPosition(); pos;) {
        const TimelineSegment& s = m_segments.GetNext(pos);
        total += s.dTimelineEnd - s.dTimelineStart;
    }
    return total;
}

BOOL CEditTimeline::CanCutAt(double t) const {
    if (!m_bLoaded || m_segments.IsEmpty()) return FALSE;
    if (t < m_segments.GetHead().dTimelineStart || t > m_segments.GetTail().dTimelineEnd) return FALSE;
    for (POSITION pos = m_segments.GetHeadPosition(); pos;) {
        const TimelineSegment& s = m_segments.GetNext(pos);
        // Both ends count as inside, so a boundary is tested against both neighbours. In a segment
        // from 0 to 4, 3.8 is refused (0.2 left) and 3.75 is allowed; one shorter than 0.5 cannot
        // be cut at all.
        if (s.dTimelineStart <= t && t <= s.dTimelineEnd &&
            (t - s.dTimelineStart < c_dCutMargin || s.dTimelineEnd - t < c_dCutMargin))
            return FALSE;
    }
    return TRUE;
}

// Checks the narrow tolerance only, so a caller that wants the quarter second kept has to ask
// CanCutAt first.
BOOL CEditTimeline::CutAt(double t) {
    if (!m_bLoaded || m_segments.IsEmpty()) return FALSE;
    if (t < m_segments.GetHead().dTimelineStart || t > m_segments.GetTail().dTimelineEnd) return FALSE;
    for (POSITION pos = m_segments.GetHeadPosition(); pos; m_segments.GetNext(pos)) {
        TimelineSegment& s = m_segments.GetAt(pos);
        if (!(s.dTimelineStart <= t && t <= s.dTimelineEnd)) continue;
        // A cut on a boundary would leave a segment without length.
        if (t - s.dTimelineStart < c_dTolerance || s.dTimelineEnd - t < c_dTolerance) return FALSE;
        // File range 20 to 23 at timeline 4 to 7, cut at 5, gives p = 21: the halves are 20 to 21
        // and 21 to 23.
        double p = t - s.dTimelineStart + s.dSourceStart;
        // Copied before s is changed, since the second half keeps the old ends and dwFlags2.
        TimelineSegment n = s;
        n.dSourceStart = p;
        n.dTimelineStart = t;
        n.dwFlags1 = 0;
        s.dSourceEnd = p;
        s.dTimelineEnd = t;
        s.dwFlags2 = 0;
        m_segments.InsertAfter(pos, n);
        return TRUE;
    }
    return TRUE;
}

BOOL CEditTimeline::DeleteSegment(int i) {
    if (!m_bLoaded || i < 0 || i >= GetSegmentCount()) return FALSE;
    POSITION pos = m_segments.FindIndex(i);
    const TimelineSegment& gone = m_segments.GetAt(pos);
    // The length and the next position are taken before RemoveAt, which ends the life of both gone
    // and pos.
    double length = gone.dTimelineEnd - gone.dTimelineStart;
    POSITION next = pos;
    m_segments.GetNext(next);
    m_segments.RemoveAt(pos);
    while (next) {
        TimelineSegment& s = m_segments.GetNext(next);
        // With 0 to 4, 4 to 7 and 7 to 9, deleting the middle one moves the last to 4 to 6.
        s.dTimelineStart -= length;
        s.dTimelineEnd -= length;
    }
    return TRUE;
}

double CEditTimeline::MapToSourceTime(double t) const {
    if (m_segments.IsEmpty()) return 0;
    if (t > GetDuration()) return m_segments.GetTail().dSourceEnd;
    double result = 0;
    for (POSITION pos = m_segments.GetHeadPosition(); pos;) {
        const TimelineSegment& s = m_segments.GetNext(pos);
        // With file ranges 10 to 14 and 20 to 23, time 4 fits both segments and gives 20, not 14.
        // A time that fits none gives 0.
        if (t >= s.dTimelineStart - c_dTolerance && t <= s.dTimelineEnd + c_dTolerance)
            result = t - s.dTimelineStart + s.dSourceStart;  // the later segment wins on a boundary
    }
    return result;
}

double CEditTimeline::GetSegmentLength(int i) const {
    if (!m_clip.m_info.m_bValid || i < 0 || i >= GetSegmentCount()) return 0;
    const TimelineSegment& s = GetSegment(i);
    return s.dSourceEnd - s.dSourceStart;
}

LONGLONG CEditTimeline::EstimateSize() const {
    double total = m_clip.GetTotalLength();
    if (total == 0) return 0;
    // Takes the file's bytes as spread evenly over its length: 20 seconds kept of a total of 50
    // give two fifths of the file size.
    return (LONGLONG)((double)m_clip.m_info.m_info.llFileSize * GetDuration() / total);
}

LONGLONG CEditTimeline::EstimateSegmentSize(int i) const {
    double total = m_clip.GetTotalLength();
    if (total == 0) return 0;
    return (LONGLONG)((double)m_clip.m_info.m_info.llFileSize * GetSegmentLength(i) / total);
}

// NULL when there is no main window or it does not implement CExportHost; Export then fails.
CExportHost* CEditTimeline::ExportHost() { return dynamic_cast<CExportHost*>(AfxGetMainWnd()); }

// A negative iOnly stands for all segments, which is why ExportSegment turns negative indexes away
// itself.
BOOL CEditTimeline::Export(LPCSTR pszOutput, int iOnly) {
    if (!pszOutput || !*pszOutput || !m_clip.m_info.m_bValid) return FALSE;
    if (iOnly >= GetSegmentCount() || (iOnly < 0 && m_segments.IsEmpty())) return FALSE;
    CExportHost* pHost = ExportHost();
    if (!pHost) return FALSE;
    pHost->BeginExportProgress();
    if (!pHost->ResetExportTimeline()) return FALSE;
    int i = 0;
    CString strSource = m_clip.GetFileName();
    for (POSITION pos = m_segments.GetHeadPosition(); pos; i++) {
        const TimelineSegment& s = m_segments.GetNext(pos);
        if (iOnly >= 0 && i != iOnly) continue;
        ClipSegment c = {s.dSourceStart, s.dSourceEnd, s.dwFlags1, s.dwFlags2};
        pHost->AddExportSegment(strSource, c);
    }
    pHost->ShowExportRunning();
    return pHost->StartExport(pszOutput);
}

BOOL CEditTimeline::ExportSegment(LPCSTR pszOutput, int i) { return i >= 0 && Export(pszOutput, i); }

BOOL CEditTimeline::ExportAll(LPCSTR pszOutput) { return Export(pszOutput, -1); }
