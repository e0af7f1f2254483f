// The settings dialog: one modeless window laid over the view, showing one
// page at a time in its frame, with OK, Discard, Apply and Close below and a
// close box in the corner. Pages are chosen by title.
#pragma once

#include <vector>

#include "AdvancedPage.h"
#include "ChannelPage.h"
#include "DiscPage.h"
#include "DvdParamsPage.h"
#include "EncoderPage.h"
#include "RecordFormatPage.h"
#include "ScheduleItemPage.h"
#include "ScheduleListPage.h"
#include "SettingsPage.h"
#include "StoragePage.h"

// The video and preprocess pages: laid out, without behaviour.
class CVideoAdjustPage : public CSettingsPage {
public:
    explicit CVideoAdjustPage(CWnd* pParent);
};

class CPreprocessPage : public CSettingsPage {
public:
    explicit CPreprocessPage(CWnd* pParent);
};

class CSettingsDialog : public CCaptionedSkinDialog {
public:
    explicit CSettingsDialog(CWnd* pParent = NULL);

    struct SettingsPageEntry {
        CString strTitle;
        CSettingsPage* pPage;  // NULL for a page that is not built in
    };

    void RefreshPages();
    void ShowDialog(BOOL bShow, LPCSTR pszTitle);
    void ShowPage(LPCSTR pszTitle);
    void SwitchToPage(CSettingsPage* pPage);
    void CloseDialog();
    void EnableButton(int nID, BOOL bEnable);
    BOOL IsButtonEnabled(int nID) const;
    // The first page in list order that is visible, or NULL.
    CSettingsPage* GetShownPage() const;
    CSettingsPage* FindPage(LPCSTR pszTitle) const;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CWnd* m_pOwner;
    std::vector<SettingsPageEntry> m_pages;
    CVideoAdjustPage m_videoPage;
    CAdvancedPage m_advancedPage;
    CRecordFormatPage m_recordFormatPage;
    CChannelPage m_channelPage;
    CPreprocessPage m_preprocessPage;
    CStoragePage m_storagePage;
    CEncoderPage m_encoderPage;
    CDvdParamsPage m_dvdParamsPage;
    CScheduleListPage m_scheduleListPage;
    CScheduleItemPage m_scheduleItemPage;
    CDiscPage m_discPage;
    static CSettingsPage* s_pCurrentPage;

protected:
    void LayOut();
    // Whether the schedule list page is the one shown: the buttons then run
    // its item operations.
    BOOL IsScheduleListShown() const;
    void CloseStepsR();
    void CloseStepsV();
    afx_msg void OnApply();
    afx_msg void OnDiscard();
    afx_msg void OnOkButton();
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnClose();
    afx_msg void OnCloseBox();
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    DECLARE_MESSAGE_MAP()
};
