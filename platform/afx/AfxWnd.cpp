// CWnd: the handle map, window creation hook, window procedure and
// message dispatch.
#include "AfxImpl.h"

#include <list>
#include <string>
#include <unordered_map>
#include <shellapi.h>
#include <stdio.h>

// Ties window handles to CWnd objects and carries messages from Windows to the handlers in their
// message maps. A handle gets its object through Attach, called either by the creation hook while
// CreateWindowExA runs or by SubclassWindow. From then on AfxWndProc finds the object in the
// permanent map, AfxCallWndProc records the message in the thread state, and WindowProc tries the
// handlers before the previous window procedure. Default handlers depend on that record, as they
// resend the message or offer it to the child control it came from. WM_NCDESTROY ends the tie: the
// object is detached first and told through PostNcDestroy last.
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

// ------------------------------------------------------------ thread state

static thread_local AfxThreadState t_state;

// The state is thread-local, so the pointer describes the calling thread and must not be handed to
// another one.
AfxThreadState* AfxGetThreadState() { return &t_state; }
void AfxSetThreadObject(CWinThread* pThread) { t_state.pThread = pThread; }

// ------------------------------------------------------------- handle map

namespace {
typedef std::unordered_map<HWND, CWnd*> HandleMap;
// Guards both maps. An SRW lock is not recursive, so code that holds it must not call
// FromHandlePermanent, Attach or Detach.
SRWLOCK g_mapLock = SRWLOCK_INIT;
HandleMap* g_pPermanent = NULL;  // made on first use, kept for the process
HandleMap* g_pTemporary = NULL;

// May allocate the map, so the caller must hold g_mapLock exclusively; the same goes for
// Temporary.
HandleMap& Permanent() {
    if (g_pPermanent == NULL) g_pPermanent = new HandleMap;
    return *g_pPermanent;
}
HandleMap& Temporary() {
    if (g_pTemporary == NULL) g_pTemporary = new HandleMap;
    return *g_pTemporary;
}

// Menu items and accelerators run only while their update handler leaves them enabled.
class CTestCmdUI : public CCmdUI {
public:
    // Starts as TRUE so that a command without an update handler still runs.
    BOOL m_bEnabled = TRUE;
    // Stores the handler's answer for CWnd::OnCommand to read, instead of changing a menu item or
    // control.
    void Enable(BOOL bOn) override {
        m_bEnabled = bOn;
        m_bEnableChanged = TRUE;
    }
    // Check marks, radio marks and text have nothing to act on during the test, so they are
    // ignored.
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCSTR) override {}
};
}  // namespace

// Finds objects entered by Attach. A window that merely has a temporary wrapper gives NULL, which
// callers use to tell real objects from stand-alone handles.
CWnd* PASCAL CWnd::FromHandlePermanent(HWND hWnd) {
    if (hWnd == NULL) return NULL;
    CWnd* pWnd = NULL;
    AcquireSRWLockShared(&g_mapLock);
    if (g_pPermanent != NULL) {
        HandleMap::iterator it = g_pPermanent->find(hWnd);
        if (it != g_pPermanent->end()) pWnd = it->second;
    }
    ReleaseSRWLockShared(&g_mapLock);
    return pWnd;
}

// Prefers the attached object, else reuses or makes a plain CWnd wrapper. A wrapper can be deleted
// by AfxPruneTempWindows once its window is gone, so callers should not keep the pointer.
CWnd* PASCAL CWnd::FromHandle(HWND hWnd) {
    if (hWnd == NULL) return NULL;
    // Looked up before the exclusive lock is taken, because the lookup takes the same lock in
    // shared mode.
    CWnd* pWnd = FromHandlePermanent(hWnd);
    if (pWnd != NULL) return pWnd;
    AcquireSRWLockExclusive(&g_mapLock);
    HandleMap& temp = Temporary();
    HandleMap::iterator it = temp.find(hWnd);
    if (it != temp.end()) {
        pWnd = it->second;
    } else {
        pWnd = new CWnd;
        pWnd->m_hWnd = hWnd;
        // Marks the wrapper as not owning the window, so its destructor leaves the window alone.
        pWnd->m_nFlags |= WF_TEMPORARY;
        temp[hWnd] = pWnd;
    }
    ReleaseSRWLockExclusive(&g_mapLock);
    return pWnd;
}

// Drops wrappers whose windows no longer exist. They are moved to a list first and deleted after
// the lock is released, so no destructor runs while the maps are locked.
void AfxPruneTempWindows() {
    std::list<CWnd*> dead;
    AcquireSRWLockExclusive(&g_mapLock);
    if (g_pTemporary != NULL) {
        for (HandleMap::iterator it = g_pTemporary->begin(); it != g_pTemporary->end();) {
            if (!::IsWindow(it->first)) {
                dead.push_back(it->second);
                // erase returns the next valid iterator; advancing the erased one would be
                // undefined.
                it = g_pTemporary->erase(it);
            } else {
                ++it;
            }
        }
    }
    ReleaseSRWLockExclusive(&g_mapLock);
    for (CWnd* p : dead) {
        p->m_hWnd = NULL;
        delete p;
    }
}

// Keeps the pairing one to one: it fails if this object already has a handle or if the handle
// already has an object. The window procedure is not changed here, so callers install AfxWndProc
// themselves.
BOOL CWnd::Attach(HWND hWndNew) {
    if (hWndNew == NULL || m_hWnd != NULL) return FALSE;
    BOOL bOk = FALSE;
    AcquireSRWLockExclusive(&g_mapLock);
    HandleMap& perm = Permanent();
    if (perm.find(hWndNew) == perm.end()) {
        perm[hWndNew] = this;
        m_hWnd = hWndNew;
        bOk = TRUE;
    }
    ReleaseSRWLockExclusive(&g_mapLock);
    return bOk;
}

// Breaks the tie without destroying the window, whose ownership passes to the caller along with
// the returned handle.
HWND CWnd::Detach() {
    HWND hWnd = m_hWnd;
    if (hWnd == NULL) return NULL;
    AcquireSRWLockExclusive(&g_mapLock);
    if (g_pPermanent != NULL) {
        HandleMap::iterator it = g_pPermanent->find(hWnd);
        // The entry is removed only if it names this object, so a temporary wrapper cannot drop
        // the entry of the attached one.
        if (it != g_pPermanent->end() && it->second == this) g_pPermanent->erase(it);
    }
    ReleaseSRWLockExclusive(&g_mapLock);
    m_hWnd = NULL;
    return hWnd;
}

// ------------------------------------------------------- creation and hook

LRESULT CALLBACK AfxCbtFilterHook(int code, WPARAM wParam, LPARAM lParam) {
    // Windows calls this inside CreateWindowExA, before the new window gets its first message.
    // Attaching at this point lets the object receive WM_NCCREATE and WM_CREATE.
    AfxThreadState* pState = &t_state;
    if (code == HCBT_CREATEWND && pState->pWndInit != NULL) {
        CWnd* pWnd = pState->pWndInit;
        // Cleared before anything else, so a window created further down is not tied to the same
        // object. The NULL also tells AfxUnhookWindowCreate that the hook has fired.
        pState->pWndInit = NULL;
        HWND hWnd = (HWND)wParam;
        if (pWnd->Attach(hWnd)) {
            pWnd->PreSubclassWindow();
            WNDPROC pfnOld = (WNDPROC)::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
            // The replaced procedure becomes the target of DefWindowProc. If it were AfxWndProc
            // itself, default processing would call back into this object without end.
            if (pfnOld != AfxWndProc) pWnd->m_pfnSuper = pfnOld;
        }
    }
    return ::CallNextHookEx(pState->hHookCbt, code, wParam, lParam);
}

// Arms the hook for the next window made on this thread. The hook is installed once and stays;
// later calls merely set pWndInit.
void AfxHookWindowCreate(CWnd* pWnd) {
    AfxThreadState* pState = &t_state;
    if (pState->hHookCbt == NULL)
        pState->hHookCbt = ::SetWindowsHookExA(WH_CBT, AfxCbtFilterHook, NULL, ::GetCurrentThreadId());
    pState->pWndInit = pWnd;
}

// Returns TRUE if the hook took the object. Clearing pWndInit matters when creation failed early,
// since otherwise the next unrelated window would be attached to that object.
BOOL AfxUnhookWindowCreate() {
    AfxThreadState* pState = &t_state;
    BOOL bCreated = pState->pWndInit == NULL;
    pState->pWndInit = NULL;
    return bCreated;
}

namespace {
SRWLOCK g_wndClassLock = SRWLOCK_INIT;
// A list keeps its elements in place as it grows, so the c_str pointers handed out by
// AfxRegisterWndClass stay valid.
std::list<std::string>* g_pClassNames = NULL;
}  // namespace

// Builds the class name from the instance and the four arguments, so equal arguments give the same
// name and share one registration. A different cursor, for example, gives a different name and so
// a new class. Returns NULL if registration fails.
LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
    HINSTANCE hInst = AfxGetInstanceHandle();
    char name[128];
    snprintf(name, sizeof(name), "Afx:%p:%x:%p:%p:%p", (void*)hInst, nClassStyle, (void*)hCursor, (void*)hbrBackground,
             (void*)hIcon);
    LPCSTR pszResult = NULL;
    AcquireSRWLockExclusive(&g_wndClassLock);
    if (g_pClassNames == NULL) g_pClassNames = new std::list<std::string>;
    for (const std::string& s : *g_pClassNames)
        if (s == name) pszResult = s.c_str();
    if (pszResult == NULL) {
        WNDCLASSA wc = {};
        wc.style = nClassStyle;
        // The class starts with the system procedure; the creation hook then puts AfxWndProc in
        // front of it for each CWnd made from the class.
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = hInst;
        wc.hIcon = hIcon;
        wc.hCursor = hCursor;
        wc.hbrBackground = hbrBackground;
        wc.lpszClassName = name;
        WNDCLASSA existing;
        // A class of this name that is already registered is accepted too, and its name is then
        // remembered like a new one.
        if (::GetClassInfoA(hInst, name, &existing) || ::RegisterClassA(&wc)) {
            g_pClassNames->push_back(name);
            pszResult = g_pClassNames->back().c_str();
        }
    }
    ReleaseSRWLockExclusive(&g_wndClassLock);
    return pszResult;
}

// An existing class of the same name counts as success, and its settings are not compared with the
// ones passed in.
BOOL AfxRegisterClass(WNDCLASSA* lpWndClass) {
    WNDCLASSA existing;
    if (::GetClassInfoA(lpWndClass->hInstance, lpWndClass->lpszClassName, &existing)) return TRUE;
    return ::RegisterClassA(lpWndClass) != 0;
}

// These hold the special insert-after values of SetWindowPos, not real windows. The constructor
// that takes a handle marks them temporary, so destroying them touches no window.
const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

CWnd::CWnd() : m_hWnd(NULL), m_nFlags(0), m_pfnSuper(NULL), m_nModalResult(0), m_hWndOwner(NULL) {}

// Wraps a handle without entering it in a map or taking ownership; used for short-lived objects on
// the stack.
CWnd::CWnd(HWND hWnd) : m_hWnd(hWnd), m_nFlags(WF_TEMPORARY), m_pfnSuper(NULL), m_nModalResult(0), m_hWndOwner(NULL) {}

CWnd::~CWnd() {
    // Only an object that is registered for its handle cleans up; temporary wrappers and detached
    // objects have nothing to undo.
    if (m_hWnd != NULL && !(m_nFlags & WF_TEMPORARY) && FromHandlePermanent(m_hWnd) == this) {
        // The object goes before its window: destroy the window (its
        // PostNcDestroy is the base one by now) or at least forget it.
        if (::GetWindowThreadProcessId(m_hWnd, NULL) == ::GetCurrentThreadId()) ::DestroyWindow(m_hWnd);
        // Still set if the window belongs to another thread, could not be destroyed, or did not
        // send WM_NCDESTROY through AfxWndProc. Otherwise AfxFinalNcDestroy has already cleared
        // it.
        if (m_hWnd != NULL) {
            if (m_pfnSuper && (WNDPROC)::GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC) == AfxWndProc)
                ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
            Detach();
        }
    }
}

// Supplies a default class with an arrow cursor when none is given. An override can change any
// field of cs, and a FALSE result makes CreateEx fail before a window exists.
BOOL CWnd::PreCreateWindow(CREATESTRUCTA& cs) {
    if (cs.lpszClass == NULL) {
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(NULL, IDC_ARROW), NULL, NULL);
        if (cs.lpszClass == NULL) return FALSE;
    }
    return TRUE;
}

// Adds WS_CHILD and turns the rectangle into position and size: left 10, top 20, right 110, bottom
// 70 becomes x 10, y 20, width 100, height 50. For a child window the menu argument carries the
// control ID.
BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext* pContext) {
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd->GetSafeHwnd(), (HMENU)(UINT_PTR)nID, (LPVOID)pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd->GetSafeHwnd(), (HMENU)(UINT_PTR)nID, lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
    // One object serves one window at a time; a second creation is refused and the first window is
    // kept.
    if (m_hWnd != NULL) return FALSE;
    CREATESTRUCTA cs;
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = dwStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    if (!PreCreateWindow(cs)) {
        // Tells the object that no window will come, as after a normal destruction. An override
        // may delete the object here, so no member is used afterwards.
        PostNcDestroy();
        return FALSE;
    }
    // Armed after PreCreateWindow, so a window created inside that call is not mistaken for this
    // one.
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                                  cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    AfxUnhookWindowCreate();
    // Judged by the local handle, not m_hWnd: if creation fails midway, WM_NCDESTROY may already
    // have run PostNcDestroy and deleted the object.
    return hWnd != NULL;
}

BOOL CWnd::DestroyWindow() {
    if (m_hWnd == NULL) return FALSE;
    // The handle and both tests are taken before the call, because the object may no longer exist
    // after it.
    HWND hWnd = m_hWnd;
    BOOL bPermanent = FromHandlePermanent(hWnd) == this;
    BOOL bOurProc = (WNDPROC)::GetWindowLongPtrA(hWnd, GWLP_WNDPROC) == AfxWndProc;
    BOOL bResult = ::DestroyWindow(hWnd);
    // With our procedure, WM_NCDESTROY has detached (and maybe deleted) the object.
    if (bResult && !(bPermanent && bOurProc)) {
        // Reached when WM_NCDESTROY did not pass through AfxWndProc for this object, so its handle
        // must be cleared here.
        if (bPermanent) Detach(); else m_hWnd = NULL;
    }
    return bResult;
}

// Takes over a window that already exists. Attach comes first, since AfxWndProc sends messages for
// an unknown handle to DefWindowProcA, bypassing the window's own procedure.
BOOL CWnd::SubclassWindow(HWND hWnd) {
    if (!Attach(hWnd)) return FALSE;
    PreSubclassWindow();
    WNDPROC pfnOld = (WNDPROC)::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
    if (pfnOld != AfxWndProc) m_pfnSuper = pfnOld;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    HWND hWnd = ::GetDlgItem(pParent->GetSafeHwnd(), nID);
    return hWnd != NULL && SubclassWindow(hWnd);
}

// Puts the earlier procedure back before detaching, so the window goes on working without the
// object. Returns the handle, or NULL if there was none.
HWND CWnd::UnsubclassWindow() {
    if (m_hWnd == NULL) return NULL;
    if (m_pfnSuper != NULL) ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
    m_pfnSuper = NULL;
    return Detach();
}

// --------------------------------------------------------- window procedure

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    // Answered before the map lookup, so the reply tells that this procedure is installed even if
    // no object is attached.
    if (nMsg == WM_QUERYAFXWNDPROC) return 1;
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    // Covers messages that arrive when no object is attached, for instance after Detach.
    if (pWnd == NULL) return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
    return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    AfxThreadState* pState = &t_state;
    // Sending a message inside a handler nests this function, so the outer message is saved. If a
    // WM_SIZE handler sends WM_SETTEXT to another CWnd, a later Default() must still resend
    // WM_SIZE.
    MSG oldMsg = pState->msgLast;
    pState->msgLast.hwnd = hWnd;
    pState->msgLast.message = nMsg;
    pState->msgLast.wParam = wParam;
    pState->msgLast.lParam = lParam;
    LRESULT lResult = pWnd->WindowProc(nMsg, wParam, lParam);
    // Runs after the handlers have seen the message. It may delete pWnd, so only the thread state
    // and the result are used below.
    if (nMsg == WM_NCDESTROY) AfxFinalNcDestroy(pWnd, hWnd);
    pState->msgLast = oldMsg;
    return lResult;
}

void AfxFinalNcDestroy(CWnd* pWnd, HWND hWnd) {
    // A different handle means the object was already detached or tied to another window, so there
    // is nothing left to finish.
    if (pWnd->m_hWnd != hWnd) return;
    // The old procedure is restored only while ours is on top; if someone subclassed the window
    // later, overwriting would cut that procedure off.
    if (pWnd->m_pfnSuper != NULL && (WNDPROC)::GetWindowLongPtrA(hWnd, GWLP_WNDPROC) == AfxWndProc)
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)pWnd->m_pfnSuper);
    pWnd->m_pfnSuper = NULL;
    // The main window of a thread is gone: its message loop ends.
    CWinThread* pThread = AfxGetThread();
    if (pThread != NULL && pThread->m_pMainWnd == pWnd) {
        pThread->m_pMainWnd = NULL;
        ::PostQuitMessage(0);
    }
    // The order matters: PostNcDestroy may delete the object, so the map entry must be gone before
    // it and nothing may follow it.
    pWnd->Detach();
    pWnd->PostNcDestroy();
}

// A message the maps do not handle goes on to default processing; a handled one returns the
// handler's result.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult)) lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A subclassed control keeps its built-in behaviour this way; calling DefWindowProcA directly
    // would lose it.
    if (m_pfnSuper != NULL) return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

// Resends the message being handled with its original parameters, so values a handler changed in
// its own arguments have no effect. Only meaningful while a message is being handled on this
// thread.
LRESULT CWnd::Default() {
    const MSG& msg = t_state.msgLast;
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

const MSG* PASCAL CWnd::GetCurrentMessage() { return &t_state.msgLast; }

// Returns FALSE when nothing handled the message, which makes WindowProc do the default
// processing. Commands and notifications have routes of their own; other messages are looked up in
// the message map.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) return FALSE;
        *pResult = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        NMHDR* pNMHDR = (NMHDR*)lParam;
        LRESULT lResult = 0;
        if (pNMHDR == NULL || pNMHDR->hwndFrom == NULL || !OnNotify(wParam, lParam, &lResult)) return FALSE;
        *pResult = lResult;
        return TRUE;
    }
    UINT nMsg = message, nCode = 0;
    // Folds the seven colour messages into one map entry and passes the kind in nCode.
    // WM_CTLCOLORMSGBOX (0x0132) gives 0, WM_CTLCOLOREDIT (0x0133) gives 1 and WM_CTLCOLORSTATIC
    // (0x0138) gives 6.
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        nMsg = WM_CTLCOLOR;
        nCode = message - WM_CTLCOLORMSGBOX;
    }
    const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(GetMessageMap(), nMsg, 0, 0);
    if (pEntry == NULL) return FALSE;
    // The original message number goes into the call, while the lookup above used the folded one.
    AFX_MSGCALL call = {message, wParam, lParam, 0, 0, nCode, NULL};
    if (!CallEntry(pEntry, call)) return FALSE;
    *pResult = call.lResult;
    return TRUE;
}

BOOL CWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Splits commands by lParam: NULL means a menu or accelerator, otherwise it is the control that
// sent the notification. Returning TRUE stops further processing.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT nID = LOWORD(wParam);
    HWND hWndCtrl = (HWND)lParam;
    int nCode = HIWORD(wParam);
    if (hWndCtrl == NULL) {
        if (nID == 0) return FALSE;
        CTestCmdUI state;
        state.m_nID = nID;
        // Asks the update handler at the moment of the command, as the state last shown may be out
        // of date. The return value is not needed: without a handler, m_bEnabled stays TRUE.
        OnCmdMsg(nID, (int)CN_UPDATE_COMMAND_UI, &state, NULL);
        if (!state.m_bEnabled) return TRUE;  // disabled: the command is dropped
        // The high word of wParam is 0 for a menu and 1 for an accelerator; both become the same
        // code here, so one handler serves both.
        nCode = CN_COMMAND;
    } else {
        // The control itself first (reflection), when it is our child.
        if (::GetParent(hWndCtrl) == m_hWnd) {
            CWnd* pChild = FromHandlePermanent(hWndCtrl);
            LRESULT lResult = 0;
            // When the control handles its own notification, the parent's map is not consulted.
            if (pChild != NULL && pChild->OnChildNotify(WM_COMMAND, wParam, lParam, &lResult)) return TRUE;
        }
        // Without an ID there is no map entry to look for; reflection above has already had its
        // turn, since it does not need one.
        if (nID == 0) return FALSE;
    }
    return OnCmdMsg(nID, nCode, NULL, NULL);
}

// Offers the notification to the child's object first, then routes it by control ID. The caller
// has checked that the header and hwndFrom are not NULL.
BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    NMHDR* pNMHDR = (NMHDR*)lParam;
    HWND hWndCtrl = pNMHDR->hwndFrom;
    if (::GetParent(hWndCtrl) == m_hWnd) {
        CWnd* pChild = FromHandlePermanent(hWndCtrl);
        if (pChild != NULL && pChild->OnChildNotify(WM_NOTIFY, wParam, lParam, pResult)) return TRUE;
    }
    AFX_NOTIFY notify = {pResult, pNMHDR};
    // The low word holds the notification code and the high word WM_NOTIFY, which keeps it apart
    // from plain command codes. NM_CLICK (-2) becomes 0x004EFFFE.
    return OnCmdMsg((UINT)pNMHDR->idFrom, MAKELONG((WORD)pNMHDR->code, WM_NOTIFY), &notify, NULL);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Runs on the child's object and looks up its parent's message under a number shifted by
// WM_REFLECT_BASE, so a reflected message cannot be confused with one sent to the child itself.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT lDummy = 0;
    if (pResult == NULL) pResult = &lDummy;
    if (message == WM_COMMAND) {
        // The qualified call goes past any override of OnCmdMsg, so a reflected command is not
        // routed on to other targets. ID 0 is used because the control is handling its own
        // notification.
        if (!CCmdTarget::OnCmdMsg(0, MAKELONG(HIWORD(wParam), WM_REFLECT_BASE + WM_COMMAND), NULL, NULL)) return FALSE;
        *pResult = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        NMHDR* pNMHDR = (NMHDR*)lParam;
        AFX_NOTIFY notify = {pResult, pNMHDR};
        return CCmdTarget::OnCmdMsg(0, MAKELONG((WORD)pNMHDR->code, WM_REFLECT_BASE + WM_NOTIFY), &notify, NULL);
    }
    UINT nMsg = WM_REFLECT_BASE + message, nCode = 0;
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        // Same folding as in OnWndMsg, with the reflection offset added, so one reflected entry
        // covers all the colour messages.
        nMsg = WM_REFLECT_BASE + WM_CTLCOLOR;
        nCode = message - WM_CTLCOLORMSGBOX;
    }
    const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(GetMessageMap(), nMsg, 0, 0);
    if (pEntry == NULL) return FALSE;
    AFX_MSGCALL call = {nMsg, wParam, lParam, 0, 0, nCode, NULL};
    if (!CallEntry(pEntry, call)) return FALSE;
    *pResult = call.lResult;
    return TRUE;
}

// Called from a parent's handler, when the last message of the thread is still the parent's.
// Returns FALSE if the child has no attached object, and the callers then fall back to Default.
BOOL PASCAL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
    CWnd* pWnd = FromHandlePermanent(hWndChild);
    return pWnd != NULL && pWnd->SendChildNotifyLastMsg(pResult);
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult) {
    const MSG& msg = t_state.msgLast;
    LRESULT lDummy = 0;
    return OnChildNotify(msg.message, msg.wParam, msg.lParam, pResult ? pResult : &lDummy);
}

// FALSE means the message was not consumed and should be translated and dispatched as usual.
BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Offers a queued message to the target window, then to each parent up to and including hWndStop;
// the first TRUE ends the walk. With NULL, or a window outside the chain, it runs to the top.
BOOL PASCAL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
    for (HWND hWnd = pMsg->hwnd; hWnd != NULL; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd != NULL && pWnd->PreTranslateMessage(pMsg)) return TRUE;
        if (hWnd == hWndStop) break;
    }
    return FALSE;
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm) {
    for (HWND hChild = ::GetTopWindow(m_hWnd); hChild != NULL; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        // With bOnlyPerm, children without an attached object are skipped, but the deep step below
        // still visits their descendants.
        if (bOnlyPerm) {
            CWnd* pWnd = FromHandlePermanent(hChild);
            // Windows of other threads are called on their own thread.
            if (pWnd != NULL && ::GetWindowThreadProcessId(hChild, NULL) == ::GetCurrentThreadId())
                AfxCallWndProc(pWnd, hChild, message, wParam, lParam);
            else if (pWnd != NULL)
                ::SendMessageA(hChild, message, wParam, lParam);
        } else {
            ::SendMessageA(hChild, message, wParam, lParam);
        }
        if (bDeep && ::GetTopWindow(hChild) != NULL) {
            // A stack wrapper allows the recursion without adding an entry to the temporary map.
            CWnd wnd(hChild);
            wnd.SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
            wnd.m_hWnd = NULL;
        }
    }
}

// -------------------------------------------------------------- dialog data

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
    // The flag sets the direction: TRUE moves control contents into members, FALSE fills the
    // controls from the members. The result is FALSE if the exchange was marked as failed.
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return !dx.HasFailed();
}

// Gives each child with a usable ID an update pass: first this window's own handlers, then pTarget
// through DoUpdate.
void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
    for (HWND hChild = ::GetTopWindow(m_hWnd); hChild != NULL; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        UINT nID = (UINT)::GetDlgCtrlID(hChild);
        // Static controls commonly have ID -1, whose low word is 0xFFFF; such IDs are shared and
        // cannot name one command.
        if (nID == 0 || LOWORD(nID) == 0xFFFF) continue;
        CCmdUI state;
        state.m_nID = nID;
        // FromHandle also yields a wrapper for controls that have no object of their own.
        state.m_pOther = FromHandle(hChild);
        // Handlers of the window that holds the controls come first.
        if (CCmdTarget::OnCmdMsg(nID, (int)CN_UPDATE_COMMAND_UI, &state, NULL)) continue;
        BOOL bDisable = bDisableIfNoHndler;
        if (bDisable) {
            if (!(::SendMessageA(hChild, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON)) {
                bDisable = FALSE;  // only buttons are disabled for want of a handler
            } else {
                // The low four bits hold the button type. Group boxes and automatic check or radio
                // buttons keep their state without a command handler, so a missing one is no
                // reason to disable them.
                UINT nStyle = (UINT)::GetWindowLongPtrA(hChild, GWL_STYLE) & 0x0F;
                if (nStyle == BS_AUTOCHECKBOX || nStyle == BS_AUTO3STATE || nStyle == BS_GROUPBOX ||
                    nStyle == BS_AUTORADIOBUTTON)
                    bDisable = FALSE;
            }
        }
        state.DoUpdate(pTarget, bDisable);
    }
}

// May return a temporary wrapper, so look the control up again instead of storing the pointer.
CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }

int CWnd::GetDlgItemText(int nID, CString& rString) const {
    HWND hWnd = ::GetDlgItem(m_hWnd, nID);
    // Emptied before the handle test, so a missing control leaves an empty string and not the old
    // text.
    rString.Empty();
    if (hWnd == NULL) return 0;
    CWnd(hWnd).GetWindowText(rString);
    return rString.GetLength();
}

// Tests the IDs in rising order and returns the first checked one, so the group needs consecutive
// IDs. 0 means that none is checked.
int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const {
    for (int nID = nIDFirstButton; nID <= nIDLastButton; ++nID)
        if (::IsDlgButtonChecked(m_hWnd, nID)) return nID;
    return 0;
}

CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const {
    return FromHandle(::GetNextDlgTabItem(m_hWnd, pWndCtl->GetSafeHwnd(), bPrevious));
}

CWnd* CWnd::GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious) const {
    return FromHandle(::GetNextDlgGroupItem(m_hWnd, pWndCtl->GetSafeHwnd(), bPrevious));
}

// --------------------------------------------------------------- relations

CWnd* CWnd::GetOwner() const { return m_hWndOwner != NULL ? FromHandle(m_hWndOwner) : GetParent(); }

// Climbs while the window is a child. A control in a dialog gives the dialog, even if a frame owns
// that dialog.
CWnd* CWnd::GetTopLevelParent() const {
    HWND hWnd = m_hWnd;
    for (HWND hParent; (::GetWindowLongPtrA(hWnd, GWL_STYLE) & WS_CHILD) && (hParent = ::GetParent(hWnd)) != NULL;)
        hWnd = hParent;
    return FromHandle(hWnd);
}

// Unlike GetTopLevelParent, this also follows owners: a control in a dialog owned by a frame gives
// the frame.
CWnd* CWnd::GetTopLevelOwner() const {
    HWND hWnd = m_hWnd;
    for (HWND hOwner; (hOwner = ::GetWindow(hWnd, GW_OWNER)) != NULL || ((::GetWindowLongPtrA(hWnd, GWL_STYLE) & WS_CHILD) && (hOwner = ::GetParent(hWnd)) != NULL);)
        hWnd = hOwner;
    return FromHandle(hWnd);
}

// Begins at the parent, so a frame never finds itself. Only attached objects are considered,
// because temporary wrappers are plain CWnd objects and cannot be frames.
CFrameWnd* CWnd::GetParentFrame() const {
    for (HWND hWnd = ::GetParent(m_hWnd); hWnd != NULL; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd != NULL && pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return (CFrameWnd*)pWnd;
    }
    return NULL;
}

// Starts with this window if it is a frame, then repeats GetParentFrame until there is none
// further out.
CFrameWnd* CWnd::GetTopLevelFrame() const {
    CWnd* pWnd = FromHandlePermanent(m_hWnd);
    CFrameWnd* pFrame = (pWnd != NULL && pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd))) ? (CFrameWnd*)pWnd : GetParentFrame();
    while (pFrame != NULL) {
        CFrameWnd* pNext = pFrame->GetParentFrame();
        if (pNext == NULL) break;
        pFrame = pNext;
    }
    return pFrame;
}

// Searches depth first: a child, then everything below it, then its next sibling. With duplicate
// IDs the first in that order wins.
CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const {
    for (HWND hChild = ::GetTopWindow(m_hWnd); hChild != NULL; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        if (::GetDlgCtrlID(hChild) == nID) {
            CWnd* pWnd = bOnlyPerm ? FromHandlePermanent(hChild) : FromHandle(hChild);
            if (pWnd != NULL) return pWnd;
        }
        CWnd wnd(hChild);
        CWnd* pFound = wnd.GetDescendantWindow(nID, bOnlyPerm);
        wnd.m_hWnd = NULL;
        if (pFound != NULL) return pFound;
    }
    return NULL;
}

// Picks an owner for a popup: the given parent or else the main window, raised to the nearest
// window that is not a child.
CWnd* PASCAL CWnd::GetSafeOwner(CWnd* pParent, HWND* pWndTop) {
    HWND hWnd = pParent->GetSafeHwnd();
    if (hWnd == NULL) hWnd = AfxGetMainWnd()->GetSafeHwnd();
    while (hWnd != NULL && (::GetWindowLongPtrA(hWnd, GWL_STYLE) & WS_CHILD)) hWnd = ::GetParent(hWnd);
    // Reported before the popup step below, so *pWndTop can differ from the window returned.
    if (pWndTop != NULL) *pWndTop = hWnd;
    // Without an explicit parent, a popup already open over the main window becomes the owner, so
    // the new one appears above it.
    if (hWnd != NULL && pParent == NULL) hWnd = ::GetLastActivePopup(hWnd);
    return FromHandle(hWnd);
}

// ----------------------------------------------------------- state, styles

BOOL PASCAL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    DWORD dwStyle = (DWORD)::GetWindowLongPtrA(hWnd, GWL_STYLE);
    // Removal comes first, so a bit present in both masks ends up set. Style 0x5 with remove 0x4
    // and add 0x2 gives 0x3.
    DWORD dwNew = (dwStyle & ~dwRemove) | dwAdd;
    if (dwStyle == dwNew) return FALSE;
    ::SetWindowLongPtrA(hWnd, GWL_STYLE, (LONG_PTR)dwNew);
    // Moves and resizes nothing; it merely applies the caller's flags, such as SWP_FRAMECHANGED,
    // which a changed border needs before it shows.
    if (nFlags != 0) ::SetWindowPos(hWnd, NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL PASCAL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    DWORD dwStyle = (DWORD)::GetWindowLongPtrA(hWnd, GWL_EXSTYLE);
    DWORD dwNew = (dwStyle & ~dwRemove) | dwAdd;
    if (dwStyle == dwNew) return FALSE;
    ::SetWindowLongPtrA(hWnd, GWL_EXSTYLE, (LONG_PTR)dwNew);
    // As in ModifyStyle, the flags are applied only after a real change, since an unchanged style
    // has already returned FALSE.
    if (nFlags != 0) ::SetWindowPos(hWnd, NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) { return ModifyStyle(m_hWnd, dwRemove, dwAdd, nFlags); }
BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) { return ModifyStyleEx(m_hWnd, dwRemove, dwAdd, nFlags); }

void CWnd::GetWindowText(CString& rString) const {
    int n = ::GetWindowTextLengthA(m_hWnd);
    if (n <= 0) {
        rString.Empty();
        return;
    }
    // One extra character makes room for the terminating zero that GetWindowTextA writes.
    LPSTR buf = rString.GetBuffer(n + 1);
    if (buf == NULL) return;
    int nGot = ::GetWindowTextA(m_hWnd, buf, n + 1);
    // Uses the count actually copied, because the length reported earlier may be larger than the
    // text; a failed read gives an empty string.
    rString.ReleaseBuffer(nGot > 0 ? nGot : 0);
}

// The control does not take ownership of the font, so the font must outlive its use there.
void CWnd::SetFont(CFont* pFont, BOOL bRedraw) { SendMessage(WM_SETFONT, (WPARAM)pFont->GetSafeHandle(), bRedraw); }

CFont* CWnd::GetFont() const { return CFont::FromHandle((HFONT)SendMessage(WM_GETFONT, 0, 0)); }

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    return ::SetWindowPos(m_hWnd, pWndInsertAfter->GetSafeHwnd(), x, y, cx, cy, nFlags);
}

// Treats the RECT as two points: left and top first, right and bottom at index 1. ScreenToClient
// does the reverse in the same way.
void CWnd::ClientToScreen(LPRECT lpRect) const {
    ::ClientToScreen(m_hWnd, (LPPOINT)lpRect);
    ::ClientToScreen(m_hWnd, ((LPPOINT)lpRect) + 1);
}

void CWnd::ScreenToClient(LPRECT lpRect) const {
    ::ScreenToClient(m_hWnd, (LPPOINT)lpRect);
    ::ScreenToClient(m_hWnd, ((LPPOINT)lpRect) + 1);
}

// Centres the window over its parent or owner and keeps it inside the allowed area. The
// calculation is done in screen coordinates throughout.
void CWnd::CenterWindow(CWnd* pAlternateOwner) {
    RECT rcArea, rcCenter, rcWnd;
    ::GetWindowRect(m_hWnd, &rcWnd);
    HWND hCenter = pAlternateOwner->GetSafeHwnd();
    if (hCenter == NULL) hCenter = (GetStyle() & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
    if (GetStyle() & WS_CHILD) {
        ::GetClientRect(::GetParent(m_hWnd), &rcArea);
        // A child is both centred in and limited to its parent's client area, so the alternate
        // owner has no influence on it.
        rcCenter = rcArea;
        ::MapWindowPoints(::GetParent(m_hWnd), NULL, (LPPOINT)&rcArea, 2);
        ::MapWindowPoints(::GetParent(m_hWnd), NULL, (LPPOINT)&rcCenter, 2);
    } else {
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcArea, 0);
        // A hidden or minimised owner has no useful position, so the work area is used for
        // centring instead.
        if (hCenter != NULL && ::IsWindowVisible(hCenter) && !::IsIconic(hCenter))
            ::GetWindowRect(hCenter, &rcCenter);
        else
            rcCenter = rcArea;
    }
    int cx = rcWnd.right - rcWnd.left, cy = rcWnd.bottom - rcWnd.top;
    // With a centre rectangle from 100 to 500 and a window 800 wide, x is 300 - 400 = -100; the
    // checks below then move it to the left edge of the area.
    int x = (rcCenter.left + rcCenter.right) / 2 - cx / 2;
    int y = (rcCenter.top + rcCenter.bottom) / 2 - cy / 2;
    if (x + cx > rcArea.right) x = rcArea.right - cx;
    // Left is checked after right, and top after bottom, so a window larger than the area keeps
    // its upper left corner visible. Width 2000 in an area from 0 to 1920 first gives -80, then 0.
    if (x < rcArea.left) x = rcArea.left;
    if (y + cy > rcArea.bottom) y = rcArea.bottom - cy;
    if (y < rcArea.top) y = rcArea.top;
    if (GetStyle() & WS_CHILD) {
        // SetWindowPos expects a child's position in the client coordinates of its parent.
        POINT pt = {x, y};
        ::ScreenToClient(::GetParent(m_hWnd), &pt);
        x = pt.x;
        y = pt.y;
    }
    ::SetWindowPos(m_hWnd, NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Grows a client rectangle to the window size for the current styles, without room for a menu.
// Type 0 also leaves the sunken client edge out.
void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType) {
    DWORD dwExStyle = GetExStyle();
    if (nAdjustType == 0) dwExStyle &= ~WS_EX_CLIENTEDGE;
    ::AdjustWindowRectEx(lpClientRect, GetStyle(), FALSE, dwExStyle);
}

// ---------------------------------------------------------------- painting

CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
// Pair this with ReleaseDC, as the system does not free a window DC by itself.
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
int CWnd::ReleaseDC(CDC* pDC) { return ::ReleaseDC(m_hWnd, pDC->GetSafeHdc()); }
// Each call needs a matching EndPaint with the same structure.
CDC* CWnd::BeginPaint(LPPAINTSTRUCT lpPaint) { return CDC::FromHandle(::BeginPaint(m_hWnd, lpPaint)); }
void CWnd::InvalidateRgn(CRgn* pRgn, BOOL bErase) { ::InvalidateRgn(m_hWnd, (HRGN)pRgn->GetSafeHandle(), bErase); }

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn* prgnUpdate, UINT flags) {
    return ::RedrawWindow(m_hWnd, lpRectUpdate, (HRGN)prgnUpdate->GetSafeHandle(), flags);
}

CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
BOOL CWnd::SetMenu(CMenu* pMenu) { return ::SetMenu(m_hWnd, pMenu->GetSafeHmenu()); }
CMenu* CWnd::GetSystemMenu(BOOL bRevert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert)); }

BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask) {
    // Size and mask are filled in here, so whatever the caller left in these two fields is
    // overwritten.
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, nBar, lpScrollInfo);
}

void CWnd::DragAcceptFiles(BOOL bAccept) { ::DragAcceptFiles(m_hWnd, bAccept); }

int CWnd::MessageBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType) {
    if (lpszCaption == NULL) lpszCaption = AfxGetAppName();
    return ::MessageBoxA(m_hWnd, lpszText, lpszCaption, nType);
}

// -------------------------------------------------------------- modal loop

int CWnd::RunModalLoop(DWORD dwFlags) {
    // Alternates between idle work while the queue is empty and pumping messages, and tests
    // ContinueModal after each step that can run a handler. Returns the result given to
    // EndModalLoop, or -1 if the thread is quitting.
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    // Showing is put off until the queue is first empty, so the window appears after its pending
    // messages are handled. A window that is already visible is left as it is.
    BOOL bShowIdle = (dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
    // WF_CONTINUEMODAL was set by the caller; EndModalLoop may have cleared it already.
    m_nFlags |= WF_MODALLOOP;
    if (!ContinueModal()) goto ExitModal;
    MSG msg;
    for (;;) {
        // Peeking without removal leaves the message for AfxPumpMessage below.
        while (bIdle && !::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE)) {
            if (bShowIdle) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                bShowIdle = FALSE;
            }
            if (!(dwFlags & MLF_NOKICKIDLE)) {
                // The counter goes 0, 1, 2 and so on while the window answers nonzero; an answer
                // of 0 ends idle work until another message restarts it.
                if (!SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, lIdleCount++)) bIdle = FALSE;
            } else {
                bIdle = FALSE;
            }
            if (!ContinueModal()) goto ExitModal;
        }
        do {
            if (!AfxPumpMessage()) {
                AfxPostQuitMessage(0);  // the caller's loop ends too
                m_nFlags &= ~(WF_CONTINUEMODAL | WF_MODALLOOP);
                // Returns at once with -1, which keeps a quitting thread apart from the stored
                // modal result.
                return -1;
            }
            if (!ContinueModal()) goto ExitModal;
            CWinThread* pThread = AfxGetThread();
            MSG* pLast = pThread ? &pThread->m_msgCur : NULL;
            // Messages that do not count as idle messages must not restart idle work, or the loop
            // could keep itself busy. A restart also sets the count back to 0.
            if (pLast == NULL || pThread->IsIdleMessage(pLast)) {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE));
    }
ExitModal:
    m_nFlags &= ~(WF_CONTINUEMODAL | WF_MODALLOOP);
    return m_nModalResult;
}

// Stores the result before clearing the flag, so the loop finds it ready when it stops. The window
// is not hidden or destroyed here.
void CWnd::EndModalLoop(int nResult) {
    m_nModalResult = nResult;
    if (m_nFlags & WF_CONTINUEMODAL) {
        m_nFlags &= ~WF_CONTINUEMODAL;
        // The loop may be waiting for input; an empty message wakes it so that it sees the cleared
        // flag.
        PostMessage(WM_NULL);
    }
}

// -------------------------------------------------------- default handlers

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_COMPAREITEM()
    ON_WM_DELETEITEM()
    ON_WM_CTLCOLOR()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_PARENTNOTIFY()
END_MESSAGE_MAP()

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT) {
    // The control may choose its own brush through reflection; otherwise the default processing
    // picks one.
    LRESULT lResult = 0;
    if (pWnd != NULL && ReflectLastMsg(pWnd->m_hWnd, &lResult)) return (HBRUSH)lResult;
    return (HBRUSH)Default();
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct) {
    // For menu items hwndItem holds a menu handle, not a window, so there is no control to reflect
    // to.
    if (lpDrawItemStruct->CtlType != ODT_MENU && ReflectLastMsg(lpDrawItemStruct->hwndItem)) return;
    Default();
}

void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    if (lpMeasureItemStruct->CtlType != ODT_MENU) {
        // The measure structure carries no window handle, so the control is found by its ID.
        HWND hChild = ::GetDlgItem(m_hWnd, nIDCtl);
        if (hChild != NULL && ReflectLastMsg(hChild)) return;
    }
    Default();
}

int CWnd::OnCompareItem(int, LPCOMPAREITEMSTRUCT lpCompareItemStruct) {
    LRESULT lResult = 0;
    // The control's answer is the sort order of the two items, so it must be returned and not just
    // marked as handled.
    if (ReflectLastMsg(lpCompareItemStruct->hwndItem, &lResult)) return (int)lResult;
    return (int)Default();
}

void CWnd::OnDeleteItem(int, LPDELETEITEMSTRUCT lpDeleteItemStruct) {
    if (ReflectLastMsg(lpDeleteItemStruct->hwndItem)) return;
    Default();
}

void CWnd::OnHScroll(UINT, UINT, CScrollBar* pScrollBar) {
    // A NULL scroll bar means the window's own standard bar, which has no control object to ask.
    if (pScrollBar != NULL && ReflectLastMsg(pScrollBar->GetSafeHwnd())) return;
    Default();
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar* pScrollBar) {
    if (pScrollBar != NULL && ReflectLastMsg(pScrollBar->GetSafeHwnd())) return;
    Default();
}

void CWnd::OnParentNotify(UINT message, LPARAM lParam) {
    // Only for creation and destruction is lParam the child's handle; for mouse buttons it holds
    // coordinates and must not be used as a window.
    if ((LOWORD(message) == WM_CREATE || LOWORD(message) == WM_DESTROY) && ReflectLastMsg((HWND)lParam)) return;
    Default();
}

// The handlers from here on are the base versions that overrides call for default behaviour. They
// ignore their arguments, since Default takes the recorded message; passing changed values to them
// has no effect.
int CWnd::OnCreate(LPCREATESTRUCT) { return (int)Default(); }
BOOL CWnd::OnNcCreate(LPCREATESTRUCT) { return (BOOL)Default(); }
void CWnd::OnDestroy() { Default(); }
// The handle is still valid here; AfxCallWndProc detaches the object after this handler has
// returned.
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
// The default processing validates the update region. An override that neither calls this nor uses
// BeginPaint keeps receiving WM_PAINT.
void CWnd::OnPaint() { Default(); }
// A nonzero result says the background has been erased; with zero it stays marked for erasing.
BOOL CWnd::OnEraseBkgnd(CDC*) { return (BOOL)Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnSizing(UINT, LPRECT) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnMoving(UINT, LPRECT) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return (int)Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return (BOOL)Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
UINT CWnd::OnGetDlgCode() { return (UINT)Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return (BOOL)Default(); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonUp(UINT, CPoint) { Default(); }
// Returns the full LRESULT, as the hit-test code tells the system which part of the window was
// hit.
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnNcPaint() { Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return (BOOL)Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
void CWnd::OnTimeChange() { Default(); }
BOOL CWnd::OnDeviceChange(UINT, DWORD_PTR) { return (BOOL)Default(); }
void CWnd::OnDropFiles(HDROP) { Default(); }
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return (BOOL)Default(); }
BOOL CWnd::OnQueryEndSession() { return (BOOL)Default(); }
void CWnd::OnEndSession(BOOL) { Default(); }
void CWnd::OnSettingChange(UINT, LPCSTR) { Default(); }
void CWnd::OnDisplayChange(UINT, int, int) { Default(); }
void CWnd::OnEnterIdle(UINT, CWnd*) { Default(); }
