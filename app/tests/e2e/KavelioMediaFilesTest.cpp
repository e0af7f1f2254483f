// Files named like videos that hold none, opened from the media browser as a
// user opens them: a JPEG picture renamed .mpg, an empty .mpg and text named
// .mpg are refused as one (the capture bar's rows name no file, its length
// is 0 s, and Play asks for a file), where a real MPEG file plays.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstring>
#include <string>
#include <vector>

#include "ProgramCopy.h"
#include "SimCaptureFamily.h"
#include "TestSupport.h"
#include "Watchdog.h"

using namespace kavapp;

namespace kavmedia {

const int c_nCaptureBar = 105, c_nPlaybackBar = 106, c_nMediaBar = 104;
const int c_nStatusList = 4131, c_nVideoList = 4033, c_nMediaUp = 4029, c_nSourceTv = 4114;
const int c_nPlay = 4083, c_nStop = 4086;
// The open-file dialog's file name box (its combo box, or its edit).
const int c_nFileNameCombo = 1148, c_nFileNameEdit = 1152;

bool StartsWith(const std::string& s, const std::string& head) { return s.compare(0, head.size(), head) == 0; }
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class KavelioMediaFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ForgetIdleRecord();
        ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Orvanta Selmora Capture"));
        m_strMedia = OutputDir() + "media";
        ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((m_strMedia + "\\picture.mpg").c_str()))
            << "the media fixture is missing";
        m_pCopy = new CProgramCopy("no_media", false);
        m_pCopy->WriteTvCardSettings("dvd", OutputDir() + "no_media_rec",
                                     {{"ShowPic", "VideoDirectory", m_strMedia}, {"ShowPic", "ShowPicType", "2"}});
        m_hMain = m_pCopy->StartAndWait();
        ASSERT_TRUE(m_hMain != NULL) << "the program does not start";
    }
    void TearDown() override {
        CloseCopy(m_pCopy);
        SelectSimCaptureFamily(NULL);
    }

    HWND Bar(int nBar, int nID) const { return GetDlgItem(GetDlgItem(m_hMain, nBar), nID); }
    // The capture bar's status rows: the source and its signal live; file,
    // rate, length and size in playback.
    std::string StatusRow(size_t i) const {
        std::vector<std::string> rows = ListViewTexts(Bar(c_nCaptureBar, c_nStatusList));
        return i < rows.size() ? rows[i] : "";
    }
    HWND VideoList() const { return ShowMediaVideoList(m_hMain); }
    static void OpenItem(HWND hList, int i) { DoubleClickListItem(hList, i); }
    // The open-file dialog of the program, or NULL.
    HWND OpenFileDialog() const {
        for (HWND h : TopWindows(m_pCopy->ProcessId(), NULL, "#32770"))
            if (GetDlgItem(h, c_nFileNameCombo) != NULL || GetDlgItem(h, c_nFileNameEdit) != NULL) return h;
        return NULL;
    }

    CProgramCopy* m_pCopy = NULL;
    HWND m_hMain = NULL;
    std::string m_strMedia;
};

// Each file opened from the browser's video list after the live picture:
// once the capture bar shows the player's rows, a file that plays is named
// there with its length; a file that holds no media is not, its length is
// 0 s, and Play asks for a file to open (no file is loaded).
TEST_F(KavelioMediaFiles, FilesThatHoldNoMediaAreRefusedAsAnEmptyFileIs) {
    const struct {
        const char* pszFile;
        bool bPlays;
    } c_files[] = {{"clip2.mpg", true}, {"empty.mpg", false}, {"picture.mpg", false}, {"broken.mpg", false}};
    HWND hList = VideoList();
    ASSERT_TRUE(hList != NULL) << "the media browser's video list";
    for (const auto& f : c_files) {
        SCOPED_TRACE(f.pszFile);
        kavtest::WatchdogActivity(std::string("no media ") + f.pszFile);
        // Live first: the rows show the source.
        ClickControl(Bar(c_nCaptureBar, c_nSourceTv));
        ASSERT_TRUE(WaitFor([&] { return StartsWith(StatusRow(0), "视频源"); }, 20000)) << "live: " << StatusRow(0);
        const std::string shown = std::string(f.pszFile).substr(0, strlen(f.pszFile) - 4);
        int nItem = -1;
        ASSERT_TRUE(WaitFor(
            [&] {
                std::vector<std::string> items = ListViewTexts(hList);
                for (size_t i = 0; i < items.size(); ++i)
                    if (items[i] == shown) nItem = (int)i;
                return nItem >= 0;
            },
            10000))
            << "not listed";
        OpenItem(hList, nItem);
        // The open is over once the bar shows the player's rows.
        ASSERT_TRUE(WaitFor([&] { return StartsWith(StatusRow(0), "文件"); }, 20000)) << "no answer: " << StatusRow(0);
        if (f.bPlays) {
            EXPECT_TRUE(EndsWith(StatusRow(0), f.pszFile)) << StatusRow(0);
            EXPECT_TRUE(WaitFor([&] { return EndsWith(StatusRow(2), " s") && !EndsWith(StatusRow(2), ":0 s"); }, 5000))
                << StatusRow(2);
            ClickControl(Bar(c_nPlaybackBar, c_nStop));
            continue;
        }
        EXPECT_TRUE(EndsWith(StatusRow(0), ":")) << "reported as playing: " << StatusRow(0);
        EXPECT_TRUE(EndsWith(StatusRow(2), ":0 s")) << StatusRow(2);
        kavtest::TakeScreenshot(std::string("kavelio_no_media_") + shown);
        // Play with no file loaded asks for one: the open-file dialog.
        HWND hPlay = Bar(c_nPlaybackBar, c_nPlay);
        ASSERT_TRUE(IsWindowEnabled(hPlay) && IsWindowVisible(hPlay)) << "no play button";
        PostMessageA(hPlay, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
        PostMessageA(hPlay, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
        HWND hDialog = NULL;
        EXPECT_TRUE(WaitFor([&] { return (hDialog = OpenFileDialog()) != NULL; }, 20000))
            << "Play did not ask for a file: a file is loaded";
        if (hDialog != NULL) {
            PostMessageA(hDialog, WM_COMMAND, IDCANCEL, 0);
            EXPECT_TRUE(WaitFor([&] { return OpenFileDialog() == NULL; }, 20000)) << "the dialog stays";
        }
        EXPECT_TRUE(EndsWith(StatusRow(0), ":")) << "a file after the dialog: " << StatusRow(0);
    }
    EXPECT_TRUE(IsWindow(m_hMain));
}

}  // namespace kavmedia
