// Quenlib.dll stand-in: the Timing_* exports over one process-wide store, and
// the trigger thread that looks at the clock every 100 ms and posts
// WM_SCHEDULE_EVENT to the registered window. Settings and the call log:
// HKCU\Software\KavStandins\Quenlib ("Clock", "LogFile").
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "contracts/Quenlib.h"
#include "ScheduleClock.h"
#include "ScheduleStore.h"
#include "StandinSettings.h"

namespace {

const DWORD c_dwTickMs = 100;
const char* const c_pszEventNames[] = {"start", "elapsed", "expired"};

// Joins settings, clock, store and trigger thread behind one lock. The exports call in from the
// client's threads, while the trigger thread calls Tick; both reach the store only while they hold
// a CLock.
class CQuenlib {
public:
    CQuenlib() : m_settings("Quenlib"), m_clock(m_settings), m_hWnd(NULL), m_hThread(NULL), m_hWake(NULL) {
        InitializeCriticalSection(&m_lock);
    }

    // Every export runs under the lock; the trigger thread takes it too.
    class CLock {
    public:
        explicit CLock(CQuenlib& q) : m_q(q) { EnterCriticalSection(&m_q.m_lock); }
        ~CLock() { LeaveCriticalSection(&m_q.m_lock); }

    private:
        CQuenlib& m_q;
    };

    // Adds the group once and starts the thread on the first call; later groups share that thread.
    // The stop flag is cleared before the thread is created, since the thread leaves its loop as
    // soon as it sees the flag set.
    BOOL StartTrigger(unsigned nGroup) {
        {
            CLock lock(*this);
            if (std::find(m_groups.begin(), m_groups.end(), nGroup) == m_groups.end()) m_groups.push_back(nGroup);
            if (!m_hThread) {
                m_hWake = CreateEventA(NULL, FALSE, FALSE, NULL);
                m_lStop = 0;
                m_hThread = CreateThread(NULL, 0, &CQuenlib::ThreadProc, this, 0, NULL);
            }
        }
        // Wakes the thread so that a newly added group is looked at without waiting out the
        // current tick.
        return Wake();
    }

    BOOL Wake() {
        // The lock keeps StopTrigger from closing the event between the test and SetEvent. FALSE
        // when no trigger has been started.
        CLock lock(*this);
        return m_hWake && SetEvent(m_hWake);
    }

    // Must be called without the lock held: the thread needs the lock to get out of its loop, so
    // waiting for it while holding the lock would never end. The groups are forgotten too and have
    // to be started again.
    void StopTrigger() {
        HANDLE hThread;
        {
            CLock lock(*this);
            hThread = m_hThread;
            m_hThread = NULL;
            m_groups.clear();
            InterlockedExchange(&m_lStop, 1);
            if (m_hWake) SetEvent(m_hWake);
        }
        if (hThread) {
            WaitForSingleObject(hThread, INFINITE);
            CloseHandle(hThread);
        }
        CLock lock(*this);
        // The event can be closed only now, because the thread waits on its own copy of the handle
        // until it ends.
        if (m_hWake) CloseHandle(m_hWake);
        m_hWake = NULL;
    }

    // Under the lock: fires what is due and posts it.
    void Tick() {
        // The events point at store items. They stay valid here because the lock is held and the
        // store frees items only when it closes.
        std::vector<CScheduleEvent> events;
        m_store.Tick(m_clock.Now(), m_groups, events);
        for (const CScheduleEvent& e : events) {
            // Posting does not wait for the window to handle the message, so the lock is not held
            // meanwhile. The window gets the item's handle in wParam and the event code in lParam.
            BOOL bPosted = m_hWnd && PostMessageA(m_hWnd, WM_SCHEDULE_EVENT, (WPARAM)e.pItem->Handle(), e.code);
            m_settings.AppendLog("event %s \"%s\"%s", c_pszEventNames[e.code], e.pItem->Name().c_str(),
                                 bPosted ? "" : " (no window)");
        }
    }

    // Stays declared before m_clock: members are constructed in this order, and the clock keeps a
    // reference to the settings.
    CStandinSettings m_settings;
    CScheduleClock m_clock;
    CScheduleStore m_store;
    HWND m_hWnd;
    CRITICAL_SECTION m_lock;

private:
    static DWORD WINAPI ThreadProc(void* pParam) {
        CQuenlib* pThis = static_cast<CQuenlib*>(pParam);
        HANDLE hWake;
        {
            CLock lock(*pThis);
            hWake = pThis->m_hWake;
        }
        while (!pThis->m_lStop) {
            {
                CLock lock(*pThis);
                // Looks at the flag again, since StopTrigger may have set it while this thread was
                // waiting for the lock.
                if (!pThis->m_lStop) pThis->Tick();
            }
            // The event resets itself after one wait. A wake that arrives during a tick stays
            // signalled, so the next wait returns at once.
            WaitForSingleObject(hWake, c_dwTickMs);
        }
        return 0;
    }

    std::vector<unsigned> m_groups;
    HANDLE m_hThread;
    HANDLE m_hWake;
    volatile LONG m_lStop;
};

CQuenlib& Library() {
    static CQuenlib* s_pLibrary = new CQuenlib();  // lives until the process ends
    return *s_pLibrary;
}

}  // namespace

extern "C" {

BOOL __cdecl Timing_Initialize(const char* pszPath, unsigned long nCapacity) {
    CQuenlib& q = Library();
    // Ends the old trigger before the lock is taken and before Open discards the old items.
    // Timing_StartTrigger is needed again afterwards.
    q.StopTrigger();
    CQuenlib::CLock lock(q);
    BOOL bOpen = q.m_store.Open(pszPath ? pszPath : "", nCapacity);
    const std::string& strAside = q.m_store.SetAsidePath();
    q.m_settings.AppendLog("Initialize \"%s\" %lu -> %d%s%s", pszPath ? pszPath : "(null)", nCapacity, bOpen,
                           strAside.empty() ? "" : ", kept aside as ", strAside.c_str());
    return bOpen;
}

BOOL __cdecl Timing_RegisterMsgWnd(HWND hWnd) {
    CQuenlib& q = Library();
    CQuenlib::CLock lock(q);
    q.m_hWnd = hWnd;
    return TRUE;
}

BOOL __cdecl Timing_StartTrigger(unsigned nGroup) {
    CQuenlib& q = Library();
    {
        CQuenlib::CLock lock(q);
        if (!q.m_store.IsOpen()) return FALSE;
        q.m_settings.AppendLog("StartTrigger %u", nGroup);
    }
    return q.StartTrigger(nGroup);
}

// The group is only logged; the wake makes the thread look at all started groups.
BOOL __cdecl Timing_RefreshTrigger(unsigned nGroup) {
    CQuenlib& q = Library();
    q.m_settings.AppendLog("RefreshTrigger %u", nGroup);
    return q.Wake();
}

// Closing the store frees the items, so handles given out earlier no longer refer to anything. The
// window is forgotten as well and must be registered again.
void __cdecl Timing_Uninitialize() {
    CQuenlib& q = Library();
    q.StopTrigger();
    CQuenlib::CLock lock(q);
    q.m_store.Close();
    q.m_hWnd = NULL;
    q.m_settings.AppendLog("Uninitialize");
}

void* __cdecl Timing_GetFirstItem(unsigned nGroup) {
    CQuenlib& q = Library();
    CQuenlib::CLock lock(q);
    CScheduleItem* pItem = q.m_store.First(nGroup);
    return pItem ? pItem->Handle() : NULL;
}

// A handle that is no longer in the store ends the walk, so a caller that removes items while
// walking must fetch the next handle first.
void* __cdecl Timing_GetNextItem(unsigned nGroup, void* pHandle) {
    CQuenlib& q = Library();
    CQuenlib::CLock lock(q);
    CScheduleItem* pItem = q.m_store.Find(pHandle);
    CScheduleItem* pNext = pItem ? q.m_store.Next(nGroup, pItem) : NULL;
    return pNext ? pNext->Handle() : NULL;
}

BOOL __cdecl Timing_GetItemTimingParam(void* pHandle, _tagTimingParam& timing) {
    CQuenlib& q = Library();
    CQuenlib::CLock lock(q);
    CScheduleItem* pItem = q.m_store.Find(pHandle);
    if (!pItem) return FALSE;
    timing = pItem->m_timing;
    return TRUE;
}

BOOL __cdecl Timing_GetItemExcuteParam(void* pHandle, void* pBuffer, unsigned long nSize) {
    CQuenlib& q = Library();
    CQuenlib::CLock lock(q);
    CScheduleItem* pItem = q.m_store.Find(pHandle);
    if (!pItem || !pBuffer || pItem->m_excute.size() > nSize) return FALSE;
    memcpy(pBuffer, pItem->m_excute.data(), pItem->m_excute.size());
    // Clears the rest of the caller's buffer: a 40-byte block read into 100 bytes is followed by
    // 60 zero bytes.
    memset(static_cast<BYTE*>(pBuffer) + pItem->m_excute.size(), 0, nSize - pItem->m_excute.size());
    return TRUE;
}

// The item behind pHandle is left out of the comparison, so an edited item does not conflict with
// itself; NULL leaves out none. nCode is set in every case, and the result is the conflicting
// item, if there is one.
void* __cdecl Timing_CheckItem(unsigned nGroup, void* pHandle, _tagTimingParam timing, long& nCode) {
    CQuenlib& q = Library();
    CQuenlib::CLock lock(q);
    CScheduleItem* pConflict = q.m_store.Check(nGroup, q.m_store.Find(pHandle), timing, q.m_clock.Now(), &nCode);
    q.m_settings.AppendLog("CheckItem %u -> %ld%s%s", nGroup, nCode, pConflict ? " with " : "",
                           pConflict ? pConflict->Name().c_str() : "");
    return pConflict ? pConflict->Handle() : NULL;
}

void* __cdecl Timing_InsertItem(unsigned nGroup, _tagTimingParam timing, _tagExcuteParam* pExcute) {
    CQuenlib& q = Library();
    CQuenlib::CLock lock(q);
    CScheduleItem* pItem = q.m_store.Insert(nGroup, timing, pExcute);
    q.m_settings.AppendLog("InsertItem %u \"%s\" -> %d", nGroup, pItem ? pItem->Name().c_str() : "", pItem != NULL);
    return pItem ? pItem->Handle() : NULL;
}

BOOL __cdecl Timing_UpdateItem(void* pHandle, _tagTimingParam timing, _tagExcuteParam* pExcute) {
    CQuenlib& q = Library();
    CQuenlib::CLock lock(q);
    CScheduleItem* pItem = q.m_store.Find(pHandle);
    BOOL bDone = q.m_store.Update(pItem, timing, pExcute);
    q.m_settings.AppendLog("UpdateItem \"%s\" -> %d", pItem ? pItem->Name().c_str() : "", bDone);
    return bDone;
}

BOOL __cdecl Timing_RemoveItem(void* pHandle) {
    CQuenlib& q = Library();
    CQuenlib::CLock lock(q);
    CScheduleItem* pItem = q.m_store.Find(pHandle);
    BOOL bDone = q.m_store.Remove(pItem);
    q.m_settings.AppendLog("RemoveItem \"%s\" -> %d", pItem ? pItem->Name().c_str() : "", bDone);
    return bDone;
}

// Ends the running state of the item started last and posts no event for it. Group 0 stands for
// any group.
BOOL __cdecl Timing_CancelItem(unsigned nGroup) {
    CQuenlib& q = Library();
    CQuenlib::CLock lock(q);
    CScheduleItem* pItem = q.m_store.CancelLastStarted(nGroup);
    q.m_settings.AppendLog("CancelItem %u -> \"%s\"", nGroup, pItem ? pItem->Name().c_str() : "");
    return pItem != NULL;
}

BOOL __cdecl Timing_IsItemLocked(void* pHandle) {
    CQuenlib& q = Library();
    CQuenlib::CLock lock(q);
    CScheduleItem* pItem = q.m_store.Find(pHandle);
    return pItem && pItem->m_bRunning;
}

}  // extern "C"
