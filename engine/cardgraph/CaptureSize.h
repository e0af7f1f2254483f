// Capture sizes of the card graphs: the size the capture pin is set to for
// a requested size, and the size of a view-size index.
#pragma once

#include <windows.h>

// Maps a requested size to the capture pin's size for the standard's family
// (a tall request has a height of 480 or more). Sizes without a rule stay.
void MapCaptureSize(int* pnWidth, int* pnHeight, BOOL bNtsc);

// Size of a view-size index (0 small, 1 640 by 480, 2 full frame) for the
// PAL family or not; FALSE for other indexes.
BOOL ViewSizeOfIndex(int nIndex, BOOL bPalFamily, int* pnWidth, int* pnHeight);

// PAL-D, G, H, I, M or N.
BOOL IsPalFamily(long lStandard);

// The encoder cards' capture sizes: maps a requested size to the size the
// card is set to (a tall request has a height of 480 or more); sizes
// without a rule stay. A 704- or 720-wide half picture of a 625-line
// standard is 352 lines high, as the encoders' drivers take it.
void MapEncoderCaptureSize(int* pnWidth, int* pnHeight, BOOL b525Lines);

// Whether a standard has 525 lines at 30 frames a second: the NTSC family,
// PAL-M and PAL-60. Every other standard (PAL B to N, SECAM, PAL-N
// combination) has 625 lines at 25 frames.
BOOL Is525LineStandard(long lStandard);
// Frame duration in 100-ns units: 10,000,000 / 30 or / 25.
LONGLONG FrameDurationOf(BOOL b525Lines);

class CCaptureWrapper;
struct CaptureFormatInfo;
// Writes the capture pin's format (as read into info) back as YUY2 of that
// size with that frame duration, over the whole picture; the pin's result.
HRESULT WriteYuy2CaptureFormat(CCaptureWrapper* pCapture, CaptureFormatInfo info, int nWidth, int nHeight,
                               LONGLONG llFrameDuration);
