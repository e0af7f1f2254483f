// The skinned dialog with a framed inner area under the settings dialog, and
// the base of every settings page: the operations the dialog runs on its
// buttons and page switches, the pages' shared colours and background, and
// Enter and Escape swallowed.
#pragma once

#include <initializer_list>

#include "KitFramework.h"

class CCaptionedSkinDialog : public CDialog {
public:
    CCaptionedSkinDialog(UINT nIDTemplate, CWnd* pParent);
    // Loads the background and frame-interior bitmaps and the frame's edges.
    void LoadBitmaps(UINT nBackgroundID, UINT nFrameID);
    BOOL OnInitDialog() override;

    CBitmap m_bmpBackground, m_bmpFrame, m_bmpEdgeH, m_bmpEdgeV;
    CRect m_rcFrame;  // client coordinates; empty: no frame drawn

protected:
    void DrawFrame(CDC* pDC);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};

class CSettingsPage : public CDialog {
public:
    CSettingsPage(UINT nIDTemplate, CWnd* pParent);

    virtual void SaveChanges() {}
    virtual void RevertChanges() {}
    virtual void ApplyChanges() {}
    virtual BOOL OnInitPage() { return TRUE; }
    virtual BOOL OnRefreshPage() { return TRUE; }
    virtual void OnAddItem() {}
    virtual void OnModifyItem() {}
    virtual void OnDeleteItem() {}

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    UINT m_nIDTemplate;
    CBitmap m_bmpBackground;

protected:
    // Helpers of the pages: a control by id, shown and enabled together.
    void ShowControl(int nID, BOOL bShow);
    void EnableControl(int nID, BOOL bEnable);
    void ShowAndEnable(int nID, BOOL bOn);
    BOOL IsChecked(int nID) const;
    void SetCheck(int nID, BOOL bCheck);
    int ComboSelection(int nID) const;
    int ComboSelect(int nID, int nIndex);
    CString ComboText(int nID, int nIndex) const;
    int ComboCount(int nID) const;
    // Empties a combo box and adds the items in order.
    void SetComboItems(int nID, std::initializer_list<const char*> items);

    // The background of the pages' list views.
    static constexpr COLORREF c_crList = RGB(75, 114, 140);

    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    DECLARE_MESSAGE_MAP()
};

class CMainFrame;
// The frame the pages work on: told by the frame when it loads the pages
// (its window is not the application's main window yet at that time).
CMainFrame* SettingsFrame();
void SetSettingsFrame(CMainFrame* pFrame);

// Enables the settings dialog's Apply and Discard: a page's value changed.
void MarkSettingsModified();
