// The TV channels, the remote's keys and the keyboard's shortcuts as a user
// drives them, in the real program on the simulated cards: the Selmora card
// (its remote is of the first family: raw codes are the table's codes) with
// six channels of the simulated band, three of them favourites; the
// SAA7130 card of the generic driver (the second family, 200 added to the
// raw codes). Each key or path is checked by what it changes: the
// frequency on the capture bar, the current channel in the settings file,
// the selection of the browser's channel list and of the channel page, the
// source, the volume, the full screen, the values the card received.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <cstdio>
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

const UINT c_nRemoteKey = 0x3981;  // WM_REMOTE_KEY, as the card's remote thread posts it
const int c_nCaptureBar = 105, c_nPlaybackBar = 106, c_nMediaBar = 104, c_nDiskBar = 103;
const int c_nFrequency = 4094, c_nFineTune = 4096, c_nStoreTuning = 4097, c_nFavourites = 4098;
const int c_nChannelList = 2054, c_nMediaUp = 4029, c_nStatusList = 4131, c_nVideoList = 4033;
const int c_nSnapshot = 4085, c_nRecord = 1035, c_nTimeShiftBar = 4172;
// The channel file: kHz and whether a favourite.
const struct {
    int nKHz;
    bool bFavourite;
} c_channels[6] = {{49750, true}, {57750, false}, {65750, true}, {77250, false}, {85250, true}, {168250, false}};
const int c_favourites[3] = {0, 2, 4};
// The channels' frequencies as the program keeps them (a fine tuning kept by
// "Enter" changes one).
int g_channelKHz[6] = {49750, 57750, 65750, 77250, 85250, 168250};

// A value of a settings file as the file holds it now (read from the file
// itself: the profile functions may answer from a copy they keep).
std::string Ini(const std::string& path, const char* pszSection, const char* pszKey) {
    std::ifstream f(path);
    std::string line, section;
    const std::string key = std::string(pszKey) + "=";
    while (std::getline(f, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') {
            section = line.substr(1, line.find(']') - 1);
        } else if (_stricmp(section.c_str(), pszSection) == 0 && line.size() >= key.size() &&
                   _strnicmp(line.c_str(), key.c_str(), key.size()) == 0) {
            return line.substr(key.size());
        }
    }
    return "";
}

// The channel page's list (hidden or shown): the report list 2054 of the
// settings page that has the favourites check box 2066.
HWND FindChannelPageList(DWORD dwPid) {
    struct Search {
        DWORD dwPid;
        HWND hFound;
    } search = {dwPid, NULL};
    EnumWindows(
        [](HWND hTop, LPARAM lParam) -> BOOL {
            Search* s = reinterpret_cast<Search*>(lParam);
            DWORD dwPid = 0;
            GetWindowThreadProcessId(hTop, &dwPid);
            if (dwPid != s->dwPid) return TRUE;
            EnumChildWindows(
                hTop,
                [](HWND hChild, LPARAM lParam) -> BOOL {
                    Search* s = reinterpret_cast<Search*>(lParam);
                    if (GetDlgCtrlID(hChild) != c_nChannelList) return TRUE;
                    char szClass[32] = "";
                    GetClassNameA(hChild, szClass, sizeof(szClass));
                    if (strcmp(szClass, WC_LISTVIEWA) != 0 || GetDlgItem(GetParent(hChild), 2066) == NULL) return TRUE;
                    s->hFound = hChild;
                    return FALSE;
                },
                lParam);
            return s->hFound == NULL;
        },
        (LPARAM)&search);
    return search.hFound;
}

// Lines "IAMVideoProcAmp::Set(property, value, flags)" of the card's log:
// the values the card received, in order.
std::vector<std::pair<int, int>> ProcAmpSets(const std::string& logPath) {
    std::vector<std::pair<int, int>> sets;
    std::ifstream f(logPath);
    std::string line;
    while (std::getline(f, line)) {
        size_t at = line.find("IAMVideoProcAmp::Set(");
        int nProperty = 0, nValue = 0, nFlags = 0;
        if (at != std::string::npos && sscanf(line.c_str() + at, "IAMVideoProcAmp::Set(%d, %d, %d)", &nProperty, &nValue, &nFlags) == 3)
            sets.push_back({nProperty, nValue});
    }
    return sets;
}

// The last value each of the five properties received after the first n sets.
std::vector<int> LastProcAmpValues(const std::string& logPath, size_t nFrom = 0) {
    std::vector<int> values(5, INT_MIN);
    std::vector<std::pair<int, int>> sets = ProcAmpSets(logPath);
    for (size_t i = nFrom; i < sets.size(); ++i)
        if (sets[i].first >= 0 && sets[i].first < 5) values[sets[i].first] = sets[i].second;
    return values;
}

// A copy of the program on a card, with the channel file above and the
// card's log kept beside it.
struct CardCopy {
    CProgramCopy* pCopy = NULL;
    HWND hMain = NULL;
    std::string logPath;

    void Prepare(const wchar_t* pszFamily, const std::string& tag,
                 const std::vector<std::pair<std::string, std::string>>& extra = {}) {
        ForgetIdleRecord();
        ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(pszFamily));
        pCopy = new CProgramCopy(tag, false);
        // No encoder on the card: the settings are kept.
        pCopy->WriteTvCardSettings("dvd", pCopy->Folder() + "rec",
                                   {{"Snap", "FilePath", pCopy->Folder() + "snaps"},
                                    {"Snap", "SnapType", "1"},
                                    {"StreamProp", "AVStreamSize", "1"},
                                    {"StreamProp", "VolumnData", "50"},
                                    {"TVSet", "channel", "0"},
                                    {"TVSet", "bFavor", "0"},
                                    {"TVSet", "Country", "0"},
                                    {"TVSet", "City", "0"},
                                    {"TVSet", "Mode", "1"},
                                    {"TVSet", "Source", "1"},
                                    {"TVSet", "bReserveName", "1"},
                                    {"Video", "Brightness", "114"},
                                    {"Video", "Contrast", "62"},
                                    {"Video", "Hue", "0"},
                                    {"Video", "Saturation", "66"},
                                    {"Video", "Sharpness", "8"}});
        for (const auto& kv : extra) {  // "Section/Key", value
            const size_t nSlash = kv.first.find('/');
            const std::string section = kv.first.substr(0, nSlash), key = kv.first.substr(nSlash + 1);
            pCopy->WriteSettings({{section.c_str(), key.c_str(), kv.second}});
        }
        std::vector<std::pair<DWORD, int>> channels;
        for (int i = 0; i < 6; ++i) channels.push_back({c_channels[i].nKHz, c_channels[i].bFavourite ? 3 : 1});
        pCopy->WriteChannelFile(channels);
        logPath = pCopy->Folder() + "card.log";
        std::wstring wlog(logPath.begin(), logPath.end());
        ASSERT_TRUE(SetSimCaptureSetting(L"LogFile", wlog.c_str()));
    }
    void Start() {
        ASSERT_TRUE(pCopy->Start({{"KAV_VENDOR_LOG", VendorLogPath()}}));
        hMain = pCopy->WaitForMainWindow();
        ASSERT_TRUE(hMain != NULL);
        kavtest::PumpMessages(2500);
    }
    void End() {
        if (pCopy != NULL) {
            if (pCopy->Process() != NULL && WaitForSingleObject(pCopy->Process(), 0) == WAIT_TIMEOUT) pCopy->Close();
            delete pCopy;
        }
        pCopy = NULL;
        SetSimCaptureSetting(L"LogFile", NULL);
        SelectSimCaptureFamily(NULL);
    }

    std::string Settings(const char* s, const char* k) const { return Ini(pCopy->SettingsPath(), s, k); }
    // The vendor filters' calls (the time-shift filter's pause among them).
    std::string VendorLogPath() const { return pCopy->Folder() + "vendor.log"; }
    size_t VendorLogSize() const { return kavtest::ReadWholeFile(VendorLogPath()).size(); }
    bool VendorLogGets(size_t nFrom, const std::string& line, DWORD dwTimeoutMs = 5000) const {
        return WaitFor(
            [&] {
                const std::string log = kavtest::ReadWholeFile(VendorLogPath());
                return log.size() > nFrom && log.find(line, nFrom) != std::string::npos;
            },
            dwTimeoutMs);
    }
    HWND Bar(int nBar, int nID) const { return GetDlgItem(GetDlgItem(hMain, nBar), nID); }
    int Frequency() const { return atoi(WindowText(Bar(c_nCaptureBar, c_nFrequency)).c_str()); }
    int IniChannel() const { return atoi(Settings("TVSet", "channel").c_str()); }
    int Volume() const { return atoi(Settings("StreamProp", "VolumnData").c_str()); }
    HWND Browser() const { return Bar(c_nMediaBar, c_nChannelList); }
    int BrowserSelection() const { return (int)SendMessageA(Browser(), LB_GETCURSEL, 0, 0); }
    int BrowserCount() const { return (int)SendMessageA(Browser(), LB_GETCOUNT, 0, 0); }
    int PageRow() const {
        return (int)SendMessageA(FindChannelPageList(pCopy->ProcessId()), LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED);
    }
    void Remote(int nRaw) const { PostMessageA(hMain, c_nRemoteKey, (WPARAM)nRaw, 0); }
    // A key that raises no box, sent: what the test reads next comes after
    // its handling even when the program is busy.
    void RemoteNow(int nRaw) const {
        DWORD_PTR dwResult = 0;
        SendMessageTimeoutA(hMain, c_nRemoteKey, (WPARAM)nRaw, 0, SMTO_NORMAL, 60000, &dwResult);
    }
    bool ShowsChannelList() const {
        for (int i = 0; i < 3 && !IsWindowVisible(Browser()); ++i) {
            ClickControl(Bar(c_nMediaBar, c_nMediaUp));
            kavtest::PumpMessages(300);
        }
        return IsWindowVisible(Browser()) != FALSE;
    }
    // A click on item n of the browser's channel list, as the mouse gives it.
    bool ClickBrowserItem(int n) const {
        HWND hList = Browser();
        SendMessageA(hList, LB_SETTOPINDEX, 0, 0);
        const int nHeight = (int)SendMessageA(hList, LB_GETITEMHEIGHT, 0, 0);
        return ClickControl(hList, 20, nHeight * n + nHeight / 2);
    }
    // The current channel as every place shows it: the frequency on the bar,
    // [TVSet] channel, the browser's row (its position among the favourites
    // with the filter) and the channel page's row.
    bool IsCurrent(int nChannel, int nBrowserRow, DWORD dwTimeoutMs = 5000) const {
        return WaitFor(
            [&] {
                return Frequency() == g_channelKHz[nChannel] && IniChannel() == nChannel &&
                       BrowserSelection() == nBrowserRow && PageRow() == nChannel;
            },
            dwTimeoutMs);
    }
    std::string Describe() const {
        return "freq " + std::to_string(Frequency()) + ", [TVSet] channel " + std::to_string(IniChannel()) +
               ", browser row " + std::to_string(BrowserSelection()) + " of " + std::to_string(BrowserCount()) +
               ", page row " + std::to_string(PageRow()) + ", source " + Settings("VideoSet", "InputSource") +
               ", volume " + std::to_string(Volume());
    }
    bool FullScreen() const {
        HWND hVideo = FindVideoWindow(pCopy->ProcessId());
        RECT rc = {};
        GetWindowRect(hVideo, &rc);
        return rc.right - rc.left >= GetSystemMetrics(SM_CXSCREEN) && rc.bottom - rc.top >= GetSystemMetrics(SM_CYSCREEN);
    }
    std::vector<std::string> Osd() const { return ShownOsdTexts(FindVideoWindow(pCopy->ProcessId())); }
    bool OsdShows(const std::string& text, DWORD dwTimeoutMs = 3000) const {
        return WaitFor(
            [&] {
                for (const std::string& s : Osd())
                    if (s == text) return true;
                return false;
            },
            dwTimeoutMs);
    }
    bool Alive() const { return WaitForSingleObject(pCopy->Process(), 0) == WAIT_TIMEOUT && IsWindow(hMain); }
    HWND TimeShiftBar() const { return ViewControl(hMain, c_nTimeShiftBar); }
    // A time shift's start is under way: its bar shows before the engine
    // starts shifting, which takes more than a second.
    bool TimeShiftStarting() const {
        return WaitFor([&] { return IsWindowVisible(TimeShiftBar()) != FALSE; }, 20000);
    }
    // No time shift, and the controls a running one keeps off are on: the
    // snapshot button, the browser's channel list.
    bool TimeShiftOff() const {
        return WaitFor(
            [&] {
                return !IsWindowVisible(TimeShiftBar()) && IsWindowEnabled(Bar(c_nPlaybackBar, c_nSnapshot)) &&
                       IsWindowEnabled(Browser());
            },
            20000);
    }
};

class KavelioKeys : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_card.Prepare(L"Orvanta Selmora Capture", "keys_selmora");
        s_card.Start();
    }
    static void TearDownTestSuite() { s_card.End(); }
    void SetUp() override {
        ASSERT_TRUE(s_card.hMain != NULL && s_card.Alive());
        ASSERT_TRUE(s_card.ShowsChannelList()) << "the browser's channel list";
    }
    static CardCopy s_card;
};
CardCopy KavelioKeys::s_card;

// The channel paths: a click in the browser's list with and without the
// favourites filter, Up and Down after it, "Favor" switching the filter,
// a fine tuning kept by "Enter", found again after channelling away and, the
// channel file written at the exit, after a new start.
TEST_F(KavelioKeys, ChannelPathsOfTheBrowserAndTheCaptureBar) {
    CardCopy& c = s_card;
    ASSERT_TRUE(WaitFor([&] { return c.Frequency() == c_channels[0].nKHz && c.IniChannel() == 0; }, 20000))
        << "channel 0 at start: " << c.Describe();
    EXPECT_EQ(6, c.BrowserCount());

    ASSERT_TRUE(c.ClickBrowserItem(3));
    EXPECT_TRUE(c.IsCurrent(3, 3)) << "browser click: " << c.Describe();
    PostMessageA(c.hMain, WM_COMMAND, 4090, 0);  // Up
    EXPECT_TRUE(c.IsCurrent(2, 2)) << "Up after the click: " << c.Describe();
    PostMessageA(c.hMain, WM_COMMAND, 4091, 0);  // Down
    EXPECT_TRUE(c.IsCurrent(3, 3)) << "Down: " << c.Describe();

    // "Favor": the browser lists the favourites; the current channel stays
    // and is tuned, the list selecting the favourite before it; the other TV
    // settings stay as they were.
    std::vector<std::string> tvSettings;
    for (const char* pszKey : {"Country", "City", "Mode", "Source", "bReserveName"})
        tvSettings.push_back(c.Settings("TVSet", pszKey));
    ASSERT_TRUE(ClickControl(c.Bar(c_nCaptureBar, c_nFavourites)));
    EXPECT_TRUE(WaitFor([&] { return c.BrowserCount() == 3; }, 5000)) << "favourites listed";
    EXPECT_EQ("1", c.Settings("TVSet", "bFavor"));
    EXPECT_TRUE(c.IsCurrent(3, 1)) << "the channel stays, favourite 2 selected: " << c.Describe();
    ASSERT_TRUE(c.ClickBrowserItem(2));
    EXPECT_TRUE(c.IsCurrent(c_favourites[2], 2)) << "third favourite: " << c.Describe();
    // The card is tuned to it: the live picture shows its carrier, not that
    // of the list's third channel.
    EXPECT_TRUE(WaitFor([&] { return PictureShows(c.pCopy->FramePath(), "Tuner", c_channels[4].nKHz * 1000, "Tuner",
                                                  c_channels[2].nKHz * 1000); },
                        20000))
        << "the picture of the third favourite";
    PostMessageA(c.hMain, WM_COMMAND, 4090, 0);
    EXPECT_TRUE(c.IsCurrent(c_favourites[1], 1)) << "Up among the favourites: " << c.Describe();
    PostMessageA(c.hMain, WM_COMMAND, 4091, 0);
    EXPECT_TRUE(c.IsCurrent(c_favourites[2], 2)) << "Down among the favourites: " << c.Describe();
    ASSERT_TRUE(ClickControl(c.Bar(c_nCaptureBar, c_nFavourites)));
    EXPECT_TRUE(WaitFor([&] { return c.BrowserCount() == 6; }, 5000)) << "all channels again";
    EXPECT_EQ("0", c.Settings("TVSet", "bFavor"));
    EXPECT_TRUE(c.IsCurrent(4, 4)) << "the channel stays: " << c.Describe();
    size_t nKey = 0;
    for (const char* pszKey : {"Country", "City", "Mode", "Source", "bReserveName"})
        EXPECT_EQ(tvSettings[nKey++], c.Settings("TVSet", pszKey)) << pszKey;

    // Fine tuning, kept by "Enter": away and back, the channel comes with it.
    HWND hSlider = c.Bar(c_nCaptureBar, c_nFineTune);
    RECT rc;
    GetClientRect(hSlider, &rc);
    ASSERT_TRUE(ClickControl(hSlider, rc.right * 3 / 4, rc.bottom / 2));
    int nTuned = 0;
    ASSERT_TRUE(WaitFor([&] { return (nTuned = c.Frequency()) > c_channels[4].nKHz; }, 5000)) << c.Describe();
    ASSERT_TRUE(ClickControl(c.Bar(c_nCaptureBar, c_nStoreTuning)));
    kavtest::PumpMessages(300);
    PostMessageA(c.hMain, WM_COMMAND, 4091, 0);
    EXPECT_TRUE(WaitFor([&] { return c.Frequency() == c_channels[5].nKHz; }, 5000)) << c.Describe();
    PostMessageA(c.hMain, WM_COMMAND, 4090, 0);
    EXPECT_TRUE(WaitFor([&] { return c.Frequency() == nTuned && c.IniChannel() == 4; }, 5000))
        << "the fine tuning is kept: " << c.Describe() << " instead of " << nTuned;
    // The channel file takes it at exit; a new start tunes it.
    const std::string path = c.pCopy->Folder() + "TVChannel.txt";
    std::string stored = Ini(path, "Channel", "4");
    EXPECT_EQ(std::to_string(c_channels[4].nKHz), stored.substr(0, stored.find(','))) << "the file before the exit";
    ASSERT_EQ(0, c.pCopy->Close());
    stored = Ini(path, "Channel", "4");
    EXPECT_EQ(std::to_string(nTuned), stored.substr(0, stored.find(','))) << "in the channel file after the exit";
    g_channelKHz[4] = nTuned;
    c.Start();
    ASSERT_TRUE(c.ShowsChannelList());
    EXPECT_TRUE(WaitFor([&] { return c.Frequency() == nTuned; }, 20000)) << "after the new start: " << c.Describe();
    ASSERT_TRUE(c.ClickBrowserItem(1));
    EXPECT_TRUE(c.IsCurrent(1, 1)) << c.Describe();
}

// The record-format page, open, follows the capture bar's format buttons.
TEST_F(KavelioKeys, TheRecordFormatPageFollowsTheBar) {
    CardCopy& c = s_card;
    ASSERT_TRUE(ClickControl(c.Bar(c_nDiskBar, 4004)));
    HWND hPage = NULL;
    ASSERT_TRUE(WaitFor(
        [&] {
            for (HWND hDialog : TopWindows(c.pCopy->ProcessId(), NULL, "#32770"))
                for (HWND h = GetWindow(hDialog, GW_CHILD); h != NULL; h = GetWindow(h, GW_HWNDNEXT))
                    if (IsWindowVisible(h) && GetDlgItem(h, 4251) != NULL) hPage = h;
            return hPage != NULL;
        },
        10000))
        << "the record-format page";
    const struct {
        int nButton, nRadio;
        const char* pszFormat;
    } rows[] = {{4102, 4251, "VCD"}, {4101, 4103, "DVD"}, {4105, 4256, "MPEG-1"}, {4101, 4103, "DVD"}};
    for (const auto& r : rows) {
        ASSERT_TRUE(ClickControl(c.Bar(c_nCaptureBar, r.nButton)));
        EXPECT_TRUE(WaitFor([&] { return SendDlgItemMessageA(hPage, r.nRadio, BM_GETCHECK, 0, 0) == BST_CHECKED; }, 3000))
            << r.pszFormat;
    }
    SendMessageA(GetAncestor(hPage, GA_ROOT), WM_COMMAND, MAKEWPARAM(4135, STN_CLICKED), 0);  // the close box
    kavtest::PumpMessages(800);
}

// The frequency on the bar reads in the bar's text colour (0xBDBDBD) on its
// dark label.
TEST_F(KavelioKeys, TheFrequencyIsLegibleOnTheBar) {
    CardCopy& c = s_card;
    HWND hLabel = c.Bar(c_nCaptureBar, c_nFrequency);
    ASSERT_TRUE(WaitFor([&] { return c.Frequency() > 0; }, 5000));
    kavtest::Picture shot = kavtest::TakeScreenshot("kavelio_capture_bar_frequency");
    if (shot.Empty()) GTEST_SKIP() << "no screenshot outside gui_shot.py";
    RECT rc;
    GetWindowRect(hLabel, &rc);
    int nText = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) {
            const COLORREF cr = shot.At(x, y);
            if (abs(GetRValue(cr) - 0xBD) <= 24 && abs(GetGValue(cr) - 0xBD) <= 24 && abs(GetBValue(cr) - 0xBD) <= 24) ++nText;
        }
    EXPECT_GT(nText, 20) << "pixels of the frequency's text";
}

// Every key of the first family, posted as the remote's thread posts it,
// with its effect.
TEST_F(KavelioKeys, RemoteKeysOfTheFirstFamily) {
    CardCopy& c = s_card;
    ASSERT_TRUE(c.ClickBrowserItem(0));
    ASSERT_TRUE(c.IsCurrent(0, 0)) << c.Describe();

    // The TV keys and the digits (one-digit mode): each tunes its channel.
    struct Tune {
        int nRaw;
        int nChannel;
        const char* pszKey;
    } tunes[] = {{255, 1, "down"}, {255, 2, "down"}, {220, 1, "up"}, {223, 2, "recall"}, {222, 0, "digit 0"},
                 {246, 1, "digit 1"}, {116, 2, "digit 2"}, {112, 3, "digit 3"}, {118, 4, "digit 4"},
                 {114, 5, "digit 5"}, {119, 5, "digit 6: no such channel"}, {113, 5, "digit 7"},
                 {123, 5, "digit 8"}, {121, 5, "digit 9"}, {223, 4, "recall"}, {212, 4, "212: nothing"},
                 {252, 4, "252: nothing without encoder"}, {128, 4, "128: nothing"}};
    for (const Tune& t : tunes) {
        c.Remote(t.nRaw);
        kavtest::PumpMessages(200);
        EXPECT_TRUE(c.IsCurrent(t.nChannel, t.nChannel)) << t.pszKey << " (" << t.nRaw << "): " << c.Describe();
    }
    // Two-digit mode: "--", the first digit waits ("0-"), the second tunes;
    // a number past the list takes the last channel.
    c.Remote(253);
    EXPECT_TRUE(c.OsdShows("--    ")) << "two-digit mode";
    c.Remote(222);
    EXPECT_TRUE(c.OsdShows("0-    "));
    kavtest::PumpMessages(500);
    EXPECT_TRUE(c.IsCurrent(4, 4)) << "the first digit waits";
    c.Remote(116);
    EXPECT_TRUE(c.IsCurrent(2, 2)) << "0 then 2: " << c.Describe();
    c.Remote(123);
    c.Remote(121);
    EXPECT_TRUE(c.IsCurrent(5, 5)) << "89: the last channel: " << c.Describe();
    c.Remote(253);
    EXPECT_TRUE(c.OsdShows(" -    ")) << "one-digit mode";
    c.Remote(431);
    EXPECT_TRUE(c.OsdShows("5    ")) << "the current channel shown";

    // Volume keys: a step of ten, kept in the settings (the first step
    // writes the volume the program holds).
    c.RemoteNow(117);
    const int nVolume = c.Volume();
    c.Remote(244);
    EXPECT_TRUE(WaitFor([&] { return c.Volume() == nVolume + 10; }, 3000)) << "volume up: " << c.Describe();
    c.Remote(117);
    EXPECT_TRUE(WaitFor([&] { return c.Volume() == nVolume; }, 3000)) << "volume down: " << c.Describe();
    c.Remote(249);  // mute, and back
    c.Remote(249);
    kavtest::PumpMessages(300);
    EXPECT_TRUE(c.Alive());

    // Full screen and back.
    c.Remote(124);
    EXPECT_TRUE(WaitFor([&] { return c.FullScreen(); }, 5000)) << "full screen";
    c.Remote(124);
    EXPECT_TRUE(WaitFor([&] { return !c.FullScreen(); }, 5000)) << "back from full screen";

    // Next source: TV, composite, S-Video, TV.
    for (const char* pszSource : {"1", "0", "3"}) {
        c.Remote(251);
        EXPECT_TRUE(WaitFor([&] { return c.Settings("VideoSet", "InputSource") == pszSource; }, 15000))
            << "source " << pszSource;
        kavtest::PumpMessages(1500);
    }

    // Colours: the next slider (contrast), a step up and down (the card gets
    // the values of the bar's one mapping), the defaults ("Def": its table).
    size_t nSets = ProcAmpSets(c.logPath).size();
    c.Remote(120);
    c.Remote(248);
    EXPECT_TRUE(WaitFor([&] { return LastProcAmpValues(c.logPath, nSets)[1] == 127 - 72; }, 3000)) << "contrast up";
    c.Remote(122);
    EXPECT_TRUE(WaitFor([&] { return LastProcAmpValues(c.logPath, nSets)[1] == 127 - 62; }, 3000)) << "contrast down";
    nSets = ProcAmpSets(c.logPath).size();
    c.Remote(250);
    EXPECT_TRUE(WaitFor([&] { return LastProcAmpValues(c.logPath, nSets) == std::vector<int>{114, 62, 0, 66, 0}; }, 3000))
        << "the default colours";

    // Snapshot.
    const std::string snaps = c.pCopy->Folder() + "snaps\\";
    const size_t nPictures = ListFiles(snaps, "*.bmp").size();
    c.Remote(245);
    EXPECT_TRUE(WaitFor([&] { return ListFiles(snaps, "*.bmp").size() == nPictures + 1; }, 10000)) << "snapshot";
    kavtest::PumpMessages(1100);

    // Record keys: 386 only stops, 365 only starts, 93 both.
    auto recording = [&] { return IsWindowEnabled(c.Bar(c_nPlaybackBar, c_nSnapshot)) == FALSE; };
    c.Remote(386);
    kavtest::PumpMessages(1000);
    EXPECT_FALSE(recording()) << "386 starts nothing";
    c.Remote(365);
    EXPECT_TRUE(WaitFor(recording, 20000)) << "365 starts";
    kavtest::PumpMessages(1000);
    // The OSD refresh the frame posts itself: a card source recording shows
    // "录像". The record clock writes the elapsed time over it every second,
    // so the text is read as soon as the refresh has run (again if a clock
    // tick came in between).
    bool bRecordingShown = false;
    for (int i = 0; i < 5 && !bRecordingShown; ++i) {
        SendMessageA(c.hMain, WM_USER + 112, 0, 1);
        for (const std::string& s : c.Osd()) bRecordingShown |= s == "录像";
    }
    EXPECT_TRUE(bRecordingShown) << "the OSD refresh while recording";
    c.Remote(389);  // pause and resume
    kavtest::PumpMessages(500);
    c.Remote(389);
    kavtest::PumpMessages(500);
    c.Remote(365);
    kavtest::PumpMessages(1000);
    EXPECT_TRUE(recording()) << "365 does not stop";
    c.Remote(386);
    EXPECT_TRUE(WaitFor([&] { return !recording(); }, 20000)) << "386 stops";
    WaitPastRecordDebounce(c.hMain);
    c.Remote(93);
    EXPECT_TRUE(WaitFor(recording, 20000)) << "93 starts";
    kavtest::PumpMessages(1000);
    c.Remote(93);
    EXPECT_TRUE(WaitFor([&] { return !recording(); }, 20000)) << "93 stops";
    WaitPastRecordDebounce(c.hMain);

    // Time shift on and off, the next keys pressed while the start still
    // runs: they wait for its end, so the channel key comes while shifting
    // and changes nothing.
    c.Remote(387);
    EXPECT_TRUE(c.TimeShiftStarting()) << "time shift on";
    c.Remote(255);
    c.Remote(387);
    EXPECT_TRUE(c.TimeShiftOff()) << "time shift off, its controls back";
    EXPECT_EQ(c_channels[5].nKHz, c.Frequency()) << "no channel change while shifting";
}

// The common and TV tables answer the internal codes of every family (a
// code of one family reaches the same action on any card: here posted as
// raw codes of the first family, which adds nothing).
TEST_F(KavelioKeys, TablesAnswerTheCodesOfEveryFamily) {
    CardCopy& c = s_card;
    ASSERT_TRUE(c.ClickBrowserItem(0));
    ASSERT_TRUE(c.IsCurrent(0, 0)) << c.Describe();
    // Digits of the families B, C, D: 0 to 5 tune, 6 to 9 are past the list.
    const int digits[3][10] = {{445, 424, 452, 451, 450, 427, 449, 448, 447, 426},
                               {580, 748, 692, 532, 660, 556, 596, 724, 516, 684},
                               {818, 944, 984, 1048, 952, 1016, 936, 1032, 872, 904}};
    for (int f = 0; f < 3; ++f)
        for (int d = 0; d < 10; ++d) {
            c.Remote(digits[f][d]);
            kavtest::PumpMessages(150);
            const int nExpected = d < 6 ? d : 5;
            EXPECT_TRUE(c.IsCurrent(nExpected, nExpected)) << "digit " << d << " (" << digits[f][d] << "): " << c.Describe();
        }
    struct Step {
        int nCode;
        int nChannel;
        const char* pszKey;
    } steps[] = {{433, 0, "down"}, {437, 5, "up"}, {604, 0, "down"}, {572, 5, "up"}, {800, 0, "down"},
                 {850, 5, "up"}, {444, 0, "recall"}, {708, 5, "recall"}, {802, 0, "recall"}};
    for (const Step& st : steps) {
        c.Remote(st.nCode);
        kavtest::PumpMessages(150);
        EXPECT_TRUE(c.IsCurrent(st.nChannel, st.nChannel)) << st.pszKey << " (" << st.nCode << "): " << c.Describe();
    }
    for (int nCode : {446, 644, 832}) {
        c.Remote(nCode);
        EXPECT_TRUE(c.OsdShows("--    ")) << "two digits (" << nCode << ")";
        c.Remote(nCode);
        EXPECT_TRUE(c.OsdShows(" -    ")) << "one digit (" << nCode << ")";
    }
    c.Remote(524);
    EXPECT_TRUE(c.OsdShows("0    ")) << "the current channel (524)";
    // The second key while the start still runs.
    c.Remote(534);
    EXPECT_TRUE(c.TimeShiftStarting()) << "time shift (534)";
    c.Remote(534);
    EXPECT_TRUE(c.TimeShiftOff()) << "time shift off (534), its controls back";

    // Colours: the next slider (hue after contrast), up and down, defaults.
    size_t nSets = ProcAmpSets(c.logPath).size();
    c.Remote(920);
    c.Remote(912);
    EXPECT_TRUE(WaitFor([&] { return LastProcAmpValues(c.logPath, nSets)[2] == 10; }, 3000)) << "hue up (912)";
    c.Remote(888);
    EXPECT_TRUE(WaitFor([&] { return LastProcAmpValues(c.logPath, nSets)[2] == 0; }, 3000)) << "hue down (888)";
    c.Remote(912);
    nSets = ProcAmpSets(c.logPath).size();
    c.Remote(880);
    EXPECT_TRUE(WaitFor([&] { return LastProcAmpValues(c.logPath, nSets) == std::vector<int>{114, 62, 0, 66, 0}; }, 3000))
        << "defaults (880)";

    // Snapshots.
    const std::string snaps = c.pCopy->Folder() + "snaps\\";
    for (int nCode : {388, 694, 960}) {
        const size_t nPictures = ListFiles(snaps, "*.bmp").size();
        c.Remote(nCode);
        EXPECT_TRUE(WaitFor([&] { return ListFiles(snaps, "*.bmp").size() == nPictures + 1; }, 10000)) << nCode;
    }
    // Record keys.
    auto recording = [&] { return IsWindowEnabled(c.Bar(c_nPlaybackBar, c_nSnapshot)) == FALSE; };
    // The last snapshot may still hold its button on a busy machine.
    ASSERT_TRUE(WaitFor([&] { return !recording(); }, 20000))
        << "the snapshot button comes back";
    kavtest::PumpMessages(1100);
    c.Remote(662);
    kavtest::PumpMessages(1000);
    EXPECT_FALSE(recording()) << "662 starts nothing";
    c.Remote(590);
    EXPECT_TRUE(WaitFor(recording, 20000)) << "590 starts";
    kavtest::PumpMessages(1000);
    c.Remote(566);  // pause, and resume
    kavtest::PumpMessages(500);
    c.Remote(566);
    c.Remote(590);
    kavtest::PumpMessages(1000);
    EXPECT_TRUE(recording()) << "590 does not stop";
    c.Remote(662);
    EXPECT_TRUE(WaitFor([&] { return !recording(); }, 20000)) << "662 stops";
    WaitPastRecordDebounce(c.hMain);
    c.Remote(842);
    EXPECT_TRUE(WaitFor(recording, 20000)) << "842 starts";
    kavtest::PumpMessages(1000);
    c.Remote(842);
    EXPECT_TRUE(WaitFor([&] { return !recording(); }, 20000)) << "842 stops";
    WaitPastRecordDebounce(c.hMain);

    // The next source: composite, S-Video, TV.
    const struct {
        int nCode;
        const char* pszSource;
    } sources[] = {{391, "1"}, {502, "0"}, {864, "3"}};
    for (const auto& src : sources) {
        c.Remote(src.nCode);
        EXPECT_TRUE(WaitFor([&] { return c.Settings("VideoSet", "InputSource") == src.pszSource; }, 15000)) << src.nCode;
        kavtest::PumpMessages(1500);
    }
}

// The remote's time-shift key pressed twice at once: the second waits for
// the start's end and stops the time shift, and every control the start
// took comes back. The recording before lists a video without a thumbnail,
// so the browser's thumbnail job is alive when the start stops it (its stop
// once handled the second key inside the start, which then left the
// controls of a running time shift with nothing shifting).
TEST_F(KavelioKeys, SecondTimeShiftKeyDuringTheStart) {
    CardCopy& c = s_card;
    auto recording = [&] { return IsWindowEnabled(c.Bar(c_nPlaybackBar, c_nSnapshot)) == FALSE; };
    ASSERT_TRUE(WaitFor([&] { return !recording(); }, 20000)) << "the snapshot button";
    c.Remote(365);
    ASSERT_TRUE(WaitFor(recording, 20000)) << "365 starts";
    kavtest::PumpMessages(600);  // past the second press's 500 ms
    c.Remote(386);
    ASSERT_TRUE(WaitFor([&] { return !recording(); }, 20000)) << "386 stops";

    // The volume step after the two keys tells when both have been handled.
    c.RemoteNow(117);
    const int nVolume = c.Volume();
    const size_t nLogAt = c.VendorLogSize();
    c.Remote(534);
    c.Remote(534);
    c.Remote(244);
    EXPECT_TRUE(c.VendorLogGets(nLogAt, "TimeShift SetFile", 20000)) << "the time shift starts";
    ASSERT_TRUE(WaitFor([&] { return c.Volume() == nVolume + 10; }, 40000)) << "both keys handled: " << c.Describe();
    EXPECT_FALSE(IsWindowVisible(c.TimeShiftBar())) << "the time shift is off";
    EXPECT_FALSE(recording()) << "the snapshot button is back";
    EXPECT_TRUE(IsWindowEnabled(c.Browser())) << "the browser's channel list is back";
}

// Every row of the capture mode's shortcut table on a card without encoder
// (the rows of encoder cards do nothing), and its rules: an open settings
// page keeps the channel keys off; in edit mode no shortcut acts.
TEST_F(KavelioKeys, ShortcutTableOfTheCaptureMode) {
    CardCopy& c = s_card;
    ASSERT_TRUE(c.ClickBrowserItem(0));
    ASSERT_TRUE(c.IsCurrent(0, 0)) << c.Describe();
    auto press = [&](std::vector<WORD> modifiers, WORD wKey) { PressShortcut(c.hMain, modifiers, wKey); };

    press({}, VK_DOWN);
    EXPECT_TRUE(c.IsCurrent(1, 1)) << "Down: " << c.Describe();
    press({}, VK_UP);
    EXPECT_TRUE(c.IsCurrent(0, 0)) << "Up: " << c.Describe();
    press({}, '3');
    EXPECT_TRUE(c.IsCurrent(3, 3)) << "3: " << c.Describe();
    press({}, VK_NUMPAD2);
    EXPECT_TRUE(c.IsCurrent(2, 2)) << "keypad 2: " << c.Describe();
    press({VK_CONTROL, VK_SHIFT}, 'P');
    EXPECT_TRUE(c.IsCurrent(3, 3)) << "Ctrl+Shift+P, the previous channel: " << c.Describe();
    press({}, VK_SUBTRACT);
    EXPECT_TRUE(c.OsdShows("--    ")) << "keypad minus: two digits";
    press({}, VK_SUBTRACT);
    EXPECT_TRUE(c.OsdShows(" -    ")) << "keypad minus: one digit";

    // Rows of cards with an encoder: nothing here.
    const int nVolume = c.Volume();
    const size_t nSets = ProcAmpSets(c.logPath).size();
    for (WORD wKey : {(WORD)VK_LEFT, (WORD)VK_RIGHT, (WORD)VK_F9, (WORD)VK_F10}) press({}, wKey);
    for (WORD wKey : {(WORD)'D', (WORD)'L', (WORD)'M', (WORD)'V'}) press({VK_CONTROL}, wKey);
    press({VK_CONTROL, VK_SHIFT}, 'F');
    kavtest::PumpMessages(500);
    EXPECT_EQ(nVolume, c.Volume()) << "no volume keys";
    EXPECT_EQ(nSets, ProcAmpSets(c.logPath).size()) << "no colour keys";
    EXPECT_EQ("3", c.Settings("VideoSet", "InputSource")) << "no source key";
    EXPECT_TRUE(c.IsCurrent(3, 3)) << c.Describe();
    EXPECT_FALSE(c.FullScreen());

    // Ctrl+F: full screen and back.
    press({VK_CONTROL}, 'F');
    EXPECT_TRUE(WaitFor([&] { return c.FullScreen(); }, 5000)) << "Ctrl+F";
    press({VK_CONTROL}, 'F');
    EXPECT_TRUE(WaitFor([&] { return !c.FullScreen(); }, 5000)) << "Ctrl+F again";

    // Ctrl+S: a snapshot.
    const std::string snaps = c.pCopy->Folder() + "snaps\\";
    const size_t nPictures = ListFiles(snaps, "*.bmp").size();
    press({VK_CONTROL}, 'S');
    EXPECT_TRUE(WaitFor([&] { return ListFiles(snaps, "*.bmp").size() == nPictures + 1; }, 10000)) << "Ctrl+S";

    // Ctrl+R starts and stops a recording.
    auto recording = [&] { return IsWindowEnabled(c.Bar(c_nPlaybackBar, c_nSnapshot)) == FALSE; };
    press({VK_CONTROL}, 'R');
    EXPECT_TRUE(WaitFor(recording, 20000)) << "Ctrl+R starts";
    kavtest::PumpMessages(1000);
    press({VK_CONTROL}, 'R');
    EXPECT_TRUE(WaitFor([&] { return !recording(); }, 20000)) << "Ctrl+R stops";
    WaitPastRecordDebounce(c.hMain);

    // Ctrl+T, Ctrl+H (pause and on), Ctrl+N; Down and the first Ctrl+H
    // pressed while the start still runs: they wait for its end.
    press({VK_CONTROL}, 'T');
    EXPECT_TRUE(c.TimeShiftStarting()) << "Ctrl+T";
    size_t nLogAt = c.VendorLogSize();
    press({}, VK_DOWN);
    press({VK_CONTROL}, 'H');
    EXPECT_TRUE(c.VendorLogGets(nLogAt, "TimeShift TogglePause paused -> 0x00000000", 20000)) << "Ctrl+H pauses";
    EXPECT_EQ(c_channels[3].nKHz, c.Frequency()) << "no channel change while shifting";
    nLogAt = c.VendorLogSize();
    press({VK_CONTROL}, 'H');
    EXPECT_TRUE(c.VendorLogGets(nLogAt, "TimeShift TogglePause playing -> 0x00000000")) << "Ctrl+H again plays on";
    EXPECT_TRUE(IsWindowVisible(c.TimeShiftBar())) << "Ctrl+H pauses, it does not stop";
    press({VK_CONTROL}, 'N');
    EXPECT_TRUE(c.TimeShiftOff()) << "Ctrl+N";

    // Ctrl+P: the countdown, answered with Cancel.
    HWND hBox = NULL;
    for (int nTry = 0; nTry < 3 && hBox == NULL; ++nTry) {
        press({VK_CONTROL}, 'P');
        hBox = WaitForDialogWithText(c.pCopy->ProcessId(), "自动关机", 8000);
    }
    ASSERT_TRUE(hBox != NULL) << "Ctrl+P: no countdown";
    PostMessageA(hBox, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(hBox); }, 10000));
    kavtest::PumpMessages(500);
    EXPECT_TRUE(c.Alive());

    // An open settings page keeps Up, Down and the digits off the channels.
    ASSERT_TRUE(ClickControl(c.Bar(c_nDiskBar, 4007)));
    kavtest::PumpMessages(1000);
    for (WORD wKey : {(WORD)VK_DOWN, (WORD)'1'}) press({}, wKey);
    kavtest::PumpMessages(500);
    EXPECT_EQ(c_channels[3].nKHz, c.Frequency()) << "a settings page is open";
    HWND hDialog = NULL;
    for (HWND h : TopWindows(c.pCopy->ProcessId(), NULL, "#32770"))
        if (GetDlgItem(h, 4300) != NULL && GetDlgItem(h, 4125) != NULL) hDialog = h;
    ASSERT_TRUE(hDialog != NULL);
    SendMessageA(hDialog, WM_COMMAND, MAKEWPARAM(4135, STN_CLICKED), 0);  // its close box
    kavtest::PumpMessages(800);
    press({}, VK_DOWN);
    EXPECT_TRUE(WaitFor([&] { return c.Frequency() == g_channelKHz[4]; }, 5000)) << "page closed: " << c.Describe();

    // Edit mode: no shortcut of the table acts. The mode bar's clicks are
    // posted as the mouse gives them: they wait for the end of the command
    // before them.
    PostMessageA(c.hMain, WM_NCLBUTTONUP, 32, MAKELPARAM(100, 10));
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(GetDlgItem(c.hMain, 499)) != FALSE; }, 5000));
    const size_t nBefore = ListFiles(snaps, "*.bmp").size();
    press({}, VK_UP);
    press({}, '1');
    press({VK_CONTROL}, 'S');
    kavtest::PumpMessages(1000);
    EXPECT_EQ(nBefore, ListFiles(snaps, "*.bmp").size()) << "no snapshot in edit mode";
    EXPECT_EQ(4, c.IniChannel()) << "no channel key in edit mode";
    PostMessageA(c.hMain, WM_NCLBUTTONUP, 31, MAKELPARAM(100, 10));
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(GetDlgItem(c.hMain, c_nCaptureBar)) != FALSE; }, 5000));
    kavtest::PumpMessages(1500);

    // Ctrl+Shift+X nothing; Ctrl+X closes the program.
    press({VK_CONTROL, VK_SHIFT}, 'X');
    kavtest::PumpMessages(1000);
    EXPECT_TRUE(c.Alive());
    int nExit = -1;
    for (int nTry = 0; nTry < 3 && nExit == -1; ++nTry) {
        press({VK_CONTROL}, 'X');
        nExit = c.pCopy->WaitForExit(10000);
    }
    EXPECT_EQ(0, nExit) << "Ctrl+X";
}

}  // namespace

namespace {

// The colour sliders on a card without encoder: the values a start gives the
// card, a slider moved by the mouse and a step of the remote, the exit's
// [Video] and the next start follow one mapping: a slider goes on from where
// the start left the card, and a start gives the card what the sliders last
// gave it. "Def" sends its own table's values and places the sliders at its
// table's positions.
TEST(KavelioColours, TheCardGetsOneMappingOfTheColourValues) {
    CardCopy c;
    c.Prepare(L"Orvanta Selmora Capture", "keys_colours",
              {{"Video/Brightness", "100"}, {"Video/Contrast", "60"}, {"Video/Hue", "-10"},
               {"Video/Saturation", "70"}, {"Video/Sharpness", "5"}});
    c.Start();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<int> atStart = {255 - 100, 127 - 60, -10, 127 - 70, 7 - 5};
    EXPECT_TRUE(WaitFor([&] { return LastProcAmpValues(c.logPath) == atStart; }, 10000)) << "the start's values";

    // The brightness slider moved by the mouse, the contrast one step up by
    // the remote.
    size_t nSets = ProcAmpSets(c.logPath).size();
    HWND hBrightness = c.Bar(c_nCaptureBar, 4120);
    RECT rc;
    GetClientRect(hBrightness, &rc);
    ASSERT_TRUE(ClickControl(hBrightness, rc.right / 2, rc.bottom / 3));
    int nBrightness = INT_MIN;
    EXPECT_TRUE(WaitFor([&] { return (nBrightness = LastProcAmpValues(c.logPath, nSets)[0]) != INT_MIN; }, 3000));
    c.Remote(120);
    c.Remote(248);
    EXPECT_TRUE(WaitFor([&] { return LastProcAmpValues(c.logPath, nSets)[1] == 127 - 70; }, 3000)) << "one step";
    kavtest::PumpMessages(300);
    EXPECT_EQ(0, c.pCopy->Close());
    EXPECT_EQ("70", c.Settings("Video", "Contrast"));
    EXPECT_EQ(std::to_string(255 - nBrightness), c.Settings("Video", "Brightness"));

    // The next start gives the card what the sliders gave it.
    DeleteFileA(c.logPath.c_str());
    c.Start();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<int> again = {nBrightness, 127 - 70, -10, 127 - 70, 7 - 5};
    EXPECT_TRUE(WaitFor([&] { return LastProcAmpValues(c.logPath) == again; }, 10000)) << "the restart's values";
    // "Def": the values of its table, the sliders at the table's positions
    // (114, 62, 128, 66, 8), which the exit writes as the [Video] defaults; a
    // start with them gives the card what those positions stand for.
    nSets = ProcAmpSets(c.logPath).size();
    ASSERT_TRUE(ClickControl(c.Bar(c_nCaptureBar, 4125)));
    const std::vector<int> table = {114, 62, 0, 66, 0};
    EXPECT_TRUE(WaitFor([&] { return LastProcAmpValues(c.logPath, nSets) == table; }, 3000)) << "Def";
    EXPECT_EQ(0, c.pCopy->Close());
    EXPECT_EQ("114", c.Settings("Video", "Brightness"));
    EXPECT_EQ("0", c.Settings("Video", "Hue"));
    DeleteFileA(c.logPath.c_str());
    c.Start();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<int> defaults = {255 - 114, 127 - 62, 0, 127 - 66, 7 - 8};
    EXPECT_TRUE(WaitFor([&] { return LastProcAmpValues(c.logPath) == defaults; }, 10000)) << "the start after Def";
    c.End();
}

}  // namespace

namespace {

// A 24-bit BMP of the size, one colour.
bool WriteBmp(const std::string& path, int nWidth, int nHeight) {
    const int nStride = (nWidth * 3 + 3) & ~3;
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof(info);
    info.biWidth = nWidth;
    info.biHeight = nHeight;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biSizeImage = nStride * nHeight;
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + info.biSizeImage;
    std::string data((const char*)&file, sizeof(file));
    data.append((const char*)&info, sizeof(info));
    data.append(info.biSizeImage, '\x60');
    return kavtest::WriteWholeFile(path, data);
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The raw codes of a remote family for the actions checked below (-1: the
// family has no such key).
struct FamilyKeys {
    const char* pszName;
    const wchar_t* pszCard;
    const char* pszKind;  // [CardType] Kind of the card: its settings are kept
    int nFirstVideo, nNextFile, nPreviousFile, nFirstPicture, nFastForward, nFastBackward;
    int nFullScreen, nVolumeDown, nVolumeUp, nMute, nPower, nClose;
    // Raw codes that reach the common table through the family's offset.
    int nSnapshot, nNextSource, nRecordStart, nRecordStop, nPlayPause;
};

// Each family's own keys (the media browser's files, fast moves, full
// screen, volume, mute, power, close) and, through its offset, the common
// table's snapshot, next source, record and playback codes, on a card of the
// family: the generic SAA7130 card (B), the CX23418 card (C), the encoder box
// (D).
TEST(KavelioRemoteFamilies, OwnKeysAndOffsetsOfEachFamily) {
    const FamilyKeys families[] = {
        {"B", L"713x_3 TV Card Capture", "0", 255, 180, 182, 253, 181, 183, 228, 232, 243, 242, 239, 225, 188, 191, 165, 186, 189},
        {"C", L"Conexant Raptor Video Capture", "2", 0, 210, 146, 64, 82, 18, 216, 232, 48, 176, 8, 120, 194, 2, 90, 162, 66},
        {"D", L"Orvanta PlenarBox", "3", -1, -1, -1, -1, -1, -1, 56, 168, 176, 96, 178, 48, 160, 64, 42, -1, -1},
    };
    const std::string files = OutputDir() + "keys_family_files\\";
    CreateDirectoryA(files.c_str(), NULL);
    CreateDirectoryA((files + "videos").c_str(), NULL);
    CreateDirectoryA((files + "pictures").c_str(), NULL);
    for (const char* pszName : {"clip2.mpg", "clip.avi"})
        ASSERT_TRUE(CopyFileA((OutputDir() + "media\\" + pszName).c_str(), (files + "videos\\" + pszName).c_str(), FALSE));
    ASSERT_TRUE(WriteBmp(files + "pictures\\still.bmp", 64, 48));
    for (const FamilyKeys& k : families) {
        SCOPED_TRACE(std::string("family ") + k.pszName);
        kavtest::WatchdogActivity(std::string("KavelioRemoteFamilies.OwnKeysAndOffsetsOfEachFamily, family ") + k.pszName);
        CardCopy c;
        c.Prepare(k.pszCard, std::string("keys_family_") + k.pszName,
                  {{"CardType/Kind", k.pszKind}, {"VideoSet/InputSource", "1"},
                   {"ShowPic/VideoDirectory", files + "videos"}, {"ShowPic/PicDirectory", files + "pictures"},
                   {"ShowPic/ShowPicType", "2"}});
        c.Start();
        if (HasFatalFailure()) {
            c.End();
            return;
        }
        kavtest::PumpMessages(1500);
        auto status = [&](size_t i) {
            std::vector<std::string> rows = ListViewTexts(c.Bar(c_nCaptureBar, c_nStatusList));
            return i < rows.size() ? rows[i] : std::string();
        };
        if (k.pszName[0] == 'B') {
            // This card has no tuner: the playback bar's channel buttons are
            // neither shown nor usable.
            for (int nID : {4090, 4091, 4092}) {
                EXPECT_FALSE(IsWindowVisible(c.Bar(c_nPlaybackBar, nID))) << nID;
                EXPECT_FALSE(IsWindowEnabled(c.Bar(c_nPlaybackBar, nID))) << nID;
            }
        }

        // Volume, mute, full screen.
        c.RemoteNow(k.nVolumeDown);
        const int nVolume = c.Volume();
        c.Remote(k.nVolumeUp);
        EXPECT_TRUE(WaitFor([&] { return c.Volume() == std::min(nVolume + 10, 100); }, 3000)) << "volume up: " << c.Describe();
        c.Remote(k.nVolumeDown);
        EXPECT_TRUE(WaitFor([&] { return c.Volume() == std::max(std::min(nVolume + 10, 100) - 10, 0); }, 3000))
            << "volume down: " << c.Describe();
        c.Remote(k.nMute);
        c.Remote(k.nMute);
        c.Remote(k.nFullScreen);
        EXPECT_TRUE(WaitFor([&] { return c.FullScreen(); }, 5000)) << "full screen";
        c.Remote(k.nFullScreen);
        EXPECT_TRUE(WaitFor([&] { return !c.FullScreen(); }, 5000)) << "back";

        // Snapshot, record start and stop through the offset.
        const std::string snaps = c.pCopy->Folder() + "snaps\\";
        c.Remote(k.nSnapshot);
        EXPECT_TRUE(WaitFor([&] { return ListFiles(snaps, "*.bmp").size() + ListFiles(snaps, "*.jpg").size() == 1; }, 10000))
            << "snapshot";
        kavtest::PumpMessages(1100);
        auto recording = [&] { return IsWindowEnabled(c.Bar(c_nPlaybackBar, c_nSnapshot)) == FALSE; };
        c.Remote(k.nRecordStart);
        EXPECT_TRUE(WaitFor(recording, 20000)) << "record";
        kavtest::PumpMessages(1500);
        c.Remote(k.nRecordStop >= 0 ? k.nRecordStop : k.nRecordStart);
        EXPECT_TRUE(WaitFor([&] { return !recording(); }, 20000)) << "stop";
        WaitPastRecordDebounce(c.hMain);

        // The next source: composite, then S-Video.
        c.Remote(k.nNextSource);
        EXPECT_TRUE(WaitFor([&] { return c.Settings("VideoSet", "InputSource") == "0"; }, 15000))
            << "next source: " << c.Describe();
        kavtest::PumpMessages(1500);

        // The media browser's files, fast moves and the playback codes.
        if (k.nFirstVideo >= 0) {
            c.Remote(k.nFirstVideo);
            std::string first;
            EXPECT_TRUE(WaitFor([&] { return EndsWith(first = status(0), ".mpg") || EndsWith(first, ".avi"); }, 20000))
                << "first video: " << status(0);
            c.Remote(k.nNextFile);
            EXPECT_TRUE(WaitFor([&] { return status(0) != first && (EndsWith(status(0), ".mpg") || EndsWith(status(0), ".avi")); },
                                20000))
                << "next file: " << status(0);
            c.Remote(k.nPreviousFile);
            EXPECT_TRUE(WaitFor([&] { return status(0) == first; }, 20000)) << "previous file: " << status(0);
            c.Remote(k.nFastForward);
            EXPECT_TRUE(WaitFor([&] { return EndsWith(status(1), "2.000000"); }, 5000)) << "fast forward: " << status(1);
            c.Remote(k.nFastBackward);
            kavtest::PumpMessages(500);
            EXPECT_TRUE(c.Alive()) << "fast backward";
            // The play and pause code toggles: whether the position moves
            // changes with each press.
            HWND hTime = ViewControl(c.hMain, 4053);
            kavtest::PumpMessages(1500);
            auto moving = [&] {
                const std::string before = WindowText(hTime);
                kavtest::PumpMessages(1200);
                return WindowText(hTime) != before;
            };
            const bool bMoving = moving();
            c.Remote(k.nPlayPause);
            kavtest::PumpMessages(300);
            EXPECT_TRUE(WaitFor([&] { return moving() != bMoving; }, 10000)) << "play or pause";
            c.Remote(k.nPlayPause);
            kavtest::PumpMessages(300);
            EXPECT_TRUE(WaitFor([&] { return moving() == bMoving; }, 10000)) << "and back";
            c.Remote(k.nRecordStop);  // stops the playback
            kavtest::PumpMessages(800);
            EXPECT_TRUE(c.Alive());
            c.Remote(k.nFirstPicture);
            EXPECT_TRUE(WaitFor([&] { return EndsWith(status(0), "still.bmp") && EndsWith(status(1), "64 * 48"); }, 10000))
                << "first picture: " << status(0) << " / " << status(1);
        }

        // Power: the countdown, cancelled; close.
        c.Remote(k.nPower);
        HWND hBox = WaitForDialogWithText(c.pCopy->ProcessId(), "自动关机", 8000);
        EXPECT_TRUE(hBox != NULL) << "power";
        if (hBox != NULL) {
            PostMessageA(hBox, WM_COMMAND, IDCANCEL, 0);
            EXPECT_TRUE(WaitFor([&] { return !IsWindow(hBox); }, 10000));
        }
        kavtest::PumpMessages(500);
        EXPECT_TRUE(c.Alive());
        if (k.pszName[0] == 'C') {
            // The shortcut rows of cards with an encoder, back on a live
            // source.
            ASSERT_TRUE(ClickControl(c.Bar(c_nCaptureBar, 4111)));
            kavtest::PumpMessages(3000);
            auto press = [&](std::vector<WORD> modifiers, WORD wKey) { PressShortcut(c.hMain, modifiers, wKey); };
            press({}, VK_LEFT);
            const int nLevel = c.Volume();
            press({}, VK_RIGHT);
            EXPECT_TRUE(WaitFor([&] { return c.Volume() == std::min(nLevel + 10, 100); }, 3000)) << "Right: " << c.Describe();
            press({}, VK_LEFT);
            EXPECT_TRUE(WaitFor([&] { return c.Volume() == std::min(nLevel + 10, 100) - 10; }, 3000)) << "Left: " << c.Describe();
            size_t nSets = ProcAmpSets(c.logPath).size();
            press({VK_CONTROL}, 'V');  // the next colour slider
            press({}, VK_F10);
            EXPECT_TRUE(WaitFor([&] { return ProcAmpSets(c.logPath).size() > nSets; }, 3000)) << "F10 steps a colour";
            nSets = ProcAmpSets(c.logPath).size();
            press({}, VK_F9);
            EXPECT_TRUE(WaitFor([&] { return ProcAmpSets(c.logPath).size() > nSets; }, 3000)) << "F9 steps it back";
            nSets = ProcAmpSets(c.logPath).size();
            press({VK_CONTROL}, 'D');
            EXPECT_TRUE(WaitFor([&] { return ProcAmpSets(c.logPath).size() >= nSets + 5; }, 3000)) << "Ctrl+D: the defaults";
            press({VK_CONTROL}, 'M');
            press({VK_CONTROL}, 'M');
            EXPECT_TRUE(c.Alive()) << "Ctrl+M";
            const std::string source = c.Settings("VideoSet", "InputSource");
            press({VK_CONTROL, VK_SHIFT}, 'F');
            EXPECT_TRUE(WaitFor([&] { return c.Settings("VideoSet", "InputSource") != source; }, 15000))
                << "Ctrl+Shift+F: the next source after " << source;
            kavtest::PumpMessages(2000);
            if (c.Settings("VideoSet", "InputSource") == "3") {
                press({VK_CONTROL}, 'L');
                EXPECT_TRUE(c.OsdShows("--    ")) << "Ctrl+L";
                press({VK_CONTROL}, 'L');
                EXPECT_TRUE(c.OsdShows(" -    ")) << "Ctrl+L again";
            }
        }
        c.Remote(k.nClose);
        EXPECT_EQ(0, c.pCopy->WaitForExit(20000)) << "close";
        c.End();
    }
}

}  // namespace

namespace {

// The playback bar's "Search" on the simulated band: asked, run, ended with
// "搜台结束"; the browser then shows its channel list with the channels found,
// the first of them tuned and kept.
TEST(KavelioScan, TheSearchEndsOnTheBrowsersChannelList) {
    CardCopy c;
    c.Prepare(L"Orvanta Selmora Capture", "keys_scan");  // the search goes through the country table (Source 1)
    c.Start();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(c.ShowsChannelList());
    // Another list: Up until the browser shows one (the view's first layout,
    // late on a slow machine, may show the channel list once more).
    ASSERT_TRUE(WaitFor(
        [&] {
            if (IsWindowVisible(c.Browser())) ClickControl(c.Bar(c_nMediaBar, c_nMediaUp));
            return !IsWindowVisible(c.Browser());
        },
        20000))
        << "the browser left its channel list";
    PostMessageA(c.hMain, WM_COMMAND, 4092, 0);
    HWND hAsk = WaitForDialogWithText(c.pCopy->ProcessId(), "是否开始搜台", 10000);
    ASSERT_TRUE(hAsk != NULL) << "the question";
    PostMessageA(hAsk, WM_COMMAND, IDOK, 0);
    const double dStart = kavtest::NowMs();
    HWND hDone = WaitForDialogWithText(c.pCopy->ProcessId(), "搜台结束", 300000);
    ASSERT_TRUE(hDone != NULL) << "no end of the search";
    printf("search took %.0f ms\n", kavtest::NowMs() - dStart);
    PostMessageA(hDone, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(c.Browser()) != FALSE; }, 10000)) << "the channel list shows";
    EXPECT_GE(c.BrowserCount(), 1);
    EXPECT_TRUE(WaitFor([&] { return c.IniChannel() == 0 && c.BrowserSelection() == 0 && c.Frequency() > 0; }, 10000))
        << c.Describe();
    c.End();
}

// Channels whose frequencies the tuner refuses (30,000 and 950,000 kHz,
// below and above every band): chosen in the browser's list they become
// current, but the tuner stays on the carrier it was on, and that carrier is
// what the capture bar shows, also after the source is chosen again; a
// channel it takes is shown again.
TEST(KavelioRefusedChannels, TheBarShowsTheCarrierTheTunerStaysOn) {
    CardCopy c;
    c.Prepare(L"Orvanta Selmora Capture", "keys_refused");
    DeleteFileA((c.pCopy->Folder() + "TVChannel.txt").c_str());
    c.pCopy->WriteChannelFile({{49750, 1}, {30000, 1}, {950000, 1}, {65750, 1}});
    c.Start();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(c.ShowsChannelList());
    ASSERT_TRUE(WaitFor([&] { return c.Frequency() == 49750 && c.IniChannel() == 0; }, 20000)) << c.Describe();
    HWND hStatus = c.Bar(c_nCaptureBar, c_nStatusList);
    auto signalRow = [&] {
        std::vector<std::string> rows = ListViewTexts(hStatus);
        return rows.size() == 2 ? rows[1] : std::string();
    };
    for (int nChannel : {1, 2}) {
        SCOPED_TRACE(nChannel);
        ASSERT_TRUE(c.ClickBrowserItem(nChannel));
        ASSERT_TRUE(WaitFor([&] { return c.IniChannel() == nChannel && c.BrowserSelection() == nChannel; }, 5000))
            << c.Describe();
        kavtest::PumpMessages(500);
        EXPECT_EQ(49750, c.Frequency()) << "the bar shows the refused frequency: " << c.Describe();
        EXPECT_TRUE(WaitFor([&] { return PictureShows(c.pCopy->FramePath(), "Tuner", 49750000, "Tuner", 65750000); },
                            20000))
            << "the picture of the carrier the tuner stays on";
        // TV chosen again (the remote's next source: composite, S-Video,
        // TV): the status rows tell the carrier too.
        for (const char* pszSource : {"1", "0", "3"}) {
            c.Remote(251);
            EXPECT_TRUE(WaitFor([&] { return c.Settings("VideoSet", "InputSource") == pszSource; }, 15000))
                << "source " << pszSource;
        }
        EXPECT_TRUE(WaitFor([&] { return signalRow().find("有") != std::string::npos; }, 10000)) << signalRow();
        EXPECT_EQ(49750, c.Frequency()) << "after the source: " << c.Describe();
    }
    kavtest::TakeScreenshot("kavelio_refused_channel");
    ASSERT_TRUE(c.ClickBrowserItem(3));
    EXPECT_TRUE(WaitFor([&] { return c.Frequency() == 65750 && c.IniChannel() == 3; }, 5000)) << c.Describe();
    EXPECT_TRUE(WaitFor([&] { return PictureShows(c.pCopy->FramePath(), "Tuner", 65750000, "Tuner", 49750000); },
                        20000))
        << "the picture of the channel tuned";
    c.End();
}

}  // namespace

