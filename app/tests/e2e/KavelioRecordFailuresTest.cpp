// Record folders as a user may give them, in the real program on the
// simulated TV card: a folder several levels deep that does not exist yet is
// made whole and records; a folder that cannot be made (one of its levels is
// a file), a folder whose recordings' names the system refuses, a read-only
// record disk (Q:, with_failing_disks.sh) and a recording whose file stays
// empty (P:, a full disk) each say "录像失败" on the picture (read from the
// screenshot too) and leave no recording shown running; a start on a record
// disk below its reserve that the disk list does not hold (P:, O:, N:) asks
// for another disk first, also right after "录像失败". The window answers
// throughout, and the program closes cleanly.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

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
        CloseCopy(m_pCopy);
    }
    // A copy recording from the TV source into the folder (DVD unless told),
    // with no space kept free on the disk unless told.
    void StartProgram(const char* pszTag, const std::string& folder, const char* pszFormat = "dvd",
                      const char* pszReservedMB = "0") {
        m_pCopy = new CProgramCopy(pszTag, false);
        m_pCopy->WriteTvCardSettings(pszFormat, folder,
                                     {{"StreamProp", "AVStreamSize", "1"}, {"Disk", "ReservedSpace", pszReservedMB}});
        m_hMain = m_pCopy->StartAndWait();
        ASSERT_TRUE(m_hMain != NULL);
        ASSERT_TRUE(FindVideoWindow(m_pCopy->ProcessId()) != NULL) << "no live picture";
    }
    HWND BarControl(int nID) const { return GetDlgItem(GetDlgItem(m_hMain, c_nPlaybackBar), nID); }
    // The snapshot button is disabled exactly while a recording runs.
    bool Recording() const { return !IsWindowEnabled(BarControl(c_nSnapshot)); }
    // The main window takes and answers a message: the program is not hung
    // (a busy machine may keep it some seconds from its message loop).
    bool Answers() const {
        DWORD_PTR dw = 0;
        return SendMessageTimeoutA(m_hMain, WM_NULL, 0, 0, SMTO_NORMAL, 15000, &dw) != 0;
    }

    // The video window's label that shows "录像失败", NULL when none does.
    static HWND FailureLabel(HWND hVideo) {
        for (HWND h : OsdLabels(hVideo))
            if (IsWindowVisible(h) && WindowText(h) == "录像失败") return h;
        return NULL;
    }

    // Presses record (unless told) and waits for "录像失败" on the picture; the
    // screenshot shows it (the OSD's green text in the label's place). The
    // seconds from the press to the message, or -1 when it never shows.
    double PressRecordAndWaitForFailure(const std::string& shotName, DWORD dwTimeoutMs, bool bPress = true) {
        HWND hVideo = FindVideoWindow(m_pCopy->ProcessId());
        EXPECT_TRUE(hVideo != NULL);
        if (hVideo == NULL) return -1;
        const double dPress = kavtest::NowMs();
        if (bPress) {
            EXPECT_TRUE(ClickControl(BarControl(c_nRecord)));
        }
        HWND hLabel = NULL;
        const bool bSaid = WaitFor([&] { return (hLabel = FailureLabel(hVideo)) != NULL; }, dwTimeoutMs);
        const double dSaid = kavtest::NowMs();
        kavtest::Picture shot = kavtest::TakeScreenshot(shotName);
        EXPECT_TRUE(bSaid) << "the picture does not say that the recording failed";
        if (!bSaid) return -1;
        if (!shot.Empty()) {
            RECT rc;
            GetWindowRect(hLabel, &rc);
            int nGreen = 0;
            for (int y = rc.top; y < rc.bottom; ++y)
                for (int x = rc.left; x < rc.right; ++x) {
                    const COLORREF cr = shot.At(x, y);
                    if (GetGValue(cr) >= 0xC0 && GetRValue(cr) <= 0x40 && GetBValue(cr) <= 0x40) ++nGreen;
                }
            EXPECT_GT(nGreen, 20) << "the message is not on the screen";
        }
        return (dSaid - dPress) / 1000;
    }

    // Starts a copy recording into the folder, presses record and waits until
    // the recording runs, its file is made and "录像失败" shows; the files
    // made go to *pFiles. The seconds from the press to the message are printed.
    // The disk's reserve is below zero (-100 MB): the start finds room on the
    // nearly full disk and does not ask for another.
    void RecordUntilItFails(const char* pszTag, const std::string& folder, const std::string& shotName,
                            DWORD dwTimeoutMs, const char* pszCase, std::vector<std::string>* pFiles) {
        StartProgram(pszTag, folder.substr(0, folder.size() - 1), "dvd", "-100");
        if (HasFatalFailure()) return;
        ASSERT_TRUE(ClickControl(BarControl(c_nRecord)));
        const double dPress = kavtest::NowMs();
        EXPECT_TRUE(WaitFor([&] { return Recording(); }, 10000)) << "the recording starts";
        EXPECT_TRUE(WaitFor([&] { return !(*pFiles = ListFiles(folder)).empty(); }, 10000)) << "no file made";
        EXPECT_GE(PressRecordAndWaitForFailure(shotName, dwTimeoutMs, false), 0);
        printf("%s: the failure said %.1f s after the start\n", pszCase, (kavtest::NowMs() - dPress) / 1000);
    }

    // Presses record (posted: the button's handler runs the question's loop)
    // until "磁盘空间不足" asks or a recording runs: a press in the program's
    // first moments (the record button's bounce time) may be taken as none.
    // Cancel then closes the question, and no recording runs before the
    // answer nor after it. false when no question came.
    bool PressRecordAndCancelTheQuestion() {
        const DWORD dwPid = m_pCopy->ProcessId();
        HWND hBox = NULL;
        for (int nTry = 0; nTry < 3 && hBox == NULL && !Recording(); ++nTry) {
            PostMessageA(BarControl(c_nRecord), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
            PostMessageA(BarControl(c_nRecord), WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
            WaitFor([&] { return (hBox = FindDialogWithText(dwPid, "磁盘空间不足")) != NULL || Recording(); }, 10000);
        }
        EXPECT_FALSE(Recording()) << "a recording runs before the answer";
        if (hBox == NULL) {
            kavtest::TakeScreenshot("kavelio_record_no_question");
            std::string windows;
            for (HWND h : TopWindows(dwPid, NULL)) windows += " [" + WindowText(h) + "]";
            ADD_FAILURE() << "no disk-space question; the record button "
                          << (IsWindowEnabled(BarControl(c_nRecord)) ? "enabled" : "disabled")
                          << ", the program's windows:" << windows << ", in front: " << DescribeForeground();
            return false;
        }
        PostMessageA(hBox, WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(WaitFor([&] { return !IsWindow(hBox) || !IsWindowVisible(hBox); }, 10000));
        kavtest::PumpMessages(700);  // past the record button's debounce
        EXPECT_FALSE(Recording()) << "a recording started after Cancel";
        return true;
    }

    // Fills the disk of the path with one file there until it takes no more
    // bytes (down to a block of 4 KB): true when the disk then has less
    // than a megabyte free, as the program counts it.
    static bool FillDisk(const std::string& path) {
        HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        if (h == INVALID_HANDLE_VALUE) return false;
        std::vector<char> chunk(1 << 20, 'x');
        for (DWORD cb = (DWORD)chunk.size(); cb >= 4096; cb /= 2) {
            DWORD cbWritten = 0;
            while (WriteFile(h, chunk.data(), cb, &cbWritten, NULL) && cbWritten == cb) {
            }
        }
        CloseHandle(h);
        ULARGE_INTEGER avail, total, free;
        return GetDiskFreeSpaceExA(path.substr(0, 3).c_str(), &avail, &total, &free) && (free.QuadPart >> 20) == 0;
    }

    CProgramCopy* m_pCopy = NULL;
    HWND m_hMain = NULL;
};

}  // namespace

// Three levels that do not exist: all are made, the recording writes into
// the deepest, and its stop returns; in an MPEG format and in AVI (whose
// stop once never returned here).
TEST_F(KavelioRecordFolders, ADeepFolderThatDoesNotExistIsMadeWhole) {
    for (const char* pszFormat : {"dvd", "avi"}) {
        SCOPED_TRACE(pszFormat);
        const std::string folder = OutputDir() + "record_folders\\" + pszFormat + "\\missing\\deep\\dir\\";
        StartProgram((std::string("record_deep_") + pszFormat).c_str(), folder.substr(0, folder.size() - 1), pszFormat);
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
        kavtest::PumpMessages(600);  // past the second press's 500 ms
        ASSERT_TRUE(ClickControl(BarControl(c_nRecord)));
        EXPECT_TRUE(WaitFor([&] { return !Recording(); }, 20000)) << "the recording stops";
        EXPECT_TRUE(Answers()) << "the window answers after the stop";
        EXPECT_EQ(0, m_pCopy->Close()) << "the program closes cleanly";
        delete m_pCopy;
        m_pCopy = NULL;
    }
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
    EXPECT_GE(PressRecordAndWaitForFailure("kavelio_record_folder_refused", 5000), 0);
    kavtest::PumpMessages(1500);
    EXPECT_FALSE(Recording()) << "no recording is shown running";
    EXPECT_TRUE(Answers()) << "the window answers";
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((blocker + "\\deep").c_str()));
}

// A folder of 240 characters: it can be made, but a recording's path in it
// (with "\\manualRecYYYYMMDD_HHMMSS.mpg", 269 characters) passes what the
// system's file calls take. Two starts within a minute each fail at once
// with "录像失败" on the picture, and nothing is written: no file under a
// name cut short (which lost its seconds and extension, so that the two
// recordings wrote one file), none under the whole name either (its file
// could not be watched: the start recorded, then stopped with "录像失败"
// five seconds later).
TEST_F(KavelioRecordFolders, ARecordingNameTheSystemRefusesFailsEachStartAndWritesNothing) {
    std::string folder = OutputDir() + "record_folders\\long";
    CreateDirectoryA((OutputDir() + "record_folders").c_str(), NULL);
    CreateDirectoryA(folder.c_str(), NULL);
    folder += "\\" + std::string(240 - folder.size() - 1, 'f');
    ASSERT_EQ(240u, folder.size());
    StartProgram("record_long_folder", folder);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "first start" : "second start");
        if (i > 0) {
            // The first message gone (and past the record button's debounce).
            HWND hVideo = FindVideoWindow(m_pCopy->ProcessId());
            EXPECT_TRUE(WaitFor([&] { return FailureLabel(hVideo) == NULL; }, 10000));
            kavtest::PumpMessages(600);
        }
        EXPECT_GE(PressRecordAndWaitForFailure("kavelio_record_long_folder", 15000), 0);
        EXPECT_FALSE(Recording()) << "a recording is shown running";
        EXPECT_EQ(0u, ListFiles(folder + "\\").size()) << "a file was written";
    }
    // Nothing is written later either (a recording that ran unseen).
    kavtest::PumpMessages(1500);
    EXPECT_EQ(0u, ListFiles(folder + "\\").size()) << "a file was written";
    EXPECT_FALSE(Recording()) << "a recording is shown running";
    EXPECT_TRUE(Answers()) << "the window answers";
    EXPECT_EQ(FILE_ATTRIBUTE_DIRECTORY, GetFileAttributesA(folder.c_str()) & FILE_ATTRIBUTE_DIRECTORY)
        << "the folder itself was made";
}

// A record disk that takes no writes (Q:, read-only, its folder there):
// the recording fails with "录像失败" (the start is refused) and is not shown
// running; no file is left there.
TEST_F(KavelioRecordFolders, AReadOnlyDiskSaysSo) {
    const char* pszKind = getenv("KAV_READ_ONLY_DISK");
    if (pszKind == NULL || strcmp(pszKind, "none") == 0)
        GTEST_SKIP() << "no read-only disk on this machine (with_failing_disks.sh)";
    StartProgram("record_read_only", "Q:\\rec");
    const double dSeconds = PressRecordAndWaitForFailure("kavelio_record_read_only_disk", 15000);
    printf("read-only disk (%s): the failure said after %.1f s\n", pszKind, dSeconds);
    EXPECT_TRUE(WaitFor([&] { return !Recording(); }, 5000)) << "a recording is shown running";
    kavtest::PumpMessages(1500);
    EXPECT_FALSE(Recording()) << "a recording is shown running";
    EXPECT_TRUE(Answers()) << "the window answers";
    EXPECT_TRUE(ListFiles("Q:\\rec\\").empty());
}

// A record disk that takes no bytes (P:, full): the file is made but stays
// empty; after its first seconds the recording stops with "录像失败" and is
// not shown running, and the empty file goes with the stop (a recording that
// holds nothing leaves no file).
TEST_F(KavelioRecordFolders, ARecordingThatWritesNothingStops) {
    const char* pszKind = getenv("KAV_FULL_DISK");
    if (pszKind == NULL || strcmp(pszKind, "none") == 0)
        GTEST_SKIP() << "no full disk on this machine (with_failing_disks.sh)";
    std::vector<std::string> files;
    RecordUntilItFails("record_nothing", "P:\\rec\\", "kavelio_record_nothing_written", 20000, "nothing written", &files);
    if (HasFatalFailure()) return;
    EXPECT_FALSE(Recording()) << "a recording is shown running";
    kavtest::PumpMessages(1500);
    EXPECT_FALSE(Recording()) << "a recording is shown running";
    EXPECT_TRUE(Answers()) << "the window answers";
    for (const std::string& f : files) EXPECT_EQ(-1, kavtest::FileSize("P:\\rec\\" + f)) << f;
}

// A record disk that fills up while the recording runs (O:, 3 MB): the file
// stops growing, and five seconds later the recording stops with "录像失败"
// and is not shown running; what was written stays.
TEST_F(KavelioRecordFolders, ARecordingWhoseDiskFillsUpStops) {
    const char* pszKind = getenv("KAV_FILLING_DISK");
    if (pszKind == NULL || strcmp(pszKind, "none") == 0)
        GTEST_SKIP() << "no small disk on this machine (with_failing_disks.sh)";
    std::vector<std::string> files;
    RecordUntilItFails("record_filling", "O:\\rec\\", "kavelio_record_disk_filled", 40000, "disk filled", &files);
    if (HasFatalFailure()) return;
    kavtest::PumpMessages(1500);
    EXPECT_FALSE(Recording()) << "a recording is shown running";
    EXPECT_TRUE(Answers()) << "the window answers";
    for (const std::string& f : files) EXPECT_GT(kavtest::FileSize("O:\\rec\\" + f), 1000000) << f;
}

// A start on a record disk below its reserve asks "磁盘空间不足！切换到下一磁盘？"
// also when the disk is a drive the program's disk list (fixed drives) does
// not hold, and also right after "录像失败": P: (full) and O: (3 MB free),
// network drives, each started twice, the second start right after the
// first one's answer; N: (64 MB, a network drive) recording until this check
// fills it, the recording stopped with "录像失败" (its file no longer grows),
// then a start at once on the disk with no byte free. Cancel leaves nothing
// recorded and no new file (without the question a start recorded into the
// full disk). A disk that with_failing_disks.sh could not make fails.
TEST_F(KavelioRecordFolders, AStartOnADiskBelowItsReserveAsks) {
    const struct {
        const char* pszEnv;
        const char* pszFolder;
    } c_disks[] = {{"KAV_FULL_DISK", "P:\\rec"}, {"KAV_FILLING_DISK", "O:\\rec"},
                   {"KAV_ROOMY_DISK", "N:\\rec"}};
    for (const auto& d : c_disks) {
        const char* pszKind = getenv(d.pszEnv);
        if (pszKind == NULL || strcmp(pszKind, "none") == 0)
            ADD_FAILURE() << d.pszFolder << ": no such disk (with_failing_disks.sh could not mount it)";
    }
    if (HasFailure()) return;
    for (const auto& d : c_disks) {
        if (d.pszFolder[0] == 'N') continue;
        SCOPED_TRACE(d.pszFolder);
        const std::string folder = std::string(d.pszFolder) + "\\";
        const size_t nBefore = ListFiles(folder).size();
        StartProgram(d.pszFolder[0] == 'P' ? "record_ask_full" : "record_ask_small", d.pszFolder);
        if (HasFatalFailure()) return;
        for (int i = 0; i < 2; ++i) ASSERT_TRUE(PressRecordAndCancelTheQuestion()) << "at start " << i + 1;
        EXPECT_EQ(nBefore, ListFiles(folder).size()) << "a file was written";
        EXPECT_TRUE(Answers()) << "the window answers";
        EXPECT_EQ(0, m_pCopy->Close()) << "the program closes cleanly";
        delete m_pCopy;
        m_pCopy = NULL;
    }

    SCOPED_TRACE("N:\\rec, right after the recording failed");
    const std::string folder = "N:\\rec\\", filler = "N:\\filler";
    DeleteFileA(filler.c_str());
    StartProgram("record_ask_after_failure", "N:\\rec");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(ClickControl(BarControl(c_nRecord)));
    ASSERT_TRUE(WaitFor([&] { return Recording(); }, 10000)) << "the recording starts (the disk has room)";
    std::vector<std::string> files;
    ASSERT_TRUE(WaitFor([&] { return !(files = ListFiles(folder)).empty(); }, 10000)) << "no file made";
    ASSERT_TRUE(FillDisk(filler)) << "N: still has room";
    EXPECT_GE(PressRecordAndWaitForFailure("kavelio_record_ask_after_failure", 30000, false), 0);
    EXPECT_TRUE(WaitFor([&] { return !Recording(); }, 5000)) << "a recording is shown running";
    EXPECT_TRUE(PressRecordAndCancelTheQuestion()) << "right after the recording failed";
    // The failed recording's file may go with its stop (it held nothing).
    for (const std::string& f : ListFiles(folder))
        EXPECT_NE(files.end(), std::find(files.begin(), files.end(), f)) << "a file was written: " << f;
    EXPECT_TRUE(Answers()) << "the window answers";
    DeleteFileA(filler.c_str());
}
