// The frame's window timers and the release of the engines at exit.
#include "MainFrame.h"
#include "MainFrameTimerIds.h"

#include "PlenarBoxView.h"

namespace {
// Every timer the frame may run, and those of its video windows.
const UINT c_frameTimers[] = {0, 2, 3, 4, 5, 23, 24, 25, 31, 33, 73, 74, 75, 302, 367, 555, 1016};
}  // namespace

void CMainFrame::OnTimer(UINT_PTR nIDEvent) {
    switch (nIDEvent) {
    case c_nStatusTimer: ShowLoad(); break;
    case c_nSegmentTimer: OnSegmentTimer(); break;
    case c_nDiskTimer: CheckDiskSpace(); break;
    case c_nPositionTimer: UpdatePlaybackPosition(); break;
    case 23:
    case 24:
    case 25:
    case 33:
    case 74: OnDvTimer((UINT)nIDEvent); break;
    case c_nRecordClockTimer: OnRecordClockTimer(); break;
    case c_nTimeShiftTimer: UpdateTimeShiftPosition(); break;
    case c_nRestoreTimer:
        if (IsZoomed()) {
            if (!m_videoWindow.IsWindowVisible()) m_videoWindow.ShowWindow(SW_SHOW);
            KillTimer(c_nRestoreTimer);
        }
        break;
    case c_nUnmuteTimer: OnUnmuteTimer(); break;
    case c_nShowVideoTimer:
        m_videoWindow.ShowWindow(SW_SHOW);
        m_videoWindow.InvalidateRect(NULL, TRUE);
        KillTimer(c_nShowVideoTimer);
        break;
    }
    CBaseMainFrame::OnTimer(nIDEvent);
}

namespace {
// The share of the commit limit in use, as the performance counter "\Memory\%
// Committed Bytes In Use" gives it; -999 when the system does not tell.
int CommittedMemoryPercent() {
    MEMORYSTATUSEX status = {sizeof(status)};
    if (!::GlobalMemoryStatusEx(&status) || status.ullTotalPageFile == 0) return -999;
    const ULONGLONG ullUsed = status.ullTotalPageFile - status.ullAvailPageFile;
    return (int)(ullUsed * 100 / status.ullTotalPageFile);
}
}  // namespace

// Processor and memory load on the playback bar and the full-screen bar; an
// unreadable counter shows as 0. A system without the memory counter (Wine
// has none) gives the committed share from its memory status.
void CMainFrame::ShowLoad() {
    int nCpu = m_loadMonitor.GetCpuPercent(), nMemory = m_loadMonitor.GetMemoryPercent();
    if (nMemory == -999) nMemory = CommittedMemoryPercent();
    if (nCpu == -999) nCpu = 0;
    if (nMemory == -999) nMemory = 0;
    if (m_playbackBar.m_hWnd != NULL) {
        m_playbackBar.SetCpuUsage(nCpu);
        m_playbackBar.SetMemoryUsage(nMemory);
    }
    if (m_fullScreenBar.m_hWnd != NULL) {
        m_fullScreenBar.SetCpuUsage(nCpu);
        m_fullScreenBar.SetMemoryUsage(nMemory);
    }
}

void CMainFrame::KillFrameTimers() {
    for (UINT nID : c_frameTimers) KillTimer(nID);
    if (m_videoWindow.m_hWnd != NULL) m_videoWindow.KillTimer(c_nVideoWindowTimer);
    if (m_fullScreenBar.m_hWnd != NULL) m_fullScreenBar.KillTimer(c_nFullScreenBarTimer);
}

void CMainFrame::ReleaseEngines() {
    m_loadMonitor.Close();
    if (m_pFilePlayer != NULL) {
        Export_Zol_DestoryGraph(m_pFilePlayer);
        Export_Zol_DestoryMediaPlayer(m_pFilePlayer);
        m_pFilePlayer = NULL;
        Export_Zol_DestoryGraph(m_pCaptureEngine);
        if (Export_Zol_GetRecordState(m_pCaptureEngine, m_nSource)) StopRecordingByCommand();
        Export_Zol_DestoryMediaPlayer(m_pCaptureEngine);
        m_pCaptureEngine = NULL;
        SetMixerMasterMute(TRUE);
    }
    UnregisterDvDeviceNotification();
    if (m_fullScreenBar.m_hWnd != NULL) m_fullScreenBar.DestroyWindow();
    if (m_videoWindow.m_hWnd != NULL) m_videoWindow.DestroyWindow();
}
