// CCx23416Graph: the MPEG-1 and MPEG-2 encoder profiles, the built-in VCD
// and DVD presets, and how they are written to the hardware encoder.
#include "Cx23416Graph.h"

#include <string.h>

#include "DebugTrace.h"
#include "EncoderProfiles.h"

namespace {

// Frame sizes of the frame-size index 0..7.
const struct {
    int cx, cy;
} kFrameSizes[8] = {{720, 480}, {480, 480}, {352, 480}, {720, 576},
                    {480, 576}, {352, 576}, {352, 240}, {352, 288}};

}  // namespace

void CCx23416Graph::InitDefaultProfiles() { InitDefaultEncoderProfiles(&m_mpeg1Profile, &m_mpeg2Profile); }

int CCx23416Graph::SetCustionRecFormatParam(const CPlenarBoxRecordParm* pParam) {
    return CopyEncoderProfile(pParam, &m_mpeg1Profile, &m_mpeg2Profile);
}

void CCx23416Graph::ProfileFrameSize(const CPlenarBoxRecordParm* pParam, int* pnWidth, int* pnHeight) {
    DWORD dwIndex = pParam ? pParam->VideoResolution : 3;
    if (dwIndex >= 8) dwIndex = 3;
    *pnWidth = kFrameSizes[dwIndex].cx;
    *pnHeight = kFrameSizes[dwIndex].cy;
}

void CCx23416Graph::AdjustProfileFrameIndex(CPlenarBoxRecordParm* pProfile, BOOL bMpeg2) const {
    long lStandard = 0;
    if (CurrentStandard(&lStandard)) FitProfileFrameIndex(pProfile, bMpeg2, lStandard);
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
