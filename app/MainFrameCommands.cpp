// Commands of the transport bars that depend on what runs: the pause button
// pauses time shift while it runs, else the playback or the recording.
#include "MainFrame.h"

#include "MediaBrowserBarBase.h"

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

void CMainFrame::ReloadVideoFolderIfShown() {
    // The media browser reloads its video folder with its own behaviour.
}

void CMainFrame::ApplyPendingRecordFolder() { m_settingsDialog.m_storagePage.ApplyRecordFolder(); }
