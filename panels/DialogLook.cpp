/*
 * Gives dialogs a tiled background and matching control colours. Load makes the brushes and the
 * bitmap, which the object owns; TileBackground and CtlColor then use them for each paint.
 * CtlColor hands out brushes that remain the object's, so it must outlive the windows painted with
 * them.
 */
#include "DialogLook.h"

namespace {
const COLORREF c_crDialog = RGB(0x46, 0x46, 0x46);
// A COLORREF is 0x00BBGGRR, so this is red 0x4B, green 0x72, blue 0x8C.
const COLORREF c_crComboList = 0x8C724B;
const COLORREF c_crText = RGB(0xE4, 0xE4, 0xE4);
const COLORREF c_crDisabledText = RGB(0x80, 0x80, 0x80);
}  // namespace

CDialogLook::CDialogLook() {}

BOOL CDialogLook::Load(UINT nBitmapID) {
    // Each object is made once, so a repeated call keeps the first bitmap whatever id it is given.
    // The solid brushes come first and exist even when the bitmap fails to load.
    if (m_brDialog.m_hObject == NULL) m_brDialog.CreateSolidBrush(c_crDialog);
    if (m_brComboList.m_hObject == NULL) m_brComboList.CreateSolidBrush(c_crComboList);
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
    // The bitmap must leave the DC before its destructor runs, as GDI does not delete a selected
    // bitmap.
    memDC.SelectObject(pOld);
    return TRUE;
}

namespace {
BOOL HasClass(CWnd* pWnd, const char* pszClass) {
    char szClass[32] = "";
    return pWnd != NULL && ::GetClassNameA(pWnd->GetSafeHwnd(), szClass, sizeof(szClass)) > 0 &&
           lstrcmpiA(szClass, pszClass) == 0;
}
}  // namespace

// The settings pages' scheme: a writable edit in the system's window colours,
// a read-only or disabled one in light text on the dialog's grey; combo
// boxes on the dialog's grey, their lists blue-grey; statics on the pattern.
HBRUSH CDialogLook::CtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    // The class is tested before nCtlColor because Windows reports a read-only or disabled edit as
    // CTLCOLOR_STATIC, which would otherwise give it the pattern brush.
    if (HasClass(pWnd, "Edit")) {
        pDC->SetBkMode(TRANSPARENT);
        if (pWnd->IsWindowEnabled() && !(pWnd->GetStyle() & ES_READONLY)) {
            pDC->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
            pDC->SetBkColor(::GetSysColor(COLOR_WINDOW));
            return ::GetSysColorBrush(COLOR_WINDOW);
        }
        pDC->SetTextColor(c_crText);
        pDC->SetBkColor(c_crDialog);
        return (HBRUSH)m_brDialog.m_hObject;
    }
    if (HasClass(pWnd, "ComboBox")) {
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetBkColor(c_crComboList);
        return (HBRUSH)m_brDialog.m_hObject;
    }
    switch (nCtlColor) {
    case CTLCOLOR_STATIC:
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(pWnd != NULL && !pWnd->IsWindowEnabled() ? c_crDisabledText : c_crText);
        // Without the pattern, statics fall back to the solid dialog brush.
        return (HBRUSH)(m_brPattern.m_hObject != NULL ? m_brPattern.m_hObject : m_brDialog.m_hObject);
    case CTLCOLOR_LISTBOX:
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetBkColor(c_crComboList);
        return (HBRUSH)m_brComboList.m_hObject;
    default:
        pDC->SetBkColor(c_crDialog);
        pDC->SetTextColor(c_crText);
        return (HBRUSH)m_brDialog.m_hObject;
    }
}
