// The program's side of the scheduling library's records: the cells of a row
// of the schedule list, the weekday names, the execute block filled from the
// schedule item page's values, and the weekday of a date.
#pragma once

#include "KitFramework.h"
#include "contracts/Quenlib.h"

// Columns of the schedule list (the rows the frame writes and the item page
// reads back).
enum ScheduleColumn {
    SCHEDULE_COL_NAME, SCHEDULE_COL_WEEKDAYS, SCHEDULE_COL_START, SCHEDULE_COL_LENGTH, SCHEDULE_COL_SOURCE,
    SCHEDULE_COL_CHANNEL, SCHEDULE_COL_FORMAT, SCHEDULE_COL_ONE_TIME, SCHEDULE_COL_SHUTDOWN, SCHEDULE_COL_FOLDER,
    SCHEDULE_COLUMN_COUNT
};

// "Mon", "Tus", "Wed", "Thu", "Fri", "Sat", "Sun": the names the list shows.
extern const char* const c_scheduleWeekdayNames[7];
// The source and format names an item carries.
extern const char* const c_scheduleSourceNames[4];   // "SVideo", "Video In", "DV", "TV"
extern const char* const c_scheduleFormatNames[8];   // by TVRecordFormat 0..7

// 0 Monday .. 6 Sunday (Gregorian calendar).
int DayOfWeek(int nYear, int nMonth, int nDay);

// The set bits of the mask, Monday first, as names joined by ","; empty
// without a bit.
CString ScheduleWeekdayCell(int nMask);
// The mask of the names in a weekday cell (unknown names are left out).
int ParseScheduleWeekdayCell(const CString& strCell);
// The ten cells of a list row.
void ScheduleRowCells(const _tagTimingParam& timing, const _tagExcuteParam& excute, CString cells[SCHEDULE_COLUMN_COUNT]);

// The name as an item may carry it: every '.', ',', '\', '/', ':', '*', '?',
// '=', '<', '>' and '|' removed.
CString CleanScheduleName(const CString& strName);

// Copies the text into a fixed field: never past its end, always
// NUL-terminated, the rest of the field zero. FALSE when the text was cut.
BOOL CopyScheduleField(char* pField, size_t nFieldSize, const char* pszText);

// The values of one item as the schedule item page has them.
struct ScheduleItemValues {
    CString strName, strFolder, strSource, strChannel, strFormat;
    BOOL bShutdown = FALSE;
    UINT nFrequency = 0;  // kHz; 0 without a channel
};
// The 420-byte block from the values. FALSE when a text was longer than
// its field (the field then holds its beginning).
BOOL BuildExcuteParam(const ScheduleItemValues& values, _tagExcuteParam& excute);
