// The six bars made from the program's templates and skin: controls bound,
// placed at their points, sized by their bitmaps, re-laid out on resizing.
#include <gtest/gtest.h>
#include "CaptureControlBarBase.h"
#include "DiscBarBase.h"
#include "DiskStatusBarBase.h"
#include "EditBarBase.h"
#include "MediaBrowserBarBase.h"
#include "PlaybackBarBase.h"
#include "KitTestUtil.h"

using namespace kittest;

namespace {
// Each test makes its own bar in the shared host through Make, then compares positions in the
// bar's client coordinates, first as the set-up leaves them and, in several tests, again after
// Resize.
struct LayoutFixture : ::testing::Test {
    // One host for all tests: a shown top-level window takes seconds to go.
    static ParentWindow* s_pParent;
    static void SetUpTestSuite() { s_pParent = new ParentWindow(1250, 760); }
    static void TearDownTestSuite() { delete s_pParent; }
    ParentWindow& parent = *s_pParent;
    // Makes the bar from its template at the given size and runs the set-up.
    void Make(CSkinnedDialogBar& bar, UINT nID, int cx, int cy) {
        // The id serves twice, as the dialog template and as the bar's control id. The bar gets
        // its size before InitBar, so the set-up runs on a bar that is already sized.
        ASSERT_TRUE(bar.Create(CWnd::FromHandle(parent.hwnd()), nID, WS_VISIBLE, nID));
        bar.SetWindowPos(NULL, 0, 0, cx, cy, SWP_NOZORDER);
        bar.InitBar();
        Pump();
    }
    // The control's rectangle in its parent's client coordinates. GetWindowRect gives screen
    // coordinates, which would depend on where the host window stands.
    static CRect At(CWnd& wnd) {
        CRect rc;
        wnd.GetWindowRect(&rc);
        wnd.GetParent()->ScreenToClient(&rc);
        return rc;
    }
    // Position in the z-order among siblings, 0 at the top.
    static int ZIndex(CWnd& wnd) {
        // Counts the siblings above the window, so a smaller result means nearer the top.
        int n = 0;
        for (HWND h = ::GetWindow(wnd.m_hWnd, GW_HWNDPREV); h != NULL; h = ::GetWindow(h, GW_HWNDPREV)) ++n;
        return n;
    }
    static void Resize(CWnd& bar, int cx, int cy) {
        // The size messages are handled before SetWindowPos returns, so callers can read the new
        // layout at once.
        bar.SetWindowPos(NULL, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER);
    }
};

ParentWindow* LayoutFixture::s_pParent = nullptr;

// One expected top-left corner. The name labels a failure, as the loop's line number is the same
// for all entries.
struct Spot {
    CWnd* pWnd;
    int x, y;
    const char* name;
};

void ExpectSpots(std::initializer_list<Spot> spots) {
    for (const Spot& s : spots) {
        // A control that was not bound has no window to measure, so the check stops here and names
        // it.
        ASSERT_NE(nullptr, s.pWnd->m_hWnd) << s.name;
        CRect rc;
        s.pWnd->GetWindowRect(&rc);
        s.pWnd->GetParent()->ScreenToClient(&rc);
        EXPECT_EQ(CPoint(s.x, s.y), rc.TopLeft()) << s.name;
    }
}
}  // namespace

TEST_F(LayoutFixture, CaptureBarPlacesItsGroupsAndFollowsTheWidth) {
    CCaptureControlBarBase bar;
    Make(bar, CCaptureControlBarBase::IDD, 1024, 172);
    EXPECT_FALSE(bar.IsVertical());
    // The width of one tile of the middle piece and the bar's height, not the bar's whole width.
    EXPECT_EQ(CSize(8, 172), bar.GetSkinSize());
    // Fixed points of the set-up.
    ExpectSpots({{&bar.m_stcLogo, 80, 15, "logo"},
                 {&bar.m_sldStandard, 80, 70, "standard"}, {&bar.m_btnAuto, 96, 72, "AUTO"},
                 {&bar.m_btnPal, 96, 84, "PAL"}, {&bar.m_btnNtsc, 96, 100, "NTSC"},
                 {&bar.m_btnSVideo, 151, 51, "SV"}, {&bar.m_btnVideo, 201, 50, "VI"},
                 {&bar.m_btnDv, 245, 50, "DV"}, {&bar.m_btnTv, 276, 50, "TV"},
                 {&bar.m_stcFormatPanel, 151, 11, "format panel"}, {&bar.m_btnDvd, 157, 14, "DVD"},
                 {&bar.m_btnVcd, 186, 14, "VCD"}, {&bar.m_btnSvcd, 215, 14, "SVCD"},
                 {&bar.m_btnMpeg4, 248, 14, "MPEG4"}, {&bar.m_btnCustom, 294, 14, "Custom"},
                 {&bar.m_sldFormat, 156, 27, "format slider"},
                 {&bar.m_stcColourPanel, 420, 9, "colour panel"}, {&bar.m_sldBrightness, 424, 27, "Bri"},
                 {&bar.m_sldContrast, 446, 27, "Con"}, {&bar.m_sldHue, 469, 27, "Hue"},
                 {&bar.m_sldSaturation, 492, 27, "Sat"}, {&bar.m_sldSharpness, 515, 27, "Sha"},
                 {&bar.m_btnDefaultColours, 547, 13, "Def"},
                 {&bar.m_stcVolumePanel, 595, 8, "volume panel"}, {&bar.m_sldVolume, 637, 14, "volume"},
                 {&bar.m_lblVolume, 632, 107, "Num"}, {&bar.m_btnMute, 605, 12, "Mute"}});
    // Sliders take their tracks' sizes, buttons their bitmaps'.
    EXPECT_EQ(CSize(18, 110), At(bar.m_sldHue).Size());
    EXPECT_EQ(CSize(18, 90), At(bar.m_sldVolume).Size());
    EXPECT_EQ(CSize(180, 14), At(bar.m_sldFormat).Size());
    EXPECT_EQ(CSize(44, 14), At(bar.m_btnMpeg4).Size());
    EXPECT_EQ(CSize(40, 20), At(bar.m_lblVolume).Size());
    EXPECT_EQ(CSize(18, 46), At(bar.m_sldStandard).Size());   // the template's, as its skin
    EXPECT_TRUE(bar.m_btnFavourites.GetToggleMode());
    EXPECT_TRUE(bar.m_lblFrequency.IsWindowVisible());

    // A wider bar moves the right-hand groups and widens the status area.
    Resize(bar, 1250, 172);
    // The right-hand groups hang on the left edge of the 340-wide end piece, here 1250 - 340 =
    // 910. The set-up does not use this rule: at 1024 it would give 684, yet the colour panel
    // stood at 420. It takes a size change to apply it.
    const int r = 1250 - 340;
    ExpectSpots({{&bar.m_stcColourPanel, r, 9, "colour panel"}, {&bar.m_sldSharpness, r + 95, 27, "Sha"},
                 {&bar.m_btnDefaultColours, r + 127, 13, "Def"}, {&bar.m_stcVolumePanel, r + 175, 8, "volume"},
                 {&bar.m_lblVolume, r + 175 + 37, 8 + 99, "Num"},
                 {&bar.m_stcStatusPanel, 348, 10, "status panel"}, {&bar.m_stcTuningPanel, 358, 82, "tuning"},
                 {&bar.m_lblFrequency, 368, 91, "Freq"}, {&bar.m_lblKhz, 433, 91, "KHz"},
                 {&bar.m_sldFineTune, 463, 96, "fine tuning"}, {&bar.m_btnStoreTuning, 550, 94, "Enter"},
                 {&bar.m_btnFavourites, 590, 94, "Favor"}, {&bar.m_lstStatus, 356, 13, "status list"}});
    // With r = 910 the panel is 542 wide and runs from 348 to 890, which leaves 20 before the
    // colour panel.
    EXPECT_EQ(CSize(r - 368, 115), At(bar.m_stcStatusPanel).Size());
    // 522 wide, from 358 to 880, so it ends 10 inside the status panel.
    EXPECT_EQ(CSize(r - 388, 39), At(bar.m_stcTuningPanel).Size());
    // 524 wide, from 356 to 880. Its bottom, 13 + 69 = 82, is the top of the tuning panel, so the
    // two meet without overlapping.
    EXPECT_EQ(CSize(r - 386, 69), At(bar.m_lstStatus).Size());

    // Controls lie above their panels.
    EXPECT_LT(ZIndex(bar.m_btnDvd), ZIndex(bar.m_stcFormatPanel));
    EXPECT_LT(ZIndex(bar.m_sldFormat), ZIndex(bar.m_stcFormatPanel));
    EXPECT_LT(ZIndex(bar.m_btnDefaultColours), ZIndex(bar.m_stcColourPanel));
    EXPECT_LT(ZIndex(bar.m_lblVolume), ZIndex(bar.m_stcVolumePanel));
    EXPECT_LT(ZIndex(bar.m_btnFavourites), ZIndex(bar.m_stcTuningPanel));
    // Three layers here: the tuning controls lie on the tuning panel, which itself lies on the
    // status panel.
    EXPECT_LT(ZIndex(bar.m_stcTuningPanel), ZIndex(bar.m_stcStatusPanel));
    EXPECT_LT(ZIndex(bar.m_lstStatus), ZIndex(bar.m_stcStatusPanel));

    // The skin shows where no control lies: the start piece left of the logo.
    bar.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    // The start piece is drawn from the bar's left edge, so bitmap and window coordinates are the
    // same. Column 20 is clear of the logo at 80.
    EXPECT_EQ(BitmapPixel(295, 20, 100), WindowPixel(bar.m_hWnd, 20, 100));
    // The end piece starts at 910, so its column 330 appears at 1240, which is 1250 - 10.
    EXPECT_EQ(BitmapPixel(296, 330, 160), WindowPixel(bar.m_hWnd, 1250 - 10, 160));
}

TEST_F(LayoutFixture, PlaybackBarSpreadsTheTransportRowWithTheWidth) {
    // One table serves both the gap calculation by itself and the real layout below, so the two
    // are held to the same gaps.
    struct Case {
        int width, gap;
    } cases[] = {{1024, 10}, {1056, 11}, {1000, 10}, {700, 1}};
    for (const Case& c : cases) EXPECT_EQ(c.gap, CPlaybackBarBase::TransportGap(c.width)) << c.width;

    CPlaybackBarBase bar;
    // The bar is 900 wide, yet the first positions belong to a width of 800: the record button is
    // at 400 - 23 = 377, not at 450 - 23 = 427.
    Make(bar, CPlaybackBarBase::IDD, 900, 64);
    EXPECT_EQ(CSize(8, 64), bar.GetSkinSize());
    // The set-up's own placement: centre 400, gap 3, right group for 800.
    ExpectSpots({{&bar.m_btnRecord, 377, 12, "record"}, {&bar.m_btnPlay, 327, 12, "play"},
                 {&bar.m_btnSlowBack, 172, 19, "slow back"}, {&bar.m_btnSlowForward, 596, 19, "slow forward"},
                 {&bar.m_stcCpuCaption, 56, 12, "cpu caption"}, {&bar.m_barCpu, 78, 12, "cpu"},
                 {&bar.m_stcMemoryCaption, 638, 12, "memory caption"}, {&bar.m_btnSearch, 726, 32, "search"}});
    EXPECT_TRUE(bar.m_btnRecord.GetToggleMode());
    // 46 wide, hence the 23 subtracted from the centre to put this button in the middle.
    EXPECT_EQ(CSize(46, 46), At(bar.m_btnRecord).Size());
    EXPECT_EQ(CSize(60, 14), At(bar.m_barMemory).Size());
    // The widths go up and then down on the same bar. Positions must follow from the present width
    // alone, with no drift left over from earlier sizes.
    for (const Case& c : cases) {
        Resize(bar, c.width, 64);
        // For 1024 the centre is 512 and the gap 10, so pause is at 512 - 117 - 20 = 375 and
        // snapshot at 512 + 23 + 10 = 545. The farther a button is from the centre, the more gaps
        // count: two for pause, four for fast back.
        int cx = c.width / 2, g = c.gap;
        ExpectSpots({{&bar.m_btnRecord, cx - 23, 12, "record"}, {&bar.m_btnPause, cx - 117 - 2 * g, 12, "pause"},
                     {&bar.m_btnFastBack, cx - 181 - 4 * g, 19, "fast back"},
                     {&bar.m_btnSnapshot, cx + 23 + g, 12, "snapshot"},
                     {&bar.m_btnFrameForward, cx + 117 + 3 * g, 19, "frame forward"},
                     {&bar.m_barMemory, c.width - 140, 12, "memory"},
                     {&bar.m_btnChannelUp, c.width - 140, 32, "up"},
                     {&bar.m_btnChannelDown, c.width - 107, 32, "down"}});
    }
}

TEST_F(LayoutFixture, EditBarSpansTheStripsBetweenItsEndPieces) {
    CEditBarBase bar;
    Make(bar, CEditBarBase::IDD, 1000, 172);
    EXPECT_EQ(CSize(8, 172), bar.GetSkinSize());
    // The width between the end pieces is 854, so the strip runs from 130 to 984.
    const int s = 130, w = 1000 - 16 - 130, h = 125;   // start 130, end 16, strip bitmap 125 high
    EXPECT_EQ(CRect(s, 24, s + w, 24 + h), At(bar.m_lstJoin));
    // The ruler starts at the bar's top and shares the list's bottom edge at 149. Its uppermost 24
    // rows stay visible above the list and carry the scale.
    EXPECT_EQ(CRect(s, 0, s + w, 24 + h), At(bar.m_stcRuler));
    EXPECT_EQ(24, bar.m_stcRuler.ScaleStripHeight()) << "the ruler's scale strip";
    // From 155 to 165: 6 below the strip and 10 high.
    EXPECT_EQ(CRect(s, 30 + h, s + w, 40 + h), At(bar.m_sldScroll));
    ExpectSpots({{&bar.m_btnCut, 36, 28, "cut"}, {&bar.m_btnJoin, 36, 92, "unit"},
                 {&bar.m_btnSplit, 78, 28, "cut video"}, {&bar.m_btnZoomOut, 39, 5, "-"},
                 {&bar.m_btnZoomIn, 57, 5, "+"}, {&bar.m_btnLeft, 75, 136, "up"},
                 {&bar.m_btnRight, 95, 136, "down"}});
    EXPECT_TRUE(bar.m_btnCut.GetToggleMode());
    EXPECT_TRUE(bar.m_btnJoin.GetToggleMode());
    // The list holds a plain pointer to the bar's own slider, so the set-up has to connect the
    // two.
    EXPECT_EQ(&bar.m_sldScroll, bar.m_lstJoin.m_pScrollBar);
    int nMin, nMax;
    bar.m_sldScroll.GetRange(nMin, nMax);
    EXPECT_EQ(0, nMin);
    // No clip has been added, and the slider still has a range of one step, not an empty one.
    EXPECT_EQ(1, nMax);
}

TEST_F(LayoutFixture, DiscBarPutsItsStripHigher) {
    CDiscBarBase bar;
    Make(bar, CDiscBarBase::IDD, 1000, 172);
    const int s = 130, w = 1000 - 16 - 130, h = 125;
    // The strip starts at 9, against 24 in the edit bar, where the ruler's scale needs the room.
    // The slider again lies 6 below it, at 140.
    EXPECT_EQ(CRect(s, 9, s + w, 9 + h), At(bar.m_lstBurn));
    EXPECT_EQ(CRect(s, 15 + h, s + w, 25 + h), At(bar.m_sldScroll));
    ExpectSpots({{&bar.m_btnLeft, 60, 123, "up"}, {&bar.m_btnRight, 80, 123, "down"},
                 {&bar.m_btnEject, 66, 13, "eject"}});
    EXPECT_EQ(CSize(44, 44), At(bar.m_btnEject).Size());
    // The layout class makes the disc job at its first set-up and keeps it.
    CDiscJob* pJob = bar.GetJob();
    ASSERT_NE(nullptr, pJob);
    // The message runs the whole set-up a second time. The same pointer afterwards shows that the
    // job was not made anew, so pointers taken from GetJob earlier still hold.
    bar.SendMessage(WM_BAR_REINIT);
    EXPECT_EQ(pJob, bar.GetJob());
}

TEST_F(LayoutFixture, DiskStatusBarShowsTheDialAndTwoTexts) {
    CDiskStatusBarBase bar;
    Make(bar, CDiskStatusBarBase::IDD, 214, 700);
    EXPECT_TRUE(bar.IsVertical());
    // In a vertical bar the tile repeats downwards, so the skin size is the full width by the 8
    // rows of one tile.
    EXPECT_EQ(CSize(214, 8), bar.GetSkinSize());
    ExpectSpots({{&bar.m_stcDialFrame, 52, 274, "dial frame"}, {&bar.m_dialUsage, 61, 283, "dial"},
                 {&bar.m_lblFree, 52, 412, "free"}, {&bar.m_lblTotal, 52, 450, "total"},
                 {&bar.m_lblTime, 52, 478, "time"}});
    // The dial sits 9 inside its frame's corner in both directions: 61 - 52 and 283 - 274.
    EXPECT_EQ(CSize(90, 90), At(bar.m_dialUsage).Size());
    EXPECT_EQ(CSize(150, 22), At(bar.m_lblFree).Size());
    EXPECT_EQ(30, bar.m_dialUsage.GetPos());
    // The time label has its place already but starts hidden.
    EXPECT_FALSE(bar.m_lblTime.IsWindowVisible());
    EXPECT_TRUE(bar.m_lblTotal.IsWindowVisible());
    EXPECT_LT(ZIndex(bar.m_dialUsage), ZIndex(bar.m_stcDialFrame));
    EXPECT_LT(ZIndex(bar.m_lblFree), ZIndex(bar.m_stcDialFrame));
    // The number of disks differs between machines, so the expected count comes from a list made
    // here and not from a constant.
    EXPECT_EQ(CDiskList().GetCount(), bar.m_diskMonitor.GetDiskList().GetCount());
    // The navigation buttons of the modes wait hidden for their behaviour.
    CWnd* pAdvanced = bar.GetDlgItem(4003);
    // Looked up by its id. It must exist although it is hidden, and the check guards the call
    // through the pointer below.
    ASSERT_NE(nullptr, pAdvanced);
    EXPECT_FALSE(pAdvanced->IsWindowVisible());
}

TEST_F(LayoutFixture, MediaBrowserBarStretchesItsListsDownTheBar) {
    CMediaBrowserBarBase bar;
    Make(bar, CMediaBrowserBarBase::IDD, 214, 500);
    EXPECT_EQ(CSize(214, 8), bar.GetSkinSize());
    ExpectSpots({{&bar.m_lblTitle, 30, 26, "title"}, {&bar.m_btnUp, 101, 26, "up"},
                 {&bar.m_btnDown, 101, 36, "down"}, {&bar.m_btnFolder, 119, 26, "dir"}});
    // The set-up gives the lists a fixed bottom at 252, although the bar is 500 high. The rule for
    // the height takes over at the first size change.
    EXPECT_EQ(CRect(30, 52, 140, 252), At(bar.m_lstPictures));
    EXPECT_EQ(CRect(174, 52, 190, 315), At(bar.m_scrList));   // fitted to the 16-wide track
    EXPECT_FALSE(bar.m_lstChannels.IsWindowVisible());
    Resize(bar, 214, 700);
    // The lists and the scroll bar end 30 above the bar's bottom, here at 670.
    const int b = 700 - 30;
    EXPECT_EQ(CRect(30, 52, 140, b), At(bar.m_lstVideos));
    // The channel list was hidden after the set-up, yet it is stretched with the others, so it has
    // the right size whenever it is shown.
    EXPECT_EQ(CRect(30, 52, 140, b), At(bar.m_lstChannels));
    EXPECT_EQ(CRect(174, 52, 190, b), At(bar.m_scrList));
}
