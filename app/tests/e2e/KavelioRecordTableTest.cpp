// Every record format the program offers on a card, as a user records it:
// the format chosen on the capture bar (its buttons and slider) or on the
// record-format page of the settings, about three seconds recorded with the
// record button, the file opened from the media browser in the program's
// own player, whose status shows its length. Each file is then named after
// the card and the format (e.g. "appsel_dvd.mpg") in the card's outputs
// folder, with a line in recorded.txt: the seconds from the file's first
// data to the stop press and the length the player showed. The Linux side
// (engine/tests/e2e/check_e2e_outputs.sh) holds the table the files are read
// against: container, codec, size, sound, and the duration against the
// recorded time. One card per run: the test's argument names it
// (--gtest_filter=KavelioRecordTable.<card>).
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "ProgramCopy.h"
#include "SimCaptureFamily.h"
#include "TestSupport.h"
#include "Watchdog.h"

using namespace kavapp;

namespace {

const int c_nCaptureBar = 105, c_nPlaybackBar = 106, c_nMediaBar = 104, c_nDiskBar = 103;
const int c_nRecord = 1035, c_nSnapshot = 4085, c_nStop = 4086, c_nPlay = 4083;
const int c_nStatusList = 4131, c_nVideoList = 4033, c_nMediaUp = 4029, c_nTimeText = 4053;
const int c_nFormatSlider = 4236, c_nSourceTv = 4114;
const int c_nFormatPageButton = 4004, c_nSettingsOk = 4300, c_nSettingsCloseBox = 4135;
const DWORD c_dwRecordMs = 3000;  // enough for the duration check, a GOP being 0.6 s

// How the user picks a format: a capture bar button, a place on the format
// slider (in fiftieths of its width), or a radio of the record-format page.
enum How { BAR_BUTTON, BAR_SLIDER, FORMAT_PAGE };
struct Format {
    const char* pszName;  // [Record] RecordFormat, and the file's name
    How how;
    int nControl;  // button or radio id; slider position
    const char* pszExt;
};
const Format c_dvd = {"dvd", BAR_BUTTON, 4101, ".mpg"}, c_vcd = {"vcd", BAR_BUTTON, 4102, ".mpg"},
             c_svcdSlider = {"svcd", BAR_SLIDER, 25, ".mpg"}, c_svcdButton = {"svcd", BAR_BUTTON, 4103, ".mpg"},
             c_mpeg4 = {"mpeg4", BAR_BUTTON, 4104, ".avi"}, c_mpeg1 = {"mpeg1", BAR_BUTTON, 4105, ".mpg"},
             c_avi = {"avi", FORMAT_PAGE, 4253, ".avi"}, c_mpeg2 = {"mpeg2", FORMAT_PAGE, 4257, ".mpg"},
             c_hidvd = {"hidvd", FORMAT_PAGE, 4254, ".mpg"};

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class KavelioRecordTable : public ::testing::Test {
protected:
    void TearDown() override {
        CloseCopy(m_pCopy);
        SelectSimCaptureFamily(NULL);
    }

    // A copy of the program on the card (the settings file of its kind, so
    // the program keeps it), recording into the card's outputs folder, with
    // the media browser showing that folder.
    void Start(const wchar_t* pszFamily, const char* pszKind, const std::string& prefix) {
        ForgetIdleRecord();
        ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(pszFamily));
        m_strPrefix = prefix;
        m_strOut = OutputDir();
        m_strRec = m_strOut + "rec_" + prefix + "\\";
        m_pCopy = new CProgramCopy("table_" + prefix, false);
        const std::string ini = m_pCopy->SettingsPath();
        auto set = [&](const char* s, const char* k, const std::string& v) {
            WritePrivateProfileStringA(s, k, v.c_str(), ini.c_str());
        };
        set("CardType", "Kind", pszKind);
        set("Record", "RecordFormat", "dvd");
        set("Format 0", "File", m_strRec.substr(0, m_strRec.size() - 1));
        set("Disk", "ReservedSpace", "0");
        set("VideoSet", "InputSource", "3");
        set("StreamProp", "AVStreamSize", "1");
        set("TVSet", "channel", "0");
        set("ShowPic", "VideoDirectory", m_strRec.substr(0, m_strRec.size() - 1));
        set("ShowPic", "ShowPicType", "2");
        // Channels of the simulated band: the recordings show the test card.
        const std::string channels = m_pCopy->Folder() + "TVChannel.txt";
        const DWORD c_channelKHz[3] = {49750, 176250, 216250};
        for (int i = 0; i < 3; ++i) {
            std::string value = std::to_string(c_channelKHz[i]) + ",Chl-0" + std::to_string(i) + ",1";
            WritePrivateProfileStringA("Channel", std::to_string(i).c_str(), value.c_str(), channels.c_str());
        }
        CreateDirectoryA(m_strRec.c_str(), NULL);
        ASSERT_TRUE(m_pCopy->Start());
        m_hMain = m_pCopy->WaitForMainWindow();
        ASSERT_TRUE(m_hMain != NULL);
        kavtest::PumpMessages(2500);
    }

    HWND Bar(int nBar, int nID) const { return GetDlgItem(GetDlgItem(m_hMain, nBar), nID); }
    bool Enabled(int nBar, int nID) const { return IsWindowEnabled(Bar(nBar, nID)) != FALSE; }
    bool Recording() const { return !Enabled(c_nPlaybackBar, c_nSnapshot); }
    std::string Setting(const char* s, const char* k) const {
        char sz[64] = "";
        GetPrivateProfileStringA(s, k, "", sz, sizeof(sz), m_pCopy->SettingsPath().c_str());
        return sz;
    }
    std::vector<std::string> Status() const { return ListViewTexts(Bar(c_nCaptureBar, c_nStatusList)); }
    std::string StatusRow(size_t i) const {
        std::vector<std::string> rows = Status();
        return i < rows.size() ? rows[i] : "";
    }

    // The record-format page of the settings, open; NULL when it does not show.
    HWND OpenFormatPage() const {
        if (!ClickControl(Bar(c_nDiskBar, c_nFormatPageButton))) return NULL;
        HWND hPage = NULL;
        WaitFor(
            [&] {
                for (HWND hDialog : TopWindows(m_pCopy->ProcessId(), NULL, "#32770"))
                    for (HWND h = GetWindow(hDialog, GW_CHILD); h != NULL; h = GetWindow(h, GW_HWNDNEXT))
                        if (IsWindowVisible(h) && GetDlgItem(h, 4251) != NULL) hPage = h;
                return hPage != NULL;
            },
            10000);
        return hPage;
    }

    // The format chosen as a user does; the choice is kept in the settings.
    void Choose(const Format& f) {
        switch (f.how) {
        case BAR_BUTTON:
            ASSERT_TRUE(ClickControl(Bar(c_nCaptureBar, f.nControl))) << "format button " << f.nControl;
            break;
        case BAR_SLIDER: {
            HWND hSlider = Bar(c_nCaptureBar, c_nFormatSlider);
            RECT rc;
            GetClientRect(hSlider, &rc);
            ASSERT_TRUE(ClickControl(hSlider, rc.right * f.nControl / 50, rc.bottom / 2)) << "format slider";
            break;
        }
        case FORMAT_PAGE: {
            // The radio taken as from the keyboard (the mouse elsewhere: on
            // an encoder card a click on MPEG-1 or MPEG-2 opens the encoder
            // page instead), then the dialog's OK.
            HWND hPage = OpenFormatPage();
            ASSERT_TRUE(hPage != NULL) << "the record-format page";
            HWND hRadio = GetDlgItem(hPage, f.nControl);
            RECT rc;
            GetClientRect(hRadio, &rc);
            SetCursorPos(0, 0);
            ASSERT_TRUE(ClickControl(hRadio, 4, rc.bottom / 2)) << "radio " << f.nControl;
            kavtest::PumpMessages(300);
            HWND hDialog = GetAncestor(hPage, GA_ROOT);
            ASSERT_TRUE(ClickControl(GetDlgItem(hDialog, c_nSettingsOk))) << "OK";
            kavtest::PumpMessages(300);
            if (IsWindowVisible(hDialog)) SendMessageA(hDialog, WM_COMMAND, MAKEWPARAM(c_nSettingsCloseBox, STN_CLICKED), 0);
            EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(hDialog); }, 5000)) << "the settings close";
            break;
        }
        }
        WaitFor([&] { return Setting("Record", "RecordFormat") == f.pszName; }, 10000);
        EXPECT_EQ(f.pszName, Setting("Record", "RecordFormat")) << "the chosen format is kept";
    }

    HWND VideoList() const { return ShowMediaVideoList(m_hMain); }
    static void OpenItem(HWND hList, int i) { DoubleClickListItem(hList, i); }

    // Records about three seconds in the format, plays the file from the
    // browser, names it after the card and the format.
    void RecordAndPlay(const Format& f) {
        SCOPED_TRACE(f.pszName);
        Choose(f);
        if (HasFatalFailure()) return;
        std::vector<std::string> v = ListFiles(m_strRec);
        const std::set<std::string> before(v.begin(), v.end());
        auto newFile = [&] {
            for (const std::string& n : ListFiles(m_strRec))
                if (!before.count(n)) return n;
            return std::string();
        };
        const double dStart = kavtest::NowMs();
        ASSERT_TRUE(ClickControl(Bar(c_nPlaybackBar, c_nRecord))) << "record";
        std::string name;
        ASSERT_TRUE(WaitFor([&] { return !(name = newFile()).empty(); }, 20000)) << "no file";
        EXPECT_TRUE(HasStampedName(name, "manualRec", f.pszExt)) << name;
        EXPECT_TRUE(WaitFor([&] { return Recording(); }, 10000)) << "the recording is shown running";
        const std::string path = m_strRec + name;
        EXPECT_TRUE(WaitFor([&] { return kavtest::FileSize(path) > 0; }, 10000)) << "nothing written";
        // The recorded time runs from the file's first data: a busy machine
        // may give a card's first pictures well after the press returned.
        const double dFirstData = kavtest::NowMs();
        WaitFor([&] { return kavtest::NowMs() - dFirstData >= c_dwRecordMs; }, c_dwRecordMs + 1000);
        EXPECT_TRUE(Recording()) << "the recording stopped by itself";
        const double dStop = kavtest::NowMs();
        ASSERT_TRUE(ClickControl(Bar(c_nPlaybackBar, c_nRecord))) << "stop";
        ASSERT_TRUE(WaitFor([&] { return !Recording(); }, 20000)) << "the recording does not stop";
        const double dStopped = kavtest::NowMs();

        // The browser lists it; opened there, the player shows its length.
        HWND hList = VideoList();
        ASSERT_TRUE(hList != NULL) << "the browser's video list";
        const std::string shown = name.substr(0, name.rfind('.'));
        int nItem = -1;
        EXPECT_TRUE(WaitFor(
            [&] {
                std::vector<std::string> items = ListViewTexts(hList);
                for (size_t i = 0; i < items.size(); ++i)
                    if (items[i] == shown) nItem = (int)i;
                return nItem >= 0;
            },
            10000))
            << shown << " is not listed";
        // The length row ends in "<seconds> s"; "-" when the file does not play.
        auto lengthShown = [&](int i) {
            OpenItem(hList, i);
            if (!WaitFor([&] { return EndsWith(StatusRow(0), name); }, 20000)) return std::string("-");
            // A length not known at the open shows once the playing file tells it.
            WaitFor(
                [&] {
                    const std::string r = StatusRow(2);
                    return EndsWith(r, " s") && r != "0 s" && !EndsWith(r, " 0 s");
                },
                3000);
            const std::string row = StatusRow(2);
            size_t n = row.size() - 2;
            if (!EndsWith(row, " s")) return std::string("-");
            while (n > 0 && isdigit((unsigned char)row[n - 1])) --n;
            return n < row.size() - 2 ? row.substr(n, row.size() - 2 - n) : std::string("-");
        };
        std::string length = "-", firstLength = "-";
        if (nItem >= 0) {
            length = firstLength = lengthShown(nItem);
            EXPECT_NE("-", length) << "the player does not open it: " << StatusRow(0) << " / " << StatusRow(2);
            // The box's player opened right after the stop sometimes reads no
            // length (the splitter's duration query fails): opened again, as
            // a user would, it must show one.
            if (length == "0") {
                // Live in between, so that the status shows when the second
                // open is over (it names the same file).
                ClickControl(Bar(c_nPlaybackBar, c_nStop));
                ClickControl(Bar(c_nCaptureBar, c_nSourceTv));
                EXPECT_TRUE(WaitFor([&] { return !EndsWith(StatusRow(0), name); }, 20000)) << "live before the reopen";
                kavtest::PumpMessages(1000);
                length = lengthShown(nItem);
                printf("%s: the player showed 0 s at first, then %s s\n", name.c_str(), length.c_str());
            }
            EXPECT_NE("0", length) << "the player shows no length: " << StatusRow(2);
            // The screenshot once the position moves (from where it stood,
            // or off zero). A short file may have played to its end already
            // and gone back to its start, stopped: played again, as a user
            // would (a file still playing goes on).
            HWND hTime = ViewControl(m_hMain, c_nTimeText);
            const std::string first = WindowText(hTime);
            if (first.find_first_not_of("0:") == std::string::npos) ClickControl(Bar(c_nPlaybackBar, c_nPlay));
            EXPECT_TRUE(WaitFor(
                [&] {
                    const std::string now = WindowText(hTime);
                    return now != first || now.find_first_not_of("0:") != std::string::npos;
                },
                5000))
                << "the position stands at " << first;
            kavtest::TakeScreenshot("kavelio_table_" + m_strPrefix + "_" + f.pszName);
            ClickControl(Bar(c_nPlaybackBar, c_nStop));
            kavtest::PumpMessages(300);
        }
        // Back to the live picture for the next format.
        ClickControl(Bar(c_nCaptureBar, c_nSourceTv));
        EXPECT_TRUE(WaitFor([&] { return Enabled(c_nPlaybackBar, c_nRecord) && !EndsWith(StatusRow(0), name); }, 20000))
            << "live again";
        kavtest::PumpMessages(1500);

        // Named after the card and the format for the table; the player may
        // hold the file a moment longer.
        const std::string target = m_strOut + m_strPrefix + "_" + f.pszName + f.pszExt;
        DeleteFileA(target.c_str());
        EXPECT_TRUE(WaitFor([&] { return MoveFileA(path.c_str(), target.c_str()) != FALSE; }, 10000))
            << "cannot name " << path << " " << target;
        // File, seconds recorded (from the file's first data to the stop
        // press), the player's length, then the seconds the start (up to the
        // first data) and the stop took and the length the player showed
        // first.
        char szLine[256];
        snprintf(szLine, sizeof(szLine), "%s_%s%s %.2f %s %.2f %.2f %s\n", m_strPrefix.c_str(), f.pszName, f.pszExt,
                 (dStop - dFirstData) / 1000, length.c_str(), (dFirstData - dStart) / 1000, (dStopped - dStop) / 1000,
                 firstLength.c_str());
        std::ofstream(m_strOut + "recorded.txt", std::ios::app) << szLine;
        printf("recorded %s", szLine);
    }

    void RecordAll(const std::vector<Format>& formats) {
        for (const Format& f : formats) {
            // Each format gets the watchdog's whole per-test time.
            kavtest::WatchdogActivity("KavelioRecordTable " + m_strPrefix + " " + f.pszName);
            RecordAndPlay(f);
            EXPECT_TRUE(IsWindow(m_hMain));
            if (!IsWindow(m_hMain)) return;
        }
    }

    CProgramCopy* m_pCopy = NULL;
    HWND m_hMain = NULL;
    std::string m_strPrefix, m_strOut, m_strRec;
};

}  // namespace

// The default card: the software encoder's formats on the bar, and AVI,
// MPEG-2 and high-rate DVD on the record-format page.
TEST_F(KavelioRecordTable, Selmora) {
    Start(L"Orvanta Selmora Capture", "0", "appsel");
    if (HasFatalFailure()) return;
    RecordAll({c_dvd, c_vcd, c_svcdSlider, c_mpeg4, c_mpeg1, c_avi, c_mpeg2, c_hidvd});
}

// The CX23416 card (BlackBird): no SVCD, AVI or high-rate DVD on this card.
TEST_F(KavelioRecordTable, Cx23416) {
    Start(L"BlackBird Video Capture", "1", "appcx16");
    if (HasFatalFailure()) return;
    RecordAll({c_dvd, c_vcd, c_mpeg4, c_mpeg1, c_mpeg2});
}

// The CX23418 card (Raptor): no SVCD, AVI or high-rate DVD on this card.
TEST_F(KavelioRecordTable, Cx23418) {
    Start(L"Conexant Raptor Video Capture", "2", "appcx18");
    if (HasFatalFailure()) return;
    RecordAll({c_dvd, c_vcd, c_mpeg4, c_mpeg1, c_mpeg2});
}

// The PlenarBox: no MPEG-4, AVI or high-rate DVD on the box.
TEST_F(KavelioRecordTable, PlenarBox) {
    Start(L"Orvanta PlenarBox", "3", "appbox");
    if (HasFatalFailure()) return;
    RecordAll({c_dvd, c_vcd, c_svcdButton, c_mpeg1, c_mpeg2});
}

// The Halmor box: no MPEG-4, AVI or high-rate DVD on the box.
TEST_F(KavelioRecordTable, Halmor) {
    Start(L"orvanta Halmor Device", "4", "apphalmor");
    if (HasFatalFailure()) return;
    RecordAll({c_dvd, c_vcd, c_svcdButton, c_mpeg1, c_mpeg2});
}
