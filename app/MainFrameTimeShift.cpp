// Time shift of the TV source: start, pause and stop, and the buffer shown
// on the view's time-shift slider (timer 75).
#include "MainFrame.h"
#include "MainFrameTimerIds.h"

#include "CaptureControlBar.h"
#include "PlenarBoxView.h"
#include "resource.h"

namespace {
const char c_szStartFailed[] = "时移启动失败，请检查软件是否正确安装!";
}  // namespace

BOOL CMainFrame::CanUseTimeShift() {
    return !m_bScanning && m_nSource == MMS_TUNER && !IsRecording();
}

// The slider's positions are the byte counts shifted right until the total
// fits an int: buffers above 2 GB keep their proportions.
int CMainFrame::TimeShiftSliderPos(__int64 llBytes) const { return (int)(llBytes >> m_nTimeShiftScale); }

__int64 CMainFrame::TimeShiftBytes(int nSliderPos) const { return (__int64)nSliderPos << m_nTimeShiftScale; }

void CMainFrame::ResetTimeShiftSlider(BOOL bShow) {
    m_nTimeShiftScale = 0;
    m_tsTotal = m_tsBufLen = m_tsReadPos = 0;
    if (m_pView == NULL) return;
    m_pView->m_timeShiftBar.SetRange(0, 0, TRUE);
    m_pView->m_timeShiftBar.SetPos(0);
    m_pView->m_timeShiftBar.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

void CMainFrame::StartTimeShift() {
    if (!CanUseTimeShift() || Export_Zol_GetTFState(m_pCaptureEngine, MMS_TUNER)) return;
    void* hEngine = m_pCaptureEngine;
    m_bTimeShiftPlaying = TRUE;
    ResetTimeShiftSlider(FALSE);
    Export_Zol_SetTFSpace(hEngine, MMS_TUNER, (unsigned long)((m_nTimeShiftLengthSel + 1) * 10 * 60));
    Export_Zol_SetTFMode(hEngine, MMS_TUNER, m_bKeepTimeShift);
    // The buffer goes into the record folder, made whole first as a
    // recording's start makes it.
    CreateFolderLevels(m_strRecordFolder);
    // A buffer name the system refuses fails the start (the engine would
    // keep the previous buffer's name for an empty one).
    const CString strBuffer = BuildRecordFileName(m_strRecordFolder, TVRF_MPEG2, "TimeShift");
    if (!strBuffer.IsEmpty()) Export_Zol_SetTFFilePath(hEngine, MMS_TUNER, strBuffer);
    UpdateTransportButtons(FALSE);
    if (m_pView != NULL) m_pView->m_timeShiftBar.ShowWindow(SW_SHOW);
    Export_Zol_MuteCard(hEngine, MMS_TUNER, 0);
    if (!strBuffer.IsEmpty() && Export_Zol_StartTimeShift(hEngine, MMS_TUNER)) {
        EnableBarControl(m_mediaBrowserBar, IDC_MEDIA_CHANNELS, FALSE);
        SetTimer(c_nTimeShiftTimer, 200, NULL);
        m_bTimeShifting = TRUE;
        CheckRecordButtons(TRUE);
        EnableBarControl(m_fullScreenBar, ID_PAUSE, TRUE);
        // The browser's thumbnails stop decoding files beside the buffer.
        m_mediaBrowserBar.m_lstVideos.StopThumbnailThread();
        for (int nID : {IDC_MEDIA_FOLDER, IDC_MEDIA_UP, IDC_MEDIA_DOWN}) EnableBarControl(m_mediaBrowserBar, nID, FALSE);
        Export_Zol_MuteCard(hEngine, MMS_TUNER, 0);
        SetOutputMute(FALSE);
        m_captureBar.EnableFormatControls(FALSE);
        EnableControlsForTimeShift(FALSE);
    } else {
        m_captureBar.EnableFormatControls(TRUE);
        if (m_pView != NULL) m_pView->m_timeShiftBar.ShowWindow(SW_HIDE);
        ShowMessageText(c_szStartFailed, FALSE);
        m_bTimeShifting = FALSE;
        CheckRecordButtons(FALSE);
        EnableBarControl(m_fullScreenBar, ID_PAUSE, FALSE);
        EnableControlsForTimeShift(TRUE);
        // The playback bar as before the start (it kept only pause, with no
        // Search, until the next source change).
        UpdateTransportButtons(TRUE);
    }
}

void CMainFrame::PauseTimeShift() {
    if (!CanUseTimeShift() || !Export_Zol_GetTFState(m_pCaptureEngine, MMS_TUNER)) return;
    m_bTimeShiftPlaying = !m_bTimeShiftPlaying;
    Export_Zol_PauseTimeShift(m_pCaptureEngine, MMS_TUNER);
}

void CMainFrame::StopTimeShift() {
    if (!CanUseTimeShift() || !Export_Zol_GetTFState(m_pCaptureEngine, MMS_TUNER)) return;
    void* hEngine = m_pCaptureEngine;
    MuteForChannelChange();
    Export_Zol_MuteCard(hEngine, MMS_TUNER, 1);
    EnableBarControl(m_mediaBrowserBar, IDC_MEDIA_CHANNELS, TRUE);
    SelectChannelListItem(m_nCurrentChannel);
    m_bTimeShiftPlaying = FALSE;
    Export_Zol_StopTimeShift(hEngine, MMS_TUNER);
    if (g_nHalChipType == KSHAL_PLENARBOX) {
        Export_Zol_SetCountryCodeByTuner(hEngine, MMS_TUNER, m_nCountryCode);
        Export_Zol_Stop(hEngine, MMS_TUNER, 1);
        Export_Zol_SwitchSourVideo(hEngine, MMS_TUNER, (Switch_Mode)0);
        Export_Zol_Run(hEngine, MMS_TUNER, 1);
    }
    EnableControlsForTimeShift(TRUE);
    SetOutputMute(FALSE);
    m_captureBar.EnableFormatControls(TRUE);
    KillTimer(c_nTimeShiftTimer);
    UpdateTransportButtons(TRUE);
    EnableBarControl(m_fullScreenBar, ID_CHANNEL_SEARCH, TRUE);
    Export_Zol_MuteCard(hEngine, MMS_TUNER, 0);
    m_bTimeShifting = FALSE;
    CheckRecordButtons(FALSE);
    EnableBarControl(m_fullScreenBar, ID_PAUSE, FALSE);
    ResetTimeShiftSlider(FALSE);
    for (int nID : {IDC_MEDIA_FOLDER, IDC_MEDIA_UP, IDC_MEDIA_DOWN}) EnableBarControl(m_mediaBrowserBar, nID, TRUE);
    ReloadVideoFolderIfShown();
    ReadLineVolumeToSlider();
}

void CMainFrame::StopTimeShiftTimer() { KillTimer(c_nTimeShiftTimer); }

void CMainFrame::RestartTimeShiftTimer() { SetTimer(c_nTimeShiftTimer, 500, NULL); }

void CMainFrame::UpdateTimeShiftPosition() {
    KillTimer(c_nTimeShiftTimer);
    void* hEngine = m_pCaptureEngine;
    if (!Export_Zol_GetTFState(hEngine, m_nSource)) {
        if (m_pView != NULL) m_pView->m_timeShiftBar.ShowWindow(SW_HIDE);
        return;
    }
    __int64 llTotal = 0, llBuffered = 0, llRead = 0;
    BOOL bDragging = m_pView != NULL && m_pView->m_timeShiftBar.m_nHeld == 1;
    if (Export_Zol_GetTFTotalSize(hEngine, m_nSource, llTotal) && Export_Zol_GetTFCurBufLen(hEngine, m_nSource, llBuffered) &&
        Export_Zol_GetTFCurReadPos(hEngine, m_nSource, llRead)) {
        if (llBuffered > 0 && llBuffered >= llTotal) {
            StopTimeShift();
            return;
        }
        // A tick whose queries failed keeps the last values read.
        m_tsTotal = llTotal;
        m_tsBufLen = llBuffered;
        m_tsReadPos = llRead;
        m_nTimeShiftScale = 0;
        while ((m_tsTotal >> m_nTimeShiftScale) > 0x7FFFFFFF) ++m_nTimeShiftScale;
        if (m_pView != NULL) {
            CStaticSlider& bar = m_pView->m_timeShiftBar;
            bar.ShowWindow(SW_SHOW);
            bar.SetRange(0, TimeShiftSliderPos(m_tsTotal), TRUE);
            if (!bDragging) bar.SetPos(TimeShiftSliderPos(m_tsBufLen));
            m_pView->m_timeShiftBar.SetMarkPos(TimeShiftSliderPos(m_tsReadPos));
        }
    }
    if (!bDragging) SetTimer(c_nTimeShiftTimer, 500, NULL);
}
