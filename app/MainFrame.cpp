// Construction, message map and the frame's own messages.
#include "MainFrame.h"
#include "ModalBoxes.h"

#include "DvCameraGraph.h"
#include "FilePlayerEngine.h"
#include "PlenarBoxView.h"
#include "contracts/Quenlib.h"
#include "RemoteKeyThread.h"
#include "SpeedMover.h"
#include "TunerBase.h"
#include "resource.h"

// The document template creates the frame through its runtime class, and GetMainFrame recognises
// it by the same class; both depend on this macro.
IMPLEMENT_DYNCREATE(CMainFrame, CBaseMainFrame)

BEGIN_MESSAGE_MAP(CMainFrame, CBaseMainFrame)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_SYSCOMMAND()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONUP()
    ON_WM_NCLBUTTONDBLCLK()
    ON_WM_NCRBUTTONDOWN()
    ON_WM_TIMER()
    ON_MESSAGE(WM_RESTORE_VIDEO_WINDOW, OnRestoreVideoWindow)
    ON_MESSAGE(WM_SHOW_VIDEO_WINDOW, OnShowVideoWindow)
    ON_MESSAGE(WM_REMOTE_KEY, OnRemoteKey)
    ON_MESSAGE(WM_CHANNEL_SEARCH_STEP, OnScanProgress)
    ON_MESSAGE(WM_CHANNEL_SEARCH_DONE, OnScanFinished)
    ON_MESSAGE(WM_PLAYER_GRAPH_NOTIFY, OnPlayerGraphNotify)
    ON_MESSAGE(WM_PLAYER_SPEEDMOVE_DONE, OnSpeedMoveDone)
    ON_MESSAGE(WM_DVGRAPH_NOTIFY, OnDvGraphNotify)
    ON_MESSAGE(WM_DV_TAPE_STATUS, OnDvTapeStatus)
    ON_MESSAGE(WM_REFRESH_OSD_STATE, OnRefreshOsdState)
    ON_COMMAND(ID_HELP_FILE, OnHelpFile)
    ON_COMMAND(ID_RECORD, OnRecordCommand)
    ON_COMMAND(ID_SNAPSHOT, OnSnapshotCommand)
    ON_COMMAND(ID_PAUSE, OnPauseCommand)
    ON_COMMAND(ID_PLAY, OnPlayCommand)
    ON_COMMAND(ID_STOP, StopPlaybackCommand)
    ON_COMMAND(ID_SLOW_BACK, SlowBackward)
    ON_COMMAND(ID_FAST_BACK, FastBackward)
    ON_COMMAND(ID_FRAME_BACK, FrameBackward)
    ON_COMMAND(ID_FRAME_FORWARD, FrameForward)
    ON_COMMAND(ID_FAST_FORWARD, FastForward)
    ON_COMMAND(ID_SLOW_FORWARD, SlowForward)
    ON_COMMAND(ID_CHANNEL_UP, ChannelUp)
    ON_COMMAND(ID_CHANNEL_DOWN, ChannelDown)
    ON_COMMAND(ID_CHANNEL_SEARCH, ChannelSearch)
    ON_COMMAND(ID_TIMESHIFT_START, StartTimeShift)
    ON_COMMAND(ID_TIMESHIFT_PAUSE, PauseTimeShift)
    ON_COMMAND(ID_TIMESHIFT_STOP, StopTimeShift)
    ON_COMMAND(IDC_CAP_SOURCE_SVIDEO, SelectSVideoSource)
    ON_COMMAND(IDC_CAP_SOURCE_VIDEO, SelectVideoInSource)
    ON_COMMAND(IDC_CAP_SOURCE_DV, SelectDvSource)
    ON_COMMAND(IDC_CAP_SOURCE_TV, SelectTvSource)
    ON_COMMAND(IDC_NAV_ADVANCED, OnShowGeneralPage)
    ON_COMMAND(IDC_NAV_RECORD_FORMAT, OnShowRecordFormatPage)
    ON_COMMAND(IDC_NAV_DISK_POLICY, OnShowStoragePage)
    ON_COMMAND(IDC_NAV_CHANNELS, OnShowChannelPage)
    ON_COMMAND(IDC_NAV_SCHEDULE, OnShowScheduleListPage)
    ON_MESSAGE(WM_SCHEDULE_EVENT, OnScheduleEvent)
    ON_MESSAGE(WM_SCHEDULE_STORE_DAMAGED, OnScheduleStoreDamaged)
    ON_WM_TIMECHANGE()
    ON_WM_CLOSE()
END_MESSAGE_MAP()

CMainFrame* GetMainFrame() {
    // The main window may not exist yet during start-up, or may be of another class. The IsKindOf
    // test is what makes the cast valid, and callers get NULL in both cases.
    CWnd* pWnd = AfxGetMainWnd();
    return pWnd != NULL && pWnd->IsKindOf(RUNTIME_CLASS(CMainFrame)) ? (CMainFrame*)pWnd : NULL;
}

// Runs before the window exists, so nothing here may need a window handle. The -1 in
// m_nPendingFrameMode means that no mode is waiting; 0 would not do, as it is a valid mode.
CMainFrame::CMainFrame()
    : m_pView(NULL),
      m_strDvTimeCode(new char[256]()),
      m_hNotifyWnd(NULL),
      m_dPlayRate(1.0),
      m_bPlayBackward(FALSE),
      m_nDuration(0),
      m_videoRect(0, 0, 100, 100),
      m_bHasDvDevice(FALSE),
      m_bHasCaptureCard(FALSE),
      m_bSnapBmp(FALSE),
      m_nSnapQuality(85),
      m_bFullScreen(FALSE),
      m_nLastSource(MMS_UNKNOWN),
      m_nNoise(0),
      m_bOverlay(FALSE),
      m_bNoise(FALSE),
      m_nDvPreviewHeight(576),
      m_nDvPreviewWidth(720),
      m_bShutdownAfterRecording(FALSE),
      m_nReservedSpaceMB(0),
      m_nSegmentMs(120000),
      m_bSwitchDiskWhenFull(TRUE),
      m_bSplitAtMaxLength(TRUE),
      m_nRecordFormat(TVRF_DVD),
      m_nSource(MMS_UNKNOWN),
      m_bIsNtPlatform(TRUE),
      m_bTimedRecording(FALSE),
      m_bOneTimeItem(FALSE),
      m_pScheduleItem(NULL),
      m_nTimedFormat(0),
      m_bSettingsShown(FALSE),
      m_bViewReady(FALSE),
      m_nMpeg4Height(576),
      m_nMpeg4Width(720),
      m_nPreviewSize(2),
      m_nCardViewSize(2),
      m_nDvViewSize(1),
      m_bDVRecordShow(FALSE),
      m_bShowQuality(FALSE),
      m_bHalfFrame(FALSE),
      m_nVolume(70),
      m_nVolumeSliderUnset(0),
      m_nRecordDevice(0),
      m_nRecordPort(-1),
      m_nVolumeDevice(0),
      m_nVolumePort(0),
      m_nInputSource(0),
      m_nSettingsLoads(0),
      m_bLoadedSettingsEncoded(FALSE),
      m_nDiskCount(0),
      m_bRestoreTimeCode(FALSE),
      m_nLastDvWorkMode(0),
      m_nTapeState(-1),
      m_bTapeTimeShown(FALSE),
      m_nClockTimer(0),
      m_nTapeTimer(0),
      m_bKeepNames(TRUE),
      m_bScanning(FALSE),
      m_nTvSignalType(0),
      m_nCountryIndex(0),
      m_nCity(0),
      m_bFavouritesOnly(FALSE),
      m_bKeepTimeShift(FALSE),
      m_nTimeShiftLengthSel(10),
      m_bTimeShifting(FALSE),
      m_bTimeShiftPlaying(FALSE),
      m_bTwoDigitMode(FALSE),
      m_nCurrentChannel(0),
      m_n3DComb(0),
      m_scanTableMHz(NULL),
      m_nDvdProfileIndex(-1),
      m_nCurrentFrequency(-1),
      m_nTunedKHz(0),
      m_hExportEvent(NULL),
      m_pExportThread(NULL),
      m_bPendingDisc(FALSE),
      m_nDvWorkModeAtStart(0),
      m_hDevNotify(NULL),
      m_tsTotal(0),
      m_tsBufLen(0),
      m_tsReadPos(0),
      m_nTimeShiftScale(0),
      m_bClosePending(FALSE),
      m_nPendingFrameMode(-1),
      m_bRecordFolderPending(FALSE),
      m_nRecordDiskFreeMB(0),
      m_bManualRecording(FALSE),
      m_nRecordBudgetMs(2147483647),
      m_dwLastRecordToggle(0),
      m_tRecordStart(0),
      m_nElapsedAtPause(0),
      m_nElapsed(0),
      m_llRecordFileSize(-1),
      m_nRecordGrewAt(0),
      m_bPauseButtonWasEnabled(FALSE),
      m_nRecordDiskIndex(0),
      m_bCaptureMuted(FALSE),
      m_nCountryCode(0),
      m_nScanTableAlloc(0),
      m_nScanMinKHz(0),
      m_nScanSteps(0),
      m_bScanFullBand(FALSE),
      m_bFirstDigitPending(FALSE),
      m_nFirstDigit(0),
      m_nSecondDigit(-1),
      m_nColourSliderStep(0),
      m_nFocusedColourSlider(0) {
    // The structures are cleared first and their header fields set afterwards; the other way round
    // the clearing would wipe the 12.
    memset(&m_mpeg1Params, 0, sizeof(m_mpeg1Params));
    memset(&m_mpeg2Params, 0, sizeof(m_mpeg2Params));
    memset(m_dvdProfiles, 0, sizeof(m_dvdProfiles));
    m_mpeg1Params.header = 12;
    m_mpeg2Params.header = 12;
    // Comes after the initialiser list and the clearing above, so a value set in there wins over
    // the one given here.
    InitRuntimeState();
    // An auto-reset event, not signalled at first: each signal releases one waiting thread and the
    // event then resets itself. It can be NULL if the creation fails, which the destructor allows
    // for.
    m_hExportEvent = ::CreateEventA(NULL, FALSE, FALSE, NULL);
}

CMainFrame::~CMainFrame() {
    SetSettingsFrame(NULL);
    // Both buffers are arrays and need delete[]. The scan table may still be NULL, which delete[]
    // accepts.
    delete[] m_strDvTimeCode;
    delete[] m_scanTableMHz;
    if (m_hExportEvent != NULL) ::CloseHandle(m_hExportEvent);
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCTA& cs) {
    // Removes the system menu and with it the standard caption buttons. The style has to be
    // changed before the window is created, as it is built from what cs holds.
    cs.style &= ~WS_SYSMENU;
    // The title stays the program title: the single-instance check and the
    // Ctrl+Shift start find the running copy by it.
    cs.style &= ~FWS_ADDTOTITLE;
    return CBaseMainFrame::PreCreateWindow(cs);
}

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg) {
    // The application object sees each message before the frame, so its own F10 shortcut has
    // already run by now. Alt+F4 arrives as WM_SYSKEYDOWN too and therefore does not close the
    // frame from here.
    if (pMsg->message == WM_SYSKEYDOWN) return TRUE;  // no Alt shortcuts, no F10 menu
    return CBaseMainFrame::PreTranslateMessage(pMsg);
}

// Calls CFrameWnd directly and so passes over CBaseMainFrame: an OnCommand handler put in that
// class would not run for this frame.
BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam) { return CFrameWnd::OnCommand(wParam, lParam); }

// The point of a non-client message is in screen coordinates, as is the rectangle from
// GetWindowRect, so no conversion is needed.
void CMainFrame::OnNcLButtonDown(UINT nHitTest, CPoint point) {
    CRect w;
    GetWindowRect(&w);
    CRect rcLogo = GetLogoRect(GetCaptionRect(w));
    // Takes 100 pixels off both the left and the right side. Of a logo 300 wide only the middle
    // 100 respond; at 200 or less nothing is left and no click matches.
    rcLogo.DeflateRect(100, 0);
    if (rcLogo.PtInRect(point)) {
        // SendMessage returns only after the About box has closed. The base handler is then
        // skipped, so the click does not also start dragging the window.
        SendMessage(WM_COMMAND, ID_APP_ABOUT, 0);
        return;
    }
    CBaseMainFrame::OnNcLButtonDown(nHitTest, point);
}

// A mode chosen before the view's first layout has ended waits for it: the
// layout starts the live picture and shows the browser's first list, which
// would otherwise land on top of the new mode (its engine calls serve
// messages while they wait).
void CMainFrame::OnNcLButtonUp(UINT nHitTest, CPoint point) {
    // The mode buttons have consecutive hit codes from HT_CAPTURE_MODE on, so HT_CAPTURE_MODE + 2
    // gives mode 2. The cast keeps the subtraction signed: a smaller code turns negative and fails
    // the range test instead of wrapping to a huge number.
    const int nMode = (int)nHitTest - HT_CAPTURE_MODE;
    if (!m_bViewReady && nMode >= 0 && nMode < Mode_Count) {
        // The last click wins. A click on the mode already active cancels an earlier choice,
        // because ApplyPendingFrameMode does nothing when both are equal.
        m_nPendingFrameMode = nMode;
        SyncModeButtons();
        if (nMode != m_nFrameMode) m_modeButtons[nMode].nState = 2;
        RedrawNonClient();
        return;
    }
    CBaseMainFrame::OnNcLButtonUp(nHitTest, point);
}

void CMainFrame::ApplyPendingFrameMode() {
    const int nMode = m_nPendingFrameMode;
    // Cleared before SetMode, which may serve messages while it works: a nested call then finds -1
    // and does not switch a second time.
    m_nPendingFrameMode = -1;
    if (nMode < 0 || nMode == m_nFrameMode) return;
    SetMode(nMode, FALSE);
    SyncModeButtons();
    RedrawNonClient();
}

// Left empty so that the default handling, which maximises or restores the window on a caption
// double-click, does not run.
void CMainFrame::OnNcLButtonDblClk(UINT, CPoint) {}

// Keeps the default handling away from a right press on the caption and borders.
void CMainFrame::OnNcRButtonDown(UINT, CPoint) {}

LRESULT CMainFrame::OnShowVideoWindow(WPARAM, LPARAM) {
    m_videoWindow.ShowWindow(SW_SHOW);
    // Must follow ShowWindow, since a hidden window collects no area to repaint. It also forces a
    // repaint when the window was visible already.
    m_videoWindow.Invalidate();
    return 1;
}

void CMainFrame::OnHelpFile() { OpenHelpFile(); }

void CMainFrame::OnClose() {
    // Before the view's first layout, or while a modal box runs its loop on
    // the frame's commands (the frame would go under them), the close waits:
    // the view's layout and the application's idle time ask it again.
    if (!m_bViewReady || IsModalBoxOpen()) {
        // Only a flag is kept, so several requests become one close. Whoever sent WM_CLOSE, such
        // as Ctrl+X, gets control back with the frame still open.
        m_bClosePending = TRUE;
        return;
    }
    // Reset before the base call, because that call can destroy the frame; no member may be
    // touched after it.
    m_bClosePending = FALSE;
    CBaseMainFrame::OnClose();
}
