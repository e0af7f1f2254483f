/*
 * Implements buttons that look like one of four bitmaps, in two designs. CSkinButton turns a
 * static control into a button: it follows the mouse itself, keeps the state in m_nState, paints
 * through the virtual DrawState and reports a click to the parent, and CSkinCaptionButton
 * overrides the drawing to add text. CSkinPushButton leaves clicking to the system's button
 * control, draws when the system asks, and adds the hover picture from mouse messages. In both,
 * bitmaps are loaded with SetBitmaps, which also resizes an existing window.
 */
#include "SkinButton.h"

// ---------------------------------------------------------------- CSkinButton
CSkinButton::CSkinButton() : m_nState(1), m_bToggle(FALSE), m_bChecked(FALSE) {}

BOOL CSkinButton::SetBitmaps(UINT nHoverID, UINT nNormalID, UINT nPressedID, UINT nDisabledID) {
    // An id of 0 keeps the bitmap already held for that state, so single pictures can be replaced.
    m_bitmaps[0].LoadFromResource(nHoverID);
    m_bitmaps[1].LoadFromResource(nNormalID);
    m_bitmaps[2].LoadFromResource(nPressedID);
    BOOL bResult = m_bitmaps[3].LoadFromResource(nDisabledID);
    if (m_hWnd) {
        // The normal picture sets the window size, and each state is drawn into that same client
        // area.
        CSize size = m_bitmaps[1].GetSize();
        SetWindowPos(NULL, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return bResult;
}

void CSkinButton::SetToggleMode(BOOL bToggle) {
    m_bToggle = bToggle;
    Repaint();
}

void CSkinButton::SetChecked(BOOL bChecked) {
    // Outside toggle mode the check mark has no meaning and the call is ignored.
    if (!m_bToggle) return;
    m_bChecked = bChecked;
    Repaint();
}

void CSkinButton::SetTextFromResource(UINT nStringID) {
    CString str;
    str.LoadString(nStringID);
    SetWindowText(str);
}

void CSkinButton::PreSubclassWindow() {
    // Without SS_NOTIFY a static control is transparent to the mouse, and the clicks would go to
    // the window behind it.
    ModifyStyle(0, SS_NOTIFY);
}

int CSkinButton::StateToDraw() const {
    // Disabled wins over checked, and checked wins over the mouse state, so a checked toggle
    // button shows no hover picture.
    if (!IsWindowEnabled()) return 3;
    if (m_bToggle && m_bChecked) return 2;
    return m_nState;
}

void CSkinButton::Repaint() {
    // This lets the setters be called before the control is attached to a window.
    if (!m_hWnd) return;
    // Through the window's DC, not a paint DC.
    CClientDC dc(this);
    DrawState(&dc, StateToDraw());
}

void CSkinButton::DrawState(CDC* pDC, int nState) {
    if (nState < 0 || nState > 3 || !m_bitmaps[nState].m_hObject) return;
    CRect rc;
    GetClientRect(&rc);
    m_bitmaps[nState].Draw(pDC, rc);
}

void CSkinButton::OnLButtonDown() {
    // The capture brings the button release here even when the pointer has left the button, so the
    // pressed state always ends.
    SetCapture();
    m_nState = 2;
    Repaint();
}

void CSkinButton::OnLButtonUp(CPoint point) {
    ReleaseCapture();
    CRect rc;
    GetClientRect(&rc);
    if (rc.PtInRect(point)) {
        m_nState = 0;
        // The check mark flips before the parent is told, so its handler already reads the new
        // value from GetChecked.
        if (m_bToggle) m_bChecked = !m_bChecked;
        // The handle is kept in a local because the parent's handler runs to its end inside
        // SendMessage and the member may be cleared by then.
        HWND hWnd = m_hWnd;
        ::SendMessageA(::GetParent(hWnd), WM_COMMAND, (WPARAM)GetDlgCtrlID(), (LPARAM)hWnd);
        // The parent may have destroyed the button in its handler.
        if (!::IsWindow(hWnd) || m_hWnd != hWnd) return;
    } else {
        m_nState = 1;
    }
    Repaint();
}

void CSkinButton::OnMouseMove() {
    // A pressed button stays pressed while the pointer moves.
    if (m_nState != 2) m_nState = 0;
    Repaint();
    // Leave tracking ends after one WM_MOUSELEAVE, so each move requests it again. Without it the
    // hover picture would stay when the pointer goes away.
    TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, HOVER_DEFAULT};
    ::TrackMouseEvent(&tme);
}

LRESULT CSkinButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
        OnLButtonDown();
        return 0;
    case WM_LBUTTONDBLCLK:
        // The second press of a fast double click arrives as this message instead of
        // WM_LBUTTONDOWN. The release that follows still reports a click.
        m_nState = 2;
        Repaint();
        return DefWindowProc(message, wParam, lParam);
    case WM_LBUTTONUP: {
        HWND hWnd = m_hWnd;
        OnLButtonUp(CPoint(lParam));
        // OnLButtonUp may return with the window destroyed, so the check is repeated before the
        // message goes on.
        if (!::IsWindow(hWnd) || m_hWnd != hWnd) return 0;
        return DefWindowProc(message, wParam, lParam);
    }
    case WM_MOUSEMOVE:
        OnMouseMove();
        return 0;
    case WM_MOUSELEAVE:
        m_nState = IsWindowEnabled() ? 1 : 3;
        Repaint();
        return 0;
    case WM_ENABLE:
        m_nState = wParam ? 1 : 3;
        Repaint();
        return 0;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_PAINT: {
        // Validate the update region; the picture goes through the window DC.
        PAINTSTRUCT ps;
        ::BeginPaint(m_hWnd, &ps);
        ::EndPaint(m_hWnd, &ps);
        Repaint();
        return 0;
    }
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- CSkinCaptionButton
CSkinCaptionButton::CSkinCaptionButton() : m_nFormat(DT_CENTER | DT_VCENTER | DT_SINGLELINE) {
    m_font.CreateFont(0, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                      DEFAULT_QUALITY, FF_SWISS, "Arial");
    m_crText = ::GetSysColor(COLOR_WINDOWTEXT);
}

void CSkinCaptionButton::PreSubclassWindow() {
    // A caption set before attaching replaces the control's text; otherwise the text the control
    // already has becomes the caption.
    if (!m_strCaption.IsEmpty()) SetWindowText(m_strCaption);
    else GetWindowText(m_strCaption);
    CSkinButton::PreSubclassWindow();
}

void CSkinCaptionButton::DrawState(CDC* pDC, int nState) {
    if (nState < 0 || nState > 3) return;
    CRect rc;
    GetClientRect(&rc);
    // The buffer reaches the target in the destructor of mem, on the early return below as well.
    CMemoryDC mem(pDC, rc);
    if (!m_bitmaps[nState].m_hObject) {
        // Nothing drawn into the buffer: copy what the target had.
        mem.BitBlt(0, 0, rc.Width(), rc.Height(), pDC, 0, 0, SRCCOPY);
        return;
    }
    m_bitmaps[nState].Draw(&mem, rc);
    if (!m_strCaption.IsEmpty()) {
        HGDIOBJ hOldFont = mem.SelectObject(&m_font);
        COLORREF crOld = mem.SetTextColor(m_crText);
        int nOldMode = mem.SetBkMode(TRANSPARENT);
        mem.DrawText(m_strCaption, -1, &rc, m_nFormat);
        mem.SelectObject(hOldFont);
        mem.SetTextColor(crOld);
        mem.SetBkMode(nOldMode);
    }
}

LRESULT CSkinCaptionButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETTEXT) {
        // Drawing uses this copy of the text, so it has to follow each change of the window text.
        m_strCaption = (const char*)lParam;
        LRESULT lResult = CSkinButton::WindowProc(message, wParam, lParam);
        Repaint();
        return lResult;
    }
    return CSkinButton::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- CSkinPushButton
CSkinPushButton::CSkinPushButton() : m_nDrawnState(-1), m_nWidth(0), m_nHeight(0), m_nDrawCount(0) {}

BOOL CSkinPushButton::SetBitmaps(UINT nHoverID, UINT nNormalID, UINT nPressedID, UINT nDisabledID) {
    // All four ids are required. A missing one is refused before the old bitmaps are deleted.
    if (!nHoverID || !nNormalID || !nPressedID || !nDisabledID) return FALSE;
    UINT ids[4] = {nHoverID, nNormalID, nPressedID, nDisabledID};
    for (CBitmap& bm : m_bitmaps) bm.DeleteObject();
    for (int i = 0; i < 4; ++i)
        if (!m_bitmaps[i].LoadBitmap(ids[i])) return FALSE;
    BITMAP bm;
    // The hover bitmap's size is used for drawing all the states, so the four bitmaps should be
    // equally large.
    m_bitmaps[0].GetBitmap(&bm);
    m_nWidth = bm.bmWidth;
    m_nHeight = bm.bmHeight;
    if (m_hWnd) SetWindowPos(NULL, 0, 0, m_nWidth, m_nHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

void CSkinPushButton::PreSubclassWindow() {
    // The button type is a number stored in these style bits, not a set of flags, so the old type
    // is cleared before the owner-drawn one is set.
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
}

LRESULT CSkinPushButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Fast clicks are two presses.
    if (message == WM_LBUTTONDBLCLK) message = WM_LBUTTONDOWN;
    return CButton::DefWindowProc(message, wParam, lParam);
}

void CSkinPushButton::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    // A draw request means the pixels on the screen may be lost, so the remembered state is
    // dropped to force a new copy.
    m_nDrawnState = -1;
    if (lpDIS->itemState & ODS_DISABLED) DrawButtonState(3);
    else if (lpDIS->itemState & ODS_SELECTED) DrawButtonState(2);
    else DrawButtonState(1);
}

void CSkinPushButton::DrawButtonState(int nState) {
    if (nState < 0 || nState > 3) return;
    // A state already on the screen is not copied again. Two mouse moves and then a leave draw
    // state 0, nothing and state 1, which raises m_nDrawCount by two.
    if (nState == m_nDrawnState || !m_bitmaps[nState].m_hObject) return;
    HDC hdc = ::GetDC(m_hWnd);
    HDC hdcMem = ::CreateCompatibleDC(hdc);
    HGDIOBJ hOld = ::SelectObject(hdcMem, m_bitmaps[nState].m_hObject);
    ::BitBlt(hdc, 0, 0, m_nWidth, m_nHeight, hdcMem, 0, 0, SRCCOPY);
    ::SelectObject(hdcMem, hOld);
    ::DeleteDC(hdcMem);
    ::ReleaseDC(m_hWnd, hdc);
    m_nDrawnState = nState;
    ++m_nDrawCount;
}

LRESULT CSkinPushButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEMOVE: {
        LRESULT lResult = CButton::WindowProc(message, wParam, lParam);
        DrawButtonState(0);
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, HOVER_DEFAULT};
        ::TrackMouseEvent(&tme);
        return lResult;
    }
    case WM_MOUSELEAVE:
        DrawButtonState(1);
        return 0;
    case WM_KILLFOCUS: {
        // The control handles the message first, so that the picture drawn afterwards is the one
        // that stays.
        LRESULT lResult = CButton::WindowProc(message, wParam, lParam);
        DrawButtonState(1);
        return lResult;
    }
    case WM_ENABLE: {
        LRESULT lResult = CButton::WindowProc(message, wParam, lParam);
        DrawButtonState(wParam ? 1 : 3);
        return lResult;
    }
    case WM_ERASEBKGND:
        return TRUE;
    }
    return CButton::WindowProc(message, wParam, lParam);
}
