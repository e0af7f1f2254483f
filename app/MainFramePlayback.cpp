// The transport commands by the engine's mode: files in the file player, the
// DV camcorder's tape, and the live card sources; the player's notices and
// the position on the view.
#include "MainFrame.h"
#include "MainFrameTimerIds.h"

#include "FilePlayerEngine.h"
#include "PlenarBoxView.h"
#include "SpeedMover.h"
#include "resource.h"

namespace {
// The camcorder's tape modes (ED_MODE_*).
const long c_nTapePlay = 4296, c_nTapeStop = 4297, c_nTapeFreeze = 4298;
const long c_nTapeFastForward = 4300, c_nTapeRewind = 4301;
const long c_nTapeStepForward = 4304, c_nTapeStepBack = 4905;
// ChangePlayRate keeps the rate within these limits: from 1.0, three doublings reach 8.0 and three
// halvings reach 0.125, and further steps stay there.
const double c_dFastestRate = 8.0, c_dSlowestRate = 0.125;
// Graph events that end a file's playback.
const long c_nEventComplete = 1, c_nEventUserAbort = 2, c_nEventStreamErrorStopped = 6;
}  // namespace

// The mode is kept on the capture engine's handle even while a file plays in m_pFilePlayer, so the
// transport commands ask m_pCaptureEngine first and then act on the player or the card.
BOOL CMainFrame::IsFilePlayback() { return Export_Zol_GetCMTMode(m_pCaptureEngine) == EMCMT_FILEPLAY; }

void CMainFrame::CheckPlayMenuItem(BOOL bChecked) {
    if (m_pView == NULL) return;
    CMenu* pMenu = m_pView->m_menu.GetSubMenu(0);
    if (pMenu != NULL) pMenu->CheckMenuItem(ID_PLAY, MF_BYCOMMAND | (bChecked ? MF_CHECKED : MF_UNCHECKED));
}

// Does nothing while there is no view, so callers need not test m_pView themselves.
void CMainFrame::ShowPlaybackPosition(__int64 llPosition) {
    if (m_pView != NULL) m_pView->SetPosition(llPosition);
}

// Timer 5: the file's position on the view, unless its slider is dragged.
void CMainFrame::UpdatePlaybackPosition() {
    // Moving the slider during a drag would pull it out of the user's hand; the length query below
    // waits for the drag's end too.
    if (m_pView != NULL && m_pView->m_bSeeking) return;
    // A file just written may not tell its length when opened (the
    // splitter's first duration query fails): asked again while it plays,
    // the status shows it once known.
    if (m_nDuration <= 0 && !m_strPlayFile.IsEmpty()) {
        const __int64 nDuration = Export_Zol_GetStreamDuration(m_pFilePlayer);
        if (nDuration > 0) {
            m_nDuration = nDuration;
            m_captureBar.ShowPlaybackStatus();
        }
    }
    ShowPlaybackPosition(Export_Zol_GetCurrentPosition(m_pFilePlayer));
}

// In file mode the play file must already be set: PlayMediaFile stores m_strPlayFile before it
// calls here. In capture mode only the DV, S-Video and composite sources are started; the tuner
// source passes through unchanged.
void CMainFrame::StartPlayback() {
    void* hEngine = m_pCaptureEngine;
    switch (Export_Zol_GetCMTMode(hEngine)) {
    case EMCMT_FILEPLAY: {
        // The case needs its own braces because of this object: without them the jump to a later
        // case would cross its construction, which C++ forbids.
        CWaitCursor wait;
        if (m_strPlayFile.IsEmpty()) {
            // A file chosen here comes back into StartPlayback through PlayMediaFile and is
            // started by that inner call, so this one only has to leave.
            OpenFileDialog();
            break;
        }
        m_dPlayRate = 1.0;
        m_bPlayBackward = FALSE;
        Export_Zol_Run(m_pFilePlayer, MMS_MEDIAFILE, 1);
        Export_Zol_SetNotifyWindow(m_pFilePlayer, MMS_MEDIAFILE, m_hWnd);
        Export_Zol_ShowVideoWnd(m_pFilePlayer, 1);
        // The timer drives UpdatePlaybackPosition five times a second. Setting it again under the
        // same id replaces the running timer, so repeated play commands do not add up.
        SetTimer(c_nPositionTimer, 200, NULL);
        CheckPlayMenuItem(TRUE);
        m_captureBar.ShowStatus(EMCMT_FILEPLAY);
        break;
    }
    case EMCMT_CAPTURE:
        if (m_nSource == MMS_DV1394) {
            if (IsDvVcrMode()) {
                Export_Zol_SetTransportMode(hEngine, MMS_DV1394, c_nTapePlay);
                // 0 marks work on the tape transport and 1 the DV graph run or paused directly;
                // FastForward winds the tape only while this is 0.
                m_nDvWorkModeAtStart = 0;
            } else {
                Export_Zol_Run(hEngine, MMS_DV1394, 0);
                m_nDvWorkModeAtStart = 1;
            }
        } else if (m_nSource == MMS_SVIDEO || m_nSource == MMS_COMPOSITE) {
            Export_Zol_Run(hEngine, m_nSource, 0);
        }
        break;
    default: break;
    }
}

// SeekPlayback also pauses through here, so after a seek the position timer stays off until a play
// or speed command sets it again.
void CMainFrame::PausePlayback() {
    void* hEngine = m_pCaptureEngine;
    switch (Export_Zol_GetCMTMode(hEngine)) {
    case EMCMT_FILEPLAY:
        Export_Zol_Pause(m_pFilePlayer, MMS_MEDIAFILE);
        KillTimer(c_nPositionTimer);
        CheckPlayMenuItem(FALSE);
        m_captureBar.ShowStatus(EMCMT_FILEPLAY);
        break;
    case EMCMT_CAPTURE:
        if (m_nSource == MMS_DV1394) {
            if (IsDvVcrMode())
                Export_Zol_SetTransportMode(hEngine, MMS_DV1394, c_nTapeFreeze);
            else
                Export_Zol_Pause(hEngine, MMS_DV1394);
            CheckPlayMenuItem(FALSE);
        } else if (m_nSource == MMS_SVIDEO || m_nSource == MMS_COMPOSITE || m_nSource == MMS_TUNER) {
            // The card sources get no pause of their own graph here: the command acts on a running
            // recording only, and without one the picture is left as it is.
            if (IsRecording() && (g_bHalCard || m_bHasCaptureCard)) TogglePauseRecording();
            if (!g_bHalCard && m_nSource != MMS_TUNER) CheckPlayMenuItem(FALSE);
        }
        break;
    default: break;
    }
}

void CMainFrame::StopPlaybackCommand() {
    void* hEngine = m_pCaptureEngine;
    switch (Export_Zol_GetCMTMode(hEngine)) {
    case EMCMT_FILEPLAY: StopPlayback(); break;
    case EMCMT_CAPTURE:
        if (m_nSource == MMS_DV1394) {
            if (IsDvVcrMode())
                Export_Zol_SetTransportMode(hEngine, MMS_DV1394, c_nTapeStop);
            else
                Export_Zol_Stop(hEngine, MMS_DV1394, 1);
        } else if (m_nSource == MMS_SVIDEO || m_nSource == MMS_COMPOSITE) {
            // A recording in state 1 is ended before its source is stopped.
            if (Export_Zol_GetRecordState(hEngine, m_nSource) == 1) Export_Zol_StopRecord(hEngine, m_nSource);
            Export_Zol_Stop(hEngine, m_nSource, 1);
        }
        break;
    default: break;
    }
}

// Back to the start at the normal rate, stopped.
void CMainFrame::StopPlayback() {
    // Resetting the rate makes the next speed command count from normal again: a first FastForward
    // gives 2.0 whatever rate was reached before.
    m_dPlayRate = 1.0;
    Export_Zol_Stop(m_pFilePlayer, MMS_MEDIAFILE, 1);
    Export_Zol_SetCurrentPosition(m_pFilePlayer, 0);
    KillTimer(c_nPositionTimer);
    // With the timer gone nothing else would move the view back, so the start position is shown by
    // hand.
    ShowPlaybackPosition(0);
    CheckPlayMenuItem(FALSE);
    m_captureBar.ShowStatus(EMCMT_FILEPLAY);
}

// ------------------------------------------------------------------ rates

void CMainFrame::SpeedMove(double dRate, BOOL bBackward) {
    Export_Zol_Pause(m_pFilePlayer, MMS_MEDIAFILE);
    // The direction flag is 1 for backward here, while the single step in StepFrame takes 1 for
    // forward.
    Export_Zol_SpeedMoveByRate(m_pFilePlayer, MMS_MEDIAFILE, bBackward ? 1 : 0, dRate);
    // PausePlayback and StopPlayback kill this timer, so it is set again to let the view follow
    // the move.
    SetTimer(c_nPositionTimer, 200, NULL);
}

// The factor applies to the current rate, and the direction is held apart from it. At 4.0 forward,
// FastBackward gives 8.0 backward, not 2.0, and SlowForward gives 2.0, still faster than normal.
void CMainFrame::ChangePlayRate(double dFactor, BOOL bBackward) {
    double dRate = m_dPlayRate * dFactor;
    if (dRate > c_dFastestRate) dRate = c_dFastestRate;
    if (dRate < c_dSlowestRate) dRate = c_dSlowestRate;
    m_dPlayRate = dRate;
    m_bPlayBackward = bBackward;
    SpeedMove(m_dPlayRate, bBackward);
    m_captureBar.ShowStatus(EMCMT_FILEPLAY);
}

void CMainFrame::FastForward() {
    if (IsFilePlayback()) {
        ChangePlayRate(2.0, FALSE);
    } else if (Export_Zol_GetCMTMode(m_pCaptureEngine) == EMCMT_CAPTURE && m_nSource == MMS_DV1394 && IsDvVcrMode() &&
               m_nDvWorkModeAtStart == 0) {
        Export_Zol_SetTransportMode(m_pCaptureEngine, MMS_DV1394, c_nTapeFastForward);
    }
}

void CMainFrame::FastBackward() {
    if (IsFilePlayback()) {
        ChangePlayRate(2.0, TRUE);
    } else if (Export_Zol_GetCMTMode(m_pCaptureEngine) == EMCMT_CAPTURE && m_nSource == MMS_DV1394 && IsDvVcrMode()) {
        Export_Zol_SetTransportMode(m_pCaptureEngine, MMS_DV1394, c_nTapeRewind);
        // Rewind does not ask for the tape state as FastForward does, but sets it, so a
        // FastForward after it is accepted.
        m_nDvWorkModeAtStart = 0;
    }
}

void CMainFrame::SlowForward() {
    if (IsFilePlayback()) ChangePlayRate(0.5, FALSE);
}

void CMainFrame::SlowBackward() {
    if (IsFilePlayback()) ChangePlayRate(0.5, TRUE);
}

// ------------------------------------------------------------- frame steps

void CMainFrame::StepFrame(BOOL bForward) {
    void* hEngine = m_pCaptureEngine;
    switch (Export_Zol_GetCMTMode(hEngine)) {
    case EMCMT_FILEPLAY:
        Export_Zol_SingleFrameToStep(m_pFilePlayer, bForward ? 1 : 0, 1);
        m_captureBar.ShowStatus(EMCMT_FILEPLAY);
        ShowPlaybackPosition(Export_Zol_GetCurrentPosition(m_pFilePlayer));
        break;
    case EMCMT_CAPTURE:
        if (m_nSource != MMS_DV1394) break;
        if (IsDvVcrMode()) {
            Export_Zol_SetTransportMode(hEngine, MMS_DV1394, bForward ? c_nTapeStepForward : c_nTapeStepBack);
            m_nDvWorkModeAtStart = 0;
        } else {
            // Outside VCR mode there is no tape to step, so either direction just pauses the DV
            // graph.
            Export_Zol_Pause(hEngine, MMS_DV1394);
            m_nDvWorkModeAtStart = 1;
        }
        break;
    default: break;
    }
}

void CMainFrame::FrameForward() { StepFrame(TRUE); }
void CMainFrame::FrameBackward() { StepFrame(FALSE); }

// --------------------------------------------------------- player notices

LRESULT CMainFrame::OnPlayerGraphNotify(WPARAM, LPARAM) {
    long nEvent = 0, nParam1 = 0, nParam2 = 0;
    // One notice can stand for several queued events, so the queue is read until it is empty, the
    // graph state is 0 or an ending event is found.
    while (Export_Zol_GetFilePlayGraphState(m_pFilePlayer, MMS_MEDIAFILE) != 0 &&
           Export_Zol_GetGraphEvent(m_pFilePlayer, MMS_MEDIAFILE, &nEvent, &nParam1, &nParam2) == S_OK) {
        // Freed before the event is judged, so leaving the loop below cannot skip it. The test
        // still reads nEvent, which must therefore survive this call.
        Export_Zol_FreeGraphEvent(m_pFilePlayer, MMS_MEDIAFILE, &nEvent, &nParam1, &nParam2);
        if (nEvent == c_nEventComplete || nEvent == c_nEventUserAbort || nEvent == c_nEventStreamErrorStopped) {
            StopPlayback();
            break;
        }
    }
    return 0;
}

// Ends like a finished file, whichever way the move ran: position 0, rate 1.0 and the timer off.
LRESULT CMainFrame::OnSpeedMoveDone(WPARAM, LPARAM) {
    StopPlayback();
    return 0;
}
