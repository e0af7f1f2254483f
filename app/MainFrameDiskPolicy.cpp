// The disk that holds the record folder, the next valid disk with space, and
// the disk-space check that moves a running recording to that disk or stops
// it (timer 4).
#include "MainFrame.h"
#include "MainFrameTimerIds.h"

#include "CaptureControlBar.h"
#include "MediaBrowserBar.h"
#include "SettingsResource.h"

namespace {
// A disk is full at this many MB beyond the reserve, or fewer.
const int c_nMarginMB = 50;

// The drive letter of a folder written as "X:..."; 0 for a UNC or relative
// folder, which has none.
char DriveLetterOf(const CString& strPath) {
    if (strPath.GetLength() >= 2 && strPath[1] == ':' && isalpha((unsigned char)strPath[0])) return strPath[0];
    return 0;
}

// The index of the disk whose root has the drive letter (either case names
// the same drive); -1 when no disk has it or there is no letter.
int DiskIndexOfDrive(const CDiskList& disks, char cDrive) {
    for (int i = 0; cDrive != 0 && i < disks.GetCount(); ++i) {
        const CString& strRoot = disks.GetAt(i)->m_strRoot;
        if (!strRoot.IsEmpty() && toupper((unsigned char)strRoot[0]) == toupper((unsigned char)cDrive)) return i;
    }
    return -1;
}
}  // namespace

int CMainFrame::GetRecordDiskIndex() {
    const int nIndex = DiskIndexOfDrive(m_diskMonitor.GetDiskList(), DriveLetterOf(m_strRecordFolder));
    return nIndex >= 0 ? nIndex : 0;
}

BOOL CMainFrame::MeasureRecordDiskFreeMB(__int64& nFreeMB) {
    CDiskList& disks = m_diskMonitor.GetDiskList();
    disks.RefreshAll();
    const char cDrive = DriveLetterOf(m_strRecordFolder);
    ULARGE_INTEGER avail, total, free;
    if (cDrive != 0 && DiskIndexOfDrive(disks, cDrive) < 0 &&
        ::GetDiskFreeSpaceExA(m_strRecordFolder.Left(2) + "\\", &avail, &total, &free)) {
        nFreeMB = CDiskInfo::ToMegabytes(free.QuadPart);
        return TRUE;
    }
    const CDiskInfo* pDisk = disks.GetAt(GetRecordDiskIndex());
    if (pDisk == NULL) return FALSE;
    nFreeMB = pDisk->m_nFreeMB;
    return TRUE;
}

int CMainFrame::GetDriveFreeMB(char cDrive) {
    if (!isalpha((unsigned char)cDrive)) return 0;
    CDiskList& disks = m_diskMonitor.GetDiskList();
    const int nIndex = DiskIndexOfDrive(disks, cDrive);
    CDiskInfo* pDisk = disks.GetAt(nIndex >= 0 ? nIndex : 0);
    if (pDisk == NULL) return 0;
    pDisk->RefreshSpace();
    return pDisk->m_nFreeMB;
}

int CMainFrame::FindNextDiskWithSpace() {
    const CDiskList& disks = m_diskMonitor.GetDiskList();
    CString strList = m_strValidDisks;
    while (!strList.IsEmpty()) {
        int nAmp = strList.Find('&');
        CString strToken = nAmp >= 0 ? strList.Left(nAmp) : strList;
        strList = nAmp >= 0 ? strList.Mid(nAmp + 1) : CString();
        strToken.Trim();
        if (strToken.IsEmpty() || strToken.SpanIncluding("0123456789") != strToken) continue;
        // An index from the settings may name a disk that is gone.
        CDiskInfo* pDisk = disks.GetAt(atoi(strToken));
        if (pDisk != NULL && pDisk->m_nFreeMB > (__int64)m_nReservedSpaceMB + c_nMarginMB) return atoi(strToken);
    }
    return -1;
}

void CMainFrame::SelectDiskForPath(const CString& strPath) {
    int nIndex = DiskIndexOfDrive(m_diskMonitor.GetDiskList(), DriveLetterOf(strPath));
    if (nIndex < 0) nIndex = 0;
    m_nRecordDiskIndex = nIndex;
    // The storage page's disk list marks the record disk.
    HWND hDisks = ::GetDlgItem(m_settingsDialog.m_storagePage.GetSafeHwnd(), IDC_STO_DISKS);
    if (hDisks != NULL) ::SendMessageA(hDisks, LVM_SETHOTITEM, (WPARAM)nIndex, 0);
    m_diskStatusBar.m_pMeasuredFreeMB = &m_nRecordDiskFreeMB;
    if (m_diskStatusBar.m_hWnd != NULL) m_diskStatusBar.ShowDiskInfo(nIndex);
}

// The record folder (and the media browser's video folder) on another disk:
// the same folders under the new drive letter. A folder without a drive
// letter stays where it is.
BOOL CMainFrame::MoveRecordFolderToDisk(const CDiskInfo& disk) {
    if (disk.m_strRoot.IsEmpty() || DriveLetterOf(m_strRecordFolder) == 0) return FALSE;
    const char cDrive = disk.m_strRoot[0];
    m_strRecordFolder.SetAt(0, cDrive);
    m_nRecordDiskFreeMB = disk.m_nFreeMB;
    // The browser's video folder moves along (it lists the new recordings).
    CString& strVideoFolder = m_mediaBrowserBar.m_strVideoFolder;
    if (DriveLetterOf(strVideoFolder) != 0) strVideoFolder.SetAt(0, cDrive);
    SelectDiskForPath(m_strRecordFolder);
    SetScheduleRecordFolder(m_strRecordFolder);
    WriteSettingString("ShowPic", "VideoDirectory", strVideoFolder);
    return TRUE;
}

void CMainFrame::CheckDiskSpace() {
    if (!m_bHasDvDevice && !m_bHasCaptureCard) return;
    if (!IsRecording()) return;
    CDiskList& disks = m_diskMonitor.GetDiskList();
    disks.RefreshAll();
    CDiskInfo* pDisk = disks.GetAt(GetRecordDiskIndex());
    const int nFreeMB = pDisk != NULL ? pDisk->m_nFreeMB : 0;
    // The disk status bar shows this check's figure (not the last one's).
    m_nRecordDiskFreeMB = nFreeMB;
    SelectDiskForPath(m_strRecordFolder);
    if ((__int64)nFreeMB - m_nReservedSpaceMB > c_nMarginMB) return;

    const int nNext = m_bSwitchDiskWhenFull ? FindNextDiskWithSpace() : -1;
    CDiskInfo* pNext = disks.GetAt(nNext);
    if (pNext == NULL || DriveLetterOf(m_strRecordFolder) == 0 || DriveLetterOf(m_strRecordFile) == 0) {
        StopAnyRecording();
        return;
    }
    const char cDrive = pNext->m_strRoot[0];
    CString strFolder = m_strRecordFolder;
    strFolder.SetAt(0, cDrive);
    WriteSettingString("Format 0", "File", strFolder);
    // The bar shows the new disk with its own free space.
    m_nRecordDiskFreeMB = pNext->m_nFreeMB;
    SelectDiskForPath(strFolder);
    CreateFolderLevels(strFolder);
    CString strFile = m_strRecordFile;
    strFile.SetAt(0, cDrive);

    void* hEngine = m_pCaptureEngine;
    if (Export_Zol_StopRecord(hEngine, m_nSource) < 0) return;
    // The schedule item page shows the folder recordings now go to.
    SetScheduleRecordFolder(strFolder);
    m_strRecordFile = UniqueFilePath(strFile);
    Export_Zol_SetRecordState(hEngine, m_nSource, 0);
    KillTimer(c_nDiskTimer);
    const int nFormat = m_bTimedRecording ? m_nTimedFormat : m_nRecordFormat;
    Export_Zol_SetRecordFormat(hEngine, m_nSource, EngineRecordFormat(nFormat));
    Export_Zol_SetRecordFilePath(hEngine, m_nSource, m_strRecordFile);
    StartRecordingCore();
    SetTimer(c_nDiskTimer, 3000, NULL);
}
