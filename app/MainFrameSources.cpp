// The live source of the capture engine.
#include "MainFrame.h"

#include "resource.h"

namespace {
const UINT c_nDvWatchTimer = 25;
const UINT c_nDvTimecodeTimer = 74;
}  // namespace

void CMainFrame::SelectInitialSource() {
    void* hEngine = m_pCaptureEngine;
    if (m_bHasDvDevice && (!m_bHasCaptureCard || m_nInputSource == 2)) {
        m_nSource = MMS_DV1394;
        if (Export_Zol_GetDVWorkMode(hEngine, MMS_DV1394) == 2) {
            m_nDvWorkModeAtStart = 0;
            if (m_nInputSource == 2) SetTimer(c_nDvTimecodeTimer, 1000, NULL);
        } else {
            m_nDvWorkModeAtStart = 1;
        }
        SetTimer(c_nDvWatchTimer, 1500, NULL);
    } else if (!m_bHasCaptureCard) {
        m_nSource = MMS_UNKNOWN;
        Export_Zol_SetCMTMode(hEngine, EMCMT_NONE);
        Export_Zol_SetCMTMode(m_pFilePlayer, EMCMT_NONE);
        SetDvControlsForMode(TRUE);
        Export_Zol_SwitchSourVideo(hEngine, MMS_UNKNOWN, (Switch_Mode)2);
    } else if (m_nInputSource == 0) {
        m_nSource = MMS_SVIDEO;
    } else if (m_nInputSource == 1 || !m_bHasTuner) {
        m_nSource = MMS_COMPOSITE;
    } else {
        m_nSource = MMS_TUNER;
    }
    ShowSourceButtons();
    if (m_nSource != MMS_UNKNOWN) {
        SyncModeButtons();
        Export_Zol_SetCMTMode(hEngine, EMCMT_CAPTURE);
        Export_Zol_SetCMTMode(m_pFilePlayer, EMCMT_CAPTURE);
        if (m_nSource != MMS_DV1394) SetDvControlsForMode(FALSE);
        m_videoWindow.Invalidate();
        CMenu* pMenu = m_videoWindow.m_menu.GetSubMenu(0);
        if (pMenu != NULL) ::SetMenuDefaultItem(pMenu->m_hMenu, ID_PLAY, FALSE);
    }
    if (g_bHalCard) {
        VideoStandard nComposite = ReadSettingString("Mode", "AVType") == "NTSC" ? VS_NTSC_M : VS_PAL_D;
        VideoStandard nSVideo = ReadSettingString("Mode", "SVType") == "NTSC" ? VS_NTSC_M : VS_PAL_D;
        Export_Zol_SetTunerVideoStandard(hEngine, MMS_COMPOSITE, nComposite);
        Export_Zol_SetTunerVideoStandard(hEngine, MMS_SVIDEO, nSVideo);
    }
}

void CMainFrame::ShowSourceButtons() {
    m_captureBar.m_btnSVideo.SetChecked(m_nSource == MMS_SVIDEO);
    m_captureBar.m_btnVideo.SetChecked(m_nSource == MMS_COMPOSITE);
    m_captureBar.m_btnDv.SetChecked(m_nSource == MMS_DV1394);
    m_captureBar.m_btnTv.SetChecked(m_nSource == MMS_TUNER);
}

void CMainFrame::ShowDvSourceButton(BOOL bPresent) {
    m_captureBar.m_btnDv.SetChecked(bPresent);
    m_captureBar.m_btnDv.EnableWindow(bPresent);
}
