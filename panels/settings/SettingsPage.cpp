/*
 * Paints the settings windows and gives the pages their common behaviour. A new page goes through
 * OnInitDialog, which calls the page's OnInitPage and then OnRefreshPage, and OnCtlColor hands its
 * controls colours from one set of brushes that the pages share. Small helpers reach controls by
 * id through window handles. The main frame is held in one pointer, which must be set with
 * SetSettingsFrame before MarkSettingsModified can reach the dialog's buttons.
 */
#include "SettingsPage.h"

#include "MainFrame.h"
#include "SettingsDialog.h"
#include "SettingsResource.h"
#include "SkinBitmap.h"
#include "FlatButton.h"

namespace {

const COLORREF c_crPage = RGB(0x46, 0x46, 0x46);
const COLORREF c_crText = RGB(0xE4, 0xE4, 0xE4);
const COLORREF c_crDisabledText = RGB(0x80, 0x80, 0x80);
// A COLORREF holds blue, green and red from the high byte down, so this is RGB(75, 114, 140), the
// same colour as c_crList.
const COLORREF c_crCombo = 0x8C724B;

// The pages' brushes, made on first use and kept for the process.
struct PageBrushes {
    HBRUSH page = NULL, window = NULL, editDisabled = NULL, combo = NULL, comboList = NULL, staticPattern = NULL;
    ~PageBrushes() {
        for (HBRUSH h : {page, window, editDisabled, combo, comboList, staticPattern})
            if (h != NULL) ::DeleteObject(h);
    }
    HBRUSH Page() { return Make(page, c_crPage); }
    HBRUSH Window() { return Make(window, ::GetSysColor(COLOR_WINDOW)); }
    HBRUSH EditDisabled() { return Make(editDisabled, c_crPage); }
    HBRUSH Combo() { return Make(combo, c_crPage); }
    HBRUSH ComboList() { return Make(comboList, c_crCombo); }
    HBRUSH StaticPattern(CBitmap& bmp) {
        if (staticPattern == NULL) {
            if (bmp.GetSafeHandle() == NULL) bmp.LoadBitmap(IDB_PAGE_BACKGROUND);
            staticPattern = ::CreatePatternBrush((HBITMAP)bmp.GetSafeHandle());
        }
        return staticPattern;
    }
    // The handle comes by reference so that the new brush stays in its field. Windows does not
    // free a brush returned from OnCtlColor, so making one at each repaint would use up GDI
    // handles.
    static HBRUSH Make(HBRUSH& h, COLORREF cr) {
        if (h == NULL) h = ::CreateSolidBrush(cr);
        return h;
    }
};
PageBrushes& Brushes() {
    static PageBrushes s_brushes;
    return s_brushes;
}

void DrawBump(CDC* pDC, CRect rc) { ::DrawEdge(pDC->GetSafeHdc(), &rc, EDGE_BUMP, BF_RECT); }

}  // namespace

// ------------------------------------------------------ CCaptionedSkinDialog

BEGIN_MESSAGE_MAP(CCaptionedSkinDialog, CDialog)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CCaptionedSkinDialog::CCaptionedSkinDialog(UINT nIDTemplate, CWnd* pParent)
    : CDialog(nIDTemplate, pParent), m_rcFrame(0, 0, 0, 0) {}

void CCaptionedSkinDialog::LoadBitmaps(UINT nBackgroundID, UINT nFrameID) {
    // A CBitmap must give up its old handle before it loads another. The edge bitmaps do not
    // depend on the arguments and are loaded once.
    if (m_bmpBackground.GetSafeHandle() != NULL) {
        m_bmpBackground.DeleteObject();
        m_bmpFrame.DeleteObject();
    }
    m_bmpBackground.LoadBitmap(nBackgroundID);
    m_bmpFrame.LoadBitmap(nFrameID);
    if (m_bmpEdgeH.GetSafeHandle() == NULL) m_bmpEdgeH.LoadBitmap(IDB_FRAME_EDGE_H);
    if (m_bmpEdgeV.GetSafeHandle() == NULL) m_bmpEdgeV.LoadBitmap(IDB_FRAME_EDGE_V);
}

BOOL CCaptionedSkinDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    return TRUE;
}

void CCaptionedSkinDialog::DrawFrame(CDC* pDC) {
    if (m_rcFrame.Width() < 1 || m_rcFrame.Height() < 1) return;
    TileFillBitmap(pDC, &m_rcFrame, &m_bmpFrame);
    // A missing edge bitmap keeps size zero and gives empty strips. With an edge 4 wide and a
    // frame from 10 to 110, the vertical strips cover 10 to 14 and 106 to 110. The horizontal
    // edges come last and so take the corners.
    BITMAP v = {}, h = {};
    if (m_bmpEdgeV.GetSafeHandle() != NULL) m_bmpEdgeV.GetBitmap(&v);
    if (m_bmpEdgeH.GetSafeHandle() != NULL) m_bmpEdgeH.GetBitmap(&h);
    const CRect& r = m_rcFrame;
    TileFillBuffered(pDC, CRect(r.left, r.top, r.left + v.bmWidth, r.bottom), &m_bmpEdgeV);
    TileFillBuffered(pDC, CRect(r.right - v.bmWidth, r.top, r.right, r.bottom), &m_bmpEdgeV);
    TileFillBuffered(pDC, CRect(r.left, r.top, r.right, r.top + h.bmHeight), &m_bmpEdgeH);
    TileFillBuffered(pDC, CRect(r.left, r.bottom - h.bmHeight, r.right, r.bottom), &m_bmpEdgeH);
}

BOOL CCaptionedSkinDialog::OnEraseBkgnd(CDC* pDC) {
    if (m_bmpBackground.GetSafeHandle() == NULL) return FALSE;
    CRect rc;
    GetClientRect(&rc);
    CMemoryDC dc(pDC, rc);
    TileFillBitmap(&dc, &rc, &m_bmpBackground);
    DrawFrame(&dc);
    return TRUE;
}

// -------------------------------------------------------------- CSettingsPage

BEGIN_MESSAGE_MAP(CSettingsPage, CDialog)
    ON_WM_CTLCOLOR()
    ON_WM_ERASEBKGND()
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CSettingsPage::CSettingsPage(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent), m_nIDTemplate(nIDTemplate) {}

BOOL CSettingsPage::OnInitDialog() {
    if (m_bmpBackground.GetSafeHandle() == NULL) m_bmpBackground.LoadBitmap(IDB_PAGE_BACKGROUND);
    // The base call runs the first data exchange, which attaches control members, so both hooks
    // can use them. A page that overrides this method and calls it first does its own setup after
    // the hooks have run.
    CDialog::OnInitDialog();
    OnInitPage();
    OnRefreshPage();
    return TRUE;
}

BOOL CSettingsPage::PreTranslateMessage(MSG* pMsg) {
    // Otherwise the dialog manager would turn these keys into OnOK and OnCancel, whose CDialog
    // versions end the dialog, and the page would vanish from its frame.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

HBRUSH CSettingsPage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    HBRUSH hDefault = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    CRect rc;
    if (pWnd != NULL) {
        pWnd->GetWindowRect(&rc);
        pWnd->ScreenToClient(&rc);
    }
    if (nCtlColor == CTLCOLOR_DLG) return Brushes().Page();
    // The permanent map knows only windows attached to a CWnd object, so an edit without one falls
    // through to the tests below.
    CWnd* pObject = pWnd != NULL ? CWnd::FromHandlePermanent(pWnd->GetSafeHwnd()) : NULL;
    // Tested before CTLCOLOR_STATIC because Windows sends the static message for a disabled or
    // read-only edit too; in the other order such an edit would be coloured like a label.
    if (pObject != NULL && pObject->IsKindOf(RUNTIME_CLASS(CEdit))) {
        DrawBump(pDC, rc);
        pDC->SetBkMode(TRANSPARENT);
        BOOL bReadOnly = (pWnd->GetStyle() & ES_READONLY) != 0;
        if (pWnd->IsWindowEnabled() && !bReadOnly) {
            pDC->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
            pDC->SetBkColor(::GetSysColor(COLOR_WINDOW));
            return Brushes().Window();
        }
        pDC->SetTextColor(c_crText);
        pDC->SetBkColor(c_crPage);
        return Brushes().EditDisabled();
    }
    if (nCtlColor == CTLCOLOR_STATIC) {
        pDC->SetBkColor(c_crPage);
        pDC->SetTextColor(pWnd != NULL && pWnd->IsWindowEnabled() ? c_crText : c_crDisabledText);
        pDC->SetBkMode(TRANSPARENT);
        return Brushes().StaticPattern(m_bmpBackground);
    }
    if (pObject != NULL && pObject->IsKindOf(RUNTIME_CLASS(CComboBox))) {
        DrawBump(pDC, rc);
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetBkColor(c_crCombo);
        return Brushes().Combo();
    }
    if (nCtlColor == CTLCOLOR_LISTBOX) {
        rc.InflateRect(2, 2);
        DrawBump(pDC, rc);
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetBkColor(c_crCombo);
        return Brushes().ComboList();
    }
    return hDefault;
}

BOOL CSettingsPage::OnEraseBkgnd(CDC* pDC) {
    if (m_bmpBackground.GetSafeHandle() == NULL) return FALSE;
    CRect rc;
    GetClientRect(&rc);
    CMemoryDC dc(pDC, rc);
    TileFillBitmap(&dc, &rc, &m_bmpBackground);
    return TRUE;
}

void CSettingsPage::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (lpDrawItemStruct->CtlType == ODT_BUTTON) {
        DrawFlatButton(lpDrawItemStruct);
        return;
    }
    CDialog::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

void CSettingsPage::ShowControl(int nID, BOOL bShow) {
    HWND h = ::GetDlgItem(m_hWnd, nID);
    if (h != NULL) ::ShowWindow(h, bShow ? SW_SHOW : SW_HIDE);
}

void CSettingsPage::EnableControl(int nID, BOOL bEnable) {
    HWND h = ::GetDlgItem(m_hWnd, nID);
    if (h != NULL) ::EnableWindow(h, bEnable);
}

void CSettingsPage::ShowAndEnable(int nID, BOOL bOn) {
    EnableControl(nID, bOn);
    ShowControl(nID, bOn);
}

BOOL CSettingsPage::IsChecked(int nID) const { return ::IsDlgButtonChecked(m_hWnd, nID) == BST_CHECKED; }

// CheckDlgButton neither clears the other radio buttons of a group nor sends a click notice, so
// callers set both buttons of a pair.
void CSettingsPage::SetCheck(int nID, BOOL bCheck) { ::CheckDlgButton(m_hWnd, nID, bCheck ? BST_CHECKED : BST_UNCHECKED); }

int CSettingsPage::ComboSelection(int nID) const { return (int)::SendDlgItemMessageA(m_hWnd, nID, CB_GETCURSEL, 0, 0); }

// An index of -1 clears the selection. CB_SETCURSEL sends no CBN_SELCHANGE, so the selection
// handler does not run.
int CSettingsPage::ComboSelect(int nID, int nIndex) {
    return (int)::SendDlgItemMessageA(m_hWnd, nID, CB_SETCURSEL, (WPARAM)nIndex, 0);
}

int CSettingsPage::ComboCount(int nID) const { return (int)::SendDlgItemMessageA(m_hWnd, nID, CB_GETCOUNT, 0, 0); }

CString CSettingsPage::ComboText(int nID, int nIndex) const {
    // ComboSelection gives -1 when nothing is chosen; passed on to here, that yields an empty
    // string.
    if (nIndex < 0 || nIndex >= ComboCount(nID)) return CString();
    char sz[512] = {0};
    LRESULT n = ::SendDlgItemMessageA(m_hWnd, nID, CB_GETLBTEXTLEN, (WPARAM)nIndex, 0);
    // The buffer takes 511 characters and the closing null. A longer item gives an empty string,
    // not a shortened one.
    if (n <= 0 || n >= (LRESULT)sizeof(sz)) return CString();
    ::SendDlgItemMessageA(m_hWnd, nID, CB_GETLBTEXT, (WPARAM)nIndex, (LPARAM)sz);
    return sz;
}

void CSettingsPage::SetComboItems(int nID, std::initializer_list<const char*> items) {
    ::SendDlgItemMessageA(m_hWnd, nID, CB_RESETCONTENT, 0, 0);
    for (const char* psz : items) ::SendDlgItemMessageA(m_hWnd, nID, CB_ADDSTRING, 0, (LPARAM)psz);
}

namespace {
CMainFrame* s_pSettingsFrame = NULL;
}

CMainFrame* SettingsFrame() { return s_pSettingsFrame; }

void SetSettingsFrame(CMainFrame* pFrame) { s_pSettingsFrame = pFrame; }

void MarkSettingsModified() {
    CMainFrame* pFrame = SettingsFrame();
    // A page may report a change before the dialog has a window; there are no buttons to enable
    // then.
    if (pFrame == NULL || pFrame->m_settingsDialog.GetSafeHwnd() == NULL) return;
    pFrame->m_settingsDialog.EnableButton(IDC_SET_APPLY, TRUE);
    pFrame->m_settingsDialog.EnableButton(IDC_SET_DISCARD, TRUE);
}
