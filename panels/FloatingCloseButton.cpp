/*
 * Runs a small popup that takes the size of its one close button when it is created. ShowAt places
 * it and starts a repeating timer; a tick that finds the cursor outside the popup's rectangle
 * hides it, and hiding stops the timer. A click calls the static hook, if one is set, and then
 * hides the popup the same way.
 */
#include "FloatingCloseButton.h"
#include "resource.h"

void (*CFloatingCloseButton::s_pfnReturnToCapture)() = NULL;

BEGIN_MESSAGE_MAP(CFloatingCloseButton, CDialog)
    ON_WM_TIMER()
    ON_BN_CLICKED(IDC_FLOATING_CLOSE, OnCloseClicked)
END_MESSAGE_MAP()

CFloatingCloseButton::CFloatingCloseButton() : CDialog(IDD) {}

void CFloatingCloseButton::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FLOATING_CLOSE, m_btnClose);
}

BOOL CFloatingCloseButton::OnInitDialog() {
    CDialog::OnInitDialog();
    m_btnClose.SetBitmaps(483, 484, 482, 485);
    CRect rc;
    m_btnClose.GetWindowRect(&rc);
    // The button goes to the client origin because the dialog then takes exactly its size.
    m_btnClose.SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(NULL, 0, 0, rc.Width(), rc.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

void CFloatingCloseButton::ShowAt(int x, int y) {
    SetWindowPos(NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    SetTimer(kHideTimer, kHideCheckMs, NULL);
}

void CFloatingCloseButton::Dismiss() {
    ShowWindow(SW_HIDE);
    KillTimer(kHideTimer);
}

void CFloatingCloseButton::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kHideTimer) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    CPoint pt;
    ::GetCursorPos(&pt);
    CRect rc;
    GetWindowRect(&rc);
    if (!rc.PtInRect(pt)) Dismiss();
}

void CFloatingCloseButton::OnCloseClicked() {
    if (s_pfnReturnToCapture != NULL) s_pfnReturnToCapture();
    Dismiss();
}
