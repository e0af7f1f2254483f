// The library's clock: the system's local time, or a time a test set. The
// values "Clock" ("YYYY-MM-DD HH:MM:SS") and "ClockSetAt" (the system time,
// in 100-ns units as decimal text, at which it was set) of
// HKCU\Software\KavStandins\Quenlib make the clock read the set time plus
// the real time passed since; without "ClockSetAt" it runs from the moment
// the library first reads the value. SetScheduleClock writes both, from
// this process or another.
#pragma once

#include "CivilTime.h"
#include "StandinSettings.h"

class CScheduleClock {
public:
    explicit CScheduleClock(const CStandinSettings& settings);
    CivilSeconds Now();

private:
    const CStandinSettings& m_settings;
    std::string m_strSet;        // "Clock" when it was last read without "ClockSetAt"
    ULONGLONG m_ullSeenAt;       // the system time then
};

// Sets the clock of the library to the time now (NULL or "": the system's time).
BOOL SetScheduleClock(const char* pszTime);
