// The skinned dialog-bar base: background, tooltips, set-up protocol.
#include "SkinnedDialogBar.h"

BOOL ReturnTrue(void*) { return TRUE; }

IMPLEMENT_DYNAMIC(CSkinnedDialogBar, CDialogBar)

BEGIN_MESSAGE_MAP(CSkinnedDialogBar, CDialogBar)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_SIZING()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_BAR_REINIT, OnBarReinit)
END_MESSAGE_MAP()

CSkinnedDialogBar::CSkinnedDialogBar() : m_bVertical(TRUE), m_nLastWidth(0), m_nLastHeight(0) {
    // No children yet; the array grows by ten slots at a time.
    m_children.SetSize(0, 10);
}

CSkinnedDialogBar::~CSkinnedDialogBar() {
    if (m_toolTip.m_hWnd) m_toolTip.DestroyWindow();
    // This only forgets the pointers. The children are not deleted here and stay the property of
    // whoever registered them.
    m_children.RemoveAll();
    m_bmpStart.DeleteObject();
    m_bmpMiddle.DeleteObject();
    m_bmpEnd.DeleteObject();
}

// The order matters to overriding classes: the skin comes first so that its sizes are known when
// controls are placed, and the tooltip control must exist before AddToolTips can register anything
// with it.
void CSkinnedDialogBar::InitBar() {
    LoadSkin();
    InitControls();
    PlaceControls();
    m_toolTip.Create(this, 0);  // refused again on a re-initialisation: it exists
    AddToolTips();
    m_toolTip.Activate(TRUE);
}

BOOL CSkinnedDialogBar::SetBackgroundBitmaps(UINT nStartID, UINT nMiddleID, UINT nEndID) {
    // Each load has its own statement, so a success does not short-circuit the ones after it; all
    // three are tried before the results are combined.
    BOOL bStart = m_bmpStart.LoadFromResource(nStartID);
    BOOL bMiddle = m_bmpMiddle.LoadFromResource(nMiddleID);
    BOOL bEnd = m_bmpEnd.LoadFromResource(nEndID);
    return bStart || bMiddle || bEnd;
}

CSize CSkinnedDialogBar::GetSkinSize() const {
    if (IsMiddleLoaded()) return m_bmpMiddle.GetSize();
    CRect rc;
    GetClientRect(&rc);
    return rc.Size();
}

void CSkinnedDialogBar::GetInnerRect(CRect& rcInner, const CRect& rcClient) const {
    // A piece that is not loaded has size 0 and takes nothing off.
    CSize start = GetStartBitmapSize(), end = GetEndBitmapSize();
    // On a vertical bar 400 high with a start piece of 20 and an end piece of 30, the inner
    // rectangle runs from 20 to 370 and keeps its full width.
    rcInner = rcClient;
    if (m_bVertical) {
        rcInner.top += start.cy;
        rcInner.bottom -= end.cy;
    } else {
        rcInner.left += start.cx;
        rcInner.right -= end.cx;
    }
}

void CSkinnedDialogBar::ShowResourceMenu(UINT nMenuID, int nSubMenu, CPoint ptScreen) {
    HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCEA(nMenuID), (LPCSTR)RT_MENU);
    HMENU hMenu = ::LoadMenuA(hInst, MAKEINTRESOURCEA(nMenuID));
    if (hMenu == NULL) return;
    HMENU hPopup = ::GetSubMenu(hMenu, nSubMenu);
    // Without TPM_RETURNCMD the choice is sent on as a WM_COMMAND to this window. The call returns
    // only when the menu has closed, so the menu can be destroyed next, and destroying it takes
    // the sub-menu along.
    if (hPopup != NULL) ::TrackPopupMenu(hPopup, 0, ptScreen.x, ptScreen.y, 0, m_hWnd, NULL);
    ::DestroyMenu(hMenu);
}

int CSkinnedDialogBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    return CDialogBar::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

// Children are shifted by half of the change along the bar's axis, which keeps a centred group
// centred: growing from 300 to 340 moves them by 20. The new size is stored for the next
// comparison, and AdjustLayout comes last so that a derived layout has the final say. While no
// middle bitmap is loaded, nothing is moved or recorded.
void CSkinnedDialogBar::OnSize(UINT nType, int cx, int cy) {
    CDialogBar::OnSize(nType, cx, cy);
    if (!IsMiddleLoaded()) return;
    int nChange = m_bVertical ? cy - m_nLastHeight : cx - m_nLastWidth;
    if (nChange != 0) MoveChildren(nChange / 2);
    m_nLastWidth = cx;
    m_nLastHeight = cy;
    AdjustLayout();
}

void CSkinnedDialogBar::MoveChildren(int nDelta) {
    if (nDelta == 0) return;
    for (INT_PTR i = 0; i < m_children.GetSize(); ++i) {
        CWnd* pChild = m_children[i];
        if (pChild == NULL || !::IsWindow(pChild->GetSafeHwnd())) break;
        CRect rc;
        pChild->GetWindowRect(&rc);
        // MoveWindow takes a child's position in its parent's client coordinates, while
        // GetWindowRect gives screen coordinates.
        ScreenToClient(&rc);
        rc.OffsetRect(m_bVertical ? 0 : nDelta, m_bVertical ? nDelta : 0);
        pChild->MoveWindow(&rc, TRUE);
    }
}

void CSkinnedDialogBar::OnSizing(UINT nSide, LPRECT lpRect) { CDialogBar::OnSizing(nSide, lpRect); }

void CSkinnedDialogBar::OnPaint() {
    // Constructed before the early return on purpose: CPaintDC validates the update region, and
    // without that Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (!IsMiddleLoaded()) return;
    CRect rc;
    GetClientRect(&rc);
    CMemoryDC mem(&dc, rc);
    DrawSkinBackground(&mem, rc, m_bmpStart, m_bmpMiddle, m_bmpEnd, m_bVertical);
}

void DrawSkinBackground(CDC* pDC, const CRect& rc, CSkinBitmap& bmpStart, CSkinBitmap& bmpMiddle,
                        CSkinBitmap& bmpEnd, BOOL bVertical) {
    // A piece without a bitmap counts as size 0, so the middle reaches to that edge.
    CSize start = bmpStart.m_hObject ? bmpStart.GetSize() : CSize(0, 0);
    CSize end = bmpEnd.m_hObject ? bmpEnd.GetSize() : CSize(0, 0);
    if (bVertical) {
        if (bmpStart.m_hObject) bmpStart.Draw(pDC, CRect(0, 0, rc.Width(), start.cy));
        if (bmpEnd.m_hObject) bmpEnd.Draw(pDC, CRect(0, rc.Height() - end.cy, rc.Width(), rc.Height()));
        CRect rcMiddle(0, start.cy, rc.Width(), rc.Height() - end.cy);
        // In a window shorter than both end pieces together the middle has no height left and is
        // skipped.
        if (rcMiddle.Height() > 0) TileFillBitmap(pDC, &rcMiddle, &bmpMiddle);
    } else {
        if (bmpStart.m_hObject) bmpStart.Draw(pDC, CRect(0, 0, start.cx, rc.Height()));
        if (bmpEnd.m_hObject) bmpEnd.Draw(pDC, CRect(rc.Width() - end.cx, 0, rc.Width(), rc.Height()));
        CRect rcMiddle(start.cx, 0, rc.Width() - end.cx, rc.Height());
        if (rcMiddle.Width() > 0) TileFillBitmap(pDC, &rcMiddle, &bmpMiddle);
    }
}

// TRUE tells Windows that the background is dealt with, so no default erase flickers before
// OnPaint.
BOOL CSkinnedDialogBar::OnEraseBkgnd(CDC* pDC) { return ReturnTrue(pDC); }

LRESULT CSkinnedDialogBar::OnBarReinit(WPARAM, LPARAM) {
    // Runs DoDataExchange first, so the controls a layout class binds there are attached before
    // InitBar sets them up and places them.
    UpdateData(FALSE);
    InitBar();
    return 0;
}

// ------------------------------------------------------------ layout helpers

void MoveControl(CWnd& wnd, int x, int y) {
    // The layout helpers pass over a control that has no window, so layout code may name controls
    // that were not created. The zero sizes are ignored because of SWP_NOSIZE.
    if (wnd.m_hWnd) wnd.SetWindowPos(NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PlaceControl(CWnd& wnd, int x, int y, int cx, int cy) {
    if (wnd.m_hWnd) wnd.SetWindowPos(NULL, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void RaiseInOrder(std::initializer_list<CWnd*> controls) {
    for (CWnd* pWnd : controls)
        if (pWnd->m_hWnd) pWnd->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// MFC clears m_hWnd when a window is destroyed, so naming a control twice, or calling this again,
// does nothing more.
void DestroyControls(std::initializer_list<CWnd*> controls) {
    for (CWnd* pWnd : controls)
        if (pWnd->m_hWnd) pWnd->DestroyWindow();
}

int MainClientWidth(CWnd* pBar) {
    CWnd* pMain = AfxGetMainWnd();
    CRect rc;
    (pMain != NULL && pMain->m_hWnd != NULL ? pMain : pBar)->GetClientRect(&rc);
    return rc.Width();
}
