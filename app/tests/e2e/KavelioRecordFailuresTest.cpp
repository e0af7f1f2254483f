// Record folders as a user may give them, in the real program on the
// simulated TV card: a folder several levels deep that does not exist yet is
// made whole and records; a folder that cannot be made (one of its levels is
// a file) says "录像失败" on the picture and leaves no recording shown
// running. The window answers throughout, and the program closes cleanly.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "ProgramCopy.h"
#include "SimCaptureFamily.h"
#include "TestSupport.h"

using namespace kavapp;

namespace {

const int c_nPlaybackBar = 106;
const int c_nRecord = 1035, c_nSnapshot = 4085;

class KavelioRecordFolders : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ForgetIdleRecord();
        ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Orvanta Selmora Capture"));
    }
    static void TearDownTestSuite() { SelectSimCaptureFamily(NULL); }
    void TearDown() override {
        if (m_pCopy != NULL) {
            EXPECT_EQ(0, m_pCopy->Close()) << "the program closes cleanly";
            delete m_pCopy;
        }
    }
    // A copy recording DVD from the TV source into the folder.
    void StartProgram(const char* pszTag, const std::string& folder) {
        m_pCopy = new CProgramCopy(pszTag, false);
        m_pCopy->WriteTvCardSettings("dvd", folder, {{"StreamProp", "AVStreamSize", "1"}});
        m_hMain = m_pCopy->StartAndWait();
        ASSERT_TRUE(m_hMain != NULL);
    }
    HWND BarControl(int nID) const { return GetDlgItem(GetDlgItem(m_hMain, c_nPlaybackBar), nID); }
    // The snapshot button is disabled exactly while a recording runs.
    bool Recording() const { return !IsWindowEnabled(BarControl(c_nSnapshot)); }
    // The main window takes and answers a message within a second.
    bool Answers() const {
        DWORD_PTR dw = 0;
        return SendMessageTimeoutA(m_hMain, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &dw) != 0;
    }

    CProgramCopy* m_pCopy = NULL;
    HWND m_hMain = NULL;
};

}  // namespace

// Three levels that do not exist: all are made, the recording writes into
// the deepest, and its stop returns.
TEST_F(KavelioRecordFolders, ADeepFolderThatDoesNotExistIsMadeWhole) {
    const std::string folder = OutputDir() + "record_folders\\missing\\deep\\dir\\";
    StartProgram("record_deep", folder.substr(0, folder.size() - 1));
    ASSERT_TRUE(ClickControl(BarControl(c_nRecord)));
    ASSERT_TRUE(WaitFor([&] { return Recording(); }, 20000)) << "the recording starts";
    std::string name;
    ASSERT_TRUE(WaitFor(
        [&] {
            std::vector<std::string> files = ListFiles(folder, "manualRec*");
            return !files.empty() && kavtest::FileSize(folder + (name = files[0])) > 100000;
        },
        20000))
        << "the recording writes into " << folder;
    ASSERT_TRUE(ClickControl(BarControl(c_nRecord)));
    EXPECT_TRUE(WaitFor([&] { return !Recording(); }, 20000)) << "the recording stops";
    EXPECT_TRUE(Answers()) << "the window answers after the stop";
}

// A level of the folder is a file: the folder cannot be made, the start
// fails with "录像失败" on the picture, nothing is shown recording and no
// file appears.
TEST_F(KavelioRecordFolders, AFolderThatCannotBeMadeSaysSo) {
    const std::string base = OutputDir() + "record_folders\\";
    CreateDirectoryA(base.c_str(), NULL);
    const std::string blocker = base + "a_file";
    HANDLE h = CreateFileA(blocker.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    CloseHandle(h);
    StartProgram("record_blocked", blocker + "\\deep\\dir");
    HWND hVideo = FindVideoWindow(m_pCopy->ProcessId());
    ASSERT_TRUE(hVideo != NULL);
    ASSERT_TRUE(ClickControl(BarControl(c_nRecord)));
    bool bSaid = WaitFor(
        [&] {
            for (const std::string& text : ShownOsdTexts(hVideo))
                if (text == "录像失败") return true;
            return false;
        },
        5000);
    kavtest::TakeScreenshot("kavelio_record_folder_refused");
    EXPECT_TRUE(bSaid) << "the picture says that the recording failed";
    kavtest::PumpMessages(1500);
    EXPECT_FALSE(Recording()) << "no recording is shown running";
    EXPECT_TRUE(Answers()) << "the window answers";
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((blocker + "\\deep").c_str()));
}
