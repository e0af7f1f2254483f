// Message maps, reflection, the handle map across threads, timers, capture
// and regions, with real windows.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "AfxTestUtil.h"
#include "AfxWin.h"

using afxtest::PumpPending;
using afxtest::PumpUntil;

namespace {
// Private messages start at WM_APP, above the ranges used by the system and by window classes, so
// these two cannot clash with a message Windows itself sends to the test windows.
const UINT WM_TEST_PING = WM_APP + 1;
const UINT WM_TEST_THREAD = WM_APP + 2;
// The number is handed out by the system at run time, before the tests start, so it cannot be a
// constant and the map needs ON_REGISTERED_MESSAGE for it.
UINT g_nRegistered = ::RegisterWindowMessageA("KavAfxTestRegistered");

// Popup window whose handlers record what reached them in public fields. SendMessage returns after
// the handler has run, so a test can check the fields right after the call; timer ticks need
// pumping first.
class CTestWnd : public CWnd {
public:
    int m_nCreates = 0;
    int m_nTimers = 0;
    UINT_PTR m_nLastTimer = 0;
    LPARAM m_lLastPing = 0;
    int m_nRegistered = 0;
    CPoint m_ptClick;
    DWORD m_dwHandlerThread = 0;

    // Hidden unless asked: without a window manager, Wine takes a while to unmap a shown window.
    BOOL CreatePopup(int x = 0, int y = 0, BOOL bVisible = FALSE) {
        return CreateEx(0, NULL, "测试窗口", WS_POPUP | (bVisible ? WS_VISIBLE : 0), x, y, 200, 150, NULL, NULL);
    }

protected:
    // The base class's result is passed on because -1 from WM_CREATE would make the window
    // creation fail.
    afx_msg int OnCreate(LPCREATESTRUCT lpcs) {
        ++m_nCreates;
        return CWnd::OnCreate(lpcs);
    }
    afx_msg void OnTimer(UINT_PTR nIDEvent) {
        ++m_nTimers;
        m_nLastTimer = nIDEvent;
        // Stopping the timer from its own handler keeps it from ticking on while the test goes on
        // to other checks.
        KillTimer(nIDEvent);
    }
    afx_msg LRESULT OnPing(WPARAM wParam, LPARAM lParam) {
        m_lLastPing = lParam;
        // Doubling makes the answer recognisable: 5 gives 10 here, while the derived class's
        // handler gives 1005 for the same message.
        return (LRESULT)wParam * 2;
    }
    afx_msg LRESULT OnThreadCall(WPARAM, LPARAM) {
        // Records which thread runs the handler; the 7 returned tells the calling worker that its
        // call really arrived here.
        m_dwHandlerThread = ::GetCurrentThreadId();
        return 7;
    }
    afx_msg LRESULT OnRegistered(WPARAM, LPARAM) {
        ++m_nRegistered;
        return 1;
    }
    afx_msg void OnLButtonDown(UINT, CPoint point) { m_ptClick = point; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_MESSAGE(WM_TEST_PING, OnPing)
    ON_MESSAGE(WM_TEST_THREAD, OnThreadCall)
    ON_REGISTERED_MESSAGE(g_nRegistered, OnRegistered)
END_MESSAGE_MAP()

// A derived class: its own entry wins, the base class's entries still run.
class CDerivedWnd : public CTestWnd {
protected:
    afx_msg LRESULT OnPing(WPARAM wParam, LPARAM) { return (LRESULT)wParam + 1000; }
    DECLARE_MESSAGE_MAP()
};

// Holds the ping entry alone; creation, mouse and registered messages are found by following the
// link to the map of CTestWnd.
BEGIN_MESSAGE_MAP(CDerivedWnd, CTestWnd)
    ON_MESSAGE(WM_TEST_PING, OnPing)
END_MESSAGE_MAP()
}  // namespace

// Sends messages to a derived and a base window and tells from results and counters which map
// answered. The derived window has the overriding ping entry, so 5 gives 1005 there and 10 in the
// base window.
TEST(MessageMapTest, DispatchesThroughClassAndBaseMaps) {
    CDerivedWnd wnd;
    ASSERT_TRUE(wnd.CreatePopup());
    EXPECT_EQ(1, wnd.m_nCreates);  // WM_CREATE reached the object during creation
    EXPECT_EQ(&wnd, CWnd::FromHandlePermanent(wnd.m_hWnd));
    EXPECT_EQ(1005, wnd.SendMessage(WM_TEST_PING, 5, 0));
    EXPECT_EQ(1, wnd.SendMessage(g_nRegistered));
    EXPECT_EQ(1, wnd.m_nRegistered);
    // MAKELPARAM puts x in the low word and y in the high word, the layout from which the
    // handler's CPoint is unpacked.
    wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(12, 34));
    EXPECT_EQ(CPoint(12, 34), wnd.m_ptClick);
    // Messages without an entry get the default processing.
    wnd.SetWindowText("频道 5");
    CString text;
    wnd.GetWindowText(text);
    EXPECT_STREQ("频道 5", (LPCSTR)text);

    CTestWnd base;
    ASSERT_TRUE(base.CreatePopup());
    EXPECT_EQ(10, base.SendMessage(WM_TEST_PING, 5, 77));
    EXPECT_EQ(77, base.m_lLastPing);

    // The handle is kept in a local because m_hWnd is NULL after DestroyWindow, and the checks
    // below still need the old value.
    HWND hWnd = wnd.m_hWnd;
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_EQ(NULL, wnd.m_hWnd);
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hWnd));
    EXPECT_FALSE(::IsWindow(hWnd));
}

TEST(MessageMapTest, TimersCaptureAndRegions) {
    CTestWnd wnd;
    ASSERT_TRUE(wnd.CreatePopup(10, 10));
    EXPECT_NE(0u, wnd.SetTimer(42, 10));
    // WM_TIMER is delivered through the message queue, so the tick arrives only while this thread
    // pumps.
    ASSERT_TRUE(PumpUntil([&] { return wnd.m_nTimers > 0; }));
    EXPECT_EQ(42u, wnd.m_nLastTimer);

    // SWP_NOSIZE makes the two zeros for width and height count for nothing; position and topmost
    // order change, the size stays 200 by 150.
    EXPECT_TRUE(wnd.SetWindowPos(&CWnd::wndTopMost, 5, 6, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE));
    EXPECT_TRUE(wnd.GetExStyle() & WS_EX_TOPMOST);
    CRect rcWnd;
    wnd.GetWindowRect(&rcWnd);
    EXPECT_EQ(CPoint(5, 6), rcWnd.TopLeft());

    wnd.SetCapture();
    EXPECT_EQ(&wnd, CWnd::GetCapture());
    ::ReleaseCapture();
    EXPECT_EQ(nullptr, CWnd::GetCapture());

    CRgn rgn, hole;
    ASSERT_TRUE(rgn.CreateRectRgn(0, 0, 100, 50));
    ASSERT_TRUE(hole.CreateRectRgn(0, 0, 10, 10));
    // Cutting a 10 by 10 corner out of the 100 by 50 rectangle leaves an L shape, which is no
    // longer a single rectangle, hence COMPLEXREGION.
    EXPECT_EQ(COMPLEXREGION, rgn.CombineRgn(&rgn, &hole, RGN_DIFF));
    // After a successful SetWindowRgn the system owns the region. Detach gives up the handle so
    // that the destructor of rgn does not delete it under the window.
    ASSERT_TRUE(wnd.SetWindowRgn((HRGN)rgn.Detach(), TRUE));
    CRgn got;
    // GetWindowRgn copies into a region that must already exist, so an empty one is made first.
    got.CreateRectRgn(0, 0, 0, 0);
    EXPECT_NE(ERROR, wnd.GetWindowRgn(got));
    CRect box;
    got.GetRgnBox(&box);
    // The notch touches just one corner, so the bounding box is still the full rectangle; the
    // point checks below are what show the hole.
    EXPECT_EQ(CRect(0, 0, 100, 50), box);
    EXPECT_TRUE(got.PtInRegion(50, 25));
    EXPECT_FALSE(got.PtInRegion(2, 2));
    // The hole's lower edge, y = 10, is exclusive: (2, 2) lies inside the cut corner, (2, 12) just
    // below it and so in the region.
    EXPECT_TRUE(got.PtInRegion(2, 12));
}

// Four workers look up the main window and their own short-lived windows at the same time, so
// lookups run against constant insertions and removals in the handle map. Wrong answers are
// counted in an atomic and checked on the main thread after the join.
TEST(HandleMapTest, WorkerThreadsFindTheSameObjects) {
    CTestWnd main;
    ASSERT_TRUE(main.CreatePopup());
    HWND hMain = main.m_hWnd;
    const int kThreads = 4;
    std::atomic<int> nWrong{0}, nReady{0}, nCalls{0};
    std::atomic<bool> bStop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            // Each worker has windows of its own, made and destroyed while others look them up.
            for (int round = 0; round < 20; ++round) {
                CTestWnd own;
                if (!own.CreatePopup()) {
                    ++nWrong;
                    break;
                }
                for (int i = 0; i < 200; ++i) {
                    if (CWnd::FromHandle(hMain) != &main) ++nWrong;
                    if (CWnd::FromHandlePermanent(own.m_hWnd) != &own) ++nWrong;
                }
                // A window can be destroyed only by the thread that created it, so each round
                // makes and destroys its window within the same worker.
                own.DestroyWindow();
            }
            ++nReady;
            // A call into the main window's object from this thread runs on the UI thread.
            if (main.SendMessage(WM_TEST_THREAD) == 7) ++nCalls;
        });
    }
    // The pumping must come before the join: a SendMessage from another thread blocks until this
    // thread handles messages, so joining first would leave both sides waiting for each other.
    ASSERT_TRUE(PumpUntil([&] { return nCalls == kThreads; }, 60000));
    for (auto& th : threads) th.join();
    EXPECT_EQ(0, nWrong);
    EXPECT_EQ(::GetCurrentThreadId(), main.m_dwHandlerThread);
    // A window without an object gets a temporary one, the same each time.
    HWND hPlain = ::CreateWindowExA(0, "STATIC", "x", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    CWnd* pTemp = CWnd::FromHandle(hPlain);
    EXPECT_NE(nullptr, pTemp);
    EXPECT_EQ(pTemp, CWnd::FromHandle(hPlain));
    // The temporary object answers FromHandle but does not count as permanent, so this lookup
    // still finds nothing.
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hPlain));
    ::DestroyWindow(hPlain);
    AfxDeleteTempMaps();
}

// ------------------------------------------------------------- reflection

namespace {
const UINT IDC_CHILD_BUTTON = 501;
const UINT IDC_CHILD_STATIC = 502;
const UINT IDC_CHILD_OWNERDRAW = 503;

// Button that handles its own notifications, which Windows sends to the parent. m_bPassOn decides
// whether the parent's handler gets the click as well.
class CSelfButton : public CButton {
public:
    int m_nReflected = 0;
    BOOL m_bPassOn = FALSE;
    int m_nNotify = 0;

protected:
    afx_msg BOOL OnClicked() {
        ++m_nReflected;
        return !m_bPassOn;  // FALSE: the parent gets the click too
    }
    afx_msg void OnCustom(NMHDR* pNMHDR, LRESULT* pResult) {
        ++m_nNotify;
        *pResult = 55;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSelfButton, CButton)
    ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
    ON_NOTIFY_REFLECT(NM_CLICK, OnCustom)
END_MESSAGE_MAP()

class CColorStatic : public CStatic {
public:
    CBrush m_brush{RGB(10, 20, 30)};

protected:
    // The brush returned still belongs to m_brush, so the control has to outlive its use for
    // painting. The text colour is set on the DC passed in, where the test reads it back.
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor) {
        pDC->SetTextColor(RGB(255, 0, 0));
        return nCtlColor == CTLCOLOR_STATIC ? (HBRUSH)m_brush : NULL;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CColorStatic, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class CDrawnButton : public CButton {
public:
    int m_nDraws = 0;
    UINT m_nLastItemID = 0;
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override {
        ++m_nDraws;
        m_nLastItemID = lpDIS->CtlID;
        CDC* pDC = CDC::FromHandle(lpDIS->hDC);
        pDC->FillSolidRect(&lpDIS->rcItem, RGB(0, 128, 0));
    }
};

// Parent with handlers for the same notifications its children may handle themselves; its counters
// show which ones got through to it.
class CParentWnd : public CTestWnd {
public:
    int m_nClicks = 0;
    int m_nNotify = 0;
    BOOL m_bOwnColor = FALSE;
    CBrush m_brush{RGB(1, 2, 3)};

protected:
    afx_msg void OnButton() { ++m_nClicks; }
    afx_msg void OnNotifyClick(NMHDR*, LRESULT* pResult) {
        ++m_nNotify;
        *pResult = 9;
    }
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
        // With the flag off the base class's OnCtlColor decides, and that is the way by which the
        // control's own colour handler gets asked.
        if (m_bOwnColor) return m_brush;
        return CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CParentWnd, CTestWnd)
    ON_BN_CLICKED(IDC_CHILD_BUTTON, OnButton)
    ON_NOTIFY(NM_CLICK, IDC_CHILD_BUTTON, OnNotifyClick)
    ON_NOTIFY(NM_CLICK, IDC_CHILD_STATIC, OnNotifyClick)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()
}  // namespace

// Clicks and notifications are sent to a parent whose child may answer first. The results differ
// on purpose, 55 from the button and 9 from the parent, so the return value alone names the
// handler that ran.
TEST(ReflectionTest, ControlsHandleTheirOwnNotifications) {
    CParentWnd parent;
    ASSERT_TRUE(parent.CreatePopup());
    CSelfButton button;
    ASSERT_TRUE(button.Create("按钮", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(5, 5, 80, 30), &parent, IDC_CHILD_BUTTON));

    button.SendMessage(BM_CLICK);
    EXPECT_EQ(1, button.m_nReflected);
    EXPECT_EQ(0, parent.m_nClicks);  // handled by the control
    button.m_bPassOn = TRUE;
    button.SendMessage(BM_CLICK);
    EXPECT_EQ(2, button.m_nReflected);
    EXPECT_EQ(1, parent.m_nClicks);  // the _EX handler passed it on

    // The notification is built by hand and sent to the parent, as a control would do it; hwndFrom
    // names the control it comes from.
    NMHDR nm = {button.m_hWnd, IDC_CHILD_BUTTON, (UINT)NM_CLICK};
    EXPECT_EQ(55, parent.SendMessage(WM_NOTIFY, IDC_CHILD_BUTTON, (LPARAM)&nm));
    EXPECT_EQ(1, button.m_nNotify);
    EXPECT_EQ(0, parent.m_nNotify);

    // A control without a reflected handler: the parent's ON_NOTIFY.
    CStatic plain;
    ASSERT_TRUE(plain.Create("静态", WS_CHILD | WS_VISIBLE, CRect(5, 40, 80, 60), &parent, IDC_CHILD_STATIC));
    NMHDR nm2 = {plain.m_hWnd, IDC_CHILD_STATIC, (UINT)NM_CLICK};
    EXPECT_EQ(9, parent.SendMessage(WM_NOTIFY, IDC_CHILD_STATIC, (LPARAM)&nm2));
    EXPECT_EQ(1, parent.m_nNotify);
}

TEST(ReflectionTest, ColorsAndOwnerDrawGoToTheControl) {
    CParentWnd parent;
    // Shown, unlike the other test windows, because children of a hidden parent get no painting
    // and the owner-draw part below depends on it.
    ASSERT_TRUE(parent.CreatePopup(300, 0, TRUE));
    CColorStatic label;
    ASSERT_TRUE(label.Create("标签", WS_CHILD | WS_VISIBLE, CRect(5, 5, 100, 25), &parent, IDC_CHILD_STATIC));
    // Sending the colour message by hand with this DC lets the test read back the text colour that
    // the control's handler set on it.
    CClientDC dc(&label);
    LRESULT hbr = parent.SendMessage(WM_CTLCOLORSTATIC, (WPARAM)dc.m_hDC, (LPARAM)label.m_hWnd);
    EXPECT_EQ((LRESULT)(HBRUSH)label.m_brush, hbr);
    EXPECT_EQ(RGB(255, 0, 0), dc.GetTextColor());
    parent.m_bOwnColor = TRUE;  // a parent that answers itself wins
    hbr = parent.SendMessage(WM_CTLCOLORSTATIC, (WPARAM)dc.m_hDC, (LPARAM)label.m_hWnd);
    EXPECT_EQ((LRESULT)(HBRUSH)parent.m_brush, hbr);

    CDrawnButton drawn;
    ASSERT_TRUE(drawn.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(5, 40, 60, 80), &parent, IDC_CHILD_OWNERDRAW));
    drawn.Invalidate();
    drawn.UpdateWindow();
    ASSERT_TRUE(PumpUntil([&] { return drawn.m_nDraws > 0; }));
    EXPECT_EQ(IDC_CHILD_OWNERDRAW, drawn.m_nLastItemID);
    CClientDC check(&drawn);
    // The button is 55 by 40 pixels, so (10, 10) lies well inside the area that DrawItem filled
    // with green.
    EXPECT_EQ(RGB(0, 128, 0), check.GetPixel(10, 10));
}

TEST(SubclassTest, SubclassedControlKeepsItsBehaviour) {
    CTestWnd parent;
    ASSERT_TRUE(parent.CreatePopup());
    // Made with the plain API so that no object exists for it yet; for a child window the menu
    // argument carries the control id, 77.
    HWND hEdit = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 5, 5, 100, 20, parent.m_hWnd, (HMENU)77, NULL, NULL);
    ASSERT_NE((HWND)NULL, hEdit);
    CEdit edit;
    ASSERT_TRUE(edit.SubclassDlgItem(77, &parent));
    EXPECT_EQ(&edit, CWnd::FromHandlePermanent(hEdit));
    EXPECT_FALSE(CWnd().SubclassWindow(hEdit));  // one object per window
    edit.SetWindowText("节目");
    // 0 to -1 selects the whole text, so ReplaceSel replaces it instead of inserting. That the
    // edit control's own messages still work shows the original window procedure is reached.
    edit.SetSel(0, -1);
    edit.ReplaceSel("新闻");
    CString text;
    edit.GetWindowText(text);
    EXPECT_STREQ("新闻", (LPCSTR)text);
    // Unsubclassing detaches the object but leaves the window alive, which the text set and read
    // through the plain API below confirms.
    EXPECT_EQ(hEdit, edit.UnsubclassWindow());
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hEdit));
    ::SetWindowTextA(hEdit, "ok");
    char buf[8];
    ::GetWindowTextA(hEdit, buf, sizeof(buf));
    EXPECT_STREQ("ok", buf);
}

TEST(GdiTest, MemoryDrawingAndTemporaryWrappers) {
    CClientDC screen(NULL);
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(&screen));
    CBitmap bmp;
    // Made compatible with the screen, not with mem: a new memory DC holds a one-pixel monochrome
    // bitmap, and a bitmap matching it would lose the colours.
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&screen, 40, 30));
    CBitmap* pOld = mem.SelectObject(&bmp);
    ASSERT_NE(nullptr, pOld);
    mem.FillSolidRect(0, 0, 40, 30, RGB(200, 100, 50));
    CPen pen(PS_SOLID, 1, RGB(0, 0, 255));
    CPen* pOldPen = mem.SelectObject(&pen);
    mem.MoveTo(0, 10);
    // LineTo leaves out its end point, so going to x = 40 paints pixels 0 to 39, the full width of
    // the bitmap.
    mem.LineTo(40, 10);
    mem.SelectObject(pOldPen);
    EXPECT_EQ(RGB(200, 100, 50), mem.GetPixel(5, 5));
    EXPECT_EQ(RGB(0, 0, 255), mem.GetPixel(5, 10));
    BITMAP info;
    bmp.GetBitmap(&info);
    EXPECT_EQ(40, info.bmWidth);
    // bmp is destroyed before mem, in reverse order of declaration, and a bitmap still selected
    // into a DC cannot be deleted, so the old one goes back first.
    mem.SelectObject(pOld);
    EXPECT_EQ(CDC::FromHandle(mem.m_hDC), CDC::FromHandle(mem.m_hDC));
    AfxDeleteTempMaps();
}
