#include "PassStandins.h"

#include <algorithm>

#include "contracts/CodecFilters.h"
#include "contracts/ConverterFilters.h"
#include "contracts/DeinterlaceFilter.h"
#include "contracts/DumpFilters.h"
#include "contracts/Galtrex.h"
#include "contracts/InterVideoFilters.h"
#include "contracts/LigosFilters.h"
#include "contracts/MainConceptFilters.h"
#include "VendorClsids.h"

// The order is that of the factory table (VendorFiltersModule.cpp).
const PassStandinInfo g_PassStandins[c_nPassStandins] = {
    {L"PreDump", &CLSID_PreDumpFilter, NULL, PREDUMP_INPUT_PIN, PREDUMP_OUTPUT_PIN, NULL, {NULL}},
    {L"Time Delay", &CLSID_TimeDelay, NULL, L"Input", L"Output", NULL, {NULL}},
    {L"Orvanta Snap Picture Filter", &CLSID_OrvantaSnapPicture, NULL, L"Input", L"Output", &MEDIATYPE_Video,
     {&IID_ISnapPicture, NULL}},
    {L"Ligos GoMotion Capture Encoder Filter (Orvanta)", &CLSID_LigosCaptureEncoder, NULL, L"Input", L"Output", NULL,
     {&IID_ILigosCaptureEncoder, NULL}},
    {L"Ligos GoMotion.MPG SDK Transcode Sample", &CLSID_LigosTranscodeSample, NULL, L"Input", L"Output", NULL,
     {&IID_ILigosTranscodeSample, NULL}},
    {L"MainConcept Demo MPEG Multiplexer", &CLSID_McMpegMultiplexer, NULL, L"Input", L"Output", NULL,
     {&IID_IMcMuxSettings, &IID_IMcMuxParams, &IID_IFileSinkFilter, NULL}},
    {L"MainConcept Demo MPEG Audio Encoder", &CLSID_McMpegAudioEncoder, NULL, L"Input", L"Output", &MEDIATYPE_Audio,
     {&IID_IMcAudioSettings, &IID_IMcAudioParams, NULL}},
    {L"MainConcept Demo MPEG Splitter", &CLSID_McMpegSplitter, NULL, L"Input", L"Output", NULL, {&IID_IMcSplitter, NULL}},
    {L"MainConcept Demo MPEG Video Encoder", &CLSID_McMpegVideoEncoder, NULL, L"Input", L"Output", &MEDIATYPE_Video,
     {&IID_IMcVideoSettings, &IID_IMcVideoParams, NULL}},
    {L"MainConcept Demo H.264 Encoder", &CLSID_McH264Encoder, NULL, L"Input", L"Output", NULL,
     {&IID_IMcAudioSettings, &IID_IMcAudioParams, &IID_IMcMuxSettings, &IID_IMcMuxParams, &IID_IFileSinkFilter,
      &IID_IMcH264Settings, &IID_IMcH264Params, NULL}},
    {L"MainConcept H.264 Video Decoder", &CLSID_McH264Decoder, NULL, L"Input", L"Output", NULL,
     {&IID_IMcH264Decoder, NULL}},
    {L"InterVideo Time Shift Filter for orvanta", &CLSID_IviTimeShift, NULL, L"Input", L"Output", NULL,
     {&IID_IIviTimeShift, NULL}},
    {L"InterVideo Video Decoder", &CLSID_IviVideoDecoder, NULL, L"Input", L"Output", NULL, {NULL}},
    {L"InterVideo Down Scale Filter for orvanta", &CLSID_IviDownScale, NULL, L"Input", L"Output", NULL,
     {&IID_IIviDownScale, NULL}},
    {L"InterVideo Still Capture for orvanta", &CLSID_IviStillCapture, NULL, L"Input", L"Output", NULL, {NULL}},
    {L"InterVideo Multiplexer for orvanta", &CLSID_IviMultiplexer, NULL, L"Input", L"Output", NULL, {NULL}},
    {L"InterVideo File Writer for orvanta", &CLSID_IviFileWriter, NULL, L"Input", NULL, NULL,
     {&IID_IIviFileWriter, NULL}},
    {L"InterVideo Video Encoder for orvanta", &CLSID_IviVideoEncoder, NULL, L"Input", L"Output", NULL, {NULL}},
    {L"InterVideo Audio Encoder for orvanta", &CLSID_IviAudioEncoder, NULL, L"Input", L"Output", NULL, {NULL}},
    {L"" XVID_CODEC_NAME, &CLSID_KavXvidCodec, &CLSID_VideoCompressorCategory, L"Input", L"Output", &MEDIATYPE_Video,
     {NULL}, TRUE, MAKEFOURCC('X', 'V', 'I', 'D')},
    {L"" VKI_CODEC_V1_NAME, &CLSID_KavVkiCodecV1, &CLSID_VideoCompressorCategory, L"Input", L"Output",
     &MEDIATYPE_Video, {NULL}, TRUE},
    {L"" VKI_CODEC_V2_NAME, &CLSID_KavVkiCodecV2, &CLSID_VideoCompressorCategory, L"Input", L"Output",
     &MEDIATYPE_Video, {NULL}, TRUE},
    {L"" VKI_CODEC_V3_NAME, &CLSID_KavVkiCodecV3, &CLSID_VideoCompressorCategory, L"Input", L"Output",
     &MEDIATYPE_Video, {NULL}, TRUE},
    {L"" AUDIO_CODEC_MS_ADPCM_NAME, &CLSID_KavMsAdpcmCodec, &CLSID_AudioCompressorCategory, L"Input", L"Output",
     &MEDIATYPE_Audio, {NULL}},
    {L"" AUDIO_CODEC_IMA_ADPCM_NAME, &CLSID_KavImaAdpcmCodec, &CLSID_AudioCompressorCategory, L"Input", L"Output",
     &MEDIATYPE_Audio, {NULL}},
};
// The table and c_nPassStandins must change together: with too few rows the array still compiles,
// but its last rows are zeroed and the constructor dereferences their pClsid.
const int g_cPassStandins = c_nPassStandins;

namespace {

// One value of the XviD rate control the settings library keeps, or 0.
DWORD XvidSetting(const char* pszName) {
    DWORD dwValue = 0, cb = sizeof(dwValue);
    // A missing value, or one that is not a DWORD, fails here and reads as 0, which the range
    // checks in ApplyXvidRateControl refuse.
    if (RegGetValueA(HKEY_CURRENT_USER, GALTREX_XVID_KEY, pszName, RRF_RT_REG_DWORD, NULL, &dwValue, &cb) !=
        ERROR_SUCCESS)
        return 0;
    return dwValue;
}

// The XviD codec compresses as the settings library last told it: a
// constant quantizer, or a constant bit rate (the encoder held to the rate,
// the pictures that need less padded with stuffing; libavcodec's own
// stuffing is limited to a few kilobytes a picture). Without settings it
// keeps its own. Returns the constant bit rate in bit/s, or 0.
long ApplyXvidRateControl(AvVideoSettings* pSettings) {
    const DWORD dwMode = XvidSetting(GALTREX_XVID_MODE);
    if (dwMode == GALTREX_MODE_QUANTIZER) {
        const DWORD dwQuantizer = XvidSetting(GALTREX_XVID_QUANTIZER);
        // A quantizer outside 1 to 31 leaves the settings as Pause filled them in.
        if (dwQuantizer >= 1 && dwQuantizer <= 31) pSettings->nQuantizer = int(dwQuantizer);
    } else if (dwMode == GALTREX_MODE_BITRATE) {
        const DWORD dwKbps = XvidSetting(GALTREX_XVID_BITRATE);
        if (dwKbps >= 1 && dwKbps <= 100000) {
            // The setting counts in thousands of bits: 1500 becomes 1500000 bit/s. The upper limit
            // of 100000 gives 100000000, which still fits a 32-bit long.
            pSettings->lBitRate = pSettings->lMaxRate = long(dwKbps) * 1000;
            // The buffer holds one second of the stream but at least 327680 bits, so a rate of
            // 200000 bit/s gets 327680.
            pSettings->lBufferSize = pSettings->lBitRate > 327680 ? pSettings->lBitRate : 327680;  // a second
            return pSettings->lBitRate;
        }
    }
    return 0;
}

// MPEG-4 Part 2's stuffing: its start code, then bytes 0xFF that decoders
// pass over.
const BYTE c_abStuffingCode[4] = {0x00, 0x00, 0x01, 0xC3};

}  // namespace

CPassStandin::CPassStandin(const PassStandinInfo* pInfo, HRESULT* phr)
    : CVendorFilter(pInfo->pszName, *pInfo->pClsid, phr),
      m_pInfo(pInfo),
      m_mpeg4In(),
      m_nMpeg4Width(0),
      m_nMpeg4Height(0),
      m_lMpeg4Frame(0),
      m_pMpeg4Props(NULL),
      m_hrMpeg4Deliver(S_OK),
      m_dMpeg4CbrBytesPerPicture(0),
      m_llMpeg4Sent(0),
      m_lMpeg4Packets(0) {
    if (pInfo->pszInput)
        AddInput(pInfo->pszInput, pInfo->pMajorType, phr);
    if (pInfo->pszOutput) {
        // A compressor's output makes its own data, following its input's stream.
        const BOOL bOwnData = !pInfo->pszInput || pInfo->dwMpeg4Tag;
        // The second argument ties the output to input 0 when samples are passed on; -1 marks an
        // output with its own data, which SetFedBy then links to its input.
        CVendorOutputPin* pOut = AddOutput(pInfo->pszOutput, bOwnData ? -1 : 0, phr);
        if (pOut && pInfo->pszInput && bOwnData)
            pOut->SetFedBy(0);
    }
    // The limit of 8 stops the loop even if a row fills apIids and leaves no room for the NULL.
    // The longest row now has seven interfaces and its terminator.
    for (int i = 0; i < 8 && pInfo->apIids[i]; i++) AddQueryOnlyInterface(pInfo->apIids[i]);
}

STDMETHODIMP CPassStandin::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (riid == IID_IAMVfwCompressDialogs && m_pInfo->bCompressDialogs)
        return GetInterface(static_cast<IAMVfwCompressDialogs*>(this), ppv);
    // The class implements IFileSinkFilter for every row, so the row's list decides who may see
    // it. Other rows are refused here without asking the base class.
    if (riid == IID_IFileSinkFilter) {
        for (int i = 0; i < 8 && m_pInfo->apIids[i]; i++)
            if (IsEqualGUID(*m_pInfo->apIids[i], IID_IFileSinkFilter))
                return GetInterface(static_cast<IFileSinkFilter*>(this), ppv);
        return E_NOINTERFACE;
    }
    return CVendorFilter::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CPassStandin::ShowDialog(int iDialog, HWND) { return Logged("ShowDialog", E_NOTIMPL, "%d", iDialog); }

// Works in two steps: a call with a null pState reports the size, and a second call copies the
// state. A buffer that is too small gets E_INVALIDARG and nothing is written; on success pcbState
// holds the bytes copied.
STDMETHODIMP CPassStandin::GetState(LPVOID pState, int* pcbState) {
    if (!pcbState)
        return E_POINTER;
    CAutoLock lock(&m_csFilter);
    if (!pState) {
        *pcbState = (int)m_state.size();
        return S_OK;
    }
    if (*pcbState < (int)m_state.size())
        return E_INVALIDARG;
    if (!m_state.empty())
        CopyMemory(pState, m_state.data(), m_state.size());
    *pcbState = (int)m_state.size();
    return S_OK;
}

STDMETHODIMP CPassStandin::SetState(LPVOID pState, int cbState) {
    HRESULT hr = Forced("SetState");
    // A null pointer is refused even with a length of 0, while a valid pointer with length 0 is
    // accepted and empties the kept state.
    if (hr == S_OK && (!pState || cbState < 0 || cbState > 4096))
        hr = E_INVALIDARG;
    if (hr == S_OK) {
        CAutoLock lock(&m_csFilter);
        m_state.assign((const BYTE*)pState, (const BYTE*)pState + cbState);
    }
    // Logged takes the final result, so forced failures and refused arguments pass through it as
    // well as successes.
    return Logged("SetState", hr, "%d", cbState);
}

STDMETHODIMP CPassStandin::SendDriverMessage(int uMsg, LONG dw1, LONG dw2) {
    return Logged("SendDriverMessage", E_NOTIMPL, "%d %ld %ld", uMsg, dw1, dw2);
}

// The media type is ignored. The name is just kept for GetCurFile; no file is opened here.
STDMETHODIMP CPassStandin::SetFileName(LPCOLESTR pszFileName, const AM_MEDIA_TYPE*) {
    HRESULT hr = Forced("SetFileName");
    if (hr == S_OK && !pszFileName)
        hr = E_POINTER;
    if (hr == S_OK) {
        CAutoLock lock(&m_csFilter);
        m_strFile = pszFileName;
    }
    return Logged("SetFileName", hr);
}

STDMETHODIMP CPassStandin::GetCurFile(LPOLESTR* ppszFileName, AM_MEDIA_TYPE* pmt) {
    if (!ppszFileName)
        return E_POINTER;
    CAutoLock lock(&m_csFilter);
    // The size counts the terminating null, so a name of 5 characters takes 12 bytes. The caller
    // owns the block and frees it with CoTaskMemFree. Before any SetFileName the result is an
    // empty string, not a null pointer.
    size_t cb = (m_strFile.size() + 1) * sizeof(WCHAR);
    *ppszFileName = (LPOLESTR)CoTaskMemAlloc(cb);
    if (!*ppszFileName)
        return E_OUTOFMEMORY;
    CopyMemory(*ppszFileName, m_strFile.c_str(), cb);
    if (pmt)
        ZeroMemory(pmt, sizeof(*pmt));
    return S_OK;
}

HRESULT CPassStandin::CheckInputType(CVendorInputPin*, const CMediaType* pmt) {
    if (!m_pInfo->dwMpeg4Tag)
        return S_OK;
    // Compressing rows need a picture at least 16 pixels wide; other rows accept whatever reaches
    // this check.
    return AvPictureOf(*pmt).nWidth >= 16 ? S_OK : S_FALSE;
}

// The compressed type: the input's size (even), frame time and rectangles.
void CPassStandin::OnInputConnected(CVendorInputPin* pPin) {
    if (!m_pInfo->dwMpeg4Tag || !Output(0))
        return;
    const CMediaType& in = pPin->CurrentMediaType();
    m_mpeg4In = AvPictureOf(in);
    // Clearing the lowest bit rounds down to an even size, as 4:2:0 chroma has one sample for two
    // pixels each way: 721x577 becomes 720x576.
    m_nMpeg4Width = m_mpeg4In.nWidth & ~1;
    m_nMpeg4Height = m_mpeg4In.nHeight & ~1;
    CMediaType mt;
    mt.SetType(&MEDIATYPE_Video);
    GUID subtype = MEDIASUBTYPE_YUY2;  // the FOURCC GUID pattern
    subtype.Data1 = m_pInfo->dwMpeg4Tag;
    mt.SetSubtype(&subtype);
    mt.SetFormatType(&FORMAT_VideoInfo);
    mt.SetTemporalCompression(TRUE);
    mt.SetVariableSize();
    VIDEOINFOHEADER* pvih = (VIDEOINFOHEADER*)mt.AllocFormatBuffer(sizeof(VIDEOINFOHEADER));
    if (!pvih)
        return;
    ZeroMemory(pvih, sizeof(*pvih));
    // The rectangles are read only when the format block is really a VIDEOINFOHEADER of full size.
    // For other formats they stay zero, which in DirectShow means the whole picture.
    if (in.formattype == FORMAT_VideoInfo && in.cbFormat >= sizeof(VIDEOINFOHEADER)) {
        pvih->rcSource = ((const VIDEOINFOHEADER*)in.pbFormat)->rcSource;
        pvih->rcTarget = ((const VIDEOINFOHEADER*)in.pbFormat)->rcTarget;
    }
    pvih->AvgTimePerFrame = m_mpeg4In.rtFrame;
    pvih->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    pvih->bmiHeader.biWidth = m_nMpeg4Width;
    pvih->bmiHeader.biHeight = m_nMpeg4Height;
    pvih->bmiHeader.biPlanes = 1;
    pvih->bmiHeader.biBitCount = 24;
    pvih->bmiHeader.biCompression = m_pInfo->dwMpeg4Tag;
    pvih->bmiHeader.biSizeImage = DWORD(m_nMpeg4Width * m_nMpeg4Height * 3);
    Output(0)->SetFixedType(mt);
    // Room for a raw 4:2:0 picture and 64 KiB more: 687616 bytes at 720x576. OnPacket limits its
    // stuffing by the same product, so the two must change together.
    Output(0)->SetBufferSize(m_nMpeg4Width * m_nMpeg4Height * 3 / 2 + 65536);
}

// Each run starts a new stream: key picture first, times as received.
STDMETHODIMP CPassStandin::Pause() {
    CAutoLock lock(&m_csFilter);
    // The encoder is opened only when leaving the stopped state. Pausing a running graph keeps the
    // stream and its counters.
    if (m_State == State_Stopped && m_pInfo->dwMpeg4Tag && Input(0) && Input(0)->IsConnected()) {
        CAutoLock lockReceive(&Input(0)->m_csReceive);
        AvVideoSettings s = {};
        s.codec = AV_CODEC_ID_MPEG4;
        s.nWidth = m_nMpeg4Width;
        s.nHeight = m_nMpeg4Height;
        // Time bases of MPEG-4 Part 2 count at most 65535 a second.
        s.frameRate = m_mpeg4In.rtFrame > 0 ? av_d2q(1e7 / double(m_mpeg4In.rtFrame), 65535) : AVRational{25, 1};
        // Covers a frame time so extreme that the conversion gives no usable fraction. A usual
        // one, such as 400000 units, gives 25/1.
        if (s.frameRate.num <= 0 || s.frameRate.den <= 0)
            s.frameRate = AVRational{25, 1};
        // About 0.2 bit a pixel, a key picture every two seconds.
        s.lBitRate = long(double(m_nMpeg4Width) * m_nMpeg4Height * av_q2d(s.frameRate) / 5);
        // The floor helps small pictures: 176x144 at 25 a second would get 126720 bit/s, while
        // 720x576 gets 2073600 and is left alone.
        if (s.lBitRate < 200000)
            s.lBitRate = 200000;
        s.nGop = int(2 * av_q2d(s.frameRate) + 0.5);
        s.uTag = m_pInfo->dwMpeg4Tag;
        m_dMpeg4CbrBytesPerPicture = 0;
        // Must follow the default bit rate, which it may override. The result is turned from bit/s
        // into bytes a picture: 1000000 bit/s at 25 pictures gives 5000. Without a constant rate
        // it is 0 and OnPacket adds no stuffing.
        if (m_pInfo->dwMpeg4Tag == MAKEFOURCC('X', 'V', 'I', 'D'))
            m_dMpeg4CbrBytesPerPicture = ApplyXvidRateControl(&s) / 8.0 / av_q2d(s.frameRate);
        m_llMpeg4Sent = 0;
        m_lMpeg4Packets = 0;
        m_lMpeg4Frame = 0;
        m_hrMpeg4Deliver = S_OK;
        // A failed open is logged but does not fail Pause; OnReceive then finds the encoder closed
        // and drops the samples.
        if (!m_mpeg4.Open(s, m_mpeg4In))
            Logged("Compress", E_FAIL, "%dx%d", m_nMpeg4Width, m_nMpeg4Height);
    }
    return CVendorFilter::Pause();
}

STDMETHODIMP CPassStandin::Stop() {
    // The base class stops first, without the receive lock held here; the lock is taken only to
    // close the encoder.
    HRESULT hr = CVendorFilter::Stop();
    if (m_pInfo->dwMpeg4Tag && Input(0)) {
        CAutoLock lockReceive(&Input(0)->m_csReceive);
        m_mpeg4.Close();
    }
    return hr;
}

HRESULT CPassStandin::OnReceive(CVendorInputPin* pPin, IMediaSample* pSample) {
    if (!m_pInfo->dwMpeg4Tag)
        return CVendorFilter::OnReceive(pPin, pSample);
    // S_OK lets the source go on streaming when there is nowhere to deliver or nothing to compress
    // with.
    if (!Output(0)->IsConnected() || !m_mpeg4.IsOpen())
        return S_OK;
    // Set for the length of the Encode call, so that OnPacket can take the sample's times and
    // flags; cleared afterwards because the properties belong to the pin's current sample.
    m_pMpeg4Props = pPin->SampleProps();
    m_hrMpeg4Deliver = S_OK;
    if (!m_mpeg4.Encode(m_pMpeg4Props->pbBuffer, m_pMpeg4Props->lActual, m_lMpeg4Frame, this))
        Logged("Compress", E_FAIL, "picture %ld", (long)m_lMpeg4Frame);
    m_lMpeg4Frame++;
    m_pMpeg4Props = NULL;
    // A failed delivery goes back upstream unless the output has been disconnected meanwhile,
    // which counts as success.
    return m_hrMpeg4Deliver == S_OK || !Output(0)->IsConnected() ? S_OK : m_hrMpeg4Deliver;
}

// No B-pictures: each packet is the picture of the sample being compressed.
void CPassStandin::OnPacket(AVPacket* pPacket) {
    AM_SAMPLE2_PROPERTIES props = {};
    if (m_pMpeg4Props) {
        props.tStart = m_pMpeg4Props->tStart;
        props.tStop = m_pMpeg4Props->tStop;
        // The input's sync point flag is left out, since every uncompressed picture may carry it;
        // the encoder's key flag sets it below.
        props.dwSampleFlags = m_pMpeg4Props->dwSampleFlags &
                              (AM_SAMPLE_TIMEVALID | AM_SAMPLE_STOPVALID | AM_SAMPLE_DATADISCONTINUITY);
    }
    if (pPacket->flags & AV_PKT_FLAG_KEY)
        props.dwSampleFlags |= AM_SAMPLE_SPLICEPOINT;
    const BYTE* pbData = pPacket->data;
    long cbData = pPacket->size;
    // A constant bit rate: what the pictures so far are due, stuffed up.
    const LONGLONG llDue = LONGLONG(double(++m_lMpeg4Packets) * m_dMpeg4CbrBytesPerPicture);
    const LONGLONG llMost = LONGLONG(m_nMpeg4Width) * m_nMpeg4Height * 3 / 2;  // within the output's buffers
    // The debt runs over the whole stream, so a large picture is made up for by later ones. At
    // 5000 bytes a picture, a first packet of 8000 leaves 10000 - 8000 = 2000 for the second.
    const LONGLONG llWanted = std::min(llDue - m_llMpeg4Sent, llMost);
    // Stuffing needs room for its 4-byte code and at least one 0xFF. With no constant rate the due
    // amount is 0 and this is never true.
    if (llWanted - cbData > (LONGLONG)sizeof(c_abStuffingCode)) {
        m_padded.assign(pPacket->data, pPacket->data + pPacket->size);
        m_padded.insert(m_padded.end(), c_abStuffingCode, c_abStuffingCode + sizeof(c_abStuffingCode));
        // Fills up to the wanted size: a packet of 1200 bytes with 2000 wanted gets the code and
        // 796 bytes of 0xFF.
        m_padded.resize(size_t(llWanted), 0xFF);
        pbData = m_padded.data();
        cbData = long(m_padded.size());
    }
    m_llMpeg4Sent += cbData;
    HRESULT hr = Output(0)->DeliverBytes(pbData, cbData, &props);
    // Keeps the first failure of the current sample for OnReceive to return; later ones do not
    // replace it.
    if (hr != S_OK && m_hrMpeg4Deliver == S_OK) {
        m_hrMpeg4Deliver = hr;
        Logged("Deliver", hr, "%ld bytes", cbData);
    }
}
