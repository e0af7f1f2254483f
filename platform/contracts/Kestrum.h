// The records and entries of the MPEG editing library Kestrum as the program
// calls it: the media information of one file, one segment of a timeline,
// and the ordinals with their C signatures. The library is loaded by name
// ("Kestrum.dll") and its entries are taken by ordinal.
#pragma once

#include <windows.h>

#include <cstddef>

// What the library reads of one file (104 bytes, little-endian). Offsets
// 40..79 hold the audio format as an MPEG-1 wave format record.
struct MediaInfo {
    DWORD dwWidth;           // 0: picture width
    DWORD dwHeight;          // 4: picture height
    BYTE bFrameRateCode;     // 8: compared for joining
    BYTE bAspectCode;        // 9: compared for joining
    BYTE reserved10[2];
    DWORD dwVideoBitRate;    // 12: bits per second
    BYTE reserved16[8];
    double dFrameRate;       // 24: frames per second
    DWORD dwPictureCount;    // 32
    BYTE reserved36[4];
    WORD wAudioFormatTag;    // 40
    WORD wChannels;          // 42
    DWORD dwSampleRate;      // 44: Hz
    DWORD dwAvgBytesPerSec;  // 48
    WORD wBlockAlign;        // 52
    WORD wBitsPerSample;     // 54
    WORD cbAudioExtra;       // 56
    WORD wAudioLayer;        // 58: 1 layer I, 2 layer II, 4 layer III
    DWORD dwAudioBitRate;    // 60: bits per second
    WORD wAudioMode;         // 64
    WORD wAudioModeExt;      // 66
    WORD wAudioEmphasis;     // 68
    WORD wAudioFlags;        // 70
    DWORD dwPtsLow;          // 72
    DWORD dwPtsHigh;         // 76
    DWORD bIsMpeg;           // 80: nonzero for an MPEG stream
    DWORD dwMpegVersion;     // 84: 1 MPEG-1, else MPEG-2
    double dDuration;        // 88: seconds
    LONGLONG llFileSize;     // 96: bytes
};
static_assert(sizeof(MediaInfo) == 104, "MediaInfo is 104 bytes");
static_assert(offsetof(MediaInfo, dFrameRate) == 24 && offsetof(MediaInfo, wChannels) == 42 &&
                  offsetof(MediaInfo, dwSampleRate) == 44 && offsetof(MediaInfo, wAudioLayer) == 58 &&
                  offsetof(MediaInfo, dwAudioBitRate) == 60 && offsetof(MediaInfo, bIsMpeg) == 80 &&
                  offsetof(MediaInfo, dwMpegVersion) == 84 && offsetof(MediaInfo, dDuration) == 88 &&
                  offsetof(MediaInfo, llFileSize) == 96,
              "MediaInfo field offsets");

// One segment of a clip, in seconds of its source file; also the record
// handed to the library. Flag word 1 set: the segment starts at the file's
// start; flag word 2 set: it runs to the file's end.
struct ClipSegment {
    double dStart;
    double dEnd;
    DWORD dwFlags1;
    DWORD dwFlags2;
};
static_assert(sizeof(ClipSegment) == 24, "ClipSegment is 24 bytes");

#define KESTRUM_LIBRARY "Kestrum.dll"

enum KestrumOrdinal {
    KESTRUM_OPEN = 1,              // int (const char* file): nonzero = open
    KESTRUM_CLOSE = 2,             // void (): closes the file of ordinal 1
    KESTRUM_GET_MEDIA_INFO = 3,    // int (MediaInfo*): nonzero = valid
    KESTRUM_BEGIN_TIMELINE = 11,   // int (const char* name): nonzero = a new, empty timeline
    KESTRUM_ADD_SEGMENT = 12,      // int (const char* file, const ClipSegment*)
    KESTRUM_RELEASE_TIMELINE = 13, // void (): harmless without a timeline
    KESTRUM_RENDER = 14,           // int (const char* output, int mode, progress): -1 = failure
};

// Called on the rendering thread with the progress, 0..100.
typedef void(__cdecl* KestrumProgressProc)(int nPercent);

typedef int(__cdecl* PFN_KestrumOpen)(const char* pszFile);
typedef void(__cdecl* PFN_KestrumClose)();
typedef int(__cdecl* PFN_KestrumGetMediaInfo)(MediaInfo* pInfo);
typedef int(__cdecl* PFN_KestrumBeginTimeline)(const char* pszName);
typedef int(__cdecl* PFN_KestrumAddSegment)(const char* pszFile, const ClipSegment* pSegment);
typedef void(__cdecl* PFN_KestrumReleaseTimeline)();
typedef int(__cdecl* PFN_KestrumRender)(const char* pszOutput, int nMode, KestrumProgressProc pfnProgress);
