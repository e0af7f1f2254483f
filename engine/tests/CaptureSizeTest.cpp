// Capture sizes by request and standard family, and by view-size index.
#include <gtest/gtest.h>

#include <dshow.h>

#include <initializer_list>

#include "CaptureSize.h"

// Checks the mapping of a requested picture size to a capture size, and the sorting of analog
// video standards, against tables of expected answers. The mapping functions rewrite width and
// height in place, so each loop works on copies and keeps the row's own numbers for the failure
// message. The standards are sorted in two ways that do not coincide: PAL-M belongs to the PAL
// family and still has 525 lines, while PAL-B is in neither group.
TEST(CaptureSize, MapTable) {
    // Rows with the same width show what the flag changes: 704 x 480 with NTSC widens to 720 x
    // 480, while 704 x 576 without it stays; 480 x 480 keeps its height with NTSC and becomes 480
    // x 576 without. Sizes such as 800 x 600 and 0 x 0 come back unchanged.
    const struct {
        int cx, cy;
        BOOL bNtsc;
        int cxOut, cyOut;
    } cases[] = {
        {160, 120, TRUE, 160, 120}, {176, 144, FALSE, 176, 144}, {160, 120, FALSE, 176, 144},
        {320, 240, TRUE, 352, 240}, {352, 288, FALSE, 352, 288}, {320, 480, TRUE, 320, 480},
        {352, 576, FALSE, 352, 576}, {320, 480, FALSE, 352, 576}, {480, 480, TRUE, 480, 480},
        {480, 480, FALSE, 480, 576}, {640, 480, TRUE, 640, 480},  {640, 576, FALSE, 640, 480},
        {704, 480, TRUE, 720, 480},  {704, 576, FALSE, 704, 576}, {704, 240, TRUE, 720, 240},
        {704, 288, FALSE, 704, 352}, {720, 480, TRUE, 720, 480},  {720, 576, FALSE, 720, 576},
        {720, 240, TRUE, 720, 240},  {720, 288, FALSE, 720, 352}, {800, 600, TRUE, 800, 600},
        {0, 0, FALSE, 0, 0},
    };
    for (const auto& c : cases) {
        int cx = c.cx, cy = c.cy;
        MapCaptureSize(&cx, &cy, c.bNtsc);
        EXPECT_EQ(c.cxOut, cx) << c.cx << "x" << c.cy << " ntsc " << c.bNtsc;
        EXPECT_EQ(c.cyOut, cy) << c.cx << "x" << c.cy << " ntsc " << c.bNtsc;
    }
    MapCaptureSize(NULL, NULL, TRUE);  // no crash
}

TEST(CaptureSize, ViewSizeIndexes) {
    const struct {
        int nIndex;
        BOOL bPal, bOk;
        int cx, cy;
    } cases[] = {
        {0, TRUE, TRUE, 352, 288}, {0, FALSE, TRUE, 352, 240}, {1, TRUE, TRUE, 640, 480}, {1, FALSE, TRUE, 640, 480},
        {2, TRUE, TRUE, 720, 576}, {2, FALSE, TRUE, 720, 480}, {3, TRUE, FALSE, -1, -1}, {-1, FALSE, FALSE, -1, -1},
    };
    for (const auto& c : cases) {
        // The start value -1 shows whether the outputs were written: for the indexes 3 and -1 the
        // call must answer FALSE and leave both at -1.
        int cx = -1, cy = -1;
        EXPECT_EQ(c.bOk, ViewSizeOfIndex(c.nIndex, c.bPal, &cx, &cy)) << c.nIndex;
        EXPECT_EQ(c.cx, cx) << c.nIndex;
        EXPECT_EQ(c.cy, cy) << c.nIndex;
    }
}

TEST(CaptureSize, PalFamily) {
    for (long s : std::initializer_list<long>{AnalogVideo_PAL_D, AnalogVideo_PAL_G, AnalogVideo_PAL_H, AnalogVideo_PAL_I, AnalogVideo_PAL_M,
                   AnalogVideo_PAL_N})
        EXPECT_TRUE(IsPalFamily(s)) << s;
    // The element type is spelled out because the enumerators and 0L differ in type, so a bare
    // braced list would not compile here. PAL-B, PAL-60 and the PAL-N combination count as outside
    // the family in spite of their names.
    for (long s : std::initializer_list<long>{AnalogVideo_NTSC_M, AnalogVideo_PAL_B, AnalogVideo_PAL_60, AnalogVideo_PAL_N_COMBO,
                   AnalogVideo_SECAM_D, 0L})
        EXPECT_FALSE(IsPalFamily(s)) << s;
}

// The encoder cards' and boxes' table: 320 and 352 keep their width, 480
// and 640 take the standard's full height; a 704- or 720-wide picture below
// 480 lines of a 625-line standard is 352 lines high (704 x 288 on PAL gives
// 704 x 352, 720 x 288 gives 720 x 352).
TEST(CaptureSize, EncoderCardMapTable) {
    // For widths 320 and 352 the requested height picks the half or the full picture: 320 x 200 at
    // 625 lines gives 288 lines and 320 x 500 gives 576. For width 480 the height is ignored, so
    // 480 x 100 at 525 lines gives 480 x 480. Unlike in the first table, 320 x 240 is not widened
    // to 352.
    const struct {
        int cx, cy;
        BOOL b525;
        int cxOut, cyOut;
    } cases[] = {
        {160, 120, TRUE, 160, 120},  {176, 144, FALSE, 176, 144}, {160, 100, FALSE, 176, 144},
        {320, 480, TRUE, 320, 480},  {320, 500, FALSE, 320, 576}, {320, 240, TRUE, 320, 240},
        {320, 200, FALSE, 320, 288}, {352, 480, TRUE, 352, 480},  {352, 576, FALSE, 352, 576},
        {352, 240, TRUE, 352, 240},  {352, 288, FALSE, 352, 288}, {480, 100, TRUE, 480, 480},
        {480, 480, FALSE, 480, 576}, {640, 480, TRUE, 640, 480},  {640, 480, FALSE, 640, 576},
        {704, 480, TRUE, 720, 480},  {704, 576, FALSE, 704, 576}, {704, 300, TRUE, 720, 240},
        {704, 300, FALSE, 704, 352}, {720, 480, TRUE, 720, 480},  {720, 576, FALSE, 720, 576},
        {720, 240, TRUE, 720, 240},  {720, 288, FALSE, 720, 352}, {800, 600, TRUE, 800, 600},
        {704, 288, FALSE, 704, 352}, {704, 240, TRUE, 720, 240},  {720, 350, FALSE, 720, 352},
        {480, 240, FALSE, 480, 576},
    };
    for (const auto& c : cases) {
        int cx = c.cx, cy = c.cy;
        MapEncoderCaptureSize(&cx, &cy, c.b525);
        EXPECT_EQ(c.cxOut, cx) << c.cx << "x" << c.cy << " 525 lines " << c.b525;
        EXPECT_EQ(c.cyOut, cy) << c.cx << "x" << c.cy << " 525 lines " << c.b525;
    }
    MapEncoderCaptureSize(NULL, NULL, TRUE);  // no crash
}

// PAL-M and PAL-60 have 525 lines at 30 frames a second like NTSC; the other
// PAL standards, SECAM and the PAL-N combination 625 at 25.
TEST(CaptureSize, LineCountOfStandards) {
    for (long s : std::initializer_list<long>{AnalogVideo_NTSC_M, AnalogVideo_NTSC_M_J, AnalogVideo_NTSC_433,
                                              AnalogVideo_PAL_M, AnalogVideo_PAL_60})
        EXPECT_TRUE(Is525LineStandard(s)) << s;
    for (long s : std::initializer_list<long>{AnalogVideo_PAL_B, AnalogVideo_PAL_D, AnalogVideo_PAL_G, AnalogVideo_PAL_H,
                                              AnalogVideo_PAL_I, AnalogVideo_PAL_N, AnalogVideo_PAL_N_COMBO,
                                              AnalogVideo_SECAM_B, AnalogVideo_SECAM_L1, 0L})
        EXPECT_FALSE(Is525LineStandard(s)) << s;
    // Durations are in units of 100 nanoseconds: 10,000,000 / 30 is cut to 333333, and 10,000,000
    // / 25 is exactly 400000. The 525-line value is for 30 frames a second, not 29.97.
    EXPECT_EQ(333333, FrameDurationOf(TRUE));
    EXPECT_EQ(400000, FrameDurationOf(FALSE));
}
