// Message-map lookup, command routing entry point and CCmdUI.
#include "AfxWin.h"

// Finds the handler for a command or notification in an object's message maps and calls it, and
// lets handlers set the state of menu items and controls. A lookup starts at the object's own map
// and climbs to the base maps. CCmdUI::DoUpdate sends the update request through the same OnCmdMsg
// that carries real commands, and the handler answers by calling back into the CCmdUI it receives.
// If no handler sets an enabled state, a second, query-only pass finds out whether the command
// itself has a handler.
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap() {
    // The sole entry is the terminator: a NULL stub ends the scan of a table, and the NULL base
    // getter ends the climb.
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {{0, 0, 0, 0, NULL, NULL}};
    static const AFX_MSGMAP messageMap = {NULL, &_messageEntries[0]};
    return &messageMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// The first match wins, so a derived class's entry hides one in its base, and earlier entries hide
// later ones in the same table. The ID range is inclusive: an entry for 100 to 110 matches 110 but
// not 111.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP* pMap, UINT nMessage, UINT nCode, UINT nID) {
    for (; pMap != NULL; pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : NULL) {
        for (const AFX_MSGMAP_ENTRY* p = pMap->lpEntries; p->pfnStub != NULL; ++p) {
            // Registered messages get their number at run time, so the table holds a pointer to
            // the variable and reads it at lookup.
            UINT nEntryMessage = p->pnRegistered ? *p->pnRegistered : p->nMessage;
            if (nEntryMessage == nMessage && p->nCode == nCode && nID >= p->nID && nID <= p->nLastID) return p;
        }
    }
    return NULL;
}

BOOL CCmdTarget::CallEntry(const AFX_MSGMAP_ENTRY* pEntry, AFX_MSGCALL& call) { return pEntry->pfnStub(this, call); }

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    UINT nMsg = WM_COMMAND;
    UINT nCodeWord = (UINT)nCode;
    // A nonzero high word names the message and the low word its code: 0x004E0005 becomes message
    // 0x004E with code 5. The update code is tested first so that its own high bits are not taken
    // for a message number.
    if ((UINT)nCode != CN_UPDATE_COMMAND_UI && HIWORD(nCode) != 0) {
        nMsg = HIWORD(nCode);
        nCodeWord = LOWORD(nCode);
    }
    const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(GetMessageMap(), nMsg, nCodeWord, nID);
    if (pEntry == NULL) return FALSE;
    // A caller passing handler info only asks who would handle the command; the handler is not
    // run.
    if (pHandlerInfo != NULL) {
        pHandlerInfo->pTarget = this;
        return TRUE;
    }
    AFX_MSGCALL call = {nMsg, 0, 0, 0, nID, nCodeWord, pExtra};
    if (nMsg == WM_NOTIFY || nMsg == WM_REFLECT_BASE + WM_NOTIFY) {
        AFX_NOTIFY* pNotify = (AFX_NOTIFY*)pExtra;
        // Notification handlers need the header, so a call without one counts as unhandled.
        if (pNotify == NULL || pNotify->pNMHDR == NULL) return FALSE;
    }
    return CallEntry(pEntry, call);
}

// Begin and End pass opposite steps and must be paired; without an application object they do
// nothing.
void CCmdTarget::BeginWaitCursor() { if (AfxGetApp()) AfxGetApp()->DoWaitCursor(1); }
void CCmdTarget::EndWaitCursor() { if (AfxGetApp()) AfxGetApp()->DoWaitCursor(-1); }
void CCmdTarget::RestoreWaitCursor() { if (AfxGetApp()) AfxGetApp()->DoWaitCursor(0); }

// ------------------------------------------------------------------ CCmdUI

CCmdUI::CCmdUI()
    : m_nID(0), m_nIndex(0), m_pMenu(NULL), m_pSubMenu(NULL), m_pParentMenu(NULL), m_pOther(NULL),
      m_bEnableChanged(FALSE), m_bContinueRouting(FALSE), m_nIndexMax(0) {}

void CCmdUI::Enable(BOOL bOn) {
    if (m_pMenu != NULL) {
        // Items that open a submenu are left unchanged, but the flag below is still set.
        if (m_pSubMenu == NULL)
            m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    } else if (m_pOther != NULL) {
        HWND hWnd = m_pOther->m_hWnd;
        // A control losing its enabled state hands the focus on first.
        if (!bOn && ::GetFocus() == hWnd) {
            HWND hParent = ::GetParent(hWnd);
            if (hParent) ::SendMessageA(hParent, WM_NEXTDLGCTL, 0, FALSE);
        }
        // Both values are reduced to 0 or 1 first, since any nonzero BOOL means on. Skipping an
        // unchanged state avoids needless repainting at idle time.
        if ((::IsWindowEnabled(hWnd) != 0) != (bOn != 0)) ::EnableWindow(hWnd, bOn);
    }
    // Set even when nothing changed: it tells DoUpdate that the handler has decided, so the
    // automatic disabling stays out.
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck) {
    if (m_pMenu != NULL) {
        if (m_pSubMenu == NULL) m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
    } else if (m_pOther != NULL) {
        // The control is asked whether it is a button, because other classes may give
        // BM_SETCHECK's number another meaning.
        if (::SendMessageA(m_pOther->m_hWnd, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON)
            ::SendMessageA(m_pOther->m_hWnd, BM_SETCHECK, nCheck, 0);
    }
}

void CCmdUI::SetRadio(BOOL bOn) {
    if (m_pMenu != NULL && m_pSubMenu == NULL) {
        // A group of one item shows the radio bullet without clearing its neighbours; clearing
        // those is up to their own handlers.
        if (bOn)
            m_pMenu->CheckMenuRadioItem(m_nIndex, m_nIndex, m_nIndex, MF_BYPOSITION);
        else
            m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | MF_UNCHECKED);
    } else {
        SetCheck(bOn ? 1 : 0);
    }
}

void CCmdUI::SetText(LPCSTR lpszText) {
    if (lpszText == NULL) lpszText = "";
    if (m_pMenu != NULL) {
        if (m_pSubMenu != NULL) return;
        // ModifyMenu replaces the whole item, so the present state is read first and put back with
        // the new text.
        UINT nState = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBARBREAK | MF_MENUBREAK | MF_SEPARATOR);
        m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | nState, m_nID, lpszText);
    } else if (m_pOther != NULL) {
        CString strOld;
        m_pOther->GetWindowText(strOld);
        // Rewriting equal text would make the control flicker on repeated updates.
        if (strOld != lpszText) m_pOther->SetWindowText(lpszText);
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
    if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF) return TRUE;  // ignore invalid ids
    m_bEnableChanged = FALSE;
    BOOL bResult = pTarget->OnCmdMsg(m_nID, (int)CN_UPDATE_COMMAND_UI, this, NULL);
    // A command with a handler but no update handler ends up enabled; with neither it is greyed.
    // The result still reports only whether the update request was handled.
    if (!bResult && bDisableIfNoHndler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info = {NULL};
        BOOL bHandler = pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
        Enable(bHandler);
    }
    return bResult;
}
