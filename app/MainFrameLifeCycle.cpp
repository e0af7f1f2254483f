// Creation, the devices found at start-up, the no-device exit and the exit
// sequence of the main frame.
#include "MainFrame.h"

#include "contracts/Quenlib.h"

#include "KavelioApp.h"
#include "PlenarBoxView.h"
#include "StaticSlider.h"
#include "resource.h"

namespace {
// The tuner counts as present when the card tunes to this frequency.
const long c_nTunerProbeKHz = 176250;

// The video window's close button: back to the live picture.
void ReturnFrameToCapture() {
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame != NULL) pFrame->ReturnToCapture();
}

// A double click on the time-shift slider: the position timer stops while
// the user holds it (the view restarts it when the drag ends).
void StopFrameTimeShiftTimer() {
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame != NULL) pFrame->StopTimeShiftTimer();
}
}  // namespace

void CMainFrame::InstallControlHooks() {
    CFloatingCloseButton::s_pfnReturnToCapture = ReturnFrameToCapture;
    CBitmapSlider::s_pfnStopTimeShiftTimer = StopFrameTimeShiftTimer;
}

void CMainFrame::InitRuntimeState() {
    GetProgramFolder(m_strOpenFolder);
    m_strPlayFile.Empty();
    m_strPictureFile.Empty();
    m_strTimedName.Empty();
    static const int c_defaults[5] = {114, 62, 0, 66, 8};
    for (int i = 0; i < 5; ++i) {
        m_videoProps[i] = c_defaults[i];
        m_videoPropMap.SetAt(i, c_defaults[i]);
    }
    m_loadMonitor.Open();
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpcs) {
    InstallControlHooks();
    if (CBaseMainFrame::OnCreate(lpcs) == -1) return -1;
    CSettingsLoad load(this);  // the start-up reads the settings file once
    KeepUnreadableSettingsAside();
    BuildDefaultSettings();
    CheckCardKind();
    LoadMpegProfiles();
    if (g_bHalCard) {
        for (int i = 0; i < 5; ++i) {
            const VIDEOPROPERTYRANGE& r = m_propRanges[i];
            m_captureBar.SetVideoPropertyRange(r.lMinimum, r.lMaximum, r.lStep, r.lDefault, r.lCapsFlags, i + 1);
        }
    } else {
        m_captureBar.SetDefaultPropertyRanges();
    }
    SetMixerMasterMute(TRUE);
    m_bIsNtPlatform = IsNtPlatform();
    InitDevices();
    SetMixerMasterMute(TRUE);
    SetTimer(0, 500, NULL);
    return 0;
}

void CMainFrame::InitDevices() {
    SetMixerMasterMute(TRUE);
    LoadDiskAndChannelFiles();
    RegisterDvDeviceNotification();
    CreateGraphsAndDetectCards();
    LoadSettings();
    FillAudioInputLines();
    ApplySavedVolume();
    RegisterEngineNotifyWindow();
    SelectDiskForPath(m_strRecordFolder);
    SetMixerMasterMute(TRUE);
    ShowTunerControls(m_nSource == MMS_TUNER);
}

void CMainFrame::CreateGraphsAndDetectCards() {
    SetMixerMasterMute(TRUE);
    if (m_pCaptureEngine != NULL) Export_Zol_SetVolumeMute(m_pCaptureEngine, MMS_TUNER, TRUE);
    ApplyCompositeDefaults();
    Export_Zol_CreateGraph(m_pFilePlayer);
    Export_Zol_CreateGraph(m_pCaptureEngine);
    m_bHasDvDevice = Export_Zol_IsHaveCard(m_pCaptureEngine, MMS_DV1394);
    m_bHasCaptureCard = Export_Zol_IsHaveCard(m_pCaptureEngine, MMS_COMPOSITE) ||
                        Export_Zol_IsHaveCard(m_pCaptureEngine, MMS_SVIDEO);
    if (g_bHalCard) m_bHasDvDevice = FALSE;
    m_bHasTuner = m_bHasCaptureCard;
    if (g_bHalCard) {
        m_bHasTuner = Export_Zol_bHaveTune(m_pCaptureEngine, MMS_TUNER);
    } else {
        if (m_bHasTuner) m_bHasTuner = Export_Zol_bHaveTune();
        if (m_bHasTuner) m_bHasTuner = ProbeTuner();
        g_bHasTuner = m_bHasTuner;
    }
    m_captureBar.m_btnDv.EnableWindow(m_bHasDvDevice);
    m_captureBar.m_btnSVideo.EnableWindow(m_bHasCaptureCard);
    m_captureBar.m_btnVideo.EnableWindow(m_bHasCaptureCard);
    m_captureBar.m_btnTv.EnableWindow(m_bHasCaptureCard && m_bHasTuner);
    ExitNoDevice();
    SelectInitialSource();
    Export_Zol_SetSnapEnable(m_pFilePlayer, TRUE);
    Export_Zol_MuteCard(m_pCaptureEngine, m_nSource, TRUE);
}

BOOL CMainFrame::ProbeTuner() {
    if (m_pCaptureEngine == NULL || !m_bHasCaptureCard) return FALSE;
    BOOL bTuned = Export_Zol_SetFrequence(m_pCaptureEngine, MMS_TUNER, c_nTunerProbeKHz);
    // A tuner that refuses the frequency 0 stays on the probe's carrier,
    // which the picture then shows until a channel is tuned.
    if (bTuned) m_nTunedKHz = Export_Zol_SetFrequence(m_pCaptureEngine, MMS_TUNER, 0) ? 0 : c_nTunerProbeKHz;
    return bTuned;
}

void CMainFrame::ExitNoDevice() {
    if (m_bHasCaptureCard || m_bHasDvDevice) return;
    CString strText, strTitle;
    strText.LoadString(IDS_NO_DEVICE);
    strTitle.LoadString(IDS_PROGRAM_TITLE);
    ::MessageBoxA(NULL, strText, strTitle, MB_OK);
    Export_Zol_DestoryGraph(m_pCaptureEngine);
    Export_Zol_DestoryMediaPlayer(m_pCaptureEngine);
    m_pCaptureEngine = NULL;
    Export_Zol_DestoryGraph(m_pFilePlayer);
    Export_Zol_DestoryMediaPlayer(m_pFilePlayer);
    m_pFilePlayer = NULL;
    Timing_Uninitialize();
    m_loadMonitor.Close();
    delete[] m_strDvTimeCode;
    m_strDvTimeCode = NULL;
    delete[] m_scanTableMHz;
    m_scanTableMHz = NULL;
    ReleaseExportThread();
    if (m_discBar.m_hWnd != NULL) m_discBar.ReleaseResources();
    CKavelioApp* pApp = (CKavelioApp*)AfxGetApp();
    pApp->m_bMainWindowShown = FALSE;
    pApp->ExitInstance();
    // The start failed: the exit code says so.
    ::ExitProcess(c_nExitNoDevice);
}

void CMainFrame::RegisterEngineNotifyWindow() {
    m_hNotifyWnd = m_hWnd;
    Export_Zol_SendMsgWnd(m_pFilePlayer, m_hWnd);
}

// ------------------------------------------------------------ exit sequence

BOOL CMainFrame::DestroyWindow() {
    ReleaseExportThread();
    if (m_discBar.m_hWnd != NULL) m_discBar.ReleaseResources();
    SetMixerMasterMute(TRUE);
    KillFrameTimers();
    ReleaseEngines();
    Timing_Uninitialize();
    CreateChannelFileIfMissing();
    delete[] m_strDvTimeCode;
    m_strDvTimeCode = NULL;
    delete[] m_scanTableMHz;
    m_scanTableMHz = NULL;
    SaveExitSettings();
    return CWnd::DestroyWindow();  // the frame is deleted here
}

// The exit's values, written into one reading of the file.
void CMainFrame::SaveExitSettings() {
    CSettingsLoad load(this);
    WriteDefaultSettingsIfMissing();
    SaveColourSliders();
    m_nVolume = m_captureBar.m_sldVolume.GetPos();
    // A slider that never showed the saved volume and was not moved since
    // holds nothing of the user's: the saved value stays.
    if (m_nVolume != m_nVolumeSliderUnset) WriteSettingInt("StreamProp", "VolumnData", m_nVolume);
}

// [Video] from the capture bar's colour sliders, by the card's mapping.
void CMainFrame::SaveColourSliders() {
    static const char* const c_keys[5] = {"Brightness", "Contrast", "Hue", "Saturation", "Sharpness"};
    static const int c_idsByProperty[5] = {IDC_CAP_BRIGHTNESS, IDC_CAP_CONTRAST, IDC_CAP_HUE, IDC_CAP_SATURATION,
                                           IDC_CAP_SHARPNESS};
    if (m_captureBar.m_hWnd == NULL) return;
    for (int i = 0; i < 5; ++i) {
        CStaticSlider* pSlider = (CStaticSlider*)m_captureBar.GetDlgItem(c_idsByProperty[i]);
        if (pSlider == NULL) continue;
        const int nValue = CCaptureControlBar::StoredValueForPosition(i, pSlider->GetPos());
        WriteSettingInt("Video", c_keys[i], nValue);
    }
}
