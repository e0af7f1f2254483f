/*
 * Checks the decoding of four-byte MPEG audio frame headers, first with hand-made bytes and then
 * with whole audio files. The table covers accepted headers with their expected fields and several
 * reasons for refusal. The file test takes its expected values from manifest.txt and uses the
 * decoded bit rate, sample rate and padding to step from frame to frame. A wrong field there sends
 * the walk off course, which shows as a failed parse or an end that misses the file size.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "MpegAudioHeader.h"
#include "TestSupport.h"

namespace {

// For a header that is not usable only the result of Parse is compared, and the zeros in its row
// are fillers.
struct HeaderCase {
    BYTE bytes[4];
    bool usable;
    int sampleRate, bitRate, samplesPerFrame, allocTable, mode;
};

TEST(MpegAudioHeader, DecodesTableOfHeaders) {
    // In the first row 0xFD means MPEG-1, layer II, no CRC, and 0x80 holds bit-rate index 8 (128
    // kbit/s) and sample-rate index 0 (44.1 kHz). The second and third rows differ only in the
    // mode bits: layer II allows 32 kbit/s for mono (0xC4) but not for stereo (0x04).
    const HeaderCase cases[] = {
        {{0xFF, 0xFD, 0x80, 0x00}, true, 44100, 128000, 1152, 0, 0},
        {{0xFF, 0xFD, 0x10, 0xC4}, true, 44100, 32000, 1152, 2, 3},
        {{0xFF, 0xFD, 0x10, 0x04}, false, 0, 0, 0, 0, 0},
        {{0xFF, 0xE3, 0x18, 0xC4}, true, 8000, 8000, 576, 0, 3},
        {{0xFF, 0xFD, 0x18, 0xC4}, true, 32000, 32000, 1152, 3, 3},       // 32 kHz mono, low rate: table 3
        {{0xFF, 0xFD, 0xA4, 0x00}, true, 48000, 192000, 1152, 0, 0},      // 96 per channel at 48 kHz
        {{0xFF, 0xFD, 0xA0, 0x00}, true, 44100, 192000, 1152, 1, 0},      // 96 per channel at 44.1 kHz
        {{0xFF, 0xFD, 0xB0, 0xC0}, false, 0, 0, 0, 0, 0},                 // mono at 224 kbit/s
        {{0xFF, 0xF5, 0x80, 0x00}, true, 22050, 64000, 1152, 4, 0},       // MPEG-2 layer II
        {{0xFF, 0xFB, 0x90, 0x40}, true, 44100, 128000, 1152, 0, 1},      // MPEG-1 layer III
        {{0xFF, 0xEB, 0x90, 0x00}, false, 0, 0, 0, 0, 0},                 // reserved version
        {{0xFF, 0xF9, 0x90, 0x00}, false, 0, 0, 0, 0, 0},                 // reserved layer
        {{0xFF, 0xFF, 0xF0, 0x00}, false, 0, 0, 0, 0, 0},                 // bit-rate index 15
        {{0xFF, 0xFD, 0x00, 0x00}, false, 0, 0, 0, 0, 0},                 // free format
        {{0xFF, 0xFD, 0x8C, 0x00}, false, 0, 0, 0, 0, 0},                 // sample-rate index 3
        {{0xFF, 0xFD, 0x80, 0x02}, false, 0, 0, 0, 0, 0},                 // reserved emphasis
        {{0xFE, 0xFD, 0x80, 0x00}, false, 0, 0, 0, 0, 0},                 // no sync
    };
    for (const HeaderCase& c : cases) {
        CMpegAudioHeader h;
        // The casts to int print the bytes as hex numbers; a BYTE would be streamed as a
        // character.
        SCOPED_TRACE(testing::Message() << std::hex << int(c.bytes[0]) << " " << int(c.bytes[1]) << " "
                                        << int(c.bytes[2]) << " " << int(c.bytes[3]));
        ASSERT_EQ(c.usable, h.Parse(c.bytes));
        if (!c.usable) continue;
        EXPECT_EQ(c.sampleRate, h.m_nSampleRate);
        EXPECT_EQ(c.bitRate, h.m_nBitRate);
        EXPECT_EQ(c.samplesPerFrame, h.m_nSamplesPerFrame);
        EXPECT_EQ(c.allocTable, h.m_nAllocTable);
        EXPECT_EQ(c.mode, h.m_nMode);
    }
}

TEST(MpegAudioHeader, JointStereoBoundAndFlags) {
    const BYTE bytes[4] = {0xFF, 0xFC, 0x91, 0x6D};  // CRC, private, joint stereo ext 2, copyright, original, emphasis 1
    CMpegAudioHeader h(bytes);
    EXPECT_EQ(1, h.m_nMode);
    EXPECT_EQ(12, h.m_nBound);
    EXPECT_EQ(1, h.m_bCrc);
    EXPECT_EQ(1, h.m_bPrivate);
    EXPECT_EQ(1, h.m_bCopyright);
    EXPECT_EQ(1, h.m_bOriginal);
    EXPECT_EQ(1, h.m_nEmphasis);
    EXPECT_FALSE(IsMpegAudioSync(nullptr));
}

// Every frame of files made by ffmpeg parses, with the rate, bit rate and
// channel count ffprobe reports.
TEST(MpegAudioHeader, ParsesEveryFrameOfRealFiles) {
    std::string manifestPath = kavtest::FixturePath("manifest.txt");
    ASSERT_FALSE(manifestPath.empty()) << "KAV_FIXTURES not set";
    std::ifstream manifest(manifestPath);
    ASSERT_TRUE(manifest.good()) << manifestPath;
    std::string line;
    int files = 0;
    while (std::getline(manifest, line)) {
        std::istringstream fields(line);
        std::string name;
        int sampleRate = 0, bitRate = 0, channels = 0;
        fields >> name >> sampleRate >> bitRate >> channels;
        SCOPED_TRACE(name);
        std::string data = kavtest::ReadWholeFile(kavtest::FixturePath(name));
        // An empty file would skip the frame loop and still match its size, 0 == 0, so the size is
        // checked first.
        ASSERT_GT(data.size(), 1000u);
        const BYTE* p = reinterpret_cast<const BYTE*>(data.data());
        size_t pos = 0;
        int frames = 0;
        while (pos + 4 <= data.size()) {
            CMpegAudioHeader h;
            ASSERT_TRUE(h.Parse(p + pos)) << "frame " << frames << " at " << pos;
            EXPECT_EQ(sampleRate, h.m_nSampleRate);
            EXPECT_EQ(bitRate, h.m_nBitRate);
            EXPECT_EQ(channels == 1, h.m_nMode == 3);
            EXPECT_EQ(1, h.m_nLayer);
            // Only rates below 32 kHz require a fixed table, number 4. For the others the decoded
            // value is compared with itself.
            EXPECT_EQ(sampleRate < 32000 ? 4 : h.m_nAllocTable, h.m_nAllocTable);
            // Frame length in bytes, rounded down before the padding byte is added: 144 * 128000 /
            // 44100 gives 417, or 418 with padding.
            pos += 144 * h.m_nBitRate / h.m_nSampleRate + h.m_nPadding;
            ++frames;
        }
        EXPECT_EQ(data.size(), pos) << "frames do not tile the file";
        // Two seconds of audio.
        EXPECT_NEAR(2.0, double(frames) * 1152 / sampleRate, 0.1);
        ++files;
    }
    // Catches a manifest that is cut short, which would otherwise pass with fewer files.
    EXPECT_EQ(9, files);
}

}  // namespace
