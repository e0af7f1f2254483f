// Trackbar sliders: keys, jump to a click, drag notifications, skin.
#include <gtest/gtest.h>
#include "TipSlider.h"
#include "KitTestUtil.h"

using namespace kittest;

namespace {
// Subclasses a real trackbar child with CSkinSlider and checks what the slider changes in the
// trackbar's own behaviour. SetUp fixes a range of 0..100 and a thumb length of 18, on which the
// expected values rest. The tests drive the slider with trackbar messages and simulated mouse
// input, then read back trackbar state, the slider's stored members, the parent's recorded notices
// or the window's pixels.
struct TipFixture : ::testing::Test {
    ParentWindow parent;
    CSkinSlider slider;
    void SetUp() override {
        HWND h = parent.AddChild(TRACKBAR_CLASSA, "", TBS_HORZ | TBS_NOTICKS, 20, 20, 200, 30, 4107);
        ASSERT_TRUE(slider.SubclassWindow(h));
        slider.SetRange(0, 100, TRUE);
        slider.SetThumbLength(18);
    }
};
}  // namespace

TEST_F(TipFixture, PageAndEndKeysDoNothingArrowsMove) {
    slider.SendMessage(TBM_SETPOS, TRUE, 50);
    EXPECT_STREQ("50", slider.GetTipText());
    for (WPARAM key : {VK_PRIOR, VK_NEXT, VK_HOME, VK_END}) {
        slider.SendMessage(WM_KEYDOWN, key, 0);
        EXPECT_EQ(50, (int)slider.SendMessage(TBM_GETPOS)) << key;
    }
    slider.SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(51, (int)slider.SendMessage(TBM_GETPOS));
    // SetUp creates the trackbar without this style, so the slider adds it; a trackbar needs it to
    // accept a set thumb length.
    EXPECT_TRUE(slider.GetStyle() & TBS_FIXEDLENGTH);
    EXPECT_EQ(1, (int)slider.SendMessage(TBM_GETPAGESIZE));
}

TEST_F(TipFixture, StoredRangeFollowsTheTrackbar) {
    slider.SendMessage(TBM_SETRANGEMAX, TRUE, 2);
    EXPECT_EQ(2, slider.m_nMax);
    slider.SendMessage(TBM_SETRANGE, TRUE, MAKELPARAM(3, 9));
    EXPECT_EQ(3, slider.m_nMin);
    EXPECT_EQ(9, slider.m_nMax);
}

TEST_F(TipFixture, ClickJumpsDragNotifiesAndReleaseSendsReleasedCapture) {
    slider.SendMessage(TBM_SETPOS, TRUE, 0);
    CRect rcChannel;
    slider.SendMessage(TBM_GETCHANNELRECT, 0, (LPARAM)&rcChannel);
    CRect rcThumb = slider.GetThumbRectAdjusted();
    int h = rcThumb.Width() / 2;
    // The thumb's centre travels from left + h to right - h, half a thumb inside the channel at
    // each end. The middle gives 50, with 1 allowed for rounding.
    int x = (rcChannel.left + h + rcChannel.right - h) / 2;   // the middle of the travel
    MouseDown(slider.m_hWnd, x, rcThumb.CenterPoint().y);
    EXPECT_NEAR(50, (int)slider.SendMessage(TBM_GETPOS), 1);
    EXPECT_TRUE(slider.IsDragging());
    MouseMove(slider.m_hWnd, x + 10, rcThumb.CenterPoint().y, TRUE);
    MouseUp(slider.m_hWnd, x + 10, rcThumb.CenterPoint().y);
    EXPECT_FALSE(slider.IsDragging());
    int nTrack = 0, nReleased = 0;
    for (const Notice& n : parent.notices) {
        // wParam is compared whole, so the high word must be 0: this notice does not carry the
        // position.
        if (n.message == WM_HSCROLL && n.wParam == SB_THUMBTRACK && n.lParam == (LPARAM)slider.m_hWnd) ++nTrack;
        if (n.message == WM_NOTIFY && n.wParam == 4107) ++nReleased;
    }
    EXPECT_GE(nTrack, 1);
    EXPECT_GE(nReleased, 1);   // ours, and the trackbar's own notifications
}

TEST_F(TipFixture, SkinLoadsAndWidensTheThumb) {
    EXPECT_TRUE(slider.LoadBitmaps(596, 598));   // 14-wide thumb: not larger than 18
    EXPECT_EQ(18, (int)slider.SendMessage(TBM_GETTHUMBLENGTH));
    EXPECT_TRUE(slider.LoadBitmaps(596, 595));   // 20-wide thumb
    EXPECT_EQ(41, (int)slider.SendMessage(TBM_GETTHUMBLENGTH));
    EXPECT_FALSE(slider.LoadBitmaps(596, 9999));
    slider.LoadBitmaps(350, 351);   // the standard trackbar's 18 x 46 skin, tiled over 200 x 30
    slider.Invalidate();
    Pump();
    // The 18-pixel tile repeats, so window column 40 shows bitmap column 40 - 2 * 18 = 4.
    EXPECT_EQ(BitmapPixel(350, 40 % 18, 2), WindowPixel(slider.m_hWnd, 40, 2));
}
