// The main frame's live controls as a user drives them on the simulated TV
// card, in one running copy: recording in each format the capture bar
// offers (the files are read back by ffprobe afterwards, check_media.py),
// pause and resume, snapshots (read back by ImageMagick), the control
// states of the sources, files played from the media browser.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ProgramCopy.h"
#include "SimCaptureFamily.h"
#include "TestCard.h"
#include "TestSupport.h"

using namespace kavapp;

namespace {

const int c_nCaptureBar = 105, c_nPlaybackBar = 106, c_nMediaBar = 104, c_nDiskBar = 103;
const int c_nRecord = 1035, c_nSnapshot = 4085, c_nPause = 4082;
const DWORD c_channelKHz[3] = {49750, 176250, 216250};

// A clock text: numbers parted by colons ("0:0:12", "0:00:03:40").
bool IsClockText(const std::string& s) {
    int nColons = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == ':' && i > 0 && s[i - 1] != ':') ++nColons;
        else if (!isdigit((unsigned char)s[i])) return false;
    }
    return nColons >= 2 && !s.empty() && s.back() != ':';
}

class KavelioLive : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ForgetIdleRecord();
        ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Orvanta Selmora Capture"));
        s_strOut = OutputDir() + "frame_live\\";
        CreateDirectoryA(s_strOut.c_str(), NULL);
        s_pCopy = new CProgramCopy("frame_live", false);
        // A settings file of this card's kind: the record folder and the
        // snapshot folder (three levels that do not exist yet) in the
        // outputs, the TV source, snapshots as BMP.
        // No [Disk] MaxLength: recordings are not split (one file each). The
        // media browser lists the files made to be played.
        s_pCopy->WriteTvCardSettings("dvd", s_strOut + "rec",
                                     {{"Snap", "FilePath", s_strOut + "snaps\\a\\b"},
                                      {"Snap", "SnapType", "1"},
                                      {"Snap", "Quality", "85"},
                                      {"StreamProp", "AVStreamSize", "1"},
                                      {"TVSet", "channel", "0"},
                                      {"ShowPic", "VideoDirectory", OutputDir() + "media"},
                                      {"ShowPic", "ShowPicType", "2"}});
        // Three channels of the simulated band.
        s_pCopy->WriteChannelFile({{c_channelKHz[0], 1}, {c_channelKHz[1], 1}, {c_channelKHz[2], 1}});
        s_hMain = s_pCopy->StartAndWait();
        ASSERT_TRUE(s_hMain != NULL);
    }
    static void TearDownTestSuite() {
        CloseCopy(s_pCopy);
        SelectSimCaptureFamily(NULL);
    }
    void SetUp() override { ASSERT_TRUE(s_hMain != NULL && IsWindow(s_hMain)); }

    static HWND BarControl(int nBar, int nID) { return GetDlgItem(GetDlgItem(s_hMain, nBar), nID); }
    static bool Click(HWND hControl, int x = 4, int y = 4) { return ClickControl(hControl, x, y); }
    static bool ClickBar(int nBar, int nID) { return Click(BarControl(nBar, nID)); }
    static bool Enabled(int nBar, int nID) { return IsWindowEnabled(BarControl(nBar, nID)) != FALSE; }
    // The video window covers the screen.
    static bool FullScreen(HWND hVideo) {
        RECT rc = {};
        GetWindowRect(hVideo, &rc);
        return rc.right - rc.left >= GetSystemMetrics(SM_CXSCREEN) && rc.bottom - rc.top >= GetSystemMetrics(SM_CYSCREEN);
    }
    // The newest file of the record folder that was not there before.
    static std::string NewFile(const std::set<std::string>& before, const std::string& folder) {
        for (const std::string& name : ListFiles(folder))
            if (!before.count(name)) return name;
        return "";
    }
    static std::set<std::string> FilesNow(const std::string& folder) {
        std::vector<std::string> v = ListFiles(folder);
        return std::set<std::string>(v.begin(), v.end());
    }
    static void Manifest(const std::string& line) {
        std::ofstream f(s_strOut + "manifest.txt", std::ios::app);
        f << line << "\n";
    }

    static CProgramCopy* s_pCopy;
    static HWND s_hMain;
    static std::string s_strOut;
};
CProgramCopy* KavelioLive::s_pCopy = NULL;
HWND KavelioLive::s_hMain = NULL;
std::string KavelioLive::s_strOut;

// Record with the capture bar's record button in each format the bar offers
// on this card: the file appears under the manual-recording name, grows
// while it records, and the stop brings the live picture back.
TEST_F(KavelioLive, RecordsInEachFormatOfTheCaptureBar) {
    const std::string recFolder = s_strOut + "rec\\";
    struct Case {
        int nButton;       // capture bar format button (0: the format slider)
        int nSliderX;      // where the format slider is clicked
        const char* pszName;
        const char* pszExt;
        const char* pszKind;  // what check_media.py expects
    } cases[] = {
        {4101, 0, "dvd", ".mpg", "mpeg"},    {4102, 0, "vcd", ".mpg", "mpeg1"}, {4104, 0, "mpeg4", ".avi", "avi"},
        {4105, 0, "mpeg1", ".mpg", "mpeg1"}, {0, 25, "svcd", ".mpg", "mpeg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        if (c.nButton != 0) {
            ASSERT_TRUE(ClickBar(c_nCaptureBar, c.nButton)) << "format button";
        } else {
            HWND hSlider = BarControl(c_nCaptureBar, 4236);
            RECT rc;
            GetClientRect(hSlider, &rc);
            ASSERT_TRUE(Click(hSlider, rc.right * c.nSliderX / 50, rc.bottom / 2)) << "format slider";
        }
        kavtest::PumpMessages(200);
        char szFormat[32] = "";
        GetPrivateProfileStringA("Record", "RecordFormat", "", szFormat, sizeof(szFormat), s_pCopy->SettingsPath().c_str());
        EXPECT_STREQ(c.pszName, szFormat) << "the chosen format is kept in the settings";

        std::set<std::string> before = FilesNow(recFolder);
        const std::string framePath = s_pCopy->FramePath();
        ASSERT_TRUE(ClickBar(c_nPlaybackBar, c_nRecord));
        std::string name;
        ASSERT_TRUE(WaitFor([&] { return !(name = NewFile(before, recFolder)).empty(); }, 20000)) << "no file";
        EXPECT_TRUE(HasStampedName(name, "manualRec", c.pszExt)) << name;
        EXPECT_FALSE(Enabled(c_nPlaybackBar, c_nSnapshot)) << "no snapshot while recording";
        EXPECT_FALSE(Enabled(c_nDiskBar, 4003)) << "no settings pages while recording";
        // The file grows while it records.
        EXPECT_TRUE(WaitFor([&] { return kavtest::FileSize(recFolder + name) > 100000; }, 20000)) << name;
        kavtest::PumpMessages(600);  // past the second press's 500 ms
        DeleteFileA(framePath.c_str());
        ASSERT_TRUE(ClickBar(c_nPlaybackBar, c_nRecord));
        EXPECT_TRUE(WaitFor([&] { return Enabled(c_nPlaybackBar, c_nSnapshot); }, 20000)) << "controls back";
        EXPECT_EQ(before.size() + 1, FilesNow(recFolder).size()) << "one file for the whole recording";
        // The preview runs again: the renderer gets live frames.
        EXPECT_TRUE(WaitFor([&] { return kavtest::FileSize(framePath) > 0; }, 20000)) << "no preview after the stop";
        Manifest(std::string("rec\\") + name + " " + c.pszKind);
        WaitPastRecordDebounce(s_hMain);
    }
    kavtest::TakeScreenshot("kavelio_after_recordings");
}

// Pause and resume an MPEG recording with the pause button: the file stops
// growing while paused and grows again afterwards.
TEST_F(KavelioLive, PausesAndResumesARecording) {
    const std::string recFolder = s_strOut + "rec\\";
    ASSERT_TRUE(ClickBar(c_nCaptureBar, 4101));  // DVD
    std::set<std::string> before = FilesNow(recFolder);
    ASSERT_TRUE(ClickBar(c_nPlaybackBar, c_nRecord));
    std::string name;
    ASSERT_TRUE(WaitFor([&] { return !(name = NewFile(before, recFolder)).empty(); }, 20000));
    const std::string path = recFolder + name;
    ASSERT_TRUE(WaitFor([&] { return kavtest::FileSize(path) > 100000; }, 20000));
    // The recording time on the picture moves ("h:m:s").
    HWND hVideo = FindVideoWindow(s_pCopy->ProcessId());
    auto recordingTime = [&] {
        for (const std::string& text : ShownOsdTexts(hVideo))
            if (IsClockText(text)) return text;
        return std::string();
    };
    std::string first, later;
    EXPECT_TRUE(WaitFor([&] { return !(first = recordingTime()).empty(); }, 10000)) << "no recording time";
    EXPECT_TRUE(WaitFor([&] { return !(later = recordingTime()).empty() && later != first; }, 10000))
        << "the recording time stands at " << first;
    ASSERT_TRUE(WaitFor([&] { return Enabled(c_nPlaybackBar, c_nPause); }, 5000)) << "pause usable while recording";
    ASSERT_TRUE(ClickBar(c_nPlaybackBar, c_nPause));
    kavtest::PumpMessages(1500);
    LONGLONG nPaused = kavtest::FileSize(path);
    kavtest::PumpMessages(2000);
    EXPECT_EQ(nPaused, kavtest::FileSize(path)) << "the paused recording does not grow";
    ASSERT_TRUE(WaitFor([&] { return Enabled(c_nPlaybackBar, c_nPause); }, 5000)) << "pause usable while paused";
    ASSERT_TRUE(ClickBar(c_nPlaybackBar, c_nPause));
    EXPECT_TRUE(WaitFor([&] { return kavtest::FileSize(path) > nPaused; }, 10000)) << "it grows again";
    kavtest::PumpMessages(600);
    ASSERT_TRUE(ClickBar(c_nPlaybackBar, c_nRecord));
    EXPECT_TRUE(WaitFor([&] { return Enabled(c_nPlaybackBar, c_nSnapshot); }, 20000));
    Manifest("rec\\" + name + " mpeg");
    WaitPastRecordDebounce(s_hMain);
}

// A recording stopped from the full-screen bar leaves full screen: the video
// window is back over the view, the main window shown, the live picture on.
TEST_F(KavelioLive, StoppingARecordingInFullScreenLeavesFullScreen) {
    const std::string recFolder = s_strOut + "rec\\";
    ASSERT_TRUE(ClickBar(c_nCaptureBar, 4101));  // DVD
    std::set<std::string> before = FilesNow(recFolder);
    ASSERT_TRUE(ClickBar(c_nPlaybackBar, c_nRecord));
    std::string name;
    ASSERT_TRUE(WaitFor([&] { return !(name = NewFile(before, recFolder)).empty(); }, 20000));
    ASSERT_TRUE(WaitFor([&] { return kavtest::FileSize(recFolder + name) > 100000; }, 20000));
    HWND hVideo = FindVideoWindow(s_pCopy->ProcessId());
    auto fullScreen = [&] { return FullScreen(hVideo); };
    SendMessageA(hVideo, WM_LBUTTONDBLCLK, 0, 0);
    ASSERT_TRUE(WaitFor(fullScreen, 5000)) << "full screen";
    HWND hFullScreenBar = ShowFullScreenBar(s_pCopy->ProcessId(), hVideo);
    ASSERT_TRUE(hFullScreenBar != NULL) << "no full-screen bar";
    ASSERT_TRUE(Click(GetDlgItem(hFullScreenBar, c_nRecord))) << "no record button on the full-screen bar";
    EXPECT_TRUE(WaitFor([&] { return Enabled(c_nPlaybackBar, c_nSnapshot); }, 20000)) << "the recording stops";
    EXPECT_TRUE(WaitFor([&] { return !fullScreen(); }, 5000)) << "still full screen after the stop";
    EXPECT_TRUE(IsWindowVisible(hVideo)) << "the video window is over the view";
    EXPECT_TRUE(IsWindowVisible(s_hMain)) << "the main window is shown";
    EXPECT_FALSE(IsWindowVisible(hFullScreenBar)) << "the full-screen bar is hidden";
    // The next double click goes full screen again (the frame's state
    // followed the stop), and the one after comes back.
    SendMessageA(hVideo, WM_LBUTTONDBLCLK, 0, 0);
    EXPECT_TRUE(WaitFor(fullScreen, 5000)) << "full screen again";
    SendMessageA(hVideo, WM_LBUTTONDBLCLK, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return !fullScreen(); }, 5000)) << "back over the view";
    const std::string frame = s_pCopy->FramePath();
    DeleteFileA(frame.c_str());
    EXPECT_TRUE(WaitFor([&] { return kavtest::FileSize(frame) > 0; }, 20000)) << "live again";
    Manifest("rec\\" + name + " mpeg");
    WaitPastRecordDebounce(s_hMain);
}

// The snapshot button: a BMP under the snapshot name in a folder made level
// by level; a second one within the same second keeps the first.
TEST_F(KavelioLive, SnapshotsKeepEachPicture) {
    const std::string folder = s_strOut + "snaps\\a\\b\\";
    std::set<std::string> before = FilesNow(folder);
    kavtest::Picture live;
    ASSERT_TRUE(WaitFor([&] { return live.Load(s_pCopy->FramePath()); }, 10000)) << "no live picture";
    ASSERT_TRUE(ClickBar(c_nPlaybackBar, c_nSnapshot));
    ASSERT_TRUE(ClickBar(c_nPlaybackBar, c_nSnapshot));
    std::vector<std::string> made;
    ASSERT_TRUE(WaitFor(
        [&] {
            made.clear();
            for (const std::string& n : ListFiles(folder, "*.bmp"))
                if (!before.count(n)) made.push_back(n);
            return made.size() >= 2;
        },
        20000))
        << "two pictures";
    for (const std::string& n : made) {
        EXPECT_TRUE(n.size() >= 21 && n.compare(15, 2, "_0") == 0) << n;
        Manifest("snaps\\a\\b\\" + n + " bmp " + std::to_string(live.nWidth) + "x" + std::to_string(live.nHeight));
    }
    EXPECT_NE(made[0], made[1]);
}

}  // namespace

namespace {

// Channel keys of the remote (the Selmora card's family: raw codes are the
// internal ones): down, up, a digit and the recall each tune the card, and
// the live picture shows the new channel's test card.
TEST_F(KavelioLive, RemoteKeysChangeTheChannel) {
    const std::string frame = s_pCopy->FramePath();
    auto shows = [&](int nChannel, int nOther) {
        return WaitFor([&] { return PictureShows(frame, "Tuner", c_channelKHz[nChannel] * 1000, "Tuner",
                                                 c_channelKHz[nOther] * 1000); },
                       20000);
    };
    ASSERT_TRUE(shows(0, 1)) << "channel 0 at start";
    struct Step {
        WPARAM nKey;
        int nChannel, nOther;
        const char* pszWhat;
    } steps[] = {{255, 1, 0, "channel down"}, {220, 0, 1, "channel up"}, {116, 2, 0, "digit 2"},
                 {223, 0, 2, "recall"}, {223, 2, 0, "recall again"}};
    for (const Step& step : steps) {
        PostMessageA(s_hMain, 0x3981, step.nKey, 0);  // WM_REMOTE_KEY
        EXPECT_TRUE(shows(step.nChannel, step.nOther)) << step.pszWhat;
    }
    // Two-digit mode ("--"): 0 then 1 gives channel 1.
    for (WPARAM nKey : {(WPARAM)253, (WPARAM)222, (WPARAM)246}) PostMessageA(s_hMain, 0x3981, nKey, 0);
    EXPECT_TRUE(shows(1, 2)) << "two digits";
    PostMessageA(s_hMain, 0x3981, 253, 0);  // back to one digit
    kavtest::PumpMessages(300);
    kavtest::TakeScreenshot("kavelio_channel_keys");
}

// The source buttons: each source switches the card's input (the picture
// says which) and sets the controls of its set.
TEST_F(KavelioLive, SourceButtonsSetTheirControls) {
    const std::string frame = s_pCopy->FramePath();
    struct Row {
        int nButton;
        const char* pszInput;
        bool bChannels, bTuning, bTvPage, bChannelList;
    } rows[] = {
        {4111, "S-Video", false, false, false, false},
        {4112, "Composite", false, false, false, false},
        {4114, "Tuner", true, true, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.pszInput);
        ASSERT_TRUE(ClickBar(c_nCaptureBar, r.nButton));
        const char* pszOther = strcmp(r.pszInput, "S-Video") == 0 ? "Composite" : "S-Video";
        EXPECT_TRUE(WaitFor([&] { return PictureShows(frame, r.pszInput, c_channelKHz[0] * 1000, pszOther,
                                                      c_channelKHz[0] * 1000); }, 20000))
            << "the picture of the input";
        WaitFor([&] { return Enabled(c_nPlaybackBar, 4090) == r.bChannels; }, 5000);
        EXPECT_EQ(r.bChannels, Enabled(c_nPlaybackBar, 4090)) << "channel up";
        EXPECT_EQ(r.bChannels, Enabled(c_nPlaybackBar, 4091)) << "channel down";
        EXPECT_EQ(r.bTuning, Enabled(c_nCaptureBar, 4097)) << "fine tuning";
        EXPECT_EQ(r.bTuning, IsWindowVisible(BarControl(c_nCaptureBar, 4094)) != FALSE) << "frequency shown";
        EXPECT_EQ(r.bTvPage, Enabled(c_nDiskBar, 4007)) << "TV page";
        EXPECT_EQ(r.bChannelList, Enabled(c_nMediaBar, 2054)) << "channel list";
        EXPECT_TRUE(Enabled(c_nPlaybackBar, c_nRecord));
        EXPECT_TRUE(Enabled(c_nPlaybackBar, c_nSnapshot));
        EXPECT_FALSE(Enabled(c_nPlaybackBar, 4083)) << "no play on a live source";
        EXPECT_TRUE(Enabled(c_nCaptureBar, 4120)) << "colours";
        EXPECT_TRUE(Enabled(c_nDiskBar, 4003)) << "settings pages";
        char szInput[8] = "";
        GetPrivateProfileStringA("VideoSet", "InputSource", "", szInput, sizeof(szInput), s_pCopy->SettingsPath().c_str());
        EXPECT_STREQ(r.nButton == 4111 ? "0" : r.nButton == 4112 ? "1" : "3", szInput);
    }
}

// The disk status bar in capture mode on the TV card: the five page buttons
// (the channel page's too, the card has a tuner) and nothing else; each
// click opens its page in the settings dialog, whose close box hides it.
TEST_F(KavelioLive, LeftBarButtonsOpenTheSettingsPages) {
    for (int nID = 4002; nID <= 4018; ++nID) {
        HWND hButton = BarControl(c_nDiskBar, nID);
        if (hButton == NULL || nID == 4009 || nID == 4010 || nID == 4011) continue;
        EXPECT_EQ(nID >= 4003 && nID <= 4007, IsWindowVisible(hButton) != FALSE) << nID;
    }
    kavtest::TakeScreenshot("kavelio_left_bar_capture");
    auto settingsDialog = [] {
        for (HWND h : TopWindows(s_pCopy->ProcessId(), NULL, "#32770"))
            if (GetDlgItem(h, 4300) != NULL && GetDlgItem(h, 4125) != NULL) return h;
        return (HWND)NULL;
    };
    auto shownPage = [&] {
        HWND hDialog = settingsDialog();
        for (HWND h = hDialog ? GetWindow(hDialog, GW_CHILD) : NULL; h != NULL; h = GetWindow(h, GW_HWNDNEXT)) {
            char szClass[16] = "";
            GetClassNameA(h, szClass, sizeof(szClass));
            if (strcmp(szClass, "#32770") == 0 && IsWindowVisible(h)) return h;
        }
        return (HWND)NULL;
    };
    const struct {
        int nButton;
        int nPageControl;  // a control only that page has
        const char* pszPage;
    } rows[] = {{4003, 1022, "general"}, {4004, 4251, "record format"}, {4006, 14004, "schedule list"},
                {4005, 1055, "storage"}, {4007, 2054, "channels"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.pszPage);
        ASSERT_TRUE(ClickBar(c_nDiskBar, r.nButton));
        EXPECT_TRUE(WaitFor([&] {
            HWND hPage = shownPage();
            return hPage != NULL && GetDlgItem(hPage, r.nPageControl) != NULL;
        }, 10000));
    }
    HWND hDialog = settingsDialog();
    ASSERT_TRUE(hDialog != NULL);
    SendMessageA(hDialog, WM_COMMAND, MAKEWPARAM(4135, STN_CLICKED), 0);  // the close box
    EXPECT_TRUE(WaitFor([&] { return settingsDialog() == NULL; }, 5000));
}

}  // namespace

namespace {

// Time shift on the TV source from the video window's menu commands: the
// buffer file grows under its name in the record folder and the view shows
// the time-shift slider; the full-screen bar's pause, a seek on the slider,
// and the stop brings the live picture back.
TEST_F(KavelioLive, TimeShiftStartPauseSeekStop) {
    const std::string recFolder = s_strOut + "rec\\";
    ASSERT_TRUE(ClickBar(c_nCaptureBar, 4114));  // TV (already current: only re-checked)
    std::set<std::string> before = FilesNow(recFolder);
    PostMessageA(s_hMain, WM_COMMAND, 36781, 0);
    std::string name;
    // The buffer file (the engine keeps its index beside it).
    ASSERT_TRUE(WaitFor(
        [&] {
            for (const std::string& n : ListFiles(recFolder, "TimeShift*.mpg"))
                if (!before.count(n)) name = n;
            return !name.empty();
        },
        20000))
        << "no buffer file";
    EXPECT_TRUE(HasStampedName(name, "TimeShift", ".mpg")) << name;
    HWND hBar = ViewControl(s_hMain, 4172);
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(hBar) != FALSE; }, 10000)) << "the time-shift slider";
    EXPECT_TRUE(WaitFor([&] { return kavtest::FileSize(recFolder + name) > 200000; }, 20000)) << "the buffer fills";
    // The engine's start serves messages while its graph comes up.
    EXPECT_TRUE(WaitFor([&] { return !Enabled(c_nPlaybackBar, c_nSnapshot) && !Enabled(c_nPlaybackBar, 4090); }, 20000))
        << "no snapshot and no channel change while shifting";
    kavtest::TakeScreenshot("kavelio_time_shift");

    // The full-screen bar's pause pauses the time shift: the picture stands
    // while the buffer goes on filling; pressed again it plays on.
    const std::string frame = s_pCopy->FramePath();
    HWND hVideo = FindVideoWindow(s_pCopy->ProcessId());
    SendMessageA(hVideo, WM_LBUTTONDBLCLK, 0, 0);
    HWND hFullScreenBar = ShowFullScreenBar(s_pCopy->ProcessId(), hVideo);
    ASSERT_TRUE(hFullScreenBar != NULL) << "no full-screen bar";
    ASSERT_TRUE(Click(GetDlgItem(hFullScreenBar, c_nPause))) << "no pause on the full-screen bar";
    const LONGLONG llBuffer = kavtest::FileSize(recFolder + name);
    // Frames under way when the pause came may still arrive: a whole second
    // without a new picture counts.
    EXPECT_TRUE(WaitFor(
        [&] {
            DeleteFileA(frame.c_str());
            kavtest::PumpMessages(1000);
            return kavtest::FileSize(frame) <= 0;
        },
        15000))
        << "the picture goes on while paused";
    EXPECT_TRUE(WaitFor([&] { return kavtest::FileSize(recFolder + name) > llBuffer; }, 15000)) << "the buffer stands";
    ShowFullScreenBar(s_pCopy->ProcessId(), hVideo);
    ASSERT_TRUE(Click(GetDlgItem(hFullScreenBar, c_nPause)));
    EXPECT_TRUE(WaitFor([&] { return kavtest::FileSize(frame) > 0; }, 10000)) << "it does not play on";
    // Back in the view: posted as the mouse gives it, the double click waits
    // for the end of the pause's handling.
    PostMessageA(hVideo, WM_LBUTTONDBLCLK, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return !FullScreen(hVideo); }, 5000)) << "back in the view";
    RECT rc;
    GetClientRect(hBar, &rc);
    EXPECT_TRUE(Click(hBar, rc.right / 4, rc.bottom / 2)) << "seek on the slider";
    kavtest::PumpMessages(1000);
    EXPECT_TRUE(IsWindowVisible(hBar));

    DeleteFileA(frame.c_str());
    PostMessageA(s_hMain, WM_COMMAND, 36779, 0);  // stop
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(hBar); }, 10000)) << "slider hidden";
    EXPECT_TRUE(WaitFor([&] { return Enabled(c_nPlaybackBar, c_nSnapshot) && Enabled(c_nPlaybackBar, 4090); }, 10000));
    EXPECT_TRUE(WaitFor([&] { return kavtest::FileSize(frame) > 0; }, 20000)) << "live again";
}

}  // namespace

namespace {

const int c_nStatusList = 4131, c_nVideoList = 4033, c_nMediaUp = 4029, c_nTimeText = 4053;
const int c_nPlay = 4083, c_nStop = 4086, c_nFastForward = 4088, c_nSlowForward = 4089, c_nFrameForward = 4087, c_nFrameBack = 4081;

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Files of the media folder as the media browser lists them: the videos in
// the order the folder gives them.
std::vector<std::string> VideosOf(const std::string& folder) {
    std::vector<std::string> videos;
    for (const std::string& n : ListFiles(folder)) {
        std::string ext = n.size() > 4 ? n.substr(n.size() - 4) : "";
        for (char& c : ext) c = (char)tolower((unsigned char)c);
        if (ext == ".avi" || ext == ".mpg") videos.push_back(n);
    }
    return videos;
}

class KavelioPlayback : public KavelioLive {
protected:
    static HWND VideoList() { return BarControl(c_nMediaBar, c_nVideoList); }
    // The capture bar's status rows: file, rate, length, size while a file plays.
    static std::vector<std::string> Status() { return ListViewTexts(BarControl(c_nCaptureBar, c_nStatusList)); }
    static std::string StatusRow(size_t i) {
        std::vector<std::string> rows = Status();
        return i < rows.size() ? rows[i] : "";
    }
    // The media browser shows its video list (its up button steps the modes).
    static bool ShowVideoList() {
        for (int i = 0; i < 3 && !IsWindowVisible(VideoList()); ++i) {
            ClickBar(c_nMediaBar, c_nMediaUp);
            kavtest::PumpMessages(300);
        }
        return IsWindowVisible(VideoList()) != FALSE;
    }
    // A double click on item i of the video list, as the mouse gives it.
    static void OpenVideo(int i) {
        HWND hList = VideoList();
        DWORD dwSpacing = (DWORD)SendMessageA(hList, LVM_GETITEMSPACING, FALSE, 0);
        const int x = LOWORD(dwSpacing) / 2 + 2, y = HIWORD(dwSpacing) * i + HIWORD(dwSpacing) / 2;
        PostMessageA(hList, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        PostMessageA(hList, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        PostMessageA(hList, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(x, y));
        PostMessageA(hList, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    static int IndexOf(const std::string& name) {
        std::vector<std::string> videos = VideosOf(OutputDir() + "media\\");
        for (size_t i = 0; i < videos.size(); ++i)
            if (videos[i] == name) return (int)i;
        return -1;
    }
};

// The test pattern ffmpeg makes (testsrc) has a band of colours across its
// whole width from about 77 to 87 per cent of its height. The player
// stretches the picture over the video window: both ends of the band are
// coloured there; a picture drawn at its own size (320 x 240) at the top
// left leaves that row black.
bool PictureFillsVideoArea(const kavtest::Picture& shot, HWND hVideo) {
    if (shot.Empty() || hVideo == NULL) return false;
    RECT rc;
    GetClientRect(hVideo, &rc);
    POINT origin = {0, 0};
    ClientToScreen(hVideo, &origin);
    auto coloured = [&](int x, int y) {
        COLORREF cr = shot.At(origin.x + x, origin.y + y);
        return std::max({GetRValue(cr), GetGValue(cr), GetBValue(cr)}) > 0x80;
    };
    const int y = rc.bottom * 82 / 100;
    return coloured(rc.right / 50, y) && coloured(rc.right - 1 - rc.right / 50, y) && coloured(rc.right / 2, y);
}

// Files from the media browser play in the video window: play, pause, frame
// steps, the slow and fast rates (up to 8) and the fast move's end back at
// the normal rate, for an MPEG-2 program stream and an AVI file made by
// ffmpeg; a file the player cannot render is not reported as playing.
TEST_F(KavelioPlayback, PlaysFilesFromTheMediaBrowser) {
    ASSERT_TRUE(ShowVideoList()) << "the media browser's video list";
    ASSERT_TRUE(WaitFor([&] { return SendMessageA(VideoList(), LVM_GETITEMCOUNT, 0, 0) >= 3; }, 10000));
    struct Case {
        const char* pszFile;
        const char* pszSize;
    } cases[] = {{"clip2.mpg", "320 * 240"}, {"clip.avi", "320 * 240"}};  // 60 s each
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszFile);
        const int nItem = IndexOf(c.pszFile);
        ASSERT_GE(nItem, 0);
        OpenVideo(nItem);
        ASSERT_TRUE(WaitFor([&] { return EndsWith(StatusRow(0), c.pszFile); }, 20000)) << "the file is not playing";
        EXPECT_TRUE(EndsWith(StatusRow(1), "1.000000")) << StatusRow(1);
        EXPECT_TRUE(EndsWith(StatusRow(2), ":59 s") || EndsWith(StatusRow(2), ":60 s")) << StatusRow(2);
        EXPECT_TRUE(EndsWith(StatusRow(3), c.pszSize)) << StatusRow(3);
        // The view's time label shows the position, moving while it plays.
        HWND hTime = ViewControl(s_hMain, c_nTimeText);
        std::string first, later;
        EXPECT_TRUE(WaitFor([&] { return IsClockText(first = WindowText(hTime)); }, 10000)) << "no position: " << first;
        EXPECT_TRUE(WaitFor([&] { return IsClockText(later = WindowText(hTime)) && later > first; }, 10000))
            << "the position stands at " << first;
        EXPECT_TRUE(IsWindowVisible(hTime));
        kavtest::Picture shot = kavtest::TakeScreenshot(std::string("kavelio_playing_") + c.pszFile);
        if (std::string(c.pszFile) == "clip.avi") {
            EXPECT_TRUE(PictureFillsVideoArea(shot, FindVideoWindow(s_pCopy->ProcessId())))
                << "the played picture does not fill the video window";
        }

        // Pause, frame steps, stop (back at the start), slow: the rate is
        // shared (half, then doubled up to 8); play goes back to the normal
        // rate. From the start the file lasts a minute at these rates: the
        // clicks' answers come before its end however slow the machine.
        ASSERT_TRUE(ClickBar(c_nPlaybackBar, c_nPause));
        ASSERT_TRUE(ClickBar(c_nPlaybackBar, c_nFrameForward));
        ASSERT_TRUE(ClickBar(c_nPlaybackBar, c_nFrameBack));
        EXPECT_TRUE(EndsWith(StatusRow(0), c.pszFile)) << "the file stays loaded";
        ASSERT_TRUE(ClickBar(c_nPlaybackBar, c_nStop));
        EXPECT_TRUE(EndsWith(StatusRow(0), c.pszFile)) << "stopped at the start, loaded";
        ASSERT_TRUE(ClickBar(c_nPlaybackBar, c_nSlowForward));
        EXPECT_TRUE(EndsWith(StatusRow(1), "0.500000")) << StatusRow(1);
        ASSERT_TRUE(ClickBar(c_nPlaybackBar, c_nPlay));
        EXPECT_TRUE(EndsWith(StatusRow(1), "1.000000")) << "play goes back to the normal rate";
        for (const char* pszRate : {"2.000000", "4.000000", "8.000000", "8.000000"}) {
            ASSERT_TRUE(ClickBar(c_nPlaybackBar, c_nFastForward));
            EXPECT_TRUE(EndsWith(StatusRow(1), pszRate)) << StatusRow(1);
        }
        // The fast move reaches the end: back to the start at the normal rate.
        EXPECT_TRUE(WaitFor([&] { return EndsWith(StatusRow(1), "1.000000"); }, 60000)) << StatusRow(1);
        EXPECT_TRUE(EndsWith(StatusRow(0), c.pszFile)) << "the file stays loaded at the start";
    }
    // A file the player cannot render: nothing is playing.
    const int nBroken = IndexOf("broken.mpg");
    ASSERT_GE(nBroken, 0);
    OpenVideo(nBroken);
    EXPECT_TRUE(WaitFor([&] { return !EndsWith(StatusRow(0), ".avi") && !Status().empty(); }, 20000));
    kavtest::PumpMessages(1000);
    EXPECT_FALSE(EndsWith(StatusRow(0), "broken.mpg")) << "reported as playing";
    EXPECT_TRUE(EndsWith(StatusRow(2), "0 s")) << StatusRow(2);

    // Back to the live TV picture.
    const std::string frame = s_pCopy->FramePath();
    DeleteFileA(frame.c_str());
    ASSERT_TRUE(ClickBar(c_nCaptureBar, 4114));
    EXPECT_TRUE(WaitFor([&] { return kavtest::FileSize(frame) > 0; }, 20000)) << "live again";
}

// The video window's context menu as the user sees it: opened by a right
// click, read off the screen (a greyed item's text is mid grey, an enabled
// one's near black), closed with Escape. One entry per item in the menu's
// order: 1 greyed, 0 not; empty when the menu could not be read.
std::vector<int> GreyedVideoMenuItems(DWORD dwPid, HWND hVideo, const std::string& shotName, std::string* pWhy) {
    std::vector<int> greyed;
    RECT rcVideo;
    GetWindowRect(hVideo, &rcVideo);
    SetCursorPos(rcVideo.left + 30, rcVideo.top + 30);
    kavtest::PumpMessages(100);
    PostMessageA(hVideo, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(30, 30));
    PostMessageA(hVideo, WM_RBUTTONUP, 0, MAKELPARAM(30, 30));
    HWND hMenu = NULL;
    WaitFor(
        [&] {
            std::vector<HWND> menus = TopWindows(dwPid, NULL, "#32768");
            hMenu = menus.empty() ? NULL : menus[0];
            return hMenu != NULL;
        },
        10000);
    if (hMenu == NULL) {
        *pWhy = "no menu";
        return greyed;
    }
    kavtest::PumpMessages(500);  // drawn
    const kavtest::Picture shot = kavtest::TakeScreenshot(shotName);
    RECT rc;
    GetWindowRect(hMenu, &rc);
    PostMessageA(hMenu, WM_KEYDOWN, VK_ESCAPE, 0);
    WaitFor([&] { return !IsWindow(hMenu) || !IsWindowVisible(hMenu); }, 5000);
    if (shot.Empty()) {
        *pWhy = "no screenshot";
        return greyed;
    }
    // Rows of the menu's inside: background, a separator's line across it,
    // or text; the text rows of one item make a band.
    // Inside the border; the background is the colour the empty check-mark
    // column mostly has.
    const int x0 = rc.left + 8, x1 = rc.right - 8;
    std::map<COLORREF, int> column;
    for (int y = rc.top; y < rc.bottom; ++y) ++column[shot.At(x0, y)];
    COLORREF crBack = 0;
    int nMost = 0;
    for (const auto& kv : column)
        if (kv.second > nMost) {
            nMost = kv.second;
            crBack = kv.first;
        }
    auto differs = [&](COLORREF cr) {
        return abs(GetRValue(cr) - GetRValue(crBack)) > 24 || abs(GetGValue(cr) - GetGValue(crBack)) > 24 ||
               abs(GetBValue(cr) - GetBValue(crBack)) > 24;
    };
    int nBandDarkest = -1, nGap = 0;
    auto endBand = [&] {
        if (nBandDarkest >= 0) greyed.push_back(nBandDarkest >= 0x70 ? 1 : 0);
        nBandDarkest = -1;
    };
    for (int y = rc.top + 3; y < rc.bottom - 3; ++y) {
        int nDiffering = 0, nDarkest = 255;
        for (int x = x0; x < x1; ++x) {
            const COLORREF cr = shot.At(x, y);
            if (!differs(cr)) continue;
            ++nDiffering;
            nDarkest = std::min(nDarkest, (int)std::max({GetRValue(cr), GetGValue(cr), GetBValue(cr)}));
        }
        if (nDiffering == 0 || nDiffering > (x1 - x0) * 6 / 10) {  // background or a separator
            if (++nGap > 2 || nDiffering > 0) endBand();
            continue;
        }
        nGap = 0;
        nBandDarkest = nBandDarkest < 0 ? nDarkest : std::min(nBandDarkest, nDarkest);
    }
    endBand();
    return greyed;
}

// The full-screen bar of the program, shown or not: its top-level dialog
// with the transport's play button and the channel search.
HWND FindFullScreenBar(DWORD dwPid) {
    struct Search {
        DWORD dwPid;
        HWND hFound;
    } search = {dwPid, NULL};
    EnumWindows(
        [](HWND h, LPARAM l) -> BOOL {
            Search* s = reinterpret_cast<Search*>(l);
            DWORD dwPid = 0;
            GetWindowThreadProcessId(h, &dwPid);
            if (dwPid == s->dwPid && GetDlgItem(h, 4083) != NULL && GetDlgItem(h, 4092) != NULL) s->hFound = h;
            return s->hFound == NULL;
        },
        (LPARAM)&search);
    return search.hFound;
}

// The video window's menu and the full-screen bar follow the engine's mode
// and the source: live TV offers record, snapshot and time shift but no
// transport, composite no time shift, a file played the transport but no
// record; the full-screen bar's buttons alike. The edit mode's switch leaves
// the menu as the live TV had it.
TEST_F(KavelioPlayback, VideoMenuAndFullScreenBarFollowTheModeAndSource) {
    const DWORD dwPid = s_pCopy->ProcessId();
    HWND hVideo = FindVideoWindow(dwPid);
    ASSERT_TRUE(hVideo != NULL);
    HWND hFullScreenBar = FindFullScreenBar(dwPid);
    ASSERT_TRUE(hFullScreenBar != NULL);
    auto fullScreenButton = [&](int nID) { return IsWindowEnabled(GetDlgItem(hFullScreenBar, nID)) != FALSE; };
    // Items: play, pause, stop, frame forward, frame back, fast forward, fast
    // back, slow forward, slow back, snapshot, record, the three time-shift
    // items, full screen. -1: not asked.
    const struct {
        const char* pszName;
        int nSourceButton;  // 0: a file played
        int greyed[15];
    } c_cases[] = {
        {"tv", 4114, {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0}},
        {"composite", 4112, {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 0}},
        {"file", 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 1, 1, 1, 1, 0}},
    };
    // A source button's click has taken once the live picture shows its input.
    const std::string frame = s_pCopy->FramePath();
    auto chooseSource = [&](int nButton) {
        DeleteFileA(frame.c_str());
        ClickBar(c_nCaptureBar, nButton);
        return WaitFor([&] { return PictureShows(frame, nButton == 4114 ? "Tuner" : "Composite",
                                                 c_channelKHz[0] * 1000, "S-Video", c_channelKHz[0] * 1000); },
                       20000);
    };
    for (const auto& c : c_cases) {
        SCOPED_TRACE(c.pszName);
        if (c.nSourceButton != 0) {
            ASSERT_TRUE(chooseSource(c.nSourceButton)) << "the picture of the source";
            kavtest::PumpMessages(1500);
        } else {
            ASSERT_TRUE(ShowVideoList());
            const int nItem = IndexOf("clip2.mpg");
            ASSERT_GE(nItem, 0);
            OpenVideo(nItem);
            ASSERT_TRUE(WaitFor([&] { return EndsWith(StatusRow(0), "clip2.mpg"); }, 20000)) << "not playing";
        }
        std::string why;
        const std::vector<int> greyed =
            GreyedVideoMenuItems(dwPid, hVideo, std::string("kavelio_video_menu_") + c.pszName, &why);
        ASSERT_EQ(15u, greyed.size()) << why;
        for (int i = 0; i < 15; ++i)
            if (c.greyed[i] >= 0) {
                EXPECT_EQ(c.greyed[i], greyed[i]) << "menu item " << i;
            }
        EXPECT_EQ(c.nSourceButton != 0, fullScreenButton(c_nRecord)) << "the full-screen bar's record";
        EXPECT_EQ(c.nSourceButton == 0, fullScreenButton(c_nPlay)) << "the full-screen bar's play";
    }
    // In full screen the bar shows its play button off on the live picture.
    // Posted as the mouse gives it, the double click waits for the source
    // change's end.
    ASSERT_TRUE(chooseSource(4114)) << "the live picture";
    PostMessageA(hVideo, WM_LBUTTONDBLCLK, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return FullScreen(hVideo); }, 5000)) << "full screen";
    HWND hShown = ShowFullScreenBar(dwPid, hVideo);
    EXPECT_EQ(hFullScreenBar, hShown) << "the bar in full screen";
    EXPECT_FALSE(fullScreenButton(c_nPlay));
    EXPECT_TRUE(fullScreenButton(c_nRecord));
    kavtest::TakeScreenshot("kavelio_fullscreen_bar_live");
    PostMessageA(hVideo, WM_LBUTTONDBLCLK, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !FullScreen(hVideo); }, 5000)) << "back in the view";

    HWND hEditBar = GetDlgItem(s_hMain, 499), hCaptureBar = GetDlgItem(s_hMain, c_nCaptureBar);
    PostMessageA(s_hMain, WM_NCLBUTTONUP, 32, MAKELPARAM(100, 10));
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(hEditBar) != FALSE; }, 5000)) << "edit mode";
    std::string why;
    const std::vector<int> greyed = GreyedVideoMenuItems(dwPid, hVideo, "kavelio_video_menu_edit", &why);
    ASSERT_EQ(15u, greyed.size()) << why;
    for (int i = 0; i < 15; ++i) EXPECT_EQ(c_cases[0].greyed[i], greyed[i]) << "edit mode: menu item " << i;
    PostMessageA(s_hMain, WM_NCLBUTTONUP, 31, MAKELPARAM(100, 10));
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(hCaptureBar) != FALSE; }, 5000)) << "capture mode";
    DeleteFileA(frame.c_str());
    EXPECT_TRUE(WaitFor(
        [&] { return PictureShows(frame, "Tuner", c_channelKHz[0] * 1000, "S-Video", c_channelKHz[0] * 1000); }, 20000))
        << "the live TV picture again";
}

}  // namespace

namespace {

// A copy whose media browser shows the record folder, on the TV source, with
// the vendor filters' calls logged: the frame's glue between the bars, the
// browser and the engine as a user meets it.
class KavelioGlue : public KavelioLive {
protected:
    static void SetUpTestSuite() {
        ForgetIdleRecord();
        ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Orvanta Selmora Capture"));
        s_strOut = OutputDir() + "frame_glue\\";
        CreateDirectoryA(s_strOut.c_str(), NULL);
        s_strVendorLog = s_strOut + "vendor.log";
        DeleteFileA(s_strVendorLog.c_str());
        s_pCopy = new CProgramCopy("frame_glue", false);
        // The shortest time-shift buffer (10 minutes), kept after the stop.
        s_pCopy->WriteTvCardSettings("dvd", s_strOut + "rec",
                                     {{"StreamProp", "AVStreamSize", "1"},
                                      {"TVSet", "channel", "0"},
                                      {"ShowPic", "VideoDirectory", s_strOut + "rec"},
                                      {"ShowPic", "ShowPicType", "2"},
                                      {"Record", "nTimeShiftLengthSel", "0"},
                                      {"Record", "bReseverTimeShift", "1"}});
        s_pCopy->WriteChannelFile({{c_channelKHz[0], 1}, {c_channelKHz[1], 1}, {c_channelKHz[2], 1}});
        s_hMain = s_pCopy->StartAndWait({{"KAV_VENDOR_LOG", s_strVendorLog}});
        ASSERT_TRUE(s_hMain != NULL);
    }
    // At the exit the colour sliders go to [Video] and the volume slider to
    // [StreamProp] VolumnData: a brightness and a volume moved by the mouse
    // are found there (a card without encoder: the positions themselves).
    static void TearDownTestSuite() {
        std::string ini;
        std::string brightnessBefore, volumeBefore;
        auto key = [&](const char* pszSection, const char* pszKey) {
            char sz[32] = "";
            GetPrivateProfileStringA(pszSection, pszKey, "", sz, sizeof(sz), ini.c_str());
            return std::string(sz);
        };
        if (s_pCopy != NULL && s_hMain != NULL && IsWindow(s_hMain)) {
            ini = s_pCopy->SettingsPath();
            brightnessBefore = key("Video", "Brightness");
            volumeBefore = key("StreamProp", "VolumnData");
            for (int nID : {4120, 4128}) {
                HWND hSlider = BarControl(c_nCaptureBar, nID);
                RECT rc;
                GetClientRect(hSlider, &rc);
                EXPECT_TRUE(ClickControl(hSlider, rc.right / 2, rc.bottom / 5)) << nID;
            }
            kavtest::PumpMessages(500);
        }
        if (s_pCopy != NULL) {
            EXPECT_EQ(0, s_pCopy->Close());
        }
        // Read before the copy's folder goes.
        const std::string brightness = ini.empty() ? "" : key("Video", "Brightness");
        const std::string volume = ini.empty() ? "" : key("StreamProp", "VolumnData");
        delete s_pCopy;
        s_pCopy = NULL;
        SelectSimCaptureFamily(NULL);
        if (ini.empty()) return;
        std::cout << "at exit: Brightness " << brightnessBefore << " -> " << brightness << ", VolumnData "
                  << volumeBefore << " -> " << volume << "\n";
        EXPECT_FALSE(brightness.empty()) << "[Video] Brightness";
        EXPECT_FALSE(volume.empty()) << "VolumnData";
        EXPECT_NE(brightnessBefore, brightness) << "[Video] Brightness";
        EXPECT_NE(volumeBefore, volume) << "VolumnData";
    }
    static HWND ChannelList() { return BarControl(c_nMediaBar, 2054); }
    static int ChannelRows() { return (int)SendMessageA(ChannelList(), LB_GETCOUNT, 0, 0); }
    // The read positions the time-shift filter was given, from the log's
    // byte offset on.
    static std::vector<long long> ReadPositionsFrom(size_t nOffset) {
        std::string log = kavtest::ReadWholeFile(s_strVendorLog);
        std::vector<long long> positions;
        for (size_t p = log.find(" SetReadPosition ", nOffset); p != std::string::npos;
             p = log.find(" SetReadPosition ", p + 1))
            positions.push_back(atoll(log.c_str() + p + strlen(" SetReadPosition ")));
        return positions;
    }
    // The time-shift filter's last answer to the position question: the
    // bytes written and the buffer's size; FALSE before the first.
    static bool LastPositions(long long* pllWritten, long long* pllSize) {
        std::string log = kavtest::ReadWholeFile(s_strVendorLog);
        size_t p = log.rfind(" GetPositions ");
        if (p == std::string::npos) return false;
        long long llRead = 0;
        return sscanf(log.c_str() + p, " GetPositions %lld %lld %lld", pllWritten, &llRead, pllSize) == 3;
    }
    static std::string s_strVendorLog;
};
std::string KavelioGlue::s_strVendorLog;

// The TV source at start and again after the edit mode: its channels in the
// browser, its tuning, colours and record formats usable; the standards are
// not (a card without encoder).
TEST_F(KavelioGlue, EditThenCaptureBringsTheSourceControlsBack) {
    const struct {
        int nBar, nID;
        const char* pszWhat;
    } controls[] = {
        {c_nCaptureBar, 4101, "DVD format"},       {c_nCaptureBar, 4236, "format slider"},
        {c_nCaptureBar, 4120, "brightness"},       {c_nCaptureBar, 4125, "colour default"},
        {c_nCaptureBar, 4128, "volume"},           {c_nCaptureBar, 4097, "tuning enter"},
        {c_nPlaybackBar, c_nRecord, "record"},
        {c_nPlaybackBar, c_nSnapshot, "snapshot"}, {c_nPlaybackBar, 4090, "channel up"},
        {c_nDiskBar, 4007, "TV page"},             {c_nMediaBar, 2054, "channel list"},
    };
    const int standards[] = {4108, 4109, 4110};  // AUTO, PAL, NTSC
    auto allUsable = [&] {
        for (const auto& c : controls)
            if (!Enabled(c.nBar, c.nID)) return false;
        for (int nID : standards)
            if (Enabled(c_nCaptureBar, nID)) return false;
        return IsWindowVisible(ChannelList()) != FALSE;
    };
    auto report = [&] {
        std::string off;
        for (const auto& c : controls)
            if (!Enabled(c.nBar, c.nID)) off += std::string(c.pszWhat) + "; ";
        for (int nID : standards)
            if (Enabled(c_nCaptureBar, nID)) off += "standard " + std::to_string(nID) + " on; ";
        return off + (IsWindowVisible(ChannelList()) ? "" : "channel list hidden");
    };
    EXPECT_TRUE(WaitFor(allUsable, 10000)) << "at start: " << report();
    EXPECT_EQ(3, ChannelRows());
    HWND hEditBar = GetDlgItem(s_hMain, 499), hCaptureBar = GetDlgItem(s_hMain, c_nCaptureBar);
    SendMessageA(s_hMain, WM_NCLBUTTONUP, 32, MAKELPARAM(100, 10));
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(hEditBar) != FALSE; }, 5000)) << "edit mode";
    kavtest::PumpMessages(500);
    EXPECT_FALSE(Enabled(c_nCaptureBar, 4120)) << "no colours on files";
    PostMessageA(s_hMain, WM_NCLBUTTONUP, 31, MAKELPARAM(100, 10));
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(hCaptureBar) != FALSE; }, 5000)) << "capture mode";
    EXPECT_TRUE(WaitFor(allUsable, 10000)) << "back in capture mode: " << report();
    EXPECT_EQ(3, ChannelRows());
    kavtest::TakeScreenshot("kavelio_back_from_edit");
}

// A recording that stops is listed in the browser's video list at once
// (the browser shows the record folder): nobody reloads it by hand.
TEST_F(KavelioGlue, ARecordingIsListedInTheBrowserWhenItStops) {
    const std::string rec = s_strOut + "rec\\";
    HWND hVideos = BarControl(c_nMediaBar, 4033);
    ASSERT_TRUE(ClickBar(c_nCaptureBar, 4101));  // DVD
    const std::set<std::string> before = FilesNow(rec);
    ASSERT_TRUE(ClickBar(c_nPlaybackBar, c_nRecord));
    std::string name;
    ASSERT_TRUE(WaitFor([&] { return !(name = NewFile(before, rec)).empty(); }, 20000)) << "no file";
    EXPECT_TRUE(WaitFor([&] { return kavtest::FileSize(rec + name) > 100000; }, 20000)) << name;
    kavtest::PumpMessages(600);
    ASSERT_TRUE(ClickBar(c_nPlaybackBar, c_nRecord));
    ASSERT_TRUE(WaitFor([&] { return Enabled(c_nPlaybackBar, c_nSnapshot); }, 20000)) << "stopped";
    const std::string shown = name.substr(0, name.rfind('.'));
    std::vector<std::string> listed;
    EXPECT_TRUE(WaitFor(
        [&] {
            listed = ListViewTexts(hVideos);
            return std::find(listed.begin(), listed.end(), shown) != listed.end();
        },
        10000))
        << shown << " not among " << listed.size() << " items";
    WaitPastRecordDebounce(s_hMain);
}

// Time shift: dragging the slider back and then on to its end reads at the
// write position when it is let go, not at the point the drag passed.
TEST_F(KavelioGlue, ATimeShiftDropAtTheLiveEdgeReadsAtTheWritePosition) {
    const std::string rec = s_strOut + "rec\\";
    const std::set<std::string> before = FilesNow(rec);
    PostMessageA(s_hMain, WM_COMMAND, 36781, 0);
    HWND hBar = ViewControl(s_hMain, 4172);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(hBar) != FALSE; }, 20000)) << "the time-shift slider";
    std::string name;
    ASSERT_TRUE(WaitFor(
        [&] {
            for (const std::string& n : ListFiles(rec, "TimeShift*.mpg"))
                if (!before.count(n)) name = n;
            return !name.empty() && kavtest::FileSize(rec + name) > 400000;
        },
        30000))
        << "the buffer fills";
    RECT rc;
    GetClientRect(hBar, &rc);
    const int y = rc.bottom / 2;
    // The slider moves in steps of a hundredth of the buffer: the written
    // part must span a few of them to press inside it.
    long long llWritten = 0, llSize = 0;
    ASSERT_TRUE(WaitFor(
        [&] { return LastPositions(&llWritten, &llSize) && llSize > 0 && llWritten * 100 / llSize >= 5; }, 120000))
        << "written " << llWritten << " of " << llSize;
    kavtest::PumpMessages(1000);  // the slider has its range and the write position
    const size_t nLogAt = kavtest::ReadWholeFile(s_strVendorLog).size();
    // Back inside the written part (about 3 of its 5 hundredths, past the thumb's half).
    PostMessageA(hBar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rc.right * 3 / 100 + 8, y));
    kavtest::PumpMessages(300);
    // On past the live edge and let go there.
    PostMessageA(hBar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(rc.right - 1, y));
    PostMessageA(hBar, WM_LBUTTONUP, 0, MAKELPARAM(rc.right - 1, y));
    std::vector<long long> positions;
    EXPECT_TRUE(WaitFor([&] { return !(positions = ReadPositionsFrom(nLogAt)).empty(); }, 5000))
        << "the drop reaches the filter";
    kavtest::PumpMessages(1000);
    positions = ReadPositionsFrom(nLogAt);
    ASSERT_FALSE(positions.empty());
    const long long llLast = positions.back();
    EXPECT_EQ(*std::max_element(positions.begin(), positions.end()), llLast)
        << "the read position went back to the point the drag passed";
    EXPECT_GT(llLast, 200000) << "the write position";
    PostMessageA(s_hMain, WM_COMMAND, 36779, 0);  // stop
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(hBar); }, 10000)) << "slider hidden";
    // The buffer's file is listed once the time shift stops.
    const std::string shown = name.substr(0, name.rfind('.'));
    std::vector<std::string> listed;
    EXPECT_TRUE(WaitFor(
        [&] {
            listed = ListViewTexts(BarControl(c_nMediaBar, 4033));
            return std::find(listed.begin(), listed.end(), shown) != listed.end();
        },
        10000))
        << shown;
}

}  // namespace
