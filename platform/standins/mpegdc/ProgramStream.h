// Multiplexing of elementary streams into an MPEG-1 system stream or an
// MPEG-2 program stream, and the silent MPEG audio that goes with the test
// pictures.
#pragma once

#include <windows.h>

#include <vector>

namespace mpegdc {

const BYTE c_byVideoStream = 0xE0;
const BYTE c_byAudioStream = 0xC0;

class CProgramStreamWriter {
public:
    explicit CProgramStreamWriter(bool bMpeg2) : m_bMpeg2(bMpeg2) {}

    // Appends the payload as PES packets of the stream, each in a pack of its
    // own (pack header, system header, packet); the first packet carries the
    // presentation time, all times in 90 kHz units.
    void AddPacket(BYTE byStreamId, const BYTE* p, size_t cb, ULONGLONG ullPts, ULONGLONG ullScr,
                   std::vector<BYTE>* pOut) const;

private:
    void PutPackHeader(ULONGLONG ullScr, std::vector<BYTE>* pOut) const;
    void PutSystemHeader(std::vector<BYTE>* pOut) const;
    bool m_bMpeg2;
};

// Audio of the streams: MPEG-1 layer II, 48 kHz stereo at 192 kbit/s.
const DWORD c_dwAudioRate = 48000;
const int c_nAudioFrameSamples = 1152;
// One frame of silence (576 bytes).
std::vector<BYTE> SilentAudioFrame();

}  // namespace mpegdc
