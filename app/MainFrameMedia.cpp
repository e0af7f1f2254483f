// The record, snapshot and media browser's folders from the settings, and
// the two calls the edit and media-browser bars make on the file playback:
// open a file, seek.
#include "MainFrame.h"
#include "MainFrameTimerIds.h"

#include "AfxDlgs.h"
#include "PlenarBoxView.h"
#include "resource.h"

// The record and snapshot folders, each made when the settings hold none, in
// the order [ShowPic] ShowPicType gives; then the browser's folders, and its
// channel list on the TV source.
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
    const CString strPictures = ReadSettingString("ShowPic", "PicDirectory");
    const CString strVideos = ReadSettingString("ShowPic", "VideoDirectory");
    m_mediaBrowserBar.m_strPictureFolder = strPictures;
    if (nType == CMediaBrowserBar::MODE_PICTURES) {
        // The video list is filled too: the edit and disc modes show it.
        m_mediaBrowserBar.SetVideoFolder(strVideos);
        m_mediaBrowserBar.SetFolder(strPictures, CMediaBrowserBar::MODE_PICTURES);
    } else {
        m_mediaBrowserBar.SetFolder(strVideos, CMediaBrowserBar::MODE_VIDEOS);
    }
    // The TV source shows its channels.
    if (m_nSource == MMS_TUNER && m_bHasTuner) m_mediaBrowserBar.SetMode(CMediaBrowserBar::MODE_CHANNELS);
}

// ---------------------------------------------------------------- opening

int CMainFrame::MediaKindOfPath(LPCSTR pszPath) {
    static const struct {
        const char* pszExtension;
        int nCode;
    } c_codes[] = {{"bmp", 2},  {"jpg", 3},  {"gif", 4},   {"ico", 5},   {"avi", 62},
                   {"mpg", 63}, {"wav", 122}, {"mp3", 123}, {"mid", 124}, {"wma", 125}};
    const char* pszDot = pszPath != NULL ? strrchr(pszPath, '.') : NULL;
    if (pszDot == NULL) return MEDIA_NONE;
    CString strExtension(pszDot + 1);
    strExtension.MakeLower();
    for (const auto& c : c_codes) {
        if (strExtension != c.pszExtension) continue;
        if (c.nCode >= 2 && c.nCode <= 49) return MEDIA_PICTURE;
        if (c.nCode >= 62 && c.nCode <= 99) return MEDIA_VIDEO;
        if (c.nCode >= 122 && c.nCode <= 169) return MEDIA_AUDIO;
    }
    return MEDIA_NONE;
}

// Opening refuses while time shift, a recording or a channel search runs,
// and tells a file that is not there.
int CMainFrame::OpenMediaFile(LPCSTR pszPath) {
    if (m_bTimeShifting || m_bScanning || Export_Zol_GetRecordState(m_pCaptureEngine, m_nSource)) return 0;
    if (pszPath == NULL || ::GetFileAttributesA(pszPath) == INVALID_FILE_ATTRIBUTES) {
        ShowMessage(IDS_FILE_NOT_FOUND, FALSE);
        return 0;
    }
    switch (MediaKindOfPath(pszPath)) {
    case MEDIA_PICTURE: return ShowPicture(pszPath);
    case MEDIA_VIDEO:
    case MEDIA_AUDIO: return PlayMediaFile(pszPath);
    default: return 0;
    }
}

int CMainFrame::OpenFileDialog() {
    CFileDialog dlg(TRUE, "file", NULL, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "mpg file(*.mpg)|*.mpg|avi file(*.avi)|*.avi|"
                    "wav file(*.wav)|*.wav|mp3 file(*.mp3)|*.mp3|wma file(*.wma)|*.wma|"
                    "bmp file(*.bmp)|*.bmp|jpg file(*.jpg)|*.jpg|gif file(*.gif)|*.gif|"
                    "all files(*.*)|*.*||",
                    this);
    dlg.m_ofn.lpstrInitialDir = m_strOpenFolder;
    if (dlg.DoModal() != IDOK) return 0;
    CString strPath = dlg.GetPathName();
    if (MediaKindOfPath(strPath) == MEDIA_NONE) return 0;
    return OpenMediaFile(strPath);
}

// What runs now stops before a file or a picture takes the video window; a
// file that plays is rewound when another file follows (bRewind).
void CMainFrame::StopForMediaFile(BOOL bRewind) {
    void* hEngine = m_pCaptureEngine;
    switch (Export_Zol_GetCMTMode(hEngine)) {
    case EMCMT_CAPTURE:
        Export_Zol_Stop(hEngine, m_nSource, 1);
        if (!g_bHalCard && m_nSource != MMS_DV1394) Export_Zol_MuteCard(hEngine, m_nSource, 1);
        if (m_nSource == MMS_DV1394 && IsDvVcrMode()) KillTimer(c_nDvTimecodeTimer);
        break;
    case EMCMT_FILEPLAY:
        Export_Zol_Stop(m_pFilePlayer, MMS_MEDIAFILE, 1);
        if (!bRewind) break;
        Export_Zol_SetCurrentPosition(m_pFilePlayer, 0);
        KillTimer(c_nPositionTimer);
        ShowPlaybackPosition(0);
        break;
    default: break;
    }
}

int CMainFrame::ShowPicture(LPCSTR pszPath) {
    CloseSettingsDialog();
    const EMControlManagerType nMode = Export_Zol_GetCMTMode(m_pCaptureEngine);
    StopForMediaFile(FALSE);
    if (nMode == EMCMT_FILEPLAY) Export_Zol_DestoryGraph(m_pFilePlayer);
    if (m_videoWindow.m_picture.LoadFile(pszPath)) {
        SetPictureControls(FALSE);
        m_videoWindow.m_bPictureShown = TRUE;
        m_videoWindow.Invalidate();
    }
    m_strPictureFile = pszPath;
    Export_Zol_SetCMTMode(m_pCaptureEngine, EMCMT_PICTURE);
    m_captureBar.ShowStatus(EMCMT_PICTURE);
    return 1;
}

// A file the player cannot render is not played: the player is left without
// a graph and the call reports 0.
int CMainFrame::PlayMediaFile(LPCSTR pszPath) {
    m_videoWindow.m_bPictureShown = FALSE;
    CloseSettingsDialog();
    StopForMediaFile(TRUE);
    Export_Zol_SetCMTMode(m_pCaptureEngine, EMCMT_FILEPLAY);
    RefreshVideoWindowForMode();
    // A picture shown before goes at once (a sound file draws nothing).
    m_videoWindow.Invalidate();
    if (m_pView != NULL) {
        CMenu* pMenu = m_pView->m_menu.GetSubMenu(0);
        if (pMenu != NULL) ::SetMenuDefaultItem(pMenu->m_hMenu, ID_PLAY, FALSE);
    }
    m_videoRect.SetRect(0, 0, 100, 100);
    if (m_pView != NULL) m_pView->m_videoPlace.GetClientRect(&m_videoRect);
    void* hPlayer = m_pFilePlayer;
    if (Export_Zol_Stop(hPlayer, MMS_MEDIAFILE, 1) < 0 || Export_Zol_DestoryGraph(hPlayer) < 0) return 0;
    SetPlaybackControls(FALSE);
    m_strPlayFile.Empty();
    m_nDuration = 0;
    if (FAILED(Export_Zol_CreateGraph(hPlayer)) || FAILED(Export_Zol_LoadMediaFile(hPlayer, pszPath))) {
        Export_Zol_DestoryGraph(hPlayer);
        m_captureBar.ShowStatus(EMCMT_FILEPLAY);
        return 0;
    }
    Export_Zol_SetDisplayWindow(hPlayer, MMS_MEDIAFILE, m_videoWindow.m_hWnd, m_videoWindow.m_hWnd);
    Export_Zol_SetNotifyWindow(hPlayer, MMS_MEDIAFILE, m_hWnd);
    Export_Zol_ResetWindowPosition(hPlayer, MMS_MEDIAFILE, m_videoRect);
    m_nDuration = Export_Zol_GetStreamDuration(hPlayer);
    Export_Zol_SetCurrentPosition(hPlayer, 0);
    ShowPlaybackPosition(0);
    m_strPlayFile = pszPath;
    tagCOLORKEY key = {};
    if (SUCCEEDED(Export_Zol_GetColorKey(hPlayer, MMS_MEDIAFILE, &key))) m_videoWindow.m_crBackground = key.LowColorValue;
    StartPlayback();
    m_captureBar.ShowStatus(EMCMT_FILEPLAY);
    return 1;
}

void CMainFrame::SeekPlayback(__int64 llPosition) {
    PausePlayback();
    Export_Zol_SetCurrentPosition(m_pFilePlayer, llPosition);
    KillTimer(c_nPositionTimer);
    ShowPlaybackPosition(llPosition);
}
