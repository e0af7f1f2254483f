// What the disc windows' tests share: a disc bar whose questions the test
// answers, made from the program's template on one shared host window with
// the stand-ins' settings of the test's own folders; waits that pump.
#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BurnProgressDialog.h"
#include "DiscBar.h"
#include "DiscJob.h"
#include "DiscTestSupport.h"
#include "KitTestUtil.h"
#include "TestSupport.h"
#include "disc_resource.h"

// A message the bar asked: its string and its text argument.
struct Asked {
    UINT nStringID;
    std::string strArg;
};

class CTestDiscBar : public CDiscBar {
public:
    int AskUser(UINT nStringID, BOOL bOkCancel, LPCSTR pszArg = NULL) override;
    void ShowBurnSettings() override { ++nSettingsShown; }
    std::vector<UINT> AskedIds() const;

    std::vector<Asked> asked;
    std::deque<int> answers;  // IDOK when empty
    int nSettingsShown = 0;
};

// Pumps messages until the condition holds (FALSE after the time).
BOOL PumpUntil(const std::function<bool()>& condition, double dTimeoutMs = 30000);
// A window's text as shown.
std::string WindowText(HWND hWnd);
std::string DlgItemText(CWnd& dialog, int nID);

class DiscWindowsTest : public ::testing::Test {
protected:
    static kittest::ParentWindow* s_pHost;
    static void SetUpTestSuite() { s_pHost = new kittest::ParentWindow(1250, 400); }
    static void TearDownTestSuite() {
        delete s_pHost;
        s_pHost = nullptr;
    }
    void SetUp() override;
    void TearDown() override;
    // The bar made from template 498 and set up on the host (its job on the
    // test's folders).
    void MakeBar();
    std::string Fixture(const char* pszName) const { return kavtest::FixturePath(pszName); }
    // Waits for the bar's dialog to end its run; its status text.
    std::string WaitForRunEnd(double dTimeoutMs = 60000);

    std::unique_ptr<CDiscTestFolders> m_folders;
    std::unique_ptr<CTestDiscBar> m_bar;
};
