#include "PassStandins.h"

#include "interfaces/CodecFilters.h"
#include "interfaces/ConverterFilters.h"
#include "interfaces/DeinterlaceFilter.h"
#include "interfaces/DumpFilters.h"
#include "interfaces/InterVideoFilters.h"
#include "interfaces/LigosFilters.h"
#include "interfaces/MainConceptFilters.h"
#include "VendorClsids.h"

// The order is that of the factory table (VendorFiltersModule.cpp).
const PassStandinInfo g_PassStandins[] = {
    {L"PreDump", &CLSID_PreDumpFilter, NULL, PREDUMP_INPUT_PIN, PREDUMP_OUTPUT_PIN, NULL, {NULL}},
    {L"Color Converter", &CLSID_OrvantaColorConverter, NULL, COLORCONVERTER_INPUT_PIN, COLORCONVERTER_OUTPUT_PIN,
     &MEDIATYPE_Video, {NULL}},
    {L"Color Convert", &CLSID_ColorConvert, NULL, L"Input", L"Output", &MEDIATYPE_Video, {NULL}},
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
    {L"MainConcept Demo MPEG Audio Decoder", &CLSID_McMpegAudioDecoder, NULL, MCADEC_INPUT_PIN, MCADEC_OUTPUT_PIN,
     NULL, {NULL}},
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
     {NULL}},
    {L"" VKI_CODEC_V1_NAME, &CLSID_KavVkiCodecV1, &CLSID_VideoCompressorCategory, L"Input", L"Output",
     &MEDIATYPE_Video, {NULL}},
    {L"" VKI_CODEC_V2_NAME, &CLSID_KavVkiCodecV2, &CLSID_VideoCompressorCategory, L"Input", L"Output",
     &MEDIATYPE_Video, {NULL}},
    {L"" VKI_CODEC_V3_NAME, &CLSID_KavVkiCodecV3, &CLSID_VideoCompressorCategory, L"Input", L"Output",
     &MEDIATYPE_Video, {NULL}},
    {L"" AUDIO_CODEC_MS_ADPCM_NAME, &CLSID_KavMsAdpcmCodec, &CLSID_AudioCompressorCategory, L"Input", L"Output",
     &MEDIATYPE_Audio, {NULL}},
    {L"" AUDIO_CODEC_IMA_ADPCM_NAME, &CLSID_KavImaAdpcmCodec, &CLSID_AudioCompressorCategory, L"Input", L"Output",
     &MEDIATYPE_Audio, {NULL}},
};
const int g_cPassStandins = sizeof(g_PassStandins) / sizeof(g_PassStandins[0]);

CPassStandin::CPassStandin(const PassStandinInfo* pInfo, HRESULT* phr)
    : CVendorFilter(pInfo->pszName, *pInfo->pClsid, phr) {
    if (pInfo->pszInput)
        AddInput(pInfo->pszInput, pInfo->pMajorType, phr);
    if (pInfo->pszOutput)
        AddOutput(pInfo->pszOutput, pInfo->pszInput ? 0 : -1, phr);
    for (int i = 0; i < 8 && pInfo->apIids[i]; i++) AddQueryOnlyInterface(pInfo->apIids[i]);
}
