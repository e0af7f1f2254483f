/*
 * Builds the default MPEG-1 and MPEG-2 record profiles, copies a caller's record into the one its
 * name selects, and translates frame-size indexes into sizes or adjusts them to a video standard.
 * A single name test decides the target of a copy, and the copy itself leaves the target's header
 * alone. The records belong to the caller.
 */
#include "RecordProfiles.h"

#include <stddef.h>
#include <string.h>

#include <dshow.h>

namespace {

const char kMpeg1Name[] = "Mpeg1";
const char kMpeg2Name[] = "Mpeg2";
// The part of a profile that is copied: streamType to AudioRate.
const size_t kSettingsOffset = offsetof(CPlenarBoxRecordParm, streamType);
// Reaches the end of the structure, so the copied block depends on the field order: a field moved
// ahead of streamType would no longer be copied.
const size_t kSettingsSize = sizeof(CPlenarBoxRecordParm) - kSettingsOffset;

// Cuts a name that is too long at 259 characters and fills the rest of the field with zeros;
// "Mpeg2" is followed by 255 zero bytes.
void CopyProfileName(char* pszTarget, const char* pszSource) {
    const size_t cb = sizeof(CPlenarBoxRecordParm::name);
    size_t n = 0;
    while (n + 1 < cb && pszSource[n]) {
        pszTarget[n] = pszSource[n];
        n++;
    }
    memset(pszTarget + n, 0, cb - n);
}

}  // namespace

void InitRecordProfile(CPlenarBoxRecordParm* pProfile, BOOL bMpeg2, DWORD dwVideoRate) {
    CPlenarBoxRecordParm& p = *pProfile;
    memset(&p, 0, sizeof(p));
    p.header = 12;
    CopyProfileName(p.name, bMpeg2 ? kMpeg2Name : kMpeg1Name);
    p.streamType = bMpeg2 ? 10 : 2;
    p.VideoResolution = 7;
    p.AudioPut = 0;
    p.AudioCrc = 1;
    p.AudioDataRate = 11;
    p.GOPSIZE = 15;
    p.CloseGop = 0;
    p.VideoEncode = 1;
    // The video rate is the caller's, while the peak below is the same for both profiles.
    p.VideoRate = dwVideoRate;
    p.VideoVBR = 7000000;
    p.AudioRate = 0;
}

void InitRecordProfiles(CPlenarBoxRecordParm* pMpeg1, DWORD dwMpeg1Rate, CPlenarBoxRecordParm* pMpeg2,
                        DWORD dwMpeg2Rate) {
    InitRecordProfile(pMpeg1, FALSE, dwMpeg1Rate);
    InitRecordProfile(pMpeg2, TRUE, dwMpeg2Rate);
}

CPlenarBoxRecordParm* CopyRecordProfileByName(const CPlenarBoxRecordParm* pParam, CPlenarBoxRecordParm* pMpeg1,
                                              CPlenarBoxRecordParm* pMpeg2) {
    if (!pParam) return NULL;
    // The name alone chooses the target; streamType is not consulted, so a record named "Mpeg1"
    // with stream type 10 goes into the MPEG-1 profile.
    CPlenarBoxRecordParm* pTarget = IsMpeg2ProfileName(*pParam) ? pMpeg2 : pMpeg1;
    CopyRecordProfile(pTarget, *pParam);
    return pTarget;
}

BOOL IsMpeg2ProfileName(const CPlenarBoxRecordParm& profile) {
    // The size includes the terminator, so six characters are compared and a longer name such as
    // "Mpeg2x" does not match.
    return strncmp(profile.name, kMpeg2Name, sizeof(kMpeg2Name)) == 0;
}

void CopyRecordProfile(CPlenarBoxRecordParm* pTarget, const CPlenarBoxRecordParm& source) {
    CopyProfileName(pTarget->name, source.name);
    memcpy(reinterpret_cast<BYTE*>(pTarget) + kSettingsOffset, reinterpret_cast<const BYTE*>(&source) + kSettingsOffset,
           kSettingsSize);
}

void RecordProfileFrameSize(DWORD dwIndex, int* pnWidth, int* pnHeight) {
    static const struct {
        int cx, cy;
    } kFrameSizes[8] = {{720, 480}, {480, 480}, {352, 480}, {720, 576},
                        {480, 576}, {352, 576}, {352, 240}, {352, 288}};
    // The index is unsigned, so a negative value converted to DWORD lands here as well.
    if (dwIndex >= 8) dwIndex = 3;
    *pnWidth = kFrameSizes[dwIndex].cx;
    *pnHeight = kFrameSizes[dwIndex].cy;
}

DWORD AdjustRecordProfileResolution(DWORD dwIndex, BOOL bMpeg2, long lStandard) {
    BOOL bNtsc = lStandard == AnalogVideo_NTSC_M;
    BOOL bPal = lStandard == AnalogVideo_PAL_D || lStandard == AnalogVideo_PAL_I;
    // For MPEG-1 the old index does not matter under these standards: 0 becomes 6 under NTSC-M and
    // 7 under PAL-D.
    if (!bMpeg2) {
        if (bNtsc) return 6;
        if (bPal) return 7;
    } else if (bNtsc) {
        // Indexes 1, 2, 4 and 5 have no counterpart here and are returned as they came.
        if (dwIndex == 7) return 6;
        if (dwIndex == 3) return 0;
    } else if (bPal) {
        if (dwIndex == 6) return 7;
        if (dwIndex == 0) return 3;
    }
    return dwIndex;
}
