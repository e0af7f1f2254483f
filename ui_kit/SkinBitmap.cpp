#include "SkinBitmap.h"
#include "SkinDraw.h"

BOOL CSkinBitmap::LoadFromResource(UINT nID) {
    if (nID == 0) return FALSE;
    DeleteObject();
    return LoadBitmap(nID);
}

int CSkinBitmap::GetWidth() const { return SkinDraw::BitmapSize((HBITMAP)m_hObject).cx; }
int CSkinBitmap::GetHeight() const { return SkinDraw::BitmapSize((HBITMAP)m_hObject).cy; }
CSize CSkinBitmap::GetSize() const { return CSize(SkinDraw::BitmapSize((HBITMAP)m_hObject)); }

BOOL CSkinBitmap::Draw(CDC* pDC, const CRect& rcDest) {
    return SkinDraw::Copy(pDC->m_hDC, rcDest, (HBITMAP)m_hObject);
}

BOOL CSkinBitmap::DrawTransparent(CDC* pDC, int x, int y, const CRect& rcSrc, COLORREF crKey) {
    SkinDraw::MaskedBlit(pDC->m_hDC, x, y, rcSrc.Width(), rcSrc.Height(), (HBITMAP)m_hObject, rcSrc.left,
                         rcSrc.top, crKey, NULL);
    return TRUE;
}

BOOL CSkinBitmap::StretchDraw(CDC* pDC, const CRect* prcDest, const CRect* prcSrc) {
    if (!prcDest) return FALSE;
    return SkinDraw::Stretch(pDC->GetSafeHdc(), *prcDest, (HBITMAP)m_hObject, prcSrc);
}

BOOL CSkinBitmap::TileFill(CDC* pDC, const CRect* prc) {
    if (!pDC || !prc) return FALSE;
    return SkinDraw::TileFill(pDC->m_hDC, *prc, (HBITMAP)m_hObject);
}

BOOL DrawSkinBitmap(CDC* pDC, const CRect& rcDest, CBitmap* pBitmap) {
    if (!pBitmap) return FALSE;
    return SkinDraw::Copy(pDC->m_hDC, rcDest, *pBitmap);
}

BOOL MaskedBlitBitmap(CDC* pDC, int x, int y, COLORREF crKey, CBitmap* pBitmap) {
    if (!pBitmap) return FALSE;
    SIZE size = SkinDraw::BitmapSize(*pBitmap);
    SkinDraw::MaskedBlit(pDC->m_hDC, x, y, size.cx, size.cy, *pBitmap, 0, 0, crKey, NULL);
    return TRUE;
}

BOOL TileFillBitmap(CDC* pDC, const CRect* prc, CBitmap* pBitmap) {
    if (!pDC || !prc || !pBitmap || !pBitmap->m_hObject) return FALSE;
    return SkinDraw::TileFill(pDC->m_hDC, *prc, *pBitmap);
}

BOOL StretchBitmap(CDC* pDC, const CRect* prcDest, CBitmap* pBitmap, const CRect* prcSrc) {
    if (!pDC || !prcDest || !pBitmap) return FALSE;
    return SkinDraw::Stretch(pDC->m_hDC, *prcDest, *pBitmap, prcSrc);
}

BOOL DrawBitmapBuffered(CDC* pDC, const CRect& rcDest, CBitmap* pBitmap, const CRect* prcSrc) {
    if (!pDC || !pBitmap || !pBitmap->m_hObject) return FALSE;
    return SkinDraw::StretchBuffered(pDC->m_hDC, rcDest, *pBitmap, prcSrc);
}

BOOL TileFillBuffered(CDC* pDC, const CRect& rc, CBitmap* pBitmap) {
    if (!pDC || !pBitmap || !pBitmap->m_hObject) return FALSE;
    return SkinDraw::TileFillBuffered(pDC->m_hDC, rc, *pBitmap);
}

void MaskedBlit(HDC hdcDest, int x, int y, int cx, int cy, HBITMAP hbmSrc, int xSrc, int ySrc,
                COLORREF crKey, HPALETTE hPal) {
    SkinDraw::MaskedBlit(hdcDest, x, y, cx, cy, hbmSrc, xSrc, ySrc, crKey, hPal);
}

CMemoryDC::CMemoryDC(CDC* pDC, const CRect& rect) : m_pBitmap(new CBitmap), m_pDC(pDC), m_rect(rect) {
    CreateCompatibleDC(pDC);
    m_pBitmap->CreateCompatibleBitmap(pDC, rect.Width(), rect.Height());
    m_hOldBitmap = SelectObject(m_pBitmap);
    // Same coordinates as on the target.
    ::SetWindowOrgEx(m_hDC, rect.left, rect.top, NULL);
}

CMemoryDC::~CMemoryDC() {
    ::SetWindowOrgEx(m_hDC, 0, 0, NULL);
    m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, 0, 0, SRCCOPY);
    SelectObject(m_hOldBitmap);
    delete m_pBitmap;
    DeleteDC();
}
