// One media file with its media information (CClipInfo), and a file with
// the list of its segments that the edit mode keeps (CClipList).
#pragma once

#include "KitFramework.h"
#include "contracts/Kestrum.h"

class CClipInfo {
public:
    CClipInfo();
    virtual ~CClipInfo() {}
    // FALSE for no name (nothing changes); else the name is kept and the
    // media information read; the result is whether it is valid.
    BOOL SetFile(LPCSTR pszName);
    // Both MPEG with the same version, picture size and the two stream
    // parameters; strict: also the same audio layer, bit rate, channels and rate.
    BOOL IsCompatible(const CClipInfo& other, BOOL bStrict) const;

    BOOL m_bValid;
    MediaInfo m_info;
    CString m_strFileName;
};

typedef CList<ClipSegment, const ClipSegment&> CClipSegmentList;

class CClipList {
public:
    CClipList();
    CClipList(const CClipList& other);
    CClipList& operator=(const CClipList& other);
    virtual ~CClipList() {}

    // A new clip id each call (process-wide counter, never 0 or -1).
    static int NewClipId();

    BOOL SetFile(LPCSTR pszName) { return m_info.SetFile(pszName); }
    // The whole file as the one segment of the list; FALSE when its media
    // information cannot be read.
    BOOL Open(LPCSTR pszName, int nClipId);
    double GetTotalLength() const;
    void FormatTotalLength(CString& str) const;
    LONGLONG EstimateSize() const;
    // The file's frame at source time t scaled to cx x cy; NULL when the grab fails.
    HBITMAP GrabFrame(double t, int cx, int cy) const;
    HBITMAP GrabFirstFrame(int cx, int cy) const;
    BOOL IsCompatible(const CClipList& other, BOOL bStrict) const { return m_info.IsCompatible(other.m_info, bStrict); }
    CString GetFileName() const { return m_info.m_strFileName; }

    CClipSegmentList m_segments;
    int m_nClipId;
    CClipInfo m_info;
};
