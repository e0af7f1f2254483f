/*
 * Runs a worker thread that serves one request at a time. CallWorker stores the parameter, raises
 * the flag, then signals the event; the worker picks it up with GetRequest and answers with Reply.
 * The worker must call GetRequest before Reply, or clearing the flag could wipe out the next
 * caller's request.
 */
#include "DShowLock.h"

CAMThread::CAMThread() : m_bRequestSent(0), m_dwParam(0), m_dwReturnVal(0), m_hThread(NULL) {}

CAMThread::~CAMThread() { Close(); }

DWORD WINAPI CAMThread::InitialThreadProc(LPVOID pv) {
    CAMThread* pThis = static_cast<CAMThread*>(pv);
    HRESULT hrCo = CoInitializeEx(NULL, COINIT_MULTITHREADED);
    DWORD dwResult = pThis->ThreadProc();
    if (SUCCEEDED(hrCo))
        CoUninitialize();
    return dwResult;
}

BOOL CAMThread::Create() {
    CAutoLock lock(&m_AccessLock);
    if (m_hThread)
        return FALSE;
    DWORD dwId = 0;
    m_hThread = CreateThread(NULL, 0, InitialThreadProc, this, 0, &dwId);
    return m_hThread != NULL;
}

DWORD CAMThread::CallWorker(DWORD dwParam) {
    CAutoLock lock(&m_AccessLock);
    if (!m_hThread)
        return (DWORD)E_FAIL;
    m_dwParam = dwParam;
    InterlockedExchange(&m_bRequestSent, 1);
    m_evRequest.Set();
    // The worker may end instead of replying: wait on both.
    HANDLE ah[2] = {m_evReply, m_hThread};
    // If the worker replies and then ends at once, both handles are signalled; the lowest index
    // wins, so the reply still counts.
    DWORD dw = WaitForMultipleObjects(2, ah, FALSE, INFINITE);
    if (dw != WAIT_OBJECT_0)
        return (DWORD)E_FAIL;
    return m_dwReturnVal;
}

void CAMThread::Close() {
    // Swapping in NULL makes a second Close, such as the destructor's, do nothing. No request is
    // sent here: the worker must already be on its way out, or the wait never ends.
    HANDLE hThread = (HANDLE)InterlockedExchangePointer((PVOID*)&m_hThread, NULL);
    if (hThread) {
        WaitForSingleObject(hThread, INFINITE);
        CloseHandle(hThread);
    }
}

DWORD CAMThread::GetRequest() {
    m_evRequest.Wait(INFINITE);
    InterlockedExchange(&m_bRequestSent, 0);
    return m_dwParam;
}

BOOL CAMThread::CheckRequest(DWORD* pParam) {
    if (!InterlockedCompareExchange(&m_bRequestSent, 0, 0))
        return FALSE;
    if (WaitForSingleObject(m_evRequest, 0) != WAIT_OBJECT_0)
        return FALSE;
    // Auto-reset: taking the signal consumed it; put it back for GetRequest.
    m_evRequest.Set();
    if (pParam)
        *pParam = m_dwParam;
    return TRUE;
}

void CAMThread::Reply(DWORD dwResult) {
    m_dwReturnVal = dwResult;
    m_evReply.Set();
}
