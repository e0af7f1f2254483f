// Time-shift buffer sizes and the bounds of the buffer length.
#include <gtest/gtest.h>

#include <string>

#include "FilterClsids.h"
#include "FilterGraphWrapper.h"
#include "TestSupport.h"
#include "TimeShiftBuffer.h"
#include "TimeShiftWrapper.h"

TEST(TimeShiftBuffer, DefaultSizes) {
    // A fresh object already holds 600 seconds, so both sizes can be asked without a SetSpace
    // call. They agree across units: 2834400 kbit x 1000 / 8 = 354300000 bytes.
    CTimeShiftSettings tf;
    EXPECT_EQ(2834400, tf.GetBufFileSize());              // (4500 + 224) x 600 kbit
    EXPECT_EQ(354300000LL, tf.GetBufferBytes());          // (562500 + 28000) x 600 bytes
}

TEST(TimeShiftBuffer, LengthBounds) {
    CTimeShiftSettings tf;
    const struct {
        UINT uSeconds;
        BOOL bAccepted;
        UINT uStored;
    } cases[] = {
        {599, FALSE, 600},     {0, FALSE, 600},         {600, TRUE, 600},    {7273, TRUE, 7273},
        {7274, TRUE, 7274},    {86400, TRUE, 86400},    {86401, FALSE, 86400}, {0xFFFFFFFFu, FALSE, 86400},
        {0x80000000u, FALSE, 86400},
    };
    // One object runs through all rows, so their order matters: a refused length must leave the
    // last accepted one in place. 86401 therefore still shows 86400 from the row before it, and
    // 599 shows the default 600.
    for (const auto& c : cases) {
        EXPECT_EQ(c.bAccepted, tf.SetSpace(c.uSeconds)) << c.uSeconds;
        EXPECT_EQ(c.uStored, tf.m_uSeconds) << c.uSeconds;
    }
}

TEST(TimeShiftBuffer, SizesPastFourGigabytes) {
    CTimeShiftSettings tf;
    // 590500 x 7273 = 4294706500 still fits in 32 bits, while 590500 x 7274 = 4295297000 does not.
    ASSERT_TRUE(tf.SetSpace(7274));  // the first length whose size needs more than 32 bits
    EXPECT_EQ(590500LL * 7274, tf.GetBufferBytes());
    EXPECT_GT(tf.GetBufferBytes(), 0xFFFFFFFFLL);
    ASSERT_TRUE(tf.SetSpace(86400));
    EXPECT_EQ(51019200000LL, tf.GetBufferBytes());
    EXPECT_EQ(4724 * 86400, tf.GetBufFileSize());
    // The rate is written straight into the field. The kbit size stops at the largest 32-bit
    // signed value, while the byte size is computed in 64 bits and keeps its full value.
    tf.m_nKbps = 0x7FFFFFFF;  // no rate makes the sizes wrap or go negative
    EXPECT_EQ(0x7FFFFFFF, tf.GetBufFileSize());
    EXPECT_EQ((0x7FFFFFFFLL * 1000 / 8 + 28000) * 86400, tf.GetBufferBytes());
    // A negative rate outweighs the fixed audio share, so the product would be below zero; both
    // sizes answer 0 instead.
    tf.m_nKbps = -1000000;
    EXPECT_EQ(0, tf.GetBufferBytes());
    EXPECT_EQ(0, tf.GetBufFileSize());
}

TEST(TimeShiftBuffer, ModePathAndReset) {
    CTimeShiftSettings tf;
    EXPECT_TRUE(tf.SetMode(1));
    EXPECT_EQ(1, tf.m_nMode);
    tf.SetFilePath("C:\\tf\\buffer.dat");
    // Neither an empty nor a NULL path clears the stored one.
    tf.SetFilePath("");
    tf.SetFilePath(NULL);
    EXPECT_STREQ("C:\\tf\\buffer.dat", (LPCSTR)tf.m_strFilePath);
    // A path longer than MAX_PATH is kept whole, never cut.
    const std::string longPath = "C:\\tf\\" + std::string(400, 'x') + ".mpg";
    tf.SetFilePath(longPath.c_str());
    EXPECT_EQ(longPath, (LPCSTR)tf.m_strFilePath);
    tf.m_bRunning = TRUE;
    tf.m_nState = TF_STATE_PAUSED;
    tf.m_bPaused = TRUE;
    // Reset ends the running state only; the mode chosen above survives it.
    tf.Reset();
    EXPECT_FALSE(tf.m_bRunning);
    EXPECT_EQ(TF_STATE_STOPPED, tf.m_nState);
    EXPECT_FALSE(tf.m_bPaused);
    EXPECT_EQ(1, tf.m_nMode);
}

// The time-shift filter of the prefix receives the buffer file and the
// 64-bit size, past 4 GB too.
TEST(TimeShiftBuffer, HandedToTheTimeShiftFilter) {
    std::string dir = kavtest::MakeTempDir("cardgraph_tf");
    CFilterGraphWrapper graph;
    ASSERT_TRUE(graph.MakeGraph()) << g_szGraphError;
    CTimeShiftWrapper* pFilter =
        dynamic_cast<CTimeShiftWrapper*>(graph.AddFilterByClsid(&CLSID_OrvantaTimeShift, "orvanta Time Shift"));
    ASSERT_TRUE(pFilter != NULL);

    CTimeShiftSettings tf;
    EXPECT_FALSE(tf.SetTimeShiftBuffer(pFilter));  // no buffer file yet
    EXPECT_FALSE(tf.SetTimeShiftBuffer(NULL));
    std::string data = dir + "\\buffer";  // the index is "buffer.idx"
    tf.SetFilePath(data.c_str());
    const struct {
        UINT uSeconds;
        LONGLONG llBytes;
    } cases[] = {{600, 354300000LL}, {7274, 4295297000LL}};
    // The same filter is handed the same file twice, so the second pass also shows that a new size
    // replaces the first. Cut to 32 bits, 4295297000 would come back as 329704.
    for (const auto& c : cases) {
        ASSERT_TRUE(tf.SetSpace(c.uSeconds));
        ASSERT_TRUE(tf.SetTimeShiftBuffer(pFilter)) << c.uSeconds;
        EXPECT_TRUE(kavtest::FileExists(data + ".idx"));
        LONGLONG held = -1, position = -1, size = -1;
        ASSERT_TRUE(pFilter->GetPositions(&held, &position, &size));
        EXPECT_EQ(c.llBytes, size) << c.uSeconds;
    }
    graph.RemoveAllFilterWrappers();
}
