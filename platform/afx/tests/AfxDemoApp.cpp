// A small application on the framework, started through the library's
// WinMain: a single-document frame with a dialog bar and a drawn view. It
// shows itself for the screenshot check, then closes its frame, which ends
// the message loop and the program.
#include "AfxExt.h"
#include "AfxTestRes.h"
#include "TestSupport.h"

namespace {
const COLORREF kViewColor = RGB(0x30, 0x90, 0x40);
const UINT_PTR kShotTimer = 1;

class CDemoDoc : public CDocument {
    DECLARE_DYNCREATE(CDemoDoc)
};
IMPLEMENT_DYNCREATE(CDemoDoc, CDocument)

class CDemoView : public CView {
    DECLARE_DYNCREATE(CDemoView)
public:
    void OnDraw(CDC* pDC) override {
        CRect rc;
        GetClientRect(&rc);
        pDC->FillSolidRect(&rc, kViewColor);
        CFont font;
        // The size is in tenths of a point: 180 is 18 points, scaled to the resolution of pDC.
        font.CreatePointFont(180, "黑体", pDC);
        CFont* pOld = pDC->SelectObject(&font);
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(RGB(255, 255, 255));
        CRect rcText(10, 10, rc.right, 60);
        pDC->DrawText(CString("框架演示 视频捕获"), &rcText, DT_LEFT | DT_SINGLELINE);
        // The old font must go back before font is destroyed at the end of the method, because GDI
        // does not delete an object that is still selected.
        pDC->SelectObject(pOld);
    }
    void OnInitialUpdate() override {
        CView::OnInitialUpdate();
        SetTimer(kShotTimer, 300);
    }

protected:
    afx_msg void OnTimer(UINT_PTR nIDEvent) {
        // A window timer repeats until it is killed; this makes it fire once.
        KillTimer(nIDEvent);
        kavtest::ReadyForScreenshot();
        // The message is posted, not sent, so the frame and this view are destroyed only after the
        // handler has returned.
        GetParentFrame()->PostMessage(WM_CLOSE);
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CDemoView, CView)
BEGIN_MESSAGE_MAP(CDemoView, CView)
    ON_WM_TIMER()
END_MESSAGE_MAP()

class CDemoFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CDemoFrame)
public:
    CDialogBar m_wndBar;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs) {
        // The base class goes first, and -1 from either step makes the creation of the window
        // fail.
        if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
        if (!m_wndBar.Create(this, IDD_TEST_BAR, CBRS_TOP | WS_VISIBLE, AFX_IDW_DIALOGBAR)) return -1;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CDemoFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CDemoFrame, CFrameWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

class CDemoApp : public CWinApp {
public:
    BOOL InitInstance() override {
        // The template must be registered before ProcessShellCommand, which with an empty command
        // line makes the new document, frame and view from it. The application owns the template.
        AddDocTemplate(new CSingleDocTemplate(IDR_TEST_FRAME, RUNTIME_CLASS(CDemoDoc), RUNTIME_CLASS(CDemoFrame),
                                              RUNTIME_CLASS(CDemoView)));
        CCommandLineInfo cmdInfo;
        ParseCommandLine(cmdInfo);
        if (!ProcessShellCommand(cmdInfo)) return FALSE;
        ::SetWindowPos(m_pMainWnd->m_hWnd, HWND_TOPMOST, 40, 40, 420, 300, SWP_SHOWWINDOW);
        m_pMainWnd->UpdateWindow();
        return TRUE;
    }
};

// The global object is constructed before WinMain runs, which is how the framework finds the
// application.
CDemoApp theApp;
}  // namespace
