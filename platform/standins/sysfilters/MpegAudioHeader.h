// The four-byte header of an MPEG audio frame (layers I to III, MPEG-1, 2
// and 2.5): coding, rates, channel mode and the frame's length.
#pragma once

#include <windows.h>

struct AudioHeader {
    BOOL bFound = FALSE;
    int nVersion = 0;       // 1 MPEG-1, 2 MPEG-2, 3 MPEG-2.5
    int nLayer = 0;         // 1..3
    DWORD dwBitRate = 0;    // bits per second
    DWORD dwSampleRate = 0;
    int nMode = 0;          // 0 stereo, 1 joint stereo, 2 dual channel, 3 single channel
    int nModeExt = 0, nEmphasis = 0;
    BOOL bCrc = FALSE;
    int nSamples = 0;       // per frame
    DWORD cbFrame = 0;
    int Channels() const { return nMode == 3 ? 1 : 2; }
};

// Decodes the four bytes of an MPEG audio frame header; FALSE when they are not one.
BOOL ParseAudioHeader(const BYTE* pb, AudioHeader* pHeader);
