// The segments of one clip laid end to end on an edit timeline: cut,
// delete, time mapping, size estimates and export through the main
// window's export job.
#pragma once

#include "ClipList.h"

struct TimelineSegment {
    double dSourceStart, dSourceEnd;  // seconds of the file
    DWORD dwFlags1, dwFlags2;         // as in ClipSegment
    double dTimelineStart, dTimelineEnd;
};

typedef CList<TimelineSegment, const TimelineSegment&> CTimelineSegmentList;

// What the main window does for an export (its export job): the calls in
// the order an export makes them.
class CExportHost {
public:
    virtual void BeginExportProgress() = 0;
    // FALSE while an export runs or when the library refuses a new timeline.
    virtual BOOL ResetExportTimeline() = 0;
    virtual void AddExportSegment(LPCSTR pszSource, const ClipSegment& segment) = 0;
    virtual void ShowExportRunning() = 0;
    virtual BOOL StartExport(LPCSTR pszOutput) = 0;

protected:
    virtual ~CExportHost() {}
};

class CEditTimeline {
public:
    CEditTimeline() : m_bLoaded(FALSE) {}
    virtual ~CEditTimeline() {}

    BOOL Load(const CClipList& clip);
    BOOL ExportTo(CClipList& clip) const;
    double GetDuration() const;
    // No cut within a quarter second of a segment's ends, nor outside the timeline.
    BOOL CanCutAt(double t) const;
    // Splits the segment under t in two; FALSE (and nothing changes) when t
    // lies outside the timeline or on a segment boundary.
    BOOL CutAt(double t);
    BOOL DeleteSegment(int i);
    double MapToSourceTime(double t) const;
    double GetSegmentLength(int i) const;
    LONGLONG EstimateSize() const;
    LONGLONG EstimateSegmentSize(int i) const;
    BOOL ExportSegment(LPCSTR pszOutput, int i);
    BOOL ExportAll(LPCSTR pszOutput);
    HBITMAP GrabFrame(double t, int cx, int cy) const { return m_clip.GrabFrame(t, cx, cy); }
    CString GetFileName() const { return m_clip.GetFileName(); }

    int GetSegmentCount() const { return (int)m_segments.GetCount(); }
    const TimelineSegment& GetSegment(int i) const { return m_segments.GetAt(m_segments.FindIndex(i)); }
    CTimelineSegmentList& Segments() { return m_segments; }
    BOOL IsLoaded() const { return m_bLoaded; }

protected:
    // The main window when it does exports.
    static CExportHost* ExportHost();
    BOOL Export(LPCSTR pszOutput, int iOnly);

    BOOL m_bLoaded;
    CClipList m_clip;
    CTimelineSegmentList m_segments;
};
