// The dialog-bar base in a real window: set-up protocol, skin painting read
// back from the screen, children following size changes, inner rectangle,
// the resource menu.
#include <gtest/gtest.h>
#include <string>
#include "SkinnedDialogBar.h"
#include "KitTestUtil.h"
#include "PanelsTestRes.h"

using namespace kittest;

namespace {
// A bar whose set-up slots say when they run.
class CProbeBar : public CSkinnedDialogBar {
public:
    explicit CProbeBar(BOOL bVertical = FALSE) { m_bVertical = bVertical; }
    std::string log;
    int nAdjust = 0;
    BOOL LoadSkin() override { log += "skin,"; return TRUE; }
    void InitControls() override { log += "init,"; }
    void PlaceControls() override { log += "place,"; }
    void AddToolTips() override {
        log += m_toolTip.m_hWnd ? "tips," : "tips-without-control,";
    }
    void AdjustLayout() override { ++nAdjust; }

protected:
    void DoDataExchange(CDataExchange* pDX) override { log += pDX->m_bSaveAndValidate ? "save," : "load,"; }
    afx_msg void OnFirst() { log += "first,"; }
    afx_msg void OnSecond() { log += "second,"; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CProbeBar, CSkinnedDialogBar)
    ON_COMMAND(ID_TEST_FIRST, OnFirst)
    ON_COMMAND(ID_TEST_SECOND, OnSecond)
END_MESSAGE_MAP()

struct BarFixture : ::testing::Test {
    // One host for all tests: a shown top-level window takes seconds to go.
    static ParentWindow* s_pParent;
    static void SetUpTestSuite() { s_pParent = new ParentWindow(1100, 560); }
    static void TearDownTestSuite() { delete s_pParent; }
    ParentWindow& parent = *s_pParent;
    void Make(CProbeBar& bar, int cx, int cy) {
        ASSERT_TRUE(bar.Create(CWnd::FromHandle(parent.hwnd()), IDD_TEST_EMPTY_BAR, WS_VISIBLE, 1));
        bar.SetWindowPos(NULL, 0, 0, cx, cy, SWP_NOZORDER);
        Pump();
    }
    static CRect ClientRectIn(CWnd& wnd, CWnd& parentWnd) {
        CRect rc;
        wnd.GetWindowRect(&rc);
        parentWnd.ScreenToClient(&rc);
        return rc;
    }
};
ParentWindow* BarFixture::s_pParent = nullptr;
}  // namespace

TEST_F(BarFixture, InitBarRunsTheSlotsInOrderAndActivatesItsTooltips) {
    CProbeBar bar;
    Make(bar, 300, 60);
    bar.log.clear();
    bar.InitBar();
    EXPECT_EQ("skin,init,place,tips,", bar.log);
    const HWND hTip = bar.GetToolTip().m_hWnd;
    ASSERT_NE(nullptr, hTip);
    // A popup's owner is the bar's top-level window.
    EXPECT_EQ(parent.hwnd(), ::GetWindow(hTip, GW_OWNER));
    // The public re-initialisation request: controls from member data, then
    // the protocol; the tooltip control it asks for again is the one there.
    bar.log.clear();
    bar.SendMessage(WM_BAR_REINIT);
    EXPECT_EQ("load,skin,init,place,tips,", bar.log);
    EXPECT_EQ(hTip, bar.GetToolTip().m_hWnd);
    EXPECT_TRUE(::IsWindow(hTip));
    int nTips = 0;
    for (HWND h = ::FindWindowExA(NULL, NULL, TOOLTIPS_CLASSA, NULL); h != NULL;
         h = ::FindWindowExA(NULL, h, TOOLTIPS_CLASSA, NULL))
        if (::GetWindow(h, GW_OWNER) == parent.hwnd()) ++nTips;
    EXPECT_EQ(1, nTips) << "no second tooltip window";
}

// The bar erases nothing (its WM_ERASEBKGND answers TRUE): the skin painted
// stays on the screen.
TEST_F(BarFixture, EraseBackgroundLeavesThePaintedSkin) {
    CProbeBar bar;
    Make(bar, 700, 172);
    ASSERT_TRUE(bar.SetBackgroundBitmaps(295, 294, 296));
    bar.RedrawWindow();
    Pump();
    const COLORREF crBefore = WindowPixel(bar.m_hWnd, 10, 80);
    ASSERT_EQ(BitmapPixel(295, 10, 80), crBefore);
    ASSERT_NE(::GetSysColor(COLOR_BTNFACE), crBefore) << "a pixel an erase would change";
    HDC hdc = ::GetDC(bar.m_hWnd);
    const LRESULT lErased = bar.SendMessage(WM_ERASEBKGND, (WPARAM)hdc);
    ::ReleaseDC(bar.m_hWnd, hdc);
    Pump();
    EXPECT_TRUE(lErased);
    EXPECT_EQ(crBefore, WindowPixel(bar.m_hWnd, 10, 80));
}

TEST_F(BarFixture, HorizontalBarPaintsStartTiledMiddleAndEnd) {
    CProbeBar bar;
    Make(bar, 900, 172);
    ASSERT_TRUE(bar.SetBackgroundBitmaps(295, 294, 296));   // 346, 8 and 340 wide
    bar.RedrawWindow();
    Pump();
    for (int y : {5, 60, 150}) {
        EXPECT_EQ(BitmapPixel(295, 3, y), WindowPixel(bar.m_hWnd, 3, y)) << y;
        EXPECT_EQ(BitmapPixel(295, 345, y), WindowPixel(bar.m_hWnd, 345, y)) << y;
        for (int x : {346, 357, 555})
            EXPECT_EQ(BitmapPixel(294, x % 8, y), WindowPixel(bar.m_hWnd, x, y)) << x << "," << y;
        EXPECT_EQ(BitmapPixel(296, 0, y), WindowPixel(bar.m_hWnd, 560, y)) << y;
        EXPECT_EQ(BitmapPixel(296, 339, y), WindowPixel(bar.m_hWnd, 899, y)) << y;
    }
    EXPECT_EQ(CSize(8, 172), bar.GetSkinSize());
}

TEST_F(BarFixture, NarrowBarDrawsBothEndsOverlappingAndNoMiddle) {
    CProbeBar bar;
    Make(bar, 500, 172);
    bar.SetBackgroundBitmaps(295, 294, 296);
    bar.RedrawWindow();
    Pump();
    // The end piece starts at 500 - 340 = 160 and is drawn over the start.
    EXPECT_EQ(BitmapPixel(295, 100, 80), WindowPixel(bar.m_hWnd, 100, 80));
    EXPECT_EQ(BitmapPixel(296, 0, 80), WindowPixel(bar.m_hWnd, 160, 80));
    EXPECT_EQ(BitmapPixel(296, 339, 80), WindowPixel(bar.m_hWnd, 499, 80));
}

TEST_F(BarFixture, VerticalBarPaintsFromTopToBottom) {
    CProbeBar bar(TRUE);
    Make(bar, 214, 500);
    ASSERT_TRUE(bar.SetBackgroundBitmaps(234, 224, 233));   // 20, 8 and 30 high
    bar.RedrawWindow();
    Pump();
    for (int x : {0, 100, 213}) {
        EXPECT_EQ(BitmapPixel(234, x, 2), WindowPixel(bar.m_hWnd, x, 2)) << x;
        EXPECT_EQ(BitmapPixel(234, x, 19), WindowPixel(bar.m_hWnd, x, 19)) << x;
        EXPECT_EQ(BitmapPixel(224, x, 21 % 8), WindowPixel(bar.m_hWnd, x, 21)) << x;
        EXPECT_EQ(BitmapPixel(224, x, 300 % 8), WindowPixel(bar.m_hWnd, x, 300)) << x;
        EXPECT_EQ(BitmapPixel(233, x, 0), WindowPixel(bar.m_hWnd, x, 470)) << x;
        EXPECT_EQ(BitmapPixel(233, x, 29), WindowPixel(bar.m_hWnd, x, 499)) << x;
    }
    EXPECT_EQ(CSize(214, 8), bar.GetSkinSize());
}

TEST_F(BarFixture, InnerRectLeavesOutTheLoadedEndPieces) {
    struct Case {
        BOOL bVertical;
        UINT start, middle, end;
        CRect expected;   // of the client rectangle (0, 0, 600, 400)
    } cases[] = {
        {FALSE, 425, 426, 427, CRect(24, 0, 576, 400)},    // 24 and 24 wide
        {FALSE, 295, 294, 296, CRect(346, 0, 260, 400)},   // wider than the bar: inverted
        {FALSE, 0, 294, 296, CRect(0, 0, 260, 400)},       // no start piece
        {FALSE, 295, 294, 0, CRect(346, 0, 600, 400)},
        {TRUE, 234, 224, 233, CRect(0, 20, 600, 370)},     // 20 and 30 high
        {TRUE, 0, 224, 0, CRect(0, 0, 600, 400)},
    };
    for (const Case& c : cases) {
        CProbeBar bar(c.bVertical);
        bar.SetBackgroundBitmaps(c.start, c.middle, c.end);
        CRect rc;
        bar.GetInnerRect(rc, CRect(0, 0, 600, 400));
        EXPECT_EQ(c.expected, rc) << c.start << "/" << c.end << (c.bVertical ? " vertical" : "");
    }
}

TEST_F(BarFixture, ChildrenMoveByHalfTheChangeAlongTheAxis) {
    CProbeBar bar;
    Make(bar, 600, 60);
    bar.SetBackgroundBitmaps(425, 426, 427);
    bar.SetWindowPos(NULL, 0, 0, 600, 64, SWP_NOMOVE | SWP_NOZORDER);   // records 600 x 64
    CStatic first, second;
    first.SubclassWindow(::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 100, 10, 20, 20, bar.m_hWnd,
                                           NULL, NULL, NULL));
    second.SubclassWindow(::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 200, 10, 20, 20, bar.m_hWnd,
                                            NULL, NULL, NULL));
    bar.RegisterChild(&first);
    bar.RegisterChild(&second);
    struct Step {
        int cx, cy;
        int firstX;   // where the first child is afterwards
    } steps[] = {
        {700, 64, 150},   // +100: half is 50
        {701, 64, 150},   // +1: half is 0, nothing moves
        {602, 64, 101},   // -99: half is -49 (toward zero)
        {602, 90, 101},   // across the axis: nothing moves
    };
    int nAdjust = bar.nAdjust;
    for (const Step& s : steps) {
        bar.SetWindowPos(NULL, 0, 0, s.cx, s.cy, SWP_NOMOVE | SWP_NOZORDER);
        EXPECT_EQ(s.firstX, ClientRectIn(first, bar).left) << s.cx << "x" << s.cy;
        EXPECT_EQ(s.firstX + 100, ClientRectIn(second, bar).left) << s.cx << "x" << s.cy;
        EXPECT_EQ(++nAdjust, bar.nAdjust);   // recorded and laid out every time
    }
    // The walk stops at the first child that is gone.
    first.DestroyWindow();
    bar.SetWindowPos(NULL, 0, 0, 802, 90, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(201, ClientRectIn(second, bar).left);
}

TEST_F(BarFixture, VerticalBarMovesChildrenDown) {
    CProbeBar bar(TRUE);
    Make(bar, 214, 300);
    bar.SetBackgroundBitmaps(234, 224, 233);
    bar.SetWindowPos(NULL, 0, 0, 214, 301, SWP_NOMOVE | SWP_NOZORDER);   // records 214 x 301
    CStatic child;
    child.SubclassWindow(::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 30, 100, 20, 20, bar.m_hWnd,
                                           NULL, NULL, NULL));
    bar.RegisterChild(&child);
    bar.SetWindowPos(NULL, 0, 0, 214, 341, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(CPoint(30, 120), ClientRectIn(child, bar).TopLeft());
}

TEST_F(BarFixture, WithoutMiddleBitmapSizeChangesOnlyTakeDefaultProcessing) {
    CProbeBar bar;
    Make(bar, 400, 50);
    EXPECT_TRUE(bar.SetBackgroundBitmaps(295, 0, 296));   // the middle does not load
    CStatic child;
    child.SubclassWindow(::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 100, 10, 20, 20, bar.m_hWnd,
                                           NULL, NULL, NULL));
    bar.RegisterChild(&child);
    int nAdjust = bar.nAdjust;
    bar.SetWindowPos(NULL, 0, 0, 500, 70, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(100, ClientRectIn(child, bar).left);
    EXPECT_EQ(nAdjust, bar.nAdjust);
    EXPECT_EQ(CSize(500, 70), bar.GetSkinSize());   // the client size
    EXPECT_FALSE(bar.SetBackgroundBitmaps(0, 0, 9999));
}

namespace {
// Picks an item of the popup menu that is open on this thread, as a user's
// keys would: down to the wanted row, then Enter.
int g_nMenuDowns = 0;
VOID CALLBACK PickFromMenu(HWND, UINT, UINT_PTR nTimer, DWORD) {
    HWND hMenu = ::FindWindowA("#32768", NULL);
    if (hMenu == NULL || !::IsWindowVisible(hMenu)) return;
    ::KillTimer(NULL, nTimer);
    for (int i = 0; i < g_nMenuDowns; ++i) ::PostMessageA(hMenu, WM_KEYDOWN, VK_DOWN, 0);
    ::PostMessageA(hMenu, WM_KEYDOWN, VK_RETURN, 0);
}
}  // namespace

TEST_F(BarFixture, ResourceMenuCommandReachesTheBar) {
    CProbeBar bar;
    Make(bar, 300, 60);
    CRect rc;
    bar.GetWindowRect(&rc);
    for (int nDowns : {2, 1}) {
        bar.log.clear();
        g_nMenuDowns = nDowns;
        UINT_PTR nTimer = ::SetTimer(NULL, 0, 50, PickFromMenu);
        bar.ShowResourceMenu(IDM_TEST_BAR_MENU, 1, rc.CenterPoint());
        ::KillTimer(NULL, nTimer);
        Pump(100);
        EXPECT_EQ(nDowns == 2 ? "second," : "first,", bar.log);
    }
    // A menu that is not there shows nothing.
    bar.log.clear();
    bar.ShowResourceMenu(29999, 0, rc.CenterPoint());
    EXPECT_EQ("", bar.log);
}

namespace {
// The bars register their controls' tooltips by control id: the tool is the
// bar's own control, although the tooltip popup's system owner is the
// bar's top-level window.
TEST_F(BarFixture, TooltipToolsAreTheBarsControls) {
    CProbeBar bar;
    Make(bar, 300, 60);
    bar.InitBar();
    HWND hControl = ::CreateWindowExA(0, "STATIC", "tool", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 10, 10, 40, 20,
                                      bar.m_hWnd, (HMENU)(INT_PTR)777, NULL, NULL);
    ASSERT_TRUE(hControl != NULL);
    ASSERT_TRUE(bar.GetToolTip().AddTool(777, "提示"));
    TTTOOLINFOA ti = {};
    ti.cbSize = TTTOOLINFOA_V1_SIZE;
    char szText[64] = "";
    ti.lpszText = szText;
    ASSERT_TRUE(bar.GetToolTip().SendMessage(TTM_ENUMTOOLSA, 0, (LPARAM)&ti));
    EXPECT_EQ((UINT_PTR)hControl, ti.uId) << "the tool is the control";
    EXPECT_EQ(bar.m_hWnd, ti.hwnd);
    EXPECT_STREQ("提示", szText);
    ::DestroyWindow(hControl);
}
}  // namespace
