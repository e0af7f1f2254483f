// Layout of the media browser bar (dialog 104, right): title, mode and
// folder buttons, the picture and video thumbnail lists, the channel list
// and their scroll bar.
#pragma once
#include "SkinnedDialogBar.h"
#include "SkinButton.h"
#include "SkinScrollBar.h"
#include "MediaFileLists.h"

class CMediaBrowserBarBase : public CSkinnedDialogBar {
    DECLARE_DYNAMIC(CMediaBrowserBarBase)
public:
    enum { IDD = 104 };
    CMediaBrowserBarBase();
    ~CMediaBrowserBarBase() override;

    BOOL LoadSkin() override;
    void AdjustLayout() override;
    void PlaceControls() override;
    void InitControls() override;

    CTextLabel m_lblTitle;
    CSkinButton m_btnUp, m_btnDown, m_btnFolder;
    CSkinScrollBar m_scrList;
    CPictureFileList m_lstPictures;  // the thumbnail lists
    CVideoFileList m_lstVideos;
    CSkinListBox m_lstChannels;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
