/*
 * Supplies the current time to the library, either the system's local time or a set time that
 * keeps running. The settings are read again on each call, so a change takes effect at the next
 * one.
 */
#include "ScheduleClock.h"

#include <stdio.h>
#include <stdlib.h>

namespace {

ULONGLONG SystemTimeNow() {
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    return (ULONGLONG(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

const ULONGLONG c_ullUnitsPerSecond = 10000000;

}  // namespace

CScheduleClock::CScheduleClock(const CStandinSettings& settings) : m_settings(settings), m_ullSeenAt(0) {}

CivilSeconds CScheduleClock::Now() {
    std::string strSet = m_settings.GetString("Clock", "");
    CivilSeconds llSet;
    if (strSet.empty() || !ParseCivilTime(strSet, &llSet)) {
        m_strSet.clear();
        return LocalNow();
    }
    ULONGLONG ullNow = SystemTimeNow();
    std::string strSetAt = m_settings.GetString("ClockSetAt", "");
    ULONGLONG ullSetAt = strSetAt.empty() ? 0 : strtoull(strSetAt.c_str(), NULL, 10);
    if (ullSetAt == 0) {
        // Only a changed text restarts the count; otherwise each call would begin again at the set
        // time.
        if (strSet != m_strSet) {
            m_strSet = strSet;
            m_ullSeenAt = ullNow;
        }
        ullSetAt = m_ullSeenAt;
    }
    // 25,000,000 units after a set time of 10:00:00 the clock reads 10:00:02. The comparison keeps
    // the unsigned difference from wrapping when the system time was moved back.
    return llSet + CivilSeconds(ullNow > ullSetAt ? (ullNow - ullSetAt) / c_ullUnitsPerSecond : 0);
}

BOOL SetScheduleClock(const char* pszTime) {
    CStandinSettings settings("Quenlib");
    if (!pszTime || !*pszTime) return settings.Delete("Clock"), settings.Delete("ClockSetAt"), TRUE;
    char szSetAt[32];
    snprintf(szSetAt, sizeof(szSetAt), "%llu", SystemTimeNow());
    return settings.SetString("ClockSetAt", szSetAt) && settings.SetString("Clock", pszTime);
}
