/*
 * Shows the scheduled recordings as rows of a report list and starts adding, changing and deleting
 * them. Each row carries its library item's handle as item data, which ties the visible text to
 * the scheduling library. Add and Modify hand over to the item page, which reads the cells back
 * through Cell and finds conflicting rows through FindRow. Delete acts on the library directly.
 * The row accessors check for a missing list window where the page may not have been created yet.
 */
#include "ScheduleListPage.h"

#include "MainFrame.h"
#include "contracts/Quenlib.h"
#include "ScheduleRecords.h"
#include "ScheduleResource.h"
#include "SettingsDialog.h"
#include "SettingsResource.h"

namespace {
const COLORREF c_crList = RGB(75, 114, 140);
}  // namespace

BEGIN_MESSAGE_MAP(CScheduleListPage, CSettingsPage)
    ON_NOTIFY(LVN_ITEMCHANGING, IDC_SCH_LIST, OnItemChanging)
    ON_NOTIFY(LVN_KEYDOWN, IDC_SCH_LIST, OnListKeyDown)
    ON_NOTIFY(NM_DBLCLK, IDC_SCH_LIST, OnListDoubleClick)
END_MESSAGE_MAP()

CScheduleListPage::CScheduleListPage(CWnd* pParent) : CSettingsPage(IDD_PAGE_SCHEDULE_LIST, pParent) {}

void CScheduleListPage::DoDataExchange(CDataExchange* pDX) { DDX_Control(pDX, IDC_SCH_LIST, m_list); }

BOOL CScheduleListPage::OnInitDialog() {
    CSettingsPage::OnInitDialog();
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_FLATSB);
    // List and text background get the same colour, otherwise the text would stand in blocks of
    // another shade.
    m_list.SetBkColor(c_crList);
    m_list.SetTextBkColor(c_crList);
    // An entry's index becomes the column number, the same number Cell takes and AddRow uses to
    // index pCells. Moving an entry means moving the cell text as well.
    const struct {
        UINT nTitleID;
        int nWidth;
    } c_columns[SCHEDULE_COLUMN_COUNT] = {
        {IDS_SCH_COLUMN_NAME, 80},   {IDS_SCH_COLUMN_WEEKDAYS, 80}, {IDS_SCH_COLUMN_START, 130},
        {IDS_SCH_COLUMN_LENGTH, 80}, {IDS_SCH_COLUMN_SOURCE, 60},   {IDS_SCH_COLUMN_CHANNEL, 100},
        {IDS_SCH_COLUMN_FORMAT, 60}, {IDS_SCH_COLUMN_ONE_TIME, 80}, {IDS_SCH_COLUMN_SHUTDOWN, 80},
        {IDS_SCH_COLUMN_FOLDER, 120}};
    for (int i = 0; i < SCHEDULE_COLUMN_COUNT; ++i) {
        CString strTitle;
        strTitle.LoadString(c_columns[i].nTitleID);
        LVCOLUMNA col = {};
        col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        col.fmt = LVCFMT_CENTER;
        col.cx = c_columns[i].nWidth;
        col.pszText = (LPSTR)(LPCSTR)strTitle;
        ::SendMessageA(m_list.m_hWnd, LVM_INSERTCOLUMNA, i, (LPARAM)&col);
    }
    return TRUE;
}

// ------------------------------------------------------------------- rows

int CScheduleListPage::RowCount() const { return m_list.GetSafeHwnd() != NULL ? m_list.GetItemCount() : 0; }

// The buffer starts empty, so without a list window the result is an empty string. Text beyond 511
// bytes is cut off.
CString CScheduleListPage::Cell(int nRow, int nColumn) const {
    char szText[512] = "";
    LVITEMA item = {};
    item.iSubItem = nColumn;
    item.pszText = szText;
    item.cchTextMax = sizeof(szText);
    if (m_list.GetSafeHwnd() != NULL) ::SendMessageA(m_list.m_hWnd, LVM_GETITEMTEXTA, nRow, (LPARAM)&item);
    return szText;
}

// The handle is returned as stored by AddRow; NULL stands for a row outside the list.
void* CScheduleListPage::RowItem(int nRow) const {
    if (nRow < 0 || nRow >= RowCount()) return NULL;
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = nRow;
    ::SendMessageA(m_list.m_hWnd, LVM_GETITEMA, 0, (LPARAM)&item);
    return (void*)item.lParam;
}

int CScheduleListPage::FindRow(void* pItem) const {
    for (int r = 0; r < RowCount(); ++r)
        if (RowItem(r) == pItem) return r;
    return -1;
}

void CScheduleListPage::DeleteAllRows() {
    if (m_list.GetSafeHwnd() != NULL) ::SendMessageA(m_list.m_hWnd, LVM_DELETEALLITEMS, 0, 0);
}

// pCells must hold SCHEDULE_COLUMN_COUNT strings. The first goes in with the new row, the others
// follow as subitems, which need the row to exist. They use the index the insertion returned.
void CScheduleListPage::AddRow(void* pItem, const CString* pCells) {
    if (m_list.GetSafeHwnd() == NULL) return;
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = RowCount();
    item.pszText = (LPSTR)(LPCSTR)pCells[0];
    item.lParam = (LPARAM)pItem;
    const int nRow = (int)::SendMessageA(m_list.m_hWnd, LVM_INSERTITEMA, 0, (LPARAM)&item);
    for (int c = 1; c < SCHEDULE_COLUMN_COUNT; ++c) {
        LVITEMA sub = {};
        sub.iSubItem = c;
        sub.pszText = (LPSTR)(LPCSTR)pCells[c];
        ::SendMessageA(m_list.m_hWnd, LVM_SETITEMTEXTA, nRow, (LPARAM)&sub);
    }
}

void CScheduleListPage::DeleteRow(int nRow) { ::SendMessageA(m_list.m_hWnd, LVM_DELETEITEM, nRow, 0); }

int CScheduleListPage::SelectedRow() const {
    return m_list.GetSafeHwnd() != NULL ? m_list.GetNextItem(-1, LVNI_SELECTED) : -1;
}

// ------------------------------------------------------------- operations

void CScheduleListPage::ShowItemPage(BOOL bAdding, int nRow) {
    CMainFrame* pFrame = SettingsFrame();
    if (pFrame == NULL) return;
    CSettingsDialog& dlg = pFrame->m_settingsDialog;
    // Both fields are set before ShowPage, because the item page reads them in OnShowWindow to
    // decide what to load.
    dlg.m_scheduleItemPage.m_bAdding = bAdding;
    dlg.m_scheduleItemPage.m_nRow = nRow;
    CString strTitle;
    strTitle.LoadString(IDS_PAGE_SCHEDULE_ITEM);
    dlg.ShowPage(strTitle);
    for (int nID : {IDC_SET_OK, IDC_SET_APPLY, IDC_SET_DISCARD}) dlg.EnableButton(nID, FALSE);
}

void CScheduleListPage::OnAddItem() {
    // The suggested name uses the number of rows: an empty list gives "Name0", three rows give
    // "Name3".
    const int nRows = RowCount();
    ShowItemPage(TRUE, -1);
    CString strName;
    strName.Format("Name%d", nRows);
    // Set after the page is shown, since OnShowWindow writes the loaded name into the same box.
    if (CMainFrame* pFrame = SettingsFrame()) pFrame->m_settingsDialog.m_scheduleItemPage.SetName(strName);
}

void CScheduleListPage::OnModifyItem() {
    const int nRow = SelectedRow();
    if (nRow < 0 || nRow >= RowCount()) {
        MessageBox("提示：请先选择你需要修改的录像点,然后再继续修改操作！", "提示", MB_OK | MB_ICONINFORMATION);
        return;
    }
    ShowItemPage(FALSE, nRow);
}

void CScheduleListPage::OnDeleteItem() {
    const int nRow = SelectedRow();
    if (nRow < 0) {
        MessageBox("提示：请先选择要删除的记录并确认后再删除！", "提示", MB_OK | MB_ICONQUESTION);
        return;
    }
    void* pItem = RowItem(nRow);
    BOOL bHeld = FALSE;
    // Walks the library's items to see whether it still holds the row's handle, and stops at the
    // first match. Only a handle found there is passed to Timing_RemoveItem.
    for (void* p = Timing_GetFirstItem(SCHEDULE_GROUP_RECORDINGS); p != NULL && !bHeld;
         p = Timing_GetNextItem(SCHEDULE_GROUP_RECORDINGS, p))
        bHeld = p == pItem;
    if (bHeld) {
        DeleteRow(nRow);
        Timing_RemoveItem(pItem);
        return;
    }
    // The row stays: selected again and shown as it is.
    m_list.SetFocus();
    // Keeps the index within the list in case it has become shorter.
    const int nSelect = nRow >= RowCount() ? RowCount() - 1 : nRow;
    ListView_SetItemState(m_list.m_hWnd, nSelect, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ::SendMessageA(m_list.m_hWnd, LVM_REDRAWITEMS, nSelect, nSelect);
    UpdateData(FALSE);
}

// ----------------------------------------------------------- notifications

void CScheduleListPage::OnItemChanging(NMHDR*, LRESULT* pResult) {
    // The list sends this before an item changes; the zero result lets the change go ahead.
    MarkSettingsModified();
    *pResult = 0;
}

void CScheduleListPage::OnListKeyDown(NMHDR* pNMHDR, LRESULT* pResult) {
    // The Delete key takes the same path as the delete command, including its message when no row
    // is selected.
    if (((NMLVKEYDOWN*)pNMHDR)->wVKey == VK_DELETE) OnDeleteItem();
    *pResult = 0;
}

void CScheduleListPage::OnListDoubleClick(NMHDR*, LRESULT* pResult) {
    OnModifyItem();
    *pResult = 0;
}
