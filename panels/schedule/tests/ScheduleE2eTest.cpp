// Timed recordings in the real program on the simulated TV card, driven from
// outside: the schedule list page opened from the left bar, items filed
// through the schedule item page, the conflict questions, changing and
// deleting; the scheduling library's clock set by the test, its log read
// back; items that cannot record, events handled while a message box is
// open, weekday items across a restart, and the shutdown after a recording
// (the machine's power-off written to a log instead).
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "ProgramCopy.h"
#include "contracts/Quenlib.h"
#include "ScheduleClock.h"
#include "SimCaptureFamily.h"
#include "StandinSettings.h"
#include "TestSupport.h"

using namespace kavapp;

namespace {

enum {
    kOk = 4300, kDiscard = 4124, kApply = 4125, kClose = 4160, kNavSchedule = 4006,
    kList = 14004, kName = 1014, kFolder = 1012, kDate = 1017, kTime = 1018, kLength = 1019, kOneTime = 1161,
    kWeekdays = 1074, kSource = 1109, kChannel = 1070, kFormat = 1110, kShutdown = 1075,
};
const DWORD c_channelKHz[3] = {49750, 176250, 216250};

SYSTEMTIME Time(int y, int mo, int d, int h, int mi, int s) {
    SYSTEMTIME st = {};
    st.wYear = (WORD)y;
    st.wMonth = (WORD)mo;
    st.wDay = (WORD)d;
    st.wHour = (WORD)h;
    st.wMinute = (WORD)mi;
    st.wSecond = (WORD)s;
    FILETIME ft;  // the day of the week filled in
    SystemTimeToFileTime(&st, &ft);
    FileTimeToSystemTime(&ft, &st);
    return st;
}

SYSTEMTIME Length(int nSeconds) { return Time(2004, 10, 22, nSeconds / 3600, nSeconds % 3600 / 60, nSeconds % 60); }

std::string ClockText(const SYSTEMTIME& st) {
    char sz[32];
    snprintf(sz, sizeof(sz), "%04d-%02d-%02d %02d:%02d:%02d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
             st.wSecond);
    return sz;
}

// One timed recording as a user files it on the item page.
struct Item {
    std::string name;
    SYSTEMTIME start;
    int nLength;           // seconds
    bool bOneTime = true;
    int nWeekdays = 0;     // bit 0 Monday
    const char* pszSource = "TV";
    const char* pszFormat = "DVD";
    int nChannel = 0;      // position among the shown channels
    bool bShutdown = false;
};

class ScheduleE2e : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ForgetIdleRecord();
        ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Orvanta Selmora Capture"));
        s_strOut = OutputDir() + "schedule\\";
        CreateDirectoryA(s_strOut.c_str(), NULL);
        s_strLog = s_strOut + "quenlib.log";
        s_strShutdownLog = s_strOut + "shutdown.log";
        DeleteFileA(s_strLog.c_str());
        DeleteFileA(s_strShutdownLog.c_str());
        CStandinSettings("Quenlib").SetString("LogFile", s_strLog);
        SetClock(Time(2026, 3, 2, 8, 0, 0));  // a Monday
        s_pCopy = new CProgramCopy("schedule", false);
        s_pCopy->WriteTvCardSettings("dvd", s_strOut + "rec",
                                     {{"StreamProp", "AVStreamSize", "1"}, {"TVSet", "channel", "0"}});
        s_pCopy->WriteChannelFile({{c_channelKHz[0], 1}, {c_channelKHz[1], 1}, {c_channelKHz[2], 1}});
        StartCopy();
    }
    static void TearDownTestSuite() {
        if (s_pCopy != NULL) {
            if (WaitForSingleObject(s_pCopy->Process(), 0) == WAIT_TIMEOUT) {
                EXPECT_EQ(0, s_pCopy->Close());
            }
            CopyFileA((s_pCopy->Folder() + "RecordInfo.dat").c_str(), (s_strOut + "RecordInfo.dat").c_str(), FALSE);
            delete s_pCopy;
        }
        s_pCopy = NULL;
        SelectSimCaptureFamily(NULL);
        SetScheduleClock(NULL);
        CStandinSettings("Quenlib").DeleteKey();
    }
    void SetUp() override {
        // A check that ended the program leaves the next one a new start.
        if (s_pCopy != NULL && WaitForSingleObject(s_pCopy->Process(), 0) != WAIT_TIMEOUT) StartCopy();
        ASSERT_TRUE(s_hMain != NULL && IsWindow(s_hMain));
    }

    static void StartCopy() {
        // The file writer refuses every file: AVI recordings fail to start
        // (MPEG ones go through the encoder's own writer).
        s_hMain = s_pCopy->StartAndWait({{"KAV_SHUTDOWN_LOG", s_strShutdownLog},
                                         {"KAV_SYSFILTERS_FAIL", "FileWriter.SetFileName"}});
        ASSERT_TRUE(s_hMain != NULL);  // the first layout opened the store
    }
    static void SetClock(const SYSTEMTIME& st) { ASSERT_TRUE(SetScheduleClock(ClockText(st).c_str())); }
    static std::string Log() { return kavtest::ReadWholeFile(s_strLog); }
    static bool LogHas(const std::string& line) { return Log().find(line) != std::string::npos; }
    static bool WaitForLog(const std::string& line, DWORD dwMs) { return WaitFor([&] { return LogHas(line); }, dwMs); }

    // ---- the settings dialog and its pages
    static HWND Dialog() {
        struct Ctx {
            DWORD pid;
            HWND h;
        } ctx = {s_pCopy->ProcessId(), NULL};
        EnumWindows(
            [](HWND h, LPARAM l) -> BOOL {
                Ctx* c = (Ctx*)l;
                DWORD pid = 0;
                GetWindowThreadProcessId(h, &pid);
                if (pid == c->pid && GetDlgItem(h, kOk) != NULL && GetDlgItem(h, kApply) != NULL) c->h = h;
                return TRUE;
            },
            (LPARAM)&ctx);
        return ctx.h;
    }
    // The page of the dialog holding the control, when it shows.
    static HWND ShownPageWith(int nID) {
        for (HWND h = GetWindow(Dialog(), GW_CHILD); h != NULL; h = GetWindow(h, GW_HWNDNEXT))
            if (IsWindowVisible(h) && GetDlgItem(h, nID) != NULL) return h;
        return NULL;
    }
    static HWND ListPage() { return ShownPageWith(kList); }
    static HWND ItemPage() { return ShownPageWith(kOneTime); }
    static HWND List() {
        for (HWND h = GetWindow(Dialog(), GW_CHILD); h != NULL; h = GetWindow(h, GW_HWNDNEXT))
            if (HWND hList = GetDlgItem(h, kList)) return hList;
        return NULL;
    }
    // The control's own text (asked of the control, as an edit keeps it).
    static std::string Text(HWND h) {
        char sz[512] = "";
        SendMessageA(h, WM_GETTEXT, sizeof(sz), (LPARAM)sz);
        return sz;
    }
    // A click on a button of a window, posted: its handler may open a box.
    static void ClickButton(HWND hParent, int nID) {
        PostMessageA(hParent, WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), (LPARAM)GetDlgItem(hParent, nID));
    }
    static void OpenListPage() {
        if (ListPage() != NULL) return;
        ASSERT_TRUE(WaitFor(
            [&] {
                PostMessageA(s_hMain, WM_COMMAND, kNavSchedule, 0);
                kavtest::PumpMessages(300);
                return ListPage() != NULL;
            },
            20000));
    }

    // ---- the list
    static int RowCount() { return (int)SendMessageA(List(), LVM_GETITEMCOUNT, 0, 0); }
    static std::string Cell(int nRow, int nColumn) { return ListViewCell(List(), nRow, nColumn); }
    static int FindRow(const std::string& name) {
        for (int r = 0; r < RowCount(); ++r)
            if (Cell(r, 0) == name) return r;
        return -1;
    }
    static void SelectRow(int nRow) { SelectListViewItem(List(), nRow); }

    // ---- the item page
    static void SetPicker(HWND hPage, int nID, const SYSTEMTIME& st) {
        HWND hPicker = GetDlgItem(hPage, nID);
        CRemoteBuffer buffer(hPicker, sizeof(SYSTEMTIME));
        buffer.Write(0, &st, sizeof(st));
        SendMessageA(hPicker, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)buffer.At(0));
    }
    static SYSTEMTIME Picker(HWND hPage, int nID) {
        HWND hPicker = GetDlgItem(hPage, nID);
        CRemoteBuffer buffer(hPicker, sizeof(SYSTEMTIME));
        SendMessageA(hPicker, DTM_GETSYSTEMTIME, 0, (LPARAM)buffer.At(0));
        SYSTEMTIME st = {};
        buffer.Read(0, &st, sizeof(st));
        return st;
    }
    static void SelectCombo(HWND hPage, int nID, int nIndex) {
        SendDlgItemMessageA(hPage, nID, CB_SETCURSEL, nIndex, 0);
        SendMessageA(hPage, WM_COMMAND, MAKEWPARAM(nID, CBN_SELCHANGE), (LPARAM)GetDlgItem(hPage, nID));
    }
    static int FindComboText(HWND hPage, int nID, const char* pszText) {
        const int n = (int)SendDlgItemMessageA(hPage, nID, CB_GETCOUNT, 0, 0);
        for (int i = 0; i < n; ++i) {
            // Wine carries a combo's item texts between processes itself, in
            // full only as wide texts.
            WCHAR wsz[256] = L"";
            if (SendDlgItemMessageW(hPage, nID, CB_GETLBTEXTLEN, i, 0) >= 256) continue;
            SendDlgItemMessageW(hPage, nID, CB_GETLBTEXT, i, (LPARAM)wsz);
            char sz[512] = "";
            WideCharToMultiByte(936, 0, wsz, -1, sz, sizeof(sz), NULL, NULL);
            if (strcmp(sz, pszText) == 0) return i;
        }
        return -1;
    }
    // Add on the list page: the item page shows with a suggested name.
    static HWND BeginAdd() {
        OpenListPage();
        ClickButton(Dialog(), kOk);
        HWND hPage = NULL;
        WaitFor([&] { return (hPage = ItemPage()) != NULL; }, 10000);
        kavtest::PumpMessages(200);
        return hPage;
    }
    static void FillItemPage(HWND hPage, const Item& item) {
        SetWindowTextA(GetDlgItem(hPage, kName), item.name.c_str());
        if ((SendDlgItemMessageA(hPage, kOneTime, BM_GETCHECK, 0, 0) == BST_CHECKED) != item.bOneTime)
            SendDlgItemMessageA(hPage, kOneTime, BM_CLICK, 0, 0);
        for (int i = 0; i < 7; ++i)
            SendDlgItemMessageA(hPage, kWeekdays, CB_SETITEMDATA, i, (item.nWeekdays >> i) & 1);
        SetPicker(hPage, kDate, item.start);
        SetPicker(hPage, kTime, item.start);
        SetPicker(hPage, kLength, Length(item.nLength));
        SelectCombo(hPage, kSource, FindComboText(hPage, kSource, item.pszSource));
        SelectCombo(hPage, kFormat, FindComboText(hPage, kFormat, item.pszFormat));
        SelectCombo(hPage, kChannel, item.nChannel);
        SendDlgItemMessageA(hPage, kShutdown, BM_SETCHECK, item.bShutdown ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    // The page's OK; the list page shows again unless a box is answered first.
    static void ConfirmItemPage(HWND hPage) { ClickButton(hPage, 1); }
    static bool BackOnList() { return WaitFor([&] { return ListPage() != NULL && ItemPage() == NULL; }, 10000); }
    static void AddItem(const Item& item) {
        HWND hPage = BeginAdd();
        ASSERT_TRUE(hPage != NULL);
        FillItemPage(hPage, item);
        ConfirmItemPage(hPage);
        ASSERT_TRUE(BackOnList());
    }
    // The box whose text holds the text, answered with the button.
    static bool Answer(const std::string& text, int nButton, DWORD dwMs = 10000) {
        HWND hBox = WaitForDialogWithText(s_pCopy->ProcessId(), text, dwMs);
        if (hBox == NULL) return false;
        PostMessageA(hBox, WM_COMMAND, nButton, 0);
        return WaitFor([&] { return !IsWindow(hBox) || !IsWindowVisible(hBox); }, 5000);
    }
    static int BoxesWithText(const std::string& text) {
        int n = 0;
        for (HWND hDialog : TopWindows(s_pCopy->ProcessId(), NULL, "#32770"))
            for (HWND hChild = GetWindow(hDialog, GW_CHILD); hChild; hChild = GetWindow(hChild, GW_HWNDNEXT))
                if (Text(hChild).find(text) != std::string::npos) {
                    ++n;
                    break;
                }
        return n;
    }
    static std::vector<std::string> FilesIn(const std::string& folder) { return ListFiles(folder, "*"); }
    static std::vector<std::string> NewFiles(const std::string& folder, const std::vector<std::string>& before) {
        std::vector<std::string> made;
        for (const std::string& name : FilesIn(folder))
            if (std::find(before.begin(), before.end(), name) == before.end()) made.push_back(name);
        return made;
    }
    // An item's recording watched from its start event until `done` holds:
    // when its file (named after the item, not among `before`) first and last
    // grew (check_recordings.py reads how long it lasts from its pictures'
    // times). `each` runs at every look.
    struct Growth {
        double dStartSeen = 0, dElapsedSeen = 0, dFirst = 0, dLast = 0;
        ULONGLONG nSize = 0;
    };
    static Growth WatchRecording(const std::string& folder, const std::string& name,
                                 const std::vector<std::string>& before, const std::function<bool()>& done,
                                 const std::function<void(const Growth&)>& each, DWORD dwMs) {
        Growth g;
        g.dStartSeen = kavtest::NowMs();
        WaitFor([&] {
            if (g.dElapsedSeen == 0 && LogHas("event elapsed \"" + name + "\"")) g.dElapsedSeen = kavtest::NowMs();
            for (const std::string& file : NewFiles(folder, before)) {
                if (file.compare(0, name.size(), name) != 0) continue;
                WIN32_FILE_ATTRIBUTE_DATA fa = {};
                GetFileAttributesExA((folder + file).c_str(), GetFileExInfoStandard, &fa);
                const ULONGLONG nSize = ((ULONGLONG)fa.nFileSizeHigh << 32) | fa.nFileSizeLow;
                if (nSize != g.nSize) {
                    if (g.nSize == 0) g.dFirst = kavtest::NowMs();
                    g.dLast = kavtest::NowMs();
                    g.nSize = nSize;
                }
            }
            each(g);
            return done();
        }, dwMs);
        return g;
    }
    // The manifest line check_recordings.py reads: the file, the seconds
    // asked for, those it grew and when it stopped after the end event.
    static void AddToManifest(const std::string& file, int nLength, const Growth& g) {
        const double dSeconds = (g.dLast - g.dFirst) / 1000, dEndDelta = (g.dLast - g.dElapsedSeen) / 1000;
        std::cout << file << " grew for " << dSeconds << " s, from " << (g.dFirst - g.dStartSeen) / 1000
                  << " s after the start event to " << dEndDelta << " s after the end event\n";
        std::ofstream(s_strOut + "manifest.txt", std::ios::app)
            << "rec\\" << file << " " << nLength << " " << dSeconds << " " << dEndDelta << "\n";
    }
    static bool Recording() {
        HWND hSnapshot = GetDlgItem(GetDlgItem(s_hMain, 106), 4085);
        return hSnapshot != NULL && !IsWindowEnabled(hSnapshot);
    }
    static void CloseDialog() {
        ClickButton(Dialog(), kClose);
        WaitFor([&] { return Dialog() == NULL || !IsWindowVisible(Dialog()); }, 10000);
    }
    static size_t Count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
        return n;
    }

    static CProgramCopy* s_pCopy;
    static HWND s_hMain;
    static std::string s_strOut, s_strLog, s_strShutdownLog;
};

CProgramCopy* ScheduleE2e::s_pCopy = NULL;
HWND ScheduleE2e::s_hMain = NULL;
std::string ScheduleE2e::s_strOut, ScheduleE2e::s_strLog, ScheduleE2e::s_strShutdownLog;

TEST_F(ScheduleE2e, TheLeftBarOpensTheListWithItsOwnButtons) {
    OpenListPage();
    HWND hDlg = Dialog();
    EXPECT_EQ("添加", Text(GetDlgItem(hDlg, kOk)));
    EXPECT_EQ("修改", Text(GetDlgItem(hDlg, kDiscard)));
    EXPECT_EQ("删除", Text(GetDlgItem(hDlg, kApply)));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(hDlg, kClose)) && IsWindowEnabled(GetDlgItem(hDlg, kClose)));
    EXPECT_EQ(0, RowCount());
    EXPECT_TRUE(LogHas("StartTrigger 1")) << Log();
    kavtest::TakeScreenshot("schedule_list_page");
}

TEST_F(ScheduleE2e, AnItemFiledOnTheItemPageIsListed) {
    HWND hPage = BeginAdd();
    ASSERT_TRUE(hPage != NULL);
    EXPECT_EQ("Name0", Text(GetDlgItem(hPage, kName)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Dialog(), kOk)));
    Item item;
    item.name = "Rec.A:";  // filed as "RecA"
    item.start = Time(2026, 3, 2, 9, 30, 0);
    item.nLength = 5400;
    item.nChannel = 1;
    FillItemPage(hPage, item);
    kavtest::TakeScreenshot("schedule_item_page");
    ConfirmItemPage(hPage);
    ASSERT_TRUE(BackOnList());
    ASSERT_EQ(1, RowCount());
    const char* const c_cells[10] = {"RecA", "", "2026-3-2 9:30:0", "5400", "TV", "Chl-01", "DVD", "是", "否",
                                     nullptr};
    for (int c = 0; c < 9; ++c) EXPECT_EQ(c_cells[c], Cell(0, c)) << c;
    EXPECT_EQ(s_strOut + "rec", Cell(0, 9));
    EXPECT_TRUE(LogHas("InsertItem 1 \"RecA\" -> 1")) << Log();
    // The list page's buttons are back.
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Dialog(), kOk)));
}

TEST_F(ScheduleE2e, ConflictsAskAndARefusalFilesNothing) {
    ASSERT_EQ(1, RowCount());
    const struct {
        const char* pszName;
        SYSTEMTIME start;
        int nLength;
        const char* pszQuestion;
    } c_cases[] = {
        {"Over", Time(2026, 3, 2, 9, 0, 0), 3600, "本记录点与第1 条记录发生时间重叠,你真的需要添加吗？"},
        {"Inside", Time(2026, 3, 2, 9, 40, 0), 600, "本记录点与第1 条记录发生时间包含,你真的需要添加吗？"},
        {"Past", Time(2026, 3, 1, 9, 0, 0), 60, "录象时间已过期,你真的需要添加吗？"},
    };
    for (const auto& c : c_cases) {
        const size_t nInserts = Count(Log(), "InsertItem");
        HWND hPage = BeginAdd();
        ASSERT_TRUE(hPage != NULL);
        Item item;
        item.name = c.pszName;
        item.start = c.start;
        item.nLength = c.nLength;
        FillItemPage(hPage, item);
        ConfirmItemPage(hPage);
        EXPECT_TRUE(Answer(c.pszQuestion, IDCANCEL)) << c.pszName;
        ASSERT_TRUE(BackOnList());
        EXPECT_EQ(1, RowCount()) << c.pszName;
        EXPECT_EQ(nInserts, Count(Log(), "InsertItem")) << c.pszName;
    }
}

TEST_F(ScheduleE2e, ARecordTheLibraryRefusesIsReportedNotFiled) {
    // A length of zero is no item: the library's code 2.
    const size_t nInserts = Count(Log(), "InsertItem");
    HWND hPage = BeginAdd();
    ASSERT_TRUE(hPage != NULL);
    Item item;
    item.name = "Zero";
    item.start = Time(2026, 3, 3, 9, 0, 0);
    item.nLength = 0;
    FillItemPage(hPage, item);
    ConfirmItemPage(hPage);
    EXPECT_TRUE(Answer("录像未被添加", IDOK));
    ASSERT_TRUE(BackOnList());
    EXPECT_EQ(1, RowCount());
    EXPECT_EQ(nInserts, Count(Log(), "InsertItem"));
}

TEST_F(ScheduleE2e, NamesAreCheckedBeforeFiling) {
    const struct {
        const char* pszName;
        const char* pszMessage;
    } c_cases[] = {{".:*?", "录像文件名称不可为空或含有非法字符"}, {"RecA", "与当前已有的录象文件名重复"}};
    for (const auto& c : c_cases) {
        HWND hPage = BeginAdd();
        ASSERT_TRUE(hPage != NULL);
        Item item;
        item.name = c.pszName;
        item.start = Time(2026, 3, 4, 9, 0, 0);
        item.nLength = 60;
        FillItemPage(hPage, item);
        ConfirmItemPage(hPage);
        EXPECT_TRUE(Answer(c.pszMessage, IDOK)) << c.pszName;
        ASSERT_TRUE(BackOnList());
        EXPECT_EQ(1, RowCount());
    }
}

TEST_F(ScheduleE2e, ModifyLoadsTheRowAndAConflictWithItselfAsksNothing) {
    OpenListPage();
    SelectRow(0);
    kavtest::PumpMessages(200);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Dialog(), kDiscard))) << "selecting a row enables 修改";
    ClickButton(Dialog(), kDiscard);
    HWND hPage = NULL;
    ASSERT_TRUE(WaitFor([&] { return (hPage = ItemPage()) != NULL; }, 10000));
    WaitFor([&] { return Text(GetDlgItem(hPage, kName)) == "RecA"; }, 10000);
    EXPECT_EQ("RecA", Text(GetDlgItem(hPage, kName)));
    const SYSTEMTIME stLength = Picker(hPage, kLength);
    EXPECT_EQ(1, stLength.wHour);
    EXPECT_EQ(30, stLength.wMinute);
    const SYSTEMTIME stStart = Picker(hPage, kTime);
    EXPECT_EQ(9, stStart.wHour);
    EXPECT_EQ(30, stStart.wMinute);
    SetPicker(hPage, kLength, Length(1800));
    ConfirmItemPage(hPage);
    ASSERT_TRUE(BackOnList());
    EXPECT_EQ(0, BoxesWithText("你真的需要修改吗"));
    ASSERT_EQ(1, RowCount());
    EXPECT_EQ("1800", Cell(0, 3));
    EXPECT_TRUE(LogHas("UpdateItem \"RecA\" -> 1")) << Log();
}

TEST_F(ScheduleE2e, DeleteRemovesTheSelectedItemAtOnce) {
    OpenListPage();
    SelectRow(0);
    ClickButton(Dialog(), kApply);
    ASSERT_TRUE(WaitFor([&] { return RowCount() == 0; }, 5000));
    EXPECT_TRUE(WaitForLog("RemoveItem \"RecA\" -> 1", 2000)) << Log();
}

// A one-time item of a channel other than the current one: at the library's
// time the program tunes the channel, records in the item's format, stops
// after the length and removes the item. The file is read back by ffprobe
// afterwards (check_recordings.py: an MPEG program stream whose length is
// the item's within a GOP).
TEST_F(ScheduleE2e, AOneTimeItemTunesRecordsStopsAndGoes) {
    const std::string folder = s_strOut + "rec\\";
    const std::vector<std::string> before = FilesIn(folder);
    SetClock(Time(2026, 3, 6, 9, 0, 0));
    Item item;
    item.name = "Timed";
    item.start = Time(2026, 3, 6, 10, 0, 10);
    item.nLength = 10;
    item.nChannel = 2;
    item.pszFormat = "DVD";
    AddItem(item);
    ASSERT_NE(-1, FindRow("Timed"));
    EXPECT_TRUE(PictureShows(s_pCopy->FramePath(), "Tuner", c_channelKHz[0] * 1000, "Tuner", c_channelKHz[2] * 1000))
        << "channel 0 before the item";
    SetClock(Time(2026, 3, 6, 10, 0, 7));
    ASSERT_TRUE(WaitForLog("event start \"Timed\"", 20000)) << Log();
    // How long the recording runs, and whether the picture shows the item's
    // channel meanwhile.
    bool bTuned = false;
    const Growth g = WatchRecording(
        folder, "Timed", before, [&] { return LogHas("event expired \"Timed\""); },
        [&](const Growth& now) {
            if (bTuned || now.nSize == 0) return;
            bTuned = PictureShows(s_pCopy->FramePath(), "Tuner", c_channelKHz[2] * 1000, "Tuner", c_channelKHz[0] * 1000);
            if (bTuned) kavtest::TakeScreenshot("schedule_timed_recording");
        },
        30000);
    EXPECT_TRUE(bTuned) << "the item's channel is tuned";
    ASSERT_TRUE(LogHas("event expired \"Timed\"")) << Log();
    EXPECT_TRUE(WaitForLog("RemoveItem \"Timed\" -> 1", 5000)) << Log();
    // Tuning the item's channel (the channel page follows it) stores no TV
    // standard: none was chosen, and one stored reaches the card at the next
    // start.
    char szMode[16] = "";
    GetPrivateProfileStringA("TVSet", "Mode", "(none)", szMode, sizeof(szMode), s_pCopy->SettingsPath().c_str());
    EXPECT_STREQ("(none)", szMode);
    OpenListPage();
    EXPECT_EQ(-1, FindRow("Timed"));
    kavtest::PumpMessages(1000);
    const std::vector<std::string> made = NewFiles(folder, before);
    ASSERT_EQ(1u, made.size());
    EXPECT_EQ(0u, made[0].find("Timed")) << made[0];
    EXPECT_EQ(made[0].size() - 4, made[0].rfind(".mpg")) << made[0];
    EXPECT_GT(g.dFirst, g.dStartSeen) << "nothing is recorded before the item's time";
    AddToManifest(made[0], 10, g);
}

// The item that records deleted from the list: its row goes at once,
// without a question, and the library forgets it; the recording in progress
// goes on into its file (nothing stops or crashes), and the user's stop ends
// it with the file kept.
TEST_F(ScheduleE2e, DeletingTheItemThatRecordsKeepsTheRecording) {
    const std::string folder = s_strOut + "rec\\";
    const std::vector<std::string> before = FilesIn(folder);
    SetClock(Time(2026, 3, 9, 9, 0, 0));
    Item item;
    item.name = "Running";
    item.start = Time(2026, 3, 9, 10, 0, 10);
    item.nLength = 600;
    item.nChannel = 1;
    item.pszFormat = "DVD";
    AddItem(item);
    SetClock(Time(2026, 3, 9, 10, 0, 8));
    ASSERT_TRUE(WaitForLog("event start \"Running\"", 20000)) << Log();
    std::string file;
    auto Size = [&]() -> ULONGLONG { return file.empty() ? 0 : kavtest::FileSize(folder + file); };
    ASSERT_TRUE(WaitFor(
        [&] {
            for (const std::string& name : FilesIn(folder))
                if (name.compare(0, 7, "Running") == 0 && std::find(before.begin(), before.end(), name) == before.end())
                    file = name;
            return Size() > 100000;
        },
        30000))
        << "the item records";
    OpenListPage();
    const int nRow = FindRow("Running");
    ASSERT_NE(-1, nRow);
    SelectRow(nRow);
    ClickButton(Dialog(), kApply);  // 删除
    EXPECT_TRUE(WaitFor([&] { return FindRow("Running") == -1; }, 5000)) << "the row goes at once";
    EXPECT_TRUE(WaitForLog("RemoveItem \"Running\" -> 1", 5000)) << Log();
    kavtest::PumpMessages(300);
    EXPECT_EQ(0, BoxesWithText("无法被删除") + BoxesWithText("无法删除") + BoxesWithText("确认")) << "no refusal, no question";
    const ULONGLONG nAtDelete = Size();
    EXPECT_TRUE(WaitFor([&] { return Size() > nAtDelete + 100000; }, 20000)) << "the recording goes on";
    ASSERT_EQ((DWORD)WAIT_TIMEOUT, WaitForSingleObject(s_pCopy->Process(), 0)) << "the program runs";
    // The user's stop ends it.
    ClickButton(Dialog(), kClose);
    ASSERT_TRUE(WaitFor([&] { return Dialog() == NULL || !IsWindowVisible(Dialog()); }, 10000));
    HWND hPlaybackBar = GetDlgItem(s_hMain, 106);
    ASSERT_TRUE(ClickControl(GetDlgItem(hPlaybackBar, 1035))) << "stop";
    EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(GetDlgItem(hPlaybackBar, 4085)) != FALSE; }, 20000))
        << "the recording stops";
    EXPECT_GT(Size(), nAtDelete) << file;
    EXPECT_EQ(file.size() - 4, file.rfind(".mpg")) << file;
}

// Items filed into the program's store before it starts (the test opens the
// store itself while the program is not running): a weekday item fires on
// its day only and stays listed across a restart; two items whose source
// does not exist are reported, the second one's event handled by the first
// one's message box; an item whose channel is no longer in the list records
// nothing and goes, without a message.
TEST_F(ScheduleE2e, StoredItemsAcrossARestart) {
    ASSERT_EQ(0, s_pCopy->Close());
    const std::string strStore = s_pCopy->Folder() + "RecordInfo.dat";
    ASSERT_TRUE(Timing_Initialize(strStore.c_str(), SCHEDULE_STORE_CAPACITY));
    const struct {
        const char* pszName;
        const char* pszSource;
        const char* pszChannel;
        UINT nKHz;
        _tagTimingParam timing;
    } c_items[] = {
        {"Monday", "TV", "Chl-02", c_channelKHz[2], {2026, 3, 9, 10, 0, 5, 2, 0, 0x01, 0}},
        {"Tuesday", "TV", "Chl-02", c_channelKHz[2], {2026, 3, 9, 10, 0, 5, 2, 0, 0x02, 0}},
        {"SrcOne", "Composite", "", 0, {2026, 3, 9, 10, 0, 12, 1, 1, 0, 0}},
        {"SrcTwo", "Composite", "", 0, {2026, 3, 9, 10, 0, 15, 1, 1, 0, 0}},
        {"Gone", "TV", "Old", 855250, {2026, 3, 9, 10, 0, 45, 2, 1, 0, 0}},
    };
    for (const auto& c : c_items) {
        _tagExcuteParam b = {};
        b.nSize = SCHEDULE_EXCUTE_SIZE;
        b.nType = SCHEDULE_EXCUTE_TYPE;
        lstrcpynA(b.szName, c.pszName, sizeof(b.szName));
        lstrcpynA(b.szFolder, (s_strOut + "rec").c_str(), sizeof(b.szFolder));
        lstrcpynA(b.szShutdown, "FALSE", sizeof(b.szShutdown));
        lstrcpynA(b.szSource, c.pszSource, sizeof(b.szSource));
        b.nFrequency = c.nKHz;
        lstrcpynA(b.szChannel, c.pszChannel, sizeof(b.szChannel));
        lstrcpynA(b.szFormat, "DVD", sizeof(b.szFormat));
        ASSERT_NE(nullptr, Timing_InsertItem(1, c.timing, &b)) << c.pszName;
    }
    Timing_Uninitialize();

    StartCopy();
    OpenListPage();
    ASSERT_EQ(5, RowCount());
    EXPECT_EQ("Mon", Cell(FindRow("Monday"), 1));
    EXPECT_EQ("Tus", Cell(FindRow("Tuesday"), 1));
    SetClock(Time(2026, 3, 9, 10, 0, 0));  // a Monday
    ASSERT_TRUE(WaitForLog("event elapsed \"Monday\"", 30000)) << Log();
    EXPECT_FALSE(LogHas("event start \"Tuesday\"")) << Log();
    EXPECT_NE(-1, FindRow("Monday")) << "a weekday item stays";

    HWND hFirst = WaitForDialogWithText(s_pCopy->ProcessId(), "Composite视频源不可用，录像失败！", 20000);
    ASSERT_TRUE(hFirst != NULL) << Log();
    ASSERT_TRUE(WaitForLog("event start \"SrcTwo\"", 15000)) << Log();
    EXPECT_TRUE(WaitFor([&] { return BoxesWithText("视频源不可用") == 2; }, 10000))
        << "the second event is handled by the first one's box";
    EXPECT_EQ(-1, FindRow("SrcOne"));
    EXPECT_TRUE(WaitFor([&] { return FindRow("SrcTwo") < 0; }, 5000));
    EXPECT_TRUE(LogHas("RemoveItem \"SrcTwo\" -> 1")) << Log();
    kavtest::TakeScreenshot("schedule_source_missing");
    for (HWND hBox : TopWindows(s_pCopy->ProcessId(), NULL, "#32770"))
        for (HWND hChild = GetWindow(hBox, GW_CHILD); hChild; hChild = GetWindow(hChild, GW_HWNDNEXT))
            if (Text(hChild).find("视频源不可用") != std::string::npos) {
                PostMessageA(hBox, WM_COMMAND, IDOK, 0);
                break;
            }
    EXPECT_TRUE(WaitFor([&] { return BoxesWithText("视频源不可用") == 0; }, 10000));

    ASSERT_TRUE(WaitForLog("event start \"Gone\"", 60000)) << Log();
    EXPECT_TRUE(WaitFor([&] { return FindRow("Gone") < 0; }, 5000));
    EXPECT_TRUE(WaitForLog("RemoveItem \"Gone\" -> 1", 5000)) << Log();
    kavtest::PumpMessages(1000);
    EXPECT_EQ(0, BoxesWithText("Old")) << "no message for the missing channel";
    EXPECT_FALSE(LogHas("CancelItem 0 -> \"Gone\"")) << "the item is not cancelled: " << Log();

    // Another restart: the weekday items are still there.
    ASSERT_EQ(0, s_pCopy->Close());
    StartCopy();
    OpenListPage();
    EXPECT_NE(-1, FindRow("Monday"));
    EXPECT_NE(-1, FindRow("Tuesday"));
    EXPECT_EQ(2, RowCount());
}

// An item asking for the shutdown: the countdown box after the recording;
// Cancel keeps the program; the next one, left alone, switches the machine
// off (here: the log) and then closes the program. The second item starts
// when the first box is answered (the clock is moved on to it): a start
// within the first box's 15 seconds would record inside that box and end
// in a second box over it.
TEST_F(ScheduleE2e, ShutdownAfterATimedRecording) {
    SetClock(Time(2026, 3, 11, 11, 0, 0));
    const struct {
        const char* pszName;
        int nMinute, nSecond;
    } c_items[] = {{"OffOne", 0, 5}, {"OffTwo", 5, 0}};
    for (const auto& c : c_items) {
        Item item;
        item.name = c.pszName;
        item.start = Time(2026, 3, 11, 12, c.nMinute, c.nSecond);
        item.nLength = 2;
        item.bShutdown = true;
        AddItem(item);
    }
    SetClock(Time(2026, 3, 11, 12, 0, 0));
    EXPECT_EQ("是", Cell(FindRow("OffOne"), 8));
    HWND hBox = WaitForDialogWithText(s_pCopy->ProcessId(), "录像完毕，距离自动关机时间还剩：", 30000);
    ASSERT_TRUE(hBox != NULL) << Log();
    PostMessageA(hBox, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(hBox); }, 5000));
    kavtest::PumpMessages(1000);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(s_pCopy->Process(), 0)) << "Cancel keeps the program running";
    EXPECT_EQ("", kavtest::ReadWholeFile(s_strShutdownLog));
    EXPECT_FALSE(LogHas("event start \"OffTwo\"")) << Log();

    // The second item; its box is left to count down.
    SetClock(Time(2026, 3, 11, 12, 4, 55));
    ASSERT_TRUE(WaitForDialogWithText(s_pCopy->ProcessId(), "距离自动关机时间还剩", 40000) != NULL) << Log();
    kavtest::TakeScreenshot("schedule_shutdown_countdown");
    EXPECT_EQ(0, s_pCopy->WaitForExit(40000)) << "the countdown ends in the power-off and the close";
    EXPECT_EQ("ExitWindowsEx 9 0 frame=open\n", kavtest::ReadWholeFile(s_strShutdownLog));
}

// Ctrl+P: the frame closes first, then the machine is switched off.
TEST_F(ScheduleE2e, PowerOffOnRequestClosesTheFrameFirst) {
    DeleteFileA(s_strShutdownLog.c_str());
    PressShortcut(s_hMain, {VK_CONTROL}, 'P');
    EXPECT_TRUE(Answer("当前距离自动关机时间还剩", IDOK, 15000));
    EXPECT_EQ(0, s_pCopy->WaitForExit(30000));
    EXPECT_EQ("ExitWindowsEx 9 0 frame=closed\n", kavtest::ReadWholeFile(s_strShutdownLog));
}

// An item the engine refuses to record (AVI: this copy's file writer takes
// no file) leaves nothing armed: nothing starts later by itself, and the
// next press of the record button records (DVD chosen on the capture bar)
// instead of only cancelling the item.
TEST_F(ScheduleE2e, AFailedTimedStartLeavesTheRecordButtonToTheUser) {
    const std::string folder = s_strOut + "rec\\";
    SetClock(Time(2026, 3, 20, 9, 0, 0));
    Item item;
    item.name = "Refused";
    item.start = Time(2026, 3, 20, 10, 0, 5);
    item.nLength = 40;
    item.pszFormat = "AVI";
    AddItem(item);
    ClickButton(Dialog(), kClose);
    ASSERT_TRUE(WaitFor([&] { return Dialog() == NULL || !IsWindowVisible(Dialog()); }, 10000));
    SetClock(Time(2026, 3, 20, 10, 0, 3));
    ASSERT_TRUE(WaitForLog("event start \"Refused\"", 20000)) << Log();
    kavtest::PumpMessages(3000);  // the refused start is over
    auto newFiles = [&](const std::vector<std::string>& before) {
        std::vector<std::string> made;
        for (const std::string& name : FilesIn(folder))
            if (std::find(before.begin(), before.end(), name) == before.end()) made.push_back(name);
        return made;
    };
    const std::vector<std::string> before = FilesIn(folder);
    HWND hCaptureBar = GetDlgItem(s_hMain, 105), hPlaybackBar = GetDlgItem(s_hMain, 106);
    // The refused start gives the format buttons back once the engine answers.
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(GetDlgItem(hCaptureBar, 4101)) != FALSE; }, 30000))
        << "the format buttons after the refused start";
    ASSERT_TRUE(ClickControl(GetDlgItem(hCaptureBar, 4101))) << "DVD";
    kavtest::PumpMessages(300);
    ASSERT_TRUE(ClickControl(GetDlgItem(hPlaybackBar, 1035))) << "record";
    std::vector<std::string> made;
    EXPECT_TRUE(WaitFor(
        [&] {
            made = newFiles(before);
            return made.size() == 1 && kavtest::FileSize(folder + made[0]) > 100000;
        },
        20000))
        << "the record button records";
    if (!made.empty()) {
        EXPECT_EQ(0u, made[0].find("manualRec")) << made[0];
    }
    kavtest::PumpMessages(600);
    ASSERT_TRUE(ClickControl(GetDlgItem(hPlaybackBar, 1035))) << "stop";
    EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(GetDlgItem(hPlaybackBar, 4085)) != FALSE; }, 20000))
        << "the recording stops";
    EXPECT_TRUE(LogHas("CancelItem 0 -> \"Refused\"")) << "the refused item is not kept running: " << Log();
}

// A store damaged while the program was not running (two whole items, the
// third cut short): the program starts with the two whole items listed and
// says that not all could be read; the damaged file is kept aside as it was;
// an item added afterwards joins the two, read back after a clean exit.
TEST_F(ScheduleE2e, ADamagedStoreKeepsItsWholeItemsAndSaysSo) {
    const char c_szDamaged[] = "定时录像库无法读出全部录像记录";
    ASSERT_EQ(0, s_pCopy->Close());
    const std::string strStore = s_pCopy->Folder() + "RecordInfo.dat", strAside = strStore + ".bad";
    DeleteFileA(strStore.c_str());
    DeleteFileA(strAside.c_str());
    ASSERT_TRUE(Timing_Initialize(strStore.c_str(), SCHEDULE_STORE_CAPACITY));
    const char* const c_names[] = {"Whole1", "Whole2", "Cut"};
    for (int i = 0; i < 3; ++i) {
        _tagExcuteParam b = {};
        b.nSize = SCHEDULE_EXCUTE_SIZE;
        b.nType = SCHEDULE_EXCUTE_TYPE;
        lstrcpynA(b.szName, c_names[i], sizeof(b.szName));
        lstrcpynA(b.szFolder, (s_strOut + "rec").c_str(), sizeof(b.szFolder));
        lstrcpynA(b.szShutdown, "FALSE", sizeof(b.szShutdown));
        lstrcpynA(b.szSource, "TV", sizeof(b.szSource));
        b.nFrequency = c_channelKHz[0];
        lstrcpynA(b.szChannel, "Chl-00", sizeof(b.szChannel));
        lstrcpynA(b.szFormat, "DVD", sizeof(b.szFormat));
        ASSERT_NE(nullptr, Timing_InsertItem(1, {2026, 4, 1 + i, 10, 0, 0, 60, 1, 0, 0}, &b)) << c_names[i];
    }
    Timing_Uninitialize();
    std::string bytes = kavtest::ReadWholeFile(strStore);
    ASSERT_GT(bytes.size(), 100u);
    bytes.resize(bytes.size() - 100);  // the third item's block cut short
    ASSERT_TRUE(kavtest::WriteWholeFile(strStore, bytes));

    StartCopy();
    ASSERT_TRUE(WaitForDialogWithText(s_pCopy->ProcessId(), c_szDamaged, 20000) != NULL) << Log();
    kavtest::TakeScreenshot("schedule_store_damaged");
    EXPECT_TRUE(Answer(c_szDamaged, IDOK));
    EXPECT_EQ(bytes, kavtest::ReadWholeFile(strAside)) << "the damaged file is kept aside as it was";
    OpenListPage();
    ASSERT_EQ(2, RowCount());
    EXPECT_EQ("Whole1", Cell(0, 0));
    EXPECT_EQ("Whole2", Cell(1, 0));
    Item item;
    item.name = "Added";
    item.start = Time(2026, 4, 10, 10, 0, 0);
    item.nLength = 60;
    AddItem(item);
    ASSERT_EQ(3, RowCount());
    ASSERT_EQ(0, s_pCopy->Close());

    ASSERT_TRUE(Timing_Initialize(strStore.c_str(), SCHEDULE_STORE_CAPACITY)) << "the store is whole again";
    std::vector<std::string> names;
    for (void* p = Timing_GetFirstItem(1); p != NULL; p = Timing_GetNextItem(1, p)) {
        _tagExcuteParam b = {};
        Timing_GetItemExcuteParam(p, &b, sizeof(b));
        names.push_back(b.szName);
    }
    Timing_Uninitialize();
    EXPECT_EQ((std::vector<std::string>{"Whole1", "Whole2", "Added"}), names);
    EXPECT_EQ(bytes, kavtest::ReadWholeFile(strAside));

    // A store read whole starts without a word.
    StartCopy();
    OpenListPage();
    EXPECT_EQ(3, RowCount());
    EXPECT_EQ(0, BoxesWithText(c_szDamaged));
}

// Two items that overlap, the second filed on the overlap question, with
// recordings split at a maximum length ([Disk] MaxLength=120, the default
// file's): the one-time item records; the weekday item's start while it
// records is refused (cancelled in the library, no file of its name, still
// listed); the running item ends on time and, a one-time item, leaves the
// list, and nothing records after it (a refused start took the running
// item's state, and its segment timer went on recording into a new file).
TEST_F(ScheduleE2e, AStartRefusedWhileAnItemRecordsLeavesItToEndOnTime) {
    ASSERT_EQ(0, s_pCopy->Close());
    s_pCopy->WriteSettings({{"Disk", "MaxLength", "120"}});
    StartCopy();
    const std::string folder = s_strOut + "rec\\";
    const std::vector<std::string> before = FilesIn(folder);
    SetClock(Time(2026, 5, 4, 9, 0, 0));  // a Monday
    Item once;
    once.name = "OnceA";
    once.start = Time(2026, 5, 4, 10, 0, 10);
    once.nLength = 12;
    AddItem(once);
    Item weekly;
    weekly.name = "WeekB";
    weekly.start = Time(2026, 5, 4, 10, 0, 16);
    weekly.nLength = 12;
    weekly.bOneTime = false;
    weekly.nWeekdays = 0x01;
    HWND hPage = BeginAdd();
    ASSERT_TRUE(hPage != NULL);
    FillItemPage(hPage, weekly);
    ConfirmItemPage(hPage);
    ASSERT_TRUE(Answer("时间重叠,你真的需要添加吗？", IDOK));
    ASSERT_TRUE(BackOnList());
    ASSERT_NE(-1, FindRow("OnceA"));
    ASSERT_NE(-1, FindRow("WeekB"));
    CloseDialog();

    SetClock(Time(2026, 5, 4, 10, 0, 7));
    ASSERT_TRUE(WaitForLog("event start \"OnceA\"", 20000)) << Log();
    const Growth g = WatchRecording(
        folder, "OnceA", before, [&] { return LogHas("event expired \"OnceA\""); }, [](const Growth&) {}, 60000);
    ASSERT_TRUE(LogHas("event expired \"OnceA\"")) << Log();
    EXPECT_TRUE(LogHas("CancelItem 0 -> \"WeekB\"")) << "the refused start is cancelled: " << Log();
    EXPECT_TRUE(WaitFor([&] { return !Recording(); }, 20000)) << "the recording goes on after the item's end";
    EXPECT_TRUE(WaitForLog("RemoveItem \"OnceA\" -> 1", 5000)) << "the one-time item stays: " << Log();
    EXPECT_FALSE(LogHas("RemoveItem \"WeekB\"")) << Log();
    OpenListPage();
    EXPECT_EQ(-1, FindRow("OnceA"));
    EXPECT_NE(-1, FindRow("WeekB")) << "a weekday item stays";
    kavtest::PumpMessages(1000);
    const std::vector<std::string> made = NewFiles(folder, before);
    std::string names;
    for (const std::string& name : made) names += " " + name;
    ASSERT_EQ(1u, made.size()) << "one file, the running item's:" << names;
    EXPECT_EQ(0u, made[0].find("OnceA")) << made[0];
    AddToManifest(made[0], 12, g);

    // The weekday item goes, so that no later day runs it.
    SelectRow(FindRow("WeekB"));
    ClickButton(Dialog(), kApply);
    EXPECT_TRUE(WaitForLog("RemoveItem \"WeekB\" -> 1", 5000)) << Log();
    CloseDialog();
}

// Without a current channel ([TVSet] channel=-1, as at the first start) a
// one-time TV item records on its own channel, which the picture shows.
TEST_F(ScheduleE2e, AnItemRecordsItsChannelWithoutACurrentOne) {
    ASSERT_EQ(0, s_pCopy->Close());
    s_pCopy->WriteSettings({{"TVSet", "channel", "-1"}});
    StartCopy();
    const std::string folder = s_strOut + "rec\\";
    const std::vector<std::string> before = FilesIn(folder);
    SetClock(Time(2026, 5, 5, 9, 0, 0));
    Item item;
    item.name = "NoChannel";
    item.start = Time(2026, 5, 5, 10, 0, 10);
    item.nLength = 10;
    item.nChannel = 2;
    AddItem(item);
    CloseDialog();
    SetClock(Time(2026, 5, 5, 10, 0, 7));
    ASSERT_TRUE(WaitForLog("event start \"NoChannel\"", 20000)) << Log();
    bool bTuned = false;
    const Growth g = WatchRecording(
        folder, "NoChannel", before, [&] { return LogHas("event expired \"NoChannel\""); },
        [&](const Growth& now) {
            if (!bTuned && now.nSize > 0)
                bTuned = PictureShows(s_pCopy->FramePath(), "Tuner", c_channelKHz[2] * 1000, "Tuner", 176250000);
        },
        30000);
    ASSERT_TRUE(LogHas("event expired \"NoChannel\"")) << Log();
    EXPECT_TRUE(bTuned) << "the item's channel is tuned";
    EXPECT_TRUE(WaitForLog("RemoveItem \"NoChannel\" -> 1", 5000)) << Log();
    EXPECT_TRUE(WaitFor([&] { return !Recording(); }, 20000)) << "the recording stops";
    kavtest::PumpMessages(1000);
    const std::vector<std::string> made = NewFiles(folder, before);
    ASSERT_EQ(1u, made.size()) << "the item records";
    EXPECT_EQ(0u, made[0].find("NoChannel")) << made[0];
    AddToManifest(made[0], 10, g);
}


// A card without tuner (the generic SAA7130 card), in a program of its own:
// the item page offers no channel, though the channel file holds channels,
// so an item it files names none.
class ScheduleNoTunerE2e : public ScheduleE2e {
protected:
    static void SetUpTestSuite() {
        ForgetIdleRecord();
        ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"713x_3 TV Card Capture"));
        s_strOut = OutputDir() + "schedule_no_tuner\\";
        CreateDirectoryA(s_strOut.c_str(), NULL);
        s_strLog = s_strOut + "quenlib.log";
        s_strShutdownLog = s_strOut + "shutdown.log";
        DeleteFileA(s_strLog.c_str());
        CStandinSettings("Quenlib").SetString("LogFile", s_strLog);
        SetClock(Time(2026, 3, 2, 8, 0, 0));  // a Monday
        s_pCopy = new CProgramCopy("schedule_no_tuner", false);
        s_pCopy->WriteTvCardSettings("dvd", s_strOut + "rec",
                                     {{"VideoSet", "InputSource", "1"}, {"TVSet", "channel", "0"}});
        s_pCopy->WriteChannelFile({{c_channelKHz[0], 1}, {c_channelKHz[1], 1}, {c_channelKHz[2], 1}});
        StartCopy();
    }
};

TEST_F(ScheduleNoTunerE2e, AnItemOfACardWithoutTunerNamesNoChannel) {
    HWND hPage = BeginAdd();
    ASSERT_TRUE(hPage != NULL);
    EXPECT_EQ(0, (int)SendDlgItemMessageA(hPage, kChannel, CB_GETCOUNT, 0, 0)) << "no channel offered";
    Item item;
    item.name = "NoTuner";
    item.start = Time(2026, 3, 2, 10, 0, 0);
    item.nLength = 600;
    item.pszSource = "SVideo";
    item.nChannel = -1;
    FillItemPage(hPage, item);
    ConfirmItemPage(hPage);
    ASSERT_TRUE(BackOnList());
    ASSERT_EQ(1, RowCount());
    EXPECT_EQ("NoTuner", Cell(0, 0));
    EXPECT_EQ("SVideo", Cell(0, 4));
    EXPECT_EQ("", Cell(0, 5)) << "no channel";
    EXPECT_EQ("DVD", Cell(0, 6));
    CloseDialog();
}

}  // namespace
