// The program's skinned message box, optionally counting 15 seconds down and
// then closing itself with OK (shown to the user, or silently).
#pragma once
#include "SkinButton.h"
#include "SkinStatic.h"

class CMessageDialog : public CDialog {
public:
    enum { IDD = 232 };
    CMessageDialog(UINT nIconID, BOOL bTwoButtons, CWnd* pParent = NULL);
    void SetText(const char* pszText);
    void SetTextId(UINT nStringID);
    // The message text as the label shows it now.
    CString GetShownText() const;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CSkinPushButton m_btnOK, m_btnCancel, m_btnClose;
    CStatic m_stcIcon;
    CTransparentLabel m_lblTitle, m_lblMessage;
    int m_nCountdown;
    CString m_strText;
    UINT m_nIconID;
    BOOL m_bTwoButtons;
    CString m_strCaption;
    CString m_strMode;          // "ShutDown" selects the power-off prefix
    CSkinBitmap m_bmpBackground;
    BOOL m_bShutdownCountdown;
    BOOL m_bAutoCloseCountdown;

protected:
    void OnTimer(UINT_PTR nID);
    void OnPaint();
};
