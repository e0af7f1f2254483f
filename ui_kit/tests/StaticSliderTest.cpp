// Static sliders in a real window: clicks and drags, the parent's scroll
// notifications, the thumb and fill on screen.
#include <gtest/gtest.h>
#include "StaticSlider.h"
#include "KitTestUtil.h"

using namespace kittest;

namespace {
// Runs two slider classes as child windows of a real parent and compares positions, notifications
// and pixels with values worked out by hand. Make subclasses a STATIC control and gives it its
// bitmaps, so it must run before a test uses the slider. Mouse input then moves the slider, the
// parent records what it receives, and Codes reduces that record to scroll codes. Positions rest
// on the travel, client length minus thumb length: 220 - 20 = 200 pixels.
const UINT kTrack = 596, kFill = 597, kThumb = 595;   // 64x10, 64x10, 20x10

template <typename T>
struct SliderFixture : ::testing::Test {
    ParentWindow parent;
    T slider;
    // Returns void because ASSERT_TRUE needs it; a failure leaves only Make, and the calling test
    // runs on. 4180 is the control id that Codes checks.
    void Make(int cx, int cy) {
        ASSERT_TRUE(slider.SubclassWindow(parent.AddChild("STATIC", "", 0, 20, 40, cx, cy, 4180)));
        slider.SetTrackBitmaps(kTrack, kFill);
        slider.SetThumbBitmaps(kThumb, 0, 0, 0);
        Pump();
    }
    std::vector<int> Codes() const {
        std::vector<int> v;
        for (const Notice& n : parent.notices)
            if (n.message == WM_HSCROLL || n.message == WM_VSCROLL) {
                // The high word carries the control id and lParam is 0, unlike a standard scroll
                // bar control, which sends its position and window handle there.
                EXPECT_EQ(4180, HIWORD(n.wParam));
                EXPECT_EQ(0, n.lParam);
                v.push_back(LOWORD(n.wParam));
            }
        return v;
    }
};
using StaticSliderTest = SliderFixture<CStaticSlider>;
using BitmapSliderTest = SliderFixture<CBitmapSlider>;
}  // namespace

TEST_F(StaticSliderTest, ClickPositionsAreHundredthsOfTheRange) {
    Make(220, 10);   // thumb 20: centre runs 10..210
    slider.SetRange(0, 1600, TRUE);
    // The share of the travel is cut to a whole percent before it is applied to the range: x = 111
    // gives (111 - 10) * 100 / 200 = 50, so 800, the same as x = 110. Beyond the centre's run it
    // is clamped.
    struct Case { int x, pos; } cases[] = {{10, 0}, {12, 16}, {110, 800}, {111, 800}, {209, 1584}, {219, 1600}, {1, 0}};
    for (const Case& c : cases) {
        slider.SetPos(1600);   // thumb at the far end, so the click is on the track
        // With the thumb at 200..220, clicks at 209 and 219 would hit it and leave the position
        // alone.
        if (c.x >= 200) slider.SetPos(0);
        Click(slider.m_hWnd, c.x, 5);
        EXPECT_EQ(c.pos, slider.GetPos()) << c.x;
        EXPECT_EQ(0, slider.GetPos() % 16);
    }
}

TEST_F(StaticSliderTest, MinimumIsNotSubtracted) {
    Make(220, 10);
    slider.SetRange(10, 110, TRUE);
    slider.SetPos(10);
    // Position 10 is divided by the span 110 - 10 = 100 and applied to the 200-pixel travel.
    // Subtracting the minimum would give 0.
    EXPECT_EQ(20, slider.GetThumbRect().left);   // 10 % of the travel
    Click(slider.m_hWnd, 1, 5);                  // the track's start: 0, clamped to 10
    EXPECT_EQ(10, slider.GetPos());
    slider.SetRange(5, 5, TRUE);                 // ignored
    int nMin, nMax;
    slider.GetRange(nMin, nMax);
    EXPECT_EQ(10, nMin);
    EXPECT_EQ(110, nMax);
}

TEST_F(StaticSliderTest, ThumbPressTrackPressDragAndRelease) {
    Make(220, 10);
    slider.SetPos(50);   // thumb 100..120
    MouseDown(slider.m_hWnd, 105, 5);
    EXPECT_EQ(50, slider.GetPos());
    EXPECT_EQ(std::vector<int>{SB_THUMBTRACK}, Codes());
    // The centre goes to the pointer; the 5 pixels between press and centre are not kept: (160 -
    // 10) * 100 / 200 = 75.
    MouseMove(slider.m_hWnd, 160, 5, TRUE);
    EXPECT_EQ(75, slider.GetPos());
    MouseUp(slider.m_hWnd, 400, 5);   // released far outside
    EXPECT_EQ((std::vector<int>{SB_THUMBTRACK, SB_THUMBTRACK, SB_ENDSCROLL}), Codes());
    EXPECT_EQ(nullptr, GetCapture());
    parent.notices.clear();
    MouseDown(slider.m_hWnd, 30, 5);   // on the track: jumps and drags
    EXPECT_EQ(10, slider.GetPos());
    MouseMove(slider.m_hWnd, 60, 5, TRUE);
    EXPECT_EQ(25, slider.GetPos());
    MouseUp(slider.m_hWnd, 60, 5);
    MouseUp(slider.m_hWnd, 60, 5);   // a second release sends nothing
    EXPECT_EQ((std::vector<int>{SB_THUMBTRACK, SB_THUMBTRACK, SB_ENDSCROLL}), Codes());
}

TEST_F(StaticSliderTest, VerticalSliderSendsVScroll) {
    Make(10, 220);
    slider.SetVertical(TRUE);
    slider.SetThumbBitmaps(598);   // 14x14
    Click(slider.m_hWnd, 5, 110);   // centre travel 7..213
    EXPECT_EQ(50, slider.GetPos());
    EXPECT_EQ((std::vector<int>{SB_THUMBTRACK, SB_ENDSCROLL}), Codes());
    // Codes accepts both scroll messages, so its result alone does not tell which one was sent.
    for (const Notice& n : parent.notices) EXPECT_NE((UINT)WM_HSCROLL, n.message);
}

TEST_F(StaticSliderTest, ClientNotLongerThanTheThumbNeverDividesByZero) {
    Make(20, 10);   // exactly the thumb's length
    // The travel is 20 - 20 = 0, so the pointer gives no position and the drag must keep 40.
    slider.SetPos(40);
    CRect th = slider.GetThumbRect();
    EXPECT_EQ(0, th.left);
    EXPECT_EQ(20, th.right);
    MouseDown(slider.m_hWnd, 3, 5);
    MouseMove(slider.m_hWnd, 15, 5, TRUE);
    MouseUp(slider.m_hWnd, 15, 5);
    EXPECT_EQ(40, slider.GetPos());
    Pump();
    // The thumb is copied from its origin, not stretched.
    EXPECT_EQ(BitmapPixel(kThumb, 10, 5), WindowPixel(slider.m_hWnd, 10, 5));
}

TEST_F(StaticSliderTest, PaintsTrackFillAndThumbFromTheBitmaps) {
    Make(220, 10);
    slider.SetPos(50);   // thumb 100..120, centre 110
    Pump();
    EXPECT_EQ(BitmapPixel(kFill, 30 % 64, 5), WindowPixel(slider.m_hWnd, 30, 5));
    EXPECT_EQ(BitmapPixel(kTrack, 150 % 64, 5), WindowPixel(slider.m_hWnd, 150, 5));
    EXPECT_EQ(BitmapPixel(kThumb, 2, 5), WindowPixel(slider.m_hWnd, 102, 5));
    EXPECT_NE(BitmapPixel(kFill, 30 % 64, 5), BitmapPixel(kTrack, 30 % 64, 5));
}

TEST_F(StaticSliderTest, KeyedThumbLeavesTheTrackVisible) {
    Make(220, 14);
    slider.SetTrackBitmaps(kTrack, 0);
    slider.SetThumbBitmaps(598);
    slider.m_bTransparentThumb = TRUE;
    slider.m_crThumbKey = RGB(255, 0, 255);
    slider.m_nDrawMode = 2;   // the 10-high track is stretched over 14
    slider.SetPos(0);
    Pump();
    // At position 0 the thumb covers 0..14, so this is its own corner; the key colour must not
    // reach the window.
    COLORREF corner = WindowPixel(slider.m_hWnd, 0, 0);
    EXPECT_NE(RGB(255, 0, 255), corner);
    EXPECT_EQ(BitmapPixel(598, 7, 7), WindowPixel(slider.m_hWnd, 7, 7));
}

TEST_F(BitmapSliderTest, HeldFlagFollowsTheUserThroughADoubleClickDrag) {
    static int s_nStops = 0;
    CBitmapSlider::s_pfnStopTimeShiftTimer = [] { ++s_nStops; };
    Make(220, 10);
    EXPECT_EQ(-1, slider.m_nHeld);
    MouseDown(slider.m_hWnd, 50, 5);
    EXPECT_EQ(1, slider.m_nHeld);
    MouseUp(slider.m_hWnd, 50, 5);
    EXPECT_EQ(-1, slider.m_nHeld);
    // Windows sends this message in place of the second button-down, so it has to start the drag
    // by itself.
    SendMessageA(slider.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(60, 5));
    EXPECT_EQ(1, s_nStops);
    EXPECT_EQ(1, slider.m_nHeld);
    EXPECT_EQ(1, slider.m_nDoubleClick);
    MouseMove(slider.m_hWnd, 90, 5, TRUE);
    EXPECT_EQ(1, slider.m_nHeld);
    MouseUp(slider.m_hWnd, 90, 5);
    EXPECT_EQ(-1, slider.m_nHeld);
    EXPECT_EQ(-1, slider.m_nDoubleClick);
    slider.SetMarkPos(500);
    EXPECT_EQ(100, slider.GetMarkPos());
    CBitmapSlider::s_pfnStopTimeShiftTimer = nullptr;
}
