// Reading and checking "video_profiles.txt": syntax, the checks' codes,
// matching against the device's capabilities and the reference records.
#include <gtest/gtest.h>

#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "VideoProfiles.h"

namespace {

// A device block: stream capabilities MPEG-1 (mode 1) and MPEG-4 (mode 4,
// any other values); frame rates 30 NTSC and 25 PAL; resolutions 720x480
// NTSC twice (the first wins) and 352x288 PAL with fixed sub-window values.
struct DeviceBlock {
    std::vector<BYTE> bytes = std::vector<BYTE>(KAV_GO7007_INFO_SIZE, 0);
    // Returns record i of a table inside the flat block and raises the table's count to cover it:
    // asking for index 1 makes the count at least 2. The pointer stays valid because bytes is not
    // resized afterwards.
    template <class T>
    T* Record(int countOffset, int firstOffset, int i) {
        int32_t* pn = (int32_t*)&bytes[countOffset];
        if (*pn < i + 1) *pn = i + 1;
        return (T*)&bytes[firstOffset + i * sizeof(T)];
    }
    DeviceBlock() {
        StreamSetting* s = Record<StreamSetting>(GO_INFO_STREAM_COUNT, GO_INFO_STREAMS, 0);
        s->nCompressMode = 1;
        s->nSequence = 1;
        s->dwFlags = 0x3;  // compress mode and sequence must agree
        s = Record<StreamSetting>(GO_INFO_STREAM_COUNT, GO_INFO_STREAMS, 1);
        s->nCompressMode = 4;
        // Only the mode must agree here. That is why a profile with compress_mode=4 and sequence=3
        // still finds this capability in a later test.
        s->dwFlags = 0x1;
        FrameRateSetting* f = Record<FrameRateSetting>(GO_INFO_FRAMERATE_COUNT, GO_INFO_FRAMERATES, 0);
        f->nFrameRate = 30;
        f->nTvStandard = PROFILE_STANDARD_NTSC;
        // A rate is tied to its standard: 30 fits with NTSC, while 30 with None ends with 24 in
        // the status table.
        f->dwFlags = 0x9;
        f = Record<FrameRateSetting>(GO_INFO_FRAMERATE_COUNT, GO_INFO_FRAMERATES, 1);
        f->nFrameRate = 25;
        f->nTvStandard = PROFILE_STANDARD_PAL;
        f->dwFlags = 0x9;
        ResolutionSetting* r = Record<ResolutionSetting>(GO_INFO_RESOLUTION_COUNT, GO_INFO_RESOLUTIONS, 0);
        r->nWidth = 720, r->nHeight = 480, r->nTvStandard = PROFILE_STANDARD_NTSC, r->dwFlags = 0x20B;
        r->nMaxBitrate = 8000000, r->nMinBitrate = 1000000;
        r = Record<ResolutionSetting>(GO_INFO_RESOLUTION_COUNT, GO_INFO_RESOLUTIONS, 1);
        r->nWidth = 720, r->nHeight = 480, r->nTvStandard = PROFILE_STANDARD_NTSC, r->dwFlags = 0x20B;
        // Same size and standard as the record before but other bitrates, so a test can tell from
        // the stored limits which of the two was chosen.
        r->nMaxBitrate = 6000000, r->nMinBitrate = 500000;
        r = Record<ResolutionSetting>(GO_INFO_RESOLUTION_COUNT, GO_INFO_RESOLUTIONS, 2);
        // Has the flag 0x10 more than the records above, for the sub-window values set on the next
        // line. A 352x288 profile that leaves them out gets 24, one that gives 8, 4, 1 and 1 is
        // accepted.
        r->nWidth = 352, r->nHeight = 288, r->nTvStandard = PROFILE_STANDARD_PAL, r->dwFlags = 0x21B;
        r->nHSubOffset = 8, r->nVSubOffset = 4, r->byHScaleEnb = 1, r->byVScaleEnb = 1;
        r->nMaxBitrate = 3000000, r->nMinBitrate = 300000;
    }
    // The loader writes the references into the same block it reads the capabilities from, so they
    // are looked up here after a load.
    int32_t ReferenceCount() const { return *(const int32_t*)&bytes[GO_INFO_REFERENCE_COUNT]; }
    ProfileReference Reference(int i) const {
        ProfileReference ref;
        memcpy(&ref, &bytes[GO_INFO_REFERENCES + i * sizeof(ref)], sizeof(ref));
        return ref;
    }
};

// Keeps the result of one load together with the device block it used, as the block holds part of
// the output. The status starts at -1, so one that was not written cannot pass for 0.
struct Loaded {
    BOOL bOk = FALSE;
    int nStatus = -1;
    std::unique_ptr<VideoProfileTables> tables{new VideoProfileTables()};
    DeviceBlock block;
};

// The folder is made once and the file is overwritten by each call, but tables and block are new
// each time, so no count or reference carries over from one text to the next. Failures are left to
// the caller in bOk and nStatus.
std::unique_ptr<Loaded> Load(const std::string& text) {
    static std::string dir = kavtest::MakeTempDir("profiles");
    std::string path = dir + "\\video_profiles.txt";
    kavtest::WriteWholeFile(path, text);
    std::unique_ptr<Loaded> p(new Loaded());
    p->bOk = LoadVideoProfilesFromFile(path.c_str(), p->block.bytes.data(), p->tables.get(), &p->nStatus);
    return p;
}

// Agrees with the first stream capability of DeviceBlock, which demands mode 1 and sequence 1.
const char kStream[] = "[streamsetting]\nname=mpeg1\ncompress_mode=1\nsequence=1\n";
// The name "cbr" starts at offset 22, after 17 characters of header line and 5 of "name=". The
// status table replaces it by that position, so a change in front of it has to be made there too.
const char kBitrate[] = "[bitratesetting]\nname=cbr\ntarget_bitrate=4000000\nQ=5\n";

TEST(VideoProfiles, StatusTable) {
    std::string many;
    // Turns the name into b0 to b30. The 31 sections need different names, because a repeated one
    // would be refused as a duplicate, as the stream case with 39 shows, before their number could
    // matter.
    for (int i = 0; i < 31; i++) many += std::string(kBitrate).replace(22, 3, "b" + std::to_string(i));
    // Limits are shown from both sides: mpeg4_mode 4 is refused and 3 accepted, BQ 33 refused and
    // 32 accepted. Status 24 means a setting that is well formed but fits no capability, such as
    // mode 1 with sequence 2, where the device block asks for sequence 1.
    struct {
        std::string text;
        int status;
    } cases[] = {
        {"name=a\n[streamsetting]\ncompress_mode=1\nsequence=1\n", 2},   // a key before any section
        {"[nosuchsetting]\nname=a\n", 2},
        {"// only comments\n\n   \n// and blanks\n", 0},
        {"[StreamSetting]\nname=a\ncompress_mode=1\nsequence=1\n", 0},   // headers in any case
        {"[streamsetting]\nName=a\ncompress_mode=1\nsequence=1\n", 26},  // keys are exact
        {"[resolutionsetting]\nnme=a\n", 28},
        {"[bitratesetting]\nnme=a\n", 27},
        {"[frameratesetting]\nnme=a\n", 29},
        {"[streamsetting]\nname=a\ncompress_mode\n", 62},
        {"[streamsetting]\ncompress_mode=1\nsequence=1\n", 38},
        {"[streamsetting]\nname=\ncompress_mode=1\nsequence=1\n", 38},
        {std::string(kStream) + kStream, 39},
        {"[streamsetting]\nname=a\nsequence=1\n", 42},
        {"[streamsetting]\nname=a\ncompress_mode=2\nsequence=1\n", 43},
        {"[streamsetting]\nname=a\ncompress_mode=1\n", 44},
        {"[streamsetting]\nname=a\ncompress_mode=4\nsequence=1\n", 45},
        {"[streamsetting]\nname=a\ncompress_mode=4\nsequence=1\nmpeg4_mode=4\n", 45},
        {"[streamsetting]\nname=a\ncompress_mode=4\nsequence=1\nmpeg4_mode=3\n", 0},
        {"[streamsetting]\nname=a\ncompress_mode=4\nsequence=1\nmpeg4_mode=0\ndeinterlace_mode=2\n", 47},
        {"[streamsetting]\nname=a\ncompress_mode=4\nsequence=1\nmpeg4_mode=0\nsearch_range=48\n", 48},
        {"[streamsetting]\nname=a\ncompress_mode=4\nsequence=1\nmpeg4_mode=0\naspect_ratio=4\n", 49},
        {"[streamsetting]\nname=a\ncompress_mode=1\nsequence=2\n", 24},  // no capability for sequence 2
        {"[frameratesetting]\nname=f\nframe_rate=30\n", 50},
        {"[frameratesetting]\nname=f\nframe_rate=30\ntv_standard=ntsc\n", 41},
        {"[frameratesetting]\nname=f\nframe_rate=30\ntv_standard=NTSC\n", 0},
        {"[frameratesetting]\nname=f\nframe_rate=30\ntv_standard=None\n", 24},
        {"[bitratesetting]\nname=b\nQ=5\n", 51},
        {"[bitratesetting]\nname=b\ntarget_bitrate=10\npeak_bitrate=9\nQ=5\n", 53},
        {"[bitratesetting]\nname=b\ntarget_bitrate=10\nQ=5\nconverge_speed=101\n", 54},
        {"[bitratesetting]\nname=b\ntarget_bitrate=10\nQ=5\nlambda=101\n", 55},
        {"[bitratesetting]\nname=b\ntarget_bitrate=10\nQ=5\nIQ=3\nPQ=4\n", 56},
        {"[bitratesetting]\nname=b\ntarget_bitrate=10\nQ=5\nIQ=3\nPQ=4\nBQ=33\n", 56},
        {"[bitratesetting]\nname=b\ntarget_bitrate=10\nQ=5\nIQ=3\nPQ=4\nBQ=32\n", 0},
        {"[resolutionsetting]\nname=r\nwidth=720\ntv_standard=NTSC\n", 57},
        {"[resolutionsetting]\nname=r\nwidth=352\nheight=288\ntv_standard=PAL\nh_sub_offset=8\n", 59},
        {"[resolutionsetting]\nname=r\nwidth=352\nheight=288\ntv_standard=PAL\n", 24},  // sub-window fixed
        {"[resolutionsetting]\nname=r\nwidth=352\nheight=288\ntv_standard=PAL\nh_sub_offset=8\nv_sub_offset=4\n"
         "h_scale_enb=1\nv_scale_enb=1\n", 0},
        {many, 37},
        // A setting without a capability fails the load only in the last section.
        {"[streamsetting]\nname=a\ncompress_mode=1\nsequence=2\n" + std::string(kBitrate), 0},
        {std::string(kBitrate) + "[streamsetting]\nname=a\ncompress_mode=1\nsequence=2\n", 24},
    };
    for (auto& c : cases) {
        std::unique_ptr<Loaded> p = Load(c.text);
        EXPECT_EQ(c.status, p->nStatus) << c.text;
        // Success and status 0 must go together in each case. The double negation turns the BOOL
        // into a bool, so any non-zero value counts as success.
        EXPECT_EQ(c.status == 0, !!p->bOk) << c.text;
    }
}

TEST(VideoProfiles, LineCleanUpAndStoredValues) {
    // Mixes both kinds of line end and puts blanks around the first name's equals sign. Text after
    // // is dropped outside quotes but kept within them, as the description shows.
    std::unique_ptr<Loaded> p = Load(
        "[streamsetting]\r\n"
        "  name = \"mpeg 1\" // the first\r\n"
        "desc=\"A  quoted // text\"  // comment\r\n"
        "compress_mode=1\nsequence=1\ngop_mode=7\nDVD_compliant=9\n"
        "[bitratesetting]\nname=q\ntarget_bitrate=4000000\nQ=5\n"
        "QMin=130\nDuplicate=1\nQMax=40\nMBBrc=2\nWindowSize=3\n");
    ASSERT_TRUE(p->bOk) << p->nStatus;
    ASSERT_EQ(1, p->tables->nStreams);
    const StreamSetting& s = p->tables->aStreams[0];
    EXPECT_STREQ("mpeg 1", s.szName);  // a quoted blank stays
    EXPECT_STREQ("A  quoted // text", s.szDesc);
    // gop_mode=7 and DVD_compliant=9 both end up as 1: a non-zero value is stored as a plain yes.
    EXPECT_EQ(1, s.nGopMode);
    EXPECT_EQ(1, s.byDvdCompliant);
    // The whole word is compared, 0x30000407 in all, so an unexpected flag fails the test just as
    // a missing one does.
    EXPECT_EQ(0x20000000u | 0x10000000u | 0x1 | 0x2 | 0x4 | 0x400, s.dwFlags);
    ASSERT_EQ(1, p->tables->nBitrates);
    // Five keys share one word. QMin=130 is 0x82, of which the low seven bits, 2, are kept;
    // Duplicate sets 0x80, QMax 40 goes to 0x2800, MBBrc=2 becomes the single bit 0x8000, and
    // WindowSize 3 goes to 0x30000. Together that is 0x3A882.
    EXPECT_EQ(2u | 0x80u | (40u << 8) | 0x8000u | (3u << 16), p->tables->aBitrates[0].dwQuantiser);
}

TEST(VideoProfiles, CapabilitiesAndReferences) {
    std::unique_ptr<Loaded> p = Load(
        "[resolutionsetting]\nname=dvd\nwidth=720\nheight=480\ntv_standard=NTSC\nmax_bitrate=1\nctlcfg=cbr\n"
        "[frameratesetting]\nname=ntsc30\nframe_rate=30\ntv_standard=NTSC\n"
        "[frameratesetting]\nname=pal25\nframe_rate=25\ntv_standard=PAL\n"
        "[streamsetting]\nname=mp4\ncompress_mode=4\nsequence=3\nmpeg4_mode=1\nctlcfg=cbr\nrescfg=dvd\nfpscfg=ntsc30\n");
    // The text has no section named cbr, yet the load succeeds: references are recorded by name
    // without a check that their target exists.
    ASSERT_TRUE(p->bOk) << p->nStatus;
    ASSERT_EQ(1, p->tables->nResolutions);
    EXPECT_EQ(0, p->tables->anResolutionCaps[0]);  // the first that fits
    // The limits come from the capability that was matched, not from the file, whose max_bitrate=1
    // does not survive.
    EXPECT_EQ(8000000, p->tables->aResolutions[0].nMaxBitrate);
    EXPECT_EQ(1000000, p->tables->aResolutions[0].nMinBitrate);
    EXPECT_EQ(PROFILE_STANDARD_NTSC, p->tables->aResolutions[0].nTvStandard);
    ASSERT_EQ(2, p->tables->nFrameRates);
    // The capability index counts from 0, so the PAL profile points to the second frame rate of
    // the device block.
    EXPECT_EQ(1, p->tables->anFrameRateCaps[1]);
    EXPECT_EQ(PROFILE_STANDARD_PAL, p->tables->aFrameRates[1].nTvStandard);
    ASSERT_EQ(1, p->tables->nStreams);
    EXPECT_EQ(1, p->tables->anStreamCaps[0]);

    // Each reference in line order, then one closing record per kind.
    const ProfileReference expected[] = {
        {PROFILE_RESOLUTION, 1, PROFILE_BITRATE, 1, 0}, {PROFILE_RESOLUTION, 1, PROFILE_BITRATE, -1, 1},
        {PROFILE_STREAM, 1, PROFILE_BITRATE, 1, 0},     {PROFILE_STREAM, 1, PROFILE_RESOLUTION, 1, 0},
        {PROFILE_STREAM, 1, PROFILE_FRAMERATE, 1, 0},   {PROFILE_STREAM, 1, PROFILE_RESOLUTION, -1, 1},
        {PROFILE_STREAM, 1, PROFILE_BITRATE, -1, 1},    {PROFILE_STREAM, 1, PROFILE_FRAMERATE, -1, 1},
    };
    // The resolution section has one reference and one closing record, the stream section three of
    // each, and the frame rate sections have none. The stream's closing records come as
    // resolution, bitrate, frame rate, whatever the order of its lines.
    ASSERT_EQ(8, p->block.ReferenceCount());
    for (int i = 0; i < 8; i++) {
        ProfileReference ref = p->block.Reference(i);
        EXPECT_EQ(0, memcmp(&expected[i], &ref, sizeof(ref))) << i;
    }
}

TEST(VideoProfiles, BoundedAgainstFileAndDevice) {
    // Names and descriptions longer than their fields are cut.
    std::unique_ptr<Loaded> p = Load("[bitratesetting]\nname=" + std::string(200, 'n') + "\ndesc=" +
                                     std::string(600, 'd') + "\ntarget_bitrate=1\nQ=1\n");
    ASSERT_TRUE(p->bOk);
    // Of 200 characters 63 remain, of 600 in the description 255, which leaves room for the
    // terminating zero. The cut is not an error, as the load above succeeded.
    EXPECT_EQ(std::string(63, 'n'), p->tables->aBitrates[0].szName);
    EXPECT_EQ(std::string(255, 'd'), p->tables->aBitrates[0].szDesc);

    // A full reference table ends the reading with 5.
    std::string refs = "[frameratesetting]\nname=f\nframe_rate=30\ntv_standard=NTSC\n";
    // More references than the table holds, in a section that is otherwise valid, so that the full
    // table is what ends the reading.
    for (int i = 0; i < 300; i++) refs += "ctlcfg=x\n";
    p = Load(refs);
    EXPECT_EQ(5, p->nStatus);
    // The count stops exactly at the limit, so no record is added behind the table.
    EXPECT_EQ(KAV_PROFILE_MAX_REFERENCES, p->block.ReferenceCount());
}

TEST(VideoProfiles, FileOfTheWindowsFolder) {
    char szWindows[MAX_PATH];
    GetWindowsDirectoryA(szWindows, MAX_PATH);
    // LoadVideoProfiles takes no path and looks in the Windows folder, so the test needs the right
    // to write there.
    std::string path = std::string(szWindows) + "\\video_profiles.txt";
    // Makes the missing-file case real even if an earlier run stopped before its own clean-up.
    DeleteFileA(path.c_str());
    DeviceBlock block;
    std::unique_ptr<VideoProfileTables> tables(new VideoProfileTables());
    EXPECT_FALSE(LoadVideoProfiles(block.bytes.data(), tables.get()));  // missing
    ASSERT_TRUE(kavtest::WriteWholeFile(path, kStream));
    EXPECT_TRUE(LoadVideoProfiles(block.bytes.data(), tables.get()));
    EXPECT_EQ(1, tables->nStreams);
    // Takes the file away again, so later users of that folder do not load the test's profile.
    DeleteFileA(path.c_str());
}

}  // namespace
