// CCx23416Graph: the MPEG-1 and MPEG-2 encoder profiles, the built-in VCD
// and DVD presets, and how they are written to the hardware encoder.
#include "Cx23416Graph.h"

#include <stddef.h>
#include <string.h>

#include "DebugTrace.h"

namespace {

const char kMpeg1Name[] = "Mpeg1";
const char kMpeg2Name[] = "Mpeg2";
// The part of a profile that is copied: streamType to AudioRate.
const size_t kSettingsOffset = offsetof(CPlenarBoxRecordParm, streamType);
const size_t kSettingsSize = sizeof(CPlenarBoxRecordParm) - kSettingsOffset;

// Frame sizes of the frame-size index 0..7.
const struct {
    int cx, cy;
} kFrameSizes[8] = {{720, 480}, {480, 480}, {352, 480}, {720, 576},
                    {480, 576}, {352, 576}, {352, 240}, {352, 288}};

// Copies at most the name's 260 bytes, always terminated.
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

// The two profiles the card starts with. The peak bit rate, which no
// profile sets until the user's is copied in, is the settings' default of
// 7,000,000 bit/s.
void CCx23416Graph::InitDefaultProfiles() {
    CPlenarBoxRecordParm* apProfiles[2] = {&m_mpeg1Profile, &m_mpeg2Profile};
    for (int i = 0; i < 2; i++) {
        CPlenarBoxRecordParm& p = *apProfiles[i];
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

int CCx23416Graph::SetCustionRecFormatParam(const CPlenarBoxRecordParm* pParam) {
    if (!pParam) return 0;
    // Exactly "Mpeg2", terminator included.
    BOOL bMpeg2 = strncmp(pParam->name, kMpeg2Name, sizeof(kMpeg2Name)) == 0;
    CPlenarBoxRecordParm& target = bMpeg2 ? m_mpeg2Profile : m_mpeg1Profile;
    CopyProfileName(target.name, pParam->name);
    memcpy(reinterpret_cast<BYTE*>(&target) + kSettingsOffset, reinterpret_cast<const BYTE*>(pParam) + kSettingsOffset,
           kSettingsSize);
    return 1;
}

void CCx23416Graph::ProfileFrameSize(const CPlenarBoxRecordParm* pParam, int* pnWidth, int* pnHeight) {
    DWORD dwIndex = pParam ? pParam->VideoResolution : 3;
    if (dwIndex >= 8) dwIndex = 3;
    *pnWidth = kFrameSizes[dwIndex].cx;
    *pnHeight = kFrameSizes[dwIndex].cy;
}

// MPEG-1 takes the standard's SIF size; MPEG-2 swaps the full and the SIF
// sizes to the standard's line count and keeps the others.
void CCx23416Graph::AdjustProfileFrameIndex(CPlenarBoxRecordParm* pProfile, BOOL bMpeg2) const {
    long lStandard = 0;
    if (!CurrentStandard(&lStandard)) return;
    BOOL bNtsc = lStandard == AnalogVideo_NTSC_M;
    BOOL bPal = lStandard == AnalogVideo_PAL_D || lStandard == AnalogVideo_PAL_I;
    DWORD dwIndex = pProfile->VideoResolution;
    if (!bMpeg2) {
        if (bNtsc) dwIndex = 6;
        if (bPal) dwIndex = 7;
    } else if (bNtsc) {
        if (dwIndex == 7) dwIndex = 6;
        else if (dwIndex == 3) dwIndex = 0;
    } else if (bPal) {
        if (dwIndex == 6) dwIndex = 7;
        else if (dwIndex == 0) dwIndex = 3;
    }
    pProfile->VideoResolution = dwIndex;
}

Cx23416EncoderValues CCx23416Graph::ValuesOfProfile(const CPlenarBoxRecordParm& profile) {
    Cx23416EncoderValues v;
    v.dwStreamType = profile.streamType;
    v.dwFrameIndex = profile.VideoResolution;
    v.dwAudioMode = profile.AudioPut;
    v.dwAudioCrc = profile.AudioCrc;
    v.byAudioBitRate = (BYTE)profile.AudioDataRate;
    v.byGopSize = (BYTE)profile.GOPSIZE;
    v.dwClosedGop = profile.CloseGop;
    v.dwSampleRate = profile.AudioRate;
    v.adwRate[0] = profile.VideoEncode;
    v.adwRate[1] = profile.VideoRate;
    v.adwRate[2] = profile.VideoVBR;
    return v;
}

Cx23416EncoderValues CCx23416Graph::VcdPreset(BOOL b525Lines) {
    Cx23416EncoderValues v = {11, b525Lines ? 6u : 7u, 0, 1, 11, 15, 0, 0, {1, 4000000, 6000000}};
    return v;
}

Cx23416EncoderValues CCx23416Graph::DvdPreset(BOOL b525Lines) {
    Cx23416EncoderValues v = {10, b525Lines ? 0u : 3u, 0, 1, 11, 15, 0, 1, {0, 4500000, 9800000}};
    return v;
}

BOOL CCx23416Graph::ProgramEncoder(const Cx23416EncoderValues& v) {
    if (!m_pEncoder) return FALSE;
    const struct {
        ULONG ulId;
        const void* pData;
        ULONG cb;
    } writes[] = {
        {9, &v.dwStreamType, 4}, {8, &v.dwFrameIndex, 4},  {6, &v.dwAudioMode, 4},
        {5, &v.dwAudioCrc, 4},   {4, &v.byAudioBitRate, 1}, {2, &v.byGopSize, 1},
        {1, &v.dwClosedGop, 4},  {7, &v.dwSampleRate, 4},  {0, v.adwRate, 12},
    };
    for (const auto& w : writes) {
        BYTE abData[12];
        memcpy(abData, w.pData, w.cb);
        if (!m_pEncoder->SetProperty(w.ulId, abData, w.cb)) {
            DebugTrace("CX23416 encoder: property %lu refused", w.ulId);
            return FALSE;
        }
    }
    return TRUE;
}
