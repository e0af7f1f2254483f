// Which disc a video stream fits: the disc type and TV standard of a
// stream's facts (from its media information), and the largest file each
// disc type takes without asking.
#pragma once

#include <windows.h>

// What decides the disc type, as read from the stream itself.
struct DiscStreamFacts {
    int nMpegVersion;     // 1 MPEG-1, 2 MPEG-2, 0 not MPEG
    int nWidth;
    int nHeight;
    int nFrameRateCode;   // of the sequence header: 1 23.976, 2 24, 3 25, 4 29.97, 5 30
    int nAudioRate;       // Hz of the first audio stream (MPEG audio or AC-3), 0 without
};

// TV standard from the frame-rate code: 1, 4, 5 NTSC (0), 3 PAL (1), others
// none (3). Disc type: MPEG-1 with 44100 Hz audio at NTSC 352x240 or
// 704x480, PAL 352x288 or 704x576: VCD (2); MPEG-2 with 48000 Hz audio at
// NTSC 720x480, 704x480, 352x480, 352x240, PAL 720x576, 704x576, 352x576,
// 352x288: DVD (0); MPEG-2 with 44100 Hz audio at NTSC 480x480 or 704x480,
// PAL 480x576 or 704x576: SVCD (1). FALSE when it fits none (also without
// a standard).
BOOL DiscTypeOfStream(const DiscStreamFacts& facts, BYTE* pbDiscType, BYTE* pbTvStandard);

// Files above this size (bytes) are added only after a question: 1 GiB for
// a DVD, 0x2A800000 (680 MiB) for an SVCD or VCD.
LONGLONG DiscFileSizeLimit(BYTE bDiscType);
