// CPlenarBoxGraph: the encoder settings records sent to the box before a
// stream starts, and the set-up of the MPEG-2 demultiplexer that splits the
// box's program stream for display and sound.
#include "PlenarBoxGraph.h"

#include <string.h>

#include "DebugTrace.h"
#include "PlenarBoxNames.h"
#include "TimeShiftMediaTypes.h"

namespace {

// The box counts its bit rate in steps of 2500 bit/s (460: 1.15 Mbit/s).
const DWORD c_dwRateStep = 2500;

struct EncoderRow {
    BYTE byStreamType, byResolution, byVideoEncode;
    WORD wRateValue;
    DWORD dwRateLimit;
    BYTE byAudioRate, byAudioDataRate, byAudioPut, byAudioCrc;
    DWORD dwCloseGop;
};

// By BoxEncoderUse.
const EncoderRow c_rows[] = {
    {2, 2, 0, 460, 15000, 0, 11, 0, 1, 1},    // MPEG-1
    {11, 2, 0, 460, 0, 0, 11, 0, 1, 0},       // VCD
    {12, 1, 0, 880, 15000, 0, 11, 0, 1, 0},   // SVCD
    {10, 0, 1, 1800, 0, 1, 11, 0, 1, 0},      // DVD
    {10, 0, 1, 1800, 15000, 1, 11, 0, 1, 0},  // time shift
    {2, 2, 0, 2400, 0, 0, 11, 0, 1, 0},       // capture size 352
    {10, 4, 1, 2400, 0, 1, 11, 0, 1, 0},      // capture size 640
    {10, 0, 1, 2400, 0, 1, 11, 0, 1, 0},      // capture size 720
    {0, 0, 0, 2400, 0, 0, 11, 0, 1, 0},       // capture size, any other width
};

EncoderSettings Settings(const EncoderRow& r) {
    EncoderSettings s;
    memset(&s, 0, sizeof(s));
    s.StreamType = r.byStreamType;
    s.ResolutionMode = r.byResolution;
    s.VideoEncode = r.byVideoEncode;
    s.RateValue = r.wRateValue;
    s.RateLimit = r.dwRateLimit;
    s.GOPSIZE = 15;
    s.GopSpacing = 3;
    s.Reserved1 = 1;
    s.AudioRate = r.byAudioRate;
    s.AudioDataRate = r.byAudioDataRate;
    s.AudioPut = r.byAudioPut;
    s.AudioCrc = r.byAudioCrc;
    s.CloseGop = r.dwCloseGop;
    s.Reserved2 = 2;
    return s;
}

}  // namespace

EncoderSettings CPlenarBoxGraph::EncoderSettingsFor(BoxEncoderUse use) { return Settings(c_rows[use]); }

BoxEncoderUse CPlenarBoxGraph::CaptureSizeUse(int nRequestedWidth) {
    switch (nRequestedWidth) {
    case 352: return BOX_ENCODE_SIZE_352;
    case 640: return BOX_ENCODE_SIZE_640;
    case 720: return BOX_ENCODE_SIZE_720;
    }
    return BOX_ENCODE_SIZE_OTHER;
}

// The profile's stream settings on the row of its kind (MPEG-1: stream type
// 2 at SIF size; MPEG-2: stream type 10 at full size): its rate control as
// it holds it, its bit rate in the box's steps (the row's rate when the
// profile's does not fit), its GOP and sound. Values out of the box's ranges
// are sent as 0.
EncoderSettings CPlenarBoxGraph::FillEncoderSettings(const CPlenarBoxRecordParm& p, BOOL bMpeg2) {
    EncoderSettings s = Settings(c_rows[bMpeg2 ? BOX_ENCODE_DVD : BOX_ENCODE_MPEG1]);
    s.RateLimit = 15000;
    s.VideoEncode = p.VideoEncode <= 1 ? BYTE(p.VideoEncode) : 0;
    const DWORD dwRate = p.VideoRate / c_dwRateStep;
    if (dwRate > 0 && dwRate <= 0xFFFF) s.RateValue = WORD(dwRate);
    s.GOPSIZE = WORD(p.GOPSIZE & 0xFFFF);
    s.AudioRate = p.AudioRate <= 2 ? BYTE(p.AudioRate) : 0;
    s.AudioDataRate = p.AudioDataRate >= 10 && p.AudioDataRate <= 14 ? BYTE(p.AudioDataRate) : 0;
    s.AudioPut = p.AudioPut <= 3 ? BYTE(p.AudioPut) : 0;
    s.AudioCrc = p.AudioCrc <= 1 ? BYTE(p.AudioCrc) : 0;
    s.CloseGop = p.CloseGop;
    return s;
}

BOOL CPlenarBoxGraph::SendEncoderSettingsToBox(const EncoderSettings& settings) {
    if (!m_pCapture || (m_nBoxKind != KSHAL_PLENARBOX && m_nBoxKind != KSHAL_HALMOR)) return FALSE;
    if (SendEncoderSettings(settings, m_pCapture->GetFilter(), TRUE)) return TRUE;
    DebugTrace("Encoder box: the encoder refused its settings (stream type %d)", (int)settings.StreamType);
    return FALSE;
}

BOOL CPlenarBoxGraph::CreateDemuxPins() {
    if (!m_pDemux || !CreateTimeShiftDemuxPins(m_pDemux->GetFilter())) {
        DebugTrace("Encoder box: no demultiplexer pins");
        return FALSE;
    }
    m_pDemux->RefreshPins();
    return TRUE;
}

BOOL CPlenarBoxGraph::MapAndConnectDemuxPins() {
    CPinWrapper* pVideo = m_pDemux ? m_pDemux->FindPinByName(KAV_TF_VIDEO_PIN) : NULL;
    if (!pVideo || !m_pVideoDecoder || !MapDemuxStreamId(pVideo->m_pPin, KAV_TF_VIDEO_STREAM_ID) ||
        !ConnectPinsDirectly(pVideo, m_pVideoDecoder->FindPinByName(kBoxVideoInPin)))
        return FALSE;
    CPinWrapper* pAudio = m_pDemux->FindPinByName(KAV_TF_AUDIO_PIN);
    if (pAudio) MapDemuxStreamId(pAudio->m_pPin, KAV_TF_AUDIO_STREAM_ID);
    if (!pAudio || !m_pAudioDecoder || !ConnectPinsDirectly(pAudio, m_pAudioDecoder->FindPinByName(kBoxAudioInPin)))
        DebugTrace("Encoder box: the stream's sound is not decoded");
    return TRUE;
}
