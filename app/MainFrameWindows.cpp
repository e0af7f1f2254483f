// Frame modes, full screen, minimise and restore, the video window's menu
// and the frame's message boxes.
#include "MainFrame.h"
#include "MainFrameTimerIds.h"

#include "MessageDialog.h"
#include "PlenarBoxView.h"
#include "resource.h"

// Moves the frame between its edit or disc modes and capture, in and out of full screen, and
// through minimise and restore, and keeps the video window's menu and the full-screen bar in step.
// Most decisions rest on the engine mode, read from m_pCaptureEngine or m_pFilePlayer, together
// with m_nSource and whether the DV work mode is 2. Minimise and restore span several calls:
// OnSysCommand sets m_nMinimizeState and m_bVideoHidden, OnSize acts on them, and the posted
// WM_RESTORE_VIDEO_WINDOW shows the picture again. The DV timecode timer is started and killed
// along these same paths.
BOOL CMainFrame::LoadSkin() {
    BOOL bOk = CBaseMainFrame::LoadSkin();
    CMenu* pSystemMenu = GetSystemMenu(FALSE);
    // GetSystemMenu(FALSE) gives this window's own copy of the menu, so graying Restore touches no
    // other window.
    if (pSystemMenu != NULL) pSystemMenu->EnableMenuItem(SC_RESTORE, MF_BYCOMMAND | MF_GRAYED);
    m_bSettingsShown = FALSE;
    return bOk;
}

// --------------------------------------------------------------- frame modes

void CMainFrame::SetMode(int nMode, BOOL bPrepared) {
    // With neither a capture card nor a DV device the call ends before the base class, so the mode
    // stays as it was even when bPrepared is TRUE.
    if (!m_bHasCaptureCard && !m_bHasDvDevice) return;
    // bPrepared TRUE means the caller has already set up the engine, as ReturnToCapture does by
    // selecting the source; only the base class's switch is left to do.
    if (!bPrepared) {
        CloseSettingsDialog();
        if (nMode == FrameMode_Edit || nMode == FrameMode_Disc) {
            // A channel search, a time shift or a recording refuses the edit and disc modes. The
            // return comes before the engine is touched and before the base class is told, so the
            // running work and the current mode are kept.
            if (m_bScanning || Export_Zol_GetTFState(m_pCaptureEngine, m_nSource) ||
                Export_Zol_GetRecordState(m_pCaptureEngine, m_nSource))
                return;
            m_videoWindow.m_bPictureShown = FALSE;
            m_videoWindow.Invalidate();
            KillTimer(c_nDvTimecodeTimer);
            Export_Zol_MuteCard(m_pCaptureEngine, m_nSource, TRUE);
            Export_Zol_Stop(m_pCaptureEngine, m_nSource, 1);
            Export_Zol_SetCMTMode(m_pCaptureEngine, EMCMT_FILEPLAY);
            SetPlaybackControls(FALSE);
            if (m_pView != NULL) m_pView->ShowVideoOnly();
        } else {
            m_videoWindow.m_bPictureShown = FALSE;
            CloseSettingsDialog();
            // The mode must be read before it is set to capture below: EMCMT_FILEPLAY here is the
            // sign that the file player may still hold a graph to stop and destroy.
            if (Export_Zol_GetCMTMode(m_pCaptureEngine) == EMCMT_FILEPLAY) {
                Export_Zol_Stop(m_pFilePlayer, MMS_MEDIAFILE, 1);
                Export_Zol_DestoryGraph(m_pFilePlayer);
            }
            KillTimer(c_nDvTimecodeTimer);
            Export_Zol_SetCMTMode(m_pCaptureEngine, EMCMT_CAPTURE);
            // The controls of the source come back (the edit and disc modes
            // left the playback set), the TV source with its channel list.
            switch (m_nSource) {
            case MMS_DV1394:
                if (m_bHasDvDevice)
                    ApplyDvModeControls(FALSE);
                else
                    SetDvCameraControls(FALSE);
                break;
            case MMS_TUNER: SetTvControls(FALSE); break;
            case MMS_SVIDEO: SetSVideoControls(FALSE); break;
            case MMS_COMPOSITE: SetVideoInControls(FALSE); break;
            default: break;
            }
            // DV is selected but no device is present, so there is no graph to run. The base class
            // still gets the new mode before the early return.
            if (m_nSource == MMS_DV1394 && !m_bHasDvDevice) {
                DisableAllTransport();
                if (m_pView != NULL) m_pView->ShowVideoOnly();
                m_captureBar.ShowCaptureStatus();
                CBaseMainFrame::SetMode(nMode, bPrepared);
                return;
            }
            if (m_nSource == MMS_DV1394)
                Export_Zol_MuteCard(m_pCaptureEngine, MMS_DV1394, TRUE);
            else
                MuteForChannelChange();
            Export_Zol_Run(m_pCaptureEngine, m_nSource, 0);
            if (m_nSource == MMS_DV1394 && Export_Zol_GetDVWorkMode(m_pCaptureEngine, MMS_DV1394) == 2) {
                Export_Zol_SetTransportMode(m_pCaptureEngine, MMS_DV1394, 4296);
                // Starts again the timer killed above; its ticks reach OnDvTimer through OnTimer.
                SetTimer(c_nDvTimecodeTimer, 500, NULL);
            }
            if (!g_bHalCard && m_nSource != MMS_DV1394 && Export_Zol_GetCMTMode(m_pFilePlayer) == EMCMT_CAPTURE)
                Export_Zol_MuteCard(m_pCaptureEngine, m_nSource, FALSE);
            m_captureBar.ShowCaptureStatus();
        }
    }
    CBaseMainFrame::SetMode(nMode, bPrepared);
}

// Runs the current source's own selection first, then calls SetMode as prepared, so that SetMode
// does not stop and run the engine a second time on top of it.
void CMainFrame::ReturnToCapture() {
    switch (m_nSource) {
    case MMS_DV1394: SelectDvSource(); break;
    case MMS_SVIDEO: SelectSVideoSource(); break;
    case MMS_COMPOSITE: SelectVideoInSource(); break;
    case MMS_TUNER: SelectTvSource(); break;
    default: break;
    }
    SetMode(FrameMode_Capture, TRUE);
}

// The view's framework exceptions are ignored.
void CMainFrame::SetViewMode(EMControlManagerType nMode) {
    if (m_pView == NULL) return;
    try {
        switch (nMode) {
        case EMCMT_CAPTURE:
        case EMCMT_PICTURE: m_pView->HideAllControls(); break;
        case EMCMT_FILEPLAY: m_pView->ShowPlaybackControls(); break;
        default: m_pView->ShowVideoOnly(); break;
        }
        m_pView->PlaceControls();
    } catch (CException* e) {
        // MFC throws its exceptions as pointers, and the handler that ends one must call Delete or
        // the object leaks.
        e->Delete();
    }
}

// --------------------------------------------------------------- full screen

void CMainFrame::SetFullScreen(BOOL bFull) {
    EMControlManagerType nMode = Export_Zol_GetCMTMode(m_pCaptureEngine);
    ShowWindow(bFull ? SW_HIDE : SW_SHOW);
    // The video window goes full screen or back over the view the way its own
    // double click takes it: it moves the engine's picture with it (files and
    // live video are drawn into it in both states, so it stays shown over
    // the view: the view's panels are hidden while video shows) and sets the
    // flags.
    m_videoWindow.PrepareFullScreen(bFull);
    if (bFull) m_videoWindow.ShowWindow(SW_SHOW);
    if (nMode == EMCMT_FILEPLAY) {
        UpdatePlaybackPosition();
        Export_Zol_SetCMTMode(m_pCaptureEngine, EMCMT_FILEPLAY);
        // Both engines are given the same mode because readers differ: UpdateVideoMenu asks the
        // capture engine, while OnSize and OnSysCommand ask the file player.
        Export_Zol_SetCMTMode(m_pFilePlayer, EMCMT_FILEPLAY);
    } else if (nMode == EMCMT_CAPTURE) {
        // The card graph keeps running: it already draws into the video
        // window, and a restart here would cut a recording being stopped.
        Export_Zol_SetCMTMode(m_pCaptureEngine, EMCMT_CAPTURE);
        Export_Zol_SetCMTMode(m_pFilePlayer, EMCMT_CAPTURE);
    }
    // This is the frame's own flag; OnSize tests the video window's separate m_bFullScreen.
    m_bFullScreen = bFull;
}

// Works in two passes: all buttons get bEnable, then the mode's exceptions are set over it. In
// capture mode the exceptions get the opposite value, so with TRUE, as RefreshVideoWindowForMode
// passes, a TV source ends with Record and Snapshot on and the other nine off.
void CMainFrame::EnableFullScreenButtons(EMControlManagerType nMode, BOOL bEnable) {
    CFullScreenBar& bar = m_fullScreenBar;
    if (bar.m_hWnd == NULL) return;
    CSkinButton* const all[] = {&bar.m_btnSlowBack, &bar.m_btnFastBack,    &bar.m_btnFrameBack,
                                &bar.m_btnPause,    &bar.m_btnPlay,        &bar.m_btnRecord,
                                &bar.m_btnSnapshot, &bar.m_btnStop,        &bar.m_btnFrameForward,
                                &bar.m_btnFastForward, &bar.m_btnSlowForward};
    for (CSkinButton* pButton : all) pButton->EnableWindow(bEnable);
    if (nMode == EMCMT_FILEPLAY) {
        bar.m_btnRecord.EnableWindow(FALSE);
    } else if (nMode == EMCMT_CAPTURE) {
        if (m_nSource == MMS_DV1394 && Export_Zol_GetDVWorkMode(m_pCaptureEngine, MMS_DV1394) == 2) {
            bar.m_btnSlowForward.EnableWindow(!bEnable);
            bar.m_btnSlowBack.EnableWindow(!bEnable);
        } else if (m_nSource >= MMS_SVIDEO && m_nSource <= MMS_TUNER) {
            // The range test above depends on the numeric order of the source values; renumbering
            // them changes which sources come here.
            for (CSkinButton* pButton : all)
                if (pButton != &bar.m_btnRecord && pButton != &bar.m_btnSnapshot) pButton->EnableWindow(!bEnable);
        }
    }
}

// The video window's menu and the full-screen bar's buttons for the engine's
// mode and the source (the source commands, the start's source, a file
// played and the camcorder's arrival; other changes of mode leave them).
void CMainFrame::RefreshVideoWindowForMode() {
    UpdateVideoMenu();
    EnableFullScreenButtons(Export_Zol_GetCMTMode(m_pCaptureEngine), TRUE);
}

// Grays or enables the items from the capture engine's mode, the source and the DV work mode. A
// combination that matches no branch, such as DV in a work mode other than 2, leaves the items as
// they were.
void CMainFrame::UpdateVideoMenu() {
    CMenu* pMenu = m_videoWindow.m_menu.GetSubMenu(0);
    if (pMenu == NULL) return;
    static const UINT c_allTransport[] = {ID_SLOW_BACK, ID_FAST_BACK, ID_FRAME_BACK, ID_PAUSE, ID_PLAY, ID_SNAPSHOT,
                                          ID_STOP, ID_FRAME_FORWARD, ID_FAST_FORWARD, ID_SLOW_FORWARD};
    static const UINT c_timeShift[] = {ID_TIMESHIFT_STOP, ID_TIMESHIFT_PAUSE, ID_TIMESHIFT_START};
    auto set = [pMenu](UINT nID, BOOL bOn) { pMenu->EnableMenuItem(nID, MF_BYCOMMAND | (bOn ? MF_ENABLED : MF_GRAYED)); };
    // Snapshot stands in the list but is skipped, so a branch that wants it changed must set it
    // itself.
    auto setTransport = [&](BOOL bOn) {
        for (UINT nID : c_allTransport)
            if (nID != ID_SNAPSHOT) set(nID, bOn);
    };
    auto setTimeShift = [&](BOOL bOn) {
        for (UINT nID : c_timeShift) set(nID, bOn);
    };
    EMControlManagerType nMode = Export_Zol_GetCMTMode(m_pCaptureEngine);
    if (nMode == EMCMT_PICTURE) {
        setTransport(FALSE);
        set(ID_SNAPSHOT, FALSE);
        set(ID_RECORD, FALSE);
        setTimeShift(FALSE);
    } else if (nMode == EMCMT_FILEPLAY) {
        setTransport(TRUE);
        set(ID_RECORD, FALSE);
        setTimeShift(FALSE);
    } else if (nMode == EMCMT_CAPTURE) {
        if (m_nSource == MMS_DV1394 && Export_Zol_GetDVWorkMode(m_pCaptureEngine, MMS_DV1394) == 2) {
            // The order matters: the whole transport set goes on first, then the two slow commands
            // are grayed again, matching the full-screen bar.
            setTransport(TRUE);
            set(ID_SNAPSHOT, TRUE);
            set(ID_RECORD, TRUE);
            set(ID_SLOW_BACK, FALSE);
            set(ID_SLOW_FORWARD, FALSE);
            setTimeShift(FALSE);
        } else if (m_nSource >= MMS_SVIDEO && m_nSource <= MMS_TUNER) {
            setTransport(FALSE);
            set(ID_SNAPSHOT, TRUE);
            set(ID_RECORD, TRUE);
            // Only the tuner offers time shift, the same condition CanUseTimeShift checks.
            setTimeShift(m_nSource == MMS_TUNER);
        }
    }
}

BOOL CMainFrame::ShowMessage(UINT nStringID, BOOL bTwoButtons) {
    CString strText;
    strText.LoadString(nStringID);
    return ShowMessageText(strText, bTwoButtons);
}

// The disk-full notice is recognised by its text, not by an ID, so any caller passing that same
// string gets the countdown. DoModal runs a message loop of its own: timers and posted messages
// are still handled while the caller waits here, and StartTimeShift, for one, finishes its failure
// path only after the box closes.
BOOL CMainFrame::ShowMessageText(LPCSTR pszText, BOOL bTwoButtons) {
    CMessageDialog dlg(IDR_MAINFRAME, bTwoButtons, this);
    dlg.SetText(pszText);
    CString strDiskFull;
    strDiskFull.LoadString(IDS_DISK_FULL_NEXT);
    if (strDiskFull == pszText) dlg.m_bAutoCloseCountdown = TRUE;
    return dlg.DoModal() == IDOK;
}

// Does nothing unless DV is the source in work mode 2 and the file player reports capture. Setting
// a timer ID that is already running replaces it, so repeated calls leave one timer.
void CMainFrame::RestartDvTimecodeTimer() {
    if (Export_Zol_GetCMTMode(m_pFilePlayer) == EMCMT_CAPTURE && m_nSource == MMS_DV1394 &&
        Export_Zol_GetDVWorkMode(m_pCaptureEngine, MMS_DV1394) == 2)
        SetTimer(c_nDvTimecodeTimer, 10, NULL);
}

// ------------------------------------------------------ minimise and restore

void CMainFrame::OnSysCommand(UINT nID, LPARAM lParam) {
    // Windows uses the low four bits of the command internally, so they are masked off before
    // comparing: 0xF012, a move begun from the caption, becomes 0xF010, SC_MOVE.
    UINT nCommand = nID & 0xFFF0;
    if (nCommand == SC_SIZE || nCommand == SC_MOVE) return;
    if (nCommand == SC_MINIMIZE) {
        if (!m_bScanning) {
            StopDvTimeCode();
            // Both fields must be set before ShowWindow, which sends WM_SIZE at once. OnSize then
            // finds state 2 and leaves m_bVideoHidden TRUE; without the state it would take the
            // next branch and treat the minimise as a return of the picture.
            m_nMinimizeState = 2;
            m_bVideoHidden = TRUE;
            KillTimer(c_nRestoreTimer);
            m_videoWindow.ShowWindow(SW_HIDE);
            ShowWindow(SW_MINIMIZE);
        }
    } else if (nCommand == SC_RESTORE) {
        m_nMinimizeState = 1;
        m_bVideoHidden = FALSE;
        CRect rcClient;
        GetClientRect(&rcClient);
        // A minimised window has no client height, so a positive one means the frame is not
        // minimised, and the command is dropped here.
        if (rcClient.Height() > 0) return;
        KillTimer(c_nRestoreTimer);
        // The frame comes back maximised, not at its normal size; the changed nID takes effect in
        // the DefWindowProc call at the end.
        nID = SC_MAXIMIZE;
        // Posted, not sent, so that it runs after the maximise below. The size message from that
        // finds m_bVideoHidden FALSE, and OnSize's last branch hides the video window; this
        // message then shows it again.
        PostMessage(WM_RESTORE_VIDEO_WINDOW, 0, 0);
        EMControlManagerType nMode = Export_Zol_GetCMTMode(m_pFilePlayer);
        if (nMode == EMCMT_PICTURE || nMode == EMCMT_FILEPLAY) {
            m_videoWindow.ExitFullScreen();
        } else if (nMode == EMCMT_CAPTURE) {
            m_videoWindow.ExitFullScreen();
            BOOL bDvVcr = m_nSource == MMS_DV1394 && Export_Zol_GetDVWorkMode(m_pCaptureEngine, MMS_DV1394) == 2;
            BOOL bRecording = Export_Zol_GetRecordState(m_pCaptureEngine, m_nSource);
            if (!(bDvVcr && bRecording)) {
                if (bRecording)
                    m_videoWindow.ShowOsdString(IDS_OSD_RECORDING, 0);
                else if (bDvVcr)
                    SetTimer(c_nDvTimecodeTimer, 2, NULL);
                else if (m_nSource == MMS_DV1394)
                    KillTimer(c_nDvTimecodeTimer);
            }
            PostMessage(WM_REFRESH_OSD_STATE, 0, 1);
            if (m_bScanning && m_pView != NULL) {
                m_pView->ShowSearchProgress(TRUE);
                m_pView->Invalidate();
            }
        }
    }
    // Called directly because the framework's default handling would reuse the original parameters
    // and lose the changed nID.
    DefWindowProc(WM_SYSCOMMAND, nID, lParam);
}

void CMainFrame::OnSize(UINT nType, int cx, int cy) {
    // During a channel search the base class is not told of the new size either.
    if (m_bScanning) return;
    if (!m_bViewReady) {
        m_bRestoreTimeCode = TRUE;
    } else if (m_nMinimizeState == 2) {
        // Leaving state 2 makes this branch serve one size message per minimise.
        m_nMinimizeState = -1;
        m_bRestoreTimeCode = TRUE;
    } else if (m_bVideoHidden) {
        // This branch and the last one alternate: that one hides the picture and sets
        // m_bVideoHidden, and the next size message comes here and clears it.
        m_bRestoreTimeCode = TRUE;
        m_bVideoHidden = FALSE;
        EMControlManagerType nMode = Export_Zol_GetCMTMode(m_pFilePlayer);
        BOOL bDvVcr = m_nSource == MMS_DV1394 && Export_Zol_GetDVWorkMode(m_pCaptureEngine, MMS_DV1394) == 2;
        if (nMode == EMCMT_CAPTURE) {
            if (m_videoWindow.m_bFullScreen) {
                m_videoWindow.ExitFullScreen();
                if (bDvVcr) SetTimer(c_nDvTimecodeTimer, 500, NULL);
            } else if (Export_Zol_GetRecordState(m_pCaptureEngine, m_nSource)) {
                m_videoWindow.ShowOsdString(IDS_OSD_RECORDING, 0);
            } else if (bDvVcr) {
                SetTimer(c_nDvTimecodeTimer, 500, NULL);
            }
        } else if ((nMode == EMCMT_FILEPLAY || nMode == EMCMT_PICTURE) && m_videoWindow.m_bFullScreen) {
            m_videoWindow.ExitFullScreen();
        }
    } else {
        m_bRestoreTimeCode = FALSE;
        m_bVideoHidden = TRUE;
        EMControlManagerType nMode = Export_Zol_GetCMTMode(m_pFilePlayer);
        if (nMode == EMCMT_CAPTURE || nMode == EMCMT_FILEPLAY || nMode == EMCMT_PICTURE)
            m_videoWindow.ShowWindow(SW_HIDE);
        if (m_nSource == MMS_DV1394 && Export_Zol_GetDVWorkMode(m_pCaptureEngine, MMS_DV1394) == 2)
            KillTimer(c_nDvTimecodeTimer);
    }
    CBaseMainFrame::OnSize(nType, cx, cy);
}

LRESULT CMainFrame::OnRestoreVideoWindow(WPARAM, LPARAM) {
    switch (Export_Zol_GetCMTMode(m_pFilePlayer)) {
    case EMCMT_CAPTURE: m_videoWindow.ShowWindow(SW_SHOW); break;
    case EMCMT_PICTURE:
        m_videoWindow.ShowWindow(SW_SHOW);
        Invalidate();
        break;
    case EMCMT_FILEPLAY:
        // OnTimer repeats the show on each tick until the frame is maximised, then kills this
        // timer; a minimise kills it as well.
        SetTimer(c_nRestoreTimer, 10, NULL);
        m_videoWindow.ShowWindow(SW_SHOW);
        break;
    default: break;
    }
    return 1;
}

// ------------------------------------------------------------ window proc

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The notice is handled first but not consumed: the base class receives it like every other
    // message.
    if (message == WM_DEVICECHANGE && IsCaptureDeviceNotice(wParam, lParam)) OnCaptureDeviceChange(wParam);
    return CBaseMainFrame::WindowProc(message, wParam, lParam);
}
