// CDemuxWorker: the demultiplexer's worker thread. It is made suspended, waits
// 50 ms after it is resumed, calls its callback once, then idles on its stop
// event until it is stopped.
#pragma once

#include <windows.h>

class CDemuxWorker {
public:
    typedef void (*Callback)(void* pContext);

    static const DWORD kPeriodMs = 50;

    CDemuxWorker();
    ~CDemuxWorker();   // stops and joins the thread

    // Makes the thread suspended; FALSE when it cannot be made.
    BOOL Create(Callback pfnCallback, void* pContext);
    BOOL SetPriority(int nPriority);
    DWORD Resume();
    // Signals the stop event and waits plainly until the thread has ended.
    void Stop();

private:
    static DWORD WINAPI ThreadProc(LPVOID pParam);
    void Run();

    HANDLE m_hThread;
    HANDLE m_hStopEvent;
    Callback m_pfnCallback;
    void* m_pContext;
    volatile LONG m_bCalled;
};
