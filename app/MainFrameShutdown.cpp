// Switching the machine off after a countdown.
#include "MainFrame.h"

#include <stdio.h>
#include <stdlib.h>

#include "MessageDialog.h"
#include "resource.h"

namespace {
const UINT c_nPowerOff = EWX_SHUTDOWN | EWX_POWEROFF;

// The frame window of the sequence running now; the test log below says
// whether it still existed when the machine was to be switched off.
HWND g_hShutdownFrame = NULL;

// Under test the machine is never switched off: with KAV_SHUTDOWN_LOG set,
// each call is a line in that file instead.
BOOL WINAPI LogExitWindows(UINT uFlags, DWORD dwReason) {
    FILE* f = fopen(getenv("KAV_SHUTDOWN_LOG"), "ab");
    if (f == NULL) return FALSE;
    fprintf(f, "ExitWindowsEx %u %lu frame=%s\n", uFlags, (unsigned long)dwReason,
            g_hShutdownFrame != NULL && ::IsWindow(g_hShutdownFrame) ? "open" : "closed");
    fclose(f);
    return TRUE;
}

BOOL(WINAPI* DefaultExitWindows())(UINT, DWORD) {
    const char* pszLog = getenv("KAV_SHUTDOWN_LOG");
    return pszLog != NULL && *pszLog != 0 ? LogExitWindows : ::ExitWindowsEx;
}

// The power-off that follows the frame's close: runs after the frame object
// is gone, so it touches nothing of it.
void PowerOffAfterClose(HWND hFrame) {
    g_hShutdownFrame = hFrame;
    ::SendMessageA(hFrame, WM_CLOSE, 0, 0);
    CMainFrame::EnableShutdownPrivilege();
    CMainFrame::s_pfnExitWindows(c_nPowerOff, 0);
}
}  // namespace

BOOL(WINAPI* CMainFrame::s_pfnExitWindows)(UINT, DWORD) = DefaultExitWindows();

BOOL CMainFrame::ConfirmShutdown(BOOL bTwoButtons) {
    CMessageDialog dlg(IDR_MAINFRAME, bTwoButtons, this);
    dlg.SetText("录像完毕，距离自动关机时间还剩：15秒");
    dlg.m_strMode.Empty();
    dlg.m_bShutdownCountdown = TRUE;
    return dlg.DoModal() == IDOK;
}

void CMainFrame::ShutdownAfterRecording() {
    if (!ConfirmShutdown(TRUE)) return;
    g_hShutdownFrame = m_hWnd;
    EnableShutdownPrivilege();
    s_pfnExitWindows(c_nPowerOff, 0);
    // Posted: the callers (the end of a timed recording) finish their own
    // steps on the frame before it closes the normal way.
    PostMessage(WM_CLOSE, 0, 0);
}

void CMainFrame::PowerOffOnRequest() {
    {
        CMessageDialog dlg(IDR_MAINFRAME, TRUE, this);
        dlg.SetText("当前距离自动关机时间还剩：15秒");
        dlg.m_strMode = "ShutDown";
        dlg.m_bShutdownCountdown = TRUE;
        if (dlg.DoModal() != IDOK) return;
    }
    // The frame closes first; the frame object may be deleted by then.
    PowerOffAfterClose(m_hWnd);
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
