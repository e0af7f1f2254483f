#include "DialogLook.h"

namespace {
const COLORREF c_crDialog = RGB(0x46, 0x46, 0x46);
const COLORREF c_crEdit = RGB(0x2A, 0x2A, 0x2A);
const COLORREF c_crText = RGB(0xE4, 0xE4, 0xE4);
const COLORREF c_crDisabledText = RGB(0x80, 0x80, 0x80);
}  // namespace

CDialogLook::CDialogLook() {}

BOOL CDialogLook::Load(UINT nBitmapID) {
    if (m_brDialog.m_hObject == NULL) m_brDialog.CreateSolidBrush(c_crDialog);
    if (m_brEdit.m_hObject == NULL) m_brEdit.CreateSolidBrush(c_crEdit);
    if (m_bmpBackground.m_hObject == NULL && !m_bmpBackground.LoadBitmap(nBitmapID)) return FALSE;
    if (m_brPattern.m_hObject == NULL) m_brPattern.CreatePatternBrush(&m_bmpBackground);
    return TRUE;
}

BOOL CDialogLook::TileBackground(CDC* pDC, const CRect& rcClient) {
    if (!HasBackground() || m_brPattern.m_hObject == NULL) return FALSE;
    CDC memDC;
    memDC.CreateCompatibleDC(pDC);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(pDC, rcClient.Width(), rcClient.Height());
    CBitmap* pOld = memDC.SelectObject(&bmp);
    memDC.FillRect(CRect(0, 0, rcClient.Width(), rcClient.Height()), &m_brPattern);
    pDC->BitBlt(rcClient.left, rcClient.top, rcClient.Width(), rcClient.Height(), &memDC, 0, 0, SRCCOPY);
    memDC.SelectObject(pOld);
    return TRUE;
}

HBRUSH CDialogLook::CtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    switch (nCtlColor) {
    case CTLCOLOR_STATIC:
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(pWnd != NULL && !pWnd->IsWindowEnabled() ? c_crDisabledText : c_crText);
        return (HBRUSH)(m_brPattern.m_hObject != NULL ? m_brPattern.m_hObject : m_brDialog.m_hObject);
    case CTLCOLOR_EDIT:
    case CTLCOLOR_LISTBOX:
        pDC->SetBkColor(c_crEdit);
        pDC->SetTextColor(c_crText);
        return (HBRUSH)m_brEdit.m_hObject;
    default:
        pDC->SetBkColor(c_crDialog);
        pDC->SetTextColor(c_crText);
        return (HBRUSH)m_brDialog.m_hObject;
    }
}
