// CMpegAudioHeader: decodes and validates the 4-byte header of an MPEG audio
// frame (MPEG-1, MPEG-2 low sampling frequencies and MPEG-2.5).
#pragma once

#include <windows.h>

// True when the bytes start with the 11 frame-sync bits.
bool IsMpegAudioSync(const BYTE* pBytes);

class CMpegAudioHeader {
public:
    CMpegAudioHeader();
    explicit CMpegAudioHeader(const BYTE* pHeader);
    ~CMpegAudioHeader() {}

    // True for a usable header; fields read before a failing test stay set.
    bool Parse(const BYTE* pHeader);

    int m_nLsf;            // 0 MPEG-1, 1 MPEG-2 and MPEG-2.5
    int m_nVersion;        // version bits: 0 MPEG-2.5, 2 MPEG-2, 3 MPEG-1
    int m_nLayer;          // 0 layer I, 1 layer II, 2 layer III
    int m_nEmphasis;
    int m_nMode;           // 0 stereo, 1 joint stereo, 2 dual channel, 3 single channel
    int m_nSampleRate;     // Hz
    int m_nSamplesPerFrame;
    int m_nBitRate;        // bit/s
    int m_nPadding;
    int m_nBound;          // subband limit of joint stereo
    int m_nAllocTable;     // layer II allocation table: 0-3 MPEG-1, 4 low sampling frequencies
    BYTE m_bCopyright;
    BYTE m_bPrivate;
    BYTE m_bOriginal;
    BYTE m_bCrc;           // CRC present (protection bit 0)
    BYTE m_bModeExtension;
};
