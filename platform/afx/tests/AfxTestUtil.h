// Helpers of the window tests: message pumping through the framework and
// answering message boxes from a second thread.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include "AfxWin.h"

namespace afxtest {

// Handles what is queued now, through the thread's PreTranslateMessage chain.
inline void PumpPending() {
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) continue;
        if (AfxPreTranslateMessage(&msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// Pumps until cond() holds or about ms milliseconds passed.
template <class F>
inline bool PumpUntil(F cond, DWORD ms = 5000) {
    DWORD start = ::GetTickCount();
    while (!cond()) {
        if (::GetTickCount() - start > ms) return false;
        PumpPending();
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

// Waits (on its own thread) for a message box of this process, keeps its
// text and presses the button nButton.
class CMessageBoxAnswerer {
public:
    explicit CMessageBoxAnswerer(int nButton = IDOK) : m_nButton(nButton), m_bDone(false) {
        m_thread = std::thread([this] { Run(); });
    }
    ~CMessageBoxAnswerer() {
        m_bStop = true;
        m_thread.join();
    }
    bool Done() const { return m_bDone; }
    std::string Text() const { return m_text; }

private:
    static BOOL CALLBACK FindBox(HWND hWnd, LPARAM lParam) {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(hWnd, &pid);
        char cls[32] = {0};
        ::GetClassNameA(hWnd, cls, sizeof(cls));
        HWND hText = ::GetDlgItem(hWnd, 0xFFFF);
        if (pid == ::GetCurrentProcessId() && lstrcmpA(cls, "#32770") == 0 && hText != NULL && ::IsWindowVisible(hWnd)) {
            *(HWND*)lParam = hWnd;
            return FALSE;
        }
        return TRUE;
    }
    void Run() {
        for (int i = 0; i < 1000 && !m_bStop; ++i) {
            HWND hBox = NULL;
            ::EnumWindows(FindBox, (LPARAM)&hBox);
            if (hBox != NULL) {
                char text[512] = {0};
                ::GetWindowTextA(::GetDlgItem(hBox, 0xFFFF), text, sizeof(text));
                m_text = text;
                ::PostMessageA(hBox, WM_COMMAND, MAKEWPARAM(m_nButton, BN_CLICKED), (LPARAM)::GetDlgItem(hBox, m_nButton));
                m_bDone = true;
                return;
            }
            ::Sleep(20);
        }
    }
    int m_nButton;
    std::atomic<bool> m_bDone;
    std::atomic<bool> m_bStop{false};
    std::string m_text;
    std::thread m_thread;
};

}  // namespace afxtest
