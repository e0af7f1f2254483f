// CWorkerThread: the one thread class of the program. The thread is created
// suspended with the object, runs InitInstance / Run / ExitInstance, and is
// stopped cooperatively through a flag and an event. Subclasses whose objects
// own data the thread uses must call Stop() in their own destructor.
#pragma once

#include <windows.h>

// Virtual operations in slot order: Stop, InitInstance, the destructor, Run,
// ExitInstance; subclasses append theirs after these.
class CWorkerThread {
public:
    CWorkerThread();

    // Sets the stop flag, wakes and resumes the thread, waits for it to end
    // (serving this thread's windows unless m_bNoPump; the user's input
    // stays queued) and closes the handles.
    virtual BOOL Stop();
    virtual BOOL InitInstance();
    virtual ~CWorkerThread();

    int Resume();
    BOOL SetPriority(int nPriority);

    HANDLE GetThreadHandle() const { return m_hThread; }
    DWORD GetThreadId() const { return m_nThreadId; }
    BOOL IsStopRequested() const { return m_lStopFlag != 0; }

    BOOL m_bNoPump;

protected:
    virtual int Run() = 0;
    virtual int ExitInstance() = 0;

    void Init();
    BOOL Create(unsigned int nFlags, unsigned int nStackSize, LPSECURITY_ATTRIBUTES pSecurity);
    void RequestStop() { InterlockedExchange(&m_lStopFlag, 1); }
    // Sets the stop flag and, while the thread exists, wakes and resumes it;
    // waits for nothing.
    void SignalStop();

    HANDLE m_hThread;
    DWORD m_nThreadId;
    LONG m_nSuspendCount;
    volatile LONG m_lStopFlag;
    HANDLE m_hStopEvent;

private:
    static unsigned __stdcall ThreadProc(void* pParam);

    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;
};

// Calls one function with one argument on the thread.
class CCallbackThread : public CWorkerThread {
public:
    typedef DWORD (*Callback)(DWORD dwArg);
    CCallbackThread(Callback pfn = NULL, DWORD dwArg = 0);
    ~CCallbackThread() override;

    BOOL InitInstance() override;

    Callback m_pfnCallback;
    DWORD m_dwArg;

protected:
    int Run() override;
    int ExitInstance() override;
};

// Calls a callback once, one period (50 ms) after the thread starts, unless
// stopped first.
class CDelayedCallbackThread : public CWorkerThread {
public:
    typedef void (*Callback)(void* pContext);
    CDelayedCallbackThread(Callback pfn, void* pContext);
    ~CDelayedCallbackThread() override;

    BOOL InitInstance() override;

    DWORD m_dwPeriodMs;
    BOOL m_bCalled;
    Callback m_pfnCallback;
    void* m_pContext;

protected:
    int Run() override;
    int ExitInstance() override;
};

// What an event-wait thread takes from its owner (the capture wrapper): the
// event the driver signals and the function to call on each signal.
class CNotificationSource {
public:
    typedef void (*NotifyCallback)();
    virtual HANDLE GetNotificationEvent() = 0;
    virtual NotifyCallback GetNotificationCallback() = 0;

protected:
    virtual ~CNotificationSource() {}
};

// Waits for the owner's notification event and calls its callback on each signal.
class CEventWaitThread : public CWorkerThread {
public:
    explicit CEventWaitThread(CNotificationSource* pWrapper);
    ~CEventWaitThread() override;

    BOOL InitInstance() override;

protected:
    int Run() override;
    int ExitInstance() override;

    CNotificationSource* m_pWrapper;
};
