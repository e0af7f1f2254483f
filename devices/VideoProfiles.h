// Encoder profiles of the GO7007 capture device: "video_profiles.txt" in the
// Windows folder, read and checked against the capabilities in the device's
// information block.
#pragma once

#include <windows.h>

#include <stdint.h>

#define KAV_GO7007_INFO_SIZE 43948
#define KAV_PROFILE_MAX_SETTINGS 30
#define KAV_PROFILE_MAX_REFERENCES 300
#define KAV_PROFILE_NAME_SIZE 64
#define KAV_PROFILE_DESC_SIZE 256

// Offsets in the device information block.
enum {
    GO_INFO_STREAM_COUNT = 5764,
    GO_INFO_STREAMS = 5768,
    GO_INFO_RESOLUTION_COUNT = 16448,
    GO_INFO_RESOLUTIONS = 16452,
    GO_INFO_FRAMERATE_COUNT = 27492,
    GO_INFO_FRAMERATES = 27496,
    GO_INFO_REFERENCE_COUNT = 37936,
    GO_INFO_REFERENCES = 37940,
};

// Kinds of settings in reference records.
enum { PROFILE_STREAM = 1, PROFILE_RESOLUTION = 2, PROFILE_BITRATE = 3, PROFILE_FRAMERATE = 4 };

// Standards stored for "NTSC" and "PAL".
#define PROFILE_STANDARD_NTSC 0x807
#define PROFILE_STANDARD_PAL 0x7F0

#pragma pack(push, 1)
struct StreamSetting {  // also the layout of a stream capability
    char szName[KAV_PROFILE_NAME_SIZE];
    char szDesc[KAV_PROFILE_DESC_SIZE];
    uint32_t dwFlags;
    uint32_t dwReserved;
    int32_t nCompressMode;
    int32_t nSequence;
    int32_t nGopMode;
    int32_t nGopSize;
    uint8_t byMpeg4Mode, byDvdCompliant, byDeinterlaceMode, bySearchRange, byGopHeadEnable, bySeqHeadEnable,
        byAspectRatio, byReserved;
    uint32_t dwReserved2;
};
struct FrameRateSetting {
    char szName[KAV_PROFILE_NAME_SIZE];
    char szDesc[KAV_PROFILE_DESC_SIZE];
    uint32_t dwFlags;
    uint32_t dwReserved;
    int32_t nTvStandard;
    int32_t nFrameRate;
    int32_t nDropFrame;
    int32_t nIvtcEnable;
    uint32_t dwReserved2;
};
struct ResolutionSetting {
    char szName[KAV_PROFILE_NAME_SIZE];
    char szDesc[KAV_PROFILE_DESC_SIZE];
    uint32_t dwFlags;
    uint32_t dwReserved;
    int32_t nTvStandard;
    int32_t nWidth;
    int32_t nHeight;
    uint8_t byHSubWindow, byVSubWindow, byReserved[2];
    int32_t nHSubOffset;
    int32_t nVSubOffset;
    uint8_t byHScaleEnb, byVScaleEnb, bySubSample, byReserved2;
    int32_t nMaxBitrate;
    int32_t nMinBitrate;
    uint32_t dwReserved2;
};
struct BitrateSetting {
    char szName[KAV_PROFILE_NAME_SIZE];
    char szDesc[KAV_PROFILE_DESC_SIZE];
    uint32_t dwFlags;
    int32_t nTargetBitrate, nPeakBitrate, nVbvBuffer, nConvergeSpeed, nLambda, nQ, nIQ, nPQ, nBQ;
    uint32_t dwQuantiser;  // QMin 0-6, Duplicate 7, QMax 8-14, MBBrc 15, WindowSize from 16
};
struct ProfileReference {
    int32_t nOwnerKind, nOwnerIndex, nTargetKind, nTargetIndex, nEnd;
};
#pragma pack(pop)

static_assert(sizeof(StreamSetting) == 356, "stream capability record");
static_assert(sizeof(FrameRateSetting) == 348, "frame-rate capability record");
static_assert(sizeof(ResolutionSetting) == 368, "resolution capability record");
static_assert(sizeof(ProfileReference) == 20, "reference record");
static_assert(GO_INFO_REFERENCES + KAV_PROFILE_MAX_REFERENCES * 20 <= KAV_GO7007_INFO_SIZE, "reference table");

struct VideoProfileTables {
    int nStreams;
    StreamSetting aStreams[KAV_PROFILE_MAX_SETTINGS];
    int anStreamCaps[KAV_PROFILE_MAX_SETTINGS];
    int nFrameRates;
    FrameRateSetting aFrameRates[KAV_PROFILE_MAX_SETTINGS];
    int anFrameRateCaps[KAV_PROFILE_MAX_SETTINGS];
    int nResolutions;
    ResolutionSetting aResolutions[KAV_PROFILE_MAX_SETTINGS];
    int anResolutionCaps[KAV_PROFILE_MAX_SETTINGS];
    int nBitrates;
    BitrateSetting aBitrates[KAV_PROFILE_MAX_SETTINGS];
};

// Reads "<Windows folder>/video_profiles.txt" into pTables, checking it
// against the capabilities of pInfo (KAV_GO7007_INFO_SIZE bytes; references
// are appended to its table). TRUE when the whole file is valid.
BOOL LoadVideoProfiles(BYTE* pInfo, VideoProfileTables* pTables);
// The same for a file of a given path; *pnStatus (when given) gets the
// reader's final status (0 valid, else the code of the failure).
BOOL LoadVideoProfilesFromFile(const char* pszPath, BYTE* pInfo, VideoProfileTables* pTables, int* pnStatus = NULL);
