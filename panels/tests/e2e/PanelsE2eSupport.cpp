#include "PanelsE2eSupport.h"

#include <commctrl.h>

#include "ProgramCopy.h"
#include "TestSupport.h"

namespace kavpanels {

std::string Text(HWND hWnd) {
    char sz[1024] = {0};
    DWORD_PTR dwResult = 0;
    SendMessageTimeoutA(hWnd, WM_GETTEXT, sizeof(sz), (LPARAM)sz, SMTO_NORMAL, 5000, &dwResult);
    return sz;
}

void Command(HWND hTarget, int nID) { PostMessageA(hTarget, WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), 0); }

bool ClickButton(HWND hButton) {
    if (hButton == NULL || !IsWindowVisible(hButton) || !IsWindowEnabled(hButton)) return false;
    PostMessageA(hButton, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 8));
    PostMessageA(hButton, WM_LBUTTONUP, 0, MAKELPARAM(8, 8));
    return true;
}

bool ClickLeftBarButton(HWND hMain, int nID) { return ClickButton(GetDlgItem(GetDlgItem(hMain, 103), nID)); }

int ItemCount(HWND hList) { return (int)SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0); }

POINT Center(HWND hWnd) {
    RECT rc;
    GetWindowRect(hWnd, &rc);
    return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

POINT ListItemCenter(HWND hList, int i) {
    RECT rc;
    GetWindowRect(hList, &rc);
    DWORD dwSpacing = (DWORD)SendMessageA(hList, LVM_GETITEMSPACING, FALSE, 0);
    int cy = HIWORD(dwSpacing);
    return {rc.left + LOWORD(dwSpacing) / 2 + 2, rc.top + cy * i + cy / 2};
}

namespace {

// One input of the user's own mouse at a screen point.
void SendMouse(DWORD dwFlags, POINT pt) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    // Absolute positions are 1/65536 of the screen: the smallest that lands on the pixel.
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    in.mi.dx = (pt.x * 65536 + cx - 1) / cx;
    in.mi.dy = (pt.y * 65536 + cy - 1) / cy;
    in.mi.dwFlags = dwFlags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof(in));
}

// Waits until the list's thread holds the mouse capture on the list (a drag
// under way) or, with bHeld false, no longer does.
bool WaitForListCapture(HWND hList, bool bHeld) {
    const DWORD dwThread = GetWindowThreadProcessId(hList, NULL);
    const double end = kavtest::NowMs() + 20000;
    for (;;) {
        GUITHREADINFO info = {};
        info.cbSize = sizeof(info);
        bool bCaptured = GetGUIThreadInfo(dwThread, &info) && info.hwndCapture == hList;
        if (bCaptured == bHeld) return true;
        if (kavtest::NowMs() > end) return false;
        kavtest::PumpMessages(10);
    }
}

}  // namespace

void DragListItem(HWND hList, POINT from, POINT to) {
    // The user's own mouse: pressed on the item's picture and moved on it past
    // the drag distance (the list takes the item only while the cursor lies on
    // its picture as it tells of the drag), then to the target and let go.
    SendMouse(0, from);
    SendMouse(MOUSEEVENTF_LEFTDOWN, from);
    SendMouse(0, {from.x + 15, from.y + 2});
    WaitForListCapture(hList, true);
    SendMouse(0, to);
    SendMouse(MOUSEEVENTF_LEFTUP, to);
    WaitForListCapture(hList, false);
    kavtest::PumpMessages(800);
}

void UserClick(POINT pt) {
    SendMouse(0, pt);
    SendMouse(MOUSEEVENTF_LEFTDOWN, pt);
    SendMouse(MOUSEEVENTF_LEFTUP, pt);
}

void DragListItem(HWND hList, int nItem, POINT to) {
    SendMessageA(hList, LVM_ENSUREVISIBLE, nItem, FALSE);
    kavtest::PumpMessages(300);
    int nTop = (int)SendMessageA(hList, LVM_GETTOPINDEX, 0, 0);
    DragListItem(hList, ListItemCenter(hList, nItem - nTop), to);
}

void UserKey(WORD wKey) {
    kavapp::HoldKeys({wKey}, true);
    kavapp::HoldKeys({wKey}, false);
}

WORD EnterOrEscapeClosing(HWND hBox) {
    for (WORD wKey : {VK_RETURN, VK_ESCAPE}) {
        UserKey(wKey);
        kavtest::PumpMessages(300);
        if (!IsWindowVisible(hBox)) return wKey;
    }
    return 0;
}

void ShowForScreenshot(HWND hDialog) {
    RECT rc;
    GetWindowRect(hDialog, &rc);
    SetWindowPos(hDialog, HWND_TOP, -4, rc.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    kavtest::PumpMessages(2500);
}

}  // namespace kavpanels
