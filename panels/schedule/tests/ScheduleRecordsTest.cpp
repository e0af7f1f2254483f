// The program's side of the scheduling library in this process: the list
// cells, the weekday of a date against the system's calendar, the name
// cleaning, the execute block byte for byte (bounded fields), and the
// library reached through the program's own entries (Quenlib.dll loaded by
// name from the search path).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "contracts/Quenlib.h"
#include "ScheduleRecords.h"
#include "TestSupport.h"

namespace {

TEST(ScheduleRecords, DayOfWeekFollowsTheCalendar) {
    // The result counts from Monday as 0 to Sunday as 6, so a Tuesday gives 1.
    EXPECT_EQ(1, DayOfWeek(2005, 6, 14));  // a Tuesday
    // Every day of 1999-2031 against the system's weekday (0 Sunday there).
    SYSTEMTIME st = {};
    st.wYear = 1999;
    st.wMonth = 1;
    st.wDay = 1;
    FILETIME ft;
    ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
    // The two halves of the FILETIME go into one 64-bit number so that adding a day carries from
    // the low half into the high one.
    ULARGE_INTEGER t;
    t.LowPart = ft.dwLowDateTime;
    t.HighPart = ft.dwHighDateTime;
    // FILETIME counts units of 100 nanoseconds: 24 * 60 * 60 seconds times 10,000,000 gives this
    // step of one day.
    const ULONGLONG c_day = 864000000000ULL;
    // 33 * 366 is 12078 steps, while 1999-2031 has 12053 days, so the walk covers the whole range
    // and runs on into January 2032.
    for (int n = 0; n < 33 * 366; ++n, t.QuadPart += c_day) {
        ft.dwLowDateTime = t.LowPart;
        ft.dwHighDateTime = t.HighPart;
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &st));
        // Shifts the system's numbering to the one under test: Sunday 0 becomes 6, Monday 1
        // becomes 0, Tuesday 2 becomes 1.
        ASSERT_EQ((st.wDayOfWeek + 6) % 7, DayOfWeek(st.wYear, st.wMonth, st.wDay))
            << st.wYear << "-" << st.wMonth << "-" << st.wDay;
    }
}

TEST(ScheduleRecords, WeekdayCells) {
    // Bit 0 is Monday and bit 6 Sunday. 0x15 is 1 + 4 + 16, hence Mon, Wed and Fri; 0x60 is 32 +
    // 64, hence Sat and Sun.
    const struct {
        int nMask;
        const char* pszCell;
    } c_cases[] = {{0, ""}, {1, "Mon"}, {2, "Tus"}, {0x15, "Mon,Wed,Fri"}, {0x60, "Sat,Sun"},
                   {0x7F, "Mon,Tus,Wed,Thu,Fri,Sat,Sun"}};
    for (const auto& c : c_cases) {
        // Each mask goes to text and back, so the writer and the parser must keep the same
        // spellings, "Tus" included.
        EXPECT_STREQ(c.pszCell, (LPCSTR)ScheduleWeekdayCell(c.nMask)) << c.nMask;
        EXPECT_EQ(c.nMask, ParseScheduleWeekdayCell(c.pszCell)) << c.pszCell;
    }
    // "Tue" and "xyz" add no bit and don't stop the parsing: Mon (1) and Sat (0x20) remain, giving
    // 0x21.
    EXPECT_EQ(0x21, ParseScheduleWeekdayCell("Mon,Tue,Sat,xyz"));  // only the list's own names
}

TEST(ScheduleRecords, RowCells) {
    _tagTimingParam timing = {2026, 3, 2, 9, 5, 7, 5400, 1, 0, 0};
    ScheduleItemValues values;
    values.strName = "News";
    values.strFolder = "C:\\Video";
    values.strSource = "TV";
    values.strChannel = "频道 5";
    values.strFormat = "DVD";
    values.bShutdown = TRUE;
    // The frequency has no column of its own; none of the cells expected below shows it.
    values.nFrequency = 567250;
    _tagExcuteParam excute;
    ASSERT_TRUE(BuildExcuteParam(values, excute));
    CString cells[SCHEDULE_COLUMN_COUNT];
    ScheduleRowCells(timing, excute, cells);
    const char* const c_expected[SCHEDULE_COLUMN_COUNT] = {"News", "", "2026-3-2 9:5:7", "5400", "TV",
                                                          "频道 5", "DVD", "是", "是", "C:\\Video"};
    for (int i = 0; i < SCHEDULE_COLUMN_COUNT; ++i) EXPECT_STREQ(c_expected[i], (LPCSTR)cells[i]) << i;
    timing.bOneTime = 0;
    // 0x41 is bit 0 plus bit 6, Monday and Sunday.
    timing.nWeekdays = 0x41;
    values.bShutdown = FALSE;
    // The shutdown flag reaches the row through the execute block, so the block must be built
    // again; the timing is passed directly and needs no such step.
    BuildExcuteParam(values, excute);
    ScheduleRowCells(timing, excute, cells);
    EXPECT_STREQ("Mon,Sun", (LPCSTR)cells[SCHEDULE_COL_WEEKDAYS]);
    EXPECT_STREQ("否", (LPCSTR)cells[SCHEDULE_COL_ONE_TIME]);
    EXPECT_STREQ("否", (LPCSTR)cells[SCHEDULE_COL_SHUTDOWN]);
}

TEST(ScheduleRecords, NameCleaning) {
    // Unwanted characters are dropped, not replaced, and the letters around them close up.
    EXPECT_STREQ("News", (LPCSTR)CleanScheduleName("N.e:w,s"));
    EXPECT_STREQ("ab", (LPCSTR)CleanScheduleName("a\\/:*?=<>|b"));
    // A name made only of dropped characters comes back empty, so a caller has to expect that
    // result.
    EXPECT_STREQ("", (LPCSTR)CleanScheduleName(".,:*?"));
    EXPECT_STREQ("新闻 1", (LPCSTR)CleanScheduleName("新闻 1"));
}

TEST(ScheduleRecords, ExcuteBlockLayout) {
    ScheduleItemValues values;
    values.strName = "Name3";
    values.strFolder = "D:\\Rec";
    values.strSource = "Video In";
    values.strFormat = "Mpeg4";
    _tagExcuteParam excute;
    // Filling the block with a non-zero byte first proves that the zeros found below were written
    // by BuildExcuteParam.
    memset(&excute, 0xCC, sizeof(excute));
    ASSERT_TRUE(BuildExcuteParam(values, excute));
    const unsigned char* p = (const unsigned char*)&excute;
    // The block starts with its own size: the last field begins at 404 and ends at 420.
    EXPECT_EQ(420u, *(const UINT32*)p);
    EXPECT_EQ(1u, *(const UINT32*)(p + 4));
    EXPECT_STREQ("Name3", (const char*)p + 8);
    EXPECT_STREQ("D:\\Rec", (const char*)p + 136);
    // Compares all 8 bytes, because a string compare would stop at the first zero and miss the
    // padding after the five letters.
    EXPECT_EQ(0, memcmp(p + 264, "FALSE\0\0\0", 8));
    EXPECT_STREQ("Video In", (const char*)p + 272);
    EXPECT_EQ(0u, *(const UINT32*)(p + 336));
    EXPECT_EQ(0, p[340]);
    EXPECT_STREQ("Mpeg4", (const char*)p + 404);
    // The rest of every field is zero.
    for (int i = 8 + 5; i < 136; ++i) ASSERT_EQ(0, p[i]) << i;
    for (int i = 404 + 5; i < 420; ++i) ASSERT_EQ(0, p[i]) << i;
}

TEST(ScheduleRecords, LongTextsAreCutWithinTheirFields) {
    ScheduleItemValues values;
    values.strName = "Long";
    values.strFolder = CString('F', 300);  // folders reach MAX_PATH
    values.strSource = "TV";
    values.strChannel = CString('C', 100);
    values.strFormat = "DVD";
    values.nFrequency = 567250;
    _tagExcuteParam excute;
    // FALSE reports that a text was cut, yet the block is still filled, as the checks below show.
    EXPECT_FALSE(BuildExcuteParam(values, excute));
    // The folder field runs from offset 136 to 264, 128 bytes: 127 characters and the closing
    // zero.
    EXPECT_EQ(127u, strlen(excute.szFolder));
    EXPECT_EQ(0, excute.szFolder[127]);
    EXPECT_STREQ("FALSE", excute.szShutdown);  // the next field is untouched
    // The same rule for the 64 bytes from 340 to 404: 100 characters become 63 and a zero.
    EXPECT_EQ(63u, strlen(excute.szChannel));
    EXPECT_STREQ("DVD", excute.szFormat);
    EXPECT_EQ(567250u, excute.nFrequency);
}

// The program's entries reach the library on the search path: an item filed
// and read back through them, and its handle pointing at its timing record.
TEST(ScheduleRecords, LibraryThroughTheProgramsEntries) {
    const std::string strStore = kavtest::MakeTempDir("schedule_records") + "\\RecordInfo.dat";
    ASSERT_TRUE(Timing_Initialize(strStore.c_str(), SCHEDULE_STORE_CAPACITY));
    _tagTimingParam timing = {2031, 5, 6, 7, 8, 9, 5400, 1, 0, 0};
    ScheduleItemValues values;
    values.strName = "Entry";
    values.strFolder = "C:\\Video";
    values.strSource = "TV";
    values.strFormat = "DVD";
    _tagExcuteParam excute;
    BuildExcuteParam(values, excute);
    long nCode = -1;
    Timing_CheckItem(SCHEDULE_GROUP_RECORDINGS, NULL, timing, nCode);
    EXPECT_EQ(SCHEDULE_FREE, nCode);
    void* pItem = Timing_InsertItem(SCHEDULE_GROUP_RECORDINGS, timing, &excute);
    ASSERT_NE(nullptr, pItem);
    EXPECT_EQ(pItem, Timing_GetFirstItem(SCHEDULE_GROUP_RECORDINGS));
    // Read as 32-bit integers, the record keeps the order of the initializer above: six date and
    // time values, then the length at index 6 and the one-time flag at 7.
    EXPECT_EQ(5400, ((const INT32*)pItem)[6]);
    EXPECT_EQ(1, ((const INT32*)pItem)[7]);
    _tagExcuteParam back;
    ASSERT_TRUE(Timing_GetItemExcuteParam(pItem, &back, sizeof(back)));
    // The whole block is compared, including the unused tail of each text field.
    EXPECT_EQ(0, memcmp(&excute, &back, sizeof(back)));
    timing.nLength = 0;  // not a valid item
    Timing_CheckItem(SCHEDULE_GROUP_RECORDINGS, NULL, timing, nCode);
    EXPECT_EQ(SCHEDULE_REFUSED, nCode);
    // This was the group's only item, so the next lookup must find nothing.
    EXPECT_TRUE(Timing_RemoveItem(pItem));
    EXPECT_EQ(nullptr, Timing_GetFirstItem(SCHEDULE_GROUP_RECORDINGS));
    Timing_Uninitialize();
}

}  // namespace
