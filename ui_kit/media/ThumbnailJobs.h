// The background work behind the video list's thumbnails: a job thread takes
// (video, thumbnail file) jobs one at a time and runs a worker per job that
// grabs the video's first frame into the thumbnail file. Each worker gets
// about 4.5 s; one that does not end in time is reported and let go, so that
// nothing waits on a grab that hangs.
#pragma once

#include <deque>
#include <utility>

#include "KitFramework.h"
#include "SnapshotGrabber.h"
#include "WorkerThread.h"

// An existing file, not a folder.
inline BOOL IsFile(LPCSTR pszPath) {
    DWORD attr = GetFileAttributesA(pszPath);
    return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

// Posted to the owner window when a worker ends or runs out of time:
// wParam 0, lParam the worker's result (0 = a thumbnail file was made or
// already existed).
#define WM_THUMBNAIL_READY (WM_USER + 1025)

// A worker of the job thread: runs once and leaves a result.
class CThumbnailWorker : public CWorkerThread {
public:
    CThumbnailWorker() : m_lResult(E_FAIL) { m_bNoPump = TRUE; }
    LONG GetResult() const { return m_lResult; }
    // Asks the worker to stop and waits at most dwMs for its thread; TRUE
    // when it has ended (it may then be deleted without waiting).
    BOOL EndWithin(DWORD dwMs);
    BOOL HasEnded() const;

protected:
    volatile LONG m_lResult;
};

// Grabs the first frame of the source into the destination as a BMP file.
class CGrabThumbnailWorker : public CThumbnailWorker {
public:
    CGrabThumbnailWorker(LPCSTR pszSource, LPCSTR pszDestination);
    ~CGrabThumbnailWorker() override;
    BOOL InitInstance() override;

protected:
    int Run() override;
    int ExitInstance() override;

    CString m_strSource, m_strDestination;
    CSnapshotGrabber m_grabber;
    BOOL m_bComInitialized;
};

class CThumbnailJobThread : public CWorkerThread {
public:
    typedef std::pair<CString, CString> Job;  // source, destination

    CThumbnailJobThread();
    ~CThumbnailJobThread() override;
    BOOL InitInstance() override;

    // Queued only when the source file exists.
    BOOL AddJob(LPCSTR pszSource, LPCSTR pszDestination);
    BOOL PopJob(CString& strSource, CString& strDestination);
    BOOL PopResult(CString& strSource, CString& strDestination);
    void PushResult(LPCSTR pszSource, LPCSTR pszDestination);
    void SetOwnerWindow(HWND hWnd);
    // How many wait steps a worker gets before it is given up (30 = 4.5 s).
    void SetWorkerSteps(int nSteps) { m_nWorkerSteps = nSteps > 0 ? nSteps : 1; }
    // Posts WM_THUMBNAIL_READY while the owner window exists.
    void PostReady(LONG lResult);
    // Tells the thread to stop and lets it go without waiting: it posts
    // nothing more, ends its worker on its own time and is deleted once it
    // has ended (ReapAbandonedWorkers). The object is no longer the caller's.
    void LetGo();

    // One wait step and the steps a worker gets; how long a worker that is
    // told to stop is waited for before it is let go.
    static const DWORD c_dwStepMs = 150;
    static const int c_nWorkerSteps = 30;
    static const DWORD c_dwWorkerEndMs = 3000;

protected:
    int Run() override;
    int ExitInstance() override;
    virtual CThumbnailWorker* StartWorker(LPCSTR pszSource, LPCSTR pszDestination) = 0;
    // Ends the current worker within c_dwWorkerEndMs, or lets it go.
    void EndWorker();

    CRITICAL_SECTION m_csJobs, m_csResults;
    std::deque<Job> m_jobs, m_results;
    CThumbnailWorker* m_pWorker;
    Job m_current;
    HWND volatile m_hOwner;
    int m_nWorkerSteps;
};

// The job thread of the video list: COM for the thread, grab workers.
class CGraphThumbnailJobThread : public CThumbnailJobThread {
public:
    ~CGraphThumbnailJobThread() override;
    BOOL InitInstance() override;

protected:
    int ExitInstance() override;
    CThumbnailWorker* StartWorker(LPCSTR pszSource, LPCSTR pszDestination) override;
};

// Workers and job threads that were let go while their thread still ran:
// deleted once their thread has ended. Returns how many are still running.
int ReapAbandonedWorkers();
