// CCx23416Graph: the MPEG-1 and MPEG-2 encoder profiles, the built-in VCD
// and DVD presets, and how they are written to the hardware encoder.
#include "Cx23416Graph.h"

#include <string.h>

#include "DebugTrace.h"
#include "RecordProfiles.h"

// The two profiles the card starts with. The peak bit rate, which no
// profile sets until the user's is copied in, is the settings' default of
// 7,000,000 bit/s.
void CCx23416Graph::InitDefaultProfiles() { InitRecordProfiles(&m_mpeg1Profile, 2000000, &m_mpeg2Profile, 5000000); }

int CCx23416Graph::SetCustionRecFormatParam(const CPlenarBoxRecordParm* pParam) {
    return CopyRecordProfileByName(pParam, &m_mpeg1Profile, &m_mpeg2Profile) ? 1 : 0;
}

void CCx23416Graph::ProfileFrameSize(const CPlenarBoxRecordParm* pParam, int* pnWidth, int* pnHeight) {
    // Without a profile, resolution index 3 is used.
    RecordProfileFrameSize(pParam ? pParam->VideoResolution : 3, pnWidth, pnHeight);
}

void CCx23416Graph::AdjustProfileFrameIndex(CPlenarBoxRecordParm* pProfile, BOOL bMpeg2) const {
    long lStandard = 0;
    // The index is changed in the profile itself, so it lasts beyond this recording. It must be
    // adjusted before ProfileFrameSize and ValuesOfProfile read it, or the card's size and the
    // encoder's would not follow the standard.
    if (CurrentStandard(&lStandard))
        pProfile->VideoResolution = AdjustRecordProfileResolution(pProfile->VideoResolution, bMpeg2, lStandard);
}

Cx23416EncoderValues CCx23416Graph::ValuesOfProfile(const CPlenarBoxRecordParm& profile) {
    Cx23416EncoderValues v;
    v.dwStreamType = profile.streamType;
    v.dwFrameIndex = profile.VideoResolution;
    v.dwAudioMode = profile.AudioPut;
    v.dwAudioCrc = profile.AudioCrc;
    // One byte goes to the encoder, so only the low 8 bits survive: 256 would become 0. The same
    // holds for the GOP size.
    v.byAudioBitRate = (BYTE)profile.AudioDataRate;
    v.byGopSize = (BYTE)profile.GOPSIZE;
    v.dwClosedGop = profile.CloseGop;
    v.dwSampleRate = profile.AudioRate;
    // The order of the three rates matters, as ProgramEncoder sends the array as one 12-byte
    // property.
    v.adwRate[0] = profile.VideoEncode;
    v.adwRate[1] = profile.VideoRate;
    v.adwRate[2] = profile.VideoVBR;
    return v;
}

Cx23416EncoderValues CCx23416Graph::VcdPreset(BOOL b525Lines) {
    // The values fill the struct in the order of its declaration, so moving a member there shifts
    // the presets here.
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
        // Holds the largest entry, the 12 bytes of the rates; a longer property needs a larger
        // buffer. SetProperty works on this copy, so the const values cannot be altered.
        BYTE abData[12];
        memcpy(abData, w.pData, w.cb);
        // The first refusal ends the writing, and the properties sent before it stay set.
        if (!m_pEncoder->SetProperty(w.ulId, abData, w.cb)) {
            DebugTrace("CX23416 encoder: property %lu refused", w.ulId);
            return FALSE;
        }
    }
    return TRUE;
}
