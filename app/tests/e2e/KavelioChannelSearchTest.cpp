// The channel search as a user runs it on the default card, from a first
// start (no settings file, no channel file): the channel page (频道设置), its
// 搜台, the question answered, "搜台结束" answered; the page's list then holds
// the picture carriers the simulated card's band carries, each once, and
// the program's own fixed channel at 567250 kHz, which the end of every
// search adds when the search did not find it. First on the country a first
// start chooses (中国), by cable; then with 中国 chosen again in the country
// box after another country was applied, by antenna. A country whose table
// ChannelPoint.ini leaves empty searches nothing: only the fixed channel.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <set>
#include <string>
#include <vector>

#include "ProgramCopy.h"
#include "SimCaptureFamily.h"
#include "TestSupport.h"

using namespace kavapp;

namespace {

const int c_nDiskBar = 103, c_nChannelsButton = 4007;
const int c_nList = 2054, c_nScan = 2061, c_nCountry = 2064, c_nCable = 2068, c_nAntenna = 2069;
const int c_nApply = 4125, c_nCloseBox = 4135;
const UINT c_nChina = 86, c_nUsa = 1;
// The simulated card's band (the capture stand-in's default carriers, kHz).
const std::set<long> c_carriers = {49750,  57750,  65750,  77250,  85250,  168250,
                                   176250, 184250, 192250, 200250, 208250, 216250};
const long c_nFixedChannelKHz = 567250;

class KavelioChannelSearch : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ForgetIdleRecord();
        ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Orvanta Selmora Capture"));
        s_pCopy = new CProgramCopy("channel_search", false);
        s_hMain = s_pCopy->StartAndWait();
        ASSERT_TRUE(s_hMain != NULL);
    }
    static void TearDownTestSuite() {
        CloseCopy(s_pCopy);
        SelectSimCaptureFamily(NULL);
    }

    // The channel page of the settings, opened with 频道设置; NULL when it
    // does not show.
    // The program takes the settings buttons only once its first layout is
    // over (a busy machine's start can take seconds after the window shows):
    // clicked again, as a user would, until the page shows.
    static HWND OpenChannelPage() {
        HWND hPage = Page();
        HWND hButton = GetDlgItem(GetDlgItem(s_hMain, c_nDiskBar), c_nChannelsButton);
        for (const double dStart = kavtest::NowMs(); hPage == NULL && kavtest::NowMs() - dStart < 60000;) {
            if (!ClickControl(hButton)) return NULL;
            for (const double dClick = kavtest::NowMs(); (hPage = Page()) == NULL && kavtest::NowMs() - dClick < 3000;)
                kavtest::PumpMessages(100);
        }
        return hPage;
    }
    static HWND Page() {
        for (HWND hDialog : TopWindows(s_pCopy->ProcessId(), NULL, "#32770"))
            for (HWND h = GetWindow(hDialog, GW_CHILD); h != NULL; h = GetWindow(h, GW_HWNDNEXT))
                if (IsWindowVisible(h) && GetDlgItem(h, c_nList) != NULL && GetDlgItem(h, c_nScan) != NULL) return h;
        return NULL;
    }
    static UINT SelectedCountry(HWND hPage) {
        HWND hCombo = GetDlgItem(hPage, c_nCountry);
        const LRESULT n = SendMessageA(hCombo, CB_GETCURSEL, 0, 0);
        return n == CB_ERR ? 0 : (UINT)SendMessageA(hCombo, CB_GETITEMDATA, n, 0);
    }
    // A country chosen in the box, as the mouse leaves it, then applied.
    static void ChooseCountry(HWND hPage, UINT nCode) {
        HWND hCombo = GetDlgItem(hPage, c_nCountry);
        const int nCount = (int)SendMessageA(hCombo, CB_GETCOUNT, 0, 0);
        int nItem = -1;
        for (int i = 0; i < nCount; ++i)
            if ((UINT)SendMessageA(hCombo, CB_GETITEMDATA, i, 0) == nCode) nItem = i;
        ASSERT_GE(nItem, 0) << "no country " << nCode;
        SendMessageA(hCombo, CB_SETCURSEL, nItem, 0);
        SendMessageA(hPage, WM_COMMAND, MAKEWPARAM(c_nCountry, CBN_SELCHANGE), (LPARAM)hCombo);
        EXPECT_TRUE(WaitFor([&] { return SelectedCountry(hPage) == nCode; }, 5000)) << "the box keeps " << nCode;
        ASSERT_TRUE(ClickControl(GetDlgItem(GetAncestor(hPage, GA_ROOT), c_nApply))) << "应用";
        kavtest::PumpMessages(500);
    }
    // A click posted as the mouse gives it (what it opens is modal).
    static bool PostClick(HWND hControl) {
        if (!IsWindowVisible(hControl) || !IsWindowEnabled(hControl)) return false;
        PostMessageA(hControl, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
        PostMessageA(hControl, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
        return true;
    }
    // 搜台, the question answered, the end answered: the frequencies of the
    // page's list afterwards (each row's "频率").
    static std::vector<long> Search(HWND hPage) {
        std::vector<long> found;
        EXPECT_TRUE(PostClick(GetDlgItem(hPage, c_nScan))) << "搜台";
        HWND hAsk = WaitForDialogWithText(s_pCopy->ProcessId(), "是否开始搜台", 15000);
        EXPECT_TRUE(hAsk != NULL) << "the question";
        if (hAsk == NULL) return found;
        PostMessageA(hAsk, WM_COMMAND, IDOK, 0);
        const double dStart = kavtest::NowMs();
        HWND hDone = WaitForDialogWithText(s_pCopy->ProcessId(), "搜台结束", 300000);
        EXPECT_TRUE(hDone != NULL) << "no end of the search";
        if (hDone == NULL) return found;
        printf("the search took %.0f ms\n", kavtest::NowMs() - dStart);
        PostMessageA(hDone, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(WaitFor([&] { return !IsWindow(hDone); }, 10000));
        HWND hList = GetDlgItem(hPage, c_nList);
        EXPECT_TRUE(WaitFor([&] { return WindowText(GetDlgItem(hPage, c_nScan)) == "搜台"; }, 10000));
        // The list is filled once the end is answered; it never ends empty.
        EXPECT_TRUE(WaitFor([&] { return SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0) > 0; }, 10000)) << "no channel";
        kavtest::PumpMessages(500);
        const int nRows = (int)SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0);
        for (int i = 0; i < nRows; ++i) found.push_back(atol(ListViewCell(hList, i, 2).c_str()));
        return found;
    }
    static void ExpectTheBand(const std::vector<long>& found) {
        std::set<long> want = c_carriers;
        want.insert(c_nFixedChannelKHz);
        EXPECT_EQ(want, std::set<long>(found.begin(), found.end()));
        EXPECT_EQ(want.size(), found.size()) << "a channel listed twice";
    }

    static CProgramCopy* s_pCopy;
    static HWND s_hMain;
};

CProgramCopy* KavelioChannelSearch::s_pCopy = NULL;
HWND KavelioChannelSearch::s_hMain = NULL;

TEST_F(KavelioChannelSearch, TheFirstStartsCountryFindsTheBandsCarriers) {
    HWND hPage = OpenChannelPage();
    ASSERT_TRUE(hPage != NULL) << "the channel page";
    EXPECT_EQ(c_nChina, SelectedCountry(hPage)) << "the country of a first start";
    EXPECT_EQ(BST_CHECKED, (int)SendMessageA(GetDlgItem(hPage, c_nCable), BM_GETCHECK, 0, 0)) << "有线";
    ExpectTheBand(Search(hPage));
    kavtest::TakeScreenshot("channel_search_default");
}

TEST_F(KavelioChannelSearch, ChinaChosenAgainFindsTheBandsCarriers) {
    HWND hPage = OpenChannelPage();
    ASSERT_TRUE(hPage != NULL) << "the channel page";
    ChooseCountry(hPage, c_nUsa);
    ChooseCountry(hPage, c_nChina);
    ASSERT_TRUE(ClickControl(GetDlgItem(hPage, c_nAntenna), 4, 6)) << "无线";
    EXPECT_TRUE(WaitFor([&] { return SendMessageA(GetDlgItem(hPage, c_nAntenna), BM_GETCHECK, 0, 0) == BST_CHECKED; },
                        5000));
    ASSERT_TRUE(ClickControl(GetDlgItem(GetAncestor(hPage, GA_ROOT), c_nApply))) << "应用";
    kavtest::PumpMessages(500);
    ExpectTheBand(Search(hPage));
    kavtest::TakeScreenshot("channel_search_china");
    HWND hSettings = GetAncestor(hPage, GA_ROOT);
    SendMessageA(hSettings, WM_COMMAND, MAKEWPARAM(c_nCloseBox, STN_CLICKED), (LPARAM)GetDlgItem(hSettings, c_nCloseBox));
}

// A copy whose ChannelPoint.ini gives 中国 by cable a table of no channel.
class KavelioEmptyChannelTable : public KavelioChannelSearch {
protected:
    static void SetUpTestSuite() {
        ForgetIdleRecord();
        ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Orvanta Selmora Capture"));
        s_pCopy = new CProgramCopy("channel_search_empty", false);
        kavtest::WriteWholeFile(s_pCopy->Folder() + "ChannelPoint.ini", "[86,0,0,China]\r\n");
        s_hMain = s_pCopy->StartAndWait();
        ASSERT_TRUE(s_hMain != NULL);
    }
};

// The table is searched as it is, though empty: nothing is tuned, and the
// end leaves the fixed channel alone (no search of the whole band).
TEST_F(KavelioEmptyChannelTable, ACountryWithoutChannelsSearchesNothing) {
    HWND hPage = OpenChannelPage();
    ASSERT_TRUE(hPage != NULL) << "the channel page";
    EXPECT_EQ(c_nChina, SelectedCountry(hPage));
    EXPECT_EQ(BST_CHECKED, (int)SendMessageA(GetDlgItem(hPage, c_nCable), BM_GETCHECK, 0, 0)) << "有线";
    EXPECT_EQ(std::vector<long>{c_nFixedChannelKHz}, Search(hPage));
}

}  // namespace
