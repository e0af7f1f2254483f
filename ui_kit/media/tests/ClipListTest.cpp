// Clip information and clip lists on ffmpeg-made files read through the
// Kestrum stand-in: the information, the order of the library's calls, the
// segment list of an opened file, lengths, estimates and compatibility.
#include <gtest/gtest.h>

#include <set>

#include "ClipList.h"
#include "MediaTestUtil.h"

using namespace mediatest;

TEST(ClipInfo, SetFileReadsTheMediaInformation) {
    CClipInfo info;
    ASSERT_TRUE(info.SetFile(Fixture("m2a.mpg").c_str()));
    EXPECT_TRUE(info.m_bValid);
    EXPECT_EQ(Fixture("m2a.mpg"), std::string(info.m_strFileName));
    EXPECT_EQ(1u, info.m_info.bIsMpeg);
    EXPECT_EQ(2u, info.m_info.dwMpegVersion);
    EXPECT_EQ(720u, info.m_info.dwWidth);
    EXPECT_EQ(576u, info.m_info.dwHeight);
    EXPECT_EQ(224000u, info.m_info.dwAudioBitRate);
    EXPECT_NEAR(2.0, info.m_info.dDuration, 0.1);

    // No name changes nothing; a file the library cannot read is invalid.
    EXPECT_FALSE(info.SetFile(NULL));
    // A NULL name is refused without touching the information read before.
    EXPECT_TRUE(info.m_bValid);
    EXPECT_FALSE(info.SetFile(Fixture("missing.mpg").c_str()));
    EXPECT_FALSE(info.m_bValid);
    // A failed read also clears the earlier values: the width was 720 after the first file.
    EXPECT_EQ(0u, info.m_info.dwWidth);
}

// Makes the library fail at two different steps and compares the logged calls. A failed open must
// not be followed by a close, while a failed information call must be, because the file is open by
// then.
TEST(ClipInfo, LibraryCallsCloseOnlyWhatWasOpened) {
    KestrumLog log;
    CClipInfo info;
    {
        EnvScope fail("KAV_KESTRUM_FAIL", "open");
        EXPECT_FALSE(info.SetFile(Fixture("m2a.mpg").c_str()));
    }
    EXPECT_EQ(std::vector<std::string>({"open " + Fixture("m2a.mpg") + " -> 0"}), log.Lines());
    // Emptied so that the second comparison sees only the calls of the second attempt.
    log.Clear();
    {
        EnvScope fail("KAV_KESTRUM_FAIL", "info");
        EXPECT_FALSE(info.SetFile(Fixture("m2a.mpg").c_str()));
    }
    EXPECT_EQ(std::vector<std::string>({"open " + Fixture("m2a.mpg") + " -> 1", "info -> 0", "close"}), log.Lines());
}

TEST(ClipList, OpenHoldsTheWholeFileOnce) {
    CClipList clip;
    // The id of a list that has not opened a file yet.
    EXPECT_EQ(-1, clip.m_nClipId);
    ASSERT_TRUE(clip.Open(Fixture("m2a.mpg").c_str(), 7));
    ASSERT_EQ(1, clip.m_segments.GetCount());
    ClipSegment s = clip.m_segments.GetHead();
    EXPECT_EQ(0.0, s.dStart);
    // The one segment spans exactly the duration that was read, so the total length below equals
    // it as well.
    EXPECT_EQ(clip.m_info.m_info.dDuration, s.dEnd);
    // The segment made by opening a file carries the flags 1 and 0.
    EXPECT_EQ(1u, s.dwFlags1);
    EXPECT_EQ(0u, s.dwFlags2);
    EXPECT_EQ(7, clip.m_nClipId);
    // Opening the same file again does not add it a second time.
    ASSERT_TRUE(clip.Open(Fixture("m2a.mpg").c_str(), 8));
    EXPECT_EQ(1, clip.m_segments.GetCount());
    EXPECT_DOUBLE_EQ(clip.m_info.m_info.dDuration, clip.GetTotalLength());
    EXPECT_FALSE(clip.Open(Fixture("missing.mpg").c_str(), 9));
    // The second successful open replaced id 7 with 8 although it added no segment; the failed one
    // leaves 8 in place instead of storing 9.
    EXPECT_EQ(8, clip.m_nClipId);
}

TEST(ClipList, ClipIdsComeFromACounter) {
    // Many clips made within one tick of the clock still get ids of their own.
    std::set<int> ids;
    int last = CClipList::NewClipId();
    for (int i = 0; i < 1000; i++) {
        int id = CClipList::NewClipId();
        // Strictly rising ids also rule out repeats between neighbours; the set checks for repeats
        // over the whole run.
        EXPECT_GT(id, last);
        last = id;
        ids.insert(id);
    }
    // The first id, taken before the loop, is not put in the set, hence 1000 and not 1001.
    EXPECT_EQ(1000u, ids.size());
}

// Fractions of a second are cut off, not rounded: 3725.9 is 1 hour, 2 minutes and 5.9 seconds and
// gives 01:02:05. Hours do not wrap at a day and may take more than two digits, as 360000 seconds
// show.
TEST(ClipList, TotalLengthIsFormattedAsHoursMinutesSeconds) {
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {{3725.9, "01:02:05"}, {0, "00:00:00"}, {59.9, "00:00:59"}, {600, "00:10:00"}, {360000, "100:00:00"}};
    for (const Case& c : cases) {
        CClipList clip;
        // Starting at 10 instead of 0 shows that the length is the end minus the start, not the
        // end alone.
        ClipSegment s = {10, 10 + c.seconds, 1, 0};
        clip.m_segments.AddTail(s);
        CString text;
        clip.FormatTotalLength(text);
        EXPECT_STREQ(c.text, (LPCSTR)text) << c.seconds;
    }
}

TEST(ClipList, SizeIsEstimatedFromTheKeptShare) {
    CClipList clip = MakeClip(60.0, 6000000);
    clip.m_segments.RemoveAll();
    // Keeps 20 + 10 = 30 of 60 seconds, so half of 6000000 is expected. The gap between 20 and 40
    // does not count.
    ClipSegment a = {0, 20, 1, 0}, b = {40, 50, 0, 0};
    clip.m_segments.AddTail(a);
    clip.m_segments.AddTail(b);
    EXPECT_EQ(3000000, clip.EstimateSize());
    // With no duration there is no share to work out, and the estimate is 0 instead of a division
    // by zero.
    clip.m_info.m_info.dDuration = 0;
    EXPECT_EQ(0, clip.EstimateSize());
}

TEST(ClipList, CopiesCarryInfoIdAndSegments) {
    CClipList clip;
    ASSERT_TRUE(clip.Open(Fixture("m2a.mpg").c_str(), 3));
    ClipSegment extra = {1, 1.5, 0, 0};
    clip.m_segments.AddTail(extra);
    // One object goes through the copy constructor and the other through assignment, so both ways
    // are held to the same checks.
    CClipList copy(clip), assigned;
    assigned = clip;
    for (CClipList* p : {&copy, &assigned}) {
        EXPECT_EQ(3, p->m_nClipId);
        EXPECT_EQ(2, p->m_segments.GetCount());
        EXPECT_EQ(1.5, p->m_segments.GetTail().dEnd);
        EXPECT_TRUE(p->m_info.m_bValid);
        // Compares the structure byte for byte, so a field left out of the copy shows up.
        EXPECT_EQ(0, memcmp(&clip.m_info.m_info, &p->m_info.m_info, sizeof(MediaInfo)));
    }
    // Emptying the copy must leave the source's two segments alone: the lists are not shared.
    copy.m_segments.RemoveAll();
    EXPECT_EQ(2, clip.m_segments.GetCount());
}

TEST(ClipList, CompatibilityForJoining) {
    CClipList a, b, avi, mpeg1;
    ASSERT_TRUE(a.Open(Fixture("m2a.mpg").c_str(), 1));
    ASSERT_TRUE(b.Open(Fixture("m2b.mpg").c_str(), 2));
    ASSERT_TRUE(avi.Open(Fixture("quad.avi").c_str(), 3));
    ASSERT_TRUE(mpeg1.Open(Fixture("quad.mpg").c_str(), 4));
    // The same picture, sound of another bit rate.
    EXPECT_TRUE(a.IsCompatible(b, FALSE));
    // TRUE brings the sound into the comparison, and the differing bit rate now refuses the pair.
    EXPECT_FALSE(a.IsCompatible(b, TRUE));
    EXPECT_TRUE(a.IsCompatible(a, TRUE));
    // An AVI file is never compatible, not even with itself.
    EXPECT_FALSE(avi.IsCompatible(avi, FALSE));
    EXPECT_FALSE(a.IsCompatible(avi, FALSE));
    // Refused even with the sound left out of the comparison.
    EXPECT_FALSE(a.IsCompatible(mpeg1, FALSE));
}

TEST(ClipList, FirstFrameOfAnEmptyListIsNone) {
    CClipList clip = MakeClip(10, 1000);
    clip.m_segments.RemoveAll();
    // With no segment there is no frame to take, and the result is a null pointer.
    EXPECT_EQ(nullptr, clip.GrabFirstFrame(80, 80));
}
