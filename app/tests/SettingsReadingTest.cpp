// The settings file's numbers as the frame reads them (as written, beyond
// the pages' ranges too; the key's default past 32 bits or where the
// number's use would overflow) and a file that is not text kept aside before
// the defaults are written: every key with limits against -1, 0, its limits,
// one past them, 2^31 and 10^11 through the frame's reader on a real file;
// the disk reserve and the segment length in the frame's disk policy;
// random, cut and valid files.
#include <gtest/gtest.h>

#include <windows.h>

#include <climits>
#include <cstring>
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

// Every key with limits, read by the frame from the file: its limits and
// the numbers inside them read as written; -1 and 0 where outside, one past
// either limit, 2^31 and 10^11 read as the key's default.
TEST_F(SettingsReading, EveryKeyWithLimitsAgainstThemAndNumbersPast32Bits) {
    CMainFrame frame;
    int nCount = 0;
    const SettingNumberRange* pRanges = SettingNumberRanges(nCount);
    ASSERT_EQ(9, nCount);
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

// The limits are where the number's use leaves 32 bits: at each limit the
// number reads as written and its use fits, one past it the use would not
// fit and the number reads as the default (the segment length in ms, the
// time-shift length in seconds as unsigned, the mixer's volume as unsigned,
// a time of day).
TEST_F(SettingsReading, TheLimitsAreWhereTheUseOverflows) {
    CMainFrame frame;
    const struct {
        const char* pszSection;
        const char* pszKey;
        long long llLow, llHigh;
        bool (*fits)(long long);
        int nDefault;
    } c_limits[] = {
        {"Disk", "MaxLength", -35791, 35791, [](long long n) { return n * 60000 >= INT_MIN && n * 60000 <= INT_MAX; },
         120},
        {"Record", "nTimeShiftLengthSel", -1, 3579138,
         [](long long n) { return (n + 1) * 600 >= 0 && (n + 1) * 600 <= INT_MAX; }, 0},
        {"StreamProp", "VolumnData", -32668, 100,
         [](long long n) { return (100 - n) * 65535 >= 0 && (100 - n) * 65535 <= INT_MAX; }, 50},
        {"Format 0", "Length", 0, 86399, [](long long n) { return n >= 0 && n < 24 * 3600; }, 3600},
    };
    for (const auto& l : c_limits) {
        const std::string where = std::string(l.pszKey) + "=";
        for (long long n : {l.llLow, l.llHigh}) {
            Set(l.pszSection, l.pszKey, std::to_string(n));
            EXPECT_EQ((int)n, frame.ReadSettingInt(l.pszSection, l.pszKey)) << where << n;
            EXPECT_TRUE(l.fits(n)) << where << n;
        }
        for (long long n : {l.llLow - 1, l.llHigh + 1}) {
            Set(l.pszSection, l.pszKey, std::to_string(n));
            EXPECT_EQ(l.nDefault, frame.ReadSettingInt(l.pszSection, l.pszKey)) << where << n;
            EXPECT_FALSE(l.fits(n)) << where << n;
        }
    }
}

// Numbers outside the pages' ranges whose use overflows nothing are read as
// written: the pages' ranges are the pages'.
TEST_F(SettingsReading, NumbersBeyondThePagesRangesAreReadAsWritten) {
    CMainFrame frame;
    g_bHalCard = FALSE;
    g_nHalChipType = KSHAL_NONE;
    frame.BuildDefaultSettings();
    const struct {
        const char* pszSection;
        const char* pszKey;
        const char* pszText;
        int nValue;
    } c_cases[] = {
        {"Disk", "MaxLength", "500", 500},           {"Disk", "MaxLength", "-1", -1},
        {"Snap", "Quality", "150", 150},             {"Snap", "Quality", "-5", -5},
        {"StreamProp", "Noise", "50", 50},           {"VideoSet", "Noise", "11", 11},
        {"TVSet", "Mode", "3", 3},                   {"TVSet", "channel", "-7", -7},
        {"Disk", "ReservedSpace", "-1", -1},         {"Disk", "ReservedSpace", "2147483647", INT_MAX},
        {"Disk", "nDisk", "26", 26},                 {"StreamProp", "DVStreamSize", "9", 9},
        {"StreamProp", "VolumnData", "-1", -1},      {"StreamProp", "AudioRecdDev", "-3", -3},
        {"Record", "Mpeg4Size", "3", 3},             {"Record", "nTimeShiftLengthSel", "6", 6},
        {"MPEG4", "VARBIT", "20000", 20000},         {"Format 0", "nFormat", "8", 8},
        {"DVD", "nVideoBit", "13", 13},              {"Video", "Brightness", "200000", 200000},
        // Where the use would overflow: the default line.
        {"Disk", "MaxLength", "35792", 120},         {"StreamProp", "VolumnData", "101", 50},
        {"Format 0", "Length", "86400", 3600},       {"Record", "nTimeShiftLengthSel", "-2", 0},
    };
    for (const auto& c : c_cases) {
        Set(c.pszSection, c.pszKey, c.pszText);
        EXPECT_EQ(c.nValue, frame.ReadSettingInt(c.pszSection, c.pszKey)) << c.pszKey << "=" << c.pszText;
    }
}

// The numeric keys without limits, with values the pages write for them;
// what the program makes of each is checked below.
struct UnrangedKey {
    const char* pszSection;
    const char* pszKey;
    int nLow, nHigh;
};
const UnrangedKey c_unranged[] = {
    {"CardType", "Kind", 0, 4},            {"Record", "CustomFormat", 0, 1},    {"Record", "RecordRecMode", 0, 1},
    {"Record", "RecordType", 0, 1},        {"Record", "RecordQuality", 0, 1},   {"Record", "bReseverTimeShift", 0, 1},
    {"Snap", "SnapType", 0, 1},            {"Disk", "NoSpaceStop", 0, 1},       {"Disk", "MaxStop", 0, 1},
    {"Disk", "NoDiskSpace", 0, 1},         {"Video SizeWH", "bSizeWH", 0, 1},   {"ShowPic", "ShowPic", 0, 1},
    {"ShowPic", "ShowPicType", 0, 1},      {"Count", "Count", 0, 1},            {"Format 0", "bCheckOnce", 0, 1},
    {"Format 0", "bShutDown", 0, 1},       {"StreamProp", "AVStreamSize", 0, 2}, {"StreamProp", "bDVRecdShow", 0, 1},
    {"StreamProp", "bShowQuality", 0, 1},  {"StreamProp", "bHalfFrame", 0, 1},  {"StreamProp", "bOverlay", 0, 1},
    {"StreamProp", "bNoise", 0, 1},        {"StreamProp", "AudioCtrlPort", 0, 0}, {"TVSet", "Country", 0, 66},
    {"TVSet", "bFavor", 0, 1},             {"TVSet", "bReserveName", 0, 1},     {"TVSet", "Source", 0, 2},
    {"TVSet", "nAdjust", 0, 1600},         {"MPEGONE", "VideoVBR", 3, 9},       {"MPEGONE", "VideoRate", 1, 13},
    {"MPEGONE", "VideoResolution", 0, 1},  {"MPEGTWO", "VideoVBR", 3, 9},       {"MPEGTWO", "VideoRate", 1, 13},
    {"MPEGTWO", "VideoResolution", 0, 1},  {"MPEG4", "VARMODE", 0, 1},          {"3DC", "3DComb", 0, 1},
    {"VideoSet", "InputSource", 0, 3},
    // The pages' ranges and the lists' indexes (the pages' own).
    {"Record", "Mpeg4Size", 0, 2},         {"Snap", "Quality", 0, 100},         {"Disk", "ReservedSpace", 0, INT_MAX},
    {"Disk", "nDisk", 0, 25},              {"StreamProp", "DVStreamSize", 0, 3}, {"StreamProp", "Noise", 0, 10},
    {"StreamProp", "AudioRecdDev", 0, 0},  {"StreamProp", "AudioRecdPort", -1, 0}, {"StreamProp", "AudioCtrlDev", 0, 0},
    {"TVSet", "City", 0, 0},               {"TVSet", "Mode", 0, 2},             {"TVSet", "channel", -1, 0},
    {"MPEG4", "VARBIT", 1, 10000},         {"VideoSet", "Noise", 0, 10},        {"Format 0", "nFormat", 0, 7},
    {"Format 0", "nsource", 0, 3},
    {"DVD", "nAudioMode", 0, 2},  {"DVD", "nAudioBit", 0, 4},  {"DVD", "nAudioSMBit", 0, 2},  {"DVD", "nVideoBit", 0, 12},
    {"DVDS", "nAudioMode", 0, 2}, {"DVDS", "nAudioBit", 0, 4}, {"DVDS", "nAudioSMBit", 0, 2}, {"DVDS", "nVideoBit", 0, 12},
    {"DVDM", "nAudioMode", 0, 2}, {"DVDM", "nAudioBit", 0, 4}, {"DVDM", "nAudioSMBit", 0, 2}, {"DVDM", "nVideoBit", 0, 12},
    {"DVDV", "nAudioMode", 0, 2}, {"DVDV", "nAudioBit", 0, 4}, {"DVDV", "nAudioSMBit", 0, 2}, {"DVDV", "nVideoBit", 0, 12},
    // The DVD records' flags (their loader's rules are checked below).
    {"DVD", "bVideoCBR", 0, 1},  {"DVD", "bAC3", 0, 1},  {"DVD", "bNAVPack", 0, 1},  {"DVD", "bAudioCRC", 0, 1},
    {"DVDS", "bVideoCBR", 0, 1}, {"DVDS", "bAC3", 0, 1}, {"DVDS", "bNAVPack", 0, 1}, {"DVDS", "bAudioCRC", 0, 1},
    {"DVDM", "bVideoCBR", 0, 1}, {"DVDM", "bAC3", 0, 1}, {"DVDM", "bNAVPack", 0, 1}, {"DVDM", "bAudioCRC", 0, 1},
    {"DVDV", "bVideoCBR", 0, 1}, {"DVDV", "bAC3", 0, 1}, {"DVDV", "bNAVPack", 0, 1}, {"DVDV", "bAudioCRC", 0, 1},
};

// Every numeric key of the default file is in one of the two tables: the
// keys with limits or the keys read as they are; and the keys whose text the
// program reads (the weekdays, the encoder page's words) are the rest.
TEST_F(SettingsReading, EveryNumericKeyOfTheDefaultFileIsInATable) {
    CMainFrame frame;
    g_bHalCard = FALSE;
    g_nHalChipType = KSHAL_NONE;
    frame.BuildDefaultSettings();
    const char* const c_apszTexts[][2] = {{"Format 0", "nDay"},         {"MPEGONE", "AudioRate"},
                                          {"MPEGONE", "AudioDataRate"}, {"MPEGONE", "GOPSIZE"},
                                          {"MPEGTWO", "AudioRate"},     {"MPEGTWO", "AudioDataRate"},
                                          {"MPEGTWO", "GOPSIZE"}};
    CString strSection;
    int nNumeric = 0;
    for (int i = 0; i < frame.m_defaultSettings.GetSize(); ++i) {
        CString strLine = frame.m_defaultSettings[i];
        strLine.Trim();
        if (strLine.Left(1) == "[") {
            strSection = strLine.Mid(1, strLine.GetLength() - 2);
            continue;
        }
        const int nEquals = strLine.Find('=');
        if (nEquals < 0) continue;
        CString strKey = strLine.Left(nEquals), strValue = strLine.Mid(nEquals + 1);
        strKey.Trim();
        strValue.Trim();
        const std::string value = (LPCSTR)strValue;
        const size_t nDigits = value[0] == '-' ? 1 : 0;  // a number: a minus sign, then digits alone
        if (value.size() <= nDigits || value.find_first_not_of("0123456789", nDigits) != std::string::npos) continue;
        ++nNumeric;
        bool bListed = FindSettingNumberRange(strSection, strKey) != NULL;
        for (const UnrangedKey& k : c_unranged)
            bListed = bListed || (strSection.CompareNoCase(k.pszSection) == 0 && strKey.CompareNoCase(k.pszKey) == 0);
        for (const auto& t : c_apszTexts)
            bListed = bListed || (strSection.CompareNoCase(t[0]) == 0 && strKey.CompareNoCase(t[1]) == 0);
        EXPECT_TRUE(bListed) << "[" << (LPCSTR)strSection << "] " << (LPCSTR)strKey << " is in no table";
    }
    EXPECT_GT(nNumeric, 90);
}

// The keys without limits at -1, 0, their limits, 2^31, 10^11 and 2^32
// (which StrToInt wrapped to 0): read as they are within 32 bits, as their
// default line past them.
TEST_F(SettingsReading, EveryKeyWithoutLimitsAgainstItsValuesAndNumbersPast32Bits) {
    CMainFrame frame;
    g_bHalCard = FALSE;
    g_nHalChipType = KSHAL_NONE;
    frame.BuildDefaultSettings();
    for (const UnrangedKey& k : c_unranged) {
        EXPECT_TRUE(FindSettingNumberRange(k.pszSection, k.pszKey) == NULL) << k.pszKey;
        const CString strDefault = frame.DefaultSettingText(k.pszSection, k.pszKey);
        const int nDefault = atoi(strDefault);
        for (LONGLONG n : {-1LL, 0LL, (LONGLONG)k.nLow, (LONGLONG)k.nHigh, 2147483648LL, 100000000000LL, 4294967296LL}) {
            Set(k.pszSection, k.pszKey, std::to_string(n));
            EXPECT_EQ(n > INT_MAX ? nDefault : (int)n, frame.ReadSettingInt(k.pszSection, k.pszKey))
                << "[" << k.pszSection << "] " << k.pszKey << "=" << n;
        }
    }
}

// The encoder profiles' numbers read as text and the DVD records' flags, at
// -1, 0, the values the pages write, 2^31, 10^11 and the numbers past 32 bits
// that StrToInt wrapped onto a value the pages write: each gives what the
// page's own value or "anything else" gives, never the wrapped value's.
TEST_F(SettingsReading, TheEncoderProfilesNumbersPast32BitsAreNotWrappedOntoAValue) {
    CMainFrame frame;
    const struct {
        const char* pszKey;
        const char* pszText;
        UINT nField;
    } c_mpeg[] = {
        {"AudioRate", "-1", 1},          {"AudioRate", "0", 1},           {"AudioRate", "32", 2},
        {"AudioRate", "44", 0},          {"AudioRate", "48", 1},          {"AudioRate", "2147483648", 1},
        {"AudioRate", "100000000000", 1}, {"AudioRate", "4294967340", 1},  // 2^32 + 44
        {"AudioDataRate", "-1", 14},     {"AudioDataRate", "0", 10},      {"AudioDataRate", "3", 13},
        {"AudioDataRate", "4", 14},      {"AudioDataRate", "2147483648", 14}, {"AudioDataRate", "100000000000", 14},
        {"AudioDataRate", "4294967297", 14},  // 2^32 + 1
        {"GOPSIZE", "-1", 6},            {"GOPSIZE", "0", 6},             {"GOPSIZE", "6", 6},
        {"GOPSIZE", "15", 15},           {"GOPSIZE", "2147483648", 6},    {"GOPSIZE", "100000000000", 6},
        {"GOPSIZE", "4294967311", 6},    // 2^32 + 15
    };
    for (const char* pszSection : {"MPEGONE", "MPEGTWO"})
        for (const auto& c : c_mpeg) {
            Set(pszSection, c.pszKey, c.pszText);
            frame.LoadMpegProfiles();
            const CPlenarBoxRecordParm& p = strcmp(pszSection, "MPEGONE") == 0 ? frame.m_mpeg1Params : frame.m_mpeg2Params;
            const UINT nField = strcmp(c.pszKey, "AudioRate") == 0       ? p.AudioRate
                                : strcmp(c.pszKey, "AudioDataRate") == 0 ? p.AudioDataRate
                                                                         : p.GOPSIZE;
            EXPECT_EQ(c.nField, nField) << "[" << pszSection << "] " << c.pszKey << "=" << c.pszText;
        }
    // The DVD records' flags: bNAVPack is set by any number but 0, the others
    // by 1 alone; past 32 bits each reads its default line (bVideoCBR=1,
    // bAC3=0, bNAVPack=0, bAudioCRC=1), never a wrapped value.
    g_bHalCard = FALSE;
    g_nHalChipType = KSHAL_NONE;
    frame.BuildDefaultSettings();
    const struct {
        const char* pszText;
        int nCbr, nAc3, nNav, nCrc;
    } c_flags[] = {{"-1", 0, 0, 1, 0},           {"0", 0, 0, 0, 0},           {"1", 1, 1, 1, 1},
                   {"2147483648", 1, 0, 0, 1},   {"100000000000", 1, 0, 0, 1},
                   {"4294967296", 1, 0, 0, 1},   // 2^32: was 0
                   {"4294967297", 1, 0, 0, 1}};  // 2^32 + 1: was 1
    const char* const c_apszDvd[] = {"", "DVD", "DVDS", "DVDM", "DVDV"};  // by the record's kind
    for (int nKind = 1; nKind <= 4; ++nKind)
        for (const auto& c : c_flags) {
            const char* pszSection = c_apszDvd[nKind];
            for (const char* pszKey : {"bVideoCBR", "bAC3", "bNAVPack", "bAudioCRC"}) Set(pszSection, pszKey, c.pszText);
            frame.LoadDvdProfiles();
            const str23418Param& p = frame.m_dvdProfiles[nKind];
            const std::string where = std::string("[") + pszSection + "] =" + c.pszText;
            EXPECT_EQ(c.nCbr, p.bVideoCBR) << where;
            EXPECT_EQ(c.nAc3, p.bAC3) << where;
            EXPECT_EQ(c.nCrc, p.bAudioCRC) << where;
            EXPECT_EQ(c.nNav, p.bNAVPack) << where;
        }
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
            if (!strDefault.IsEmpty()) {
                EXPECT_EQ(std::to_string(pRanges[i].nDefault), (LPCSTR)strDefault)
                    << pRanges[i].pszSection << " " << pRanges[i].pszKey;
            }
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

// Numbers past 32 bits are never wrapped onto another value: they read as
// the key's default line, or 0 for a key without one.
TEST_F(SettingsReading, NumbersPast32BitsReadAsTheDefaultNotWrapped) {
    CMainFrame frame;
    g_bHalCard = FALSE;
    g_nHalChipType = KSHAL_NONE;
    frame.BuildDefaultSettings();
    const struct {
        const char* pszSection;
        const char* pszKey;
        const char* pszText;
        int nValue;
    } c_cases[] = {
        {"TVSet", "bFavor", "4294967297", 0},            // was 1: the favourites filter switched on
        {"Disk", "MaxStop", "4294967297", 0},            // was 1: recordings stopped at the maximum length
        {"TVSet", "Country", "99999999999", 66},
        {"StreamProp", "AVStreamSize", "-99999999999", 2},
        {"Disk", "ReservedSpace", "2147483648", 600},    // was -2147483648 MB
        {"Snap", "Quality", "4294967381", 85},           // was 85 by chance (2^32 + 85)
        {"VideoSet", "Noise", "4294967297", 0},          // no default line
        {"TVSet", "Source", "2", 2},
        {"Snap", "SnapType", "bmp", 0},
    };
    for (const auto& c : c_cases) {
        Set(c.pszSection, c.pszKey, c.pszText);
        EXPECT_EQ(c.nValue, frame.ReadSettingInt(c.pszSection, c.pszKey)) << c.pszKey << "=" << c.pszText;
    }
}

// The DVD records' rates as atof reads them, as single-precision numbers;
// past that range their default line.
TEST_F(SettingsReading, TheDvdRatesAreReadAsWrittenUnlessPastSinglePrecision) {
    CMainFrame frame;
    g_bHalCard = FALSE;
    g_nHalChipType = KSHAL_NONE;
    frame.BuildDefaultSettings();
    const struct {
        const char* pszText;
        float fPeak, fMux;
    } c_cases[] = {{"9.8", 9.8f, 9.8f},   {"0.00", 0.0f, 0.0f},  {"-1", -1.0f, -1.0f},  {"nan", 0.0f, 0.0f},
                   {"1e400", 9.8f, 0.0f}, {"1e39", 9.8f, 0.0f},  {"-1e39", 9.8f, 0.0f}, {"1e30", 1e30f, 1e30f},
                   {"100000000000", 1e11f, 1e11f}};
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
// as written, never wrapped (2147483648 gave a reserve of -2147483648 MB,
// whose free space test overflowed; MaxLength=71583 gave segments of 12.7 s).
TEST_F(SettingsReading, TheDiskPolicyTakesTheReserveAndTheSegmentLengthUnwrapped) {
    CMainFrame frame;
    g_bHalCard = FALSE;
    g_nHalChipType = KSHAL_NONE;
    frame.BuildDefaultSettings();
    const struct {
        const char* pszReserve;
        const char* pszLength;
        int nReserveMB, nSegmentMs;
    } c_cases[] = {{"-1", "-1", -1, -60000},
                   {"0", "0", 0, 0},
                   {"1", "1", 1, 60000},
                   {"2147483647", "120", INT_MAX, 120 * 60000},
                   {"5000", "500", 5000, 500 * 60000},
                   {"2147483648", "35791", 600, 35791 * 60000},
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

TEST_F(SettingsReading, WhatIsText) {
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
        {"[Disk]\r\nx=\x81\x20\r\n", TRUE, "a lead byte without its second byte"},
        {"\xEF\xBB\xBF[Disk]\r\nx=\xC3\x28\r\n", TRUE, "no UTF-8 after the UTF-8 mark"},
        {"[Format 0]\r\nFile=C:\\KavRL\\\xE5\xBD\x95\xE5\x83\x8F\xE6\x9C\xBA\r\n", TRUE,
         "UTF-8 without its mark"},
        {"[Disk]\r\nx=\x80\xFF\xA1\r\n", TRUE, "bytes of no character"},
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
