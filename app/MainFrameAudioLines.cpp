// The mixer lines for recording and for the volume control: the general
// page's device and port lists name them, the frame stores the indexes.
#include "MainFrame.h"

#include "resource.h"

#include <mmsystem.h>

#include "CaptureControlBar.h"
#include "MixerControl.h"

// The items of the general page's lists at the stored indexes (empty for an
// index outside a list).
CString CMainFrame::GetRecordDeviceName() { return m_settingsDialog.m_advancedPage.GetRecordDeviceName(m_nRecordDevice); }

CString CMainFrame::GetRecordPortName() { return m_settingsDialog.m_advancedPage.GetRecordPortName(m_nRecordPort); }

CString CMainFrame::GetVolumeDeviceName() { return m_settingsDialog.m_advancedPage.GetVolumeDeviceName(m_nVolumeDevice); }

CString CMainFrame::GetVolumePortName() { return m_settingsDialog.m_advancedPage.GetVolumePortName(m_nVolumePort); }

void CMainFrame::SelectLineInPorts() { m_settingsDialog.m_advancedPage.SelectLineInPorts(); }

void CMainFrame::SetRecordLineVolume(int nVolume) {
    CString strPort = GetVolumePortName();
    if (strPort.IsEmpty()) return;
    CMixerControl mixer;
    if (mixer.Open(GetVolumeDeviceName(), MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, NULL))
        mixer.SetVolume(strPort, (DWORD)((100 - nVolume) * 65535 / 100));
}

void CMainFrame::UnmuteRecordLine() {
    CMixerControl mixer;
    if (mixer.Open(GetVolumeDeviceName(), MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, NULL))
        mixer.SetControlValue(MIXERCONTROL_CONTROLTYPE_MUTE, GetVolumePortName(), 0);
    m_bCaptureMuted = FALSE;
    m_captureBar.m_bMuted = FALSE;
    CheckBarButton(m_captureBar, IDC_CAP_MUTE, FALSE);
}

void CMainFrame::ReadLineVolumeToSlider() {
    CString strDevice = GetVolumeDeviceName();
    if (strDevice.IsEmpty()) return;
    CMixerControl mixer;
    DWORD dwVolume = 0;
    if (mixer.Open(strDevice, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, NULL) &&
        mixer.GetVolume(GetVolumePortName(), &dwVolume))
        m_captureBar.m_sldVolume.SetPos(100 - (int)(dwVolume * 100 / 65535));
}
