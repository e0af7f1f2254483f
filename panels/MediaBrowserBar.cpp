// The media browser: its three lists, folders, opening files and drops.
#include "MediaBrowserBar.h"

#include "Hyperlink.h"  // CFolderPicker
#include "MainFrame.h"
#include "PlenarBoxView.h"
#include "resource.h"

IMPLEMENT_DYNAMIC(CMediaBrowserBar, CMediaBrowserBarBase)

BEGIN_MESSAGE_MAP(CMediaBrowserBar, CMediaBrowserBarBase)
    ON_BN_CLICKED(IDC_MEDIA_UP, OnUp)
    ON_BN_CLICKED(IDC_MEDIA_DOWN, OnDown)
    ON_BN_CLICKED(IDC_MEDIA_FOLDER, OnFolder)
    ON_WM_VSCROLL()
    ON_NOTIFY_RANGE(LVN_ITEMCHANGED, IDC_MEDIA_PICTURES, IDC_MEDIA_VIDEOS, OnItemChanged)
    ON_NOTIFY(NM_DBLCLK, IDC_MEDIA_PICTURES, OnPictureDoubleClick)
    ON_NOTIFY(NM_DBLCLK, IDC_MEDIA_VIDEOS, OnVideoDoubleClick)
    ON_NOTIFY_RANGE(NM_RCLICK, IDC_MEDIA_PICTURES, IDC_MEDIA_VIDEOS, OnRightClick)
    ON_LBN_SELCHANGE(IDC_MEDIA_CHANNELS, OnChannelSelected)
    ON_MESSAGE(WM_THUMBNAIL_DROP, OnThumbnailDrop)
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

CMediaBrowserBar::CMediaBrowserBar() : m_nModeIndex(0), m_nMode(MODE_VIDEOS) { InitModes(g_bHasTuner); }

// Rebuilds the cycle that Up and Down walk, so a second call replaces it instead of adding to it.
// SetMode looks its mode up here to set m_nModeIndex; a mode that is not in the array leaves the
// index as it was.
void CMediaBrowserBar::InitModes(BOOL bHasTuner) {
    m_modes.RemoveAll();
    m_modes.Add(MODE_PICTURES);
    m_modes.Add(MODE_VIDEOS);
    if (bHasTuner) m_modes.Add(MODE_CHANNELS);
}

void CMediaBrowserBar::InitControls() {
    CMediaBrowserBarBase::InitControls();
    m_lstVideos.SetPlaceholderBitmap(480);
    m_lstVideos.SetBackgroundBitmap(481);
    m_lstPictures.SetBackgroundBitmap(481);
    m_lstChannels.m_crText = 0x00BDBDBD;
    m_lstChannels.m_crFrame = 0x005D5D5D;
    m_lstChannels.SetBkColor(0x00252725);
    m_lstChannels.m_nMinItemHeight = 30;
    ShowTitle();
    // Comes last because it fills and shows a list whose look is set above. With no folder stored
    // for the mode it returns without loading.
    Reload(m_nMode);
}

void CMediaBrowserBar::AddToolTips() {
    m_toolTip.AddTool(IDC_MEDIA_TITLE, IDS_TIP_MEDIA);
    m_toolTip.AddTool(IDC_MEDIA_UP, IDS_TIP_MEDIA_UP);
    m_toolTip.AddTool(IDC_MEDIA_DOWN, IDS_TIP_MEDIA_DOWN);
    m_toolTip.AddTool(IDC_MEDIA_FOLDER, IDS_TIP_MEDIA_FOLDER);
}

void CMediaBrowserBar::ShowTitle() {
    if (m_lblTitle.m_hWnd == NULL) return;
    UINT nID = m_nMode == MODE_PICTURES ? IDS_MEDIA_PICTURES : m_nMode == MODE_CHANNELS ? IDS_MEDIA_CHANNELS
                                                                                        : IDS_MEDIA_VIDEOS;
    CString str;
    str.LoadString(nID);
    m_lblTitle.SetWindowText(str);
    m_lblTitle.Invalidate();
}

// An empty list still gets the range 0 to 1. The position is clamped into the range: no selection
// (-1) gives 0, and with 5 items a selection of 7 gives 5. The top of the range is the item count,
// one past the last index, so OnVScroll has to clamp what it reads back.
void CMediaBrowserBar::SetScrollRange(int nCount, int nSelected) {
    if (m_scrList.m_hWnd == NULL) return;
    m_scrList.SetRange(0, nCount > 0 ? nCount : 1, TRUE);
    int nMax = nCount > 1 ? nCount : 1;
    m_scrList.SetPos(nSelected < 0 ? 0 : nSelected > nMax ? nMax : nSelected);
}

// Switches the visible list without reading any folder; Reload does the reading and ends here. The
// one scroll bar serves all three lists, so its range is set again from the list now on show, and
// m_nModeIndex follows so that the next Up or Down steps from this mode.
void CMediaBrowserBar::SetMode(int nMode) {
    if (m_hWnd == NULL) return;
    m_lstChannels.ShowWindow(nMode == MODE_CHANNELS ? SW_SHOW : SW_HIDE);
    m_lstPictures.ShowWindow(nMode == MODE_PICTURES ? SW_SHOW : SW_HIDE);
    m_lstVideos.ShowWindow(nMode == MODE_VIDEOS ? SW_SHOW : SW_HIDE);
    m_nMode = nMode;
    if (nMode == MODE_CHANNELS)
        SetScrollRange((int)m_lstChannels.SendMessage(LB_GETCOUNT), (int)m_lstChannels.SendMessage(LB_GETCURSEL));
    else {
        // The cast gives both arms of the conditional one type, the base class that the video list
        // shares.
        CPictureFileList& list = nMode == MODE_PICTURES ? (CPictureFileList&)m_lstPictures : m_lstVideos;
        SetScrollRange(list.GetItemCount(), list.GetFirstSelected());
    }
    ShowTitle();
    for (int i = 0; i < m_modes.GetSize(); i++)
        if (m_modes[i] == nMode) m_nModeIndex = i;
}

// Reads the mode's folder into its list, sets the scroll range, then shows the list through
// SetMode. Channels have no folder, so that mode only switches lists.
void CMediaBrowserBar::Reload(int nMode) {
    if (m_hWnd == NULL) return;
    if (nMode == MODE_CHANNELS) {
        SetMode(MODE_CHANNELS);
        return;
    }
    CString& strFolder = nMode == MODE_PICTURES ? m_strPictureFolder : m_strVideoFolder;
    if (strFolder.IsEmpty()) return;
    CPictureFileList& list = nMode == MODE_PICTURES ? (CPictureFileList&)m_lstPictures : m_lstVideos;
    list.ShowFolder(strFolder);
    SetScrollRange(list.GetItemCount(), list.GetFirstSelected());
    SetMode(nMode);
}

// The path is stored before the reload because Reload takes the folder from the member, not from
// an argument. Called before the window exists, this still records mode and path, and InitControls
// later loads from them. A null path is stored as empty text.
void CMediaBrowserBar::SetFolder(LPCSTR pszPath, int nMode) {
    m_nMode = nMode;
    CString strPath = pszPath ? pszPath : "";
    if (nMode == MODE_PICTURES)
        m_strPictureFolder = strPath;
    else if (nMode == MODE_VIDEOS)
        m_strVideoFolder = strPath;
    else
        m_strChannelText = strPath;
    Reload(nMode);
}

// Unlike SetFolder, this leaves m_nMode and the choice of visible list alone.
void CMediaBrowserBar::SetVideoFolder(LPCSTR pszPath) {
    m_strVideoFolder = pszPath ? pszPath : "";
    if (m_lstVideos.m_hWnd == NULL) return;
    m_lstVideos.ShowFolder(m_strVideoFolder);
    SetScrollRange(m_lstVideos.GetItemCount(), m_lstVideos.GetFirstSelected());
}

// Folders are compared without trailing backslashes and without regard to case: with "C:\Pics\" on
// show, "c:\pics\a.bmp" is cut to "c:\pics" and matches. A path without a backslash has no folder
// to compare and is refused.
BOOL CMediaBrowserBar::AddNewPicture(LPCSTR pszPath) {
    if (m_lstPictures.m_hWnd == NULL || pszPath == NULL) return FALSE;
    CString strFolder = pszPath;
    const int nSlash = strFolder.ReverseFind('\\');
    if (nSlash < 0) return FALSE;
    strFolder = strFolder.Left(nSlash);
    strFolder.TrimRight('\\');
    CString strShown = m_strPictureFolder;
    strShown.TrimRight('\\');
    if (strShown.IsEmpty() || strShown.CompareNoCase(strFolder) != 0) return FALSE;
    if (!m_lstPictures.AddFile(pszPath)) return FALSE;
    // With another list on show the scroll bar stands for that list, so its range is left alone.
    if (m_nMode == MODE_PICTURES) SetScrollRange(m_lstPictures.GetItemCount(), m_lstPictures.GetFirstSelected());
    return TRUE;
}

// In edit and disc modes the bar is held on the videos: Up and Down are disabled and the video
// list is shown without reading its folder again. Any other mode, or a frame that is not a
// CMainFrame, enables both buttons and keeps the current list.
void CMediaBrowserBar::OnFrameModeChanged(CWnd* pFrame) {
    if (m_hWnd == NULL) return;
    CMainFrame* pMain = dynamic_cast<CMainFrame*>(pFrame);
    int nFrameMode = pMain != NULL ? pMain->m_nFrameMode : CBaseMainFrame::Mode_Capture;
    BOOL bCapture = nFrameMode != CBaseMainFrame::Mode_Edit && nFrameMode != CBaseMainFrame::Mode_Disc;
    m_btnUp.EnableWindow(bCapture);
    m_btnDown.EnableWindow(bCapture);
    if (!bCapture) SetMode(MODE_VIDEOS);
}

// An index outside the array is ignored. m_nMode has to change before ShowTitle, which picks its
// text from it.
void CMediaBrowserBar::SelectModeIndex(int nIndex) {
    if (nIndex < 0 || nIndex >= m_modes.GetSize()) return;
    m_nModeIndex = nIndex;
    m_nMode = m_modes[nIndex];
    ShowTitle();
    Reload(m_nMode);
}

void CMediaBrowserBar::StepMode(int nDelta) {
    int n = (int)m_modes.GetSize();
    if (n == 0) return;
    // The remainder of a negative number is negative in C++, so n is added before the second
    // remainder: with 3 modes, stepping -1 from index 0 gives -1, then 2.
    SelectModeIndex(((m_nModeIndex + nDelta) % n + n) % n);
}

void CMediaBrowserBar::OnUp() { StepMode(-1); }

void CMediaBrowserBar::OnDown() { StepMode(1); }

// --------------------------------------------------------------- opening

void CMediaBrowserBar::OpenFile(CString& strCurrent, LPCSTR pszPath) {
    if (pszPath == NULL || *pszPath == '\0') return;
    // The reference is m_strCurrentPicture or m_strCurrentVideo, the place from which OpenNextFile
    // and OpenPreviousFile step. It is recorded even when there is no frame to open the file.
    strCurrent = pszPath;
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame != NULL) pFrame->OpenMediaFile(strCurrent);
}

void CMediaBrowserBar::OpenFirstPicture() {
    // A picture's item number is not its record index, so ItemToRecord translates it; a negative
    // result means there is nothing to open.
    int nRecord = m_lstPictures.GetItemCount() > 0 ? m_lstPictures.ItemToRecord(0) : -1;
    if (nRecord >= 0) OpenFile(m_strCurrentPicture, m_lstPictures.GetRecord(nRecord).strPath);
}

void CMediaBrowserBar::OpenFirstVideo() {
    if (m_lstVideos.GetItemCount() > 0) OpenFile(m_strCurrentVideo, m_lstVideos.GetItemPath(0));
}

// Next and Previous follow the mode the capture engine reports, not the list on show. *ppCurrent
// is written only together with a non-null list, so callers must test the list before they use it.
CPictureFileList* CMediaBrowserBar::FileListForEngineMode(CString** ppCurrent) {
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame == NULL) return NULL;
    switch (Export_Zol_GetCMTMode(pFrame->m_pCaptureEngine)) {
    case EMCMT_PICTURE:
        *ppCurrent = &m_strCurrentPicture;
        return &m_lstPictures;
    case EMCMT_FILEPLAY:
        *ppCurrent = &m_strCurrentVideo;
        return &m_lstVideos;
    default:
        return NULL;
    }
}

namespace {
// The paths of a list's files in item order (a video's own path, not that
// of its thumbnail picture).
void ListPaths(CPictureFileList& list, CStringArray& paths) {
    paths.RemoveAll();
    CVideoFileList* pVideos = dynamic_cast<CVideoFileList*>(&list);
    for (int i = 0; i < list.GetItemCount(); i++) {
        if (pVideos != NULL) {
            CString strPath = pVideos->GetItemPath(i);
            // Items without a path are left out, so an index into paths can differ from the item
            // number.
            if (!strPath.IsEmpty()) paths.Add(strPath);
            continue;
        }
        int nRecord = list.ItemToRecord(i);
        if (nRecord >= 0) paths.Add(list.GetRecord(nRecord).strPath);
    }
}
// The comparison is case-sensitive, so a path is found only when spelled as the list gives it; -1
// means it is not there.
int FindPath(const CStringArray& paths, const CString& strPath) {
    for (int i = 0; i < paths.GetSize(); i++)
        if (paths[i] == strPath) return i;
    return -1;
}
}  // namespace

void CMediaBrowserBar::OpenNextFile() {
    CString* pCurrent = NULL;
    CPictureFileList* pList = FileListForEngineMode(&pCurrent);
    if (pList == NULL) return;
    CStringArray paths;
    ListPaths(*pList, paths);
    int n = (int)paths.GetSize();
    if (n == 0) return;
    int i = FindPath(paths, *pCurrent);
    // A current file that is not in the list starts the round at the first file. Otherwise the
    // step wraps: with 3 files, index 2 goes to 0.
    OpenFile(*pCurrent, paths[i < 0 ? 0 : (i + 1) % n]);
}

void CMediaBrowserBar::OpenPreviousFile() {
    CString* pCurrent = NULL;
    CPictureFileList* pList = FileListForEngineMode(&pCurrent);
    if (pList == NULL) return;
    CStringArray paths;
    ListPaths(*pList, paths);
    int n = (int)paths.GetSize();
    int i = FindPath(paths, *pCurrent);
    // Unlike OpenNextFile, this does nothing when the current file is not in the list.
    if (n == 0 || i < 0) return;
    // Adding n keeps the sum from going negative: with 3 files, index 0 gives (0 + 3 - 1) % 3 = 2,
    // the last file.
    OpenFile(*pCurrent, paths[(i + n - 1) % n]);
}

// ----------------------------------------------------------- the folder

void CMediaBrowserBar::OnFolder() {
    CWaitCursor wait;
    if (m_nMode != MODE_PICTURES && m_nMode != MODE_VIDEOS) return;
    // A reference, so the folder picked below lands in the member that Reload reads.
    CString& strFolder = m_nMode == MODE_PICTURES ? m_strPictureFolder : m_strVideoFolder;
    CString strCaption;
    strCaption.LoadString(IDS_CHOOSE_FOLDER);
    CFolderPicker picker(strFolder, 0, AfxGetMainWnd(), strCaption);
    if (picker.DoModal() != IDOK) return;
    strFolder = picker.GetPath();
    Reload(m_nMode);
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame == NULL) return;
    pFrame->WriteDefaultSettingsIfMissing();
    // The list type and folder are saved only after a folder was picked; a cancelled dialog has
    // returned above with the member and these settings unchanged.
    pFrame->WriteSettingInt("ShowPic", "ShowPicType", m_nMode);
    pFrame->WriteSettingString("ShowPic", m_nMode == MODE_PICTURES ? "PicDirectory" : "VideoDirectory", strFolder);
}

// ------------------------------------------------- list and scroll notices

void CMediaBrowserBar::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    // The skinned scroll bar notifies without its window handle, its id in
    // the position's place.
    BOOL bListScroll = pScrollBar != NULL ? pScrollBar->m_hWnd == m_scrList.m_hWnd : (int)nPos == IDC_MEDIA_SCROLL;
    if (!bListScroll) {
        CMediaBrowserBarBase::OnVScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    // The position counts items, not pixels, and can equal the item count, so both branches below
    // clamp it to the last item.
    int nItem = m_scrList.GetPos();
    if (m_nMode == MODE_CHANNELS) {
        int nLast = (int)m_lstChannels.SendMessage(LB_GETCOUNT) - 1;
        // An empty list box makes nLast -1, and index 0 is sent then.
        m_lstChannels.SendMessage(LB_SETTOPINDEX, nItem < nLast ? nItem : (nLast < 0 ? 0 : nLast));
        return;
    }
    CListCtrl& list = m_nMode == MODE_PICTURES ? (CListCtrl&)m_lstPictures : m_lstVideos;
    int nLast = list.GetItemCount() - 1;
    if (nLast < 0) return;
    int nTarget = nItem < nLast ? nItem : nLast;
    // The thumb's item becomes the top row: the list scrolls by the distance
    // from the row at the top now to the item's row (an item already in
    // sight is scrolled to as well, so each arrow moves the list a row).
    HWND hList = list.m_hWnd;
    RECT rcTarget, rcTop;
    int nTop = -1;
    // Finds the first item whose bottom edge lies below the top of the client area, so a row
    // partly scrolled out still counts as the top row. The loop stops as soon as nTop is set,
    // which leaves that item's rectangle in rcTop.
    for (int i = 0; i <= nLast && nTop < 0; i++)
        if (ListView_GetItemRect(hList, i, &rcTop, LVIR_BOUNDS) && rcTop.bottom > 0) nTop = i;
    // Without both rectangles there is no distance to work out, so the control is only asked to
    // bring the item into view.
    if (nTop < 0 || !ListView_GetItemRect(hList, nTarget, &rcTarget, LVIR_BOUNDS)) {
        list.EnsureVisible(nTarget, FALSE);
        return;
    }
    // The distance is in pixels: a top row at -20 and a target at 220 scroll the list by 240,
    // which puts the target where the top row was.
    if (rcTarget.top != rcTop.top) ListView_Scroll(hList, 0, rcTarget.top - rcTop.top);
}

void CMediaBrowserBar::OnItemChanged(UINT, NMHDR* pNMHDR, LRESULT* pResult) {
    const NMLISTVIEW* pInfo = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    // An item that loses its selection or focus is reported with a new state of 0; skipping it
    // keeps the thumb on the item that gained one.
    if (pInfo->uNewState != 0) m_scrList.SetPos(pInfo->iItem);
    *pResult = 0;
}

void CMediaBrowserBar::OnPictureDoubleClick(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    int nItem = m_lstPictures.GetFirstSelected();
    int nRecord = m_lstPictures.ItemToRecord(nItem);
    if (nRecord >= 0) OpenFile(m_strCurrentPicture, m_lstPictures.GetRecord(nRecord).strPath);
}

void CMediaBrowserBar::OnVideoDoubleClick(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    int nItem = m_lstVideos.GetFirstSelected();
    if (nItem >= 0) OpenFile(m_strCurrentVideo, m_lstVideos.GetItemPath(nItem));
}

void CMediaBrowserBar::OnRightClick(UINT, NMHDR*, LRESULT* pResult) { *pResult = 0; }

// The empty handler ends the message here; default handling would pass it on to the parent window.
void CMediaBrowserBar::OnContextMenu(CWnd*, CPoint) {}

void CMediaBrowserBar::OnChannelSelected() {
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame == NULL || pFrame->m_bScanning || pFrame->m_nSource != MMS_TUNER) return;
    // Read before GoToChannelNumber, so that it is the frequency of the channel being left.
    if (pFrame->m_nCurrentChannel >= 0) pFrame->m_nCurrentFrequency = (int)pFrame->CurrentChannelFrequency();
    pFrame->GoToChannelNumber((int)m_lstChannels.SendMessage(LB_GETCURSEL));
    // If the list box kept the focus, the arrow keys would go on changing its selection, and with
    // it the channel.
    pFrame->SetFocus();
}

// ------------------------------------------------------------------ drops

void CMediaBrowserBar::DropThumbnail(const SkinListDrop& drop, CPoint pt) {
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame == NULL) return;
    CRect rc;
    BOOL bEditMode = pFrame->m_nFrameMode == CBaseMainFrame::Mode_Edit;
    BOOL bDiscMode = pFrame->m_nFrameMode == CBaseMainFrame::Mode_Disc;
    CString strVideo = m_lstVideos.GetItemPath(drop.iItem);
    // Targets are tried in the order edit bar, disc bar, view, and the first whose screen
    // rectangle holds the point takes the drop. The edit bar takes part in edit mode only, the
    // disc bar in edit and disc modes. A drop outside them does nothing.
    if (bEditMode && pFrame->m_editBar.m_hWnd != NULL) {
        pFrame->m_editBar.GetWindowRect(&rc);
        if (rc.PtInRect(pt)) {
            if (!strVideo.IsEmpty()) m_strCurrentVideo = strVideo;
            pFrame->m_editBar.AddFile(strVideo);
            return;
        }
    }
    if ((bEditMode || bDiscMode) && pFrame->m_discBar.m_hWnd != NULL) {
        pFrame->m_discBar.GetWindowRect(&rc);
        if (rc.PtInRect(pt)) {
            if (!strVideo.IsEmpty()) m_strCurrentVideo = strVideo;
            pFrame->m_discBar.AddFile(strVideo);
            return;
        }
    }
    if (pFrame->m_pView == NULL) return;
    pFrame->m_pView->GetWindowRect(&rc);
    if (!rc.PtInRect(pt)) return;
    // The list on show tells which list the item number belongs to: a picture goes through its
    // record, anything else is opened as a video. OpenFile ignores an empty path.
    if (m_lstPictures.m_hWnd != NULL && m_lstPictures.IsWindowVisible()) {
        int nRecord = m_lstPictures.ItemToRecord(drop.iItem);
        if (nRecord >= 0) OpenFile(m_strCurrentPicture, m_lstPictures.GetRecord(nRecord).strPath);
    } else {
        OpenFile(m_strCurrentVideo, strVideo);
    }
}

LRESULT CMediaBrowserBar::OnThumbnailDrop(WPARAM, LPARAM lParam) {
    const SkinListDrop* pDrop = reinterpret_cast<const SkinListDrop*>(lParam);
    if (pDrop == NULL) return 0;
    // The drop point is the cursor's position now, in screen coordinates like the window
    // rectangles DropThumbnail tests it against.
    CPoint pt;
    ::GetCursorPos(&pt);
    DropThumbnail(*pDrop, pt);
    return 0;
}
