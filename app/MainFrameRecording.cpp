// Recording of the live source: the record command, the file names, the
// record format, the engine calls of a start and a stop, the segment timer
// that cuts long recordings into files and the elapsed-time OSD.
#include "MainFrame.h"
#include "MainFrameTimerIds.h"

#include <mmsystem.h>
#include <time.h>

#include "PlenarBoxView.h"
#include "resource.h"

namespace {
const DWORD c_dwDebounceMs = 500;
const __int64 c_nInitialBudgetMs = 2147483647;
// Free space (MB) beyond the reserve below which a start asks for another disk.
const int c_nRecordStartMarginMB = 51;
// Seconds of recording after which a file that is still empty (or missing),
// or that has stopped growing, means that nothing reaches the disk.
const int c_nNothingWrittenSeconds = 5;
// How long the OSD says that a recording failed.
const int c_nRecordFailedOsdMs = 1500;
const int c_nNothingWrittenOsdMs = 3000;

// Record formats by name and by the capture bar's code.
const struct {
    const char* pszName;      // [Record] RecordFormat
    const char* pszItemName;  // schedule items
    TVRecordFormat nFormat;
    int nCode;       // the capture bar's code
    int nShownCode;  // what HighlightRecordFormatButton shows
} c_recordFormats[] = {
    {"avi", "AVI", TVRF_AVI, 2, 12},     {"mpeg1", "Mpeg1", TVRF_MPEG1, 3, 12}, {"mpeg2", "Mpeg2", TVRF_MPEG2, 5, 12},
    {"mpeg4", "Mpeg4", TVRF_MPEG4, 9, 9}, {"vcd", "VCD", TVRF_VCD, 4, 4},       {"svcd", "SVCD", TVRF_SVCD, 6, 6},
    {"dvd", "DVD", TVRF_DVD, 7, 7},      {"hidvd", "HIDVD", TVRF_HIDVD, 8, 12},
};

// Whether the system takes the path as a file's name: a file has it, or
// none has. A path past what the file calls take is refused (the ANSI calls
// answer ERROR_FILENAME_EXCED_RANGE).
BOOL SystemTakesFileName(const CString& strPath) {
    if (::GetFileAttributesA(strPath) != INVALID_FILE_ATTRIBUTES) return TRUE;
    const DWORD dwError = ::GetLastError();
    return dwError == ERROR_FILE_NOT_FOUND || dwError == ERROR_PATH_NOT_FOUND;
}

}  // namespace

// ------------------------------------------------------------- file names

CString CMainFrame::BuildRecordFileName(const CString& strFolder, int nFormat, const CString& strPrefix) const {
    // The prefix names a file, never a folder: path characters go.
    CString strName;
    for (int i = 0; i < strPrefix.GetLength(); ++i) {
        char c = strPrefix[i];
        if (strchr("\\/:*?\"<>|", c) == NULL && (unsigned char)c >= 32) strName += c;
    }
    while (strName.Find("..") >= 0) strName.Replace("..", ".");
    char szStamp[32];
    __time64_t t = _time64(NULL);
    struct tm local;
    _localtime64_s(&local, &t);
    strftime(szStamp, sizeof(szStamp), "%Y%m%d_%H%M%S", &local);
    const char* pszExtension = (nFormat == TVRF_AVI || nFormat == TVRF_MPEG4) ? ".avi" : ".mpg";
    const CString strPath = strFolder + "\\" + strName + szStamp + pszExtension;
    return SystemTakesFileName(strPath) ? UniqueFilePath(strPath) : CString();
}

// ----------------------------------------------------------- record format

TVRecordFormat CMainFrame::EngineRecordFormat(int nFormat) const {
    if ((nFormat == TVRF_MPEG1 || nFormat == TVRF_MPEG2) && g_nHalChipType == KSHAL_CX23418) return TVRF_DVD;
    return (TVRecordFormat)nFormat;
}

void CMainFrame::HighlightRecordFormatButton(int nFormat) {
    int nCode = 12;
    for (const auto& f : c_recordFormats)
        if (f.nFormat == nFormat) nCode = f.nShownCode;
    m_captureBar.ShowRecordFormat(nCode);
}

void CMainFrame::SelectRecordFormatButton(int nCode) {
    SetRecordFormatFromButton(nCode);
    m_captureBar.ShowRecordFormat(nCode);
}

void CMainFrame::SetRecordFormatFromButton(int nCode) {
    if (m_nSource < MMS_SVIDEO || m_nSource > MMS_TUNER) return;
    for (const auto& f : c_recordFormats) {
        if (f.nCode != nCode && !(nCode == 12 && f.nFormat == TVRF_MPEG1)) continue;
        m_nRecordFormat = f.nFormat;
        if (g_nHalChipType == KSHAL_CX23418 && (nCode == 3 || nCode == 5))
            HighlightRecordFormatButton(nCode == 3 ? TVRF_MPEG1 : TVRF_MPEG2);
        if (!g_bHalCard && nCode == 3 && m_nSource != MMS_DV1394) m_nPreviewSize = 0;
        WriteSettingString("Record", "RecordFormat", f.pszName);
        return;
    }
}

void CMainFrame::SetRecordFormatByName(const CString& strName) {
    for (const auto& f : c_recordFormats) {
        if (strName != f.pszName) continue;
        m_nRecordFormat = f.nFormat;
        HighlightRecordFormatButton(f.nFormat);
        return;
    }
}

void CMainFrame::SetTimedRecordFormat(const CString& strName) {
    for (const auto& f : c_recordFormats) {
        if (strName != f.pszItemName) continue;
        m_nTimedFormat = f.nFormat;
        if (f.nFormat == TVRF_MPEG1 || f.nFormat == TVRF_MPEG2) HighlightRecordFormatButton(TVRF_NONE);
        WriteSettingString("Record", "RecordFormat", f.pszName);
        return;
    }
}

// ------------------------------------------------------------ the command

void CMainFrame::CheckRecordButtons(BOOL bChecked) { CheckTransportButton(ID_RECORD, bChecked); }

void CMainFrame::OnRecordCommand() {
    void* hEngine = m_pCaptureEngine;
    if (Export_Zol_GetTFState(hEngine, m_nSource)) {
        StopTimeShift();
        return;
    }
    if (m_bScanning) {
        CheckRecordButtons(FALSE);
        return;
    }
    const DWORD dwNow = ::timeGetTime();
    const BOOL bBounce = dwNow - m_dwLastRecordToggle < c_dwDebounceMs;
    m_dwLastRecordToggle = dwNow;
    if (bBounce) {
        CheckRecordButtons(IsRecording());
        return;
    }
    if (m_nSource == MMS_DV1394 && m_nRecordFormat == TVRF_SVCD) {
        ShowMessage(IDS_DV_NO_SVCD, FALSE);
        CheckRecordButtons(FALSE);
        return;
    }
    if (!IsRecording()) {
        CDiskList& disks = m_diskMonitor.GetDiskList();
        __int64 nFreeMB = 0;
        if (MeasureRecordDiskFreeMB(nFreeMB) && nFreeMB - m_nReservedSpaceMB < c_nRecordStartMarginMB) {
            if (!ShowMessage(IDS_DISK_FULL_NEXT, TRUE)) {
                CheckRecordButtons(FALSE);
                return;
            }
            int nNext = FindNextDiskWithSpace();
            CDiskInfo* pNext = disks.GetAt(nNext);
            if (pNext == NULL) {
                CheckRecordButtons(FALSE);
                return;
            }
            MoveRecordFolderToDisk(*pNext);
        }
    }
    ToggleManualRecording();
}

// The record command for the stops the program makes itself (the camcorder
// lost or its mode changed, the exit): not a press of the button, so the
// debounce of quick presses never keeps such a recording running.
void CMainFrame::StopRecordingByCommand() {
    m_dwLastRecordToggle = ::timeGetTime() - c_dwDebounceMs;
    OnRecordCommand();
}

void CMainFrame::ToggleManualRecording() {
    void* hEngine = m_pCaptureEngine;
    CString strFolder = m_strRecordFolder.IsEmpty() ? CString("c:\\Video") : m_strRecordFolder;
    // The whole folder is made, every level; a folder that cannot be made
    // fails the start as the engine's refusal does, so nothing is shown
    // recording that could never write.
    // So does a recording's name that the system refuses (a folder of some
    // 240 characters can be made, but its recordings' paths pass what the
    // file calls take): its file could be neither checked nor watched.
    const BOOL bFolderMade = IsRecording() || CreateFolderLevels(strFolder);
    const CString strFile = BuildRecordFileName(strFolder, m_nRecordFormat, "manualRec");
    if (!IsRecording() && (!bFolderMade || strFile.IsEmpty())) {
        if (m_videoWindow.m_hWnd != NULL && m_videoWindow.IsWindowVisible())
            m_videoWindow.ShowOsdString(IDS_OSD_RECORD_FAILED, c_nRecordFailedOsdMs);
        CheckRecordButtons(FALSE);
        return;
    }
    CheckBarButton(m_fullScreenBar, ID_RECORD, !IsRecording());
    m_strRecordFile = strFile;
    if (m_bHasDvDevice && m_nSource == MMS_DV1394) {
        if (Export_Zol_GetDVPlayState(hEngine, MMS_DV1394) != 4296 && IsDvVcrMode()) {
            if (IsRecording()) ToggleRecording();
            CheckBarButton(m_playbackBar, ID_RECORD, FALSE);
            return;
        }
        ToggleRecording();
    } else if (m_bHasCaptureCard && (m_nSource == MMS_SVIDEO || m_nSource == MMS_COMPOSITE || m_nSource == MMS_TUNER)) {
        ToggleRecording();
    }
}

void CMainFrame::ToggleRecording() {
    if (Export_Zol_GetCMTMode(m_pCaptureEngine) != EMCMT_CAPTURE) return;
    const BOOL bRecording = IsRecording();
    if (!m_bManualRecording && m_bTimedRecording) {
        CancelRunningScheduleItem();
        m_dwLastRecordToggle = ::timeGetTime();
        StopTimedRecording(m_pScheduleItem);
        m_dwLastRecordToggle = ::timeGetTime();
        m_bTimedRecording = FALSE;
    } else if (!bRecording) {
        if (StartRecording()) m_bManualRecording = TRUE;
    } else {
        m_dwLastRecordToggle = ::timeGetTime();
        StopManualRecording();
        m_dwLastRecordToggle = ::timeGetTime();
        m_bManualRecording = FALSE;
        Export_Zol_SetRecordState(m_pCaptureEngine, m_nSource, 0);
    }
}

// ------------------------------------------------------------------ start

BOOL CMainFrame::StartRecording() {
    void* hEngine = m_pCaptureEngine;
    Export_Zol_SetRecordFormat(hEngine, m_nSource, EngineRecordFormat(m_nRecordFormat));
    if (m_nSource == MMS_DV1394)
        Export_Zol_SetPreviewSize(hEngine, MMS_DV1394, m_nPreviewSize);
    else if (m_nRecordFormat == TVRF_MPEG4)
        Export_Zol_SetMPeg4Size(hEngine, m_nSource, m_nMpeg4Width, m_nMpeg4Height);
    if (!m_strRecordFolder.IsEmpty()) Export_Zol_SetRecordFilePath(hEngine, m_nSource, m_strRecordFile);
    // Each recording has its own budget of segments.
    m_nRecordBudgetMs = c_nInitialBudgetMs;
    BOOL bStarted = StartRecordingCore();
    m_captureBar.ShowStatus(EMCMT_CAPTURE);
    // A failed start arms nothing: the timer would retry the recording later.
    // Without a maximum length the recording is not split.
    if (bStarted && m_nSegmentMs > 0) SetTimer(c_nSegmentTimer, (UINT)m_nSegmentMs, NULL);
    return bStarted;
}

BOOL CMainFrame::StartRecordingWithStatus() { return StartRecording(); }

BOOL CMainFrame::StartRecordingCore() {
    void* hEngine = m_pCaptureEngine;
    const MMSource nSource = m_nSource;
    const int nFormat = m_bTimedRecording ? m_nTimedFormat : m_nRecordFormat;
    MuteForChannelChange();
    if (nSource == MMS_SVIDEO || nSource == MMS_COMPOSITE || nSource == MMS_TUNER) {
        const BOOL bCx23418 = g_nHalChipType == KSHAL_CX23418;
        if (nFormat <= TVRF_MPEG4) {
            if (!g_bHalCard) {
                Export_Zol_SetVidoViewSize(hEngine, nSource, m_nPreviewSize);
            } else if (nFormat == TVRF_MPEG1) {
                if (bCx23418)
                    Export_Zol_SetDVDParam(hEngine, nSource, &m_dvdProfiles[2]);
                else
                    Export_Zol_SetCustionRecFormatParam(hEngine, nSource, &m_mpeg1Params);
            } else if (nFormat == TVRF_MPEG2) {
                if (bCx23418)
                    Export_Zol_SetDVDParam(hEngine, nSource, &m_dvdProfiles[3]);
                else
                    Export_Zol_SetCustionRecFormatParam(hEngine, nSource, &m_mpeg2Params);
            }
        } else if (g_bHalCard) {
            if (bCx23418) Export_Zol_SetDVDParam(hEngine, nSource, &m_dvdProfiles[1]);
        } else {
            Export_Zol_SetVidoViewSize(hEngine, nSource, m_nCardViewSize);
        }
    }
    // The browser's thumbnails stop decoding files beside the recording.
    m_mediaBrowserBar.m_lstVideos.StopThumbnailThread();
    for (int nID : {IDC_MEDIA_FOLDER, IDC_MEDIA_UP, IDC_MEDIA_DOWN}) EnableBarControl(m_mediaBrowserBar, nID, FALSE);
    EnableTransportControl(ID_SNAPSHOT, FALSE);
    EnableControlsForRecording(FALSE);

    const BOOL bResult = Export_Zol_StartRecord(hEngine, nSource);
    ApplyVideoProperties();
    const BOOL bDvVcr = nSource == MMS_DV1394 && IsDvVcrMode();
    EnableBarControl(m_mediaBrowserBar, IDC_MEDIA_CHANNELS, FALSE);
    const BOOL bVideoShown = m_videoWindow.m_hWnd != NULL && m_videoWindow.IsWindowVisible();
    if (bResult) {
        Export_Zol_SetRecordState(hEngine, nSource, 1);
        BOOL bPauseSet = FALSE, bPauseOn = TRUE;
        if (g_bHalCard && (nFormat == TVRF_MPEG1 || nFormat == TVRF_MPEG2 || nFormat == TVRF_VCD || nFormat == TVRF_DVD)) {
            bPauseSet = TRUE;
            if (g_nHalChipType == KSHAL_HALMOR && nFormat == TVRF_VCD) bPauseOn = FALSE;
        } else if (g_bHalCard && g_nHalChipType == KSHAL_HALMOR && nFormat == TVRF_SVCD) {
            bPauseSet = TRUE;
            bPauseOn = FALSE;
        } else if (!g_bHalCard && m_bHasCaptureCard && nFormat != TVRF_AVI && nFormat != TVRF_MPEG4 &&
                   nFormat != TVRF_NONE && nSource != MMS_DV1394) {
            bPauseSet = TRUE;
        }
        if (bPauseSet) {
            for (CSkinButton* pButton : {&m_playbackBar.m_btnPause, &m_fullScreenBar.m_btnPause}) {
                if (pButton->m_hWnd == NULL) continue;
                pButton->SetToggleMode(TRUE);
                pButton->SetChecked(FALSE);
            }
            m_bPauseButtonWasEnabled = m_playbackBar.m_btnPause.m_hWnd != NULL && m_playbackBar.m_btnPause.IsWindowEnabled();
            EnableTransportControl(ID_PAUSE, bPauseOn);
        }
        CheckBarButton(m_playbackBar, ID_RECORD, TRUE);
        SetTimer(c_nDiskTimer, 3000, NULL);
        m_captureBar.ShowCaptureStatus();
        m_tRecordStart = _time64(NULL);
        if (bVideoShown && !bDvVcr) StartRecordTimeOsd();
    } else {
        if (bVideoShown) {
            if (bDvVcr) KillTimer(c_nDvTimecodeTimer);
            m_videoWindow.ShowOsdString(IDS_OSD_RECORD_FAILED, c_nRecordFailedOsdMs);
        }
        // The controls and the browser's buttons the start took away come
        // back whether the video window shows or not: no stop follows.
        EnableControlsForRecording(TRUE);
        for (int nID : {IDC_MEDIA_FOLDER, IDC_MEDIA_UP, IDC_MEDIA_DOWN}) EnableBarControl(m_mediaBrowserBar, nID, TRUE);
        if (bVideoShown && bDvVcr) SetTimer(c_nDvTimecodeTimer, 500, NULL);
        CheckBarButton(m_playbackBar, ID_RECORD, FALSE);
        KillTimer(c_nSegmentTimer);
    }
    if (g_bHalCard) ShowRecordStandard();
    return bResult;
}

// The standard shown on a hardware-encoder card while the picture records.
void CMainFrame::ShowRecordStandard() {
    if (m_nSource == MMS_TUNER) {
        m_captureBar.ShowStandardPal();
        EnableBarControl(m_captureBar, IDC_CAP_STANDARD_NTSC, FALSE);
        EnableBarControl(m_captureBar, IDC_CAP_STANDARD_PAL, FALSE);
    } else if (m_nSource == MMS_SVIDEO || m_nSource == MMS_COMPOSITE) {
        const BOOL bRecording = IsRecording();
        EnableBarControl(m_captureBar, IDC_CAP_STANDARD_NTSC, !bRecording);
        EnableBarControl(m_captureBar, IDC_CAP_STANDARD_PAL, !bRecording);
        VideoStandard nStandard = Export_Zol_GetVideoStandard(m_pCaptureEngine, m_nSource);
        if (nStandard == VS_NTSC_M)
            m_captureBar.ShowStandardNtsc();
        else if (IsPalStandard(nStandard))
            m_captureBar.ShowStandardPal();
    }
}

// ------------------------------------------------------------------- stop

BOOL CMainFrame::StopRecordingCore() {
    void* hEngine = m_pCaptureEngine;
    const MMSource nSource = m_nSource;
    if (m_bFullScreen) SetFullScreen(FALSE);
    KillTimer(c_nDiskTimer);
    if (m_pView != NULL) ShowBarControl(*m_pView, IDC_VIEW_PLAY_SLIDER, FALSE);
    MuteForChannelChange();
    Export_Zol_SetDefaultViewSize(hEngine, nSource, nSource == MMS_DV1394 ? m_nDvViewSize : m_nCardViewSize);
    const long nResult = Export_Zol_StopRecord(hEngine, nSource);
    ReloadVideoFolderIfShown();
    for (int nID : {IDC_MEDIA_FOLDER, IDC_MEDIA_UP, IDC_MEDIA_DOWN}) EnableBarControl(m_mediaBrowserBar, nID, TRUE);
    EnableTransportControl(ID_SNAPSHOT, TRUE);
    EnableControlsForRecording(TRUE);
    Export_Zol_MuteCard(hEngine, nSource, 0);
    Export_Zol_SetRecordState(hEngine, nSource, 0);
    if (g_bHalCard || (m_bHasCaptureCard && (nSource == MMS_TUNER || nSource == MMS_SVIDEO || nSource == MMS_COMPOSITE))) {
        for (CSkinButton* pButton : {&m_playbackBar.m_btnPause, &m_fullScreenBar.m_btnPause}) {
            if (pButton->m_hWnd == NULL) continue;
            pButton->SetChecked(TRUE);
            pButton->SetToggleMode(FALSE);
        }
        EnableTransportControl(ID_PAUSE, m_bPauseButtonWasEnabled);
    }
    const BOOL bVideoShown = m_videoWindow.m_hWnd != NULL && m_videoWindow.IsWindowVisible();
    if (nSource == MMS_DV1394 && IsDvVcrMode()) {
        KillTimer(c_nDvTimecodeTimer);
        if (bVideoShown) SetTimer(c_nDvTimecodeTimer, 500, NULL);
    }
    if (nResult != 0) {
        if (bVideoShown) {
            m_videoWindow.m_osdStatus.Show(SW_HIDE);
            m_videoWindow.ShowPermanentOsd(FALSE);
            m_videoWindow.ShowOsdString(IDS_OSD_RECORD_STOPPED, 200);
        }
        KillTimer(c_nRecordClockTimer);
        KillTimer(c_nSegmentTimer);
        CheckBarButton(m_playbackBar, ID_RECORD, FALSE);
    }
    m_bManualRecording = FALSE;
    m_captureBar.ShowCaptureStatus();
    if (m_bRecordFolderPending) {
        ApplyPendingRecordFolder();
        m_bRecordFolderPending = FALSE;
    }
    if (g_bHalCard) ShowRecordStandard();
    ApplyVideoProperties();
    return TRUE;
}

void CMainFrame::StopManualRecording() {
    if (IsRecording()) StopRecordingCore();
    m_bManualRecording = FALSE;
}

void CMainFrame::StopTimedRecording(void*) {
    if (IsRecording()) StopRecordingCore();
}

BOOL CMainFrame::StopAnyRecording() {
    if (m_bManualRecording)
        StopManualRecording();
    else
        StopTimedRecording(m_pScheduleItem);
    return TRUE;
}

// ---------------------------------------------------------------- segments

void CMainFrame::OnSegmentTimer() {
    KillTimer(c_nSegmentTimer);
    if (m_nSegmentMs <= 0 || m_nRecordBudgetMs <= m_nSegmentMs || !m_bSplitAtMaxLength) {
        const BOOL bTimed = m_bTimedRecording;
        StopAnyRecording();
        if (bTimed && m_bShutdownAfterRecording) ShutdownAfterRecording();
        m_bTimedRecording = FALSE;
        return;
    }
    // The recording goes on in the next file as it runs (the engine takes a
    // file path given while it records so): a stop and a new start lost the
    // seconds the graphs took to go and come back. The clock on the picture
    // counts the new file's time.
    const int nFormat = m_bTimedRecording ? m_nTimedFormat : m_nRecordFormat;
    m_strRecordFile = BuildRecordFileName(m_strRecordFolder, nFormat, m_bTimedRecording ? m_strTimedName : CString("manualRec"));
    Export_Zol_SetRecordFilePath(m_pCaptureEngine, m_nSource, m_strRecordFile);
    m_tRecordStart = _time64(NULL);
    if (m_videoWindow.m_hWnd != NULL && m_videoWindow.IsWindowVisible() && !(m_nSource == MMS_DV1394 && IsDvVcrMode()))
        StartRecordTimeOsd();
    m_nRecordBudgetMs -= m_nSegmentMs;
    const __int64 nNext = m_nSegmentMs < m_nRecordBudgetMs ? m_nSegmentMs : m_nRecordBudgetMs;
    SetTimer(c_nSegmentTimer, (UINT)nNext, NULL);
}

// -------------------------------------------------------------------- pause

void CMainFrame::TogglePauseRecording() {
    void* hEngine = m_pCaptureEngine;
    if (Export_Zol_GetRecordPauseState(hEngine, m_nSource, 1)) {
        Export_Zol_PauseRecord(hEngine, m_nSource, 0);
        CheckTransportButton(ID_PAUSE, FALSE);
        m_tRecordStart = _time64(NULL);
    } else {
        if (IsRecording() && m_nElapsed != 0) m_nElapsedAtPause = m_nElapsed;
        Export_Zol_PauseRecord(hEngine, m_nSource, 1);
        CheckTransportButton(ID_PAUSE, TRUE);
    }
}

// -------------------------------------------------------------- OSD clock

namespace {
CString FormatElapsed(int nSeconds) {
    CString str;
    str.Format("%d:%d:%d", (nSeconds / 3600) % 24, (nSeconds / 60) % 60, nSeconds % 60);
    return str;
}
}  // namespace

void CMainFrame::StartRecordTimeOsd() {
    SetTimer(c_nRecordClockTimer, 1000, NULL);
    m_nElapsedAtPause = 0;
    m_nElapsed = 0;
    m_llRecordFileSize = -1;
    m_nRecordGrewAt = 0;
    m_strWatchedRecordFile.Empty();
    m_videoWindow.ShowOsdText("00:00:00", 500);
}

void CMainFrame::ResumeRecordTimeOsd() {
    SetTimer(c_nRecordClockTimer, 1000, NULL);
    m_videoWindow.ShowOsdText(FormatElapsed(m_nElapsedAtPause), 500);
}

// Whether the running recording's file takes no data: for its first
// seconds, or for as long since it last grew while the recording was not
// paused, it stayed empty, missing or the same size (a disk that takes no
// data or filled up, a graph that sends none). Every record format writes
// at least once a second. A new file (the next segment, another disk)
// starts the count again.
BOOL CMainFrame::RecordFileTakesNoData(BOOL bPaused) {
    if (!IsRecording() || m_strRecordFolder.IsEmpty() || m_strRecordFile.IsEmpty()) return FALSE;
    WIN32_FILE_ATTRIBUTE_DATA data;
    __int64 llSize = 0;
    if (::GetFileAttributesExA(m_strRecordFile, GetFileExInfoStandard, &data))
        llSize = ((__int64)data.nFileSizeHigh << 32) | data.nFileSizeLow;
    if (bPaused || llSize != m_llRecordFileSize || m_strWatchedRecordFile != m_strRecordFile) {
        m_strWatchedRecordFile = m_strRecordFile;
        m_llRecordFileSize = llSize;
        // An empty file counts from the start of the recording.
        m_nRecordGrewAt = (llSize == 0 && m_nRecordGrewAt == 0 && !bPaused) ? 0 : m_nElapsed;
    }
    return !bPaused && m_nElapsed - m_nRecordGrewAt >= c_nNothingWrittenSeconds;
}

void CMainFrame::OnRecordClockTimer() {
    const BOOL bPaused = Export_Zol_GetRecordPauseState(m_pCaptureEngine, m_nSource, 1);
    int nShown;
    if (!bPaused) {
        m_nElapsed = (int)(_time64(NULL) - m_tRecordStart) + m_nElapsedAtPause;
        nShown = m_nElapsed;
    } else {
        if (m_nElapsedAtPause < 0) m_nElapsedAtPause = 0;
        nShown = m_nElapsedAtPause;
    }
    // A recording that writes nothing (a disk that takes no data, a graph
    // that sends none) is stopped and said so rather than shown running,
    // whether or not the picture is shown.
    if (RecordFileTakesNoData(bPaused)) {
        const BOOL bTimed = m_bTimedRecording && !m_bManualRecording;
        StopAnyRecording();
        if (bTimed) m_bTimedRecording = FALSE;
        CheckRecordButtons(FALSE);
        m_videoWindow.ShowOsdString(IDS_OSD_RECORD_FAILED, c_nNothingWrittenOsdMs);
        return;
    }
    if (m_videoWindow.m_hWnd == NULL || !m_videoWindow.IsWindowVisible()) return;
    m_videoWindow.ShowOsdText(FormatElapsed(nShown), 1000);
}
