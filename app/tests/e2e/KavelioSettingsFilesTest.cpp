// Damaged and odd settings files through the real program on the Selmora
// card: every numeric key of ZolMaster.ini at -1, 0, the pages' limits, 2^31
// and 10^11 (one start per column), read back on the storage and general
// pages, the capture bar's sliders and the record key's disk-space test, and
// in the file after a clean exit (check_settings_files.py reads the files
// with configparser): each number as written, beyond the pages' ranges too,
// its default past 32 bits or where its use would overflow; the card kind at
// the same numbers, one start each; files of random bytes, cut short or
// valid; a file saved as UTF-8 without its mark; a file of 10 MB whose keys
// follow megabytes of the user's sections; a snapshot the engine refuses and
// one it answers as taken without a picture.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "ProgramCopy.h"
#include "SimCaptureFamily.h"
#include "SkinPixels.h"
#include "TestSupport.h"
#include "Watchdog.h"

using namespace kavapp;

namespace {

enum {
    kPlaybackBar = 106, kRecord = 1035, kSnapshot = 4085, kPlay = 4083, kSettingsClose = 4160, kSettingsOk = 4300,
    kSettingsApply = 4125,
    kNavGeneral = 4003, kNavStorage = 4005, kStoReserved = 1046, kStoMaxLength = 1055,
    kGenQuality = 1035, kGenQualityText = 4136, kGenNoiseLevel = 4116, kGenNoiseText = 4108,
    kCapBrightness = 4120, kCapHue = 4121, kCapContrast = 4122, kCapSaturation = 4123, kCapSharpness = 4124,
    kCapVolume = 4128, kColourThumbBitmap = 352, kCaptureBar = 105, kCapStatusList = 4131,
    // The open-file dialog's file name box (its combo box, or its edit).
    kOpenFileNameCombo = 1148, kOpenFileNameEdit = 1152,
};

// A numeric key of the settings file and the limits of its page or list on
// this card (or 0 and 1 for a flag). [CardType] Kind has a test of its own:
// any kind but this card's resets the file.
struct NumericKey {
    const char* pszSection;
    const char* pszKey;
    int nLow, nHigh;
};
const NumericKey c_keys[] = {
    {"Record", "CustomFormat", 0, 1},       {"Record", "RecordRecMode", 0, 1},
    {"Record", "RecordType", 0, 1},         {"Record", "RecordQuality", 0, 1},
    {"Record", "Mpeg4Size", 0, 2},          {"Record", "nTimeShiftLengthSel", 0, 5},
    {"Record", "bReseverTimeShift", 0, 1},  {"Snap", "Quality", 0, 100},
    {"Snap", "SnapType", 0, 1},             {"Disk", "ReservedSpace", 0, INT_MAX},
    {"Disk", "MaxLength", 0, 120},          {"Disk", "NoSpaceStop", 0, 1},
    {"Disk", "MaxStop", 0, 1},              {"Disk", "NoDiskSpace", 0, 1},
    {"Disk", "nDisk", 0, 25},               {"Video SizeWH", "bSizeWH", 0, 1},
    {"ShowPic", "ShowPic", 0, 1},           {"ShowPic", "ShowPicType", 0, 1},
    {"Count", "Count", 0, 1},               {"Format 0", "bCheckOnce", 0, 1},
    {"Format 0", "nDay", 0, 6},             // the weekday text, kept as text
    {"Format 0", "nFormat", 0, 7},          {"Format 0", "nsource", 0, 3},
    {"Format 0", "Length", 0, 86399},       {"Format 0", "bShutDown", 0, 1},
    {"StreamProp", "AVStreamSize", 0, 2},   {"StreamProp", "DVStreamSize", 0, 3},
    {"StreamProp", "bDVRecdShow", 0, 1},    {"StreamProp", "bShowQuality", 0, 1},
    {"StreamProp", "bHalfFrame", 0, 1},     {"StreamProp", "bOverlay", 0, 1},
    {"StreamProp", "Noise", 0, 10},         {"StreamProp", "bNoise", 0, 1},
    {"StreamProp", "VolumnData", 0, 100},   {"StreamProp", "AudioRecdDev", 0, 0},
    {"StreamProp", "AudioRecdPort", -1, 0}, {"StreamProp", "AudioCtrlDev", 0, 0},
    {"StreamProp", "AudioCtrlPort", 0, 0},  {"Video", "Brightness", 0, 255},
    {"Video", "Contrast", 0, 127},          {"Video", "Hue", -128, 127},
    {"Video", "Saturation", 0, 127},        {"Video", "Sharpness", 0, 15},
    {"TVSet", "Country", 0, 66},            {"TVSet", "City", 0, 0},
    {"TVSet", "Mode", 0, 2},                {"TVSet", "channel", -1, 0},
    {"TVSet", "bFavor", 0, 1},              {"TVSet", "bReserveName", 0, 1},
    {"TVSet", "Source", 0, 2},              {"TVSet", "nAdjust", 0, 1600},
    {"MPEGONE", "VideoVBR", 3, 9},          {"MPEGONE", "VideoRate", 1, 13},
    {"MPEGONE", "VideoResolution", 0, 1},   {"MPEGTWO", "VideoVBR", 3, 9},
    {"MPEGTWO", "VideoRate", 1, 13},        {"MPEGTWO", "VideoResolution", 0, 1},
    // The encoder page's texts: 32, 44 or 48 kHz, the five audio rates, a
    // GOP of 6 or 15.
    {"MPEGONE", "AudioRate", 32, 48},       {"MPEGONE", "AudioDataRate", 0, 4},
    {"MPEGONE", "GOPSIZE", 6, 15},          {"MPEGTWO", "AudioRate", 32, 48},
    {"MPEGTWO", "AudioDataRate", 0, 4},     {"MPEGTWO", "GOPSIZE", 6, 15},
    {"MPEG4", "VARMODE", 0, 1},             {"MPEG4", "VARBIT", 1, 10000},
    {"DVD", "bVideoCBR", 0, 1},             {"DVD", "bAC3", 0, 1},
    {"DVD", "bNAVPack", 0, 1},              {"DVD", "bAudioCRC", 0, 1},
    {"DVD", "nAudioMode", 0, 2},            {"DVD", "nAudioBit", 0, 4},
    {"DVD", "nAudioSMBit", 0, 2},           {"DVD", "nVideoBit", 0, 12},
    {"DVDS", "bVideoCBR", 0, 1},            {"DVDS", "bAC3", 0, 1},
    {"DVDS", "bNAVPack", 0, 1},             {"DVDS", "bAudioCRC", 0, 1},
    {"DVDS", "nAudioMode", 0, 2},           {"DVDS", "nAudioBit", 0, 4},
    {"DVDS", "nAudioSMBit", 0, 2},          {"DVDS", "nVideoBit", 0, 12},
    {"DVDM", "bVideoCBR", 0, 1},            {"DVDM", "bAC3", 0, 1},
    {"DVDM", "bNAVPack", 0, 1},             {"DVDM", "bAudioCRC", 0, 1},
    {"DVDM", "nAudioMode", 0, 2},           {"DVDM", "nAudioBit", 0, 4},
    {"DVDM", "nAudioSMBit", 0, 2},          {"DVDM", "nVideoBit", 0, 12},
    {"DVDV", "bVideoCBR", 0, 1},            {"DVDV", "bAC3", 0, 1},
    {"DVDV", "bNAVPack", 0, 1},             {"DVDV", "bAudioCRC", 0, 1},
    {"DVDV", "nAudioMode", 0, 2},           {"DVDV", "nAudioBit", 0, 4},
    {"DVDV", "nAudioSMBit", 0, 2},          {"DVDV", "nVideoBit", 0, 12},
    {"3DC", "3DComb", 0, 1},
    {"VideoSet", "InputSource", 0, 3},      {"VideoSet", "Noise", 0, 10},
};

// One start: every key at the column's number, or at its low or high limit.
struct Column {
    const char* pszName;
    int nKind;  // 0 the number, 1 each key's low limit, 2 each key's high limit
    long long llNumber;
};
const Column c_columns[] = {{"minus1", 0, -1},          {"zero", 0, 0},
                            {"low", 1, 0},              {"high", 2, 0},
                            {"two31", 0, 2147483648LL}, {"ten11", 0, 100000000000LL}};

std::string ValueOf(const Column& c, const NumericKey& k) {
    if (c.nKind == 1) return std::to_string(k.nLow);
    if (c.nKind == 2) return std::to_string(k.nHigh);
    return std::to_string(c.llNumber);
}

// What the program reads for a key from the column's text: the number as
// written, or the key's default past 32 bits or outside the numbers its use
// takes without overflowing.
int Read(const Column& c, const char* pszSection, const char* pszKey, int nDefault, long long llMin = INT_MIN,
         long long llMax = INT_MAX) {
    long long n = c.llNumber;
    for (const NumericKey& k : c_keys)
        if (strcmp(k.pszSection, pszSection) == 0 && strcmp(k.pszKey, pszKey) == 0)
            n = c.nKind == 1 ? k.nLow : c.nKind == 2 ? k.nHigh : c.llNumber;
    return n >= llMin && n <= llMax ? (int)n : nDefault;
}

int Clamp(long long n, int nLow, int nHigh) { return (int)(n < nLow ? nLow : n > nHigh ? nHigh : n); }

class KavelioSettingsFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ForgetIdleRecord();
        ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Orvanta Selmora Capture"));
    }
    static void TearDownTestSuite() { SelectSimCaptureFamily(NULL); }

    // The settings dialog's page shown after the left bar's command.
    static HWND OpenPage(HWND hMain, DWORD dwProcessId, int nCommand) {
        HWND hPage = NULL;
        WaitFor(
            [&] {
                SendMessageA(hMain, WM_COMMAND, nCommand, 0);
                for (HWND hDialog : TopWindows(dwProcessId, NULL, "#32770"))
                    for (HWND h = GetWindow(hDialog, GW_CHILD); h != NULL; h = GetWindow(h, GW_HWNDNEXT)) {
                        char szClass[32] = "";
                        GetClassNameA(h, szClass, sizeof(szClass));
                        if (strcmp(szClass, "#32770") == 0 && IsWindowVisible(h)) hPage = h;
                    }
                return hPage != NULL;
            },
            20000);
        return hPage;
    }
    // A left click on a control, posted as the mouse gives it.
    static void PostClick(HWND hControl) {
        PostMessageA(hControl, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
        PostMessageA(hControl, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    }
    // A settings page's trackbar (a common control) answers its position.
    static int Position(HWND hControl) { return (int)SendMessageA(hControl, TBM_GETPOS, 0, 0); }
    static HWND CaptureBarControl(HWND hMain, int nID) {
        struct Ctx {
            int nID;
            HWND h;
        } ctx = {nID, NULL};
        EnumChildWindows(
            hMain,
            [](HWND h, LPARAM l) -> BOOL {
                Ctx* c = (Ctx*)l;
                if (GetDlgCtrlID(h) == c->nID && GetDlgCtrlID(GetParent(h)) == 105) c->h = h;
                return c->h == NULL;
            },
            (LPARAM)&ctx);
        return ctx.h;
    }
    // Closes the settings dialog (its OK and Apply buttons tell it) with its
    // close button.
    static void CloseSettingsDialog(DWORD dwProcessId) {
        for (HWND hDialog : TopWindows(dwProcessId, NULL, "#32770"))
            if (GetDlgItem(hDialog, kSettingsOk) != NULL && GetDlgItem(hDialog, kSettingsApply) != NULL)
                PostMessageA(hDialog, WM_COMMAND, MAKEWPARAM(kSettingsClose, BN_CLICKED),
                             (LPARAM)GetDlgItem(hDialog, kSettingsClose));
        kavtest::PumpMessages(500);
    }
    // A key's text in a settings file ("" when it has none).
    static std::string FileValue(const std::string& path, const char* pszSection, const char* pszKey) {
        char sz[64] = "";
        GetPrivateProfileStringA(pszSection, pszKey, "", sz, sizeof(sz), path.c_str());
        return sz;
    }
    // Keeps a file for check_settings_files.py.
    static void Keep(const std::string& from, const std::string& name) {
        EXPECT_TRUE(CopyFileA(from.c_str(), (OutputDir() + name).c_str(), FALSE)) << from;
    }
};

// Every numeric key at each column's number: the program starts, shows and
// uses the numbers it takes (never a wrapped one), records where the disk
// has room and ends cleanly; the file after the exit is kept for configparser.
TEST_F(KavelioSettingsFiles, EveryNumericKeyAtMinusOneZeroItsLimits2To31And10To11) {
    for (const Column& c : c_columns) {
        SCOPED_TRACE(c.pszName);
        // Each start gets the watchdog's whole per-test time.
        kavtest::WatchdogActivity(std::string("numbers ") + c.pszName);
        const std::string out = OutputDir() + "numbers_" + c.pszName + "\\";
        CreateDirectoryA(out.c_str(), NULL);
        CProgramCopy copy(std::string("numbers_") + c.pszName, false);
        copy.WriteTvCardSettings("dvd", out + "rec");
        std::ofstream written(OutputDir() + "numbers_" + c.pszName + ".written");
        for (const NumericKey& k : c_keys) {
            const std::string value = ValueOf(c, k);
            copy.WriteSettings({{k.pszSection, k.pszKey, value}});
            written << k.pszSection << "\t" << k.pszKey << "\t" << value << "\n";
        }
        written.close();
        HWND hMain = copy.StartAndWait();
        ASSERT_TRUE(hMain != NULL) << "the program does not start";
        const DWORD dwPid = copy.ProcessId();

        // The capture bar's colour sliders (the cards' mappings move a value
        // by up to 20128: numbers past that read as the default), as the
        // screen shows them: the thumb stands down its travel by the
        // position's share of the range, within a pixel or two (the slider
        // places it by whole per cents and whole pixels).
        const struct {
            const char* pszKey;
            int nID, nLow, nHigh, nDefault, nOffset;  // slider position = value + offset
        } c_colours[] = {{"Brightness", kCapBrightness, 0, 255, 114, 0},
                         {"Contrast", kCapContrast, 0, 127, 62, 0},
                         {"Hue", kCapHue, -128, 127, 0, 128},
                         {"Saturation", kCapSaturation, 0, 127, 66, 0},
                         {"Sharpness", kCapSharpness, 0, 15, 8, 0}};
        const kavtest::Picture thumb = ProgramBitmap(copy.ExePath(), kColourThumbBitmap);
        ASSERT_FALSE(thumb.Empty()) << "the colour sliders' thumb bitmap";
        std::string shown;
        auto slidersShow = [&] {
            const kavtest::Picture shot = kavtest::TakeScreenshot(std::string("settings_files_colours_") + c.pszName);
            bool bAll = !shot.Empty();
            shown.clear();
            for (const auto& s : c_colours) {
                const long long n = Read(c, "Video", s.pszKey, s.nDefault, -(INT_MAX - 20128), INT_MAX - 20128);
                const int nPos = Clamp(n + s.nOffset, s.nLow + s.nOffset, s.nHigh + s.nOffset) - (s.nLow + s.nOffset);
                HWND hSlider = CaptureBarControl(hMain, s.nID);
                RECT rc = {};
                GetClientRect(hSlider, &rc);
                const double dWanted = double(rc.bottom - thumb.nHeight) * nPos / (s.nHigh - s.nLow);
                const int nOffset = ShownThumbOffset(shot, hSlider, thumb, true);
                const bool bShown = nOffset >= 0 && fabs(nOffset - dWanted) <= 2;
                shown += std::string(" ") + s.pszKey + " at " + std::to_string(nOffset) + " (wanted " +
                         std::to_string(dWanted) + ")" + (bShown ? "" : " WRONG");
                bAll = bAll && bShown;
            }
            return bAll;
        };
        EXPECT_TRUE(WaitFor(slidersShow, 20000)) << "the colour sliders' thumbs:" << shown;

        // The storage page: the space kept free and the maximum length.
        HWND hPage = OpenPage(hMain, dwPid, kNavStorage);
        ASSERT_TRUE(hPage != NULL) << "no storage page";
        EXPECT_EQ(std::to_string(Read(c, "Disk", "ReservedSpace", 600)), WindowText(GetDlgItem(hPage, kStoReserved)));
        EXPECT_EQ(std::to_string(Read(c, "Disk", "MaxLength", 120, -35791, 35791)),
                  WindowText(GetDlgItem(hPage, kStoMaxLength)));
        // The general page: the JPEG quality and the noise level (the
        // sliders hold their own ranges).
        hPage = OpenPage(hMain, dwPid, kNavGeneral);
        ASSERT_TRUE(hPage != NULL) << "no general page";
        const int nQuality = Read(c, "Snap", "Quality", 85), nNoise = Read(c, "StreamProp", "Noise", 8);
        EXPECT_EQ(std::to_string(nQuality), WindowText(GetDlgItem(hPage, kGenQualityText)));
        EXPECT_EQ(Clamp(nQuality, 0, 100), Position(GetDlgItem(hPage, kGenQuality)));
        EXPECT_EQ(std::to_string(nNoise), WindowText(GetDlgItem(hPage, kGenNoiseText)));
        EXPECT_EQ(Clamp(nNoise, 0, 10), Position(GetDlgItem(hPage, kGenNoiseLevel)));
        CloseSettingsDialog(dwPid);

        // The record key: the disk has room unless the whole 32-bit range is
        // kept free (the high column), where the question comes.
        HWND hRecord = GetDlgItem(GetDlgItem(hMain, kPlaybackBar), kRecord);
        HWND hSnapshot = GetDlgItem(GetDlgItem(hMain, kPlaybackBar), kSnapshot);
        ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(hRecord) != FALSE; }, 30000)) << "no record button";
        const bool bAsks = Read(c, "Disk", "ReservedSpace", 600) == INT_MAX;
        // Posted: the button's handler runs the question's loop.
        PostClick(hRecord);
        if (bAsks) {
            HWND hBox = WaitForDialogWithText(dwPid, "磁盘空间不足", 10000);
            EXPECT_TRUE(hBox != NULL) << "no disk-space question with all space kept free";
            if (hBox != NULL) PostMessageA(hBox, WM_COMMAND, IDCANCEL, 0);
        } else {
            EXPECT_TRUE(WaitFor([&] { return !ListFiles(out + "rec\\").empty(); }, 20000))
                << "no recording with room on the disk";
            EXPECT_TRUE(FindDialogWithText(dwPid, "磁盘空间不足") == NULL) << "the disk-space question";
            EXPECT_TRUE(WaitFor([&] { return !IsWindowEnabled(hSnapshot); }, 10000)) << "not recording";
            kavtest::PumpMessages(1000);
            PostClick(hRecord);
            EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(hSnapshot) != FALSE; }, 20000)) << "the stop";
        }
        kavtest::PumpMessages(500);
        EXPECT_EQ(0, copy.Close()) << "no clean exit";
        Keep(copy.SettingsPath(), std::string("numbers_") + c.pszName + ".ini");
    }
}

// Numbers past the pages' ranges are read as written where their use
// overflows nothing: a maximum length of 500 minutes, a reserve of 5000 MB
// and a JPEG quality of 150 or -20 show on their pages as written (the
// quality slider at its end) and stay in the file after the exit; a maximum
// length whose milliseconds pass 32 bits (71583 minutes) and a reserve past
// 32 bits read as their defaults, 120 and 600.
TEST_F(KavelioSettingsFiles, NumbersBeyondThePagesRangesAreReadAsWritten) {
    const struct {
        const char* pszName;
        const char *pszLength, *pszReserve, *pszQuality;
        const char *pszShownLength, *pszShownReserve;
        int nQualityPos;
    } c_cases[] = {{"beyond", "500", "5000", "150", "500", "5000", 100},
                   {"overflow", "71583", "2147483648", "-20", "120", "600", 0}};
    for (const auto& t : c_cases) {
        SCOPED_TRACE(t.pszName);
        kavtest::WatchdogActivity(std::string("beyond ") + t.pszName);
        CProgramCopy copy(std::string("beyond_") + t.pszName, false);
        copy.WriteTvCardSettings("dvd", OutputDir() + "beyond_rec", {{"Disk", "MaxLength", t.pszLength},
                                                                    {"Disk", "ReservedSpace", t.pszReserve},
                                                                    {"Snap", "Quality", t.pszQuality}});
        HWND hMain = copy.StartAndWait();
        ASSERT_TRUE(hMain != NULL) << "the program does not start";
        const DWORD dwPid = copy.ProcessId();
        HWND hPage = OpenPage(hMain, dwPid, kNavStorage);
        ASSERT_TRUE(hPage != NULL) << "no storage page";
        EXPECT_EQ(t.pszShownLength, WindowText(GetDlgItem(hPage, kStoMaxLength)));
        EXPECT_EQ(t.pszShownReserve, WindowText(GetDlgItem(hPage, kStoReserved)));
        hPage = OpenPage(hMain, dwPid, kNavGeneral);
        ASSERT_TRUE(hPage != NULL) << "no general page";
        EXPECT_EQ(t.pszQuality, WindowText(GetDlgItem(hPage, kGenQualityText)));
        EXPECT_EQ(t.nQualityPos, Position(GetDlgItem(hPage, kGenQuality)));
        CloseSettingsDialog(dwPid);
        EXPECT_EQ(0, copy.Close()) << "no clean exit";
        const std::string file = copy.SettingsPath();
        EXPECT_EQ(t.pszLength, FileValue(file, "Disk", "MaxLength")) << "the file keeps the user's numbers";
        EXPECT_EQ(t.pszReserve, FileValue(file, "Disk", "ReservedSpace"));
        EXPECT_EQ(t.pszQuality, FileValue(file, "Snap", "Quality"));
    }
}

// A settings file of 10 MB whose keys the program reads follow megabytes of
// sections of the user's own (read once per load): the window comes and
// its pages show the file's values (the space kept free and the maximum
// length on the storage page, the JPEG quality and the noise level on the
// general page); after a clean exit the file keeps the user's sections as
// they were, ahead of the program's, and the values.
TEST_F(KavelioSettingsFiles, ATenMegabyteFileShowsItsValues) {
    CProgramCopy copy("big_settings", false);
    copy.WriteTvCardSettings("dvd", OutputDir() + "big_rec", {{"Disk", "ReservedSpace", "4321"},
                                                             {"Disk", "MaxLength", "77"},
                                                             {"Snap", "Quality", "63"},
                                                             {"StreamProp", "Noise", "3"}});
    std::string own;
    for (int nSection = 0; own.size() < 10u * 1048576; ++nSection) {
        own += "[Notes" + std::to_string(nSection) + "]\r\n";
        for (int i = 0; i < 100; ++i)
            own += "Line" + std::to_string(i) + "=a line of the user's notes kept in the settings file\r\n";
    }
    const std::string program = kavtest::ReadWholeFile(copy.SettingsPath());
    ASSERT_FALSE(program.empty());
    ASSERT_TRUE(kavtest::WriteWholeFile(copy.SettingsPath(), own + program));
    ASSERT_TRUE(copy.Start()) << "the program does not start";
    // However long the load takes (the bench times it).
    HWND hMain = copy.WaitForMainWindow(300000);
    ASSERT_TRUE(hMain != NULL) << "no main window";
    const DWORD dwPid = copy.ProcessId();
    HWND hPage = OpenPage(hMain, dwPid, kNavStorage);
    ASSERT_TRUE(hPage != NULL) << "no storage page";
    EXPECT_EQ("4321", WindowText(GetDlgItem(hPage, kStoReserved)));
    EXPECT_EQ("77", WindowText(GetDlgItem(hPage, kStoMaxLength)));
    hPage = OpenPage(hMain, dwPid, kNavGeneral);
    ASSERT_TRUE(hPage != NULL) << "no general page";
    EXPECT_EQ("63", WindowText(GetDlgItem(hPage, kGenQualityText)));
    EXPECT_EQ(63, Position(GetDlgItem(hPage, kGenQuality)));
    EXPECT_EQ("3", WindowText(GetDlgItem(hPage, kGenNoiseText)));
    EXPECT_EQ(3, Position(GetDlgItem(hPage, kGenNoiseLevel)));
    CloseSettingsDialog(dwPid);
    EXPECT_EQ(0, copy.Close(300000)) << "no clean exit";
    const std::string after = kavtest::ReadWholeFile(copy.SettingsPath());
    EXPECT_EQ(0, after.compare(0, own.size(), own)) << "the user's sections are not kept as they were";
    EXPECT_EQ("4321", FileValue(copy.SettingsPath(), "Disk", "ReservedSpace"));
    EXPECT_EQ("77", FileValue(copy.SettingsPath(), "Disk", "MaxLength"));
    EXPECT_EQ("63", FileValue(copy.SettingsPath(), "Snap", "Quality"));
    EXPECT_EQ("3", FileValue(copy.SettingsPath(), "StreamProp", "Noise"));
}

// [CardType] Kind at -1, 0, the kinds' limits (0 this card's, 4 the last
// card's), 2^31 and 10^11, one start each: the card's own kind keeps the
// user's settings, and so does a number past 32 bits (it reads as the
// default line, "Kind=0", this card's kind; never wrapped: 2^32 + 1 is not
// kind 1); any other number resets the file to the defaults with this
// card's kind.
TEST_F(KavelioSettingsFiles, TheCardKindAtMinusOneZeroItsLimits2To31And10To11) {
    const struct {
        const char* pszKind;
        bool bKept;
    } c_kinds[] = {{"-1", false}, {"0", true}, {"4", false}, {"2147483648", true}, {"100000000000", true},
                   {"4294967297", true}};
    for (const auto& k : c_kinds) {
        SCOPED_TRACE(std::string("Kind=") + k.pszKind);
        kavtest::WatchdogActivity(std::string("Kind=") + k.pszKind);
        CProgramCopy copy(std::string("kind_") + k.pszKind, false);
        copy.WriteTvCardSettings("dvd", OutputDir() + "kind_rec", {{"CardType", "Kind", k.pszKind},
                                                                   {"Snap", "Quality", "77"},
                                                                   {"Disk", "MaxLength", "7"}});
        HWND hMain = copy.StartAndWait();
        ASSERT_TRUE(hMain != NULL) << "the program does not start";
        EXPECT_EQ(0, copy.Close()) << "no clean exit";
        const std::string file = copy.SettingsPath();
        EXPECT_EQ(k.bKept ? k.pszKind : "0", FileValue(file, "CardType", "Kind"));
        EXPECT_EQ(k.bKept ? "77" : "85", FileValue(file, "Snap", "Quality"));
        EXPECT_EQ(k.bKept ? "7" : "120", FileValue(file, "Disk", "MaxLength"));
    }
}

std::string RandomBytes(unsigned nSeed, size_t cb) {
    std::mt19937 random(nSeed);
    std::string bytes(cb, '\0');
    for (char& ch : bytes) ch = (char)(random() & 0xFF);
    return bytes;
}

// A file of random bytes is kept aside as it was and the program starts on
// its defaults; a valid file cut short inside a character and a whole valid
// file stay where they are, read as far as they go.
TEST_F(KavelioSettingsFiles, RandomBytesAreKeptAsideCutAndValidFilesAreRead) {
    std::string valid;
    {
        // The valid file: a hand-made one for this card, with a Chinese
        // folder name and a number of the user's.
        CProgramCopy copy("junk_defaults", false);
        copy.WriteTvCardSettings("dvd", OutputDir() + "junk_rec", {{"Disk", "strFolder", "录像"},
                                                                  {"Disk", "ReservedSpace", "0"},
                                                                  {"Snap", "Quality", "77"}});
        valid = kavtest::ReadWholeFile(copy.SettingsPath());
    }
    ASSERT_FALSE(valid.empty());
    const size_t nCut = valid.find("录像") + 1;  // inside the character
    ASSERT_NE(std::string::npos, nCut - 1);
    const struct {
        const char* pszName;
        std::string bytes;
        bool bAside;
    } c_cases[] = {{"random", RandomBytes(43, 20000), true},
                   {"cut", valid.substr(0, nCut), false},
                   {"valid", valid, false}};
    for (const auto& f : c_cases) {
        SCOPED_TRACE(f.pszName);
        CProgramCopy copy(std::string("junk_") + f.pszName, false);
        kavtest::WriteWholeFile(copy.SettingsPath(), f.bytes);
        kavtest::WriteWholeFile(OutputDir() + "junk_" + f.pszName + ".orig", f.bytes);
        HWND hMain = copy.StartAndWait();
        ASSERT_TRUE(hMain != NULL) << "the program does not start";
        const std::string aside = copy.Folder() + "ZolMaster.ini.bad";
        if (f.bAside) {
            EXPECT_TRUE(f.bytes == kavtest::ReadWholeFile(aside)) << "not kept aside as it was";
        } else {
            EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(aside.c_str())) << "a text file was put aside";
        }
        EXPECT_EQ(0, copy.Close()) << "no clean exit";
        Keep(copy.SettingsPath(), std::string("junk_") + f.pszName + ".ini");
        if (f.bAside) Keep(aside, std::string("junk_") + f.pszName + ".bad");
    }
}

// A settings file the user saved as UTF-8 without its mark, its record
// folder "录像机" in UTF-8 bytes (no text of code page 936): the program
// starts on the user's settings, not put aside, shows them on its pages,
// and after a clean exit every line but the exit's own values is as the
// user saved it, the folder's bytes included.
TEST_F(KavelioSettingsFiles, AFileSavedAsUtf8KeepsItsSettings) {
    CProgramCopy copy("utf8_settings", false);
    const std::string folder = OutputDir() + "utf8_rec";
    copy.WriteTvCardSettings("dvd", folder, {{"Snap", "Quality", "77"}, {"Disk", "MaxLength", "7"}});
    std::string text;
    {
        const std::string gbk = kavtest::ReadWholeFile(copy.SettingsPath());
        std::wstring wide(gbk.size(), L'\0');
        wide.resize(MultiByteToWideChar(936, 0, gbk.data(), (int)gbk.size(), &wide[0], (int)wide.size()));
        text.resize(wide.size() * 3);
        text.resize(WideCharToMultiByte(CP_UTF8, 0, wide.data(), (int)wide.size(), &text[0], (int)text.size(), NULL, NULL));
    }
    const std::string fileLine = "File=" + folder + "\\\xE5\xBD\x95\xE5\x83\x8F\xE6\x9C\xBA";  // 录像机
    const size_t at = text.find("File=" + folder + "\r\n");
    ASSERT_NE(std::string::npos, at) << text;
    text.replace(at, 5 + folder.size(), fileLine);
    ASSERT_TRUE(kavtest::WriteWholeFile(copy.SettingsPath(), text));

    HWND hMain = copy.StartAndWait();
    ASSERT_TRUE(hMain != NULL) << "the program does not start";
    const DWORD dwPid = copy.ProcessId();
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((copy.Folder() + "ZolMaster.ini.bad").c_str()))
        << "the file was put aside";
    HWND hPage = OpenPage(hMain, dwPid, kNavGeneral);
    ASSERT_TRUE(hPage != NULL) << "no general page";
    EXPECT_EQ("77", WindowText(GetDlgItem(hPage, kGenQualityText)));
    hPage = OpenPage(hMain, dwPid, kNavStorage);
    ASSERT_TRUE(hPage != NULL) << "no storage page";
    EXPECT_EQ("7", WindowText(GetDlgItem(hPage, kStoMaxLength)));
    CloseSettingsDialog(dwPid);
    EXPECT_EQ(0, copy.Close()) << "no clean exit";

    // The exit writes the colour sliders, the volume and the audio ports.
    const char* const c_exitKeys[] = {"Brightness=", "Contrast=", "Hue=", "Saturation=", "Sharpness=",
                                      "VolumnData=", "AudioRecdPort=", "AudioCtrlPort="};
    const std::string after = kavtest::ReadWholeFile(copy.SettingsPath());
    EXPECT_NE(std::string::npos, after.find("\r\n" + fileLine + "\r\n")) << "the folder's bytes";
    for (size_t pos = 0; pos < text.size();) {
        size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(pos, end - pos);
        pos = end + 2;
        bool bExit = false;
        for (const char* pszKey : c_exitKeys) bExit = bExit || line.compare(0, strlen(pszKey), pszKey) == 0;
        if (line.empty() || bExit) continue;
        EXPECT_NE(std::string::npos, after.find(line + "\r\n")) << "a line the user saved is gone: " << line;
    }
}

// The volume the user saved outlives a start that could not show it: the
// record device here is a recording mixer without a speaker line (Wine's
// "In: default"), so the capture bar's volume slider never takes the saved
// value; after a clean exit [StreamProp] VolumnData holds it still, whatever
// it was (the file is kept for check_settings_files.py).
TEST_F(KavelioSettingsFiles, TheSavedVolumeOutlivesAStartThatCouldNotShowIt) {
    for (const char* pszVolume : {"37", "100"}) {
        SCOPED_TRACE(pszVolume);
        CProgramCopy copy(std::string("saved_volume_") + pszVolume, false);
        copy.WriteTvCardSettings("dvd", OutputDir() + "saved_volume_rec", {{"StreamProp", "VolumnData", pszVolume}});
        HWND hMain = copy.StartAndWait();
        ASSERT_TRUE(hMain != NULL) << "the program does not start";
        EXPECT_EQ(0, copy.Close()) << "no clean exit";
        char szValue[32] = "";
        GetPrivateProfileStringA("StreamProp", "VolumnData", "", szValue, sizeof(szValue), copy.SettingsPath().c_str());
        EXPECT_STREQ(pszVolume, szValue) << "the saved volume after the exit";
        Keep(copy.SettingsPath(), std::string("saved_volume_") + pszVolume + ".ini");
    }
}

// A grab the engine refuses shows nothing; one it answers as taken whose
// picture is not on the disk says that it failed. The snapshot folder is on
// a drive that does not exist and [Snap] asks for JPEG at quality 150: the
// live card's filter refuses the grab, where the file player answers an
// AVI's grab as done without writing a picture. The snapshot button's
// command is sent as its click sends it, so the notice, if any, is up when
// the send returns.
// The snapshot folder on a drive that does not exist: the live grab and the
// AVI's (its JPEG quality of 150 taken as 100) are refused by the engine and
// show nothing; a sound file's, which the player answers as done without
// writing a picture, says that it failed. The sound file is opened as a user
// opens one: Play with no file loaded asks for it.
TEST_F(KavelioSettingsFiles, ARefusedSnapshotShowsNothingASoundFileSaysItFailed) {
    char cDrive = 0;
    for (char c = 'M'; c <= 'Y' && cDrive == 0; ++c) {
        const char szRoot[] = {c, ':', '\\', 0};
        if (GetDriveTypeA(szRoot) == DRIVE_NO_ROOT_DIR) cDrive = c;
    }
    ASSERT_NE(0, cDrive) << "no free drive letter";
    const std::string folder = std::string(1, cDrive) + ":\\Snaps";
    const std::string media = OutputDir() + "media";
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((media + "\\tone.wav").c_str())) << "the sound file is missing";
    CProgramCopy copy("snap_no_drive", false);
    copy.WriteTvCardSettings("dvd", OutputDir() + "snap_rec",
                             {{"Snap", "FilePath", folder},
                              {"Snap", "SnapType", "0"},
                              {"Snap", "Quality", "150"},
                              {"ShowPic", "VideoDirectory", media},
                              {"ShowPic", "ShowPicType", "2"}});
    HWND hMain = copy.StartAndWait();
    ASSERT_TRUE(hMain != NULL);
    HWND hVideo = FindVideoWindow(copy.ProcessId());
    HWND hBar = GetDlgItem(hMain, kPlaybackBar), hSnapshot = GetDlgItem(hBar, kSnapshot);
    HWND hStatus = GetDlgItem(GetDlgItem(hMain, kCaptureBar), kCapStatusList);
    auto snapshot = [&] {
        SendMessageA(hBar, WM_COMMAND, MAKEWPARAM(kSnapshot, BN_CLICKED), (LPARAM)hSnapshot);
        std::string shown;
        for (const std::string& s : ShownOsdTexts(hVideo))
            if (s == "抓图失败" || s == "抓图成功") shown = s;
        return shown;
    };
    // The capture bar's first row names the file that plays, and ends at its
    // colon when none is loaded.
    auto shows = [&](const std::string& tail) {
        const std::vector<std::string> rows = ListViewTexts(hStatus);
        const std::string row = rows.empty() ? "" : rows[0], head = "文件";
        return row.compare(0, head.size(), head) == 0 && row.size() >= tail.size() &&
               row.compare(row.size() - tail.size(), tail.size(), tail) == 0;
    };
    auto playing = [&](const std::string& file) {
        return WaitFor([&] { return shows(file) && IsWindowEnabled(hSnapshot) && IsWindowVisible(hVideo); }, 20000);
    };
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(hSnapshot) && IsWindowVisible(hVideo); }, 30000));
    EXPECT_EQ("", snapshot()) << "the live grab the card's filter refused";

    // Files from the browser's video list: the AVI plays, the empty file is
    // refused and leaves the player without a file.
    HWND hList = ShowMediaVideoList(hMain);
    ASSERT_TRUE(hList != NULL) << "the media browser's video list";
    auto open = [&](const std::string& shown) {
        int nItem = -1;
        const bool bListed = WaitFor(
            [&] {
                const std::vector<std::string> items = ListViewTexts(hList);
                for (size_t i = 0; i < items.size(); ++i)
                    if (items[i] == shown) nItem = (int)i;
                return nItem >= 0;
            },
            10000);
        if (bListed) DoubleClickListItem(hList, nItem);
        return bListed;
    };
    ASSERT_TRUE(open("clip")) << "clip.avi is not listed";
    ASSERT_TRUE(playing("clip.avi")) << "clip.avi does not play";
    EXPECT_EQ("", snapshot()) << "the player's grab that could write no picture";

    ASSERT_TRUE(open("empty")) << "empty.mpg is not listed";
    ASSERT_TRUE(WaitFor([&] { return shows(":"); }, 20000)) << "empty.mpg is not refused";
    HWND hPlay = GetDlgItem(hBar, kPlay);
    PostMessageA(hPlay, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    PostMessageA(hPlay, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    HWND hDialog = NULL;
    ASSERT_TRUE(WaitFor(
        [&] {
            for (HWND h : TopWindows(copy.ProcessId(), NULL, "#32770")) {
                HWND hName = GetDlgItem(h, kOpenFileNameCombo);
                if (hName == NULL) hName = GetDlgItem(h, kOpenFileNameEdit);
                if (hName != NULL && IsWindowVisible(h)) {
                    SendMessageA(hName, WM_SETTEXT, 0, (LPARAM)(media + "\\tone.wav").c_str());
                    hDialog = h;
                }
            }
            return hDialog != NULL;
        },
        20000))
        << "Play did not ask for a file";
    PostMessageA(hDialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(playing("tone.wav")) << "tone.wav does not play";
    EXPECT_EQ("抓图失败", snapshot()) << "the player's grab of a sound file answered as done without a picture";
    EXPECT_EQ(0, copy.Close());
}

}  // namespace
