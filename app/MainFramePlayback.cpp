// The transport commands by the engine's mode: files in the file player,
// the DV camcorder's tape, and the live card sources.
#include "MainFrame.h"

#include "PlenarBoxView.h"
#include "resource.h"

namespace {
const UINT c_nPositionTimer = 5;
const long c_nTapeFreeze = 4298;
}  // namespace

void CMainFrame::CheckPlayMenuItem(BOOL bChecked) {
    if (m_pView == NULL) return;
    CMenu* pMenu = m_pView->m_menu.GetSubMenu(0);
    if (pMenu != NULL) pMenu->CheckMenuItem(ID_PLAY, MF_BYCOMMAND | (bChecked ? MF_CHECKED : MF_UNCHECKED));
}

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
            if (IsRecording() && (g_bHalCard || m_bHasCaptureCard)) TogglePauseRecording();
            if (!g_bHalCard && m_nSource != MMS_TUNER) CheckPlayMenuItem(FALSE);
        }
        break;
    default: break;
    }
}
