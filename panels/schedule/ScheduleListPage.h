// The settings page that lists the timed recordings the scheduling library
// holds (one row per item, the row's data the item's handle) and adds,
// changes and deletes them: adding and changing hand over to the schedule
// item page. The frame writes the rows (FillScheduleList).
#pragma once

#include "SettingsPage.h"

class CScheduleListPage : public CSettingsPage {
public:
    explicit CScheduleListPage(CWnd* pParent);

    void OnAddItem() override;
    void OnModifyItem() override;
    void OnDeleteItem() override;

    int RowCount() const;
    CString Cell(int nRow, int nColumn) const;
    void* RowItem(int nRow) const;
    // The row whose data is the handle, or -1.
    int FindRow(void* pItem) const;
    void DeleteAllRows();
    void AddRow(void* pItem, const CString* pCells);
    void DeleteRow(int nRow);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CListCtrl m_list;

protected:
    int SelectedRow() const;
    void ShowItemPage(BOOL bAdding, int nRow);
    afx_msg void OnItemChanging(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListKeyDown(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListDoubleClick(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};
