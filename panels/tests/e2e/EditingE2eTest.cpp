// The edit and media-browser modes of the real program, end to end: the
// browser lists the record folder's videos and the picture folder's
// pictures with real thumbnails; in edit mode recordings dragged from the
// browser are joined, one is cut on the timeline (undo, redo), the file
// properties show what the file holds, an incompatible clip is refused, the
// export runs with its progress dialog, and a full disk is reported with
// the sources untouched. check_export.sh reads the exported file afterwards.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <shlobj.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "PanelsE2eSupport.h"
#include "ProgramCopy.h"
#include "TestSupport.h"

using namespace kavapp;
using namespace kavpanels;

namespace {

const int c_nEditBar = 499, c_nBrowser = 104, c_nDiskBar = 103;
const int c_nJoinList = 4176, c_nRuler = 4186, c_nVideoList = 4033, c_nPictureList = 4032;

std::string Fixture(const char* pszName) {
    const char* psz = getenv("KAV_EDIT_FIXTURES");
    return std::string(psz ? psz : "") + "\\" + pszName;
}

// Pixels of the screen rectangle close to a colour.
int CountNear(const kavtest::Picture& shot, const RECT& rc, COLORREF want) {
    int n = 0;
    for (int y = rc.top; y < rc.bottom && y < shot.nHeight; y++)
        for (int x = rc.left; x < rc.right && x < shot.nWidth; x++) {
            COLORREF c = shot.At(x, y);
            if (abs(GetRValue(c) - GetRValue(want)) < 60 && abs(GetGValue(c) - GetGValue(want)) < 60 &&
                abs(GetBValue(c) - GetBValue(want)) < 60)
                n++;
        }
    return n;
}

// The three recordings in the record folder: rec_a.mpg and rec_b.mpg
// (MPEG-2) and vcd.mpg (MPEG-1).
bool CopyRecordings() {
    CreateDirectoryA("C:\\Video", NULL);
    for (const char* psz : {"rec_a.mpg", "rec_b.mpg", "vcd.mpg"})
        if (!CopyFileA(Fixture(psz).c_str(), (std::string("C:\\Video\\") + psz).c_str(), FALSE)) {
            ADD_FAILURE() << psz;
            return false;
        }
    return true;
}

struct FileStamp {
    LONGLONG llSize = -1;
    FILETIME ftWrite = {};
    bool operator==(const FileStamp& o) const {
        return llSize == o.llSize && CompareFileTime(&ftWrite, &o.ftWrite) == 0;
    }
};

FileStamp StampOf(const std::string& path) {
    FileStamp s;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
        s.llSize = ((LONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
        s.ftWrite = data.ftLastWriteTime;
    }
    return s;
}

// A video of the browser dragged onto the edit bar's join list, once the
// browser lists it, until the list holds nRows rows. A drop the list did
// not take (a list filled again as the mode changed, a drag the busy
// program missed) adds nothing: the user drags again.
bool DropOnJoinList(HWND hVideos, int nItem, HWND hJoin, int nRows) {
    if (!WaitFor([&] { return ItemCount(hVideos) > nItem; }, 10000)) return false;
    for (int nTry = 0; nTry < 3; ++nTry) {
        DragListItem(hVideos, ListItemCenter(hVideos, nItem), Center(hJoin));
        if (WaitFor([&] { return ItemCount(hJoin) == nRows; }, 10000)) return true;
        if (ItemCount(hJoin) > nRows) return false;
    }
    return false;
}

// Lines of the editing library's log that begin with the text.
std::vector<std::string> LogLines(const char* pszPrefix) {
    std::vector<std::string> lines;
    std::ifstream log(OutputDir() + "kestrum.log");
    std::string line;
    while (std::getline(log, line))
        if (line.rfind(pszPrefix, 0) == 0) lines.push_back(line);
    return lines;
}

// Where the last save dialog opened: its window and the folder it showed.
struct SaveDialogSeen {
    RECT rc = {};
    std::string folder;
} g_lastSaveDialog;

// The program's save dialog once it shows, or NULL.
HWND WaitForSaveDialog(DWORD dwProcessId) {
    HWND hSave = NULL;
    WaitFor([&] {
        for (HWND h : TopWindows(dwProcessId, NULL, "#32770"))
            if (GetDlgItem(h, 0x47c) != NULL || GetDlgItem(h, 0x480) != NULL) hSave = h;
        return hSave != NULL;
    }, 15000);
    return hSave;
}

// The program's save dialog answered with the name (and a confirmation to
// overwrite answered yes).
bool AnswerSaveDialog(DWORD dwProcessId, const std::string& name) {
    HWND hSave = WaitForSaveDialog(dwProcessId);
    if (hSave == NULL) return false;
    kavtest::PumpMessages(500);
    GetWindowRect(hSave, &g_lastSaveDialog.rc);
    {
        CRemoteBuffer remote(hSave, MAX_PATH);
        char szFolder[MAX_PATH] = "";
        DWORD_PTR nLength = 0;
        SendMessageTimeoutA(hSave, CDM_GETFOLDERPATH, MAX_PATH, (LPARAM)remote.At(0), SMTO_NORMAL, 5000, &nLength);
        if ((int)nLength > 0 && remote.Read(0, szFolder, sizeof(szFolder) - 1)) g_lastSaveDialog.folder = szFolder;
    }
    HWND hName = GetDlgItem(hSave, 0x47c) ? GetDlgItem(hSave, 0x47c) : GetDlgItem(hSave, 0x480);
    SendMessageA(hName, WM_SETTEXT, 0, (LPARAM)name.c_str());
    PostMessageA(hSave, WM_COMMAND, IDOK, 0);
    // An existing file is confirmed.
    WaitFor([&] {
        for (HWND h : TopWindows(dwProcessId, NULL, "#32770"))
            if (h != hSave && GetDlgItem(h, IDYES) != NULL) {
                PostMessageA(h, WM_COMMAND, IDYES, 0);
                return true;
            }
        return !IsWindow(hSave);
    }, 10000);
    return WaitFor([&] { return !IsWindow(hSave); }, 10000);
}

// The last save dialog opened centred on the main window. The program gives
// it no folder: it opens where the system puts it (the folder of the last
// choice, the test's output folder, or the program's own), never in the
// record folder, which no choice named.
void ExpectSaveDialogCentred(HWND hMain) {
    RECT rcMain;
    GetWindowRect(hMain, &rcMain);
    const RECT& rcSave = g_lastSaveDialog.rc;
    EXPECT_LE(abs((rcSave.left + rcSave.right) - (rcMain.left + rcMain.right)), 4) << rcSave.left;
    EXPECT_LE(abs((rcSave.top + rcSave.bottom) - (rcMain.top + rcMain.bottom)), 4) << rcSave.top;
    EXPECT_FALSE(g_lastSaveDialog.folder.empty());
    EXPECT_NE(0, lstrcmpiA("C:\\Video", g_lastSaveDialog.folder.c_str())) << g_lastSaveDialog.folder;
}

// The disk status bar's create-file button, the save dialog answered.
bool CreateFileNamed(DWORD dwProcessId, HWND hMain, const std::string& name) {
    if (!WaitFor([&] { return ClickLeftBarButton(hMain, 4008); }, 5000)) return false;
    return AnswerSaveDialog(dwProcessId, name);
}

class EditingE2e : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ForgetIdleRecord();
        ASSERT_TRUE(CopyRecordings());
        char szPictures[MAX_PATH] = {0};
        ASSERT_TRUE(SHGetSpecialFolderPathA(NULL, szPictures, CSIDL_MYPICTURES, TRUE));
        ASSERT_TRUE(CopyFileA(Fixture("pic.bmp").c_str(), (std::string(szPictures) + "\\pic.bmp").c_str(), FALSE));
        DeleteFileA((OutputDir() + "kestrum.log").c_str());
        s_pCopy = new CProgramCopy("editing", false);
        ASSERT_TRUE(s_pCopy->Start({{"KAV_KESTRUM_LOG", OutputDir() + "kestrum.log"},
                                    {"KAV_KESTRUM_RENDER_MS", "4000"}}));
        s_hMain = s_pCopy->WaitForMainWindow();
        ASSERT_TRUE(s_hMain != NULL);
        kavtest::PumpMessages(4000);  // the first layout, the preview and the first grabs
    }
    static void TearDownTestSuite() {
        if (s_pCopy != NULL) {
            EXPECT_EQ(0, s_pCopy->Close());
            delete s_pCopy;
        }
        s_pCopy = NULL;
    }
    void SetUp() override { ASSERT_TRUE(s_hMain != NULL && IsWindow(s_hMain)); }

    static HWND Bar(int nID) { return GetDlgItem(s_hMain, nID); }
    static HWND EditBarItem(int nID) { return GetDlgItem(Bar(c_nEditBar), nID); }

    // The export's progress dialog of the program, or NULL.
    static HWND ProgressDialog() {
        for (HWND h : TopWindows(s_pCopy->ProcessId(), NULL, "#32770"))
            if (GetDlgItem(h, 4197) != NULL && GetDlgItem(h, 4199) != NULL) return h;
        return NULL;
    }

    static bool CreateFileNamed(const std::string& name) {
        return ::CreateFileNamed(s_pCopy->ProcessId(), s_hMain, name);
    }
    // Edit mode, rec_b.mpg (6 s) dragged onto the join list and opened in
    // the cut view.
    static void CutRecordingB() {
        PostMessageA(s_hMain, WM_NCLBUTTONUP, 32, MAKELPARAM(100, 10));  // edit mode
        HWND hEdit = Bar(c_nEditBar), hJoin = EditBarItem(c_nJoinList), hRuler = EditBarItem(c_nRuler);
        HWND hVideos = GetDlgItem(Bar(c_nBrowser), c_nVideoList);
        ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(hEdit) && IsWindowVisible(hVideos); }, 5000));
        ASSERT_TRUE(DropOnJoinList(hVideos, 1, hJoin, 1));
        Command(hEdit, 4181);
        ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(hRuler) != FALSE; }, 5000)) << "cut view";
    }
    // Back to the join view, the join list emptied, capture mode.
    static void LeaveEditModeEmpty() {
        HWND hEdit = Bar(c_nEditBar), hJoin = EditBarItem(c_nJoinList);
        Command(hEdit, 4182);
        ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(hJoin) != FALSE; }, 5000)) << "join view";
        Command(hEdit, 36788);
        EXPECT_TRUE(WaitFor([&] { return ItemCount(hJoin) == 0; }, 5000));
        PostMessageA(s_hMain, WM_NCLBUTTONUP, 31, MAKELPARAM(100, 10));
        EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(hEdit); }, 5000)) << "capture mode";
    }

    static CProgramCopy* s_pCopy;
    static HWND s_hMain;
};

CProgramCopy* EditingE2e::s_pCopy = NULL;
HWND EditingE2e::s_hMain = NULL;

TEST_F(EditingE2e, TheBrowserListsPicturesAndVideosWithThumbnails) {
    HWND hBrowser = Bar(c_nBrowser);
    HWND hPictures = GetDlgItem(hBrowser, c_nPictureList), hVideos = GetDlgItem(hBrowser, c_nVideoList);
    ASSERT_TRUE(hPictures && hVideos);
    EXPECT_TRUE(IsWindowVisible(hPictures)) << "the settings' first list is the pictures";
    // The folders are shown with the view's first layout.
    EXPECT_TRUE(WaitFor([&] { return ItemCount(hPictures) == 1 && ItemCount(hVideos) == 3; }, 20000));
    EXPECT_EQ(1, ItemCount(hPictures));
    EXPECT_EQ(3, ItemCount(hVideos)) << "rec_a.mpg, rec_b.mpg, vcd.mpg";
    // Edit mode shows the videos (and stops the live picture).
    SendMessageA(s_hMain, WM_NCLBUTTONUP, 32, MAKELPARAM(100, 10));
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(hVideos) != FALSE; }, 5000));
    EXPECT_FALSE(IsWindowVisible(hPictures));
    // The thumbnails are the recordings' frames: the four quarters' colours.
    RECT rc;
    GetWindowRect(hVideos, &rc);
    bool bSeen = false;
    kavtest::Picture shot;
    for (int i = 0; i < 30 && !bSeen; i++) {
        kavtest::PumpMessages(2000);
        shot = kavtest::TakeScreenshot("editing_media_browser");
        ASSERT_FALSE(shot.Empty());
        bSeen = CountNear(shot, rc, RGB(255, 0, 0)) > 100 && CountNear(shot, rc, RGB(0, 255, 0)) > 100 &&
                CountNear(shot, rc, RGB(0, 0, 255)) > 100;
    }
    EXPECT_TRUE(bSeen) << "red, green and blue quarters in the video thumbnails";
    // Back in capture mode Down steps from the videos to the pictures and
    // on to the videos (no tuner: two lists).
    SendMessageA(s_hMain, WM_NCLBUTTONUP, 31, MAKELPARAM(100, 10));
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(GetDlgItem(hBrowser, 4030)) != FALSE; }, 5000));
    Command(hBrowser, 4030);
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(hPictures) && !IsWindowVisible(hVideos); }, 5000));
    Command(hBrowser, 4030);
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(hVideos) && !IsWindowVisible(hPictures); }, 5000));
}

// One clip split in two on the ruler, its second segment selected and
// exported alone ("export the current segment" of the segment menu): the
// library is given that segment only, and check_export.sh reads that the
// file holds its length. The join list is emptied again afterwards.
TEST_F(EditingE2e, TheSecondSegmentOfASplitClipIsExportedAlone) {
    ASSERT_NO_FATAL_FAILURE(CutRecordingB());
    HWND hEdit = Bar(c_nEditBar), hRuler = EditBarItem(c_nRuler);
    kavtest::PumpMessages(800);
    // The cut about half way (the 6 s fill the ruler's first 240 pixels at
    // its finest scale), then a click on the later segment selects it.
    LPARAM at = MAKELPARAM(120, 6);
    PostMessageA(hRuler, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(hRuler, WM_LBUTTONUP, 0, at);
    kavtest::PumpMessages(400);
    Command(hEdit, 4183);
    kavtest::PumpMessages(800);
    LPARAM later = MAKELPARAM(180, 40);
    PostMessageA(hRuler, WM_LBUTTONDOWN, MK_LBUTTON, later);
    PostMessageA(hRuler, WM_LBUTTONUP, 0, later);
    kavtest::PumpMessages(400);
    kavtest::TakeScreenshot("editing_segment_selected");

    size_t nAdds = LogLines("add ").size();
    std::string out = OutputDir() + "segment.mpg";
    DeleteFileA(out.c_str());
    Command(hEdit, 36784);
    ASSERT_TRUE(AnswerSaveDialog(s_pCopy->ProcessId(), out));
    HWND hProgress = NULL;
    ASSERT_TRUE(WaitFor([&] { return (hProgress = ProgressDialog()) != NULL && IsWindowVisible(hProgress); }, 10000));
    ASSERT_TRUE(WaitFor([&] { return Text(GetDlgItem(hProgress, 4197)) == "导出成功！"; }, 60000));
    Command(hProgress, 4199);
    EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(s_hMain) != FALSE; }, 5000));

    // One segment of rec_b.mpg, starting inside the clip and ending at its end.
    std::vector<std::string> adds = LogLines("add ");
    ASSERT_EQ(nAdds + 1, adds.size());
    char szFile[MAX_PATH] = {0};
    double dStart = -1, dEnd = -1;
    ASSERT_EQ(3, sscanf(adds.back().c_str(), "add %259s %lf %lf", szFile, &dStart, &dEnd)) << adds.back();
    EXPECT_NE(nullptr, strstr(szFile, "rec_b.mpg")) << adds.back();
    EXPECT_GT(dStart, 1.0) << adds.back();
    EXPECT_LT(dStart, 5.0) << adds.back();
    EXPECT_NEAR(6.0, dEnd, 0.1) << adds.back();
    std::ofstream(OutputDir() + "segment.txt") << dStart << " " << dEnd << "\n";

    LeaveEditModeEmpty();
}

// The cut view's cursor placed on the ruler's time scale by a click, mid-clip
// (between two of the clip's key pictures): the paused picture shows the
// clip there (its four quarters, the white bar that tells the time near the
// cursor's time), not an empty grey picture; the export's save dialog opened
// over it and closed leaves it so.
TEST_F(EditingE2e, TheCutViewShowsThePausedPictureAtItsCursor) {
    ASSERT_NO_FATAL_FAILURE(CutRecordingB());
    HWND hEdit = Bar(c_nEditBar), hRuler = EditBarItem(c_nRuler);
    HWND hVideo = FindVideoWindow(s_pCopy->ProcessId());
    ASSERT_TRUE(hVideo != NULL);
    RECT rcVideo;
    GetWindowRect(hVideo, &rcVideo);
    const int cx = rcVideo.right - rcVideo.left, cy = rcVideo.bottom - rcVideo.top;
    // The picture as the screenshot shows it: the quarters' colours each over
    // most of their quarter (the white bar crosses one of them), and the
    // bar's left edge as a share of the width, or -1.
    auto picture = [&](const kavtest::Picture& shot, double* pdBar) {
        const struct {
            int x, y;
            COLORREF cr;
        } quarters[] = {{0, 0, RGB(255, 0, 0)}, {1, 0, RGB(0, 255, 0)}, {0, 1, RGB(0, 0, 255)}};
        for (const auto& q : quarters) {
            const RECT rc = {rcVideo.left + q.x * cx / 2, rcVideo.top + q.y * cy / 2, rcVideo.left + (q.x + 1) * cx / 2,
                             rcVideo.top + (q.y + 1) * cy / 2};
            if (CountNear(shot, rc, q.cr) * 10 < (cx / 2) * (cy / 2) * 6) return false;
        }
        *pdBar = -1;
        const int y = rcVideo.top + cy / 4;  // across the red and green quarters
        for (int x = rcVideo.left + 4; x < rcVideo.right - 4 && *pdBar < 0; ++x) {
            const RECT rcPixel = {x, y, x + 1, y + 1};
            if (CountNear(shot, rcPixel, RGB(255, 255, 255)) == 1) *pdBar = double(x - rcVideo.left) / cx;
        }
        return true;
    };
    // The clip's bar moves 100 of its 720 pixels a second; the ruler's
    // finest scale gives the clip's 6 s 240 pixels.
    auto barNear = [&](double dSeconds, double dBar) { return dBar >= 0 && fabs(dBar * 7.2 - dSeconds) < 0.6; };
    double dBar = -1;
    ASSERT_TRUE(WaitFor([&] { return picture(kavtest::TakeScreenshot("editing_cut_view_start"), &dBar); }, 20000))
        << "no picture in the cut view";

    RECT rcRuler;
    GetWindowRect(hRuler, &rcRuler);
    UserClick({rcRuler.left + 130, rcRuler.top + 6});  // 3.25 s
    EXPECT_TRUE(WaitFor(
        [&] { return picture(kavtest::TakeScreenshot("editing_cut_view_paused"), &dBar) && barNear(3.25, dBar); },
        20000))
        << "the paused picture at the cursor is not shown (bar at " << dBar * 7.2 << " s)";

    // The ruler's export of all segments: its save dialog, cancelled.
    Command(hEdit, 36785);
    HWND hSave = WaitForSaveDialog(s_pCopy->ProcessId());
    ASSERT_TRUE(hSave != NULL) << "no save dialog";
    HWND hCancel = GetDlgItem(hSave, IDCANCEL);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(hCancel) != FALSE; }, 10000)) << "the save dialog is not shown";
    kavtest::TakeScreenshot("editing_cut_view_save_dialog");
    UserClick(Center(hCancel));
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(hSave); }, 10000)) << "取消 leaves the save dialog open";
    EXPECT_TRUE(WaitFor(
        [&] {
            return picture(kavtest::TakeScreenshot("editing_cut_view_after_save_dialog"), &dBar) && barNear(3.25, dBar);
        },
        10000))
        << "the paused picture is gone after the save dialog";

    LeaveEditModeEmpty();
}

TEST_F(EditingE2e, RecordingsAreCutJoinedAndExported) {
    // Posted as the mouse gives it: the switch waits for the end of what
    // the last test's return to capture mode started.
    PostMessageA(s_hMain, WM_NCLBUTTONUP, 32, MAKELPARAM(100, 10));  // edit mode
    HWND hEdit = Bar(c_nEditBar), hJoin = EditBarItem(c_nJoinList);
    HWND hVideos = GetDlgItem(Bar(c_nBrowser), c_nVideoList);
    ASSERT_TRUE(WaitFor(
        [&] {
            return IsWindowVisible(hEdit) && IsWindowVisible(hVideos) &&
                   !IsWindowEnabled(GetDlgItem(Bar(c_nBrowser), 4029));
        },
        5000));
    ASSERT_TRUE(IsWindowVisible(hVideos)) << "edit mode shows the videos";
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Bar(c_nBrowser), 4029))) << "Up is off in edit mode";

    // rec_a.mpg dragged onto the edit bar.
    ASSERT_TRUE(DropOnJoinList(hVideos, 0, hJoin, 1)) << "the drop adds a row";

    // Its properties as ffprobe reads them.
    Command(hEdit, 36791);
    HWND hProps = WaitForDialogWithText(s_pCopy->ProcessId(), "MPEG-2", 10000);
    ASSERT_TRUE(hProps != NULL);
    ShowForScreenshot(hProps);
    kavtest::TakeScreenshot("editing_file_properties");
    LONGLONG llSize = StampOf("C:\\Video\\rec_a.mpg").llSize;
    std::ostringstream size;
    size << (llSize / 1024 >= 1024 ? llSize / 1024 / 1024 : llSize / 1024) << (llSize / 1024 >= 1024 ? "M" : "K");
    struct {
        int nID;
        const char* pszWant;
    } const fields[] = {{4108, "C:\\Video\\rec_a.mpg"}, {4204, "MPEG-2"}, {4205, "12秒"}, {4206, "720 x 576"},
                        {4207, "25.00帧/秒"}, {4260, "Mpeg Audio Layer2"}, {4261, "2"}, {4262, "48000 Hz"},
                        {4263, "224 kb/s"}};
    for (const auto& f : fields) EXPECT_EQ(f.pszWant, Text(GetDlgItem(hProps, f.nID))) << f.nID;
    EXPECT_EQ(size.str(), Text(GetDlgItem(hProps, 4203)));
    PostMessageA(hProps, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(hProps); }, 5000));

    // Two cuts on the ruler, the second undone and redone.
    Command(hEdit, 4181);
    HWND hRuler = EditBarItem(c_nRuler), hUndo = GetDlgItem(Bar(c_nDiskBar), 4014),
         hRedo = GetDlgItem(Bar(c_nDiskBar), 4013);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(hRuler) != FALSE; }, 5000)) << "cut view";
    EXPECT_FALSE(IsWindowVisible(hJoin));
    RECT rcRuler;
    GetClientRect(hRuler, &rcRuler);
    for (int k = 1; k <= 2; k++) {
        // At about 3.3 s and 6.7 s of the 12 s on the time scale.
        LPARAM at = MAKELPARAM(rcRuler.right * k / 6, 6);
        PostMessageA(hRuler, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageA(hRuler, WM_LBUTTONUP, 0, at);
        kavtest::PumpMessages(400);
        Command(hEdit, 4183);
        kavtest::PumpMessages(800);
    }
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(hUndo) != FALSE; }, 5000)) << "two cuts to undo";
    kavtest::TakeScreenshot("editing_edit_bar_cut");
    // The disk status bar's undo and redo buttons reach the edit bar.
    ASSERT_TRUE(ClickLeftBarButton(s_hMain, 4014));
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(hRedo) != FALSE; }, 5000)) << "an undone cut to redo";
    ASSERT_TRUE(ClickLeftBarButton(s_hMain, 4013));
    EXPECT_TRUE(WaitFor([&] { return !IsWindowEnabled(hRedo); }, 5000)) << "redone";
    Command(hEdit, 4182);  // Unit: the cut file back in its row
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(hJoin) != FALSE; }, 5000)) << "join view";

    // rec_b.mpg joins; the MPEG-1 stream is refused.
    ASSERT_TRUE(DropOnJoinList(hVideos, 1, hJoin, 2));
    DragListItem(hVideos, ListItemCenter(hVideos, 2), Center(hJoin));
    HWND hRefused = WaitForDialogWithText(s_pCopy->ProcessId(), "不能合并两种不相同的视频文件！", 10000);
    ASSERT_TRUE(hRefused != NULL) << "an incompatible clip is refused";
    ShowForScreenshot(hRefused);
    kavtest::TakeScreenshot("editing_refused");
    PostMessageA(hRefused, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(hRefused); }, 5000));
    EXPECT_EQ(2, ItemCount(hJoin));
    kavtest::TakeScreenshot("editing_edit_bar");

    // The export with its progress dialog.
    size_t nAddsBefore = LogLines("add ").size();
    std::string out = OutputDir() + "joined.mpg";
    DeleteFileA(out.c_str());
    g_lastSaveDialog = SaveDialogSeen();
    ASSERT_TRUE(CreateFileNamed(out));
    ExpectSaveDialogCentred(s_hMain);
    HWND hProgress = NULL;
    ASSERT_TRUE(WaitFor([&] { return (hProgress = ProgressDialog()) != NULL && IsWindowVisible(hProgress); }, 10000));
    EXPECT_TRUE(WaitFor([&] { return Text(GetDlgItem(hProgress, 4197)) == "导出中. . . "; }, 5000));
    EXPECT_FALSE(IsWindowEnabled(s_hMain)) << "the main window waits for the export";
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hProgress, 4199)));
    ASSERT_TRUE(WaitFor([&] { return Text(GetDlgItem(hProgress, 4197)) == "导出成功！"; }, 60000));
    kavtest::PumpMessages(1200);
    std::string elapsed = Text(GetDlgItem(hProgress, 4198));
    EXPECT_TRUE(elapsed >= "00:00:02" && elapsed < "00:01:00") << elapsed;
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hProgress, 4199)));
    ShowForScreenshot(hProgress);
    kavtest::TakeScreenshot("editing_progress_dialog");
    EXPECT_EQ(elapsed, Text(GetDlgItem(hProgress, 4198))) << "the time stops with the export";
    // The box in front answers the keys as its rules say: Enter and Escape
    // do nothing; Space presses its button, enabled at the end (when the
    // box came up nothing could take the focus but a static).
    EXPECT_EQ(hProgress, GetForegroundWindow()) << "in front: " << DescribeForeground();
    EXPECT_EQ(0, EnterOrEscapeClosing(hProgress)) << "closed the box";
    UserKey(VK_SPACE);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(hProgress) && IsWindowEnabled(s_hMain); }, 5000))
        << "Space leaves the box open";
    if (IsWindowVisible(hProgress)) Command(hProgress, 4199);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(hProgress) && IsWindowEnabled(s_hMain); }, 5000));

    // The library was given the three pieces of rec_a.mpg and rec_b.mpg.
    std::vector<std::string> adds = LogLines("add ");
    int nA = 0, nB = 0;
    for (size_t i = nAddsBefore; i < adds.size(); i++) {
        const std::string& line = adds[i];
        nA += line.find("rec_a.mpg") != std::string::npos;
        nB += line.find("rec_b.mpg") != std::string::npos;
    }
    EXPECT_EQ(3, nA);
    EXPECT_EQ(1, nB);
}

TEST_F(EditingE2e, AFullDiskIsReportedAndTheSourcesStayUntouched) {
    ASSERT_EQ(2, ItemCount(EditBarItem(c_nJoinList))) << "after the join";
    FileStamp a = StampOf("C:\\Video\\rec_a.mpg"), b = StampOf("C:\\Video\\rec_b.mpg");
    ASSERT_TRUE(CreateFileNamed(OutputDir() + "full.mpg"));  // a link to /dev/full
    HWND hProgress = NULL;
    ASSERT_TRUE(WaitFor([&] { return (hProgress = ProgressDialog()) != NULL && IsWindowVisible(hProgress); }, 10000));
    ASSERT_TRUE(WaitFor([&] { return Text(GetDlgItem(hProgress, 4197)) == "导出失败！"; }, 60000));
    Command(hProgress, 4199);
    EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(s_hMain) != FALSE; }, 5000));
    EXPECT_TRUE(a == StampOf("C:\\Video\\rec_a.mpg"));
    EXPECT_TRUE(b == StampOf("C:\\Video\\rec_b.mpg"));
}

// The busy flag: a second export asked for while one renders changes
// nothing, and the running one ends as it would have.
TEST_F(EditingE2e, ASecondExportWhileOneRunsLeavesItAlone) {
    size_t nRenders = LogLines("render ").size();
    std::string first = OutputDir() + "first.mpg", second = OutputDir() + "second.mpg";
    ASSERT_TRUE(CreateFileNamed(first));
    HWND hProgress = NULL;
    ASSERT_TRUE(WaitFor([&] { return (hProgress = ProgressDialog()) != NULL && IsWindowVisible(hProgress); }, 10000));
    ASSERT_TRUE(WaitFor([&] { return Text(GetDlgItem(hProgress, 4197)) == "导出中. . . "; }, 5000));
    ASSERT_TRUE(CreateFileNamed(second));
    ASSERT_TRUE(WaitFor([&] { return Text(GetDlgItem(hProgress, 4197)) == "导出成功！"; }, 60000));
    Command(hProgress, 4199);
    EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(s_hMain) != FALSE; }, 5000));
    std::vector<std::string> renders = LogLines("render ");
    ASSERT_EQ(nRenders + 1, renders.size());
    EXPECT_NE(std::string::npos, renders.back().find("first.mpg"));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(second.c_str()));
    EXPECT_GT(StampOf(first).llSize, 0);
}

// Closing the program while an export renders waits for its end: the
// export thread never waits on the window thread, so nothing deadlocks.
TEST_F(EditingE2e, ClosingDuringAnExportEndsCleanly) {
    std::string out = OutputDir() + "at_close.mpg";
    g_lastSaveDialog = SaveDialogSeen();
    ASSERT_TRUE(CreateFileNamed(out));
    ExpectSaveDialogCentred(s_hMain);
    HWND hProgress = NULL;
    ASSERT_TRUE(WaitFor([&] { return (hProgress = ProgressDialog()) != NULL && IsWindowVisible(hProgress); }, 10000));
    ASSERT_TRUE(WaitFor([&] { return Text(GetDlgItem(hProgress, 4197)) == "导出中. . . "; }, 5000));
    EXPECT_EQ(0, s_pCopy->Close(30000));
    delete s_pCopy;
    s_pCopy = NULL;
    std::vector<std::string> renders = LogLines("render ");
    ASSERT_FALSE(renders.empty());
    EXPECT_NE(std::string::npos, renders.back().find("at_close.mpg 1 -> 4")) << renders.back();
}

// A timeline the library refuses to start ends the export before it runs:
// the main window is given back and the progress dialog hidden. Edit mode
// is chosen as soon as the window shows, while the view's first layout
// starts the live picture and fills the browser: the mode is taken once
// the layout is over, and the browser shows the videos, not the first
// list of the settings (the pictures).
TEST(EditingE2eFailures, ARefusedTimelineGivesTheMainWindowBack) {
    ASSERT_TRUE(CopyRecordings());
    CProgramCopy copy("editing_fail", false);
    const std::string log = OutputDir() + "editing_fail_kestrum.log";
    DeleteFileA(log.c_str());
    ASSERT_TRUE(copy.Start({{"KAV_KESTRUM_FAIL", "begin"}, {"KAV_KESTRUM_LOG", log}}));
    HWND hMain = copy.WaitForMainWindow();
    ASSERT_TRUE(hMain != NULL);
    PostMessageA(hMain, WM_NCLBUTTONUP, 32, MAKELPARAM(100, 10));
    HWND hBrowser = GetDlgItem(hMain, c_nBrowser), hEdit = GetDlgItem(hMain, c_nEditBar);
    HWND hVideos = GetDlgItem(hBrowser, c_nVideoList), hPictures = GetDlgItem(hBrowser, c_nPictureList);
    HWND hJoin = GetDlgItem(hEdit, c_nJoinList);
    ASSERT_TRUE(WaitFor([&] {
        return IsWindowVisible(hEdit) && IsWindowVisible(hVideos) && !IsWindowVisible(hPictures) &&
               ItemCount(hVideos) == 3;
    }, 10000)) << "edit mode with the three recordings";
    ASSERT_TRUE(DropOnJoinList(hVideos, 1, hJoin, 1));
    ASSERT_TRUE(CreateFileNamed(copy.ProcessId(), hMain, OutputDir() + "refused.mpg"));
    // The export has asked the library for its timeline (and been refused)
    // before the window's state says anything.
    EXPECT_TRUE(WaitFor([&] { return kavtest::ReadWholeFile(log).find("begin ") != std::string::npos; }, 10000))
        << "no timeline asked for";
    auto noTimeline = [&] {
        for (HWND h : TopWindows(copy.ProcessId(), NULL, "#32770"))
            if (GetDlgItem(h, 4197) != NULL) return false;
        return true;
    };
    EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(hMain) && noTimeline(); }, 10000))
        << "the main window is given back";
    EXPECT_TRUE(noTimeline());
    EXPECT_EQ(0, copy.Close());
}

}  // namespace
