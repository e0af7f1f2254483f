// The timeline ruler in a real window with its scroll slider: zoom choice,
// time labels, cut, delete, undo and redo, the cursor moved by clicks, drags
// and steps with the positions its parent is told, the context-menu request,
// and the pixels painted (bands, segments, thumbnails, cursor).
#include <gtest/gtest.h>

#include "KitTestUtil.h"
#include "MediaTestUtil.h"
#include "StaticSlider.h"
#include "TestSupport.h"
#include "TimelineRuler.h"

using namespace mediatest;

TEST(TimelineRulerText, TimeLabels) {
    struct Case {
        double s;
        const char* text;
    } cases[] = {{0, "00:00.00"},     {75.5, "01:15.50"}, {3725.25, "1:02:05.25"}, {59.999, "00:59.99"},
                 {0.29, "00:00.29"},  {1.15, "00:01.15"}, {600, "10:00.00"},      {36000, "10:00:00.00"},
                 {9.05, "00:09.05"}};
    for (const Case& c : cases) EXPECT_STREQ(c.text, CTimelineRuler::FormatTime(c.s)) << c.s;
}

TEST(TimelineRulerHistory, KeepsTheNewestEight) {
    CTimelineHistory history;
    for (int i = 0; i < 9; i++) history.Push(CTimelineHistory::Snapshot(i + 1));
    EXPECT_EQ(8, history.GetCount());
    CTimelineHistory::Snapshot s;
    ASSERT_TRUE(history.Pop(s));
    EXPECT_EQ(9u, s.size());
    while (history.Pop(s)) {
    }
    EXPECT_EQ(2u, s.size());  // the first snapshot was dropped
}

namespace {

const int kRulerID = 4186, kSliderID = 4187;
const COLORREF kRulerBand = RGB(252, 252, 252), kSegmentBand = RGB(93, 114, 157), kSegment = RGB(152, 170, 124),
               kSelected = RGB(160, 180, 255);

struct RulerTest : ::testing::Test {
    kittest::ParentWindow parent{640, 220};
    CTimelineRuler ruler;
    CStaticSlider slider;

    void SetUp() override {
        HWND hRuler = parent.AddChild("STATIC", "", SS_NOTIFY, 10, 10, 600, 110, kRulerID);
        HWND hSlider = parent.AddChild("STATIC", "", SS_NOTIFY, 10, 150, 600, 10, kSliderID);
        ASSERT_TRUE(slider.SubclassWindow(hSlider));
        slider.SetTrackBitmaps(596, 597);
        slider.SetThumbBitmaps(595);
        ASSERT_TRUE(ruler.SubclassWindow(hRuler));
        ruler.m_pScrollBar = &slider;
    }
    void TearDown() override {
        ruler.UnsubclassWindow();
        slider.UnsubclassWindow();
    }
    void Load(double seconds) { ASSERT_TRUE(ruler.LoadClipList(MakeClip(seconds, 1000000, "Z:\\missing.mpg"))); }
    std::vector<WPARAM> Positions() {
        std::vector<WPARAM> v;
        for (const kittest::Notice& n : parent.notices)
            if (n.message == WM_TIMELINE_POSITION) v.push_back(n.wParam);
        return v;
    }
    int Segments() { return ruler.GetTimeline()->GetSegmentCount(); }
    COLORREF Pixel(int x, int y) {
        ruler.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        kittest::Pump(30);
        return kittest::WindowPixel(ruler.m_hWnd, x, y);
    }
};

}  // namespace

TEST_F(RulerTest, LoadingChoosesTheZoomThatFits) {
    Load(90);
    EXPECT_EQ(3, ruler.GetZoomIndex());  // 10 s a unit
    EXPECT_EQ(90, ruler.GetScale().ContentWidth());
    int nMin = -1, nMax = -1;
    slider.GetRange(nMin, nMax);
    EXPECT_EQ(0, nMin);
    EXPECT_EQ(1, nMax);
    ruler.ZoomIn();
    EXPECT_EQ(2, ruler.GetZoomIndex());
    EXPECT_EQ(900, ruler.GetScale().ContentWidth());
    slider.GetRange(nMin, nMax);
    EXPECT_EQ(300, nMax);  // 900 pixels of content in 600
    ruler.SetZoomIndex(9);
    EXPECT_EQ(2, ruler.GetZoomIndex());
    ruler.SetZoomIndex(0);
    EXPECT_FALSE(ruler.CanZoomIn());
    ruler.SetZoomIndex(7);
    EXPECT_FALSE(ruler.CanZoomOut());
    // Scrolling: the slider's position is the first content pixel shown.
    ruler.SetZoomIndex(2);
    slider.SetPos(120);
    ruler.SyncScrollPosition();
    EXPECT_EQ(120, ruler.GetScrollOffset());
    // A ruler without width takes the finest zoom.
    CTimelineRuler narrow;
    HWND h = parent.AddChild("STATIC", "", SS_NOTIFY, 0, 200, 0, 10, 4190);
    ASSERT_TRUE(narrow.SubclassWindow(h));
    ASSERT_TRUE(narrow.LoadClipList(MakeClip(90, 1000)));
    EXPECT_EQ(0, narrow.GetZoomIndex());
    narrow.UnsubclassWindow();
}

TEST_F(RulerTest, UndoAndRedoKeepEightSteps) {
    Load(60);
    for (int i = 1; i <= 9; i++) ASSERT_TRUE(ruler.CutAt(i * 5.0));
    EXPECT_EQ(10, Segments());
    EXPECT_EQ(8, ruler.GetUndoCount());
    for (int i = 0; i < 8; i++) ruler.Undo();
    EXPECT_EQ(2, Segments());  // the first state is gone
    EXPECT_EQ(0, ruler.GetUndoCount());
    EXPECT_EQ(8, ruler.GetRedoCount());
    ruler.Undo();  // nothing to undo: nothing changes
    EXPECT_EQ(2, Segments());
    EXPECT_EQ(8, ruler.GetRedoCount());
    ruler.Redo();
    ruler.Redo();
    EXPECT_EQ(4, Segments());
    // A cut after an undo forgets what could be redone.
    ruler.Undo();
    ASSERT_TRUE(ruler.CutAt(52));
    EXPECT_EQ(0, ruler.GetRedoCount());
    // Loading forgets both.
    Load(60);
    EXPECT_EQ(0, ruler.GetUndoCount());
    EXPECT_EQ(0, ruler.GetRedoCount());
    EXPECT_EQ(0, ruler.Thumbnails().GetCount());
}

TEST_F(RulerTest, FailedEditsLeaveNoUndoStep) {
    Load(60);
    ASSERT_TRUE(ruler.CutAt(20));
    ruler.Undo();
    ruler.Redo();
    ruler.Undo();
    EXPECT_EQ(1, ruler.GetRedoCount());
    EXPECT_FALSE(ruler.CutAt(0));    // on the start
    EXPECT_FALSE(ruler.CutAt(60));   // on the end
    EXPECT_FALSE(ruler.CutAt(75));   // outside
    EXPECT_FALSE(ruler.DeleteSegment(3));
    EXPECT_EQ(0, ruler.GetUndoCount());
    EXPECT_EQ(1, ruler.GetRedoCount());
    ASSERT_TRUE(ruler.CutAt(20));
    EXPECT_FALSE(ruler.CutAt(20));   // on the new boundary: no empty segment
    EXPECT_EQ(2, Segments());
    EXPECT_EQ(1, ruler.GetUndoCount());
}

TEST_F(RulerTest, CursorPositionsReachTheParent) {
    Load(60);
    ruler.SetZoomIndex(2);  // 1 s a unit: 10 pixels a second
    // A click in the ruler band moves the cursor and tells the parent.
    kittest::Click(ruler.m_hWnd, 205, 15);
    kittest::Pump(30);
    EXPECT_EQ(205, ruler.GetCursorX());
    EXPECT_EQ(std::vector<WPARAM>({20500}), Positions());
    // Beyond the width: the right edge; past the timeline's end: its end.
    ruler.MoveCursorTo(5000);
    EXPECT_EQ(600, ruler.GetCursorX());
    ruler.MoveCursorByPixel(TRUE);
    kittest::Pump(30);
    EXPECT_EQ(60000u, Positions().back());
    ruler.MoveCursorByPixel(FALSE);
    kittest::Pump(30);
    EXPECT_EQ(599, ruler.GetCursorX());
    // Keys do nothing.
    ruler.SendMessage(WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(599, ruler.GetCursorX());

    // A drag from the handle tells only at the release.
    ruler.MoveCursorTo(100);
    parent.notices.clear();
    kittest::MouseDown(ruler.m_hWnd, 100, 12);
    kittest::MouseMove(ruler.m_hWnd, 150, 12, TRUE);
    kittest::MouseMove(ruler.m_hWnd, 250, 60, TRUE);
    kittest::Pump(30);
    EXPECT_EQ(250, ruler.GetCursorX());
    EXPECT_TRUE(Positions().empty());
    kittest::MouseUp(ruler.m_hWnd, 250, 60);
    kittest::Pump(30);
    EXPECT_EQ(std::vector<WPARAM>({25000}), Positions());

    // A clip kept as 0-20 s and 40-60 s: the position is the source time the
    // cursor shows, though the timeline is only 40 s long.
    CClipList clip = MakeClip(60, 1000000, "Z:\\missing.mpg");
    clip.m_segments.RemoveAll();
    ClipSegment a = {0, 20, 1, 0}, b = {40, 60, 0, 0};
    clip.m_segments.AddTail(a);
    clip.m_segments.AddTail(b);
    ASSERT_TRUE(ruler.LoadClipList(clip));
    ruler.SetZoomIndex(2);
    parent.notices.clear();
    kittest::Click(ruler.m_hWnd, 300, 15);  // timeline 30 s
    kittest::Click(ruler.m_hWnd, 599, 15);  // past the end of the 40 s timeline
    kittest::Pump(30);
    EXPECT_EQ(std::vector<WPARAM>({50000, 60000}), Positions());
}

// While the cursor is dragged its time shows in a label at the middle of
// the ruler; once the cursor is let go the label is gone, without anything
// else repainting the ruler.
TEST_F(RulerTest, TheDragLabelGoesWithTheDrag) {
    Load(60);
    ruler.SetZoomIndex(2);
    kittest::Pump(50);
    const COLORREF kLabelBack = RGB(36, 63, 128);
    auto labelPixels = [&] {
        int n = 0;
        for (int y = 20; y < 70; y++)
            for (int x = 180; x < 320; x++)
                if (kittest::WindowPixel(ruler.m_hWnd, x, y) == kLabelBack) n++;
        return n;
    };
    ASSERT_EQ(0, labelPixels());
    kittest::MouseDown(ruler.m_hWnd, 10, 12);
    kittest::MouseMove(ruler.m_hWnd, 120, 12, TRUE);
    kittest::MouseMove(ruler.m_hWnd, 250, 60, TRUE);
    kittest::Pump(50);
    EXPECT_GT(labelPixels(), 50);
    kittest::MouseUp(ruler.m_hWnd, 250, 60);
    kittest::Pump(50);
    EXPECT_EQ(0, labelPixels());
}

TEST_F(RulerTest, RightClickSelectsAndAsksForTheMenu) {
    Load(60);
    ruler.SetZoomIndex(2);
    ASSERT_TRUE(ruler.CutAt(20));
    parent.notices.clear();
    PostMessageA(ruler.m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(300, 70));
    kittest::Pump(30);
    EXPECT_EQ(1, ruler.GetSelectedSegment());
    WPARAM wMenu = 0;
    for (const kittest::Notice& n : parent.notices)
        if (n.message == WM_TIMELINE_CONTEXTMENU) wMenu = n.wParam;
    CPoint screen(300, 70);
    ruler.ClientToScreen(&screen);
    EXPECT_EQ(screen.x, (int)HIWORD(wMenu));
    EXPECT_EQ(screen.y, (int)LOWORD(wMenu));
    // On a boundary or off the segments nothing is selected anew.
    PostMessageA(ruler.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, 70));
    PostMessageA(ruler.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(200, 70));
    kittest::Pump(30);
    EXPECT_EQ(1, ruler.GetSelectedSegment());
    PostMessageA(ruler.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 70));
    PostMessageA(ruler.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(100, 70));
    kittest::Pump(30);
    EXPECT_EQ(0, ruler.GetSelectedSegment());
}

TEST_F(RulerTest, PaintsBandsSegmentsThumbnailsAndCursor) {
    CClipList clip;
    ASSERT_TRUE(clip.Open(Fixture("quad2.mpg").c_str(), 1));
    ASSERT_TRUE(ruler.LoadClipList(clip));  // 3 s at 0.25 s a unit: 120 pixels
    ASSERT_EQ(0, ruler.GetZoomIndex());
    ASSERT_TRUE(ruler.CutAt(1.5));
    kittest::Pump(50);
    EXPECT_TRUE(ColourNear(kRulerBand, Pixel(355, 5), 0));  // between two labels
    EXPECT_TRUE(ColourNear(kSegmentBand, Pixel(400, 100), 0));  // past the content
    // Segment 0 is selected after a load; segment 1 starts at 60 pixels.
    EXPECT_TRUE(ColourNear(kSelected, Pixel(58, 107), 0));
    EXPECT_TRUE(ColourNear(kSegment, Pixel(118, 107), 0));
    // Each segment's thumbnail at its top left: the frame's red quarter.
    EXPECT_TRUE(ColourNear(RGB(255, 0, 0), Pixel(15, 40)));
    EXPECT_TRUE(ColourNear(RGB(255, 0, 0), Pixel(75, 40)));
    EXPECT_EQ(2, ruler.Thumbnails().GetCount());
    // The cursor's line, drawn exclusive-or over the segment band.
    ruler.MoveCursorTo(300);
    COLORREF line = Pixel(300, 100);
    EXPECT_EQ(RGB(93 ^ 240, 114 ^ 2, 157 ^ 2), line);
}

// A move shows the cursor at its new place and leaves its old place clean
// by itself, without a repaint of the whole ruler.
TEST_F(RulerTest, AMovedCursorShowsAtItsNewPlaceOnly) {
    Load(60);
    // The ruler painted whole once, the cursor at x 10: colours away from it.
    const COLORREF crSegment = Pixel(25, 107), crBand = Pixel(25, 10);
    ASSERT_EQ(kSelected, crSegment);
    ASSERT_EQ(kRulerBand, crBand);
    const CSize handle(11, 8);
    const COLORREF crHandle = kittest::BitmapPixel(669, 2, 3);
    ASSERT_NE(kRulerBand, crHandle);
    ruler.MoveCursorTo(45);
    kittest::Pump(50);
    // New place: the handle (centred, top at 7) and the line drawn
    // exclusive-or over the segment.
    EXPECT_EQ(crHandle, kittest::WindowPixel(ruler.m_hWnd, 45 - handle.cx / 2 + 2, 7 + 3));
    EXPECT_EQ(RGB(GetRValue(crSegment) ^ 240, GetGValue(crSegment) ^ 2, GetBValue(crSegment) ^ 2),
              kittest::WindowPixel(ruler.m_hWnd, 45, 107));
    // Old place (x 10): the band and the segment as they are without a cursor.
    EXPECT_EQ(crBand, kittest::WindowPixel(ruler.m_hWnd, 10 - handle.cx / 2 + 2, 7 + 3));
    EXPECT_EQ(crSegment, kittest::WindowPixel(ruler.m_hWnd, 10, 107));
}

TEST_F(RulerTest, AFrameThatCannotBeGrabbedShowsThePlaceholder) {
    Load(60);
    kittest::Pump(50);
    COLORREF want = kittest::BitmapPixel(672, 40, 30);
    EXPECT_TRUE(ColourNear(want, Pixel(40, 26 + 30), 0));
    ASSERT_EQ(1, ruler.Thumbnails().GetCount());
    EXPECT_EQ(0, ruler.Thumbnails().FindByTime(0.05));
    EXPECT_EQ(-1, ruler.Thumbnails().FindByTime(0.2));
}

TEST_F(RulerTest, ExportNeedsAName) {
    Load(60);
    EXPECT_FALSE(ruler.ExportAllSegments(""));
    EXPECT_FALSE(ruler.ExportSegment(NULL, 0));
    EXPECT_FALSE(ruler.ExportAllSegments("out.mpg"));  // no main window that exports
    CClipList out;
    ASSERT_TRUE(ruler.ExportClipList(out));
    EXPECT_EQ(1, out.m_segments.GetCount());
    EXPECT_STREQ("Z:\\missing.mpg", ruler.GetFileName());
}
