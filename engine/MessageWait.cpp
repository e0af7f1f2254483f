#include "MessageWait.h"

void WaitDispatchingMessages(HANDLE hObject) {
    for (;;) {
        DWORD dw = MsgWaitForMultipleObjects(1, &hObject, FALSE, INFINITE, QS_ALLINPUT);
        if (dw != WAIT_OBJECT_0 + 1)
            return;
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

namespace {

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
    StateCall call = {pControl, nState, E_FAIL};
    HANDLE hThread = CreateThread(NULL, 0, StateCallProc, &call, 0, NULL);
    if (!hThread) {
        StateCallProc(&call);
        return call.hr;
    }
    WaitDispatchingMessages(hThread);
    CloseHandle(hThread);
    return call.hr;
}
