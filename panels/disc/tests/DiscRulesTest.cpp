// Which disc a stream fits, checked on ffmpeg's own disc targets (the facts
// read by ffprobe from each stream) and on a table of edge cases; the work
// folder's guarded clean-up; the free space of the volume a path is on;
// paths of code page 936.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "DiscFolders.h"
#include "contracts/McDvdWrap.h"
#include "DiscTestSupport.h"
#include "DiscTypeRules.h"
#include "TestSupport.h"

namespace {

// The result of one rule check in a form that can be compared; both numbers are -1 when no disc
// fits.
struct Fit {
    BOOL bFits;
    int nType, nStandard;
};

// The two bytes are read only when the stream fits. What DiscTypeOfStream leaves in them otherwise
// is not judged, and -1 stands in their place.
Fit FitOf(const DiscStreamFacts& facts) {
    BYTE bType = 0xFF, bStandard = 0xFF;
    BOOL bFits = DiscTypeOfStream(facts, &bType, &bStandard);
    return {bFits, bFits ? bType : -1, bFits ? bStandard : -1};
}

TEST(DiscRules, FfmpegDiscTargetsFitTheirDiscs) {
    std::string strFacts = kavtest::ReadWholeFile(kavtest::FixturePath("facts.txt"));
    ASSERT_FALSE(strFacts.empty()) << "fixtures missing";
    std::map<std::string, DiscStreamFacts> facts;
    std::istringstream lines(strFacts);
    std::string strName;
    DiscStreamFacts f;
    // Each record is a name and five numbers parted by white space. Reading stops at the end or at
    // the first field that does not parse, so a damaged table shows as files missing from the map.
    while (lines >> strName >> f.nMpegVersion >> f.nWidth >> f.nHeight >> f.nFrameRateCode >> f.nAudioRate)
        facts[strName] = f;
    struct Case {
        const char* pszFile;
        Fit fit;
    } cases[] = {
        {"pal-vcd.mpg", {TRUE, DISC_TYPE_VCD, DISC_STANDARD_PAL}},
        {"ntsc-vcd.mpg", {TRUE, DISC_TYPE_VCD, DISC_STANDARD_NTSC}},
        {"pal-svcd.mpg", {TRUE, DISC_TYPE_SVCD, DISC_STANDARD_PAL}},
        {"ntsc-svcd.mpg", {TRUE, DISC_TYPE_SVCD, DISC_STANDARD_NTSC}},
        {"pal-dvd.mpg", {TRUE, DISC_TYPE_DVD, DISC_STANDARD_PAL}},
        {"ntsc-dvd.mpg", {TRUE, DISC_TYPE_DVD, DISC_STANDARD_NTSC}},
        {"ntsc-dvd24.mpg", {FALSE, -1, -1}},  // 24 frames a second: no disc standard
        {"mpeg4.avi", {FALSE, -1, -1}},
    };
    for (const Case& c : cases) {
        // This has to come before the lookup below: operator[] would add an entry of empty facts
        // for an unknown name, and the two cases that expect no fit could then pass without any
        // fixture.
        ASSERT_TRUE(facts.count(c.pszFile)) << c.pszFile;
        Fit fit = FitOf(facts[c.pszFile]);
        EXPECT_EQ(c.fit.bFits, fit.bFits) << c.pszFile;
        EXPECT_EQ(c.fit.nType, fit.nType) << c.pszFile;
        EXPECT_EQ(c.fit.nStandard, fit.nStandard) << c.pszFile;
    }
}

// The facts are the MPEG version, width, height, frame rate code and audio rate. In MPEG the codes
// 1 to 6 stand for 23.976, 24, 25, 29.97, 30 and 50 frames a second. The rows often differ in one
// fact: 704x576 at code 3 with 44100 Hz is an SVCD, while 720 wide at the same rate fits nothing.
TEST(DiscRules, EdgesOfTheRules) {
    struct Case {
        DiscStreamFacts facts;
        Fit fit;
    } cases[] = {
        {{1, 704, 480, 5, 44100}, {TRUE, DISC_TYPE_VCD, DISC_STANDARD_NTSC}},
        {{1, 704, 576, 3, 44100}, {TRUE, DISC_TYPE_VCD, DISC_STANDARD_PAL}},
        {{1, 352, 288, 3, 48000}, {FALSE, -1, -1}},   // VCD sound is 44.1 kHz
        {{1, 352, 288, 4, 44100}, {FALSE, -1, -1}},   // PAL size at an NTSC rate
        {{2, 352, 240, 1, 48000}, {TRUE, DISC_TYPE_DVD, DISC_STANDARD_NTSC}},
        {{2, 352, 576, 3, 48000}, {TRUE, DISC_TYPE_DVD, DISC_STANDARD_PAL}},
        {{2, 704, 576, 3, 44100}, {TRUE, DISC_TYPE_SVCD, DISC_STANDARD_PAL}},
        {{2, 720, 576, 3, 44100}, {FALSE, -1, -1}},
        {{2, 480, 480, 3, 44100}, {FALSE, -1, -1}},
        {{2, 720, 480, 2, 48000}, {FALSE, -1, -1}},
        {{2, 720, 576, 6, 48000}, {FALSE, -1, -1}},
        {{2, 720, 576, 3, 0}, {FALSE, -1, -1}},       // no sound
        {{0, 720, 576, 3, 48000}, {FALSE, -1, -1}},
    };
    for (const Case& c : cases) {
        Fit fit = FitOf(c.facts);
        EXPECT_EQ(c.fit.bFits, fit.bFits) << c.facts.nWidth << "x" << c.facts.nHeight << " code " << c.facts.nFrameRateCode;
        EXPECT_EQ(c.fit.nType, fit.nType) << c.facts.nWidth << "x" << c.facts.nHeight;
        EXPECT_EQ(c.fit.nStandard, fit.nStandard) << c.facts.nWidth << "x" << c.facts.nHeight;
    }
    // In bytes: 0x40000000 is 1024 MB, and 713031680 is 680 x 1048576, so 680 MB for both kinds of
    // CD.
    EXPECT_EQ(0x40000000LL, DiscFileSizeLimit(DISC_TYPE_DVD));
    EXPECT_EQ(713031680LL, DiscFileSizeLimit(DISC_TYPE_SVCD));
    EXPECT_EQ(713031680LL, DiscFileSizeLimit(DISC_TYPE_VCD));
}

// The last part of the path must be the work folder's name as a whole, in any case, with a
// backslash before it and perhaps one after it. "C:Orvanta_Tmp" fails for want of that backslash;
// "My Orvanta_Tmp" fails because the name is only the end of a longer one.
TEST(DiscFolders, OnlyAWorkFolderIsEmptied) {
    struct Case {
        const char* pszPath;
        BOOL bWork;
    } cases[] = {
        {"", FALSE},
        {"C:\\", FALSE},
        {"C:\\Temp", FALSE},
        {"Orvanta_Tmp", FALSE},
        {"C:Orvanta_Tmp", FALSE},
        {"C:\\Orvanta_Tmp_old", FALSE},
        {"C:\\Temp\\My Orvanta_Tmp", FALSE},
        {"C:\\Temp\\Orvanta_Tmp", TRUE},
        {"C:\\Temp\\Orvanta_Tmp\\", TRUE},
        {"D:\\orvanta_tmp\\", TRUE},
        {"\\Orvanta_Tmp", TRUE},
    };
    for (const Case& c : cases) EXPECT_EQ(c.bWork, IsWorkFolderPath(c.pszPath)) << c.pszPath;
    EXPECT_FALSE(IsWorkFolderPath(NULL));

    CDiscTestFolders folders("disc_cleanup");
    std::string strOther = folders.m_strRoot + "\\keep";
    // CDiscTestFolders only names the work folder; this call creates it together with the folder
    // inside.
    CreateFolderPath((folders.m_strWork + "\\VIDEO_TS").c_str());
    CreateFolderPath(strOther.c_str());
    kavtest::WriteWholeFile(folders.m_strWork + "\\VIDEO_TS\\VTS_01_1.VOB", "vob");
    kavtest::WriteWholeFile(folders.m_strWork + "\\Orvanta_1.mpg", "mpg");
    // Windows refuses to delete a read-only file, so the clean-up has to take the attribute off
    // first.
    SetFileAttributesA((folders.m_strWork + "\\Orvanta_1.mpg").c_str(), FILE_ATTRIBUTE_READONLY);
    kavtest::WriteWholeFile(strOther + "\\mine.mpg", "mine");
    kavtest::WriteWholeFile(folders.m_strRoot + "\\beside.mpg", "beside");

    EXPECT_FALSE(EmptyWorkFolder(strOther.c_str()));
    EXPECT_FALSE(EmptyWorkFolder(""));
    EXPECT_TRUE(PathExists(strOther + "\\mine.mpg"));
    // The contents go, the folder itself stays, and its neighbours in the root are not touched.
    // The trailing backslash must make no difference.
    EXPECT_TRUE(EmptyWorkFolder((folders.m_strWork + "\\").c_str()));
    EXPECT_TRUE(PathExists(folders.m_strWork));
    EXPECT_FALSE(PathExists(folders.m_strWork + "\\VIDEO_TS"));
    EXPECT_FALSE(PathExists(folders.m_strWork + "\\Orvanta_1.mpg"));
    EXPECT_TRUE(PathExists(strOther + "\\mine.mpg"));
    EXPECT_TRUE(PathExists(folders.m_strRoot + "\\beside.mpg"));
    // A work folder that is not there is empty already.
    EXPECT_TRUE(EmptyWorkFolder((folders.m_strRoot + "\\none\\Orvanta_Tmp").c_str()));
}

TEST(DiscFolders, PathsOfCodePage936) {
    // 0x5C ends the double-byte character here: it is no backslash.
    const char szName[] = "C:\\\xB1\x5C";
    // 0xB1 is a lead byte and 0x5C its second half, so a separator must still be added here, and
    // the strip below must not cut the character in two. A check of the last byte alone would get
    // both wrong.
    EXPECT_STREQ("C:\\\xB1\x5C\\VIDEO_TS", JoinPath(szName, "VIDEO_TS"));
    EXPECT_STREQ("C:\\\xB1\x5C", StripTrailingBackslash(szName));
    EXPECT_STREQ("C:\\a\\VIDEO_TS", JoinPath("C:\\a\\", "VIDEO_TS"));
    // The root keeps its backslash, since "C:" alone would mean the current folder of the drive.
    EXPECT_STREQ("C:\\", StripTrailingBackslash("C:\\"));
    // The 0x5C before the name belongs to the character, so the last part of the path is longer
    // than the work folder's name.
    EXPECT_FALSE(IsWorkFolderPath("C:\\\xB1\x5COrvanta_Tmp"));

    CDiscTestFolders folders("disc_cp936");
    std::string strDeep = folders.m_strRoot + "\\节目\\光盘\\" DISC_WORK_FOLDER_NAME "\\VIDEO_TS";
    EXPECT_TRUE(CreateFolderPath(strDeep.c_str()));
    EXPECT_TRUE(PathExists(strDeep));
    kavtest::WriteWholeFile(strDeep + "\\a.vob", "a");
    EXPECT_TRUE(DeleteFolderTree((folders.m_strRoot + "\\节目").c_str()));
    EXPECT_FALSE(PathExists(folders.m_strRoot + "\\节目"));
    // A drive's root is refused outright; nothing below it may be deleted.
    EXPECT_FALSE(DeleteFolderTree("C:\\"));
}

// The expected values come straight from Windows, in whole megabytes (bytes >> 20), or -1 when the
// volume cannot be read.
TEST(DiscFolders, FreeSpaceIsThatOfTheVolumeThePathIsOn) {
    auto FreeOf = [](const char* pszRoot) {
        ULARGE_INTEGER available, total, free;
        return GetDiskFreeSpaceExA(pszRoot, &available, &total, &free) ? LONGLONG(free.QuadPart >> 20) : -1;
    };
    // Wine shows the host's tmpfs under Z:\dev\shm, a volume of its own.
    LONGLONG llShm = FreeOf("Z:\\dev\\shm\\"), llC = FreeOf("C:\\");
    ASSERT_GT(llShm, 0);
    ASSERT_GT(llC, 0);
    const LONGLONG llSlack = 64;
    // These folders do not exist, so the answer has to come from the volume that would hold them.
    // The slack of 64 MB allows for other programs writing between the two readings.
    EXPECT_NEAR(double(llShm), double(GetFreeMegabytes("Z:\\dev\\shm\\kav-not-there\\Orvanta_Tmp\\")), double(llSlack));
    EXPECT_NEAR(double(llC), double(GetFreeMegabytes("C:\\kav-not-there\\Orvanta_Tmp")), double(llSlack));
    // Only volumes more than 256 MB apart can be told from each other: with each reading off by up
    // to 64 MB, at least 128 MB of the difference is left, well over the slack.
    if (llabs(llShm - llC) > 4 * llSlack) {
        EXPECT_GT(llabs(GetFreeMegabytes("Z:\\dev\\shm\\x") - GetFreeMegabytes("C:\\x")), llSlack);
    }
    EXPECT_EQ(-1, GetFreeMegabytes("Q:\\no\\drive"));
    EXPECT_EQ(-1, GetFreeMegabytes(""));
}

}  // namespace
