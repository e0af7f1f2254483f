// Bitmap buttons in a real window: clicks, parent notifications, state bitmaps on screen.
#include <gtest/gtest.h>
#include "SkinButton.h"
#include "KitTestUtil.h"

using namespace kittest;

namespace {
// Play button: hover, normal, pressed, disabled.
const UINT kPlay[4] = {419, 420, 418, 421};
const int kProbeX = 22, kProbeY = 8;   // a face pixel that differs between the states

// The index is the button's state number, in the same order as the arguments of SetBitmaps: 0
// hover, 1 normal, 2 pressed or checked, 3 disabled.
COLORREF StatePixel(int nState) { return BitmapPixel(kPlay[nState], kProbeX, kProbeY); }

// The child starts at 10 x 10 and SetBitmaps resizes it, so a 44 x 44 client area can only come
// from the bitmap.
struct ButtonFixture : ::testing::Test {
    ParentWindow parent;
    CSkinButton button;
    void SetUp() override {
        HWND h = parent.AddChild("STATIC", "", 0, 30, 30, 10, 10, 4083);
        ASSERT_TRUE(button.SubclassWindow(h));
        button.SetBitmaps(kPlay[0], kPlay[1], kPlay[2], kPlay[3]);
        Pump();
    }
    // Pending paints must run before the screen is read, otherwise the probe would still show the
    // previous state.
    COLORREF Shown() {
        Pump();
        return WindowPixel(button.m_hWnd, kProbeX, kProbeY);
    }
    int Commands() const {
        int n = 0;
        for (const Notice& no : parent.notices) n += no.message == WM_COMMAND;
        return n;
    }
};
}  // namespace

// Guards the other tests: if two states shared the probe pixel's colour, a wrong bitmap would go
// unnoticed.
TEST_F(ButtonFixture, StateBitmapsDiffer) {
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) ASSERT_NE(StatePixel(a), StatePixel(b)) << a << " " << b;
}

TEST_F(ButtonFixture, TakesTheNormalBitmapSizeAndNotifiesOnRelease) {
    CRect rc;
    button.GetClientRect(&rc);
    EXPECT_EQ(44, rc.Width());
    EXPECT_EQ(44, rc.Height());
    EXPECT_TRUE(button.GetStyle() & SS_NOTIFY);
    EXPECT_EQ(StatePixel(1), Shown());

    MouseMove(button.m_hWnd, 20, 20, FALSE);
    EXPECT_EQ(0, button.GetState());
    EXPECT_EQ(StatePixel(0), Shown());
    MouseDown(button.m_hWnd, 20, 20);
    EXPECT_EQ(2, button.GetState());
    EXPECT_EQ(button.m_hWnd, GetCapture());
    EXPECT_EQ(StatePixel(2), Shown());
    // Pressing only captures the mouse and changes the picture. The command is sent on release, so
    // none may have been recorded yet.
    EXPECT_EQ(0, Commands());
    MouseUp(button.m_hWnd, 20, 20);
    ASSERT_EQ(1u, parent.notices.size());
    EXPECT_EQ((UINT)WM_COMMAND, parent.notices[0].message);
    // BN_CLICKED is 0, so the high word of wParam is empty and the whole value equals the id.
    EXPECT_EQ((WPARAM)4083, parent.notices[0].wParam);   // id, code BN_CLICKED
    EXPECT_EQ((LPARAM)button.m_hWnd, parent.notices[0].lParam);
    EXPECT_EQ(0, button.GetState());
    EXPECT_EQ(nullptr, GetCapture());
    // After a release inside, the button stays in hover until it is told that the mouse has left.
    // The leave message is sent by hand, as the mouse input here is made of messages.
    SendMessageA(button.m_hWnd, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(1, button.GetState());
    EXPECT_EQ(StatePixel(1), Shown());
}

TEST_F(ButtonFixture, ReleaseOutsideSendsNothingAndReturnsToNormal) {
    MouseDown(button.m_hWnd, 20, 20);
    // With a width of 44, x = 80 is outside the button. The capture taken on the press is what
    // brings such moves to it in real use.
    MouseMove(button.m_hWnd, 80, 20, TRUE);
    EXPECT_EQ(2, button.GetState());   // stays pressed while the button is held
    MouseUp(button.m_hWnd, 80, 20);
    EXPECT_EQ(0, Commands());
    // A release outside goes straight to normal, where a release inside ends in hover.
    EXPECT_EQ(1, button.GetState());
    EXPECT_EQ(StatePixel(1), Shown());
}

// The disabled state overrides the checked picture without clearing the flag, so enabling the
// button again brings the checked bitmap back.
TEST_F(ButtonFixture, DisabledShowsBitmap3WhateverTheCheckedFlag) {
    button.SetToggleMode(TRUE);
    button.SetChecked(TRUE);
    EXPECT_EQ(StatePixel(2), Shown());
    button.EnableWindow(FALSE);
    EXPECT_EQ(3, button.GetState());
    EXPECT_EQ(StatePixel(3), Shown());
    MouseMove(button.m_hWnd, 10, 10, FALSE);   // disabled windows get no mouse input; a stray move changes nothing
    button.EnableWindow(FALSE);
    EXPECT_EQ(StatePixel(3), Shown());
    button.EnableWindow(TRUE);
    EXPECT_EQ(StatePixel(2), Shown());   // checked again
}

TEST_F(ButtonFixture, ToggleInvertsBeforeTheParentHandlerRuns) {
    // The variable is static because onCommand is a plain function pointer: the lambda can't
    // capture, and reaches the button through parent.user.
    static BOOL s_bSeen = -1;
    parent.user = &button;
    parent.onCommand = [](ParentWindow* p, WPARAM, LPARAM) { s_bSeen = ((CSkinButton*)p->user)->GetChecked(); };
    EXPECT_FALSE(button.GetChecked());
    button.SetChecked(TRUE);   // outside toggle mode: nothing
    EXPECT_FALSE(button.GetChecked());
    button.SetToggleMode(TRUE);
    // The flag is inverted before WM_COMMAND is sent, so the handler already reads the new value:
    // TRUE after this click, FALSE after the second one.
    Click(button.m_hWnd, 10, 10);
    EXPECT_TRUE(s_bSeen);
    EXPECT_TRUE(button.GetChecked());
    // Checked and hovered: still the checked bitmap.
    MouseMove(button.m_hWnd, 12, 12, FALSE);
    EXPECT_EQ(StatePixel(2), Shown());
    Click(button.m_hWnd, 10, 10);
    EXPECT_FALSE(s_bSeen);
    EXPECT_EQ(2, Commands());
}

TEST(SkinButton, WithoutHoverBitmapKeepsTheLastPicture) {
    ParentWindow parent;
    CSkinButton button;
    ASSERT_TRUE(button.SubclassWindow(parent.AddChild("STATIC", "", 0, 30, 30, 10, 10, 7)));
    // A zero hover id is accepted here. The state still becomes 0 on a move, but nothing is drawn
    // for it, so the normal picture stays on screen.
    EXPECT_TRUE(button.SetBitmaps(0, kPlay[1], kPlay[2], kPlay[3]));
    Pump();
    MouseMove(button.m_hWnd, 20, 20, FALSE);
    Pump();
    EXPECT_EQ(0, button.GetState());
    EXPECT_EQ(StatePixel(1), WindowPixel(button.m_hWnd, kProbeX, kProbeY));
}

TEST(SkinButton, ParentMayDestroyTheButtonInItsCommandHandler) {
    ParentWindow parent;
    CSkinButton* pButton = new CSkinButton;
    ASSERT_TRUE(pButton->SubclassWindow(parent.AddChild("STATIC", "", 0, 30, 30, 10, 10, 9)));
    pButton->SetBitmaps(kPlay[0], kPlay[1], kPlay[2], kPlay[3]);
    parent.user = pButton;
    // The window is destroyed while the button is still handling the mouse release. The code after
    // the notification must therefore cope with m_hWnd having become NULL.
    parent.onCommand = [](ParentWindow* p, WPARAM, LPARAM) { ((CSkinButton*)p->user)->DestroyWindow(); };
    HWND h = pButton->m_hWnd;
    Click(h, 10, 10);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(nullptr, pButton->m_hWnd);
    // The C++ object outlives its window and is freed here, so the class must not delete itself
    // when the window goes.
    delete pButton;
}

TEST(SkinCaptionButton, DrawsItsTextOverTheBitmap) {
    ParentWindow parent;
    CSkinCaptionButton button;
    button.m_crText = RGB(255, 255, 0);
    ASSERT_TRUE(button.SubclassWindow(parent.AddChild("STATIC", "Video", 0, 30, 30, 10, 10, 4003)));
    // The caption is picked up from the window text when the control is subclassed.
    EXPECT_STREQ("Video", button.m_strCaption);
    button.SetBitmaps(191, 192, 190, 193);
    // The byte comparison below holds only under code page 936; another ANSI code page would give
    // the resource text different bytes.
    EXPECT_EQ(936u, GetACP());
    button.SetTextFromResource(35004);   // "  录像设置"

    // Two spaces, then two bytes for each of the four characters. The escapes keep the expected
    // value independent of how the source file is encoded.
    EXPECT_STREQ("  \xC2\xBC\xCF\xF1\xC9\xE8\xD6\xC3", button.m_strCaption);
    Pump();
    int nText = 0;
    // Only pixels of the exact text colour count, sampled on every second row. More than ten show
    // that the text was drawn, without depending on glyph shapes.
    for (int x = 0; x < 120; ++x)
        for (int y = 8; y < 24; y += 2) nText += WindowPixel(button.m_hWnd, x, y) == RGB(255, 255, 0);
    EXPECT_GT(nText, 10);
    EXPECT_EQ(BitmapPixel(192, 2, 2), WindowPixel(button.m_hWnd, 2, 2));
}

// A state without its bitmap leaves the button's picture as it was (the
// caption button composes off screen: its buffer starts as the window's
// picture, not as an empty bitmap).
TEST(SkinCaptionButton, WithoutHoverBitmapKeepsTheLastPicture) {
    ParentWindow parent;
    CSkinCaptionButton button;
    button.m_crText = RGB(255, 255, 0);
    ASSERT_TRUE(button.SubclassWindow(parent.AddChild("STATIC", "Video", 0, 30, 30, 10, 10, 4003)));
    EXPECT_TRUE(button.SetBitmaps(0, 192, 190, 193));
    Pump();
    COLORREF crNormal = WindowPixel(button.m_hWnd, 2, 2);
    EXPECT_EQ(BitmapPixel(192, 2, 2), crNormal);
    EXPECT_NE(RGB(0, 0, 0), crNormal);   // an empty buffer would show black
    // The move changes the state to hover, for which no bitmap was given, so the repaint must
    // reproduce the normal picture.
    MouseMove(button.m_hWnd, 20, 12, FALSE);
    Pump();
    EXPECT_EQ(0, button.GetState());
    EXPECT_EQ(crNormal, WindowPixel(button.m_hWnd, 2, 2));
}

namespace {
struct PushFixture : ::testing::Test {
    ParentWindow parent;
    CSkinPushButton button;
    void SetUp() override {
        // The control starts as an ordinary 80 x 30 push button. Both its owner-draw style and its
        // 50 x 22 size must therefore come from the button class.
        ASSERT_TRUE(button.SubclassWindow(parent.AddChild("BUTTON", "OK", BS_PUSHBUTTON, 40, 40, 80, 30, IDOK)));
        ASSERT_TRUE(button.SetBitmaps(626, 627, 625, 628));
        Pump();
    }
};
}  // namespace

TEST_F(PushFixture, IsOwnerDrawnAndSizedToTheHoverBitmap) {
    // BS_TYPEMASK isolates the button type, which is a value and not a set of separate flags, so
    // it is compared as a whole.
    EXPECT_EQ((DWORD)BS_OWNERDRAW, button.GetStyle() & BS_TYPEMASK);
    CRect rc;
    button.GetClientRect(&rc);
    EXPECT_EQ(50, rc.Width());
    EXPECT_EQ(22, rc.Height());
    EXPECT_EQ(1, button.GetDrawnState());
    EXPECT_EQ(BitmapPixel(627, 25, 4), WindowPixel(button.m_hWnd, 25, 4));
}

TEST_F(PushFixture, ZeroIdFailsAndKeepsTheBitmaps) {
    // Here the zero stands in the place of the normal bitmap and the whole call is refused.
    // Invalidate then forces a fresh draw, since the old face would otherwise stay on screen
    // whatever had been loaded.
    EXPECT_FALSE(button.SetBitmaps(630, 0, 629, 632));
    button.Invalidate();
    Pump();
    EXPECT_EQ(BitmapPixel(627, 25, 4), WindowPixel(button.m_hWnd, 25, 4));
}

TEST_F(PushFixture, HoverIsDrawnOnceAndClickNotifies) {
    int nBefore = button.GetDrawCount();
    for (int i = 0; i < 5; ++i) MouseMove(button.m_hWnd, 10 + i, 10, FALSE);
    // Five moves add a single draw: the first one switches to hover, and the rest find that state
    // already drawn.
    EXPECT_EQ(nBefore + 1, button.GetDrawCount());
    EXPECT_EQ(0, button.GetDrawnState());
    Pump();
    EXPECT_EQ(BitmapPixel(626, 25, 4), WindowPixel(button.m_hWnd, 25, 4));
    SendMessageA(button.m_hWnd, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(1, button.GetDrawnState());
    Click(button.m_hWnd, 10, 10);
    Pump();
    int nClicks = 0;
    // A click counts only if the id, the BN_CLICKED code and the sending window all match, so
    // other recorded notices don't disturb the total.
    for (const Notice& n : parent.notices)
        nClicks += n.message == WM_COMMAND && n.wParam == MAKEWPARAM(IDOK, BN_CLICKED) &&
                   n.lParam == (LPARAM)button.m_hWnd;
    EXPECT_EQ(1, nClicks);
    button.EnableWindow(FALSE);
    Pump();
    EXPECT_EQ(3, button.GetDrawnState());
    EXPECT_EQ(BitmapPixel(628, 25, 4), WindowPixel(button.m_hWnd, 25, 4));
}
