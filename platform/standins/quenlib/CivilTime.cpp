/*
 * Turns calendar dates into a plain count of seconds and back with integer arithmetic alone, so
 * that times can be compared and added as numbers. Both directions pass through a day number
 * counted from 1970-01-01. The parser checks every range before it converts; the conversions check
 * nothing, so their callers must pass valid dates.
 */
#include "CivilTime.h"

#include <stdio.h>

LONGLONG DaysFromCivil(int nYear, int nMonth, int nDay) {
    // Counting years from March makes the leap day the year's last.
    LONGLONG y = nYear - (nMonth <= 2 ? 1 : 0);
    // Rounds down for years before 0 as well: y = -1 gives (-1 - 399) / 400 = -1, where plain
    // division would give 0.
    LONGLONG era = (y >= 0 ? y : y - 399) / 400;
    LONGLONG yoe = y - era * 400;
    // Day of the year counted from 1 March: 1 March gives 2 / 5 + 1 - 1 = 0, and 29 February gives
    // 1685 / 5 + 29 - 1 = 365.
    LONGLONG doy = (153 * (nMonth + (nMonth > 2 ? -3 : 9)) + 2) / 5 + nDay - 1;
    LONGLONG doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

int DaysInMonth(int nYear, int nMonth) {
    static const int c_nDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (nMonth < 1 || nMonth > 12) return 0;
    BOOL bLeap = (nYear % 4 == 0 && nYear % 100 != 0) || nYear % 400 == 0;
    return c_nDays[nMonth - 1] + (nMonth == 2 && bLeap ? 1 : 0);
}

CivilSeconds ToCivilSeconds(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond) {
    return DaysFromCivil(nYear, nMonth, nDay) * c_llSecondsPerDay + nHour * 3600LL + nMinute * 60LL + nSecond;
}

LONGLONG DayOf(CivilSeconds llTime) {
    LONGLONG llDay = llTime / c_llSecondsPerDay;
    // Division truncates toward zero, so a negative remainder means one day earlier: -1 second
    // belongs to day -1, not day 0.
    return llTime % c_llSecondsPerDay < 0 ? llDay - 1 : llDay;
}

int WeekdayOfDay(LONGLONG llDay) {
    // 1970-01-01 was a Thursday (3).
    return int(((llDay + 3) % 7 + 7) % 7);
}

CivilSeconds LocalNow() {
    SYSTEMTIME st;
    GetLocalTime(&st);
    return ToCivilSeconds(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
}

BOOL ParseCivilTime(const std::string& strText, CivilSeconds* pllTime) {
    int y, mo, d, h, mi, s;
    char cEnd;
    // The final %c catches trailing text: exactly six conversions means that nothing follows the
    // seconds.
    if (sscanf(strText.c_str(), "%d-%d-%d %d:%d:%d%c", &y, &mo, &d, &h, &mi, &s, &cEnd) != 6) return FALSE;
    if (y < 1970 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h < 0 || h > 23 ||
        mi < 0 || mi > 59 || s < 0 || s > 59)
        return FALSE;
    *pllTime = ToCivilSeconds(y, mo, d, h, mi, s);
    return TRUE;
}

std::string FormatCivilTime(CivilSeconds llTime) {
    LONGLONG llDay = DayOf(llTime);
    LONGLONG llSecond = llTime - llDay * c_llSecondsPerDay;
    // Inverse of DaysFromCivil.
    LONGLONG z = llDay + 719468;
    LONGLONG era = (z >= 0 ? z : z - 146096) / 146097;
    LONGLONG doe = z - era * 146097;
    LONGLONG yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    LONGLONG doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    LONGLONG mp = (5 * doy + 2) / 153;
    int nDay = int(doy - (153 * mp + 2) / 5 + 1);
    int nMonth = int(mp < 10 ? mp + 3 : mp - 9);
    int nYear = int(yoe + era * 400 + (nMonth <= 2 ? 1 : 0));
    char sz[32];
    snprintf(sz, sizeof(sz), "%04d-%02d-%02d %02d:%02d:%02d", nYear, nMonth, nDay, int(llSecond / 3600),
             int(llSecond / 60 % 60), int(llSecond % 60));
    return sz;
}
