/*
 * Describes one fixed MPEG-2 video stream and one fixed layer 2 sound stream as DirectShow media
 * types, makes demultiplexer output pins from them, and links those pins to the decoders and the
 * graph to the sound renderer's clock. CreateTimeShiftDemuxPins comes first, since
 * ConnectDemuxToDecoders and ConnectDemuxAudio look the pins up by the same names. The media types
 * only point at format blocks held by the caller. No state is kept between calls, and interfaces
 * queried here are released before the function returns.
 */
#include "TimeShiftMediaTypes.h"

#include <string.h>

#include "DebugTrace.h"
#include "DeviceText.h"

// 132 bytes before dwSequenceHeader plus the 86 header bytes; a change of structure packing breaks
// the build here instead of shifting the format block.
static_assert(KAV_TF_VIDEO_FORMAT_SIZE == 218, "MPEG-2 video format block of the demultiplexer's video pin");
static_assert(sizeof(MPEG1WAVEFORMAT) == 40, "MPEG-1 wave format of the demultiplexer's audio pin");

namespace {

// Big-endian bit writer over a zeroed buffer.
class CBitWriter {
public:
    explicit CBitWriter(BYTE* pBuffer) : m_pBuffer(pBuffer), m_nBit(0) {}
    // Writes the low nBits of dwValue, highest bit first, at the running bit position. Bits are
    // set and never cleared, so the buffer must be zeroed beforehand. After 56 bits, Put(2, 4) and
    // Put(4, 4) share byte 7 and make it 0x24.
    void Put(DWORD dwValue, int nBits) {
        for (int i = nBits - 1; i >= 0; i--, m_nBit++)
            if (dwValue >> i & 1) m_pBuffer[m_nBit >> 3] |= (BYTE)(0x80 >> (m_nBit & 7));
    }
    int Bytes() const { return (m_nBit + 7) >> 3; }

private:
    BYTE* m_pBuffer;
    int m_nBit;
};

// The encoder's non-intra quantiser matrix, in the order it is coded.
const BYTE kNonIntraMatrix[64] = {
    16, 17, 17, 18, 18, 18, 19, 19, 19, 19, 20, 20, 20, 20, 20, 21, 21, 21, 21, 21, 21, 22,
    22, 22, 22, 22, 22, 22, 23, 23, 23, 23, 23, 23, 23, 23, 24, 24, 24, 25, 24, 24, 24, 25,
    26, 26, 26, 26, 25, 27, 27, 27, 27, 27, 28, 28, 28, 28, 30, 30, 30, 31, 31, 33,
};

const DWORD kSequenceHeaderCode = 0x000001B3;
const DWORD kExtensionStartCode = 0x000001B5;
const DWORD kAspect4By3 = 2;
const DWORD kFrameRate2997 = 4;
const DWORD kVbvBufferSize = 112;     // units of 16 kbit
const DWORD kSequenceExtensionId = 1;
const DWORD kMainProfileMainLevel = 0x48;
const DWORD kChroma420 = 1;
// Profile and level as MPEG2VIDEOINFO numbers them.
const DWORD kInfoProfileMain = 2;
const DWORD kInfoLevelMain = 2;

}  // namespace

// The field widths must add up to KAV_TF_SEQUENCE_HEADER_SIZE: 96 bits up to the matrix, 512 for
// the matrix and 80 for the extension make 688 bits, or 86 bytes. An added or widened field would
// write past pHeader and shift what follows it.
void BuildTimeShiftSequenceHeader(BYTE* pHeader) {
    memset(pHeader, 0, KAV_TF_SEQUENCE_HEADER_SIZE);
    CBitWriter bits(pHeader);
    bits.Put(kSequenceHeaderCode, 32);
    bits.Put(KAV_TF_VIDEO_WIDTH, 12);
    bits.Put(KAV_TF_VIDEO_HEIGHT, 12);
    bits.Put(kAspect4By3, 4);
    bits.Put(kFrameRate2997, 4);
    // Coded in units of 400 bit/s: 4000000 / 400 = 10000, which fits the 18 bits, so the bit rate
    // extension below can stay 0.
    bits.Put(KAV_TF_VIDEO_BITRATE / 400, 18);
    bits.Put(1, 1);  // marker
    bits.Put(kVbvBufferSize, 10);
    bits.Put(0, 1);  // constrained parameters
    bits.Put(0, 1);  // default intra matrix
    bits.Put(1, 1);  // non-intra matrix follows
    for (int i = 0; i < 64; i++) bits.Put(kNonIntraMatrix[i], 8);

    // A start code must begin on a byte boundary; 608 bits precede this one, so it starts at byte
    // 76.
    bits.Put(kExtensionStartCode, 32);
    bits.Put(kSequenceExtensionId, 4);
    bits.Put(kMainProfileMainLevel, 8);
    bits.Put(0, 1);  // interlaced sequence
    bits.Put(kChroma420, 2);
    bits.Put(0, 2);  // horizontal size extension
    bits.Put(0, 2);  // vertical size extension
    bits.Put(0, 12);  // bit rate extension
    bits.Put(1, 1);  // marker
    bits.Put(0, 8);  // VBV buffer size extension
    bits.Put(0, 1);  // low delay off
    bits.Put(0, 2);  // frame rate extension n
    bits.Put(0, 5);  // frame rate extension d
}

void FillTimeShiftVideoType(AM_MEDIA_TYPE* pmt, BYTE* pFormat) {
    memset(pmt, 0, sizeof(*pmt));
    memset(pFormat, 0, KAV_TF_VIDEO_FORMAT_SIZE);
    MPEG2VIDEOINFO* pInfo = (MPEG2VIDEOINFO*)pFormat;
    VIDEOINFOHEADER2& hdr = pInfo->hdr;
    SetRect(&hdr.rcSource, 0, 0, KAV_TF_VIDEO_WIDTH, KAV_TF_VIDEO_HEIGHT);
    hdr.dwBitRate = KAV_TF_VIDEO_BITRATE;
    // In 100 ns units: 10000000 / 333667 is about 29.97 frames a second, in step with the frame
    // rate code in the sequence header.
    hdr.AvgTimePerFrame = KAV_TF_VIDEO_FRAME_TIME;
    hdr.dwPictAspectRatioX = 4;
    hdr.dwPictAspectRatioY = 3;
    hdr.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    hdr.bmiHeader.biWidth = KAV_TF_VIDEO_WIDTH;
    hdr.bmiHeader.biHeight = KAV_TF_VIDEO_HEIGHT;
    hdr.bmiHeader.biXPelsPerMeter = 2000;
    hdr.bmiHeader.biYPelsPerMeter = 53031;
    pInfo->dwStartTimeCode = 455832;
    pInfo->cbSequenceHeader = KAV_TF_SEQUENCE_HEADER_SIZE;
    pInfo->dwProfile = kInfoProfileMain;
    pInfo->dwLevel = kInfoLevelMain;
    // The header runs past the one-element dwSequenceHeader array into the rest of the caller's
    // block, so the block's size is KAV_TF_VIDEO_FORMAT_SIZE and not sizeof(MPEG2VIDEOINFO).
    BuildTimeShiftSequenceHeader((BYTE*)pInfo->dwSequenceHeader);

    pmt->majortype = MEDIATYPE_Video;
    pmt->subtype = MEDIASUBTYPE_MPEG2_VIDEO;
    pmt->formattype = FORMAT_MPEG2Video;
    pmt->bFixedSizeSamples = TRUE;
    pmt->cbFormat = KAV_TF_VIDEO_FORMAT_SIZE;
    pmt->pbFormat = pFormat;
}

void FillTimeShiftAudioType(AM_MEDIA_TYPE* pmt, MPEG1WAVEFORMAT* pFormat) {
    memset(pmt, 0, sizeof(*pmt));
    memset(pFormat, 0, sizeof(*pFormat));
    pFormat->wfx.wFormatTag = WAVE_FORMAT_MPEG;
    pFormat->wfx.nChannels = 2;
    pFormat->wfx.nSamplesPerSec = 48000;
    // 256000 bit/s over 8 bits gives 32000 bytes a second; a layer 2 frame of 1152 samples lasts
    // 24 ms at 48000 Hz, hence the 768-byte block below. These values have to change together.
    pFormat->wfx.nAvgBytesPerSec = 32000;
    pFormat->wfx.nBlockAlign = 768;
    pFormat->wfx.cbSize = sizeof(MPEG1WAVEFORMAT) - sizeof(WAVEFORMATEX);
    pFormat->fwHeadLayer = ACM_MPEG_LAYER2;
    pFormat->dwHeadBitrate = 256000;
    pFormat->fwHeadMode = ACM_MPEG_STEREO;
    pFormat->fwHeadModeExt = 1;
    pFormat->wHeadEmphasis = 1;
    pFormat->fwHeadFlags = ACM_MPEG_ORIGINALHOME | ACM_MPEG_PROTECTIONBIT | ACM_MPEG_ID_MPEG1;

    pmt->majortype = MEDIATYPE_Audio;
    pmt->subtype = MEDIASUBTYPE_MPEG2_AUDIO;
    pmt->formattype = FORMAT_WaveFormatEx;
    pmt->bFixedSizeSamples = TRUE;
    pmt->cbFormat = sizeof(MPEG1WAVEFORMAT);
    pmt->pbFormat = (BYTE*)pFormat;
}

static BOOL CreatePin(IMpeg2Demultiplexer* pDemux, AM_MEDIA_TYPE* pmt, const char* pszName) {
    WCHAR wszName[64];
    WideFromAnsi(wszName, 64, pszName);
    IPin* pPin = NULL;
    HRESULT hr = pDemux->CreateOutputPin(pmt, wszName, &pPin);
    // Only success matters here: the pin is found again by name later, so this reference is given
    // back at once.
    if (pPin) pPin->Release();
    return SUCCEEDED(hr);
}

BOOL CreateTimeShiftDemuxPins(IBaseFilter* pDemux) {
    IMpeg2Demultiplexer* pControl = NULL;
    if (!pDemux || FAILED(pDemux->QueryInterface(IID_IMpeg2Demultiplexer, (void**)&pControl))) return FALSE;
    AM_MEDIA_TYPE mtVideo, mtAudio;
    BYTE abVideo[KAV_TF_VIDEO_FORMAT_SIZE + 8];
    MPEG1WAVEFORMAT audio;
    FillTimeShiftVideoType(&mtVideo, abVideo);
    FillTimeShiftAudioType(&mtAudio, &audio);
    // The sound pin is tried only after the video pin was made, so FALSE can leave the video pin
    // on the demultiplexer.
    BOOL bOk = CreatePin(pControl, &mtVideo, KAV_TF_VIDEO_PIN) && CreatePin(pControl, &mtAudio, KAV_TF_AUDIO_PIN);
    pControl->Release();
    return bOk;
}

BOOL MapDemuxStreamId(IPin* pPin, ULONG ulStreamId) {
    IMPEG2StreamIdMap* pMap = NULL;
    if (!pPin || FAILED(pPin->QueryInterface(IID_IMPEG2StreamIdMap, (void**)&pMap))) return FALSE;
    HRESULT hr = pMap->MapStreamId(ulStreamId, MPEG2_PROGRAM_ELEMENTARY_STREAM, 0, 0);
    pMap->Release();
    return SUCCEEDED(hr);
}

BOOL ConnectPinsDirectly(CPinWrapper* pOut, CPinWrapper* pIn) {
    if (!pOut || !pIn || !pOut->m_pPin || !pIn->m_pPin) return FALSE;
    HRESULT hr = pOut->m_pPin->Connect(pIn->m_pPin, NULL);
    if (FAILED(hr)) DebugTrace("Pin \"%s\" to \"%s\" refused (0x%08lx)", pOut->m_szName, pIn->m_szName, hr);
    return SUCCEEDED(hr);
}

BOOL ConnectDemuxToDecoders(CFilterWrapper* pDemux, CPinWrapper* pVideoIn, CPinWrapper* pAudioIn,
                            BOOL bAudioMapRequired) {
    CPinWrapper* pVideoOut = pDemux ? pDemux->FindPinByName(KAV_TF_VIDEO_PIN) : NULL;
    CPinWrapper* pAudioOut = pDemux ? pDemux->FindPinByName(KAV_TF_AUDIO_PIN) : NULL;
    if (!pVideoOut || !MapDemuxStreamId(pVideoOut->m_pPin, KAV_TF_VIDEO_STREAM_ID) ||
        !ConnectPinsDirectly(pVideoOut, pVideoIn))
        return FALSE;
    if (!pAudioOut || !MapDemuxStreamId(pAudioOut->m_pPin, KAV_TF_AUDIO_STREAM_ID)) {
        DebugTrace("Demultiplexer: the audio pin takes no stream id");
        // Reached with the video already connected; that connection stays when FALSE is returned.
        if (bAudioMapRequired) return FALSE;
    }
    if (pAudioIn) ConnectDemuxAudio(pDemux, pAudioIn);
    return TRUE;
}

BOOL ConnectDemuxAudio(CFilterWrapper* pDemux, CPinWrapper* pAudioIn) {
    CPinWrapper* pAudioOut = pDemux ? pDemux->FindPinByName(KAV_TF_AUDIO_PIN) : NULL;
    if (pAudioOut && ConnectPinsDirectly(pAudioOut, pAudioIn)) return TRUE;
    DebugTrace("Demultiplexer: the stream's sound is not decoded");
    return FALSE;
}

BOOL UseSoundClock(IGraphBuilder* pGraph, IBaseFilter* pDemux, IBaseFilter* pSound) {
    IMediaFilter* pDemuxFilter = NULL;
    if (pDemux && SUCCEEDED(pDemux->QueryInterface(IID_IMediaFilter, (void**)&pDemuxFilter))) {
        pDemuxFilter->SetSyncSource(NULL);
        pDemuxFilter->Release();
    }
    IMediaFilter* pGraphFilter = NULL;
    IReferenceClock* pClock = NULL;
    BOOL bOk = TRUE;
    // The && chain stops at the first interface that is missing, leaving pClock or both pointers
    // NULL and bOk TRUE; hence the guarded releases below.
    if (pGraph && pSound && SUCCEEDED(pGraph->QueryInterface(IID_IMediaFilter, (void**)&pGraphFilter)) &&
        SUCCEEDED(pSound->QueryInterface(IID_IReferenceClock, (void**)&pClock)))
        bOk = SUCCEEDED(pGraphFilter->SetSyncSource(pClock));
    if (pClock) pClock->Release();
    if (pGraphFilter) pGraphFilter->Release();
    return bOk;
}
