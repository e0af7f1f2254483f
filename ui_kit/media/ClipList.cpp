/*
 * Keeps a media file's information next to the list of time ranges chosen from it, and derives
 * total length, estimated size and preview frames from the two. Opening a file reads its
 * information through ReadMediaInfo and makes one segment spanning the whole duration. Later
 * results are computed from the segments as they stand, so edits to the list show up at the next
 * call.
 */
#include "ClipList.h"

#include "CutJoinLibrary.h"
#include "SnapshotGrabber.h"

CClipInfo::CClipInfo() : m_bValid(FALSE) { ZeroMemory(&m_info, sizeof(m_info)); }

BOOL CClipInfo::SetFile(LPCSTR pszName) {
    if (!pszName) return FALSE;
    m_strFileName = pszName;
    ZeroMemory(&m_info, sizeof(m_info));
    // The record is cleared first, so a failed read leaves no values from the previous file.
    m_bValid = ReadMediaInfo(pszName, &m_info) != 0;
    return m_bValid;
}

BOOL CClipInfo::IsCompatible(const CClipInfo& other, BOOL bStrict) const {
    const MediaInfo &a = m_info, &b = other.m_info;
    if (!a.bIsMpeg || !b.bIsMpeg || a.dwMpegVersion != b.dwMpegVersion || a.bFrameRateCode != b.bFrameRateCode ||
        a.bAspectCode != b.bAspectCode || a.dwWidth != b.dwWidth || a.dwHeight != b.dwHeight)
        return FALSE;
    return !bStrict || (a.wAudioLayer == b.wAudioLayer && a.dwAudioBitRate == b.dwAudioBitRate &&
                        a.wChannels == b.wChannels && a.dwSampleRate == b.dwSampleRate);
}

// ------------------------------------------------------------------ clip list

CClipList::CClipList() : m_nClipId(-1) {}

// The id must be set before assigning, as members start out uninitialized. The copy then carries
// the source's clip id, not a new one.
CClipList::CClipList(const CClipList& other) : m_nClipId(-1) { *this = other; }

CClipList& CClipList::operator=(const CClipList& other) {
    // Without this check, RemoveAll() below would empty the very list about to be copied.
    if (this == &other) return *this;
    m_info = other.m_info;
    m_nClipId = other.m_nClipId;
    m_segments.RemoveAll();
    for (POSITION pos = other.m_segments.GetHeadPosition(); pos;) m_segments.AddTail(other.m_segments.GetNext(pos));
    return *this;
}

int CClipList::NewClipId() {
    // Ids count up: two clips added within one tick of the clock differ.
    static volatile LONG s_lLast = 0;
    LONG id = InterlockedIncrement(&s_lLast);
    // Incrementing the largest LONG gives a negative number, which is how the wrap shows.
    if (id <= 0) {  // wrapped: start again at 1
        InterlockedCompareExchange(&s_lLast, 1, id);
        id = 1;
    }
    return (int)id;
}

BOOL CClipList::Open(LPCSTR pszName, int nClipId) {
    if (!SetFile(pszName)) return FALSE;
    // The list describes the file opened: opening again does not add the
    // whole file a second time.
    m_segments.RemoveAll();
    ClipSegment whole = {0.0, m_info.m_info.dDuration, 1, 0};
    m_segments.AddTail(whole);
    m_nClipId = nClipId;
    return TRUE;
}

double CClipList::GetTotalLength() const {
    double total = 0;
    for (POSITION pos = m_segments.GetHeadPosition(); pos;) {
        const ClipSegment& s = m_segments.GetNext(pos);
        total += s.dEnd - s.dStart;
    }
    return total;
}

void CClipList::FormatTotalLength(CString& str) const {
    double s = GetTotalLength();
    long hours = (long)(s / 3600);
    // Each unit is cut off, not rounded: 3725.9 s leaves 125.9 after 1 hour, then 5.9 after 2
    // minutes, giving "01:02:05".
    double rest = s - hours * 3600.0;
    long minutes = (long)(rest / 60);
    long seconds = (long)(rest - minutes * 60.0);
    auto field = [](long v) {
        CString t;
        if (v <= 0)
            t = "00";
        else
            t.Format(v < 10 ? "0%ld" : "%ld", v);
        return t;
    };
    str = field(hours) + ":" + field(minutes) + ":" + field(seconds);
}

LONGLONG CClipList::EstimateSize() const {
    double duration = m_info.m_info.dDuration;
    // Avoids dividing by zero when the duration is unknown.
    if (duration == 0) return 0;
    // Assumes bytes spread evenly over time: 30 s kept of a 120 s, 60 MB file gives 15 MB.
    return (LONGLONG)((double)m_info.m_info.llFileSize * GetTotalLength() / duration);
}

HBITMAP CClipList::GrabFrame(double t, int cx, int cy) const {
    // One grabber for the life of the program.
    static CSnapshotGrabberHolder s_holder;
    SIZE size = {cx, cy};
    return s_holder.GrabBitmap(m_info.m_strFileName, t, size);
}

HBITMAP CClipList::GrabFirstFrame(int cx, int cy) const {
    if (m_segments.IsEmpty()) return NULL;
    // Uses the start of the first segment, which need not be the start of the file.
    return GrabFrame(m_segments.GetHead().dStart, cx, cy);
}
