// The live source's test card frames against the card drawn whole with GDI:
// the same pixels for each size, with and without a carrier, frame after
// frame and across changes of what the card shows.
#include <gtest/gtest.h>

#include <vector>

#include "TestCard.h"

namespace {

TestCardInfo Card(BOOL locked, DWORD hz, LONG frame) {
    TestCardInfo info;
    info.card = "Orvanta Selmora Capture";
    info.tunedHz = hz;
    info.input = "Video Tuner";
    info.standard = "PAL_D";
    info.locked = locked;
    info.frame = frame;
    return info;
}

TEST(TestCardFramesTest, GiveThePixelsOfTheWholeCard) {
    struct Size {
        int width, height;
    };
    // Even and odd sizes: the caption box's edges fall on odd columns and rows too.
    const Size sizes[] = {{640, 480}, {720, 576}, {352, 288}, {321, 241}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        CTestCardFrames frames;
        std::vector<BYTE> whole(size_t((size.width * 3 + 3) & ~3) * size.height);
        // Noise, a tuned carrier, the carrier on another channel, noise again.
        const TestCardInfo shown[] = {Card(FALSE, 0, 0),         Card(FALSE, 0, 1),         Card(FALSE, 0, 2),
                                      Card(TRUE, 175250000, 3),  Card(TRUE, 175250000, 4),  Card(TRUE, 183250000, 5),
                                      Card(FALSE, 183250000, 6), Card(FALSE, 183250000, 7)};
        const bool changes[] = {true, true, true, true, false, true, true, true};
        for (size_t i = 0; i < sizeof(shown) / sizeof(shown[0]); i++) {
            SCOPED_TRACE(testing::Message() << "frame " << i);
            bool changed = false;
            const BYTE* pFrame = frames.Frame(shown[i], size.width, size.height, &changed);
            DrawTestCard(shown[i], whole.data(), size.width, size.height);
            EXPECT_EQ(changes[i], changed);
            EXPECT_EQ(0, memcmp(whole.data(), pFrame, whole.size()));
        }
    }
}

// The caption's lines, a long card name wrapped included, lie whole inside
// the black box: its top and bottom rows are left black (no line is cut off
// at the box's edge).
TEST(TestCardFramesTest, CaptionLinesFitTheirBox) {
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{720, 576}, {720, 480}, {640, 480}, {352, 288}, {321, 241}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        TestCardInfo info = Card(FALSE, 176220000, 0);
        info.input = "Tuner";
        info.standard = "PAL-D";
        int stride = (size.width * 3 + 3) & ~3;
        std::vector<BYTE> card(size_t(stride) * size.height);
        DrawTestCard(info, card.data(), size.width, size.height);
        int left = size.width / 16, right = size.width - size.width / 16;
        int top = size.height / 3, bottom = size.height * 2 / 3;
        int nLit = 0, nTextRows = 0;
        for (int y = top; y < bottom; y++) {
            bool bRowLit = false;
            for (int x = left; x < right; x++) {
                const BYTE* p = &card[size_t(size.height - 1 - y) * stride + size_t(x) * 3];
                bool bLit = p[0] > 128 && p[1] > 128 && p[2] > 128;
                bRowLit = bRowLit || bLit;
                if (bLit && (y < top + 2 || y >= bottom - 2)) nLit++;
            }
            nTextRows += bRowLit ? 1 : 0;
        }
        EXPECT_EQ(0, nLit) << "text on the box's top or bottom rows";
        EXPECT_GT(nTextRows, (bottom - top) / 3) << "the caption is drawn";
    }
}

}  // namespace
