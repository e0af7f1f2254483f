// The DV camcorder as the frame follows it: the device-interface notices of
// the capture category and what an arrival or a removal changes.
#include "MainFrame.h"
#include "MainFrameTimerIds.h"

#include <dbt.h>
#include <ks.h>
#include <ksmedia.h>

namespace {
// KSCATEGORY_CAPTURE
const GUID c_guidCaptureCategory = {0x65E8773D, 0x8F56, 0x11D0, {0xA3, 0xB9, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}};
}  // namespace

BOOL CMainFrame::RegisterDvDeviceNotification() {
    DEV_BROADCAST_DEVICEINTERFACE_A filter = {};
    filter.dbcc_size = sizeof(filter);
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = c_guidCaptureCategory;
    m_hDevNotify = ::RegisterDeviceNotificationA(m_hWnd, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    return m_hDevNotify != NULL;
}

BOOL CMainFrame::UnregisterDvDeviceNotification() {
    if (m_hDevNotify != NULL) ::UnregisterDeviceNotification(m_hDevNotify);
    m_hDevNotify = NULL;
    return TRUE;
}

// The system is not of the Windows 95 family.
BOOL CMainFrame::IsNtPlatform() const {
    OSVERSIONINFOA version = {sizeof(version)};
    return !::GetVersionExA(&version) || version.dwPlatformId != VER_PLATFORM_WIN32_WINDOWS;
}

// Only an arrival or removal of a device interface of the capture category
// concerns the camcorder: drives, volumes and other devices are broadcast to
// every window too.
BOOL CMainFrame::IsCaptureDeviceNotice(WPARAM wParam, LPARAM lParam) {
    if (wParam != DBT_DEVICEARRIVAL && wParam != DBT_DEVICEREMOVECOMPLETE) return FALSE;
    const DEV_BROADCAST_HDR* pHeader = (const DEV_BROADCAST_HDR*)lParam;
    if (pHeader == NULL || pHeader->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE ||
        pHeader->dbch_size < offsetof(DEV_BROADCAST_DEVICEINTERFACE_A, dbcc_name))
        return FALSE;
    const DEV_BROADCAST_DEVICEINTERFACE_A* pInterface = (const DEV_BROADCAST_DEVICEINTERFACE_A*)pHeader;
    return IsEqualGUID(pInterface->dbcc_classguid, c_guidCaptureCategory);
}

void CMainFrame::OnCaptureDeviceChange(WPARAM wParam) {
    const BOOL bRemoved = wParam == DBT_DEVICEREMOVECOMPLETE;
    if (m_nFrameMode == FrameMode_Edit || m_nFrameMode == FrameMode_Disc) {
        if (m_nSource != MMS_DV1394) return;
        KillTimer(c_nDvTimecodeTimer);
        m_bHasDvDevice = !bRemoved;
        ShowDvSourceButton(!bRemoved);
        return;
    }
    if (!m_bIsNtPlatform) return;
    if (!bRemoved) {
        SetTimer(c_nDvWatchTimer, 500, NULL);
        ConnectDvDevice();
        return;
    }
    if (m_nSource == MMS_DV1394 && Export_Zol_GetRecordState(m_pCaptureEngine, MMS_DV1394)) {
        StopRecordingByCommand();
        KillTimer(c_nSegmentTimer);
        KillTimer(c_nRecordClockTimer);
    } else if (Export_Zol_GetCMTMode(m_pCaptureEngine) == EMCMT_CAPTURE && m_nSource == MMS_DV1394) {
        Export_Zol_Stop(m_pCaptureEngine, MMS_DV1394, 1);
    }
    KillTimer(c_nDvTimecodeTimer);
    ShowDvSourceButton(FALSE);
    m_bHasDvDevice = FALSE;
    if (m_nSource == MMS_DV1394) DisableAllTransport();
}

void CMainFrame::StopDvTimeCode() {
    if (Export_Zol_GetCMTMode(m_pFilePlayer) == EMCMT_CAPTURE && m_nSource == MMS_DV1394 &&
        Export_Zol_GetDVWorkMode(m_pCaptureEngine, MMS_DV1394) == 2)
        KillTimer(c_nDvTimecodeTimer);
}
