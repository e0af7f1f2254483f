// The media browser (dialog 104, right of the main window): the pictures of
// the picture folder, the videos of the video folder (thumbnails) or the TV
// channels, one list at a time. Up and Down switch lists, Dir picks a
// folder, a double click opens a file, a channel selected is tuned, and
// thumbnails dragged out go to the view (open), the edit bar or the disc bar.
#pragma once
#include "MediaBrowserBarBase.h"

class CMediaBrowserBar : public CMediaBrowserBarBase {
    DECLARE_DYNAMIC(CMediaBrowserBar)
public:
    enum { MODE_PICTURES = 1, MODE_VIDEOS = 2, MODE_CHANNELS = 3 };
    CMediaBrowserBar();

    // Pictures and videos; TV channels too with a tuner.
    void InitModes(BOOL bHasTuner);
    void InitControls() override;
    void AddToolTips() override;

    void SetMode(int nMode);
    void Reload(int nMode);
    void SetFolder(LPCSTR pszPath, int nMode);
    void SetVideoFolder(LPCSTR pszPath);
    // A picture just written (a snapshot) joins the picture list when the
    // list shows its folder; FALSE when it is not that list's.
    BOOL AddNewPicture(LPCSTR pszPath);
    void OnFrameModeChanged(CWnd* pFrame);
    void SelectModeIndex(int nIndex);
    int GetModeIndex() const { return m_nModeIndex; }
    int GetMode() const { return m_nMode; }
    void OpenFirstPicture();
    void OpenFirstVideo();
    void OpenNextFile();
    void OpenPreviousFile();
    void SetScrollRange(int nCount, int nSelected);
    // What a thumbnail dropped at a screen point does (see the drop rules).
    void DropThumbnail(const SkinListDrop& drop, CPoint ptScreen);

    CArray<int, int> m_modes;
    int m_nModeIndex;
    int m_nMode;
    CString m_strPictureFolder, m_strVideoFolder;
    CString m_strCurrentPicture, m_strCurrentVideo;
    CString m_strChannelText;

protected:
    void ShowTitle();
    void StepMode(int nDelta);
    void OpenFile(CString& strCurrent, LPCSTR pszPath);
    CPictureFileList* FileListForEngineMode(CString** ppCurrent);

    afx_msg void OnUp();
    afx_msg void OnDown();
    afx_msg void OnFolder();
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnItemChanged(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnPictureDoubleClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnVideoDoubleClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnRightClick(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnChannelSelected();
    afx_msg LRESULT OnThumbnailDrop(WPARAM wParam, LPARAM lParam);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    DECLARE_MESSAGE_MAP()
};
