#include "ModalBoxes.h"

#include <cstring>

#include "KavelioApp.h"
#include "MainFrame.h"

namespace {
BOOL CALLBACK FindModalBox(HWND hWnd, LPARAM lParam) {
    BOOL bModal = FALSE;
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd != NULL) {
        // Ours counts from DoModal on, before its loop first shows it: keys
        // already queued behind the one that opened it are held too.
        bModal = pWnd->IsKindOf(RUNTIME_CLASS(CDialog)) && static_cast<CDialog*>(pWnd)->IsModal();
    } else if (::IsWindowVisible(hWnd)) {
        char szClass[16] = "";
        ::GetClassNameA(hWnd, szClass, sizeof(szClass));
        bModal = strcmp(szClass, "#32770") == 0;
    }
    if (!bModal) return TRUE;
    *reinterpret_cast<BOOL*>(lParam) = TRUE;
    return FALSE;
}
}  // namespace

BOOL PreTranslateModalBoxKey(MSG* pMsg) {
    CWnd* pRoot = CWnd::FromHandlePermanent(::GetAncestor(pMsg->hwnd, GA_ROOT));
    if (pRoot == NULL || !pRoot->IsKindOf(RUNTIME_CLASS(CDialog))) return FALSE;
    CDialog* pBox = static_cast<CDialog*>(pRoot);
    return pBox->IsModal() && pBox->PreTranslateMessage(pMsg);
}

// The frame's close waits while a box is open (CMainFrame::OnClose); it is
// asked again here, from the main loop, once none is.
BOOL CKavelioApp::OnIdle(LONG lCount) {
    CMainFrame* pFrame = GetMainFrame();
    if (lCount == 0 && pFrame != NULL && pFrame->m_bClosePending && pFrame->m_bViewReady && !IsModalBoxOpen()) {
        pFrame->m_bClosePending = FALSE;
        pFrame->PostMessage(WM_CLOSE, 0, 0);
    }
    return CWinApp::OnIdle(lCount);
}

BOOL IsModalBoxOpen() {
    BOOL bOpen = FALSE;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindModalBox, (LPARAM)&bOpen);
    return bOpen;
}
