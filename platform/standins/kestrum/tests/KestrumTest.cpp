// Kestrum.dll as the program calls it, loaded by name from Wine's search
// path and called by ordinal: media information compared with what ffprobe
// read of the same files (expected.txt of make_fixtures.sh), timelines cut
// and joined into files that check_joined.sh then has ffprobe and ffmpeg
// read, progress on the rendering thread, and the failures.
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "contracts/Kestrum.h"
#include "TestSupport.h"

namespace {

// Members are initialised in order of declaration, so h must stay first: each pointer below is
// looked up through it. When the library does not load they are all NULL, which SetUp turns into a
// failure before a test calls one.
struct Kestrum {
    HMODULE h = LoadLibraryA(KESTRUM_LIBRARY);
    template <class T>
    T Get(int ordinal) const {
        return h ? (T)GetProcAddress(h, MAKEINTRESOURCEA(ordinal)) : NULL;
    }
    PFN_KestrumOpen Open = Get<PFN_KestrumOpen>(KESTRUM_OPEN);
    PFN_KestrumClose Close = Get<PFN_KestrumClose>(KESTRUM_CLOSE);
    PFN_KestrumGetMediaInfo Info = Get<PFN_KestrumGetMediaInfo>(KESTRUM_GET_MEDIA_INFO);
    PFN_KestrumBeginTimeline Begin = Get<PFN_KestrumBeginTimeline>(KESTRUM_BEGIN_TIMELINE);
    PFN_KestrumAddSegment Add = Get<PFN_KestrumAddSegment>(KESTRUM_ADD_SEGMENT);
    PFN_KestrumReleaseTimeline Release = Get<PFN_KestrumReleaseTimeline>(KESTRUM_RELEASE_TIMELINE);
    PFN_KestrumRender Render = Get<PFN_KestrumRender>(KESTRUM_RENDER);

    // Ordinals 1, 3, 2 on a file; FALSE when 1 or 3 fails.
    BOOL ReadInfo(const std::string& file, MediaInfo* p) {
        // Fields the library leaves alone then read as 0 and not as stack contents. Close follows
        // every successful Open, even when Info fails, so no file stays open for the next test.
        ZeroMemory(p, sizeof(*p));
        if (!Open(file.c_str())) return FALSE;
        int r = Info(p);
        Close();
        return r != 0;
    }
};

Kestrum& Lib() {
    // Loaded on first use and shared by all tests, so state inside the library carries over from
    // one test to the next unless it is closed or released.
    static Kestrum lib;
    return lib;
}

std::string Fixture(const char* name) { return kavtest::FixturePath(name); }

std::string OutDir() {
    const char* p = std::getenv("KAV_KESTRUM_OUT");
    // Ends in a backslash so that file names can be appended directly; empty when the variable is
    // unset, which SetUp refuses.
    return p ? std::string(p) + "\\" : std::string();
}

// ffprobe's view: expected.txt lines "<file> <key> <value>".
std::map<std::string, std::string> Expected(const std::string& file) {
    std::map<std::string, std::string> m;
    std::istringstream in(kavtest::ReadWholeFile(Fixture("expected.txt")));
    std::string f, k, v;
    // Reads by white space, so a value containing a space would shift every triple after it. A key
    // that is absent later yields an empty string, which the number conversions reject with an
    // exception.
    while (in >> f >> k >> v)
        if (f == file) m[k] = v;
    return m;
}

// Expectations for check_joined.sh: "<output> <seconds> <tolerance>".
void ExpectDuration(const std::string& name, double seconds, double tolerance) {
    // Appends, so the lines of several tests collect in one file. The 2.1 to 6.3 cut writes
    // "cut_m2.mpg 4.200 0.580".
    std::ofstream out(OutDir() + "durations.txt", std::ios::app);
    char line[256];
    snprintf(line, sizeof(line), "%s %.3f %.3f\n", name.c_str(), seconds, tolerance);
    out << line;
}

// Filled by the callback on whatever thread renders, without a lock; a test may read them only
// after that render has returned.
std::vector<int> g_progress;
std::vector<DWORD> g_progressThreads;
void __cdecl RecordProgress(int nPercent) {
    g_progress.push_back(nPercent);
    g_progressThreads.push_back(GetCurrentThreadId());
}

// One timeline entry. f1 and f2 become the two flag words of ClipSegment: nonzero f1 starts at the
// first picture whatever start says, nonzero f2 runs to the end of the video.
struct Seg {
    const char* file;
    double start, end;
    DWORD f1, f2;
};

// Runs one whole timeline from Begin to Release and returns what Render gave, which the tests
// expect to be the number of segments or -1. The results of Add are not looked at, so a bad source
// has to show up in the render result.
int RenderTimeline(const std::vector<Seg>& segs, const std::string& output) {
    Kestrum& k = Lib();
    EXPECT_TRUE(k.Begin("timeline"));
    for (const Seg& s : segs) {
        ClipSegment c = {s.start, s.end, s.f1, s.f2};
        k.Add(Fixture(s.file).c_str(), &c);
    }
    // Cleared right before rendering, so the lists hold the calls of this render alone.
    g_progress.clear();
    g_progressThreads.clear();
    int r = k.Render(output.c_str(), 1, RecordProgress);
    // Released after a failure as well, so the next test starts without a timeline.
    k.Release();
    return r;
}

// 12 pictures at 25 a second last 0.48 s, the unit of the duration tolerances below.
const double kGop = 12 / 25.0;  // the fixtures' groups of pictures

struct KestrumTest : ::testing::Test {
    void SetUp() override {
        ASSERT_NE(nullptr, Lib().h) << "Kestrum.dll not on the search path";
        ASSERT_TRUE(Lib().Open && Lib().Close && Lib().Info && Lib().Begin && Lib().Add && Lib().Release &&
                    Lib().Render);
        ASSERT_FALSE(OutDir().empty());
        // A test that stops early at an assertion may leave a forced failure set; clearing it here
        // keeps that from spreading.
        SetEnvironmentVariableA("KAV_KESTRUM_FAIL", NULL);
    }
};

}  // namespace

TEST_F(KestrumTest, MediaInformationIsWhatFfprobeReads) {
    for (const char* name : {"m1.mpg", "m2.mpg", "m2mp3.mpg"}) {
        SCOPED_TRACE(name);
        std::map<std::string, std::string> e = Expected(name);
        ASSERT_FALSE(e.empty());
        MediaInfo info;
        ASSERT_TRUE(Lib().ReadInfo(Fixture(name), &info));
        EXPECT_EQ(1u, info.bIsMpeg);
        EXPECT_EQ(e["video_codec_name"] == "mpeg1video" ? 1u : 2u, info.dwMpegVersion);
        EXPECT_EQ(std::stoul(e["video_width"]), info.dwWidth);
        EXPECT_EQ(std::stoul(e["video_height"]), info.dwHeight);
        // The defaults keep the division defined if the rate cannot be parsed; the comparison then
        // fails on 0.
        int num = 0, den = 1;
        sscanf(e["video_r_frame_rate"].c_str(), "%d/%d", &num, &den);
        EXPECT_DOUBLE_EQ((double)num / den, info.dFrameRate);
        EXPECT_EQ(3, info.bFrameRateCode);  // 25 frames a second
        EXPECT_EQ(e["audio_codec_name"] == "mp3" ? 4 : 2, info.wAudioLayer);
        EXPECT_EQ(std::stoul(e["audio_channels"]), info.wChannels);
        EXPECT_EQ(std::stoul(e["audio_sample_rate"]), info.dwSampleRate);
        EXPECT_EQ(std::stoul(e["audio_bit_rate"]), info.dwAudioBitRate);
        EXPECT_NEAR(std::stod(e["duration"]), info.dDuration, 0.1);
        EXPECT_EQ(std::stoll(e["size"]), info.llFileSize);
    }
}

// Reading succeeds for this container too; bIsMpeg is what tells the caller it cannot be cut and
// joined.
TEST_F(KestrumTest, AviFileIsReadButIsNoMpegStream) {
    MediaInfo info;
    ASSERT_TRUE(Lib().ReadInfo(Fixture("clip.avi"), &info));
    EXPECT_EQ(0u, info.bIsMpeg);
    EXPECT_EQ(160u, info.dwWidth);
    EXPECT_EQ(120u, info.dwHeight);
    EXPECT_DOUBLE_EQ(10.0, info.dFrameRate);
    EXPECT_NEAR(3.0, info.dDuration, 0.01);
    EXPECT_EQ(1u, info.wChannels);
    EXPECT_EQ(22050u, info.dwSampleRate);
    EXPECT_EQ(kavtest::FileSize(Fixture("clip.avi")), info.llFileSize);
}

TEST_F(KestrumTest, InformationNeedsAnOpenFileOfAKnownKind) {
    Kestrum& k = Lib();
    MediaInfo info;
    EXPECT_EQ(0, k.Open((OutDir() + "missing.mpg").c_str()));
    EXPECT_EQ(0, k.Info(&info));
    ASSERT_TRUE(kavtest::WriteWholeFile(OutDir() + "notes.txt", "not a video"));
    // Opening accepts any file that exists; whether its kind is known shows only when information
    // is asked for.
    ASSERT_EQ(1, k.Open((OutDir() + "notes.txt").c_str()));
    EXPECT_EQ(0, k.Info(&info));
    k.Close();
    EXPECT_EQ(0, k.Info(&info));
    k.Close();  // twice is harmless
}

// The environment variable names the one call that has to fail. It is read anew on each call, so
// it can be switched between calls while the library stays loaded.
TEST_F(KestrumTest, ChosenCallsFail) {
    Kestrum& k = Lib();
    MediaInfo info;
    SetEnvironmentVariableA("KAV_KESTRUM_FAIL", "open");
    EXPECT_EQ(0, k.Open(Fixture("m2.mpg").c_str()));
    SetEnvironmentVariableA("KAV_KESTRUM_FAIL", "info");
    // Opening must still work here, which shows that the setting touches only the call it names.
    EXPECT_EQ(1, k.Open(Fixture("m2.mpg").c_str()));
    EXPECT_EQ(0, k.Info(&info));
    k.Close();
    SetEnvironmentVariableA("KAV_KESTRUM_FAIL", "begin");
    EXPECT_EQ(0, k.Begin("timeline"));
    SetEnvironmentVariableA("KAV_KESTRUM_FAIL", "render");
    EXPECT_EQ(-1, RenderTimeline({{"m2.mpg", 0, 4, 1, 0}}, OutDir() + "forced.mpg"));
    EXPECT_FALSE(kavtest::FileExists(OutDir() + "forced.mpg"));
    SetEnvironmentVariableA("KAV_KESTRUM_FAIL", NULL);
}

TEST_F(KestrumTest, TimelineCallsWithoutATimeline) {
    Kestrum& k = Lib();
    k.Release();
    k.Release();  // harmless without a timeline
    ClipSegment c = {0, 4, 1, 0};
    EXPECT_EQ(0, k.Add(Fixture("m2.mpg").c_str(), &c));
    // Render reports failure as -1, while the other calls report it as 0.
    EXPECT_EQ(-1, k.Render((OutDir() + "none.mpg").c_str(), 1, RecordProgress));
    EXPECT_FALSE(kavtest::FileExists(OutDir() + "none.mpg"));
    // An empty timeline writes nothing either.
    EXPECT_EQ(-1, RenderTimeline({}, OutDir() + "empty.mpg"));
    EXPECT_FALSE(kavtest::FileExists(OutDir() + "empty.mpg"));
}

TEST_F(KestrumTest, OneSegmentStartsAndEndsAtGroupBoundaries) {
    struct Case {
        const char* source;
        const char* output;
        double start, end;
    } cases[] = {{"m2.mpg", "cut_m2.mpg", 2.1, 6.3}, {"m1.mpg", "cut_m1.mpg", 3.0, 9.5}};
    // With groups starting at multiples of 0.48 s, 2.1 moves to 1.92 and 6.3 to 6.24, nine groups
    // apart. Nine groups less two pictures are 108 - 2 = 106, and 106 % 12 is 10.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        std::string out = OutDir() + c.output;
        ASSERT_EQ(1, RenderTimeline({{c.source, c.start, c.end, 0, 0}}, out));
        MediaInfo src, cut;
        ASSERT_TRUE(Lib().ReadInfo(Fixture(c.source), &src));
        ASSERT_TRUE(Lib().ReadInfo(out, &cut));
        EXPECT_EQ(src.dwMpegVersion, cut.dwMpegVersion);
        EXPECT_EQ(src.dwWidth, cut.dwWidth);
        EXPECT_EQ(src.dwAudioBitRate, cut.dwAudioBitRate);
        // Each end moves to the nearest group start: at most half a group each.
        EXPECT_NEAR(c.end - c.start, cut.dDuration, kGop + 0.05);
        // Whole groups of 12 pictures, less the first (open) group's two
        // pictures that refer to the group before it.
        EXPECT_EQ(10u, cut.dwPictureCount % 12);
        // Gives the length asked for, not the one measured above, so the outside check is
        // independent of the library's own reading.
        ExpectDuration(c.output, c.end - c.start, kGop + 0.1);
    }
}

TEST_F(KestrumTest, JoinedSegmentsPlayOneAfterAnother) {
    std::string out = OutDir() + "join_m2.mpg";
    // From the start, a middle piece, and to the end (flag words as a cut hands them on).
    ASSERT_EQ(3, RenderTimeline({{"m2.mpg", 0, 3, 1, 0}, {"m2.mpg", 5, 7.5, 0, 0}, {"m2.mpg", 9.6, 12, 0, 0}}, out));
    MediaInfo info;
    ASSERT_TRUE(Lib().ReadInfo(out, &info));
    // On the same 0.48 s grid, 3 moves to 2.88, 5 to 4.80 and 7.5 to 7.68, while 9.6 is already a
    // boundary. The shifts partly cancel to 0.26 s, so one group of tolerance is enough for all
    // three segments.
    double sum = 3 + 2.5 + 2.4;
    EXPECT_NEAR(sum, info.dDuration, kGop + 0.05);
    ExpectDuration("join_m2.mpg", sum, kGop + 0.1);

    out = OutDir() + "join_m1.mpg";
    // The second segment sets its end flag, so it runs to the end of the video without a search
    // for the nearest boundary.
    ASSERT_EQ(2, RenderTimeline({{"m1.mpg", 1, 5, 0, 0}, {"m1.mpg", 7, 12, 0, 1}}, out));
    ASSERT_TRUE(Lib().ReadInfo(out, &info));
    EXPECT_NEAR(9.0, info.dDuration, kGop + 0.05);
    ExpectDuration("join_m1.mpg", 9.0, kGop + 0.1);
}

TEST_F(KestrumTest, ProgressRunsOnTheRenderingThreadUpTo100) {
    struct Job {
        std::string output;
        int result = 0;
        DWORD thread = 0;
    } job;
    job.output = OutDir() + "progress.mpg";
    // A second thread makes the check meaningful: callbacks from the test's own thread or from a
    // worker of the library would carry another id. The lambda captures nothing, as a thread
    // procedure must be a plain function, and reaches the job through its parameter.
    HANDLE h = CreateThread(
        NULL, 0,
        [](LPVOID p) -> DWORD {
            Job* j = (Job*)p;
            j->thread = GetCurrentThreadId();
            j->result = RenderTimeline({{"m1.mpg", 0, 12, 1, 0}}, j->output);
            return 0;
        },
        &job, 0, NULL);
    ASSERT_NE(nullptr, h);
    // The result and the progress lists are read only after the thread has ended, which is why
    // they need no lock.
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(h, 60000));
    CloseHandle(h);
    EXPECT_EQ(1, job.result);
    // Ten calls or more show that progress is spread over the work and is not just a 0 and a 100.
    ASSERT_GE(g_progress.size(), 10u);
    EXPECT_EQ(0, g_progress.front());
    EXPECT_EQ(100, g_progress.back());
    // Strictly rising, since a percentage is reported once and never repeated or taken back.
    for (size_t i = 1; i < g_progress.size(); i++) EXPECT_LT(g_progress[i - 1], g_progress[i]);
    for (DWORD t : g_progressThreads) EXPECT_EQ(job.thread, t);
    ExpectDuration("progress.mpg", 12.0, kGop + 0.1);
}

TEST_F(KestrumTest, RefusedRendersLeaveNoOutputAndSourcesUntouched) {
    std::string source = Fixture("m2.mpg");
    // The content is kept, not just the size, to prove that the refused render did not open the
    // source for writing.
    std::string before = kavtest::ReadWholeFile(source);
    // The output is one of the sources (the same file under another spelling).
    std::string same = source;
    // The cast matters: toupper is undefined for negative char values, which bytes above 127 can
    // be.
    for (char& c : same) c = (char)toupper((unsigned char)c);
    EXPECT_EQ(-1, RenderTimeline({{"m2.mpg", 0, 4, 1, 0}}, same));
    EXPECT_EQ(before, kavtest::ReadWholeFile(source));

    // In each case the refusal comes while the segments are planned, before the output is created,
    // even when the first segment alone would be fine.
    struct Case {
        const char* name;
        std::vector<Seg> segs;
    } cases[] = {
        {"mixed_systems.mpg", {{"m2.mpg", 0, 4, 1, 0}, {"m1.mpg", 0, 4, 1, 0}}},
        {"mixed_audio.mpg", {{"m2.mpg", 0, 4, 1, 0}, {"m2mp3.mpg", 0, 4, 1, 0}}},
        {"missing_source.mpg", {{"m2.mpg", 0, 4, 1, 0}, {"nothere.mpg", 0, 4, 1, 0}}},
        {"not_mpeg.mpg", {{"clip.avi", 0, 2, 1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(-1, RenderTimeline(c.segs, OutDir() + c.name));
        EXPECT_FALSE(kavtest::FileExists(OutDir() + c.name));
    }
    // Here the plan succeeds and creating the file is what fails.
    EXPECT_EQ(-1, RenderTimeline({{"m2.mpg", 0, 4, 1, 0}}, OutDir() + "no_such_folder\\out.mpg"));
}

// Writes are buffered, so the error shows at a flush during the render or at the last one in
// Close; either must turn into -1.
TEST_F(KestrumTest, FullDiskFailsTheRender) {
    // Linux's /dev/full answers every write with "no space left".
    EXPECT_EQ(-1, RenderTimeline({{"m2.mpg", 0, 12, 1, 0}}, "Z:\\dev\\full"));
}
