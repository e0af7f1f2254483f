// Local wall-clock times as seconds counted from 1970-01-01 00:00:00 of the
// same calendar (no time zone, no daylight saving): what the items' records
// hold and what the library's clock reads.
#pragma once

#include <windows.h>

#include <string>

typedef LONGLONG CivilSeconds;

const CivilSeconds c_llSecondsPerDay = 86400;

// Days from 1970-01-01 to the date of the proleptic Gregorian calendar.
LONGLONG DaysFromCivil(int nYear, int nMonth, int nDay);
int DaysInMonth(int nYear, int nMonth);
CivilSeconds ToCivilSeconds(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond);
// The day's number and the weekday (0 Monday .. 6 Sunday) of a time.
LONGLONG DayOf(CivilSeconds llTime);
int WeekdayOfDay(LONGLONG llDay);
// The system's local time now.
CivilSeconds LocalNow();
// "YYYY-MM-DD HH:MM:SS"; FALSE when the text is not such a time.
BOOL ParseCivilTime(const std::string& strText, CivilSeconds* pllTime);
std::string FormatCivilTime(CivilSeconds llTime);
