// Galtrex.dll as the program calls it, through its import library.
#include <gtest/gtest.h>

#include "contracts/Galtrex.h"
#include "StandinSettings.h"
#include "TestSupport.h"

TEST(GaltrexTest, CallsAreLoggedInOrderWithTheirResults) {
    CStandinSettings settings("Galtrex");
    std::string strLog = kavtest::MakeTempDir("galtrex") + "\\calls.log";
    ASSERT_TRUE(settings.SetString("LogFile", strLog));

    EXPECT_EQ(1, XD_SetEncodingMode(GALTREX_MODE_QUANTIZER));
    EXPECT_EQ(1, XD_SetQuantizer(7));
    EXPECT_EQ(1, XD_SetEncodingMode(GALTREX_MODE_BITRATE));
    EXPECT_EQ(1, XD_SetBitrate(1100));
    EXPECT_EQ(0, XD_SetQuantizer(32));
    EXPECT_EQ(0, XD_SetEncodingMode(0));
    EXPECT_EQ(0, XD_SetBitrate(0));

    EXPECT_EQ("XD_SetEncodingMode 1\nXD_SetQuantizer 7\nXD_SetEncodingMode 2\nXD_SetBitrate 1100\n"
              "XD_SetQuantizer 32\nXD_SetEncodingMode 0\nXD_SetBitrate 0\n",
              kavtest::ReadWholeFile(strLog));
    settings.DeleteKey();
}
