/*
 * Keeps events in a vector in the order they were added; Take and TakeAny copy out the first match
 * and erase it, so identical events come out one per call.
 */
#include "TakenGraphEvents.h"

void CTakenGraphEvents::Add(int nOwner, long lCode, LONG_PTR lpParam1, LONG_PTR lpParam2) {
    Event e = {nOwner, lCode, lpParam1, lpParam2};
    m_events.push_back(e);
}

BOOL CTakenGraphEvents::Take(int nOwner, long lCode, long lParam1, long lParam2, Event* pEvent) {
    for (size_t i = 0; i < m_events.size(); i++) {
        const Event& e = m_events[i];
        // The stored values are cut just as the caller's were: with 32-bit longs, 0x100000005
        // matches 5.
        if (e.nOwner == nOwner && e.lCode == lCode && (long)e.lpParam1 == lParam1 && (long)e.lpParam2 == lParam2) {
            if (pEvent) *pEvent = e;
            m_events.erase(m_events.begin() + i);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CTakenGraphEvents::TakeAny(int nOwner, Event* pEvent) {
    for (size_t i = 0; i < m_events.size(); i++) {
        if (m_events[i].nOwner != nOwner) continue;
        if (pEvent) *pEvent = m_events[i];
        m_events.erase(m_events.begin() + i);
        return TRUE;
    }
    return FALSE;
}
