// The DV camcorder driven through the real program: the source switched to
// DV from the capture bar, the tape's time code and the tape status on the
// picture, a recording to AVI from the record button (read back by ffprobe
// afterwards, check_media.py), and the camcorder unplugged during a
// recording and plugged in again, switched between VCR and camera mode, and
// aborting its stream during a recording. The prefix's DV camera stand-in is
// the camcorder; this copy alone sees it unplugged, switched or aborting
// (KAV_DVCAM_UNPLUG_EVENT, KAV_DVCAM_CAMERA_EVENT, KAV_DVCAM_ABORT_EVENT).
#include <gtest/gtest.h>

#include <windows.h>

#include <dbt.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "ProgramCopy.h"
#include "SimCaptureFamily.h"
#include "TestSupport.h"

using namespace kavapp;

namespace {

const int c_nCaptureBar = 105, c_nPlaybackBar = 106;
const int c_nDvSource = 4113, c_nTvSource = 4114, c_nRecord = 1035, c_nSnapshot = 4085, c_nPlay = 4083;
const UINT c_nTapeStatusMessage = 0x3982;
// KSCATEGORY_CAPTURE, the class the program watches for the camcorder.
const GUID c_guidCaptureCategory = {0x65E8773D, 0x8F56, 0x11D0, {0xA3, 0xB9, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}};

bool IsTimeCode(const std::string& s) {
    if (s.size() < 8) return false;
    for (size_t i = 0; i < 8; ++i)
        if (i % 3 == 2 ? s[i] != ':' : !isdigit((unsigned char)s[i])) return false;
    return true;
}

// The tape's time code, not the clock the view shows beside it (the same
// form: told apart by being seconds away from the local time).
bool IsTapeTimeCode(const std::string& s) {
    if (!IsTimeCode(s)) return false;
    SYSTEMTIME now;
    GetLocalTime(&now);
    const int nShown = atoi(s.c_str()) * 3600 + atoi(s.c_str() + 3) * 60 + atoi(s.c_str() + 6);
    const int nNow = now.wHour * 3600 + now.wMinute * 60 + now.wSecond;
    const int nApart = abs(nShown - nNow);
    return nApart > 5 && nApart < 86400 - 5;
}

class KavelioDv : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ForgetIdleRecord();
        ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Orvanta Selmora Capture"));
        s_strOut = OutputDir() + "frame_dv\\";
        CreateDirectoryA(s_strOut.c_str(), NULL);
        const std::string event = "KavDvUnplug" + std::to_string(GetCurrentProcessId());
        s_hUnplugged = CreateEventA(NULL, TRUE, FALSE, event.c_str());
        const std::string mode = "KavDvCameraMode" + std::to_string(GetCurrentProcessId());
        s_hCameraMode = CreateEventA(NULL, TRUE, FALSE, mode.c_str());
        const std::string abort = "KavDvAbort" + std::to_string(GetCurrentProcessId());
        s_hAbort = CreateEventA(NULL, FALSE, FALSE, abort.c_str());
        s_pCopy = new CProgramCopy("frame_dv", false);
        s_pCopy->WriteTvCardSettings("avi", s_strOut + "rec", {{"TVSet", "channel", "0"}});
        ASSERT_TRUE(s_pCopy->Start({{"KAV_DVCAM_UNPLUG_EVENT", event},
                                    {"KAV_DVCAM_CAMERA_EVENT", mode},
                                    {"KAV_DVCAM_ABORT_EVENT", abort},
                                    {"KAV_DVCAM_TIMECODE", "00:10:00:00"}}));
        s_hMain = s_pCopy->WaitForMainWindow();
        ASSERT_TRUE(s_hMain != NULL);
        kavtest::PumpMessages(2000);
    }
    static void TearDownTestSuite() {
        CloseCopy(s_pCopy);
        if (s_hUnplugged != NULL) CloseHandle(s_hUnplugged);
        if (s_hCameraMode != NULL) CloseHandle(s_hCameraMode);
        if (s_hAbort != NULL) CloseHandle(s_hAbort);
        SelectSimCaptureFamily(NULL);
    }
    void SetUp() override { ASSERT_TRUE(s_hMain != NULL && IsWindow(s_hMain)); }

    static HWND BarControl(int nBar, int nID) { return GetDlgItem(GetDlgItem(s_hMain, nBar), nID); }
    static bool ClickBar(int nBar, int nID) { return ClickControl(BarControl(nBar, nID)); }
    static bool Enabled(int nBar, int nID) { return IsWindowEnabled(BarControl(nBar, nID)) != FALSE; }
    static std::string RecFolder() { return s_strOut + "rec\\"; }
    // A text one of the labels over the video shows now, found by the test.
    template <class F>
    static std::string ShownLabel(F match) {
        for (const std::string& text : ShownOsdTexts(FindVideoWindow(s_pCopy->ProcessId())))
            if (match(text)) return text;
        return "";
    }
    // The camcorder's device interface arriving or removed, as the system
    // broadcasts it to the windows.
    static void BroadcastCameraNotice(WPARAM nEvent) {
        DEV_BROADCAST_DEVICEINTERFACE_A notice = {sizeof(notice), DBT_DEVTYP_DEVICEINTERFACE, 0, c_guidCaptureCategory,
                                                  {0}};
        DWORD_PTR nResult = 0;
        SendMessageTimeoutA(s_hMain, WM_DEVICECHANGE, nEvent, (LPARAM)&notice, SMTO_NORMAL, 30000, &nResult);
    }
    // The live picture reaches the renderer again (the engine's frame dump).
    static bool PreviewRuns() {
        const std::string frame = s_pCopy->FramePath();
        DeleteFileA(frame.c_str());
        return WaitFor([&] { return kavtest::FileSize(frame) > 0; }, 20000);
    }
    // Starts a recording with the record button: the new file's name.
    static std::string StartRecording() {
        std::set<std::string> before;
        for (const std::string& n : ListFiles(RecFolder())) before.insert(n);
        if (!ClickBar(c_nPlaybackBar, c_nRecord)) return "";
        std::string name;
        WaitFor(
            [&] {
                for (const std::string& n : ListFiles(RecFolder()))
                    if (!before.count(n)) name = n;
                return !name.empty();
            },
            20000);
        return name;
    }
    // The program's dialogs (message boxes included) on the screen.
    static std::set<HWND> ShownDialogs() {
        struct Search {
            DWORD dwProcess;
            std::set<HWND> found;
        } search = {s_pCopy->ProcessId(), {}};
        EnumWindows(
            [](HWND hWnd, LPARAM lParam) -> BOOL {
                Search* p = (Search*)lParam;
                DWORD dwProcess = 0;
                GetWindowThreadProcessId(hWnd, &dwProcess);
                char szClass[16] = "";
                GetClassNameA(hWnd, szClass, sizeof(szClass));
                if (dwProcess == p->dwProcess && IsWindowVisible(hWnd) && strcmp(szClass, "#32770") == 0)
                    p->found.insert(hWnd);
                return TRUE;
            },
            (LPARAM)&search);
        return search.found;
    }
    static bool Answers() {
        DWORD_PTR nResult = 0;
        return SendMessageTimeoutA(s_hMain, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &nResult) != 0;
    }
    static void Manifest(const std::string& line) {
        std::ofstream f(s_strOut + "manifest.txt", std::ios::app);
        f << line << "\n";
    }

    static CProgramCopy* s_pCopy;
    static HWND s_hMain;
    static HANDLE s_hUnplugged, s_hCameraMode, s_hAbort;
    static std::string s_strOut;
};
CProgramCopy* KavelioDv::s_pCopy = NULL;
HWND KavelioDv::s_hMain = NULL;
HANDLE KavelioDv::s_hUnplugged = NULL;
HANDLE KavelioDv::s_hCameraMode = NULL;
HANDLE KavelioDv::s_hAbort = NULL;
std::string KavelioDv::s_strOut;

// The DV source button shows the camcorder's picture; the tape plays, its
// time code moves on the picture; the tape status shows the tape's time.
TEST_F(KavelioDv, SwitchesToTheCamcorderWithTimeCodeAndTapeStatus) {
    ASSERT_TRUE(Enabled(c_nCaptureBar, c_nDvSource)) << "the prefix's camcorder is there";
    const std::string frame = s_pCopy->FramePath();
    DeleteFileA(frame.c_str());
    ASSERT_TRUE(ClickBar(c_nCaptureBar, c_nDvSource));
    // The DV decoder's picture (half size: 360 wide; the card's is 352).
    kavtest::Picture picture;
    EXPECT_TRUE(WaitFor([&] { return picture.Load(frame) && picture.nWidth == 360; }, 20000))
        << "no DV picture: " << picture.nWidth;

    std::string first, later;
    ASSERT_TRUE(WaitFor([&] { return !(first = ShownLabel(IsTimeCode)).empty(); }, 20000)) << "no time code";
    EXPECT_GE(first, std::string("00:10:00")) << first;
    EXPECT_TRUE(WaitFor([&] { return !(later = ShownLabel(IsTimeCode)).empty() && later > first; }, 10000))
        << "the time code stands at " << first;
    EXPECT_TRUE(Enabled(c_nPlaybackBar, c_nRecord));
    EXPECT_TRUE(Enabled(c_nPlaybackBar, c_nPlay)) << "the tape's transport";
    char szInput[8] = "";
    GetPrivateProfileStringA("VideoSet", "InputSource", "", szInput, sizeof(szInput), s_pCopy->SettingsPath().c_str());
    EXPECT_STREQ("2", szInput);

    // A tape in the VCR: its time from the status bytes (lowest first).
    PostMessageA(s_hMain, c_nTapeStatusMessage, MAKEWPARAM(1, 2), 5 | 45 << 8 | 30 << 16 | 12 << 24);
    EXPECT_TRUE(WaitFor([&] { return !ShownLabel([](const std::string& s) { return s == "05:45:30:12"; }).empty(); },
                        10000))
        << "no tape time";
    kavtest::TakeScreenshot("kavelio_dv_tape_time");
    // No tape: the notice, then the clock.
    PostMessageA(s_hMain, c_nTapeStatusMessage, MAKEWPARAM(0, 1), 0);
    EXPECT_TRUE(WaitFor([&] { return !ShownLabel([](const std::string& s) { return s == "No Tape"; }).empty(); },
                        10000))
        << "no notice";
}

// The record button records the camcorder to AVI; the stop brings the
// preview back.
TEST_F(KavelioDv, RecordsToAviFromTheRecordButton) {
    ASSERT_TRUE(ClickBar(c_nCaptureBar, c_nDvSource));  // already current: only re-checked
    kavtest::PumpMessages(600);
    const std::string name = StartRecording();
    ASSERT_FALSE(name.empty()) << "no file";
    EXPECT_TRUE(HasStampedName(name, "manualRec", ".avi")) << name;
    EXPECT_TRUE(WaitFor([&] { return kavtest::FileSize(RecFolder() + name) > 1000000; }, 30000)) << "not growing";
    std::string code;
    EXPECT_TRUE(WaitFor([&] { return !(code = ShownLabel(IsTimeCode)).empty() && code.find("(") != std::string::npos; },
                        10000))
        << "the time code tells the recording: " << code;
    EXPECT_FALSE(Enabled(c_nPlaybackBar, c_nSnapshot)) << "no snapshot while recording";
    kavtest::TakeScreenshot("kavelio_dv_recording");
    kavtest::PumpMessages(600);
    ASSERT_TRUE(ClickBar(c_nPlaybackBar, c_nRecord));
    EXPECT_TRUE(WaitFor([&] { return Enabled(c_nPlaybackBar, c_nSnapshot); }, 20000)) << "controls back";
    EXPECT_TRUE(PreviewRuns()) << "no preview after the stop";
    Manifest("rec\\" + name + " avi");
    WaitPastRecordDebounce(s_hMain);
}

// Unplugged during a recording: the recording stops (the program answers,
// the file written so far is kept and readable), the DV source and the
// transport go off. Plugged in again: the DV source comes back with its
// preview.
TEST_F(KavelioDv, UnplugDuringARecordingStopsItAndPlugBringsThePreviewBack) {
    // The tape plays again (a recording is made of a playing tape only).
    ASSERT_TRUE(ClickBar(c_nPlaybackBar, c_nPlay));
    kavtest::PumpMessages(600);
    const std::string name = StartRecording();
    ASSERT_FALSE(name.empty()) << "no file";
    const std::string path = RecFolder() + name;
    ASSERT_TRUE(WaitFor([&] { return kavtest::FileSize(path) > 1000000; }, 30000)) << "not growing";

    SetEvent(s_hUnplugged);
    BroadcastCameraNotice(DBT_DEVICEREMOVECOMPLETE);
    EXPECT_TRUE(WaitFor([&] { return !Enabled(c_nCaptureBar, c_nDvSource); }, 20000)) << "the DV source stays";
    DWORD_PTR nResult = 0;
    EXPECT_NE(0, SendMessageTimeoutA(s_hMain, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &nResult)) << "the program hangs";
    EXPECT_FALSE(Enabled(c_nPlaybackBar, c_nRecord)) << "record after the camcorder went";
    EXPECT_FALSE(Enabled(c_nPlaybackBar, c_nPlay));
    const LONGLONG llSize = kavtest::FileSize(path);
    kavtest::PumpMessages(1500);
    EXPECT_EQ(llSize, kavtest::FileSize(path)) << "still recording";
    EXPECT_GT(llSize, 1000000);
    kavtest::TakeScreenshot("kavelio_dv_unplugged");
    Manifest("rec\\" + name + " avi");

    ResetEvent(s_hUnplugged);
    const std::string frame = s_pCopy->FramePath();
    DeleteFileA(frame.c_str());
    BroadcastCameraNotice(DBT_DEVICEARRIVAL);
    EXPECT_TRUE(WaitFor([&] { return Enabled(c_nCaptureBar, c_nDvSource); }, 20000)) << "no DV source";
    EXPECT_TRUE(WaitFor([&] { return kavtest::FileSize(frame) > 0; }, 20000)) << "no preview";
    EXPECT_TRUE(WaitFor([&] { return Enabled(c_nPlaybackBar, c_nRecord); }, 10000)) << "no record button";
    kavtest::TakeScreenshot("kavelio_dv_plugged_again");

    // Back to the card's TV picture, on the screen and filling the video
    // window.
    ASSERT_TRUE(ClickBar(c_nCaptureBar, c_nTvSource));
    EXPECT_TRUE(PreviewRuns());
    HWND hVideo = FindVideoWindow(s_pCopy->ProcessId());
    EXPECT_TRUE(WaitFor(
        [&] { return hVideo != NULL && ScreenShowsTestCard(kavtest::TakeScreenshot("kavelio_dv_back_to_tv"), hVideo); },
        15000))
        << "the TV picture is not on the screen";
}

// The camcorder switched to camera mode while the DV source is shown: the
// watch (every half second since the camcorder arrived) gives the frame the
// camera's controls (record and snapshot, no tape transport) and the time
// code leaves the picture; switched back, the tape's controls and its
// moving time code return.
TEST_F(KavelioDv, TheWatchFollowsTheCamcordersModeSwitch) {
    ASSERT_TRUE(ClickBar(c_nCaptureBar, c_nDvSource));
    ASSERT_TRUE(PreviewRuns());
    ASSERT_TRUE(WaitFor([&] { return Enabled(c_nPlaybackBar, c_nPlay); }, 10000)) << "VCR controls at first";

    SetEvent(s_hCameraMode);
    EXPECT_TRUE(WaitFor([&] { return !Enabled(c_nPlaybackBar, c_nPlay); }, 5000)) << "the tape's transport stays";
    EXPECT_TRUE(Enabled(c_nPlaybackBar, c_nRecord));
    EXPECT_TRUE(Enabled(c_nPlaybackBar, c_nSnapshot));
    std::string code;
    EXPECT_TRUE(WaitFor([&] { return (code = ShownLabel(IsTapeTimeCode)).empty(); }, 5000))
        << "a tape time code from the camera: " << code;
    EXPECT_TRUE(PreviewRuns()) << "no camera picture after the switch";
    kavtest::TakeScreenshot("kavelio_dv_camera_mode");

    ResetEvent(s_hCameraMode);
    EXPECT_TRUE(WaitFor([&] { return Enabled(c_nPlaybackBar, c_nPlay); }, 5000)) << "no tape transport";
    std::string first, later;
    EXPECT_TRUE(WaitFor([&] { return !(first = ShownLabel(IsTapeTimeCode)).empty(); }, 10000)) << "no time code";
    EXPECT_TRUE(WaitFor([&] { return !(later = ShownLabel(IsTapeTimeCode)).empty() && later > first; }, 10000))
        << "the tape does not play: " << first;
    EXPECT_TRUE(PreviewRuns());
}

// The camcorder's stream aborts during a recording: the recording stops
// (the file stops growing and stays readable), the preview ends without a
// message, the DV source stays usable and the program answers; choosing the
// source again brings the picture back.
TEST_F(KavelioDv, AnErrorAbortEndsTheRecordingAndThePreviewSilently) {
    ASSERT_TRUE(ClickBar(c_nCaptureBar, c_nDvSource));
    ASSERT_TRUE(ClickBar(c_nPlaybackBar, c_nPlay));
    kavtest::PumpMessages(600);
    const std::string name = StartRecording();
    ASSERT_FALSE(name.empty()) << "no file";
    const std::string path = RecFolder() + name;
    ASSERT_TRUE(WaitFor([&] { return kavtest::FileSize(path) > 1000000; }, 30000)) << "not growing";

    const std::set<HWND> dialogs = ShownDialogs();
    SetEvent(s_hAbort);
    EXPECT_TRUE(WaitFor([&] { return Enabled(c_nPlaybackBar, c_nSnapshot); }, 20000)) << "still recording";
    EXPECT_TRUE(Answers()) << "the program hangs";
    const LONGLONG llSize = kavtest::FileSize(path);
    const std::string frame = s_pCopy->FramePath();
    DeleteFileA(frame.c_str());
    kavtest::PumpMessages(2000);
    EXPECT_EQ(llSize, kavtest::FileSize(path)) << "the file grows";
    EXPECT_GT(llSize, 1000000);
    EXPECT_LE(kavtest::FileSize(frame), 0) << "the preview goes on";
    EXPECT_EQ(dialogs, ShownDialogs()) << "a message for the abort";
    EXPECT_TRUE(Enabled(c_nCaptureBar, c_nDvSource)) << "the camcorder is still there";
    kavtest::TakeScreenshot("kavelio_dv_error_abort");
    Manifest("rec\\" + name + " avi");

    ASSERT_TRUE(ClickBar(c_nCaptureBar, c_nTvSource));
    EXPECT_TRUE(PreviewRuns());
    ASSERT_TRUE(ClickBar(c_nCaptureBar, c_nDvSource));
    EXPECT_TRUE(PreviewRuns()) << "no DV picture after the abort";
}

// The video window's record item goes through the record button's checks:
// SVCD from the camcorder is refused with the same message and nothing is
// recorded, whichever of the two asks.
TEST_F(KavelioDv, TheVideoWindowsRecordItemIsCheckedAsTheButtonIs) {
    ASSERT_TRUE(ClickBar(c_nCaptureBar, c_nDvSource));
    ASSERT_TRUE(PreviewRuns());
    ASSERT_TRUE(ClickBar(c_nPlaybackBar, c_nPlay));
    // SVCD from the capture bar's format slider (the SVCD button serves the
    // encoder boxes only).
    HWND hSlider = BarControl(c_nCaptureBar, 4236);
    RECT rc;
    GetClientRect(hSlider, &rc);
    ASSERT_TRUE(ClickControl(hSlider, rc.right / 2, rc.bottom / 2)) << "format slider";
    kavtest::PumpMessages(300);
    char szFormat[16] = "";
    GetPrivateProfileStringA("Record", "RecordFormat", "", szFormat, sizeof(szFormat), s_pCopy->SettingsPath().c_str());
    ASSERT_STREQ("svcd", szFormat);
    HWND hVideo = FindVideoWindow(s_pCopy->ProcessId());
    const struct {
        const char* pszWho;
        bool bMenu;
    } askers[] = {{"record button", false}, {"video window's record item", true}};
    for (const auto& a : askers) {
        SCOPED_TRACE(a.pszWho);
        kavtest::PumpMessages(600);  // past the second press's 500 ms
        const size_t nFiles = ListFiles(RecFolder()).size();
        // Posted: the refusal's box is modal inside the click.
        if (a.bMenu) {
            PostMessageA(hVideo, WM_COMMAND, c_nRecord, 0);
        } else {
            HWND hButton = BarControl(c_nPlaybackBar, c_nRecord);
            ASSERT_TRUE(IsWindowEnabled(hButton));
            PostMessageA(hButton, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
            PostMessageA(hButton, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
        }
        HWND hBox = WaitForDialogWithText(s_pCopy->ProcessId(), "DV流不支持SVCD格式！", 15000);
        ASSERT_TRUE(hBox != NULL) << "no refusal";
        PostMessageA(hBox, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(WaitFor([&] { return !IsWindow(hBox); }, 10000));
        kavtest::PumpMessages(1500);
        EXPECT_EQ(nFiles, ListFiles(RecFolder()).size()) << "recorded all the same";
        EXPECT_TRUE(Enabled(c_nPlaybackBar, c_nSnapshot)) << "not recording";
    }
}

}  // namespace
