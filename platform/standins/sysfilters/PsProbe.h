// What a program stream holds, read from its first and last bytes: the
// first video, MPEG audio and AC-3 streams with the media types their
// output pins offer, and the first and last presentation times (duration).
#pragma once

#include <windows.h>
#include <dshow.h>

#include <vector>

#include "MediaType.h"

struct PsStreamInfo {
    BYTE streamId;      // 0xE0.., 0xC0.., 0xBD (AC-3)
    BYTE substreamId;   // 0x80.. for AC-3, else 0
    CMediaType mt;
};

class CPsProbe {
public:
    CPsProbe()
        : m_bMpeg2(FALSE),
          m_bHaveFirst(FALSE),
          m_llFirstPts(0),
          m_bHaveLast(FALSE),
          m_llLastPts(0),
          m_dwMuxRate(0),
          m_llStartBytes(0),
          m_llFirstPtsBytes(0),
          m_llStartLastPts(0),
          m_llStartLastPtsBytes(0) {}
    // Looks at the stream's start (pack type, headers, first times).
    void ScanStart(const BYTE* pb, int cb);
    // Looks at the stream's end (last times).
    void ScanEnd(const BYTE* pb, int cb);
    // The streams found, video first.
    std::vector<PsStreamInfo> Streams() const;
    // 100-ns units: last minus first presentation time; without times at the
    // end, the length at the rate of the start (its bytes over its times),
    // else over the pack headers' mux rate; 0 when none is known.
    LONGLONG Duration(LONGLONG llBytes) const;
    BOOL HaveFirstPts() const { return m_bHaveFirst; }
    LONGLONG FirstPts() const { return m_llFirstPts; }  // 90 kHz
    BOOL IsMpeg2() const { return m_bMpeg2; }

    // Media types of elementary streams from their first payload bytes;
    // FALSE when the header is not there.
    static BOOL VideoType(const BYTE* pb, int cb, BOOL bMpeg2System, CMediaType* pmt);
    static BOOL MpegAudioType(const BYTE* pb, int cb, BOOL bMpeg2System, CMediaType* pmt);
    static void Ac3Type(CMediaType* pmt);

private:
    struct Found {
        BYTE streamId, substreamId;
        std::vector<BYTE> head;  // payload bytes gathered until the type is known
        BOOL bTyped;
        CMediaType mt;
    };
    Found* Find(BYTE streamId, BYTE substreamId);

    BOOL m_bMpeg2;
    BOOL m_bHaveFirst;
    LONGLONG m_llFirstPts;
    BOOL m_bHaveLast;
    LONGLONG m_llLastPts;
    DWORD m_dwMuxRate;  // 50-byte units a second
    // Bytes of the start's packets so far; where the first presentation
    // time's packet begins; the start's last time and where its packet begins.
    LONGLONG m_llStartBytes;
    LONGLONG m_llFirstPtsBytes;
    LONGLONG m_llStartLastPts;
    LONGLONG m_llStartLastPtsBytes;
    std::vector<Found> m_found;
};
