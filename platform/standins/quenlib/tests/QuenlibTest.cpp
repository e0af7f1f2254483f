// Quenlib.dll as the program calls it, through its import library. The
// library's clock is set through its setting "Clock"; events are posted to a
// message-only window of the test.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "contracts/Quenlib.h"
#include "ScheduleClock.h"
#include "StandinSettings.h"
#include "TestSupport.h"

namespace {

// One received event: the item handle from wParam and the event code from lParam, kept as they
// came so that tests can compare both.
struct Event {
    void* pItem;
    LPARAM code;
};

// Global because the window procedure has no access to the fixture. It grows only while the test
// pumps messages, and SetUp empties it so that no test sees the events of the one before.
std::vector<Event> g_events;

// Records schedule events in order of arrival and ends their handling with 1; other messages,
// including those sent while the window is created, go to the default procedure.
LRESULT CALLBACK EventWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_SCHEDULE_EVENT) {
        g_events.push_back({reinterpret_cast<void*>(wParam), lParam});
        return 1;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

// Fills the record in field order: date, time of day, length in seconds, one-time flag 1, then a
// weekday mask of 0, which a one-time item does not use.
_tagTimingParam OneTime(int y, int mo, int d, int h, int mi, int s, int nLength) {
    return {y, mo, d, h, mi, s, nLength, 1, 0, 0};
}

// The one-time flag is 0 here, so the mask decides the days. Bit 0 is Monday and bit 6 is Sunday:
// 0x02 is Tuesday, 0x0C is Wednesday with Thursday.
_tagTimingParam Weekly(int nWeekdays, int h, int mi, int s, int nLength) {
    // The date of a weekday item does not matter.
    return {2030, 1, 1, h, mi, s, nLength, 0, nWeekdays, 0};
}

_tagExcuteParam Block(const char* pszName) {
    _tagExcuteParam block;
    // Zeroing first gives the bytes behind the strings a fixed value. Two blocks made from the
    // same name are then equal under memcmp, which the reopening test relies on.
    memset(&block, 0, sizeof(block));
    block.nSize = SCHEDULE_EXCUTE_SIZE;
    block.nType = SCHEDULE_EXCUTE_TYPE;
    lstrcpynA(block.szName, pszName, sizeof(block.szName));
    lstrcpynA(block.szFolder, "C:\\Video", sizeof(block.szFolder));
    lstrcpynA(block.szShutdown, "FALSE", sizeof(block.szShutdown));
    lstrcpynA(block.szSource, "TV", sizeof(block.szSource));
    block.nFrequency = 567250;
    lstrcpynA(block.szChannel, "频道 5", sizeof(block.szChannel));
    lstrcpynA(block.szFormat, "DVD", sizeof(block.szFormat));
    return block;
}

// Gives "" when the library refuses the handle, so a bad handle shows up as a wrong name in a
// comparison instead of reading an unfilled block.
std::string NameOf(void* pItem) {
    _tagExcuteParam block;
    if (!Timing_GetItemExcuteParam(pItem, &block, sizeof(block))) return "";
    return block.szName;
}

class QuenlibTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Settings live in the registry and outlast a process, so a clock or log file left by an
        // earlier run has to go before the library reads them.
        m_settings.DeleteKey();
        m_strFolder = kavtest::MakeTempDir("quenlib");
        m_strStore = m_strFolder + "RecordInfo.dat";
        WNDCLASSA wc = {};
        wc.lpfnWndProc = EventWndProc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = "QuenlibTestEvents";
        // The class stays registered for the life of the process, so from the second test on this
        // call fails. The result is not looked at; the check on the window below covers both
        // cases.
        RegisterClassA(&wc);
        // HWND_MESSAGE makes a window without a screen presence that still receives posted
        // messages, as long as this thread pumps them.
        m_hWnd = CreateWindowA("QuenlibTestEvents", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
        ASSERT_TRUE(m_hWnd != NULL);
        g_events.clear();
    }

    void TearDown() override {
        // The library closes before its registered window is destroyed. This also ends the store
        // of a test that stopped early at a failed ASSERT.
        Timing_Uninitialize();
        DestroyWindow(m_hWnd);
        m_settings.DeleteKey();
    }

    void SetClock(const char* pszTime) { ASSERT_TRUE(SetScheduleClock(pszTime)); }

    // Opens the store and registers the window but leaves the trigger off. Tests that expect
    // events call Timing_StartTrigger themselves, after inserting their items.
    void Open() {
        ASSERT_TRUE(Timing_Initialize(m_strStore.c_str(), SCHEDULE_STORE_CAPACITY));
        Timing_RegisterMsgWnd(m_hWnd);
    }

    // Returns the new handle, or NULL when the library refuses the record. The block is a local,
    // so the tests that read names later also show that the library keeps its own copy.
    void* Insert(const _tagTimingParam& timing, const char* pszName) {
        _tagExcuteParam block = Block(pszName);
        return Timing_InsertItem(SCHEDULE_GROUP_RECORDINGS, timing, &block);
    }

    // Pumps until `count` events have arrived or the time is up.
    void WaitForEvents(size_t count, double dTimeoutMs) {
        // Running out of time is not reported here. The caller has to compare the size of g_events
        // afterwards, which also catches surplus events that came in the same pump. The count is
        // the total since SetUp, not the number of further events.
        double dEnd = kavtest::NowMs() + dTimeoutMs;
        while (g_events.size() < count && kavtest::NowMs() < dEnd) kavtest::PumpMessages(20);
    }

    // Walks group 1 in store order until the library returns NULL; an empty group gives an empty
    // vector.
    std::vector<void*> Items() {
        std::vector<void*> items;
        for (void* p = Timing_GetFirstItem(1); p; p = Timing_GetNextItem(1, p)) items.push_back(p);
        return items;
    }

    // Opens the key from which the library takes its own settings, so a value written here reaches
    // the library without a call to it.
    CStandinSettings m_settings{"Quenlib"};
    std::string m_strFolder, m_strStore;
    HWND m_hWnd = NULL;
};

TEST_F(QuenlibTest, HandlePointsAtTheStoredTimingRecord) {
    Open();
    void* pItem = Insert(OneTime(2031, 5, 6, 7, 8, 9, 5400), "Morning");
    ASSERT_TRUE(pItem != NULL);
    // The program reads the length and the one-time flag through the handle.
    const INT32* pWords = static_cast<const INT32*>(pItem);
    // The record is read as 32-bit words: six for date and time come first, so the length is word
    // 6 and the one-time flag word 7.
    EXPECT_EQ(5400, pWords[6]);
    EXPECT_EQ(1, pWords[7]);
    EXPECT_EQ(2031, pWords[0]);
    _tagTimingParam timing;
    ASSERT_TRUE(Timing_GetItemTimingParam(pItem, timing));
    // The copy handed out must equal the memory behind the handle in all its bytes, not only in
    // the three words checked above.
    EXPECT_EQ(0, memcmp(&timing, pItem, sizeof(timing)));
}

TEST_F(QuenlibTest, StoreSurvivesReopeningInItsOrder) {
    Open();
    // The mask 0x15 is 1 + 4 + 16: Monday, Wednesday and Friday.
    _tagTimingParam once = OneTime(2031, 5, 6, 7, 8, 9, 60), weekly = Weekly(0x15, 20, 0, 0, 1800);
    ASSERT_TRUE(Insert(once, "Once") != NULL);
    ASSERT_TRUE(Insert(weekly, "Weekly") != NULL);
    // A removed item stays in memory until the store closes, so this one checks that saving leaves
    // it out of the file.
    void* pGone = Insert(OneTime(2031, 6, 1, 0, 0, 0, 60), "Gone");
    ASSERT_TRUE(Timing_RemoveItem(pGone));
    Timing_Uninitialize();
    EXPECT_GT(kavtest::FileSize(m_strStore), 0);

    Open();
    std::vector<void*> items = Items();
    ASSERT_EQ(2u, items.size());
    _tagTimingParam t0, t1;
    ASSERT_TRUE(Timing_GetItemTimingParam(items[0], t0));
    ASSERT_TRUE(Timing_GetItemTimingParam(items[1], t1));
    // Comparing bytes works because the timing record consists of ten 32-bit numbers, 40 bytes
    // without padding.
    EXPECT_EQ(0, memcmp(&t0, &once, sizeof(once)));
    EXPECT_EQ(0, memcmp(&t1, &weekly, sizeof(weekly)));
    _tagExcuteParam block, expected = Block("Weekly");
    ASSERT_TRUE(Timing_GetItemExcuteParam(items[1], &block, sizeof(block)));
    EXPECT_EQ(0, memcmp(&block, &expected, sizeof(block)));
    EXPECT_EQ("Once", NameOf(items[0]));
    // A buffer shorter than the block gets nothing; other groups are empty.
    EXPECT_FALSE(Timing_GetItemExcuteParam(items[1], &block, 100));
    EXPECT_TRUE(Timing_GetFirstItem(2) == NULL);
}

// The bytes of a store file as the library writes it.
std::string Word(UINT32 n) { return std::string(reinterpret_cast<const char*>(&n), 4); }

// Builds group, timing record, block size and block. nSize changes only the stated size; the block
// behind it keeps its full length, which is how the cases with a false block size are made.
std::string StoreItem(const char* pszName, int nDay, UINT32 nSize = SCHEDULE_EXCUTE_SIZE) {
    _tagTimingParam timing = OneTime(2031, 3, nDay, 20, 0, 0, 600);
    _tagExcuteParam block = Block(pszName);
    return Word(1) + std::string(reinterpret_cast<const char*>(&timing), sizeof(timing)) + Word(nSize) +
           std::string(reinterpret_cast<const char*>(&block), sizeof(block));
}

// The explicit 8 keeps the string's closing zero out. The header is 12 bytes, so cutting it to 10
// leaves the mark and half of the count.
std::string StoreHeader(UINT32 nCount) { return std::string("QUENLIB1", 8) + Word(nCount); }

// A store file that is not read whole gives every whole item it holds; the
// file is kept aside byte for byte under "<store>.bad", and the items are
// stored again, so that changes and the next opening keep them.
struct DamagedStoreCase {
    const char* pszWhat;
    // A std::string with its own length, since the contents hold zero bytes.
    std::string bytes;
    std::vector<std::string> names;  // the items read
};

TEST_F(QuenlibTest, DamagedStoresKeepTheirWholeItemsAndTheFileAside) {
    const std::string one = StoreItem("One", 1), two = StoreItem("Two", 2), three = StoreItem("Three", 3);
    const std::vector<std::string> both = {"One", "Two"};
    // The garbage case passes its length, 18, because of the zero inside: 15 letters and spaces,
    // then three bytes. In an item the block starts at byte 48 (4 + 40 + 4), so a cut at 200
    // leaves 152 bytes of the block, while a cut at 6 leaves the group and two bytes of the timing
    // record.
    const DamagedStoreCase cases[] = {
        {"garbage", std::string("not a timetable\0\x01\xff", 18), {}},
        {"empty file", "", {}},
        {"header cut short", StoreHeader(2).substr(0, 10), {}},
        {"third item cut in its block", StoreHeader(3) + one + two + three.substr(0, 200), both},
        {"third item cut in its timing record", StoreHeader(3) + one + two + three.substr(0, 6), both},
        {"huge count", StoreHeader(0xFFFFFFFFu) + one + two, both},
        {"huge block", StoreHeader(3) + one + two + StoreItem("Three", 3, 0xFFFFFFF0u), both},
        {"block of three bytes", StoreHeader(3) + one + two + StoreItem("Three", 3, 3), both},
        {"count too small", StoreHeader(1) + one + two, both},
        {"bytes after the last item", StoreHeader(2) + one + two + "xy", both},
    };
    for (const DamagedStoreCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        // All cases share one folder. With the previous ".bad" still there, this file would be put
        // aside as ".bad2" and the checks below would read the wrong one.
        DeleteFileA((m_strStore + ".bad").c_str());
        ASSERT_TRUE(kavtest::WriteWholeFile(m_strStore, c.bytes));
        m_settings.SetString("LogFile", m_strFolder + "quenlib.log");
        // The log is only ever appended to, so the line of the previous case would otherwise
        // satisfy the search below.
        DeleteFileA((m_strFolder + "quenlib.log").c_str());
        // FALSE reports that the file was not read whole; the store is open all the same, and the
        // items are listed right after it.
        EXPECT_FALSE(Timing_Initialize(m_strStore.c_str(), SCHEDULE_STORE_CAPACITY));
        std::vector<std::string> names;
        for (void* p : Items()) names.push_back(NameOf(p));
        EXPECT_EQ(c.names, names);
        EXPECT_EQ(c.bytes, kavtest::ReadWholeFile(m_strStore + ".bad")) << "the damaged file is kept as it was";
        EXPECT_NE(std::string::npos,
                  kavtest::ReadWholeFile(m_strFolder + "quenlib.log").find("-> 0, kept aside as " + m_strStore + ".bad"))
            << kavtest::ReadWholeFile(m_strFolder + "quenlib.log");
        // Without the value the library logs nothing more, so the rest of this pass leaves the log
        // alone.
        m_settings.Delete("LogFile");

        // A new item joins them, and the store opens whole afterwards.
        ASSERT_TRUE(Insert(OneTime(2031, 4, 1, 8, 0, 0, 60), "New") != NULL);
        Timing_Uninitialize();
        // TRUE this time, because the file now at the path is the one the library wrote anew with
        // the whole items and the added one.
        ASSERT_TRUE(Timing_Initialize(m_strStore.c_str(), SCHEDULE_STORE_CAPACITY));
        names.clear();
        for (void* p : Items()) names.push_back(NameOf(p));
        std::vector<std::string> expected = c.names;
        expected.push_back("New");
        EXPECT_EQ(expected, names);
        // The second opening found nothing damaged, so the file kept aside must still have its
        // first contents.
        EXPECT_EQ(c.bytes, kavtest::ReadWholeFile(m_strStore + ".bad"));
        Timing_Uninitialize();
        DeleteFileA(m_strStore.c_str());
    }
}

TEST_F(QuenlibTest, AFileKeptAsideBeforeIsNeverWrittenOver) {
    // The second file states two items but holds one. It counts as damaged, yet yields "Kept", and
    // its contents differ from the first so that a mix-up of the two would show.
    const std::string first = "first damaged store", second = StoreHeader(2) + StoreItem("Kept", 1);
    ASSERT_TRUE(kavtest::WriteWholeFile(m_strStore, first));
    EXPECT_FALSE(Timing_Initialize(m_strStore.c_str(), SCHEDULE_STORE_CAPACITY));
    Timing_Uninitialize();
    // Replaces the store the library wrote after the first opening with another damaged one, while
    // ".bad" is already taken.
    ASSERT_TRUE(kavtest::WriteWholeFile(m_strStore, second));
    EXPECT_FALSE(Timing_Initialize(m_strStore.c_str(), SCHEDULE_STORE_CAPACITY));
    EXPECT_EQ(1u, Items().size());
    EXPECT_EQ(first, kavtest::ReadWholeFile(m_strStore + ".bad"));
    EXPECT_EQ(second, kavtest::ReadWholeFile(m_strStore + ".bad2"));
}

// While another program holds the file (no sharing), it can be neither read
// nor renamed: the store opens empty and refuses every change, so the file
// is never written over.
TEST_F(QuenlibTest, ADamagedFileThatCannotBeKeptAsideIsLeftAlone) {
    const std::string bytes = StoreHeader(1) + StoreItem("Held", 1);
    ASSERT_TRUE(kavtest::WriteWholeFile(m_strStore, bytes));
    // Share mode 0 refuses other opens of the file, for reading as well as for the delete access
    // that a rename needs.
    HANDLE hHeld = CreateFileA(m_strStore.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, hHeld);
    EXPECT_FALSE(Timing_Initialize(m_strStore.c_str(), SCHEDULE_STORE_CAPACITY));
    EXPECT_TRUE(Items().empty());
    EXPECT_TRUE(Insert(OneTime(2031, 4, 1, 8, 0, 0, 60), "Refused") == NULL);
    CloseHandle(hHeld);
    // Refused again although the file is free by now: the decision made at opening holds until the
    // store is opened anew.
    EXPECT_TRUE(Insert(OneTime(2031, 4, 1, 8, 0, 0, 60), "Refused") == NULL);
    EXPECT_EQ(bytes, kavtest::ReadWholeFile(m_strStore));
    EXPECT_FALSE(kavtest::FileExists(m_strStore + ".bad"));
    // A missing file is an empty store; a store read whole opens TRUE.
    Timing_Uninitialize();
    EXPECT_TRUE(Timing_Initialize(m_strStore.c_str(), SCHEDULE_STORE_CAPACITY));
    // The file was whole all along and only out of reach, so a fresh opening finds its one item.
    EXPECT_EQ(1u, Items().size());
    // Opening another path without closing first replaces the store: the item of the first file
    // must not appear in the second.
    EXPECT_TRUE(Timing_Initialize((m_strFolder + "none.dat").c_str(), SCHEDULE_STORE_CAPACITY));
    EXPECT_TRUE(Items().empty());
}

TEST_F(QuenlibTest, InvalidRecordsAreRefused) {
    Open();
    // 2031 is not a leap year, so its February ends on the 28th.
    EXPECT_TRUE(Insert(OneTime(2031, 2, 29, 0, 0, 0, 60), "NoSuchDay") == NULL);
    EXPECT_TRUE(Insert(Weekly(0, 1, 0, 0, 60), "NoDay") == NULL);
    _tagExcuteParam huge = Block("Huge");
    huge.nSize = 600;  // above the capacity the store was opened with
    EXPECT_TRUE(Timing_InsertItem(1, OneTime(2031, 1, 1, 0, 0, 0, 60), &huge) == NULL);
    // A refused insert must leave nothing behind, not even an item without a block.
    EXPECT_TRUE(Items().empty());
}

TEST_F(QuenlibTest, ConflictCodes) {
    // Set before the checks because they depend on the present time: a one-time start at 09:00 is
    // past at 10:00. The weekday cases also need a known date, Monday the 7th, which makes Tuesday
    // the 8th.
    SetClock("2030-01-07 10:00:00");  // a Monday
    Open();
    void* pNoon = Insert(OneTime(2030, 1, 7, 12, 0, 0, 3600), "Noon");
    void* pTuesday = Insert(Weekly(0x02, 20, 0, 0, 1800), "Tuesday");
    ASSERT_TRUE(pNoon && pTuesday);
    // A run covers its start but not its end: 11:30 plus 1800 seconds ends at 12:00 and is free,
    // while 3600 seconds reach 12:30 and overlap. Contained means the new timing lies within the
    // existing one, so 11:00 to 14:00 around noon is only an overlap. Runs may cross midnight:
    // Monday 23:00 plus 22 hours ends on Tuesday at 21:00, past the 20:00 item. 86400 seconds is
    // the longest length, so 86401 is refused.
    struct Case {
        const char* pszWhat;
        _tagTimingParam timing;
        long nCode;
        void* pConflict;
    } cases[] = {
        {"started an hour ago", OneTime(2030, 1, 7, 9, 0, 0, 60), SCHEDULE_PAST, NULL},
        {"free before noon", OneTime(2030, 1, 7, 11, 0, 0, 1800), SCHEDULE_FREE, NULL},
        {"ends where noon starts", OneTime(2030, 1, 7, 11, 30, 0, 1800), SCHEDULE_FREE, NULL},
        {"within noon", OneTime(2030, 1, 7, 12, 30, 0, 600), SCHEDULE_CONTAINED, pNoon},
        {"into noon", OneTime(2030, 1, 7, 11, 30, 0, 3600), SCHEDULE_OVERLAP, pNoon},
        {"around noon", OneTime(2030, 1, 7, 11, 0, 0, 3 * 3600), SCHEDULE_OVERLAP, pNoon},
        {"within Tuesday's run", OneTime(2030, 1, 8, 20, 10, 0, 60), SCHEDULE_CONTAINED, pTuesday},
        {"Wednesday evening", OneTime(2030, 1, 9, 20, 10, 0, 60), SCHEDULE_FREE, NULL},
        {"Mondays in noon", Weekly(0x01, 12, 15, 0, 60), SCHEDULE_CONTAINED, pNoon},
        {"Mondays after noon", Weekly(0x01, 13, 0, 0, 60), SCHEDULE_FREE, NULL},
        {"Wednesdays and Thursdays", Weekly(0x0C, 20, 0, 0, 60), SCHEDULE_FREE, NULL},
        {"into Tuesday's run", Weekly(0x02, 19, 50, 0, 1200), SCHEDULE_OVERLAP, pTuesday},
        {"Monday night into Tuesday", Weekly(0x01, 23, 0, 0, 22 * 3600), SCHEDULE_OVERLAP, pTuesday},
        {"month 13", OneTime(2030, 13, 1, 0, 0, 0, 60), SCHEDULE_REFUSED, NULL},
        {"no length", OneTime(2030, 2, 1, 0, 0, 0, 0), SCHEDULE_REFUSED, NULL},
        {"no weekday", Weekly(0, 20, 0, 0, 60), SCHEDULE_REFUSED, NULL},
        {"longer than a day", OneTime(2030, 2, 1, 0, 0, 0, 86401), SCHEDULE_REFUSED, NULL},
    };
    for (const Case& c : cases) {
        long nCode = -1;
        void* pConflict = Timing_CheckItem(1, NULL, c.timing, nCode);
        EXPECT_EQ(c.nCode, nCode) << c.pszWhat;
        // The handle is checked too, since a right code with the wrong item would point the
        // program at another recording. Free, past and refused timings name no item.
        EXPECT_EQ(c.pConflict, pConflict) << c.pszWhat;
    }
    // An item is not compared with itself when it is changed.
    long nCode = -1;
    // 12:30 to 13:30 would overlap the stored 12:00 to 13:00, so only leaving out pNoon makes it
    // free.
    _tagTimingParam later = OneTime(2030, 1, 7, 12, 30, 0, 3600);
    EXPECT_TRUE(Timing_CheckItem(1, pNoon, later, nCode) == NULL);
    EXPECT_EQ(SCHEDULE_FREE, nCode);
    // Another group holds none of these.
    EXPECT_TRUE(Timing_CheckItem(2, NULL, later, nCode) == NULL);
    EXPECT_EQ(SCHEDULE_FREE, nCode);
}

TEST_F(QuenlibTest, OneTimeItemStartsElapsesAndExpiresLockedWhileItRuns) {
    // One second before the start, so the test sees the item both before and during its run: start
    // at 10:00:00, end at 10:00:02.
    SetClock("2030-01-07 09:59:59");
    Open();
    void* pItem = Insert(OneTime(2030, 1, 7, 10, 0, 0, 2), "Short");
    // Tomorrow's item is there to show that events go out for the due item alone.
    void* pLater = Insert(OneTime(2030, 1, 8, 10, 0, 0, 2), "Tomorrow");
    ASSERT_TRUE(pItem && pLater);
    ASSERT_TRUE(Timing_StartTrigger(1));
    EXPECT_FALSE(Timing_IsItemLocked(pItem));

    // The library's clock moves on from the set time, so the start is about a second away; the
    // long limit is only for slow machines.
    WaitForEvents(1, 5000);
    ASSERT_EQ(1u, g_events.size());
    EXPECT_EQ(pItem, g_events[0].pItem);
    EXPECT_EQ(SCHEDULE_EVENT_START, g_events[0].code);
    EXPECT_TRUE(Timing_IsItemLocked(pItem));
    // A running item is not changed; the lock ends with its length.
    _tagExcuteParam block = Block("Short");
    // The new time would be valid in itself; the update fails because the item runs.
    EXPECT_FALSE(Timing_UpdateItem(pItem, OneTime(2030, 1, 7, 11, 0, 0, 2), &block));

    // Waits for a total of three: the start already received, then the end of the run and the
    // expiry, in that order.
    WaitForEvents(3, 6000);
    ASSERT_EQ(3u, g_events.size());
    EXPECT_EQ(pItem, g_events[1].pItem);
    EXPECT_EQ(SCHEDULE_EVENT_ELAPSED, g_events[1].code);
    EXPECT_EQ(pItem, g_events[2].pItem);
    EXPECT_EQ(SCHEDULE_EVENT_EXPIRED, g_events[2].code);
    EXPECT_FALSE(Timing_IsItemLocked(pItem));
    // The item stays until the program removes it; tomorrow's is untouched.
    EXPECT_EQ(2u, Items().size());
    // Keeps pumping for a while so that a repeated expiry would be noticed.
    kavtest::PumpMessages(300);
    EXPECT_EQ(3u, g_events.size());
}

TEST_F(QuenlibTest, WeekdayItemRepeatsOnItsDaysOnly) {
    SetClock("2030-01-07 23:59:59");  // Monday night
    Open();
    // The mask 0x42 holds two days that do not follow each other. With a length of one second, the
    // Tuesday run is over at 00:00:01.
    void* pItem = Insert(Weekly(0x02 | 0x40, 0, 0, 0, 1), "Tue+Sun");  // Tuesdays and Sundays at midnight
    ASSERT_TRUE(pItem != NULL);
    ASSERT_TRUE(Timing_StartTrigger(1));
    WaitForEvents(2, 6000);
    ASSERT_EQ(2u, g_events.size());
    EXPECT_EQ(SCHEDULE_EVENT_START, g_events[0].code);
    EXPECT_EQ(SCHEDULE_EVENT_ELAPSED, g_events[1].code);

    // Wednesday midnight: nothing; the item is never expired.
    SetClock("2030-01-09 00:00:00");
    // Nothing is awaited here, so the test pumps for a fixed time and then checks that the total
    // has not moved.
    kavtest::PumpMessages(500);
    EXPECT_EQ(2u, g_events.size());

    // Sunday 2030-01-13 at midnight.
    SetClock("2030-01-13 00:00:00");
    // Four in total, which means a second pair for the same item. The clock jumped over several
    // days, and no events for the days between may appear.
    WaitForEvents(4, 6000);
    ASSERT_EQ(4u, g_events.size());
    EXPECT_EQ(pItem, g_events[2].pItem);
    EXPECT_EQ(SCHEDULE_EVENT_START, g_events[2].code);
    EXPECT_EQ(SCHEDULE_EVENT_ELAPSED, g_events[3].code);
    EXPECT_EQ(1u, Items().size());
}

TEST_F(QuenlibTest, CancelledItemSendsNoElapsedAndMissedItemOnlyExpires) {
    SetClock("2030-01-07 09:59:59");
    Open();
    // This run lasted from 08:00:00 to 08:01:00 and was over before the trigger started, so it
    // gets its expiry without a start.
    void* pMissed = Insert(OneTime(2030, 1, 7, 8, 0, 0, 60), "Missed");
    void* pItem = Insert(OneTime(2030, 1, 7, 10, 0, 0, 2), "Cancelled");
    ASSERT_TRUE(pMissed && pItem);
    // Group 0 stands for items of all groups; with nothing running the call reports FALSE.
    EXPECT_FALSE(Timing_CancelItem(0));  // nothing runs
    ASSERT_TRUE(Timing_StartTrigger(1));

    WaitForEvents(2, 5000);
    ASSERT_EQ(2u, g_events.size());
    EXPECT_EQ(pMissed, g_events[0].pItem);
    EXPECT_EQ(SCHEDULE_EVENT_EXPIRED, g_events[0].code);
    EXPECT_EQ(pItem, g_events[1].pItem);
    EXPECT_EQ(SCHEDULE_EVENT_START, g_events[1].code);

    EXPECT_TRUE(Timing_CancelItem(0));
    EXPECT_FALSE(Timing_IsItemLocked(pItem));
    // The first cancel ended the only run, so a second one finds nothing to end.
    EXPECT_FALSE(Timing_CancelItem(0));
    WaitForEvents(3, 5000);
    ASSERT_EQ(3u, g_events.size());
    EXPECT_EQ(pItem, g_events[2].pItem);
    // The expiry follows the start directly: a cancelled run drops its elapsed event, but a
    // one-time item still expires.
    EXPECT_EQ(SCHEDULE_EVENT_EXPIRED, g_events[2].code);
}

TEST_F(QuenlibTest, RunningItemCanBeRemovedAndItsHandleIsThenUnknown) {
    SetClock("2030-01-07 09:59:59");
    Open();
    void* pItem = Insert(OneTime(2030, 1, 7, 10, 0, 0, 60), "Removed");
    void* pOther = Insert(OneTime(2030, 1, 9, 10, 0, 0, 60), "Other");
    ASSERT_TRUE(Timing_StartTrigger(1));
    WaitForEvents(1, 5000);
    ASSERT_EQ(1u, g_events.size());
    EXPECT_TRUE(Timing_IsItemLocked(pItem));

    // Unlike an update, a removal is allowed while the item runs.
    EXPECT_TRUE(Timing_RemoveItem(pItem));
    _tagTimingParam timing;
    EXPECT_FALSE(Timing_GetItemTimingParam(pItem, timing));
    EXPECT_FALSE(Timing_IsItemLocked(pItem));
    EXPECT_FALSE(Timing_RemoveItem(pItem));
    // Continuing from a removed item ends the walk instead of starting over or going on to pOther,
    // so a loop that removes items has to fetch the next handle first.
    EXPECT_TRUE(Timing_GetNextItem(1, pItem) == NULL);
    EXPECT_EQ(std::vector<void*>{pOther}, Items());
    // Its run ends without events; the handle is never reused for a new item.
    void* pNew = Insert(OneTime(2030, 1, 10, 10, 0, 0, 60), "New");
    // The removed record stays allocated until the store closes, so its address cannot be given
    // out again.
    EXPECT_NE(pItem, pNew);
    kavtest::PumpMessages(500);
    // Only the start sent before the removal is there; no elapsed or expired event follows for a
    // handle the library no longer knows.
    EXPECT_EQ(1u, g_events.size());
}

TEST_F(QuenlibTest, EventsNeedARegisteredWindowAndAStartedTrigger) {
    SetClock("2030-01-07 09:59:59");
    // Opens the store directly instead of through Open, so that no window is registered yet.
    ASSERT_TRUE(Timing_Initialize(m_strStore.c_str(), SCHEDULE_STORE_CAPACITY));
    Insert(OneTime(2030, 1, 7, 10, 0, 0, 3), "Late");
    // 1100 ms carry the clock from 09:59:59 past the start at 10:00:00, with the run still going
    // until 10:00:03.
    kavtest::PumpMessages(1100);  // trigger not started: nothing fires
    Timing_RegisterMsgWnd(m_hWnd);
    EXPECT_TRUE(g_events.empty());
    ASSERT_TRUE(Timing_StartTrigger(1));
    // The start, the end of the run and the expiry all arrive, though the trigger came on after
    // the start time.
    WaitForEvents(3, 6000);
    ASSERT_EQ(3u, g_events.size());  // started late: the run still counts
    EXPECT_EQ(SCHEDULE_EVENT_START, g_events[0].code);
}

}  // namespace
