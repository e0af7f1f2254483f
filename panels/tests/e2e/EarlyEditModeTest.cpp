// Edit mode chosen on the mode bar at once after start-up, while the media
// browser still fills its lists and grabs its first thumbnails, then the
// program closed: every start ends cleanly (exit code 0, no crash). The
// number of starts comes from KAV_EARLY_EDIT_STARTS (a few by default); the
// pause before the switch moves through a table so the switch lands at
// different points of the first layout.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>

#include "ProgramCopy.h"
#include "TestSupport.h"

using namespace kavapp;

namespace {

std::string Fixture(const char* pszName) {
    const char* psz = getenv("KAV_EDIT_FIXTURES");
    return std::string(psz ? psz : "") + "\\" + pszName;
}

int Starts() {
    const char* psz = getenv("KAV_EARLY_EDIT_STARTS");
    int n = psz ? atoi(psz) : 0;
    return n > 0 ? n : 3;
}

}  // namespace

TEST(EarlyEditMode, SwitchRightAfterStartUpThenQuit) {
    ForgetIdleRecord();
    CreateDirectoryA("C:\\Video", NULL);
    for (const char* psz : {"rec_a.mpg", "rec_b.mpg", "vcd.mpg"})
        ASSERT_TRUE(CopyFileA(Fixture(psz).c_str(), (std::string("C:\\Video\\") + psz).c_str(), FALSE)) << psz;
    const DWORD c_pausesMs[] = {0, 50, 200, 500, 1000};
    const int nStarts = Starts();
    for (int i = 0; i < nStarts; ++i) {
        CProgramCopy copy("early_edit", false);
        ASSERT_TRUE(copy.Start({{"KAV_KESTRUM_LOG", OutputDir() + "early_edit_kestrum.log"}}));
        HWND hMain = copy.WaitForMainWindow();
        ASSERT_TRUE(hMain != NULL) << "start " << i;
        const DWORD dwPause = c_pausesMs[i % (sizeof(c_pausesMs) / sizeof(c_pausesMs[0]))];
        if (dwPause) kavtest::PumpMessages(dwPause);
        SendMessageA(hMain, WM_NCLBUTTONUP, 32, MAKELPARAM(100, 10));  // the mode bar's edit button
        kavtest::PumpMessages(1500);
        const int nExit = copy.Close();
        EXPECT_EQ(0, nExit) << "start " << i << ", switch after " << dwPause << " ms: exit code 0x" << std::hex
                            << nExit;
        if (nExit != 0) break;
    }
}
