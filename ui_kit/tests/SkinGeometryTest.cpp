// Arithmetic of the controls, as tables.
#include <gtest/gtest.h>
#include "SkinGeometry.h"

using namespace SkinGeometry;

// Checks the pure number work behind the controls, with no window involved. PosFromCoord turns a
// mouse coordinate into a position and ThumbLeading turns a percent into the thumb's place, both
// over the track length less the thumb length. FillLength, PercentOfPos and ClampPos serve the
// value bars, and the remaining tests cover font height, status text, the browser command line and
// the pie's end point. Functions with an output pointer return false and leave the target as it
// was when they have no result.
TEST(SkinGeometry, PositionFromPointStepsInHundredthsOfTheRange) {
    // Track 0..216 with a 16-pixel thumb: the centre runs 8..208 (200 px).
    struct Case { int coord, nMin, nMax, nPos; } cases[] = {
        {8, 0, 1600, 0}, {10, 0, 1600, 16}, {108, 0, 1600, 800}, {109, 0, 1600, 800}, {300, 0, 1600, 1600},
        {8, 10, 110, 10}, {0, 10, 110, 10}, {58, 0, 100, 25}, {-50, 0, 100, 0},
    };
    for (const Case& c : cases) {
        // Starts outside the tested ranges, so a call that returns true without storing a position
        // is noticed.
        int nPos = -1;
        ASSERT_TRUE(PosFromCoord(c.coord, 0, 216, 16, c.nMin, c.nMax, &nPos));
        EXPECT_EQ(c.nPos, nPos) << c.coord << " " << c.nMin << ".." << c.nMax;
        // One percent of 1600 is 16, so whole-percent steps give multiples of 16. Coordinate 109
        // is 101 * 100 / 200 = 50 percent after truncation, hence 800 and not 808.
        if (c.nMax == 1600) {
            EXPECT_EQ(0, nPos % 16);
        }
    }
}

TEST(SkinGeometry, NoPositionFromAPointWhenTheTrackIsNotLongerThanTheThumb) {
    int nPos = 42;
    // Track and thumb are both 16 long, so the centre has no way to travel and the division would
    // be by zero.
    EXPECT_FALSE(PosFromCoord(5, 0, 16, 16, 0, 100, &nPos));
    EXPECT_EQ(42, nPos);
    EXPECT_FALSE(PosFromCoord(5, 0, 10, 16, 0, 100, &nPos));
}

TEST(SkinGeometry, ThumbLeadingEdgeUsesThePercentWithoutTheMinimum) {
    EXPECT_EQ(0, ThumbLeading(0, 216, 16, 0));
    EXPECT_EQ(200, ThumbLeading(0, 216, 16, 100));
    EXPECT_EQ(100, ThumbLeading(0, 216, 16, 50));
    // The percent is 10 * 100 / (110 - 10) = 10, and 10 percent of the 200 pixels of travel is 20.
    EXPECT_EQ(20, ThumbLeading(0, 216, 16, PercentOfPos(10, 10, 110)));   // 10 of 10..110 at 10 %
    EXPECT_EQ(3, ThumbLeading(3, 10, 16, 70));                             // not longer than the thumb
}

TEST(SkinGeometry, ValueBarsAndClamp) {
    EXPECT_EQ(45, FillLength(100, 45, 0, 100));
    // The length comes from the value itself, 200 * 45 / 200 = 45. Going through the truncated 22
    // percent would give 44.
    EXPECT_EQ(45, FillLength(200, 45, 0, 200));
    EXPECT_EQ(22, PercentOfPos(45, 0, 200));
    // An empty range gives length 0 and no division by zero.
    EXPECT_EQ(0, FillLength(200, 45, 5, 5));
    EXPECT_EQ(100, ClampPos(150, 0, 100));
    EXPECT_EQ(100, ClampPos(100, 0, 100));
    EXPECT_EQ(10, ClampPos(0, 10, 110));
}

TEST(SkinGeometry, OsdFontHeight) {
    EXPECT_EQ(20, OsdFontHeight(100));
    // A tenth of the height, rounded down and never below 20: 209 still gives 20, and 210 is the
    // first to give 21.
    EXPECT_EQ(20, OsdFontHeight(209));
    EXPECT_EQ(21, OsdFontHeight(210));
    EXPECT_EQ(48, OsdFontHeight(480));
}

TEST(SkinGeometry, StatusTextIsShortenedAfter35Bytes) {
    std::string s40(40, 'x');
    EXPECT_EQ(std::string(35, 'x') + "...", ShortenStatus(s40));
    EXPECT_EQ(std::string(35, 'y'), ShortenStatus(std::string(35, 'y')));
}

TEST(SkinGeometry, BrowserCommandQuotesTheAddressAsOneArgument) {
    // The template is cut at %1, or at the quote before it, and a space and the quoted address are
    // appended. That explains the double space in the first two rows and the lost -new in the
    // second.
    struct Case { const char* command; const char* line; } cases[] = {
        {"\"C:\\Browser\\web.exe\" -nohome \"%1\"", "\"C:\\Browser\\web.exe\" -nohome  \"http://x.cn/a b\""},
        {"C:\\web.exe %1 -new", "C:\\web.exe  \"http://x.cn/a b\""},
        {"C:\\web.exe", "C:\\web.exe \"http://x.cn/a b\""},
    };
    for (const Case& c : cases) {
        std::string line;
        ASSERT_TRUE(BuildBrowserCommand(c.command, "http://x.cn/a b", &line));
        EXPECT_EQ(c.line, line);
    }
    std::string line = "untouched";
    // A quote inside the address would end the quoted argument early, so the address is refused.
    EXPECT_FALSE(BuildBrowserCommand("C:\\web.exe \"%1\"", "x\" & calc.exe & \"", &line));
    EXPECT_FALSE(BuildBrowserCommand("C:\\web.exe", "a\nb", &line));
    EXPECT_EQ("untouched", line);
}

TEST(SkinGeometry, PieEndPointRunsCounterClockwiseFromThreeOClock) {
    RECT rc = {0, 0, 100, 100};
    POINT p0 = PieEndPoint(rc, 0, 0, 100);
    EXPECT_EQ(100, p0.x);
    EXPECT_EQ(50, p0.y);
    // A quarter of the range is a quarter turn. Since y grows downwards, the top of the circle is
    // y 0.
    POINT p25 = PieEndPoint(rc, 25, 0, 100);
    EXPECT_EQ(50, p25.x);
    EXPECT_EQ(0, p25.y);
}
