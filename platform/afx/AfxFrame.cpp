// CFrameWnd: frame windows with control bars, a view and command routing.
#include "AfxImpl.h"
#include "AfxExt.h"

// Lets the frame be created by class through its runtime class, which requires the constructor
// without arguments.
IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
    ON_WM_INITMENUPOPUP()
    ON_WM_SETFOCUS()
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd()
    : m_bAutoMenuEnable(TRUE), m_hAccelTable(NULL), m_hMenuDefault(NULL), m_pViewActive(NULL), m_dwDockStyle(0),
      m_nIDHelp(0) {}

// Frees the table obtained by LoadAccelTable, so a handle stored in m_hAccelTable belongs to the
// frame.
CFrameWnd::~CFrameWnd() {
    if (m_hAccelTable != NULL) ::DestroyAcceleratorTable(m_hAccelTable);
}

// Supplies a default window class when none is named. Returning FALSE if registration failed stops
// the creation.
BOOL CFrameWnd::PreCreateWindow(CREATESTRUCTA& cs) {
    if (cs.lpszClass == NULL)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(NULL, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1), NULL);
    return cs.lpszClass != NULL;
}

BOOL CFrameWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                       LPCSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext) {
    // The caller may pass the title's own buffer; comparing pointers skips assigning the string to
    // itself.
    if (lpszWindowName != m_strTitle.GetString()) m_strTitle = lpszWindowName;
    HMENU hMenu = NULL;
    if (lpszMenuName != NULL) {
        hMenu = ::LoadMenuA(AfxFindResourceHandle(lpszMenuName, (LPCSTR)RT_MENU), lpszMenuName);
        // A menu that was asked for but can't be loaded fails the call before a window exists.
        if (hMenu == NULL) return FALSE;
    }
    m_hMenuDefault = hMenu;
    // rectDefault has CW_USEDEFAULT at left and top but 0 at right and bottom. Subtracting would
    // give 0 - (-2147483648), which doesn't fit an int, so the default case passes CW_USEDEFAULT
    // for the size as well.
    BOOL bDefault = ::EqualRect(&rect, &rectDefault);
    int x = bDefault ? CW_USEDEFAULT : rect.left, y = bDefault ? CW_USEDEFAULT : rect.top;
    int cx = bDefault ? CW_USEDEFAULT : rect.right - rect.left, cy = bDefault ? CW_USEDEFAULT : rect.bottom - rect.top;
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, cx, cy, pParentWnd->GetSafeHwnd(), hMenu,
                  (LPVOID)pContext)) {
        if (hMenu != NULL) ::DestroyMenu(hMenu);
        return FALSE;
    }
    return TRUE;
}

// Loads at most once: a second call returns FALSE and keeps the first table.
BOOL CFrameWnd::LoadAccelTable(LPCSTR lpszResourceName) {
    if (m_hAccelTable != NULL) return FALSE;
    m_hAccelTable = ::LoadAcceleratorsA(AfxFindResourceHandle(lpszResourceName, (LPCSTR)RT_ACCELERATOR), lpszResourceName);
    return m_hAccelTable != NULL;
}

// Builds the frame from resources sharing one ID: title string, icon, menu and accelerators. The
// string and icon are optional, and so is the accelerator table, whose result is ignored.
BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
    m_nIDHelp = nIDResource;
    LPCSTR lpszRes = MAKEINTRESOURCEA(nIDResource);
    CString strFull;
    // The title is the part of the string before its first newline.
    if (strFull.LoadString(nIDResource)) m_strTitle = strFull.SpanExcluding("\n");
    HINSTANCE hIconInst = AfxFindResourceHandle(lpszRes, (LPCSTR)RT_GROUP_ICON);
    HICON hIcon = ::FindResourceA(hIconInst, lpszRes, (LPCSTR)RT_GROUP_ICON) ? ::LoadIconA(hIconInst, lpszRes) : NULL;
    LPCSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(NULL, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1), hIcon);
    HINSTANCE hMenuInst = AfxFindResourceHandle(lpszRes, (LPCSTR)RT_MENU);
    // Create fails on a menu name it can't load, so the resource is looked up first and NULL
    // passed when there is none.
    LPCSTR lpszMenu = ::FindResourceA(hMenuInst, lpszRes, (LPCSTR)RT_MENU) ? lpszRes : NULL;
    CString strTitle = m_strTitle;
    if (!Create(lpszClass, strTitle, dwDefaultStyle, rectDefault, pParentWnd, lpszMenu, 0, pContext)) return FALSE;
    LoadAccelTable(lpszRes);
    // With a context, the initial update is left to the caller, who can run InitialUpdateFrame
    // once the document is ready. Without one, it is sent here.
    if (pContext == NULL) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
    if (CWnd::OnCreate(lpcs) == -1) return -1;
    // This is the pContext that Create handed to CreateEx; it may be NULL. Returning -1 from here
    // makes Windows abandon the creation.
    CCreateContext* pContext = (CCreateContext*)lpcs->lpCreateParams;
    if (!OnCreateClient(lpcs, pContext)) return -1;
    // Runs after the client is created so the view gets its place at once.
    RecalcLayout();
    return 0;
}

// Having no view class is not a failure: the frame is simply created without a view.
BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    if (pContext != NULL && pContext->m_pNewViewClass != NULL) return CreateView(pContext, AFX_IDW_PANE_FIRST) != NULL;
    return TRUE;
}

// Creates the view by its runtime class as a child of zero size; RecalcLayout gives it its real
// size, finding it by the ID AFX_IDW_PANE_FIRST that OnCreateClient passes.
CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
    if (pContext == NULL || pContext->m_pNewViewClass == NULL) return NULL;
    CObject* pObject = pContext->m_pNewViewClass->CreateObject();
    // The class check must come before the cast to CWnd. An object of another kind has no window
    // yet and is deleted here.
    if (pObject == NULL || !pObject->IsKindOf(RUNTIME_CLASS(CWnd))) {
        delete pObject;
        return NULL;
    }
    CWnd* pView = (CWnd*)pObject;
    if (!pView->Create(NULL, NULL, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, nID, pContext)) return NULL;
    return pView;
}

// The frame frees itself, so it must be allocated with new, and nothing may touch its members
// afterwards.
void CFrameWnd::PostNcDestroy() { delete this; }

// Keeps a bar from being listed twice, which would make RecalcLayout take its space twice. List
// order matters there too: earlier bars are placed first.
void CFrameWnd::AddControlBar(CControlBar* pBar) {
    if (pBar != NULL && m_listControlBars.Find(pBar) == NULL) m_listControlBars.AddTail(pBar);
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar) {
    POSITION pos = m_listControlBars.Find(pBar);
    if (pos != NULL) m_listControlBars.RemoveAt(pos);
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) {
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
        CControlBar* pBar = (CControlBar*)m_listControlBars.GetNext(pos);
        if (pBar->m_hWnd != NULL && (UINT)pBar->GetDlgCtrlID() == nID) return pBar;
    }
    return NULL;
}

// An explicit dock bar ID decides the edge. With another ID, the bar's own dock style, or its
// current style if that is 0, is narrowed by the frame's: a bar allowing left and right in a frame
// allowing right and top goes right. If no edge is left, the bar keeps its alignment.
void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT) {
    if (pBar == NULL) return;
    DWORD dwAlign = 0;
    switch (nDockBarID) {
    case AFX_IDW_DOCKBAR_TOP: dwAlign = CBRS_ALIGN_TOP; break;
    case AFX_IDW_DOCKBAR_BOTTOM: dwAlign = CBRS_ALIGN_BOTTOM; break;
    case AFX_IDW_DOCKBAR_LEFT: dwAlign = CBRS_ALIGN_LEFT; break;
    case AFX_IDW_DOCKBAR_RIGHT: dwAlign = CBRS_ALIGN_RIGHT; break;
    }
    if (dwAlign == 0) {
        // The first edge the bar allows, in the usual order.
        DWORD dwAllowed = (pBar->m_dwDockStyle ? pBar->m_dwDockStyle : pBar->m_dwStyle) & CBRS_ALIGN_ANY;
        if (m_dwDockStyle != 0) dwAllowed &= m_dwDockStyle;
        static const DWORD order[] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};
        for (DWORD d : order)
            if (dwAllowed & d) {
                dwAlign = d;
                break;
            }
    }
    if (dwAlign != 0) pBar->m_dwStyle = (pBar->m_dwStyle & ~CBRS_ALIGN_ANY) | dwAlign;
    pBar->m_pDockSite = this;
    AddControlBar(pBar);
    RecalcLayout();
}

// bDelay skips the layout, so several bars can be changed before one call to RecalcLayout. Showing
// a bar doesn't activate it.
void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay) {
    if (pBar == NULL || pBar->m_hWnd == NULL) return;
    pBar->ShowWindow(bShow ? SW_SHOWNOACTIVATE : SW_HIDE);
    if (!bDelay) RecalcLayout();
}

// Each visible docked bar cuts a strip off the remaining rectangle, and the pane gets what is
// left. In an 800x600 client area, a top bar 30 high and a bottom bar 20 high leave the pane at y
// 30 with a height of 550. A bar listed earlier spans the full edge; later ones fit beside it.
void CFrameWnd::RecalcLayout(BOOL) {
    if (m_hWnd == NULL) return;
    CRect rc;
    GetClientRect(&rc);
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
        CControlBar* pBar = (CControlBar*)m_listControlBars.GetNext(pos);
        // Tests the bar's own style bit, as IsWindowVisible would also be false while the frame
        // itself is still hidden, for instance during OnCreate.
        if (pBar->m_hWnd == NULL || !(pBar->GetStyle() & WS_VISIBLE)) continue;
        DWORD dwAlign = pBar->m_dwStyle & CBRS_ALIGN_ANY;
        BOOL bHorz = (dwAlign & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
        CSize size = pBar->CalcFixedLayout(TRUE, bHorz);
        CRect rcBar = rc;
        if (dwAlign & CBRS_ALIGN_TOP) {
            rcBar.bottom = rc.top + size.cy;
            rc.top = rcBar.bottom;
        } else if (dwAlign & CBRS_ALIGN_BOTTOM) {
            rcBar.top = rc.bottom - size.cy;
            rc.bottom = rcBar.top;
        } else if (dwAlign & CBRS_ALIGN_LEFT) {
            rcBar.right = rc.left + size.cx;
            rc.left = rcBar.right;
        } else if (dwAlign & CBRS_ALIGN_RIGHT) {
            rcBar.left = rc.right - size.cx;
            rc.right = rcBar.left;
        } else {
            continue;  // not docked: stays where it is
        }
        pBar->SetWindowPos(NULL, rcBar.left, rcBar.top, rcBar.Width(), rcBar.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Bars can take more than the client area holds; clamping keeps the pane's width and height
    // from going negative.
    if (rc.right < rc.left) rc.right = rc.left;
    if (rc.bottom < rc.top) rc.bottom = rc.top;
    HWND hPane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST);
    if (hPane != NULL) ::SetWindowPos(hPane, NULL, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    // A minimized window has no useful client area, so the layout is kept as it was.
    if (nType != SIZE_MINIMIZED) RecalcLayout();
}

// SaveModified can veto the close by returning FALSE, which leaves the frame open. Without an
// active document the window is destroyed at once.
void CFrameWnd::OnClose() {
    CDocument* pDoc = GetActiveDocument();
    if (pDoc != NULL && !pDoc->SaveModified()) return;
    DestroyWindow();
}

// Child windows are destroyed after the parent's WM_DESTROY, so the pointer is cleared first and
// later messages can't reach a view that is gone.
void CFrameWnd::OnDestroy() {
    m_pViewActive = NULL;
    CWnd::OnDestroy();
}

// Returning TRUE tells Windows the background is done, avoiding a flash before the view paints.
// Any listed bar, even a hidden one, brings back the normal erase.
BOOL CFrameWnd::OnEraseBkgnd(CDC* pDC) {
    // A view that fills the client area paints it all.
    if (m_pViewActive != NULL && ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST) != NULL && m_listControlBars.IsEmpty()) return TRUE;
    return CWnd::OnEraseBkgnd(pDC);
}

// Hands the keyboard focus on to the active view, so typing goes there when the frame is
// activated.
void CFrameWnd::OnSetFocus(CWnd* pOldWnd) {
    if (m_pViewActive != NULL && m_pViewActive->m_hWnd != NULL)
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}

// Updates the items just before the popup is shown, walking them by position because submenus and
// separators have no command ID of their own. The system menu is left alone.
void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu) {
    if (bSysMenu || pPopupMenu == NULL) return;
    CCmdUI state;
    state.m_pMenu = pPopupMenu;
    state.m_nIndexMax = pPopupMenu->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = pPopupMenu->GetMenuItemID(state.m_nIndex);
        if (state.m_nID == 0) continue;  // separator
        if (state.m_nID == (UINT)-1) {
            // A submenu: its first item's handler stands for it.
            state.m_pSubMenu = pPopupMenu->GetSubMenu(state.m_nIndex);
            if (state.m_pSubMenu == NULL) continue;
            state.m_nID = state.m_pSubMenu->GetMenuItemID(0);
            if (state.m_nID == 0 || state.m_nID == (UINT)-1) continue;
            state.DoUpdate(this, FALSE);
        } else {
            state.m_pSubMenu = NULL;
            // The second argument allows disabling an item that has no handler; IDs from 0xF000 up
            // are exempt from this.
            state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
        }
        UINT nCount = pPopupMenu->GetMenuItemCount();
        if (nCount < state.m_nIndexMax) {  // a handler removed items
            // Steps back so the loop's increment lands on the item that moved up. If the handler
            // for index 2 of 5 removes one item, the index becomes 1, then 2 again, with a limit
            // of 4.
            state.m_nIndex -= (state.m_nIndexMax - nCount);
            state.m_nIndexMax = nCount;
        }
    }
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
    if (GetStyle() & FWS_ADDTOTITLE) OnUpdateFrameTitle(TRUE);
    return 0;
}

// Builds "document - frame", or the frame title alone if there is no document title. The text is
// set only when it differs, since this runs from the idle update and would otherwise redraw the
// caption repeatedly.
void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    if (!(GetStyle() & FWS_ADDTOTITLE)) return;
    CDocument* pDoc = GetActiveDocument();
    CString strTitle = m_strTitle;
    if (bAddToTitle && pDoc != NULL && !pDoc->GetTitle().IsEmpty()) strTitle = pDoc->GetTitle() + " - " + m_strTitle;
    CString strOld;
    GetWindowText(strOld);
    if (strOld != strTitle) SetWindowText(strTitle);
}

// The base class gets the message first, then keyboard messages are tried as accelerators. TRUE
// means the message is used up and must not be dispatched.
BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
    if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
        HACCEL hAccel = GetDefaultAccelerator();
        return hAccel != NULL && ::TranslateAcceleratorA(m_hWnd, hAccel, pMsg);
    }
    return FALSE;
}

// Routes a command to the active view, then the frame, then the application, stopping at the first
// that handles it. A view can thus override a command the frame also handles.
BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    CView* pView = GetActiveView();
    if (pView != NULL && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp != NULL && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) { return CWnd::OnCommand(wParam, lParam); }

// The member is switched before the notifications, so code run from them already sees the new
// view. The old view is told first, then the new one; setting the same view again notifies no one.
void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
    CView* pViewOld = m_pViewActive;
    if (pViewNew == pViewOld) return;
    m_pViewActive = pViewNew;
    if (bNotify && pViewOld != NULL) pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
    if (bNotify && pViewNew != NULL) pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

CDocument* CFrameWnd::GetActiveDocument() { return m_pViewActive != NULL ? m_pViewActive->GetDocument() : NULL; }

// With -1, a main window not yet visible uses the application's m_nCmdShow, and other cases use
// SW_SHOW. SW_HIDE is replaced because activating must show the frame.
void CFrameWnd::ActivateFrame(int nCmdShow) {
    if (nCmdShow == -1) {
        CWinApp* pApp = AfxGetApp();
        nCmdShow = IsWindowVisible() ? SW_SHOW : (pApp != NULL && pApp->m_pMainWnd == this ? pApp->m_nCmdShow : SW_SHOW);
        if (nCmdShow == SW_HIDE) nCmdShow = SW_SHOW;
    }
    ShowWindow(nCmdShow);
    if (!IsIconic()) BringWindowToTop();
}

// Finishes a frame whose views exist: picks the first pane as active if none is set, sends the
// initial update, and then shows the window, so views are filled before they appear.
void CFrameWnd::InitialUpdateFrame(CDocument*, BOOL bMakeVisible) {
    CView* pView = GetActiveView();
    if (pView == NULL) {
        CWnd* pWnd = GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE);
        if (pWnd != NULL && pWnd->IsKindOf(RUNTIME_CLASS(CView))) {
            pView = (CView*)pWnd;
            // No notification yet: the view hears of its activation below, after its initial
            // update and when the frame is made visible.
            SetActiveView(pView, FALSE);
        }
    }
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    if (bMakeVisible) {
        ActivateFrame();
        if (pView != NULL) pView->OnActivateView(TRUE, pView, pView);
    }
    OnUpdateFrameTitle(TRUE);
}
