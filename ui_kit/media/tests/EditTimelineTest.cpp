// The edit timeline: cuts, deletes, time mapping and estimates on a
// synthetic 60-second clip; exports through a main window that does them,
// once recorded and once rendered for real by the Kestrum stand-in.
#include <gtest/gtest.h>

#include "CutJoinLibrary.h"
#include "EditTimeline.h"
#include "MediaTestUtil.h"
#include "TestSupport.h"

using namespace mediatest;

namespace {

// A segment flattened to its source range, timeline range and two flags, in the order in which the
// tests write their expected lists.
struct Seg {
    double src0, src1, tl0, tl1;
    DWORD f1, f2;
};

// Returns copies, so the result stays a snapshot when the timeline is cut or changed afterwards.
std::vector<Seg> Segments(const CEditTimeline& t) {
    std::vector<Seg> v;
    for (int i = 0; i < t.GetSegmentCount(); i++) {
        const TimelineSegment& s = t.GetSegment(i);
        v.push_back({s.dSourceStart, s.dSourceEnd, s.dTimelineStart, s.dTimelineEnd, s.dwFlags1, s.dwFlags2});
    }
    return v;
}

void ExpectSegments(const CEditTimeline& t, const std::vector<Seg>& want) {
    std::vector<Seg> got = Segments(t);
    // Stops the helper before the loop could index past the shorter list. It leaves only this
    // function; the calling test goes on.
    ASSERT_EQ(want.size(), got.size());
    for (size_t i = 0; i < want.size(); i++) {
        // Adds the segment's index to the failure messages, which otherwise would not tell which
        // segment differed.
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(want[i].src0, got[i].src0);
        EXPECT_DOUBLE_EQ(want[i].src1, got[i].src1);
        EXPECT_DOUBLE_EQ(want[i].tl0, got[i].tl0);
        EXPECT_DOUBLE_EQ(want[i].tl1, got[i].tl1);
        EXPECT_EQ(want[i].f1, got[i].f1);
        EXPECT_EQ(want[i].f2, got[i].f2);
    }
}

// Starts each test with one uncut clip of 60 seconds and size 6000000, so one second stands for
// 100000 in the estimates.
struct Timeline60 : ::testing::Test {
    CEditTimeline timeline;
    void SetUp() override { ASSERT_TRUE(timeline.Load(MakeClip(60.0, 6000000))); }
};

}  // namespace

TEST_F(Timeline60, CutsAndDeleteKeepTheSegmentsEndToEnd) {
    ASSERT_TRUE(timeline.CutAt(20));
    ASSERT_TRUE(timeline.CutAt(40));
    // The part before a cut keeps the flag 1 of the original segment; the part after it gets 0.
    ExpectSegments(timeline, {{0, 20, 0, 20, 1, 0}, {20, 40, 20, 40, 0, 0}, {40, 60, 40, 60, 0, 0}});
    ASSERT_TRUE(timeline.DeleteSegment(1));
    // Deleting closes the gap: the last segment still reads 40 to 60 from the source but now lies
    // at 20 to 40 on the timeline.
    ExpectSegments(timeline, {{0, 20, 0, 20, 1, 0}, {40, 60, 20, 40, 0, 0}});
    EXPECT_DOUBLE_EQ(40, timeline.GetDuration());
    // Timeline second 30 is 10 seconds into the segment that starts at 20, so the source time is
    // 40 + 10 = 50.
    EXPECT_DOUBLE_EQ(50, timeline.MapToSourceTime(30));
    EXPECT_DOUBLE_EQ(40, timeline.MapToSourceTime(20));  // a boundary maps into the later segment
    EXPECT_DOUBLE_EQ(60, timeline.MapToSourceTime(45));  // past the end: the last source end
    EXPECT_DOUBLE_EQ(0, timeline.MapToSourceTime(-5));   // in no segment
    // Two segments remain, so index 2 is just past the end.
    EXPECT_FALSE(timeline.DeleteSegment(2));
    EXPECT_FALSE(timeline.DeleteSegment(-1));
}

TEST_F(Timeline60, CutTestKeepsAQuarterSecondFromEveryBoundary) {
    ASSERT_TRUE(timeline.CutAt(20));
    struct Case {
        double t;
        BOOL ok;
    } cases[] = {{0.2, FALSE}, {0.25, TRUE}, {20, FALSE}, {19.8, FALSE}, {20.25, TRUE},
                 {59.75, TRUE}, {59.8, FALSE}, {-1, FALSE}, {61, FALSE}, {30, TRUE}};
    for (const Case& c : cases) EXPECT_EQ(c.ok, timeline.CanCutAt(c.t)) << c.t;
    CEditTimeline unloaded;
    EXPECT_FALSE(unloaded.CanCutAt(10));
}

TEST_F(Timeline60, CutOnABoundaryOrOutsideChangesNothing) {
    ASSERT_TRUE(timeline.CutAt(20));
    std::vector<Seg> before = Segments(timeline);
    // 20.0005 is not equal to the boundary but only half a millisecond past it, and is refused
    // like the boundary itself.
    for (double t : {0.0, 20.0, 60.0, 20.0005, -3.0, 60.5}) {
        EXPECT_FALSE(timeline.CutAt(t)) << t;
        EXPECT_EQ(before.size(), Segments(timeline).size()) << t;
    }
    CEditTimeline unloaded;
    EXPECT_FALSE(unloaded.CutAt(10));
}

// 45 of 60 seconds are kept, and 6000000 * 45 / 60 = 4500000. With one segment left, the whole and
// the segment give the same estimate. An index past the end gives 0, not an error.
TEST_F(Timeline60, EstimatesFollowTheKeptShare) {
    ASSERT_TRUE(timeline.CutAt(15));
    ASSERT_TRUE(timeline.DeleteSegment(0));
    EXPECT_DOUBLE_EQ(45, timeline.GetSegmentLength(0));
    EXPECT_DOUBLE_EQ(0, timeline.GetSegmentLength(1));
    EXPECT_EQ(4500000, timeline.EstimateSize());
    EXPECT_EQ(4500000, timeline.EstimateSegmentSize(0));
    EXPECT_EQ(0, timeline.EstimateSegmentSize(3));
}

TEST_F(Timeline60, ExportToGivesTheSegmentsInTimelineOrder) {
    ASSERT_TRUE(timeline.CutAt(10));
    ASSERT_TRUE(timeline.CutAt(30));
    ASSERT_TRUE(timeline.DeleteSegment(1));
    CClipList out;
    ASSERT_TRUE(timeline.ExportTo(out));
    ASSERT_EQ(2, out.m_segments.GetCount());
    EXPECT_EQ(0.0, out.m_segments.GetHead().dStart);
    // The exported list holds source times: the second segment starts at 30 in the file, though it
    // lies at 10 on the timeline.
    EXPECT_EQ(30.0, out.m_segments.GetTail().dStart);
    EXPECT_EQ(60.0, out.m_segments.GetTail().dEnd);
    EXPECT_STREQ("synthetic.mpg", out.GetFileName());
    CEditTimeline unloaded;
    EXPECT_FALSE(unloaded.ExportTo(out));
    // A clip list that has opened no file is not accepted by Load.
    CClipList invalid;
    EXPECT_FALSE(unloaded.Load(invalid));
}

// ------------------------------------------------------------------ export

namespace {

// The main window as the export job's host: records the calls, or renders
// them with the library when told to.
class CHostWindow : public CWnd, public CExportHost {
public:
    // One line for each call in order of arrival, which lets the tests check the sequence as well
    // as the arguments.
    std::vector<std::string> calls;
    BOOL bResetResult = TRUE;
    BOOL bRender = FALSE;

    void BeginExportProgress() override { calls.push_back("begin"); }
    BOOL ResetExportTimeline() override {
        calls.push_back("reset");
        // The library's timeline is begun only when the reset is to succeed and the host renders;
        // a recording host does not touch the library.
        return bResetResult && (!bRender || CutJoinBeginTimeline());
    }
    void AddExportSegment(LPCSTR pszSource, const ClipSegment& s) override {
        char line[512];
        // %g drops trailing zeros, so 20.0 is recorded as 20, as the expected lines have it.
        snprintf(line, sizeof(line), "add %s %g %g %lu %lu", pszSource, s.dStart, s.dEnd, s.dwFlags1, s.dwFlags2);
        calls.push_back(line);
        if (bRender) CutJoinAddSegment(pszSource, &s);
    }
    void ShowExportRunning() override { calls.push_back("running"); }
    BOOL StartExport(LPCSTR pszOutput) override {
        calls.push_back(std::string("start ") + pszOutput);
        if (!bRender) return TRUE;
        BOOL bOk = CutJoinRender(pszOutput, NULL);
        // Released whether or not the render succeeded, so a failed export leaves no timeline
        // behind for the next one.
        CutJoinReleaseTimeline();
        return bOk;
    }
};

// Makes the host the application's main window, which is where the export looks for it. Each test
// starts with two segments, source 0 to 20 and 40 to 60, the middle third having been deleted.
struct ExportTest : ::testing::Test {
    CWinApp app;
    CHostWindow host;
    CEditTimeline timeline;
    void SetUp() override {
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP, CRect(0, 0, 10, 10), NULL, 0));
        app.m_pMainWnd = &host;
        ASSERT_TRUE(timeline.Load(MakeClip(60.0, 6000000, "src.mpg")));
        ASSERT_TRUE(timeline.CutAt(20));
        ASSERT_TRUE(timeline.CutAt(40));
        ASSERT_TRUE(timeline.DeleteSegment(1));
    }
    void TearDown() override {
        // Cleared before the window goes, so that the application does not point to a destroyed
        // window.
        app.m_pMainWnd = NULL;
        host.DestroyWindow();
    }
};

}  // namespace

TEST_F(ExportTest, AllSegmentsGoInTimelineOrderWithTheirFlags) {
    EXPECT_TRUE(timeline.ExportAll("out.mpg"));
    // The segments are passed with their source times: the second goes out as 40 to 60, not as its
    // timeline place of 20 to 40.
    EXPECT_EQ(std::vector<std::string>({"begin", "reset", "add src.mpg 0 20 1 0", "add src.mpg 40 60 0 0", "running",
                                        "start out.mpg"}),
              host.calls);
}

TEST_F(ExportTest, OneSegmentGoesAlone) {
    EXPECT_TRUE(timeline.ExportSegment("one.mpg", 1));
    // The reset still comes first, so the chosen segment is the only one in the output.
    EXPECT_EQ(std::vector<std::string>({"begin", "reset", "add src.mpg 40 60 0 0", "running", "start one.mpg"}),
              host.calls);
}

// An empty or missing name, a bad index and a timeline without segments are all refused before the
// host hears of the export, so not even the progress display begins.
TEST_F(ExportTest, BadRequestsCallNothing) {
    EXPECT_FALSE(timeline.ExportAll(""));
    EXPECT_FALSE(timeline.ExportAll(NULL));
    EXPECT_FALSE(timeline.ExportSegment("x.mpg", 2));
    EXPECT_FALSE(timeline.ExportSegment("x.mpg", -1));
    CEditTimeline empty;
    CClipList clip = MakeClip(10, 100);
    clip.m_segments.RemoveAll();
    // Loading a valid clip with no segments succeeds; it is the export that refuses it.
    ASSERT_TRUE(empty.Load(clip));
    EXPECT_FALSE(empty.ExportAll("x.mpg"));
    EXPECT_TRUE(host.calls.empty());
    // A refused timeline ends the export before any segment.
    host.bResetResult = FALSE;
    EXPECT_FALSE(timeline.ExportAll("x.mpg"));
    // Progress has begun by the time the reset refuses, but neither the running display nor the
    // start follows.
    EXPECT_EQ(std::vector<std::string>({"begin", "reset"}), host.calls);
    // Without a main window that exports, nothing happens.
    app.m_pMainWnd = NULL;
    // Removes the two calls of the refused export, so that the empty list below speaks for this
    // attempt alone.
    host.calls.clear();
    EXPECT_FALSE(timeline.ExportAll("x.mpg"));
    EXPECT_TRUE(host.calls.empty());
}

// A clip split in two: the second segment exported alone is that segment's
// length, not the clip's.
TEST_F(ExportTest, TheLibraryRendersOneSegmentAlone) {
    CClipList clip;
    ASSERT_TRUE(clip.Open(Fixture("quad2.mpg").c_str(), 1));
    // Replaces the synthetic clip and its cuts from SetUp, so the timeline is again one whole
    // segment.
    ASSERT_TRUE(timeline.Load(clip));
    const double dSplit = timeline.GetDuration() / 2;
    ASSERT_TRUE(timeline.CutAt(dSplit));
    host.bRender = TRUE;
    std::string out = kavtest::MakeTempDir("export_segment") + "second.mpg";
    ASSERT_TRUE(timeline.ExportSegment(out.c_str(), 1));
    MediaInfo info;
    ASSERT_NE(0, ReadMediaInfo(out.c_str(), &info));
    // The tolerance is 0.48 + 0.05 = 0.53 seconds. The clip is longer than two seconds, since the
    // next test cuts it there, so an export of the whole clip would be over a second too long and
    // fail.
    EXPECT_NEAR(timeline.GetSegmentLength(1), info.dDuration, 12 / 25.0 + 0.05);
}

TEST_F(ExportTest, TheLibraryRendersTheKeptSegments) {
    CClipList clip;
    ASSERT_TRUE(clip.Open(Fixture("quad2.mpg").c_str(), 1));
    ASSERT_TRUE(timeline.Load(clip));
    ASSERT_TRUE(timeline.CutAt(1.0));
    ASSERT_TRUE(timeline.CutAt(2.0));
    // Takes out the second between 1.0 and 2.0. An export that kept it would be a full second too
    // long, more than the tolerance of 0.53 seconds below.
    ASSERT_TRUE(timeline.DeleteSegment(1));
    host.bRender = TRUE;
    std::string out = kavtest::MakeTempDir("export") + "joined.mpg";
    ASSERT_TRUE(timeline.ExportAll(out.c_str()));
    MediaInfo info;
    ASSERT_NE(0, ReadMediaInfo(out.c_str(), &info));
    EXPECT_EQ(720u, info.dwWidth);
    EXPECT_NEAR(timeline.GetDuration(), info.dDuration, 12 / 25.0 + 0.05);
    // A failing render is reported as such.
    EnvScope fail("KAV_KESTRUM_FAIL", "render");
    // The same export has just succeeded, so only the forced render failure can change the result.
    // It comes back through the host's StartExport.
    EXPECT_FALSE(timeline.ExportAll(out.c_str()));
}
