/*
 * Builds DirectShow media types for MPEG-1 video, MPEG-2 video and MPEG audio, from a header found
 * in the stream or from fixed defaults when there is none. The video builders first pick a
 * sequence header, then allocate a format block large enough to carry it, fill the picture fields
 * and copy the header in last. The audio builder reads a frame header through CMpegAudioHeader and
 * translates its fields into MPEG1WAVEFORMAT flags.
 */
#include "DemuxTypes.h"

#include <cstddef>
#include <cstring>
#include <dvdmedia.h>
#include <mmreg.h>

#include "DemuxBuffer.h"
#include "DemuxOutputPin.h"
#include "MpegAudioHeader.h"

namespace {

const BYTE kDefaultMpeg1Header[8] = {0x00, 0x00, 0x01, 0xB3, 0x16, 0x01, 0x20, 0x83};
const BYTE kDefaultMpeg2Header[8] = {0x00, 0x00, 0x01, 0xB3, 0x2D, 0x02, 0x40, 0x23};
const int kDefaultHeaderSize = 140;
const BYTE kSequenceExtension[4] = {0x00, 0x00, 0x01, 0xB5};

// A video type of the subtype and format with a zeroed format block of
// cbFormat bytes; none when the block cannot be had.
BYTE* CommonVideo(CMediaType* pmt, const GUID& subtype, const GUID& format, ULONG cbFormat) {
    pmt->InitMediaType();
    pmt->SetType(&MEDIATYPE_Video);
    pmt->SetSubtype(&subtype);
    pmt->SetFormatType(&format);
    pmt->SetSampleSize(1);
    pmt->SetTemporalCompression(FALSE);
    // The builders rely on the zeroing: fields they leave alone, such as the frame time in the
    // default case, read as 0.
    return pmt->AllocFormatBuffer(cbFormat);   // zeroed
}

}  // namespace

// Codes outside 0 to 8 give 30.0, and code 0 gives 1.0, so the result can be used as a divisor.
double FrameRateOfCode(int code) {
    static const double kRates[9] = {1.0, 24000.0 / 1001, 24.0, 25.0, 30000.0 / 1001, 30.0, 50.0, 60000.0 / 1001, 60.0};
    return (code >= 0 && code <= 8) ? kRates[code] : 30.0;
}

// Reads the fixed fields by offset, so p must point at the start code itself, which is not checked
// here. Fewer than 12 bytes fail and leave the fields untouched.
BOOL ParseSequenceHeader(const BYTE* p, int length, SequenceHeaderFields* f) {
    if (!p || length < 12) return FALSE;
    // Width and height are 12 bits each and share the middle byte: bytes 2D 02 40 give 0x2D0 = 720
    // and 0x240 = 576.
    f->nWidth = (p[4] << 4) | (p[5] >> 4);
    f->nHeight = ((p[5] & 0x0F) << 8) | p[6];
    f->nAspectCode = p[7] >> 4;
    f->nFrameRateCode = p[7] & 0x0F;
    // An 18-bit value spread over three bytes: 09 C4 00 gives 9216 + 784 + 0 = 10000, which
    // FillVideoHeader turns into 4,000,000 bits per second.
    f->nBitRateValue = (p[8] << 10) | (p[9] << 2) | (p[10] >> 6);
    return TRUE;
}

// The sequence header to carry in the format block: the stream's, or the
// default one padded with zeros. TRUE when the stream's header was parsed.
static BOOL PickSequenceHeader(const BYTE** ppHeader, int* pLength, BYTE (&defaults)[kDefaultHeaderSize],
                               const BYTE (&defaultHeader)[8], SequenceHeaderFields* f) {
    // A stream header of 1 to 11 bytes is kept for the format block but not parsed, so the builder
    // then uses its default picture size.
    BOOL bParsed = *ppHeader && *pLength > 0 && ParseSequenceHeader(*ppHeader, *pLength, f);
    // Comes after the parse, so a default header also reports FALSE and the builders take their
    // fixed sizes.
    if (!*ppHeader || *pLength <= 0) {
        memcpy(defaults, defaultHeader, sizeof defaultHeader);
        *ppHeader = defaults;
        *pLength = kDefaultHeaderSize;
    }
    return bParsed;
}

// VIDEOINFOHEADER and VIDEOINFOHEADER2 share these fields.
template <class THeader>
static void FillVideoHeader(THeader* v, const SequenceHeaderFields& f) {
    SetRect(&v->rcSource, 0, 0, f.nWidth, f.nHeight);
    SetRect(&v->rcTarget, 0, 0, f.nWidth, f.nHeight);
    v->bmiHeader.biWidth = f.nWidth;
    v->bmiHeader.biHeight = f.nHeight;
    // In units of 100 ns, with the fraction cut off: code 3 (25 frames) gives 400000, code 4
    // (30000/1001) gives 333666.
    v->AvgTimePerFrame = (REFERENCE_TIME)(10000000.0 / FrameRateOfCode(f.nFrameRateCode));
    // The value counts units of 400 bits per second; all 18 bits set marks a variable rate,
    // reported as 0.
    v->dwBitRate = f.nBitRateValue == 0x3FFFF ? 0 : (DWORD)f.nBitRateValue * 400;
}

HRESULT CDemuxOutputPin::BuildMpeg1VideoType(CMediaType* pmt, const BYTE* pHeader, int length) {
    // Must live until the final memcpy, since pHeader may point into it.
    BYTE defaults[kDefaultHeaderSize] = {};
    SequenceHeaderFields f = {};
    BOOL bParsed = PickSequenceHeader(&pHeader, &length, defaults, kDefaultMpeg1Header, &f);
    // The header array is the last member of the structure, so the block is its offset plus the
    // actual header length.
    MPEG1VIDEOINFO* pInfo = (MPEG1VIDEOINFO*)CommonVideo(pmt, kSubtypeMpeg1Payload, kFormatMpegVideo, (ULONG)offsetof(MPEG1VIDEOINFO, bSequenceHeader) + length);
    if (!pInfo) return E_OUTOFMEMORY;
    BITMAPINFOHEADER& bmi = pInfo->hdr.bmiHeader;
    bmi.biSize = sizeof(BITMAPINFOHEADER);
    bmi.biPlanes = 1;
    if (bParsed) {
        FillVideoHeader(&pInfo->hdr, f);
    } else {
        SetRect(&pInfo->hdr.rcSource, 0, 0, 352, 288);
        bmi.biWidth = 352;
        bmi.biHeight = 288;
    }
    pInfo->cbSequenceHeader = length;
    memcpy(pInfo->bSequenceHeader, pHeader, length);
    return S_OK;
}

// Refines the profile and level from the sequence extension. The caller sets Main profile and Main
// level first; these stay when there is no extension or a code is not listed.
static void Mpeg2ProfileLevel(const BYTE* pHeader, int length, MPEG2VIDEOINFO* pInfo) {
    int at = FindPattern(pHeader, length, kSequenceExtension, 4);
    // Both bytes after the 4-byte start code are read below, so at + 5 must lie inside the header.
    if (at < 0 || at + 6 > length) return;
    // Profile is the low three bits of one byte and level the high four of the next: 14 8A gives 4
    // and 8, Main at Main.
    int profile = pHeader[at + 4] & 0x07;
    int level = pHeader[at + 5] >> 4;
    switch (profile) {
    case 5: pInfo->dwProfile = kMpeg2ProfileSimple; break;
    case 4: pInfo->dwProfile = kMpeg2ProfileMain; break;
    case 3: pInfo->dwProfile = kMpeg2ProfileSnrScalable; break;
    case 2: pInfo->dwProfile = kMpeg2ProfileSpatiallyScalable; break;
    case 1: pInfo->dwProfile = kMpeg2ProfileHigh; break;
    }
    switch (level) {
    case 10: pInfo->dwLevel = kMpeg2LevelLow; break;
    case 8: pInfo->dwLevel = kMpeg2LevelMain; break;
    case 6: pInfo->dwLevel = kMpeg2LevelHigh1440; break;
    case 4: pInfo->dwLevel = kMpeg2LevelHigh; break;
    }
}

HRESULT CDemuxOutputPin::BuildMpeg2VideoType(CMediaType* pmt, const BYTE* pHeader, int length) {
    BYTE defaults[kDefaultHeaderSize] = {};
    SequenceHeaderFields f = {};
    BOOL bParsed = PickSequenceHeader(&pHeader, &length, defaults, kDefaultMpeg2Header, &f);
    MPEG2VIDEOINFO* pInfo = (MPEG2VIDEOINFO*)CommonVideo(pmt, kSubtypeMpeg2Video, kFormatMpeg2Video, (ULONG)offsetof(MPEG2VIDEOINFO, dwSequenceHeader) + length);
    if (!pInfo) return E_OUTOFMEMORY;
    VIDEOINFOHEADER2& h = pInfo->hdr;
    h.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    h.bmiHeader.biPlanes = 1;
    pInfo->dwProfile = kMpeg2ProfileMain;
    pInfo->dwLevel = kMpeg2LevelMain;
    pInfo->dwFlags = kMpeg2Flag27MhzTimebase;
    if (bParsed) {
        FillVideoHeader(&h, f);
        switch (f.nAspectCode) {
        case 2: h.dwPictAspectRatioX = 4; h.dwPictAspectRatioY = 3; break;
        case 3: h.dwPictAspectRatioX = 16; h.dwPictAspectRatioY = 9; break;
        case 4: h.dwPictAspectRatioX = 221; h.dwPictAspectRatioY = 100; break;
        // Other codes, square samples (1) among them, take the picture size itself as the ratio.
        default: h.dwPictAspectRatioX = f.nWidth; h.dwPictAspectRatioY = f.nHeight; break;
        }
        Mpeg2ProfileLevel(pHeader, length, pInfo);
    } else {
        SetRect(&h.rcSource, 0, 0, 720, 576);
        SetRect(&h.rcTarget, 0, 0, 720, 576);
        h.bmiHeader.biWidth = 720;
        h.bmiHeader.biHeight = 576;
        h.dwPictAspectRatioX = 4;
        h.dwPictAspectRatioY = 3;
    }
    pInfo->cbSequenceHeader = length;
    memcpy(pInfo->dwSequenceHeader, pHeader, length);
    return S_OK;
}

// With no header, nStreamType chooses between two sets of defaults; with one, the header decides
// and nStreamType is ignored.
HRESULT CDemuxOutputPin::BuildAudioType(CMediaType* pmt, const BYTE* pHeader, int length, int nStreamType) {
    // Rejected before pmt is touched, so the caller's type survives this failure.
    if (pHeader && (length < 4 || !IsMpegAudioSync(pHeader))) return E_FAIL;
    pmt->InitMediaType();
    pmt->SetType(&MEDIATYPE_Audio);
    pmt->SetFormatType(&FORMAT_WaveFormatEx);
    pmt->SetSampleSize(1);
    pmt->SetTemporalCompression(FALSE);
    MPEG1WAVEFORMAT* w = (MPEG1WAVEFORMAT*)pmt->AllocFormatBuffer(sizeof(MPEG1WAVEFORMAT));
    if (!w) return E_OUTOFMEMORY;
    memset(w, 0, sizeof *w);
    w->wfx.wFormatTag = WAVE_FORMAT_MPEG;
    w->wfx.wBitsPerSample = 0;
    // The bytes that MPEG1WAVEFORMAT adds after the WAVEFORMATEX part.
    w->wfx.cbSize = 22;
    if (!pHeader) {
        BOOL bMpeg2 = nStreamType == 4;
        pmt->SetSubtype(bMpeg2 ? &kSubtypeMpeg2Audio : &kSubtypeMpeg1AudioPayload);
        w->wfx.nSamplesPerSec = bMpeg2 ? 48000 : 44100;
        w->dwHeadBitrate = bMpeg2 ? 256000 : 224000;
        // Bytes per second, an eighth of the bit rate above: 256000 / 8 = 32000 and 224000 / 8 =
        // 28000.
        w->wfx.nAvgBytesPerSec = bMpeg2 ? 32000 : 28000;
        w->fwHeadFlags = bMpeg2 ? 0 : ACM_MPEG_ID_MPEG1;
        w->wfx.nChannels = 2;
        w->fwHeadLayer = ACM_MPEG_LAYER1 | ACM_MPEG_LAYER2 | ACM_MPEG_LAYER3;
        w->fwHeadMode = ACM_MPEG_STEREO;
        w->fwHeadModeExt = 0;
        w->wHeadEmphasis = 1;
        w->wfx.nBlockAlign = 1;
        return S_OK;
    }
    // The type is built whatever the header says; one that does not parse
    // (a layer II rate the standard does not allow for its mode among them)
    // makes the result a failure.
    CMpegAudioHeader h;
    BOOL bOk = h.Parse(pHeader);
    pmt->SetSubtype(h.m_nLsf ? &kSubtypeMpeg2Audio : &kSubtypeMpeg1AudioPayload);
    static const WORD kLayers[3] = {ACM_MPEG_LAYER1, ACM_MPEG_LAYER2, ACM_MPEG_LAYER3};
    // Layers count from 0, so 2 means layer III; a value out of range gives no layer flag instead
    // of reading past the table.
    w->fwHeadLayer = (h.m_nLayer >= 0 && h.m_nLayer < 3) ? kLayers[h.m_nLayer] : 0;
    if (h.m_nLayer == 2) w->wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
    static const WORD kModes[4] = {ACM_MPEG_STEREO, ACM_MPEG_JOINTSTEREO, ACM_MPEG_DUALCHANNEL,
                                   ACM_MPEG_SINGLECHANNEL};
    w->fwHeadMode = (h.m_nMode >= 0 && h.m_nMode < 4) ? kModes[h.m_nMode] : 0;
    // The extension has meaning for joint stereo alone; its two bits become one flag, so 2 gives 1
    // << 2 = 4.
    w->fwHeadModeExt = h.m_nMode == 1 ? (WORD)(1 << (h.m_bModeExtension & 3)) : 0;
    // The format counts from 1, where 1 is no emphasis, while the frame header counts from 0.
    w->wHeadEmphasis = (WORD)(h.m_nEmphasis + 1);
    w->fwHeadFlags = (h.m_bPrivate ? ACM_MPEG_PRIVATEBIT : 0) | (h.m_bCopyright ? ACM_MPEG_COPYRIGHT : 0) |
                     (h.m_bOriginal ? ACM_MPEG_ORIGINALHOME : 0) | (!h.m_bCrc ? ACM_MPEG_PROTECTIONBIT : 0) |
                     (h.m_nLsf ? 0 : ACM_MPEG_ID_MPEG1);
    w->wfx.nChannels = h.m_nMode == 3 ? 1 : 2;
    w->wfx.nSamplesPerSec = h.m_nSampleRate;
    w->dwHeadBitrate = h.m_nBitRate;
    w->wfx.nAvgBytesPerSec = h.m_nBitRate / 8;
    // At 44100 Hz padding makes frame lengths vary, so the alignment is 1. The zero tests also
    // keep the divisions below from failing when the header did not parse.
    if (h.m_nSampleRate == 44100 || h.m_nSampleRate <= 0 || h.m_nBitRate <= 0) {
        w->wfx.nBlockAlign = 1;
    } else if (h.m_nLayer == 0) {
        w->wfx.nBlockAlign = (WORD)((h.m_nBitRate * 12 / h.m_nSampleRate) * 4);
    } else {
        // For example, 192000 * 144 / 48000 = 576 bytes.
        w->wfx.nBlockAlign = (WORD)((LONGLONG)h.m_nBitRate * 144 / h.m_nSampleRate);
    }
    return bOk ? S_OK : E_FAIL;
}
