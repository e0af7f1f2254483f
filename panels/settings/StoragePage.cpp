/*
 * Lets the user choose the recording disks, the folder, the reserved space and the length limit,
 * and passes them to the settings and the main frame. Edits go into m_current, while m_saved holds
 * the values last loaded or applied, to which a revert returns. OnInitDialog must fill the disk
 * combo before LoadSettings runs, because disks are stored and checked by their index in it.
 * ApplyChanges validates, copies m_current to m_saved, writes the settings and updates the frame;
 * SaveChanges validates and writes only.
 */
#include "StoragePage.h"

#include <shlwapi.h>

#include "MainFrame.h"
#include "MessageDialog.h"
#include "SettingsResource.h"

namespace {

void ShowMessage(UINT nStringID) {
    CMessageDialog box(128, FALSE, AfxGetMainWnd());
    box.SetTextId(nStringID);
    box.DoModal();
}
}  // namespace

// Windows sends EN_CHANGE also when the program sets an edit's text, so OnEditChange looks at
// m_bShowingValues to tell the user's typing from the page's own writing.
BEGIN_MESSAGE_MAP(CStoragePage, CSettingsPage)
    ON_BN_CLICKED(IDC_STO_FULL_NEXT, OnFullNext)
    ON_BN_CLICKED(IDC_STO_FULL_STOP, OnFullStop)
    ON_BN_CLICKED(IDC_STO_MAX_NEXT, OnMaxNext)
    ON_BN_CLICKED(IDC_STO_MAX_STOP, OnMaxStop)
    ON_EN_CHANGE(IDC_STO_RESERVED, OnEditChange)
    ON_EN_CHANGE(IDC_STO_FOLDER, OnEditChange)
    ON_EN_CHANGE(IDC_STO_MAX_LENGTH, OnEditChange)
    ON_CBN_CLOSEUP(IDC_STO_VALID_DISKS, OnDisksCloseUp)
END_MESSAGE_MAP()

CStoragePage::CStoragePage(CWnd* pParent)
    : CSettingsPage(IDD_PAGE_STORAGE, pParent), m_nCheckedDisks(0), m_bShowingValues(FALSE) {}

void CStoragePage::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_STO_VALID_DISKS, m_comboDisks);
    DDX_Text(pDX, IDC_STO_RESERVED, m_current.nReservedMB);
    DDX_Text(pDX, IDC_STO_FOLDER, m_current.strFolder);
    DDX_Text(pDX, IDC_STO_MAX_LENGTH, m_current.nMaxLength);
    // Has to follow the DDX_Text of the same field. The field is already filled by then, so 130 is
    // stored before it is reported. 0 passes here and is refused only in Validate.
    DDV_MinMaxInt(pDX, m_current.nMaxLength, 0, 120);
}

// Reads the form that BuildValidDisks writes. Order and duplicates are kept, while empty parts and
// indexes outside the disk count are dropped: "0&2&7" with three disks gives 0 and 2. NULL counts
// as empty text.
std::vector<int> CStoragePage::ParseDiskIndexes(const char* pszText, int nDiskCount) {
    std::vector<int> indexes;
    CString strText = pszText != NULL ? pszText : "";
    int nStart = 0;
    while (nStart < strText.GetLength()) {
        int nAmp = strText.Find('&', nStart);
        CString strPart = strText.Mid(nStart, nAmp < 0 ? strText.GetLength() - nStart : nAmp - nStart);
        if (!strPart.IsEmpty()) {
            int n = ::StrToIntA(strPart);
            if (n >= 0 && n < nDiskCount) indexes.push_back(n);
        }
        if (nAmp < 0) break;
        nStart = nAmp + 1;
    }
    return indexes;
}

// The product is taken in 64 bits because an int would overflow above 21,474,836 MB. The result is
// cut, not rounded: 1 of 3 gives 33. A disk reporting no size gives 0 instead of a division by
// zero.
int CStoragePage::FreePercent(int nFreeMB, int nTotalMB) {
    return nTotalMB > 0 ? (int)((__int64)nFreeMB * 100 / nTotalMB) : 0;
}

BOOL CStoragePage::OnInitDialog() {
    m_bShowingValues = TRUE;  // the first values the edits take are the page's own
    // Attaches m_comboDisks through DoDataExchange, so it must come before the combo is filled
    // below.
    CSettingsPage::OnInitDialog();
    m_bShowingValues = FALSE;
    CListCtrl* pList = (CListCtrl*)GetDlgItem(IDC_STO_DISKS);
    HWND hList = pList->GetSafeHwnd();
    ListView_SetExtendedListViewStyleEx(hList, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_FLATSB,
                                        LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_FLATSB);
    ListView_SetTextBkColor(hList, c_crList);
    ListView_SetBkColor(hList, c_crList);
    const struct {
        UINT nID;
        int nWidth;
    } c_columns[] = {{IDS_DISK_COLUMN_DISK, 110}, {IDS_DISK_COLUMN_FREE, 135}, {IDS_DISK_COLUMN_TOTAL, 135},
                     {IDS_DISK_COLUMN_RATIO, 110}};
    // The count of 4 is repeated in FillList's cells; a new column has to be added in both places.
    for (int i = 0; i < 4; ++i) {
        CString strTitle;
        strTitle.LoadString(c_columns[i].nID);
        LVCOLUMNA col = {};
        col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        col.fmt = LVCFMT_CENTER;
        col.cx = c_columns[i].nWidth;
        col.pszText = (LPSTR)(LPCSTR)strTitle;
        ::SendMessageA(hList, LVM_INSERTCOLUMNA, i, (LPARAM)&col);
    }
    CDiskList& disks = m_diskMonitor.GetDiskList();
    // Added in disk list order, since the same index serves the combo's checks, the stored
    // ValidDisk text and the disk list.
    for (int i = 0; i < disks.GetCount(); ++i) m_comboDisks.AddString(disks.GetAt(i)->m_strRoot);
    FillList();
    return TRUE;
}

void CStoragePage::FillList() {
    HWND hList = ::GetDlgItem(m_hWnd, IDC_STO_DISKS);
    ListView_DeleteAllItems(hList);
    CDiskList& disks = m_diskMonitor.GetDiskList();
    for (int i = 0; i < disks.GetCount(); ++i) {
        CDiskInfo* pDisk = disks.GetAt(i);
        CString strCells[4];
        strCells[0] = pDisk->m_strRoot;
        strCells[1].Format("%d MB", pDisk->m_nFreeMB);
        strCells[2].Format("%d MB", pDisk->m_nTotalMB);
        strCells[3].Format("%d%%", FreePercent(pDisk->m_nFreeMB, pDisk->m_nTotalMB));
        LVITEMA item = {};
        item.mask = LVIF_TEXT;
        item.iItem = i;
        item.pszText = (LPSTR)(LPCSTR)strCells[0];
        ::SendMessageA(hList, LVM_INSERTITEMA, 0, (LPARAM)&item);
        for (int c = 1; c < 4; ++c) {
            item.iSubItem = c;
            item.pszText = (LPSTR)(LPCSTR)strCells[c];
            ::SendMessageA(hList, LVM_SETITEMTEXTA, i, (LPARAM)&item);
        }
    }
}

void CStoragePage::RefreshDiskList() {
    // Only the list view is filled again; the combo and its checks stay as they are.
    m_diskMonitor.GetDiskList().RefreshAll();
    FillList();
}

// ------------------------------------------------------------- disk combo

CString CStoragePage::BuildValidDisks() {
    CString strText;
    for (int i = 0; i < m_comboDisks.GetCount(); ++i) {
        if (!m_comboDisks.IsItemChecked(i)) continue;
        CString strIndex;
        strIndex.Format("%d&", i);
        strText += strIndex;
    }
    // Takes off the last separator: disks 0 and 2 give "0&2&" and then "0&2". With nothing checked
    // the text stays empty.
    if (!strText.IsEmpty()) strText = strText.Left(strText.GetLength() - 1);
    return strText;
}

void CStoragePage::CheckDisks(const CString& strValidDisks) {
    // Only sets checks and never clears one, so a caller that wants exactly these disks must clear
    // the others first.
    for (int n : ParseDiskIndexes(strValidDisks, m_comboDisks.GetCount())) m_comboDisks.SetItemChecked(n, TRUE);
}

// The current disk is the first checked one, by its index in the disk list
// (the index ValidDisk and the disk status bar use).
// The disk status bar shows the disk chosen.
void CStoragePage::ChooseCurrentDisk() {
    // With no disk checked, the current disk and the status bar stay as they were.
    for (int i = 0; i < m_comboDisks.GetCount(); ++i)
        if (m_comboDisks.IsItemChecked(i)) {
            m_current.nDisk = i;
            ShowDiskOnStatusBar(i);
            return;
        }
}

void CStoragePage::ShowDiskOnStatusBar(int nDisk) {
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame != NULL && pFrame->m_diskStatusBar.GetSafeHwnd() != NULL) pFrame->m_diskStatusBar.ShowDiskInfo(nDisk);
}

int CStoragePage::CountChecked() {
    m_nCheckedDisks = 0;
    for (int i = 0; i < m_comboDisks.GetCount(); ++i)
        if (m_comboDisks.IsItemChecked(i)) ++m_nCheckedDisks;
    return m_nCheckedDisks;
}

// --------------------------------------------------------------- loading

void CStoragePage::ShowRadios(const Values& v) {
    SetCheck(IDC_STO_MAX_STOP, v.bStopAtMaxLength);
    SetCheck(IDC_STO_MAX_NEXT, !v.bStopAtMaxLength);
    SetCheck(IDC_STO_FULL_STOP, v.bStopWhenFull);
    SetCheck(IDC_STO_FULL_NEXT, !v.bStopWhenFull);
}

void CStoragePage::LoadSettings() {
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame == NULL) return;
    // The frame's reading: a number as written, unless its use would wrap.
    m_current.nMaxLength = m_saved.nMaxLength = pFrame->ReadSettingInt("Disk", "MaxLength");
    m_current.nReservedMB = m_saved.nReservedMB = pFrame->ReadSettingInt("Disk", "ReservedSpace");
    m_current.bStopAtMaxLength = m_saved.bStopAtMaxLength = pFrame->ReadSettingInt("Disk", "MaxStop") == 1;
    m_current.bStopWhenFull = m_saved.bStopWhenFull = pFrame->ReadSettingInt("Disk", "NoSpaceStop") == 1;
    ShowRadios(m_current);
    m_current.strValidDisks = m_saved.strValidDisks = pFrame->ReadSettingString("Disk", "ValidDisk");
    // No stored list means that every disk is used: with three disks the text becomes "0&1&2" and
    // disk 0 the current one. Both copies take this, but nothing is written to the settings yet.
    if (m_current.strValidDisks.IsEmpty()) {
        m_comboDisks.SetAllChecked(TRUE);
        m_current.strValidDisks = m_saved.strValidDisks = BuildValidDisks();
        ChooseCurrentDisk();
        m_saved.nDisk = m_current.nDisk;
    } else {
        CheckDisks(m_current.strValidDisks);
    }
    CString strDisk = pFrame->ReadSettingString("Disk", "nDisk");
    // Read as text first, since a number alone could not tell a missing entry from disk 0.
    if (!strDisk.IsEmpty()) m_current.nDisk = m_saved.nDisk = pFrame->ReadSettingInt("Disk", "nDisk");
    m_saved.strFolder = pFrame->ReadSettingString("Disk", "strFolder");
    // m_saved keeps an empty folder as read, and only m_current gets the default, which is why
    // RevertChanges has to supply it again.
    m_current.strFolder = m_saved.strFolder.IsEmpty() ? CString("Video") : m_saved.strFolder;
    ShowValues();
}

// The current values into the edits; the change notices that brings are
// the page's own.
void CStoragePage::ShowValues() {
    m_bShowingValues = TRUE;
    // The change notices arrive during this call, so the flag can drop as soon as it returns.
    UpdateData(FALSE);
    m_bShowingValues = FALSE;
}

// ------------------------------------------------------- apply and revert

BOOL CStoragePage::Validate(int nMaxReservedMB) {
    // The edits as they are now; what is wrong is said by the page's message.
    BOOL bReserved = FALSE, bLength = FALSE;
    // Read without UpdateData, so MFC's own message boxes do not appear. Blank or non-numeric text
    // counts as 0, which the test below refuses.
    m_current.nReservedMB = (int)GetDlgItemInt(IDC_STO_RESERVED, &bReserved, TRUE);
    m_current.nMaxLength = (int)GetDlgItemInt(IDC_STO_MAX_LENGTH, &bLength, TRUE);
    GetDlgItemText(IDC_STO_FOLDER, m_current.strFolder);
    if (!bReserved) m_current.nReservedMB = 0;
    if (!bLength) m_current.nMaxLength = 0;
    // The upper limit is exclusive, and 0 or less means none: with 1000, a reserve of 999 passes
    // and 1000 fails. On failure the edits return to the saved values and the callers stop before
    // writing anything.
    BOOL bValid = m_current.nReservedMB > 0 && m_current.nMaxLength >= 1 && m_current.nMaxLength <= 120 &&
                  (nMaxReservedMB <= 0 || m_current.nReservedMB < nMaxReservedMB);
    if (!bValid) {
        ShowMessage(IDS_BAD_PARAMETERS);
        RestoreEdits();
    }
    return bValid;
}

void CStoragePage::RestoreEdits() {
    m_current.nReservedMB = m_saved.nReservedMB;
    m_current.nMaxLength = m_saved.nMaxLength;
    m_current.strFolder = m_saved.strFolder;
    ShowValues();
}

void CStoragePage::WriteSection(const Values& v) {
    CMainFrame* pFrame = SettingsFrame();
    pFrame->WriteDefaultSettingsIfMissing();
    pFrame->WriteSettingInt("Disk", "MaxLength", v.nMaxLength);
    pFrame->WriteSettingInt("Disk", "ReservedSpace", v.nReservedMB);
    pFrame->WriteSettingInt("Disk", "MaxStop", v.bStopAtMaxLength ? 1 : 0);
    pFrame->WriteSettingInt("Disk", "NoSpaceStop", v.bStopWhenFull ? 1 : 0);
    pFrame->WriteSettingInt("Disk", "nDisk", v.nDisk);
    pFrame->WriteSettingString("Disk", "ValidDisk", v.strValidDisks);
    pFrame->WriteSettingString("Disk", "strFolder", v.strFolder.IsEmpty() ? CString("Video") : v.strFolder);
}

void CStoragePage::ApplyChanges() {
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame == NULL || pFrame->m_bTimeShifting) return;
    if (!Validate(0)) return;
    m_current.strValidDisks = BuildValidDisks();
    ChooseCurrentDisk();
    CountChecked();
    // Taken after the disks are gathered, and before ApplyRecordFolder, which reads m_saved.
    m_saved = m_current;
    if (m_saved.strFolder.IsEmpty()) m_saved.strFolder = "Video";
    pFrame->m_strValidDisks = m_saved.strValidDisks;
    // The folder is not moved when the engine reports a recording state other than zero; the frame
    // is left a pending flag instead.
    if (!Export_Zol_GetRecordState(pFrame->m_pCaptureEngine, pFrame->m_nSource))
        ApplyRecordFolder();
    else
        pFrame->m_bRecordFolderPending = TRUE;
    WriteSection(m_saved);
    // The page stores when to stop, the frame when to carry on, so both flags are inverted.
    pFrame->m_bSwitchDiskWhenFull = !m_saved.bStopWhenFull;
    pFrame->m_bSplitAtMaxLength = !m_saved.bStopAtMaxLength;
    // Minutes to milliseconds: the longest length Validate lets through, 120, gives 7,200,000,
    // well within an int.
    pFrame->m_nSegmentMs = m_saved.nMaxLength * 60000;
    pFrame->m_nReservedSpaceMB = m_saved.nReservedMB;
    pFrame->m_strDiskFolder = m_saved.strFolder;
}

void CStoragePage::SaveChanges() {
    if (!Validate(1000)) return;
    m_current.strValidDisks = BuildValidDisks();
    ChooseCurrentDisk();
    CountChecked();
    // Writes m_current but leaves m_saved and the frame alone, so a later RevertChanges still goes
    // back to the earlier values.
    WriteSection(m_current);
}

void CStoragePage::RevertChanges() {
    ShowRadios(m_saved);
    m_current.bStopAtMaxLength = m_saved.bStopAtMaxLength;
    m_current.bStopWhenFull = m_saved.bStopWhenFull;
    // CheckDisks only adds checks, so the user's own have to go first.
    m_comboDisks.SetAllChecked(FALSE);
    CheckDisks(m_saved.strValidDisks);
    m_current.strValidDisks = m_saved.strValidDisks;
    m_current.nDisk = m_saved.nDisk;
    ShowDiskOnStatusBar(m_saved.nDisk);
    RestoreEdits();
    // Comes after RestoreEdits, which copies the saved folder and may bring back an empty one.
    if (m_current.strFolder.IsEmpty()) {
        m_current.strFolder = "Video";
        ShowValues();
    }
}

// The record folder moves to the first valid disk: the frame, the disk
// status bar, the schedule item page and the media browser follow.
void CStoragePage::ApplyRecordFolder() {
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame == NULL || m_saved.strValidDisks.IsEmpty()) return;
    CDiskList& disks = m_diskMonitor.GetDiskList();
    std::vector<int> indexes = ParseDiskIndexes(m_saved.strValidDisks, disks.GetCount());
    // The first valid disk gives the drive, so root "D:\" and folder "Video" make "D:\Video". If
    // no index fits the present disks, the drive of the settings file is used.
    CString strRoot = indexes.empty() ? pFrame->GetSettingsFilePath().Left(3) : disks.GetAt(indexes[0])->m_strRoot.Left(3);
    CString strFolder = strRoot + m_saved.strFolder;
    pFrame->m_strRecordFolder = strFolder;
    ::CreateDirectoryA(strFolder, NULL);
    CDiskList& frameDisks = pFrame->m_diskMonitor.GetDiskList();
    frameDisks.RefreshAll();
    const CDiskInfo* pRecordDisk = frameDisks.GetAt(pFrame->GetRecordDiskIndex());
    pFrame->m_nRecordDiskFreeMB = pRecordDisk != NULL ? pRecordDisk->m_nFreeMB : 0;
    pFrame->SelectDiskForPath(strFolder);
    CScheduleItemPage& itemPage = pFrame->m_settingsDialog.m_scheduleItemPage;
    if (itemPage.GetSafeHwnd() != NULL) itemPage.SetFilePath(strFolder);
    pFrame->WriteSettingString("ShowPic", "VideoDirectory", strFolder);
    // Set even when the item page has no window, and in both copies, so that its saved folder
    // matches the new one.
    itemPage.m_current.strFolder = itemPage.m_saved.strFolder = strFolder;
    // Written before the media folders are read again: the record folder
    // they read is the new one.
    pFrame->WriteSettingString("Format 0", "File", strFolder);
    pFrame->LoadMediaFolders();
}

// ---------------------------------------------------------------- handlers

void CStoragePage::OnFullNext() {
    // The four radio handlers change m_current only; the frame's flags follow in ApplyChanges.
    m_current.bStopWhenFull = FALSE;
    MarkSettingsModified();
}

void CStoragePage::OnFullStop() {
    m_current.bStopWhenFull = TRUE;
    MarkSettingsModified();
}

void CStoragePage::OnMaxNext() {
    m_current.bStopAtMaxLength = FALSE;
    MarkSettingsModified();
}

void CStoragePage::OnMaxStop() {
    m_current.bStopAtMaxLength = TRUE;
    MarkSettingsModified();
}

void CStoragePage::OnEditChange() {
    // A change of the user's goes through the data exchange, from the edits
    // and back: a length outside 0..120 is reported by its range check.
    if (!m_bShowingValues) {
        UpdateData(TRUE);
        // Writing back shows numbers as they were read, so "007" becomes "7". The flag set in
        // ShowValues keeps the resulting notice from starting another exchange.
        ShowValues();
    }
    MarkSettingsModified();
}

void CStoragePage::OnDisksCloseUp() {
    MarkSettingsModified();
    if (CountChecked() > 0) return;
    ShowMessage(IDS_NO_DISK_CHECKED);
    CheckDisks(m_saved.strValidDisks);
    m_comboDisks.SetFocus();
    // The saved index may lie beyond the disks now listed, so it is checked against the combo's
    // count before use.
    if (m_saved.nDisk >= 0 && m_saved.nDisk < m_comboDisks.GetCount()) m_comboDisks.SetItemChecked(m_saved.nDisk, TRUE);
}
