// Control bars and template-based views.
#include "AfxImpl.h"
#include "AfxExt.h"

// Gives bars and dialog-template views a place inside a frame window. A bar registers with the
// frame as its dock site, reports its size when the frame lays itself out, hands control messages
// it does not handle to its owner and refreshes its controls at idle time. The dialog bar and the
// form view are both built from a dialog template with the creation hook set, so their window
// messages already reach the C++ object while the dialog is being made. The scroll view keeps its
// position in the window's own scroll bars, and the form view feeds it the template's size as the
// area to scroll.
IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)
IMPLEMENT_DYNAMIC(CScrollView, CView)
IMPLEMENT_DYNAMIC(CFormView, CScrollView)

// ------------------------------------------------------------- CControlBar

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CControlBar::CControlBar() : m_dwStyle(0), m_dwDockStyle(0), m_pDockSite(NULL) {}

// OnDestroy has usually cleared m_pDockSite by now. This handles a bar whose site is still set,
// and only while the site's window handle maps back to the same frame object.
CControlBar::~CControlBar() {
    if (m_pDockSite != NULL && CWnd::FromHandlePermanent(m_pDockSite->GetSafeHwnd()) == m_pDockSite)
        m_pDockSite->RemoveControlBar(this);
}

// The base bar ignores both arguments and answers with its present window size; CDialogBar
// replaces this with the size measured at creation.
CSize CControlBar::CalcFixedLayout(BOOL, BOOL) {
    CRect rc;
    GetWindowRect(&rc);
    return rc.Size();
}

void CControlBar::OnDestroy() {
    // The bar leaves the site's list while its window still exists. Clearing the pointer
    // afterwards keeps the destructor from removing it a second time.
    if (m_pDockSite != NULL) m_pDockSite->RemoveControlBar(this);
    m_pDockSite = NULL;
    CWnd::OnDestroy();
}

// Controls send these messages to their parent, which is the bar, while the handlers often live in
// the frame. What the bar's map leaves unhandled is therefore sent on to the owner, and the
// owner's result goes back to the control, which notifications and owner-draw messages depend on.
LRESULT CControlBar::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) {
    switch (nMsg) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: {
        // The bar's own map first, then the owner (the frame).
        LRESULT lResult = 0;
        if (OnWndMsg(nMsg, wParam, lParam, &lResult)) return lResult;
        CWnd* pOwner = GetOwner();
        // The handle comparison stops a bar that is its own owner from sending the message to
        // itself without end.
        if (pOwner != NULL && pOwner->m_hWnd != m_hWnd) return pOwner->SendMessage(nMsg, wParam, lParam);
        return DefWindowProc(nMsg, wParam, lParam);
    }
    }
    return CWnd::WindowProc(nMsg, wParam, lParam);
}

BOOL CControlBar::PreTranslateMessage(MSG* pMsg) { return CWnd::PreTranslateMessage(pMsg); }

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
    // Tests the bar's own style bit, so a bar is still updated when only a parent window is
    // hidden.
    if (!(GetStyle() & WS_VISIBLE)) return 0;
    CWnd* pOwner = GetOwner();
    // An owner that is a frame takes precedence over the frame found through the parent chain.
    // wParam carries the flag that disables controls without a handler.
    CFrameWnd* pTarget = (pOwner != NULL && pOwner->IsKindOf(RUNTIME_CLASS(CFrameWnd))) ? (CFrameWnd*)pOwner : GetParentFrame();
    if (pTarget != NULL) OnUpdateCmdUI(pTarget, (BOOL)wParam);
    return 0;
}

// -------------------------------------------------------------- CDialogBar

BEGIN_MESSAGE_MAP(CDialogBar, CControlBar)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
END_MESSAGE_MAP()

CDialogBar::CDialogBar() {}

// The window is destroyed while the object is still a CDialogBar, so OnDestroy can undock it
// before the base destructor runs.
CDialogBar::~CDialogBar() { DestroyWindow(); }

BOOL CDialogBar::Create(CWnd* pParentWnd, LPCSTR lpszTemplateName, UINT nStyle, UINT nID) {
    // A bar can be created once per window; a second call while the handle is set fails without
    // touching the existing window.
    if (pParentWnd == NULL || m_hWnd != NULL) return FALSE;
    m_dwStyle = nStyle & CBRS_ALL;
    HINSTANCE hInst = NULL;
    void* pCopy = NULL;
    if (!AfxLoadDialogTemplate(lpszTemplateName, TRUE, &hInst, &pCopy)) return FALSE;
    // The hook ties the new window to this object during creation. Without it m_hWnd would not be
    // set when the dialog procedure gets its first messages, and the test after the call would
    // fail.
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamA(hInst, (LPCDLGTEMPLATEA)pCopy, pParentWnd->m_hWnd, AfxDlgProc, 0);
    AfxUnhookWindowCreate();
    // Freed before the result is tested, so success and failure both release the template copy.
    free(pCopy);
    if (hWnd == NULL || m_hWnd != hWnd) return FALSE;
    SetDlgCtrlID((int)nID);
    CRect rc;
    GetWindowRect(&rc);
    // Measured before any layout can stretch the bar, because CalcFixedLayout starts from this
    // size every time.
    m_sizeDefault = rc.Size();
    SetOwner(pParentWnd);
    // With a parent that is not a frame the bar has an owner but no dock site, so no layout is
    // triggered below.
    if (pParentWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
        m_pDockSite = (CFrameWnd*)pParentWnd;
        m_pDockSite->AddControlBar(this);
    }
    if (nStyle & WS_VISIBLE) ShowWindow(SW_SHOWNOACTIVATE);
    if (m_pDockSite != NULL) m_pDockSite->RecalcLayout();
    return TRUE;
}

LRESULT CDialogBar::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

BOOL CDialogBar::OnInitDialog() {
    UpdateData(FALSE);
    return FALSE;  // bars do not take the focus
}

// Stretching replaces one dimension only. With a default of 300 x 40 and a parent client area of
// 800 x 600, a horizontal bar gets 800 x 40 and a vertical one 300 x 600.
CSize CDialogBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    if (!bStretch) return m_sizeDefault;
    // Stretched along its edge: the full width (or height) of the frame.
    CSize size = m_sizeDefault;
    CWnd* pParent = GetParent();
    if (pParent != NULL) {
        CRect rc;
        pParent->GetClientRect(&rc);
        if (bHorz) size.cx = rc.Width(); else size.cy = rc.Height();
    }
    return size;
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) { UpdateDialogControls(pTarget, bDisableIfNoHndler); }

BOOL CDialogBar::PreTranslateMessage(MSG* pMsg) {
    // Keys in the bar's controls go to the frame's accelerators; tab keys move within the bar.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
        CFrameWnd* pFrame = GetParentFrame();
        if (pFrame != NULL && pFrame->PreTranslateMessage(pMsg)) return TRUE;
        // IsDialogMessage dispatches the messages it handles, so its nonzero result must be
        // returned to prevent a second dispatch.
        return ::IsDialogMessageA(m_hWnd, pMsg);
    }
    return FALSE;
}

// ------------------------------------------------------------- CScrollView

BEGIN_MESSAGE_MAP(CScrollView, CView)
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

CScrollView::CScrollView() : m_nMapMode(MM_TEXT) {}

// Zero page or line sizes are filled in, the page first because the line is derived from it. A
// total of 1000 x 500 gives a page of 100 x 50 and a line of 11 x 6; the added 1 keeps the line
// step from becoming zero on small content.
void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine) {
    m_nMapMode = nMapMode;
    m_totalLog = sizeTotal;
    m_pageDev = sizePage;
    m_lineDev = sizeLine;
    if (m_pageDev.cx == 0) m_pageDev.cx = m_totalLog.cx / 10;
    if (m_pageDev.cy == 0) m_pageDev.cy = m_totalLog.cy / 10;
    if (m_lineDev.cx == 0) m_lineDev.cx = m_pageDev.cx / 10 + 1;
    if (m_lineDev.cy == 0) m_lineDev.cy = m_pageDev.cy / 10 + 1;
    // Before the window exists the sizes are only stored; OnSize applies them later.
    if (m_hWnd != NULL) UpdateBars();
}

void CScrollView::UpdateBars() {
    CRect rc;
    GetClientRect(&rc);
    SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    // The range is inclusive. For content 500 wide in a client area of 200, nMax is 499 and the
    // page 200, so Windows limits the position to 499 - 200 + 1 = 300, exactly the hidden part.
    // Content that fits gets an empty range, which hides the bar.
    si.nMax = m_totalLog.cx > rc.Width() ? m_totalLog.cx - 1 : 0;
    si.nPage = si.nMax ? (UINT)rc.Width() : 0;
    ::SetScrollInfo(m_hWnd, SB_HORZ, &si, TRUE);
    si.nMax = m_totalLog.cy > rc.Height() ? m_totalLog.cy - 1 : 0;
    si.nPage = si.nMax ? (UINT)rc.Height() : 0;
    ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
}

CPoint CScrollView::GetScrollPosition() const { return CPoint(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT)); }

void CScrollView::ScrollToPosition(POINT pt) {
    CPoint old = GetScrollPosition();
    SetScrollPos(SB_HORZ, pt.x);
    SetScrollPos(SB_VERT, pt.y);
    // Windows clamps the position to the range, so it is read back before the pixels are moved.
    // Asking for 320 from 290 with a limit of 300 scrolls by -10, not -30. ScrollBy relies on this
    // and does no range check.
    CPoint now = GetScrollPosition();
    ScrollWindow(old.x - now.x, old.y - now.y);
}

void CScrollView::ScrollBy(int nBar, int nDelta) {
    CPoint pt = GetScrollPosition();
    if (nBar == SB_HORZ) pt.x += nDelta; else pt.y += nDelta;
    ScrollToPosition(pt);
}

void CScrollView::OnSize(UINT nType, int cx, int cy) {
    CView::OnSize(nType, cx, cy);
    // A zero total means no scroll sizes have been set yet, so the bars are left alone.
    if (m_totalLog.cx || m_totalLog.cy) UpdateBars();
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    // A non-NULL pointer means a scroll bar control sent the message, not the view's own bar, so
    // the view must not scroll.
    if (pScrollBar != NULL) {
        CView::OnHScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    switch (nSBCode) {
    case SB_LINELEFT: ScrollBy(SB_HORZ, -m_lineDev.cx); break;
    case SB_LINERIGHT: ScrollBy(SB_HORZ, m_lineDev.cx); break;
    case SB_PAGELEFT: ScrollBy(SB_HORZ, -m_pageDev.cx); break;
    case SB_PAGERIGHT: ScrollBy(SB_HORZ, m_pageDev.cx); break;
    case SB_THUMBTRACK:
    // The thumb sets one axis; the other keeps its current position.
    case SB_THUMBPOSITION: ScrollToPosition(CPoint((int)nPos, GetScrollPos(SB_VERT))); break;
    }
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    if (pScrollBar != NULL) {
        CView::OnVScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    switch (nSBCode) {
    case SB_LINEUP: ScrollBy(SB_VERT, -m_lineDev.cy); break;
    case SB_LINEDOWN: ScrollBy(SB_VERT, m_lineDev.cy); break;
    case SB_PAGEUP: ScrollBy(SB_VERT, -m_pageDev.cy); break;
    case SB_PAGEDOWN: ScrollBy(SB_VERT, m_pageDev.cy); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: ScrollToPosition(CPoint(GetScrollPos(SB_HORZ), (int)nPos)); break;
    }
}

void CScrollView::OnPrepareDC(CDC* pDC, void* pInfo) {
    CView::OnPrepareDC(pDC, pInfo);
    CPoint pt = GetScrollPosition();
    // Shifting the origin back by the scroll position brings the hidden part into view: at
    // position (0, 120) the origin is (0, -120), and a line drawn at y = 120 appears at the top.
    pDC->SetViewportOrg(-pt.x, -pt.y);
}

void CScrollView::ResizeParentToFit(BOOL bShrinkOnly) {
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame == NULL || m_hWnd == NULL) return;
    CRect rcView, rcFrame;
    GetWindowRect(&rcView);
    pFrame->GetWindowRect(&rcFrame);
    CRect rcClient;
    GetClientRect(&rcClient);
    // Frame size change = wanted client size - present client size.
    int dx = m_totalLog.cx - rcClient.Width(), dy = m_totalLog.cy - rcClient.Height();
    // With content 400 x 300 and a client area of 500 x 200, dx is -100 and dy is 100. Shrinking
    // only drops dy to 0, so the frame loses 100 in width and keeps its height.
    if (bShrinkOnly) {
        if (dx > 0) dx = 0;
        if (dy > 0) dy = 0;
    }
    pFrame->SetWindowPos(NULL, 0, 0, rcFrame.Width() + dx, rcFrame.Height() + dy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// --------------------------------------------------------------- CFormView

BEGIN_MESSAGE_MAP(CFormView, CScrollView)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
END_MESSAGE_MAP()

CFormView::CFormView(UINT nIDTemplate) : m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)) {}

CFormView::CFormView(LPCSTR lpszTemplateName) : m_lpszTemplateName(lpszTemplateName) {}

// Accepts cs unchanged, because the dialog template decides the window's class and style.
BOOL CFormView::PreCreateWindow(CREATESTRUCTA& cs) { return TRUE; }

BOOL CFormView::Create(LPCSTR, LPCSTR, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                       CCreateContext* pContext) {
    if (pParentWnd == NULL || m_hWnd != NULL) return FALSE;
    HINSTANCE hInst = NULL;
    void* pCopy = NULL;
    if (!AfxLoadDialogTemplate(m_lpszTemplateName, TRUE, &hInst, &pCopy)) return FALSE;
    // HandleInitDialog reads the context during the CreateDialogIndirectParam call, so it must be
    // set before and is cleared straight after.
    m_pCreateContext = pContext;
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamA(hInst, (LPCDLGTEMPLATEA)pCopy, pParentWnd->m_hWnd, AfxDlgProc, 0);
    AfxUnhookWindowCreate();
    m_pCreateContext = NULL;
    free(pCopy);
    if (hWnd == NULL || m_hWnd != hWnd) return FALSE;
    // The template size has to be taken before SetWindowPos fits the view to its pane; afterwards
    // the pane's size would be recorded as the scrollable area.
    CRect rcTemplate;
    GetWindowRect(&rcTemplate);
    SetScrollSizes(MM_TEXT, rcTemplate.Size());
    SetDlgCtrlID((int)nID);
    SetWindowPos(NULL, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
    if (dwStyle & WS_VISIBLE) ShowWindow(SW_SHOWNOACTIVATE);
    return TRUE;
}

LRESULT CFormView::HandleInitDialog(WPARAM, LPARAM) {
    // Dialog windows get no WM_CREATE through the view's Create path: join the document here.
    if (m_pCreateContext != NULL && m_pCreateContext->m_pCurrentDoc != NULL && m_pDocument == NULL)
        m_pCreateContext->m_pCurrentDoc->AddView(this);
    // FALSE keeps the dialog manager from giving the focus to a control.
    return FALSE;
}

void CFormView::OnInitialUpdate() {
    // Controls are filled from the members before the base class runs its first update.
    UpdateData(FALSE);
    CScrollView::OnInitialUpdate();
}

BOOL CFormView::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
        CFrameWnd* pFrame = GetParentFrame();
        // The frame sees keys first, so its accelerators win over dialog navigation.
        if (pFrame != NULL && pFrame->PreTranslateMessage(pMsg)) return TRUE;
        return ::IsDialogMessageA(m_hWnd, pMsg);
    }
    return FALSE;
}
