// The live source of the capture engine.
#include "MainFrame.h"
#include "MainFrameTimerIds.h"

#include "resource.h"

#include "CaptureControlBar.h"
#include "PlenarBoxView.h"

// Chooses the live source at start from the devices present and m_nInputSource (0 S-Video, 1
// composite, 2 DV, any other number the tuner), then sets the engine, the file player and the bars
// to match. The frame's window must exist by now, since the timers belong to it.
void CMainFrame::SelectInitialSource() {
    void* hEngine = m_pCaptureEngine;
    // A camcorder without a card is taken whatever the number says; with a card it needs the
    // number 2. A stored 2 with no camcorder falls through to the card: it is neither 0 nor 1, so
    // the tuner is taken, or composite on a card without one.
    if (m_bHasDvDevice && (!m_bHasCaptureCard || m_nInputSource == 2)) {
        m_nSource = MMS_DV1394;
        if (Export_Zol_GetDVWorkMode(hEngine, MMS_DV1394) == 2) {
            m_nDvWorkModeAtStart = 0;
            if (m_nInputSource == 2) SetTimer(c_nDvTimecodeTimer, 1000, NULL);
        } else {
            m_nDvWorkModeAtStart = 1;
        }
        // The watch timer runs in both work modes, while the timecode timer above needs work mode
        // 2 and DV as the chosen input.
        SetTimer(c_nDvWatchTimer, 1500, NULL);
    } else if (!m_bHasCaptureCard) {
        // Reached only with neither a camcorder nor a card. Both engine objects go to EMCMT_NONE
        // here, and the capture block further down is skipped because the source is MMS_UNKNOWN.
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
    // Both calls depend on the source chosen above, so they must stay behind the whole chain of
    // cases.
    ShowSourceButtons();
    EnableSourceButtons(m_nSource, TRUE);
    if (m_nSource != MMS_UNKNOWN) {
        SyncModeButtons();
        Export_Zol_SetCMTMode(hEngine, EMCMT_CAPTURE);
        // The file player gets the capture mode too: ApplyVideoProperties and
        // ResetVideoPropertiesOnCard ask the player, not the capture engine, for the mode and
        // return early when it is another one.
        Export_Zol_SetCMTMode(m_pFilePlayer, EMCMT_CAPTURE);
        if (m_nSource != MMS_DV1394) SetDvControlsForMode(FALSE);
        m_videoWindow.Invalidate();
        RefreshVideoWindowForMode();
        CMenu* pMenu = m_videoWindow.m_menu.GetSubMenu(0);
        // FALSE makes Windows look the item up by its command ID and not by its position in the
        // menu.
        if (pMenu != NULL) ::SetMenuDefaultItem(pMenu->m_hMenu, ID_PLAY, FALSE);
    }
    if (g_bHalCard) {
        // The comparison is exact, so any text other than NTSC, an empty one included, selects
        // VS_PAL_D. Both inputs get their standard here, whichever of them is the source.
        VideoStandard nComposite = ReadSettingString("Mode", "AVType") == "NTSC" ? VS_NTSC_M : VS_PAL_D;
        VideoStandard nSVideo = ReadSettingString("Mode", "SVType") == "NTSC" ? VS_NTSC_M : VS_PAL_D;
        Export_Zol_SetTunerVideoStandard(hEngine, MMS_COMPOSITE, nComposite);
        Export_Zol_SetTunerVideoStandard(hEngine, MMS_SVIDEO, nSVideo);
    }
}

// All four checks derive from m_nSource, so at most one button is checked, and none for
// MMS_UNKNOWN. Calling this also takes back a check that a refused button press left behind.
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

// ------------------------------------------------------------ source change

BOOL CMainFrame::PrepareSourceChange(MMSource nNew, int nButtonID) {
    // Common gate of the source changes. TRUE means that the caller may switch: no search or
    // recording is in the way and a playing file has been stopped. On FALSE the caller must leave
    // the source alone. m_nSource still names the old source throughout, which the time shift and
    // recording queries rely on.
    void* hEngine = m_pCaptureEngine;
    // Time shift ends before the other tests, so it is over even when the change is then refused.
    if (Export_Zol_GetTFState(hEngine, m_nSource)) StopTimeShift();
    if (m_bScanning) return FALSE;
    if (IsRecording()) {
        if (!ShowMessage(IDS_STOP_RECORDING_ASK, TRUE)) {
            // The order matters if the pressed button is that of the current source: the first
            // call clears it and the second checks it again from m_nSource.
            CheckBarButton(m_captureBar, nButtonID, FALSE);
            ShowSourceButtons();
            return FALSE;
        }
        StopAnyRecording();
    }
    // The source is already live, so nothing is restarted and only the button's check is restored.
    // This comes after the recording question: pressing the current source's button while
    // recording and agreeing stops the recording and keeps the source.
    if (Export_Zol_GetCMTMode(hEngine) == EMCMT_CAPTURE && m_nSource == nNew) {
        CheckBarButton(m_captureBar, nButtonID, TRUE);
        return FALSE;
    }
    CloseSettingsDialog();
    m_videoWindow.m_bPictureShown = FALSE;
    if (nNew == MMS_DV1394 && m_pView != NULL) m_pView->HideAllControls();
    // The file's graph is stopped before it is destroyed. The callers ask for the engine mode
    // again afterwards to decide whether a live source has to be stopped as well.
    if (Export_Zol_GetCMTMode(hEngine) == EMCMT_FILEPLAY) {
        Export_Zol_Stop(m_pFilePlayer, MMS_MEDIAFILE, 1);
        Export_Zol_DestoryGraph(m_pFilePlayer);
    }
    return TRUE;
}

// Shared path of the three card inputs: pass the gate, stop the old source, switch and run the new
// one, settle its video standard, then show its controls. nInputSource is the number that
// SelectInitialSource understands, and it is stored only once the change has gone through.
void CMainFrame::SwitchCardSource(MMSource nNew, int nButtonID, int nInputSource) {
    void* hEngine = m_pCaptureEngine;
    if (!PrepareSourceChange(nNew, nButtonID)) return;
    if (Export_Zol_GetCMTMode(hEngine) == EMCMT_CAPTURE) {
        if (m_nSource == MMS_DV1394) {
            // The timecode timer serves the camcorder alone, so it ends with that source.
            KillTimer(c_nDvTimecodeTimer);
            Export_Zol_Stop(hEngine, MMS_DV1394, 1);
        } else {
            // The stop needs the old source, so it has to come before m_nSource is overwritten
            // below.
            Export_Zol_Stop(hEngine, m_nSource, 1);
        }
        m_nSource = nNew;
    } else {
        m_nSource = nNew;
        Export_Zol_SetCMTMode(hEngine, EMCMT_CAPTURE);
    }
    MuteForChannelChange();
    Export_Zol_SwitchSourVideo(hEngine, nNew, (Switch_Mode)0);
    // On an encoder card only the tuner is run here; going to composite there, for example, only
    // switches the input. On other cards each input is run and then unmuted with 0, the opposite
    // of the 1 that SelectDvSource passes.
    if (nNew == MMS_TUNER || !g_bHalCard) Export_Zol_Run(hEngine, nNew, 0);
    if (!g_bHalCard) Export_Zol_MuteCard(hEngine, nNew, 0);
    m_nInputSource = nInputSource;
    if (g_bHalCard) {
        if (nNew == MMS_TUNER) {
            // ShowVideoStandard takes 1 for NTSC and 0 for PAL; 2 is passed for the tuner and for
            // DV, where the user picks neither.
            ShowVideoStandard(2);
            EnableStandardControls(FALSE);
        } else {
            EnableBarControl(m_captureBar, IDC_CAP_STANDARD_NTSC, TRUE);
            EnableBarControl(m_captureBar, IDC_CAP_STANDARD_PAL, TRUE);
            // The standard the card reports for this input is applied again through the user's own
            // operations. They refuse unless m_nSource is already the new input and the engine is
            // in capture mode, so both must be set above. A standard that is neither NTSC nor PAL
            // changes nothing.
            VideoStandard nStandard = Export_Zol_GetVideoStandard(hEngine, nNew);
            if (nStandard == VS_NTSC_M)
                SelectNtsc();
            else if (IsPalStandard(nStandard))
                SelectPal();
            Export_Zol_SwitchSourVideo(hEngine, nNew, (Switch_Mode)0);
            EnableStandardControls(TRUE);
        }
    } else if (nNew == MMS_TUNER && !ReadSettingString("TVSet", "Mode").IsEmpty()) {
        // The tuner gets the standard last chosen for TV again (the card
        // input may have been switched to another one meanwhile).
        ApplyTunerStandardIndex(m_settingsDialog.m_channelPage.m_nStandardIndex);
    }
    Export_Zol_SetCMTMode(hEngine, EMCMT_CAPTURE);
    // The control operations read m_nSource for the channel buttons and the tuner display, so they
    // must run after it has been set.
    if (nNew == MMS_SVIDEO)
        SetSVideoControls(FALSE);
    else if (nNew == MMS_COMPOSITE)
        SetVideoInControls(FALSE);
    else
        SetTvControls(FALSE);
    m_videoWindow.Invalidate();
    RefreshVideoWindowForMode();
    m_captureBar.ShowCaptureStatus();
    WriteSettingInt("VideoSet", "InputSource", m_nInputSource);
}

void CMainFrame::SelectSVideoSource() {
    if (m_bHasCaptureCard) SwitchCardSource(MMS_SVIDEO, IDC_CAP_SOURCE_SVIDEO, 0);
}

void CMainFrame::SelectVideoInSource() {
    if (m_bHasCaptureCard) SwitchCardSource(MMS_COMPOSITE, IDC_CAP_SOURCE_VIDEO, 1);
}

void CMainFrame::SelectTvSource() {
    // The tuner's number is 3 because 2 stands for DV in the same setting.
    if (m_bHasCaptureCard && m_bHasTuner) SwitchCardSource(MMS_TUNER, IDC_CAP_SOURCE_TV, 3);
}

// The camcorder has its own path, since it needs no card input and no video standard; its controls
// follow its work mode instead.
void CMainFrame::SelectDvSource() {
    if (!m_bHasDvDevice) return;
    void* hEngine = m_pCaptureEngine;
    if (!PrepareSourceChange(MMS_DV1394, IDC_CAP_SOURCE_DV)) return;
    if (Export_Zol_GetCMTMode(hEngine) == EMCMT_CAPTURE) Export_Zol_Stop(hEngine, m_nSource, 0);
    // The card is muted under the old source, before m_nSource changes to DV.
    Export_Zol_MuteCard(hEngine, m_nSource, 1);
    m_nSource = MMS_DV1394;
    Export_Zol_Run(hEngine, MMS_DV1394, 0);
    // The camcorder's controls by its work mode; outside camera mode the
    // tape plays.
    const int nWorkMode = Export_Zol_GetDVWorkMode(hEngine, MMS_DV1394);
    if (nWorkMode != 2 && nWorkMode != 3) m_videoWindow.Invalidate();
    // Besides the controls this starts a timer: the timecode timer for the tape form, the
    // show-video timer for the camera form.
    ApplyDvModeControls(FALSE);
    if (nWorkMode != 3) Export_Zol_SetTransportMode(hEngine, MMS_DV1394, 4296);
    m_nInputSource = 2;
    Export_Zol_SetCMTMode(hEngine, EMCMT_CAPTURE);
    m_videoWindow.Invalidate();
    RefreshVideoWindowForMode();
    m_captureBar.ShowCaptureStatus();
    WriteSettingInt("VideoSet", "InputSource", m_nInputSource);
}

// --------------------------------------------------------- video standard

void CMainFrame::SetVideoStandardByIndex(int nIndex) {
    // Index 0 is NTSC and 1 is PAL; any other index is ignored, with nothing set, shown or stored.
    if (nIndex != 0 && nIndex != 1) return;
    Export_Zol_SetMode(m_pCaptureEngine, m_nSource, nIndex == 0 ? MM_NTSC : MM_PAL);
    if (g_bHalCard && g_nHalChipType == KSHAL_CX23418) m_settingsDialog.m_advancedPage.Update3DComb();
    // The display counts the other way round: index 0 (NTSC) is shown as 1 and index 1 (PAL) as 0.
    ShowVideoStandard(nIndex == 0 ? 1 : 0);
    WriteModeSetting("AVType", nIndex == 0 ? "NTSC" : "PAL");
}

namespace {
// The S-Video or composite input of a hardware-encoder card in live capture,
// while nothing records, shifts or searches.
BOOL StandardChangeAllowed(CMainFrame* p) {
    return g_bHalCard && Export_Zol_GetCMTMode(p->m_pCaptureEngine) == EMCMT_CAPTURE &&
           (p->m_nSource == MMS_SVIDEO || p->m_nSource == MMS_COMPOSITE) && !p->IsRecording() &&
           !Export_Zol_GetTFState(p->m_pCaptureEngine, p->m_nSource) && !p->m_bScanning;
}
}  // namespace

// Does nothing, without a message, when the change is not allowed. SwitchCardSource comes through
// here as well, so the same conditions hold for it.
void CMainFrame::SelectNtsc() {
    if (StandardChangeAllowed(this)) SetVideoStandardByIndex(0);
}

void CMainFrame::SelectPal() {
    if (StandardChangeAllowed(this)) SetVideoStandardByIndex(1);
}

// Only reflects what the card reports and never sets a mode, unlike SelectNtsc and SelectPal. A
// standard that is neither NTSC nor PAL leaves the display as it was.
void CMainFrame::ShowStandardForSource() {
    if (!g_bHalCard) return;
    const BOOL bCardInput = m_nSource == MMS_SVIDEO || m_nSource == MMS_COMPOSITE;
    EnableBarControl(m_captureBar, IDC_CAP_STANDARD_NTSC, bCardInput);
    EnableBarControl(m_captureBar, IDC_CAP_STANDARD_PAL, bCardInput);
    if (!bCardInput) return;
    VideoStandard nStandard = Export_Zol_GetVideoStandard(m_pCaptureEngine, m_nSource);
    if (nStandard == VS_NTSC_M)
        ShowVideoStandard(1);
    else if (IsPalStandard(nStandard))
        ShowVideoStandard(0);
}

void CMainFrame::WriteModeSetting(LPCSTR pszKey, LPCSTR pszValue) { WriteSettingString("Mode", pszKey, pszValue); }

// --------------------------------------------------------- video properties

void CMainFrame::SetVideoProperty(int nProperty, long nValue) {
    // The value is kept in the map whatever the source; the engine gets it only while m_nSource
    // lies between MMS_SVIDEO and MMS_TUNER.
    m_videoPropMap.SetAt(nProperty, nValue);
    if (m_nSource >= MMS_SVIDEO && m_nSource <= MMS_TUNER)
        Export_Zol_SetVideoPropertyValue(m_pCaptureEngine, m_nSource, (VideoProperty)nProperty, nValue);
}

void CMainFrame::ApplyVideoProperties() {
    if (!g_bHalCard || Export_Zol_GetCMTMode(m_pFilePlayer) != EMCMT_CAPTURE) return;
    if (m_nSource != MMS_SVIDEO && m_nSource != MMS_COMPOSITE && m_nSource != MMS_TUNER) return;
    // The index is both the position in m_videoProps and the VideoProperty number, so the array
    // must hold at least five values in the order of that enumeration.
    for (int i = 0; i < 5; ++i)
        Export_Zol_SetVideoPropertyValue(m_pCaptureEngine, m_nSource, (VideoProperty)i, m_videoProps[i]);
}

void CMainFrame::ResetVideoPropertiesOnCard() {
    if (!g_bHalCard || Export_Zol_GetCMTMode(m_pFilePlayer) != EMCMT_CAPTURE) return;
    if (m_nSource != MMS_SVIDEO && m_nSource != MMS_COMPOSITE && m_nSource != MMS_TUNER) return;
    m_captureBar.ResetVideoProperties();
}

void CMainFrame::ToggleCaptureMute() { m_captureBar.ToggleMute(); }

void CMainFrame::StepCaptureVolume(BOOL bDown) { m_captureBar.StepVolume(bDown); }

// ------------------------------------------------ the settings pages' calls
// One call each on the capture engine, the arguments passed through.

void CMainFrame::SetNoiseReduceValue(MMSource nSource, int nLevel) {
    Export_Zol_SetNoiseReduceValue(m_pCaptureEngine, nSource, nLevel);
}

void CMainFrame::SetHalfRate(MMSource nSource, BOOL bOn) { Export_Zol_SetHalfRate(m_pCaptureEngine, nSource, bOn); }

void CMainFrame::SetOverlay(MMSource nSource, BOOL bOn) { Export_Zol_SetOverlay(m_pCaptureEngine, nSource, bOn); }

void CMainFrame::SetCardPreviewSize(MMSource nSource, int nWidth, int nHeight) {
    Export_Zol_SetCardPreviewSize(m_pCaptureEngine, nSource, nWidth, nHeight);
}

void CMainFrame::SetMpeg4Size(MMSource nSource, int nWidth, int nHeight) {
    Export_Zol_SetMPeg4Size(m_pCaptureEngine, nSource, nWidth, nHeight);
}

void CMainFrame::SetAudioInput(MMSource nSource, LPCSTR pszName) {
    Export_Zol_SetAudioInput(m_pCaptureEngine, nSource, pszName);
}

void CMainFrame::SetAudioDevInput(MMSource nSource, LPCSTR pszName) {
    Export_Zol_SetAudioDevInput(m_pCaptureEngine, nSource, pszName);
}

void CMainFrame::SetAudioPlayDev(MMSource nSource, LPCSTR pszName) {
    Export_Zol_SetAudioPlayDev(m_pCaptureEngine, nSource, pszName);
}

void CMainFrame::SetAudioPlayOutput(MMSource nSource, LPCSTR pszName) {
    Export_Zol_SetAudioPlayOutput(m_pCaptureEngine, nSource, pszName);
}

void CMainFrame::SetVideoViewSize(MMSource nSource, int nSize) {
    Export_Zol_SetVidoViewSize(m_pCaptureEngine, nSource, nSize);
}

// The general page's audio choices on the engine, each one that names
// something: record device and port, volume device and port.
void CMainFrame::ApplyAudioRouting() {
    // The source is read once so that all four calls go to the same one. An empty name makes no
    // call, and the engine keeps what it had for that choice. Each device is set before its port.
    const MMSource nSource = m_nSource;
    const CString strRecordDevice = GetRecordDeviceName(), strRecordPort = GetRecordPortName();
    const CString strVolumeDevice = GetVolumeDeviceName(), strVolumePort = GetVolumePortName();
    if (!strRecordDevice.IsEmpty()) SetAudioDevInput(nSource, strRecordDevice);
    if (!strRecordPort.IsEmpty()) SetAudioInput(nSource, strRecordPort);
    if (!strVolumeDevice.IsEmpty()) SetAudioPlayDev(nSource, strVolumeDevice);
    if (!strVolumePort.IsEmpty()) SetAudioPlayOutput(nSource, strVolumePort);
}
