/*
 * Checks the growing byte buffer and the search functions used on stream data. The buffer tests
 * pin down exact capacities, the upper size limit and what a refused write leaves intact. The
 * search tests compare forward and backward search with the standard algorithms on random input,
 * then check fixed offsets, null arguments and short inputs. The last test covers the audio sync
 * search and its end margin.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "DemuxBuffer.h"

namespace {

TEST(DemuxBuffer, GrowsInSteps) {
    CDemuxBuffer empty;
    BYTE ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_TRUE(empty.Write(ten, 10));
    EXPECT_EQ(0x12000u, empty.GetCapacity());
    EXPECT_EQ(10u, empty.GetLength());

    CDemuxBuffer buffer(0x12000);
    std::vector<BYTE> big(0x20000, 0xAB);
    ASSERT_TRUE(buffer.Write(big.data(), (DWORD)big.size()));
    // The expected capacity is the old one plus the written size, 0x12000 + 0x20000, although
    // 0x24000 would have held the data.
    EXPECT_EQ(0x32000u, buffer.GetCapacity());
    ASSERT_TRUE(buffer.Write(ten, 10));
    EXPECT_EQ(0xAB, buffer.GetData()[0x1FFFF]);
    // The ten bytes fit without growth and must follow the first block directly, so the last lands
    // at 0x20000 + 9.
    EXPECT_EQ(10, buffer.GetData()[0x20009]);
}

TEST(DemuxBuffer, RefusesBlocksAboveFourMegabytes) {
    CDemuxBuffer buffer;
    EXPECT_FALSE(buffer.Allocate(0));
    EXPECT_FALSE(buffer.Allocate(0x400001));
    ASSERT_TRUE(buffer.Allocate(0x3F0000));
    std::vector<BYTE> data(0x3F0000, 0x11);
    ASSERT_TRUE(buffer.Write(data.data(), (DWORD)data.size()));
    BYTE more[0x20000] = {};
    // 0x3F0000 + 0x20000 is 0x410000, above the limit of 0x400000. The refused write must leave
    // length and contents as they were.
    EXPECT_FALSE(buffer.Write(more, sizeof(more)));
    EXPECT_EQ(0x3F0000u, buffer.GetLength());
    EXPECT_EQ(0x11, buffer.GetData()[0x3EFFFF]);
    buffer.Reset();
    EXPECT_EQ(0u, buffer.GetLength());
    EXPECT_EQ(0x3F0000u, buffer.GetCapacity());
}

int Reference(const std::vector<BYTE>& text, const std::vector<BYTE>& pattern) {
    auto it = std::search(text.begin(), text.end(), pattern.begin(), pattern.end());
    return it == text.end() ? -1 : int(it - text.begin());
}

int ReferenceLast(const std::vector<BYTE>& text, const std::vector<BYTE>& pattern) {
    auto it = std::find_end(text.begin(), text.end(), pattern.begin(), pattern.end());
    return it == text.end() ? -1 : int(it - text.begin());
}

// Small alphabets make partial matches (and the KMP fallbacks) frequent.
TEST(PatternSearch, AgreesWithStdSearchOnRandomData) {
    // The fixed seed makes a failing round repeatable.
    std::mt19937 rng(1234);
    for (int round = 0; round < 3000; ++round) {
        int alphabet = 2 + round % 3;
        std::uniform_int_distribution<int> byte(0, alphabet - 1);
        // The text may be shorter than the pattern, a case in which both sides must give -1.
        std::vector<BYTE> text(1 + rng() % 300), pattern(1 + rng() % 6);
        for (BYTE& b : text) b = (BYTE)byte(rng);
        for (BYTE& b : pattern) b = (BYTE)byte(rng);
        int n = (int)text.size(), m = (int)pattern.size();
        ASSERT_EQ(Reference(text, pattern), FindPattern(text.data(), n, pattern.data(), m)) << round;
        ASSERT_EQ(ReferenceLast(text, pattern), FindPatternBackward(text.data(), n, pattern.data(), m)) << round;
    }
}

TEST(PatternSearch, ShortAndLongInputsGiveTheSameOffsets) {
    const BYTE code[4] = {0x00, 0x00, 0x01, 0xBA};
    for (int len : {99, 100}) {
        std::vector<BYTE> text(len, 0);
        // The extra 0x01 makes a near match just before the real one: zeros, 0x01, then 0x00 where
        // 0xBA is needed. For length 99 it sits at 94 and the true match starts at 95.
        text[len - 5] = 0x01;
        std::copy(code, code + 4, text.begin() + len - 4);
        EXPECT_EQ(len - 4, FindPattern(text.data(), len, code, 4)) << len;
    }
    std::vector<BYTE> text(200, 0);
    for (int at : {10, 70, 150}) std::copy(code, code + 4, text.begin() + at);
    EXPECT_EQ(10, FindPattern(text.data(), 200, code, 4));
    EXPECT_EQ(150, FindPatternBackward(text.data(), 200, code, 4));
    EXPECT_EQ(-1, FindPattern(nullptr, 200, code, 4));
    EXPECT_EQ(-1, FindPattern(text.data(), 200, nullptr, 4));
    EXPECT_EQ(-1, FindPattern(text.data(), 3, code, 4));
}

TEST(PatternSearch, FindsAudioSyncBeforeTheLastFourBytes) {
    BYTE data[16] = {0};
    data[9] = 0xFF;
    data[10] = 0xE0;
    EXPECT_EQ(9, FindAudioSync(data, 16));
    EXPECT_EQ(-1, FindAudioSync(data, 13));   // position 9 is not below 13 - 4
    data[3] = 0xFF;
    data[4] = 0xDF;                            // one sync bit short
    // The pair at 3 must be passed over without ending the search.
    EXPECT_EQ(9, FindAudioSync(data, 16));
    EXPECT_EQ(-1, FindAudioSync(nullptr, 16));
}

}  // namespace
