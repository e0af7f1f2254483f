#include "AboutDialog.h"
#include "resource.h"

namespace {
// The maker's addresses.
const char kWebAddress[] = "http://www.orvanta.cn";
const char kSupportMail[] = "support@orvanta.cn";

void SetTextOrKeep(CWnd* pWnd, const CString& text) {
    if (pWnd != NULL && !text.IsEmpty()) pWnd->SetWindowText(text);
}
}  // namespace

CAboutDialog::CAboutDialog(CWnd* pParent) : CDialog(IDD, pParent) {
    m_strWebText = kWebAddress;
    m_strWebTarget = kWebAddress;
    m_strMailText = kSupportMail;
    m_strMailTarget = CString("mailto:") + kSupportMail;
}

void CAboutDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ABOUT_WEB, m_lnkWeb);
    DDX_Control(pDX, IDC_ABOUT_MAIL, m_lnkMail);
}

BOOL CAboutDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // A text left empty takes the template's.
    SetTextOrKeep(GetDlgItem(IDC_ABOUT_PRODUCT), m_strProduct);
    SetTextOrKeep(GetDlgItem(IDC_ABOUT_INFO), m_strInformation);
    SetTextOrKeep(this, m_strCaption);
    if (m_strProduct.IsEmpty()) GetDlgItemText(IDC_ABOUT_PRODUCT, m_strProduct);
    if (m_strInformation.IsEmpty()) GetDlgItemText(IDC_ABOUT_INFO, m_strInformation);
    if (m_strCaption.IsEmpty()) GetWindowText(m_strCaption);
    m_lnkWeb.SetWindowText(m_strWebText);
    m_lnkWeb.SetLink(m_strWebTarget);
    m_lnkMail.SetWindowText(m_strMailText);
    m_lnkMail.SetLink(m_strMailTarget);
    // Centred on the main window, as a framework's dialog comes up over the
    // window it belongs to, not at the template's place at the screen's top
    // left.
    CenterWindow(AfxGetMainWnd());
    return TRUE;
}
