#include "McEncoderStandin.h"

#include <string.h>

#include <dvdmedia.h>

#include <new>

#include "ProgramStream.h"

static const size_t c_cbPiece = 256 * 1024;
static const ULONGLONG c_ullStartPts = 18000;  // 0.2 s of decoder delay
static const ULONGLONG c_ullAudioFrame = 90000ULL * mpegdc::c_nAudioFrameSamples / mpegdc::c_dwAudioRate;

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
      m_lStreamType(MC_STREAM_MPEG2),
      m_nSetWidth(0),
      m_nSetHeight(0),
      m_nInWidth(0),
      m_nInHeight(0),
      m_nInStride(0),
      m_bInTopDown(FALSE),
      m_inLayout(mpegdc::LAYOUT_YUY2),
      m_lFrame(0),
      m_ullAudioSent(0),
      m_silence(mpegdc::SilentAudioFrame()) {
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
    if (hr == S_OK) {
        CAutoLock lock(&m_csFilter);
        m_nSetWidth = At<INT32>(pBlock, MC_VS_WIDTH);
        m_nSetHeight = At<INT32>(pBlock, MC_VS_HEIGHT);
    }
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
    HRESULT hr = Forced("MuxSetStreamType");
    if (hr == S_OK && (lStreamType < MC_STREAM_MPEG1 || lStreamType > MC_STREAM_DVD))
        hr = E_INVALIDARG;
    if (hr == S_OK) {
        CAutoLock lock(&m_csFilter);
        m_lStreamType = lStreamType;
    }
    return Logged("MuxSetStreamType", hr, "%ld", lStreamType);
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

// A size the encoder takes: whole macroblocks, 16 to 4096.
static int MacroblockSize(int n) {
    n = n < 0 ? -n : n;
    n &= ~15;
    return n < 16 ? 16 : n > 4096 ? 4096 : n;
}

void CMcEncoderFilter::StartStream() {
    m_nInWidth = m_nInHeight = m_nInStride = 0;
    const CMediaType& mt = Input(0)->CurrentMediaType();
    const BITMAPINFOHEADER* pbmi = NULL;
    REFERENCE_TIME rtFrame = 0;
    if (mt.formattype == FORMAT_VideoInfo && mt.cbFormat >= sizeof(VIDEOINFOHEADER)) {
        pbmi = &((const VIDEOINFOHEADER*)mt.pbFormat)->bmiHeader;
        rtFrame = ((const VIDEOINFOHEADER*)mt.pbFormat)->AvgTimePerFrame;
    } else if (mt.formattype == FORMAT_VideoInfo2 && mt.cbFormat >= sizeof(VIDEOINFOHEADER2)) {
        pbmi = &((const VIDEOINFOHEADER2*)mt.pbFormat)->bmiHeader;
        rtFrame = ((const VIDEOINFOHEADER2*)mt.pbFormat)->AvgTimePerFrame;
    }
    int nBytes = 0;
    if (mt.subtype == MEDIASUBTYPE_YUY2 || mt.subtype == MEDIASUBTYPE_YUYV) {
        m_inLayout = mpegdc::LAYOUT_YUY2, nBytes = 2;
    } else if (mt.subtype == MEDIASUBTYPE_UYVY) {
        m_inLayout = mpegdc::LAYOUT_UYVY, nBytes = 2;
    } else if (mt.subtype == MEDIASUBTYPE_RGB24) {
        m_inLayout = mpegdc::LAYOUT_RGB24, nBytes = 3;
    } else if (mt.subtype == MEDIASUBTYPE_RGB32) {
        m_inLayout = mpegdc::LAYOUT_RGB32, nBytes = 4;
    }
    if (pbmi && nBytes && pbmi->biWidth > 0 && pbmi->biWidth <= 4096 && pbmi->biHeight != 0 &&
        pbmi->biHeight >= -4096 && pbmi->biHeight <= 4096) {
        m_nInWidth = pbmi->biWidth;
        m_nInHeight = pbmi->biHeight < 0 ? -pbmi->biHeight : pbmi->biHeight;
        m_nInStride = (m_nInWidth * nBytes + 3) & ~3;
        // YUV pictures run top-down; RGB ones bottom-up unless the height is negative.
        m_bInTopDown = nBytes == 2 || pbmi->biHeight < 0;
    }
    const int nWidth = m_nSetWidth > 0 ? m_nSetWidth : m_nInWidth > 0 ? m_nInWidth : 720;
    const int nHeight = m_nSetHeight > 0 ? m_nSetHeight : m_nInHeight > 0 ? m_nInHeight : 576;
    m_format.nWidth = MacroblockSize(nWidth);
    m_format.nHeight = MacroblockSize(nHeight);
    m_format.bMpeg2 = m_lStreamType != MC_STREAM_MPEG1 && m_lStreamType != MC_STREAM_VCD;
    // 29.97 frames a second for the input's frame time, else for 525-line sizes.
    m_format.b30Fps = rtFrame > 0 ? rtFrame < 370000 : (nHeight == 240 || nHeight == 480);
    m_lFrame = 0;
    m_ullAudioSent = 0;
    m_rgb.assign(size_t((m_format.nWidth * 3 + 3) & ~3) * size_t(m_format.nHeight), 0x80);
    Logged("Stream", S_OK, "%s %dx%d %s", m_format.bMpeg2 ? "MPEG-2" : "MPEG-1", m_format.nWidth, m_format.nHeight,
           m_format.b30Fps ? "29.97" : "25");
}

// Each run starts a new stream with the settings in force.
STDMETHODIMP CMcEncoderFilter::Pause() {
    CAutoLock lock(&m_csFilter);
    if (m_State == State_Stopped) {
        CAutoLock lockReceive(&Input(0)->m_csReceive);
        StartStream();
    }
    return CVendorFilter::Pause();
}

BOOL CMcEncoderFilter::TakePicture(IMediaSample* pSample) {
    BYTE* pIn = NULL;
    if (m_nInWidth <= 0 || FAILED(pSample->GetPointer(&pIn)) || !pIn)
        return FALSE;
    if (pSample->GetActualDataLength() < m_nInStride * m_nInHeight)
        return FALSE;
    const int nStride = (m_format.nWidth * 3 + 3) & ~3;
    m_row.resize(size_t(m_nInWidth) * 3);
    int nLastRow = -1;
    // Nearest input pixel for each output pixel; rows counted bottom-up.
    for (int y = 0; y < m_format.nHeight; y++) {
        int nInRow = int((long long)y * m_nInHeight / m_format.nHeight);
        if (nInRow != nLastRow) {
            int nMemRow = m_bInTopDown ? m_nInHeight - 1 - nInRow : nInRow;
            mpegdc::RowToRgb(pIn + size_t(nMemRow) * size_t(m_nInStride), m_inLayout, m_nInWidth, m_row.data(), 3);
            nLastRow = nInRow;
        }
        BYTE* pOut = m_rgb.data() + size_t(y) * size_t(nStride);
        for (int x = 0; x < m_format.nWidth; x++) {
            const BYTE* p = m_row.data() + size_t((long long)x * m_nInWidth / m_format.nWidth) * 3;
            pOut[3 * x] = p[0], pOut[3 * x + 1] = p[1], pOut[3 * x + 2] = p[2];
        }
    }
    return TRUE;
}

HRESULT CMcEncoderFilter::SendBytes(const std::vector<BYTE>& bytes) {
    for (size_t nDone = 0; nDone < bytes.size();) {
        size_t cb = bytes.size() - nDone < c_cbPiece ? bytes.size() - nDone : c_cbPiece;
        HRESULT hr = Output(0)->DeliverBytes(bytes.data() + nDone, (long)cb, NULL);
        if (hr != S_OK)
            return hr;
        nDone += cb;
    }
    return S_OK;
}

// One picture of the input (the last one again when a sample cannot be
// read) with the sound of its time.
HRESULT CMcEncoderFilter::OnReceive(CVendorInputPin* pPin, IMediaSample* pSample) {
    if (pPin->Index() != 0 || !Output(0)->IsConnected())
        return S_OK;  // the sound written is silence of the pictures' time
    TakePicture(pSample);
    const int nStride = (m_format.nWidth * 3 + 3) & ~3;
    m_es.clear();
    mpegdc::EncodePicture(m_format, m_rgb.data(), nStride, int(m_lFrame), &m_es);
    const mpegdc::CProgramStreamWriter writer(m_format.bMpeg2);
    const ULONGLONG ullFrame = m_format.b30Fps ? 3003 : 3600;  // 90 kHz units
    const ULONGLONG ullScr = ullFrame * ULONGLONG(m_lFrame);
    m_out.clear();
    writer.AddPacket(mpegdc::c_byVideoStream, m_es.data(), m_es.size(), c_ullStartPts + ullScr, ullScr, &m_out);
    for (; m_ullAudioSent < ullScr + ullFrame; m_ullAudioSent += c_ullAudioFrame)
        writer.AddPacket(mpegdc::c_byAudioStream, m_silence.data(), m_silence.size(), c_ullStartPts + m_ullAudioSent,
                         ullScr + 1, &m_out);
    ++m_lFrame;
    HRESULT hr = SendBytes(m_out);
    return hr == S_OK || !Output(0)->IsConnected() ? S_OK : hr;
}

HRESULT CMcEncoderFilter::OnEndOfStream(CVendorInputPin* pPin) {
    if (pPin->Index() == 0 && Output(0)->IsConnected())
        Output(0)->DeliverEndOfStream();
    return S_OK;
}
