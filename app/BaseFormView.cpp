/*
 * Gives a form view a bitmap border: the loaded bitmaps set the border's thickness, WM_NCCALCSIZE
 * takes that thickness off the client area, and the drawing code fills the strips left over
 * through a window DC. The client area is a plain colour fill. The view's place comes from the
 * main frame, which works out what its bars leave free. The border sizes are shared by all these
 * steps, so a changed size moves the client area only at the next WM_NCCALCSIZE.
 */
#include "BaseFormView.h"

#include "BaseMainFrame.h"

IMPLEMENT_DYNCREATE(CBaseFormView, CFormView)

BEGIN_MESSAGE_MAP(CBaseFormView, CFormView)
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CBaseFormView::CBaseFormView(UINT nIDTemplate)
    : CFormView(nIDTemplate),
      m_nTopHeight(::GetSystemMetrics(SM_CYFRAME)),
      m_nBottomHeight(::GetSystemMetrics(SM_CYFRAME)),
      m_nSideWidth(::GetSystemMetrics(SM_CXFRAME)),
      m_crBackground(0x00100010) {}

// A bitmap that fails to load leaves its size as it was, at first the system frame metric from the
// constructor. The left bitmap's width serves both sides.
BOOL CBaseFormView::LoadBorderBitmaps(UINT nLeftID, UINT nTopID, UINT nRightID, UINT nBottomID) {
    BOOL bOk = TRUE;
    if (m_bmpLeft.LoadFromResource(nLeftID))
        m_nSideWidth = m_bmpLeft.GetWidth();
    else
        bOk = FALSE;
    if (m_bmpTop.LoadFromResource(nTopID))
        m_nTopHeight = m_bmpTop.GetHeight();
    else
        bOk = FALSE;
    // The load stands before && so that it runs even after an earlier failure.
    bOk = m_bmpRight.LoadFromResource(nRightID) && bOk;
    if (m_bmpBottom.LoadFromResource(nBottomID))
        m_nBottomHeight = m_bmpBottom.GetHeight();
    else
        bOk = FALSE;
    return bOk;
}

void CBaseFormView::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType) {
    CWnd* pMain = AfxGetMainWnd();
    // Under another kind of main window, or none yet, the caller's rectangle is used unchanged.
    if (pMain != NULL && pMain->IsKindOf(RUNTIME_CLASS(CBaseMainFrame))) {
        CRect rcClient;
        pMain->GetClientRect(&rcClient);
        *lpClientRect = ((CBaseMainFrame*)pMain)->GetViewRect(rcClient);
    }
    CFormView::CalcWindowRect(lpClientRect, nAdjustType);
}

void CBaseFormView::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp) {
    if (!bCalcValidRects) {
        CFormView::OnNcCalcSize(bCalcValidRects, lpncsp);
        return;
    }
    // What remains in rgrc[0] becomes the client area; as the base class is not called here, the
    // system's own frame takes no space.
    RECT& rc = lpncsp->rgrc[0];
    rc.left += m_nSideWidth;
    rc.right -= m_nSideWidth;
    rc.top += m_nTopHeight;
    rc.bottom -= m_nBottomHeight;
    lpncsp->rgrc[1] = rc;
}

void CBaseFormView::DrawBorderPart(CDC* pDC, const CRect& rc, CSkinBitmap& bmp) {
    if (rc.Size() == bmp.GetSize())
        bmp.Draw(pDC, rc);
    else
        DrawBitmapBuffered(pDC, rc, &bmp);
}

void CBaseFormView::DrawBorder() {
    if (m_bmpLeft.m_hObject == NULL || m_bmpRight.m_hObject == NULL || m_bmpTop.m_hObject == NULL ||
        m_bmpBottom.m_hObject == NULL)
        return;
    CWindowDC dc(this);
    CRect w;
    GetWindowRect(&w);
    w.OffsetRect(-w.left, -w.top);
    // The side strips end where the top and bottom strips begin; those two span the full width and
    // so cover the corners.
    DrawBorderPart(&dc, CRect(w.right - m_nSideWidth, w.top + m_nTopHeight, w.right, w.bottom - m_nBottomHeight),
                   m_bmpRight);
    DrawBorderPart(&dc, CRect(w.left, w.top, w.right, w.top + m_nTopHeight), m_bmpTop);
    DrawBorderPart(&dc, CRect(w.left, w.top + m_nTopHeight, w.left + m_nSideWidth, w.bottom - m_nBottomHeight),
                   m_bmpLeft);
    DrawBorderPart(&dc, CRect(w.left, w.bottom - m_nBottomHeight, w.right, w.bottom), m_bmpBottom);
}

void CBaseFormView::OnNcPaint() { DrawBorder(); }

void CBaseFormView::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, m_crBackground);
}

void CBaseFormView::OnSize(UINT nType, int cx, int cy) {
    CFormView::OnSize(nType, cx, cy);
    DrawBorder();
}

BOOL CBaseFormView::OnEraseBkgnd(CDC* pDC) { return CFormView::OnEraseBkgnd(pDC); }
