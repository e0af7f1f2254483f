// Commands of the transport bars that depend on what runs: the pause button
// pauses time shift while it runs, else the playback or the recording.
#include "MainFrame.h"
#include "MainFrameTimerIds.h"

#include "MediaBrowserBar.h"

void CMainFrame::OnPauseCommand() {
    if (Export_Zol_GetTFState(m_pCaptureEngine, m_nSource))
        PauseTimeShift();
    else
        PausePlayback();
}

void CMainFrame::OnPlayCommand() {
    CloseSettingsDialog();
    StartPlayback();
}

namespace {
// A folder without the backslashes that may end it.
CString FolderWithoutTrailingSlash(CString strFolder) {
    strFolder.TrimRight('\\');
    return strFolder;
}
}  // namespace

// After a recording or time shift: the browser lists the new file when its
// video folder is the record folder (written with or without a last "\\").
// The list is read a moment later, once the engine has let go of the file
// (the camcorder's graph finishes its file after the stop returns).
void CMainFrame::ReloadVideoFolderIfShown() { SetTimer(c_nVideoListTimer, c_nVideoListDelayMs, NULL); }

void CMainFrame::OnVideoListTimer() {
    KillTimer(c_nVideoListTimer);
    // A recording or time shift started since: its stop lists it.
    if (IsRecording() || Export_Zol_GetTFState(m_pCaptureEngine, m_nSource)) return;
    const CString strShown = FolderWithoutTrailingSlash(m_mediaBrowserBar.m_strVideoFolder);
    if (strShown.IsEmpty() || strShown.CompareNoCase(FolderWithoutTrailingSlash(m_strRecordFolder)) != 0) return;
    m_mediaBrowserBar.SetVideoFolder(m_mediaBrowserBar.m_strVideoFolder);
}

void CMainFrame::ApplyPendingRecordFolder() { m_settingsDialog.m_storagePage.ApplyRecordFolder(); }
