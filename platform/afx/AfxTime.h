// CTime (a moment, seconds since 1970 UTC, shown in local time) and
// CTimeSpan (a signed number of seconds).
#pragma once

#include <windows.h>
#include <time.h>
#include "AfxString.h"

// Holds moments and spans in two independent pairs: CTime and CTimeSpan count whole seconds in a
// 64-bit integer, COleDateTime and COleDateTimeSpan count days in a double. In both pairs,
// subtracting two moments gives a span, and adding a span to a moment gives a moment. Arithmetic
// and comparison work directly on the stored number; calendar fields are worked out only when
// asked for. The OLE pair also carries a status beside the value, which COleDateTime consults
// before it yields any calendar field.
class CTimeSpan {
public:
    CTimeSpan() : m_timeSpan(0) {}
    CTimeSpan(__time64_t time) : m_timeSpan(time) {}
    // The cast widens lDays before the first multiplication, so the sum is done in 64 bits; 30000
    // days are 2592000000 seconds, more than a LONG holds. For 1 day, 2:03:04 the steps give 26
    // hours, 1563 minutes and 93784 seconds.
    CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
        : m_timeSpan(((((__time64_t)lDays * 24 + nHours) * 60 + nMins) * 60) + nSecs) {}

    // Division truncates toward zero, so -90000 seconds is -1 day, not -2.
    LONGLONG GetDays() const { return m_timeSpan / (24 * 3600); }
    LONGLONG GetTotalHours() const { return m_timeSpan / 3600; }
    // What is left after the whole days: 93784 seconds are 26 total hours, less 24, which is 2. In
    // a negative span the remainder is negative too: -90000 seconds gives -25 + 24 = -1. Minutes
    // and seconds follow the same pattern.
    LONG GetHours() const { return (LONG)(GetTotalHours() - GetDays() * 24); }
    LONGLONG GetTotalMinutes() const { return m_timeSpan / 60; }
    LONG GetMinutes() const { return (LONG)(GetTotalMinutes() - GetTotalHours() * 60); }
    LONGLONG GetTotalSeconds() const { return m_timeSpan; }
    LONG GetSeconds() const { return (LONG)(m_timeSpan - GetTotalMinutes() * 60); }
    __time64_t GetTimeSpan() const { return m_timeSpan; }

    CTimeSpan operator+(CTimeSpan s) const { return CTimeSpan(m_timeSpan + s.m_timeSpan); }
    CTimeSpan operator-(CTimeSpan s) const { return CTimeSpan(m_timeSpan - s.m_timeSpan); }
    CTimeSpan& operator+=(CTimeSpan s) { m_timeSpan += s.m_timeSpan; return *this; }
    CTimeSpan& operator-=(CTimeSpan s) { m_timeSpan -= s.m_timeSpan; return *this; }
    bool operator==(CTimeSpan s) const { return m_timeSpan == s.m_timeSpan; }
    bool operator!=(CTimeSpan s) const { return m_timeSpan != s.m_timeSpan; }
    bool operator<(CTimeSpan s) const { return m_timeSpan < s.m_timeSpan; }
    bool operator>(CTimeSpan s) const { return m_timeSpan > s.m_timeSpan; }
    bool operator<=(CTimeSpan s) const { return m_timeSpan <= s.m_timeSpan; }
    bool operator>=(CTimeSpan s) const { return m_timeSpan >= s.m_timeSpan; }

    // %D days, %H hours (0-23), %M minutes, %S seconds, %% percent.
    CString Format(LPCSTR pszFormat) const;

private:
    __time64_t m_timeSpan;
};

// The second count is the only state, so arithmetic has no cached fields to refresh. Each field
// getter converts the time again; code that needs several fields can call GetLocalTm or
// GetAsSystemTime once.
class CTime {
public:
    CTime() : m_time(0) {}
    CTime(__time64_t time) : m_time(time) {}
    // Local time; nDST -1 lets the C run-time decide. An invalid date gives 0.
    CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);
    CTime(const SYSTEMTIME& st, int nDST = -1);
    CTime(const FILETIME& ft, int nDST = -1);  // a UTC file time

    static CTime GetCurrentTime();
    static BOOL IsValidFILETIME(const FILETIME& ft);

    __time64_t GetTime() const { return m_time; }
    struct tm* GetLocalTm(struct tm* ptm) const;
    struct tm* GetGmtTm(struct tm* ptm) const;
    BOOL GetAsSystemTime(SYSTEMTIME& st) const;

    int GetYear() const;
    int GetMonth() const;      // 1-12
    int GetDay() const;        // 1-31
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;  // 1 = Sunday

    // strftime rules, local time; the text may hold code-page-936 characters.
    CString Format(LPCSTR pszFormat) const;
    CString FormatGmt(LPCSTR pszFormat) const;
    CString Format(UINT nFormatID) const;

    CTimeSpan operator-(CTime t) const { return CTimeSpan(m_time - t.m_time); }
    CTime operator-(CTimeSpan s) const { return CTime(m_time - s.GetTimeSpan()); }
    // Adds elapsed seconds, not calendar days: a span of one day is exactly 86400 seconds, so the
    // local hour can differ afterwards if the clocks changed in between.
    CTime operator+(CTimeSpan s) const { return CTime(m_time + s.GetTimeSpan()); }
    CTime& operator+=(CTimeSpan s) { m_time += s.GetTimeSpan(); return *this; }
    CTime& operator-=(CTimeSpan s) { m_time -= s.GetTimeSpan(); return *this; }
    bool operator==(CTime t) const { return m_time == t.m_time; }
    bool operator!=(CTime t) const { return m_time != t.m_time; }
    bool operator<(CTime t) const { return m_time < t.m_time; }
    bool operator>(CTime t) const { return m_time > t.m_time; }
    bool operator<=(CTime t) const { return m_time <= t.m_time; }
    bool operator>=(CTime t) const { return m_time >= t.m_time; }

private:
    __time64_t m_time;
};

// A span of days (with fractions), as OLE automation keeps it.
class COleDateTimeSpan {
public:
    enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };
    COleDateTimeSpan() : m_span(0), m_status(valid) {}
    COleDateTimeSpan(double dblSpanSrc) : m_span(dblSpanSrc), m_status(valid) {}
    // The 60.0 and 24.0 divisors keep the fractions: 1 day and 6 hours becomes 1.25.
    COleDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
        : m_span(lDays + (nHours + (nMins + nSecs / 60.0) / 60.0) / 24.0), m_status(valid) {}
    double GetTotalDays() const { return m_span; }
    double GetTotalHours() const { return m_span * 24; }
    double GetTotalMinutes() const { return m_span * 24 * 60; }
    double GetTotalSeconds() const { return m_span * 24 * 60 * 60; }
    LONG GetDays() const { return (LONG)m_span; }
    // Taken from the rounded total of seconds: 1.25 days are 108000 seconds, 30 hours, and 30 % 24
    // = 6. The sign is dropped here and in minutes and seconds, while GetDays keeps it.
    LONG GetHours() const { return (LONG)(Seconds() / 3600 % 24); }
    LONG GetMinutes() const { return (LONG)(Seconds() / 60 % 60); }
    LONG GetSeconds() const { return (LONG)(Seconds() % 60); }
    DateTimeSpanStatus GetStatus() const { return m_status; }
    COleDateTimeSpan operator+(const COleDateTimeSpan& s) const { return COleDateTimeSpan(m_span + s.m_span); }
    COleDateTimeSpan operator-(const COleDateTimeSpan& s) const { return COleDateTimeSpan(m_span - s.m_span); }
    bool operator<(const COleDateTimeSpan& s) const { return m_span < s.m_span; }
    bool operator>(const COleDateTimeSpan& s) const { return m_span > s.m_span; }
    // Compares the doubles exactly, so spans computed in different ways can differ in their last
    // bits.
    bool operator==(const COleDateTimeSpan& s) const { return m_span == s.m_span; }

    double m_span;
    DateTimeSpanStatus m_status;

private:
    // Most times of day have no exact binary fraction, so the total is rounded to the nearest
    // second before it is split. The absolute value comes first because adding 0.5 and truncating
    // rounds correctly only for non-negative numbers.
    LONGLONG Seconds() const {
        double d = m_span < 0 ? -m_span : m_span;
        return (LONGLONG)(d * 86400.0 + 0.5);
    }
};

// A moment as an OLE DATE (days since 30 December 1899, local time).
class COleDateTime {
public:
    enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };
    // The default is day 0 at midnight, 30 December 1899, and counts as valid.
    COleDateTime() : m_dt(0), m_status(valid) {}
    // Takes any number as valid; one outside the range of OLE dates shows up only when
    // GetAsSystemTime fails to convert it.
    COleDateTime(DATE dtSrc) : m_dt(dtSrc), m_status(valid) {}
    // Has no initializers of its own, so it relies on SetDateTime setting both members on every
    // path.
    COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) { SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec); }
    COleDateTime(const SYSTEMTIME& st);
    // The argument's type chooses the unit: a __time64_t is seconds since 1970, a DATE is days.
    COleDateTime(__time64_t timeSrc);  // local time of the moment

    static COleDateTime GetCurrentTime();
    // Sets the value; an impossible date makes the object invalid (result 1).
    int SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
    int SetDate(int nYear, int nMonth, int nDay) { return SetDateTime(nYear, nMonth, nDay, 0, 0, 0); }
    DateTimeStatus GetStatus() const { return m_status; }
    BOOL GetAsSystemTime(SYSTEMTIME& st) const;
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;  // 1 = Sunday
    int GetDayOfYear() const;
    // strftime rules.
    CString Format(LPCSTR pFormat) const;

    // Works on local clock time, so adding 1.0 keeps the time of day, unlike adding a day to a
    // CTime.
    COleDateTime operator+(const COleDateTimeSpan& s) const { return COleDateTime(m_dt + s.m_span); }
    COleDateTime operator-(const COleDateTimeSpan& s) const { return COleDateTime(m_dt - s.m_span); }
    COleDateTimeSpan operator-(const COleDateTime& d) const { return COleDateTimeSpan(m_dt - d.m_dt); }
    bool operator==(const COleDateTime& d) const { return m_dt == d.m_dt; }
    bool operator!=(const COleDateTime& d) const { return m_dt != d.m_dt; }
    bool operator<(const COleDateTime& d) const { return m_dt < d.m_dt; }
    bool operator>(const COleDateTime& d) const { return m_dt > d.m_dt; }
    bool operator<=(const COleDateTime& d) const { return m_dt <= d.m_dt; }
    bool operator>=(const COleDateTime& d) const { return m_dt >= d.m_dt; }
    // Gives the raw number whatever the status; an object that SetDateTime has refused reads as 0.
    operator DATE() const { return m_dt; }

    // The whole part is the day and the fraction the time of day: 1.25 is 31 December 1899, 06:00.
    DATE m_dt;
    DateTimeStatus m_status;
};
