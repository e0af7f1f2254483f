/*
 * Frame numbers come from the performance counter: m_llStart is the time of frame 0, so both ways
 * of starting only shift that origin. StartAtStreamTime keeps the frame time already set.
 */
#include "LiveFrameClock.h"

LONGLONG CLiveFrameClock::Now100ns() const {
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    // Seconds and the rest apart: no overflow however long the machine runs.
    const LONGLONG llSeconds = count.QuadPart / frequency.QuadPart;
    const LONGLONG llRest = count.QuadPart % frequency.QuadPart;
    return llSeconds * 10000000 + llRest * 10000000 / frequency.QuadPart;
}

void CLiveFrameClock::Start(LONGLONG llFrame, LONGLONG llFrameTime) {
    m_llFrameTime = llFrameTime > 0 ? llFrameTime : 400000;
    m_llStart = Now100ns() - llFrame * m_llFrameTime;
}

void CLiveFrameClock::StartAtStreamTime(LONGLONG llStreamTime) { m_llStart = Now100ns() - llStreamTime; }

LONGLONG CLiveFrameClock::FrameNow() const { return (Now100ns() - m_llStart) / m_llFrameTime; }

LONGLONG CLiveFrameClock::Next(LONGLONG llPrevious, bool bEveryFrame) {
    const LONGLONG llNext = llPrevious + 1;
    const LONGLONG llNow = Now100ns() - m_llStart;
    const LONGLONG llDue = llNext * m_llFrameTime;
    if (llNow < llDue) {
        // Rounded up to whole milliseconds: 15000 units give 2 ms, where 1 ms would end before the
        // frame is due.
        Sleep(DWORD((llDue - llNow + 9999) / 10000));
        return llNext;
    }
    const LONGLONG llCurrent = llNow / m_llFrameTime;
    if (bEveryFrame || llCurrent <= llNext) return llNext;
    // With llPrevious 4 and the clock in frame 8, 8 - 5 = 3 frames (5 to 7) count as dropped.
    m_llDropped += llCurrent - llNext;
    return llCurrent;
}
