// The infrared remote control poller: every period it asks the capture
// wrapper for a key code (under "Mutex_Remote_Control") and posts each key it
// gets to the wrapper's notification window as WM_REMOTE_KEY.
#pragma once

#include <windows.h>

#include "NamedMutex.h"
#include "WorkerThread.h"

#define WM_REMOTE_KEY 0x3981

// What the poller takes from the capture wrapper that owns it.
class CRemoteKeySource {
public:
    virtual HWND GetNotifyWindow() = 0;
    virtual long GetRemotePeriod() = 0;  // ms
    virtual BOOL HasBus() = 0;
    // Non-zero when a key was read into *pKey.
    virtual BOOL ReadRemoteKey(BYTE* pKey) = 0;

protected:
    virtual ~CRemoteKeySource() {}
};

class CRemoteKeyThread : public CWorkerThread {
public:
    explicit CRemoteKeyThread(CRemoteKeySource* pWrapper);
    ~CRemoteKeyThread() override;

    BOOL InitInstance() override;

protected:
    int Run() override;
    int ExitInstance() override { return 0; }
    BOOL Poll(BYTE* pKey);

    CRemoteKeySource* m_pWrapper;
    CNamedMutex m_mutex;
    long m_nPeriodMs;
};
