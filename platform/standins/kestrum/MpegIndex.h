// What a program stream holds, read once from the whole file: where the bytes
// of its first video and first MPEG audio stream lie, every coded picture
// with the headers in front of it and its times, every audio frame with its
// time, and the stream parameters the media information reports.
#pragma once

#include <windows.h>

#include <vector>

#include "contracts/Kestrum.h"
#include "MpegAudioHeader.h"

// A file mapped for reading as a whole.
class CMappedFile {
public:
    CMappedFile() : m_hFile(INVALID_HANDLE_VALUE), m_hMap(NULL), m_pb(NULL), m_cb(0) {}
    ~CMappedFile() { Close(); }
    BOOL Open(const char* pszPath);
    void Close();
    const BYTE* Data() const { return m_pb; }
    LONGLONG Size() const { return m_cb; }

private:
    CMappedFile(const CMappedFile&) = delete;
    CMappedFile& operator=(const CMappedFile&) = delete;
    HANDLE m_hFile;
    HANDLE m_hMap;
    const BYTE* m_pb;
    LONGLONG m_cb;
};

// One elementary stream: its PES payloads in file order, seen as one run of
// bytes ("stream positions"), and the PES packets that carry a time.
class CElementaryStream {
public:
    struct Piece {
        LONGLONG llFile;  // payload offset in the file
        LONGLONG llPos;   // stream position of its first byte
        DWORD cb;
    };
    // A time of a PES packet applies to the first access unit whose first
    // byte lies in that packet's payload.
    struct Stamp {
        LONGLONG llPos, llEnd;  // the packet's payload
        LONGLONG llPts, llDts;  // 90 kHz; the decoding time is the presentation time when none is given
    };

    CElementaryStream() : m_id(0), m_llSize(0) {}
    void Append(LONGLONG llFile, DWORD cb, BOOL bHasTime, LONGLONG llPts, LONGLONG llDts);
    // Copies cb bytes from stream position llPos; FALSE past the end.
    BOOL Read(const BYTE* pbFile, LONGLONG llPos, BYTE* pb, DWORD cb) const;
    // Appends the bytes [llFrom, llTo) to the vector.
    void CopyTo(const BYTE* pbFile, LONGLONG llFrom, LONGLONG llTo, std::vector<BYTE>* pOut) const;

    BYTE m_id;
    LONGLONG m_llSize;
    std::vector<Piece> m_pieces;
    std::vector<Stamp> m_stamps;
};

// One coded picture with the sequence and group-of-pictures headers that
// stand in front of it (stream positions of the video stream).
struct VideoPicture {
    LONGLONG llStart, llEnd;
    LONGLONG llPicture;            // its picture start code
    LONGLONG llSeqStart, llSeqEnd; // sequence header and extensions at its head; -1 none
    LONGLONG llGop;                // group-of-pictures header at its head; -1 none
    int nType;                     // 1 I, 2 P, 3 B
    int nTemporalRef;
    BOOL bClosedGop;
    LONGLONG llPts, llDts;         // 90 kHz
};

struct AudioFrame {
    LONGLONG llStart;  // stream position of the audio stream
    DWORD cb;
    LONGLONG llPts;    // 90 kHz
};

struct VideoSequence {
    BOOL bFound = FALSE;
    BOOL bMpeg2 = FALSE;  // a sequence extension follows the header
    DWORD dwWidth = 0, dwHeight = 0;
    BYTE bAspect = 0, bFrameRateCode = 0;
    DWORD dwBitRate = 0;  // bits per second
    double dFrameRate = 0;
};

class CMpegIndex {
public:
    CMpegIndex() : m_bMpeg2System(FALSE), m_dwMuxRate(0), m_llStartPts(0), m_llVideoEndPts(0), m_llEndPts(0) {}
    // FALSE when the bytes are not a program stream with video or MPEG audio.
    BOOL Build(const BYTE* pb, LONGLONG cb);
    void FillMediaInfo(MediaInfo* pInfo, LONGLONG llFileSize) const;
    // 90 kHz ticks of one picture and of one audio frame.
    double PictureTicks() const { return m_seq.dFrameRate > 0 ? 90000.0 / m_seq.dFrameRate : 3600.0; }
    double FrameTicks() const;

    BOOL m_bMpeg2System;
    DWORD m_dwMuxRate;  // 50-byte units a second, from the first pack
    std::vector<BYTE> m_systemHeader;
    CElementaryStream m_video, m_audio;
    std::vector<VideoPicture> m_pictures;  // decoding order
    std::vector<AudioFrame> m_frames;
    VideoSequence m_seq;
    AudioHeader m_audioHeader;
    LONGLONG m_llStartPts;     // earliest presentation time of either stream
    LONGLONG m_llVideoEndPts;  // end of the last picture shown
    LONGLONG m_llEndPts;       // end of the last picture or frame

private:
    void WalkPackets(const BYTE* pb, LONGLONG cb);
    void IndexPictures(const BYTE* pb);
    void IndexAudioFrames(const BYTE* pb);
    void TimePictures();
    void TimeFrames();
};
