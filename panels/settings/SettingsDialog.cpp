/*
 * Hosts the settings pages as child dialogs, creates them all at start-up and shows one at a time,
 * found by its title. The Apply and Discard buttons double as state: their enabled flags tell
 * SwitchToPage whether the page being left still has edits to apply. Each button handler acts on
 * the visible page first and then, if it closes the dialog, restores the main window's display and
 * hides the dialog. Since page visibility depends on the dialog's own, the shown page has to be
 * looked up before the hiding.
 */
#include "SettingsDialog.h"

#include "MainFrame.h"
#include "SettingsResource.h"
#include "resource.h"
#include "FlatButton.h"

// Static, so it can be changed from outside a switch; SwitchToPage therefore does not rely on it
// alone when hiding pages.
CSettingsPage* CSettingsDialog::s_pCurrentPage = NULL;

CVideoAdjustPage::CVideoAdjustPage(CWnd* pParent) : CSettingsPage(IDD_PAGE_VIDEO, pParent) {}
CPreprocessPage::CPreprocessPage(CWnd* pParent) : CSettingsPage(IDD_PAGE_PREPROCESS, pParent) {}

BEGIN_MESSAGE_MAP(CSettingsDialog, CCaptionedSkinDialog)
    ON_BN_CLICKED(IDC_SET_APPLY, OnApply)
    ON_BN_CLICKED(IDC_SET_DISCARD, OnDiscard)
    ON_BN_CLICKED(IDC_SET_OK, OnOkButton)
    ON_BN_CLICKED(IDC_SET_CLOSE, OnClose)
    ON_STN_CLICKED(IDC_SET_CLOSE_BOX, OnCloseBox)
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CSettingsDialog::CSettingsDialog(CWnd* pParent)
    : CCaptionedSkinDialog(IDD_SETTINGS, pParent),
      m_pOwner(pParent),
      m_videoPage(this),
      m_advancedPage(this),
      m_recordFormatPage(this),
      m_channelPage(this),
      m_preprocessPage(this),
      m_storagePage(this),
      m_encoderPage(this),
      m_dvdParamsPage(this),
      m_scheduleListPage(this),
      m_scheduleItemPage(this),
      m_discPage(this) {}

BOOL CSettingsDialog::OnInitDialog() {
    CCaptionedSkinDialog::OnInitDialog();
    LoadBitmaps(IDB_SETTINGS_BACKGROUND, IDB_PAGE_BACKGROUND);
    // The order matters in one place: OnCloseBox takes the entry at index 7 to be the schedule
    // item page. Add new pages at the end.
    const struct {
        UINT nTitleID;
        CSettingsPage* pPage;
    } c_list[] = {{IDS_PAGE_VIDEO, &m_videoPage},          {IDS_SETTINGS_FIRST_PAGE, &m_advancedPage},
                  {IDS_PAGE_RECORD_FORMAT, &m_recordFormatPage}, {IDS_PAGE_CHANNELS, &m_channelPage},
                  {IDS_PAGE_SCHEDULE_LIST, &m_scheduleListPage},          {IDS_PAGE_PREPROCESS, &m_preprocessPage},
                  {IDS_PAGE_DISK, &m_storagePage},         {IDS_PAGE_SCHEDULE_ITEM, &m_scheduleItemPage},
                  {IDS_PAGE_ENCODER, &m_encoderPage},      {IDS_PAGE_DISC, &m_discPage},
                  {IDS_PAGE_DVD_PARAMS, &m_dvdParamsPage}};
    m_pages.clear();
    for (const auto& e : c_list) {
        CString strTitle;
        strTitle.LoadString(e.nTitleID);
        m_pages.push_back({strTitle, e.pPage});
    }
    CSettingsPage* c_creation[] = {&m_videoPage,       &m_advancedPage, &m_recordFormatPage, &m_scheduleListPage,
                                   &m_channelPage,     &m_preprocessPage, &m_storagePage,   &m_scheduleItemPage,
                                   &m_encoderPage,     &m_discPage,       &m_dvdParamsPage};
    for (CSettingsPage* pPage : c_creation) pPage->Create(pPage->m_nIDTemplate, this);
    for (CSettingsPage* pPage : c_creation) pPage->ShowWindow(SW_HIDE);
    // The frame control is never seen, but LayOut still takes the page size from it.
    if (CWnd* pFrame = GetDlgItem(IDC_SET_FRAME)) pFrame->ShowWindow(SW_HIDE);
    if (CWnd* pBox = GetDlgItem(IDC_SET_CLOSE_BOX)) pBox->SetWindowPos(NULL, 570, 0, 21, 21, SWP_NOZORDER);
    return TRUE;
}

// Swallows Enter and Escape, which would otherwise trigger the default OK and Cancel handling of
// an MFC dialog and bypass the apply and revert steps.
BOOL CSettingsDialog::PreTranslateMessage(MSG* pMsg) {
    if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) &&
        (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE))
        return TRUE;
    return CCaptionedSkinDialog::PreTranslateMessage(pMsg);
}

void CSettingsDialog::EnableButton(int nID, BOOL bEnable) {
    HWND h = ::GetDlgItem(m_hWnd, nID);
    if (h != NULL) ::EnableWindow(h, bEnable);
}

BOOL CSettingsDialog::IsButtonEnabled(int nID) const {
    HWND h = ::GetDlgItem(m_hWnd, nID);
    return h != NULL && ::IsWindowEnabled(h);
}

void CSettingsDialog::RefreshPages() {
    for (auto& e : m_pages)
        if (e.pPage != NULL) e.pPage->OnRefreshPage();
}

// Compares the whole title and returns the first match; an unknown title gives NULL, and ShowPage
// then hides the pages and shows none.
CSettingsPage* CSettingsDialog::FindPage(LPCSTR pszTitle) const {
    for (const auto& e : m_pages)
        if (e.strTitle == pszTitle) return e.pPage;
    return NULL;
}

// IsWindowVisible also looks at the parents, so this returns NULL while the dialog itself is
// hidden.
CSettingsPage* CSettingsDialog::GetShownPage() const {
    for (const auto& e : m_pages)
        if (e.pPage != NULL && e.pPage->GetSafeHwnd() != NULL && e.pPage->IsWindowVisible()) return e.pPage;
    return NULL;
}

void CSettingsDialog::ShowPage(LPCSTR pszTitle) { SwitchToPage(FindPage(pszTitle)); }

void CSettingsDialog::SwitchToPage(CSettingsPage* pPage) {
    CSettingsPage* pShown = GetShownPage();
    // Apply disabled with Discard enabled is the state CEncoderPage::MarkEncoderModified sets for
    // hardware MPEG-1/2 profiles: the edits are applied on leaving the page. It must be tested
    // before the two lines below clear both buttons.
    if (pShown != NULL && !IsButtonEnabled(IDC_SET_APPLY) && IsButtonEnabled(IDC_SET_DISCARD)) pShown->ApplyChanges();
    EnableButton(IDC_SET_DISCARD, FALSE);
    EnableButton(IDC_SET_APPLY, FALSE);
    if (s_pCurrentPage != NULL && s_pCurrentPage->GetSafeHwnd() != NULL) s_pCurrentPage->ShowWindow(SW_HIDE);
    // Every other page goes too: the page last shown keeps its visible
    // style while the dialog is closed (no page counts as visible then),
    // and a caller may have named another page current before the switch
    // (the disc bar names its disc page).
    for (const auto& e : m_pages)
        if (e.pPage != NULL && e.pPage != pPage && e.pPage->GetSafeHwnd() != NULL &&
            (e.pPage->GetStyle() & WS_VISIBLE))
            e.pPage->ShowWindow(SW_HIDE);
    s_pCurrentPage = pPage;
    if (pPage != NULL) pPage->ShowWindow(SW_SHOWNORMAL);
}

// The page is chosen and laid out before the dialog becomes visible, so the user does not see the
// previous page or position.
void CSettingsDialog::ShowDialog(BOOL bShow, LPCSTR pszTitle) {
    ShowPage(pszTitle);
    if (bShow) LayOut();
    ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

// Centres an area 20 pixels wider than the frame and puts the page at its right edge. With an
// 800x600 client and a 500x400 frame, dx is 140 and dy 100, the area runs from (140,100) to
// (660,500), and the frame starts at x 160.
void CSettingsDialog::LayOut() {
    CRect rcClient;
    GetClientRect(&rcClient);
    CWnd* pFrame = GetDlgItem(IDC_SET_FRAME);
    CRect rcFrameClient(0, 0, 0, 0);
    if (pFrame != NULL) pFrame->GetClientRect(&rcFrameClient);
    int w = rcFrameClient.Width(), h = rcFrameClient.Height();
    int dx = (rcClient.Width() - (w + 20)) / 2, dy = (rcClient.Height() - h) / 2;
    CRect area(rcClient.left + dx, rcClient.top + dy, rcClient.right - dx, rcClient.bottom - dy);
    // Grown by 6 pixels on each side.
    m_rcFrame = area;
    m_rcFrame.InflateRect(6, 6);
    if (CWnd* pTree = GetDlgItem(IDC_SET_TREE)) pTree->ShowWindow(SW_HIDE);
    if (CWnd* pOne = GetDlgItem(IDOK)) {
        pOne->ShowWindow(SW_HIDE);
        pOne->SetWindowPos(NULL, area.right + 55, area.top - 70, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    // Offsets count leftwards from the area's right edge, so a larger one lies further left: with
    // a right edge of 660, Apply starts at 592 and Close at 92.
    const struct {
        int nID, nOffset;
    } c_buttons[] = {{IDC_SET_APPLY, 68}, {IDC_SET_DISCARD, 168}, {IDC_SET_OK, 268}, {IDC_SET_CLOSE, 568}};
    for (const auto& b : c_buttons)
        if (CWnd* pButton = GetDlgItem(b.nID))
            pButton->SetWindowPos(NULL, area.right - b.nOffset, area.bottom + 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    CRect rcPage(area.right - w, area.top, area.right, area.top + h);
    if (pFrame != NULL) pFrame->MoveWindow(&rcPage);
    // Insets the pages by 2 pixels within the frame's rectangle.
    rcPage.DeflateRect(2, 2);
    for (auto& e : m_pages)
        if (e.pPage != NULL && e.pPage->GetSafeHwnd() != NULL) e.pPage->MoveWindow(&rcPage);
    Invalidate();
}

// ---------------------------------------------------------------- buttons

BOOL CSettingsDialog::IsScheduleListShown() const {
    CString strTitle;
    strTitle.LoadString(IDS_PAGE_SCHEDULE_LIST);
    CSettingsPage* pPage = FindPage(strTitle);
    return pPage != NULL && pPage->GetSafeHwnd() != NULL && pPage->IsWindowVisible();
}

// Applies without closing. The buttons are disabled first, so anything ApplyChanges enables again
// remains enabled.
void CSettingsDialog::OnApply() {
    EnableButton(IDC_SET_APPLY, FALSE);
    EnableButton(IDC_SET_DISCARD, FALSE);
    if (IsScheduleListShown()) {
        m_scheduleListPage.OnDeleteItem();
        return;
    }
    if (CSettingsPage* pShown = GetShownPage()) pShown->ApplyChanges();
    UpdateData(TRUE);
}

// Reverts the visible page and also closes the dialog.
void CSettingsDialog::OnDiscard() {
    if (IsScheduleListShown()) {
        m_scheduleListPage.OnModifyItem();
        return;
    }
    if (CSettingsPage* pShown = GetShownPage()) {
        pShown->RevertChanges();
        CloseStepsR();
    }
    EnableButton(IDC_SET_APPLY, FALSE);
    EnableButton(IDC_SET_DISCARD, FALSE);
    UpdateData(FALSE);
    CloseStepsV();
}

void CSettingsDialog::OnOkButton() {
    if (IsScheduleListShown()) {
        m_scheduleListPage.OnAddItem();
        return;
    }
    if (CSettingsPage* pShown = GetShownPage()) {
        pShown->ApplyChanges();
        CloseStepsR();
    }
    UpdateData(TRUE);
    CloseStepsV();
}

// Reverts like OnDiscard, but without the schedule-list case, so it closes from that page too.
void CSettingsDialog::OnClose() {
    if (CSettingsPage* pShown = GetShownPage()) {
        pShown->RevertChanges();
        CloseStepsR();
    }
    EnableButton(IDC_SET_APPLY, FALSE);
    EnableButton(IDC_SET_DISCARD, FALSE);
    UpdateData(FALSE);
    CloseStepsV();
}

void CSettingsDialog::OnCloseBox() {
    if (CSettingsPage* pShown = GetShownPage()) {
        // The close box does nothing on this page. The size test keeps the index valid before
        // OnInitDialog has filled the list.
        if (m_pages.size() > 7 && pShown == m_pages[7].pPage) return;  // the schedule item page
        pShown->RevertChanges();
        CloseStepsR();
    }
    UpdateData(TRUE);
    CloseStepsV();
}

// Closes without applying or reverting, and without bringing the OSD back. The flag is cleared
// while the page is still visible, because GetShownPage finds nothing once the dialog is hidden.
void CSettingsDialog::CloseDialog() {
    if (GetSafeHwnd() == NULL) return;
    CMainFrame* pFrame = SettingsFrame();
    if (GetShownPage() != NULL && pFrame != NULL) pFrame->m_bSettingsShown = FALSE;
    EnableButton(IDC_SET_APPLY, FALSE);
    EnableButton(IDC_SET_DISCARD, FALSE);
    UpdateData(FALSE);
    CloseStepsV();
}

void CSettingsDialog::CloseStepsR() {
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame == NULL) return;
    pFrame->m_bSettingsShown = FALSE;
    // Opening the dialog cleared the OSD: the recording's elapsed time or the
    // DV camera's time code comes back.
    void* hEngine = pFrame->m_pCaptureEngine;
    const BOOL bDvCamera = pFrame->m_nSource == MMS_DV1394 && Export_Zol_GetDVWorkMode(hEngine, MMS_DV1394) == 2;
    // A DV camera gets its time code back whether or not it is recording; the elapsed time is for
    // recordings from other sources or DV work modes.
    if (bDvCamera && Export_Zol_GetRecordState(hEngine, MMS_DV1394)) {
        pFrame->RestartDvTimecodeTimer();
    } else if (Export_Zol_GetRecordState(hEngine, pFrame->m_nSource)) {
        pFrame->ResumeRecordTimeOsd();
    } else if (bDvCamera) {
        pFrame->RestartDvTimecodeTimer();
    }
}

// The last step of closing: it hides the dialog even when there is no main frame, and the video
// window returns only in the listed player modes.
void CSettingsDialog::CloseStepsV() {
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame != NULL) {
        int nMode = Export_Zol_GetCMTMode(pFrame->m_pFilePlayer);
        if (nMode == 2 || nMode == 3 || nMode == 4) pFrame->m_videoWindow.ShowWindow(SW_SHOW);
    }
    ShowWindow(SW_HIDE);  // hidden, not destroyed
}

// Owner-drawn buttons get the flat look; other control types go to the base class.
void CSettingsDialog::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (lpDrawItemStruct->CtlType == ODT_BUTTON) {
        DrawFlatButton(lpDrawItemStruct);
        return;
    }
    CCaptionedSkinDialog::OnDrawItem(nIDCtl, lpDrawItemStruct);
}
