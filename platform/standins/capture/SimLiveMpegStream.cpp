/*
 * Encodes the card's picture and tone into an MPEG system or program stream, one media sample per
 * picture. OnThreadStartPlay takes a copy of the settings and resets the picture count;
 * IsReadyToDeliver then gates the sending and starts the clock, which FillBuffer asks for the
 * number of the picture due. That number gives the picture its time stamp and decides how much
 * sound goes in with it, so m_lFrame is the one count that ties image, sound and frame limit
 * together.
 */
#include "SimLiveMpegStream.h"

#include <cstring>
#include <string>

#include "ProgramStream.h"
#include "SimCaptureDevice.h"

namespace {

const LONG c_cbBuffer = 256 * 1024;
const ULONGLONG c_ullStartPts = 18000;  // 0.2 s of decoder delay

}  // namespace

bool IsSimMpeg1StreamType(DWORD dwStreamType) { return dwStreamType == 2 || dwStreamType == 11 || dwStreamType == 13; }

bool IsSim525LineStandard(LONG standard) {
    return (standard & (AnalogVideo_NTSC_M | AnalogVideo_NTSC_M_J | AnalogVideo_NTSC_433 | AnalogVideo_PAL_M |
                        AnalogVideo_PAL_60)) != 0;
}

CSimLiveMpegStream::CSimLiveMpegStream(HRESULT* phr, CSource* pFilter, CSimCaptureDevice* pDevice, LPCWSTR pszPin,
                                       StreamFormatFn formatOf)
    : CSourceStream(TEXT("Simulated live MPEG pin"), phr, pFilter, pszPin),
      m_pDevice(pDevice),
      m_formatOf(formatOf) {
    char szPin[64];
    WideCharToMultiByte(CP_ACP, 0, pszPin, -1, szPin, sizeof(szPin), NULL, NULL);
    m_strPin = szPin;
}

HRESULT CSimLiveMpegStream::CheckMediaType(const CMediaType* pmt) {
    if (*pmt->Type() != MEDIATYPE_Stream) return E_INVALIDARG;
    return *pmt->Subtype() == MEDIASUBTYPE_MPEG2_PROGRAM || *pmt->Subtype() == MEDIASUBTYPE_MPEG1System ? S_OK
                                                                                                         : E_INVALIDARG;
}

// The kind the encoder is set to now.
HRESULT CSimLiveMpegStream::GetMediaType(CMediaType* pmt) {
    pmt->InitMediaType();
    pmt->SetType(&MEDIATYPE_Stream);
    pmt->SetSubtype(m_formatOf().picture.bMpeg2 ? &MEDIASUBTYPE_MPEG2_PROGRAM : &MEDIASUBTYPE_MPEG1System);
    pmt->SetFormatType(&GUID_NULL);
    pmt->SetVariableSize();
    return S_OK;
}

// A larger request from downstream is kept, and the allocator's answer is checked because it may
// grant less than was asked.
HRESULT CSimLiveMpegStream::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) {
    if (pRequest->cBuffers < 4) pRequest->cBuffers = 4;
    if (pRequest->cbBuffer < c_cbBuffer) pRequest->cbBuffer = c_cbBuffer;
    if (pRequest->cbAlign < 1) pRequest->cbAlign = 1;
    ALLOCATOR_PROPERTIES actual;
    HRESULT hr = pAlloc->SetProperties(pRequest, &actual);
    if (FAILED(hr)) return hr;
    return actual.cbBuffer < c_cbBuffer ? E_FAIL : S_OK;
}

// Each run takes the encoder settings in force and starts a new stream.
HRESULT CSimLiveMpegStream::OnThreadStartPlay() {
    const LiveStreamFormat format = m_formatOf();
    m_format = format.picture;
    m_bSound = format.bSound;
    if (m_bSound) m_tone.Start(format.dwAudioRate);
    m_lFrame = 0;
    // Set here so that the first IsReadyToDeliver of a running filter logs the stream and starts
    // the clock.
    m_bHeld = true;
    return S_OK;
}

// The stream's clock starts with the run; a pause holds it back and the run
// after goes on from the picture due.
BOOL CSimLiveMpegStream::IsReadyToDeliver() {
    // Held data leaves m_bHeld alone, so unlike a pause it does not restart the clock.
    if (m_pDevice->DataHeld()) return FALSE;
    if (!m_pFilter->IsRunning()) {
        if (m_lFrame > 0) m_bHeld = true;
        return FALSE;
    }
    if (m_bHeld && m_lFrame == 0)
        m_pDevice->Log(m_strPin + ": " + (m_format.bMpeg2 ? "MPEG-2 " : "MPEG-1 ") + std::to_string(m_format.nWidth) +
                       "x" + std::to_string(m_format.nHeight) +
                       (m_bSound ? " with sound at " + std::to_string(m_tone.Rate()) + " Hz" : " without sound"));
    // Restarting at m_lFrame keeps the pause out of the picture numbers. Frame times are in 100 ns
    // units: 333667 is 1001/30000 s, 400000 is 1/25 s.
    if (m_bHeld) m_clock.Start(m_lFrame, m_format.b30Fps ? 333667 : 400000);
    m_bHeld = false;
    return TRUE;
}

HRESULT SimLiveMpegCueState(CBaseFilter* pFilter, HRESULT hrState, FILTER_STATE state) {
    if (hrState != S_OK || state != State_Paused) return hrState;
    for (int i = 0; i < pFilter->GetPinCount(); i++)
        if (dynamic_cast<CSimLiveMpegStream*>(pFilter->GetPin(i))) return VFW_S_CANT_CUE;
    return hrState;
}

// One picture of the live test card with the sound of its time.
HRESULT CSimLiveMpegStream::FillBuffer(IMediaSample* pSample) {
    CSimCaptureDevice& device = *m_pDevice;
    LONG limit = device.FrameLimit();
    // m_lFrame is the number of the next picture: with a limit of 5, pictures 0 to 4 go out and
    // the call after them returns S_FALSE.
    if (limit > 0 && m_lFrame >= limit) return S_FALSE;
    const ULONGLONG ullFrame = m_format.b30Fps ? 3003 : 3600;  // 90 kHz units
    // The picture due; a stream of a fixed number of pictures keeps every one.
    m_lFrame = LONG(m_clock.Next(m_lFrame - 1, limit > 0));

    // Rows are padded to a multiple of 4 bytes: 354 pixels take 1062 bytes and a stride of 1064.
    const int nStride = (m_format.nWidth * 3 + 3) & ~3;
    m_rgb.resize(size_t(nStride) * size_t(m_format.nHeight));
    device.DrawPicture(m_lFrame, m_rgb.data(), m_format.nWidth, m_format.nHeight);

    m_es.clear();
    mpegdc::EncodePicture(m_format, m_rgb.data(), nStride, int(m_lFrame), &m_es);
    const mpegdc::CProgramStreamWriter writer(m_format.bMpeg2);
    const ULONGLONG ullScr = ullFrame * ULONGLONG(m_lFrame);
    m_out.clear();
    writer.AddPacket(mpegdc::c_byVideoStream, m_es.data(), m_es.size(), c_ullStartPts + ullScr, ullScr, &m_out);
    // The sound up to the end of this picture's time, in 90 kHz units.
    for (ULONGLONG ullSent = 0; m_bSound && (ullSent = m_tone.SamplesSent() * 90000 / m_tone.Rate()) < ullScr + ullFrame;) {
        // Frames are added until the sound reaches the picture's end. At 25 frames and 48 kHz a
        // sound frame lasts 2160 units: picture 0 (end 3600) takes those at 0 and 2160, picture 1
        // those at 4320 and 6480. After dropped pictures the loop runs longer and fills the gap.
        const std::vector<BYTE>& frame = m_tone.NextFrame();
        writer.AddPacket(mpegdc::c_byAudioStream, frame.data(), frame.size(), c_ullStartPts + ullSent, ullScr + 1,
                         &m_out);
    }

    BYTE* pData = NULL;
    HRESULT hr = pSample->GetPointer(&pData);
    if (FAILED(hr)) return hr;
    if (LONG(m_out.size()) > pSample->GetSize()) return E_FAIL;
    memcpy(pData, m_out.data(), m_out.size());
    pSample->SetActualDataLength(LONG(m_out.size()));
    pSample->SetTime(NULL, NULL);
    pSample->SetSyncPoint(TRUE);
    ++m_lFrame;
    return S_OK;
}
