// CTakenGraphEvents: graph events an engine has handed out through the
// exported calls, whose parameters travel as 32-bit longs. The engine keeps
// each event's parameters in full until the caller frees it, so the graph
// frees what it gave (a pointer parameter is never rebuilt from 32 bits), and
// an event the engine never handed out is never freed.
#pragma once

#include <windows.h>

#include <vector>

class CTakenGraphEvents {
public:
    struct Event {
        int nOwner;  // which graph gave it (the caller's choice of key)
        long lCode;
        LONG_PTR lpParam1;
        LONG_PTR lpParam2;
    };

    // Remembers an event taken from the graph of nOwner.
    void Add(int nOwner, long lCode, LONG_PTR lpParam1, LONG_PTR lpParam2);
    // Takes out the event of nOwner whose code and cut parameters match;
    // FALSE when there is none.
    BOOL Take(int nOwner, long lCode, long lParam1, long lParam2, Event* pEvent);
    // Takes out any event of nOwner (oldest first); FALSE when none is left.
    BOOL TakeAny(int nOwner, Event* pEvent);
    int GetCount() const { return (int)m_events.size(); }

private:
    std::vector<Event> m_events;
};
