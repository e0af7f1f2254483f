#include "SimBoxStreams.h"

#include <cstring>
#include <string>

#include "ProgramStream.h"
#include "SimAudioStream.h"
#include "SimVideoCapture.h"
#include "transports/SimEncoderSet.h"

namespace {

const LONG c_cbBuffer = 256 * 1024;
const ULONGLONG c_ullStartPts = 18000;  // 0.2 s of decoder delay
const ULONGLONG c_ullAudioFrame = 90000ULL * mpegdc::c_nAudioFrameSamples / mpegdc::c_dwAudioRate;

bool IsNtscLike(LONG standard) {
    return (standard & (AnalogVideo_NTSC_M | AnalogVideo_NTSC_M_J | AnalogVideo_NTSC_433 | AnalogVideo_PAL_M |
                        AnalogVideo_PAL_60)) != 0;
}

class CBoxExtras : public CCaptureExtras {
public:
    CBoxExtras(CSimVideoCapture* pFilter, HRESULT* phr) {
        if (lstrcmpW(pFilter->Device().Family().pszCapture, L"Orvanta PlenarBox") == 0) {
            new CSimVideoStream(phr, pFilter, L"Video Preview", PIN_CATEGORY_CAPTURE);
            new CSimAudioStream(phr, pFilter, L"Audio Preview");
        }
        new CSimBoxMpegStream(phr, pFilter);
    }
    HRESULT Query(REFIID, void**) override { return E_NOINTERFACE; }
    BOOL MadePins() const override { return TRUE; }
};

}  // namespace

CCaptureExtras* CreateBoxExtras(CSimVideoCapture* pFilter, HRESULT* phr) { return new CBoxExtras(pFilter, phr); }

CSimBoxMpegStream::CSimBoxMpegStream(HRESULT* phr, CSimVideoCapture* pFilter)
    : CSourceStream(TEXT("Simulated box MPEG pin"), phr, pFilter, L"Mpeg Out"),
      m_pCapture(pFilter),
      m_silence(mpegdc::SilentAudioFrame()) {}

mpegdc::PictureFormat CSimBoxMpegStream::FormatOf(CSimCaptureDevice& device) {
    simhw::CSimEncoderSet& settings = device.Card().EncoderSet();
    DWORD dwStreamType = 10, dwResolution = 0;
    settings.CurrentValue(0, &dwStreamType);
    settings.CurrentValue(3, &dwResolution);
    const bool b525 = IsNtscLike(device.Standard());
    mpegdc::PictureFormat f;
    f.bMpeg2 = dwStreamType != 2 && dwStreamType != 11;
    f.b30Fps = b525;
    f.nHeight = b525 ? 480 : 576;
    switch (dwResolution) {
    case 1: f.nWidth = 480; break;
    case 2:
        f.nWidth = 352;
        f.nHeight /= 2;
        break;
    case 3: f.nWidth = 352; break;
    case 4: f.nWidth = 640; break;
    default: f.nWidth = 720; break;
    }
    return f;
}

HRESULT CSimBoxMpegStream::CheckMediaType(const CMediaType* pmt) {
    if (*pmt->Type() != MEDIATYPE_Stream) return E_INVALIDARG;
    return *pmt->Subtype() == MEDIASUBTYPE_MPEG2_PROGRAM || *pmt->Subtype() == MEDIASUBTYPE_MPEG1System ? S_OK
                                                                                                         : E_INVALIDARG;
}

// The kind the encoder is set to now.
HRESULT CSimBoxMpegStream::GetMediaType(CMediaType* pmt) {
    pmt->InitMediaType();
    pmt->SetType(&MEDIATYPE_Stream);
    pmt->SetSubtype(FormatOf(m_pCapture->Device()).bMpeg2 ? &MEDIASUBTYPE_MPEG2_PROGRAM : &MEDIASUBTYPE_MPEG1System);
    pmt->SetFormatType(&GUID_NULL);
    pmt->SetVariableSize();
    return S_OK;
}

HRESULT CSimBoxMpegStream::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) {
    if (pRequest->cBuffers < 4) pRequest->cBuffers = 4;
    if (pRequest->cbBuffer < c_cbBuffer) pRequest->cbBuffer = c_cbBuffer;
    if (pRequest->cbAlign < 1) pRequest->cbAlign = 1;
    ALLOCATOR_PROPERTIES actual;
    HRESULT hr = pAlloc->SetProperties(pRequest, &actual);
    if (FAILED(hr)) return hr;
    return actual.cbBuffer < c_cbBuffer ? E_FAIL : S_OK;
}

// Each run takes the encoder settings in force and starts a new stream.
HRESULT CSimBoxMpegStream::OnThreadStartPlay() {
    m_format = FormatOf(m_pCapture->Device());
    m_lFrame = 0;
    m_ullAudioSent = 0;
    m_dwStartTick = GetTickCount();
    m_pCapture->Device().Log(std::string("Mpeg Out: ") + (m_format.bMpeg2 ? "MPEG-2 " : "MPEG-1 ") +
                             std::to_string(m_format.nWidth) + "x" + std::to_string(m_format.nHeight));
    return S_OK;
}

// One picture of the live test card with the sound of its time.
HRESULT CSimBoxMpegStream::FillBuffer(IMediaSample* pSample) {
    CSimCaptureDevice& device = m_pCapture->Device();
    LONG limit = device.FrameLimit();
    if (limit > 0 && m_lFrame >= limit) return S_FALSE;
    const ULONGLONG ullFrame = m_format.b30Fps ? 3003 : 3600;  // 90 kHz units
    DWORD dueMs = DWORD(ULONGLONG(m_lFrame) * ullFrame / 90);
    DWORD elapsed = GetTickCount() - m_dwStartTick;
    if (elapsed < dueMs) Sleep(dueMs - elapsed);

    const int nStride = (m_format.nWidth * 3 + 3) & ~3;
    m_rgb.resize(size_t(nStride) * size_t(m_format.nHeight));
    device.DrawPicture(m_lFrame, m_rgb.data(), m_format.nWidth, m_format.nHeight);

    m_es.clear();
    mpegdc::EncodePicture(m_format, m_rgb.data(), nStride, int(m_lFrame), &m_es);
    const mpegdc::CProgramStreamWriter writer(m_format.bMpeg2);
    const ULONGLONG ullScr = ullFrame * ULONGLONG(m_lFrame);
    m_out.clear();
    writer.AddPacket(mpegdc::c_byVideoStream, m_es.data(), m_es.size(), c_ullStartPts + ullScr, ullScr, &m_out);
    for (; m_ullAudioSent < ullScr + ullFrame; m_ullAudioSent += c_ullAudioFrame)
        writer.AddPacket(mpegdc::c_byAudioStream, m_silence.data(), m_silence.size(), c_ullStartPts + m_ullAudioSent,
                         ullScr + 1, &m_out);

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
