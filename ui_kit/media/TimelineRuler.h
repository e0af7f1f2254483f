// The cut-editing control of the edit bar: the segments of one media file on
// a time ruler, a thumbnail at the start of every segment, a cursor that is
// dragged or clicked, zoom, a selected segment, cut and delete with undo and
// redo, and export of one or all segments. It tells its parent where the
// cursor stands (WM_TIMELINE_POSITION) and asks it for a segment menu
// (WM_TIMELINE_CONTEXTMENU).
#pragma once

#include <deque>
#include <vector>

#include "EditTimeline.h"
#include "SkinBitmap.h"

class CStaticSlider;

// Posted after the cursor moved by a click, a drag or a step: wParam the
// cursor's source time in milliseconds, lParam 0.
#define WM_TIMELINE_POSITION (WM_USER + 152)
// Sent on a right click in the segment band: wParam the click in screen
// coordinates, x in the high 16 bits and y in the low 16 bits; lParam 0.
#define WM_TIMELINE_CONTEXTMENU (WM_USER + 111)

// Size of the thumbnails of the ruler and of the frames it grabs.
extern const int g_nTimelineThumbWidth, g_nTimelineThumbHeight;

struct TimelineScale {
    double dDuration;        // seconds: the timeline's length when loaded
    double dSecondsPerUnit;
    int nPixelsPerUnit;      // always 10
    int PixelOf(double t) const { return (int)(t * nPixelsPerUnit / dSecondsPerUnit); }
    double TimeOf(int nPixel) const { return nPixel * dSecondsPerUnit / nPixelsPerUnit; }
    int ContentWidth() const { return dSecondsPerUnit > 0 ? (int)(dDuration / dSecondsPerUnit) * nPixelsPerUnit : 0; }
};

// Snapshots of the segment list, newest first, at most a capacity of them.
class CTimelineHistory {
public:
    typedef std::vector<TimelineSegment> Snapshot;
    explicit CTimelineHistory(size_t nCapacity = 8) : m_nCapacity(nCapacity) {}
    virtual ~CTimelineHistory() {}
    void Push(const Snapshot& snapshot);
    BOOL Pop(Snapshot& snapshot);
    void Clear() { m_snapshots.clear(); }
    int GetCount() const { return (int)m_snapshots.size(); }

private:
    std::deque<Snapshot> m_snapshots;
    size_t m_nCapacity;
};

// Thumbnails keyed by source time.
class CThumbnailImageList {
public:
    BOOL Create(int cx, int cy);
    int Add(CBitmap* pBitmap, double t);
    int FindByTime(double t) const;  // within 0.1 s; -1 when none
    void RemoveAll();
    void Draw(CDC* pDC, int nIndex, CPoint point, CSize size);
    int GetCount() const { return (int)m_keys.size(); }

private:
    CImageList m_images;
    std::vector<double> m_keys;
};

class CTimelineRuler : public CStatic {
public:
    CTimelineRuler();
    ~CTimelineRuler() override;

    BOOL LoadClipList(const CClipList& clip);
    BOOL ExportClipList(CClipList& clip) const;
    double GetCursorTime() const;
    double GetCursorSourceTime() const;
    BOOL CanCutAtCursor() const;
    BOOL CutAt(double t);
    BOOL DeleteSegment(int i);
    BOOL ExportAllSegments(LPCSTR pszOutput);
    BOOL ExportSegment(LPCSTR pszOutput, int i);
    void Undo();
    void Redo();
    int GetUndoCount() const { return m_undo.GetCount(); }
    int GetRedoCount() const { return m_redo.GetCount(); }
    BOOL CanZoomIn() const { return m_nZoomIndex >= 1; }
    BOOL CanZoomOut() const { return m_nZoomIndex < (int)m_zoomTable.size() - 1; }
    void ZoomIn();
    void ZoomOut();
    void SetZoomIndex(int i);
    int GetZoomIndex() const { return m_nZoomIndex; }
    void MoveCursorByPixel(BOOL bForward);
    // Client x: the cursor moves there (clamped to the client area).
    void MoveCursorTo(int x);
    void SyncScrollPosition();
    CString GetFileName() const;
    int ChooseZoomIndex() const;
    static CString FormatTime(double dSeconds);

    const TimelineScale& GetScale() const { return m_scale; }
    int GetCursorX() const { return m_nCursorX; }
    int GetScrollOffset() const { return m_nScrollOffset; }
    int GetSelectedSegment() const { return m_nSelected; }
    CEditTimeline* GetTimeline() const { return m_pTimeline; }
    CThumbnailImageList& Thumbnails() { return m_thumbnails; }

    CStaticSlider* m_pScrollBar;  // the edit bar's slider, not owned

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void Reset();
    void ApplyScale();
    void SaveUndoState(CTimelineHistory::Snapshot& snapshot) const;
    void RestoreState(const CTimelineHistory::Snapshot& snapshot);
    void AddThumbnailAt(double tSource);
    void NotifyCursorPosition();
    void SelectSegmentAt(CPoint point);
    CRect SegmentRect(int i) const;  // client coordinates
    CRect HandleHitRect() const;     // client coordinates

    void OnPaint();
    void OnSize(int cx, int cy);
    void OnLButtonDown(CPoint point);
    void OnLButtonUp(CPoint point);
    void OnMouseMove(CPoint point);
    void OnRButtonDown(CPoint point);
    BOOL OnSetCursor();
    void DrawCursor(CDC* pDC, int x, BOOL bHandle);
    void DrawCursorLine(CDC* pDC, int x);
    void DrawDragTime(CDC* pDC);
    void DrawTicks(CDC* pDC, const CRect& rcClient);
    void DrawSegments(CDC* pDC);

    CEditTimeline* m_pTimeline;
    CTimelineHistory m_undo, m_redo;
    CRect m_rcRuler, m_rcSegments;
    int m_nCursorX;  // content pixels
    BOOL m_bDragging;
    CSkinBitmap m_bmpHandle, m_bmpBackground;
    CSize m_sizeHandle;
    CRect m_rcHandle;     // where the handle was last drawn, widened by 2
    CRect m_rcDragLabel;  // where the drag label was last drawn
    TimelineScale m_scale;
    BOOL m_bHaveSegments;
    int m_nSelected;
    CThumbnailImageList m_thumbnails;
    int m_nScrollOffset;
    int m_nZoomIndex;
    std::vector<double> m_zoomTable;
};
