// The check-list combo box: joined text, toggling in the dropped-down list.
#include <gtest/gtest.h>
#include "CheckListCombo.h"
#include "KitTestUtil.h"

using namespace kittest;

namespace {
// Sets the user's list separator for the test, restores it afterwards.
struct ListSeparator {
    // The separator belongs to the user's settings, not to this process, so the old one is read
    // into m_old before it is overwritten.
    explicit ListSeparator(const char* psz) {
        GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SLIST, m_old, sizeof(m_old));
        SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SLIST, psz);
    }
    // Running from the destructor, this puts the separator back even when an ASSERT leaves the
    // test early.
    ~ListSeparator() { SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SLIST, m_old); }
    char m_old[8];
};

struct ComboFixture : ::testing::Test {
    // parent is declared first, so combo is destroyed before the window that holds its control.
    ParentWindow parent;
    CCheckListComboBox combo;
    void SetUp() override {
        HWND h = parent.AddChild("COMBOBOX", "",
                                 CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL, 20, 20, 160,
                                 200, 4100);
        ASSERT_TRUE(combo.SubclassWindow(h));
        for (const char* p : {"A", "B", "C"}) combo.SendMessage(CB_ADDSTRING, 0, (LPARAM)p);
    }
    int SelChanges() const {
        int n = 0;
        // Each chain of comparisons yields 0 or 1; matching both the ID and the window handle
        // keeps other controls' commands out of the count.
        for (const Notice& no : parent.notices)
            n += no.message == WM_COMMAND && no.wParam == MAKEWPARAM(4100, CBN_SELCHANGE) &&
                 no.lParam == (LPARAM)combo.m_hWnd;
        return n;
    }
};
}  // namespace

TEST_F(ComboFixture, TextIsTheCheckedItemsJoined) {
    ListSeparator sep(",");
    char buf[32];
    EXPECT_EQ(0, GetWindowTextA(combo.m_hWnd, buf, sizeof(buf)));
    EXPECT_STREQ("", buf);
    combo.SetItemChecked(0, TRUE);
    combo.SetItemChecked(2, TRUE);
    EXPECT_TRUE(combo.IsItemChecked(2));
    EXPECT_FALSE(combo.IsItemChecked(1));
    // "A", the separator, a space and "C" make 4 characters; the unchecked B adds neither text nor
    // separator.
    EXPECT_EQ(4, GetWindowTextLengthA(combo.m_hWnd));
    GetWindowTextA(combo.m_hWnd, buf, sizeof(buf));
    EXPECT_STREQ("A, C", buf);
    // Room for two characters and the terminating null, so the text is cut to "A," while the
    // return value stays 4.
    char small[3];
    EXPECT_EQ(4, (int)combo.SendMessage(WM_GETTEXT, sizeof(small), (LPARAM)small));   // full length
    EXPECT_STREQ("A,", small);
    EXPECT_EQ(CB_ERR, combo.SetItemChecked(7, TRUE));
    combo.SetAllChecked(FALSE);
    GetWindowTextA(combo.m_hWnd, buf, sizeof(buf));
    EXPECT_STREQ("", buf);
}

TEST_F(ComboFixture, ClickInTheDroppedListTogglesAndKeepsItOpen) {
    combo.SendMessage(WM_COMMAND, 0, 0);   // nothing for the combo itself
    // The list drops down as the user opens it; the parent hears CBN_DROPDOWN.
    combo.SendMessage(CB_SHOWDROPDOWN, TRUE);
    Pump();
    LRESULT lResult;
    // ParentWindow records WM_COMMAND but does not reflect it, so the test hands CBN_DROPDOWN to
    // the combo itself.
    combo.OnChildNotify(WM_COMMAND, MAKEWPARAM(4100, CBN_DROPDOWN), (LPARAM)combo.m_hWnd, &lResult);
    HWND hList = combo.GetListWindow();
    ASSERT_NE(nullptr, hList);
    int nHeight = (int)SendMessageA(hList, LB_GETITEMHEIGHT, 0, 0);
    ASSERT_GT(nHeight, 0);
    // One and a half row heights down is the middle of row 1: with 16-pixel rows y is 24, inside
    // 16 to 31.
    SendMessageA(hList, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, nHeight + nHeight / 2));
    SendMessageA(hList, WM_LBUTTONUP, 0, MAKELPARAM(30, nHeight + nHeight / 2));
    EXPECT_TRUE(combo.IsItemChecked(1));
    EXPECT_EQ(1, SelChanges());
    EXPECT_TRUE(combo.SendMessage(CB_GETDROPPEDSTATE));
    EXPECT_EQ(-1, (int)SendMessageA(hList, LB_GETCURSEL, 0, 0));
    SendMessageA(hList, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, nHeight + nHeight / 2));
    SendMessageA(hList, WM_LBUTTONUP, 0, MAKELPARAM(30, nHeight + nHeight / 2));
    EXPECT_FALSE(combo.IsItemChecked(1));
    // The count is 2 because notices still holds the first click's notification.
    EXPECT_EQ(2, SelChanges());
    combo.SendMessage(CB_SHOWDROPDOWN, FALSE);
}
