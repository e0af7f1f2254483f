/*
 * Turns a requested picture size and a video standard into the size a capture pin is set to, and
 * writes a size to the pin as a YUY2 format. The two mapping functions overwrite the caller's
 * width and height, choosing by width and then by whether the height reaches 480. No function here
 * calls another and no state is kept, so the caller works out the standard's flag and frame
 * duration first and passes them on.
 */
#include "CaptureSize.h"

#include <dshow.h>

#include "CaptureWrapper.h"

void MapCaptureSize(int* pnWidth, int* pnHeight, BOOL bNtsc) {
    if (!pnWidth || !pnHeight) return;
    // Read before anything is written back, because the height is replaced at the end.
    const BOOL bTall = *pnHeight >= 480;
    int cx = *pnWidth, cy = *pnHeight;
    switch (*pnWidth) {
    case 160:
    case 176:
        cx = bNtsc ? 160 : 176;
        cy = bNtsc ? 120 : 144;
        break;
    case 320:
    case 352:
        if (bTall) {
            cx = bNtsc ? 320 : 352;
            cy = bNtsc ? 480 : 576;
        } else {
            // A low request of either width becomes 352 wide: 320 by 240 gives 352 by 240 for
            // NTSC, while 320 by 480 stays 320 wide.
            cx = 352;
            cy = bNtsc ? 240 : 288;
        }
        break;
    case 480:
        cx = 480;
        cy = bNtsc ? 480 : 576;
        break;
    case 640:
        cx = 640;
        cy = 480;
        break;
    case 704:
        cx = bNtsc ? 720 : 704;
        cy = bTall ? (bNtsc ? 480 : 576) : (bNtsc ? 240 : 352);
        break;
    case 720:
        cx = 720;
        cy = bTall ? (bNtsc ? 480 : 576) : (bNtsc ? 240 : 352);
        break;
    default:
        // Leaves before the write-back, so an unlisted width keeps its height too.
        return;
    }
    *pnWidth = cx;
    *pnHeight = cy;
}

BOOL ViewSizeOfIndex(int nIndex, BOOL bPalFamily, int* pnWidth, int* pnHeight) {
    if (!pnWidth || !pnHeight) return FALSE;
    switch (nIndex) {
    case 0:
        *pnWidth = 352;
        *pnHeight = bPalFamily ? 288 : 240;
        return TRUE;
    case 1:
        *pnWidth = 640;
        *pnHeight = 480;
        return TRUE;
    case 2:
        *pnWidth = 720;
        *pnHeight = bPalFamily ? 576 : 480;
        return TRUE;
    }
    return FALSE;
}

BOOL IsPalFamily(long lStandard) {
    // Compares the whole value, so a mask with several standard bits set matches no case.
    switch (lStandard) {
    case AnalogVideo_PAL_D:
    case AnalogVideo_PAL_G:
    case AnalogVideo_PAL_H:
    case AnalogVideo_PAL_I:
    case AnalogVideo_PAL_M:
    case AnalogVideo_PAL_N:
        return TRUE;
    }
    return FALSE;
}

void MapEncoderCaptureSize(int* pnWidth, int* pnHeight, BOOL b525Lines) {
    if (!pnWidth || !pnHeight) return;
    const BOOL bTall = *pnHeight >= 480;
    const int cyFull = b525Lines ? 480 : 576, cyHalf = b525Lines ? 240 : 288;
    int cx = *pnWidth, cy;
    switch (*pnWidth) {
    case 160:
    case 176:
        // Only these widths and 704 can change; 320, 352, 480, 640 and 720 keep theirs and get a
        // new height.
        cx = b525Lines ? 160 : 176;
        cy = b525Lines ? 120 : 144;
        break;
    case 320:
    case 352:
        cy = bTall ? cyFull : cyHalf;
        break;
    case 480:
    case 640:
        cy = cyFull;
        break;
    case 704:
    case 720:
        if (b525Lines || *pnWidth == 720) cx = 720;
        cy = bTall ? cyFull : (b525Lines ? 240 : 352);
        break;
    default:
        return;
    }
    *pnWidth = cx;
    *pnHeight = cy;
}

BOOL Is525LineStandard(long lStandard) {
    const long l525 = AnalogVideo_NTSC_M | AnalogVideo_NTSC_M_J | AnalogVideo_NTSC_433 | AnalogVideo_PAL_M |
                      AnalogVideo_PAL_60;
    // A bit test: one 525-line bit in a mask is enough, unlike the exact match in IsPalFamily.
    return (lStandard & l525) != 0;
}

// Integer division drops the fraction: 333333 units for 525 lines, exactly 400000 for 625.
LONGLONG FrameDurationOf(BOOL b525Lines) { return 10000000 / (b525Lines ? 30 : 25); }

HRESULT WriteYuy2CaptureFormat(CCaptureWrapper* pCapture, CaptureFormatInfo info, int nWidth, int nHeight,
                               LONGLONG llFrameDuration) {
    if (!pCapture) return E_POINTER;
    // info is passed by value, so these changes never reach the caller's structure; fields not set
    // here go back to the pin as they were read.
    info.nFormatId = 2;  // YUY2
    info.llAvgTimePerFrame = llFrameDuration;
    info.bmiHeader.biWidth = nWidth;
    info.bmiHeader.biHeight = nHeight;
    info.bmiHeader.biBitCount = 16;
    info.bmiHeader.biCompression = MAKEFOURCC('Y', 'U', 'Y', '2');
    // Empty rectangles: the whole picture of the new size.
    SetRectEmpty(&info.rcSource);
    SetRectEmpty(&info.rcTarget);
    return pCapture->SetCaptureFormat(info, 1);
}
