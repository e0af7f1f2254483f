// The picture and video lists in a real window: folders shown with their
// files, thumbnails of pictures and of videos (grabbed by the job thread in
// Wine graphs) read back from the image list, the thumbnail cache, drags out
// of the list, the wheel, and a stop while a grab hangs.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "KitTestUtil.h"
#include "MediaFileLists.h"
#include "MediaTestUtil.h"
#include "TestSupport.h"

using namespace mediatest;

namespace {

const int kListID = 4200;
const COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255), kWhite = RGB(255, 255, 255);

bool CopyFixture(const char* name, const std::string& to) { return CopyFileA(Fixture(name).c_str(), to.c_str(), FALSE); }

template <class TList>
struct ListFixture : ::testing::Test {
    kittest::ParentWindow parent{720, 420};
    TList list;
    std::string dir;

    void SetUp() override {
        HWND h = parent.AddChild(WC_LISTVIEWA, "", LVS_ICON | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_AUTOARRANGE, 10,
                                 10, 690, 380, kListID);
        ASSERT_TRUE(list.SetPlaceholderBitmap(480));
        ASSERT_TRUE(list.SetBackgroundBitmap(481));
        ASSERT_TRUE(list.SubclassWindow(h));
        dir = kavtest::MakeTempDir("media");
    }
    void TearDown() override { list.DestroyWindow(); }

    std::set<std::string> Texts() {
        std::set<std::string> s;
        for (int i = 0; i < list.GetItemCount(); i++) s.insert((LPCSTR)list.GetItemText(i, 0));
        return s;
    }
    int Find(const char* text) {
        for (int i = 0; i < list.GetItemCount(); i++)
            if (list.GetItemText(i, 0) == text) return i;
        return -1;
    }
    int ImageOf(int nItem) {
        LVITEMA item = {};
        item.mask = LVIF_IMAGE;
        item.iItem = nItem;
        list.GetItem(&item);
        return item.iImage;
    }
    // The item's image drawn on a white surface; a pixel of it.
    COLORREF ImagePixel(int nItem, int x, int y) {
        kittest::Surface s(90, 90, RGB(255, 255, 255));
        ImageList_Draw(list.GetImageList(LVSIL_NORMAL)->GetSafeHandle(), ImageOf(nItem), s.dc(), 0, 0, ILD_NORMAL);
        return s.Pixel(x, y);
    }
    // The picture inside a thumbnail's 4-pixel frame, at its quarters.
    void ExpectQuarters(int nItem) {
        EXPECT_TRUE(ColourNear(kRed, ImagePixel(nItem, 25, 25)));
        EXPECT_TRUE(ColourNear(kGreen, ImagePixel(nItem, 65, 25)));
        EXPECT_TRUE(ColourNear(kBlue, ImagePixel(nItem, 25, 65)));
        EXPECT_TRUE(ColourNear(kWhite, ImagePixel(nItem, 65, 65)));
    }
};

typedef ListFixture<CPictureFileList> PictureListTest;
// The grabs of these tests may take longer than a worker's 4.5 s on a busy
// machine; that budget has its own tests (ThumbnailJobTest), so here each
// worker may take a minute and a missing thumbnail is a real loss.
class CPatientVideoFileList : public CVideoFileList {
protected:
    CThumbnailJobThread* CreateThumbnailJobThread() override {
        CThumbnailJobThread* pThread = CVideoFileList::CreateThumbnailJobThread();
        if (pThread) pThread->SetWorkerSteps(400);
        return pThread;
    }

public:
    CThumbnailJobThread* JobThread() const { return m_pJobThread; }
};

typedef ListFixture<CPatientVideoFileList> VideoListTest;

}  // namespace

TEST_F(PictureListTest, FolderShowsItsPicturesWithThumbnails) {
    ASSERT_TRUE(CopyFixture("pic.jpg", dir + "a.JPG"));
    ASSERT_TRUE(kavtest::WriteWholeFile(dir + "b.txt", "text"));
    ASSERT_TRUE(CopyFixture("pic.bmp", dir + "c.bmp"));
    ASSERT_TRUE(CopyFixture("pic.gif", dir + "d.gif"));
    ASSERT_TRUE(list.ShowFolder(dir.c_str()));  // a trailing backslash is fine
    EXPECT_EQ(std::set<std::string>({"a", "c", "d"}), Texts());
    for (const char* name : {"a", "c", "d"}) {
        SCOPED_TRACE(name);
        int i = Find(name);
        ASSERT_GE(i, 0);
        EXPECT_GT(ImageOf(i), 0);
        ExpectQuarters(i);
        EXPECT_GE(list.FindItemByPath((dir + (name[0] == 'a' ? "a.JPG" : name[0] == 'c' ? "c.bmp" : "d.gif")).c_str()),
                  0);
    }
    // A folder that does not exist changes nothing.
    EXPECT_FALSE(list.ShowFolder((dir + "nothere").c_str()));
    EXPECT_EQ(3, list.GetItemCount());
    EXPECT_FALSE(list.AddFile((dir + "gone.bmp").c_str()));
    // Deleting the items lets the records go with them.
    list.DeleteAllItems();
    EXPECT_EQ(0, list.GetRecordCount());
    EXPECT_EQ(1, list.GetImageList(LVSIL_NORMAL)->GetImageCount());
}

TEST_F(PictureListTest, WheelMovesTheSelectionByWholeNotches) {
    for (int i = 0; i < 6; i++) ASSERT_TRUE(CopyFixture("pic.bmp", dir + std::to_string(i) + ".bmp"));
    ASSERT_TRUE(list.ShowFolder(dir.c_str()));
    ASSERT_EQ(6, list.GetItemCount());
    list.SelectItem(3);
    struct Case {
        short delta;
        int expected;
    } cases[] = {{119, 3}, {-240, 5}, {-120, 5}, {360, 2}, {-119, 2}, {1200, 0}};
    for (const Case& c : cases) {
        list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)c.delta), MAKELPARAM(100, 100));
        EXPECT_EQ(c.expected, list.GetFirstSelected()) << c.delta;
    }
}

// The user clicks a thumbnail, moves on with the wheel, then with the arrow
// keys: the keys go on from the item the wheel selected, not from the one
// clicked.
TEST_F(PictureListTest, ArrowKeysGoOnFromTheItemTheWheelSelected) {
    for (int i = 0; i < 6; i++) ASSERT_TRUE(CopyFixture("pic.bmp", dir + std::to_string(i) + ".bmp"));
    ASSERT_TRUE(list.ShowFolder(dir.c_str()));
    ASSERT_EQ(6, list.GetItemCount());
    CRect rcIcon;
    list.GetItemRect(1, &rcIcon, LVIR_ICON);
    kittest::Click(list.m_hWnd, rcIcon.CenterPoint().x, rcIcon.CenterPoint().y);
    kittest::Pump();
    ASSERT_EQ(1, list.GetFirstSelected());
    list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)-240), MAKELPARAM(100, 100));
    ASSERT_EQ(3, list.GetFirstSelected());
    list.SendMessage(WM_KEYDOWN, VK_LEFT, 0);
    list.SendMessage(WM_KEYUP, VK_LEFT, 0xC0000001);
    EXPECT_EQ(2, list.GetFirstSelected());
    EXPECT_EQ(2, list.GetNextItem(-1, LVNI_FOCUSED));
}

TEST_F(PictureListTest, SelectedItemTextIsWhiteOnBlack) {
    ASSERT_TRUE(CopyFixture("pic.bmp", dir + "one.bmp"));
    ASSERT_TRUE(CopyFixture("pic.bmp", dir + "two.bmp"));
    ASSERT_TRUE(list.ShowFolder(dir.c_str()));
    list.SelectItem(1);
    list.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    kittest::Pump(50);
    CRect rcLabel;
    list.GetItemRect(1, &rcLabel, LVIR_LABEL);
    int nBlack = 0, nWhite = 0;
    for (int x = rcLabel.left; x < rcLabel.right; x++) {
        for (int y = rcLabel.top; y < rcLabel.bottom; y++) {
            COLORREF c = kittest::WindowPixel(list.m_hWnd, x, y);
            nBlack += c == RGB(0, 0, 0);
            nWhite += c == RGB(255, 255, 255);
        }
    }
    EXPECT_GT(nBlack, rcLabel.Width() * rcLabel.Height() / 3);  // the background
    EXPECT_GT(nWhite, 3);                                       // the letters
    // The other item keeps the list's colours.
    list.GetItemRect(0, &rcLabel, LVIR_LABEL);
    EXPECT_EQ(RGB(104, 104, 110), kittest::WindowPixel(list.m_hWnd, rcLabel.left + 1, rcLabel.top + 1));
}

TEST_F(PictureListTest, DraggingAnItemFromItsIconTellsTheParent) {
    static_assert(sizeof(((SkinListDrop*)0)->hdr.hwndFrom) == sizeof(HWND), "the record keeps a whole handle");
    ASSERT_TRUE(CopyFixture("pic.bmp", dir + "one.bmp"));
    ASSERT_TRUE(CopyFixture("pic.jpg", dir + "two.jpg"));
    ASSERT_TRUE(list.ShowFolder(dir.c_str()));
    static SkinListDrop s_drop;
    static int s_nDrops;
    s_nDrops = 0;
    parent.onNotice = [](kittest::ParentWindow*, UINT msg, WPARAM, LPARAM lp) {
        if (msg == WM_THUMBNAIL_DROP) {
            s_drop = *(const SkinListDrop*)lp;
            s_nDrops++;
        }
    };
    int nItem = Find("two");
    list.SelectItem(nItem);
    CRect rcIcon, rcLabel, rcBounds;
    list.GetItemRect(nItem, &rcIcon, LVIR_ICON);
    list.GetItemRect(nItem, &rcLabel, LVIR_LABEL);
    list.GetItemRect(nItem, &rcBounds, LVIR_BOUNDS);
    const CPoint ptIcon = rcIcon.CenterPoint(), ptLabel = rcLabel.CenterPoint();
    ASSERT_FALSE(rcIcon.PtInRect(ptLabel));

    // The user's drag: the button goes down at `from`, the cursor goes on to
    // `via` (past the drag distance: there the list view tells of the drag)
    // and on out of the list, where the button comes up. The list tells of
    // the drag only when the cursor lay on the icon at `via`, and holds the
    // item where the cursor held it then.
    struct Row {
        const char* what;
        CPoint from, via;
        bool bDrags;
    } rows[] = {
        {"pressed on the label, moved along it", ptLabel, ptLabel + CPoint(15, 0), false},
        {"pressed on the icon, moved onto the label", ptIcon, ptLabel, false},
        {"pressed on the label, moved onto the icon", ptLabel, ptIcon, true},
        {"pressed on the icon, moved on it", ptIcon, ptIcon + CPoint(15, 5), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        s_nDrops = 0;
        list.SelectItem(nItem);
        ASSERT_TRUE(kittest::UserMouseMove(list.m_hWnd, row.from));
        ASSERT_TRUE(kittest::UserMouseButton(TRUE));
        ASSERT_TRUE(kittest::UserMouseMove(list.m_hWnd, row.via));
        EXPECT_EQ(row.bDrags, list.IsDragging() != FALSE);
        if (row.bDrags) {
            POINT ptHot = {};
            EXPECT_NE(nullptr, ImageList_GetDragImage(NULL, &ptHot));
            EXPECT_EQ(CPoint(row.via - rcBounds.TopLeft()), CPoint(ptHot));
            EXPECT_EQ(list.m_hWnd, ::GetCapture());
        }
        ASSERT_TRUE(kittest::UserMouseMove(list.m_hWnd, CPoint(rcBounds.left + 5, -5)));  // above the list
        ASSERT_TRUE(kittest::UserMouseButton(FALSE));
        EXPECT_FALSE(list.IsDragging());
        EXPECT_EQ(nullptr, ::GetCapture());
        EXPECT_EQ(nullptr, ImageList_GetDragImage(NULL, NULL));
        if (!row.bDrags) {
            EXPECT_EQ(0, s_nDrops);
            continue;
        }
        ASSERT_EQ(1, s_nDrops);
        EXPECT_EQ(list.m_hWnd, s_drop.hdr.hwndFrom);
        EXPECT_EQ((UINT_PTR)kListID, s_drop.hdr.idFrom);
        EXPECT_EQ(0u, s_drop.hdr.code);
        EXPECT_EQ(nItem, s_drop.iItem);
        EXPECT_EQ(0, s_drop.iSubItem);
        EXPECT_EQ(0u, s_drop.uNewState);
    }
}

// ------------------------------------------------------------------ videos

namespace {

// Runs this thread's messages until every item has left the placeholder.
template <class F>
bool PumpUntil(F done, double ms) {
    double end = kavtest::NowMs() + ms;
    while (!done() && kavtest::NowMs() < end) kittest::Pump(50);
    return done();
}

}  // namespace

TEST_F(VideoListTest, VideosGetThumbnailsOfTheirOwnFirstFrame) {
    ASSERT_TRUE(CopyFixture("quad.mpg", dir + "clip.MPG"));
    ASSERT_TRUE(CopyFixture("quad.avi", dir + "show.avi"));
    ASSERT_TRUE(kavtest::WriteWholeFile(dir + "notes.txt", "text"));
    // Names that agree up to their first dot.
    ASSERT_TRUE(CopyFixture("timed.mpg", dir + "a.p1.mpg"));
    ASSERT_TRUE(CopyFixture("green.mpg", dir + "a.p2.mpg"));
    // The cache is emptied before a folder is shown.
    std::string cache = (LPCSTR)list.GetThumbnailCacheFolder();
    ASSERT_TRUE(kavtest::WriteWholeFile(cache + "\\stale.bmp", "old"));

    ASSERT_TRUE(list.ShowFolder(dir.c_str()));
    EXPECT_FALSE(kavtest::FileExists(cache + "\\stale.bmp"));
    EXPECT_EQ(std::set<std::string>({"clip", "show", "a.p1", "a.p2"}), Texts());
    EXPECT_TRUE(list.HasThumbnailThread());
    for (int i = 0; i < list.GetItemCount(); i++) EXPECT_EQ(0, ImageOf(i));  // placeholders first
    ASSERT_TRUE(PumpUntil(
        [&] {
            for (int i = 0; i < list.GetItemCount(); i++)
                if (ImageOf(i) == 0) return false;
            return true;
        },
        90000));

    ExpectQuarters(Find("clip"));
    ExpectQuarters(Find("show"));
    EXPECT_TRUE(ColourNear(kRed, ImagePixel(Find("a.p1"), 45, 45)));
    EXPECT_TRUE(ColourNear(kGreen, ImagePixel(Find("a.p2"), 45, 45)));
    for (const char* name : {"clip.MPG", "show.avi", "a.p1.mpg", "a.p2.mpg"}) {
        EXPECT_TRUE(kavtest::FileExists(cache + "\\" + name + ".bmp")) << name;
        EXPECT_EQ(dir + name, std::string(list.GetItemPath(Find(std::string(name).substr(0, std::string(name).rfind('.')).c_str()))));
    }
    EXPECT_EQ("", std::string(list.GetItemPath(99)));
    EXPECT_FALSE(list.AddFile((dir + "clip.MPG").c_str()));
    EXPECT_FALSE(list.ShowFolder((dir + "nothere").c_str()));
}

// The media browser shows its folder again on every switch of lists: the
// second showing gets thumbnails too (the first job thread has ended).
TEST_F(VideoListTest, AFolderShownAgainGetsItsThumbnailsAgain) {
    ASSERT_TRUE(CopyFixture("green.mpg", dir + "g.mpg"));
    for (int round = 0; round < 2; round++) {
        ASSERT_TRUE(list.ShowFolder(dir.c_str()));
        ASSERT_EQ(0, ImageOf(0)) << round;
        EXPECT_TRUE(PumpUntil([&] { return ImageOf(0) != 0; }, 70000)) << round;
    }
    EXPECT_TRUE(ColourNear(kGreen, ImagePixel(0, 45, 45)));
}

TEST_F(VideoListTest, OnlyItsOwnCacheFolderIsEverEmptied) {
    struct Case {
        const char* folder;
        BOOL safe;
    } cases[] = {{"", FALSE},
                 {"C:", FALSE},
                 {"C:\\", FALSE},
                 {"\\", FALSE},
                 {"Vesk_Image_Tmp", FALSE},
                 {"\\Vesk_Image_Tmp", FALSE},
                 {"C:\\Windows", FALSE},
                 {"C:\\Vesk_Image_Tmp", TRUE},
                 {"C:\\Program\\vesk_image_tmp\\", TRUE},
                 {NULL, FALSE}};
    for (const Case& c : cases) EXPECT_EQ(c.safe, CVideoFileList::IsSafeCacheFolder(c.folder)) << c.folder;
    EXPECT_TRUE(CVideoFileList::IsSafeCacheFolder(list.GetThumbnailCacheFolder()));
}

// The start of a recording stops the thumbnails: the stop does not wait for
// a grab under way. The job thread, which waits for its hanging worker a
// while before it lets it go, still runs when the stop has returned.
TEST_F(VideoListTest, StoppingWhileAGrabHangsDoesNotWaitForIt) {
    HANDLE hHang = CreateEventA(NULL, TRUE, FALSE, "kav_media_test_hang");
    const std::string log = dir + "vendor.log";
    {
        EnvScope hang("KAV_ONESHOT_HANG_EVENT", "kav_media_test_hang");
        EnvScope vendorLog("KAV_VENDOR_LOG", log.c_str());
        ASSERT_TRUE(CopyFixture("quad.mpg", dir + "stuck.mpg"));
        ASSERT_TRUE(list.ShowFolder(dir.c_str()));
        // The worker waits in the graph.
        ASSERT_TRUE(PumpUntil([&] { return kavtest::ReadWholeFile(log).find("Hang") != std::string::npos; }, 30000));
        HANDLE hJobThread = NULL;
        ASSERT_TRUE(list.JobThread() != NULL);
        ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), list.JobThread()->GetThreadHandle(), GetCurrentProcess(),
                                    &hJobThread, SYNCHRONIZE, FALSE, 0));
        EXPECT_TRUE(list.StopThumbnailThread());
        EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(hJobThread, 0)) << "the stop waited for the job thread";
        EXPECT_FALSE(list.HasThumbnailThread());
        // The job thread lets its worker go and ends on its own.
        EXPECT_TRUE(PumpUntil([&] { return WaitForSingleObject(hJobThread, 0) == WAIT_OBJECT_0; }, 30000));
        EXPECT_EQ(1, ReapAbandonedWorkers()) << "the hanging worker";
        CloseHandle(hJobThread);
    }
    SetEvent(hHang);
    EXPECT_TRUE(PumpUntil([] { return ReapAbandonedWorkers() == 0; }, 20000));
    CloseHandle(hHang);
}
