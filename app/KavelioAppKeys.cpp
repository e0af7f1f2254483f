// The program's keyboard shortcuts in capture mode.
#include "KavelioApp.h"

#include "AppGlobals.h"
#include "MainFrame.h"
#include "ModalBoxes.h"

namespace {
BOOL IsDown(int nKey) { return (::GetKeyState(nKey) & 0x8000) != 0; }

// A shortcut that stands for a remote key gives its action: the table's own
// code, never the offset of the card's remote family (on those cards the raw
// code would be another key: Ctrl+V closed the program on a family-C card).
void RemoteAction(CMainFrame* pFrame, int nCode) {
    if (pFrame->m_bHasCaptureCard) pFrame->ProcessRemoteCode(nCode);
}
}  // namespace

BOOL CKavelioApp::PreTranslateMessage(MSG* pMsg) {
    CMainFrame* pFrame = GetMainFrame();
    // A modal box holds the shortcuts until it closes: its own loop passes
    // the keys here, and a shortcut would run the frame's commands under it
    // (a second record question on top, an exit while it is on the stack).
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && IsModalBoxOpen())
        return PreTranslateModalBoxKey(pMsg);
    if (pMsg->message == WM_SYSKEYDOWN && pMsg->wParam == VK_F10 && pFrame != NULL && g_bHalCard)
        RemoteAction(pFrame, 248);
    if (pMsg->message == WM_KEYDOWN && pFrame != NULL && pFrame->m_nFrameMode == FrameMode_Capture &&
        HandleCaptureShortcut(pMsg))
        return TRUE;
    return CWinApp::PreTranslateMessage(pMsg);
}

// TRUE when the key was consumed. Ctrl+P and Ctrl+X are consumed too: the
// frame may be gone after them (a closed program, or a shutdown).
BOOL CKavelioApp::HandleCaptureShortcut(const MSG* pMsg) {
    CMainFrame* pFrame = GetMainFrame();
    void* hEngine = pFrame->m_pCaptureEngine;
    const UINT nKey = (UINT)pMsg->wParam;
    const BOOL bShift = IsDown(VK_SHIFT);
    const BOOL bTv = pFrame->m_nSource == MMS_TUNER;
    const BOOL bChannelFree = !pFrame->m_bScanning && !Export_Zol_GetTFState(hEngine, pFrame->m_nSource) &&
                              !Export_Zol_GetRecordState(hEngine, pFrame->m_nSource) && bTv;

    if (IsDown(VK_CONTROL)) {
        switch (nKey) {
        case 'D':
            if (g_bHalCard && Export_Zol_GetCMTMode(hEngine) == EMCMT_CAPTURE &&
                (bTv || pFrame->m_nSource == MMS_SVIDEO || pFrame->m_nSource == MMS_COMPOSITE))
                pFrame->ResetVideoPropertiesOnCard();
            return FALSE;
        case 'F':
            if (bShift) {
                if (!g_bHalCard) return FALSE;
                RemoteAction(pFrame, 251);
            } else {
                pFrame->m_videoWindow.SendMessage(WM_LBUTTONDBLCLK, 0, 0);
            }
            return TRUE;
        case 'H':
            pFrame->PauseTimeShift();
            return TRUE;
        case 'L':
            if (g_bHalCard && bTv) RemoteAction(pFrame, 253);
            return FALSE;
        case 'M':
            if (g_bHalCard) pFrame->ToggleCaptureMute();
            return FALSE;
        case 'N':
            pFrame->StopTimeShift();
            return TRUE;
        case 'P':
            if (bShift) {
                if (bChannelFree) pFrame->RecallPreviousChannel();
                return FALSE;
            }
            pFrame->PowerOffOnRequest();
            return TRUE;
        case 'R':
            pFrame->OnRecordCommand();
            return TRUE;
        case 'S':
            pFrame->OnSnapshotCommand();
            return TRUE;
        case 'T':
            pFrame->StartTimeShift();
            return TRUE;
        case 'V':
            if (g_bHalCard) RemoteAction(pFrame, 120);
            return FALSE;
        case 'X':
            if (bShift) return FALSE;
            pFrame->SendMessage(WM_CLOSE, 0, 0);
            return TRUE;
        }
        return FALSE;
    }

    const BOOL bPageClosed = !pFrame->m_bSettingsShown;
    if (nKey >= '0' && nKey <= '9') {
        if (bPageClosed) pFrame->DigitEntry((int)(nKey - '0'));
        return FALSE;
    }
    if (nKey >= VK_NUMPAD0 && nKey <= VK_NUMPAD9) {
        if (bPageClosed) pFrame->DigitEntry((int)(nKey - VK_NUMPAD0));
        return FALSE;
    }
    switch (nKey) {
    case VK_LEFT:
        if (g_bHalCard) pFrame->StepCaptureVolume(TRUE);
        break;
    case VK_RIGHT:
        if (g_bHalCard) pFrame->StepCaptureVolume(FALSE);
        break;
    case VK_UP:
        if (bPageClosed) pFrame->ChannelUp();
        break;
    case VK_DOWN:
        if (bPageClosed) pFrame->ChannelDown();
        break;
    case VK_SUBTRACT:
        if (bChannelFree && bPageClosed) {
            pFrame->m_bTwoDigitMode = !pFrame->m_bTwoDigitMode;
            pFrame->m_videoWindow.ShowOsdText(pFrame->m_bTwoDigitMode ? "--    " : " -    ", 3000);
        }
        break;
    case VK_F9:
        if (g_bHalCard) RemoteAction(pFrame, 122);
        break;
    case VK_F10:
        if (g_bHalCard) RemoteAction(pFrame, 248);
        break;
    }
    return FALSE;
}
