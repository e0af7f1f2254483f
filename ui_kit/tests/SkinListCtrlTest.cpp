// The thumbnail strip as the bars use it: a list view of a real parent,
// items with thumbnails, clicks, keys, the wheel, drags inside and out of
// the strip, the outside scroll slider, and the cells read back as drawn.
#include <gtest/gtest.h>
#include "SkinListCtrl.h"
#include "StaticSlider.h"
#include "KitTestUtil.h"

using namespace kittest;

namespace {
const int kListID = 4176, kSliderID = 4180;
const COLORREF kThumbColours[] = {RGB(200, 40, 40), RGB(40, 200, 40), RGB(40, 40, 200), RGB(200, 200, 40),
                                  RGB(40, 200, 200), RGB(200, 40, 200)};

// A solid thumbnail of the given size.
void MakeThumb(CBitmap& bm, COLORREF cr, int cx = 70, int cy = 70) {
    HDC screen = GetDC(NULL);
    bm.Attach(CreateCompatibleBitmap(screen, cx, cy));
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bm.m_hObject);
    HBRUSH br = CreateSolidBrush(cr);
    RECT rc = {0, 0, cx, cy};
    FillRect(dc, &rc, br);
    DeleteObject(br);
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(NULL, screen);
}

SkinListDrop g_lastDrop;
int g_nDrops = 0;
void RecordDrop(ParentWindow*, UINT msg, WPARAM, LPARAM lp) {
    if (msg != WM_SKINLIST_DROP) return;
    g_lastDrop = *(const SkinListDrop*)lp;
    ++g_nDrops;
}

struct ListFixture : ::testing::Test {
    ParentWindow parent{640, 300};
    CSkinListCtrl list;
    CStaticSlider slider;
    CBitmap thumbs[6];

    void SetUp() override {
        HWND hList = parent.AddChild(WC_LISTVIEWA, "", LVS_ALIGNLEFT | LVS_SINGLESEL | LVS_ICON | WS_TABSTOP, 10, 20,
                                     400, 50, kListID);
        HWND hSlider = parent.AddChild("STATIC", "", 0, 10, 160, 400, 10, kSliderID);
        ASSERT_TRUE(list.LoadItemBitmap(576));
        ASSERT_TRUE(list.SetPlaceholderBitmap(672));
        ASSERT_TRUE(list.SubclassWindow(hList));
        ASSERT_TRUE(slider.SubclassWindow(hSlider));
        slider.SetTrackBitmaps(596, 597);
        slider.SetThumbBitmaps(595);
        list.m_pScrollBar = &slider;
        // The bar lays the list out: its height follows the strip bitmap.
        list.SetWindowPos(NULL, 0, 0, 400, 60, SWP_NOMOVE | SWP_NOZORDER);
        for (int i = 0; i < 6; ++i) MakeThumb(thumbs[i], kThumbColours[i]);
        g_nDrops = 0;
        parent.onNotice = RecordDrop;
    }
    void TearDown() override {
        slider.UnsubclassWindow();
        list.DestroyWindow();
    }
    void AddItems(int n) {
        for (int i = 0; i < n; ++i) {
            CString s;
            s.Format("%02d:00", i);
            list.AddItem(&thumbs[i % 6], 100 + i, s);
        }
    }
    std::vector<int> Datas() {
        std::vector<int> v;
        for (int i = 0; i < list.GetRecordCount(); ++i) v.push_back(list.GetItemData(i));
        return v;
    }
    CRect IconRect(int i) {
        CRect rc;
        list.GetItemRect(i, &rc, LVIR_ICON);
        return rc;
    }
    CRect BoundsRect(int i) {
        CRect rc;
        list.GetItemRect(i, &rc, LVIR_BOUNDS);
        return rc;
    }
    // The user drags with the mouse: the button goes down at `from`, the
    // cursor moves to `via` (past the drag distance, where the list view
    // tells of the drag), then to `to`, where the button comes up. Whether
    // the drag began at `via` is returned, its hot spot (from the drag
    // image) in *pHotSpot.
    bool UserDrag(CPoint from, CPoint via, CPoint to, CPoint* pHotSpot = nullptr) {
        EXPECT_TRUE(UserMouseMove(list.m_hWnd, from));
        EXPECT_TRUE(UserMouseButton(TRUE));
        EXPECT_TRUE(UserMouseMove(list.m_hWnd, via));
        bool bDragging = list.IsDragging();
        if (bDragging) {
            EXPECT_EQ(list.m_hWnd, GetCapture());
            POINT ptImage = {}, ptHot = {};
            EXPECT_NE(nullptr, ImageList_GetDragImage(&ptImage, &ptHot));
            // The image is shown over the desktop where the cursor is.
            CPoint ptScreen = via;
            list.ClientToScreen(&ptScreen);
            EXPECT_EQ(ptScreen, CPoint(ptImage));
            if (pHotSpot) *pHotSpot = ptHot;
        }
        EXPECT_TRUE(UserMouseMove(list.m_hWnd, to));
        EXPECT_TRUE(UserMouseButton(FALSE));
        return bDragging;
    }
    // A drag taken at the middle of the item's icon.
    void Drag(int nItem, CPoint ptTo) {
        CPoint from = IconRect(nItem).CenterPoint();
        EXPECT_TRUE(UserDrag(from, from + CPoint(12, 2), ptTo));
    }
};
}  // namespace

TEST_F(ListFixture, SetUpMakesAnIconStripAsHighAsItsBitmap) {
    EXPECT_EQ(125, list.GetItemBitmapHeight());
    CRect rc;
    list.GetWindowRect(&rc);
    EXPECT_EQ(125, rc.Height());
    EXPECT_EQ(400, rc.Width());
    EXPECT_EQ(LVS_ICON, list.GetStyle() & LVS_TYPEMASK);
    EXPECT_TRUE(list.GetStyle() & LVS_AUTOARRANGE);
    EXPECT_FALSE(list.GetStyle() & (WS_HSCROLL | WS_VSCROLL));
    CImageList* pImages = list.GetImageList(LVSIL_NORMAL);
    ASSERT_NE(nullptr, pImages);
    EXPECT_EQ(1, pImages->GetImageCount());   // the placeholder
    int cx = 0, cy = 0;
    pImages->GetIconSize(&cx, &cy);
    EXPECT_EQ(70, cx);
    EXPECT_EQ(70, cy);
    list.FreeItemBitmap();
    EXPECT_EQ(0, list.GetItemBitmapHeight());
    EXPECT_FALSE(list.LoadItemBitmap(9999));
}

TEST_F(ListFixture, RecordsFollowTheItems) {
    EXPECT_EQ(0, list.AddItem(NULL, 7, "00:10"));
    EXPECT_EQ(1, list.AddItem(&thumbs[1], 8, "00:20"));
    EXPECT_EQ(2, list.GetItemCount());
    EXPECT_EQ(0, list.GetItemImage(0));   // placeholder
    EXPECT_EQ(1, list.GetItemImage(1));
    EXPECT_STREQ("00:20", list.GetItemText(1));
    EXPECT_EQ(1, list.FindItemByData(8));
    EXPECT_EQ(-1, list.FindItemByData(99));
    CImageList* pImages = list.GetImageList(LVSIL_NORMAL);
    // A thumbnail for the placeholder item leaves the shared placeholder alone.
    EXPECT_TRUE(list.SetItem(0, &thumbs[2], -1, ""));
    EXPECT_EQ(0, list.GetItemImage(0));
    EXPECT_EQ(2, pImages->GetImageCount());
    EXPECT_EQ(7, list.GetItemData(0));
    EXPECT_STREQ("00:10", list.GetItemText(0));
    EXPECT_TRUE(list.SetItem(1, &thumbs[3], 9, "00:30"));
    EXPECT_EQ(9, list.GetItemData(1));
    EXPECT_STREQ("00:30", list.GetItemText(1));
    EXPECT_EQ(2, pImages->GetImageCount());
    // Bad indexes.
    EXPECT_FALSE(list.SetItem(2, NULL, 1, "x"));
    EXPECT_FALSE(list.IsValidIndex(-1));
    EXPECT_EQ(-1, list.GetItemData(5));
    EXPECT_EQ(0, list.GetItemImage(5));
    EXPECT_STREQ("", list.GetItemText(-1));
    EXPECT_FALSE(list.IsItemSelected(7));
    EXPECT_FALSE(list.DeleteItem(2));
    list.DeleteAllItems();
    EXPECT_EQ(0, list.GetItemCount());
    EXPECT_EQ(0, list.GetRecordCount());
    EXPECT_EQ(1, pImages->GetImageCount());
}

TEST_F(ListFixture, MoveReordersRecordsAndView) {
    AddItems(5);
    EXPECT_TRUE(list.MoveItem(2, 9));
    EXPECT_EQ((std::vector<int>{100, 101, 103, 104, 102}), Datas());
    EXPECT_EQ(4, list.GetSelectedIndex());
    EXPECT_TRUE(list.MoveItem(4, 0));
    EXPECT_EQ((std::vector<int>{102, 100, 101, 103, 104}), Datas());
    EXPECT_EQ(0, list.GetSelectedIndex());
    // The view's items carry the records' images in the same order.
    for (int i = 0; i < 5; ++i) EXPECT_EQ((DWORD_PTR)list.GetItemImage(i), list.CListCtrl::GetItemData(i)) << i;
    EXPECT_FALSE(list.MoveItem(1, 1));
    EXPECT_FALSE(list.MoveItem(1, -1));
}

TEST_F(ListFixture, DeletingSelectsTheItemThatMovedIntoPlace) {
    AddItems(4);
    list.SelectItem(1);
    EXPECT_TRUE(list.DeleteItem(1));
    EXPECT_EQ((std::vector<int>{100, 102, 103}), Datas());
    EXPECT_EQ(1, list.GetSelectedIndex());
    EXPECT_EQ(102, list.GetItemData(list.GetSelectedIndex()));
    list.SelectItem(2);
    EXPECT_TRUE(list.DeleteItem(2));
    EXPECT_EQ(-1, list.GetSelectedIndex());
}

TEST_F(ListFixture, ClickKeysAndWheelMoveTheSelection) {
    AddItems(4);
    CPoint pt = IconRect(1).CenterPoint();
    Click(list.m_hWnd, pt.x, pt.y);
    Pump();
    EXPECT_TRUE(list.IsItemSelected(1));
    EXPECT_EQ(1, list.GetSelectedIndex());
    SendMessageA(list.m_hWnd, WM_KEYDOWN, VK_RIGHT, 0);
    SendMessageA(list.m_hWnd, WM_KEYUP, VK_RIGHT, 0xC0000001);
    EXPECT_EQ(2, list.GetSelectedIndex());
    SendMessageA(list.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    EXPECT_EQ(3, list.GetSelectedIndex());
    SendMessageA(list.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    EXPECT_EQ(3, list.GetSelectedIndex());   // kept at the last item
    SendMessageA(list.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, 2 * WHEEL_DELTA), 0);
    EXPECT_EQ(1, list.GetSelectedIndex());
    SendMessageA(list.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, 5 * WHEEL_DELTA), 0);
    EXPECT_EQ(0, list.GetSelectedIndex());
    EXPECT_EQ(list.m_hWnd, GetFocus());
}

TEST_F(ListFixture, WheelWithoutSelectionSelectsTheFirstItem) {
    AddItems(3);
    ASSERT_EQ(-1, list.GetSelectedIndex());
    SendMessageA(list.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    EXPECT_EQ(0, list.GetSelectedIndex());
}

TEST_F(ListFixture, SliderFollowsTheView) {
    AddItems(3);
    int nMin = -1, nMax = -1;
    slider.GetRange(nMin, nMax);
    EXPECT_EQ(0, nMin);
    EXPECT_EQ(1, nMax);
    EXPECT_EQ(0, slider.GetPos());
    // Make the view exactly 300 pixels wider than the client area.
    AddItems(5);
    CRect rcView;
    list.GetViewRect(&rcView);
    ASSERT_GT(rcView.Width(), 300);
    list.SetWindowPos(NULL, 0, 0, rcView.Width() - 300, 125, SWP_NOMOVE | SWP_NOZORDER);
    list.SyncScrollBar();
    slider.GetRange(nMin, nMax);
    EXPECT_EQ(300, nMax);
    EXPECT_EQ(0, slider.GetPos());
    // The owner moves the slider and scrolls the list to it.
    slider.SetPos(120);
    list.ScrollToScrollBar(TRUE);
    list.GetViewRect(&rcView);
    EXPECT_EQ(-120, rcView.left);
    list.SyncScrollBar();
    EXPECT_EQ(120, slider.GetPos());
    // A disabled slider does not scroll the list.
    slider.EnableWindow(FALSE);
    slider.SetPos(10);
    list.ScrollToScrollBar(FALSE);
    list.GetViewRect(&rcView);
    EXPECT_EQ(-120, rcView.left);
    // Keys scroll the view and bring the slider along.
    slider.EnableWindow(TRUE);
    list.SelectItem(0);
    SendMessageA(list.m_hWnd, WM_KEYDOWN, VK_END, 0);
    SendMessageA(list.m_hWnd, WM_KEYUP, VK_END, 0xC0000001);
    list.GetViewRect(&rcView);
    EXPECT_EQ(-rcView.left, slider.GetPos());
    EXPECT_EQ(300, slider.GetPos());
}

TEST_F(ListFixture, DragInsideTheStripReorders) {
    AddItems(4);
    // Item 0 dropped over item 3 takes its place.
    Drag(0, IconRect(3).CenterPoint());
    EXPECT_FALSE(list.IsDragging());
    EXPECT_EQ(nullptr, GetCapture());
    EXPECT_EQ((std::vector<int>{101, 102, 103, 100}), Datas());
    EXPECT_EQ(3, list.GetSelectedIndex());
    // Dropped back on itself: nothing changes.
    Drag(3, IconRect(3).CenterPoint() + CPoint(8, 0));
    EXPECT_EQ((std::vector<int>{101, 102, 103, 100}), Datas());
    // Past the last item, still inside the strip: it goes last.
    CRect rcLast = IconRect(3);
    ASSERT_LT(rcLast.right + 30, 400);
    Drag(1, CPoint(rcLast.right + 30, rcLast.top + 10));
    EXPECT_EQ((std::vector<int>{101, 103, 100, 102}), Datas());
    EXPECT_EQ(3, list.GetSelectedIndex());
    // To the strip's left edge: it goes first.
    Drag(2, CPoint(0, rcLast.top + 10));
    EXPECT_EQ((std::vector<int>{100, 101, 103, 102}), Datas());
    EXPECT_EQ(0, g_nDrops);
}

TEST_F(ListFixture, DragOutOfTheStripTellsTheParent) {
    AddItems(3);
    Drag(1, CPoint(60, 180));   // below the strip, inside the parent
    EXPECT_EQ(1, g_nDrops);
    EXPECT_EQ(list.m_hWnd, g_lastDrop.hdr.hwndFrom);
    EXPECT_EQ((UINT_PTR)kListID, g_lastDrop.hdr.idFrom);
    EXPECT_EQ(0u, g_lastDrop.hdr.code);
    EXPECT_EQ(1, g_lastDrop.iItem);
    EXPECT_EQ(0, g_lastDrop.iSubItem);
    bool bSeen = false;
    for (const Notice& n : parent.notices)
        if (n.message == WM_SKINLIST_DROP) bSeen = n.wParam == (WPARAM)kListID;
    EXPECT_TRUE(bSeen);
    EXPECT_EQ((std::vector<int>{100, 101, 102}), Datas());
    EXPECT_FALSE(list.IsDragging());
    EXPECT_EQ(nullptr, GetCapture());
}

// The list view tells of a drag once the cursor has gone the drag distance
// from where the button went down. The item goes with the cursor only when
// the cursor lies on the item's icon then, held where the cursor holds it.
TEST_F(ListFixture, ADragStartsOnlyWithTheCursorOnTheIcon) {
    AddItems(3);
    const CRect rcIcon = IconRect(1), rcBounds = BoundsRect(1);
    const CPoint centre = rcIcon.CenterPoint();
    const CPoint ptEmpty(IconRect(2).right + 40, centre.y);  // the strip beyond the last item
    ASSERT_LT(ptEmpty.x, 400);
    // The items have no list-view text: a press on an item is a press on
    // its icon. Its bounds reach beyond the icon.
    const CPoint ptEdge(rcIcon.right - 2, centre.y), ptBeside(rcIcon.right + 6, centre.y);
    ASSERT_TRUE(rcBounds.PtInRect(ptBeside));
    ASSERT_FALSE(rcIcon.PtInRect(ptBeside));
    struct Row {
        const char* what;
        CPoint from, via;
        bool bDrags;
    } rows[] = {
        {"pressed on the icon, moved on it", centre, centre + CPoint(12, 2), true},
        {"pressed at the icon's edge, moved on into it", ptEdge, centre, true},
        {"pressed on the icon, moved beside it within the item", ptEdge, ptBeside, false},
        {"pressed on the icon, moved off the item", centre, ptEmpty, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        list.SelectItem(0);
        CPoint ptHot(-1, -1);
        // Released where it was taken: over the item itself, nothing moves.
        EXPECT_EQ(row.bDrags, UserDrag(row.from, row.via, row.via, &ptHot));
        if (row.bDrags) {
            EXPECT_EQ(CPoint(row.via - rcBounds.TopLeft()), ptHot);
        }
        EXPECT_FALSE(list.IsDragging());
        EXPECT_EQ(nullptr, GetCapture());
        EXPECT_EQ(nullptr, ImageList_GetDragImage(NULL, NULL));
        EXPECT_EQ((std::vector<int>{100, 101, 102}), Datas());
        if (row.bDrags) {
            EXPECT_EQ(1, list.GetSelectedIndex());
        }
    }
    EXPECT_EQ(0, g_nDrops);
}

TEST_F(ListFixture, CellsTextsAndThumbnailsAsDrawn) {
    AddItems(3);
    list.SelectItem(1);
    RedrawWindow(list.m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    Pump();
    const int m = list.m_nTopMargin;
    CRect r0 = IconRect(0), r1 = IconRect(1);
    // Grey cell of an unselected item and yellow cell with a red frame of the
    // selected one, under the thumbnail, where the label goes.
    EXPECT_EQ(RGB(100, 100, 100), WindowPixel(list.m_hWnd, r0.left + 2, r0.bottom + m + 3));
    EXPECT_EQ(RGB(255, 255, 0), WindowPixel(list.m_hWnd, r1.left + 2, r1.bottom + m + 3));
    EXPECT_EQ(RGB(255, 0, 0), WindowPixel(list.m_hWnd, r1.left, r1.bottom + m + 6));
    EXPECT_EQ(RGB(255, 0, 0), WindowPixel(list.m_hWnd, r1.left + 30, r1.bottom + m + 12));
    EXPECT_EQ(RGB(100, 100, 100), WindowPixel(list.m_hWnd, r0.left + 30, r0.bottom + m + 12));
    // The thumbnail in the middle of the icon.
    CPoint c0 = r0.CenterPoint();
    EXPECT_EQ(kThumbColours[0], WindowPixel(list.m_hWnd, c0.x, c0.y + m));
    // The text: some white (shadowed) pixels in the unselected label row, red in the selected one.
    auto count = [&](const CRect& r, COLORREF cr) {
        int n = 0;
        for (int y = r.bottom + m; y < r.bottom + m + 13; ++y)
            for (int x = r.left; x < r.right; ++x) n += WindowPixel(list.m_hWnd, x, y) == cr;
        return n;
    };
    EXPECT_GT(count(r0, RGB(255, 255, 255)), 5);
    EXPECT_GT(count(r1, RGB(255, 0, 0)), 5);
    // The top margin and the space after the items show the strip bitmap,
    // laid out from the view's origin.
    CRect rcView;
    list.GetViewRect(&rcView);
    for (CPoint p : {CPoint(5, 3), CPoint(380, 60)}) {
        int bx = ((p.x - rcView.left) % 90 + 90) % 90, by = ((p.y - rcView.top) % 125 + 125) % 125;
        EXPECT_EQ(BitmapPixel(576, bx, by), WindowPixel(list.m_hWnd, p.x, p.y)) << p.x << "," << p.y;
    }
}

TEST_F(ListFixture, LargerPlaceholderIsScaledToTheThumbnailSize) {
    list.AddItem(NULL, 1, "a");
    RedrawWindow(list.m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    Pump();
    // The placeholder (80 x 80) is shown whole: its frame's centre pixel is
    // the play mark's colour at the scaled position.
    CImageList* pImages = list.GetImageList(LVSIL_NORMAL);
    IMAGEINFO info;
    ASSERT_TRUE(pImages->GetImageInfo(0, &info));
    EXPECT_EQ(70, info.rcImage.right - info.rcImage.left);
    CPoint c = IconRect(0).CenterPoint();
    EXPECT_EQ(BitmapPixel(672, 40, 40), WindowPixel(list.m_hWnd, c.x, c.y + list.m_nTopMargin));
}

TEST_F(ListFixture, NewThumbnailAndPlaceholderShowAtOnce) {
    list.AddItem(&thumbs[0], 1, "a");
    list.AddItem(NULL, 2, "b");
    ASSERT_TRUE(list.SetItem(0, &thumbs[2], -1, ""));
    // Another placeholder replaces image 0 of the list that exists already.
    ASSERT_TRUE(list.SetPlaceholderBitmap(243));
    EXPECT_FALSE(list.SetPlaceholderBitmap(9999));
    list.Redraw();
    list.UpdateWindow();
    Pump();
    const int m = list.m_nTopMargin;
    CPoint c0 = IconRect(0).CenterPoint(), c1 = IconRect(1).CenterPoint();
    EXPECT_EQ(kThumbColours[2], WindowPixel(list.m_hWnd, c0.x, c0.y + m));
    EXPECT_EQ(BitmapPixel(243, 16, 16), WindowPixel(list.m_hWnd, c1.x, c1.y + m));
    EXPECT_EQ(2, list.GetImageList(LVSIL_NORMAL)->GetImageCount());
}
