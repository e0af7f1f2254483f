// Presets of the software MPEG encoder and what ApplyPreset hands to the
// encoder stand-in of the test prefix (its log shows the fields it received).
#include <gtest/gtest.h>

#include <sstream>

#include "ComScope.h"
#include "MpegEncoderWrapper.h"
#include "TestSupport.h"

namespace {

// Each builder is run for NTSC and PAL and its whole result is compared with a literal row, so a
// changed bit rate, size or flag in a preset shows up here.
TEST(MpegPresets, EveryFieldOfEveryPreset) {
    typedef BOOL (*Builder)(MpegEncoderPreset*, BOOL);
    struct {
        Builder pfn;
        const char* name;
        // The values are assigned by position and so depend on the declaration order of
        // MpegEncoderPreset. Within a row the two differ in the second field, 1 for PAL and 0 for
        // NTSC, and in the height, for example 576 against 480 for DVD.
        MpegEncoderPreset pal, ntsc;
    } rows[] = {
        {FillVcdPreset, "VCD", {1, 1, 0, 1, 1150000, 9800000, 352, 288, 11, 2}, {1, 0, 0, 1, 1150000, 9800000, 352, 240, 11, 2}},
        {FillSvcdPreset, "SVCD", {3, 1, 1, 1, 2200000, 9800000, 480, 576, 11, 2}, {3, 0, 1, 1, 2200000, 9800000, 480, 480, 11, 2}},
        {FillDvdPreset, "DVD", {4, 1, 1, 1, 4500000, 9800000, 720, 576, 11, 4}, {4, 0, 1, 1, 4500000, 9800000, 720, 480, 11, 4}},
        {FillDvdHighPreset, "DVD high", {4, 1, 1, 1, 7200000, 9800000, 720, 576, 11, 4}, {4, 0, 1, 1, 7200000, 9800000, 720, 480, 11, 4}},
        {FillMpeg1Preset, "MPEG-1", {0, 1, 0, 2, 4500000, 9800000, 352, 288, 11, 2}, {0, 0, 0, 2, 4500000, 9800000, 352, 240, 11, 2}},
        {FillMpeg2Preset, "MPEG-2", {2, 1, 1, 2, 4500000, 9800000, 720, 576, 11, 2}, {2, 0, 1, 2, 4500000, 9800000, 720, 480, 11, 2}},
    };
    for (auto& row : rows) {
        for (int pal = 0; pal < 2; pal++) {
            MpegEncoderPreset preset;
            // A field the builder forgot would keep the 0xA5 pattern and fail the memcmp below.
            // That comparison covers every byte, so padding added to the structure would fail it
            // as well.
            memset(&preset, 0xA5, sizeof(preset));  // nothing carries over
            ASSERT_TRUE(row.pfn(&preset, pal));
            EXPECT_EQ(0, memcmp(pal ? &row.pal : &row.ntsc, &preset, sizeof(preset))) << row.name << " pal " << pal;
        }
        EXPECT_FALSE(row.pfn(NULL, TRUE));
    }
}

// Carriage returns are not trimmed from the lines, so the tests below search within a line instead
// of comparing all of it.
std::vector<std::string> LogLines(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream in(kavtest::ReadWholeFile(path));
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

class MpegEncoderWrapper : public ComTest {};

TEST_F(MpegEncoderWrapper, AppliesPresetsOverTheEncoderDefaults) {
    std::string log = kavtest::MakeTempDir("mcencoder") + "\\calls.log";
    // Set before the encoder is built, so the count of nine lines further down also shows that
    // construction makes no logged call.
    SetEnvironmentVariableA("KAV_VENDOR_LOG", log.c_str());
    CMainConceptDemoMpegEncoderWrapper encoder(NULL, &CLSID_McMpegEncoder);
    ASSERT_TRUE(encoder.m_bBound);
    EXPECT_TRUE(encoder.m_bDynamicPins);
    MpegEncoderPreset preset;
    FillVcdPreset(&preset, TRUE);
    ASSERT_TRUE(encoder.ApplyPreset(&preset));
    EXPECT_TRUE(encoder.SetParam1(2));
    // The order matters: defaults are fetched before the settings are sent, for video and again
    // for audio, so the preset's values lie over the defaults and not the reverse. The last line
    // comes from SetParam1(2), the others from ApplyPreset.
    const char* expected[] = {"VideoGetDefaults 1 1 ",
                              "VideoSetSettings vcd=1 avg=1150000 max=9800000 size=352x288 mode=1 avg2=1150000 ",
                              "VideoSetParameter 97 0 ", "VideoSetParameter 96 1 ", "AudioSetParameter 96 1 ",
                              "AudioGetDefaults 1 ", "AudioSetSettings 0 2 258 11 ", "MuxSetStreamType 1 ",
                              "AudioSetParameter 1 2 "};
    std::vector<std::string> lines = LogLines(log);
    // An ASSERT, because the loop below indexes nine lines.
    ASSERT_EQ(9u, lines.size());
    for (int i = 0; i < 9; i++) EXPECT_NE(std::string::npos, lines[i].find(expected[i])) << lines[i];

    // A changed size passes through; mode 2; the VCD flag only for VCD.
    DeleteFileA(log.c_str());
    FillMpeg2Preset(&preset, FALSE);
    // The size is changed after FillMpeg2Preset, which writes every field and would put 720x480
    // back.
    preset.nWidth = 180;
    preset.nHeight = 144;
    ASSERT_TRUE(encoder.ApplyPreset(&preset));
    lines = LogLines(log);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(std::string::npos, lines[1].find("size=180x144 mode=2 avg2=4500000")) << lines[1];
    EXPECT_EQ(std::string::npos, lines[1].find("vcd=1 ")) << lines[1];

    // The first refused call ends it.
    DeleteFileA(log.c_str());
    SetEnvironmentVariableA("KAV_VENDOR_FAIL", "VideoSetParameter");
    EXPECT_FALSE(encoder.ApplyPreset(&preset));
    lines = LogLines(log);
    EXPECT_EQ(3u, lines.size());
    // Environment variables belong to the process, so the refusal and the log would otherwise
    // reach later tests.
    SetEnvironmentVariableA("KAV_VENDOR_FAIL", NULL);
    SetEnvironmentVariableA("KAV_VENDOR_LOG", NULL);
    EXPECT_FALSE(encoder.ApplyPreset(NULL));
}

}  // namespace
