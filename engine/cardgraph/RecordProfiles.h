// The encoder cards' MPEG-1 and MPEG-2 record profiles (CPlenarBoxRecordParm):
// their defaults, the copy of a profile the user interface hands over, the
// frame size of a frame-size index and the index adjusted to a standard.
#pragma once

#include <windows.h>

#include "EngineTypes.h"

// Header 12, name "Mpeg1" (stream type 2) or "Mpeg2" (10), frame-size index
// 7, channel mode 0, audio CRC on, audio rate code 11, GOP 15 open, rate
// control 1 at the video rate given, peak 7,000,000 bit/s, 44.1 kHz.
void InitRecordProfile(CPlenarBoxRecordParm* pProfile, BOOL bMpeg2, DWORD dwVideoRate);
// The card's two profiles, "Mpeg1" and "Mpeg2", at their video rates.
void InitRecordProfiles(CPlenarBoxRecordParm* pMpeg1, DWORD dwMpeg1Rate, CPlenarBoxRecordParm* pMpeg2,
                        DWORD dwMpeg2Rate);
// Copies the caller's profile (CopyRecordProfile) into the MPEG-2 profile
// when it is named exactly "Mpeg2", else into the MPEG-1 profile. The
// profile written, or NULL for a null record.
CPlenarBoxRecordParm* CopyRecordProfileByName(const CPlenarBoxRecordParm* pParam, CPlenarBoxRecordParm* pMpeg1,
                                              CPlenarBoxRecordParm* pMpeg2);
// The name is exactly "Mpeg2" (within its 260 bytes).
BOOL IsMpeg2ProfileName(const CPlenarBoxRecordParm& profile);
// Copies the name (at most its 260 bytes, always terminated) and the
// settings from the stream type to the sample rate; the header stays.
void CopyRecordProfile(CPlenarBoxRecordParm* pTarget, const CPlenarBoxRecordParm& source);
// Frame size of a frame-size index: 0 720 x 480, 1 480 x 480, 2 352 x 480,
// 3 720 x 576, 4 480 x 576, 5 352 x 576, 6 352 x 240, 7 352 x 288, any other
// 720 x 576.
void RecordProfileFrameSize(DWORD dwIndex, int* pnWidth, int* pnHeight);
// The index for the standard: MPEG-1 takes the SIF size of NTSC-M (6) or of
// PAL-D and PAL-I (7); MPEG-2 swaps the full and SIF sizes to NTSC-M's or
// to PAL-D's and PAL-I's line count. Other standards keep the index.
DWORD AdjustRecordProfileResolution(DWORD dwIndex, BOOL bMpeg2, long lStandard);
