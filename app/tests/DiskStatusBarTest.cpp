// The disk status bar made from the program's template and skin: the
// buttons of each frame mode (with and without a tuner), their captions and
// places, and the record disk's texts and usage dial.
#include <gtest/gtest.h>

#include <windows.h>

#include <set>

#include "BaseMainFrame.h"
#include "DiskStatusBar.h"
#include "KitTestUtil.h"
#include "resource.h"

namespace {

class DiskStatusBarTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_pParent = new kittest::ParentWindow(400, 620); }
    static void TearDownTestSuite() {
        delete s_pParent;
        s_pParent = NULL;
    }
    void SetUp() override {
        ASSERT_TRUE(m_bar.Create(CWnd::FromHandle(s_pParent->hwnd()), CDiskStatusBar::IDD, WS_VISIBLE,
                                 CDiskStatusBar::IDD));
        m_bar.SetWindowPos(NULL, 0, 0, 214, 600, SWP_NOZORDER);
        m_bar.UpdateData(FALSE);
        m_bar.InitBar();
        kittest::Pump();
    }
    static CString Str(UINT nID) {
        CString s;
        s.LoadString(nID);
        return s;
    }
    std::set<int> ShownButtons() {
        std::set<int> shown;
        for (int nID = IDC_NAV_VIDEO; nID <= IDC_NAV_BURN; ++nID) {
            CSkinCaptionButton* pButton = m_bar.Button(nID);
            if (pButton != NULL && (pButton->GetStyle() & WS_VISIBLE)) shown.insert(nID);
        }
        return shown;
    }
    // The disk entry the texts are taken from, with the sizes given.
    CDiskInfo* Disk(const char* pszRoot, int nTotalMB, int nFreeMB) {
        CDiskInfo* pDisk = m_bar.m_diskMonitor.GetDiskList().GetAt(0);
        if (pDisk == NULL) return NULL;
        pDisk->m_strRoot = pszRoot;
        pDisk->m_nTotalMB = nTotalMB;
        pDisk->m_nFreeMB = nFreeMB;
        return pDisk;
    }
    CString FreeText() { return m_bar.m_lblFree.GetText(); }
    CString TotalText() { return m_bar.m_lblTotal.GetText(); }
    CString FreeTextOf(const char* pszRoot, int nMB) {
        CString s;
        s.Format("%s %s %d M", pszRoot, (LPCSTR)Str(35007), nMB);
        return s;
    }
    CString TotalTextOf(int nMB) {
        CString s;
        s.Format("%s %d M", (LPCSTR)Str(35054), nMB);
        return s;
    }

    static kittest::ParentWindow* s_pParent;
    CDiskStatusBar m_bar;
};
kittest::ParentWindow* DiskStatusBarTest::s_pParent = NULL;

}  // namespace

// Capture mode shows the page buttons ("TV" only with a tuner), edit mode
// the create, burn, redo and undo buttons, disc mode the burn-settings,
// erase and burn buttons; "Video" never shows.
TEST_F(DiskStatusBarTest, ShowsTheButtonsOfTheFramesMode) {
    const std::set<int> capture = {IDC_NAV_ADVANCED, IDC_NAV_RECORD_FORMAT, IDC_NAV_SCHEDULE, IDC_NAV_DISK_POLICY};
    std::set<int> captureTv = capture;
    captureTv.insert(IDC_NAV_CHANNELS);
    const std::set<int> edit = {IDC_NAV_CREATE_FILE, IDC_NAV_BURN_TO_DISC, IDC_NAV_REDO, IDC_NAV_UNDO};
    const std::set<int> disc = {IDC_NAV_BURN_SETTINGS, IDC_NAV_ERASE, IDC_NAV_BURN};
    const struct {
        int nMode;
        BOOL bTuner;
        const std::set<int>* pShown;
    } cases[] = {{FrameMode_Capture, FALSE, &capture}, {FrameMode_Capture, TRUE, &captureTv},
                 {FrameMode_Edit, FALSE, &edit},       {FrameMode_Edit, TRUE, &edit},
                 {FrameMode_Disc, FALSE, &disc},       {FrameMode_Disc, TRUE, &disc},
                 {FrameMode_Capture, TRUE, &captureTv}};
    CBaseMainFrame frame;
    for (const auto& c : cases) {
        frame.m_nFrameMode = c.nMode;
        frame.m_bHasTuner = c.bTuner;
        m_bar.ShowButtonsForMode(&frame);
        EXPECT_EQ(*c.pShown, ShownButtons()) << "mode " << c.nMode << " tuner " << c.bTuner;
        EXPECT_FALSE(m_bar.Button(IDC_NAV_VIDEO)->GetStyle() & WS_VISIBLE);
    }
    // Without a frame (the parent is none) nothing changes.
    m_bar.ShowButtonsForMode(NULL);
    EXPECT_EQ(captureTv, ShownButtons());
}

// Captions from the string table, the "Capture" caption in black, each
// button at its place with its normal bitmap's size.
TEST_F(DiskStatusBarTest, ButtonsCarryTheirCaptionsAtTheirPlaces) {
    const struct {
        int nID;
        UINT nCaption;
        int x, y;
    } buttons[] = {{IDC_NAV_ADVANCED, 35003, 47, 31},     {IDC_NAV_RECORD_FORMAT, 35004, 47, 81},
                   {IDC_NAV_SCHEDULE, 35006, 47, 131},    {IDC_NAV_DISK_POLICY, 35070, 47, 181},
                   {IDC_NAV_CHANNELS, 35005, 47, 231},    {IDC_NAV_CREATE_FILE, 35098, 47, 31},
                   {IDC_NAV_BURN_TO_DISC, 35099, 47, 81}, {IDC_NAV_REDO, 35100, 47, 131},
                   {IDC_NAV_UNDO, 35101, 47, 181},        {IDC_NAV_BURN_SETTINGS, 35102, 47, 31},
                   {IDC_NAV_ERASE, 35103, 47, 81},        {IDC_NAV_BURN, 35105, 47, 131}};
    for (const auto& b : buttons) {
        CSkinCaptionButton* pButton = m_bar.Button(b.nID);
        ASSERT_TRUE(pButton != NULL && pButton->m_hWnd != NULL) << b.nID;
        CString strCaption = Str(b.nCaption);
        EXPECT_FALSE(strCaption.IsEmpty()) << b.nCaption;
        CString strText;
        pButton->GetWindowText(strText);
        EXPECT_EQ(strCaption, strText) << b.nID;
        CRect rc;
        pButton->GetWindowRect(&rc);
        m_bar.ScreenToClient(&rc);
        EXPECT_EQ(CPoint(b.x, b.y), rc.TopLeft()) << b.nID;
        EXPECT_EQ(CSize(120, 32), rc.Size()) << b.nID;
        EXPECT_EQ(b.nID == IDC_NAV_SCHEDULE ? RGB(0, 0, 0) : ::GetSysColor(COLOR_WINDOWTEXT), pButton->m_crText);
    }
}

// The first show takes the disk's own free space; later ones the frame's
// measured figure when there is one; a disk a quarter free shows 75.
TEST_F(DiskStatusBarTest, DiskTextsAndDial) {
    ASSERT_TRUE(Disk("E:\\", 400, 100) != NULL);
    int nMeasured = 300;
    m_bar.m_pMeasuredFreeMB = &nMeasured;
    m_bar.ShowDiskInfo(0);
    EXPECT_EQ(FreeTextOf("E:\\", 100), FreeText()) << "the first show: the disk's own figure";
    EXPECT_EQ(TotalTextOf(400), TotalText());
    EXPECT_EQ(75, m_bar.m_dialUsage.GetPos());

    m_bar.ShowDiskInfo(0);
    EXPECT_EQ(FreeTextOf("E:\\", 300), FreeText()) << "later: the frame's measured figure";
    EXPECT_EQ(25, m_bar.m_dialUsage.GetPos());
    nMeasured = 0;
    m_bar.ShowDiskInfo(0);
    EXPECT_EQ(FreeTextOf("E:\\", 100), FreeText()) << "nothing measured";
    EXPECT_EQ(75, m_bar.m_dialUsage.GetPos());

    // A measured figure above the total: the dial holds at empty.
    nMeasured = 500;
    m_bar.ShowDiskInfo(0);
    EXPECT_EQ(0, m_bar.m_dialUsage.GetPos());

    // An entry without a root shows its own figure.
    nMeasured = 300;
    Disk("", 400, 200);
    m_bar.ShowDiskInfo(0);
    EXPECT_EQ(FreeTextOf("", 200), FreeText());
    EXPECT_EQ(50, m_bar.m_dialUsage.GetPos());

    // A disk of 0 MB can take nothing: the dial shows it full.
    Disk("F:\\", 0, 0);
    m_bar.ShowDiskInfo(0);
    EXPECT_EQ(FreeTextOf("F:\\", 0), FreeText());
    EXPECT_EQ(TotalTextOf(0), TotalText());
    EXPECT_EQ(100, m_bar.m_dialUsage.GetPos());

    // Without a frame only the total follows.
    Disk("E:\\", 800, 100);
    m_bar.m_pMeasuredFreeMB = NULL;
    m_bar.ShowDiskInfo(0);
    EXPECT_EQ(FreeTextOf("F:\\", 0), FreeText());
    EXPECT_EQ(TotalTextOf(800), TotalText());
    EXPECT_EQ(100, m_bar.m_dialUsage.GetPos());

    // An index the list does not have changes nothing.
    m_bar.ShowDiskInfo(99);
    m_bar.ShowDiskInfo(-1);
    EXPECT_EQ(TotalTextOf(800), TotalText());
}

// 100 - free x 100 / total toward zero, and the 0-MB rule (the dial, not
// the figure, keeps to its range: DiskTextsAndDial).
TEST(DiskStatusBarUsage, PercentOfTheDisk) {
    const struct {
        int nFree, nTotal, nPercent;
    } cases[] = {{100, 400, 75}, {0, 400, 100},  {400, 400, 0},  {1, 3, 67},     {0, 0, 100},
                 {5, 0, 100},    {500, 400, -25}, {-1, 400, 100}, {2000000, 4000000, 50}};
    for (const auto& c : cases)
        EXPECT_EQ(c.nPercent, CDiskStatusBarBase::UsagePercent(c.nFree, c.nTotal)) << c.nFree << "/" << c.nTotal;
}
