// Encoder profiles of the GO7007 capture device: "video_profiles.txt" in the
// Windows folder, read and checked against the capabilities in the device's
// information block.
#pragma once

#include <windows.h>

#include "contracts/Go7007Interfaces.h"

#define KAV_PROFILE_MAX_SETTINGS 30
#define KAV_PROFILE_MAX_REFERENCES 300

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
