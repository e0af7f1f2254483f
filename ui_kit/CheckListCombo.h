// A drop-down list whose items carry check boxes; its text is the checked
// items joined with the user's list separator.
#pragma once
#include "KitFramework.h"

class CCheckListComboBox : public CComboBox {
public:
    CCheckListComboBox();
    ~CCheckListComboBox();
    int SetItemChecked(int nIndex, BOOL bChecked);
    BOOL IsItemChecked(int nIndex) const;
    void SetAllChecked(BOOL bChecked);
    // The checked items' texts in list order, joined.
    CString GetCheckedText();
    HWND GetListWindow() const { return m_hWndList; }

    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    static LRESULT CALLBACK CheckListProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    void ToggleItem(int nIndex);
    void RecalcText();

    HWND m_hWndList;
    CString m_strText;
    BOOL m_bTextValid;
    BOOL m_bItemHeightSet;
};
