#include "McDecoderStandin.h"

#include <dvdmedia.h>

#include <new>

static const int c_nDefaultWidth = 720, c_nDefaultHeight = 480;

CUnknown* CALLBACK CMcVideoDecoderFilter::CreateInstance(LPUNKNOWN, HRESULT* phr) {
    CMcVideoDecoderFilter* p = new (std::nothrow) CMcVideoDecoderFilter(phr);
    if (!p)
        *phr = E_OUTOFMEMORY;
    return p;
}

// The placeholder picture as YUY2 or as bottom-up RGB32 (which renderers
// without YUV support take).
static CMediaType PictureType(int nWidth, int nHeight, BOOL bRgb, REFERENCE_TIME rtFrame = 333667) {
    int nBytes = bRgb ? 4 : 2;
    CMediaType mt;
    mt.SetType(&MEDIATYPE_Video);
    mt.SetSubtype(bRgb ? &MEDIASUBTYPE_RGB32 : &MEDIASUBTYPE_YUY2);
    mt.SetFormatType(&FORMAT_VideoInfo);
    VIDEOINFOHEADER* pvih = (VIDEOINFOHEADER*)mt.AllocFormatBuffer(sizeof(VIDEOINFOHEADER));
    if (pvih) {
        ZeroMemory(pvih, sizeof(*pvih));
        pvih->AvgTimePerFrame = rtFrame;
        pvih->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        pvih->bmiHeader.biWidth = nWidth;
        pvih->bmiHeader.biHeight = nHeight;
        pvih->bmiHeader.biPlanes = 1;
        pvih->bmiHeader.biBitCount = (WORD)(nBytes * 8);
        pvih->bmiHeader.biCompression = bRgb ? BI_RGB : MAKEFOURCC('Y', 'U', 'Y', '2');
        pvih->bmiHeader.biSizeImage = (DWORD)(nWidth * nHeight * nBytes);
    }
    mt.SetSampleSize((ULONG)(nWidth * nHeight * nBytes));
    return mt;
}

CMcVideoDecoderFilter::CMcVideoDecoderFilter(HRESULT* phr)
    : CVendorFilter(L"MainConcept Demo MPEG Video Decoder", CLSID_McMpegVideoDecoder, phr),
      m_nFrame(0),
      m_bMpegInput(FALSE) {
    ZeroMemory(m_adwConfig, sizeof(m_adwConfig));
    m_adwConfig[0] = MC_DECODER_CONFIG_SIZE;
    AddInput(MCVDEC_INPUT_PIN, &MEDIATYPE_Video, phr);
    CVendorOutputPin* pOut = AddOutput(MCVDEC_OUTPUT_PIN, -1, phr);
    if (pOut) {
        pOut->SetFixedType(PictureType(c_nDefaultWidth, c_nDefaultHeight, TRUE));
        pOut->AddFixedType(PictureType(c_nDefaultWidth, c_nDefaultHeight, FALSE));
        pOut->SetBufferSize(c_nDefaultWidth * c_nDefaultHeight * 4);
        pOut->SetFedBy(0);
        pOut->EnableSeekingPassThru();
    }
}

void CMcVideoDecoderFilter::OnInputConnected(CVendorInputPin* pPin) {
    {
        CAutoLock lock(&m_csDecoder);
        m_bMpegInput = FALSE;
    }
    // Pictures of the size and frame time the video's format gives.
    CVendorOutputPin* pOut = Output(0);
    const CMediaType& mt = pPin->CurrentMediaType();
    const VIDEOINFOHEADER* pvih = NULL;
    const VIDEOINFOHEADER2* pvih2 = NULL;
    if ((mt.formattype == FORMAT_VideoInfo || mt.formattype == FORMAT_MPEGVideo) &&
        mt.cbFormat >= sizeof(VIDEOINFOHEADER))
        pvih = (const VIDEOINFOHEADER*)mt.pbFormat;
    else if ((mt.formattype == FORMAT_MPEG2Video || mt.formattype == FORMAT_VideoInfo2) &&
             mt.cbFormat >= sizeof(VIDEOINFOHEADER2))
        pvih2 = (const VIDEOINFOHEADER2*)mt.pbFormat;
    const BITMAPINFOHEADER* pbmi = pvih ? &pvih->bmiHeader : pvih2 ? &pvih2->bmiHeader : NULL;
    REFERENCE_TIME rtFrame = pvih ? pvih->AvgTimePerFrame : pvih2 ? pvih2->AvgTimePerFrame : 0;
    if (!pOut || pOut->IsConnected() || !pbmi)
        return;
    int w = pbmi->biWidth, h = pbmi->biHeight < 0 ? -pbmi->biHeight : pbmi->biHeight;
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096)
        return;
    REFERENCE_TIME rt = rtFrame > 0 ? rtFrame : 333667;
    pOut->SetFixedType(PictureType(w, h, TRUE, rt));
    pOut->AddFixedType(PictureType(w, h, FALSE, rt));
    pOut->SetBufferSize(w * h * 4);
}

STDMETHODIMP CMcVideoDecoderFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (riid == IID_IMcDecoderConfig)
        return GetInterface(static_cast<IMcDecoderConfig*>(this), ppv);
    if (riid == IID_IMcDecoderParams)
        return GetInterface(static_cast<IMcParams*>(this), ppv);
    return CVendorFilter::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CMcVideoDecoderFilter::EnableOutputFormat(DWORD dwFourCC, LONG lOn) {
    char sz[5] = {(char)(dwFourCC & 0xFF), (char)((dwFourCC >> 8) & 0xFF), (char)((dwFourCC >> 16) & 0xFF),
                  (char)(dwFourCC >> 24), 0};
    return Logged("EnableOutputFormat", Forced("EnableOutputFormat"), "%s %ld", sz, lOn);
}

STDMETHODIMP CMcVideoDecoderFilter::GetConfig(DWORD* pRecord) {
    HRESULT hr = Forced("GetConfig");
    if (hr == S_OK && !pRecord)
        hr = E_POINTER;
    if (hr == S_OK && pRecord[0] != MC_DECODER_CONFIG_SIZE)
        hr = E_INVALIDARG;  // the caller names the record's size first
    if (hr == S_OK)
        CopyMemory(pRecord, m_adwConfig, sizeof(m_adwConfig));
    return Logged("GetConfig", hr);
}

STDMETHODIMP CMcVideoDecoderFilter::SetConfig(const DWORD* pRecord) {
    HRESULT hr = Forced("SetConfig");
    if (hr == S_OK && !pRecord)
        hr = E_POINTER;
    if (hr == S_OK && pRecord[0] != MC_DECODER_CONFIG_SIZE)
        hr = E_INVALIDARG;
    if (hr == S_OK)
        CopyMemory(m_adwConfig, pRecord, sizeof(m_adwConfig));
    return Logged("SetConfig", hr, "%lu", pRecord ? pRecord[4] : 0UL);
}

STDMETHODIMP CMcVideoDecoderFilter::SetParameter(LONG lId, LONG lValue) {
    return Logged("SetParameter", Forced("SetParameter"), "%ld %ld", lId, lValue);
}

// Each run from the stopped state decodes a new stream: a picture the last
// run left half made is dropped here, not completed by the new stream's
// first bytes and sent with the old stream's time (a renderer then held it,
// and everything upstream, until the new stream reached that time). The
// stop's own reset does not cover it: a sample the streaming thread was
// already handing in when the stop came can be fed after that reset.
STDMETHODIMP CMcVideoDecoderFilter::Pause() {
    CAutoLock lock(&m_csFilter);
    if (IsStopped()) {
        CAutoLock decoder(&m_csDecoder);
        m_decoder.Reset();
    }
    return CVendorFilter::Pause();
}

STDMETHODIMP CMcVideoDecoderFilter::Stop() {
    {
        CAutoLock lock(&m_csDecoder);
        m_decoder.Reset();
    }
    return CVendorFilter::Stop();
}

HRESULT CMcVideoDecoderFilter::OnReceive(CVendorInputPin* pPin, IMediaSample* pSample) {
    CVendorOutputPin* pOut = Output(0);
    if (!pOut->IsConnected())
        return S_OK;
    AM_SAMPLE2_PROPERTIES* pProps = pPin->SampleProps();
    const BOOL bTimed = (pProps->dwSampleFlags & AM_SAMPLE_TIMEVALID) != 0;
    const REFERENCE_TIME* prtStop = (pProps->dwSampleFlags & AM_SAMPLE_STOPVALID) ? &pProps->tStop : NULL;
    BYTE* pIn = NULL;
    int nPictures = 0;
    BOOL bDecoding = FALSE;
    int64_t alTimes[16];
    {
        CAutoLock lock(&m_csDecoder);
        if (SUCCEEDED(pSample->GetPointer(&pIn)) && pIn)
            nPictures = m_decoder.Feed(pIn, (size_t)pSample->GetActualDataLength(),
                                       bTimed ? pProps->tStart : AV_NOPTS_VALUE, alTimes, 16);
        // MPEG video sends nothing until its first picture is whole: the
        // samples before it carry parts of that picture, and a placeholder
        // sent for them would be shown as the stream's first picture (and
        // held by a paused renderer while the rest of the file waits). A run
        // started within the stream (a seek) reaches its next sequence
        // header later: its samples before it send nothing either.
        m_bMpegInput = m_bMpegInput || m_decoder.SawSequenceHeader();
        bDecoding = m_decoder.HasPicture() || m_bMpegInput;
    }
    if (!bDecoding)
        return DeliverPicture(FALSE, bTimed ? &pProps->tStart : NULL, bTimed ? prtStop : NULL);
    // Each picture completed by this sample, with the time of the sample that began it.
    for (int i = 0; i < nPictures; i++) {
        const REFERENCE_TIME rtStart = i < 16 ? alTimes[i] : AV_NOPTS_VALUE;
        HRESULT hr = DeliverPicture(TRUE, rtStart != AV_NOPTS_VALUE ? &rtStart : NULL, NULL);
        if (hr != S_OK)
            return hr;
    }
    return S_OK;
}

HRESULT CMcVideoDecoderFilter::DeliverPicture(BOOL bDecoded, const REFERENCE_TIME* prtStart,
                                              const REFERENCE_TIME* prtStop) {
    CVendorOutputPin* pOut = Output(0);
    const CMediaType& mt = pOut->CurrentMediaType();
    const VIDEOINFOHEADER* pvih = (const VIDEOINFOHEADER*)mt.Format();
    if (!pvih)
        return E_UNEXPECTED;
    int w = pvih->bmiHeader.biWidth, h = pvih->bmiHeader.biHeight < 0 ? -pvih->bmiHeader.biHeight
                                                                        : pvih->bmiHeader.biHeight;
    IMediaSample* pSample = NULL;
    HRESULT hr = pOut->GetDeliveryBuffer(&pSample, NULL, NULL, 0);
    if (FAILED(hr))
        return hr;
    BYTE* pb = NULL;
    pSample->GetPointer(&pb);
    BOOL bRgb = *mt.Subtype() == MEDIASUBTYPE_RGB32;
    long cbLine = (long)w * (bRgb ? 4 : 2);
    long cb = cbLine * h;
    if (cb > pSample->GetSize())
        cb = pSample->GetSize();
    if (bDecoded && cb == cbLine * h) {
        CAutoLock lock(&m_csDecoder);
        m_decoder.Draw(pb, w, h, bRgb != FALSE);
    } else {
        int bar = (int)((m_nFrame++ * 8) % (h > 16 ? h - 16 : 1));
        for (long i = 0; i + 3 < cb; i += 4) {
            int y = (int)(i / cbLine);
            BYTE l = y >= bar && y < bar + 16 ? 235 : 128;
            if (bRgb) {
                pb[i] = pb[i + 1] = pb[i + 2] = l;
                pb[i + 3] = 0;
            } else {
                pb[i] = l;
                pb[i + 1] = 128;
                pb[i + 2] = l;
                pb[i + 3] = 128;
            }
        }
    }
    pSample->SetActualDataLength(cb);
    pSample->SetSyncPoint(TRUE);
    if (prtStart) {
        REFERENCE_TIME rtStart = *prtStart, rtStop = prtStop ? *prtStop : 0;
        pSample->SetTime(&rtStart, prtStop ? &rtStop : NULL);
    }
    hr = pOut->Deliver(pSample);
    pSample->Release();
    return hr;
}
