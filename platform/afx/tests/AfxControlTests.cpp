// Common-control wrappers with real controls, and the file dialog's filter.
#include <gtest/gtest.h>

#include "AfxCmn.h"
#include "AfxDlgs.h"
#include "AfxTestUtil.h"

namespace {
const UINT IDC_LIST = 601;
const UINT IDC_SLIDER = 602;
const UINT IDC_DATE = 603;

// A list that counts its own selections, so a test can tell whether a notification reached the
// control or its parent.
class CPickList : public CListCtrl {
public:
    int m_nChanged = 0;
    int m_nLastItem = -1;

protected:
    afx_msg void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult) {
        NMLISTVIEW* p = (NMLISTVIEW*)pNMHDR;
        // The same code also reports changes that select nothing, such as losing the selection;
        // those leave both members alone.
        if (p->uNewState & LVIS_SELECTED) {
            ++m_nChanged;
            m_nLastItem = p->iItem;
        }
        *pResult = 0;
    }
    DECLARE_MESSAGE_MAP()
};

// The parent window receives WM_NOTIFY first; the reflected entry lets the control take it before
// the parent's own ON_NOTIFY entry is tried.
BEGIN_MESSAGE_MAP(CPickList, CListCtrl)
    ON_NOTIFY_REFLECT(LVN_ITEMCHANGED, OnItemChanged)
END_MESSAGE_MAP()

class CHostWnd : public CWnd {
public:
    int m_nParentChanged = 0;
    int m_nScrolls = 0;
    CWnd* m_pScrollFrom = nullptr;

    // Without WS_VISIBLE the popup stays hidden, yet it is a real parent that receives its
    // children's notifications.
    BOOL CreateHost() { return CreateEx(0, NULL, "控件", WS_POPUP, 0, 0, 400, 300, NULL, NULL); }

protected:
    afx_msg void OnListChanged(NMHDR*, LRESULT*) { ++m_nParentChanged; }
    afx_msg void OnHScroll(UINT, UINT, CScrollBar* pScrollBar) {
        ++m_nScrolls;
        // The sender may be a slider rather than a scroll bar, so the pointer is kept as a CWnd*
        // and only its address is compared.
        m_pScrollFrom = (CWnd*)pScrollBar;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CHostWnd, CWnd)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_LIST, OnListChanged)
    ON_WM_HSCROLL()
END_MESSAGE_MAP()
}  // namespace

TEST(CommonControlTest, ListControlItemsAndReflectedNotifications) {
    CHostWnd host;
    ASSERT_TRUE(host.CreateHost());
    // Declared after the host, so it is destroyed before its parent's object; the other tests keep
    // this order too.
    CPickList list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &host, IDC_LIST));
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    EXPECT_EQ(0, list.InsertColumn(0, "名称", LVCFMT_LEFT, 120));
    EXPECT_EQ(1, list.InsertColumn(1, "频道", LVCFMT_LEFT, 80));
    EXPECT_EQ(0, list.InsertItem(0, "新闻联播"));
    EXPECT_EQ(1, list.InsertItem(1, "天气预报"));
    EXPECT_TRUE(list.SetItemText(1, 1, "一套"));
    EXPECT_TRUE(list.SetItemData(1, 0x1234));
    EXPECT_STREQ("天气预报", (LPCSTR)list.GetItemText(1, 0));
    EXPECT_STREQ("一套", (LPCSTR)list.GetItemText(1, 1));
    EXPECT_EQ(0x1234u, list.GetItemData(1));
    EXPECT_EQ(2, list.GetItemCount());

    // The control sends its notification during this call, so the counters can be checked at once
    // without pumping messages.
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(1, list.m_nChanged);
    EXPECT_EQ(1, list.m_nLastItem);
    EXPECT_EQ(0, host.m_nParentChanged);  // handled by the control itself
    POSITION pos = list.GetFirstSelectedItemPosition();
    ASSERT_NE((POSITION)NULL, pos);
    EXPECT_EQ(1, list.GetNextSelectedItem(pos));
    // The call above moved pos past the only selected item, which leaves it NULL.
    EXPECT_EQ((POSITION)NULL, pos);
}

TEST(CommonControlTest, SliderScrollReachesParentWithTheControlObject) {
    CHostWnd host;
    ASSERT_TRUE(host.CreateHost());
    CSliderCtrl slider;
    ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE | TBS_HORZ, CRect(0, 0, 200, 30), &host, IDC_SLIDER));
    slider.SetRange(0, 100);
    slider.SetPos(40);
    EXPECT_EQ(40, slider.GetPos());
    // Sent straight to the control, so neither focus nor a message loop is needed; one arrow step
    // takes 40 to 41.
    slider.SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(41, slider.GetPos());
    EXPECT_GE(host.m_nScrolls, 1);
    // The handle in the message must map back to the permanent object; a temporary wrapper would
    // have another address.
    EXPECT_EQ(&slider, host.m_pScrollFrom);
}

TEST(CommonControlTest, DateTimeAndImageListAndToolTip) {
    CHostWnd host;
    ASSERT_TRUE(host.CreateHost());
    CDateTimeCtrl date;
    ASSERT_TRUE(date.Create(WS_CHILD | WS_VISIBLE | DTS_SHORTDATEFORMAT, CRect(0, 0, 150, 24), &host, IDC_DATE));
    // The single quotes make the characters between them literal text in the date format.
    EXPECT_TRUE(date.SetFormat("yyyy'年'MM'月'dd'日'"));
    CTime t(2025, 6, 1, 8, 30, 0);
    EXPECT_TRUE(date.SetTime(&t));
    CTime got;
    EXPECT_EQ((DWORD)GDT_VALID, date.GetTime(got));
    EXPECT_EQ(2025, got.GetYear());
    EXPECT_EQ(6, got.GetMonth());
    EXPECT_EQ(1, got.GetDay());

    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 4));
    CClientDC screen(NULL);
    CDC mem;
    mem.CreateCompatibleDC(&screen);
    CBitmap bmp;
    // Made compatible with the screen, because a fresh memory DC holds a monochrome bitmap and
    // would lose the colours.
    bmp.CreateCompatibleBitmap(&screen, 16, 16);
    CBitmap* pOld = mem.SelectObject(&bmp);
    mem.FillSolidRect(0, 0, 16, 16, RGB(0, 0, 200));
    mem.FillSolidRect(0, 0, 4, 4, RGB(255, 0, 255));  // the mask colour
    // The bitmap must be out of the DC before the image list can read it.
    mem.SelectObject(pOld);
    EXPECT_EQ(0, images.Add(&bmp, RGB(255, 0, 255)));
    EXPECT_EQ(1, images.GetImageCount());
    CBitmap target;
    target.CreateCompatibleBitmap(&screen, 16, 16);
    pOld = mem.SelectObject(&target);
    mem.FillSolidRect(0, 0, 16, 16, RGB(0, 255, 0));
    EXPECT_TRUE(images.Draw(&mem, 0, CPoint(0, 0), ILD_TRANSPARENT));
    // (10, 10) lies outside the 4 by 4 masked corner and shows the image; (1, 1) lies inside it
    // and keeps the green background.
    EXPECT_EQ(RGB(0, 0, 200), mem.GetPixel(10, 10));
    EXPECT_EQ(RGB(0, 255, 0), mem.GetPixel(1, 1));  // masked out
    // target is destroyed before mem, and a bitmap still selected into a DC cannot be deleted.
    mem.SelectObject(pOld);

    CButton button;
    ASSERT_TRUE(button.Create("按钮", WS_CHILD | WS_VISIBLE, CRect(0, 40, 80, 70), &host, 700));
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&host));
    EXPECT_TRUE(tip.AddTool(&button, "录制节目"));
    EXPECT_EQ(1, tip.GetToolCount());
    CString text;
    tip.GetText(text, &button);
    EXPECT_STREQ("录制节目", (LPCSTR)text);
    tip.UpdateTipText("停止", &button);
    tip.GetText(text, &button);
    EXPECT_STREQ("停止", (LPCSTR)text);
}

TEST(FileDialogTest, FilterSeparatorsAndNameParts) {
    // "億" is 83 7C: its trail byte is '|' and must stay.
    CFileDialog dlg(FALSE, "mpg", "C:\\视频\\节目.mpg", OFN_OVERWRITEPROMPT, "億视频 (*.mpg)|*.mpg|所有文件|*.*||");
    const CString& filter = dlg.GetFilterText();
    const char expected[] = "億视频 (*.mpg)\0*.mpg\0所有文件\0*.*\0";
    // Five separators go in, but the length counts four NULs; the string's own terminator is the
    // fifth and closes the list with a double NUL. sizeof includes that terminator, hence the + 1.
    ASSERT_EQ((int)sizeof(expected), filter.GetLength() + 1);
    // Compared as bytes, since a string comparison would stop at the first embedded NUL.
    EXPECT_EQ(0, memcmp(expected, (LPCSTR)filter, sizeof(expected)));
    EXPECT_STREQ("C:\\视频\\节目.mpg", (LPCSTR)dlg.GetPathName());
    EXPECT_STREQ("节目.mpg", (LPCSTR)dlg.GetFileName());
    EXPECT_STREQ("mpg", (LPCSTR)dlg.GetFileExt());
    EXPECT_STREQ("节目", (LPCSTR)dlg.GetFileTitle());
    // The dialog is never shown, so these parts all come from the initial path; the folder has no
    // trailing backslash.
    EXPECT_STREQ("C:\\视频", (LPCSTR)dlg.GetFolderPath());
}
