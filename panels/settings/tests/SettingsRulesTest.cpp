// The pages' rules that need no window: the MPEG-4 frame size of a size
// choice and standard, the storage page's disk indexes and free share, and
// channel names that cannot break the channel file.
#include <gtest/gtest.h>

#include <vector>

#include "ChannelPage.h"
#include "EncoderPage.h"
#include "StoragePage.h"

namespace {

TEST(EncoderPageRules, Mpeg4FrameSizeNeverZeroAndSecamRecordsPalSizes) {
    struct Case {
        int nIndex;
        BOOL bHal;
        VideoStandard nStandard;
        BOOL bSize;
        int nWidth, nHeight;
    } cases[] = {
        {-1, TRUE, VS_PAL_D, FALSE, 0, 0},  // no selection: the engine keeps its size
        {3, TRUE, VS_PAL_D, FALSE, 0, 0},
        {0, TRUE, VS_PAL_D, TRUE, 352, 288},
        {0, TRUE, VS_NTSC_M, TRUE, 352, 240},
        {0, FALSE, VS_NTSC_M, TRUE, 352, 288},  // no hardware encoder: PAL sizes
        {0, TRUE, VS_SECAM_L, TRUE, 352, 288},
        {1, TRUE, VS_SECAM_D, TRUE, 640, 480},
        {2, TRUE, VS_SECAM_K, TRUE, 720, 576},
        {2, TRUE, VS_NTSC_M_J, TRUE, 720, 480},
        {2, TRUE, VS_NONE, TRUE, 720, 576},
    };
    for (const Case& c : cases) {
        int nWidth = 0, nHeight = 0;
        EXPECT_EQ(c.bSize, CEncoderPage::Mpeg4FrameSize(c.nIndex, c.bHal, c.nStandard, nWidth, nHeight))
            << c.nIndex << " " << std::hex << c.nStandard;
        EXPECT_EQ(c.nWidth, nWidth) << c.nIndex << " " << std::hex << c.nStandard;
        EXPECT_EQ(c.nHeight, nHeight) << c.nIndex << " " << std::hex << c.nStandard;
    }
}

TEST(StoragePageRules, DiskIndexesAreCheckedAgainstTheDiskList) {
    struct Case {
        const char* pszText;
        int nDisks;
        std::vector<int> want;
    } cases[] = {
        {"0&1", 2, {0, 1}},
        {"10&2", 12, {10, 2}},  // two digits
        {"0&5", 2, {0}},        // past the list's end
        {"1", 1, {}},
        {"-1&0", 3, {0}},
        {"&&1&", 3, {1}},
        {"", 3, {}},
        {NULL, 3, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, CStoragePage::ParseDiskIndexes(c.pszText, c.nDisks)) << (c.pszText ? c.pszText : "(null)");
}

TEST(StoragePageRules, FreeShareOfADiskWithoutSpaceIsZero) {
    EXPECT_EQ(0, CStoragePage::FreePercent(0, 0));
    EXPECT_EQ(0, CStoragePage::FreePercent(5, 0));
    EXPECT_EQ(50, CStoragePage::FreePercent(50, 100));
    EXPECT_EQ(50, CStoragePage::FreePercent(30000000, 60000000));  // 30 TB: no overflow of the product
    EXPECT_EQ(25, CStoragePage::FreePercent(1000000, 4000000));
}

TEST(ChannelPageRules, NamesLoseTheirLineBreaksAndStayShort) {
    EXPECT_STREQ("A  B", CChannelPage::CleanChannelName("A\r\nB"));
    EXPECT_STREQ("CCTV 1", CChannelPage::CleanChannelName("CCTV 1"));
    EXPECT_STREQ("abcdefghijklmn", CChannelPage::CleanChannelName("abcdefghijklmnopq"));
}

}  // namespace
