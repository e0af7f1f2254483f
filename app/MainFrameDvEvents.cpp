// The DV camcorder's events as the frame follows them: its arrival, the DV
// graph's notices (device lost, error abort), the work-mode watch, the time
// code in the video window, the tape status and the full-screen bar's DV
// buttons.
#include "MainFrame.h"
#include "MainFrameTimerIds.h"

#include <ctime>

#include "DvCameraGraph.h"
#include "PlenarBoxView.h"
#include "resource.h"

namespace {
// Both are lParam values of the same message: the first says that graph events wait to be read,
// the second is what OnDvGraphNotify posts to its own window after a removal.
const LPARAM c_nGraphEvents = 0x1234, c_nDeviceGone = 0x1239;
// The codes of DirectShow's EC_DEVICE_LOST and EC_ERRORABORT.
const long c_nEventDeviceLost = 31, c_nEventErrorAbort = 3;
const long c_nTapePlay = 4296;
enum { c_nTapeNone = 1, c_nTapeVcr = 2, c_nTapeCamera = 3 };
const int c_vcrOn[] = {ID_FRAME_BACK, ID_FRAME_FORWARD, ID_STOP, ID_SNAPSHOT, ID_PAUSE,
                       ID_FAST_BACK,  ID_FAST_FORWARD,  ID_RECORD, ID_PLAY};
const int c_vcrOff[] = {ID_SLOW_FORWARD, ID_SLOW_BACK};
}  // namespace

// The camcorder came (device arrival or the reconnection timer).
int CMainFrame::ConnectDvDevice() {
    void* hEngine = m_pCaptureEngine;
    if (IsIconic()) SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    // Kept from before the switch to capture mode below, because the later steps depend on the
    // mode the frame came from.
    const EMControlManagerType nMode = Export_Zol_GetCMTMode(hEngine);
    // While a source of the capture card is in use, the camcorder only becomes selectable and the
    // picture stays. In the other cases the frame goes over to the DV source and runs its graph.
    if (nMode == EMCMT_CAPTURE && (m_nSource == MMS_SVIDEO || m_nSource == MMS_COMPOSITE || m_nSource == MMS_TUNER)) {
        m_bHasDvDevice = TRUE;
        EnableBarControl(m_captureBar, IDC_CAP_SOURCE_DV, TRUE);
        return 0;
    }
    m_bHasDvDevice = TRUE;
    if (nMode == EMCMT_CAPTURE) m_nSource = MMS_DV1394;
    Export_Zol_SetCMTMode(hEngine, EMCMT_CAPTURE);
    Export_Zol_SetCMTMode(m_pFilePlayer, EMCMT_CAPTURE);
    ShowDvSourceButton(TRUE);
    CheckBarButton(m_captureBar, IDC_CAP_SOURCE_DV, TRUE);
    if (nMode != EMCMT_CAPTURE && m_pView != NULL) m_pView->HideAllControls();
    m_captureBar.ShowCaptureStatus();
    Export_Zol_Run(hEngine, MMS_DV1394, 0);
    // SelectDvSource runs once on this path: here when the frame came from another mode, at the
    // very end when it was already capturing.
    if (nMode != EMCMT_CAPTURE) SelectDvSource();
    EnableSourceButtons(MMS_DV1394, TRUE);
    // The time code timer runs only in VCR mode; camera mode stops one that may still be running.
    if (IsDvVcrMode()) {
        SetDvVcrControls(FALSE);
        SetFullScreenDvButtons(1, TRUE);
        SetTimer(c_nDvTimecodeTimer, 1000, NULL);
    } else {
        SetDvCameraControls(FALSE);
        SetFullScreenDvButtons(2, TRUE);
        KillTimer(c_nDvTimecodeTimer);
    }
    RefreshVideoWindowForMode();
    m_videoWindow.Invalidate();
    m_videoWindow.ShowWindow(SW_SHOW);
    if (nMode == EMCMT_CAPTURE) SelectDvSource();
    return 0;
}

void CMainFrame::StopDvRecordingAndGraph() {
    // The recording is ended by its own command before the graph that feeds it is stopped.
    if (Export_Zol_GetRecordState(m_pCaptureEngine, MMS_DV1394)) StopRecordingByCommand();
    Export_Zol_Stop(m_pCaptureEngine, MMS_DV1394, 1);
}

LRESULT CMainFrame::OnDvGraphNotify(WPARAM, LPARAM lParam) {
    void* hEngine = m_pCaptureEngine;
    if (lParam == c_nGraphEvents) {
        long nEvent = 0, nParam1 = 0, nParam2 = 0;
        // One message can stand for several queued events, so the queue is read until it gives no
        // more. An error abort leaves the loop early, after the graph has been stopped.
        while (Export_Zol_GetGraphEvent(hEngine, MMS_DV1394, &nEvent, &nParam1, &nParam2) == S_OK) {
            if (nEvent == c_nEventErrorAbort) {
                StopDvRecordingAndGraph();
                Export_Zol_FreeGraphEvent(hEngine, MMS_DV1394, &nEvent, &nParam1, &nParam2);
                if (!m_bHasDvDevice) DisableAllTransport();
                break;
            }
            // DirectShow also sends this event when a lost device is back, then with 1 in the
            // second parameter; only 0 is a removal. It is worked out before the event's
            // parameters are freed.
            const BOOL bRemoved = nEvent == c_nEventDeviceLost && nParam2 == 0;
            if (nEvent == c_nEventDeviceLost) StopDvRecordingAndGraph();
            Export_Zol_FreeGraphEvent(hEngine, MMS_DV1394, &nEvent, &nParam1, &nParam2);
            // What a removal changes runs once the events are read.
            if (bRemoved) PostMessage(WM_DVGRAPH_NOTIFY, 0, c_nDeviceGone);
        }
    } else if (lParam == c_nDeviceGone) {
        if (Export_Zol_GetRecordState(hEngine, MMS_DV1394)) {
            Export_Zol_StopRecord(hEngine, MMS_DV1394);
            UpdateTransportButtons(TRUE);
            EnableSourceButtons(MMS_DV1394, TRUE);
            EnableBarControl(m_playbackBar, ID_RECORD, FALSE);
        }
        Export_Zol_StopAccessZol(hEngine, MMS_DV1394);
        // On NT systems an arrival notice reaches ConnectDvDevice through OnCaptureDeviceChange.
        // On the Windows 95 family that method does not connect, so a timer makes the attempt
        // instead.
        if (Export_Zol_PreInitialize(hEngine, MMS_DV1394) == 0 && !m_bIsNtPlatform)
            SetTimer(c_nDvReconnectTimer, 1000, NULL);
    }
    return 0;
}

// Timer 25: a change between camera and VCR mode restarts the DV graph (a
// recording ends) and gives the DV controls the mode's form.
void CMainFrame::WatchDvWorkMode() {
    void* hEngine = m_pCaptureEngine;
    if (!m_bHasDvDevice || Export_Zol_GetCMTMode(hEngine) != EMCMT_CAPTURE || m_nSource != MMS_DV1394) return;
    const int nMode = Export_Zol_GetDVWorkMode(hEngine, MMS_DV1394);
    // Until the view is ready the mode is only noted, so the first check afterwards does not take
    // it for a change and restart the graph.
    if (!m_bViewReady) {
        m_nLastDvWorkMode = nMode;
        return;
    }
    if (nMode != m_nLastDvWorkMode) {
        if (!Export_Zol_GetRecordState(hEngine, MMS_DV1394)) {
            Export_Zol_Stop(hEngine, MMS_DV1394, 1);
            Export_Zol_Run(hEngine, MMS_DV1394, 0);
        } else {
            StopRecordingByCommand();
            KillTimer(c_nSegmentTimer);
            KillTimer(c_nRecordClockTimer);
        }
        if (nMode == DEVICE1394_VCR) {
            Export_Zol_SetTransportMode(hEngine, MMS_DV1394, c_nTapePlay);
            SetTimer(c_nDvTimecodeTimer, 500, NULL);
        }
        // Storing the mode makes the restart above happen once for each change, while the controls
        // below are set on every tick.
        m_nLastDvWorkMode = nMode;
    }
    if (nMode == DEVICE1394_VCR) {
        SetDvVcrControls(FALSE);
    } else {
        SetDvCameraControls(FALSE);
        KillTimer(c_nDvTimecodeTimer);
    }
}

// Timer 74: the tape's time code in the video window's OSD.
void CMainFrame::ShowDvTimeCode() {
    Export_Zol_GetDVTimeCode(m_pCaptureEngine, MMS_DV1394, m_strDvTimeCode);
    // The suffix for a running recording goes on a copy, so m_strDvTimeCode keeps the bare time
    // code.
    CString strText = m_strDvTimeCode;
    if (IsDvVcrMode() && Export_Zol_GetRecordState(m_pCaptureEngine, MMS_DV1394)) strText += "(录像)";
    if (m_bHasDvDevice) m_videoWindow.ShowOsdText(strText, 1001);
}

// The high word of wParam tells what the camcorder is doing, the low word carries the transport
// state in VCR mode and lParam the tape time. m_bTapeTimeShown remembers whether the view shows
// the tape time, so the timers are exchanged only on a change and not with every status.
LRESULT CMainFrame::OnDvTapeStatus(WPARAM wParam, LPARAM lParam) {
    switch (HIWORD(wParam)) {
    case c_nTapeNone:
        if (m_bTapeTimeShown) {
            UpdateTransportButtons(FALSE);
            // No low word of wParam can equal -1, so the next VCR status counts as a change and
            // sets the buttons again.
            m_nTapeState = -1;
            CString strNoTape;
            strNoTape.LoadString(IDS_NO_TAPE);
            if (m_pView != NULL) m_pView->ShowOsdText(strNoTape, 1000);
            ShowClockInsteadOfTapeTime(TRUE);
        }
        m_bTapeTimeShown = FALSE;
        break;
    case c_nTapeVcr: {
        const int nState = LOWORD(wParam);
        // The buttons are touched only when the transport state differs from the last one; the
        // tape time below is taken from every VCR status.
        if (nState != m_nTapeState) {
            EnableSourceButtons(MMS_DV1394, TRUE);
            UpdateTransportButtons(TRUE);
            EnableBarControl(m_playbackBar, ID_FRAME_BACK, FALSE);
            EnableBarControl(m_playbackBar, ID_FRAME_FORWARD, FALSE);
            m_nTapeState = nState;
        }
        m_strTapeTime = FormatTapeTime((DWORD)lParam);
        if (!m_bTapeTimeShown) {
            ShowClockInsteadOfTapeTime(FALSE);
        }
        m_bTapeTimeShown = TRUE;
        m_nDvWorkModeAtStart = 0;
        break;
    }
    case c_nTapeCamera:
        m_nTapeState = -1;
        UpdateTransportButtons(TRUE);
        EnableSourceButtons(MMS_DV1394, TRUE);
        EnableBarControl(m_playbackBar, ID_SNAPSHOT, TRUE);
        if (m_bTapeTimeShown) {
            ShowClockInsteadOfTapeTime(TRUE);
        }
        m_bTapeTimeShown = FALSE;
        m_nDvWorkModeAtStart = 1;
        break;
    default: break;
    }
    return 0;
}

// The view shows the clock (timer 24, every second) or the tape time (timer
// 23, every 100 ms); the other timer stops.
void CMainFrame::ShowClockInsteadOfTapeTime(BOOL bClock) {
    if (bClock) {
        KillTimer(c_nTapeTimeTimer);
        m_nTapeTimer = 0;
        m_nClockTimer = SetTimer(c_nClockTimer, 1000, NULL);
    } else {
        KillTimer(c_nClockTimer);
        m_nClockTimer = 0;
        m_nTapeTimer = SetTimer(c_nTapeTimeTimer, 100, NULL);
    }
}

// Hours, minutes, seconds and frames, lowest byte first: "hh:mm:ss:ff".
CString CMainFrame::FormatTapeTime(DWORD dwTimeCode) {
    CString str;
    // Each byte is read as a plain binary number: 0x0C1E0501 gives "01:05:30:12".
    str.Format("%02d:%02d:%02d:%.2d", (int)(dwTimeCode & 0xFF), (int)((dwTimeCode >> 8) & 0xFF),
               (int)((dwTimeCode >> 16) & 0xFF), (int)(dwTimeCode >> 24));
    return str;
}

// Timers 23 and 24: the tape time, or the clock, in the view.
void CMainFrame::ShowTapeTimeOrClock(BOOL bTapeTime) {
    if (m_pView == NULL) return;
    if (bTapeTime) {
        // The second argument equals the period of the timer that leads here: 100 for the tape
        // time, 1000 for the clock below.
        m_pView->ShowOsdText(m_strTapeTime, 100);
        return;
    }
    char sz[16] = "";
    const time_t t = time(NULL);
    strftime(sz, sizeof(sz), "%H:%M:%S", localtime(&t));
    m_pView->ShowOsdText(sz, 1000);
}

// Brings the status text of the video window in line with the source, the recording state and
// whether the frame is minimised. Outside capture mode it changes nothing.
LRESULT CMainFrame::OnRefreshOsdState(WPARAM, LPARAM lParam) {
    void* hEngine = m_pCaptureEngine;
    const BOOL bLive = Export_Zol_GetCMTMode(m_pFilePlayer) == EMCMT_CAPTURE;
    if (lParam == 0 && bLive && m_nSource == MMS_DV1394 && IsDvVcrMode()) {
        if (m_bRestoreTimeCode)
            SetTimer(c_nDvTimecodeTimer, 2, NULL);
        else
            KillTimer(c_nDvTimecodeTimer);
    }
    if (!bLive) return 0;
    const BOOL bCardSource = m_nSource == MMS_SVIDEO || m_nSource == MMS_COMPOSITE || m_nSource == MMS_TUNER;
    const BOOL bRecording = Export_Zol_GetRecordState(hEngine, m_nSource) != 0;
    if (IsIconic()) {
        if (bCardSource && bRecording) m_videoWindow.ShowOsdString(IDS_OSD_RECORDING, 200);
        if (m_nSource == MMS_DV1394) m_videoWindow.m_osdStatus.Show(SW_HIDE);
    } else if (m_nSource == MMS_DV1394) {
        // Windows raises timer periods under 10 ms to 10 ms, so the time code appears almost at
        // once instead of after the 500 or 1000 ms used elsewhere.
        if (IsDvVcrMode()) SetTimer(c_nDvTimecodeTimer, 2, NULL);
    } else if (bCardSource) {
        if (bRecording)
            m_videoWindow.ShowOsdString(IDS_OSD_RECORDING, 0);
        else
            m_videoWindow.m_osdStatus.Show(SW_HIDE);
    }
    return 0;
}

// Form 1 (VCR): the tape's transport on, the slow rates off; form 2
// (camera): only snapshot and record follow the flag.
void CMainFrame::SetFullScreenDvButtons(int nForm, BOOL bEnable) {
    if (nForm == 1) {
        for (int nID : c_vcrOn) EnableBarControl(m_fullScreenBar, nID, bEnable);
        for (int nID : c_vcrOff) EnableBarControl(m_fullScreenBar, nID, !bEnable);
    } else if (nForm == 2) {
        // The condition covers both comparisons, as || binds more tightly than ?:. With TRUE,
        // snapshot and record go on and the other seven buttons off; with FALSE it is the reverse.
        for (int nID : c_vcrOn) EnableBarControl(m_fullScreenBar, nID, nID == ID_SNAPSHOT || nID == ID_RECORD ? bEnable : !bEnable);
        for (int nID : c_vcrOff) EnableBarControl(m_fullScreenBar, nID, !bEnable);
    }
}

// Routes the DV timers to their methods. The two display timers share one method, and the flag
// tells it which text is due.
void CMainFrame::OnDvTimer(UINT nIDEvent) {
    switch (nIDEvent) {
    case c_nTapeTimeTimer: ShowTapeTimeOrClock(TRUE); break;
    case c_nClockTimer: ShowTapeTimeOrClock(FALSE); break;
    case c_nDvWatchTimer: WatchDvWorkMode(); break;
    case c_nDvReconnectTimer:
        // Killed before the attempt, so that each start of this timer leads to one connection
        // attempt. The other timers here keep ticking until another method stops them.
        KillTimer(c_nDvReconnectTimer);
        ConnectDvDevice();
        break;
    case c_nDvTimecodeTimer: ShowDvTimeCode(); break;
    default: break;
    }
}
