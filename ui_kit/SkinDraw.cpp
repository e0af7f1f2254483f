/*
 * Draws skin bitmaps with plain GDI calls: copied, stretched, tiled, or with one colour left
 * transparent. Each routine creates the DCs, brushes and work bitmaps it needs and deselects and
 * frees them before it returns, while the caller's bitmap is only read. Just ScaledCopy hands out
 * a new object.
 */
#include "SkinDraw.h"

namespace SkinDraw {

SIZE BitmapSize(HBITMAP hbm) {
    SIZE size = {0, 0};
    BITMAP bm;
    // A null or invalid handle gives 0 by 0.
    if (hbm && GetObjectA(hbm, sizeof(bm), &bm)) {
        size.cx = bm.bmWidth;
        size.cy = bm.bmHeight;
    }
    return size;
}

BOOL Copy(HDC hdc, const RECT& rcDest, HBITMAP hbm) {
    HDC hdcMem = CreateCompatibleDC(hdc);
    HGDIOBJ hOld = SelectObject(hdcMem, hbm);
    BitBlt(hdc, rcDest.left, rcDest.top, rcDest.right - rcDest.left, rcDest.bottom - rcDest.top,
           hdcMem, 0, 0, SRCCOPY);
    SelectObject(hdcMem, hOld);
    DeleteDC(hdcMem);
    // The result does not depend on whether the blit succeeded.
    return TRUE;
}

void MaskedBlit(HDC hdcDest, int x, int y, int cx, int cy, HBITMAP hbmSrc,
                int xSrc, int ySrc, COLORREF crKey, HPALETTE hPal) {
    HDC hdcImage = CreateCompatibleDC(hdcDest);
    HDC hdcMask = CreateCompatibleDC(hdcDest);
    HDC hdcSrc = CreateCompatibleDC(hdcDest);
    HBITMAP hbmImage = CreateCompatibleBitmap(hdcDest, cx, cy);
    HGDIOBJ hOldImage = SelectObject(hdcImage, hbmImage);

    // The palette only matters on devices that have one, where both DCs must use the same colours.
    if ((GetDeviceCaps(hdcDest, RASTERCAPS) & RC_PALETTE) && hPal) {
        SelectPalette(hdcDest, hPal, FALSE);
        RealizePalette(hdcDest);
        SelectPalette(hdcImage, hPal, FALSE);
    }

    HGDIOBJ hOldSrc = SelectObject(hdcSrc, hbmSrc);
    // The steps below change the picture, so they work on this copy and leave the source bitmap as
    // it was.
    BitBlt(hdcImage, 0, 0, cx, cy, hdcSrc, xSrc, ySrc, SRCCOPY);

    // Key-coloured pixels become 1 (white) in the mask, all others 0.
    HBITMAP hbmMask = CreateBitmap(cx, cy, 1, 1, NULL);
    HGDIOBJ hOldMask = SelectObject(hdcMask, hbmMask);
    // When a colour bitmap is copied to a monochrome one, pixels equal to the source DC's
    // background colour become 1. With a magenta key, magenta gives 1 and red gives 0.
    SetBkColor(hdcImage, crKey);
    BitBlt(hdcMask, 0, 0, cx, cy, hdcImage, 0, 0, SRCCOPY);

    // Black out the key colour in the image.
    SetBkColor(hdcImage, RGB(0, 0, 0));
    // Going from monochrome to colour, 1 takes the background colour and 0 the text colour.
    // Magenta is combined with black and becomes black; red is combined with white and stays red.
    SetTextColor(hdcImage, RGB(255, 255, 255));
    BitBlt(hdcImage, 0, 0, cx, cy, hdcMask, 0, 0, SRCAND);

    // Target keeps its pixels under the key, black elsewhere; then OR the image.
    SetBkColor(hdcDest, RGB(255, 255, 255));
    SetTextColor(hdcDest, RGB(0, 0, 0));
    // Where the mask is 1 the target is combined with white and survives; where it is 0 it turns
    // black.
    BitBlt(hdcDest, x, y, cx, cy, hdcMask, 0, 0, SRCAND);
    // The OR leaves the target under the key, because the image is black there, and puts red onto
    // the black pixels.
    BitBlt(hdcDest, x, y, cx, cy, hdcImage, 0, 0, SRCPAINT);

    SelectObject(hdcSrc, hOldSrc);
    SelectObject(hdcMask, hOldMask);
    SelectObject(hdcImage, hOldImage);
    DeleteObject(hbmImage);
    DeleteObject(hbmMask);
    DeleteDC(hdcSrc);
    DeleteDC(hdcMask);
    DeleteDC(hdcImage);
}

BOOL TileFill(HDC hdc, const RECT& rc, HBITMAP hbm) {
    if (!hdc || !hbm) return FALSE;
    HBRUSH hBrush = CreatePatternBrush(hbm);
    HGDIOBJ hOld = SelectObject(hdc, hBrush);
    // Tiles line up with the DC's brush origin, not with the rectangle. With the origin at 0 and a
    // bitmap 16 pixels wide, a rectangle starting at x = 20 begins with bitmap column 4.
    FillRect(hdc, &rc, hBrush);
    SelectObject(hdc, hOld);
    DeleteObject(hBrush);
    return TRUE;
}

BOOL Stretch(HDC hdc, const RECT& rcDest, HBITMAP hbm, const RECT* prcSrc) {
    if (!hdc || !hbm) return FALSE;
    RECT rcSrc;
    if (prcSrc) {
        rcSrc = *prcSrc;
    } else {
        SIZE size = BitmapSize(hbm);
        SetRect(&rcSrc, 0, 0, size.cx, size.cy);
    }
    HDC hdcMem = CreateCompatibleDC(hdc);
    HGDIOBJ hOld = SelectObject(hdcMem, hbm);
    // This mode drops surplus rows and columns when shrinking. The default mode combines them with
    // AND, which darkens colour pictures.
    SetStretchBltMode(hdc, COLORONCOLOR);
    StretchBlt(hdc, rcDest.left, rcDest.top, rcDest.right - rcDest.left, rcDest.bottom - rcDest.top,
               hdcMem, rcSrc.left, rcSrc.top, rcSrc.right - rcSrc.left, rcSrc.bottom - rcSrc.top,
               SRCCOPY);
    SelectObject(hdcMem, hOld);
    DeleteDC(hdcMem);
    return TRUE;
}

HBITMAP ScaledCopy(HBITMAP hbm, int cx, int cy) {
    if (!hbm) return NULL;
    HDC hdcScreen = GetDC(NULL);
    // The copy is made compatible with the screen, because a new memory DC would give a monochrome
    // bitmap.
    HBITMAP hCopy = CreateCompatibleBitmap(hdcScreen, cx, cy);
    if (hCopy) {
        HDC hdc = CreateCompatibleDC(hdcScreen);
        HGDIOBJ hOld = SelectObject(hdc, hCopy);
        RECT rc = {0, 0, cx, cy};
        Stretch(hdc, rc, hbm, NULL);
        SelectObject(hdc, hOld);
        DeleteDC(hdc);
    }
    ReleaseDC(NULL, hdcScreen);
    // The caller owns the copy and has to delete it. The result is NULL when the bitmap could not
    // be created.
    return hCopy;
}

}  // namespace SkinDraw
