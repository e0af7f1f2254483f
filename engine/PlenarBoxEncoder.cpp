// CPlenarBoxGraph: the encoder settings records sent to the box before a
// stream starts, and the set-up of the MPEG-2 demultiplexer that splits the
// box's program stream for display and sound.
#include "PlenarBoxGraph.h"

#include <string.h>

#include "DebugTrace.h"
#include "PlenarBoxNames.h"
#include "TimeShiftMediaTypes.h"

namespace {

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

// The MPEG-2 record from the "Mpeg2" profile: stream type 10 at full size,
// RateValue 1800, RateLimit 15000; the opposite of the profile's rate
// control word (0 for 1, 1 for 0, 0 for any other), the low 16 bits of its
// GOP length, its sound settings where they are in the box's ranges (else
// 0) and its closed-GOP flag. The profile's stream type, frame size and bit
// rates do not reach the encoder.
EncoderSettings CPlenarBoxGraph::FillEncoderSettings(const CPlenarBoxRecordParm& p) {
    EncoderSettings s;
    memset(&s, 0, sizeof(s));
    s.StreamType = 10;
    s.ResolutionMode = 0;
    s.RateValue = 1800;
    s.RateLimit = 15000;
    s.VideoEncode = p.VideoEncode == 1 ? 0 : p.VideoEncode == 0 ? 1 : 0;
    s.GOPSIZE = WORD(p.GOPSIZE & 0xFFFF);
    s.GopSpacing = 3;
    s.Reserved1 = 1;
    s.AudioRate = p.AudioRate <= 2 ? BYTE(p.AudioRate) : 0;
    s.AudioDataRate = p.AudioDataRate >= 10 && p.AudioDataRate <= 14 ? BYTE(p.AudioDataRate) : 0;
    s.AudioPut = p.AudioPut <= 3 ? BYTE(p.AudioPut) : 0;
    s.AudioCrc = p.AudioCrc <= 1 ? BYTE(p.AudioCrc) : 0;
    s.CloseGop = p.CloseGop;
    s.Reserved2 = 2;
    return s;
}

BOOL CPlenarBoxGraph::SendEncoderSettingsToBox(const EncoderSettings& settings) {
    if (!m_pCapture || (m_nBoxKind != KSHAL_PLENARBOX && m_nBoxKind != KSHAL_HALMOR)) return FALSE;
    if (SendEncoderSettings(settings, m_pCapture->GetFilter(), TRUE)) return TRUE;
    DebugTrace("Encoder box: the box takes no encoder settings (stream type %d)", (int)settings.StreamType);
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

BOOL CPlenarBoxGraph::MapAndConnectDemuxPins(BOOL bAudioLater) {
    CPinWrapper* pAudioIn = m_pAudioDecoder && !bAudioLater ? m_pAudioDecoder->FindPinByName(kBoxAudioInPin) : NULL;
    if (!bAudioLater && !pAudioIn) DebugTrace("Encoder box: no audio decoder input");
    // Both stream maps are needed; the sound's connection is not.
    return ConnectDemuxToDecoders(m_pDemux, m_pVideoDecoder ? m_pVideoDecoder->FindPinByName(kBoxVideoInPin) : NULL,
                                  pAudioIn, TRUE);
}
