// GDI drawing of skin bitmaps on raw handles: the one implementation under
// CSkinBitmap and the free drawing functions of SkinBitmap.h.
#pragma once
#include <windows.h>

namespace SkinDraw {

// SRCCOPY of the bitmap's top-left part of the rectangle's size to its corner.
BOOL Copy(HDC hdc, const RECT& rcDest, HBITMAP hbm);
// Masked ("transparent") blit: pixels of the key colour leave the target as
// it was. Leaves the target's background colour white and text colour black.
void MaskedBlit(HDC hdcDest, int x, int y, int cx, int cy, HBITMAP hbmSrc,
                int xSrc, int ySrc, COLORREF crKey, HPALETTE hPal);
// Fills the rectangle with a pattern brush of the bitmap; tiles follow the
// DC's brush origin.
BOOL TileFill(HDC hdc, const RECT& rc, HBITMAP hbm);
// COLORONCOLOR stretch of the source rectangle (whole bitmap when NULL).
BOOL Stretch(HDC hdc, const RECT& rcDest, HBITMAP hbm, const RECT* prcSrc);
// A new screen-compatible bitmap of cx x cy with the whole bitmap stretched
// into it (COLORONCOLOR); NULL when it cannot be made. The caller deletes it.
HBITMAP ScaledCopy(HBITMAP hbm, int cx, int cy);
// Size of a GDI bitmap (0,0 for none).
SIZE BitmapSize(HBITMAP hbm);

}  // namespace SkinDraw
