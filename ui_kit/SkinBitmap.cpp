/*
 * Connects the framework's bitmap and DC classes to the raw GDI routines in SkinDraw. The members
 * of CSkinBitmap and the free functions check some of their pointers, unwrap the handles and pass
 * the work on. The buffered variants and CMemoryDC draw into an off-screen bitmap first and copy
 * the result to the target in one blit, so half-finished drawing is never visible.
 */
#include "SkinBitmap.h"
#include "SkinDraw.h"

BOOL CSkinBitmap::LoadFromResource(UINT nID) {
    if (nID == 0) return FALSE;
    // The object has to be empty before it can take a new handle. If the load then fails, it stays
    // empty.
    DeleteObject();
    return LoadBitmap(nID);
}

int CSkinBitmap::GetWidth() const { return SkinDraw::BitmapSize((HBITMAP)m_hObject).cx; }
int CSkinBitmap::GetHeight() const { return SkinDraw::BitmapSize((HBITMAP)m_hObject).cy; }
CSize CSkinBitmap::GetSize() const { return CSize(SkinDraw::BitmapSize((HBITMAP)m_hObject)); }

BOOL CSkinBitmap::Draw(CDC* pDC, const CRect& rcDest) {
    // The bitmap is copied unscaled from its top left corner; the rectangle sets the position and
    // the extent of the copy.
    return SkinDraw::Copy(pDC->m_hDC, rcDest, (HBITMAP)m_hObject);
}

BOOL CSkinBitmap::DrawTransparent(CDC* pDC, int x, int y, const CRect& rcSrc, COLORREF crKey) {
    // The source rectangle also sets the size drawn, so one bitmap can hold several images side by
    // side.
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

namespace {
// Runs `draw` into a buffer of the rectangle's size (the rectangle moved to
// 0,0), then copies the buffer to the rectangle; the result is draw's.
template <typename Fn>
BOOL DrawThroughBuffer(CDC* pDC, const CRect& rc, Fn draw) {
    CDC dcMem;
    CBitmap buffer;
    dcMem.CreateCompatibleDC(pDC);
    // The buffer is made compatible with the target, not with dcMem: a new memory DC holds a
    // monochrome bitmap and would give a monochrome buffer.
    buffer.CreateCompatibleBitmap(pDC, rc.Width(), rc.Height());
    CBitmap* pOld = dcMem.SelectObject(&buffer);
    CRect rcLocal(0, 0, rc.Width(), rc.Height());
    BOOL bResult = draw(&dcMem, &rcLocal);
    pDC->BitBlt(rc.left, rc.top, rc.Width(), rc.Height(), &dcMem, 0, 0, SRCCOPY);
    // The buffer is destroyed before dcMem, and GDI does not delete a bitmap that is still
    // selected into a DC.
    dcMem.SelectObject(pOld);
    return bResult;
}
}  // namespace

BOOL DrawBitmapBuffered(CDC* pDC, const CRect& rcDest, CBitmap* pBitmap, const CRect* prcSrc) {
    if (!pDC || !pBitmap || !pBitmap->m_hObject) return FALSE;
    return DrawThroughBuffer(pDC, rcDest,
                             [&](CDC* pMem, const CRect* prc) { return StretchBitmap(pMem, prc, pBitmap, prcSrc); });
}

BOOL TileFillBuffered(CDC* pDC, const CRect& rc, CBitmap* pBitmap) {
    if (!pDC || !pBitmap || !pBitmap->m_hObject) return FALSE;
    // Inside the buffer the tiling starts at the rectangle's own corner, while TileFillBitmap on
    // the target follows that DC's brush origin.
    return DrawThroughBuffer(pDC, rc, [&](CDC* pMem, const CRect* prc) { return TileFillBitmap(pMem, prc, pBitmap); });
}

void MaskedBlit(HDC hdcDest, int x, int y, int cx, int cy, HBITMAP hbmSrc, int xSrc, int ySrc,
                COLORREF crKey, HPALETTE hPal) {
    SkinDraw::MaskedBlit(hdcDest, x, y, cx, cy, hbmSrc, xSrc, ySrc, crKey, hPal);
}

// The target DC is only referenced and is used again in the destructor, so it has to outlive this
// object. Nothing is copied in from the target, so the caller has to paint the whole rectangle.
CMemoryDC::CMemoryDC(CDC* pDC, const CRect& rect) : m_pBitmap(new CBitmap), m_pDC(pDC), m_rect(rect) {
    CreateCompatibleDC(pDC);
    m_pBitmap->CreateCompatibleBitmap(pDC, rect.Width(), rect.Height());
    // With the rectangle (10, 20, 110, 70) the origin set next makes drawing at (10, 20) land on
    // the buffer's first pixel.
    m_hOldBitmap = SelectObject(m_pBitmap);
    // Same coordinates as on the target.
    ::SetWindowOrgEx(m_hDC, rect.left, rect.top, NULL);
}

CMemoryDC::~CMemoryDC() {
    ::SetWindowOrgEx(m_hDC, 0, 0, NULL);
    // The origin is back at zero, so source position (0, 0) is again the buffer's first pixel.
    m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, 0, 0, SRCCOPY);
    // The bitmap must be out of the DC before it can be deleted.
    SelectObject(m_hOldBitmap);
    delete m_pBitmap;
    DeleteDC();
}
