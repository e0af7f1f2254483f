// Faults of the start and the exit, mended and checked on the real program:
// a hung tray window does not hold the start, the tray program is started by
// its whole path from a folder with blanks, Ctrl+P and Ctrl+X end their work
// without anything running on a gone frame.
#include <gtest/gtest.h>

#include <windows.h>

#include "ProgramCopy.h"
#include "SimCaptureFamily.h"
#include "TestSupport.h"

using namespace kavapp;

namespace {

class KavelioFaults : public ::testing::Test {
protected:
    void SetUp() override { ForgetIdleRecord(); }
    static void SetUpTestSuite() { ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Orvanta Selmora Capture")); }
    static void TearDownTestSuite() { SelectSimCaptureFamily(NULL); }
};

// Starts the copy's tray program and waits for its window.
HANDLE StartTray(const CProgramCopy& copy, const char* pszHangMs) {
    std::string exe = copy.Folder() + "Nimbret.exe";
    std::string cmd = "\"" + exe + "\"";
    SetEnvironmentVariableA("KAV_NIMBRET_LOG", copy.TrayLogPath().c_str());
    SetEnvironmentVariableA("KAV_NIMBRET_HANG", pszHangMs);
    STARTUPINFOA si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    BOOL bStarted = CreateProcessA(exe.c_str(), &cmd[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi);
    SetEnvironmentVariableA("KAV_NIMBRET_LOG", NULL);
    SetEnvironmentVariableA("KAV_NIMBRET_HANG", NULL);
    if (!bStarted) return NULL;
    CloseHandle(pi.hThread);
    WaitFor([] { return FindWindowA(NULL, "托盘程序") != NULL; }, 15000);
    return pi.hProcess;
}

TEST_F(KavelioFaults, AHungTrayWindowDoesNotHoldTheStart) {
    CProgramCopy copy("hung_tray");
    HANDLE hTray = StartTray(copy, "60000");
    ASSERT_TRUE(hTray != NULL);
    ASSERT_TRUE(FindWindowA(NULL, "托盘程序") != NULL);
    double start = kavtest::NowMs();
    ASSERT_TRUE(copy.Start());
    HWND hMain = copy.WaitForMainWindow(45000);
    EXPECT_TRUE(hMain != NULL) << "the start waits for the hung tray window";
    printf("main window after %.0f ms with a hung tray window\n", kavtest::NowMs() - start);
    EXPECT_NE(std::string::npos, kavtest::ReadWholeFile(copy.TrayLogPath()).find("WM_TRAY_QUIT 0 0"));
    EXPECT_EQ(0, copy.Close());
    TerminateProcess(hTray, 0);
    CloseHandle(hTray);
}

TEST_F(KavelioFaults, TheTrayProgramStartsByItsWholePathFromAFolderWithBlanks) {
    CProgramCopy copy("blank_folder", true, "Kav Test");
    // What an unquoted command line would run first: "<parent>\Kav.exe".
    std::string decoy = copy.Folder().substr(0, copy.Folder().size() - strlen("Kav Test\\")) + "Kav.exe";
    ASSERT_TRUE(CopyFileA((copy.Folder() + "Nimbret.exe").c_str(), decoy.c_str(), FALSE));
    ASSERT_TRUE(copy.Start());
    ASSERT_TRUE(copy.WaitForMainWindow() != NULL);
    EXPECT_EQ(0, copy.Close());
    ASSERT_TRUE(WaitFor([&] { return kavtest::ReadWholeFile(copy.TrayLogPath()).find("start ") != std::string::npos; },
                        15000));
    std::string log = kavtest::ReadWholeFile(copy.TrayLogPath());
    EXPECT_NE(std::string::npos, log.find("Kav Test\\Nimbret.exe")) << log;
    EXPECT_EQ(std::string::npos, log.find("Kav.exe")) << log;
}

TEST_F(KavelioFaults, CtrlPAsksBeforeSwitchingOffAndCtrlXEndsTheProgramCleanly) {
    CProgramCopy copy("ctrl_keys", false);
    HWND hMain = copy.StartAndWait();  // the first layout and the preview have run
    ASSERT_TRUE(hMain != NULL);

    // Should the focus move again while the keys are on their way (see
    // PressShortcut), the shortcut is pressed again while no countdown shows.
    HWND hBox = NULL;
    for (int nTry = 0; nTry < 3 && hBox == NULL; ++nTry) {
        PressShortcut(hMain, {VK_CONTROL}, 'P');
        hBox = WaitForDialogWithText(copy.ProcessId(), "自动关机", 8000);
        if (hBox == NULL) printf("no countdown after Ctrl+P try %d; in front: %s\n", nTry + 1, DescribeForeground().c_str());
    }
    ASSERT_TRUE(hBox != NULL) << "no countdown";
    kavtest::TakeScreenshot("kavelio_poweroff_countdown");
    PostMessageA(hBox, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(hBox); }, 10000));
    kavtest::PumpMessages(1000);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(copy.Process(), 0)) << "Cancel keeps the program running";
    EXPECT_TRUE(IsWindowVisible(hMain));

    // Ctrl+Shift+X is nothing special; Ctrl+X closes the program.
    PressShortcut(hMain, {VK_CONTROL, VK_SHIFT}, 'X');
    EXPECT_EQ(-1, copy.WaitForExit(2000));
    int nExit = -1;
    for (int nTry = 0; nTry < 3 && nExit == -1; ++nTry) {
        PressShortcut(hMain, {VK_CONTROL}, 'X');
        nExit = copy.WaitForExit(15000);
    }
    EXPECT_EQ(0, nExit);
}

}  // namespace

