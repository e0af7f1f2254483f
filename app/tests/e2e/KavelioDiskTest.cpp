// A disk filling during a recording, in the real program on the simulated
// TV card. The session's prefix has two small drives of their own
// (with_small_disks.sh): R: holds the record folder and fills while the
// program records; S: is the next valid disk. With the move allowed the
// recording goes on in a file of the same name on S:, otherwise it stops;
// the file that was being written is whole (check_media.py reads each file
// to its end with ffmpeg after the run). The disk status bar shows the disk
// as it is re-measured.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "DiskList.h"
#include "ProgramCopy.h"
#include "SimCaptureFamily.h"
#include "TestSupport.h"

using namespace kavapp;

namespace {

const int c_nPlaybackBar = 106, c_nDiskBar = 103;
const int c_nRecord = 1035, c_nSnapshot = 4085, c_nDiskFree = 4009;
// Free megabytes left on R: before the recording: above the program's 50 MB
// margin by what a recording of a few seconds writes.
const int c_nFreeBeforeMB = 54;

LONGLONG FreeMB(const std::string& root) {
    ULARGE_INTEGER avail, total, free;
    if (!GetDiskFreeSpaceExA(root.c_str(), &avail, &total, &free)) return -1;
    return (LONGLONG)(free.QuadPart >> 20);
}

LONGLONG TotalMB(const std::string& root) {
    ULARGE_INTEGER avail, total, free;
    if (!GetDiskFreeSpaceExA(root.c_str(), &avail, &total, &free)) return -1;
    return (LONGLONG)(total.QuadPart >> 20);
}

// The drive's index in the program's disk list (its fixed drives in letter order).
int DiskIndex(char cDrive) {
    CStringArray roots;
    CDiskList::EnumFixedDrives(roots);
    for (int i = 0; i < (int)roots.GetSize(); ++i)
        if (toupper((unsigned char)roots[i][0]) == cDrive) return i;
    return -1;
}

// Fills the drive with a file of real data until nMB megabytes are left.
const char c_szBallast[] = "ballast.bin";

bool LeaveFree(const std::string& root, const std::string& name, int nMB) {
    LONGLONG nFill = FreeMB(root) - nMB;
    if (nFill < 0) return false;
    HANDLE h = CreateFileA((root + name).c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (h == INVALID_HANDLE_VALUE) return false;
    std::vector<char> chunk(1 << 20, '\x5a');
    bool bOk = true;
    for (LONGLONG i = 0; i < nFill && bOk; ++i) {
        DWORD dw = 0;
        bOk = WriteFile(h, chunk.data(), (DWORD)chunk.size(), &dw, NULL) && dw == chunk.size();
    }
    CloseHandle(h);
    return bOk;
}

std::vector<std::string> Recordings(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((folder + "manualRec*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do names.push_back(fd.cFileName);
    while (FindNextFileA(h, &fd));
    FindClose(h);
    return names;
}

// A label's text, asked of the label itself (it keeps its own).
std::string Text(HWND hWnd) {
    char sz[256] = "";
    SendMessageA(hWnd, WM_GETTEXT, sizeof(sz), (LPARAM)sz);
    return sz;
}

// The free megabytes a text "R:\ 剩余 54 M" shows, -1 when it is not of that disk.
int ShownFreeMB(const std::string& text, char cDrive) {
    if (text.size() < 3 || text[0] != cDrive || text.compare(1, 2, ":\\") != 0) return -1;
    size_t nEnd = text.rfind(" M");
    size_t nStart = text.rfind(' ', nEnd - 1);
    if (nEnd == std::string::npos || nStart == std::string::npos) return -1;
    return atoi(text.substr(nStart + 1, nEnd - nStart - 1).c_str());
}

class KavelioDisk : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ForgetIdleRecord();
        ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Orvanta Selmora Capture"));
    }
    static void TearDownTestSuite() { SelectSimCaptureFamily(NULL); }
    void SetUp() override {
        char sz[16] = "";
        GetEnvironmentVariableA("KAV_SMALL_DISKS", sz, sizeof(sz));
        if (strcmp(sz, "tmpfs") != 0)
            GTEST_SKIP() << "no small file systems for R: and S: (the machine allows no mount)";
        ASSERT_LT(TotalMB("R:\\"), 200) << "R: is a small file system of its own";
        m_nR = DiskIndex('R');
        m_nS = DiskIndex('S');
        ASSERT_GE(m_nR, 0) << "R: is a fixed drive";
        ASSERT_GE(m_nS, 0) << "S: is a fixed drive";
    }
    void TearDown() override {
        CloseCopy(m_pCopy);
        DeleteFileA((std::string("R:\\") + c_szBallast).c_str());
    }
    // A copy recording DVD from the TV source into R:\rec; the valid disks
    // are R: then S:.
    void StartProgram(const char* pszTag, bool bStopWhenFull) {
        m_pCopy = new CProgramCopy(pszTag, false);
        m_pCopy->WriteTvCardSettings("dvd", "R:\\rec",
                                     {{"Disk", "NoSpaceStop", bStopWhenFull ? "1" : "0"},
                                      {"Disk", "ValidDisk", std::to_string(m_nR) + "&" + std::to_string(m_nS)},
                                      {"StreamProp", "AVStreamSize", "1"}});
        m_hMain = m_pCopy->StartAndWait();
        ASSERT_TRUE(m_hMain != NULL);
    }
    HWND BarControl(int nBar, int nID) const { return GetDlgItem(GetDlgItem(m_hMain, nBar), nID); }
    bool ClickRecord() const {
        HWND h = BarControl(c_nPlaybackBar, c_nRecord);
        if (!IsWindowEnabled(h)) return false;
        SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
        SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
        return true;
    }
    bool Recording() const { return !IsWindowEnabled(BarControl(c_nPlaybackBar, c_nSnapshot)); }
    std::string FreeText() const { return Text(BarControl(c_nDiskBar, c_nDiskFree)); }
    // The file for check_media.py (in the folder of the drive's copy after
    // the run), which reads it to its end.
    static void Manifest(char cDrive, const std::string& name) {
        std::ofstream f(OutputDir() + "manifest.txt", std::ios::app);
        f << (char)tolower(cDrive) << "\\rec\\" << name << " mpeg-whole\n";
    }
    // Starts a recording with R: near full; the name of its file on R:.
    std::string RecordOnNearlyFullDisk() {
        EXPECT_TRUE(LeaveFree("R:\\", c_szBallast, c_nFreeBeforeMB));
        const std::vector<std::string> before = Recordings("R:\\rec\\");
        EXPECT_TRUE(ClickRecord());
        std::string name;
        WaitFor([&] {
            for (const std::string& n : Recordings("R:\\rec\\"))
                if (std::find(before.begin(), before.end(), n) == before.end()) name = n;
            return !name.empty();
        }, 20000);
        return name;
    }

    CProgramCopy* m_pCopy = NULL;
    HWND m_hMain = NULL;
    int m_nR = -1, m_nS = -1;
};

// The recording fills R: to the margin: it goes on in a file of the same
// name in S:\rec, the file on R: stops growing and is whole, and the bar
// shows S: with its own free space.
TEST_F(KavelioDisk, AFullDiskMovesTheRecordingToTheNextValidDisk) {
    StartProgram("disk_move", false);
    EXPECT_EQ('R', FreeText()[0]) << "the record disk shown at start: " << FreeText();
    const std::string name = RecordOnNearlyFullDisk();
    ASSERT_FALSE(name.empty());
    const std::string onR = "R:\\rec\\" + name, onS = "S:\\rec\\" + name;
    // The bar follows R: as it fills.
    EXPECT_TRUE(WaitFor([&] { int n = ShownFreeMB(FreeText(), 'R'); return n >= 0 && n < c_nFreeBeforeMB; }, 20000))
        << FreeText();
    ASSERT_TRUE(WaitFor([&] { return kavtest::FileSize(onS) > 0; }, 60000)) << "moved to S: " << FreeText();
    // The bar shows S: with S:'s own free space from the move on (not R:'s
    // until the next check), and follows it at each check (every 3 s).
    auto showsS = [&] {
        int n = ShownFreeMB(FreeText(), 'S');
        return n >= 0 && std::abs(n - (int)FreeMB("S:\\")) <= 2;
    };
    EXPECT_TRUE(WaitFor(showsS, 1500)) << FreeText() << " against " << FreeMB("S:\\");
    EXPECT_LE(FreeMB("R:\\"), 50) << "moved once R: reached the margin";
    EXPECT_GT(FreeMB("R:\\"), 40) << "and long before it was full";
    EXPECT_TRUE(Recording());
    // The file on R: is closed: it no longer grows; the one on S: does.
    const LONGLONG nR = kavtest::FileSize(onR), nS = kavtest::FileSize(onS);
    kavtest::PumpMessages(3000);
    EXPECT_EQ(nR, kavtest::FileSize(onR));
    EXPECT_GT(kavtest::FileSize(onS), nS);
    EXPECT_TRUE(showsS()) << FreeText() << " against " << FreeMB("S:\\");
    kavtest::TakeScreenshot("kavelio_disk_moved");
    char szFolder[MAX_PATH] = "";
    GetPrivateProfileStringA("Format 0", "File", "", szFolder, sizeof(szFolder), m_pCopy->SettingsPath().c_str());
    EXPECT_STREQ("S:\\rec", szFolder) << "the record folder moved with it";
    kavtest::PumpMessages(600);
    ASSERT_TRUE(ClickRecord());
    EXPECT_TRUE(WaitFor([&] { return !Recording(); }, 20000));
    Manifest('R', name);
    Manifest('S', name);
}

// With the settings' "stop when full" the recording ends at the margin; no
// file is started on S:, and the file on R: is whole.
TEST_F(KavelioDisk, AFullDiskStopsTheRecordingWhenTheSettingsSaySo) {
    StartProgram("disk_stop", true);
    const size_t nOnS = Recordings("S:\\rec\\").size();
    const std::string name = RecordOnNearlyFullDisk();
    ASSERT_FALSE(name.empty());
    EXPECT_TRUE(WaitFor([&] { return !Recording(); }, 60000)) << "stopped: " << FreeText();
    EXPECT_LE(FreeMB("R:\\"), 50);
    EXPECT_GT(FreeMB("R:\\"), 40) << "long before R: was full";
    EXPECT_EQ(nOnS, Recordings("S:\\rec\\").size()) << "nothing started on S:";
    const LONGLONG nR = kavtest::FileSize("R:\\rec\\" + name);
    kavtest::PumpMessages(2000);
    EXPECT_EQ(nR, kavtest::FileSize("R:\\rec\\" + name)) << "the file is closed";
    EXPECT_GE(ShownFreeMB(FreeText(), 'R'), 0) << FreeText();
    kavtest::TakeScreenshot("kavelio_disk_stopped");
    Manifest('R', name);
}

}  // namespace
