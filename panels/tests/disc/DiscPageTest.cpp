// The disc settings page on the simulated recorders: the recorder list, the
// speeds of the medium in the chosen recorder (after the 200 ms timer),
// the type and standard locked while the burn list holds files, the values
// handed to the job.
#include "DiscWindowsSupport.h"

#include "DiscPage.h"
#include "TestSupport.h"
#include "contracts/McDvdWrap.h"

namespace {

class DiscPageTest : public DiscWindowsTest {
protected:
    void MakePage(BOOL bTypeMayChange = TRUE) {
        m_dAskedMs = kavtest::NowMs();
        PrepareJob(m_job, *m_folders, NULL);
        m_page.reset(new CDiscPage(CWnd::FromHandle(s_pHost->hwnd())));
        m_page->SetTypeMayChange(bTypeMayChange);
        m_page->SetJob(&m_job);
        ASSERT_TRUE(m_page->Create(IDD_PAGE_DISC, CWnd::FromHandle(s_pHost->hwnd())));
        m_page->ShowWindow(SW_SHOW);
    }
    void TearDown() override {
        m_page.reset();
        m_job.Shutdown();
        DiscWindowsTest::TearDown();
    }
    static std::vector<std::string> Items(CComboBox& combo) {
        std::vector<std::string> items;
        for (int i = 0; i < combo.GetCount(); ++i) {
            CString str;
            combo.GetLBText(i, str);
            items.push_back((LPCSTR)str);
        }
        return items;
    }
    std::string Selected(CComboBox& combo) {
        int n = combo.GetCurSel();
        return n < 0 ? "" : Items(combo)[n];
    }
    // Picks a recorder as the user does; the speeds follow after 200 ms.
    void PickRecorder(int nItem) {
        m_dAskedMs = kavtest::NowMs();
        m_page->m_comboRecorders.SetCurSel(nItem);
        m_page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DISC_RECORDERS, CBN_SELCHANGE),
                            (LPARAM)m_page->m_comboRecorders.m_hWnd);
    }
    // The wait is counted from the page's creation or the pick (the timer's
    // start lies after it), not from the checks made meanwhile.
    void WaitForSpeeds() {
        PumpUntil([&] { return m_page->m_comboSpeeds.GetCount() > 0; }, 5000);
        m_dWaitedMs = kavtest::NowMs() - m_dAskedMs;
    }

    CDiscJob m_job;
    std::unique_ptr<CDiscPage> m_page;
    double m_dAskedMs = 0, m_dWaitedMs = 0;
};

const std::vector<std::string> c_dvdSpeeds = {" 4x", " 2.4x", " 2x", " 1x"};

TEST_F(DiscPageTest, ListsTheRecordersAndTheSpeedsOfTheMediumInTheChosenOne) {
    DeviceSettings(2).SetDword("Present", 1);
    MakePage();
    EXPECT_EQ((std::vector<std::string>{"Orvanta Image Recorder", "KAVSIM DVD-RW DRW-1814", "KAVSIM CD-RW CRW-5232"}),
              Items(m_page->m_comboRecorders));
    EXPECT_EQ("KAVSIM DVD-RW DRW-1814", Selected(m_page->m_comboRecorders));
    EXPECT_EQ((std::vector<std::string>{"DVD", "SVCD", "VCD", "自动识别"}), Items(m_page->m_comboTypes));
    EXPECT_EQ("自动识别", Selected(m_page->m_comboTypes));
    WaitForSpeeds();
    EXPECT_GE(m_dWaitedMs + kavtest::kTickStepMs, 150.0);
    // The blank DVD+RW in recorder 1: its DVD speeds; the job's default is " 4x".
    EXPECT_EQ(c_dvdSpeeds, Items(m_page->m_comboSpeeds));
    EXPECT_EQ(" 4x", Selected(m_page->m_comboSpeeds));

    struct Case {
        int nRecorder;
        std::function<void()> set;
        std::vector<std::string> speeds;
    } cases[] = {
        {2, [] {}, {"48x", "40x", "32x", "24x", "16x", " 8x", " 4x"}},             // its CD-R
        {2, [] { DeviceSettings(2).SetDword("Present", 0); }, {}},                 // empty: type 9, no DVD speeds
        {1, [] { DeviceSettings(1).SetDword("Present", 0); }, c_dvdSpeeds},        // empty: type 9
        {0, [] {}, c_dvdSpeeds},                                                   // the image recorder: type 9
        {1,
         [] {
             // A CD-RW in a recorder whose CD speeds are in its second mask only.
             DeviceSettings(1).SetDword("Present", 1);
             DeviceSettings(1).SetDword("MediaType", 2);
             DeviceSettings(1).SetDword("Capability", 2 | 8);
         },
         {"24x", "16x", "10x", " 4x"}},
    };
    for (const Case& c : cases) {
        c.set();
        PickRecorder(c.nRecorder);
        m_page->m_comboSpeeds.ResetContent();
        kavtest::PumpMessages(400);
        EXPECT_EQ(c.speeds, Items(m_page->m_comboSpeeds)) << c.nRecorder;
    }
}

TEST_F(DiscPageTest, WithOneRecorderAndTheDefaultIndexNothingIsSelectedUntilTheUserPicks) {
    BurnerSettings().SetDword("DeviceCount", 1);
    MakePage();
    EXPECT_EQ(1, m_page->m_comboRecorders.GetCount());
    EXPECT_EQ(-1, m_page->m_comboRecorders.GetCurSel());
    kavtest::PumpMessages(400);
    EXPECT_EQ(0, m_page->m_comboSpeeds.GetCount());
    PickRecorder(0);
    WaitForSpeeds();
    EXPECT_EQ(c_dvdSpeeds, Items(m_page->m_comboSpeeds));
}

TEST_F(DiscPageTest, TypeAndStandardAreLockedWhileTheBurnListHoldsFiles) {
    for (BOOL bMayChange : {TRUE, FALSE}) {
        MakePage(bMayChange);
        for (int nID : {IDC_DISC_TYPES, IDC_DISC_NTSC, IDC_DISC_PAL, IDC_DISC_AUTO})
            EXPECT_EQ(bMayChange, ::IsWindowEnabled(::GetDlgItem(m_page->m_hWnd, nID))) << nID;
        EXPECT_EQ(BST_CHECKED, m_page->IsDlgButtonChecked(IDC_DISC_AUTO));
        EXPECT_EQ(BST_CHECKED, m_page->IsDlgButtonChecked(IDC_DISC_BURN));
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(m_page->m_hWnd, IDC_DISC_MENU)));
        m_page.reset();
        m_job.Shutdown();
    }
}

TEST_F(DiscPageTest, SaveHandsTheValuesToTheJob) {
    MakePage();
    WaitForSpeeds();
    m_page->SetDlgItemText(IDC_DISC_LABEL, "HOLIDAY");
    m_page->m_strBufferFolder = "D:";
    m_page->m_comboTypes.SetCurSel(2);  // VCD
    m_page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DISC_TYPES, CBN_SELCHANGE), (LPARAM)m_page->m_comboTypes.m_hWnd);
    m_page->m_comboSpeeds.SetCurSel(3);  // " 1x"
    m_page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DISC_SPEEDS, CBN_SELCHANGE), (LPARAM)m_page->m_comboSpeeds.m_hWnd);
    m_page->CheckRadioButton(IDC_DISC_PAL, IDC_DISC_AUTO, IDC_DISC_NTSC);
    m_page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DISC_NTSC, BN_CLICKED), (LPARAM)::GetDlgItem(m_page->m_hWnd, IDC_DISC_NTSC));
    m_page->CheckDlgButton(IDC_DISC_BURN, BST_UNCHECKED);
    m_page->ApplyChanges();

    EXPECT_EQ("HOLIDAY", std::string(m_job.GetVolumeLabel()));
    char szFolder[MAX_PATH];
    ASSERT_EQ(0, m_job.GetWorkFolder(szFolder, MAX_PATH));
    EXPECT_STREQ("D:\\Orvanta_Tmp\\", szFolder);
    ASSERT_EQ(0, m_job.GetTempFolder(szFolder, MAX_PATH));
    EXPECT_STREQ("D:", szFolder);
    EXPECT_EQ(DISC_TYPE_VCD, m_job.GetDiscType());
    EXPECT_EQ(DISC_STANDARD_NTSC, m_job.GetTvStandard());
    EXPECT_EQ(1, m_job.GetRecorderIndex());
    DWORD adwSpeeds[4];
    m_job.GetSpeeds(adwSpeeds);
    for (DWORD dw : adwSpeeds) EXPECT_EQ(0x100000u, dw);
    EXPECT_FALSE(m_job.GetBurnAfterAuthoring());

    // A refresh reads them back.
    m_page->Refresh();
    EXPECT_EQ("VCD", Selected(m_page->m_comboTypes));
    EXPECT_EQ(" 1x", Selected(m_page->m_comboSpeeds));
    EXPECT_EQ(BST_CHECKED, m_page->IsDlgButtonChecked(IDC_DISC_NTSC));
    EXPECT_EQ("HOLIDAY", DlgItemText(*m_page, IDC_DISC_LABEL));
}

}  // namespace
