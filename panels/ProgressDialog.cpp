/*
 * Runs the window side of an export: the percentage and the end arrive as posted messages, move
 * the bar and are handed to the main frame. The text, the clock and the button's state are set by
 * the owner through the public methods. The one button hides the dialog instead of destroying it,
 * so the same object serves the next export.
 */
#include "ProgressDialog.h"
#include "MainFrame.h"
#include "FlatButton.h"
#include "resource.h"

BEGIN_MESSAGE_MAP(CProgressDialog, CDialog)
    ON_WM_TIMER()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
    ON_WM_DRAWITEM()
    ON_WM_NCHITTEST()
    ON_BN_CLICKED(IDC_PROGRESS_BUTTON, OnButton)
    ON_MESSAGE(WM_EXPORT_PROGRESS, OnExportProgress)
    ON_MESSAGE(WM_EXPORT_ENDED, OnExportEnded)
END_MESSAGE_MAP()

CProgressDialog::CProgressDialog(CWnd* pParent) : CDialog(IDD, pParent) {}

void CProgressDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PROGRESS_BAR, m_progress);
    DDX_Control(pDX, IDC_PROGRESS_BUTTON, m_btnOk);
    DDX_Text(pDX, IDC_PROGRESS_STATUS, m_strStatus);
}

BOOL CProgressDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    m_look.Load(243);
    m_progress.SetBitmaps(667, 668);
    m_progress.SetRange(0, 100);
    return TRUE;
}

void CProgressDialog::SetStatusText(UINT nStringID) {
    // The text is kept in the member bound by DDX_Text as well as shown, so a later
    // UpdateData(FALSE) writes the same text back.
    m_strStatus.LoadString(nStringID);
    SetDlgItemText(IDC_PROGRESS_STATUS, m_strStatus);
}

void CProgressDialog::SetProgress(int nPos) { m_progress.SetPos(nPos); }

void CProgressDialog::EnableButton(BOOL bEnable) { m_btnOk.EnableWindow(bEnable); }

void CProgressDialog::StartTimer() {
    // Stopping first lets a second call restart the clock from zero.
    StopTimer();
    m_timeStart = CTime::GetCurrentTime();
    SetTimer(TIMER_ELAPSED, 1000, NULL);
}

void CProgressDialog::StopTimer() { KillTimer(TIMER_ELAPSED); }

void CProgressDialog::OnButton() {
    CWnd* pMain = AfxGetMainWnd();
    // The main window is enabled before this one is hidden; otherwise Windows finds no enabled
    // window of the program to activate and may bring another program forward.
    if (pMain != NULL) pMain->EnableWindow(TRUE);
    ShowWindow(SW_HIDE);
    SetStatusText(IDS_EXPORT_START);
}

BOOL CProgressDialog::PreTranslateMessage(MSG* pMsg) {
    // Enter and Escape are swallowed before the dialog manager sees them, so neither key can press
    // the button.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CProgressDialog::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == TIMER_ELAPSED) {
        m_timeNow = CTime::GetCurrentTime();
        // The time is worked out from the stored start, not by counting ticks, so late or merged
        // timer messages add no error: 65 seconds after the start shows 00:01:05.
        SetDlgItemText(IDC_PROGRESS_ELAPSED, FormatElapsed(m_timeNow - m_timeStart));
    }
    Default();
}

void CProgressDialog::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    m_look.TileBackground(&dc, rc);
}

// Nothing is erased here because OnPaint tiles the whole client area, and erasing first would
// flicker.
BOOL CProgressDialog::OnEraseBkgnd(CDC*) { return FALSE; }

HBRUSH CProgressDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    return m_look.CtlColor(pDC, pWnd, nCtlColor);
}

void CProgressDialog::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (lpDrawItemStruct->CtlType == ODT_BUTTON) {
        DrawFlatButton(lpDrawItemStruct);
        return;
    }
    CDialog::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

LRESULT CProgressDialog::OnNcHitTest(CPoint point) { return CDialogLook::DragByBody(CDialog::OnNcHitTest(point)); }

LRESULT CProgressDialog::OnExportProgress(WPARAM wParam, LPARAM) {
    SetProgress((int)wParam);
    return 0;
}

LRESULT CProgressDialog::OnExportEnded(WPARAM wParam, LPARAM) {
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame != NULL) pFrame->EndExport((BOOL)wParam);
    return 0;
}
