#include "McEncoderStandin.h"

#include <string.h>

#include <new>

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
      m_nClipPos(0) {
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
        CAutoLock lockReceive(&m_csReceive);
        m_clip.clear();
        m_nClipPos = 0;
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

HRESULT CMcEncoderFilter::OnReceive(CVendorInputPin* pPin, IMediaSample*) {
    if (pPin->Index() != 0 || m_clip.empty())
        return S_OK;  // audio is taken in; the clip carries its own sound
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
