/*
 * Shows the burning options of a disc job and writes them back to it. Refresh fills the recorder
 * and type lists once, then loads the job's values; it does nothing until both a job and a window
 * exist. The combo handlers copy each choice into a member, and SaveToJob hands the members to the
 * job with the label and check boxes read from the window. Speeds depend on the recorder and its
 * medium, so a one-shot timer fills them after a recorder change.
 */
#include "DiscPage.h"

#include "DiscFolders.h"
#include "DiscJob.h"
#include "AfxDlgs.h"
#include "Hyperlink.h"  // CFolderPicker
#include "disc_resource.h"
#include "contracts/McBurner.h"
#include "contracts/McDvdWrap.h"

BEGIN_MESSAGE_MAP(CDiscPage, CSettingsPage)
    ON_CBN_SELCHANGE(IDC_DISC_RECORDERS, OnRecorderChanged)
    ON_CBN_SELCHANGE(IDC_DISC_SPEEDS, OnSpeedChanged)
    ON_CBN_SELCHANGE(IDC_DISC_TYPES, OnTypeChanged)
    ON_BN_CLICKED(IDC_DISC_NTSC, OnNtsc)
    ON_BN_CLICKED(IDC_DISC_PAL, OnPal)
    ON_BN_CLICKED(IDC_DISC_AUTO, OnAuto)
    ON_BN_CLICKED(IDC_DISC_BROWSE_BUFFER, OnBrowseBuffer)
    ON_BN_CLICKED(IDC_DISC_BROWSE_BACKGROUND, OnBrowseBackground)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CDiscPage::CDiscPage(CWnd* pParent)
    : CSettingsPage(IDD_PAGE_DISC, pParent),
      m_pJob(NULL),
      m_bListsNeedFilling(TRUE),
      m_strLabel("Orvanta"),
      m_nRecorder(1),
      m_dwSpeed(0),
      m_nDiscType(DISC_TYPE_AUTO),
      m_strBufferFolder("C:\\"),
      m_nTvStandard(DISC_STANDARD_AUTO),
      m_bTypeMayChange(TRUE) {}

void CDiscPage::DoDataExchange(CDataExchange* pDX) {
    CSettingsPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DISC_RECORDERS, m_comboRecorders);
    DDX_Control(pDX, IDC_DISC_SPEEDS, m_comboSpeeds);
    DDX_Control(pDX, IDC_DISC_TYPES, m_comboTypes);
    DDX_Control(pDX, IDC_DISC_BUFFER, m_editBuffer);
    DDX_Control(pDX, IDC_DISC_BACKGROUND, m_editBackground);
    DDX_Control(pDX, IDC_DISC_BROWSE_BUFFER, m_btnBrowseBuffer);
    DDX_Control(pDX, IDC_DISC_BROWSE_BACKGROUND, m_btnBrowseBackground);
    DDX_Text(pDX, IDC_DISC_LABEL, m_strLabel);
}

// The base call must come first: the edit members have no window until DoDataExchange has attached
// them. The check marks set here last only while there is no job, since Refresh replaces them.
BOOL CDiscPage::OnInitDialog() {
    CSettingsPage::OnInitDialog();
    m_editBuffer.SetWindowText(m_strBufferFolder);
    m_editBackground.SetWindowText(m_strBackground);
    SetCheck(IDC_DISC_PAL, FALSE);
    SetCheck(IDC_DISC_NTSC, FALSE);
    SetCheck(IDC_DISC_AUTO, TRUE);
    Refresh();
    return TRUE;
}

void CDiscPage::Refresh() {
    if (m_pJob == NULL || m_hWnd == NULL) return;
    // The flag stays TRUE while the lists are filled, so that OnTypeChanged, called from
    // FillDiscTypes, does not mark the settings modified.
    if (m_bListsNeedFilling) {
        FillRecorders();
        FillDiscTypes();
        m_bListsNeedFilling = FALSE;
    }
    LoadFromJob();
}

// Scans from the top, so the first of equal values wins. Setting the selection by code sends no
// CBN_SELCHANGE, which is why the fill methods call the change handlers themselves.
int CDiscPage::SelectByData(CComboBox& combo, DWORD_PTR dwData) {
    for (int i = 0; i < combo.GetCount(); ++i) {
        if (combo.GetItemData(i) == dwData) {
            combo.SetCurSel(i);
            return i;
        }
    }
    combo.SetCurSel(-1);
    return -1;
}

// The height set for a drop-down combo covers the closed box plus its list, so the list's height
// is added to the window's. With 4 items and 16-pixel lines the rows take 64 pixels, before the
// scroll bar and edges. Call it after the items are added.
void CDiscPage::FitDropDown(CComboBox& combo) {
    CClientDC dc(&combo);
    CFont* pOld = dc.SelectObject(combo.GetFont());
    TEXTMETRICA tm;
    dc.GetTextMetrics(&tm);
    dc.SelectObject(pOld);
    int nList = combo.GetCount() * (tm.tmHeight + tm.tmExternalLeading) + ::GetSystemMetrics(SM_CYHSCROLL) +
                2 * ::GetSystemMetrics(SM_CYEDGE);
    CRect rc;
    combo.GetWindowRect(&rc);
    combo.SetWindowPos(NULL, 0, 0, rc.Width(), rc.Height() + nList, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDiscPage::FillRecorders() {
    m_comboRecorders.ResetContent();
    CBurnerLib* pBurner = m_pJob ? m_pJob->GetBurner() : NULL;
    int nCount = pBurner ? pBurner->GetDeviceCount() : 0;
    // The item data carries the device index because a row need not match it: if device 1 of three
    // gives no information, the two rows stand for devices 0 and 2.
    for (int i = 0; i < nCount; ++i) {
        BurnerDeviceInfo info;
        if (pBurner->GetDeviceInfo(&info, i) != 0) continue;
        info.szName[sizeof(info.szName) - 1] = '\0';
        int nItem = m_comboRecorders.AddString(info.szName);
        if (nItem >= 0) m_comboRecorders.SetItemData(nItem, (DWORD_PTR)i);
    }
    FitDropDown(m_comboRecorders);
    SelectByData(m_comboRecorders, (DWORD_PTR)m_nRecorder);
    OnRecorderChanged();
}

void CDiscPage::FillDiscTypes() {
    m_comboTypes.ResetContent();
    CString strAuto;
    strAuto.LoadString(IDS_DISC_TYPE_AUTO);
    // The table holds only a pointer into strAuto, so the string must live until the loop ends.
    const struct {
        LPCSTR pszName;
        int nType;
    } c_types[] = {{"DVD", DISC_TYPE_DVD}, {"SVCD", DISC_TYPE_SVCD}, {"VCD", DISC_TYPE_VCD}, {strAuto, DISC_TYPE_AUTO}};
    for (const auto& t : c_types) {
        int nItem = m_comboTypes.AddString(t.pszName);
        if (nItem >= 0) m_comboTypes.SetItemData(nItem, (DWORD_PTR)t.nType);
    }
    FitDropDown(m_comboTypes);
    SelectByData(m_comboTypes, (DWORD_PTR)m_nDiscType);
    OnTypeChanged();
}

void CDiscPage::FillSpeeds() {
    m_comboSpeeds.ResetContent();
    CBurnerLib* pBurner = m_pJob ? m_pJob->GetBurner() : NULL;
    if (pBurner == NULL) return;
    BurnerDeviceInfo device;
    pBurner->GetDeviceInfo(&device, m_nRecorder);
    int nMediaType = 9;
    if (m_nRecorder != 0) {
        // The medium in that recorder; an empty one offers the speeds of 9.
        BurnerMediaInfo media;
        // GetMediaInfo takes no device index, so SelectDevice has to name the recorder first.
        memset(&media, 0, sizeof(media));
        pBurner->SelectDevice(m_nRecorder);
        if (pBurner->GetMediaInfo(&media) == 0 && media.bPresent) nMediaType = media.bMediaType;
    }
    CArray<DiscSpeed, const DiscSpeed&> speeds;
    CDiscJob::BuildSpeedList(device, speeds, nMediaType);
    for (INT_PTR i = 0; i < speeds.GetSize(); ++i) {
        int nItem = m_comboSpeeds.AddString(speeds[i].pszText);
        if (nItem >= 0) m_comboSpeeds.SetItemData(nItem, speeds[i].dwSpeed);
    }
    FitDropDown(m_comboSpeeds);
    // Keeps the speed loaded or chosen before if this recorder and medium offer it. Otherwise the
    // first entry is taken and OnSpeedChanged overwrites m_dwSpeed with it; an empty list leaves
    // m_dwSpeed alone.
    if (SelectByData(m_comboSpeeds, m_dwSpeed) < 0 && m_comboSpeeds.GetCount() > 0) m_comboSpeeds.SetCurSel(0);
    OnSpeedChanged();
}

void CDiscPage::OnRecorderChanged() {
    int nItem = m_comboRecorders.GetCurSel();
    if (nItem < 0) return;
    int nRecorder = (int)m_comboRecorders.GetItemData(nItem);
    // The same recorder needs no new query once speeds are listed. With an empty list it goes on,
    // so the first fill gets its speeds even when the recorder equals the default.
    if (nRecorder == m_nRecorder && m_comboSpeeds.GetCount() > 0) return;
    m_nRecorder = nRecorder;
    // Setting the same timer ID again restarts the wait: stepping quickly from recorder 1 over 2
    // to 3 queries the drive for 3 only. OnTimer kills the timer, which would otherwise repeat.
    SetTimer(TIMER_FILL_SPEEDS, 200, NULL);
}

void CDiscPage::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == TIMER_FILL_SPEEDS) {
        KillTimer(TIMER_FILL_SPEEDS);
        FillSpeeds();
        return;
    }
    Default();
}

void CDiscPage::OnSpeedChanged() {
    int nItem = m_comboSpeeds.GetCurSel();
    if (nItem < 0) return;
    m_dwSpeed = (DWORD)m_comboSpeeds.GetItemData(nItem);
    if (!m_bListsNeedFilling) MarkSettingsModified();
}

void CDiscPage::OnTypeChanged() {
    int nItem = m_comboTypes.GetCurSel();
    if (nItem < 0) return;
    m_nDiscType = (int)m_comboTypes.GetItemData(nItem);
    if (!m_bListsNeedFilling) MarkSettingsModified();
}

void CDiscPage::OnNtsc() { m_nTvStandard = DISC_STANDARD_NTSC; }

void CDiscPage::OnPal() { m_nTvStandard = DISC_STANDARD_PAL; }

void CDiscPage::OnAuto() { m_nTvStandard = DISC_STANDARD_AUTO; }

void CDiscPage::OnBrowseBuffer() {
    CString strTitle;
    strTitle.LoadString(IDS_DISC_CHOOSE_BUFFER);
    CFolderPicker picker(m_strBufferFolder, 0, AfxGetMainWnd(), strTitle);
    if (picker.DoModal() != IDOK) return;
    m_strBufferFolder = picker.GetPath();
    m_editBuffer.SetWindowText(m_strBufferFolder);
    MarkSettingsModified();
}

void CDiscPage::OnBrowseBackground() {
    CString strTitle;
    strTitle.LoadString(IDS_DISC_CHOOSE_BACKGROUND);
    CFileDialog dlg(TRUE, NULL, NULL, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                    "Image File(*.bmp;*.jpg;*.jpeg;)|*.bmp;*.jpg;*.jpeg|", this);
    // The dialog structure keeps only the pointer, so strTitle must outlive DoModal.
    dlg.m_ofn.lpstrTitle = strTitle;
    if (dlg.DoModal() != IDOK) return;
    m_strBackground = dlg.GetPathName();
    m_editBackground.SetWindowText(m_strBackground);
    MarkSettingsModified();
}

void CDiscPage::LoadFromJob() {
    if (m_pJob == NULL || m_hWnd == NULL) return;
    DWORD adwSpeeds[4];
    m_pJob->GetSpeeds(adwSpeeds);
    // The page knows one speed: it takes the first of the job's four, and SaveToJob writes it to
    // all four.
    m_dwSpeed = adwSpeeds[0];
    m_strLabel = m_pJob->GetVolumeLabel();
    char szFolder[MAX_PATH] = "";
    if (m_pJob->GetTempFolder(szFolder, MAX_PATH) == 0) m_strBufferFolder = szFolder;
    m_nDiscType = m_pJob->GetDiscType();
    m_nTvStandard = m_pJob->GetTvStandard();
    // On the first load the speed list is still empty because its timer has not fired, so nothing
    // is selected here; FillSpeeds later looks for the m_dwSpeed set above.
    SelectByData(m_comboSpeeds, m_dwSpeed);
    SelectByData(m_comboTypes, (DWORD_PTR)m_nDiscType);
    SetCheck(IDC_DISC_NTSC, m_nTvStandard == DISC_STANDARD_NTSC);
    SetCheck(IDC_DISC_PAL, m_nTvStandard == DISC_STANDARD_PAL);
    SetCheck(IDC_DISC_AUTO, m_nTvStandard != DISC_STANDARD_NTSC && m_nTvStandard != DISC_STANDARD_PAL);
    for (int nID : {IDC_DISC_TYPES, IDC_DISC_NTSC, IDC_DISC_PAL, IDC_DISC_AUTO}) EnableControl(nID, m_bTypeMayChange);
    SetCheck(IDC_DISC_BURN, m_pJob->GetBurnAfterAuthoring());
    SetCheck(IDC_DISC_MENU, m_pJob->GetMenuMode());
    SetDlgItemText(IDC_DISC_LABEL, m_strLabel);
    m_editBuffer.SetWindowText(m_strBufferFolder);
    m_editBackground.SetWindowText(m_strBackground);
}

void CDiscPage::SaveToJob() {
    if (m_pJob == NULL || m_hWnd == NULL) return;
    // Fetches the typed label; the list choices and TV standard are already in their members.
    UpdateData(TRUE);
    m_pJob->SetVolumeLabel(m_strLabel);
    m_pJob->SetTempFolder(m_strBufferFolder);
    CString strWork = m_strBufferFolder;
    // The empty test must come first, since the last character's index would be -1. "D:\Temp"
    // gains a backslash and "C:\" does not; both then get the work folder's name and a closing
    // backslash.
    if (strWork.IsEmpty() || strWork[strWork.GetLength() - 1] != '\\') strWork += '\\';
    strWork += DISC_WORK_FOLDER_NAME "\\";
    m_pJob->SetWorkFolder(strWork);
    m_pJob->SetDiscType((BYTE)m_nDiscType);
    m_pJob->SetRecorderIndex(m_nRecorder);
    DWORD adwSpeeds[4] = {m_dwSpeed, m_dwSpeed, m_dwSpeed, m_dwSpeed};
    m_pJob->SetSpeeds(adwSpeeds);
    m_pJob->SetTvStandard((BYTE)m_nTvStandard);
    m_pJob->SetBurnAfterAuthoring(IsChecked(IDC_DISC_BURN));
    m_pJob->SetMenuMode(IsChecked(IDC_DISC_MENU));
}
