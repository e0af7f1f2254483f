#include "CaptureSize.h"

#include <dshow.h>

void MapCaptureSize(int* pnWidth, int* pnHeight, BOOL bNtsc) {
    if (!pnWidth || !pnHeight) return;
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
