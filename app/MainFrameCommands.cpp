// Commands of the transport bars that depend on what runs: the pause button
// pauses time shift while it runs, else the playback or the recording.
#include "MainFrame.h"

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

// After a recording or time shift: the browser lists the new file when its
// video folder is the record folder.
void CMainFrame::ReloadVideoFolderIfShown() {
    const CString strShown = m_mediaBrowserBar.m_strVideoFolder;
    if (strShown.IsEmpty() || strShown.CompareNoCase(m_strRecordFolder) != 0) return;
    m_mediaBrowserBar.SetVideoFolder(strShown);
}

void CMainFrame::ApplyPendingRecordFolder() { m_settingsDialog.m_storagePage.ApplyRecordFolder(); }
