/*
 * Converts between a timed recording's raw records and the texts shown for it. One way,
 * ScheduleRowCells turns a timing record and an execute block into list cells, using
 * ScheduleWeekdayCell for the day mask; ParseScheduleWeekdayCell turns that cell back into a mask.
 * The other way, BuildExcuteParam fills an execute block from page values, putting each text
 * through CopyScheduleField. The functions share only the constant name tables.
 */
#include "ScheduleRecords.h"

#include <string.h>

// The index is the bit number in the weekday mask. Writing and parsing a cell both use this table
// and compare exactly, so "Tus" has to stay the same for both.
const char* const c_scheduleWeekdayNames[7] = {"Mon", "Tus", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const c_scheduleSourceNames[4] = {"SVideo", "Video In", "DV", "TV"};
const char* const c_scheduleFormatNames[8] = {"AVI", "Mpeg1", "Mpeg2", "Mpeg4", "VCD", "SVCD", "DVD", "HIDVD"};

int DayOfWeek(int nYear, int nMonth, int nDay) {
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // at the end of the counted year.
    if (nMonth == 1 || nMonth == 2) {
        nMonth += 12;
        --nYear;
    }
    // For 2026-3-2: 2 + 6 + 2 + 2026 + 506 - 20 + 5 = 2527, which 7 divides evenly, so the result
    // is 0, Monday.
    const int n = nDay + 2 * nMonth + 3 * (nMonth + 1) / 5 + nYear + nYear / 4 - nYear / 100 + nYear / 400;
    return ((n % 7) + 7) % 7;
}

CString ScheduleWeekdayCell(int nMask) {
    CString strCell;
    for (int i = 0; i < 7; ++i) {
        if ((nMask & (1 << i)) == 0) continue;
        if (!strCell.IsEmpty()) strCell += ",";
        strCell += c_scheduleWeekdayNames[i];
    }
    return strCell;
}

int ParseScheduleWeekdayCell(const CString& strCell) {
    int nMask = 0;
    int nStart = 0;
    // With <=, an empty cell still takes one pass, whose empty name matches no weekday; the mask
    // stays 0.
    while (nStart <= strCell.GetLength()) {
        int nComma = strCell.Find(',', nStart);
        if (nComma < 0) nComma = strCell.GetLength();
        const CString strName = strCell.Mid(nStart, nComma - nStart);
        for (int i = 0; i < 7; ++i)
            if (strName == c_scheduleWeekdayNames[i]) nMask |= 1 << i;
        nStart = nComma + 1;
    }
    return nMask;
}

void ScheduleRowCells(const _tagTimingParam& timing, const _tagExcuteParam& excute, CString cells[SCHEDULE_COLUMN_COUNT]) {
    // The block's texts are read within their fields, terminated or not.
    auto field = [](const char* p, size_t n) { return CString(p, (int)strnlen(p, n)); };
    cells[SCHEDULE_COL_NAME] = field(excute.szName, sizeof(excute.szName));
    cells[SCHEDULE_COL_WEEKDAYS] = ScheduleWeekdayCell(timing.nWeekdays);
    cells[SCHEDULE_COL_START].Format("%d-%d-%d %d:%d:%d", timing.nYear, timing.nMonth, timing.nDay, timing.nHour,
                                     timing.nMinute, timing.nSecond);
    cells[SCHEDULE_COL_LENGTH].Format("%d", timing.nLength);
    cells[SCHEDULE_COL_SOURCE] = field(excute.szSource, sizeof(excute.szSource));
    cells[SCHEDULE_COL_CHANNEL] = field(excute.szChannel, sizeof(excute.szChannel));
    cells[SCHEDULE_COL_FORMAT] = field(excute.szFormat, sizeof(excute.szFormat));
    cells[SCHEDULE_COL_ONE_TIME] = timing.bOneTime ? "是" : "否";
    // Compares with the exact text BuildExcuteParam writes; anything else reads as no.
    cells[SCHEDULE_COL_SHUTDOWN] = field(excute.szShutdown, sizeof(excute.szShutdown)) == "TRUE" ? "是" : "否";
    cells[SCHEDULE_COL_FOLDER] = field(excute.szFolder, sizeof(excute.szFolder));
}

CString CleanScheduleName(const CString& strName) {
    CString strClean;
    for (int i = 0; i < strName.GetLength(); ++i) {
        const char c = strName[i];
        // strchr also finds the terminator, so a zero character needs its own test to be kept.
        if (strchr(".,\\/:*?=<>|", c) == NULL || c == 0) strClean += c;
    }
    return strClean;
}

BOOL CopyScheduleField(char* pField, size_t nFieldSize, const char* pszText) {
    memset(pField, 0, nFieldSize);
    if (pszText == NULL || nFieldSize == 0) return TRUE;
    const size_t nLength = strlen(pszText);
    // One byte stays for the NUL: a 10-byte field takes 9 characters of a 12-character text, and
    // the result is FALSE.
    const size_t nCopied = nLength < nFieldSize ? nLength : nFieldSize - 1;
    memcpy(pField, pszText, nCopied);
    return nCopied == nLength;
}

BOOL BuildExcuteParam(const ScheduleItemValues& values, _tagExcuteParam& excute) {
    memset(&excute, 0, sizeof(excute));
    excute.nSize = SCHEDULE_EXCUTE_SIZE;
    excute.nType = SCHEDULE_EXCUTE_TYPE;
    excute.nFrequency = values.nFrequency;
    BOOL bWhole = CopyScheduleField(excute.szName, sizeof(excute.szName), values.strName);
    // &= still makes every copy after one was cut, so the later fields are filled too.
    bWhole &= CopyScheduleField(excute.szFolder, sizeof(excute.szFolder), values.strFolder);
    bWhole &= CopyScheduleField(excute.szShutdown, sizeof(excute.szShutdown), values.bShutdown ? "TRUE" : "FALSE");
    bWhole &= CopyScheduleField(excute.szSource, sizeof(excute.szSource), values.strSource);
    bWhole &= CopyScheduleField(excute.szChannel, sizeof(excute.szChannel), values.strChannel);
    bWhole &= CopyScheduleField(excute.szFormat, sizeof(excute.szFormat), values.strFormat);
    return bWhole;
}
