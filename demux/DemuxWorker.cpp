/*
 * Runs a callback on its own thread, with one event serving as both the 50 ms delay and the stop
 * signal. The order is Create, optionally SetPriority, Resume, then Stop, after which Create may
 * be used again.
 */
#include "DemuxWorker.h"

CDemuxWorker::CDemuxWorker()
    : m_hThread(nullptr), m_hStopEvent(nullptr), m_pfnCallback(nullptr), m_pContext(nullptr),
      m_bCalled(1) {}

CDemuxWorker::~CDemuxWorker() {
    Stop();
    if (m_hStopEvent) CloseHandle(m_hStopEvent);
}

BOOL CDemuxWorker::Create(Callback pfnCallback, void* pContext) {
    if (m_hThread) return FALSE;
    if (!m_hStopEvent) m_hStopEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    if (!m_hStopEvent) return FALSE;
    // Drops a signal left over from before, which would end the new thread at its first wait.
    ResetEvent(m_hStopEvent);
    m_pfnCallback = pfnCallback;
    m_pContext = pContext;
    // The called flag is set until the thread is ready, so that it cannot fire early.
    InterlockedExchange(&m_bCalled, 1);
    m_hThread = CreateThread(nullptr, 0, ThreadProc, this, CREATE_SUSPENDED, nullptr);
    if (!m_hThread) return FALSE;
    InterlockedExchange(&m_bCalled, 0);
    return TRUE;
}

BOOL CDemuxWorker::SetPriority(int nPriority) {
    return m_hThread ? SetThreadPriority(m_hThread, nPriority) : FALSE;
}

DWORD CDemuxWorker::Resume() {
    return m_hThread ? ResumeThread(m_hThread) : (DWORD)-1;
}

// Must not be called from the callback: the thread would wait for its own end. A running callback
// is not interrupted, so this blocks until it returns.
void CDemuxWorker::Stop() {
    if (!m_hThread) return;
    SetEvent(m_hStopEvent);
    // A thread still suspended must run to see the event.
    while (ResumeThread(m_hThread) > 1) {
    }
    WaitForSingleObject(m_hThread, INFINITE);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
}

DWORD WINAPI CDemuxWorker::ThreadProc(LPVOID pParam) {
    static_cast<CDemuxWorker*>(pParam)->Run();
    return 0;
}

void CDemuxWorker::Run() {
    for (;;) {
        DWORD rc = WaitForSingleObject(m_hStopEvent, kPeriodMs);
        if (rc != WAIT_TIMEOUT) break;
        // The exchange tests and sets the flag in one step, so later timeouts find 1 and skip the
        // callback.
        if (InterlockedExchange(&m_bCalled, 1) == 0 && m_pfnCallback) {
            m_pfnCallback(m_pContext);
            SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_IDLE);
        }
    }
}
