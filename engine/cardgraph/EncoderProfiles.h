// The MPEG-1 and MPEG-2 encoder profiles that the encoder cards and boxes
// keep: the built-in defaults, the copy of a profile a caller hands over, and
// the frame-size index fitted to the video standard.
#pragma once

#include <windows.h>

#include "EngineTypes.h"

// The two built-in profiles: "Mpeg1" (stream type 2, 2,000,000 bit/s) and
// "Mpeg2" (stream type 10, 5,000,000 bit/s), both at frame-size index 7,
// GOP 15, audio CRC on, audio rate code 11, and a peak bit rate of
// 7,000,000 bit/s until a profile of the user's is copied in.
void InitDefaultEncoderProfiles(CPlenarBoxRecordParm* pMpeg1, CPlenarBoxRecordParm* pMpeg2);

// Copies the caller's profile into the MPEG-2 profile when it is named
// exactly "Mpeg2", else into the MPEG-1 profile: the name (at most its 260
// bytes, always terminated) and the fields from streamType to AudioRate; the
// header stays. 0 for a null record, else 1.
int CopyEncoderProfile(const CPlenarBoxRecordParm* pParam, CPlenarBoxRecordParm* pMpeg1,
                       CPlenarBoxRecordParm* pMpeg2);

// The frame-size index fitted to the input's standard: MPEG-1 takes the SIF
// size of NTSC-M (6) or of PAL-D and PAL-I (7); MPEG-2 swaps the full (0, 3)
// and SIF (6, 7) sizes to the standard's line count and keeps the others.
// Other standards leave the index.
void FitProfileFrameIndex(CPlenarBoxRecordParm* pProfile, BOOL bMpeg2, long lStandard);
