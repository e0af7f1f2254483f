/*
 * Lets the user pick the record format and time-shift options, and leads on to the page that edits
 * the chosen profile. One table ties each radio to its stored name and format, and both showing
 * and saving walk it. The MPEG handlers set the shared globals first and switch pages second,
 * because the page that opens reads them while it is being shown. Time-shift settings are editable
 * and saved only while the tuner is the source.
 */
#include "RecordFormatPage.h"

#include "MainFrame.h"
#include "SettingsDialog.h"
#include "SettingsResource.h"

CString g_strEncoderFormat;
int g_nDvdProfileIndex = 2;

namespace {

// The radios in the order the apply reads them, with their names and formats.
const struct {
    int nID;
    const char* pszName;
    TVRecordFormat nFormat;
} c_formats[] = {{IDC_FMT_DVD, "dvd", TVRF_DVD},       {IDC_FMT_VCD, "vcd", TVRF_VCD},
                 {IDC_FMT_SVCD, "svcd", TVRF_SVCD},    {IDC_FMT_AVI, "avi", TVRF_AVI},
                 {IDC_FMT_MPEG1, "mpeg1", TVRF_MPEG1}, {IDC_FMT_MPEG2, "mpeg2", TVRF_MPEG2},
                 {IDC_FMT_MPEG4, "mpeg4", TVRF_MPEG4}, {IDC_FMT_HIDVD, "hidvd", TVRF_HIDVD}};

}  // namespace

BEGIN_MESSAGE_MAP(CRecordFormatPage, CSettingsPage)
    ON_WM_SHOWWINDOW()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_FMT_MPEG1, OnMpeg1)
    ON_BN_CLICKED(IDC_FMT_MPEG2, OnMpeg2)
    ON_BN_CLICKED(IDC_FMT_MPEG4, OnMpeg4)
    ON_BN_CLICKED(IDC_FMT_DVD, OnModified)
    ON_BN_CLICKED(IDC_FMT_VCD, OnModified)
    ON_BN_CLICKED(IDC_FMT_SVCD, OnModified)
    ON_BN_CLICKED(IDC_FMT_AVI, OnModified)
    ON_BN_CLICKED(IDC_FMT_HIDVD, OnModified)
    ON_BN_CLICKED(IDC_FMT_KEEP_TS, OnModified)
    ON_CBN_SELCHANGE(IDC_FMT_TS_LENGTH, OnModified)
END_MESSAGE_MAP()

CRecordFormatPage::CRecordFormatPage(CWnd* pParent) : CSettingsPage(IDD_PAGE_RECORD_FORMAT, pParent) {
    // The frame and the file keep the index into this list, not the length: 2 stands for "30".
    // Reordering it would change what stored settings mean.
    for (const char* psz : {"10", "20", "30", "40", "50", "60"}) m_timeShiftLengths.Add(psz);
}

void CRecordFormatPage::OnDestroy() {
    m_timeShiftLengths.RemoveAll();
    CSettingsPage::OnDestroy();
}

void CRecordFormatPage::OnShowWindow(BOOL bShow, UINT nStatus) {
    Default();
    CMainFrame* pFrame = SettingsFrame();
    if (!bShow || pFrame == NULL) return;
    int anHidden[3] = {0, 0, 0};
    // The radios are hidden by chip type; other types leave the array at zero, which the loop
    // below skips. Nothing here shows a hidden radio again.
    if (g_nHalChipType == KSHAL_CX23416 || g_nHalChipType == KSHAL_CX23418) {
        anHidden[0] = IDC_FMT_HIDVD, anHidden[1] = IDC_FMT_AVI, anHidden[2] = IDC_FMT_SVCD;
    } else if (g_nHalChipType == KSHAL_PLENARBOX || g_nHalChipType == KSHAL_HALMOR) {
        anHidden[0] = IDC_FMT_HIDVD, anHidden[1] = IDC_FMT_AVI, anHidden[2] = IDC_FMT_MPEG4;
    }
    for (int nID : anHidden)
        if (nID != 0) ShowAndEnable(nID, FALSE);
    ShowRecordFormat();
    ::SendDlgItemMessageA(m_hWnd, IDC_FMT_TS_LENGTH, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < m_timeShiftLengths.GetSize(); ++i)
        ::SendDlgItemMessageA(m_hWnd, IDC_FMT_TS_LENGTH, CB_ADDSTRING, 0, (LPARAM)(LPCSTR)m_timeShiftLengths[i]);
    // The selection has to be set after the refill, since CB_RESETCONTENT clears it.
    ComboSelect(IDC_FMT_TS_LENGTH, pFrame->m_nTimeShiftLengthSel);
    SetCheck(IDC_FMT_KEEP_TS, pFrame->m_bKeepTimeShift);
    // The same condition guards SaveTimeShift, so disabled controls are not saved.
    BOOL bTv = pFrame->m_nSource == MMS_TUNER;
    EnableControl(IDC_FMT_TS_LENGTH, bTv);
    EnableControl(IDC_FMT_KEEP_TS, bTv);
}

// A format without a row in the table leaves all the radios unchecked.
void CRecordFormatPage::ShowRecordFormat() {
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame == NULL) return;
    for (const auto& f : c_formats) SetCheck(f.nID, f.nFormat == pFrame->m_nRecordFormat);
}

void CRecordFormatPage::ApplyChanges() {
    SaveRecordFormat();
    SaveTimeShift();
}

void CRecordFormatPage::SaveRecordFormat() {
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame == NULL) return;
    const char* pszName = "";
    for (const auto& f : c_formats)
        if (IsChecked(f.nID)) {
            pszName = f.pszName;
            break;
        }
    pFrame->WriteSettingString("Record", "RecordFormat", pszName);
    pFrame->SetRecordFormatByName(pszName);
}

void CRecordFormatPage::SaveTimeShift() {
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame == NULL || pFrame->m_nSource != MMS_TUNER) return;
    pFrame->m_nTimeShiftLengthSel = ComboSelection(IDC_FMT_TS_LENGTH);
    pFrame->WriteSettingInt("Record", "nTimeShiftLengthSel", pFrame->m_nTimeShiftLengthSel);
    pFrame->m_bKeepTimeShift = IsChecked(IDC_FMT_KEEP_TS) ? 1 : 0;
    pFrame->WriteSettingInt("Record", "bReseverTimeShift", pFrame->m_bKeepTimeShift);
}

// Pages are found by title text, so nTitleID must be one of the strings the dialog registered in
// OnInitDialog. SwitchToPage already disables both buttons before the page appears; doing it again
// afterwards also covers anything enabled while it was being shown.
void CRecordFormatPage::SwitchToPageByTitle(UINT nTitleID) {
    CSettingsDialog* pDialog = (CSettingsDialog*)GetParent();
    CString strTitle;
    strTitle.LoadString(nTitleID);
    pDialog->ShowPage(strTitle);
    pDialog->EnableButton(IDC_SET_APPLY, FALSE);
    pDialog->EnableButton(IDC_SET_DISCARD, FALSE);
}

// Cursor position and window rectangle are both in screen coordinates, so no conversion is needed.
// A missing control counts as not hit.
BOOL CRecordFormatPage::CursorOver(int nID) const {
    POINT pt;
    RECT rc;
    HWND h = ::GetDlgItem(m_hWnd, nID);
    return h != NULL && ::GetCursorPos(&pt) && ::GetWindowRect(h, &rc) && ::PtInRect(&rc, pt);
}

void CRecordFormatPage::GoToProfilePage() {
    SwitchToPageByTitle(g_nHalChipType == KSHAL_CX23418 ? IDS_PAGE_DVD_PARAMS : IDS_PAGE_ENCODER);
}

// Radio buttons also send BN_CLICKED when the keyboard selects them; the cursor test keeps that
// from jumping to another page. Without a hardware encoder there is no profile to edit, so the
// click just marks the page modified.
void CRecordFormatPage::OnMpeg1() {
    if (!CursorOver(IDC_FMT_MPEG1)) return;
    MarkSettingsModified();
    if (!g_bHalCard) return;
    g_nDvdProfileIndex = 2;
    g_strEncoderFormat = "Mpeg1";
    GoToProfilePage();
}

void CRecordFormatPage::OnMpeg2() {
    if (!CursorOver(IDC_FMT_MPEG2)) return;
    MarkSettingsModified();
    if (!g_bHalCard) return;
    g_nDvdProfileIndex = 3;
    g_strEncoderFormat = "Mpeg2";
    GoToProfilePage();
}

// Needs no hardware encoder, and leaves g_nDvdProfileIndex alone because the DVD parameters page
// is not opened.
void CRecordFormatPage::OnMpeg4() {
    if (!CursorOver(IDC_FMT_MPEG4)) return;
    MarkSettingsModified();
    g_strEncoderFormat = "Mpeg4";
    SwitchToPageByTitle(IDS_PAGE_ENCODER);
}

void CRecordFormatPage::OnModified() { MarkSettingsModified(); }
