// Internal state shared by the framework's sources (not for callers).
#pragma once

#include "AfxWin.h"

struct AfxThreadState {
    CWnd* pWndInit;         // object of the window being created
    HHOOK hHookCbt;
    MSG msgLast;            // the message being processed (Default())
    CWinThread* pThread;    // CWinThread running on this thread
};

AfxThreadState* AfxGetThreadState();
void AfxSetThreadObject(CWinThread* pThread);
// Temporary window objects whose window is gone are freed.
void AfxPruneTempWindows();
// WM_NCDESTROY seen: restore the procedure, forget the handle, PostNcDestroy.
void AfxFinalNcDestroy(CWnd* pWnd, HWND hWnd);
// Copies a dialog template (resource) and, with bChild, makes it a child-window template.
BOOL AfxLoadDialogTemplate(LPCSTR lpszTemplateName, BOOL bChild, HINSTANCE* phInst, void** ppCopy);
