// The record, snapshot and media browser's folders from the settings, and
// the two calls the edit and media-browser bars make on the file playback:
// open a file, seek.
#include "MainFrame.h"
#include "resource.h"

// The record and snapshot folders, each made when the settings hold none, in
// the order [ShowPic] ShowPicType gives; then the browser's folders.
void CMainFrame::LoadMediaFolders() {
    const int nType = ReadSettingInt("ShowPic", "ShowPicType");
    auto recordStep = [&] { LoadRecordFolder(); };
    auto pictureStep = [&] {
        CString strSnap = ReadSettingString("Snap", "FilePath");
        if (strSnap.IsEmpty()) {
            m_strSnapFolder = GetModuleDirectory() + "\\Picture";
            WriteSettingString("Snap", "FilePath", m_strSnapFolder);
            WriteSettingString("ShowPic", "PicDirectory", m_strSnapFolder);
        } else if (nType == CMediaBrowserBar::MODE_PICTURES) {
            m_strSnapFolder = strSnap;
        }
    };
    if (nType == CMediaBrowserBar::MODE_PICTURES) {
        recordStep();
        pictureStep();
    } else {
        pictureStep();
        recordStep();
    }
    CString strPictures = ReadSettingString("ShowPic", "PicDirectory");
    CString strVideos = ReadSettingString("ShowPic", "VideoDirectory");
    if (strPictures.IsEmpty()) strPictures = m_strSnapFolder;
    if (strVideos.IsEmpty()) strVideos = m_strRecordFolder;
    m_mediaBrowserBar.m_strPictureFolder = strPictures;
    if (nType == CMediaBrowserBar::MODE_PICTURES) {
        // The video list is filled too: the edit and disc modes show it.
        m_mediaBrowserBar.SetVideoFolder(strVideos);
        m_mediaBrowserBar.SetFolder(strPictures, CMediaBrowserBar::MODE_PICTURES);
    } else {
        m_mediaBrowserBar.SetFolder(strVideos, CMediaBrowserBar::MODE_VIDEOS);
    }
}

// Opening refuses while time shift, a recording or a channel search runs,
// and tells a file that is not there. The playback itself is the file
// playback control's: here the file only becomes the current one.
int CMainFrame::OpenMediaFile(LPCSTR pszPath) {
    if (m_bTimeShifting || m_bScanning || Export_Zol_GetRecordState(m_pCaptureEngine, m_nSource)) return 0;
    if (pszPath == NULL || ::GetFileAttributesA(pszPath) == INVALID_FILE_ATTRIBUTES) {
        ShowMessage(IDS_FILE_NOT_FOUND, FALSE);
        return 0;
    }
    m_strPlayFile = pszPath;
    return 1;
}

void CMainFrame::SeekPlayback(__int64 llPosition) {
    Export_Zol_SetCurrentPosition(m_pFilePlayer, llPosition);
}
