// MainConcept MPEG filters: the MPEG encoder (video encoder, audio encoder and
// multiplexer in one filter), the separate video and audio encoders, the
// multiplexer, splitter and decoders, and the H.264 encoder and decoder.
#pragma once

#include <windows.h>
#include <unknwn.h>

// Identifiers {2BE4D1xx-6F2E-4B3A-B0BD-E880917238DC} and {7C0D03xx-71D5-4E7E-A77F-2059A2E5AF57}.
#define MC_MPEG_GUID(x) {0x2be4d100 + (x), 0x6f2e, 0x4b3a, {0xb0, 0xbd, 0xe8, 0x80, 0x91, 0x72, 0x38, 0xdc}}
#define MC_H264_GUID(x) {0x7c0d0300 + (x), 0x71d5, 0x4e7e, {0xa7, 0x7f, 0x20, 0x59, 0xa2, 0xe5, 0xaf, 0x57}}

// Filters.
static const GUID CLSID_McMpegEncoder = MC_MPEG_GUID(0x50);       // "MainConcept Demo MPEG Encoder"
static const GUID CLSID_McMpegVideoEncoder = MC_MPEG_GUID(0x60);  // "MainConcept Demo MPEG Video Encoder"
static const GUID CLSID_McMpegAudioEncoder = MC_MPEG_GUID(0x70);  // "MainConcept Demo MPEG Audio Encoder"
static const GUID CLSID_McMpegMultiplexer = MC_MPEG_GUID(0x80);   // "MainConcept Demo MPEG Multiplexer"
static const GUID CLSID_McMpegSplitter = MC_MPEG_GUID(0x20);      // "MainConcept Demo MPEG Splitter"
static const GUID CLSID_McMpegAudioDecoder = MC_MPEG_GUID(0x30);  // "MainConcept Demo MPEG Audio Decoder"
static const GUID CLSID_McMpegVideoDecoder = MC_MPEG_GUID(0x40);  // "MainConcept Demo MPEG Video Decoder"
static const GUID CLSID_McH264Encoder = MC_H264_GUID(0x50);       // "MainConcept Demo H.264 Encoder"
static const GUID CLSID_McH264Decoder = MC_H264_GUID(0x40);       // "MainConcept H.264 Video Decoder"

// Interfaces.
static const GUID IID_IMcSplitter = MC_MPEG_GUID(0x21);
static const GUID IID_IMcDecoderConfig = MC_MPEG_GUID(0x41);
static const GUID IID_IMcDecoderParams = MC_MPEG_GUID(0x42);
static const GUID IID_IMcVideoSettings = MC_MPEG_GUID(0x51);
static const GUID IID_IMcAudioSettings = MC_MPEG_GUID(0x52);
static const GUID IID_IMcMuxSettings = MC_MPEG_GUID(0x53);
static const GUID IID_IMcVideoParams = MC_MPEG_GUID(0x54);
static const GUID IID_IMcAudioParams = MC_MPEG_GUID(0x55);
static const GUID IID_IMcMuxParams = MC_MPEG_GUID(0x56);
static const GUID IID_IMcH264Decoder = MC_H264_GUID(0x41);
static const GUID IID_IMcH264Settings = MC_H264_GUID(0x51);
static const GUID IID_IMcH264Params = MC_H264_GUID(0x54);

// Pins of the MPEG encoder and the decoders.
#define MCENC_VIDEO_INPUT_PIN L"Input Video"
#define MCENC_AUDIO_INPUT_PIN L"Input Audio"
#define MCENC_OUTPUT_PIN L"Output"
#define MCVDEC_INPUT_PIN L"Video In"
#define MCVDEC_OUTPUT_PIN L"Video Out"
#define MCADEC_INPUT_PIN L"Audio In"
#define MCADEC_OUTPUT_PIN L"Audio Out"

// Video settings block of the encoder: 877 bytes, byte-packed. Offsets the
// program writes.
#define MC_VIDEO_SETTINGS_SIZE 877
#define MC_VS_VCD_FLAG 48         // int32
#define MC_VS_AVERAGE_RATE 64     // double
#define MC_VS_MAXIMUM_RATE 72     // double
#define MC_VS_WIDTH 408           // int32
#define MC_VS_HEIGHT 412          // int32
#define MC_VS_MODE_BYTE 812       // bits 1..4: mode
#define MC_VS_AVERAGE_RATE2 821   // double, unaligned

// Audio settings record of the encoder: 16 32-bit words (words 0, 1 and 3
// are written by the program).
#define MC_AUDIO_SETTINGS_WORDS 16
#define MC_AUDIO_SETTINGS_SIZE (MC_AUDIO_SETTINGS_WORDS * 4)

// Decoder configuration record: ten 32-bit words, word 0 the size (40),
// word 4 the 625-line flag.
#define MC_DECODER_CONFIG_SIZE 40

// Stream types of the encoder.
enum { MC_STREAM_MPEG1 = 0, MC_STREAM_VCD = 1, MC_STREAM_MPEG2 = 2, MC_STREAM_SVCD = 3, MC_STREAM_DVD = 4 };

// Video encoder settings {..151}: slot 13 set settings, slot 14 get defaults.
struct IMcVideoSettings : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Reserved3() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved4() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved5() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved6() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved7() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved8() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved9() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved10() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved11() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved12() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetSettings(const BYTE* pBlock) = 0;                         // 13
    virtual HRESULT STDMETHODCALLTYPE GetDefaults(LONG lStreamType, LONG lPal, BYTE* pBlock) = 0;  // 14
};

// Audio encoder settings {..152}: slot 12 set settings, slot 13 get defaults.
struct IMcAudioSettings : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Reserved3() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved4() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved5() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved6() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved7() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved8() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved9() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved10() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved11() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetSettings(const DWORD* pRecord) = 0;                // 12
    virtual HRESULT STDMETHODCALLTYPE GetDefaults(LONG lStreamType, DWORD* pRecord) = 0;    // 13
};

// Multiplexer settings {..153}: slot 8 set stream type.
struct IMcMuxSettings : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Reserved3() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved4() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved5() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved6() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved7() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetStreamType(LONG lStreamType) = 0;  // 8
};

// Parameter interfaces {..154} video, {..155} audio, {..142} decoder: slot 4.
struct IMcParams : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Reserved3() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetParameter(LONG lId, LONG lValue) = 0;  // 4
};
typedef IMcParams IMcVideoParams;
typedef IMcParams IMcAudioParams;
typedef IMcParams IMcDecoderParams;

// Decoder configuration {..141}: slots 5, 6, 7.
struct IMcDecoderConfig : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Reserved3() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved4() = 0;
    virtual HRESULT STDMETHODCALLTYPE EnableOutputFormat(DWORD dwFourCC, LONG lOn) = 0;  // 5
    virtual HRESULT STDMETHODCALLTYPE GetConfig(DWORD* pRecord) = 0;                      // 6
    virtual HRESULT STDMETHODCALLTYPE SetConfig(const DWORD* pRecord) = 0;                // 7
};
