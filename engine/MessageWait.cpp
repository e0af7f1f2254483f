#include "MessageWait.h"

#include "ServedMessages.h"
#include "SplitterWakeUp.h"

void WaitDispatchingMessages(HANDLE hObject) { WaitDispatchingMessages(hObject, INFINITE); }

BOOL WaitDispatchingMessages(HANDLE hObject, DWORD dwTimeoutMs) {
    const DWORD dwStart = GetTickCount();
    for (;;) {
        DWORD dwLeft = INFINITE;
        if (dwTimeoutMs != INFINITE) {
            const DWORD dwPassed = GetTickCount() - dwStart;
            dwLeft = dwPassed >= dwTimeoutMs ? 0 : dwTimeoutMs - dwPassed;
        }
        // The user's mouse, keys, remote keys and posted commands wait in
        // the queue until the wait is over: a click handled in here would
        // start another graph change inside this one (a graph released while
        // its state still changes), and the remote's second time-shift key,
        // handled inside the start's wait, stopped the time shift the start
        // then finished, and left the controls of a running one.
        DWORD dw = MsgWaitForMultipleObjects(1, &hObject, FALSE, dwLeft, c_dwServedQueue);
        if (dw == WAIT_TIMEOUT)
            return FALSE;
        if (dw != WAIT_OBJECT_0 + 1)
            return TRUE;
        MSG msg;
        while (PeekServedMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

namespace {

// A stop takes milliseconds; one still under way after this is taken for
// hung, and the splitters' threads are woken (a few times at most).
const DWORD c_dwStopPatienceMs = 1500;
const int c_nWakeUps = 4;

struct StateCall {
    IMediaControl* pControl;
    int nState;
    HRESULT hr;
};

DWORD WINAPI StateCallProc(LPVOID pParam) {
    StateCall* pCall = static_cast<StateCall*>(pParam);
    switch (pCall->nState) {
    case 0:
        pCall->hr = pCall->pControl->Stop();
        break;
    case 1:
        pCall->hr = pCall->pControl->Pause();
        break;
    default:
        pCall->hr = pCall->pControl->Run();
        break;
    }
    return 0;
}

}  // namespace

HRESULT ChangeGraphState(IMediaControl* pControl, int nState) {
    if (!pControl)
        return E_POINTER;
    // The pins are collected before the stop: a stop holds the graph's lock.
    CSplitterWakeUp wakeUp(nState == State_Stopped ? pControl : NULL);
    StateCall call = {pControl, nState, E_FAIL};
    // The graph stays alive for the helper thread's call.
    pControl->AddRef();
    HANDLE hThread = CreateThread(NULL, 0, StateCallProc, &call, 0, NULL);
    if (!hThread) {
        StateCallProc(&call);
        pControl->Release();
        return call.hr;
    }
    if (nState == State_Stopped) {
        for (int i = 0; !WaitDispatchingMessages(hThread, c_dwStopPatienceMs); ++i) {
            if (i == c_nWakeUps) {
                WaitDispatchingMessages(hThread);
                break;
            }
            wakeUp.Wake();
        }
    } else {
        WaitDispatchingMessages(hThread);
    }
    CloseHandle(hThread);
    pControl->Release();
    return call.hr;
}
