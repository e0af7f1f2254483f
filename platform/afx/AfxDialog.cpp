// CDialog: modal and modeless dialogs from templates.
#include "AfxImpl.h"

#include <stdlib.h>
#include <string.h>

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
    ON_WM_ACTIVATE()
END_MESSAGE_MAP()

namespace {

// The dialog whose keyboard navigation a window's keys follow: up from a
// page (a child dialog that is part of its parent, DS_CONTROL) to the
// dialog it lies in, as the dialog manager goes.
HWND NavigatingDialog(HWND hWnd) {
    for (HWND hParent; (::GetWindowLongA(hWnd, GWL_STYLE) & (WS_CHILD | DS_CONTROL)) == (WS_CHILD | DS_CONTROL) &&
                       (hParent = ::GetParent(hWnd)) != NULL;)
        hWnd = hParent;
    return hWnd;
}

// Whether keys do something in the window: a control of the dialog, shown
// and enabled, other than a static (the dialog manager gives a static the
// focus when no other control can take it).
BOOL TakesKeys(HWND hDialog, HWND hWnd) {
    if (hWnd == NULL || hWnd == hDialog || !::IsChild(hDialog, hWnd)) return FALSE;
    if (!::IsWindowVisible(hWnd) || !::IsWindowEnabled(hWnd)) return FALSE;
    // A window another thread made in the dialog (a video renderer's) is
    // that thread's to answer.
    if (::GetWindowThreadProcessId(hWnd, NULL) != ::GetCurrentThreadId()) return TRUE;
    return (::SendMessageA(hWnd, WM_GETDLGCODE, 0, 0) & DLGC_STATIC) == 0;
}

// A control of the dialog's own thread (a window another thread made in it,
// a video renderer's, is not one), shown and enabled.
BOOL IsShownTabStop(HWND hRoot, HWND hWnd) {
    return hWnd != NULL && hWnd != hRoot && ::IsChild(hRoot, hWnd) && ::IsWindowVisible(hWnd) &&
           ::IsWindowEnabled(hWnd) && ::GetWindowThreadProcessId(hWnd, NULL) == ::GetCurrentThreadId();
}

// The first tab stop of the first shown page, else of the dialog.
HWND FirstTabStop(HWND hDialog) {
    for (HWND h = ::GetWindow(hDialog, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (!(::GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) || !::IsWindowVisible(h) || !::IsWindowEnabled(h))
            continue;
        HWND hStop = ::GetNextDlgTabItem(h, NULL, FALSE);
        if (IsShownTabStop(h, hStop)) return hStop;
    }
    HWND hStop = ::GetNextDlgTabItem(hDialog, NULL, FALSE);
    return IsShownTabStop(hDialog, hStop) ? hStop : NULL;
}

}  // namespace

INT_PTR CALLBACK AfxDlgProc(HWND, UINT message, WPARAM, LPARAM) {
    // Everything goes through the object's message map (AfxWndProc runs
    // first); the dialog manager's own handling is what remains.
    return message == WM_INITDIALOG;
}

BOOL AfxLoadDialogTemplate(LPCSTR lpszTemplateName, BOOL bChild, HINSTANCE* phInst, void** ppCopy) {
    *ppCopy = NULL;
    HINSTANCE hInst = AfxFindResourceHandle(lpszTemplateName, (LPCSTR)RT_DIALOG);
    HRSRC hRes = ::FindResourceA(hInst, lpszTemplateName, (LPCSTR)RT_DIALOG);
    if (hRes == NULL) return FALSE;
    HGLOBAL hGlobal = ::LoadResource(hInst, hRes);
    const void* p = hGlobal ? ::LockResource(hGlobal) : NULL;
    DWORD cb = ::SizeofResource(hInst, hRes);
    if (p == NULL || cb < sizeof(DLGTEMPLATE)) return FALSE;
    void* pCopy = malloc(cb);
    if (pCopy == NULL) return FALSE;
    memcpy(pCopy, p, cb);
    if (bChild) {
        BOOL bEx = ((WORD*)pCopy)[1] == 0xFFFF;
        DWORD* pStyle = bEx ? (DWORD*)((BYTE*)pCopy + 12) : (DWORD*)pCopy;
        *pStyle = (*pStyle & ~(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | DS_MODALFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) | WS_CHILD;
    }
    *phInst = hInst;
    *ppCopy = pCopy;
    return TRUE;
}

CDialog::CDialog() : m_lpszTemplateName(NULL), m_nIDHelp(0), m_pParentWnd(NULL), m_bModal(FALSE) {}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)), m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd), m_bModal(FALSE) {}

CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_nIDHelp(0), m_pParentWnd(pParentWnd), m_bModal(FALSE) {}

CDialog::~CDialog() {}

BOOL CDialog::CreateDlgFromTemplate(LPCSTR lpszTemplateName, HWND hWndParent, BOOL bChild) {
    HINSTANCE hInst = NULL;
    void* pCopy = NULL;
    if (m_hWnd != NULL || !AfxLoadDialogTemplate(lpszTemplateName, bChild, &hInst, &pCopy)) return FALSE;
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamA(hInst, (LPCDLGTEMPLATEA)pCopy, hWndParent, AfxDlgProc, 0);
    AfxUnhookWindowCreate();
    free(pCopy);
    return hWnd != NULL && m_hWnd == hWnd;
}

BOOL CDialog::Create(LPCSTR lpszTemplateName, CWnd* pParentWnd) {
    m_lpszTemplateName = lpszTemplateName;
    if (pParentWnd == NULL) pParentWnd = AfxGetMainWnd();
    m_pParentWnd = pParentWnd;
    m_bModal = FALSE;
    return CreateDlgFromTemplate(lpszTemplateName, pParentWnd->GetSafeHwnd(), FALSE);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATEA lpDialogTemplate, CWnd* pParentWnd) {
    if (m_hWnd != NULL || lpDialogTemplate == NULL) return FALSE;
    if (pParentWnd == NULL) pParentWnd = AfxGetMainWnd();
    m_pParentWnd = pParentWnd;
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamA(AfxGetInstanceHandle(), lpDialogTemplate, pParentWnd->GetSafeHwnd(), AfxDlgProc, 0);
    AfxUnhookWindowCreate();
    return hWnd != NULL && m_hWnd == hWnd;
}

INT_PTR CDialog::DoModal() {
    if (m_hWnd != NULL) return -1;
    HWND hWndTop = NULL;
    HWND hWndParent = CWnd::GetSafeOwner(m_pParentWnd, &hWndTop)->GetSafeHwnd();
    BOOL bEnableParent = FALSE;
    if (hWndParent != NULL && ::IsWindowEnabled(hWndParent)) {
        ::EnableWindow(hWndParent, FALSE);
        bEnableParent = TRUE;
    }
    m_bModal = TRUE;
    m_nModalResult = -1;
    m_nFlags |= WF_CONTINUEMODAL;
    if (CreateDlgFromTemplate(m_lpszTemplateName, hWndParent, FALSE)) {
        if (m_nFlags & WF_CONTINUEMODAL) RunModalLoop(MLF_SHOWONIDLE);
        if (m_hWnd != NULL)
            ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
    m_nFlags &= ~(WF_CONTINUEMODAL | WF_MODALLOOP);
    if (bEnableParent) ::EnableWindow(hWndParent, TRUE);
    if (hWndParent != NULL && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(hWndParent);
    if (m_hWnd != NULL) DestroyWindow();
    m_bModal = FALSE;
    return m_nModalResult;
}

void CDialog::EndDialog(int nResult) {
    if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL)) EndModalLoop(nResult);
    m_nModalResult = nResult;
    if (m_hWnd != NULL) ::EndDialog(m_hWnd, nResult);
}

// A dialog that opens hidden, owned by a window it disables (a modal box),
// and that its initialisation neither shows nor moves, is centred on its
// owner, as MFC centres its modal dialogs and message boxes (templates place
// them at their owner's top left corner).
LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
    RECT rcBefore = {};
    ::GetWindowRect(m_hWnd, &rcBefore);
    const DWORD dwStyleBefore = GetStyle();
    const BOOL bResult = OnInitDialog();
    if (m_hWnd != NULL && ShouldCenterAfterInit(rcBefore, dwStyleBefore)) CenterWindow();
    return bResult;
}

BOOL CDialog::ShouldCenterAfterInit(const RECT& rcBefore, DWORD dwStyleBefore) const {
    if (dwStyleBefore & WS_VISIBLE) return FALSE;
    if (GetStyle() & (WS_VISIBLE | WS_CHILD)) return FALSE;
    RECT rc = {};
    ::GetWindowRect(m_hWnd, &rc);
    if (rc.left != rcBefore.left || rc.top != rcBefore.top) return FALSE;
    HWND hOwner = ::GetWindow(m_hWnd, GW_OWNER);
    return hOwner == NULL || !::IsWindowEnabled(hOwner);
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// The dialog manager gives the focus back to the control that last had it,
// which may lie in a page hidden since (the keys then go to controls the
// user cannot see, and Tab walks through them), or to a static when no
// other control could take it then (a box whose only button is enabled
// later ignores the keys): a key that finds the focus there goes to the
// first tab stop instead, and a dialog coming to the front puts it there.
HWND CDialog::GiveFocusToUsableControl() {
    if (m_hWnd == NULL) return NULL;
    HWND hDialog = NavigatingDialog(m_hWnd);
    HWND hFocus = ::GetFocus();
    if (hFocus == NULL || (hFocus != hDialog && !::IsChild(hDialog, hFocus)) || TakesKeys(hDialog, hFocus)) return NULL;
    HWND hStop = FirstTabStop(hDialog);
    if (hStop != NULL) ::SendMessageA(hDialog, WM_NEXTDLGCTL, (WPARAM)hStop, TRUE);
    return hStop;
}

void CDialog::OnActivate(UINT nState, CWnd*, BOOL bMinimized) {
    Default();
    if (nState != WA_INACTIVE && !bMinimized) GiveFocusToUsableControl();
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    if (m_hWnd == NULL) return FALSE;
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) return FALSE;
    // A key pressed while the focus rests where keys do nothing goes to the
    // control given the focus (the key's release follows it there). Keys
    // posted to another window than the focus (a video renderer's window
    // passes its keys on to its owner) are left as they are.
    if (pMsg->message == WM_KEYDOWN && pMsg->hwnd != NULL && pMsg->hwnd == ::GetFocus()) {
        HWND hStop = GiveFocusToUsableControl();
        if (hStop != NULL) {
            if (pMsg->wParam == VK_TAB) return TRUE;  // where Tab goes from nowhere
            pMsg->hwnd = hStop;
        }
    }
    // Frames holding or owning a modeless dialog see its keys first, for
    // their accelerators (the dialog manager would swallow them).
    if (!m_bModal) {
        for (HWND h = ::GetParent(m_hWnd); h != NULL; h = ::GetParent(h)) {
            CWnd* pWnd = CWnd::FromHandlePermanent(h);
            if (pWnd != NULL && pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)) && pWnd->PreTranslateMessage(pMsg)) return TRUE;
        }
    }
    return ::IsDialogMessageA(m_hWnd, pMsg);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
    if (pWndCtrl != NULL) SendMessage(WM_NEXTDLGCTL, (WPARAM)pWndCtrl->m_hWnd, 1);
}
