// CRefTime: a REFERENCE_TIME (100 ns units) with millisecond helpers.
#pragma once

#include <windows.h>
#include <dshow.h>

// UNITS / MILLISECONDS is 10000, the number of units in one millisecond.
const LONGLONG MILLISECONDS = 1000;
const LONGLONG UNITS = 10000000;  // 100 ns units per second

class CRefTime {
public:
    REFERENCE_TIME m_time;

    CRefTime() : m_time(0) {}
    // The cast comes before the multiplication because a 32-bit product would overflow above
    // 214748 ms; 40 ms gives 400000 units.
    CRefTime(LONG msecs) : m_time((REFERENCE_TIME)msecs * (UNITS / MILLISECONDS)) {}
    CRefTime(REFERENCE_TIME rt) : m_time(rt) {}
    operator REFERENCE_TIME() const { return m_time; }
    CRefTime& operator=(const REFERENCE_TIME& rt) {
        m_time = rt;
        return *this;
    }
    CRefTime& operator+=(const CRefTime& rt) {
        m_time += rt.m_time;
        return *this;
    }
    CRefTime& operator-=(const CRefTime& rt) {
        m_time -= rt.m_time;
        return *this;
    }
    // Division truncates toward zero: 15999 units give 1 ms.
    LONG Millisecs() const { return (LONG)(m_time / (UNITS / MILLISECONDS)); }
    REFERENCE_TIME GetUnits() const { return m_time; }
};
