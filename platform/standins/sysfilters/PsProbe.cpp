/*
 * Works out what an MPEG program stream holds from two samples of its bytes. ScanStart feeds the
 * opening bytes through a packet parser, noting pack headers, presentation times and their byte
 * positions, and gathering payload until VideoType or MpegAudioType recognises a header; AC-3 gets
 * a ready-made type. ScanEnd looks only for the latest time in the closing bytes. Streams and
 * Duration then report from the members these scans filled, so they mean something only after the
 * scans. Times are held in 90 kHz ticks and become 100-ns units only in Duration.
 */
#include "PsProbe.h"

#include <dvdmedia.h>
#include <mmreg.h>

#include <cstddef>
#include <functional>

#include "MpegAudioHeader.h"
#include "PsParser.h"

namespace {

// Adapts the parser's callback interface to a function object, so each scan can pass a lambda.
class CPacketSink : public CPsParser::CSink {
public:
    explicit CPacketSink(std::function<void(const PsPacket&)> fn) : m_fn(fn) {}
    void OnPacket(const PsPacket& packet) override { m_fn(packet); }

private:
    std::function<void(const PsPacket&)> m_fn;
};

// The parser lives only for this call, so no partial packet is carried from one buffer to the
// next.
void Parse(const BYTE* pb, int cb, std::function<void(const PsPacket&)> fn) {
    CPacketSink sink(fn);
    CPsParser parser(&sink);
    parser.Push(pb, cb);
}

// Offset of the start code 00 00 01 <code> in the bytes, or -1.
int FindStartCode(const BYTE* pb, int cb, BYTE code, int from = 0) {
    // The bound keeps all four bytes inside the buffer. Both cb and the result count from pb, not
    // from the starting offset.
    for (int i = from; i + 3 < cb; i++)
        if (pb[i] == 0 && pb[i + 1] == 0 && pb[i + 2] == 1 && pb[i + 3] == code)
            return i;
    return -1;
}

// Frame durations in 100-ns units, indexed by the low four bits of byte 7 of the sequence header.
// Code 3 gives 400000, which is 25 frames a second; codes without an entry give 0.
const LONGLONG c_allFrameTime[16] = {0,      417083, 416667, 400000, 333667, 333333, 200000, 166833,
                                     166667, 0,      0,      0,      0,      0,      0,      0};

}  // namespace

CPsProbe::Found* CPsProbe::Find(BYTE streamId, BYTE substreamId) {
    for (Found& f : m_found)
        if (f.streamId == streamId && f.substreamId == substreamId)
            return &f;
    return NULL;
}

void CPsProbe::ScanStart(const BYTE* pb, int cb) {
    Parse(pb, cb, [this](const PsPacket& p) {
        // The position is taken and advanced before any early return, so packets that are
        // otherwise ignored still count as bytes. Duration relies on that when it divides bytes by
        // time.
        const LONGLONG llAt = m_llStartBytes;
        m_llStartBytes += p.cbPacket;
        if (p.streamId == 0xBA) {
            // An MPEG-2 pack header has the bits 01 at the top of byte 4. The two versions keep
            // the 22-bit mux rate at different places, so this test must come before the rate is
            // read.
            m_bMpeg2 = p.cbPacket >= 14 && (p.pbPacket[4] & 0xC0) == 0x40;
            // For MPEG-2, bytes 01 89 C3 give 16384 + 8768 + 48 = 25200 units of 50 bytes, or
            // 1,260,000 bytes a second.
            DWORD dwRate = m_bMpeg2 ? ((DWORD)p.pbPacket[10] << 14) | ((DWORD)p.pbPacket[11] << 6) | (p.pbPacket[12] >> 2)
                                    : (((DWORD)p.pbPacket[9] & 0x7F) << 15) | ((DWORD)p.pbPacket[10] << 7) |
                                          (p.pbPacket[11] >> 1);
            // The first rate that is not zero is kept; later packs don't change it.
            if (dwRate && !m_dwMuxRate)
                m_dwMuxRate = dwRate;
            return;
        }
        BYTE id = p.streamId;
        BOOL bVideo = id >= 0xE0 && id <= 0xEF, bAudio = id >= 0xC0 && id <= 0xDF;
        BYTE sub = 0;
        if (id == 0xBD) {
            // The first payload byte of this stream id tells the substreams apart, and only 0x80
            // to 0x87 are taken.
            if (p.cbPayload < 4 || p.pbPayload[0] < 0x80 || p.pbPayload[0] > 0x87)
                return;  // not AC-3
            sub = p.pbPayload[0];
        } else if (!bVideo && !bAudio) {
            return;
        }
        // Keeps the smallest time, not the first one met, because packets of different streams,
        // and reordered video frames, need not arrive in time order. This runs before the filter
        // below, so streams that are not reported still contribute times.
        if (p.bHasPts && (!m_bHaveFirst || p.llPts < m_llFirstPts)) {
            m_bHaveFirst = TRUE;
            m_llFirstPts = p.llPts;
            m_llFirstPtsBytes = llAt;
        }
        if (p.bHasPts && p.llPts > m_llStartLastPts) {
            m_llStartLastPts = p.llPts;
            m_llStartLastPtsBytes = llAt;
        }
        // One stream of each kind.
        for (const Found& f : m_found) {
            // The two comparisons make three kinds: video, AC-3 and MPEG audio. Once 0xC0 is
            // known, 0xC1 is the same kind with another id and is dropped; so is AC-3 substream
            // 0x81 after 0x80.
            BOOL bSameKind = (f.streamId >= 0xE0) == (id >= 0xE0) && (f.streamId == 0xBD) == (id == 0xBD);
            if (bSameKind && (f.streamId != id || f.substreamId != sub))
                return;
        }
        Found* pFound = Find(id, sub);
        if (!pFound) {
            Found f = {id, sub, {}, FALSE, CMediaType()};
            m_found.push_back(f);
            // The pointer is taken after the insertion because growing the vector may move its
            // elements.
            pFound = &m_found.back();
        }
        if (pFound->bTyped)
            return;
        // The AC-3 type needs no payload bytes, so the first packet settles it.
        if (id == 0xBD) {
            Ac3Type(&pFound->mt);
            pFound->bTyped = TRUE;
            return;
        }
        // A header may straddle packets, so payload is joined and parsed again from its beginning
        // with each packet. Gathering stops once 64 KB is reached; the last append may go past
        // that.
        if (pFound->head.size() < 64 * 1024)
            pFound->head.insert(pFound->head.end(), p.pbPayload, p.pbPayload + p.cbPayload);
        const BYTE* pbHead = pFound->head.data();
        int cbHead = (int)pFound->head.size();
        pFound->bTyped = bVideo ? VideoType(pbHead, cbHead, m_bMpeg2, &pFound->mt)
                                : MpegAudioType(pbHead, cbHead, m_bMpeg2, &pFound->mt);
    });
}

void CPsProbe::ScanEnd(const BYTE* pb, int cb) {
    Parse(pb, cb, [this](const PsPacket& p) {
        BOOL bElementary = p.streamId == 0xBD || (p.streamId >= 0xC0 && p.streamId <= 0xEF);
        // Keeps the largest time rather than the last one met, for the same reason of ordering.
        if (bElementary && p.bHasPts && (!m_bHaveLast || p.llPts > m_llLastPts)) {
            m_bHaveLast = TRUE;
            m_llLastPts = p.llPts;
        }
    });
}

std::vector<PsStreamInfo> CPsProbe::Streams() const {
    std::vector<PsStreamInfo> streams;
    // The first pass takes video and the second everything else, each in order of discovery.
    // Streams whose header was never recognised are left out.
    for (int pass = 0; pass < 2; pass++)
        for (const Found& f : m_found)
            if (f.bTyped && (f.streamId >= 0xE0) == (pass == 0)) {
                PsStreamInfo info = {f.streamId, f.substreamId, f.mt};
                streams.push_back(info);
            }
    return streams;
}

LONGLONG CPsProbe::Duration(LONGLONG llBytes) const {
    // A last time that is not above the first counts as no time, and the estimates below take
    // over. One tick is 1000/9 units: 900000 ticks, ten seconds, become 100,000,000. Multiplying
    // before dividing keeps the fraction.
    if (m_bHaveFirst && m_bHaveLast && m_llLastPts > m_llFirstPts)
        return (m_llLastPts - m_llFirstPts) * 1000 / 9;
    // No time at the end (a file cut short, or a tail that holds no
    // packets): the start's own rate over the whole file. The mux rate is
    // the stream's highest rate, far above its mean in many files.
    const LONGLONG llSpanPts = m_llStartLastPts - m_llFirstPts;
    const LONGLONG llSpanBytes = m_llStartLastPtsBytes - m_llFirstPtsBytes;
    // At least a quarter of a second (22500 ticks) must lie between the two times, since a shorter
    // span gives a poor rate. With 90000 ticks over 500,000 bytes, a file of 50,000,000 bytes
    // comes to 100 seconds, or 1,000,000,000 units.
    if (m_bHaveFirst && llSpanPts >= 90000 / 4 && llSpanBytes > 0) {
        // Computed in floating point because the product of bytes and ticks could exceed 64 bits.
        // The cap below keeps the conversion back in range.
        const double d = (double)llBytes * (double)llSpanPts / (double)llSpanBytes * 1000.0 / 9.0;
        return d < 9.2e18 ? (LONGLONG)d : 0x7FFFFFFFFFFFFFFFLL;
    }
    // At a mux rate of 25200, 12,600,000 bytes last ten seconds.
    if (m_dwMuxRate)
        return llBytes * 10000000 / ((LONGLONG)m_dwMuxRate * 50);
    return 0;
}

// Builds the type from the first sequence header in the bytes. FALSE may just mean that too few
// bytes have come; ScanStart then calls again with more.
BOOL CPsProbe::VideoType(const BYTE* pb, int cb, BOOL bMpeg2System, CMediaType* pmt) {
    int iSeq = FindStartCode(pb, cb, 0xB3);
    // The start code and the fixed fields read below take 12 bytes.
    if (iSeq < 0 || iSeq + 12 > cb)
        return FALSE;
    const BYTE* s = pb + iSeq;
    // Width and height are 12 bits each and share byte 5. Bytes 2D 02 40 give 0x2D0 by 0x240, that
    // is 720 by 576.
    int nWidth = (s[4] << 4) | (s[5] >> 4), nHeight = ((s[5] & 0x0F) << 8) | s[6];
    int nAspect = s[7] >> 4;
    LONGLONG llFrame = c_allFrameTime[s[7] & 0x0F];
    // An 18-bit count of 400 bit/s units: 20000 means 8,000,000 bits a second.
    DWORD dwBitRate = (((DWORD)s[8] << 10) | ((DWORD)s[9] << 2) | (s[10] >> 6)) * 400;
    // The header runs to the next start code that is not an extension of it.
    int iEnd = iSeq + 12;
    // Each 0xB5 extension is stepped over and becomes part of the header; any other start code
    // ends it. Without that closing code the length is unknown, so the function gives up for now.
    for (;;) {
        int iNext = iEnd;
        while (iNext + 3 < cb && !(pb[iNext] == 0 && pb[iNext + 1] == 0 && pb[iNext + 2] == 1))
            iNext++;
        if (iNext + 3 >= cb)
            return FALSE;  // wait for more bytes
        iEnd = iNext;
        if (pb[iNext + 3] != 0xB5)
            break;
        iEnd = iNext + 4;
    }
    int cbHeader = iEnd - iSeq;
    if (cbHeader > 256)
        cbHeader = 256;
    // An extension that opens with identifier 1 is the sequence extension, which MPEG-1 video
    // lacks. It alone decides between the two formats below, not the kind of pack header around
    // the video. The search covers only the bytes that will be copied.
    int iExt = FindStartCode(pb, iSeq + cbHeader, 0xB5, iSeq + 12);
    BOOL bMpeg2 = iExt >= 0 && iExt + 6 <= cb && (pb[iExt + 4] >> 4) == 1;

    VIDEOINFOHEADER2 hdr;
    ZeroMemory(&hdr, sizeof(hdr));
    hdr.rcSource.right = hdr.rcTarget.right = nWidth;
    hdr.rcSource.bottom = hdr.rcTarget.bottom = nHeight;
    hdr.dwBitRate = dwBitRate;
    hdr.AvgTimePerFrame = llFrame;
    hdr.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    hdr.bmiHeader.biWidth = nWidth;
    hdr.bmiHeader.biHeight = nHeight;
    pmt->InitMediaType();
    pmt->SetType(&MEDIATYPE_Video);
    if (bMpeg2) {
        // Codes 2 to 4 name a display shape. Any other code falls back to the picture size, as for
        // square pixels.
        switch (nAspect) {
        case 2: hdr.dwPictAspectRatioX = 4, hdr.dwPictAspectRatioY = 3; break;
        case 3: hdr.dwPictAspectRatioX = 16, hdr.dwPictAspectRatioY = 9; break;
        case 4: hdr.dwPictAspectRatioX = 221, hdr.dwPictAspectRatioY = 100; break;
        default: hdr.dwPictAspectRatioX = nWidth, hdr.dwPictAspectRatioY = nHeight; break;
        }
        // The structure ends in an array declared with a token length, so the size is the offset
        // of that array plus the real header length.
        int cbFormat = (int)offsetof(MPEG2VIDEOINFO, dwSequenceHeader) + cbHeader;
        MPEG2VIDEOINFO* pInfo = (MPEG2VIDEOINFO*)pmt->AllocFormatBuffer(cbFormat);
        if (!pInfo)
            return FALSE;
        ZeroMemory(pInfo, (size_t)cbFormat);
        pInfo->hdr = hdr;
        pInfo->cbSequenceHeader = (DWORD)cbHeader;
        // The profile and level byte lies across two bytes of the extension: 14 82 gives 0x48,
        // profile 4 and level 8.
        BYTE bProfileLevel = (BYTE)(((pb[iExt + 4] & 0x0F) << 4) | (pb[iExt + 5] >> 4));
        int nProfile = (bProfileLevel >> 4) & 7, nLevel = bProfileLevel & 0x0F;
        // The stream's codes fall as the profile or level rises, while DirectShow's numbers go up.
        // Profile 4 becomes 2 (Main) and level 8 becomes 2 (Main); codes outside the ranges become
        // 0.
        pInfo->dwProfile = nProfile >= 1 && nProfile <= 5 ? (DWORD)(6 - nProfile) : 0;
        pInfo->dwLevel = nLevel >= 4 && nLevel <= 10 && !(nLevel & 1) ? (DWORD)((12 - nLevel) / 2) : 0;
        CopyMemory(pInfo->dwSequenceHeader, s, (size_t)cbHeader);
        pmt->SetSubtype(&MEDIASUBTYPE_MPEG2_VIDEO);
        pmt->SetFormatType(&FORMAT_MPEG2Video);
    } else {
        int cbFormat = (int)offsetof(MPEG1VIDEOINFO, bSequenceHeader) + cbHeader;
        MPEG1VIDEOINFO* pInfo = (MPEG1VIDEOINFO*)pmt->AllocFormatBuffer(cbFormat);
        if (!pInfo)
            return FALSE;
        ZeroMemory(pInfo, (size_t)cbFormat);
        // Copied field by field because this format holds the older header, which has no aspect
        // ratio and a different layout.
        pInfo->hdr.rcSource = hdr.rcSource;
        pInfo->hdr.rcTarget = hdr.rcTarget;
        pInfo->hdr.dwBitRate = dwBitRate;
        pInfo->hdr.AvgTimePerFrame = llFrame;
        pInfo->hdr.bmiHeader = hdr.bmiHeader;
        pInfo->cbSequenceHeader = (DWORD)cbHeader;
        CopyMemory(pInfo->bSequenceHeader, s, (size_t)cbHeader);
        pmt->SetSubtype(&MEDIASUBTYPE_MPEG1Payload);
        pmt->SetFormatType(&FORMAT_MPEGVideo);
    }
    (void)bMpeg2System;
    pmt->SetTemporalCompression(TRUE);
    pmt->SetVariableSize();
    return TRUE;
}

BOOL CPsProbe::MpegAudioType(const BYTE* pb, int cb, BOOL bMpeg2System, CMediaType* pmt) {
    // Payload may begin in the middle of a frame, so every offset is tried and the first four
    // bytes that parse as a header win.
    for (int i = 0; i + 4 <= cb; i++) {
        AudioHeader h;
        if (!ParseAudioHeader(pb + i, &h))
            continue;
        MPEG1WAVEFORMAT* pInfo = (MPEG1WAVEFORMAT*)pmt->AllocFormatBuffer(sizeof(MPEG1WAVEFORMAT));
        if (!pInfo)
            return FALSE;
        ZeroMemory(pInfo, sizeof(*pInfo));
        pInfo->wfx.wFormatTag = WAVE_FORMAT_MPEG;
        pInfo->wfx.nChannels = (WORD)h.Channels();
        pInfo->wfx.nSamplesPerSec = h.dwSampleRate;
        pInfo->wfx.nAvgBytesPerSec = h.dwBitRate / 8;
        pInfo->wfx.nBlockAlign = 1;
        // Counts the bytes that follow the basic wave format: 40 - 18 = 22.
        pInfo->wfx.cbSize = sizeof(MPEG1WAVEFORMAT) - sizeof(WAVEFORMATEX);
        pInfo->fwHeadLayer = h.nLayer == 1 ? ACM_MPEG_LAYER1 : h.nLayer == 2 ? ACM_MPEG_LAYER2 : ACM_MPEG_LAYER3;
        pInfo->dwHeadBitrate = h.dwBitRate;
        // Indexed directly by the header's mode, which must be 0 to 3.
        static const WORD c_awModes[4] = {ACM_MPEG_STEREO, ACM_MPEG_JOINTSTEREO, ACM_MPEG_DUALCHANNEL,
                                          ACM_MPEG_SINGLECHANNEL};
        pInfo->fwHeadMode = c_awModes[h.nMode];
        pInfo->fwHeadFlags = h.nVersion == 1 ? ACM_MPEG_ID_MPEG1 : 0;
        pmt->SetType(&MEDIATYPE_Audio);
        // The subtype follows the container's version, whereas the flag above follows the version
        // in the audio frame itself.
        pmt->SetSubtype(bMpeg2System ? &MEDIASUBTYPE_MPEG2_AUDIO : &MEDIASUBTYPE_MPEG1AudioPayload);
        pmt->SetFormatType(&FORMAT_WaveFormatEx);
        pmt->SetTemporalCompression(FALSE);
        pmt->SetVariableSize();
        return TRUE;
    }
    return FALSE;
}

// Describes stereo at 48 kHz and 448 kbit/s (56000 bytes a second) for any AC-3 stream; none of it
// is read from the stream.
void CPsProbe::Ac3Type(CMediaType* pmt) {
    pmt->InitMediaType();
    pmt->SetType(&MEDIATYPE_Audio);
    pmt->SetSubtype(&MEDIASUBTYPE_DOLBY_AC3);
    pmt->SetFormatType(&FORMAT_WaveFormatEx);
    WAVEFORMATEX* pwfx = (WAVEFORMATEX*)pmt->AllocFormatBuffer(sizeof(WAVEFORMATEX));
    if (pwfx) {
        ZeroMemory(pwfx, sizeof(*pwfx));
        pwfx->wFormatTag = 0x2000;  // WAVE_FORMAT_DOLBY_AC3
        pwfx->nChannels = 2;
        pwfx->nSamplesPerSec = 48000;
        pwfx->nAvgBytesPerSec = 448000 / 8;
        pwfx->nBlockAlign = 1;
    }
    pmt->SetVariableSize();
}
