// Galtrex.dll as the program calls it, through its import library.
#include <gtest/gtest.h>

#include "contracts/Galtrex.h"
#include "StandinSettings.h"
#include "TestSupport.h"

// The last three calls are refused and return 0, yet they must appear in the log like the others,
// in call order.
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

// What the library takes it keeps where the XviD codec reads it; what it
// refuses leaves the value kept before.
TEST(GaltrexTest, TakenValuesAreKeptForTheCodec) {
    // Starting without the key makes the first check see a mode that was never set.
    RegDeleteTreeA(HKEY_CURRENT_USER, GALTREX_XVID_KEY);
    // Gives -1 for a value that is missing or not a DWORD. No accepted setting can be confused
    // with that, since those are all positive.
    auto kept = [](const char* pszName) {
        DWORD dwValue = 0, cb = sizeof(dwValue);
        if (RegGetValueA(HKEY_CURRENT_USER, GALTREX_XVID_KEY, pszName, RRF_RT_REG_DWORD, NULL, &dwValue, &cb) !=
            ERROR_SUCCESS)
            return -1L;
        return long(dwValue);
    };
    EXPECT_EQ(-1L, kept(GALTREX_XVID_MODE));
    XD_SetEncodingMode(GALTREX_MODE_QUANTIZER);
    XD_SetQuantizer(31);
    // One above the upper limit of 31, so the 31 from the call before must survive.
    XD_SetQuantizer(32);
    EXPECT_EQ(1L, kept(GALTREX_XVID_MODE));
    EXPECT_EQ(31L, kept(GALTREX_XVID_QUANTIZER));
    XD_SetEncodingMode(GALTREX_MODE_BITRATE);
    XD_SetBitrate(7570);
    XD_SetBitrate(0);
    XD_SetEncodingMode(3);
    EXPECT_EQ(2L, kept(GALTREX_XVID_MODE));
    EXPECT_EQ(7570L, kept(GALTREX_XVID_BITRATE));
    // Each setting has its own registry value, so changing to bit rate mode leaves the quantizer
    // in place.
    EXPECT_EQ(31L, kept(GALTREX_XVID_QUANTIZER));
    RegDeleteTreeA(HKEY_CURRENT_USER, GALTREX_XVID_KEY);
}
