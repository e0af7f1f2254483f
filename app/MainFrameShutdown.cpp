// Switching the machine off after a countdown.
#include "MainFrame.h"

#include "MessageDialog.h"
#include "resource.h"

BOOL(WINAPI* CMainFrame::s_pfnExitWindows)(UINT, DWORD) = ::ExitWindowsEx;

namespace {
const UINT c_nPowerOff = EWX_SHUTDOWN | EWX_POWEROFF;
}  // namespace

BOOL CMainFrame::ConfirmShutdown(BOOL bTwoButtons) {
    CMessageDialog dlg(IDR_MAINFRAME, bTwoButtons, this);
    dlg.SetText("录像完毕，距离自动关机时间还剩：15秒");
    dlg.m_strMode.Empty();
    dlg.m_bShutdownCountdown = TRUE;
    return dlg.DoModal() == IDOK;
}

void CMainFrame::ShutdownAfterRecording() {
    if (!ConfirmShutdown(TRUE)) return;
    EnableShutdownPrivilege();
    s_pfnExitWindows(c_nPowerOff, 0);
    SendMessage(WM_CLOSE, 0, 0);
}

void CMainFrame::PowerOffOnRequest() {
    CMessageDialog dlg(IDR_MAINFRAME, TRUE, this);
    dlg.SetText("当前距离自动关机时间还剩：15秒");
    dlg.m_strMode = "ShutDown";
    dlg.m_bShutdownCountdown = TRUE;
    if (dlg.DoModal() != IDOK) return;
    SendMessage(WM_CLOSE, 0, 0);
    EnableShutdownPrivilege();
    s_pfnExitWindows(c_nPowerOff, 0);
}

void CMainFrame::EnableShutdownPrivilege() {
    HANDLE hToken = NULL;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &hToken)) return;
    TOKEN_PRIVILEGES privileges = {};
    ::LookupPrivilegeValueA(NULL, "SeShutdownPrivilege", &privileges.Privileges[0].Luid);
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    ::AdjustTokenPrivileges(hToken, FALSE, &privileges, 0, NULL, NULL);
    ::CloseHandle(hToken);
}
