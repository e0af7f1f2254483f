// The user's own recordings of each disc format burnt, end to end on the
// default card (Selmora, its software MPEG encoder): DVD, VCD and SVCD
// recorded with the record button for a few seconds each, the format chosen
// on the capture bar (its button, or for SVCD its place on the format
// slider); then in disc mode each recording dragged from the media browser
// onto the burn strip and burnt with the disk status bar's burn button,
// alone on its disc (a blank DVD+RW in the DVD writer for the DVD, a blank
// CD-R put in it for the VCD and the SVCD). The strip takes each (no
// refusal), the burn shows its progress in the dialog's bar while the
// recorder writes (at 300 kB/s here; the recorder holds its write half way
// until the test has seen the bar), ends
// with "刻录完毕！", the burner says where the disc is, and the disc holds
// the format's layout with the recording as its stream; check_disc_recordings.sh then
// has ffprobe read each disc's stream (the format's sound rate, 44.1 kHz on
// VCD and SVCD, 48 kHz on DVD) and compares it with the recording.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <set>
#include <string>
#include <vector>

#include "PanelsE2eSupport.h"
#include "ProgramCopy.h"
#include "SimCaptureFamily.h"
#include "SimRecorders.h"
#include "SkinPixels.h"
#include "StandinSettings.h"
#include "TestSupport.h"

using namespace kavapp;
using namespace kavpanels;

namespace {

const int c_nCaptureBar = 105, c_nPlaybackBar = 106, c_nBrowser = 104, c_nDiscBar = 498;
const int c_nRecord = 1035, c_nSnapshot = 4085, c_nFormatSlider = 4236;
const int c_nVideoList = 4033, c_nDiscList = 4176, c_nBurn = 4018;
const int c_nHitDiscMode = 33, c_nRemoveAll = 36790;
const DWORD c_dwRecordMs = 5000;

struct DiscFormat {
    const char* pszName;  // [Record] RecordFormat; the recording's and the disc's name
    int nButton;          // capture bar button, or 0: the format slider at nSlider fiftieths
    int nSlider;
    bool bDvdDisc;
    std::vector<std::string> layout;  // files the disc holds
};
const DiscFormat c_formats[] = {
    {"dvd", 4101, 0, true, {"AUDIO_TS", "VIDEO_TS\\VIDEO_TS.IFO", "VIDEO_TS\\VTS_01_0.IFO", "VIDEO_TS\\VTS_01_1.VOB"}},
    {"vcd", 4102, 0, false, {"VCD\\INFO.VCD", "VCD\\ENTRIES.VCD", "EXT", "SEGMENT", "MPEGAV\\AVSEQ01.DAT"}},
    {"svcd", 0, 25, false, {"SVCD\\INFO.SVD", "SVCD\\ENTRIES.SVD", "EXT", "SEGMENT", "MPEG2\\AVSEQ01.MPG"}},
};

CStandinSettings Burner() { return CStandinSettings("Burner"); }
CStandinSettings Recorder(int n) { return CStandinSettings("Burner\\Device" + std::to_string(n)); }
CStandinSettings Author() { return CStandinSettings("Author"); }
const char c_szHoldEvent[] = "kav_disc_recordings_hold";

// The recorder's write held at half its progress until the scope ends.
struct CHeldWrite {
    HANDLE hEvent;
    CHeldWrite() : hEvent(CreateEventA(NULL, TRUE, FALSE, c_szHoldEvent)) {
        ResetEvent(hEvent);
        Burner().SetDword("HoldAt", 50);
        Burner().SetString("HoldEvent", c_szHoldEvent);
    }
    void Release() { SetEvent(hEvent); }
    ~CHeldWrite() {
        Release();
        CloseHandle(hEvent);
    }
};

class DiscRecordingsE2e : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ForgetIdleRecord();
        ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Orvanta Selmora Capture"));
        Burner().DeleteKey();
        Author().DeleteKey();
        Burner().SetString("LogFile", OutputDir() + "burner.log");
        Burner().SetDword("KBps", 300);
        s_strRec = OutputDir() + "rec\\";
        CreateDirectoryA(s_strRec.c_str(), NULL);
        s_pCopy = new CProgramCopy("disc_recordings", false);
        // The live TV picture of the band's carriers, recorded into the
        // folder the media browser shows.
        s_pCopy->WriteTvCardSettings("dvd", s_strRec.substr(0, s_strRec.size() - 1),
                                     {{"StreamProp", "AVStreamSize", "1"},
                                      {"TVSet", "channel", "0"},
                                      {"ShowPic", "VideoDirectory", s_strRec.substr(0, s_strRec.size() - 1)},
                                      {"ShowPic", "ShowPicType", "2"}});
        s_pCopy->WriteChannelFile({{176250, 1}, {49750, 1}});
        s_hMain = s_pCopy->StartAndWait();
        ASSERT_TRUE(s_hMain != NULL);
    }
    static void TearDownTestSuite() {
        CloseCopy(s_pCopy);
        SelectSimCaptureFamily(NULL);
        Burner().DeleteKey();
        Author().DeleteKey();
    }

    static HWND Bar(int nBar, int nID) { return GetDlgItem(GetDlgItem(s_hMain, nBar), nID); }
    static bool Recording() { return !IsWindowEnabled(Bar(c_nPlaybackBar, c_nSnapshot)); }
    static HWND Videos() { return Bar(c_nBrowser, c_nVideoList); }
    static HWND DiscList() { return Bar(c_nDiscBar, c_nDiscList); }
    // The columns of the burn dialog's bar the screen shows filled with its
    // green (the last two of a full bar are the fill picture's dark edge).
    static int BarFilled(HWND hBar, const std::string& shot) {
        return FilledColumns(kavtest::TakeScreenshot(shot), hBar, [](COLORREF cr) {
            return GetGValue(cr) > GetRValue(cr) + 40 && GetGValue(cr) > GetBValue(cr) + 20;
        });
    }

    // A few seconds in the format, with the record button; the new file.
    static std::string Record(const DiscFormat& f) {
        if (f.nButton) {
            EXPECT_TRUE(ClickControl(Bar(c_nCaptureBar, f.nButton))) << f.pszName;
        } else {
            HWND hSlider = Bar(c_nCaptureBar, c_nFormatSlider);
            RECT rc;
            GetClientRect(hSlider, &rc);
            EXPECT_TRUE(ClickControl(hSlider, rc.right * f.nSlider / 50, rc.bottom / 2)) << f.pszName;
        }
        kavtest::PumpMessages(300);
        char szFormat[32] = "";
        GetPrivateProfileStringA("Record", "RecordFormat", "", szFormat, sizeof(szFormat),
                                 s_pCopy->SettingsPath().c_str());
        EXPECT_STREQ(f.pszName, szFormat) << "the format chosen";
        const std::vector<std::string> v = ListFiles(s_strRec, "*.mpg");
        const std::set<std::string> before(v.begin(), v.end());
        std::string name;
        auto newFile = [&] {
            for (const std::string& n : ListFiles(s_strRec, "*.mpg"))
                if (!before.count(n)) return n;
            return std::string();
        };
        EXPECT_TRUE(ClickControl(Bar(c_nPlaybackBar, c_nRecord))) << "record";
        const double dStarted = kavtest::NowMs();
        EXPECT_TRUE(WaitFor([&] { return !(name = newFile()).empty(); }, 20000)) << "no file";
        EXPECT_TRUE(WaitFor([&] { return Recording(); }, 10000)) << "the recording is shown running";
        WaitFor([&] { return kavtest::NowMs() - dStarted >= c_dwRecordMs; }, c_dwRecordMs + 1000);
        EXPECT_TRUE(ClickControl(Bar(c_nPlaybackBar, c_nRecord))) << "stop";
        EXPECT_TRUE(WaitFor([&] { return !Recording(); }, 20000)) << "the recording does not stop";
        kavtest::PumpMessages(1000);
        return name;
    }

    // The blank disc of the format in the DVD writer (device 1).
    static void InsertBlankDisc(const DiscFormat& f) {
        Recorder(1).DeleteKey();  // a blank DVD+RW
        if (!f.bDvdDisc) {
            Recorder(1).SetDword("Dvd", 0);
            Recorder(1).SetDword("Erasable", 0);
            Recorder(1).SetDword("MediaType", SIM_MEDIA_CD_R);
            Recorder(1).SetDword("CapacitySectors", SIM_CD_SECTORS);
            Recorder(1).SetDword("FreeSectors", SIM_CD_SECTORS);
        }
    }

    // The burn progress dialog, or NULL.
    static HWND BurnDialog() {
        for (HWND h : TopWindows(s_pCopy->ProcessId(), NULL, "#32770"))
            if (GetDlgItem(h, 4200) != NULL && GetDlgItem(h, 4199) != NULL && GetDlgItem(h, 4197) != NULL) return h;
        return NULL;
    }

    static CProgramCopy* s_pCopy;
    static HWND s_hMain;
    static std::string s_strRec;
};

CProgramCopy* DiscRecordingsE2e::s_pCopy = NULL;
HWND DiscRecordingsE2e::s_hMain = NULL;
std::string DiscRecordingsE2e::s_strRec;

TEST_F(DiscRecordingsE2e, EachDiscFormatRecordedIsBurnt) {
    // The three recordings; a copy of each, named after its format, for the
    // Linux-side check.
    std::string shown[3];
    for (int i = 0; i < 3; ++i) {
        const DiscFormat& f = c_formats[i];
        SCOPED_TRACE(f.pszName);
        const std::string name = Record(f);
        ASSERT_FALSE(name.empty());
        shown[i] = name.substr(0, name.rfind('.'));
        EXPECT_TRUE(WaitFor(
            [&] { return CopyFileA((s_strRec + name).c_str(), (OutputDir() + f.pszName + ".mpg").c_str(), FALSE) != FALSE; },
            10000));
    }

    // Disc mode: the browser shows the three recordings (the click posted
    // as the mouse gives it: it waits for the end of the last stop's work).
    PostMessageA(s_hMain, WM_NCLBUTTONUP, c_nHitDiscMode, MAKELPARAM(100, 10));
    ASSERT_TRUE(WaitFor([] { return IsWindowVisible(DiscList()) != FALSE; }, 10000)) << "disc mode";
    int nItems[3] = {-1, -1, -1};
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::vector<std::string> items = ListViewTexts(Videos());
            for (int i = 0; i < 3; ++i)
                for (size_t k = 0; k < items.size(); ++k)
                    if (items[k] == shown[i]) nItems[i] = (int)k;
            return IsWindowVisible(Videos()) && nItems[0] >= 0 && nItems[1] >= 0 && nItems[2] >= 0;
        },
        30000))
        << "the browser lists the recordings: " << ItemCount(Videos()) << " items, "
        << (IsWindowVisible(Videos()) ? "shown" : "hidden") << ": " << testing::PrintToString(ListViewTexts(Videos()));
    kavtest::PumpMessages(1000);

    for (int i = 0; i < 3; ++i) {
        const DiscFormat& f = c_formats[i];
        SCOPED_TRACE(f.pszName);
        Command(GetDlgItem(s_hMain, c_nDiscBar), c_nRemoveAll);
        ASSERT_TRUE(WaitFor([] { return ItemCount(DiscList()) == 0; }, 5000));
        InsertBlankDisc(f);
        const std::string disc = OutputDir() + "disc_" + f.pszName;
        Burner().SetString("DiscFolder", disc);
        // Dropped on the burn strip: taken, no refusal.
        DragListItem(Videos(), nItems[i], Center(DiscList()));
        EXPECT_TRUE(WaitFor([] { return ItemCount(DiscList()) == 1; }, 15000))
            << "the strip does not take it: " << DescribeForeground();
        if (ItemCount(DiscList()) != 1) {
            HWND hRefusal = WaitForDialogWithText(s_pCopy->ProcessId(), "添加失败", 2000);
            if (hRefusal != NULL) PostMessageA(hRefusal, WM_COMMAND, IDOK, 0);
            continue;
        }
        kavtest::TakeScreenshot(std::string("disc_recording_") + f.pszName);
        // Burnt with the disk status bar's burn button, to the end.
        CHeldWrite held;
        const size_t nLogBefore = kavtest::ReadWholeFile(OutputDir() + "burner.log").size();
        ASSERT_TRUE(ClickLeftBarButton(s_hMain, c_nBurn)) << "the burn button";
        HWND hDialog = NULL;
        ASSERT_TRUE(WaitFor([&] { return (hDialog = BurnDialog()) != NULL; }, 15000)) << "the burn dialog";
        // While the recorder's write is held half way, the dialog says it
        // writes and its bar stands between empty and full on the screen
        // (the dialog moved to be seen there).
        HWND hBar = GetDlgItem(hDialog, 4196);
        ShowForScreenshot(hDialog);
        RECT rcBar = {};
        GetClientRect(hBar, &rcBar);
        EXPECT_TRUE(WaitFor(
            [&] {
                const std::string log = kavtest::ReadWholeFile(OutputDir() + "burner.log");
                return log.size() > nLogBefore && log.find("Write held at 50%", nLogBefore) != std::string::npos;
            },
            300000))
            << "the write is not held";
        int nPartial = -1;
        EXPECT_TRUE(WaitFor(
            [&] {
                const int nFilled = BarFilled(hBar, std::string("disc_burning_") + f.pszName);
                if (Text(GetDlgItem(hDialog, 4197)) == "刻录中..." && nFilled > 0 && nFilled < rcBar.right - 2)
                    nPartial = nFilled;
                return nPartial > 0;
            },
            30000))
            << "no progress shown while the disc was written: " << Text(GetDlgItem(hDialog, 4197));
        held.Release();
        EXPECT_TRUE(WaitFor([&] { return Text(GetDlgItem(hDialog, 4199)) == "确  定"; }, 300000)) << "the run's end";
        EXPECT_EQ("刻录完毕！", Text(GetDlgItem(hDialog, 4197)));
        EXPECT_TRUE(WaitFor([&] { return BarFilled(hBar, std::string("disc_burnt_bar_") + f.pszName) >= rcBar.right - 2; },
                            10000))
            << "the bar is not full";
        EXPECT_NE(std::string::npos, kavtest::ReadWholeFile(OutputDir() + "burner.log")
                                         .find("Disc written: " + disc + "\\Device1"))
            << "the burner does not say where the disc is";
        ShowForScreenshot(hDialog);
        kavtest::TakeScreenshot(std::string("disc_burnt_") + f.pszName);
        PostMessageA(GetDlgItem(hDialog, 4199), BM_CLICK, 0, 0);
        EXPECT_TRUE(WaitFor([&] { return !IsWindow(hDialog) && IsWindowEnabled(s_hMain); }, 10000));
        // The disc holds the format's layout.
        for (const std::string& file : f.layout)
            EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((disc + "\\Device1\\" + file).c_str()))
                << file << " is not on the disc";
        EXPECT_EQ(1u, Recorder(1).GetDword("Blank", 0)) << "the written disc ejected, a new blank one in";
    }
}

}  // namespace
