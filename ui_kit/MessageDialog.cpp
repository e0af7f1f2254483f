/*
 * Shows a skinned message box with one or two buttons that can also close itself after a
 * countdown. Text, caption and countdown flags are kept as members until OnInitDialog applies them
 * to the controls, so the flags must be set before the dialog opens. WindowProc then routes
 * timers, painting, the close button and dragging. A countdown that runs out ends the dialog with
 * IDOK, just as the OK button does.
 */
#include "MessageDialog.h"

namespace {
const UINT_PTR kShutdownTimer = 556, kAutoCloseTimer = 558;
const UINT kIdClose = 3, kIdIcon = 1181, kIdMessage = 1182, kIdTitle = 1183;
const UINT kProgramTitle = 40;
}  // namespace

CMessageDialog::CMessageDialog(UINT nIconID, BOOL bTwoButtons, CWnd* pParent)
    : CDialog(IDD, pParent), m_nCountdown(0), m_nIconID(nIconID), m_bTwoButtons(bTwoButtons),
      m_bShutdownCountdown(FALSE), m_bAutoCloseCountdown(FALSE) {
    m_strCaption.LoadString(kProgramTitle);
}

void CMessageDialog::SetText(const char* pszText) {
    m_strText = pszText;
    // Before the window exists the text is only stored, and OnInitDialog shows it.
    if (m_hWnd) m_lblMessage.SetWindowText(m_strText);
}

void CMessageDialog::SetTextId(UINT nStringID) {
    CString str;
    str.LoadString(nStringID);
    SetText(str);
}

CString CMessageDialog::GetShownText() const {
    CString str;
    // The text is read from the control, so during a shutdown countdown it is the current
    // countdown line, not m_strText. Without a window the result is empty.
    if (m_lblMessage.m_hWnd) m_lblMessage.GetWindowText(str);
    return str;
}

void CMessageDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, kIdClose, m_btnClose);
    DDX_Control(pDX, kIdIcon, m_stcIcon);
    DDX_Control(pDX, kIdTitle, m_lblTitle);
    DDX_Control(pDX, kIdMessage, m_lblMessage);
}

BOOL CMessageDialog::OnInitDialog() {
    // Data exchange first, so the buttons are ours when their skins load.
    CDialog::OnInitDialog();
    m_bmpBackground.LoadFromResource(620);
    m_btnOK.SetBitmaps(626, 627, 625, 628);
    m_btnCancel.SetBitmaps(630, 631, 629, 632);
    m_btnClose.SetBitmaps(622, 623, 621, 624);
    if (m_bmpBackground.m_hObject) {
        CSize s = m_bmpBackground.GetSize();
        // The dialog takes the size of its background picture. The fixed positions below are in
        // pixels and relate to that picture.
        SetWindowPos(NULL, 0, 0, s.cx, s.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    m_stcIcon.ShowWindow(SW_HIDE);
    if (!m_strCaption.IsEmpty()) SetWindowText(m_strCaption);
    if (!m_strText.IsEmpty()) m_lblMessage.SetWindowText(m_strText);
    m_lblTitle.SetWindowText(m_strCaption);
    if (m_nIconID) {
        HICON hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_nIconID));
        m_stcIcon.SendMessage(STM_SETICON, (WPARAM)hIcon);
    }
    const UINT f = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    m_btnClose.SetWindowPos(NULL, 223, 4, 0, 0, f);
    if (m_bTwoButtons) {
        m_btnOK.SetWindowPos(NULL, 144, 101, 0, 0, f);
        m_btnCancel.SetWindowPos(NULL, 201, 101, 0, 0, f);
    } else {
        m_btnOK.SetWindowPos(NULL, 175, 101, 0, 0, f);
        // With a single button OK moves to 175, between the two places 144 and 201 used for the
        // pair.
        m_btnCancel.ShowWindow(SW_HIDE);
    }
    m_lblTitle.SetWindowPos(NULL, 8, 2, 207, 15, SWP_NOZORDER | SWP_NOACTIVATE);
    m_stcIcon.SetWindowPos(NULL, 8, 35, 0, 0, f);
    m_lblMessage.SetWindowPos(NULL, 8, 35, 220, 55, SWP_NOZORDER | SWP_NOACTIVATE);
    m_lblTitle.ShowWindow(SW_HIDE);
    if (m_bShutdownCountdown) {
        // The first tick comes after one second and shows 14. The fifteenth shows 0, and the
        // sixteenth finds the counter at 0 and closes the dialog.
        m_nCountdown = 15;
        SetTimer(kShutdownTimer, 1000, NULL);
    }
    if (m_bAutoCloseCountdown) {
        m_nCountdown = 15;
        SetTimer(kAutoCloseTimer, 1000, NULL);
    }
    return TRUE;
}

void CMessageDialog::OnTimer(UINT_PTR nID) {
    if (nID == kShutdownTimer) {
        if (m_nCountdown > 0) {
            --m_nCountdown;
            CString strPrefix;
            // An empty mode and "ShutDown" each have their own wording; another mode shows the
            // bare number of seconds.
            if (m_strMode.IsEmpty()) strPrefix = "录像完毕，距离自动关机时间还剩:";
            else if (m_strMode == "ShutDown") strPrefix = "当前距离自动关机时间还剩:";
            CString strCount;
            strCount.Format("%d秒", m_nCountdown);
            m_lblMessage.SetWindowText(strPrefix + strCount);
            ::RedrawWindow(m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        } else {
            KillTimer(kShutdownTimer);
            EndDialog(IDOK);
        }
    } else if (nID == kAutoCloseTimer) {
        // This countdown runs silently and leaves the message text alone.
        if (m_nCountdown > 0) {
            --m_nCountdown;
        } else {
            KillTimer(kAutoCloseTimer);
            EndDialog(IDOK);
        }
    }
}

void CMessageDialog::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    DrawBitmapBuffered(&dc, rc, &m_bmpBackground);
}

LRESULT CMessageDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        if (wParam == kShutdownTimer || wParam == kAutoCloseTimer) {
            OnTimer(wParam);
            return 0;
        }
        // Timers with other ids go on to the base class.
        break;
    case WM_DESTROY:
        if (m_bShutdownCountdown) {
            KillTimer(kShutdownTimer);
            m_bShutdownCountdown = FALSE;
        }
        break;
    case WM_PAINT:
        OnPaint();
        // CPaintDC has already validated the window, so the message isn't passed on.
        return 0;
    case WM_NCHITTEST: {
        LRESULT lHit = CDialog::WindowProc(message, wParam, lParam);
        // Reporting the client area as caption lets the user drag the window by its background.
        // Child controls such as the buttons get their own hit tests and still take clicks.
        return lHit == HTCLIENT ? HTCAPTION : lHit;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == kIdClose && HIWORD(wParam) == BN_CLICKED) {
            // Closing a two-button dialog counts as cancelling. With only OK on show there is
            // nothing to refuse, so the result is IDOK.
            EndDialog(m_bTwoButtons ? IDCANCEL : IDOK);
            return 0;
        }
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
