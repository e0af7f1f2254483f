#include "McEncoderStandin.h"

#include <string.h>

#include <new>

#include "MpegDcPicture.h"
#include "ProgramStream.h"

static const size_t c_cbPiece = 32 * 1024;

STDMETHODIMP CMcParamsObject::QueryInterface(REFIID riid, void** ppv) {
    return m_pOwner->GetOwner()->QueryInterface(riid, ppv);
}
STDMETHODIMP_(ULONG) CMcParamsObject::AddRef() { return m_pOwner->GetOwner()->AddRef(); }
STDMETHODIMP_(ULONG) CMcParamsObject::Release() { return m_pOwner->GetOwner()->Release(); }
STDMETHODIMP CMcParamsObject::Reserved3() { return E_NOTIMPL; }
STDMETHODIMP CMcParamsObject::SetParameter(LONG lId, LONG lValue) {
    return m_pOwner->SetParameter(m_pszPrefix, lId, lValue);
}

CUnknown* CALLBACK CMcEncoderFilter::CreateInstance(LPUNKNOWN, HRESULT* phr) {
    CMcEncoderFilter* p = new (std::nothrow) CMcEncoderFilter(phr);
    if (!p)
        *phr = E_OUTOFMEMORY;
    return p;
}

CMcEncoderFilter::CMcEncoderFilter(HRESULT* phr)
    : CVendorFilter(L"MainConcept Demo MPEG Encoder", CLSID_McMpegEncoder, phr),
      m_videoParams(this, "Video"),
      m_audioParams(this, "Audio"),
      m_nClipPos(0),
      m_lPicture(0),
      m_ullAudioSent(0) {
    AddInput(MCENC_VIDEO_INPUT_PIN, &MEDIATYPE_Video, phr);
    AddInput(MCENC_AUDIO_INPUT_PIN, &MEDIATYPE_Audio, phr);
    CVendorOutputPin* pOut = AddOutput(MCENC_OUTPUT_PIN, -1, phr);
    if (pOut) {
        CMediaType mt;
        mt.SetType(&MEDIATYPE_Stream);
        mt.SetSubtype(&MEDIASUBTYPE_MPEG2_PROGRAM);
        mt.SetFormatType(&FORMAT_None);
        pOut->SetFixedType(mt);
        pOut->SetBufferSize((long)c_cbPiece);
    }
}

CMcEncoderFilter::~CMcEncoderFilter() {}

STDMETHODIMP CMcEncoderFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (riid == IID_IMcVideoSettings)
        return GetInterface(static_cast<IMcVideoSettings*>(this), ppv);
    if (riid == IID_IMcAudioSettings)
        return GetInterface(static_cast<IMcAudioSettings*>(this), ppv);
    if (riid == IID_IMcMuxSettings)
        return GetInterface(static_cast<IMcMuxSettings*>(this), ppv);
    if (riid == IID_IFileSinkFilter)
        return GetInterface(static_cast<IFileSinkFilter*>(this), ppv);
    if (riid == IID_IMcVideoParams)
        return GetInterface(static_cast<IMcParams*>(&m_videoParams), ppv);
    if (riid == IID_IMcAudioParams)
        return GetInterface(static_cast<IMcParams*>(&m_audioParams), ppv);
    return CVendorFilter::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CMcEncoderFilter::SetParameter(const char* pszPrefix, LONG lId, LONG lValue) {
    std::string method = std::string(pszPrefix) + "SetParameter";
    return Logged(method.c_str(), Forced(method.c_str()), "%ld %ld", lId, lValue);
}

template <class T>
static T At(const BYTE* pBlock, size_t offset) {
    T v;
    memcpy(&v, pBlock + offset, sizeof(v));
    return v;
}

STDMETHODIMP CMcEncoderFilter::GetDefaults(LONG lStreamType, LONG lPal, BYTE* pBlock) {
    HRESULT hr = Forced("VideoGetDefaults");
    if (hr == S_OK && !pBlock)
        hr = E_POINTER;
    if (hr == S_OK && (lStreamType < MC_STREAM_MPEG1 || lStreamType > MC_STREAM_DVD))
        hr = E_INVALIDARG;
    if (hr == S_OK)
        for (size_t i = 0; i < MC_VIDEO_SETTINGS_SIZE; i++) pBlock[i] = (BYTE)(i * 7 + 16 * lStreamType + lPal);
    return Logged("VideoGetDefaults", hr, "%ld %ld", lStreamType, lPal);
}

STDMETHODIMP CMcEncoderFilter::SetSettings(const BYTE* pBlock) {
    HRESULT hr = Forced("VideoSetSettings");
    if (hr == S_OK && !pBlock)
        hr = E_POINTER;
    if (!pBlock)
        return Logged("VideoSetSettings", hr);
    return Logged("VideoSetSettings", hr, "vcd=%d avg=%.0f max=%.0f size=%dx%d mode=%d avg2=%.0f", At<INT32>(pBlock, MC_VS_VCD_FLAG),
                  At<double>(pBlock, MC_VS_AVERAGE_RATE), At<double>(pBlock, MC_VS_MAXIMUM_RATE),
                  At<INT32>(pBlock, MC_VS_WIDTH), At<INT32>(pBlock, MC_VS_HEIGHT), (pBlock[MC_VS_MODE_BYTE] >> 1) & 15,
                  At<double>(pBlock, MC_VS_AVERAGE_RATE2));
}

STDMETHODIMP CMcEncoderFilter::GetDefaults(LONG lStreamType, DWORD* pRecord) {
    HRESULT hr = Forced("AudioGetDefaults");
    if (hr == S_OK && !pRecord)
        hr = E_POINTER;
    if (hr == S_OK && (lStreamType < MC_STREAM_MPEG1 || lStreamType > MC_STREAM_DVD))
        hr = E_INVALIDARG;
    if (hr == S_OK)
        for (int i = 0; i < MC_AUDIO_SETTINGS_WORDS; i++) pRecord[i] = 0x100 * (DWORD)lStreamType + (DWORD)i;
    return Logged("AudioGetDefaults", hr, "%ld", lStreamType);
}

STDMETHODIMP CMcEncoderFilter::SetSettings(const DWORD* pRecord) {
    HRESULT hr = Forced("AudioSetSettings");
    if (hr == S_OK && !pRecord)
        hr = E_POINTER;
    if (!pRecord)
        return Logged("AudioSetSettings", hr);
    return Logged("AudioSetSettings", hr, "%lu %lu %lu %lu", pRecord[0], pRecord[1], pRecord[2], pRecord[3]);
}

STDMETHODIMP CMcEncoderFilter::SetStreamType(LONG lStreamType) {
    return Logged("MuxSetStreamType", Forced("MuxSetStreamType"), "%ld", lStreamType);
}

STDMETHODIMP CMcEncoderFilter::SetFileName(LPCOLESTR pszFileName, const AM_MEDIA_TYPE*) {
    HRESULT hr = Forced("SetFileName");
    if (hr == S_OK && !pszFileName)
        hr = E_POINTER;
    if (hr == S_OK)
        m_strFile = pszFileName;
    return Logged("SetFileName", hr);
}

STDMETHODIMP CMcEncoderFilter::GetCurFile(LPOLESTR* ppszFileName, AM_MEDIA_TYPE* pmt) {
    if (!ppszFileName)
        return E_POINTER;
    size_t cb = (m_strFile.size() + 1) * sizeof(WCHAR);
    *ppszFileName = (LPOLESTR)CoTaskMemAlloc(cb);
    if (!*ppszFileName)
        return E_OUTOFMEMORY;
    CopyMemory(*ppszFileName, m_strFile.c_str(), cb);
    if (pmt)
        ZeroMemory(pmt, sizeof(*pmt));
    return S_OK;
}

// The clip is read again each time the filter leaves the stopped state.
STDMETHODIMP CMcEncoderFilter::Pause() {
    CAutoLock lock(&m_csFilter);
    if (m_State == State_Stopped) {
        CAutoLock lockReceive(&Input(0)->m_csReceive);
        m_clip.clear();
        m_nClipPos = 0;
        m_lPicture = 0;
        m_ullAudioSent = 0;
        char szPath[MAX_PATH];
        DWORD cch = GetEnvironmentVariableA("KAV_VENDOR_CLIP", szPath, sizeof(szPath));
        if (cch > 0 && cch < sizeof(szPath)) {
            HANDLE hFile = CreateFileA(szPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
            if (hFile != INVALID_HANDLE_VALUE) {
                LARGE_INTEGER size;
                if (GetFileSizeEx(hFile, &size) && size.QuadPart > 0 && size.QuadPart < 256 * 1024 * 1024) {
                    m_clip.resize((size_t)size.QuadPart);
                    DWORD cbDone = 0;
                    if (!ReadFile(hFile, m_clip.data(), (DWORD)m_clip.size(), &cbDone, NULL) ||
                        cbDone != m_clip.size())
                        m_clip.clear();
                }
                CloseHandle(hFile);
            }
        }
        if (m_clip.empty())
            Logged("NoClip", S_FALSE);
    }
    return CVendorFilter::Pause();
}

HRESULT CMcEncoderFilter::EncodeReceivedPicture(CVendorInputPin* pPin, IMediaSample* pSample) {
    const CMediaType& mt = pPin->CurrentMediaType();
    if (mt.formattype != FORMAT_VideoInfo || mt.cbFormat < sizeof(VIDEOINFOHEADER) || !mt.pbFormat)
        return S_OK;
    const BITMAPINFOHEADER& bmi = reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat)->bmiHeader;
    mpegdc::PixelLayout layout;
    int cbPixel;
    if (mt.subtype == MEDIASUBTYPE_YUY2) layout = mpegdc::LAYOUT_YUY2, cbPixel = 2;
    else if (mt.subtype == MEDIASUBTYPE_UYVY) layout = mpegdc::LAYOUT_UYVY, cbPixel = 2;
    else if (mt.subtype == MEDIASUBTYPE_RGB24) layout = mpegdc::LAYOUT_RGB24, cbPixel = 3;
    else if (mt.subtype == MEDIASUBTYPE_RGB32) layout = mpegdc::LAYOUT_RGB32, cbPixel = 4;
    else return S_OK;
    const long cx = bmi.biWidth, cy = bmi.biHeight < 0 ? -bmi.biHeight : bmi.biHeight;
    // RGB rows go bottom up unless the height is negative; YUV rows top down.
    const bool bBottomUp = (layout == mpegdc::LAYOUT_RGB24 || layout == mpegdc::LAYOUT_RGB32) && bmi.biHeight > 0;
    const long cbRow = ((cx * cbPixel) + 3) & ~3L;
    BYTE* pIn = NULL;
    if (cx < 16 || cy < 16 || FAILED(pSample->GetPointer(&pIn)) || pSample->GetActualDataLength() < cbRow * cy)
        return S_OK;
    mpegdc::PictureFormat format;
    format.nWidth = int(cx & ~15L);
    format.nHeight = int(cy & ~15L);
    format.b30Fps = cy == 480;
    const int nStride = (format.nWidth * 3 + 3) & ~3;
    m_rgb.resize(size_t(nStride) * size_t(format.nHeight));
    std::vector<BYTE> row(size_t(cx) * 3);
    for (int y = 0; y < format.nHeight; ++y) {  // y counts bottom up in the picture encoded
        const long nTopRow = cy - 1 - y;
        const BYTE* pRow = pIn + size_t(bBottomUp ? cy - 1 - nTopRow : nTopRow) * size_t(cbRow);
        mpegdc::RowToRgb(pRow, layout, cx, row.data(), 3);
        memcpy(&m_rgb[size_t(y) * size_t(nStride)], row.data(), size_t(format.nWidth) * 3);
    }
    m_es.clear();
    mpegdc::EncodePicture(format, m_rgb.data(), nStride, int(m_lPicture), &m_es);
    const ULONGLONG ullFrame = format.b30Fps ? 3003 : 3600, ullStartPts = 90000 / 2;
    const ULONGLONG ullScr = ullFrame * ULONGLONG(m_lPicture++);
    const ULONGLONG ullAudioFrame = ULONGLONG(mpegdc::c_nAudioFrameSamples) * 90000 / mpegdc::c_dwAudioRate;
    const mpegdc::CProgramStreamWriter writer(true);
    static const std::vector<BYTE> silence = mpegdc::SilentAudioFrame();
    m_out.clear();
    writer.AddPacket(mpegdc::c_byVideoStream, m_es.data(), m_es.size(), ullStartPts + ullScr, ullScr, &m_out);
    for (; m_ullAudioSent < ullScr + ullFrame; m_ullAudioSent += ullAudioFrame)
        writer.AddPacket(mpegdc::c_byAudioStream, silence.data(), silence.size(), ullStartPts + m_ullAudioSent,
                         ullScr + 1, &m_out);
    HRESULT hr = S_OK;
    for (size_t nPos = 0; nPos < m_out.size() && hr == S_OK; nPos += c_cbPiece) {
        size_t cb = m_out.size() - nPos < c_cbPiece ? m_out.size() - nPos : c_cbPiece;
        hr = Output(0)->DeliverBytes(m_out.data() + nPos, (long)cb, NULL);
    }
    return hr == S_OK || !Output(0)->IsConnected() ? S_OK : hr;
}

HRESULT CMcEncoderFilter::OnReceive(CVendorInputPin* pPin, IMediaSample* pSample) {
    if (pPin->Index() != 0) return S_OK;  // sound is taken in; the stream carries its own
    if (m_clip.empty()) return EncodeReceivedPicture(pPin, pSample);
    size_t cb = m_clip.size() - m_nClipPos;
    if (cb > c_cbPiece)
        cb = c_cbPiece;
    HRESULT hr = Output(0)->DeliverBytes(m_clip.data() + m_nClipPos, (long)cb, NULL);
    m_nClipPos += cb;
    if (m_nClipPos >= m_clip.size())
        m_nClipPos = 0;
    return hr == S_OK || !Output(0)->IsConnected() ? S_OK : hr;
}

HRESULT CMcEncoderFilter::OnEndOfStream(CVendorInputPin* pPin) {
    if (pPin->Index() == 0 && Output(0)->IsConnected())
        Output(0)->DeliverEndOfStream();
    return S_OK;
}
