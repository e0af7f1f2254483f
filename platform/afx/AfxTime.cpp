/*
 * Converts the time classes between seconds, calendar fields and OLE dates, and writes them as
 * text. CTime reaches its fields through GetLocalTm or GetGmtTm, which convert the stored seconds
 * anew at each call, while COleDateTime goes through GetAsSystemTime, which checks the status
 * first. Both of these formatting paths end in FormatTm; CTimeSpan has a small formatter of its
 * own. Failures are reported by value: CTime's field getters give 0, COleDateTime's give -1, and
 * the formatted text is empty.
 */
#include "AfxTime.h"

#include <string.h>

namespace {
// Callers pass on the result of GetLocalTm or GetGmtTm unchecked, so a NULL ptm here means a
// failed conversion and yields empty text.
CString FormatTm(const struct tm* ptm, LPCSTR pszFormat) {
    if (ptm == NULL || pszFormat == NULL || *pszFormat == 0) return CString();
    // strftime gives 0 both for "too small" and for an empty result: grow a few times.
    for (size_t nSize = 128; nSize <= 65536; nSize *= 4) {
        CString s;
        LPSTR buf = s.GetBuffer((int)nSize);
        if (buf == NULL) return CString();
        size_t n = strftime(buf, nSize, pszFormat, ptm);
        if (n > 0 || nSize >= 65536) {
            s.ReleaseBuffer((int)n);
            return s;
        }
        // After a 0 result the buffer's contents are unspecified, so the length is given outright
        // as 0.
        s.ReleaseBuffer(0);
    }
    // Reached when 128, 512, 2048, 8192 and 32768 bytes have all given 0.
    return CString();
}
}  // namespace

// Each code prints only its own part of the span: 93784 seconds with "%D %H:%M:%S" gives "1
// 02:03:04", and 90000 seconds with "%H" alone gives "01", the day being dropped. A NULL format
// gives empty text.
CString CTimeSpan::Format(LPCSTR pszFormat) const {
    CString out;
    for (LPCSTR p = pszFormat; p && *p; ++p) {
        if (*p != '%' || p[1] == 0) {
            // Copies a double-byte character as a pair, so that its trail byte is not examined
            // alone; the p[1] test keeps the step from landing on the terminator.
            if (AfxIsLeadByte((BYTE)*p) && p[1] != 0) out += *p++;
            out += *p;
            continue;
        }
        CString part;
        switch (*++p) {
        case 'D': part.Format("%lld", (long long)GetDays()); break;
        case 'H': part.Format("%02ld", (long)GetHours()); break;
        case 'M': part.Format("%02ld", (long)GetMinutes()); break;
        case 'S': part.Format("%02ld", (long)GetSeconds()); break;
        case '%': part = "%"; break;
        // An unknown code is kept as written, percent sign included.
        default: part += '%'; part += *p; break;
        }
        out += part;
    }
    return out;
}

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST) {
    struct tm t = {};
    t.tm_year = nYear - 1900;
    t.tm_mon = nMonth - 1;
    t.tm_mday = nDay;
    t.tm_hour = nHour;
    t.tm_min = nMin;
    t.tm_sec = nSec;
    t.tm_isdst = nDST;
    // _mktime64 carries out-of-range fields over instead of refusing them: 30 February 2023
    // becomes 2 March. It gives -1 for what it cannot represent, such as dates before 1970, and
    // that is stored as 0, the same value as a default CTime.
    m_time = _mktime64(&t);
    if (m_time == -1) m_time = 0;
}

CTime::CTime(const SYSTEMTIME& st, int nDST)
    : CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, nDST) {}

// Goes through local calendar fields because the SYSTEMTIME constructor reads its input as local
// time. If either conversion fails the value stays 0; fractions of a second are dropped.
CTime::CTime(const FILETIME& ft, int nDST) : m_time(0) {
    FILETIME local;
    SYSTEMTIME st;
    if (FileTimeToLocalFileTime(&ft, &local) && FileTimeToSystemTime(&local, &st))
        *this = CTime(st, nDST);
}

CTime CTime::GetCurrentTime() { return CTime(_time64(NULL)); }

BOOL CTime::IsValidFILETIME(const FILETIME& ft) {
    SYSTEMTIME st;
    return FileTimeToSystemTime(&ft, &st);
}

struct tm* CTime::GetLocalTm(struct tm* ptm) const {
    if (ptm == NULL) return NULL;
    if (_localtime64_s(ptm, &m_time) != 0) return NULL;
    return ptm;
}

struct tm* CTime::GetGmtTm(struct tm* ptm) const {
    if (ptm == NULL) return NULL;
    if (_gmtime64_s(ptm, &m_time) != 0) return NULL;
    return ptm;
}

BOOL CTime::GetAsSystemTime(SYSTEMTIME& st) const {
    struct tm t;
    if (GetLocalTm(&t) == NULL) return FALSE;
    st.wYear = (WORD)(t.tm_year + 1900);
    st.wMonth = (WORD)(t.tm_mon + 1);
    // Both structures count weekdays from Sunday as 0, so no shift is needed.
    st.wDayOfWeek = (WORD)t.tm_wday;
    st.wDay = (WORD)t.tm_mday;
    st.wHour = (WORD)t.tm_hour;
    st.wMinute = (WORD)t.tm_min;
    st.wSecond = (WORD)t.tm_sec;
    st.wMilliseconds = 0;
    return TRUE;
}

// Forms the whole body of a getter, since it declares t and returns. The expression is evaluated
// only after GetLocalTm has filled t.
#define AFX_TM_FIELD(expr)                      \
    struct tm t;                                \
    return GetLocalTm(&t) ? (int)(expr) : 0

int CTime::GetYear() const { AFX_TM_FIELD(t.tm_year + 1900); }
int CTime::GetMonth() const { AFX_TM_FIELD(t.tm_mon + 1); }
int CTime::GetDay() const { AFX_TM_FIELD(t.tm_mday); }
int CTime::GetHour() const { AFX_TM_FIELD(t.tm_hour); }
int CTime::GetMinute() const { AFX_TM_FIELD(t.tm_min); }
int CTime::GetSecond() const { AFX_TM_FIELD(t.tm_sec); }
int CTime::GetDayOfWeek() const { AFX_TM_FIELD(t.tm_wday + 1); }

CString CTime::Format(LPCSTR pszFormat) const {
    struct tm t;
    return FormatTm(GetLocalTm(&t), pszFormat);
}

CString CTime::FormatGmt(LPCSTR pszFormat) const {
    struct tm t;
    return FormatTm(GetGmtTm(&t), pszFormat);
}

// A missing string resource leaves the format empty, and so the result too.
CString CTime::Format(UINT nFormatID) const {
    CString strFormat;
    strFormat.LoadString(nFormatID);
    return Format(strFormat);
}

// ------------------------------------------------------------ COleDateTime

#include <oleauto.h>

COleDateTime::COleDateTime(const SYSTEMTIME& st) : m_dt(0), m_status(valid) {
    if (!SystemTimeToVariantTime(const_cast<SYSTEMTIME*>(&st), &m_dt)) m_status = invalid;
}

COleDateTime::COleDateTime(__time64_t timeSrc) : m_dt(0), m_status(valid) {
    SYSTEMTIME st;
    if (CTime(timeSrc).GetAsSystemTime(st)) *this = COleDateTime(st); else m_status = invalid;
}

COleDateTime COleDateTime::GetCurrentTime() {
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    st.wMilliseconds = 0;
    return COleDateTime(st);
}

int COleDateTime::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) {
    m_dt = 0;
    m_status = valid;
    SYSTEMTIME st = {};
    st.wYear = (WORD)nYear;
    st.wMonth = (WORD)nMonth;
    st.wDay = (WORD)nDay;
    st.wHour = (WORD)nHour;
    st.wMinute = (WORD)nMin;
    st.wSecond = (WORD)nSec;
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    BOOL bLeap = (nYear % 4 == 0 && nYear % 100 != 0) || nYear % 400 == 0;
    // The tests run left to right, so the month is known to be 1-12 before it indexes kDays. They
    // read the int arguments, not the WORD copies, in which year 67560 would pass as 2024. The
    // table holds 29 for February and 28 replaces it outside leap years: 1900 has 28 days, 2000
    // has 29.
    BOOL bOk = nYear >= 100 && nYear <= 9999 && nMonth >= 1 && nMonth <= 12 && nDay >= 1 &&
               nDay <= (nMonth == 2 && !bLeap ? 28 : kDays[nMonth - 1]) && nHour >= 0 && nHour < 24 &&
               nMin >= 0 && nMin < 60 && nSec >= 0 && nSec < 60;
    if (!bOk || !SystemTimeToVariantTime(&st, &m_dt)) {
        m_dt = 0;
        m_status = invalid;
        return 1;
    }
    return 0;
}

BOOL COleDateTime::GetAsSystemTime(SYSTEMTIME& st) const {
    if (m_status != valid) return FALSE;
    // Rounds to the nearest second (DATE values carry float noise).
    if (!VariantTimeToSystemTime(m_dt, &st)) return FALSE;
    st.wMilliseconds = 0;
    return TRUE;
}

// Here -1 marks failure, as 0 is a real hour, minute or second.
#define AFX_OLE_FIELD(expr)                        \
    SYSTEMTIME st;                                 \
    return GetAsSystemTime(st) ? (int)(expr) : -1

int COleDateTime::GetYear() const { AFX_OLE_FIELD(st.wYear); }
int COleDateTime::GetMonth() const { AFX_OLE_FIELD(st.wMonth); }
int COleDateTime::GetDay() const { AFX_OLE_FIELD(st.wDay); }
int COleDateTime::GetHour() const { AFX_OLE_FIELD(st.wHour); }
int COleDateTime::GetMinute() const { AFX_OLE_FIELD(st.wMinute); }
int COleDateTime::GetSecond() const { AFX_OLE_FIELD(st.wSecond); }
int COleDateTime::GetDayOfWeek() const { AFX_OLE_FIELD(st.wDayOfWeek + 1); }

int COleDateTime::GetDayOfYear() const {
    SYSTEMTIME st;
    if (!GetAsSystemTime(st)) return -1;
    COleDateTime first(st.wYear, 1, 1, 0, 0, 0);
    // Both dates are taken at midnight, so they differ by whole days; 0.5 guards the truncating
    // cast against float error, and 1 makes 1 January day 1. For 1 March 2024 the difference is 31
    // + 29 = 60, giving 61.
    return (int)(COleDateTime(st.wYear, st.wMonth, st.wDay, 0, 0, 0).m_dt - first.m_dt + 0.5) + 1;
}

CString COleDateTime::Format(LPCSTR pFormat) const {
    SYSTEMTIME st;
    if (!GetAsSystemTime(st)) return CString();
    struct tm t = {};
    t.tm_year = st.wYear - 1900;
    t.tm_mon = st.wMonth - 1;
    t.tm_mday = st.wDay;
    t.tm_hour = st.wHour;
    t.tm_min = st.wMinute;
    t.tm_sec = st.wSecond;
    t.tm_wday = st.wDayOfWeek;
    // tm_yday counts from 0, GetDayOfYear from 1.
    t.tm_yday = GetDayOfYear() - 1;
    t.tm_isdst = -1;
    return FormatTm(&t, pFormat);
}
