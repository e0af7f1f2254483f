// Scroll bar and value bars in real windows: arrow auto-repeat, track jumps,
// the parent's notifications, filled lengths on screen.
#include <gtest/gtest.h>
#include "SkinScrollBar.h"
#include "KitTestUtil.h"

using namespace kittest;

namespace {
// Drives a vertical scroll bar and two kinds of value bar through real child windows, then
// compares positions, parent notices and screen pixels with expected values. The scroll tests call
// Make first, which attaches the bar to a child window and loads its bitmaps; they then send mouse
// messages and read back through Codes what the parent received. The value bar tests build a
// BarWindow for each bar they show. Pump has to run before pixels are read, and also lets the
// auto-repeat timers fire.
struct ScrollFixture : ::testing::Test {
    ParentWindow parent;
    CSkinScrollBar bar;
    void Make(int cy) {
        // An ASSERT returns only from Make, not from the test that called it, so the steps after a
        // failed Make still run.
        ASSERT_TRUE(bar.SubclassWindow(parent.AddChild("STATIC", "", 0, 300, 10, 26, cy, 4027)));
        bar.SetVertical(TRUE);
        bar.SetTrackBitmaps(236, 237);   // 16 wide; thumb 16x30
        bar.SetArrowBitmaps(238, 239);   // 16x16
        // The child is created 26 wide and takes the 16 pixels of the track bitmap here. Its
        // height stays cy, which sets the track length: cy less two arrows of 16.
        bar.SizeToTrackBitmap();
        Pump();
    }
    // Gives the WM_VSCROLL codes in order of arrival, from the start of the test. It can only use
    // EXPECT, because ASSERT needs a function that returns void.
    std::vector<int> Codes() const {
        std::vector<int> v;
        for (const Notice& n : parent.notices)
            if (n.message == WM_VSCROLL) {
                // The high word carries the control's ID, where a standard scroll bar message
                // would carry a thumb position.
                EXPECT_EQ(4027, HIWORD(n.wParam));
                v.push_back(LOWORD(n.wParam));
            }
        return v;
    }
};
}  // namespace

TEST_F(ScrollFixture, GeometryFromTheBitmaps) {
    Make(232);
    CRect rc;
    bar.GetClientRect(&rc);
    EXPECT_EQ(16, rc.Width());
    EXPECT_EQ(CRect(0, 16, 16, 216).top, bar.GetTrackRect().top);
    EXPECT_EQ(216, bar.GetTrackRect().bottom);
    bar.SetPos(50);
    EXPECT_EQ(101, bar.GetThumbRect().top);   // centre 31 + 170 * 0.5 = 116, minus 15
    // The results are 0 outside, 2 and 3 for the upper and lower arrow, 4 for the thumb and 5 for
    // the bare track. With the thumb at 101 to 131, y 110 hits it and y 40 does not.
    EXPECT_EQ(0, bar.HitTest(CPoint(20, 5)));
    EXPECT_EQ(2, bar.HitTest(CPoint(5, 5)));
    EXPECT_EQ(3, bar.HitTest(CPoint(5, 220)));
    EXPECT_EQ(4, bar.HitTest(CPoint(5, 110)));
    EXPECT_EQ(5, bar.HitTest(CPoint(5, 40)));
    Pump();
    EXPECT_EQ(BitmapPixel(238, 8, 8), WindowPixel(bar.m_hWnd, 8, 8));
    // Window row 105 is row 4 of the thumb bitmap, because the thumb starts at 101.
    EXPECT_EQ(BitmapPixel(237, 8, 4), WindowPixel(bar.m_hWnd, 8, 105));
    // The track pattern repeats every 32 rows from the window's top, not from the track's start at
    // 16: row 40 shows bitmap row 8.
    EXPECT_EQ(BitmapPixel(236, 3, 40 % 32), WindowPixel(bar.m_hWnd, 3, 40));
}

TEST_F(ScrollFixture, HoldingAnArrowRepeatsUntilRelease) {
    Make(232);
    bar.SetPos(100);
    MouseDown(bar.m_hWnd, 5, 5);
    EXPECT_EQ(95, bar.GetPos());
    EXPECT_EQ(std::vector<int>{SB_PAGEUP}, Codes());   // one step at once, no code 5
    Pump(500);   // first repeat after 300 ms, then every 50 ms
    std::vector<int> held = Codes();
    // About five repeats fit into 500 ms; asking for three codes in all leaves room for late
    // timers.
    EXPECT_GE(held.size(), 3u);
    for (int c : held) EXPECT_EQ(SB_PAGEUP, c);
    MouseUp(bar.m_hWnd, 5, 5);
    size_t nAtRelease = Codes().size();
    EXPECT_EQ(SB_ENDSCROLL, Codes().back());
    // Long enough for several 50 ms repeats, so a timer that outlived the release would add codes.
    Pump(200);
    EXPECT_EQ(nAtRelease, Codes().size());
    // Each code stands for one step of 5, and the release adds no step. Starting at 100 leaves
    // room for 20 steps before the minimum would break this sum.
    EXPECT_EQ(100 - 5 * (int)held.size(), bar.GetPos());
}

TEST_F(ScrollFixture, PageStepIsClampedAtTheMinimum) {
    Make(232);
    bar.SetPos(3);
    MouseDown(bar.m_hWnd, 5, 5);
    MouseUp(bar.m_hWnd, 5, 5);
    EXPECT_EQ(0, bar.GetPos());
    EXPECT_EQ((std::vector<int>{SB_PAGEUP, SB_ENDSCROLL}), Codes());
    // The same at the other end: 99 plus a step of 5 stops at 100.
    bar.SetPos(99);
    MouseDown(bar.m_hWnd, 5, 225);
    MouseUp(bar.m_hWnd, 5, 225);
    EXPECT_EQ(100, bar.GetPos());
}

TEST_F(ScrollFixture, TrackPressJumpsAndDragsTheThumb) {
    Make(232);
    MouseDown(bar.m_hWnd, 5, 200);   // far from the thumb at the top
    EXPECT_EQ(1, (int)Codes().size());
    // 169 * 100 / 170 is 99 after truncation. The thumb's centre lands near 199, so the pressed
    // point lies on the thumb and the drag can go on from there.
    EXPECT_EQ((200 - 31) * 100 / 170, bar.GetPos());
    EXPECT_TRUE(bar.GetThumbRect().PtInRect(CPoint(5, 200)));
    MouseMove(bar.m_hWnd, 5, 116, TRUE);
    EXPECT_EQ(50, bar.GetPos());
    MouseUp(bar.m_hWnd, 5, 116);
    EXPECT_EQ((std::vector<int>{SB_THUMBTRACK, SB_THUMBTRACK, SB_ENDSCROLL}), Codes());
}

TEST_F(ScrollFixture, TrackNotLongerThanTheThumbNeverDividesByZero) {
    // 62 less two arrows of 16 leaves 30.
    Make(62);   // track 30 = thumb length
    bar.SetPos(40);
    EXPECT_EQ(bar.GetTrackRect().top, bar.GetThumbRect().top);
    EXPECT_EQ(bar.GetTrackRect().bottom, bar.GetThumbRect().bottom);
    MouseDown(bar.m_hWnd, 5, 20);
    MouseMove(bar.m_hWnd, 5, 40, TRUE);
    MouseUp(bar.m_hWnd, 5, 40);
    EXPECT_EQ(40, bar.GetPos());
    // The parent is still told of the press, the move and the release, although no position can be
    // worked out and 40 stays.
    EXPECT_EQ((std::vector<int>{SB_THUMBTRACK, SB_THUMBTRACK, SB_ENDSCROLL}), Codes());
}

namespace {
// Holds one bar of type T on its own parent, so that a test can make a fresh pair for each case.
// The bar is declared last and is therefore destroyed before the parent.
template <typename T>
struct BarWindow {
    ParentWindow parent;
    T bar;
    explicit BarWindow(int cx) {
        bar.SubclassWindow(parent.AddChild("STATIC", "", 0, 20, 20, cx, 14, 4075));
    }
};
}  // namespace

TEST(ValueBar, FillsItsShareAndShowsThePercent) {
    // The filled width is cut to whole pixels: 60 * 45 / 200 = 13.5 gives 13, and 22.5 percent
    // shows as 22%.
    struct Case { int nMax, nValue, cx, nFilled; const char* text; } cases[] = {
        {100, 45, 60, 27, "45%"},
        {200, 45, 60, 13, "22%"},
        {100, 100, 60, 60, "100%"},
        {100, 0, 60, 0, "0%"},
    };
    for (const Case& c : cases) {
        BarWindow<CValueBar> w(10);
        ASSERT_TRUE(w.bar.SetBitmaps(424, 430));
        CRect rc;
        w.bar.GetClientRect(&rc);
        EXPECT_EQ(60, rc.Width());   // sized to the background
        // The range goes first, because SetPos clamps to the range in force.
        w.bar.SetRange(0, c.nMax);
        w.bar.SetPos(c.nValue);
        EXPECT_STREQ(c.text, w.bar.GetText());
        // The percent text would cover part of row 7, which is compared pixel by pixel below.
        // Setting the field repaints nothing, hence the Invalidate.
        w.bar.m_bShowText = FALSE;
        w.bar.Invalidate();
        Pump();
        for (int x = 1; x < 59; ++x) {
            UINT id = x < c.nFilled ? 430 : 424;
            ASSERT_EQ(BitmapPixel(id, x, 7), WindowPixel(w.bar.m_hWnd, x, 7)) << c.nMax << "/" << c.nValue << " x " << x;
        }
    }
}

TEST(ValueBar, DrawsTheTextInItsColour) {
    BarWindow<CValueBar> w(10);
    ASSERT_TRUE(w.bar.SetBitmaps(424, 430));
    w.bar.SetTextColor(RGB(255, 255, 0));
    w.bar.SetPos(45);
    Pump();
    int n = 0;
    for (int x = 15; x < 45; ++x)
        for (int y = 2; y < 13; ++y) n += WindowPixel(w.bar.m_hWnd, x, y) == RGB(255, 255, 0);
    // A loose lower bound, as the number of pixels in the text's exact colour depends on the font.
    EXPECT_GT(n, 8);
}

TEST(ValueBar, RangeAndPosRules) {
    CBitmapProgressCtrl bar;
    bar.SetPos(80);
    bar.SetRange(0, 50);
    // A position outside the new range goes back to 0 and is not pulled to the new maximum of 50;
    // the 30 further down fits and is kept. No window is needed for these rules.
    EXPECT_EQ(0, bar.GetPos());
    bar.SetRange(0, 100);
    bar.SetPos(30);
    bar.SetRange(0, 50);
    EXPECT_EQ(30, bar.GetPos());
    bar.SetRange(0, 100);
    bar.SetPos(150);
    EXPECT_EQ(100, bar.GetPos());
    bar.SetRange(60, 60);   // ignored
    EXPECT_EQ(100, bar.m_nMax);
}

TEST(BitmapProgressCtrl, PatternFillOverItsClientWidth) {
    BarWindow<CBitmapProgressCtrl> w(200);
    ASSERT_TRUE(w.bar.SetBitmaps(667, 668));
    w.bar.SetRange(0, 200);
    w.bar.SetPos(45);
    EXPECT_STREQ("22%", w.bar.GetText());
    Pump();
    CRect rc;
    w.bar.GetClientRect(&rc);
    EXPECT_EQ(200, rc.Width());   // not sized to the bitmap
    // Column 44 is the last filled one. A fill worked out from the truncated 22 percent would end
    // at column 43. Both bitmaps repeat every 16 columns from the left edge, so this is bitmap
    // column 12.
    EXPECT_EQ(BitmapPixel(668, 44 % 16, 7), WindowPixel(w.bar.m_hWnd, 44, 7));
    EXPECT_EQ(BitmapPixel(667, 45 % 16, 7), WindowPixel(w.bar.m_hWnd, 45, 7));
    EXPECT_EQ(BitmapPixel(667, 190 % 16, 3), WindowPixel(w.bar.m_hWnd, 190, 3));
}
