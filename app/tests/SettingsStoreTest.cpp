// The settings file beside the program (here: beside this test program):
// its default content byte for byte per card, the reading rules, when the
// defaults are written and the reset on a card change.
#include <gtest/gtest.h>

#include <windows.h>

#include <shlobj.h>

#include <memory>
#include <string>
#include <vector>

#include "MainFrame.h"
#include "SettingsFilePath.h"
#include "SettingsFileText.h"
#include "TestSupport.h"

namespace {


// Gives an empty string when the shell call fails, because the buffer starts zeroed and the result
// is not checked. The byte-for-byte test relies on this to choose its fallback drive. The last
// argument, FALSE, asks the shell not to create the folder.
std::string PictureFolder() {
    char sz[MAX_PATH] = {0};
    SHGetSpecialFolderPathA(NULL, sz, CSIDL_MYPICTURES, FALSE);
    return sz;
}

// The card found, as the engines report it; reset for every test.
class SettingsStore : public ::testing::Test {
protected:
    void SetUp() override {
        // DeleteFileA fails on a read-only file, and one test leaves the settings file in that
        // state, so the attribute is cleared first. Without this the old file would survive into
        // the next test. Both calls simply fail when there is no file, and their results are
        // ignored for that reason.
        SetFileAttributesA(SettingsPath().c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(SettingsPath().c_str());
    }
    void TearDown() override { SetUp(); }
    void UseCard(BOOL bHalCard, int nChipType) {
        g_bHalCard = bHalCard;
        g_nHalChipType = nChipType;
    }
    // The frame's defaults for the card set before (the frame's constructor
    // resets the card facts, so they are set after it).
    void BuildDefaults(CMainFrame& frame, BOOL bHalCard, int nChipType) {
        UseCard(bHalCard, nChipType);
        frame.BuildDefaultSettings();
    }
    // Reads from disk rather than through the frame, so a test sees the bytes that were really
    // written.
    std::string Read() { return kavtest::ReadWholeFile(SettingsPath()); }
};

// The lines of one section of a file, in order (without the header).
std::vector<std::string> SectionLines(const std::string& text, const std::string& header) {
    std::vector<std::string> lines;
    // The closing bracket and line end are part of the search, so "[Video]" finds neither "[Video
    // SizeWH]" nor "[Video]x". A section that is absent gives an empty list, the same as a section
    // without lines; a caller who must tell them apart has to look at the text itself.
    size_t pos = text.find(header + "\r\n");
    if (pos == std::string::npos) return lines;
    pos += header.size() + 2;
    while (pos < text.size()) {
        size_t end = text.find("\r\n", pos);
        std::string line = text.substr(pos, end - pos);
        // A blank line ends the section, since the default content puts one before each following
        // header; the bracket covers a header that follows directly. For "[Video]\r\n\r\n[TVSet]"
        // the first line read is already empty, so the list stays empty.
        if (line.empty() || line[0] == '[') break;
        lines.push_back(line);
        pos = end + 2;
    }
    return lines;
}

TEST_F(SettingsStore, DefaultFileOfACardWithoutEncoderByteForByte) {
    CMainFrame frame;
    BuildDefaults(frame, FALSE, 4);
    const std::string pictures = PictureFolder();
    // The default video folder goes on the drive of the picture folder: pictures in
    // "D:\Docs\Pictures" give "D:\Video". With no picture folder known it is "C:\Video".
    const std::string video = pictures.empty() ? "C:\\Video" : pictures.substr(0, 1) + ":\\Video";
    // Shared by the four sections DVD, DVDS, DVDM and DVDV, whose defaults are the same. A default
    // that changes in one of them needs its own text below.
    const std::string dvd =
        "bVideoCBR=1\r\nbAC3=0\r\nbNAVPack=0\r\nbAudioCRC=1\r\nnAudioMode=0\r\nnAudioBit=1\r\nnAudioSMBit=0\r\n"
        "nVideoBit=5\r\nfMuxData=0.00\r\nfPeakData=9.8\r\n";
    // The lines common to MPEGONE and MPEGTWO. The two sections differ in VideoRate, 3 against 6,
    // which is therefore added after this block.
    const std::string mpeg =
        "Custom=FALSE\r\nAudioCrc=on\r\nAudioPut=3D\r\nAudioRate=44\r\nAudioDataRate=1\r\nVideoEncode=TRUE\r\n"
        "VideoVBR=7\r\nGOPSIZE=15\r\nCloseGop=FALSE\r\n";
    // The comparison covers the order of sections and keys, the blank line before each header
    // after the first, and the blanks in "Count = 1" and "VolumnData = 50", which the other lines
    // do not have.
    const std::string expected =
        "[CardType]\r\nKind=0\r\n"
        "\r\n[Record]\r\nRecordFormat=dvd\r\nCustomFormat=0\r\nRecordPath=\r\nRecord Folder=video\r\n"
        "RecordRecMode=0\r\nRecordType=0\r\nRecordQuality=0\r\nMpeg4Size=2\r\nnTimeShiftLengthSel=0\r\n"
        "bReseverTimeShift=0\r\n"
        "\r\n[Snap]\r\nFilePath=" + pictures + "\r\nQuality=85\r\nSnapType=bmp\r\n"
        "\r\n[Disk]\r\nReservedSpace=600\r\nMaxLength=120\r\nNoSpaceStop=0\r\nMaxStop=0\r\nNoDiskSpace=0\r\n"
        "nDisk=0\r\nstrFolder=video\r\nValidDisk=\r\n"
        "\r\n[Video SizeWH]\r\nbSizeWH=1\r\n"
        "\r\n[ShowPic]\r\nShowPic=1\r\nPicDirectory=" + pictures + "\r\nVideoDirectory=" + video +
        "\r\nShowPicType=1\r\n"
        "\r\n[Count]\r\nCount = 1\r\n"
        "\r\n[Format 0]\r\nFormatName=Name0\r\nbCheckOnce=1\r\nnDay=0\r\nnFormat=6\r\ndate=2005-6-14\r\n"
        "nsource=2\r\nTime=12:46:18\r\nLength=3600\r\nbShutDown=0\r\nFile=" + video + "\r\n"
        "\r\n[StreamProp]\r\nAVStreamSize=2\r\nDVStreamSize=1\r\nbDVRecdShow=0\r\nbShowQuality=1\r\n"
        "bHalfFrame=0\r\nbOverlay=1\r\nNoise=8\r\nbNoise=0\r\nVolumnData = 50\r\nAudioRecdDev=0\r\n"
        "AudioRecdPort=-1\r\nAudioCtrlDev=0\r\nAudioCtrlPort=0\r\n"
        "\r\n[Video]\r\nBrightness=114\r\nContrast=62\r\nHue=0\r\nSaturation=66\r\nSharpness=8\r\n"
        "\r\n[TVSet]\r\nCountry=66\r\nCity=0\r\nMode=2\r\nchannel=-1\r\nbFavor=0\r\nbReserveName=0\r\nSource=0\r\n"
        "nAdjust=500\r\n"
        "\r\n[MPEGONE]\r\n" + mpeg + "VideoRate=3\r\nVideoResolution=0\r\n"
        "\r\n[MPEGTWO]\r\n" + mpeg + "VideoRate=6\r\nVideoResolution=0\r\n"
        "\r\n[Mode]\r\nAVType=NTSC\r\nSVType=NTSC\r\n"
        "\r\n[MPEG4]\r\nVARMODE=1\r\nVARBIT=7\r\n"
        "\r\n[DVD]\r\n" + dvd + "\r\n[DVDS]\r\n" + dvd + "\r\n[DVDM]\r\n" + dvd + "\r\n[DVDV]\r\n" + dvd +
        "\r\n[3DC]\r\n3DComb=0\r\n"
        "\r\n[VideoSet]\r\nInputSource=3\r\n";
    EXPECT_EQ(expected, Read());
    // The same path is expected in VideoDirectory and File above; this checks that the folder
    // exists on disk and is not merely named in the file.
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(video.c_str())) << "the default video folder is made";
}

TEST_F(SettingsStore, VideoLinesAndStreamSizeFollowTheCard) {
    struct Case {
        BOOL bHalCard;
        int nChipType;
        // The whole expected content of [Video], in file order. An empty list means the header is
        // written with no line below it, as for kind 7 in the last row.
        std::vector<std::string> video;
        const char* pszStreamSize;
    } const cases[] = {
        {FALSE, 4, {"Brightness=114", "Contrast=62", "Hue=0", "Saturation=66", "Sharpness=8"}, "AVStreamSize=2"},
        {TRUE, 0, {"Brightness=5020", "Contrast=2235", "Hue=5020", "Saturation=4980", "Sharpness=1"}, "AVStreamSize=2"},
        {TRUE, 1, {"Brightness=5000", "Contrast=5000", "Hue=5000", "Saturation=5000", "Sharpness=50"}, "AVStreamSize=2"},
        {TRUE, 2, {"Brightness=114", "Contrast=62", "Hue=0", "Saturation=66", "Sharpness=8"}, "AVStreamSize=2"},
        {TRUE, 3, {"Brightness=0", "Contrast=128", "Hue=0", "Saturation=128", "Sharpness=8"}, "AVStreamSize=1"},
        {TRUE, 7, {}, "AVStreamSize=2"},
    };
    for (const Case& c : cases) {
        // Defaults are not written over an existing file, so the file of the previous row must go
        // first; otherwise each later row would be compared with the values of the first card.
        SetUp();
        CMainFrame frame;
        BuildDefaults(frame, c.bHalCard, c.nChipType);
        std::string text = Read();
        EXPECT_EQ(c.video, SectionLines(text, "[Video]")) << "encoder kind " << c.nChipType;
        // AVStreamSize is the first line of its section. at() throws when the section is missing,
        // which fails the test instead of reading past the end of an empty list.
        EXPECT_EQ(c.pszStreamSize, SectionLines(text, "[StreamProp]").at(0)) << "encoder kind " << c.nChipType;
        if (c.video.empty()) {
            // SectionLines returns an empty list for a missing section too, so the header's
            // presence is checked in the text.
            EXPECT_NE(std::string::npos, text.find("[Video]\r\n\r\n[TVSet]")) << "the header stays alone";
        }
    }
}

TEST_F(SettingsStore, ReadingRules) {
    kavtest::WriteWholeFile(SettingsPath(),
                            "[Snap]\r\nSnapType=bmp\r\n[Disk]\r\nMaxLength=9.8\r\n[Count]\r\nCount = 1\r\n"
                            "[Format 0]\r\nnsource=2\r\nName=  padded  \r\n");
    CMainFrame frame;
    // Text that does not start with a number reads as 0, for the integer and for the flag.
    EXPECT_EQ(0, frame.ReadSettingInt("Snap", "SnapType"));
    EXPECT_EQ(0, frame.ReadSettingBool("Snap", "SnapType"));
    // The integer stops at the decimal point, so "9.8" gives 9 and is not rounded to 10. The same
    // text read as a flag gives 1, not 9.
    EXPECT_EQ(9, frame.ReadSettingInt("Disk", "MaxLength"));
    EXPECT_FLOAT_EQ(9.8f, frame.ReadSettingFloat("Disk", "MaxLength"));
    EXPECT_EQ(1, frame.ReadSettingBool("Disk", "MaxLength"));
    EXPECT_STREQ("1", frame.ReadSettingString("Count", "Count"));
    EXPECT_EQ(2, frame.ReadSettingInt("format 0", "nSource"));  // names match without regard to case
    EXPECT_STREQ("padded", frame.ReadSettingString("Format 0", "Name"));
    EXPECT_EQ(0, frame.ReadSettingInt("Disk", "Missing"));
    EXPECT_STREQ("", frame.ReadSettingString("Disk", "Missing"));
    EXPECT_FLOAT_EQ(0.0f, frame.ReadSettingFloat("Disk", "Missing"));
    // An empty section or key name.
    EXPECT_EQ(-1, frame.ReadSettingInt("Disk", ""));
    // An empty name gives -1 for integers and flags, unlike a missing key, which gives 0. For
    // floats and strings the two cases give the same result, 0.0 and an empty text.
    EXPECT_EQ(-1, frame.ReadSettingBool("", "MaxLength"));
    EXPECT_FLOAT_EQ(0.0f, frame.ReadSettingFloat("Disk", ""));
    EXPECT_STREQ("", frame.ReadSettingString("", "MaxLength"));
    frame.WriteSettingInt("", "Key", 5);
    frame.WriteSettingString("Disk", "", "x");
    EXPECT_EQ(std::string::npos, Read().find("Key")) << "nothing written for an empty name";
}

TEST_F(SettingsStore, AnExistingFileIsNeverChangedAndAMissingOneGetsItsDefaultsFirst) {
    kavtest::WriteWholeFile(SettingsPath(), "[Disk]\r\nValidDisk=0&1\r\n");
    CMainFrame frame;
    BuildDefaults(frame, FALSE, 4);
    // The defaults are all or nothing: a file holding a single key is not filled up with the
    // missing sections.
    EXPECT_EQ("[Disk]\r\nValidDisk=0&1\r\n", Read());

    DeleteFileA(SettingsPath().c_str());
    // Must come before the write. A write to a missing file would create one holding just that
    // key, and from then on it would count as existing and never receive its defaults.
    // RecordFormat, read below, shows that they were written.
    frame.WriteDefaultSettingsIfMissing();
    frame.WriteSettingString("Disk", "ValidDisk", "2");
    EXPECT_STREQ("2", frame.ReadSettingString("Disk", "ValidDisk"));
    EXPECT_STREQ("dvd", frame.ReadSettingString("Record", "RecordFormat"));
}

TEST_F(SettingsStore, AReadOnlyFileIsLeftAlone) {
    kavtest::WriteWholeFile(SettingsPath(), "[Disk]\r\n");
    // An ASSERT, because the test would show nothing about read-only files if the attribute could
    // not be set.
    ASSERT_TRUE(SetFileAttributesA(SettingsPath().c_str(), FILE_ATTRIBUTE_READONLY));
    CMainFrame frame;
    BuildDefaults(frame, FALSE, 4);
    EXPECT_EQ("[Disk]\r\n", Read());
}

TEST_F(SettingsStore, FirstStartWithACardOfEncoderKindOneWritesItsDefaultsThenItsKind) {
    CMainFrame frame;
    BuildDefaults(frame, TRUE, 1);
    frame.CheckCardKind();
    std::string text = Read();
    // Kind is stored as the encoder kind plus one, which leaves 0 for no encoder card: kind 1
    // gives 2 here, and kind 2 gives 3 in the next test.
    EXPECT_EQ(2, frame.ReadSettingInt("CardType", "Kind"));
    EXPECT_EQ("Brightness=5000", SectionLines(text, "[Video]").at(0));
}

TEST_F(SettingsStore, AnotherCardWipesTheUserSettingsAndTheSameCardLeavesThemAlone) {
    CMainFrame frame;
    BuildDefaults(frame, FALSE, 4);
    // The stored 3 differs from the 0 that belongs to the present card, which is what makes
    // CheckCardKind start over with the defaults.
    frame.WriteSettingInt("CardType", "Kind", 3);  // last started with a kind-2 card
    frame.WriteSettingString("Disk", "ValidDisk", "0&2");
    frame.CheckCardKind();
    EXPECT_EQ(0, frame.ReadSettingInt("CardType", "Kind"));
    EXPECT_STREQ("", frame.ReadSettingString("Disk", "ValidDisk"));
    EXPECT_STREQ("dvd", frame.ReadSettingString("Record", "RecordFormat")) << "the defaults are back";

    frame.WriteSettingString("Disk", "ValidDisk", "1");
    std::string before = Read();
    // Kind is now 0 and matches the card, so this second call must leave the whole file as it was,
    // the user's ValidDisk included.
    frame.CheckCardKind();
    EXPECT_EQ(before, Read());
}

// A file of odd lines in code page 936: the frame reads every key as the
// profile functions read it (blanks, case, quotes, the first section of a
// name, lines without '=', a last line without its end), and its writes,
// the same as theirs to a copy of the file, leave each other line as it
// stood.
const char c_szOddLines[] =
    "  ; note\r\n"
    "Orphan=1\r\n"
    "[Disk]\r\n"
    "  ReservedSpace  =   700  \r\n"
    "MaxLength=\"9\"\r\n"
    "Quoted='x'\r\n"
    "Half=\"x\r\n"
    "Empty=\r\n"
    "NoValue\r\n"
    "strFolder=录像\r\n"
    "\r\n"
    "[ disk ]\r\n"
    "ReservedSpace=800\r\n"
    "Second=2\r\n"
    "[Snap]\n"
    "Quality=77\r"
    "[Video]x\r\n"
    "Brightness=1=2\r\n"
    "[中文]\r\n"
    "键=值\r\n"
    "[Last]\r\n"
    "Tail=end";

// Used by the reading test and the writing test. "Added" and "New"/"Key" are absent from the text
// above and come into being through the writes. "Second" stands in the repeated disk section, and
// "ReservedSpace" has a different value there, so these show which of the two sections is read.
const struct {
    const char* pszSection;
    const char* pszKey;
} c_oddKeys[] = {{"Disk", "ReservedSpace"}, {"disk", "RESERVEDSPACE"}, {" Disk ", "ReservedSpace "}, {"Disk", "MaxLength"},
                 {"Disk", "Quoted"},        {"Disk", "Half"},           {"Disk", "Empty"},     {"Disk", "NoValue"},
                 {"Disk", "strFolder"},     {"Disk", "Second"},         {"Disk", "Missing"},   {"Snap", "Quality"},
                 {"Video", "Brightness"},   {"中文", "键"},             {"Last", "Tail"},      {"Nowhere", "Tail"},
                 {"Disk", "; note"},        {"Disk", "Added"},          {"New", "Key"}};

// The reference the frame is measured against. A missing key and an empty value both come back as
// an empty string. The path must be a full one, since the profile functions look for a bare file
// name in the Windows folder.
std::string ProfileString(const std::string& path, const char* pszSection, const char* pszKey) {
    char sz[1024] = "";
    GetPrivateProfileStringA(pszSection, pszKey, "", sz, sizeof(sz), path.c_str());
    return sz;
}

// Each key read on its own, and all in one load (the file read once).
TEST_F(SettingsStore, OddLinesAreReadAsTheProfileFunctionsReadThem) {
    kavtest::WriteWholeFile(SettingsPath(), c_szOddLines);
    CMainFrame frame;
    for (bool bOneLoad : {false, true}) {
        SCOPED_TRACE(bOneLoad ? "in one load" : "each on its own");
        // Lives until the end of this pass, so all reads below fall within the one load; with NULL
        // there is no load.
        std::unique_ptr<CSettingsLoad> pLoad(bOneLoad ? new CSettingsLoad(&frame) : NULL);
        for (const auto& k : c_oddKeys)
            EXPECT_STREQ(ProfileString(SettingsPath(), k.pszSection, k.pszKey).c_str(),
                         frame.ReadSettingString(k.pszSection, k.pszKey))
                << "[" << k.pszSection << "] " << k.pszKey;
        // Fixed values as well, because the comparison above would also pass if both sides found
        // nothing at all.
        EXPECT_STREQ("700", frame.ReadSettingString("Disk", "ReservedSpace"));
        EXPECT_STREQ("end", frame.ReadSettingString("Last", "Tail"));
    }
}

// Makes the same writes to the settings file through the frame and to a copy through the profile
// functions, then compares the values read from both. The bytes of the settings file are checked
// against a text built by hand, not against the copy. It returns void because ASSERT_NE needs
// that.
void ExpectWritesAsTheProfileFunctions(bool bOneLoad) {
    const std::string copy = kavtest::ModuleFolder() + "ZolMaster_profile.ini";
    const struct {
        const char* pszSection;
        const char* pszKey;
        // The chosen values cover leading blanks, a line without '=', a new key, a new section, an
        // unchanged value and an empty one. "New" is written before "More", so "More" has to be
        // inserted into [Last] ahead of a section that already follows it.
        const char* pszValue;
    } c_writes[] = {{"disk", "reservedspace", "  650"}, {"Disk", "NoValue", "3"},   {"Disk", "Added", "a b"},
                    {"Snap", "Quality", "77"},          {"New", "Key", "v"},        {"Last", "Tail", "tail"},
                    {"Last", "More", "m"},              {"中文", "键", "新值"},     {"Disk", "Empty", ""}};
    std::string expected = c_szOddLines;
    kavtest::WriteWholeFile(SettingsPath(), expected);
    kavtest::WriteWholeFile(copy, expected);
    CMainFrame frame;
    std::unique_ptr<CSettingsLoad> pLoad(bOneLoad ? new CSettingsLoad(&frame) : NULL);
    for (const auto& w : c_writes) {
        frame.WriteSettingString(w.pszSection, w.pszKey, w.pszValue);
        WritePrivateProfileStringA(w.pszSection, w.pszKey, w.pszValue, copy.c_str());
        EXPECT_EQ(ProfileString(copy, w.pszSection, w.pszKey), std::string(frame.ReadSettingString(w.pszSection, w.pszKey)))
            << "[" << w.pszSection << "] " << w.pszKey << " read back";
    }
    // Ends the load before the file is read from outside the frame, so the checks below see its
    // final state.
    pLoad.reset();
    for (const auto& k : c_oddKeys)
        EXPECT_EQ(ProfileString(copy, k.pszSection, k.pszKey), ProfileString(SettingsPath(), k.pszSection, k.pszKey))
            << "[" << k.pszSection << "] " << k.pszKey;
    // Every other line as it was.
    const struct {
        const char* pszOld;
        // The blanks around a replaced value stay, while those passed with "  650" are dropped. A
        // new key goes after the last line of its section, before the blank line. The last line
        // gains its missing line end once something follows it. Writing "77" to Quality and an
        // empty text to Empty changes nothing, so neither has a row here.
        const char* pszNew;
    } c_changes[] = {{"  ReservedSpace  =   700  \r\n", "  ReservedSpace  =   650  \r\n"},
                     {"NoValue\r\n", "NoValue=3\r\n"},
                     {"strFolder=录像\r\n", "strFolder=录像\r\nAdded=a b\r\n"},
                     {"[Last]\r\nTail=end", "[Last]\r\nTail=tail\r\nMore=m\r\n[New]\r\nKey=v\r\n"},
                     {"键=值", "键=新值"}};
    for (const auto& c : c_changes) {
        const size_t at = expected.find(c.pszOld);
        ASSERT_NE(std::string::npos, at) << c.pszOld;
        expected.replace(at, strlen(c.pszOld), c.pszNew);
    }
    EXPECT_EQ(expected, kavtest::ReadWholeFile(SettingsPath()));
    DeleteFileA(copy.c_str());
}

// Each write on its own, and all in one load (which reads each key back as
// written).
TEST_F(SettingsStore, WritesChangeTheirLineOnlyAndReadAsTheProfileFunctionsWrites) {
    for (bool bOneLoad : {false, true}) {
        SCOPED_TRACE(bOneLoad ? "in one load" : "each on its own");
        ExpectWritesAsTheProfileFunctions(bOneLoad);
    }
}

// A file saved as UTF-8 without its mark: its bytes are no text of code page
// 936. It is read as it stands (the folder's bytes as the file has them) and
// a write changes the written line alone.
TEST_F(SettingsStore, ATextFileOfAnotherCodePageIsReadAndWrittenByteForByte) {
    const std::string folder = "C:\\KavRL\\\xE5\xBD\x95\xE5\x83\x8F\xE6\x9C\xBA";  // 录像机 in UTF-8
    const std::string text = "[Format 0]\r\nFile=" + folder + "\r\n\r\n[Snap]\r\nQuality=77\r\nFilePath=" + folder +
                             "\r\n[StreamProp]\r\nVolumnData = 50\r\n";
    kavtest::WriteWholeFile(SettingsPath(), text);
    CMainFrame frame;
    // Asked before the defaults are built, as a file moved aside would leave room for a fresh
    // default file and the checks below would then read that one.
    EXPECT_STREQ("", frame.KeepUnreadableSettingsAside()) << "text stays where it is";
    frame.BuildDefaultSettings();
    EXPECT_EQ(folder, std::string(frame.ReadSettingString("Format 0", "File")));
    EXPECT_EQ(77, frame.ReadSettingInt("Snap", "Quality"));
    frame.WriteSettingInt("StreamProp", "VolumnData", 37);
    // Writes the value already there; the expected text below has no change for it.
    frame.WriteSettingString("Snap", "Quality", "77");
    std::string expected = text;
    // 15 is the length of "VolumnData = 50". The blanks around '=' are expected to survive the
    // write.
    expected.replace(expected.find("VolumnData = 50"), 15, "VolumnData = 37");
    EXPECT_EQ(expected, kavtest::ReadWholeFile(SettingsPath()));
    // With the UTF-8 mark the profile functions read the characters.
    kavtest::WriteWholeFile(SettingsPath(), "\xEF\xBB\xBF[Format 0]\r\nFile=C:\\KavRL\\\xE5\xBD\x95\r\n");
    // The same frame reads the replaced file, so outside a load it must not answer from earlier
    // content.
    EXPECT_STREQ("C:\\KavRL\\录", frame.ReadSettingString("Format 0", "File"));
}

}  // namespace

