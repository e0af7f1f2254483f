// Skin bitmaps loaded from the program's resources by id, the drawing
// functions on any CBitmap, the masked blit and the off-screen CMemoryDC.
#pragma once
#include "KitFramework.h"

class CSkinBitmap : public CBitmap {
public:
    // FALSE at once for id 0 (the bitmap held stays); otherwise replaces the
    // bitmap held with the resource's, TRUE when it loaded.
    BOOL LoadFromResource(UINT nID);
    int GetWidth() const;
    int GetHeight() const;
    CSize GetSize() const;
    BOOL Draw(CDC* pDC, const CRect& rcDest);
    BOOL DrawTransparent(CDC* pDC, int x, int y, const CRect& rcSrc, COLORREF crKey);
    BOOL StretchDraw(CDC* pDC, const CRect* prcDest, const CRect* prcSrc = NULL);
    BOOL TileFill(CDC* pDC, const CRect* prc);
};

BOOL DrawSkinBitmap(CDC* pDC, const CRect& rcDest, CBitmap* pBitmap);
BOOL MaskedBlitBitmap(CDC* pDC, int x, int y, COLORREF crKey, CBitmap* pBitmap);
BOOL TileFillBitmap(CDC* pDC, const CRect* prc, CBitmap* pBitmap);
BOOL StretchBitmap(CDC* pDC, const CRect* prcDest, CBitmap* pBitmap, const CRect* prcSrc = NULL);
BOOL DrawBitmapBuffered(CDC* pDC, const CRect& rcDest, CBitmap* pBitmap, const CRect* prcSrc = NULL);
BOOL TileFillBuffered(CDC* pDC, const CRect& rc, CBitmap* pBitmap);
void MaskedBlit(HDC hdcDest, int x, int y, int cx, int cy, HBITMAP hbmSrc, int xSrc, int ySrc,
                COLORREF crKey, HPALETTE hPal = NULL);

// Off-screen drawing over a rectangle of a target DC; the picture reaches
// the target in one blit when the object goes out of scope.
class CMemoryDC : public CDC {
public:
    CMemoryDC(CDC* pDC, const CRect& rect);
    ~CMemoryDC();
private:
    CBitmap* m_pBitmap;
    HGDIOBJ m_hOldBitmap;
    CDC* m_pDC;
    CRect m_rect;
};
