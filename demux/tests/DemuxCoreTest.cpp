// The demultiplexer core on program streams made by ffmpeg: its video and audio
// payloads must equal ffmpeg's own elementary-stream extraction byte for byte.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "DemuxCore.h"
#include "DemuxTestHost.h"
#include "StreamManifest.h"
#include "TestSupport.h"

namespace {

enum FeedMode { kRandomSizes, kPackSizes, kTinySizes };

// Pushes the bytes into the core as the upstream pin would, in samples of
// the given kind, then hands on what is left as at end of stream.
void Feed(CDemuxCore& core, const std::string& data, FeedMode mode, unsigned seed) {
    std::mt19937 rng(seed);
    const BYTE* p = (const BYTE*)data.data();
    size_t left = data.size(), pos = 0;
    while (pos < left) {
        size_t n;
        if (mode == kRandomSizes) {
            n = 1 + rng() % 9000;
        } else if (mode == kTinySizes) {
            n = 1 + rng() % 13;
        } else {
            // One sample per pack: from this pack start to the next.
            static const BYTE kPack[4] = {0, 0, 1, 0xBA};
            int next = FindPattern(p + pos + 4, (int)(left - pos - 4 > 0 ? left - pos - 4 : 0), kPack, 4);
            n = next < 0 ? left - pos : (size_t)next + 4;
        }
        if (n > left - pos) n = left - pos;
        core.AddData(p + pos, (long)n);
        pos += n;
    }
    core.Drain();
}

// One run of the core over the whole stream: start, feed, stop.
void RunStream(CDemuxCore& core, const std::string& data, FeedMode mode, unsigned seed) {
    core.Start();
    Feed(core, data, mode, seed);
    core.Stop();
}

// Turns every sequence header start code into a user-data start code, which
// the decoder skips.
void HideSequenceHeaders(std::string& stream) {
    const std::string kStart("\0\0\1\xB3", 4);
    for (size_t at = stream.find(kStart); at != std::string::npos; at = stream.find(kStart, at + 1))
        stream[at + 3] = (char)0xB2;
}

// The recording equals the expected bytes; for a stream whose start was cut
// away, it is the expected bytes' tail from the first GOP or frame on.
void ExpectSameBytes(const std::string& got, const std::string& expected, bool startCut, const std::string& what) {
    if (!startCut) {
        ASSERT_EQ(got.size(), expected.size()) << what;
        EXPECT_TRUE(got == expected) << what << ": bytes differ";
        return;
    }
    ASSERT_FALSE(got.empty()) << what;
    ASSERT_LE(got.size(), expected.size()) << what;
    size_t at = expected.size() - got.size();
    EXPECT_TRUE(expected.compare(at, std::string::npos, got) == 0) << what << ": not the tail of ffmpeg's stream";
}

class CoreStreams : public ::testing::TestWithParam<std::tuple<FeedMode, int>> {};

TEST_P(CoreStreams, PayloadsEqualFfmpegExtraction) {
    FeedMode mode = std::get<0>(GetParam());
    int variant = std::get<1>(GetParam());   // 0 no A/V sync, 1 sync with deliver thread, 2 sync on the parse thread
    std::vector<StreamCase> cases = LoadManifest();
    ASSERT_GE(cases.size(), 14u);
    for (const StreamCase& c : cases) {
        if (mode == kTinySizes && c.name.rfind("vcd_", 0) != 0) continue;   // slow: one family is enough
        SCOPED_TRACE(c.name);
        std::string input = Fixture(c.name);
        ASSERT_FALSE(input.empty());
        CRecordingPinHost host;
        CDemuxCore core(&host);
        core.m_bAVSync = variant != 0;
        core.m_bEnableCreateDeliverThread = variant != 2;
        core.m_dAVIntervalTime = 0.5;
        ASSERT_EQ(S_OK, core.Start());
        EXPECT_EQ(variant != 0, (bool)core.HasPacketPool());
        Feed(core, input, mode, 1234 + variant);
        core.Stop();
        bool startCut = StartIsCut(c);
        ExpectSameBytes(host.m_video, Fixture(c.video), startCut, "video");
        ExpectSameBytes(host.m_audio, Fixture(c.audio), startCut, "audio");
        // The video type follows the video stream, the audio default the packs.
        bool mpeg2Video = c.video.find(".m2v") != std::string::npos;
        bool mpeg2Packs = HasMpeg2Packs(input);
        ASSERT_EQ(2u, host.m_types.size());
        for (size_t i = 0; i < host.m_types.size(); ++i) {
            if (host.m_types[i] / 10 == 1) {
                EXPECT_EQ(mpeg2Video ? 13 : 11, host.m_types[i]);
                EXPECT_EQ(0, host.m_headers[i].compare(0, 4, std::string("\0\0\1\xB3", 4)));
                // The header given with the type opens the video output.
                EXPECT_EQ(0, host.m_video.compare(0, host.m_headers[i].size(), host.m_headers[i]));
            } else {
                EXPECT_EQ(mpeg2Packs ? 24 : 22, host.m_types[i]);
                EXPECT_EQ('\xFF', host.m_headers[i][0]);
            }
        }
        // Times are rebased to the first audio frame, also when the clock
        // reference is above 2^31 or wraps at 2^33; audio times only grow.
        double lastAudio = 0.0, lastVideo = 0.0;
        for (const DemuxDelivery& d : host.m_deliveries) {
            EXPECT_GE(d.dTime, 0.0);
            EXPECT_LT(d.dTime, 10.0);
            if (d.nKind == 2 && d.bHasTime) {
                EXPECT_GE(d.dTime, lastAudio);
                lastAudio = d.dTime;
            }
            if (d.nKind == 1 && d.bHasTime) lastVideo = std::max(lastVideo, d.dTime);
        }
        double shortest = startCut || c.name == "cut_end.mpg" ? 0.1 : 2.0;
        EXPECT_GT(lastAudio, shortest);
        EXPECT_GT(lastVideo, shortest);
    }
}

INSTANTIATE_TEST_SUITE_P(Feeds, CoreStreams,
                         ::testing::Values(std::make_tuple(kRandomSizes, 0), std::make_tuple(kRandomSizes, 1),
                                           std::make_tuple(kRandomSizes, 2), std::make_tuple(kPackSizes, 0),
                                           std::make_tuple(kPackSizes, 1), std::make_tuple(kTinySizes, 0)));

// Pushes the bytes in samples of the given sizes (cycled), then the end of stream.
void FeedSizes(CDemuxCore& core, const std::string& data, const std::vector<size_t>& sizes) {
    const BYTE* p = (const BYTE*)data.data();
    for (size_t pos = 0, i = 0; pos < data.size(); ++i) {
        size_t n = std::min(sizes[i % sizes.size()], data.size() - pos);
        core.AddData(p + pos, (long)n);
        pos += n;
    }
    core.Drain();
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// However the upstream pin cuts the stream, nothing is lost: samples too short
// to hold a pack start, pack starts split between samples before and after the
// first pack (the DVD's 2048-byte packs in 2048-byte samples, shifted), and
// samples of 4 MiB and more.
TEST(DemuxCore, NoSampleSizeLosesData) {
    std::string vcd = Fixture("vcd_pal.mpg"), dvd = Fixture("dvd_mp2.mpg");
    std::string vcdVideo = Fixture("vcd_pal.m1v"), vcdAudio = Fixture("vcd_pal.mp2");
    std::string dvdVideo = Fixture("dvd_mp2.m2v"), dvdAudio = Fixture("dvd_mp2.mp2");
    ASSERT_EQ(0u, dvd.size() % 2048);
    // More than 4 MiB with one stray byte after the tenth pack.
    std::string shiftedLater = Repeat(dvd, 13);
    shiftedLater.insert(10 * 2048, 1, '\x47');
    struct Case {
        const char* what;
        std::string input;
        std::vector<size_t> sizes;
        std::string video, audio;
    } cases[] = {
        {"1-byte samples", vcd, {1}, vcdVideo, vcdAudio},
        {"2-byte samples", vcd, {2}, vcdVideo, vcdAudio},
        {"3-byte samples", vcd, {3}, vcdVideo, vcdAudio},
        {"shifted by 2045", std::string(2045, '\x47') + dvd, {2048}, dvdVideo, dvdAudio},
        {"shifted by 2046", std::string(2046, '\x47') + dvd, {2048}, dvdVideo, dvdAudio},
        {"shifted by 2047", std::string(2047, '\x47') + dvd, {2048}, dvdVideo, dvdAudio},
        {"shifted after the first packs", shiftedLater, {2048}, Repeat(dvdVideo, 13), Repeat(dvdAudio, 13)},
        {"one sample of 5 MiB", Repeat(dvd, 14), {5 << 20}, Repeat(dvdVideo, 14), Repeat(dvdAudio, 14)},
        {"samples of 4 MiB", Repeat(dvd, 22), {4 << 20}, Repeat(dvdVideo, 22), Repeat(dvdAudio, 22)},
    };
    for (const Case& c : cases) {
        for (long avsync = 0; avsync < 2; ++avsync) {
            SCOPED_TRACE(std::string(c.what) + (avsync ? ", A/V sync" : ""));
            CRecordingPinHost host;
            CDemuxCore core(&host);
            core.m_bAVSync = avsync;
            core.Start();
            FeedSizes(core, c.input, c.sizes);
            core.Stop();
            ExpectSameBytes(host.m_video, c.video, false, "video");
            ExpectSameBytes(host.m_audio, c.audio, false, "audio");
        }
    }
}

// Without A/V sync, times count from the first audio frame. The stream's
// clock starts at 30000 s: video handed on before that frame has no time
// yet (with its time stamp it would wait 30000 s in a renderer), and no
// later sample carries the stream's own clock.
TEST(DemuxCore, AudioStartsAtZeroAndVideoFollowsItsTimes) {
    std::string input = Fixture("dvd_multi.mpg");
    CRecordingPinHost host;
    CDemuxCore core(&host);
    core.m_bAVSync = 0;
    RunStream(core, input, kRandomSizes, 7);
    bool firstAudio = true;
    double lastAudio = 0.0;
    int videoWithTime = 0, videoBeforeAudio = 0;
    for (const DemuxDelivery& d : host.m_deliveries) {
        EXPECT_LT(d.dTime, 10.0);
        if (d.nKind == 2) {
            if (firstAudio) {
                EXPECT_DOUBLE_EQ(0.0, d.dTime);
            }
            firstAudio = false;
            if (d.bHasTime) {
                EXPECT_GE(d.dTime, lastAudio);
                lastAudio = d.dTime;
            }
        } else {
            if (firstAudio) {
                ++videoBeforeAudio;
                EXPECT_FALSE(d.bHasTime);
            }
            if (d.bHasTime) ++videoWithTime;
        }
    }
    EXPECT_GT(videoBeforeAudio, 0);
    EXPECT_GT(lastAudio, 2.0);
    EXPECT_GT(videoWithTime, 50);
}

TEST(DemuxCore, VideoWaitsForTheAudioClockByTheInterval) {
    std::string input = Fixture("dvd_mp2.mpg");
    CRecordingPinHost host;
    CDemuxCore core(&host);
    core.m_bAVSync = 1;
    core.m_bEnableCreateDeliverThread = 0;   // released on the parse thread, in step with audio
    core.m_dAVIntervalTime = 1.0;
    core.Start();
    // Feed without the end-of-stream hand-over, which releases all waiting video.
    const BYTE* p = (const BYTE*)input.data();
    for (size_t pos = 0; pos < input.size(); pos += 4096)
        core.AddData(p + pos, (long)std::min<size_t>(4096, input.size() - pos));
    for (int i = 0; i < 2000 && core.GetChunkPool()->GetFilledCount() + core.GetChunkPool()->GetReadyCount(); ++i)
        Sleep(5);
    Sleep(100);
    core.Stop();
    int checked = 0;
    for (const DemuxDelivery& d : host.m_deliveries) {
        if (d.nKind != 1 || !d.bHasTime || d.dTime < 0.01) continue;
        // Released only when audio had run 0.88 s past the video's time.
        EXPECT_GE(d.dAudioClock + 1e-6, d.dTime + 0.88) << d.dTime;
        ++checked;
    }
    EXPECT_GT(checked, 10);
}

TEST(DemuxCore, AudioPinUnconnectedRunsWithoutSync) {
    CRecordingPinHost host;
    host.m_bAudio = FALSE;
    CDemuxCore core(&host);
    core.m_bAVSync = 1;
    core.Start();
    EXPECT_FALSE(core.HasPacketPool());
    EXPECT_EQ(0, core.m_bAVSync);
    Feed(core, Fixture("svcd_pal.mpg"), kRandomSizes, 3);
    core.Stop();
    EXPECT_TRUE(host.m_audio.empty());
    EXPECT_TRUE(host.m_video == Fixture("svcd_pal.m2v"));

    // Without audio, video times count from the first video time stamp, also
    // when the clock reference is above 2^31.
    CRecordingPinHost host2;
    host2.m_bAudio = FALSE;
    CDemuxCore core2(&host2);
    RunStream(core2, Fixture("dvd_multi.mpg"), kRandomSizes, 4);
    ASSERT_FALSE(host2.m_deliveries.empty());
    for (const DemuxDelivery& d : host2.m_deliveries) EXPECT_LT(d.dTime, 10.0);
}

TEST(DemuxCore, GarbageAndEmptyInputGiveNothing) {
    for (const char* name : {"garbage.bin", "empty.bin"}) {
        CRecordingPinHost host;
        CDemuxCore core(&host);
        core.Start();
        std::string input = Fixture(name);
        if (!input.empty()) {
            Feed(core, input, kRandomSizes, 5);
        } else {
            core.Drain();
        }
        core.Stop();
        EXPECT_TRUE(host.m_video.empty()) << name;
        EXPECT_TRUE(host.m_audio.empty()) << name;
    }
}

TEST(DemuxCore, InputBeforeStartOrAfterStopIsRefused) {
    CRecordingPinHost host;
    CDemuxCore core(&host);
    std::string input = Fixture("vcd_pal.mpg");
    EXPECT_EQ(E_FAIL, core.AddData((const BYTE*)input.data(), (long)input.size()));
    core.Start();
    BYTE junk[64] = {1, 2, 3};
    EXPECT_EQ(E_FAIL, core.AddData(junk, sizeof junk));   // no pack start yet
    EXPECT_EQ(S_OK, core.AddData((const BYTE*)input.data(), 5000));
    core.Stop();
    EXPECT_EQ(E_FAIL, core.AddData((const BYTE*)input.data() + 5000, 5000));
}

// Builds one MPEG-2 pack holding one PES packet.
std::string Mpeg2Pack(BYTE id, const std::string& pesBody, int declaredLength = -1) {
    std::string s("\x00\x00\x01\xBA\x44\x00\x04\x00\x04\x01\x01\x89\xC3\xF8", 14);
    s += std::string("\x00\x00\x01", 3) + (char)id;
    int len = declaredLength >= 0 ? declaredLength : (int)pesBody.size();
    s += (char)(len >> 8);
    s += (char)(len & 0xFF);
    s += pesBody;
    return s;
}

std::string AudioFrameBytes(int n) {
    std::string s("\xFF\xFD\x80\x00", 4);   // MPEG-1 layer II, 128 kbit/s, 44.1 kHz
    while ((int)s.size() < n) s += (char)(s.size() & 0x7F);
    return s;
}

// MPEG-1 layer II frames at 48 kHz and 128 kbit/s: 384 bytes each, the
// header and then the fill byte.
std::string AudioFrames(int count, char fill) {
    std::string frame = std::string("\xFF\xFD\x84\x00", 4) + std::string(380, fill);
    return Repeat(frame, count);
}

// An audio stream cut into PES packets of the given payload sizes (the last
// size repeats), one MPEG-2 pack each.
std::string AudioPacks(const std::string& es, const std::vector<size_t>& sizes) {
    std::string stream;
    for (size_t pos = 0, i = 0; pos < es.size(); ++i) {
        size_t n = std::min(sizes[std::min(i, sizes.size() - 1)], es.size() - pos);
        stream += Mpeg2Pack(0xC0, std::string("\x81\x00\x00", 3) + es.substr(pos, n));
        pos += n;
    }
    return stream;
}

// Audio that opens with bytes before its first frame: a fragment of a frame
// that reads as a valid header of another kind (MPEG-2 layer I at 24 kHz,
// whose frame would be 128 bytes), a header split over two packets (tiny
// packs), or both. The pin is typed by the first true frame, and every frame
// from it on comes out.
TEST(DemuxCore, AudioStartsAtTheFirstConfirmedFrame) {
    const std::string falseSync = std::string("\xFF\xF7\x44\x00", 4) + std::string(46, 'j');
    const std::string frames = AudioFrames(8, 'a');
    struct Case {
        const char* what;
        std::string lead;
        std::vector<size_t> sizes;
    } cases[] = {
        {"false sync in one packet", falseSync, {2000}},
        {"false sync, 500-byte packets", falseSync, {500}},
        {"header split after FF FD", std::string(10, 'j'), {12, 30}},
        {"header split after FF", std::string(10, 'j'), {11, 30}},
        {"header split after FF FD 84", std::string(10, 'j'), {13, 30}},
        {"false sync and split header", falseSync, {52, 30}},
        {"frame at the start, 30-byte packets", "", {30}},
    };
    for (const Case& c : cases) {
        for (long avsync = 0; avsync < 2; ++avsync) {
            SCOPED_TRACE(std::string(c.what) + (avsync ? ", A/V sync" : ""));
            CRecordingPinHost host;
            host.m_bVideo = avsync;   // sync needs both pins; no video comes
            CDemuxCore core(&host);
            core.m_bAVSync = avsync;
            RunStream(core, AudioPacks(c.lead + frames, c.sizes), kRandomSizes, 17);
            EXPECT_TRUE(host.m_audio == frames) << host.m_audio.size() << " bytes";
            ASSERT_EQ(1u, host.m_types.size());
            EXPECT_EQ(24, host.m_types[0]);
            EXPECT_EQ(0, host.m_headers[0].compare(0, 4, std::string("\xFF\xFD\x84\x00", 4)));
            ASSERT_FALSE(host.m_deliveries.empty());
            EXPECT_DOUBLE_EQ(0.0, host.m_deliveries[0].dTime);
        }
    }
}

// Turns the first sequence header start code into a user-data start code:
// the stream opens inside a sequence header.
void HideFirstSequenceHeader(std::string& stream) {
    size_t at = stream.find(std::string("\0\0\1\xB3", 4));
    if (at != std::string::npos) stream[at + 3] = (char)0xB2;
}

// A stream whose first sequence header lost its start: its first GOP passes
// untyped, the next whole header types the pin, and that type goes with the
// bytes from the GOP after it. The bytes stay those of the stream.
TEST(DemuxCore, StreamOpeningInsideASequenceHeaderIsTypedByTheNextOne) {
    std::string input = Fixture("vcd_pal.mpg"), video = Fixture("vcd_pal.m1v");
    HideFirstSequenceHeader(input);
    HideFirstSequenceHeader(video);
    const std::string kGop("\0\0\1\xB8", 4), kSeq("\0\0\1\xB3", 4);
    size_t second = video.find(kSeq);
    ASSERT_NE(std::string::npos, second);
    std::string header = video.substr(second, video.find(kGop, second) - second);
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        CRecordingPinHost host;
        CDemuxCore core(&host);
        core.m_bAVSync = variant != 0;
        core.m_bEnableCreateDeliverThread = variant != 2;
        RunStream(core, input, variant == 0 ? kTinySizes : kRandomSizes, 23);
        EXPECT_TRUE(host.m_video == video);
        int typed = 0;
        for (size_t i = 0; i < host.m_types.size(); ++i) {
            if (host.m_types[i] / 10 != 1) continue;
            ++typed;
            EXPECT_EQ(11, host.m_types[i]);
            EXPECT_TRUE(host.m_headers[i] == header);
            size_t at = host.m_typeOffsets[i];
            EXPECT_EQ(second + header.size(), at);
            EXPECT_EQ(0, host.m_video.compare(at, 4, kGop));
        }
        EXPECT_EQ(1, typed);
    }
}

TEST(DemuxCore, HostilePesHeaderLengthsStayInsideThePacket) {
    struct Case {
        const char* what;
        std::string stream;
    };
    std::string frame = AudioFrameBytes(200);
    std::vector<Case> cases = {
        // Header-data length 0xFF in a 20-byte packet.
        {"header length past packet", Mpeg2Pack(0xC0, std::string("\x81\x80\xFF", 3) + frame.substr(0, 17))},
        // PTS flagged but the header is 2 bytes long.
        {"pts beyond header", Mpeg2Pack(0xC0, std::string("\x81\x80\x02\x21\x00", 5))},
        // Packet length runs past the end of the stream.
        {"packet past end", Mpeg2Pack(0xC0, std::string("\x81\x00\x00", 3) + frame.substr(0, 30), 60000)},
        // Packet length shorter than the PES header.
        {"packet shorter than header", Mpeg2Pack(0xC0, std::string("\x81", 1), 1) + frame},
    };
    for (const Case& c : cases) {
        CRecordingPinHost host;
        CDemuxCore core(&host);
        core.m_bAVSync = 0;
        core.Start();
        // The stream is copied into a block of its exact size so that a read
        // past its end would touch the guard page after it.
        SYSTEM_INFO si;
        GetSystemInfo(&si);
        size_t pages = (c.stream.size() + si.dwPageSize - 1) / si.dwPageSize;
        BYTE* block = (BYTE*)VirtualAlloc(nullptr, (pages + 1) * si.dwPageSize, MEM_RESERVE, PAGE_NOACCESS);
        VirtualAlloc(block, pages * si.dwPageSize, MEM_COMMIT, PAGE_READWRITE);
        BYTE* p = block + pages * si.dwPageSize - c.stream.size();
        memcpy(p, c.stream.data(), c.stream.size());
        core.AddData(p, (long)c.stream.size());
        core.Drain();
        core.Stop();
        VirtualFree(block, 0, MEM_RELEASE);
        // Whatever was taken as payload lies inside the stream's frame bytes.
        if (!host.m_audio.empty()) {
            EXPECT_NE(std::string::npos, frame.find(host.m_audio)) << c.what;
        }
        for (const DemuxDelivery& d : host.m_deliveries) EXPECT_GT(d.nLength, 0) << c.what;
    }
}

// Builds one MPEG-1 pack holding one PES packet.
std::string Mpeg1Pack(BYTE id, const std::string& pesBody) {
    std::string s("\x00\x00\x01\xBA\x21\x00\x01\x00\x01\x80\x00\x01", 12);
    s += std::string("\x00\x00\x01", 3) + (char)id;
    s += (char)(pesBody.size() >> 8);
    s += (char)(pesBody.size() & 0xFF);
    return s + pesBody;
}

// MPEG-1 packets shorter than a full header (13 bytes after the stuffing):
// their time stamp or no-time byte stays out of the elementary stream. Every
// stuffing byte is stepped over, also beyond sixteen of them.
TEST(DemuxCore, ShortMpeg1PacketsGiveOnlyTheirPayload) {
    const std::string frames = AudioFrames(8, 'a');
    const std::string kPts("\x21\x00\x01\x00\x01", 5), kNoTime("\x0F", 1);
    std::string stream;
    for (size_t pos = 0, i = 0; pos < frames.size(); ++i) {
        size_t n = std::min<size_t>(i % 3 == 2 ? 300 : 6, frames.size() - pos);
        std::string header = i % 2 ? kNoTime : kPts;
        if (i % 4 == 1) header = std::string(i % 8 == 1 ? 2 : 20, '\xFF') + header;
        stream += Mpeg1Pack(0xC0, header + frames.substr(pos, n));
        pos += n;
    }
    CRecordingPinHost host;
    host.m_bVideo = FALSE;
    CDemuxCore core(&host);
    core.m_bAVSync = 0;
    RunStream(core, stream, kRandomSizes, 31);
    EXPECT_TRUE(host.m_audio == frames) << host.m_audio.size() << " bytes";
    ASSERT_EQ(1u, host.m_types.size());
    EXPECT_EQ(22, host.m_types[0]);
}

// A pack whose header is of neither kind (the two bits after the start code
// neither 01 nor the nibble 0010) is ignored with every packet in it; the
// packs after it are parsed again. With and without a deliver thread.
TEST(DemuxCore, PacketsOfAPackOfNeitherKindAreIgnored) {
    const std::string frames = AudioFrames(12, 'k');
    const std::string kPts("\x21\x00\x01\x00\x01", 5);
    std::string stream, expected;
    size_t frame = frames.size() / 12;
    for (size_t i = 0; i < 12; ++i) {
        std::string pack = Mpeg1Pack(0xC0, kPts + frames.substr(i * frame, frame));
        if (i == 6 || i == 7) {
            pack[4] = (char)0xC1;   // neither MPEG-1 nor MPEG-2
        } else {
            expected += frames.substr(i * frame, frame);
        }
        stream += pack;
    }
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant);
        CRecordingPinHost host;
        host.m_bVideo = FALSE;
        CDemuxCore core(&host);
        core.m_bAVSync = 0;
        core.m_bEnableCreateDeliverThread = variant;
        RunStream(core, stream, kRandomSizes, 41 + variant);
        EXPECT_TRUE(host.m_audio == expected) << host.m_audio.size() << " of " << expected.size() << " bytes";
    }
}

TEST(DemuxCore, DamagedStreamsNeitherCrashNorHang) {
    std::string input = Fixture("dvd_multi.mpg");
    std::mt19937 rng(99);
    for (int round = 0; round < 6; ++round) {
        std::string damaged = input;
        for (int i = 0; i < 400; ++i) damaged[rng() % damaged.size()] = (char)rng();
        CRecordingPinHost host;
        CDemuxCore core(&host);
        core.m_bAVSync = round % 2;
        RunStream(core, damaged, kRandomSizes, round);
        EXPECT_LE(host.m_video.size(), input.size());
    }
}

TEST(DemuxCore, SmallPacksNeverPutPackOrSystemHeadersIntoAudio) {
    // Packs of 100-300 bytes each, with system headers, all fed at once so
    // that a chunk ends with several short packs.
    std::string frames = AudioFrames(17, 's'), audioEs;
    std::string stream;
    for (int i = 0; i < 40; ++i) {
        std::string frame = frames.substr(audioEs.size(), 60 + i * 5);
        audioEs += frame;
        std::string pack = Mpeg2Pack(0xC0, std::string("\x81\x00\x00", 3) + frame);
        std::string sys("\x00\x00\x01\xBB\x00\x09\x80\x00\x01\x04\xE1\xFF\xC0\xE0\x20", 15);
        pack.insert(14, sys);
        stream += pack;
    }
    for (int whole = 0; whole < 2; ++whole) {
        CRecordingPinHost host;
        CDemuxCore core(&host);
        core.m_bAVSync = 0;
        core.Start();
        if (whole) {
            core.AddData((const BYTE*)stream.data(), (long)stream.size());
            core.Drain();
        } else {
            Feed(core, stream, kPackSizes, 1);
        }
        core.Stop();
        EXPECT_TRUE(host.m_audio == audioEs) << host.m_audio.size() << " vs " << audioEs.size();
    }
}

TEST(DemuxCore, OnlyTheFirstMpegAudioStreamReachesTheAudioPin) {
    std::string a = AudioFrames(16, 'a'), b = AudioFrames(16, 'b'), c = AudioFrames(16, 'c');
    std::string ac3("\x0B\x77\x12\x34", 4);
    std::string stream;
    for (int i = 0; i < 10; ++i) {
        stream += Mpeg2Pack(0xBD, std::string("\x81\x00\x00\x80\x01\x00\x01", 7) + ac3 + std::string(600, 'x'));
        stream += Mpeg2Pack(0xC0, std::string("\x81\x00\x00", 3) + a.substr(i * 600, 600));
        stream += Mpeg2Pack(0xC1, std::string("\x81\x00\x00", 3) + b.substr(i * 600, 600));
        stream += Mpeg2Pack(0xD0, std::string("\x81\x00\x00", 3) + c.substr(i * 600, 600));
    }
    CRecordingPinHost host;
    CDemuxCore core(&host);
    core.m_bAVSync = 0;
    RunStream(core, stream, kRandomSizes, 9);
    EXPECT_TRUE(host.m_audio == a.substr(0, 6000));
}

TEST(DemuxCore, StopNeverWaitsForeverOnTheParseThread) {
    std::string input = Fixture("vcd_pal.mpg");
    for (int round = 0; round < 40; ++round) {
        CRecordingPinHost host;
        host.m_nDelayMs = round % 3;
        CDemuxCore core(&host);
        core.m_bAVSync = round % 2;
        core.Start();
        const BYTE* p = (const BYTE*)input.data();
        size_t stopAt = (round * 37 % 100) * input.size() / 100;
        for (size_t pos = 0; pos < stopAt; pos += 2048)
            core.AddData(p + pos, (long)std::min<size_t>(2048, input.size() - pos));
        Sleep(round % 7);
        struct Arg {
            CDemuxCore* pCore;
        } arg = {&core};
        HANDLE h = CreateThread(
            nullptr, 0, [](LPVOID pv) -> DWORD { static_cast<Arg*>(pv)->pCore->Stop(); return 0; }, &arg, 0,
            nullptr);
        DWORD rc = WaitForSingleObject(h, 60000);
        ASSERT_EQ(WAIT_OBJECT_0, rc) << "Stop hangs in round " << round;
        CloseHandle(h);
    }
}

// Two filters streaming at once in one process: one stops while the other
// still streams, and each output is its own stream's, whole.
TEST(DemuxCore, TwoCoresStreamingAtOnceKeepTheirStreamsApart) {
    struct Stream {
        std::string input, video, audio;
        CRecordingPinHost host;
    } streams[2];
    streams[0].input = Fixture("vcd_pal.mpg");
    streams[0].video = Fixture("vcd_pal.m1v");
    streams[0].audio = Fixture("vcd_pal.mp2");
    streams[1].input = Repeat(Fixture("dvd_mp2.mpg"), 6);
    streams[1].video = Repeat(Fixture("dvd_mp2.m2v"), 6);
    streams[1].audio = Repeat(Fixture("dvd_mp2.mp2"), 6);
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i)
        threads.emplace_back([&streams, i] {
            CDemuxCore core(&streams[i].host);
            core.m_bAVSync = 1;
            RunStream(core, streams[i].input, kRandomSizes, 40 + i);
        });
    for (std::thread& t : threads) t.join();
    for (const Stream& st : streams) {
        ExpectSameBytes(st.host.m_video, st.video, false, "video");
        ExpectSameBytes(st.host.m_audio, st.audio, false, "audio");
    }
}

TEST(DemuxCore, RestartKeepsTheStoredSequenceHeader) {
    // After a reset, a GOP without a sequence header before it reuses the stored one.
    std::string input = Fixture("vcd_pal.mpg");
    CRecordingPinHost host;
    CDemuxCore core(&host);
    core.m_bAVSync = 0;
    RunStream(core, input, kRandomSizes, 11);
    ASSERT_EQ(2u, host.m_types.size());
    std::string header = host.m_headers[0];
    // A second stream with the sequence headers' start codes hidden.
    std::string patched = input;
    HideSequenceHeaders(patched);
    RunStream(core, patched, kRandomSizes, 12);
    ASSERT_EQ(4u, host.m_types.size());
    EXPECT_EQ(11, host.m_types[2] / 10 == 1 ? host.m_types[2] : host.m_types[3]);
    EXPECT_TRUE((host.m_types[2] / 10 == 1 ? host.m_headers[2] : host.m_headers[3]) == header);
}

TEST(DemuxCore, FreshGopWithoutSequenceHeaderPassesWithoutTypeChange) {
    std::string input = Fixture("vcd_pal.mpg");
    HideSequenceHeaders(input);
    CRecordingPinHost host;
    CDemuxCore core(&host);
    core.m_bAVSync = 0;
    RunStream(core, input, kRandomSizes, 13);
    for (int t : host.m_types) EXPECT_NE(1, t / 10);
    EXPECT_FALSE(host.m_video.empty());
}

}  // namespace

namespace {

// Turns every MPEG audio packet of a program stream into a padding packet.
void HideAudio(std::string& stream) {
    BYTE* b = (BYTE*)&stream[0];
    size_t n = stream.size(), pos = 0;
    while (pos + 6 <= n) {
        if (b[pos] != 0 || b[pos + 1] != 0 || b[pos + 2] != 1) {
            ++pos;
            continue;
        }
        BYTE code = b[pos + 3];
        if (code == 0xBA) {
            pos += (b[pos + 4] & 0xC0) == 0x40 ? 14 + (b[pos + 13] & 7) : 12;
        } else if (code >= 0xBB) {
            if (code >= 0xC0 && code <= 0xDF) b[pos + 3] = 0xBE;
            pos += 6 + ((b[pos + 4] << 8) | b[pos + 5]);
        } else {
            ++pos;
        }
    }
}

// Thirty-five copies of a stream pushed at once: waiting video fills the
// packet pool, and the parse thread waits for room instead of dropping video.
// With audio, every video delivery takes a while; without audio (both pins
// connected) the audio clock never moves, and a full pool lets its oldest
// packet out early. Everything is out when the end of stream is handed on.
TEST(DemuxCore, InputFasterThanDeliveryLosesNoVideoWithSync) {
    for (bool withAudio : {true, false}) {
        std::string one = Fixture("dvd_mp2.mpg"), input;
        ASSERT_FALSE(one.empty());
        if (!withAudio) HideAudio(one);
        std::string video, audio;
        for (int i = 0; i < 35; ++i) {
            input += one;
            video += Fixture("dvd_mp2.m2v");
            if (withAudio) audio += Fixture("dvd_mp2.mp2");
        }
        CRecordingPinHost host;
        host.m_nVideoDelayMs = withAudio ? 1 : 0;
        CDemuxCore core(&host);
        core.m_bAVSync = 1;
        core.Start();
        ASSERT_TRUE(core.HasPacketPool());
        Feed(core, input, kRandomSizes, 21);
        // Also what the deliver thread was delivering at that moment.
        EnterCriticalSection(&host.m_cs);
        size_t atEnd = host.m_video.size();
        LeaveCriticalSection(&host.m_cs);
        EXPECT_EQ(video.size(), atEnd) << withAudio;
        core.Stop();
        EXPECT_EQ(video.size(), host.m_video.size()) << withAudio;
        EXPECT_TRUE(host.m_video == video) << withAudio;
        EXPECT_TRUE(host.m_audio == audio) << withAudio;
    }
}

}  // namespace
