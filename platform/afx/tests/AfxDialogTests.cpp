// Dialogs: modal data exchange and validation, the modeless
// PreTranslateMessage chain with the frame's accelerators, the focus on a
// control the keys reach (pages hidden meanwhile, a button enabled late).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "AfxTestRes.h"
#include "AfxTestUtil.h"
#include "AfxWin.h"

using afxtest::CMessageBoxAnswerer;
using afxtest::PumpPending;
using afxtest::PumpUntil;

namespace {
const UINT WM_TEST_STEP = WM_APP + 10;

class CDataDlg : public CDialog {
public:
    CDataDlg() : CDialog(IDD_TEST_DDX) {}
    CString m_strName = "视频";
    int m_nCount = 7;
    double m_dRate = 2.5;
    int m_nFlag = 1;
    int m_nRadio = 2;
    int m_nKind = 1;
    CEdit m_editName;
    // What the controls showed after OnInitDialog, and the script to run then.
    CString m_strShownName, m_strShownCount, m_strShownRate;
    int m_nShownFlag = -1, m_nShownR3 = -1, m_nShownKind = -1;
    std::function<void(CDataDlg*)> m_script;

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Control(pDX, IDC_NAME, m_editName);
        DDX_Text(pDX, IDC_NAME, m_strName);
        DDV_MaxChars(pDX, m_strName, 8);
        DDX_Text(pDX, IDC_COUNT, m_nCount);
        DDV_MinMaxInt(pDX, m_nCount, 0, 120);
        DDX_Text(pDX, IDC_RATE, m_dRate);
        DDV_MinMaxDouble(pDX, m_dRate, 0, 1e19);
        DDX_Check(pDX, IDC_FLAG, m_nFlag);
        DDX_Radio(pDX, IDC_R1, m_nRadio);
        DDX_CBIndex(pDX, IDC_KIND, m_nKind);
    }
    BOOL OnInitDialog() override {
        CComboBox* pKind = (CComboBox*)GetDlgItem(IDC_KIND);
        pKind->AddString("甲");
        pKind->AddString("乙");
        CDialog::OnInitDialog();
        GetDlgItemText(IDC_NAME, m_strShownName);
        GetDlgItemText(IDC_COUNT, m_strShownCount);
        GetDlgItemText(IDC_RATE, m_strShownRate);
        m_nShownFlag = IsDlgButtonChecked(IDC_FLAG);
        m_nShownR3 = IsDlgButtonChecked(IDC_R3);
        m_nShownKind = (int)SendDlgItemMessage(IDC_KIND, CB_GETCURSEL);
        PostMessage(WM_TEST_STEP);
        return TRUE;
    }
    afx_msg LRESULT OnStep(WPARAM, LPARAM) {
        if (m_script) m_script(this);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDataDlg, CDialog)
    ON_MESSAGE(WM_TEST_STEP, OnStep)
END_MESSAGE_MAP()
}  // namespace

TEST(DialogTest, ModalExchangesDataBothWays) {
    CDataDlg dlg;
    dlg.m_script = [](CDataDlg* p) {
        p->SetDlgItemText(IDC_NAME, "新闻频道");
        p->SetDlgItemText(IDC_COUNT, " 99 ");
        p->SetDlgItemText(IDC_RATE, "1.25e3");
        p->CheckDlgButton(IDC_FLAG, 0);
        p->CheckRadioButton(IDC_R1, IDC_R3, IDC_R1);
        p->SendDlgItemMessage(IDC_KIND, CB_SETCURSEL, 0);
        p->PostMessage(WM_COMMAND, IDOK);
    };
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_STREQ("视频", (LPCSTR)dlg.m_strShownName);
    EXPECT_STREQ("7", (LPCSTR)dlg.m_strShownCount);
    EXPECT_STREQ("2.5", (LPCSTR)dlg.m_strShownRate);
    EXPECT_EQ(1, dlg.m_nShownFlag);
    EXPECT_EQ(1, dlg.m_nShownR3);
    EXPECT_EQ(1, dlg.m_nShownKind);
    EXPECT_STREQ("新闻频道", (LPCSTR)dlg.m_strName);
    EXPECT_EQ(99, dlg.m_nCount);
    EXPECT_EQ(1250.0, dlg.m_dRate);
    EXPECT_EQ(0, dlg.m_nFlag);
    EXPECT_EQ(0, dlg.m_nRadio);
    EXPECT_EQ(0, dlg.m_nKind);
    EXPECT_EQ(NULL, dlg.m_hWnd);
    EXPECT_EQ(NULL, dlg.m_editName.m_hWnd);  // the subclassed control went with the dialog
}

TEST(DialogTest, ValidationFailureKeepsTheDialogOpen) {
    struct Case {
        const char* pszControlText;
        int nControl;
        const char* pszMessage;
    } cases[] = {
        {"121", IDC_COUNT, "请输入一个介于 0 和 120 之间的整数。"},
        {"12a", IDC_COUNT, "请输入一个整数。"},
        {"-1", IDC_RATE, "请输入一个介于 0 和 1e+19 之间的数字。"},
        {"一二三四五", IDC_NAME, "请输入不超过 8 个字符。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszControlText);
        CDataDlg dlg;
        std::string boxText;
        BOOL bStillOpen = FALSE, bFocusOnControl = FALSE;
        dlg.m_script = [&](CDataDlg* p) {
            p->SetDlgItemText(c.nControl, c.pszControlText);
            CMessageBoxAnswerer answer;
            p->SendMessage(WM_COMMAND, IDOK);  // OnOK: the box runs inside, answered by the other thread
            boxText = answer.Text();
            bStillOpen = ::IsWindow(p->m_hWnd) && p->ContinueModal();
            bFocusOnControl = ::GetFocus() == ::GetDlgItem(p->m_hWnd, c.nControl);
            p->PostMessage(WM_COMMAND, IDCANCEL);
        };
        EXPECT_EQ(IDCANCEL, dlg.DoModal());
        EXPECT_EQ(c.pszMessage, boxText);
        EXPECT_TRUE(bStillOpen);
        EXPECT_TRUE(bFocusOnControl);
    }
}

// A modal dialog opens centred on its owner (the template would put it at
// the owner's top left corner); a modeless one stays where its template
// puts it.
TEST(DialogTest, ModalDialogIsCentredOnItsOwner) {
    HWND hOwner = ::CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, 120, 90, 700, 500, NULL, NULL,
                                    NULL, NULL);
    ASSERT_TRUE(hOwner != NULL);
    PumpPending();
    CRect rcShown;
    CDataDlg dlg;
    dlg.m_pParentWnd = CWnd::FromHandle(hOwner);
    dlg.m_script = [&](CDataDlg* p) {
        p->GetWindowRect(&rcShown);
        p->PostMessage(WM_COMMAND, IDCANCEL);
    };
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_NEAR(120 + 700 / 2, rcShown.CenterPoint().x, 1);
    EXPECT_NEAR(90 + 500 / 2, rcShown.CenterPoint().y, 1);

    CDataDlg modeless;
    ASSERT_TRUE(modeless.Create(IDD_TEST_DDX, CWnd::FromHandle(hOwner)));
    CRect rcModeless;
    modeless.GetWindowRect(&rcModeless);
    EXPECT_NE(rcShown.TopLeft(), rcModeless.TopLeft()) << "a modeless dialog is not moved";
    modeless.DestroyWindow();
    ::DestroyWindow(hOwner);
}

// ------------------------------------------------------- modeless + frame

namespace {
class CKeyFrame : public CFrameWnd {
public:
    int m_nCmdA = 0;

protected:
    afx_msg void OnCmdA() { ++m_nCmdA; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CKeyFrame, CFrameWnd)
    ON_COMMAND(ID_CMD_A, OnCmdA)
END_MESSAGE_MAP()

class CToolDlg : public CDialog {
public:
    int m_nPreTranslated = 0;
    BOOL PreTranslateMessage(MSG* pMsg) override {
        if (pMsg->message == WM_KEYDOWN) ++m_nPreTranslated;
        return CDialog::PreTranslateMessage(pMsg);
    }
    void OnCancel() override { DestroyWindow(); }
};

void PostKey(HWND hWnd, UINT vk) {
    ::PostMessageA(hWnd, WM_KEYDOWN, vk, 1);
    ::PostMessageA(hWnd, WM_KEYUP, vk, 0xC0000001);
}
}  // namespace

TEST(DialogTest, ModelessDialogKeysGoThroughThePreTranslateChain) {
    CKeyFrame* pFrame = new CKeyFrame;
    ASSERT_TRUE(pFrame->LoadFrame(IDR_TEST_FRAME, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    ASSERT_NE((HACCEL)NULL, pFrame->GetDefaultAccelerator());
    CString title;
    pFrame->GetWindowText(title);
    EXPECT_STREQ("测试框架", (LPCSTR)title);
    CToolDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST_MODELESS, pFrame));
    EXPECT_EQ(pFrame->m_hWnd, ::GetWindow(dlg.m_hWnd, GW_OWNER));
    HWND hFirst = ::GetDlgItem(dlg.m_hWnd, IDC_FIRST_EDIT), hSecond = ::GetDlgItem(dlg.m_hWnd, IDC_SECOND_EDIT);
    ::SetForegroundWindow(dlg.m_hWnd);
    ::SetFocus(hFirst);
    ASSERT_EQ(hFirst, ::GetFocus());

    PostKey(hFirst, VK_TAB);  // the dialog manager moves the focus
    ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == hSecond; }));
    EXPECT_GE(dlg.m_nPreTranslated, 1);

    PostKey(hSecond, VK_F5);  // the owner frame's accelerator
    ASSERT_TRUE(PumpUntil([&] { return pFrame->m_nCmdA == 1; }));

    PostKey(hSecond, VK_ESCAPE);  // IDCANCEL: our OnCancel destroys the dialog
    ASSERT_TRUE(PumpUntil([&] { return dlg.m_hWnd == NULL; }));
    pFrame->DestroyWindow();  // deletes itself
    PumpPending();
}

// ------------------------------------------------------------ the focus

namespace {
class CBoxDlg : public CDialog {
public:
    int m_nClicks = 0;

protected:
    afx_msg void OnBoxButton() { ++m_nClicks; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBoxDlg, CDialog)
    ON_BN_CLICKED(IDC_BOX_BUTTON, OnBoxButton)
END_MESSAGE_MAP()

// A key as the keyboard gives it: to the window with the focus when it is
// taken from the queue (the key-up after the key-down was handled).
void PressKey(UINT vk) {
    ::PostMessageA(::GetFocus(), WM_KEYDOWN, vk, 1);
    PumpPending();
    ::PostMessageA(::GetFocus(), WM_KEYUP, vk, 0xC0000001);
    PumpPending();
}
}  // namespace

// A page hidden while its dialog was in the background: the dialog manager
// would give the focus back to the control of that page, which the user
// cannot see; the dialog comes back with the focus on the page shown, and
// Tab goes round what is shown only.
TEST(DialogTest, ADialogComesBackWithTheFocusOnThePageShown) {
    CKeyFrame* pFrame = new CKeyFrame;
    ASSERT_TRUE(pFrame->LoadFrame(IDR_TEST_FRAME, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    CToolDlg sheet;
    ASSERT_TRUE(sheet.Create(IDD_TEST_SHEET, pFrame));
    CDialog pageA, pageB;
    ASSERT_TRUE(pageA.Create(IDD_TEST_PAGE_A, &sheet));
    ASSERT_TRUE(pageB.Create(IDD_TEST_PAGE_B, &sheet));
    pageA.ShowWindow(SW_SHOW);
    HWND hEditA = ::GetDlgItem(pageA.m_hWnd, IDC_PAGE_A_EDIT), hEditB = ::GetDlgItem(pageB.m_hWnd, IDC_PAGE_B_EDIT);
    HWND hOk = ::GetDlgItem(sheet.m_hWnd, IDC_SHEET_OK);
    ::SetForegroundWindow(sheet.m_hWnd);
    ::SetFocus(hEditA);
    ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == hEditA; }));

    ::SetForegroundWindow(pFrame->m_hWnd);  // the dialog in the background
    ASSERT_TRUE(PumpUntil([&] { return ::GetActiveWindow() == pFrame->m_hWnd; }));
    pageA.ShowWindow(SW_HIDE);
    pageB.ShowWindow(SW_SHOW);
    ::SetForegroundWindow(sheet.m_hWnd);
    EXPECT_TRUE(PumpUntil([&] { return ::GetFocus() == hEditB; })) << "the focus on " << ::GetFocus();

    std::vector<HWND> visited;
    for (int i = 0; i < 4; ++i) {
        PressKey(VK_TAB);
        visited.push_back(::GetFocus());
    }
    EXPECT_EQ((std::vector<HWND>{hOk, hEditB, hOk, hEditB}), visited);
    pageA.DestroyWindow();
    pageB.DestroyWindow();
    sheet.DestroyWindow();
    pFrame->DestroyWindow();
    PumpPending();
}

// A box whose only button is disabled when it comes up leaves the focus on
// a static; once the button is enabled, Space presses it.
TEST(DialogTest, AButtonEnabledLaterTakesTheKeys) {
    CKeyFrame* pFrame = new CKeyFrame;
    ASSERT_TRUE(pFrame->LoadFrame(IDR_TEST_FRAME, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    CBoxDlg box;
    ASSERT_TRUE(box.Create(IDD_TEST_BOX, pFrame));
    ::SetForegroundWindow(box.m_hWnd);
    ASSERT_TRUE(PumpUntil([&] { return ::GetActiveWindow() == box.m_hWnd; }));
    HWND hButton = ::GetDlgItem(box.m_hWnd, IDC_BOX_BUTTON);
    EXPECT_NE(hButton, ::GetFocus());
    ::EnableWindow(hButton, TRUE);
    PressKey(VK_SPACE);
    EXPECT_TRUE(PumpUntil([&] { return box.m_nClicks == 1; })) << "the focus on " << ::GetFocus();
    EXPECT_EQ(hButton, ::GetFocus());
    box.DestroyWindow();
    pFrame->DestroyWindow();
    PumpPending();
}
