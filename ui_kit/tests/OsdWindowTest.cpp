// On-screen display over a real owner window: shape from the text, colour,
// display time, never taking the focus.
#include <gtest/gtest.h>
#include "OsdWindow.h"
#include "KitTestUtil.h"

using namespace kittest;

namespace {
// The owner wraps the handle that parent created, so TearDown unsubclasses it while parent is
// still alive. The display goes first because its window is owned by that handle.
struct OsdFixture : ::testing::Test {
    ParentWindow parent{400, 300};
    CWnd owner;
    COsdWindow osd;
    void SetUp() override {
        ASSERT_TRUE(owner.SubclassWindow(parent.hwnd()));
        osd.m_crFill = RGB(0, 255, 0);
        // The left margin of 2 and top margin of 0 come back in the shape test as the display
        // window's offset from the owner's top-left corner.
        osd.m_rcMargins = CRect(2, 0, 2, 2);
        ASSERT_TRUE(osd.Create(&owner));
    }
    void TearDown() override {
        osd.DestroyWindow();
        owner.UnsubclassWindow();
    }
    // GetWindowRgn copies into a region that already exists, hence the empty one made first. A
    // window without a region gives ERROR and the result is NULL; otherwise the caller owns the
    // copy and must delete it.
    HRGN Region() {
        HRGN h = CreateRectRgn(0, 0, 0, 0);
        if (GetWindowRgn(osd.m_hWnd, h) == ERROR) {
            DeleteObject(h);
            return NULL;
        }
        return h;
    }
};
}  // namespace

TEST_F(OsdFixture, CreatedHiddenAsAnOwnedToolWindow) {
    char cls[32];
    GetClassNameA(osd.m_hWnd, cls, sizeof(cls));
    EXPECT_STREQ("ZCOsdWnd", cls);
    EXPECT_FALSE(osd.IsVisible());
    EXPECT_TRUE(GetWindowLongA(osd.m_hWnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_EQ(parent.hwnd(), GetWindow(osd.m_hWnd, GW_OWNER));
    COsdWindow second;   // the class is registered once
    EXPECT_TRUE(second.Create(&owner));
}

TEST_F(OsdFixture, ShapeIsABoxAroundTheTextWithTheLettersCut) {
    osd.SetText("CH 12");
    EXPECT_EQ(30, osd.GetFontHeight());   // 300 / 10
    CRect rcWnd, rcOwner;
    osd.GetWindowRect(&rcWnd);
    GetWindowRect(parent.hwnd(), &rcOwner);
    EXPECT_EQ(rcOwner.left + 2, rcWnd.left);
    EXPECT_EQ(rcOwner.top, rcWnd.top);
    EXPECT_EQ(400, rcWnd.Width());
    HRGN h = Region();
    ASSERT_NE(nullptr, h);
    RECT box;
    GetRgnBox(h, &box);
    // The bounds are loose because glyph widths depend on the font. They only prove that the box
    // fits five characters at height 30 and doesn't span the 400-pixel window.
    EXPECT_GE(box.left, 2);
    EXPECT_LT(box.right, 200);
    EXPECT_LE(box.bottom, 40);
    // Inside the box some pixels are cut out (the letters).
    int nIn = 0, nOut = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) (PtInRegion(h, x, y) ? nIn : nOut)++;
    EXPECT_GT(nIn, 0);
    EXPECT_GT(nOut, 20);
    DeleteObject(h);
    osd.Show(SW_SHOW);
    Pump();
    // Fill colour in the box, the owner's background through a cut-out letter and beside the box.
    POINT ptIn = {-1, -1};
    // The break leaves only the inner loop, so the outer one also tests ptIn.x, which stays -1
    // until the first pixel of the region is found.
    h = Region();
    for (int y = box.top; y < box.bottom && ptIn.x < 0; ++y)
        for (int x = box.left; x < box.right; ++x)
            if (PtInRegion(h, x, y)) { ptIn = {x, y}; break; }
    DeleteObject(h);
    EXPECT_EQ(RGB(0, 255, 0), WindowPixel(osd.m_hWnd, ptIn.x, ptIn.y));
    EXPECT_EQ(RGB(0x30, 0x30, 0x30), WindowPixel(osd.m_hWnd, 300, 200));
}

// The empty string is stored, yet the region set for the earlier text must stay.
TEST_F(OsdFixture, EmptyTextKeepsTheShape) {
    osd.SetText("CH 12");
    HRGN a = Region();
    osd.SetText("");
    EXPECT_STREQ("", osd.GetText());
    HRGN b = Region();
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(EqualRgn(a, b));
    DeleteObject(a);
    DeleteObject(b);
}

TEST_F(OsdFixture, FontGrowsWithTheOwner) {
    // The height is a tenth of the owner's, in whole pixels and at least 20: 150 gives 15, raised
    // to 20; 209 gives 20; 210 gives 21.
    struct Case { int cy, nHeight; } cases[] = {{150, 20}, {209, 20}, {210, 21}, {480, 48}};
    for (const Case& c : cases) {
        SetWindowPos(parent.hwnd(), NULL, 0, 0, 400, c.cy, SWP_NOMOVE | SWP_NOZORDER);
        osd.SetText("Vol 5");
        EXPECT_EQ(c.nHeight, osd.GetFontHeight()) << c.cy;
    }
}

TEST_F(OsdFixture, MinimisedOwnerKeepsTheShape) {
    osd.SetText("CH 1");
    HRGN a = Region();
    ShowWindow(parent.hwnd(), SW_MINIMIZE);
    osd.SetText("CH 1234567");
    HRGN b = Region();
    EXPECT_TRUE(EqualRgn(a, b));
    ShowWindow(parent.hwnd(), SW_RESTORE);
    // The same text is set again after the restore, so the shape must be rebuilt even though the
    // string hasn't changed.
    osd.SetText("CH 1234567");
    HRGN c = Region();
    EXPECT_FALSE(EqualRgn(a, c));
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(c);
}

TEST_F(OsdFixture, ShowNeverTakesTheFocusAndTheTimerHidesIt) {
    SetForegroundWindow(parent.hwnd());
    SetFocus(parent.hwnd());
    Pump();
    HWND hFocus = GetFocus();
    osd.SetText("Vol 5");
    osd.SetDisplayTime(300);
    osd.Show(SW_SHOW);
    EXPECT_TRUE(osd.IsVisible());
    EXPECT_EQ(hFocus, GetFocus());
    EXPECT_NE(osd.m_hWnd, GetActiveWindow());
    Pump(100);
    osd.Show(SW_SHOW);   // restarts the countdown
    Pump(900);
    EXPECT_FALSE(osd.IsVisible());
    osd.Show(SW_SHOW);
    // The window was shown with 300 ms still set, so the zero has to stop a countdown already
    // running. Pumping for 600 ms would let a leftover timer fire.
    osd.SetDisplayTime(0);   // stays until hidden
    Pump(600);
    EXPECT_TRUE(osd.IsVisible());
    osd.Show(SW_HIDE);
    EXPECT_FALSE(osd.IsVisible());
}
