// Document/view with a single-document template: command routing from
// frame, bar and menu through view, document and application; idle
// update-UI of bar controls and menu items; bar layout.
#include <gtest/gtest.h>

#include "AfxExt.h"
#include "AfxTestRes.h"
#include "AfxTestUtil.h"

using afxtest::PumpPending;

namespace {
const UINT IDW_TEST_BAR = AFX_IDW_CONTROLBAR_FIRST + 32;
const UINT WM_TEST_THREADMSG = WM_APP + 20;

// Who handled what, in order.
CString g_log;

class CTestApp : public CWinApp {
public:
    CTestApp() : CWinApp("框架测试") {}
    int m_nIdleCalls = 0;
    BOOL m_bQuitWhenIdle = FALSE;
    // The base class does the idle work first. Once it reports that nothing is left and
    // m_bQuitWhenIdle is set, WM_QUIT with code 3 is posted, so a test can call Run and get
    // control back after a full idle pass.
    BOOL OnIdle(LONG lCount) override {
        ++m_nIdleCalls;
        BOOL bMore = CWinApp::OnIdle(lCount);
        if (!bMore && m_bQuitWhenIdle) {
            // The flag is cleared first so that one request posts one WM_QUIT.
            m_bQuitWhenIdle = FALSE;
            ::PostQuitMessage(3);
        }
        return bMore;
    }

protected:
    // A thread message has no window and reaches the application's map directly. The log keeps its
    // wParam, so 5 gives "app:thread5;".
    afx_msg void OnThreadMessage(WPARAM wParam, LPARAM) {
        CString s;
        s.Format("app:thread%d;", (int)wParam);
        g_log += s;
    }
    afx_msg void OnCmdC() { g_log += "app:C;"; }
    afx_msg void OnCmdA() { g_log += "app:A;"; }  // never reached: the view comes first
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
    ON_THREAD_MESSAGE(WM_TEST_THREADMSG, OnThreadMessage)
    ON_COMMAND(ID_CMD_C, OnCmdC)
    ON_COMMAND(ID_CMD_A, OnCmdA)
END_MESSAGE_MAP()

CTestApp theApp;

class CTestDoc : public CDocument {
    DECLARE_DYNCREATE(CTestDoc)
public:
    // The count of living documents lets the tests prove that closing a frame deletes its
    // document. The view class keeps the same kind of count.
    static int s_nLive;
    CTestDoc() { ++s_nLive; }
    ~CTestDoc() override { --s_nLive; }

protected:
    afx_msg void OnCmdB() { g_log += "doc:B;"; }
    afx_msg void OnBarGo() { g_log += "doc:go;"; }
    DECLARE_MESSAGE_MAP()
};
int CTestDoc::s_nLive = 0;
IMPLEMENT_DYNCREATE(CTestDoc, CDocument)
BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
    ON_COMMAND(ID_CMD_B, OnCmdB)
    ON_BN_CLICKED(IDC_BAR_GO, OnBarGo)
END_MESSAGE_MAP()

class CTestView : public CView {
    DECLARE_DYNCREATE(CTestView)
public:
    static int s_nLive;
    int m_nInitialUpdates = 0;
    CTestView() { ++s_nLive; }
    ~CTestView() override { --s_nLive; }
    void OnDraw(CDC*) override {}
    void OnInitialUpdate() override {
        ++m_nInitialUpdates;
        CView::OnInitialUpdate();
    }

protected:
    afx_msg void OnCmdA() { g_log += "view:A;"; }
    DECLARE_MESSAGE_MAP()
};
int CTestView::s_nLive = 0;
IMPLEMENT_DYNCREATE(CTestView, CView)
BEGIN_MESSAGE_MAP(CTestView, CView)
    ON_COMMAND(ID_CMD_A, OnCmdA)
END_MESSAGE_MAP()

class CTestFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CTestFrame)
public:
    CDialogBar m_wndBar;
    BOOL m_bGoEnabled = TRUE;
    BOOL m_bDisableA = FALSE;
    int m_nCheck = 1;

protected:
    // The bar is created here, before the frame is first laid out for a test, and a failure of
    // either step returns -1 and cancels the frame.
    afx_msg int OnCreate(LPCREATESTRUCT lpcs) {
        if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
        if (!m_wndBar.Create(this, IDD_TEST_BAR, CBRS_TOP | WS_VISIBLE, IDW_TEST_BAR)) return -1;
        // The frame has to accept docking before a bar can be docked to it, and the bar itself
        // allows the top side only.
        EnableDocking(CBRS_ALIGN_ANY);
        m_wndBar.EnableDocking(CBRS_ALIGN_TOP);
        DockControlBar(&m_wndBar);
        return 0;
    }
    // The view handles the same command earlier in the route, so "frame:A;" in the log would mean
    // that the order is broken.
    afx_msg void OnCmdA() { g_log += "frame:A;"; }
    afx_msg void OnUpdateGo(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bGoEnabled); }
    afx_msg void OnUpdateCheck(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_nCheck); }
    // Merely having this handler would end the search for an update handler. ContinueRouting
    // passes the question on, so that the view's command handler for A decides that the item is
    // enabled.
    afx_msg void OnUpdateA(CCmdUI* pCmdUI) {
        if (m_bDisableA) pCmdUI->Enable(FALSE); else pCmdUI->ContinueRouting();
    }
    // The update handler sits in the frame while the command itself is handled by the application:
    // the two are routed separately.
    afx_msg void OnUpdateC(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(ID_CMD_A, OnCmdA)
    ON_UPDATE_COMMAND_UI(IDC_BAR_GO, OnUpdateGo)
    ON_UPDATE_COMMAND_UI(IDC_BAR_CHECK, OnUpdateCheck)
    ON_UPDATE_COMMAND_UI(ID_CMD_A, OnUpdateA)
    ON_UPDATE_COMMAND_UI(ID_CMD_C, OnUpdateC)
END_MESSAGE_MAP()

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.Empty();
        // The application object outlives the single tests, so the template is added once and used
        // again by each later test.
        if (theApp.GetFirstDocTemplatePosition() == NULL)
            theApp.AddDocTemplate(new CSingleDocTemplate(IDR_TEST_FRAME, RUNTIME_CLASS(CTestDoc),
                                                         RUNTIME_CLASS(CTestFrame), RUNTIME_CLASS(CTestView)));
        // This builds document, frame and view from the template and leaves the frame in
        // m_pMainWnd, where the next line picks it up.
        theApp.OnFileNew();
        m_pFrame = (CTestFrame*)theApp.m_pMainWnd;
        ASSERT_NE(nullptr, m_pFrame);
        ASSERT_TRUE(m_pFrame->IsKindOf(RUNTIME_CLASS(CTestFrame)));
        m_pFrame->SetWindowPos(NULL, 0, 0, 500, 300, SWP_NOZORDER);
    }
    void TearDown() override {
        // A test may have closed the frame already, in which case m_pMainWnd is NULL.
        if (theApp.m_pMainWnd != NULL) theApp.m_pMainWnd->DestroyWindow();
        MSG msg;
        // A WM_QUIT left in the queue would end the message loop of a later test at once. The
        // messages are dropped without being dispatched.
        while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {}  // the WM_QUIT of the main window
        EXPECT_EQ(0, CTestDoc::s_nLive);
        EXPECT_EQ(0, CTestView::s_nLive);
    }
    // SendMessage returns after the handler has run, so the log can be checked right away. A zero
    // lParam marks the command as not coming from a control.
    void Command(UINT nID) { m_pFrame->SendMessage(WM_COMMAND, nID, 0); }
    CTestFrame* m_pFrame = nullptr;
};
}  // namespace

TEST_F(FrameTest, TemplateMakesFrameViewAndDocument) {
    CView* pView = m_pFrame->GetActiveView();
    ASSERT_NE(nullptr, pView);
    EXPECT_TRUE(pView->IsKindOf(RUNTIME_CLASS(CTestView)));
    // OnInitialUpdate has to run exactly once for a new view.
    EXPECT_EQ(1, ((CTestView*)pView)->m_nInitialUpdates);
    CDocument* pDoc = pView->GetDocument();
    ASSERT_NE(nullptr, pDoc);
    EXPECT_TRUE(pDoc->IsKindOf(RUNTIME_CLASS(CTestDoc)));
    EXPECT_EQ(pDoc, m_pFrame->GetActiveDocument());
    EXPECT_TRUE(m_pFrame->IsWindowVisible());
    CString title;
    m_pFrame->GetWindowText(title);
    EXPECT_STREQ("无标题 - 测试框架", (LPCSTR)title);
    // The bar spans the top at its template height; the view takes the rest.
    CRect rcClient, rcBar, rcView;
    m_pFrame->GetClientRect(&rcClient);
    m_pFrame->m_wndBar.GetWindowRect(&rcBar);
    // GetWindowRect gives screen coordinates, so both rectangles are converted before they are
    // compared with the client area.
    m_pFrame->ScreenToClient(&rcBar);
    pView->GetWindowRect(&rcView);
    m_pFrame->ScreenToClient(&rcView);
    EXPECT_EQ(0, rcBar.top);
    EXPECT_EQ(rcClient.Width(), rcBar.Width());
    EXPECT_EQ(m_pFrame->m_wndBar.m_sizeDefault.cy, rcBar.Height());
    EXPECT_EQ(rcBar.bottom, rcView.top);
    EXPECT_EQ(rcClient.bottom, rcView.bottom);
    // A second "new" reuses the frame and document.
    theApp.OnFileNew();
    // The count of documents stays at 1: the single-document template empties the existing
    // document instead of adding another.
    EXPECT_EQ(m_pFrame, theApp.m_pMainWnd);
    EXPECT_EQ(1, CTestDoc::s_nLive);
}

TEST_F(FrameTest, CommandsRouteViewDocumentFrameApplication) {
    Command(ID_CMD_A);  // view before frame and application
    Command(ID_CMD_B);  // document
    Command(ID_CMD_C);  // application
    EXPECT_STREQ("view:A;doc:B;app:C;", (LPCSTR)g_log);
    // A click in the bar goes to the frame's route (the document here).
    g_log.Empty();
    CWnd* pGo = m_pFrame->m_wndBar.GetDlgItem(IDC_BAR_GO);
    ASSERT_NE(nullptr, pGo);
    // The button notifies its parent, the bar. The bar has no handler of its own here, so the
    // click must travel on to the frame and from there to the document.
    pGo->SendMessage(BM_CLICK);
    EXPECT_STREQ("doc:go;", (LPCSTR)g_log);
    // A command disabled by its update handler is not run (menu, accelerator).
    g_log.Empty();
    // From now on OnUpdateA disables the command. The frame must ask it before running the
    // command, although the view still has a handler.
    m_pFrame->m_bDisableA = TRUE;
    Command(ID_CMD_A);
    EXPECT_STREQ("", (LPCSTR)g_log);
}

TEST_F(FrameTest, IdleUpdateSetsBarControls) {
    CWnd* pGo = m_pFrame->m_wndBar.GetDlgItem(IDC_BAR_GO);
    CWnd* pNoHandler = m_pFrame->m_wndBar.GetDlgItem(IDC_BAR_NOHANDLER);
    CWnd* pCheck = m_pFrame->m_wndBar.GetDlgItem(IDC_BAR_CHECK);
    m_pFrame->m_bGoEnabled = FALSE;
    m_pFrame->m_nCheck = 1;
    // Calling OnIdle with count 0 runs the update pass directly, without a message loop.
    theApp.OnIdle(0);
    EXPECT_FALSE(pGo->IsWindowEnabled());
    EXPECT_FALSE(pNoHandler->IsWindowEnabled());  // a button nobody handles
    EXPECT_TRUE(pCheck->IsWindowEnabled());       // auto check boxes stay usable
    EXPECT_EQ(BST_CHECKED, pCheck->SendMessage(BM_GETCHECK));
    // The second pass reverses both values, which shows that the handlers are asked again each
    // time and can also switch a control back on.
    m_pFrame->m_bGoEnabled = TRUE;
    m_pFrame->m_nCheck = 0;
    theApp.OnIdle(0);
    EXPECT_TRUE(pGo->IsWindowEnabled());
    EXPECT_EQ(BST_UNCHECKED, pCheck->SendMessage(BM_GETCHECK));
    // A hidden bar is left alone.
    m_pFrame->ShowControlBar(&m_pFrame->m_wndBar, FALSE, FALSE);
    // The handler would now disable the button, but the bar is hidden and gets no update, so the
    // button keeps its enabled state.
    m_pFrame->m_bGoEnabled = FALSE;
    theApp.OnIdle(0);
    EXPECT_TRUE(pGo->IsWindowEnabled());
    CRect rcView, rcClient;
    m_pFrame->GetActiveView()->GetWindowRect(&rcView);
    m_pFrame->GetClientRect(&rcClient);
    // With the bar hidden the layout gives its strip back to the view, which then fills the whole
    // client height.
    EXPECT_EQ(rcClient.Height(), rcView.Height());
}

TEST_F(FrameTest, PopupMenuItemsFollowTheirUpdateHandlers) {
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_TEST_FRAME));
    CMenu* pPopup = menu.GetSubMenu(0);
    ASSERT_NE(nullptr, pPopup);
    // Sending the message by hand runs the update that normally happens just before a popup opens,
    // so no menu needs to appear on screen.
    m_pFrame->SendMessage(WM_INITMENUPOPUP, (WPARAM)pPopup->m_hMenu, 0);
    // A and B have no handler that enables them outright; finding a command handler on the route
    // is enough.
    EXPECT_FALSE(pPopup->GetMenuState(ID_CMD_A, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(pPopup->GetMenuState(ID_CMD_B, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(pPopup->GetMenuState(ID_CMD_C, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(pPopup->GetMenuState(ID_CMD_NOHANDLER, MF_BYCOMMAND) & MF_GRAYED);
    m_pFrame->m_bDisableA = TRUE;
    m_pFrame->SendMessage(WM_INITMENUPOPUP, (WPARAM)pPopup->m_hMenu, 0);
    EXPECT_TRUE(pPopup->GetMenuState(ID_CMD_A, MF_BYCOMMAND) & MF_GRAYED);
}

TEST_F(FrameTest, ClosingTheFrameEndsDocumentAndView) {
    // The handle is saved because the frame object deletes itself while closing, after which
    // m_pFrame must not be used.
    HWND hFrame = m_pFrame->m_hWnd;
    m_pFrame->SendMessage(WM_CLOSE);
    EXPECT_FALSE(::IsWindow(hFrame));
    EXPECT_EQ(nullptr, theApp.m_pMainWnd);
    MSG msg;
    // The filter looks for WM_QUIT alone, so other messages still waiting do not hide it.
    EXPECT_TRUE(::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));  // the loop would end
    EXPECT_EQ(0, CTestDoc::s_nLive);
    EXPECT_EQ(0, CTestView::s_nLive);
}

TEST_F(FrameTest, MessageLoopRunsIdleUpdateAndThreadMessages) {
    CWnd* pGo = m_pFrame->m_wndBar.GetDlgItem(IDC_BAR_GO);
    // This pass sets the starting state: the button is enabled, so its later change can only come
    // from Run.
    theApp.OnIdle(0);
    ASSERT_TRUE(pGo->IsWindowEnabled());
    m_pFrame->m_bGoEnabled = FALSE;
    theApp.m_nIdleCalls = 0;
    // Both messages below are posted before Run starts and are handled before the queue is empty.
    // Only then does the idle pass update the bar and post WM_QUIT, whose code 3 is what Run
    // returns.
    theApp.m_bQuitWhenIdle = TRUE;
    ::PostThreadMessageA(::GetCurrentThreadId(), WM_TEST_THREADMSG, 5, 0);
    // F5 in the view: the frame's accelerator, then the view's handler.
    ::PostMessageA(m_pFrame->GetActiveView()->m_hWnd, WM_KEYDOWN, VK_F5, 1);
    EXPECT_EQ(3, theApp.Run());  // until the WM_QUIT posted at idle time
    EXPECT_STREQ("app:thread5;view:A;", (LPCSTR)g_log);
    EXPECT_GE(theApp.m_nIdleCalls, 2);
    EXPECT_FALSE(pGo->IsWindowEnabled());  // updated by the loop's idle pass
}

TEST(MessageBoxTest, WorkerThreadBoxIsAnswered) {
    // The answerer must exist before the worker opens its box, since the call blocks until
    // somebody answers.
    afxtest::CMessageBoxAnswerer answer(IDOK);
    // The worker writes this and the main thread polls it. 0 can stand for "not answered yet"
    // because button IDs are not zero.
    std::atomic<int> nResult{0};
    std::thread worker([&] { nResult = AfxMessageBox("JPEG 错误", MB_OK | MB_ICONSTOP); });
    // The main thread keeps handling messages while it waits. Joining straight away would leave
    // its windows without answers as long as the box is open.
    ASSERT_TRUE(afxtest::PumpUntil([&] { return nResult != 0; }, 20000));
    worker.join();
    EXPECT_EQ(IDOK, nResult);
    EXPECT_EQ("JPEG 错误", answer.Text());
}

// ------------------------------------------------------------- form views

namespace {
class CTestForm : public CFormView {
    DECLARE_DYNCREATE(CTestForm)
public:
    CTestForm() : CFormView(IDD_TEST_MODELESS) {}
    CString m_strFirst = "频道一";
    CEdit m_editSecond;

protected:
    // The first field is exchanged as text, while the second edit is attached to m_editSecond. The
    // exchange never writes text into the second edit, so it causes no change notification by
    // itself.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, IDC_FIRST_EDIT, m_strFirst);
        DDX_Control(pDX, IDC_SECOND_EDIT, m_editSecond);
    }
    afx_msg void OnSecondChanged() { g_log += "form:change;"; }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestForm, CFormView)
BEGIN_MESSAGE_MAP(CTestForm, CFormView)
    ON_EN_CHANGE(IDC_SECOND_EDIT, OnSecondChanged)
END_MESSAGE_MAP()
}  // namespace

TEST(FormViewTest, TemplateViewExchangesDataAndHandlesItsControls) {
    // This test has no fixture, so it empties the log itself.
    g_log.Empty();
    CSingleDocTemplate* pTemplate =
        new CSingleDocTemplate(IDR_TEST_FRAME, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CFrameWnd), RUNTIME_CLASS(CTestForm));
    // The new frame becomes the main window only if none is left over from an earlier test.
    ASSERT_EQ(nullptr, theApp.m_pMainWnd);
    // The template is not added to theApp, so it is opened directly and the test remains its
    // owner. NULL asks for a new, untitled document.
    CDocument* pDoc = pTemplate->OpenDocumentFile(NULL);
    ASSERT_NE(nullptr, pDoc);
    CFrameWnd* pFrame = (CFrameWnd*)theApp.m_pMainWnd;
    ASSERT_NE(nullptr, pFrame);
    CTestForm* pForm = (CTestForm*)pFrame->GetActiveView();
    ASSERT_NE(nullptr, pForm);
    EXPECT_TRUE(pForm->IsKindOf(RUNTIME_CLASS(CTestForm)));
    EXPECT_EQ(pDoc, pForm->GetDocument());
    EXPECT_TRUE(pForm->GetStyle() & WS_CHILD);  // the popup template became a child
    EXPECT_EQ(AFX_IDW_PANE_FIRST, pForm->GetDlgCtrlID());
    CString text;
    pForm->GetDlgItemText(IDC_FIRST_EDIT, text);
    EXPECT_STREQ("频道一", (LPCSTR)text);  // OnInitialUpdate ran UpdateData(FALSE)
    ASSERT_NE((HWND)NULL, pForm->m_editSecond.m_hWnd);
    // The edit sends EN_CHANGE to its parent during the call, so the entry is in the log when it
    // returns.
    pForm->m_editSecond.SetWindowText("二");  // EN_CHANGE to the form's own map
    EXPECT_STREQ("form:change;", (LPCSTR)g_log);
    pForm->SetDlgItemText(IDC_FIRST_EDIT, "新闻");
    EXPECT_TRUE(pForm->UpdateData(TRUE));
    // The form's member has to be read before the frame is destroyed, since the view object goes
    // with it.
    EXPECT_STREQ("新闻", (LPCSTR)pForm->m_strFirst);
    pFrame->DestroyWindow();
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {}
    EXPECT_EQ(0, CTestDoc::s_nLive);
    // The template goes last, because a living document still refers to it.
    delete pTemplate;
}
