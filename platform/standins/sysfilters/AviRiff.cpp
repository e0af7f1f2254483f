/*
 * Lays out an AVI file on an IStream as one RIFF or, past the size limit, several with OpenDML
 * indexes. Begin writes a provisional header and opens the 'movi' list, WriteSample appends chunks
 * and remembers them, and CloseRiff turns what was remembered into indexes and fills in the sizes.
 * Finish closes the last RIFF, works out the final rates and writes the header again over the
 * first one. Writes go through PutAt, which tracks the position and keeps the first error, so a
 * row of writes can be checked once at its end.
 */
#include "AviRiff.h"

#include <aviriff.h>
#include <string.h>

namespace {

// The first letter goes into the lowest byte, so the value stored little-endian reads as the text:
// "RIFF" is 0x46464952. The BYTE casts keep a negative char from filling the higher bytes with its
// sign.
constexpr DWORD Fcc(const char* p) {
    return DWORD(BYTE(p[0])) | DWORD(BYTE(p[1])) << 8 | DWORD(BYTE(p[2])) << 16 | DWORD(BYTE(p[3])) << 24;
}

// '##xx': a stream number and a two-letter kind.
DWORD StreamFcc(int iStream, const char* pszKind) {
    // Stream 12 with "wb" gives "12wb". Numbers must stay below 100, as 100 would give "00" again.
    return DWORD('0' + iStream / 10 % 10) | DWORD('0' + iStream % 10) << 8 | DWORD(BYTE(pszKind[0])) << 16 |
           DWORD(BYTE(pszKind[1])) << 24;
}

// 'ix##'
DWORD IndexFcc(int iStream) {
    return DWORD('i') | DWORD('x') << 8 | DWORD('0' + iStream / 10 % 10) << 16 | DWORD('0' + iStream % 10) << 24;
}

// Little-endian fields into a byte buffer.
class CBytes {
public:
    // Keeps a reference, so the buffer must outlive the writer.
    explicit CBytes(std::vector<BYTE>& out) : m_out(out) {}
    void U8(BYTE v) { m_out.push_back(v); }
    void U16(WORD v) { Raw(&v, 2); }
    void U32(DWORD v) { Raw(&v, 4); }
    void U64(ULONGLONG v) { Raw(&v, 8); }
    void Fourcc(const char* p) { U32(Fcc(p)); }
    void Raw(const void* pv, size_t cb) { m_out.insert(m_out.end(), (const BYTE*)pv, (const BYTE*)pv + cb); }
    void Zeros(size_t cb) { m_out.insert(m_out.end(), cb, 0); }
    size_t Size() const { return m_out.size(); }
    // The size field of a chunk or list whose header starts at `at`.
    void PatchSize(size_t at) {
        // The 8 bytes of code and size do not count, but all that follows to the buffer's end
        // does, so this is called before anything else is added. An index of 832 bytes gets 824.
        DWORD cb = DWORD(m_out.size() - at - 8);
        memcpy(&m_out[at + 4], &cb, 4);
    }

private:
    std::vector<BYTE>& m_out;
};

ULONGLONG Gcd(ULONGLONG a, ULONGLONG b) {
    while (b) {
        ULONGLONG t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// A time per frame as the rate/scale pair of a stream header.
void FrameRate(REFERENCE_TIME rtFrame, DWORD* pdwScale, DWORD* pdwRate) {
    // A missing time counts as 25 frames a second: 400000 and 10000000 share the divisor 400000,
    // giving scale 1 and rate 25. 333667 shares none but 1 and gives 333667 and 10000000.
    if (rtFrame <= 0) rtFrame = 400000;
    ULONGLONG g = Gcd((ULONGLONG)rtFrame, 10000000);
    *pdwScale = DWORD((ULONGLONG)rtFrame / g);
    *pdwRate = DWORD(10000000 / g);
}

const REFERENCE_TIME kMaxFilledGap = 10 * 10000000;  // a longer jump in time is not a dropped frame

}  // namespace

CAviRiff::CAviRiff()
    : m_pStream(NULL),
      m_cbRiffLimit(kDefaultRiffLimit),
      m_bCompatIndex(TRUE),
      m_llPos(0),
      m_llEnd(0),
      m_llRiff(0),
      m_llMovi(0),
      m_nChunksInRiff(0),
      m_hrError(S_OK),
      m_bFirstRiff(TRUE),
      m_cbHeader(0) {}

CAviRiff::~CAviRiff() {
    if (m_pStream) m_pStream->Release();
}

HRESULT CAviRiff::Begin(IStream* pStream, const std::vector<AviStreamDesc>& streams, ULONGLONG cbRiffLimit,
                        BOOL bCompatibilityIndex) {
    if (m_pStream) m_pStream->Release();
    m_pStream = pStream;
    if (!m_pStream) return E_POINTER;
    m_pStream->AddRef();
    m_streams.clear();
    m_idx1.clear();
    m_cbRiffLimit = cbRiffLimit ? cbRiffLimit : kDefaultRiffLimit;
    m_bCompatIndex = bCompatibilityIndex;
    m_llPos = ~0ull;  // unknown: the first write seeks
    m_llEnd = m_llRiff = 0;
    m_bFirstRiff = TRUE;
    m_nChunksInRiff = 0;
    m_hrError = S_OK;
    for (size_t i = 0; i < streams.size(); i++) {
        Stream s = {};
        s.desc = streams[i];
        // Just the RGB kinds get 'db'; plain YUV pictures go out as 'dc' like compressed ones.
        BOOL bUncompressed = s.desc.kind == AVI_STREAM_VIDEO &&
                             (s.desc.fccHandler == BI_RGB || s.desc.fccHandler == BI_BITFIELDS);
        const char* pszKind = s.desc.kind == AVI_STREAM_AUDIO ? "wb" : bUncompressed ? "db" : "dc";
        s.fccChunk = StreamFcc((int)i, pszKind);
        m_streams.push_back(s);
    }
    // Provisional, as no chunk has come yet. BuildHeader divides by the scale of sound streams, so
    // the rates must be set before it runs.
    SetRates(-1);
    std::vector<BYTE> header;
    BuildHeader(header);
    m_cbHeader = (DWORD)header.size();
    static const BYTE riff[12] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '};
    static const BYTE movi[12] = {'L', 'I', 'S', 'T', 0, 0, 0, 0, 'm', 'o', 'v', 'i'};
    Append(riff, 12);
    Append(header.data(), m_cbHeader);
    // The place of the 'LIST' code: the size field lies at +4 and the first chunk at +12.
    m_llMovi = m_llEnd;
    // An earlier failure stays in m_hrError and comes back from here too, so the last result is
    // enough.
    return Append(movi, 12);
}

HRESULT CAviRiff::PutAt(ULONGLONG llPos, const void* pv, DWORD cb) {
    // After the first failure nothing more is written, and that error is returned until Begin
    // clears it.
    if (FAILED(m_hrError)) return m_hrError;
    HRESULT hr = S_OK;
    // Chunks that follow one another need no seek. A size patched further back moves the position,
    // and the next Append seeks to the end again.
    if (m_llPos != llPos) {
        LARGE_INTEGER li;
        li.QuadPart = (LONGLONG)llPos;
        hr = m_pStream->Seek(li, STREAM_SEEK_SET, NULL);
        if (SUCCEEDED(hr)) m_llPos = llPos;
    }
    ULONG cbWritten = 0;
    if (SUCCEEDED(hr) && cb) hr = m_pStream->Write(pv, cb, &cbWritten);
    // A short write reported as success is treated as a full disk.
    if (SUCCEEDED(hr) && cbWritten != cb) hr = STG_E_MEDIUMFULL;
    if (FAILED(hr)) {
        m_hrError = hr;
        m_llPos = ~0ull;  // unknown: seek before the next write
        return hr;
    }
    m_llPos += cb;
    if (m_llPos > m_llEnd) m_llEnd = m_llPos;
    return S_OK;
}

HRESULT CAviRiff::Append(const void* pv, DWORD cb) { return PutAt(m_llEnd, pv, cb); }

ULONGLONG CAviRiff::Ticks(const Stream& s, DWORD cb) const {
    // Index durations use the stream header's unit: 1 for a frame, blocks for sound, so 19200
    // bytes at 4 a block are 4800.
    if (s.desc.kind != AVI_STREAM_AUDIO) return 1;
    return s.desc.nBlockAlign ? cb / s.desc.nBlockAlign : cb;
}

// The indexes that closing the RIFF now would add, with one more chunk.
ULONGLONG CAviRiff::PendingIndexBytes() const {
    ULONGLONG cb = 0;
    // A standard index takes 32 bytes and 8 per entry, 'idx1' 8 and 16. The coming chunk is
    // counted for each stream though it joins one, so the sum errs on the high side.
    for (const Stream& s : m_streams) cb += 32 + 8 * (ULONGLONG)(s.segment.size() + 1);
    if (m_bFirstRiff && m_bCompatIndex) cb += 8 + 16 * (ULONGLONG)(m_idx1.size() + 1);
    return cb;
}

HRESULT CAviRiff::WriteSample(int iStream, const BYTE* pb, DWORD cb, BOOL bKeyFrame, const REFERENCE_TIME* ptStart) {
    if (!m_pStream) return VFW_E_WRONG_STATE;
    if (iStream < 0 || iStream >= (int)m_streams.size()) return E_INVALIDARG;
    Stream& s = m_streams[(size_t)iStream];
    if (s.desc.kind == AVI_STREAM_VIDEO && ptStart) {
        REFERENCE_TIME rt = s.desc.rtFrame;
        if (!s.bHaveFirst) {
            s.bHaveFirst = TRUE;
            s.tFirst = *ptStart;
        } else if (rt > 0) {
            // Empty chunks stand for dropped frames and keep frame numbers in step with time. At
            // 400000 a frame, with the first at 0 and 3 chunks written, a sample at 2000000 is due
            // as number 5, so two empty chunks go before it. Adding half a frame rounds to the
            // nearest number, so small jitter makes no gap.
            LONGLONG due = (*ptStart - s.tFirst + rt / 2) / rt;
            LONGLONG gap = due - (LONGLONG)s.nChunks;
            if (gap * rt > kMaxFilledGap || -gap * rt > kMaxFilledGap) {
                s.tFirst = *ptStart - (LONGLONG)s.nChunks * rt;  // times jumped: count on from here
            } else {
                // A frame that comes early has a gap below 0 and is written with no filling.
                for (; gap > 0; gap--) {
                    HRESULT hr = AppendChunk(s, NULL, 0, FALSE);
                    if (FAILED(hr)) return hr;
                }
            }
        }
        s.tLast = *ptStart;
    }
    return AppendChunk(s, pb, cb, bKeyFrame);
}

HRESULT CAviRiff::AppendChunk(Stream& s, const BYTE* pb, DWORD cb, BOOL bKey) {
    if (FAILED(m_hrError)) return m_hrError;
    ULONGLONG cbRiff = m_llEnd + 8 + cb + (cb & 1) - m_llRiff + PendingIndexBytes();
    // A RIFF without chunks is not closed, so a chunk larger than the limit still gets written, in
    // a RIFF of its own.
    if (m_nChunksInRiff > 0 && cbRiff > m_cbRiffLimit) {
        CloseRiff();
        OpenAvixRiff();
    }
    DWORD header[2] = {s.fccChunk, cb};
    Append(header, 8);
    // Taken between header and data, because the standard index points at the data.
    ULONGLONG llData = m_llEnd;
    if (cb) Append(pb, cb);
    static const BYTE pad = 0;
    // Chunks start at even positions; the pad byte is not counted in the chunk's size.
    if (cb & 1) Append(&pad, 1);
    // Checked before the bookkeeping, so that no index lists a chunk that failed to reach the
    // file.
    if (FAILED(m_hrError)) return m_hrError;
    IndexEntry e = {llData, cb, bKey};
    s.segment.push_back(e);
    s.ticksSegment += Ticks(s, cb);
    if (m_bFirstRiff) {
        s.nChunksFirstRiff++;
        if (m_bCompatIndex) {
            // The old index counts from the 'movi' code to the chunk's header: the first chunk has
            // its data at m_llMovi + 20, which gives 4.
            Idx1Entry old = {s.fccChunk, bKey ? (DWORD)AVIIF_KEYFRAME : 0, DWORD(llData - 8 - (m_llMovi + 8)), cb};
            m_idx1.push_back(old);
        }
    }
    s.nChunks++;
    s.cbTotal += cb;
    if (cb > s.cbMaxChunk) s.cbMaxChunk = cb;
    m_nChunksInRiff++;
    return S_OK;
}

// Each stream's chunks of this RIFF into its standard index (listed in its
// super index), the sizes of 'movi' and of the RIFF, and in the first RIFF
// the 'idx1' index.
HRESULT CAviRiff::CloseRiff() {
    // The order matters: standard indexes lie inside 'movi' and come before its size is taken,
    // 'idx1' follows the list, and the RIFF's size comes last as it covers both.
    for (size_t i = 0; i < m_streams.size(); i++) {
        Stream& s = m_streams[i];
        if (s.segment.empty()) continue;
        // The header's room for super index entries is fixed; once it is used up, no further
        // standard index is written for the stream.
        if (s.supers.size() < kSuperIndexEntries) {
            std::vector<BYTE> ix;
            CBytes b(ix);
            b.U32(IndexFcc((int)i));
            b.U32(0);
            b.U16(2);
            b.U8(0);
            b.U8(AVI_INDEX_OF_CHUNKS);
            b.U32((DWORD)s.segment.size());
            b.U32(s.fccChunk);
            // The base of the entries' 32-bit offsets, which count from this RIFF and not from the
            // start of the file.
            b.U64(m_llRiff);
            b.U32(0);
            for (const IndexEntry& e : s.segment) {
                b.U32(DWORD(e.llData - m_llRiff));
                b.U32(e.cb | (e.bKey ? 0 : AVISTDINDEX_DELTAFRAME));
            }
            b.PatchSize(0);
            // Made before the write, while m_llEnd is still where the index will start, and listed
            // once the write has succeeded.
            SuperEntry super = {m_llEnd, (DWORD)ix.size(), (DWORD)s.ticksSegment};
            if (SUCCEEDED(Append(ix.data(), (DWORD)ix.size()))) s.supers.push_back(super);
        }
        s.segment.clear();
        s.ticksSegment = 0;
    }
    DWORD cbMovi = DWORD(m_llEnd - m_llMovi - 8);
    PutAt(m_llMovi + 4, &cbMovi, 4);
    if (m_bFirstRiff && m_bCompatIndex) {
        DWORD header[2] = {Fcc("idx1"), DWORD(m_idx1.size() * sizeof(Idx1Entry))};
        Append(header, 8);
        if (!m_idx1.empty()) Append(m_idx1.data(), DWORD(m_idx1.size() * sizeof(Idx1Entry)));
        m_idx1.clear();
    }
    DWORD cbRiff = DWORD(m_llEnd - m_llRiff - 8);
    PutAt(m_llRiff + 4, &cbRiff, 4);
    // Later RIFFs get no 'idx1' and are indexed by their standard indexes.
    m_bFirstRiff = FALSE;
    return m_hrError;
}

HRESULT CAviRiff::OpenAvixRiff() {
    static const BYTE head[24] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', 'X',
                                  'L', 'I', 'S', 'T', 0, 0, 0, 0, 'm', 'o', 'v', 'i'};
    m_llRiff = m_llEnd;
    // The 'LIST' code is at byte 12 of the head, and CloseRiff patches the size field behind it.
    m_llMovi = m_llRiff + 12;
    m_nChunksInRiff = 0;
    return Append(head, sizeof(head));
}

// The longest stream in 100-ns units. Empty chunks count as frames: 250 chunks at scale 1 and rate
// 25 give 100000000, ten seconds.
REFERENCE_TIME CAviRiff::Duration() const {
    REFERENCE_TIME rtMax = 0;
    for (const Stream& s : m_streams) {
        REFERENCE_TIME rt = 0;
        if (s.desc.kind == AVI_STREAM_AUDIO)
            rt = s.desc.nAvgBytesPerSec ? REFERENCE_TIME(s.cbTotal * 10000000 / s.desc.nAvgBytesPerSec) : 0;
        else if (s.dwRate)
            rt = REFERENCE_TIME((ULONGLONG)s.nChunks * s.dwScale * 10000000 / s.dwRate);
        if (rt > rtMax) rtMax = rt;
    }
    return rtMax;
}

// Rates of the stream headers: video from the time per frame of its type
// (else from its frames' times), DV from its frame size (PAL or NTSC),
// sound in blocks. With a master stream, every other video stream is timed
// to last as long as the master.
void CAviRiff::SetRates(int iMasterStream) {
    for (Stream& s : m_streams) {
        if (s.desc.kind == AVI_STREAM_AUDIO) {
            // Rate over scale is blocks a second: 192000 bytes a second in blocks of 4 give 48000.
            s.dwScale = s.desc.nBlockAlign ? s.desc.nBlockAlign : 1;
            s.dwRate = s.desc.nAvgBytesPerSec ? s.desc.nAvgBytesPerSec : s.dwScale;
        } else if (s.desc.kind == AVI_STREAM_DV) {
            // A PAL frame has 144000 bytes, an NTSC one 120000. With no chunk yet the size is 0
            // and PAL is assumed.
            BOOL bNtsc = s.cbMaxChunk && s.cbMaxChunk < 144000;
            s.dwScale = bNtsc ? 1001 : 1;
            s.dwRate = bNtsc ? 30000 : 25;
        } else {
            REFERENCE_TIME rt = s.desc.rtFrame;
            // The frames span one interval fewer than their count: five from 0 to 1600000 give
            // 400000 each.
            if (rt <= 0 && s.nChunks > 1 && s.tLast > s.tFirst) rt = (s.tLast - s.tFirst) / (s.nChunks - 1);
            FrameRate(rt, &s.dwScale, &s.dwRate);
        }
    }
    if (iMasterStream < 0 || iMasterStream >= (int)m_streams.size()) return;
    const Stream& m = m_streams[(size_t)iMasterStream];
    REFERENCE_TIME rtMaster = 0;
    if (m.desc.kind == AVI_STREAM_AUDIO)
        rtMaster = m.desc.nAvgBytesPerSec ? REFERENCE_TIME(m.cbTotal * 10000000 / m.desc.nAvgBytesPerSec) : 0;
    else if (m.dwRate)
        rtMaster = REFERENCE_TIME((ULONGLONG)m.nChunks * m.dwScale * 10000000 / m.dwRate);
    if (rtMaster <= 0) return;
    for (size_t i = 0; i < m_streams.size(); i++) {
        Stream& s = m_streams[i];
        // Half the count is added for rounding: a master of 100000000 over 240 chunks gives 416667
        // a frame. DV keeps its own rate.
        if ((int)i != iMasterStream && s.desc.kind == AVI_STREAM_VIDEO && s.nChunks > 0)
            FrameRate((rtMaster + s.nChunks / 2) / s.nChunks, &s.dwScale, &s.dwRate);
    }
}

// Everything from 'hdrl' to the 'movi' list; its size does not change as
// the file grows.
void CAviRiff::BuildHeader(std::vector<BYTE>& out) const {
    // The buffer has to come in empty, as the size of 'hdrl' is patched at position 0.
    CBytes b(out);
    const Stream* pVideo = NULL;
    DWORD cbMaxChunk = 0;
    ULONGLONG cbAll = 0;
    for (const Stream& s : m_streams) {
        // The first stream with pictures, DV included, supplies the main header's frame time,
        // count and size.
        if (!pVideo && s.desc.kind != AVI_STREAM_AUDIO) pVideo = &s;
        if (s.cbMaxChunk > cbMaxChunk) cbMaxChunk = s.cbMaxChunk;
        cbAll += s.cbTotal;
    }
    REFERENCE_TIME rtAll = Duration();
    b.Fourcc("LIST");
    b.U32(0);
    b.Fourcc("hdrl");
    AVIMAINHEADER avih = {};
    avih.fcc = Fcc("avih");
    avih.cb = sizeof(avih) - 8;
    if (pVideo && pVideo->dwRate)
        avih.dwMicroSecPerFrame = DWORD((ULONGLONG)pVideo->dwScale * 1000000 / pVideo->dwRate);
    avih.dwMaxBytesPerSec = rtAll > 0 ? DWORD(cbAll * 10000000 / (ULONGLONG)rtAll) : 0;
    avih.dwFlags = AVIF_ISINTERLEAVED | (m_bCompatIndex ? AVIF_HASINDEX : 0);
    // Counts the first RIFF alone; the frames of the whole file go into 'dmlh'.
    avih.dwTotalFrames = pVideo ? pVideo->nChunksFirstRiff : 0;
    avih.dwStreams = (DWORD)m_streams.size();
    avih.dwSuggestedBufferSize = cbMaxChunk + 8;
    if (pVideo) {
        avih.dwWidth = (DWORD)pVideo->desc.cx;
        avih.dwHeight = (DWORD)(pVideo->desc.cy < 0 ? -pVideo->desc.cy : pVideo->desc.cy);
    }
    b.Raw(&avih, sizeof(avih));
    for (const Stream& s : m_streams) {
        size_t strl = b.Size();
        b.Fourcc("LIST");
        b.U32(0);
        b.Fourcc("strl");
        AVISTREAMHEADER strh = {};
        strh.fcc = Fcc("strh");
        strh.cb = sizeof(strh) - 8;
        if (s.desc.kind == AVI_STREAM_AUDIO) {
            strh.fccType = Fcc("auds");
            strh.dwSampleSize = s.dwScale;
            strh.dwLength = DWORD(s.cbTotal / s.dwScale);
        } else {
            strh.fccType = s.desc.kind == AVI_STREAM_DV ? Fcc("iavs") : Fcc("vids");
            strh.fccHandler = s.desc.kind == AVI_STREAM_DV ? Fcc("dvsd")
                              : s.desc.fccHandler == BI_RGB ? Fcc("DIB ")
                                                            : s.desc.fccHandler;
            strh.dwLength = s.nChunks;
            strh.rcFrame.right = (short)s.desc.cx;
            strh.rcFrame.bottom = (short)(s.desc.cy < 0 ? -s.desc.cy : s.desc.cy);
        }
        strh.dwScale = s.dwScale;
        strh.dwRate = s.dwRate;
        strh.dwSuggestedBufferSize = s.cbMaxChunk;
        strh.dwQuality = 0xFFFFFFFF;
        b.Raw(&strh, sizeof(strh));
        b.Fourcc("strf");
        b.U32((DWORD)s.desc.format.size());
        b.Raw(s.desc.format.data(), s.desc.format.size());
        if (s.desc.format.size() & 1) b.U8(0);
        b.Fourcc("indx");
        // 24 bytes of fixed fields and room for all entries, used or not. Zeros fill the rest
        // below, which keeps the header's size the same in Begin and Finish.
        b.U32(24 + 16 * kSuperIndexEntries);
        b.U16(4);
        b.U8(0);
        b.U8(AVI_INDEX_OF_INDEXES);
        b.U32((DWORD)s.supers.size());
        b.U32(s.fccChunk);
        b.Zeros(12);
        for (const SuperEntry& e : s.supers) {
            b.U64(e.llOffset);
            b.U32(e.cb);
            b.U32(e.dwDuration);
        }
        b.Zeros(16 * (kSuperIndexEntries - s.supers.size()));
        b.PatchSize(strl);
    }
    size_t odml = b.Size();
    b.Fourcc("LIST");
    b.U32(0);
    b.Fourcc("odml");
    b.Fourcc("dmlh");
    b.U32(248);
    b.U32(pVideo ? pVideo->nChunks : 0);
    b.Zeros(244);
    b.PatchSize(odml);
    b.PatchSize(0);
}

HRESULT CAviRiff::Finish(int iMasterStream) {
    if (!m_pStream) return S_OK;
    // Closing adds the last super index entries, so it comes before the header is built.
    CloseRiff();
    SetRates(iMasterStream);
    std::vector<BYTE> header;
    BuildHeader(header);
    // Goes right behind the 12-byte RIFF head, over Begin's header. A longer one would run into
    // 'movi', so it is written just when the sizes agree.
    if (header.size() == m_cbHeader) PutAt(12, header.data(), m_cbHeader);
    HRESULT hr = m_hrError;
    // After an error the length is left alone and nothing is committed, but the stream is released
    // all the same.
    if (SUCCEEDED(hr)) {
        ULARGE_INTEGER size;
        size.QuadPart = m_llEnd;
        m_pStream->SetSize(size);  // an older, longer file's end goes
        m_pStream->Commit(STGC_DEFAULT);
    }
    m_pStream->Release();
    m_pStream = NULL;
    return hr;
}
