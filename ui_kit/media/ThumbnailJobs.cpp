/*
 * Makes thumbnail files in the background. A job thread takes queued pairs of source and
 * destination one at a time, gives each to a worker thread, and waits for it within a budget of
 * steps. A finished thumbnail goes into the result queue and a message tells the owner window,
 * which fetches it with PopResult. Each queue has its own lock, so other threads may add jobs and
 * take results meanwhile. Threads that do not end in time move to a shared list and are deleted
 * after they have ended.
 */
#include "ThumbnailJobs.h"

#include <new>
#include <vector>

namespace {

// Workers and job threads let go while they ran, shared by all job threads.
struct Abandoned {
    CRITICAL_SECTION cs;
    std::vector<CWorkerThread*> workers;
    Abandoned() { InitializeCriticalSection(&cs); }
};

Abandoned& Graveyard() {
    static Abandoned s;
    return s;
}

void Abandon(CWorkerThread* pThread) {
    Abandoned& g = Graveyard();
    EnterCriticalSection(&g.cs);
    g.workers.push_back(pThread);
    LeaveCriticalSection(&g.cs);
}

BOOL ThreadHasEnded(const CWorkerThread* pThread) {
    HANDLE hThread = pThread->GetThreadHandle();
    // A thread without a handle counts as ended; the zero timeout only asks and does not wait.
    return !hThread || WaitForSingleObject(hThread, 0) == WAIT_OBJECT_0;
}

}  // namespace

int ReapAbandonedWorkers() {
    Abandoned& g = Graveyard();
    std::vector<CWorkerThread*> ended;
    EnterCriticalSection(&g.cs);
    // The index moves on only past a thread that is kept, because erase shifts the next one into
    // the same place.
    for (size_t i = 0; i < g.workers.size();) {
        if (ThreadHasEnded(g.workers[i])) {
            ended.push_back(g.workers[i]);
            g.workers.erase(g.workers.begin() + i);
        } else {
            i++;
        }
    }
    int nRunning = (int)g.workers.size();
    LeaveCriticalSection(&g.cs);
    // Deleted after the loop and outside the lock: a job thread's destructor calls back into this
    // function and may abandon its worker, both of which change the list.
    for (CWorkerThread* p : ended) delete p;  // their threads have ended: no wait
    return nRunning;
}

// ------------------------------------------------------------------ workers

BOOL CThumbnailWorker::HasEnded() const { return ThreadHasEnded(this); }

BOOL CThumbnailWorker::EndWithin(DWORD dwMs) {
    RequestStop();
    if (m_hStopEvent) SetEvent(m_hStopEvent);
    // A suspended thread would never see the stop request, so it is resumed until its count is
    // used up or Resume fails.
    while (m_nSuspendCount >= 1)
        if (Resume() == -1) break;
    return !m_hThread || WaitForSingleObject(m_hThread, dwMs) == WAIT_OBJECT_0;
}

CGrabThumbnailWorker::CGrabThumbnailWorker(LPCSTR pszSource, LPCSTR pszDestination)
    : m_strSource(pszSource), m_strDestination(pszDestination), m_bComInitialized(FALSE) {}

// Stops the thread while the grabber and the strings that Run uses still exist.
CGrabThumbnailWorker::~CGrabThumbnailWorker() { Stop(); }

BOOL CGrabThumbnailWorker::InitInstance() {
    m_bComInitialized = SUCCEEDED(CoInitialize(NULL));
    // The result stays a failure until the grab has ended; a grabber that
    // cannot open gives its own failure.
    HRESULT hr = m_bComInitialized ? m_grabber.Open() : E_FAIL;
    if (FAILED(hr)) InterlockedExchange(&m_lResult, hr);
    // A grabber that did not open does not end the thread: Run can still report a missing source
    // or a thumbnail already there.
    return m_bComInitialized && m_hStopEvent != NULL;
}

// The result is 1 when the source is gone, 0 when the thumbnail exists already or has been
// written, and otherwise the grab's failure code.
int CGrabThumbnailWorker::Run() {
    LONG lResult;
    if (!IsFile(m_strSource))
        lResult = 1;
    else if (IsFile(m_strDestination))
        lResult = 0;
    else
        lResult = m_grabber.GrabToFile(m_strSource, m_strDestination);
    InterlockedExchange(&m_lResult, lResult);
    return 0;
}

int CGrabThumbnailWorker::ExitInstance() {
    // The grabber's COM objects go before COM is given back on this thread.
    m_grabber.Close();
    if (m_bComInitialized) CoUninitialize();
    m_bComInitialized = FALSE;
    return 0;
}

// ------------------------------------------------------------------ job thread

CThumbnailJobThread::CThumbnailJobThread() : m_pWorker(NULL), m_hOwner(NULL), m_nWorkerSteps(c_nWorkerSteps) {
    InitializeCriticalSection(&m_csJobs);
    InitializeCriticalSection(&m_csResults);
}

CThumbnailJobThread::~CThumbnailJobThread() {
    // The thread is stopped first because Run uses the worker and the queues; the locks go last.
    Stop();
    EndWorker();
    ReapAbandonedWorkers();
    DeleteCriticalSection(&m_csJobs);
    DeleteCriticalSection(&m_csResults);
}

BOOL CThumbnailJobThread::InitInstance() { return m_hStopEvent != NULL; }

int CThumbnailJobThread::ExitInstance() { return 0; }

BOOL CThumbnailJobThread::AddJob(LPCSTR pszSource, LPCSTR pszDestination) {
    if (!pszSource || !pszDestination || !IsFile(pszSource)) return FALSE;
    EnterCriticalSection(&m_csJobs);
    m_jobs.push_back(Job(pszSource, pszDestination));
    LeaveCriticalSection(&m_csJobs);
    return TRUE;
}

BOOL CThumbnailJobThread::PopJob(CString& strSource, CString& strDestination) {
    EnterCriticalSection(&m_csJobs);
    BOOL bAny = !m_jobs.empty();
    if (bAny) {
        strSource = m_jobs.front().first;
        strDestination = m_jobs.front().second;
        m_jobs.pop_front();
    }
    LeaveCriticalSection(&m_csJobs);
    return bAny;
}

void CThumbnailJobThread::PushResult(LPCSTR pszSource, LPCSTR pszDestination) {
    EnterCriticalSection(&m_csResults);
    m_results.push_back(Job(pszSource, pszDestination));
    LeaveCriticalSection(&m_csResults);
}

BOOL CThumbnailJobThread::PopResult(CString& strSource, CString& strDestination) {
    EnterCriticalSection(&m_csResults);
    BOOL bAny = !m_results.empty();
    if (bAny) {
        strSource = m_results.front().first;
        strDestination = m_results.front().second;
        m_results.pop_front();
    }
    LeaveCriticalSection(&m_csResults);
    return bAny;
}

void CThumbnailJobThread::SetOwnerWindow(HWND hWnd) {
    InterlockedExchangePointer((PVOID volatile*)&m_hOwner, (PVOID)hWnd);
}

void CThumbnailJobThread::PostReady(LONG lResult) {
    // Exchanging NULL for NULL changes nothing and reads the handle atomically, as SetOwnerWindow
    // may run on another thread.
    HWND hOwner = (HWND)InterlockedCompareExchangePointer((PVOID volatile*)&m_hOwner, NULL, NULL);
    // Posted, not sent, so this thread never waits for the window's thread.
    if (hOwner && IsWindow(hOwner)) PostMessageA(hOwner, WM_THUMBNAIL_READY, 0, (LPARAM)lResult);
}

void CThumbnailJobThread::LetGo() {
    SetOwnerWindow(NULL);
    SignalStop();
    // Comes last: once in the list, the object may be deleted by any thread that reaps, so the
    // caller must not touch it after LetGo.
    Abandon(this);
}

void CThumbnailJobThread::EndWorker() {
    if (!m_pWorker) return;
    // A grab that hangs in the graph is not waited for: its worker is let
    // go and deleted once it has ended.
    if (m_pWorker->EndWithin(c_dwWorkerEndMs))
        delete m_pWorker;
    else
        Abandon(m_pWorker);
    m_pWorker = NULL;
}

int CThumbnailJobThread::Run() {
    if (m_lStopFlag) return 0;
    int nBudget = m_nWorkerSteps;
    do {
        // Serves as the pause between rounds as well; anything but a timeout ends the loop.
        if (WaitForSingleObject(m_hStopEvent, c_dwStepMs) != WAIT_TIMEOUT) break;
        ReapAbandonedWorkers();
        if (!m_pWorker && PopJob(m_current.first, m_current.second)) {
            m_pWorker = StartWorker(m_current.first, m_current.second);
            if (m_pWorker) m_pWorker->Resume();
            nBudget = m_nWorkerSteps;
        }
        // In a do loop, continue goes to the condition, so the stop flag is still checked.
        if (!m_pWorker) continue;

        BOOL bStop = FALSE;
        // One step is taken off before waiting: a budget of 10 allows at most 9 waits of
        // c_dwStepMs.
        nBudget--;
        while (!m_pWorker->HasEnded() && nBudget > 0) {
            if (WaitForSingleObject(m_hStopEvent, c_dwStepMs) != WAIT_TIMEOUT) {
                bStop = TRUE;
                break;
            }
            nBudget--;
        }
        if (bStop) {
            EndWorker();
            break;
        }
        // A result of 0 is set once the thumbnail file is written: a worker
        // that got there just as its time ran out still has its result queued
        // (the list takes one queued result per message of result 0).
        LONG lResult = m_pWorker->GetResult();
        // Queued before the message is posted, so the owner finds the result when the message
        // arrives.
        if (lResult == 0) PushResult(m_current.first, m_current.second);
        PostReady(lResult);
        // A worker that used up its budget is asked to stop here and abandoned if it does not, so
        // one stuck file does not hold up the next job.
        EndWorker();
    } while (!m_lStopFlag);
    return 0;
}

// ------------------------------------------------------------------ graph job thread

CGraphThumbnailJobThread::~CGraphThumbnailJobThread() { Stop(); }

BOOL CGraphThumbnailJobThread::InitInstance() {
    // COM is initialised per thread; the worker does the same for its own.
    CoInitialize(NULL);
    return m_hStopEvent != NULL;
}

int CGraphThumbnailJobThread::ExitInstance() {
    CoUninitialize();
    return 0;
}

CThumbnailWorker* CGraphThumbnailJobThread::StartWorker(LPCSTR pszSource, LPCSTR pszDestination) {
    // Run copes with the NULL of a failed allocation, and it is Run that resumes the worker and
    // later ends it.
    return new (std::nothrow) CGrabThumbnailWorker(pszSource, pszDestination);
}
