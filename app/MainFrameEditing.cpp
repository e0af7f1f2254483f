// The export job: a new MPEG file rendered from segments of source files by
// the editing library on a worker thread, with its progress dialog; the
// edit bar's commands of the disk status bar (create file, undo, redo) and
// the disc commands (burn to disc, burn settings, erase, burn).
#include "MainFrame.h"
#include "resource.h"

namespace {
// Set from the start of an export until its thread has ended the rendering.
volatile LONG s_lExportBusy = 0;
// The frame whose export runs (the thread's argument is only 32 bits wide).
CMainFrame* volatile s_pExportFrame = NULL;

void __cdecl ExportProgress(int nPercent) {
    CMainFrame* pFrame = s_pExportFrame;
    if (pFrame != NULL) pFrame->SetExportProgress(nPercent);
}

// The export thread: renders the library's timeline into the output file
// and tells the progress dialog the result. It only posts to the window
// thread, so a wait for its end on that thread never deadlocks.
DWORD ExportJobProc(DWORD) {
    InterlockedExchange(&s_lExportBusy, 1);
    CMainFrame* pFrame = s_pExportFrame;
    CString strOutput = pFrame != NULL ? pFrame->m_strExportPath : CString();
    BOOL bResult = CutJoinRender(strOutput, ExportProgress);
    CutJoinReleaseTimeline();
    if (pFrame != NULL) {
        ::SetEvent(pFrame->m_hExportEvent);
        if (pFrame->m_progressDialog.m_hWnd != NULL)
            pFrame->m_progressDialog.PostMessage(WM_EXPORT_ENDED, (WPARAM)bResult, 0);
    }
    InterlockedExchange(&s_lExportBusy, 0);
    return 0;
}
}  // namespace

BOOL CMainFrame::IsExportBusy() { return InterlockedCompareExchange(&s_lExportBusy, 0, 0) != 0; }

void CMainFrame::BeginExportProgress() {
    if (m_progressDialog.m_hWnd == NULL && !m_progressDialog.Create(CProgressDialog::IDD, this)) return;
    EnableWindow(FALSE);
    m_progressDialog.EnableWindow(TRUE);
    m_progressDialog.EnableButton(FALSE);
    m_progressDialog.SetProgress(0);
    m_progressDialog.SetStatusText(IDS_EXPORT_START);
    // Made with the frame, before it took the screen: centred on it now.
    m_progressDialog.CenterWindow();
    m_progressDialog.ShowWindow(SW_SHOW);
    m_progressDialog.UpdateWindow();
    m_progressDialog.StartTimer();
}

void CMainFrame::CloseExportProgress() {
    if (m_progressDialog.m_hWnd != NULL) {
        m_progressDialog.StopTimer();
        m_progressDialog.OnButton();
    } else {
        EnableWindow(TRUE);
    }
}

BOOL CMainFrame::ResetExportTimeline() {
    if (IsExportBusy()) return FALSE;
    if (CutJoinBeginTimeline()) return TRUE;
    // No export follows: the main window must not stay disabled.
    CloseExportProgress();
    return FALSE;
}

void CMainFrame::AddExportSegment(LPCSTR pszSource, const ClipSegment& segment) {
    CutJoinAddSegment(pszSource, &segment);
}

void CMainFrame::ShowExportRunning() {
    if (m_progressDialog.m_hWnd != NULL) m_progressDialog.SetStatusText(IDS_EXPORT_RUNNING);
}

// Called on the export thread: the position is posted to the dialog, so the
// thread never waits on the window thread.
void CMainFrame::SetExportProgress(int nPercent) {
    if (m_progressDialog.m_hWnd != NULL) m_progressDialog.PostMessage(WM_EXPORT_PROGRESS, (WPARAM)nPercent, 0);
}

BOOL CMainFrame::StartExport(LPCSTR pszOutput) {
    // The flag is taken here, before the thread exists: a second start made
    // before the new thread runs finds it set.
    if (InterlockedCompareExchange(&s_lExportBusy, 1, 0) != 0) return FALSE;
    m_strExportPath = pszOutput ? pszOutput : "";
    ReleaseExportThread();
    s_pExportFrame = this;
    CCallbackThread* pThread = new (std::nothrow) CCallbackThread(ExportJobProc, 0);
    if (pThread == NULL || pThread->GetThreadHandle() == NULL) {
        delete pThread;
        InterlockedExchange(&s_lExportBusy, 0);
        CloseExportProgress();
        return FALSE;
    }
    m_pExportThread = pThread;
    pThread->SetPriority(THREAD_PRIORITY_TIME_CRITICAL);
    pThread->Resume();
    return TRUE;
}

void CMainFrame::ReleaseExportThread() {
    if (m_pExportThread == NULL) return;
    delete m_pExportThread;  // stops it and waits for its end
    m_pExportThread = NULL;
}

void CMainFrame::EndExport(BOOL bResult) {
    if (m_progressDialog.m_hWnd != NULL) {
        m_progressDialog.EnableButton(TRUE);
        m_progressDialog.StopTimer();
        m_progressDialog.SetProgress(100);
        m_progressDialog.SetStatusText(bResult ? IDS_EXPORT_DONE : IDS_EXPORT_FAILED);
    }
    if (!bResult || !m_bPendingDisc || m_strPendingDiscPath.IsEmpty()) return;
    CloseExportProgress();
    SetMode(FrameMode_Disc, TRUE);
    SyncModeButtons();
    RedrawWindow(NULL, NULL, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    // The joined file joins the burn list.
    CString strPath = m_strPendingDiscPath;
    m_bPendingDisc = FALSE;
    m_strPendingDiscPath.Empty();
    m_discBar.AddFile(strPath);
}

// Burn to disc (edit mode): the edit bar's files joined into a new file of
// the disc bar's work folder, which joins the burn list when the export ends.
void CMainFrame::OnBurnToDisc() {
    if (!m_editBar.CanBurnToDisc() || m_discBar.GetJob() == NULL) return;
    CString strName = m_discBar.NewTempFileName();
    LONGLONG llBytes = 0;
    for (const CClipList& clip : m_editBar.GetClipLists()) llBytes += clip.EstimateSize();
    if (!CEditBar::CheckDriveSpace(strName, llBytes / 1048576 + 1)) return;
    if (!m_editBar.JoinFiles(strName)) return;
    m_strPendingDiscPath = strName;
    m_bPendingDisc = TRUE;
}

void CMainFrame::OnBurnSettings() {
    if (!m_bViewReady || m_bScanning) return;
    m_discBar.ShowBurnSettings();
}

// The disc commands of the disk status bar: enabled by what the edit and
// disc bars can do.
BOOL CMainFrame::RouteDiscCommand(UINT nID, int nCode, void* pExtra) {
    if (m_discBar.m_hWnd == NULL || m_editBar.m_hWnd == NULL) return FALSE;
    BOOL bEnable;
    switch (nID) {
    case IDC_NAV_BURN_TO_DISC:
        bEnable = m_nFrameMode == FrameMode_Edit && m_editBar.CanBurnToDisc() && m_discBar.GetJob() != NULL;
        break;
    case IDC_NAV_BURN_SETTINGS:
        bEnable = m_discBar.GetJob() != NULL;
        break;
    case IDC_NAV_ERASE:
        bEnable = m_discBar.IsBurnerReady();
        break;
    case IDC_NAV_BURN:
        bEnable = m_discBar.CanBurn();
        break;
    default:
        return FALSE;
    }
    if (nCode == (int)CN_UPDATE_COMMAND_UI) {
        static_cast<CCmdUI*>(pExtra)->Enable(bEnable);
        return TRUE;
    }
    if (nCode != CN_COMMAND) return FALSE;
    if (!bEnable) return TRUE;
    switch (nID) {
    case IDC_NAV_BURN_TO_DISC:
        OnBurnToDisc();
        break;
    case IDC_NAV_BURN_SETTINGS:
        OnBurnSettings();
        break;
    case IDC_NAV_ERASE:
        m_discBar.EraseDisc();
        break;
    default:
        m_discBar.Burn();
        break;
    }
    return TRUE;
}

// The disk status bar's create-file, undo and redo commands go to the edit
// bar in edit mode, enabled by what it can do.
BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if ((nID == ID_EDIT_CREATE_FILE || nID == ID_EDIT_UNDO_CMD || nID == ID_EDIT_REDO_CMD) &&
        m_editBar.m_hWnd != NULL && pHandlerInfo == NULL) {
        BOOL bEdit = m_nFrameMode == FrameMode_Edit;
        if (nCode == (int)CN_UPDATE_COMMAND_UI) {
            BOOL bEnable = bEdit && (nID == ID_EDIT_CREATE_FILE ? m_editBar.CanCreateFile()
                                     : nID == ID_EDIT_UNDO_CMD  ? m_editBar.CanUndo()
                                                                : m_editBar.CanRedo());
            static_cast<CCmdUI*>(pExtra)->Enable(bEnable);
            return TRUE;
        }
        if (nCode == CN_COMMAND && bEdit) return m_editBar.CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    if (pHandlerInfo == NULL && RouteDiscCommand(nID, nCode, pExtra)) return TRUE;
    return CBaseMainFrame::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
