/*
 * Follows one erase or burn run from its start to the click that closes it. StartErase and
 * StartBurn reset the display and start the job; the job then reports through WM_BURNER_EVENT, and
 * OnBurnerEvent turns each event into status text, bar position and button state. The window must
 * exist before either start, because both use its controls, and SetFileList must come before
 * StartBurn. The three flags for running, ended badly and button meaning carry the state between
 * events, and EndRun turns the button from cancel into close.
 */
#include "BurnProgressDialog.h"

#include "DiscCallbacks.h"
#include "DiscJob.h"
#include "FlatButton.h"
#include "disc_resource.h"
#include "DiscEvents.h"

BEGIN_MESSAGE_MAP(CBurnProgressDialog, CDialog)
    ON_WM_TIMER()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
    ON_WM_DRAWITEM()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_PROGRESS_BUTTON, OnButton)
    ON_MESSAGE(WM_BURNER_EVENT, OnBurnerEventMessage)
END_MESSAGE_MAP()

CBurnProgressDialog::CBurnProgressDialog(CWnd* pOwner, CDiscJob* pJob, CWnd* pParent)
    : CDialog(IDD, pParent),
      m_pJob(pJob),
      m_nMode(MODE_BURN),
      m_bRunning(FALSE),
      m_bEndedBadly(FALSE),
      m_bButtonCancel(TRUE),
      m_pOwner(pOwner),
      m_pParent(pParent) {
    // Loaded before there is a window, as OnInitDialog already shows one of them through
    // ShowButton.
    m_strCancelCaption.LoadString(IDS_BURN_CANCEL);
    m_strOkCaption.LoadString(IDS_BURN_OK);
}

CBurnProgressDialog::~CBurnProgressDialog() {
    // The window must go here, while the object is still this class: in the base's destructor the
    // overrides and OnDestroy would no longer be reached, and the timer and notify window would
    // stay set.
    if (m_hWnd != NULL) DestroyWindow();
}

void CBurnProgressDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PROGRESS_BAR, m_progress);
    DDX_Control(pDX, IDC_PROGRESS_BUTTON, m_btnAction);
}

// Takes a copy in the given order, so the caller may change or drop its own list before StartBurn
// reads it.
void CBurnProgressDialog::SetFileList(const CStringArray& files) { m_files.Copy(files); }

BOOL CBurnProgressDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow(m_pParent);
    // Without a job the dialog stays bare: no notify window is registered and the bar gets no
    // range or bitmaps.
    if (m_pJob == NULL) return FALSE;
    SetDiscNotifyWindow(m_hWnd);
    m_look.Load(IDB_BURN_BACKGROUND);
    // Progress events carry a percentage that goes straight to SetPos, so the range has to be 0 to
    // 100.
    m_progress.SetRange(0, 100);
    m_progress.SetBitmaps(IDB_BURN_PROGRESS_BG, IDB_BURN_PROGRESS_FILL);
    ShowButton(TRUE);
    return TRUE;
}

// The notify window is cleared only while it is still this one; a window that has registered since
// keeps its events.
void CBurnProgressDialog::OnDestroy() {
    KillTimer(TIMER_ELAPSED);
    // The job sends nothing to a dialog that is gone.
    if (GetDiscNotifyWindow() == m_hWnd) SetDiscNotifyWindow(NULL);
    CDialog::OnDestroy();
}

// Caption and flag change together, because OnButton goes by the flag and not by the text. The
// flag is kept even when the button has no window yet.
void CBurnProgressDialog::ShowButton(BOOL bCancel) {
    m_bButtonCancel = bCancel;
    if (m_btnAction.m_hWnd != NULL) {
        m_btnAction.SetWindowText(bCancel ? m_strCancelCaption : m_strOkCaption);
        m_btnAction.Invalidate();
    }
}

// Only loads the text. OnBurnerEvent writes it to the dialog at its end, so an event that returns
// early shows no change.
void CBurnProgressDialog::SetStatus(UINT nStringID) { m_strStatus.LoadString(nStringID); }

// Clears what the last run left. Without the reset of m_bEndedBadly, a run after a failed one
// would have its done event ignored. m_bRunning is left to the job's start events.
void CBurnProgressDialog::ResetRunDisplay() {
    m_progress.SetPos(0);
    ShowButton(TRUE);
    m_bEndedBadly = FALSE;
    m_strDetail.Empty();
    SetDlgItemText(IDC_BURN_DETAIL, m_strDetail);
    m_timeStart = m_timeNow = CTime::GetCurrentTime();
    SetDlgItemText(IDC_PROGRESS_ELAPSED, "00:00:00");
    SetTimer(TIMER_ELAPSED, 1000, NULL);
}

void CBurnProgressDialog::StartErase() {
    ResetRunDisplay();
    m_btnAction.EnableWindow(FALSE);  // an erase cannot be cancelled
    if (m_pJob != NULL) m_pJob->StartErase();
}

void CBurnProgressDialog::StartBurn() {
    ResetRunDisplay();
    m_btnAction.EnableWindow(TRUE);
    if (m_pJob == NULL) return;
    // The job is reset first, then given the parameters and the files in list order; the start
    // comes last, when all is handed over.
    m_pJob->ResetAuthor();
    if (m_files.GetSize() > 0) {
        m_pJob->SetAuthorParams();
        for (INT_PTR i = 0; i < m_files.GetSize(); ++i) m_pJob->AddSourceFile(m_files[i]);
        m_pJob->StartAuthorAndBurn();
    } else {
        // With no files the job is never started, so the dialog sends itself the failure it would
        // otherwise wait for. SendMessage returns after the event was handled: the detail is shown
        // and the button already closes.
        KillTimer(TIMER_ELAPSED);
        SendMessage(WM_BURNER_EVENT, DISC_EVENT_AUTHOR_FAILED, DISC_DETAIL_NO_VIDEO_FILE);
    }
}

void CBurnProgressDialog::EndRun() {
    KillTimer(TIMER_ELAPSED);
    // Enabled before the focus is given back below, since a disabled button cannot take it.
    m_btnAction.EnableWindow(TRUE);
    ShowButton(FALSE);
    // Disabled during the run, the button took the focus away with it (the
    // system then sends keys to no control): in the dialog in front it takes
    // the focus back, so that Space closes the box.
    if (::GetActiveWindow() == m_hWnd && ::GetFocus() == NULL) GotoDlgCtrl(&m_btnAction);
}

// Cancel only asks the job; the display changes when its event arrives. Closing only tells the
// owner, and no member is used after that message, so the owner is free to destroy the dialog
// while handling it.
void CBurnProgressDialog::OnButton() {
    if (m_bButtonCancel) {
        if (m_pJob != NULL) m_pJob->Cancel();
    } else if (m_pOwner != NULL && m_pOwner->GetSafeHwnd() != NULL) {
        m_pOwner->SendMessage(WM_BURN_DIALOG_CLOSED, 0, 0);
    }
}

LRESULT CBurnProgressDialog::OnBurnerEventMessage(WPARAM wParam, LPARAM lParam) {
    return OnBurnerEvent(wParam, lParam);
}

LRESULT CBurnProgressDialog::OnBurnerEvent(WPARAM wParam, LPARAM lParam) {
    // Indexed by the failure's lParam. Entry 0 is a filler, as the details count from 1.
    static const UINT c_details[] = {0,
                                     IDS_DETAIL_NO_RECORDER,
                                     IDS_DETAIL_NO_REWRITABLE,
                                     IDS_DETAIL_NOT_BLANK,
                                     IDS_DETAIL_NOT_ERASABLE,
                                     IDS_DETAIL_NOT_USABLE,
                                     IDS_DETAIL_ADD_FAILED,
                                     IDS_DETAIL_NO_VIDEO_FILE,
                                     IDS_DETAIL_NO_MENU_FILE,
                                     IDS_DETAIL_CREATION_CODE};
    const int nCode = (int)wParam;
    // A run that ended as failed or aborted stays so: an end event that
    // follows cannot show it as done.
    const BOOL bDoneEvent = nCode == DISC_EVENT_ERASE_DONE || nCode == DISC_EVENT_BURN_DONE;
    // After a burn that failed, for example, a burn-done event returns here before it can set the
    // bar to 100 or replace the failure text.
    if (bDoneEvent && m_bEndedBadly) return -1;
    BOOL bDetail = FALSE;
    switch (nCode) {
    case DISC_EVENT_ERASE_START:
        m_bRunning = TRUE;
        SetStatus(IDS_ERASE_RUNNING);
        m_btnAction.EnableWindow(FALSE);
        break;
    case DISC_EVENT_ERASE_PROGRESS:
    case DISC_EVENT_BURN_PROGRESS:
    case 0x42:  // transcode progress
    case DISC_EVENT_AUTHOR_PROGRESS:
        // Returns at once: rewriting the status text on every step would be of no use, as it has
        // not changed.
        m_progress.SetPos((int)lParam);
        return -1;
    case DISC_EVENT_ERASE_DONE:
        m_bRunning = FALSE;
        SetStatus(IDS_ERASE_DONE);
        // The last progress event may have stopped short of the end.
        m_progress.SetPos(100);
        EndRun();
        break;
    case DISC_EVENT_ERASE_ABORTED:
        m_bRunning = FALSE;
        m_bEndedBadly = TRUE;
        SetStatus(IDS_ERASE_ABORTED);
        EndRun();
        break;
    case DISC_EVENT_ERASE_FAILED:
        m_bRunning = FALSE;
        m_bEndedBadly = TRUE;
        SetStatus(IDS_ERASE_FAILED);
        bDetail = TRUE;
        EndRun();
        break;
    case DISC_EVENT_BURN_START:
        m_bRunning = TRUE;
        SetStatus(IDS_BURN_RUNNING);
        // From here the disc is being written, so the cancel button that was usable during
        // authoring is switched off.
        m_btnAction.EnableWindow(FALSE);
        break;
    case DISC_EVENT_BURN_DONE:
        m_bRunning = FALSE;
        SetStatus(IDS_BURN_DONE);
        m_progress.SetPos(100);
        EndRun();
        break;
    case DISC_EVENT_BURN_ABORTED:
        m_bRunning = FALSE;
        m_bEndedBadly = TRUE;
        SetStatus(IDS_BURN_ABORTED);
        EndRun();
        break;
    case DISC_EVENT_BURN_FAILED:
        m_bRunning = FALSE;
        m_bEndedBadly = TRUE;
        SetStatus(IDS_BURN_FAILED);
        bDetail = TRUE;
        EndRun();
        break;
    case 0x41:  // transcode start
        m_bRunning = TRUE;
        SetStatus(IDS_TRANSCODE_RUNNING);
        break;
    case 0x43:  // transcode done
        // Only a stage is over, not the run: the flag stays set and EndRun is not called, so the
        // clock goes on. The same holds for the end of authoring below.
        m_bRunning = TRUE;
        SetStatus(IDS_TRANSCODE_DONE);
        break;
    case 0x44:  // transcode aborted
    case 0x45:  // transcode failed
        m_bRunning = FALSE;
        m_bEndedBadly = TRUE;
        SetStatus(nCode == 0x44 ? IDS_TRANSCODE_ABORTED : IDS_TRANSCODE_FAILED);
        EndRun();
        break;
    case DISC_EVENT_AUTHOR_START:
        m_bRunning = TRUE;
        SetStatus(IDS_AUTHOR_RUNNING);
        break;
    case DISC_EVENT_AUTHOR_DONE:
        m_bRunning = TRUE;
        SetStatus(IDS_AUTHOR_DONE);
        break;
    case DISC_EVENT_AUTHOR_ABORTED:
        m_bRunning = FALSE;
        m_bEndedBadly = TRUE;
        SetStatus(IDS_AUTHOR_ABORTED);
        EndRun();
        break;
    // Also reached from StartBurn itself when the file list is empty.
    case DISC_EVENT_AUTHOR_FAILED:
        m_bRunning = FALSE;
        m_bEndedBadly = TRUE;
        SetStatus(IDS_AUTHOR_FAILED);
        bDetail = TRUE;
        EndRun();
        break;
    case DISC_EVENT_DISC_READY:
        SetStatus(IDS_DISC_READY);
        // The burn writes again: it cannot be cancelled now.
        if (m_bRunning) m_btnAction.EnableWindow(FALSE);
        break;
    case DISC_EVENT_DISC_NOT_RESPONDING:
        // Ignored outside a run; otherwise a late event would turn the close button back into
        // cancel.
        if (!m_bRunning) return -1;
        SetStatus(IDS_DISC_NOT_RESPONDING);
        // The burn waits for a disc: the user may give up.
        ShowButton(TRUE);
        m_btnAction.EnableWindow(TRUE);
        break;
    default:
        return -1;  // text lines and unknown codes are not shown
    }
    // Failure details of every end event; the author failure's detail is one
    // of the same list.
    if (bDetail && lParam >= 1 && lParam <= 9) {
        // A code outside 1 to 9 leaves the line empty, as ResetRunDisplay made it.
        m_strDetail.LoadString(c_details[lParam]);
        SetDlgItemText(IDC_BURN_DETAIL, m_strDetail);
    }
    SetDlgItemText(IDC_PROGRESS_STATUS, m_strStatus);
    return -1;
}

void CBurnProgressDialog::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == TIMER_ELAPSED) {
        // Taken from the clock and not counted in ticks, so late or merged timer messages cost
        // nothing. 3725 seconds show as 01:02:05.
        m_timeNow = CTime::GetCurrentTime();
        CTimeSpan span = m_timeNow - m_timeStart;
        SetDlgItemText(IDC_PROGRESS_ELAPSED, span.Format("%H:%M:%S"));
        return;
    }
    Default();
}

// Enter and Escape are swallowed before the dialog can treat them as OK or cancel; Space still
// presses the button.
BOOL CBurnProgressDialog::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CBurnProgressDialog::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    m_look.TileBackground(&dc, rc);
}

// With a background, OnPaint covers the whole client area, so reporting the erase as done avoids a
// flicker. Without one the system erases.
BOOL CBurnProgressDialog::OnEraseBkgnd(CDC*) { return m_look.HasBackground(); }

HBRUSH CBurnProgressDialog::OnCtlColor(CDC* pDC, CWnd*, UINT) {
    pDC->SetBkColor(::GetSysColor(COLOR_WINDOW));
    pDC->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
    // A system brush belongs to the system and must not be deleted.
    return ::GetSysColorBrush(COLOR_WINDOW);
}

void CBurnProgressDialog::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (lpDrawItemStruct->CtlType == ODT_BUTTON) {
        DrawFlatButton(lpDrawItemStruct);
        return;
    }
    CDialog::OnDrawItem(nIDCtl, lpDrawItemStruct);
}
