/*
 * Runs a disc bar inside the test process and lets a test script its questions and follow its
 * burn. SetUp makes folders named after the running test, and MakeBar, called by the test itself,
 * builds the bar on the suite's host window and points its job at them. WaitForRunEnd then pumps
 * messages until the run is over and reads the status.
 */
#include "DiscWindowsSupport.h"

#include "TestSupport.h"

kittest::ParentWindow* DiscWindowsTest::s_pHost = nullptr;

int CTestDiscBar::AskUser(UINT nStringID, BOOL, LPCSTR pszArg) {
    asked.push_back({nStringID, pszArg ? pszArg : ""});
    if (answers.empty()) return IDOK;
    // Answers are used up in order: with only IDCANCEL queued, the first question gets IDCANCEL
    // and the second IDOK.
    int nAnswer = answers.front();
    answers.pop_front();
    return nAnswer;
}

std::vector<UINT> CTestDiscBar::AskedIds() const {
    std::vector<UINT> ids;
    for (const Asked& a : asked) ids.push_back(a.nStringID);
    return ids;
}

BOOL PumpUntil(const std::function<bool()>& condition, double dTimeoutMs) {
    double dEnd = kavtest::NowMs() + dTimeoutMs;
    while (!condition()) {
        // Checked after the condition, so even a zero timeout tests it once.
        if (kavtest::NowMs() > dEnd) return FALSE;
        kavtest::PumpMessages(20);
    }
    return TRUE;
}

std::string WindowText(HWND hWnd) {
    char szText[512] = "";
    ::GetWindowTextA(hWnd, szText, sizeof(szText));
    return szText;
}

std::string DlgItemText(CWnd& dialog, int nID) { return WindowText(::GetDlgItem(dialog.m_hWnd, nID)); }

void DiscWindowsTest::SetUp() {
    const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
    m_folders.reset(new CDiscTestFolders(std::string("discwin_") + pInfo->name()));
}

void DiscWindowsTest::TearDown() {
    // The bar goes before the folders its job was given.
    m_bar.reset();
    m_folders.reset();
}

void DiscWindowsTest::MakeBar() {
    m_bar.reset(new CTestDiscBar);
    ASSERT_TRUE(m_bar->Create(CWnd::FromHandle(s_pHost->hwnd()), CDiscBar::IDD, WS_VISIBLE, CDiscBar::IDD));
    m_bar->SetWindowPos(NULL, 0, 0, 1200, 172, SWP_NOZORDER);
    m_bar->InitBar();
    ASSERT_NE(nullptr, m_bar->GetJob());
    m_bar->GetJob()->SetWorkFolder(m_folders->m_strWork.c_str());
    m_bar->GetJob()->SetTempFolder(m_folders->m_strRoot.c_str());
    kittest::Pump();
}

std::string DiscWindowsTest::WaitForRunEnd(double dTimeoutMs) {
    CBurnProgressDialog* pDialog = m_bar->GetBurnDialog();
    if (pDialog == nullptr) return "";
    // The run has ended when the button shows its OK caption.
    PumpUntil([&] { return !pDialog->IsButtonCancel() && !m_bar->GetJob()->IsRunning(); }, dTimeoutMs);
    kavtest::PumpMessages(50);
    // Also reached after a timeout, returning whatever status stands then.
    return DlgItemText(*pDialog, IDC_PROGRESS_STATUS);
}
