#include "McEncoderStandin.h"

#include <string.h>

#include <dvdmedia.h>

#include <new>

static const size_t c_cbPiece = 256 * 1024;
// MPEG-1 layer II bit rates (kbit/s) by the index the audio settings give.
static const int c_anLayer2Rates[15] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
static const int c_nDefaultAudioIndex = 11;  // 224 kbit/s
// Silence when no sound is connected: 48 kHz stereo, or the disc format's rate.
static const int c_nSilenceRate = 48000;

// The sample rate a disc format's standard asks of its sound: 44.1 kHz on
// VCD and SVCD, 48 kHz on DVD; 0 for the plain MPEG-1 and MPEG-2 streams,
// which keep the rate of the sound received.
static int DiscSoundRate(LONG lStreamType) {
    switch (lStreamType) {
    case MC_STREAM_VCD:
    case MC_STREAM_SVCD: return 44100;
    case MC_STREAM_DVD: return 48000;
    default: return 0;
    }
}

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
      m_dSetAverage(0),
      m_dwAudioBitRateIndex(c_nDefaultAudioIndex),
      m_videoRoute(&m_muxer, 0),
      m_audioRoute(&m_muxer, 1),
      m_bSoundIn(FALSE),
      m_nSoundChannels(2),
      m_frameRate(AVRational{25, 1}),
      m_lFrame(0),
      m_hrDeliver(S_OK),
      m_bPicturesEnded(FALSE),
      m_bSoundEnded(FALSE) {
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
        m_dSetAverage = At<double>(pBlock, MC_VS_AVERAGE_RATE);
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
    if (hr == S_OK) {
        CAutoLock lock(&m_csFilter);
        m_dwAudioBitRateIndex = pRecord[3] >= 1 && pRecord[3] <= 14 ? pRecord[3] : c_nDefaultAudioIndex;
    }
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

// A bit rate from the settings when it is a sensible one, else the default.
static long SaneRate(double dRate, long lDefault) {
    return dRate >= 64000.0 && dRate <= 50000000.0 ? (long)dRate : lDefault;
}

void CMcEncoderFilter::StartStream() {
    EndStream();
    const AvPictureIn in = AvPictureOf(Input(0)->CurrentMediaType());
    const int nWidth = MacroblockSize(m_nSetWidth > 0 ? m_nSetWidth : in.nWidth > 0 ? in.nWidth : 720);
    const int nHeight = MacroblockSize(m_nSetHeight > 0 ? m_nSetHeight : in.nHeight > 0 ? in.nHeight : 576);
    const BOOL bMpeg2 = m_lStreamType != MC_STREAM_MPEG1 && m_lStreamType != MC_STREAM_VCD;
    // 29.97 frames a second for the input's frame time, else for 525-line sizes.
    const int nSetHeight = m_nSetHeight > 0 ? m_nSetHeight : in.nHeight > 0 ? in.nHeight : 576;
    const BOOL b30Fps = in.rtFrame > 0 ? in.rtFrame < 370000 : (nSetHeight == 240 || nSetHeight == 480);
    m_frameRate = b30Fps ? AVRational{30000, 1001} : AVRational{25, 1};
    AvVideoSettings video = {};
    video.codec = bMpeg2 ? AV_CODEC_ID_MPEG2VIDEO : AV_CODEC_ID_MPEG1VIDEO;
    video.nWidth = nWidth;
    video.nHeight = nHeight;
    video.frameRate = m_frameRate;
    video.nGop = b30Fps ? 15 : 12;
    video.lBitRate = SaneRate(m_dSetAverage, m_lStreamType == MC_STREAM_VCD ? 1150000 : bMpeg2 ? 4500000 : 1800000);
    // A constant rate at the set average (still pictures are stuffed, as a
    // constant-rate encoder does, so a time-shift buffer fills as planned);
    // the set peak is not used.
    video.lMinRate = video.lMaxRate = video.lBitRate;
    video.lBufferSize = m_lStreamType == MC_STREAM_VCD ? 327680 : m_lStreamType == MC_STREAM_SVCD ? 917504 : 1835008;
    // The sound as it arrives, or silence; a disc format's sound is stereo
    // at its standard's rate, whatever the rate of the sound received.
    const int nDiscRate = DiscSoundRate(m_lStreamType);
    int nInRate = nDiscRate ? nDiscRate : c_nSilenceRate;
    m_nSoundChannels = 2;
    m_bSoundIn = FALSE;
    const CMediaType& amt = Input(1)->CurrentMediaType();
    if (Input(1)->IsConnected() && amt.formattype == FORMAT_WaveFormatEx && amt.cbFormat >= sizeof(WAVEFORMATEX)) {
        const WAVEFORMATEX* pwfx = (const WAVEFORMATEX*)amt.pbFormat;
        if (pwfx->wFormatTag == WAVE_FORMAT_PCM && pwfx->wBitsPerSample == 16 &&
            (pwfx->nChannels == 1 || pwfx->nChannels == 2) &&
            (pwfx->nSamplesPerSec == 48000 || pwfx->nSamplesPerSec == 44100 || pwfx->nSamplesPerSec == 32000)) {
            nInRate = (int)pwfx->nSamplesPerSec;
            m_nSoundChannels = pwfx->nChannels;
            m_bSoundIn = TRUE;
        }
    }
    const int nRate = nDiscRate ? nDiscRate : nInRate;
    const int nChannels = nDiscRate ? 2 : m_nSoundChannels;
    static const char* const c_apszMuxers[] = {"mpeg", "vcd", "vob", "svcd", "dvd"};
    const char* pszMuxer = m_lStreamType >= MC_STREAM_MPEG1 && m_lStreamType <= MC_STREAM_DVD
                               ? c_apszMuxers[m_lStreamType]
                               : (bMpeg2 ? "vob" : "mpeg");
    m_lFrame = 0;
    m_pictureTimes.Reset(m_frameRate);
    m_soundTimes.Reset(AVRational{nRate, 1});
    m_hrDeliver = S_OK;
    m_bPicturesEnded = m_bSoundEnded = FALSE;
    const BOOL bOpen = m_video.Open(video, in) &&
                       m_audio.Open(nRate, nChannels, 1000L * c_anLayer2Rates[m_dwAudioBitRateIndex]) &&
                       (!m_bSoundIn || m_resampler.Open(nInRate, m_nSoundChannels, nRate, nChannels)) &&
                       m_muxer.Open(pszMuxer, m_video.Context(), m_audio.Context(), this);
    Logged("Stream", bOpen ? S_OK : E_FAIL, "%s %dx%d %s, sound %d Hz", bMpeg2 ? "MPEG-2" : "MPEG-1", nWidth, nHeight,
           b30Fps ? "29.97" : "25", nRate);
    if (!bOpen)
        EndStream();
}

void CMcEncoderFilter::EndStream() {
    CAutoLock lock(&m_csStream);
    m_muxer.Close();
    m_video.Close();
    m_resampler.Close();
    m_audio.Close();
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

// What the encoders and the muxer still hold is written, with the end code,
// while the writer downstream still runs: a recording stopped with its
// source first and this filter next keeps every picture and sound it
// encoded. Stopped after the writer (a graph's own order), that has nowhere
// to go and the stream ends at the last pack delivered.
void CMcEncoderFilter::FinishStream() {
    CAutoLock lock(&m_csStream);
    if (!m_muxer.IsOpen() || m_lFrame == 0 || !Output(0)->IsConnected())
        return;
    m_video.Flush(&m_videoRoute);
    if (m_bSoundIn)
        m_resampler.Flush(m_audio, &m_audioRoute);
    m_audio.Flush(&m_audioRoute);
    m_muxer.Finish();
}

STDMETHODIMP CMcEncoderFilter::Stop() {
    if (m_State != State_Stopped)
        FinishStream();
    HRESULT hr = CVendorFilter::Stop();
    EndStream();
    return hr;
}

void CMcEncoderFilter::OnBytes(const BYTE* pb, int cb) {
    for (int nDone = 0; nDone < cb;) {
        const int n = cb - nDone < (int)c_cbPiece ? cb - nDone : (int)c_cbPiece;
        HRESULT hr = Output(0)->DeliverBytes(pb + nDone, n, NULL);
        if (hr != S_OK) {
            if (m_hrDeliver == S_OK)
                m_hrDeliver = hr;
            return;
        }
        nDone += n;
    }
}

HRESULT CMcEncoderFilter::EncodePicture(IMediaSample* pSample) {
    CAutoLock lock(&m_csStream);
    if (!m_muxer.IsOpen())
        return S_OK;
    BYTE* pIn = NULL;
    if (FAILED(pSample->GetPointer(&pIn)))
        pIn = NULL;
    // A picture goes where its time says: the time of pictures the source
    // dropped passes in the stream as it passed while recording.
    int64_t lPlace = m_lFrame;
    REFERENCE_TIME tStart = 0, tStop = 0;
    if (SUCCEEDED(pSample->GetTime(&tStart, &tStop)))
        lPlace = m_pictureTimes.Place(tStart, m_lFrame);
    // An unreadable sample repeats the last picture.
    m_video.Encode(pIn, pIn ? pSample->GetActualDataLength() : 0, lPlace, &m_videoRoute);
    m_lFrame = LONG(lPlace + 1);
    if (!m_bSoundIn) {
        const int64_t lUntil = av_rescale_q(m_lFrame, av_inv_q(m_frameRate), AVRational{1, m_audio.Rate()});
        if (lUntil > m_audio.Samples())
            m_audio.Encode(NULL, size_t(lUntil - m_audio.Samples()), &m_audioRoute);
    }
    m_muxer.Push();
    return m_hrDeliver;
}

HRESULT CMcEncoderFilter::EncodeSound(IMediaSample* pSample) {
    CAutoLock lock(&m_csStream);
    if (!m_muxer.IsOpen() || !m_bSoundIn)
        return S_OK;
    BYTE* pIn = NULL;
    if (FAILED(pSample->GetPointer(&pIn)) || !pIn)
        return S_OK;
    const size_t cFrames = size_t(pSample->GetActualDataLength()) / (sizeof(short) * size_t(m_nSoundChannels));
    // Sound the source dropped is silence of its time (gaps under 20 ms
    // are the rounding of the times).
    REFERENCE_TIME tStart = 0, tStop = 0;
    if (SUCCEEDED(pSample->GetTime(&tStart, &tStop))) {
        const int64_t lGap = m_soundTimes.Place(tStart, m_audio.Samples()) - m_audio.Samples();
        if (lGap > m_audio.Rate() / 50)
            m_audio.Encode(NULL, size_t(lGap), &m_audioRoute);
    }
    m_resampler.Convert((const short*)pIn, cFrames, m_audio, &m_audioRoute);
    return m_hrDeliver;
}

HRESULT CMcEncoderFilter::OnReceive(CVendorInputPin* pPin, IMediaSample* pSample) {
    if (!Output(0)->IsConnected())
        return S_OK;
    HRESULT hr = pPin->Index() == 0 ? EncodePicture(pSample) : EncodeSound(pSample);
    return hr == S_OK || !Output(0)->IsConnected() ? S_OK : hr;
}

// The end of the pictures and of the sound received ends the stream: what
// the encoders and the muxer hold is written, then the end code.
HRESULT CMcEncoderFilter::OnEndOfStream(CVendorInputPin* pPin) {
    BOOL bEnd = FALSE;
    {
        CAutoLock lock(&m_csStream);
        const BOOL bWasEnded = m_bPicturesEnded && (m_bSoundEnded || !m_bSoundIn);
        (pPin->Index() == 0 ? m_bPicturesEnded : m_bSoundEnded) = TRUE;
        bEnd = !bWasEnded && m_bPicturesEnded && (m_bSoundEnded || !m_bSoundIn);
        if (bEnd && m_muxer.IsOpen()) {
            m_video.Flush(&m_videoRoute);
            if (m_bSoundIn)
                m_resampler.Flush(m_audio, &m_audioRoute);
            m_audio.Flush(&m_audioRoute);
            m_muxer.Finish();
        }
    }
    if (bEnd && Output(0)->IsConnected())
        Output(0)->DeliverEndOfStream();
    return S_OK;
}
