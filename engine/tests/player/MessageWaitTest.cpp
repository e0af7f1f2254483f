#include <gtest/gtest.h>

#include <vector>

#include "MessageWait.h"
#include "RemoteKeyThread.h"
#include "TestSupport.h"

namespace {

// The messages a window of this thread was handed, in order.
std::vector<UINT> g_handled;

LRESULT CALLBACK RecordingProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    if (nMsg == WM_KEYDOWN || nMsg == WM_APP || nMsg == WM_PAINT || nMsg == WM_REMOTE_KEY || nMsg == WM_COMMAND ||
        nMsg == WM_CLOSE)
        g_handled.push_back(nMsg);
    if (nMsg == WM_PAINT) ValidateRect(hWnd, NULL);
    return nMsg == WM_PAINT || nMsg == WM_CLOSE ? 0 : DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

DWORD WINAPI SignalLater(LPVOID pEvent) {
    Sleep(300);
    SetEvent((HANDLE)pEvent);
    return 0;
}

bool Handled(UINT nMsg) {
    for (UINT n : g_handled)
        if (n == nMsg) return true;
    return false;
}

}  // namespace

// While a graph changes state the thread serves its windows (a posted
// message, painting) but leaves the user's keys, clicks, remote control
// keys and posted commands queued: handled inside the wait they would start
// another graph change inside this one.
TEST(MessageWait, ServesTheWindowsButKeepsTheUsersInputForLater) {
    HWND hWnd = kavtest::MakeTestWindow("KavWaitTestWnd", RecordingProc, WS_OVERLAPPED | WS_VISIBLE, 50, 50);
    ASSERT_TRUE(hWnd != NULL);
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    g_handled.clear();

    // A key pressed on the keyboard, one of the remote control, a menu
    // command, a close and the window's own posted message.
    SetForegroundWindow(hWnd);
    SetFocus(hWnd);
    HANDLE hEvent = CreateEventA(NULL, TRUE, FALSE, NULL);
    HANDLE hThread = CreateThread(NULL, 0, SignalLater, hEvent, 0, NULL);
    INPUT key = {};
    key.type = INPUT_KEYBOARD;
    key.ki.wVk = VK_SPACE;
    ASSERT_EQ(1u, SendInput(1, &key, sizeof(key)));
    key.ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(1, &key, sizeof(key));
    const UINT posted[] = {WM_REMOTE_KEY, WM_COMMAND, WM_CLOSE};
    for (UINT nMsg : posted) PostMessageA(hWnd, nMsg, 534, 0);
    PostMessageA(hWnd, WM_APP, 0, 0);
    InvalidateRect(hWnd, NULL, TRUE);
    WaitDispatchingMessages(hEvent);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hEvent, 0));
    EXPECT_TRUE(Handled(WM_APP)) << "a posted message is served";
    EXPECT_TRUE(Handled(WM_PAINT)) << "the window is painted";
    EXPECT_FALSE(Handled(WM_KEYDOWN)) << "a key waits";
    for (UINT nMsg : posted) EXPECT_FALSE(Handled(nMsg)) << "waits: 0x" << std::hex << nMsg;

    // Afterwards the program's own loop hands it on.
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    EXPECT_TRUE(Handled(WM_KEYDOWN)) << "the key after the wait";
    for (UINT nMsg : posted) EXPECT_TRUE(Handled(nMsg)) << "after the wait: 0x" << std::hex << nMsg;

    WaitForSingleObject(hThread, INFINITE);
    CloseHandle(hThread);
    CloseHandle(hEvent);
    DestroyWindow(hWnd);
}

// A wait with a time limit gives up when the handle stays unsignalled.
TEST(MessageWait, GivesUpAtItsTimeLimit) {
    HANDLE hEvent = CreateEventA(NULL, TRUE, FALSE, NULL);
    EXPECT_FALSE(WaitDispatchingMessages(hEvent, 50));
    SetEvent(hEvent);
    EXPECT_TRUE(WaitDispatchingMessages(hEvent, 50));
    CloseHandle(hEvent);
}
