// Enumerations and records that cross the engine's exported API: sources,
// record formats, engine kinds, modes, hardware kinds and the records the
// user interface hands to the engines by pointer. Every enumeration is 32 bits
// wide, as the exported functions pass it.
#pragma once

#include <windows.h>
#include <strmif.h>

#include <cstddef>
#include <cstdint>

#include "VideoPropertyRange.h"

// The input a call addresses.
enum MMSource : int {
    MMS_SVIDEO = 1,     // S-Video
    MMS_COMPOSITE = 2,  // composite video
    MMS_DV1394 = 3,     // DV camcorder on IEEE 1394
    MMS_TUNER = 4,      // TV tuner
    MMS_MEDIAFILE = 5,  // media file
    MMS_UNKNOWN = 6     // unknown / none
};

// Record format index.
enum TVRecordFormat : int {
    TVRF_AVI = 0,
    TVRF_MPEG1 = 1,
    TVRF_MPEG2 = 2,
    TVRF_MPEG4 = 3,  // XviD in AVI
    TVRF_VCD = 4,
    TVRF_SVCD = 5,
    TVRF_DVD = 6,
    TVRF_HIDVD = 7,  // "hidvd" of the settings
    TVRF_NONE = 8
};

// Kind of engine Export_Zol_CreateMediaPlayer makes.
enum EMPlayMediaSource : int {
    EMPMS_CAPTURE = 1,    // capture devices
    EMPMS_MEDIAFILE = 2   // media file
};

// User-interface mode kept in each engine.
enum EMControlManagerType : int {
    EMCMT_NONE = 0,
    EMCMT_CAPTURE = 2,   // live capture
    EMCMT_FILEPLAY = 3,  // file playback
    EMCMT_PICTURE = 4    // picture view
};

// Kind of a media file, from its source pin's media type.
enum EMFileMediaType : int {
    EMFMT_UNKNOWN = 0,
    EMFMT_AUDIO = 1,  // audio only
    EMFMT_MPEG1 = 2,
    EMFMT_MPEG2 = 3,
    EMFMT_AVI = 4
};

// Video system of a source.
enum MMModes : int {
    MM_PAL = 0,
    MM_NTSC = 1
};

// Hardware encoder kind of the card found.
enum KSHALTPYE : int {
    KSHAL_CX23416 = 0,
    KSHAL_CX23418 = 1,
    KSHAL_PLENARBOX = 2,  // USB MPEG-2 encoder box
    KSHAL_HALMOR = 3,     // USB DV-input box with MPEG output
    KSHAL_NONE = 4
};

// Naming family of a card without hardware encoder.
enum DVHAL_TYPE : int {
    DVHAL_GENERIC = 0,  // answered under the generic "713x_3" names
    DVHAL_MAKER = 1     // answered under the maker's names (or no such card)
};

// Kind of the IEEE 1394 device (shared with the DV camera's wrapper).
#include "Device1394Type.h"

// Value of Export_Zol_SetRecdDispQuality: 2 selects the first record step
// table, any other value the second (in the graphs that have a choice).
enum GoodDisplay : int {
    GOODDISPLAY_0 = 0,
    GOODDISPLAY_1 = 1,
    GOODDISPLAY_GOOD = 2
};

// Passed with a source switch; the engines do not use it (callers pass 0).
enum Switch_Mode : int {
    SWITCHMODE_0 = 0,
    SWITCHMODE_1 = 1,
    SWITCHMODE_2 = 2
};

// A video adjustment: DirectShow's video proc-amp property numbers.
enum VideoProperty : int {
    VP_BRIGHTNESS = 0,
    VP_CONTRAST = 1,
    VP_HUE = 2,
    VP_SATURATION = 3,
    VP_SHARPNESS = 4
};

// One DirectShow analogue video standard bit (AnalogVideoStandard).
enum VideoStandard : int {
    VS_NONE = 0,
    VS_NTSC_M = 0x1,
    VS_NTSC_M_J = 0x2,
    VS_NTSC_433 = 0x4,
    VS_PAL_B = 0x10,
    VS_PAL_D = 0x20,
    VS_PAL_G = 0x40,
    VS_PAL_H = 0x80,
    VS_PAL_I = 0x100,
    VS_PAL_M = 0x200,
    VS_PAL_N = 0x400,
    VS_PAL_60 = 0x800,
    VS_SECAM_B = 0x1000,
    VS_SECAM_D = 0x2000,
    VS_SECAM_G = 0x4000,
    VS_SECAM_H = 0x8000,
    VS_SECAM_K = 0x10000,
    VS_SECAM_K1 = 0x20000,
    VS_SECAM_L = 0x40000,
    VS_SECAM_L1 = 0x80000,
    VS_PAL_N_COMBO = 0x100000
};

// MPEG-1/MPEG-2 encoder profile of Export_Zol_SetCustionRecFormatParam.
#pragma pack(push, 1)
struct CPlenarBoxRecordParm {
    uint32_t header;           // 12 when constructed; not copied or read
    char name[260];            // "Mpeg2" marks the MPEG-2 profile
    uint32_t streamType;       // 2 MPEG-1, 10 MPEG-2
    uint32_t VideoResolution;  // frame-size index 0..7
    uint32_t AudioPut;         // audio channel-mode code
    uint32_t AudioCrc;         // 1 on
    uint32_t AudioDataRate;    // audio bit-rate code 10..14
    uint32_t GOPSIZE;          // 15 or 6
    uint32_t CloseGop;         // 1 closed GOP
    uint32_t VideoEncode;      // rate-control word
    uint32_t VideoRate;        // bit/s
    uint32_t VideoVBR;         // peak bit/s
    uint32_t AudioRate;        // 0 44.1 kHz, 1 48 kHz, 2 32 kHz
};
#pragma pack(pop)

// DVD parameters of the CX23418 encoder.
struct str23418Param {
    int32_t bVideoCBR;
    int32_t bAC3;
    int32_t bNAVPack;
    int32_t bAudioCRC;
    int32_t nAudioMode;
    int32_t nAudioBit;
    int32_t nAudioSMBit;
    int32_t nVideoBit;
    float fMuxData;
    float fPeakData;
    int32_t nProfileKind;  // 1 DVD, 2 DVDS, 3 DVDM, 4 DVDV
};

static_assert(sizeof(MMSource) == 4 && sizeof(TVRecordFormat) == 4 && sizeof(VideoStandard) == 4,
              "enumerations travel as 32-bit values");
static_assert(sizeof(VIDEOPROPERTYRANGE) == 24, "six 32-bit values");
static_assert(sizeof(CPlenarBoxRecordParm) == 308, "encoder profile record is 308 bytes");
static_assert(offsetof(CPlenarBoxRecordParm, streamType) == 264, "name follows the header");
static_assert(sizeof(str23418Param) == 44, "DVD parameter record is 44 bytes");
static_assert((int)VS_PAL_D == (int)AnalogVideo_PAL_D && (int)VS_SECAM_L1 == (int)AnalogVideo_SECAM_L1 &&
                  (int)VS_PAL_N_COMBO == (int)AnalogVideo_PAL_N_COMBO,
              "standards are DirectShow's bits");
static_assert((int)VP_BRIGHTNESS == (int)VideoProcAmp_Brightness &&
                  (int)VP_SHARPNESS == (int)VideoProcAmp_Sharpness,
              "adjustments are DirectShow's proc-amp numbers");

