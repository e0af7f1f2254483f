/*
 * Fills the two encoder profile records with defaults, later overwrites one of them with a
 * caller's record, and fits a profile's frame-size index to the video standard. The caller owns
 * the records and nothing is kept here between calls. The profile pointers must be valid; only the
 * record handed to CopyEncoderProfile may be null.
 */
#include "EncoderProfiles.h"

#include <stddef.h>
#include <string.h>

#include <dshow.h>

namespace {

const char kMpeg1Name[] = "Mpeg1";
const char kMpeg2Name[] = "Mpeg2";
// The part of a profile that is copied: streamType to AudioRate.
const size_t kSettingsOffset = offsetof(CPlenarBoxRecordParm, streamType);
// Runs to the end of the structure, so a field added after streamType is copied too.
const size_t kSettingsSize = sizeof(CPlenarBoxRecordParm) - kSettingsOffset;

// Copies at most the name's 260 bytes, always terminated.
void CopyProfileName(char* pszTarget, const char* pszSource) {
    const size_t cb = sizeof(CPlenarBoxRecordParm::name);
    size_t n = 0;
    // Stops one byte early to leave room for the terminator: of 260 bytes, at most 259 hold
    // characters.
    while (n + 1 < cb && pszSource[n]) {
        pszTarget[n] = pszSource[n];
        n++;
    }
    // Clears the whole rest of the field, not just one byte, so nothing of a longer earlier name
    // stays behind it.
    memset(pszTarget + n, 0, cb - n);
}

}  // namespace

void InitDefaultEncoderProfiles(CPlenarBoxRecordParm* pMpeg1, CPlenarBoxRecordParm* pMpeg2) {
    CPlenarBoxRecordParm* apProfiles[2] = {pMpeg1, pMpeg2};
    for (int i = 0; i < 2; i++) {
        CPlenarBoxRecordParm& p = *apProfiles[i];
        // Must come first: it zeroes whatever the assignments below don't set.
        memset(&p, 0, sizeof(p));
        p.header = 12;
        CopyProfileName(p.name, i == 0 ? kMpeg1Name : kMpeg2Name);
        p.streamType = i == 0 ? 2 : 10;
        p.VideoResolution = 7;
        p.AudioPut = 0;
        p.AudioCrc = 1;
        p.AudioDataRate = 11;
        p.GOPSIZE = 15;
        p.CloseGop = 0;
        p.VideoEncode = 1;
        p.VideoRate = i == 0 ? 2000000 : 5000000;
        p.VideoVBR = 7000000;
        p.AudioRate = 0;
    }
}

int CopyEncoderProfile(const CPlenarBoxRecordParm* pParam, CPlenarBoxRecordParm* pMpeg1,
                       CPlenarBoxRecordParm* pMpeg2) {
    if (!pParam) return 0;
    // Exactly "Mpeg2", terminator included.
    BOOL bMpeg2 = strncmp(pParam->name, kMpeg2Name, sizeof(kMpeg2Name)) == 0;
    // Any other name ends up in the MPEG-1 profile, "mpeg2" and "Mpeg2 HQ" included.
    CPlenarBoxRecordParm& target = bMpeg2 ? *pMpeg2 : *pMpeg1;
    CopyProfileName(target.name, pParam->name);
    memcpy(reinterpret_cast<BYTE*>(&target) + kSettingsOffset, reinterpret_cast<const BYTE*>(pParam) + kSettingsOffset,
           kSettingsSize);
    return 1;
}

void FitProfileFrameIndex(CPlenarBoxRecordParm* pProfile, BOOL bMpeg2, long lStandard) {
    BOOL bNtsc = lStandard == AnalogVideo_NTSC_M;
    // A standard outside these three, such as PAL-B, sets neither flag, so the index passes
    // through unchanged.
    BOOL bPal = lStandard == AnalogVideo_PAL_D || lStandard == AnalogVideo_PAL_I;
    DWORD dwIndex = pProfile->VideoResolution;
    if (!bMpeg2) {
        if (bNtsc) dwIndex = 6;
        if (bPal) dwIndex = 7;
    } else if (bNtsc) {
        // The swaps undo each other: 3 becomes 0 under NTSC-M and 3 again under PAL-D.
        if (dwIndex == 7) dwIndex = 6;
        else if (dwIndex == 3) dwIndex = 0;
    } else if (bPal) {
        if (dwIndex == 6) dwIndex = 7;
        else if (dwIndex == 0) dwIndex = 3;
    }
    pProfile->VideoResolution = dwIndex;
}
