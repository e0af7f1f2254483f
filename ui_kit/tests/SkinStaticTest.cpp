// Labels, round indicator and list box in real windows.
#include <gtest/gtest.h>
#include "SkinStatic.h"
#include "KitTestUtil.h"

using namespace kittest;

// Exercises the text label, the round indicator and the owner-drawn list box on a real parent
// window, reading results back from window pixels, window regions and list box messages. Each test
// attaches a control to a plain STATIC or LISTBOX child, changes its state, and lets Pump deliver
// the pending paint before pixels are compared. The indicator tests share DialFixture, which sets
// colours and size; the other tests build their own parent and control.
TEST(TextLabel, PaintsItsOwnTextOverTheBitmapAndReportsIt) {
    ParentWindow parent;
    CTextLabel label;
    ASSERT_TRUE(label.SubclassWindow(parent.AddChild("STATIC", "Disk free", 0, 20, 20, 50, 10, 4009)));
    EXPECT_STREQ("Disk free", label.GetText());
    ASSERT_TRUE(label.SetBackgroundBitmap(185));
    // Grows the 50 by 10 child to the bitmap; the pixel positions below rely on this size.
    label.SizeToBitmap();
    label.m_crText = RGB(255, 255, 0);
    Pump();
    CRect rc;
    label.GetClientRect(&rc);
    EXPECT_EQ(150, rc.Width());  // the disk text label's bitmap
    // Row 2 lies above the rows searched for text below, so the bitmap itself is expected here.
    EXPECT_EQ(BitmapPixel(185, 2, 2), WindowPixel(label.m_hWnd, 2, 2));
    // Counts pixels of exactly the text colour in columns x0 up to but not including x1. Blended
    // edge pixels of smoothed glyphs are not counted.
    auto YellowPixels = [&](int x0, int x1) {
        int n = 0;
        for (int x = x0; x < x1; ++x)
            for (int y = 3; y < 19; ++y) n += WindowPixel(label.m_hWnd, x, y) == RGB(255, 255, 0);
        return n;
    };
    int nShort = YellowPixels(0, 110);
    EXPECT_GT(nShort, 10);
    // Goes through the window and not through a method of the label, as another program would do
    // it. The label has to take over the new text and repaint by itself.
    SetWindowTextA(label.m_hWnd, "Free space on the disk");
    Pump();
    EXPECT_STREQ("Free space on the disk", label.GetText());
    char buf[64];
    // What the label reports as its text is what it shows (screen readers
    // and other programs read it), not the static's first text.
    GetWindowTextA(label.m_hWnd, buf, sizeof(buf));
    EXPECT_STREQ("Free space on the disk", buf);
    // The longer text must colour more pixels in the same area, which shows that the new text was
    // really painted.
    EXPECT_GT(YellowPixels(0, 110), nShort);
}

TEST(TextLabel, ColourFillWithoutBitmap) {
    ParentWindow parent;
    CTextLabel label;
    label.m_crBackground = RGB(0, 0, 180);
    label.m_strText = "x";
    ASSERT_TRUE(label.SubclassWindow(parent.AddChild("STATIC", "y", 0, 20, 20, 60, 20, 1)));
    char buf[8];
    GetWindowTextA(label.m_hWnd, buf, sizeof(buf));
    EXPECT_STREQ("x", buf);   // a text set before subclassing goes into the window
    // A bitmap that cannot be loaded leaves the label without one, so the colour fill is still
    // what gets painted.
    EXPECT_FALSE(label.SetBackgroundBitmap(9999));
    Pump();
    EXPECT_EQ(RGB(0, 0, 180), WindowPixel(label.m_hWnd, 2, 2));
}

namespace {
// Provides an indicator of 100 by 100 with its centre at 50, 50, black with a light blue pie. It
// is attached at 10 by 10 and resized afterwards, so the window region has to follow the size for
// the outer pixels to show.
struct DialFixture : ::testing::Test {
    ParentWindow parent;
    CRoundIndicator dial;
    const COLORREF kBack = RGB(0, 0, 0), kPie = RGB(0x91, 0xB5, 0xFF);
    void SetUp() override {
        ASSERT_TRUE(dial.SubclassWindow(parent.AddChild("STATIC", "", 0, 50, 50, 10, 10, 4001)));
        dial.SetColors(kBack, kPie);
        dial.SetWindowPos(NULL, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER);
    }
    COLORREF At(int x, int y) {
        // Pending paints are carried out first; otherwise the pixel would still show the previous
        // value.
        Pump();
        return WindowPixel(dial.m_hWnd, x, y);
    }
};
}  // namespace

TEST_F(DialFixture, ValuesDrawNothingAQuarterOrAFullDisc) {
    EXPECT_EQ(0, dial.SetPos(0));
    dial.Invalidate();
    EXPECT_EQ(kBack, At(70, 30));
    EXPECT_EQ(kBack, At(30, 70));
    // SetPos returns the position held before the call: 0 here, 25 at the next change and 100 at
    // the last one.
    EXPECT_EQ(0, dial.SetPos(25));
    dial.Invalidate();
    EXPECT_EQ(kPie, At(70, 30));    // between three and twelve o'clock
    EXPECT_EQ(kBack, At(30, 30));
    EXPECT_EQ(kBack, At(70, 70));
    // At 0 and at 100 the pie begins and ends at the same point, so an empty and a full disc must
    // be told apart by the value. Hence both are checked.
    EXPECT_EQ(25, dial.SetPos(100));
    dial.Invalidate();
    EXPECT_EQ(kPie, At(30, 70));
    EXPECT_EQ(kPie, At(70, 30));
    EXPECT_EQ(100, dial.SetPos(250));   // clamped
    EXPECT_EQ(100, dial.GetPos());
}

TEST_F(DialFixture, WindowRegionStaysElliptic) {
    for (SIZE s : {SIZE{100, 100}, SIZE{120, 60}}) {
        dial.SetWindowPos(NULL, 0, 0, s.cx, s.cy, SWP_NOMOVE | SWP_NOZORDER);
        // GetWindowRgn copies into a region that must exist already. The copy belongs to the test,
        // which deletes it at the end of each round.
        HRGN h = CreateRectRgn(0, 0, 0, 0);
        ASSERT_NE(ERROR, GetWindowRgn(dial.m_hWnd, h));
        EXPECT_TRUE(PtInRegion(h, s.cx / 2, s.cy / 2));
        EXPECT_FALSE(PtInRegion(h, 2, 2));
        EXPECT_FALSE(PtInRegion(h, s.cx - 3, s.cy - 3));
        // Shows that the region was rebuilt for the new size. At 120 by 60 the point is 2, 30,
        // which lies outside the old circle of 100 by 100 but inside the new ellipse.
        EXPECT_TRUE(PtInRegion(h, 2, s.cy / 2));
        DeleteObject(h);
    }
}

// Items one line high get the same height in a list of variable or of fixed
// item height (the browser's channel list is fixed: Wine's variable list box
// is slow with many items): the line's height + 2, at least the minimum.
TEST(SkinListBox, FixedAndVariableListsGiveItemsTheSameHeight) {
    const struct {
        const char* pszWhat;
        DWORD dwStyle;
        int nMinHeight;
    } cases[] = {
        {"variable, minimum 40", LBS_OWNERDRAWVARIABLE, 40},
        {"fixed, minimum 40", LBS_OWNERDRAWFIXED, 40},
        {"variable, minimum 30", LBS_OWNERDRAWVARIABLE, 30},
        {"fixed, minimum 30", LBS_OWNERDRAWFIXED, 30},
        {"variable, minimum 5", LBS_OWNERDRAWVARIABLE, 5},
        {"fixed, minimum 5", LBS_OWNERDRAWFIXED, 5},
    };
    int nLineHeight = 0;
    for (const auto& c : cases) {
        ParentWindow parent;
        CSkinListBox list;
        HWND h = parent.AddChild("LISTBOX", "", c.dwStyle | LBS_NOTIFY | WS_VSCROLL, 20, 20, 110, 200, 2054);
        ASSERT_TRUE(list.SubclassWindow(h)) << c.pszWhat;
        // Has to be set before the strings are added, since a variable list asks for an item's
        // height as the item is inserted. A fixed list asks once at creation, before the control
        // is attached.
        list.m_nMinItemHeight = c.nMinHeight;
        // Measured once, with the first list, and used for all the cases. DT_CALCRECT only
        // computes the height and draws nothing.
        if (nLineHeight == 0) {
            HDC hdc = ::GetDC(h);
            RECT rc = {0, 0, 1000, 0};
            nLineHeight = ::DrawTextA(hdc, "CCTV-1", -1, &rc, DT_CALCRECT | DT_SINGLELINE);
            ::ReleaseDC(h, hdc);
        }
        // With a line of 16, for example, the minimum 5 gives 18, while 30 and 40 win over it.
        const int nExpected = nLineHeight + 2 > c.nMinHeight ? nLineHeight + 2 : c.nMinHeight;
        for (const char* n : {"CCTV-1", "中央二台", "x"}) list.AddString(n);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(nExpected, (int)list.SendMessage(LB_GETITEMHEIGHT, i)) << c.pszWhat << i;
        RECT rc = {};
        list.SendMessage(LB_GETITEMRECT, 2, (LPARAM)&rc);
        // The third item starts below two full items, so the list also lays items out by the
        // height it reports.
        EXPECT_EQ(2 * nExpected, rc.top) << c.pszWhat;
    }
}

TEST(SkinListBox, ItemsAreAtLeast40HighAndTheWheelMovesOneItem) {
    ParentWindow parent;
    CSkinListBox list;
    // Eight items of 40 need 320 pixels and the window has 200, so five fit and the top index can
    // rise to 3.
    HWND h = parent.AddChild("LISTBOX", "", LBS_OWNERDRAWVARIABLE | LBS_NOTIFY | WS_VSCROLL, 20, 20, 110, 200, 2054);
    ASSERT_TRUE(list.SubclassWindow(h));
    const char* names[] = {"CCTV-1", "CCTV-2", "CCTV-3", "CCTV-4", "CCTV-5", "CCTV-6", "CCTV-7", "CCTV-8"};
    for (const char* n : names) list.AddString(n);
    ASSERT_EQ(8, list.GetCount());
    // No minimum is set in this test, so the 40 is the control's own default.
    EXPECT_EQ(40, (int)list.SendMessage(LB_GETITEMHEIGHT, 0));
    // The delta is a signed value in the high word; the casts cut it to 16 bits so that it stays
    // negative there.
    list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)-WHEEL_DELTA), 0);
    EXPECT_EQ(1, list.GetTopIndex());
    list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)(-2 * WHEEL_DELTA)), 0);
    EXPECT_EQ(3, list.GetTopIndex());
    list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    EXPECT_EQ(2, list.GetTopIndex());
    // Item 2 is at the top after the wheel steps, so it covers y 0 to 39 and item 3 begins at y
    // 40.
    list.SendMessage(LB_SETCURSEL, 2);
    Pump();
    // Selected item in the selection colour, the next in the background colour.
    EXPECT_EQ(RGB(0, 100, 100), WindowPixel(h, 4, 4));
    EXPECT_EQ(RGB(100, 100, 100), WindowPixel(h, 4, 44));
    EXPECT_EQ(RGB(255, 255, 255), WindowPixel(h, 0, 40));   // frame of an unselected item
}
