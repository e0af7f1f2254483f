// Snapshots of the current picture as BMP or JPEG files in the snapshot
// folder, and folders made level by level.
#include "MainFrame.h"

#include <time.h>

#include "resource.h"

CString CMainFrame::UniqueFilePath(const CString& strPath) {
    if (::GetFileAttributesA(strPath) == INVALID_FILE_ATTRIBUTES) return strPath;
    int nDot = strPath.ReverseFind('.');
    int nSlash = strPath.ReverseFind('\\');
    if (nDot < nSlash) nDot = -1;
    CString strStem = nDot >= 0 ? strPath.Left(nDot) : strPath;
    CString strExtension = nDot >= 0 ? strPath.Mid(nDot) : CString();
    for (int n = 1;; ++n) {
        CString strCandidate;
        strCandidate.Format("%s_%d%s", (LPCSTR)strStem, n, (LPCSTR)strExtension);
        if (::GetFileAttributesA(strCandidate) == INVALID_FILE_ATTRIBUTES) return strCandidate;
    }
}

BOOL CMainFrame::CreateFolderLevels(const CString& strFolder) {
    CString strPath = strFolder;
    strPath.Replace('/', '\\');
    if (strPath.IsEmpty()) return FALSE;
    if (strPath.Right(1) != "\\") strPath += "\\";
    // The part that is never created: a drive root, or a UNC server and share.
    int nFirst = 0;
    if (strPath.Left(2) == "\\\\") {
        int nServerEnd = strPath.Find('\\', 2);
        int nShareEnd = nServerEnd >= 0 ? strPath.Find('\\', nServerEnd + 1) : -1;
        if (nShareEnd < 0) return FALSE;
        nFirst = nShareEnd + 1;
    } else if (strPath.GetLength() >= 3 && strPath[1] == ':' && strPath[2] == '\\') {
        nFirst = 3;
    }
    for (int nSep = strPath.Find('\\', nFirst); nSep >= 0; nSep = strPath.Find('\\', nSep + 1)) {
        CString strLevel = strPath.Left(nSep);
        if (strLevel.IsEmpty()) continue;
        DWORD dwAttributes = ::GetFileAttributesA(strLevel);
        if (dwAttributes != INVALID_FILE_ATTRIBUTES) {
            if (!(dwAttributes & FILE_ATTRIBUTE_DIRECTORY)) return FALSE;
            continue;
        }
        DWORD dwError = ::GetLastError();
        if (dwError != ERROR_FILE_NOT_FOUND && dwError != ERROR_PATH_NOT_FOUND) return FALSE;
        if (!::CreateDirectoryA(strLevel, NULL)) return FALSE;
    }
    return TRUE;
}

CString CMainFrame::BuildSnapshotFileName(BOOL bBmp, int nQuality) const {
    char szStamp[32];
    __time64_t t = _time64(NULL);
    struct tm local;
    _localtime64_s(&local, &t);
    strftime(szStamp, sizeof(szStamp), "%Y%m%d_%H%M%S_", &local);
    CString strName;
    if (bBmp)
        strName.Format("%s0.bmp", szStamp);
    else
        strName.Format("%s%d.jpg", szStamp, nQuality);
    return strName;
}

void CMainFrame::OnSnapshotCommand() {
    if (!m_bScanning) TakeSnapshot();
}

void CMainFrame::TakeSnapshot() {
    if (IsRecording()) return;
    CWaitCursor wait;
    DWORD dwAttributes = ::GetFileAttributesA(m_strSnapFolder);
    if (dwAttributes == INVALID_FILE_ATTRIBUTES || !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY))
        CreateFolderLevels(m_strSnapFolder);
    // Two snapshots within one second keep both pictures.
    CString strPath = UniqueFilePath(m_strSnapFolder + "\\" + BuildSnapshotFileName(m_bSnapBmp, m_nSnapQuality));
    void* hEngine = NULL;
    MMSource nSource = MMS_UNKNOWN;
    switch (Export_Zol_GetCMTMode(m_pCaptureEngine)) {
    case EMCMT_FILEPLAY:
        hEngine = m_pFilePlayer;
        nSource = MMS_MEDIAFILE;
        break;
    case EMCMT_CAPTURE:
        if (m_bHasDvDevice && m_nSource == MMS_DV1394) {
            hEngine = m_pCaptureEngine;
            nSource = MMS_DV1394;
        } else if (m_bHasCaptureCard && (m_nSource == MMS_SVIDEO || m_nSource == MMS_COMPOSITE || m_nSource == MMS_TUNER)) {
            hEngine = m_pCaptureEngine;
            nSource = m_nSource;
        }
        break;
    default: break;
    }
    if (hEngine == NULL) return;
    // The JPEG writers take 0..100: a quality written outside that range in
    // the settings file (kept there as written) gives its nearest end.
    const int nQuality = m_nSnapQuality < 0 ? 0 : (m_nSnapQuality > 100 ? 100 : m_nSnapQuality);
    HDC hDC = ::GetDC(NULL);
    const BOOL bTaken = Export_Zol_SnapToFile(hEngine, hDC, nSource, strPath, m_bSnapBmp, nQuality);
    ::ReleaseDC(NULL, hDC);
    // A grab the engine refuses shows nothing. One it answers as done whose
    // picture is not on the disk (the file player says done for a sound
    // file) says that it failed where success is shown.
    const BOOL bDone = bTaken && ::GetFileAttributesA(strPath) != INVALID_FILE_ATTRIBUTES;
    if (bTaken && m_videoWindow.m_hWnd != NULL && m_videoWindow.IsWindowVisible()) {
        if (bDone) {
            m_videoWindow.ShowSnapshotDone();
            m_videoWindow.m_osdNotice.SetDisplayTime(1000);
            m_videoWindow.m_osdNotice.Show(SW_SHOW);
        } else {
            m_videoWindow.ShowNoticeString(IDS_SNAPSHOT_FAILED, 1000);
        }
    }
    // The browser lists the new picture at once when it shows the snapshot
    // folder (as it lists a recording when it stops).
    if (bDone) m_mediaBrowserBar.AddNewPicture(strPath);
}
