// The AVI file an AVI Mux writes, built through an IStream: 'hdrl' with the
// main header and one 'strl' per stream (strh, strf and an OpenDML super
// index 'indx'), the 'odml' list, 'movi' with the streams' chunks in the
// order they come, a standard index 'ix##' per stream at the end of each
// RIFF, and the 'idx1' index of the first RIFF. When a RIFF would pass the
// size limit (1 GiB by default) the file goes on in 'AVIX' RIFFs, so long
// recordings stay readable. The header is written when writing begins and
// written again, with the lengths and rates, when it ends.
#pragma once

#include <windows.h>

#include <vector>

enum AviStreamKind { AVI_STREAM_VIDEO, AVI_STREAM_AUDIO, AVI_STREAM_DV };

// A stream as its input pin's media type gives it.
struct AviStreamDesc {
    AviStreamKind kind;
    DWORD fccHandler;            // video: the compression FOURCC (0: uncompressed)
    std::vector<BYTE> format;    // 'strf': BITMAPINFOHEADER (+ colours), WAVEFORMATEX (+ extra) or DVINFO
    REFERENCE_TIME rtFrame;      // video: time per frame (0: unknown)
    DWORD nBlockAlign;           // audio
    DWORD nAvgBytesPerSec;       // audio
    LONG cx, cy;                 // video picture size
};

class CAviRiff {
public:
    static constexpr ULONGLONG kDefaultRiffLimit = 1ull << 30;
    static constexpr DWORD kSuperIndexEntries = 256;

    CAviRiff();
    ~CAviRiff();

    // Starts a file on the stream (AddRef'd) with these streams: writes the
    // header and opens the first 'movi' list.
    HRESULT Begin(IStream* pStream, const std::vector<AviStreamDesc>& streams, ULONGLONG cbRiffLimit,
                  BOOL bCompatibilityIndex);
    BOOL IsOpen() const { return m_pStream != NULL; }
    // One sample of a stream as a chunk. ptStart: its start time when it has
    // one; a video frame that comes later than its place in the frame rate
    // gives empty chunks for the frames dropped before it, so that the
    // picture keeps time with the sound.
    HRESULT WriteSample(int iStream, const BYTE* pb, DWORD cb, BOOL bKeyFrame, const REFERENCE_TIME* ptStart);
    // Closes the last RIFF, writes the indexes and the final header, cuts the
    // stream to the file's length and lets the stream go. iMasterStream >= 0:
    // the other video streams' rates are set so that they last as long as
    // that stream.
    HRESULT Finish(int iMasterStream);
    // Media time written so far (the longest stream).
    REFERENCE_TIME Duration() const;

private:
    struct IndexEntry {
        ULONGLONG llData;  // position of the chunk's data
        DWORD cb;
        BOOL bKey;
    };
    struct SuperEntry {
        ULONGLONG llOffset;  // position of the 'ix##' chunk
        DWORD cb;            // its size with its header
        DWORD dwDuration;    // stream ticks it covers
    };
    struct Stream {
        AviStreamDesc desc;
        DWORD fccChunk;  // '##dc', '##db' or '##wb'
        ULONGLONG cbTotal;
        DWORD nChunks;
        DWORD nChunksFirstRiff;
        DWORD cbMaxChunk;
        DWORD dwScale, dwRate;  // set when writing ends
        BOOL bHaveFirst;
        REFERENCE_TIME tFirst, tLast;  // video: times of the first and last frames
        std::vector<IndexEntry> segment;  // this RIFF's chunks
        ULONGLONG ticksSegment;
        std::vector<SuperEntry> supers;
    };
    struct Idx1Entry {
        DWORD ckid, dwFlags, dwOffset, dwSize;
    };

    HRESULT PutAt(ULONGLONG llPos, const void* pv, DWORD cb);
    HRESULT Append(const void* pv, DWORD cb);
    HRESULT AppendChunk(Stream& s, const BYTE* pb, DWORD cb, BOOL bKey);
    HRESULT CloseRiff();
    HRESULT OpenAvixRiff();
    ULONGLONG PendingIndexBytes() const;
    ULONGLONG Ticks(const Stream& s, DWORD cb) const;
    void SetRates(int iMasterStream);
    void BuildHeader(std::vector<BYTE>& out) const;

    IStream* m_pStream;
    std::vector<Stream> m_streams;
    std::vector<Idx1Entry> m_idx1;
    ULONGLONG m_cbRiffLimit;
    BOOL m_bCompatIndex;
    ULONGLONG m_llPos;        // the stream's position
    ULONGLONG m_llEnd;        // where the file ends
    ULONGLONG m_llRiff;       // the current RIFF's header
    ULONGLONG m_llMovi;       // the current 'movi' list's header
    DWORD m_nChunksInRiff;
    HRESULT m_hrError;        // the first failed write; nothing is written after it
    BOOL m_bFirstRiff;
    DWORD m_cbHeader;
};
