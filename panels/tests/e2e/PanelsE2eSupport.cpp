#include "PanelsE2eSupport.h"

#include <commctrl.h>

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

void DragListItem(HWND hList, POINT from, POINT to) {
    POINT a = from, b = to;
    ScreenToClient(hList, &a);
    ScreenToClient(hList, &b);
    // Queued at once, with the cursor already where the item is dropped: the
    // list's drag detection finds the move behind the press.
    SetCursorPos(to.x, to.y);
    PostMessageA(hList, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(a.x, a.y));
    PostMessageA(hList, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(a.x + 15, a.y + 5));
    PostMessageA(hList, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(b.x, b.y));
    PostMessageA(hList, WM_LBUTTONUP, 0, MAKELPARAM(b.x, b.y));
    kavtest::PumpMessages(800);
}

void DragListItem(HWND hList, int nItem, POINT to) {
    SendMessageA(hList, LVM_ENSUREVISIBLE, nItem, FALSE);
    kavtest::PumpMessages(300);
    int nTop = (int)SendMessageA(hList, LVM_GETTOPINDEX, 0, 0);
    DragListItem(hList, ListItemCenter(hList, nItem - nTop), to);
}

void ShowForScreenshot(HWND hDialog) {
    RECT rc;
    GetWindowRect(hDialog, &rc);
    SetWindowPos(hDialog, HWND_TOP, -4, rc.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    kavtest::PumpMessages(2500);
}

}  // namespace kavpanels
