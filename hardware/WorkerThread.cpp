/*
 * Runs work on a thread that is created suspended with its object, started by Resume and ended
 * from another thread by Stop. ThreadProc calls InitInstance, then Run if that succeeded, then
 * ExitInstance. Both sides share the stop flag and the stop event: SignalStop sets them, and the
 * waiting Run loops leave on either one. The subclasses differ in Run, which calls a function at
 * once, after a delay, or on each signal of an event.
 */
#include "WorkerThread.h"

#include <process.h>

#include "ServedMessages.h"

// Only the first thread whose priority is set gets its priority boost disabled.
static volatile LONG g_lDisableBoostPending = TRUE;

CWorkerThread::CWorkerThread() : m_bNoPump(FALSE) {
    Init();
    // Suspended creation keeps ThreadProc from making virtual calls before the subclass
    // constructor has finished; nothing runs until Resume or Stop.
    Create(CREATE_SUSPENDED, 0, NULL);
}

CWorkerThread::~CWorkerThread() {
    // Subclass destructors have already stopped the thread; this catches the rest.
    CWorkerThread::Stop();
}

void CWorkerThread::Init() {
    m_hThread = NULL;
    m_nThreadId = 0;
    m_nSuspendCount = 0;
    m_lStopFlag = 0;
    // Auto-reset and unsignalled: one wait consumes the signal, and a signal set before the thread
    // waits stays pending until it does.
    m_hStopEvent = CreateEventA(NULL, FALSE, FALSE, NULL);
}

BOOL CWorkerThread::Create(unsigned int nFlags, unsigned int nStackSize, LPSECURITY_ATTRIBUTES pSecurity) {
    unsigned int id = 0;
    uintptr_t h = _beginthreadex(pSecurity, nStackSize, &CWorkerThread::ThreadProc, this, nFlags, &id);
    if (h == 0) {
        m_hThread = NULL;
        return FALSE;
    }
    m_hThread = (HANDLE)h;
    m_nThreadId = id;
    m_nSuspendCount = 1;
    return TRUE;
}

unsigned __stdcall CWorkerThread::ThreadProc(void* pParam) {
    CWorkerThread* pThis = static_cast<CWorkerThread*>(pParam);
    // A failed InitInstance skips Run but still reaches ExitInstance, whose result becomes the
    // exit code. _endthreadex leaves the handle open, so Stop can wait on it and close it.
    if (pThis->InitInstance()) pThis->Run();
    unsigned code = (unsigned)pThis->ExitInstance();
    _endthreadex(code);
    return code;
}

BOOL CWorkerThread::InitInstance() { return m_hStopEvent != NULL; }

int CWorkerThread::Resume() {
    if (!m_hThread) return -1;
    if (m_nSuspendCount < 1) return m_nSuspendCount;
    DWORD previous = ResumeThread(m_hThread);
    if (previous == 0xFFFFFFFF) return -1;
    InterlockedDecrement(&m_nSuspendCount);
    return (int)previous;
}

BOOL CWorkerThread::SetPriority(int nPriority) {
    if (InterlockedExchange(&g_lDisableBoostPending, FALSE)) SetThreadPriorityBoost(m_hThread, TRUE);
    return SetThreadPriority(m_hThread, nPriority);
}

void CWorkerThread::SignalStop() {
    // The flag goes first, so a thread woken by the event already finds it set. A thread never
    // resumed is released below as well; otherwise it could not end and Stop would wait forever.
    RequestStop();
    if (!m_hThread) return;
    if (m_hStopEvent) SetEvent(m_hStopEvent);
    while (m_nSuspendCount >= 1) {
        if (Resume() == -1) break;
    }
}

// Must be called from another thread, since it waits for this one to end. A second call finds both
// handles NULL and just returns TRUE, which lets the base destructor repeat it.
BOOL CWorkerThread::Stop() {
    SignalStop();
    if (m_hThread) {
        if (m_bNoPump) {
            WaitForSingleObject(m_hThread, INFINITE);
        } else {
            // The thread's windows are served while the thread ends; the
            // user's input waits for the caller's loop (ServedMessages.h).
            // A WM_QUIT taken out of the queue while waiting is posted again
            // afterwards: the caller's message loop must still see it.
            BOOL bQuit = FALSE;
            WPARAM nQuitCode = 0;
            for (;;) {
                DWORD r = MsgWaitForMultipleObjects(1, &m_hThread, FALSE, INFINITE, c_dwServedQueue);
                if (r == WAIT_OBJECT_0 || r == WAIT_FAILED) break;
                MSG msg;
                if (PeekServedMessage(&msg)) {
                    if (msg.message == WM_QUIT) {
                        bQuit = TRUE;
                        nQuitCode = msg.wParam;
                    } else {
                        TranslateMessage(&msg);
                        DispatchMessageA(&msg);
                    }
                }
                Sleep(10);
            }
            if (bQuit) PostQuitMessage((int)nQuitCode);
        }
        CloseHandle(m_hThread);
        m_hThread = NULL;
    }
    if (m_hStopEvent) {
        CloseHandle(m_hStopEvent);
        m_hStopEvent = NULL;
    }
    return TRUE;
}

// ---------------------------------------------------------------------------

CCallbackThread::CCallbackThread(Callback pfn, DWORD dwArg) : m_pfnCallback(pfn), m_dwArg(dwArg) {
    // Stop then blocks without serving messages, so the callback must not send a message to a
    // window of the stopping thread: each would wait for the other.
    m_bNoPump = TRUE;
}

CCallbackThread::~CCallbackThread() { Stop(); }

BOOL CCallbackThread::InitInstance() { return m_hStopEvent != NULL; }

int CCallbackThread::Run() { return m_pfnCallback ? (int)m_pfnCallback(m_dwArg) : -1; }

int CCallbackThread::ExitInstance() { return 0; }

// ---------------------------------------------------------------------------

CDelayedCallbackThread::CDelayedCallbackThread(Callback pfn, void* pContext)
    : m_dwPeriodMs(50), m_bCalled(FALSE), m_pfnCallback(pfn), m_pContext(pContext) {}

CDelayedCallbackThread::~CDelayedCallbackThread() { Stop(); }

BOOL CDelayedCallbackThread::InitInstance() { return TRUE; }

int CDelayedCallbackThread::Run() {
    if (m_lStopFlag) return 0;
    do {
        // The timeout is the normal path: 50 ms without a stop signal. A signal or a failed wait,
        // as with a NULL event, ends Run without the callback.
        if (WaitForSingleObject(m_hStopEvent, m_dwPeriodMs) != WAIT_TIMEOUT) break;
        if (!m_bCalled && m_pfnCallback) {
            m_pfnCallback(m_pContext);
            m_bCalled = TRUE;
            RequestStop();
        }
    } while (!m_lStopFlag);
    return 0;
}

int CDelayedCallbackThread::ExitInstance() { return 0; }

// ---------------------------------------------------------------------------

CEventWaitThread::CEventWaitThread(CNotificationSource* pWrapper) : m_pWrapper(pWrapper) {
    m_bNoPump = TRUE;
}

CEventWaitThread::~CEventWaitThread() { Stop(); }

BOOL CEventWaitThread::InitInstance() { return m_pWrapper != NULL && m_hStopEvent != NULL; }

int CEventWaitThread::Run() {
    HANDLE hNotify = m_pWrapper->GetNotificationEvent();
    CNotificationSource::NotifyCallback pfn = m_pWrapper->GetNotificationCallback();
    if (m_lStopFlag) return 0;
    // Without a notification event the wait fails at once and the thread ends.
    HANDLE handles[2] = {m_hStopEvent, hNotify};
    do {
        // With both events signalled the lower index wins, so a stop takes precedence over a
        // pending notification.
        DWORD r = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
        if (r != WAIT_OBJECT_0 + 1) {
            if (hNotify) ResetEvent(hNotify);
            return 0;
        }
        if (pfn) pfn();
    } while (!m_lStopFlag);
    return 0;
}

int CEventWaitThread::ExitInstance() { return 0; }
