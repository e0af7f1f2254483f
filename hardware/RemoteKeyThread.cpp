/*
 * Reads remote keys on a worker thread: each round of Run waits one period, calls Poll and posts
 * the key it got. Window and period are fetched once, when Run starts.
 */
#include "RemoteKeyThread.h"

CRemoteKeyThread::CRemoteKeyThread(CRemoteKeySource* pWrapper)
    : m_pWrapper(pWrapper), m_mutex("Mutex_Remote_Control", FALSE), m_nPeriodMs(100) {
    m_bNoPump = TRUE;
}

CRemoteKeyThread::~CRemoteKeyThread() {
    // Stop comes before the close because Poll locks this mutex in each round.
    Stop();
    m_mutex.Close();
}

BOOL CRemoteKeyThread::InitInstance() {
    if (!m_pWrapper || !m_pWrapper->HasBus()) return FALSE;
    return CWorkerThread::InitInstance();
}

BOOL CRemoteKeyThread::Poll(BYTE* pKey) {
    if (!m_pWrapper) return FALSE;
    if (!m_mutex.Lock()) return FALSE;  // another reader or a card initialisation holds it
    BOOL result = m_pWrapper->ReadRemoteKey(pKey);
    m_mutex.Unlock();
    return result;
}

int CRemoteKeyThread::Run() {
    HWND hWnd = m_pWrapper->GetNotifyWindow();
    m_nPeriodMs = m_pWrapper->GetRemotePeriod();
    BYTE key = 0;
    if (!hWnd) return 0;
    if (IsStopRequested()) return 1;
    do {
        // The stop event doubles as the timer: a timeout means poll, a signal or a failed wait
        // ends the loop.
        if (WaitForSingleObject(m_hStopEvent, (DWORD)m_nPeriodMs) != WAIT_TIMEOUT) break;
        if (Poll(&key)) PostMessageA(hWnd, WM_REMOTE_KEY, (WPARAM)key, 0);
    } while (!IsStopRequested());
    return 1;
}
