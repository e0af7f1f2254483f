// The settings file's numbers as the frame reads them (never wrapped past 32
// bits, each ranged key held in its page's range) and a file that is not
// text kept aside before the defaults are written: every ranged key against
// -1, 0, its limits, one past them, 2^31 and 10^11 through the frame's reader
// on a real file; the disk reserve and the segment length in the frame's
// disk policy; random, cut and valid files.
#include <gtest/gtest.h>

#include <windows.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "MainFrame.h"
#include "SettingsFilePath.h"
#include "SettingsReading.h"
#include "TestSupport.h"

namespace {

class SettingsReading : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Clean() {
        DeleteFileA(SettingsPath().c_str());
        for (const char* pszName : {"ZolMaster.ini.bad", "ZolMaster.ini_1.bad"})
            DeleteFileA((kavtest::ModuleFolder() + pszName).c_str());
    }
    static void Set(const char* pszSection, const char* pszKey, const std::string& value) {
        WritePrivateProfileStringA(pszSection, pszKey, value.c_str(), SettingsPath().c_str());
    }
};

TEST_F(SettingsReading, NumbersAreReadAsStrToIntReadsThemButNeverWrapped) {
    const struct {
        const char* pszText;
        int nValue;
        BOOL bWhole;  // FALSE: held at the end of the 32-bit range
    } c_cases[] = {
        {"", 0, TRUE},
        {"0", 0, TRUE},
        {"-1", -1, TRUE},
        {"9.8", 9, TRUE},
        {"bmp", 0, TRUE},
        {"+5", 0, TRUE},  // StrToInt takes a minus sign or a digit first
        {" 7", 0, TRUE},
        {"-", 0, TRUE},
        {"2147483647", INT_MAX, TRUE},
        {"-2147483648", INT_MIN, TRUE},
        {"2147483648", INT_MAX, FALSE},     // wrapped to -2147483648 before
        {"-2147483649", INT_MIN, FALSE},
        {"4294967297", INT_MAX, FALSE},     // wrapped to 1 before
        {"99999999999", INT_MAX, FALSE},    // wrapped to 1215752191 before
        {"100000000000", INT_MAX, FALSE},
        {"-99999999999", INT_MIN, FALSE},
        {"99999999999999999999999", INT_MAX, FALSE},
        {"71583", 71583, TRUE},
    };
    for (const auto& c : c_cases) {
        int nValue = 12345;
        EXPECT_EQ(c.bWhole, ParseSettingNumber(c.pszText, nValue)) << c.pszText;
        EXPECT_EQ(c.nValue, nValue) << c.pszText;
    }
}

// Every key with a range, read by the frame from the file: its limits and
// the numbers inside them read as written; -1 and 0 where outside, one past
// either limit, 2^31 and 10^11 read as the key's default.
TEST_F(SettingsReading, EveryRangedKeyAgainstItsLimitsAndNumbersPast32Bits) {
    CMainFrame frame;
    int nCount = 0;
    const SettingNumberRange* pRanges = SettingNumberRanges(nCount);
    ASSERT_GT(nCount, 30);
    for (int i = 0; i < nCount; ++i) {
        const SettingNumberRange& r = pRanges[i];
        const std::string where = std::string("[") + r.pszSection + "] " + r.pszKey + "=";
        auto expectRead = [&](const std::string& text, int nExpected) {
            Set(r.pszSection, r.pszKey, text);
            EXPECT_EQ(nExpected, frame.ReadSettingInt(r.pszSection, r.pszKey)) << where << text;
        };
        auto inRange = [&](LONGLONG n) { return n >= r.nMin && n <= r.nMax; };
        for (LONGLONG n : {-1LL, 0LL, (LONGLONG)r.nMin, (LONGLONG)r.nMax, (LONGLONG)r.nMin - 1, (LONGLONG)r.nMax + 1,
                           2147483648LL, 100000000000LL}) {
            const int nExpected = inRange(n) ? (int)n : r.nDefault;
            expectRead(std::to_string(n), nExpected);
        }
        // The default is a number the key takes, and a missing key reads 0.
        EXPECT_TRUE(inRange(r.nDefault)) << where;
        Set(r.pszSection, r.pszKey, "");
        EXPECT_EQ(0, frame.ReadSettingInt(r.pszSection, r.pszKey)) << where << "(empty)";
    }
    // Names match without regard to case, as the profile functions match them.
    Set("Disk", "MaxLength", "71583");
    EXPECT_EQ(120, frame.ReadSettingInt("disk", "maxlength"));
}

// The defaults are the default file's: each ranged key's default is its line
// in the defaults of a card without encoder; a card of encoder kind 1 reads
// its own [Video] defaults.
TEST_F(SettingsReading, TheDefaultsAreTheDefaultFileLinesOfTheCard) {
    {
        CMainFrame frame;
        g_bHalCard = FALSE;
        g_nHalChipType = KSHAL_NONE;
        frame.BuildDefaultSettings();
        int nCount = 0;
        const SettingNumberRange* pRanges = SettingNumberRanges(nCount);
        for (int i = 0; i < nCount; ++i) {
            const CString strDefault = frame.DefaultSettingText(pRanges[i].pszSection, pRanges[i].pszKey);
            if (!strDefault.IsEmpty())
                EXPECT_EQ(std::to_string(pRanges[i].nDefault), (LPCSTR)strDefault)
                    << pRanges[i].pszSection << " " << pRanges[i].pszKey;
        }
        EXPECT_STREQ("50", frame.DefaultSettingText("StreamProp", "VolumnData")) << "blanks around '='";
    }
    DeleteFileA(SettingsPath().c_str());
    CMainFrame frame;
    g_bHalCard = TRUE;
    g_nHalChipType = KSHAL_CX23418;
    frame.BuildDefaultSettings();
    Set("Video", "Brightness", "2147483648");
    Set("Video", "Sharpness", "-1");
    EXPECT_EQ(5000, frame.ReadSettingInt("Video", "Brightness"));
    EXPECT_EQ(-1, frame.ReadSettingInt("Video", "Sharpness"));
    g_bHalCard = FALSE;
    g_nHalChipType = KSHAL_NONE;
}

// Keys without a range (flags, and keys whose readers replace what they do
// not take) keep any 32-bit number and are held, never wrapped, past it.
TEST_F(SettingsReading, UnrangedKeysAreHeldNotWrapped) {
    CMainFrame frame;
    const struct {
        const char* pszSection;
        const char* pszKey;
        const char* pszText;
        int nValue;
    } c_cases[] = {
        {"TVSet", "bFavor", "4294967297", INT_MAX},      // was 1: the favourites filter switched on
        {"CardType", "Kind", "4294967297", INT_MAX},     // was 1: a kind-1 card's settings kept
        {"Disk", "MaxStop", "4294967297", INT_MAX},      // was 1: recordings stopped at the maximum length
        {"TVSet", "Country", "99999999999", INT_MAX},    // its reader makes it country 66
        {"StreamProp", "AVStreamSize", "-99999999999", INT_MIN},
        {"TVSet", "Source", "2", 2},
        {"Snap", "SnapType", "bmp", 0},
    };
    for (const auto& c : c_cases) {
        Set(c.pszSection, c.pszKey, c.pszText);
        EXPECT_EQ(c.nValue, frame.ReadSettingInt(c.pszSection, c.pszKey)) << c.pszKey << "=" << c.pszText;
    }
}

TEST_F(SettingsReading, TheDvdRatesOutsideThePageOrNotNumbersReadAsTheirDefaults) {
    CMainFrame frame;
    const struct {
        const char* pszText;
        float fPeak, fMux;
    } c_cases[] = {{"9.8", 9.8f, 9.8f},   {"0.00", 0.0f, 0.0f}, {"-1", 9.8f, 0.0f},       {"nan", 0.0f, 0.0f},
                   {"1e400", 9.8f, 0.0f},   {"1e30", 9.8f, 0.0f}, {"100000000000", 1e11f, 1e11f}};
    for (const char* pszSection : {"DVD", "DVDS", "DVDM", "DVDV"})
        for (const auto& c : c_cases) {
            Set(pszSection, "fPeakData", c.pszText);
            Set(pszSection, "fMuxData", c.pszText);
            EXPECT_FLOAT_EQ(c.fPeak, frame.ReadSettingFloat(pszSection, "fPeakData")) << pszSection << " " << c.pszText;
            EXPECT_FLOAT_EQ(c.fMux, frame.ReadSettingFloat(pszSection, "fMuxData")) << pszSection << " " << c.pszText;
        }
    // Other keys read with atof as before.
    Set("Disk", "MaxLength", "9.8");
    EXPECT_FLOAT_EQ(9.8f, frame.ReadSettingFloat("Disk", "MaxLength"));
}

// What the disk policy takes at start-up: the reserve and the segment length
// are never wrapped (2147483648 gave a reserve of -2147483648 MB, whose free
// space test overflowed; MaxLength=71583 gave segments of 12.7 s).
TEST_F(SettingsReading, TheDiskPolicyTakesTheReserveAndTheSegmentLengthUnwrapped) {
    CMainFrame frame;
    const struct {
        const char* pszReserve;
        const char* pszLength;
        int nReserveMB, nSegmentMs;
    } c_cases[] = {{"-1", "-1", 600, 120 * 60000},
                   {"0", "0", 0, 0},
                   {"1", "1", 1, 60000},
                   {"2147483647", "120", INT_MAX, 120 * 60000},
                   {"2147483648", "121", 600, 120 * 60000},
                   {"99999999999", "71583", 600, 120 * 60000},
                   {"100000000000", "100000000000", 600, 120 * 60000}};
    for (const auto& c : c_cases) {
        Set("Disk", "ReservedSpace", c.pszReserve);
        Set("Disk", "MaxLength", c.pszLength);
        frame.LoadDiskAndChannelFiles();
        EXPECT_EQ(c.nReserveMB, frame.m_nReservedSpaceMB) << c.pszReserve;
        EXPECT_EQ(c.nSegmentMs, frame.m_nSegmentMs) << c.pszLength;
    }
}

std::string ValidSettingsText() {
    return "[CardType]\r\nKind=0\r\n\r\n[Disk]\r\nReservedSpace=600\r\nstrFolder=录像\r\n\r\n[TVSet]\r\nCountry=66\r\n";
}

std::string RandomBytes(unsigned nSeed, size_t cb) {
    std::mt19937 random(nSeed);
    std::string bytes(cb, '\0');
    for (char& c : bytes) c = (char)(random() & 0xFF);
    return bytes;
}

TEST_F(SettingsReading, WhatIsTextToTheProfileFunctions) {
    const std::string valid = ValidSettingsText();
    const size_t nChinese = valid.find("录像");
    ASSERT_NE(std::string::npos, nChinese);
    const struct {
        std::string bytes;
        BOOL bText;
        const char* pszWhat;
    } c_cases[] = {
        {"", TRUE, "empty"},
        {valid, TRUE, "a settings file in code page 936"},
        {valid.substr(0, nChinese + 1), TRUE, "cut inside its last character"},
        {valid.substr(0, valid.size() / 2), TRUE, "cut in half"},
        {"\xEF\xBB\xBF[Disk]\r\nstrFolder=\xE5\xBD\x95\r\n", TRUE, "UTF-8 with its mark"},
        {std::string("\xFF\xFE[\0D\0]\0", 8), TRUE, "UTF-16 with its mark"},
        {"[Disk]\tx=1\x1A", TRUE, "a tab and the end-of-file mark"},
        {std::string("[Disk]\r\nx=1\0\r\n", 13), FALSE, "a NUL"},
        {"[Disk]\r\nx=\x01\r\n", FALSE, "a control character"},
        {"[Disk]\r\nx=\x81\x20\r\n", FALSE, "a lead byte without its second byte"},
        {"\xEF\xBB\xBF[Disk]\r\nx=\xC3\x28\r\n", FALSE, "no UTF-8 after the UTF-8 mark"},
        {RandomBytes(1, 4096), FALSE, "random bytes (1)"},
        {RandomBytes(2, 100), FALSE, "random bytes (2)"},
        {RandomBytes(3, 100000), FALSE, "random bytes (3)"},
    };
    for (const auto& c : c_cases)
        EXPECT_EQ(c.bText, IsSettingsText(c.bytes.data(), c.bytes.size())) << c.pszWhat;
}

// A file that is not text is renamed before anything writes the defaults;
// text, cut short or whole, stays where it is as it is.
TEST_F(SettingsReading, AFileThatIsNotTextIsKeptAsideBeforeTheDefaults) {
    const std::string folder = kavtest::ModuleFolder();
    const std::string junk = RandomBytes(7, 5000);
    const struct {
        std::string bytes;
        const char* pszAside;  // NULL: left where it is
        const char* pszWhat;
    } c_cases[] = {
        {junk, "ZolMaster.ini.bad", "random bytes"},
        {RandomBytes(8, 300), "ZolMaster.ini_1.bad", "random bytes again: a name of its own"},
        {ValidSettingsText().substr(0, 40), NULL, "a valid file cut short"},
        {ValidSettingsText(), NULL, "a valid file"},
    };
    for (const auto& c : c_cases) {
        SCOPED_TRACE(c.pszWhat);
        kavtest::WriteWholeFile(SettingsPath(), c.bytes);
        CMainFrame frame;
        const CString strAside = frame.KeepUnreadableSettingsAside();
        frame.BuildDefaultSettings();
        if (c.pszAside == NULL) {
            EXPECT_STREQ("", strAside);
            EXPECT_EQ(c.bytes, kavtest::ReadWholeFile(SettingsPath())) << "untouched";
            continue;
        }
        EXPECT_STREQ((folder + c.pszAside).c_str(), strAside);
        EXPECT_EQ(c.bytes, kavtest::ReadWholeFile(folder + c.pszAside)) << "kept as it was";
        EXPECT_STREQ("dvd", frame.ReadSettingString("Record", "RecordFormat")) << "the defaults written";
        EXPECT_EQ(600, frame.ReadSettingInt("Disk", "ReservedSpace"));
    }
    // No file: nothing to keep.
    DeleteFileA(SettingsPath().c_str());
    CMainFrame frame;
    EXPECT_STREQ("", frame.KeepUnreadableSettingsAside());
}

}  // namespace
