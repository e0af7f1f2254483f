// Skin bitmaps from the resources and the drawing functions, pixels read back.
#include <gtest/gtest.h>
#include "SkinBitmap.h"
#include "KitTestUtil.h"

using kittest::Surface;

namespace {
const UINT kMsgBox = 620;     // 260 x 130
const UINT kTile = 243;       // 32 x 32 pattern
const UINT kKeyedThumb = 598; // 14 x 14, magenta border
const COLORREF kMagenta = RGB(255, 0, 255);
const COLORREF kBlue = RGB(0, 0, 200);

// Attaches the surface's DC and returns the pointer, so it can be used inside a call's argument
// list. Wrap a CDC once, pass &dc after that, and Detach before the CDC is destroyed, since the
// Surface keeps ownership of the DC.
CDC* Wrap(CDC& dc, const Surface& s) {
    dc.Attach(s.dc());
    return &dc;
}
}  // namespace

TEST(SkinBitmap, LoadsByIdAndKeepsTheOldBitmapForIdZero) {
    CSkinBitmap bm;
    ASSERT_TRUE(bm.LoadFromResource(kMsgBox));
    EXPECT_EQ(260, bm.GetWidth());
    EXPECT_EQ(130, bm.GetHeight());
    HGDIOBJ hHeld = bm.m_hObject;
    // Id zero is refused before the held bitmap is touched, so the GDI handle stays the same. An
    // unknown non-zero id, in the next test, fails after the old bitmap has been let go.
    EXPECT_FALSE(bm.LoadFromResource(0));
    EXPECT_EQ(hHeld, bm.m_hObject);
    EXPECT_EQ(CSize(260, 130).cx, bm.GetSize().cx);
}

TEST(SkinBitmap, UnknownIdLeavesTheObjectEmpty) {
    CSkinBitmap bm;
    ASSERT_TRUE(bm.LoadFromResource(kMsgBox));
    EXPECT_FALSE(bm.LoadFromResource(9999));
    EXPECT_EQ(nullptr, bm.m_hObject);
    EXPECT_EQ(0, bm.GetWidth());
    // Drawing functions that check the handle draw nothing.
    Surface s(40, 40, kBlue);
    CDC dc;
    CRect rc(0, 0, 40, 40);
    EXPECT_FALSE(TileFillBitmap(Wrap(dc, s), &rc, &bm));
    // The CDC is still attached from the Wrap call above, so its address is passed directly.
    EXPECT_FALSE(DrawBitmapBuffered(&dc, rc, &bm));
    EXPECT_EQ(kBlue, s.Pixel(10, 10));
    EXPECT_FALSE(DrawSkinBitmap(&dc, rc, nullptr));
    EXPECT_FALSE(StretchBitmap(&dc, nullptr, &bm));
    dc.Detach();
}

TEST(SkinBitmap, DrawCopiesTheTopLeftPartWithoutStretching) {
    CSkinBitmap bm;
    ASSERT_TRUE(bm.LoadFromResource(kMsgBox));
    Surface s(100, 100, kBlue);
    CDC dc;
    // The target is 50 x 30 for a 260 x 130 bitmap. Each probe compares the same offset in source
    // and target, so scaling would show up as a mismatch.
    ASSERT_TRUE(bm.Draw(Wrap(dc, s), CRect(10, 20, 60, 50)));
    for (POINT p : {POINT{0, 0}, POINT{40, 15}, POINT{49, 29}, POINT{3, 26}})
        EXPECT_EQ(kittest::BitmapPixel(kMsgBox, p.x, p.y), s.Pixel(10 + p.x, 20 + p.y)) << p.x << "," << p.y;
    // The right and bottom edges are exclusive: (59, 49) is the last pixel drawn and (60, 50)
    // keeps the fill.
    EXPECT_EQ(kBlue, s.Pixel(60, 50));
    EXPECT_EQ(kBlue, s.Pixel(9, 19));
    dc.Detach();
}

TEST(SkinBitmap, MaskedBlitKeepsTheTargetUnderTheKeyColour) {
    CSkinBitmap bm;
    ASSERT_TRUE(bm.LoadFromResource(kKeyedThumb));
    // Makes sure the resource really has the key colour at its corner before the blit is judged by
    // it.
    ASSERT_EQ(kMagenta, kittest::BitmapPixel(kKeyedThumb, 0, 0));
    Surface s(40, 40, kBlue);
    CDC dc;
    ASSERT_TRUE(MaskedBlitBitmap(Wrap(dc, s), 5, 7, kMagenta, &bm));
    int nKeyed = 0, nCopied = 0;
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 14; ++x) {
            // The source pixel decides what to expect: the key colour must leave the blue target,
            // and any other colour must arrive unchanged at the offset (5, 7).
            COLORREF src = kittest::BitmapPixel(kKeyedThumb, x, y);
            if (src == kMagenta) {
                ASSERT_EQ(kBlue, s.Pixel(5 + x, 7 + y)) << x << "," << y;
                ++nKeyed;
            } else {
                ASSERT_EQ(src, s.Pixel(5 + x, 7 + y)) << x << "," << y;
                ++nCopied;
            }
        }
    }
    // The two counts add up to 14 * 14 = 196. Requiring both kinds keeps the loop from passing on
    // a bitmap that is all key colour or has none.
    EXPECT_GT(nKeyed, 20);
    EXPECT_GT(nCopied, 100);
    // The target's colours are left white background, black text.
    EXPECT_EQ(RGB(255, 255, 255), GetBkColor(s.dc()));
    EXPECT_EQ(RGB(0, 0, 0), GetTextColor(s.dc()));
    dc.Detach();
}

TEST(SkinBitmap, DrawTransparentUsesTheSourceRectangle) {
    CSkinBitmap bm;
    ASSERT_TRUE(bm.LoadFromResource(kKeyedThumb));
    Surface s(40, 40, kBlue);
    CDC dc;
    // Target pixel (x, y) comes from source (7 + x, 7 + y), so the 7 x 7 copy ends at target (6,
    // 6).
    ASSERT_TRUE(bm.DrawTransparent(Wrap(dc, s), 0, 0, CRect(7, 7, 14, 14), kMagenta));
    EXPECT_EQ(kittest::BitmapPixel(kKeyedThumb, 7, 7), s.Pixel(0, 0));
    EXPECT_EQ(kBlue, s.Pixel(6, 6));   // source corner (13,13) is key colour
    EXPECT_EQ(kBlue, s.Pixel(8, 8));   // outside the 7x7 copy
    dc.Detach();
}

TEST(SkinBitmap, TilesFollowTheBrushOriginUnlessBuffered) {
    CSkinBitmap bm;
    ASSERT_TRUE(bm.LoadFromResource(kTile));
    CRect rc(5, 5, 75, 75);
    Surface aligned(80, 80, kBlue), buffered(80, 80, kBlue);
    CDC dcA, dcB;
    ASSERT_TRUE(TileFillBitmap(Wrap(dcA, aligned), &rc, &bm));
    ASSERT_TRUE(TileFillBuffered(Wrap(dcB, buffered), rc, &bm));
    for (int y = 5; y < 75; y += 7) {
        for (int x = 5; x < 75; x += 3) {
            // The unbuffered fill takes its phase from the DC's origin, so pixel (5, 5) shows tile
            // pixel (5, 5). The buffered one starts the tile at the rectangle's corner, so the
            // same place shows tile pixel (0, 0).
            ASSERT_EQ(kittest::BitmapPixel(kTile, x % 32, y % 32), aligned.Pixel(x, y)) << x << "," << y;
            ASSERT_EQ(kittest::BitmapPixel(kTile, (x - 5) % 32, (y - 5) % 32), buffered.Pixel(x, y)) << x << "," << y;
        }
    }
    EXPECT_EQ(kBlue, aligned.Pixel(4, 4));
    EXPECT_EQ(kBlue, buffered.Pixel(75, 75));
    // The tile pattern is not uniform, so the two really differ.
    int nDiffer = 0;
    // Columns 5 to 36 cover one full 32-pixel period of the tile, so a shift between the two fills
    // has to show up if the row varies.
    for (int x = 5; x < 37; ++x) nDiffer += aligned.Pixel(x, 9) != buffered.Pixel(x, 9);
    EXPECT_GT(nDiffer, 10);
    dcA.Detach();
    dcB.Detach();
}

TEST(SkinBitmap, StretchWithoutSourceCoversExactlyTheDestination) {
    CSkinBitmap bm;
    ASSERT_TRUE(bm.LoadFromResource(kMsgBox));
    Surface s(200, 200, kBlue);
    CDC dc;
    CRect rc(30, 40, 160, 105);   // half the bitmap's size, not at 0,0
    ASSERT_TRUE(bm.StretchDraw(Wrap(dc, s), &rc));
    // COLORONCOLOR drops rows and columns instead of blending them, so shrunk pixels keep exact
    // source colours and can be compared for equality.
    EXPECT_EQ(COLORONCOLOR, GetStretchBltMode(s.dc()));
    EXPECT_EQ(kBlue, s.Pixel(29, 40));
    EXPECT_EQ(kBlue, s.Pixel(30, 39));
    EXPECT_EQ(kBlue, s.Pixel(160, 104));
    EXPECT_EQ(kBlue, s.Pixel(159, 105));
    EXPECT_EQ(kittest::BitmapPixel(kMsgBox, 0, 0), s.Pixel(30, 40));
    EXPECT_EQ(kittest::BitmapPixel(kMsgBox, 259, 129), s.Pixel(159, 104));   // the frame
    // Free function with an explicit source rectangle, buffered.
    Surface t(100, 100, kBlue);
    CDC dcT;
    // A 26 x 13 source fills a 52 x 26 target, doubling each side. The pixel at (62, 36) is just
    // past the exclusive corner.
    CRect src(0, 0, 26, 13), dst(10, 10, 62, 36);
    ASSERT_TRUE(DrawBitmapBuffered(Wrap(dcT, t), dst, &bm, &src));
    EXPECT_EQ(kittest::BitmapPixel(kMsgBox, 0, 0), t.Pixel(10, 10));
    EXPECT_EQ(kBlue, t.Pixel(62, 36));
    dc.Detach();
    dcT.Detach();
}

TEST(SkinBitmap, MemoryDcReachesTheTargetInOneBlitWithTheSameCoordinates) {
    Surface s(60, 60, kBlue);
    CDC dc;
    Wrap(dc, s);
    {
        // The inner block matters: the copy to the target happens when mem is destroyed. Drawing
        // uses the target's coordinates, so the square at (20, 20) isn't shifted by the buffer's
        // corner at (10, 10).
        CMemoryDC mem(&dc, CRect(10, 10, 50, 50));
        mem.FillSolidRect(CRect(20, 20, 30, 30), RGB(0, 255, 0));
        // Nothing reaches the target before the end of the scope.
        EXPECT_EQ(kBlue, s.Pixel(25, 25));
    }
    EXPECT_EQ(RGB(0, 255, 0), s.Pixel(25, 25));
    EXPECT_EQ(kBlue, s.Pixel(5, 5));
    dc.Detach();
}
