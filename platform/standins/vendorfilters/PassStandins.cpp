#include "PassStandins.h"

#include "contracts/CodecFilters.h"
#include "contracts/ConverterFilters.h"
#include "contracts/DeinterlaceFilter.h"
#include "contracts/DumpFilters.h"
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
     {NULL}, TRUE},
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
const int g_cPassStandins = c_nPassStandins;

CPassStandin::CPassStandin(const PassStandinInfo* pInfo, HRESULT* phr)
    : CVendorFilter(pInfo->pszName, *pInfo->pClsid, phr), m_pInfo(pInfo) {
    if (pInfo->pszInput)
        AddInput(pInfo->pszInput, pInfo->pMajorType, phr);
    if (pInfo->pszOutput)
        AddOutput(pInfo->pszOutput, pInfo->pszInput ? 0 : -1, phr);
    for (int i = 0; i < 8 && pInfo->apIids[i]; i++) AddQueryOnlyInterface(pInfo->apIids[i]);
}

STDMETHODIMP CPassStandin::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (riid == IID_IAMVfwCompressDialogs && m_pInfo->bCompressDialogs)
        return GetInterface(static_cast<IAMVfwCompressDialogs*>(this), ppv);
    if (riid == IID_IFileSinkFilter) {
        for (int i = 0; i < 8 && m_pInfo->apIids[i]; i++)
            if (IsEqualGUID(*m_pInfo->apIids[i], IID_IFileSinkFilter))
                return GetInterface(static_cast<IFileSinkFilter*>(this), ppv);
        return E_NOINTERFACE;
    }
    return CVendorFilter::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CPassStandin::ShowDialog(int iDialog, HWND) { return Logged("ShowDialog", E_NOTIMPL, "%d", iDialog); }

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
    if (hr == S_OK && (!pState || cbState < 0 || cbState > 4096))
        hr = E_INVALIDARG;
    if (hr == S_OK) {
        CAutoLock lock(&m_csFilter);
        m_state.assign((const BYTE*)pState, (const BYTE*)pState + cbState);
    }
    return Logged("SetState", hr, "%d", cbState);
}

STDMETHODIMP CPassStandin::SendDriverMessage(int uMsg, LONG dw1, LONG dw2) {
    return Logged("SendDriverMessage", E_NOTIMPL, "%d %ld %ld", uMsg, dw1, dw2);
}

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
    size_t cb = (m_strFile.size() + 1) * sizeof(WCHAR);
    *ppszFileName = (LPOLESTR)CoTaskMemAlloc(cb);
    if (!*ppszFileName)
        return E_OUTOFMEMORY;
    CopyMemory(*ppszFileName, m_strFile.c_str(), cb);
    if (pmt)
        ZeroMemory(pmt, sizeof(*pmt));
    return S_OK;
}
