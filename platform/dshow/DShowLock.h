// Locks and events of the filter base classes: a critical section, a scoped
// lock over it, a condition variable, and a Win32 event object.
#pragma once

#include <windows.h>

class CCritSec {
public:
    CCritSec() { InitializeCriticalSection(&m_csLock); }
    ~CCritSec() { DeleteCriticalSection(&m_csLock); }
    void Lock() { EnterCriticalSection(&m_csLock); }
    void Unlock() { LeaveCriticalSection(&m_csLock); }
    // TRUE when the calling thread holds the lock.
    BOOL IsOwnedByCurrentThread() const {
        return m_csLock.OwningThread == (HANDLE)(ULONG_PTR)GetCurrentThreadId();
    }

private:
    friend class CAMCondition;
    CCritSec(const CCritSec&) = delete;
    CCritSec& operator=(const CCritSec&) = delete;
    CRITICAL_SECTION m_csLock;
};

// A condition variable over a CCritSec. Waiting and waking stay inside the
// process (no kernel object): cheaper than an event where a thread hands work
// to another many times a second.
class CAMCondition {
public:
    CAMCondition() { InitializeConditionVariable(&m_cv); }
    // The caller holds pLock; it is released while waiting and held again after.
    // FALSE when the time ran out.
    BOOL Wait(CCritSec* pLock, DWORD dwTimeout = INFINITE) {
        return SleepConditionVariableCS(&m_cv, &pLock->m_csLock, dwTimeout);
    }
    void Wake() { WakeConditionVariable(&m_cv); }
    void WakeAll() { WakeAllConditionVariable(&m_cv); }

private:
    CAMCondition(const CAMCondition&) = delete;
    CAMCondition& operator=(const CAMCondition&) = delete;
    CONDITION_VARIABLE m_cv;
};

// Holds a CCritSec for the lifetime of the object.
class CAutoLock {
public:
    explicit CAutoLock(CCritSec* pLock) : m_pLock(pLock) { m_pLock->Lock(); }
    ~CAutoLock() { m_pLock->Unlock(); }

private:
    CAutoLock(const CAutoLock&) = delete;
    CAutoLock& operator=(const CAutoLock&) = delete;
    CCritSec* m_pLock;
};

// A Win32 event; auto-reset unless bManualReset.
class CAMEvent {
public:
    explicit CAMEvent(BOOL bManualReset = FALSE) { m_hEvent = CreateEventW(NULL, bManualReset, FALSE, NULL); }
    ~CAMEvent() { if (m_hEvent) CloseHandle(m_hEvent); }
    operator HANDLE() const { return m_hEvent; }
    void Set() { SetEvent(m_hEvent); }
    void Reset() { ResetEvent(m_hEvent); }
    BOOL Wait(DWORD dwTimeout = INFINITE) { return WaitForSingleObject(m_hEvent, dwTimeout) == WAIT_OBJECT_0; }
    BOOL Check() { return Wait(0); }

private:
    CAMEvent(const CAMEvent&) = delete;
    CAMEvent& operator=(const CAMEvent&) = delete;
    HANDLE m_hEvent;
};

// An event created manual-reset.
class CAMManualEvent : public CAMEvent {
public:
    CAMManualEvent() : CAMEvent(TRUE) {}
};

// A worker thread with a one-slot request channel: the creator sends a
// request with CallWorker and waits for the worker's Reply.
class CAMThread {
public:
    CAMThread();
    virtual ~CAMThread();

    BOOL Create();                 // starts ThreadProc; FALSE when already running
    DWORD CallWorker(DWORD dwParam);  // sends a request, waits for the reply
    void Close();                  // waits for the thread to end
    BOOL ThreadExists() const { return m_hThread != NULL; }

    // Called by the worker.
    DWORD GetRequest();            // waits for the next request
    // TRUE when a request waits; it stays waiting for GetRequest.
    BOOL CheckRequest(DWORD* pParam);
    void Reply(DWORD dwResult);
    HANDLE GetRequestHandle() const { return m_evRequest; }
    DWORD GetRequestParam() const { return m_dwParam; }

    CCritSec m_AccessLock;         // one caller at a time
    CCritSec m_WorkerLock;         // held by the worker while it works

protected:
    virtual DWORD ThreadProc() = 0;

private:
    static DWORD WINAPI InitialThreadProc(LPVOID pv);
    CAMEvent m_evRequest;
    CAMEvent m_evReply;
    // Set by CallWorker before the request event, cleared by GetRequest: while
    // it is clear no request waits, and CheckRequest answers without a wait
    // on the event (which costs a round trip to Wine's server per call).
    volatile LONG m_bRequestSent;
    DWORD m_dwParam;
    DWORD m_dwReturnVal;
    HANDLE m_hThread;
};
