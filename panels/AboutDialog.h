// The About box (template 100): product and information lines, a link to
// the maker's web site and one that starts a support e-mail.
#pragma once
#include "KitFramework.h"
#include "Hyperlink.h"

class CAboutDialog : public CDialog {
public:
    enum { IDD = 100 };
    explicit CAboutDialog(CWnd* pParent = NULL);

    BOOL OnInitDialog() override;

    // Empty texts leave the template's own.
    CString m_strProduct, m_strInformation, m_strCaption;
    CString m_strWebText, m_strMailText, m_strWebTarget, m_strMailTarget;
    CHyperlinkStatic m_lnkWeb, m_lnkMail;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
