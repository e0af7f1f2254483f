// Splash window and pictures from real files.
#include <gtest/gtest.h>
#include "Picture.h"
#include "KitTestUtil.h"
#include "TestSupport.h"

using namespace kittest;

namespace {
// Writes a 24-bit BMP: left half `left`, right half `right`.
std::string WriteBmp(const std::string& name, int cx, int cy, COLORREF left, COLORREF right) {
    std::string path = kavtest::MakeTempDir("pic") + name;
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
    int row = (cx * 3 + 3) & ~3;
    // The 54 bytes are the 14-byte file header and the 40-byte info header. The zero fill also
    // serves as row padding and leaves biCompression at BI_RGB.
    std::string data(54 + row * cy, '\0');
    BITMAPFILEHEADER* bf = (BITMAPFILEHEADER*)&data[0];
    BITMAPINFOHEADER* bi = (BITMAPINFOHEADER*)&data[14];
    bf->bfType = 0x4D42;
    bf->bfSize = (DWORD)data.size();
    bf->bfOffBits = 54;
    bi->biSize = 40;
    bi->biWidth = cx;
    // A positive height means rows are stored bottom-up. All rows are identical here, so the
    // writer needs no flip.
    bi->biHeight = cy;
    bi->biPlanes = 1;
    bi->biBitCount = 24;
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x) {
            COLORREF c = x < cx / 2 ? left : right;
            // A 24-bit BMP stores each pixel as blue, green, red.
            char* p = &data[54 + y * row + x * 3];
            p[0] = (char)GetBValue(c);
            p[1] = (char)GetGValue(c);
            p[2] = (char)GetRValue(c);
        }
    kavtest::WriteWholeFile(path, data);
    return path;
}
const COLORREF kRed = RGB(200, 0, 0), kGreen = RGB(0, 160, 0), kGrey = RGB(90, 90, 90);
}  // namespace

TEST(SplashWindow, ShowsThePictureCentredOnTheScreen) {
    std::string path = WriteBmp("Splash.bmp", 400, 300, kRed, kGreen);
    CSplashWindow splash;
    splash.LoadFromFile(path.c_str());
    ASSERT_TRUE(splash.HasPicture());
    splash.Show(nullptr, FALSE, 1000);
    ASSERT_NE(nullptr, splash.m_hWnd);
    CRect rc;
    splash.GetWindowRect(&rc);
    EXPECT_EQ(400, rc.Width());
    EXPECT_EQ(300, rc.Height());
    // Both sides halve with integer division, so a screen 1920 wide puts the left edge at 760.
    EXPECT_EQ((GetSystemMetrics(SM_CXSCREEN) - 400) / 2, rc.left);
    EXPECT_EQ((GetSystemMetrics(SM_CYSCREEN) - 300) / 2, rc.top);
    Pump();
    EXPECT_EQ(kRed, WindowPixel(splash.m_hWnd, 10, 10));
    EXPECT_EQ(kGreen, WindowPixel(splash.m_hWnd, 390, 290));
    // Hide destroys the window, so the handle is kept here to be tested afterwards.
    HWND h = splash.m_hWnd;
    splash.Show(nullptr, FALSE, 0);   // already shown: nothing
    EXPECT_EQ(h, splash.m_hWnd);
    splash.Hide();
    EXPECT_FALSE(IsWindow(h));
}

// Without a picture Show still creates a window, 100 pixels wide. The TRUE and 200 make it close
// itself, which needs the message pump to run.
TEST(SplashWindow, TimedSplashClosesItselfAndAMissingFileLeavesItEmpty) {
    CSplashWindow splash;
    splash.LoadFromFile("C:\\no\\such\\Splash.bmp");
    EXPECT_FALSE(splash.HasPicture());
    splash.Show(nullptr, TRUE, 200);
    CRect rc;
    splash.GetWindowRect(&rc);
    EXPECT_EQ(100, rc.Width());
    Pump(600);
    EXPECT_EQ(nullptr, splash.m_hWnd);
}

TEST(Picture, LoadsSizesAndRendersAtNaturalSize) {
    std::string path = WriteBmp("pic.bmp", 200, 100, kRed, kGreen);
    CPicture pic;
    EXPECT_TRUE(pic.IsEmpty());
    EXPECT_FALSE(pic.Render(nullptr, CRect()));
    ASSERT_TRUE(pic.LoadFile(path.c_str()));
    CSize s = pic.GetSize();
    EXPECT_NEAR(200, s.cx, 1);
    EXPECT_NEAR(100, s.cy, 1);
    Surface surf(300, 200, kGrey);
    CDC dc;
    // The CDC only borrows the surface's DC. It must be detached before it goes out of scope, as
    // its destructor would delete a DC that the Surface still uses.
    dc.Attach(surf.dc());
    // An empty rectangle asks for the picture's own size at the origin. The grey probes at x 205
    // and y 105 lie just past its 200 x 100 area.
    EXPECT_TRUE(pic.Render(&dc, CRect()));
    EXPECT_EQ(kRed, surf.Pixel(5, 5));
    EXPECT_EQ(kGreen, surf.Pixel(190, 95));
    EXPECT_EQ(kGrey, surf.Pixel(205, 50));
    EXPECT_EQ(kGrey, surf.Pixel(50, 105));
    dc.Detach();
    EXPECT_FALSE(pic.LoadFile("C:\\no\\such\\file.jpg"));
    EXPECT_TRUE(pic.IsEmpty());   // the old picture is gone too
}

TEST(PicturePanel, CentresOrStretches) {
    // Centring 200 x 100 in 400 x 300 leaves (400 - 200) / 2 = 100 on the left and (300 - 100) / 2
    // = 100 on top. A width of 500 doesn't fit the panel, so the picture fills it even with
    // bStretch off.
    struct Case { int cx, cy; BOOL bStretch; CRect expect; } cases[] = {
        {200, 100, FALSE, CRect(100, 100, 300, 200)},
        {200, 100, TRUE, CRect(0, 0, 400, 300)},
        {500, 100, FALSE, CRect(0, 0, 400, 300)},
        {500, 100, TRUE, CRect(0, 0, 400, 300)},
    };
    for (const Case& c : cases) {
        ParentWindow parent(500, 400);
        CPicturePanel panel;
        ASSERT_TRUE(panel.SubclassWindow(parent.AddChild("STATIC", "", 0, 10, 10, 400, 300, 1)));
        panel.m_crBackground = kGrey;
        ASSERT_TRUE(panel.m_picture.LoadFile(WriteBmp("p.bmp", c.cx, c.cy, kRed, kGreen).c_str()));
        panel.m_bStretch = c.bStretch;
        CRect r = panel.PictureRect(CRect(0, 0, 400, 300));
        EXPECT_EQ(c.expect.left, r.left);
        EXPECT_EQ(c.expect.top, r.top);
        EXPECT_EQ(c.expect.right, r.right);
        EXPECT_EQ(c.expect.bottom, r.bottom);
        panel.Invalidate();
        Pump();
        // Two pixels in from opposite corners fall in the red left half and the green right half,
        // so the drawn picture must reach both ends of the expected rectangle.
        EXPECT_EQ(kRed, WindowPixel(panel.m_hWnd, c.expect.left + 2, c.expect.top + 2));
        EXPECT_EQ(kGreen, WindowPixel(panel.m_hWnd, c.expect.right - 2, c.expect.bottom - 2));
        // Only the centred case leaves part of the panel uncovered; (50, 50) lies outside its
        // 100..300 by 100..200 area.
        if (!c.bStretch && c.cx < 400) {
            EXPECT_EQ(kGrey, WindowPixel(panel.m_hWnd, 50, 50));
        }
    }
}
