/*
 * Turns an MPEG program stream held in memory into an index of pictures and audio frames, each
 * with a position and a time in 90 kHz ticks. CMpegIndex::Build first splits the packets into one
 * video and one audio CElementaryStream, which store no payload, just offsets into the file and
 * the time stamps met. It then scans those streams for pictures and frames, and last gives each
 * one a time, from a stamp or by counting from a neighbour. FillMediaInfo reads the finished
 * index. Because the streams hold offsets, the same file bytes must be passed to every step.
 */
#include "MpegIndex.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "PsParser.h"

// ------------------------------------------------------------------ file

BOOL CMappedFile::Open(const char* pszPath) {
    Close();
    m_hFile = CreateFileA(pszPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, NULL);
    if (m_hFile == INVALID_HANDLE_VALUE) return FALSE;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(m_hFile, &size)) {
        Close();
        return FALSE;
    }
    m_cb = size.QuadPart;
    // Windows refuses to map a file of zero length, so an empty file counts as open with no data
    // and size 0.
    if (m_cb == 0) return TRUE;  // nothing to map
    m_hMap = CreateFileMappingA(m_hFile, NULL, PAGE_READONLY, 0, 0, NULL);
    if (m_hMap) m_pb = (const BYTE*)MapViewOfFile(m_hMap, FILE_MAP_READ, 0, 0, 0);
    // Catches a failure of either mapping call, since m_pb stays NULL in both cases.
    if (!m_pb) {
        Close();
        return FALSE;
    }
    return TRUE;
}

void CMappedFile::Close() {
    if (m_pb) UnmapViewOfFile(m_pb);
    if (m_hMap) CloseHandle(m_hMap);
    if (m_hFile != INVALID_HANDLE_VALUE) CloseHandle(m_hFile);
    // Resetting the fields makes a second Close do nothing, which Open relies on when it closes
    // first.
    m_pb = NULL;
    m_hMap = NULL;
    m_hFile = INVALID_HANDLE_VALUE;
    m_cb = 0;
}

// ------------------------------------------------------------------ stream bytes

void CElementaryStream::Append(LONGLONG llFile, DWORD cb, BOOL bHasTime, LONGLONG llPts, LONGLONG llDts) {
    // The stamp covers the stream range this payload is about to fill, so it must be taken before
    // m_llSize grows. An empty payload leaves an empty range, which no unit can match.
    if (bHasTime) m_stamps.push_back({m_llSize, m_llSize + cb, llPts, llDts});
    if (cb == 0) return;
    m_pieces.push_back({llFile, m_llSize, cb});
    m_llSize += cb;
}

// Gathers cb bytes of the stream from as many pieces as they span. A range that passes either end
// of the stream is refused as a whole, with nothing copied.
BOOL CElementaryStream::Read(const BYTE* pbFile, LONGLONG llPos, BYTE* pb, DWORD cb) const {
    if (llPos < 0 || llPos + cb > m_llSize) return FALSE;
    auto it = std::upper_bound(m_pieces.begin(), m_pieces.end(), llPos,
                               [](LONGLONG pos, const Piece& p) { return pos < p.llPos; });
    // upper_bound finds the first piece that starts after llPos, so the one before it holds the
    // position. With pieces at 0, 100 and 250, position 120 gives piece 1 and a skip of 20.
    size_t i = (size_t)(it - m_pieces.begin()) - 1;
    while (cb > 0 && i < m_pieces.size()) {
        const Piece& p = m_pieces[i];
        DWORD skip = (DWORD)(llPos - p.llPos);
        DWORD n = std::min(cb, p.cb - skip);
        memcpy(pb, pbFile + p.llFile + skip, n);
        pb += n;
        llPos += n;
        cb -= n;
        i++;
    }
    return cb == 0;
}

// Appends to pOut and keeps what is already there. When the range cannot be read, pOut returns to
// its former length; an empty or reversed range adds nothing.
void CElementaryStream::CopyTo(const BYTE* pbFile, LONGLONG llFrom, LONGLONG llTo, std::vector<BYTE>* pOut) const {
    if (llTo <= llFrom) return;
    size_t at = pOut->size();
    pOut->resize(at + (size_t)(llTo - llFrom));
    if (!Read(pbFile, llFrom, pOut->data() + at, (DWORD)(llTo - llFrom))) pOut->resize(at);
}

// ------------------------------------------------------------------ headers

namespace {

// Reads bits from the front of a byte run.
class CBits {
public:
    CBits(const BYTE* pb, int cb) : m_pb(pb), m_cBits(cb * 8), m_nPos(0) {}
    // Takes the highest bit of each byte first. Bits past the end read as 0, so a short run cannot
    // cause a read outside it.
    DWORD Get(int n) {
        DWORD v = 0;
        for (int i = 0; i < n; i++, m_nPos++) {
            int bit = m_nPos < m_cBits ? (m_pb[m_nPos >> 3] >> (7 - (m_nPos & 7))) & 1 : 0;
            v = (v << 1) | (DWORD)bit;
        }
        return v;
    }

private:
    const BYTE* m_pb;
    int m_cBits, m_nPos;
};

// Indexed by the four-bit frame rate code. All 16 values have an entry, and those without a rate
// give 0.
const double c_frameRates[16] = {0, 24000.0 / 1001, 24, 25, 30000.0 / 1001, 30, 50, 60000.0 / 1001, 60};

// Position of the next start code 00 00 01 at or after llFrom, or cb.
LONGLONG FindStartCode(const BYTE* pb, LONGLONG llFrom, LONGLONG cb) {
    // Searches for the 01 byte, which can stand no earlier than llFrom + 2. For 00 00 00 01 from 0
    // it finds index 3 and returns 1.
    LONGLONG i = llFrom + 2;
    while (i < cb) {
        const BYTE* p = (const BYTE*)memchr(pb + i, 1, (size_t)(cb - i));
        if (!p) break;
        i = p - pb;
        if (pb[i - 1] == 0 && pb[i - 2] == 0) return i - 2;
        i++;
    }
    return cb;
}

}  // namespace

// Length of one audio frame: 1152 samples at 48000 Hz make 2160 ticks, at 44100 Hz about 2351.02.
// The fraction matters to TimeFrames, which adds this up frame by frame.
double CMpegIndex::FrameTicks() const {
    return m_audioHeader.dwSampleRate ? 90000.0 * m_audioHeader.nSamples / m_audioHeader.dwSampleRate : 2160.0;
}

// ------------------------------------------------------------------ packets

void CMpegIndex::WalkPackets(const BYTE* pb, LONGLONG cb) {
    LONGLONG pos = 0;
    BOOL bPack = FALSE;
    while (pos + 4 <= cb) {
        if (pb[pos] != 0 || pb[pos + 1] != 0 || pb[pos + 2] != 1) {
            // Out of step with the packets: go on at the next start code, or end the loop when
            // there is none.
            pos = FindStartCode(pb, pos + 1, cb);
            continue;
        }
        BYTE code = pb[pos + 3];
        if (code == 0xBA) {
            if (pos + 12 > cb) break;
            LONGLONG len;
            DWORD mux;
            // An MPEG-2 pack header starts with the bits 01 after its code, an MPEG-1 one with
            // 0010. The two differ in length and in where the 22-bit mux rate lies.
            BOOL bMpeg2 = (pb[pos + 4] & 0xC0) == 0x40;
            if (bMpeg2) {
                if (pos + 14 > cb) break;
                // The low three bits of byte 13 count the stuffing bytes that follow, so the
                // header takes 14 to 21 bytes.
                len = 14 + (pb[pos + 13] & 7);
                mux = ((DWORD)pb[pos + 10] << 14) | ((DWORD)pb[pos + 11] << 6) | (pb[pos + 12] >> 2);
            } else if ((pb[pos + 4] & 0xF0) == 0x20) {
                len = 12;
                mux = (((DWORD)pb[pos + 9] & 0x7F) << 15) | ((DWORD)pb[pos + 10] << 7) | (pb[pos + 11] >> 1);
            } else {
                pos += 4;
                continue;
            }
            // The first pack header decides the system version and mux rate for the whole file.
            if (!bPack) {
                bPack = TRUE;
                m_bMpeg2System = bMpeg2;
                m_dwMuxRate = mux;
            }
            pos += len;
            continue;
        }
        if (code < 0xBB) {  // end code, or a start code of lost data
            pos += code == 0xB9 ? 4 : 1;
            continue;
        }
        if (pos + 6 > cb) break;
        // The length field does not count the six bytes up to its own end: 07 EC is 2028, so the
        // packet takes 2034.
        LONGLONG len = 6 + (((LONGLONG)pb[pos + 4] << 8) | pb[pos + 5]);
        if (pos + len > cb) break;  // a packet cut short at the end
        if (code == 0xBB) {
            if (m_systemHeader.empty()) m_systemHeader.assign(pb + pos, pb + pos + len);
        } else {
            PsPacket p;
            BOOL bVideo = code >= 0xE0 && code <= 0xEF, bAudio = code >= 0xC0 && code <= 0xDF;
            // The first stream of each kind whose packet parses claims the slot through m_id. If
            // C0 comes first, packets of C1 are passed over.
            CElementaryStream* pStream = bVideo ? &m_video : bAudio ? &m_audio : NULL;
            if (pStream && (pStream->m_id == 0 || pStream->m_id == code) &&
                CPsParser::ParsePes(pb + pos, (int)len, &p)) {
                pStream->m_id = code;
                // A packet with a presentation time but no decoding time is decoded and shown at
                // the same moment, so the one stands in for the other.
                pStream->Append((LONGLONG)(p.pbPayload - pb), (DWORD)p.cbPayload, p.bHasPts, p.llPts,
                                p.bHasDts ? p.llDts : p.llPts);
            }
        }
        pos += len;
    }
    // Without a pack header this is not taken for a program stream. Blank streams make Build find
    // no pictures or frames and return FALSE.
    if (!bPack) m_video = CElementaryStream(), m_audio = CElementaryStream();
}

// ------------------------------------------------------------------ pictures

void CMpegIndex::IndexPictures(const BYTE* pb) {
    // cur is the unit being collected: the headers before a picture, the picture header and its
    // slices. A header that comes after slices closes the unit and opens the next, so sequence,
    // group and picture headers in a row fall into one unit.
    VideoPicture cur = {};
    BOOL bHave = FALSE, bSawSlice = FALSE, bInSeq = FALSE;
    auto finish = [&](LONGLONG llEnd) {
        cur.llEnd = llEnd;
        // A sequence header that nothing has ended yet ends with the unit. Units that never
        // reached a picture header are dropped.
        if (cur.llSeqStart >= 0 && cur.llSeqEnd < 0) cur.llSeqEnd = llEnd;
        if (cur.llPicture >= 0) m_pictures.push_back(cur);
        bHave = FALSE;
    };
    auto onCode = [&](LONGLONG sc, BYTE code) {
        BYTE h[8] = {0};
        if (code == 0xB3 || code == 0xB8 || code == 0x00) {
            if (!bHave || bSawSlice) {
                if (bHave) finish(sc);
                cur = VideoPicture();
                cur.llStart = sc;
                // -1 marks a part the unit does not have; the timing code tests for it to find
                // group starts.
                cur.llPicture = cur.llSeqStart = cur.llSeqEnd = cur.llGop = -1;
                bHave = TRUE;
                bSawSlice = FALSE;
            }
            if (code == 0xB3) {
                cur.llSeqStart = sc;
                // Left open until a group or picture header arrives, so that the range takes in
                // the extensions that follow the sequence header.
                cur.llSeqEnd = -1;
                bInSeq = TRUE;
                if (!m_seq.bFound && m_video.Read(pb, sc + 4, h, 8)) {
                    m_seq.bFound = TRUE;
                    // Width and height have 12 bits each and share h[1]: 2C 02 40 gives 0x2C0 =
                    // 704 and 0x240 = 576.
                    m_seq.dwWidth = ((DWORD)h[0] << 4) | (h[1] >> 4);
                    m_seq.dwHeight = (((DWORD)h[1] & 0x0F) << 8) | h[2];
                    m_seq.bAspect = h[3] >> 4;
                    m_seq.bFrameRateCode = h[3] & 0x0F;
                    // An 18-bit count of 400 bit/s units: 02 CE C0 gives 2875, thus 1150000 bit/s.
                    m_seq.dwBitRate = 400u * (((DWORD)h[4] << 10) | ((DWORD)h[5] << 2) | (h[6] >> 6));
                    m_seq.dFrameRate = c_frameRates[m_seq.bFrameRateCode];
                }
                return;
            }
            if (cur.llSeqStart >= 0 && cur.llSeqEnd < 0) cur.llSeqEnd = sc;
            bInSeq = FALSE;
            if (code == 0xB8) {
                cur.llGop = sc;
                if (m_video.Read(pb, sc + 4, h, 4)) cur.bClosedGop = (h[3] & 0x40) != 0;
            } else if (cur.llPicture < 0) {
                cur.llPicture = sc;
                if (m_video.Read(pb, sc + 4, h, 2)) {
                    // Ten bits of temporal reference, then three of picture type: 00 8F gives
                    // reference 2 and type 1, an intra picture.
                    cur.nTemporalRef = ((int)h[0] << 2) | (h[1] >> 6);
                    cur.nType = (h[1] >> 3) & 7;
                }
            }
        } else if (code == 0xB5) {
            // The sequence extension of MPEG-2 video: size and frame-rate extensions.
            if (bInSeq && m_video.Read(pb, sc + 4, h, 6) && (h[0] >> 4) == 1) {
                CBits bits(h, 6);
                // Skips the extension id, profile and level, the progressive flag and the chroma
                // format.
                bits.Get(4 + 8 + 1 + 2);
                DWORD hExt = bits.Get(2), vExt = bits.Get(2);
                // Skips the bit rate extension, a marker bit, the buffer size extension and the
                // low delay flag.
                bits.Get(12 + 1 + 8 + 1);
                DWORD frN = bits.Get(2), frD = bits.Get(5);
                // Applied once, since later sequence headers usually bring the same extension
                // again and the frame rate must not be replaced by a later one.
                if (!m_seq.bMpeg2 && m_seq.bFound) {
                    m_seq.bMpeg2 = TRUE;
                    // The two extra bits go above the 12 of the sequence header, so hExt 1 adds
                    // 4096 to the width.
                    m_seq.dwWidth |= hExt << 12;
                    m_seq.dwHeight |= vExt << 12;
                    m_seq.dFrameRate = c_frameRates[m_seq.bFrameRateCode] * (frN + 1) / (frD + 1);
                }
            }
        } else if (code == 0xB7) {
            // The unit stops before the sequence end code, which therefore belongs to no picture.
            if (bHave) finish(sc);
        } else if (code >= 0x01 && code <= 0xAF) {
            bSawSlice = TRUE;
        }
    };

    // Start codes over the payload pieces (found by their 01 byte); a code
    // may straddle two pieces.
    BYTE prev1 = 0xFF, prev2 = 0xFF;  // the two bytes before the piece, nearest first
    // Set when a piece ends right after the 01 byte; the code is then the first byte of the next
    // piece, and llCode remembers where it began.
    BOOL bCodeNext = FALSE;
    LONGLONG llCode = 0;
    for (const CElementaryStream::Piece& piece : m_video.m_pieces) {
        const BYTE* p = pb + piece.llFile;
        const DWORD n = piece.cb;
        DWORD i = 0;
        if (bCodeNext && n > 0) {
            bCodeNext = FALSE;
            onCode(llCode, p[0]);
            // Step over the code byte itself, as the first slice has code 01 and would be taken
            // for another 01 to test.
            i = 1;
        }
        while (i < n) {
            const BYTE* q = (const BYTE*)memchr(p + i, 1, n - i);
            if (!q) break;
            DWORD j = (DWORD)(q - p);
            BYTE b1 = j >= 1 ? p[j - 1] : prev1;
            // Bytes before the start of the piece come from the previous ones: at j = 1 the second
            // byte back is prev1, at j = 0 it is prev2.
            BYTE b2 = j >= 2 ? p[j - 2] : j == 1 ? prev1 : prev2;
            if (b1 != 0 || b2 != 0) {
                i = j + 1;
                continue;
            }
            // May point into an earlier piece: with a piece at 2000 and j = 0 the code starts at
            // 1998.
            llCode = piece.llPos + j - 2;
            if (j + 1 < n) {
                onCode(llCode, p[j + 1]);
                i = j + 2;
            } else {
                bCodeNext = TRUE;
                i = n;
            }
        }
        if (n >= 2) {
            prev1 = p[n - 1];
            prev2 = p[n - 2];
        } else if (n == 1) {
            // A piece of one byte moves the history by one place instead of replacing both bytes.
            prev2 = prev1;
            prev1 = p[0];
        }
    }
    if (bHave) finish(m_video.m_llSize);
}

// Goes from frame to frame by the length in each header. Where no header parses, or the frame
// would pass the end of the stream, it advances one byte to find the next frame. Times stay 0
// until TimeFrames.
void CMpegIndex::IndexAudioFrames(const BYTE* pb) {
    LONGLONG pos = 0;
    BYTE h[4];
    while (m_audio.Read(pb, pos, h, 4)) {
        AudioHeader header;
        if (!ParseAudioHeader(h, &header) || pos + header.cbFrame > m_audio.m_llSize) {
            pos++;
            continue;
        }
        // The first frame's header supplies the audio figures and the tick for the whole stream.
        if (!m_audioHeader.bFound) m_audioHeader = header;
        m_frames.push_back({pos, header.cbFrame, 0});
        pos += header.cbFrame;
    }
}

// ------------------------------------------------------------------ times

namespace {

// Gives each access unit (by the stream position of its start) the time of
// the PES packet in whose payload it starts first. Returns, per unit, the
// stamp's index or -1.
std::vector<int> MatchStamps(const CElementaryStream& es, const std::vector<LONGLONG>& starts) {
    std::vector<int> match(starts.size(), -1);
    // Stamps and starts both ascend, so k never has to go back and one pass is enough.
    size_t k = 0;
    int lastUsed = -1;
    for (size_t i = 0; i < starts.size(); i++) {
        while (k < es.m_stamps.size() && es.m_stamps[k].llEnd <= starts[i]) k++;
        // lastUsed gives a stamp to the first unit in its payload alone. With a stamp over 0..2000
        // and frames at 0, 576, 1152 and 1728, frame 0 takes it and the others get -1.
        if (k < es.m_stamps.size() && es.m_stamps[k].llPos <= starts[i] && (int)k != lastUsed) {
            match[i] = (int)k;
            lastUsed = (int)k;
        }
    }
    return match;
}

}  // namespace

// Needs the pictures in stream order, which is decoding order, and the frame rate from the
// sequence header.
void CMpegIndex::TimePictures() {
    size_t n = m_pictures.size();
    if (n == 0) return;
    std::vector<LONGLONG> starts(n);
    // Matched by the picture header, because sequence and group headers ahead of it may lie in an
    // earlier packet.
    for (size_t i = 0; i < n; i++) starts[i] = m_pictures[i].llPicture;
    std::vector<int> match = MatchStamps(m_video, starts);
    double tick = PictureTicks();

    // Decoding times: one picture time apart where the stream gives none.
    int anchor = -1;
    for (size_t i = 0; i < n && anchor < 0; i++)
        if (match[i] >= 0) anchor = (int)i;
    // Without any stamp, decoding times count up from 0 at the first picture.
    LONGLONG base = anchor >= 0 ? m_video.m_stamps[match[anchor]].llDts : 0;
    if (anchor < 0) anchor = 0;
    // Pictures before the anchor are counted back from it: with a tick of 3600 and picture 2
    // stamped 90000, the first two get 82800 and 86400.
    for (size_t i = 0; i < n; i++) {
        if (match[i] >= 0)
            m_pictures[i].llDts = m_video.m_stamps[match[i]].llDts;
        else if ((int)i > anchor)
            m_pictures[i].llDts = m_pictures[i - 1].llDts + llround(tick);
        else
            m_pictures[i].llDts = base - llround(tick * (anchor - (int)i));
    }

    // Presentation times: within a group of pictures, by temporal reference
    // from a picture whose time the stream gives.
    double prevStart = 0;
    size_t prevCount = 0;
    BOOL bPrev = FALSE;
    // A group runs to the next group header, or to an intra picture with its own sequence header,
    // where temporal references are taken to start again.
    for (size_t g = 0; g < n;) {
        size_t e = g + 1;
        while (e < n && m_pictures[e].llGop < 0 && !(m_pictures[e].llSeqStart >= 0 && m_pictures[e].nType == 1))
            e++;
        double start = 0;
        BOOL bKnown = FALSE;
        for (size_t i = g; i < e && !bKnown; i++) {
            if (match[i] >= 0) {
                // Start is the time of temporal reference 0. An intra picture with reference 2
                // stamped 97200 at a tick of 3600 gives 90000, so references 0 and 1 get 90000 and
                // 93600.
                start = m_video.m_stamps[match[i]].llPts - tick * m_pictures[i].nTemporalRef;
                bKnown = TRUE;
            }
        }
        // A group without a stamp follows the one before it by that group's picture count; the
        // first group falls back on its decoding time.
        if (!bKnown) start = bPrev ? prevStart + tick * prevCount : (double)m_pictures[g].llDts;
        for (size_t i = g; i < e; i++)
            m_pictures[i].llPts =
                match[i] >= 0 ? m_video.m_stamps[match[i]].llPts : llround(start + tick * m_pictures[i].nTemporalRef);
        prevStart = start;
        prevCount = e - g;
        bPrev = TRUE;
        g = e;
    }
}

// Frames are presented in stream order, so one running time is enough. It restarts at each stamp,
// which keeps errors from piling up.
void CMpegIndex::TimeFrames() {
    size_t n = m_frames.size();
    if (n == 0) return;
    std::vector<LONGLONG> starts(n);
    for (size_t i = 0; i < n; i++) starts[i] = m_frames[i].llStart;
    std::vector<int> match = MatchStamps(m_audio, starts);
    double tick = FrameTicks();
    int anchor = -1;
    for (size_t i = 0; i < n && anchor < 0; i++)
        if (match[i] >= 0) anchor = (int)i;
    double base = anchor >= 0 ? (double)m_audio.m_stamps[match[anchor]].llPts : 0;
    if (anchor < 0) anchor = 0;
    // Steps back so that the anchor lands on its stamp: base 90000, anchor 2 and tick 2160 start
    // at 85680.
    double t = base - tick * anchor;
    for (size_t i = 0; i < n; i++) {
        if (match[i] >= 0) t = (double)m_audio.m_stamps[match[i]].llPts;
        // Rounds the stored value but not t, so fractions of a tick are not lost with each frame.
        m_frames[i].llPts = llround(t);
        t += tick;
    }
}

// The order is fixed: indexing reads the collected streams, and timing needs the tables and rates
// that indexing finds. The lists are appended to, so use a fresh object for each build.
BOOL CMpegIndex::Build(const BYTE* pb, LONGLONG cb) {
    WalkPackets(pb, cb);
    if (m_video.m_id) IndexPictures(pb);
    if (m_audio.m_id) IndexAudioFrames(pb);
    if (m_pictures.empty() && m_frames.empty()) return FALSE;
    TimePictures();
    TimeFrames();
    LONGLONG start = LLONG_MAX, end = LLONG_MIN;
    // Looks at every picture, since decoding order does not put the earliest or latest shown
    // picture first or last.
    for (const VideoPicture& p : m_pictures) {
        start = std::min(start, p.llPts);
        m_llVideoEndPts = std::max(m_llVideoEndPts, p.llPts + llround(PictureTicks()));
    }
    // With no pictures the lowest value lets the audio end win below.
    end = m_pictures.empty() ? LLONG_MIN : m_llVideoEndPts;
    if (!m_frames.empty()) {
        start = std::min(start, m_frames.front().llPts);
        end = std::max(end, m_frames.back().llPts + llround(FrameTicks()));
    }
    m_llStartPts = start;
    m_llEndPts = end;
    return TRUE;
}

// Valid after a successful Build. Video or audio fields stay zero when that stream gave no header.
void CMpegIndex::FillMediaInfo(MediaInfo* p, LONGLONG llFileSize) const {
    ZeroMemory(p, sizeof(*p));
    p->bIsMpeg = 1;
    // The video header decides the version; without one, the kind of pack header does.
    p->dwMpegVersion = m_seq.bFound ? (m_seq.bMpeg2 ? 2 : 1) : (m_bMpeg2System ? 2 : 1);
    p->dwWidth = m_seq.dwWidth;
    p->dwHeight = m_seq.dwHeight;
    p->bFrameRateCode = m_seq.bFrameRateCode;
    p->bAspectCode = m_seq.bAspect;
    p->dwVideoBitRate = m_seq.dwBitRate;
    p->dFrameRate = m_seq.dFrameRate;
    p->dwPictureCount = (DWORD)m_pictures.size();
    if (m_audioHeader.bFound) {
        const AudioHeader& a = m_audioHeader;
        p->wAudioFormatTag = a.nLayer == 3 ? 0x55 : 0x50;  // MPEG layer 3, MPEG
        p->wChannels = (WORD)a.Channels();
        p->dwSampleRate = a.dwSampleRate;
        p->dwAvgBytesPerSec = a.dwBitRate / 8;
        p->wBlockAlign = (WORD)a.cbFrame;
        p->cbAudioExtra = 22;
        // One bit per layer: 1, 2 and 4, so layer 3 becomes 4, as in AviInfo.cpp.
        p->wAudioLayer = (WORD)(a.nLayer == 3 ? 4 : a.nLayer);
        p->dwAudioBitRate = a.dwBitRate;
        p->wAudioMode = (WORD)(1 << a.nMode);  // stereo 1, joint 2, dual 4, single 8
        p->wAudioModeExt = (WORD)(1 << a.nModeExt);
        p->wAudioEmphasis = (WORD)(a.nEmphasis + 1);
        p->wAudioFlags = (WORD)((a.bCrc ? 0x08 : 0) | (a.nVersion == 1 ? 0x10 : 0));
    }
    if (!m_frames.empty()) {
        // The first audio frame's time, split because it may need more than 32 bits.
        p->dwPtsLow = (DWORD)m_frames.front().llPts;
        p->dwPtsHigh = (DWORD)(m_frames.front().llPts >> 32);
    }
    // Spans audio and video together, from the earliest start to the latest end: 900000 ticks are
    // 10 seconds.
    p->dDuration = m_llEndPts > m_llStartPts ? (m_llEndPts - m_llStartPts) / 90000.0 : 0;
    p->llFileSize = llFileSize;
}
