/*
 * Paints a frame window's caption, borders and buttons from bitmaps and answers the mouse over
 * them. The loaders set the measures, and one set of rectangle functions turns these into the
 * areas that painting, hit testing and the leave timer share, so what is drawn and what is hit
 * stay in step. Those functions work in the coordinates of the rectangle given: the screen's for
 * hit tests, a window moved to 0,0 for painting. Mouse handlers change a button's nState and, in
 * most cases, repaint the whole non-client area at once.
 */
#include "TitleFrameWnd.h"

#include <stdlib.h>

#include "MainFrame.h"
#include "VideoWindow.h"

IMPLEMENT_DYNCREATE(CTitleFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CTitleFrameWnd, CFrameWnd)
    ON_WM_GETMINMAXINFO()
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_PAINT()
    ON_WM_NCACTIVATE()
    ON_WM_NCRBUTTONDOWN()
    ON_WM_ERASEBKGND()
    ON_WM_NCHITTEST()
    ON_WM_NCMOUSEMOVE()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONUP()
    ON_WM_NCLBUTTONDBLCLK()
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_MESSAGE(WM_NCMOUSELEAVE, OnNcMouseLeave)
END_MESSAGE_MAP()

CTitleFrameWnd::CTitleFrameWnd()
    : m_bVideoHidden(FALSE),
      m_nMinimizeState(-1),
      m_nCaptionHeight(::GetSystemMetrics(SM_CYCAPTION)),
      m_nBorderWidth(::GetSystemMetrics(SM_CXFRAME)),
      m_nBorderHeight(::GetSystemMetrics(SM_CYFRAME)),
      m_sizeButton(::GetSystemMetrics(SM_CXSIZE), ::GetSystemMetrics(SM_CYSIZE)),
      m_nButtonGap(5),
      m_bMaximized(FALSE),
      m_bNcTimerRunning(FALSE) {
    for (CaptionButton& button : m_captionButtons) button.nState = State_Normal;
}

// ------------------------------------------------------------------ bitmaps

BOOL CTitleFrameWnd::LoadCaptionBitmaps(UINT nLeftID, UINT nRightID, UINT nLogoID, UINT nMiddleID) {
    BOOL bOk = m_bmpCaptionLeft.LoadFromResource(nLeftID);
    // The load stands before the && so that it runs even when an earlier bitmap failed.
    bOk = m_bmpCaptionRight.LoadFromResource(nRightID) && bOk;
    bOk = m_bmpCaptionMiddle.LoadFromResource(nMiddleID) && bOk;
    // The logo's height becomes the caption height; when the logo does not load, the height set
    // before (at first the system's) stays in force.
    if (m_bmpCaptionLogo.LoadFromResource(nLogoID)) {
        m_nCaptionHeight = m_bmpCaptionLogo.GetHeight();
        return bOk;
    }
    return FALSE;
}

BOOL CTitleFrameWnd::LoadBorderBitmaps(UINT nLeftID, UINT nRightID, UINT nBottomID) {
    BOOL bOk = m_bmpBorderRight.LoadFromResource(nRightID);
    // The left bitmap's width serves for both side borders; the right bitmap is loaded without
    // being measured. A measure keeps its earlier value when its bitmap does not load.
    if (m_bmpBorderLeft.LoadFromResource(nLeftID))
        m_nBorderWidth = m_bmpBorderLeft.GetWidth();
    else
        bOk = FALSE;
    if (m_bmpBorderBottom.LoadFromResource(nBottomID))
        m_nBorderHeight = m_bmpBorderBottom.GetHeight();
    else
        bOk = FALSE;
    return bOk;
}

BOOL CTitleFrameWnd::LoadButton(int nButton, UINT nNormalID, UINT nHoverID, UINT nPressedID) {
    CaptionButton& button = m_captionButtons[nButton];
    // The order matches State_Normal, State_Hover and State_Pressed, because painting picks the
    // bitmap with nState as the index.
    UINT ids[3] = {nNormalID, nHoverID, nPressedID};
    BOOL bOk = TRUE;
    for (int i = 0; i < 3; ++i) {
        button.bitmaps[i].DeleteObject();
        bOk = button.bitmaps[i].LoadFromResource(ids[i]) && bOk;
    }
    return bOk;
}

BOOL CTitleFrameWnd::LoadMinimizeButton(UINT nNormalID, UINT nHoverID, UINT nPressedID) {
    return LoadButton(Button_Minimize, nNormalID, nHoverID, nPressedID);
}

BOOL CTitleFrameWnd::LoadCloseButton(UINT nNormalID, UINT nHoverID, UINT nPressedID) {
    BOOL bOk = LoadButton(Button_Close, nNormalID, nHoverID, nPressedID);
    // The close button's normal bitmap sets the size used to place and hit every caption button,
    // so bitmaps of the other buttons should have the same size.
    if (m_captionButtons[Button_Close].bitmaps[State_Normal].m_hObject != NULL)
        m_sizeButton = m_captionButtons[Button_Close].bitmaps[State_Normal].GetSize();
    return bOk;
}

BOOL CTitleFrameWnd::LoadHelpButton(UINT nNormalID, UINT nHoverID, UINT nPressedID) {
    return LoadButton(Button_Help, nNormalID, nHoverID, nPressedID);
}

// --------------------------------------------------------------- geometry

CRect CTitleFrameWnd::GetCaptionRect(const CRect& w) const {
    return CRect(w.left, w.top, w.right, w.top + m_nCaptionHeight);
}

CRect CTitleFrameWnd::GetLeftBorderRect(const CRect& w) const {
    // The side borders run from below the caption to above the bottom border, so the four parts do
    // not overlap.
    return CRect(w.left, w.top + m_nCaptionHeight, w.left + m_nBorderWidth, w.bottom - m_nBorderHeight);
}

CRect CTitleFrameWnd::GetRightBorderRect(const CRect& w) const {
    return CRect(w.right - m_nBorderWidth, w.top + m_nCaptionHeight, w.right, w.bottom - m_nBorderHeight);
}

CRect CTitleFrameWnd::GetBottomBorderRect(const CRect& w) const {
    return CRect(w.left, w.bottom - m_nBorderHeight, w.right, w.bottom);
}

CRect CTitleFrameWnd::GetCornerRect(const CRect& w, UINT nHitCode) const {
    switch (nHitCode) {
    case HTTOPLEFT: return CRect(w.left, w.top, w.left + m_nBorderWidth, w.top + m_nCaptionHeight);
    case HTTOPRIGHT: return CRect(w.right - m_nBorderWidth, w.top, w.right, w.top + m_nCaptionHeight);
    case HTBOTTOMLEFT: return CRect(w.left, w.bottom - m_nBorderHeight, w.left + m_nBorderWidth, w.bottom);
    case HTBOTTOMRIGHT:
        // This corner is twice the border's width and height, an easier grip for sizing: with
        // borders of 4 pixels it is 8 by 8.
        return CRect(w.right - 2 * m_nBorderWidth, w.bottom - 2 * m_nBorderHeight, w.right, w.bottom);
    }
    return CRect(0, 0, 0, 0);
}

CRect CTitleFrameWnd::GetCaptionButtonRect(const CRect& c, int nButton) const {
    // k counts places from the right edge, each one button plus one gap wide; place 1 stays empty.
    // With a right edge at 800, buttons 20 wide and a gap of 5, close starts at 750, minimise at
    // 725 and help at 700.
    int k = nButton == Button_Close ? 2 : nButton == Button_Minimize ? 3 : nButton == Button_Help ? 4 : 0;
    if (k == 0) return CRect(0, 0, 0, 0);  // the maximise button is neither drawn nor hit
    int nLeft = c.right - k * (m_sizeButton.cx + m_nButtonGap);
    return CRect(nLeft, c.top + 6, nLeft + m_sizeButton.cx, c.top + 6 + m_sizeButton.cy);
}

CRect CTitleFrameWnd::GetLogoRect(const CRect& c) const {
    CSize size = m_bmpCaptionLogo.m_hObject != NULL ? m_bmpCaptionLogo.GetSize() : CSize(0, 0);
    // A logo wider than the caption gets a negative offset, (100 - 140) / 2 = -20, and sticks out
    // on both sides; PaintNonClient clips it to the caption.
    int x = c.left + (c.Width() - size.cx) / 2, y = c.top + (c.Height() - size.cy) / 2;
    return CRect(x, y, x + size.cx, y + size.cy);
}

UINT CTitleFrameWnd::HitTestFrame(CPoint pt) const {
    CRect w;
    GetWindowRect(&w);
    // The corners overlap the borders and the caption, so they are tested first; otherwise the
    // corner codes would be hidden by HTLEFT, HTBOTTOM or HTCAPTION.
    static const UINT c_corners[] = {HTBOTTOMLEFT, HTTOPLEFT, HTBOTTOMRIGHT, HTTOPRIGHT};
    for (UINT nCode : c_corners)
        if (GetCornerRect(w, nCode).PtInRect(pt)) return nCode;
    if (GetLeftBorderRect(w).PtInRect(pt)) return HTLEFT;
    if (GetRightBorderRect(w).PtInRect(pt)) return HTRIGHT;
    if (GetBottomBorderRect(w).PtInRect(pt)) return HTBOTTOM;
    CRect c = GetCaptionRect(w);
    // 0 is returned for a point in none of the frame's own parts, and OnNcHitTest then leaves the
    // answer to the base class.
    if (!c.PtInRect(pt)) return 0;
    if (GetCaptionButtonRect(c, Button_Minimize).PtInRect(pt)) return HTMINBUTTON;
    if (GetCaptionButtonRect(c, Button_Close).PtInRect(pt)) return HTCLOSE;
    if (GetCaptionButtonRect(c, Button_Help).PtInRect(pt)) return HTHELP;
    // Reached only after the three buttons were ruled out, since they lie inside the caption.
    return HTCAPTION;
}

// Without a window manager (no task bar) the minimised frame is the small
// strip the system leaves of it at the bottom of the screen, and a click on
// it is the user's only way back: it is all caption, and a click restores.
LRESULT CTitleFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The handle is tested first because IsIconic needs an existing window.
    if (m_hWnd != NULL && IsIconic()) {
        switch (message) {
        case WM_NCHITTEST: return HTCAPTION;
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK: return 0;  // neither dragged nor a caption button
        case WM_NCLBUTTONUP:
            SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
            return 0;
        }
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

int CTitleFrameWnd::ButtonFromHitCode(UINT nHitTest) const {
    switch (nHitTest) {
    case HTMINBUTTON: return Button_Minimize;
    case HTCLOSE: return Button_Close;
    case HTHELP: return Button_Help;
    }
    return -1;
}

// ------------------------------------------------------------------ painting

void CTitleFrameWnd::RedrawNonClient() {
    if (m_hWnd != NULL) PaintNonClient();
}

// Composes the frame in a memory bitmap and copies it to the window in one step, so the separate
// parts are not seen being drawn one after another.
void CTitleFrameWnd::PaintNonClient() {
    CWindowDC dc(this);
    CRect w;
    GetWindowRect(&w);
    w.OffsetRect(-w.left, -w.top);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, w.Width(), w.Height());
    CBitmap* pOld = mem.SelectObject(&bitmap);
    // Starts from what the window shows now, so that places no bitmap covers keep their pixels
    // instead of the undefined content of a new bitmap.
    mem.BitBlt(0, 0, w.Width(), w.Height(), &dc, 0, 0, SRCCOPY);

    CRect rcLeft = GetLeftBorderRect(w), rcRight = GetRightBorderRect(w), rcBottom = GetBottomBorderRect(w);
    TileFillBitmap(&mem, &rcLeft, &m_bmpBorderLeft);
    TileFillBitmap(&mem, &rcRight, &m_bmpBorderRight);
    TileFillBitmap(&mem, &rcBottom, &m_bmpBorderBottom);

    CRect c = GetCaptionRect(w);
    // The left caption bitmap is the condition for the whole caption: without it neither logo nor
    // buttons nor the derived frame's extras are drawn.
    if (m_bmpCaptionLeft.m_hObject != NULL) {
        CSize left = m_bmpCaptionLeft.GetSize();
        int nLeftEnd = c.left + (left.cx < c.Width() ? left.cx : c.Width());
        DrawSkinBitmap(&mem, CRect(c.left, c.top, nLeftEnd, c.top + left.cy), &m_bmpCaptionLeft);
        int nRightStart = nLeftEnd;
        if (m_bmpCaptionRight.m_hObject != NULL) {
            CSize right = m_bmpCaptionRight.GetSize();
            // In a caption 800 wide with a left part of 200 and a right part of 300, the right
            // part starts at 500 and the middle fills 200 to 500. In one 400 wide, 100 would lie
            // inside the left part, so the right part starts at 200 and no middle is drawn.
            nRightStart = c.right - right.cx > nLeftEnd ? c.right - right.cx : nLeftEnd;
            DrawSkinBitmap(&mem, CRect(nRightStart, c.top, nRightStart + right.cx, c.top + right.cy),
                           &m_bmpCaptionRight);
        }
        if (nRightStart > nLeftEnd && m_bmpCaptionMiddle.m_hObject != NULL) {
            CRect band(nLeftEnd, c.top, nRightStart, c.top + m_bmpCaptionMiddle.GetHeight());
            TileFillBitmap(&mem, &band, &m_bmpCaptionMiddle);
        }
        if (m_bmpCaptionLogo.m_hObject != NULL) {
            // Saving and restoring the DC limits the clipping to the logo; what is drawn after it
            // is not affected.
            int nSaved = mem.SaveDC();
            mem.IntersectClipRect(&c);
            DrawSkinBitmap(&mem, GetLogoRect(c), &m_bmpCaptionLogo);
            mem.RestoreDC(nSaved);
        }
        static const int c_drawn[] = {Button_Help, Button_Minimize, Button_Close};
        for (int nButton : c_drawn) {
            CaptionButton& button = m_captionButtons[nButton];
            CSkinBitmap& bmp = button.bitmaps[button.nState];
            if (bmp.m_hObject != NULL) DrawSkinBitmap(&mem, GetCaptionButtonRect(c, nButton), &bmp);
        }
        DrawCaptionButtons(&mem, c);
    }

    // The client area is its children's: copy back the frame's own parts only.
    CRect rcClient;
    GetClientRect(&rcClient);
    ClientToScreen(&rcClient);
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    // A window DC has its origin at the window's top-left corner, so the client rectangle goes to
    // screen coordinates and then has the window's position taken off.
    rcClient.OffsetRect(-rcWindow.left, -rcWindow.top);
    dc.ExcludeClipRect(&rcClient);
    dc.BitBlt(0, 0, w.Width(), w.Height(), &mem, 0, 0, SRCCOPY);
    // The bitmap must be out of the DC before its destructor runs, as GDI does not delete a bitmap
    // that is still selected.
    mem.SelectObject(pOld);
}

void CTitleFrameWnd::OnNcPaint() { PaintNonClient(); }

void CTitleFrameWnd::OnPaint() {
    // There is no BeginPaint here to clear the update region; without this call the system would
    // go on sending WM_PAINT.
    ValidateRect(NULL);
    PaintNonClient();
}

BOOL CTitleFrameWnd::OnNcActivate(BOOL bActive) {
    PaintNonClient();
    // The base class is not called, so the system does not draw its own caption over the skin.
    // TRUE on deactivation lets the change go ahead; on activation the system ignores the result.
    return !bActive;
}

void CTitleFrameWnd::OnNcRButtonDown(UINT nHitTest, CPoint point) {
    PaintNonClient();
    CFrameWnd::OnNcRButtonDown(nHitTest, point);
}

// TRUE reports the background as erased though nothing is filled, which avoids a flash before
// painting.
BOOL CTitleFrameWnd::OnEraseBkgnd(CDC*) { return TRUE; }

// ------------------------------------------------------------ sizes, mouse

void CTitleFrameWnd::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
    lpMMI->ptMinTrackSize.x = 800;
    lpMMI->ptMinTrackSize.y = 600;
    // Maximised, the frame's own borders stay on the screen.
    RECT rcWork;
    // If the query fails, the position and size the system filled in stay as they are.
    if (::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0)) {
        lpMMI->ptMaxPosition.x = rcWork.left;
        lpMMI->ptMaxPosition.y = rcWork.top;
        lpMMI->ptMaxSize.x = rcWork.right - rcWork.left;
        lpMMI->ptMaxSize.y = rcWork.bottom - rcWork.top;
    }
    CFrameWnd::OnGetMinMaxInfo(lpMMI);
}

void CTitleFrameWnd::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp) {
    if (!bCalcValidRects) {
        CFrameWnd::OnNcCalcSize(bCalcValidRects, lpncsp);
        return;
    }
    // This rectangle comes in as the new window and goes out as the client area. A window of 800 x
    // 600 with a caption of 30 and borders of 4 leaves a client area of 792 x 566.
    RECT& rc = lpncsp->rgrc[0];
    rc.left += m_nBorderWidth;
    rc.right -= m_nBorderWidth;
    rc.top += m_nCaptionHeight;
    rc.bottom -= m_nBorderHeight;
    lpncsp->rgrc[1] = rc;
}

LRESULT CTitleFrameWnd::OnNcHitTest(CPoint point) {
    UINT nCode = HitTestFrame(point);
    return nCode != 0 ? nCode : CFrameWnd::OnNcHitTest(point);
}

void CTitleFrameWnd::OnNcMouseMove(UINT nHitTest, CPoint point) {
    // All buttons go back to normal first, so at most one is shown hovered, and a pressed one
    // loses that state as soon as the mouse moves.
    for (CaptionButton& button : m_captionButtons) button.nState = State_Normal;
    int nButton = ButtonFromHitCode(nHitTest);
    if (nButton >= 0) m_captionButtons[nButton].nState = State_Hover;
    // The timer asks once a second whether the cursor has left the frame; the flag keeps further
    // moves from starting it again and so putting off its next tick.
    if (!m_bNcTimerRunning) {
        SetTimer(c_nNcTimer, 1000, NULL);
        m_bNcTimerRunning = TRUE;
    }
    PaintNonClient();
}

void CTitleFrameWnd::OnNcLButtonDown(UINT nHitTest, CPoint point) {
    int nButton = ButtonFromHitCode(nHitTest);
    if (nButton < 0) return;
    // Only the picture changes here; the button's action waits for OnNcLButtonUp.
    m_captionButtons[nButton].nState = State_Pressed;
    PaintNonClient();
}

void CTitleFrameWnd::OnNcLButtonUp(UINT nHitTest, CPoint point) {
    switch (nHitTest) {
    case HTMINBUTTON: {
        m_captionButtons[Button_Minimize].nState = State_Normal;
        CMainFrame* pMain = GetMainFrame();
        // Minimising is refused while the main frame is scanning.
        if (pMain != NULL && pMain->m_bScanning) return;
        if (pMain != NULL) pMain->StopDvTimeCode();
        // Both members are set before ShowWindow, because the messages it sends are handled before
        // it returns and may already look at them.
        m_nMinimizeState = 2;
        m_bVideoHidden = TRUE;
        if (pMain != NULL && pMain->m_videoWindow.m_hWnd != NULL) pMain->m_videoWindow.ShowWindow(SW_HIDE);
        ShowWindow(SW_MINIMIZE);
        return;
    }
    case HTCLOSE:
        m_captionButtons[Button_Close].nState = State_Normal;
        // The window may be destroyed by the time this returns, so no member is used after it.
        SendMessage(WM_CLOSE, 0, 0);
        return;
    case HTHELP:
        OpenHelpFile();
        return;
    }
    CFrameWnd::OnNcLButtonUp(nHitTest, point);
}

void CTitleFrameWnd::OnNcLButtonDblClk(UINT nHitTest, CPoint point) {
    if (m_bMaximized)
        CFrameWnd::OnNcLButtonDblClk(nHitTest, point);
    else
        ShowWindow(SW_SHOWMAXIMIZED);
}

void CTitleFrameWnd::OnSize(UINT nType, int cx, int cy) {
    CFrameWnd::OnSize(nType, cx, cy);
    // Minimising (SIZE_MINIMIZED) changes nothing here, so the flag still tells how the frame was
    // before.
    if (nType == SIZE_MAXIMIZED) m_bMaximized = TRUE;
    if (nType == SIZE_RESTORED) m_bMaximized = FALSE;
}

void CTitleFrameWnd::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != c_nNcTimer) {
        CFrameWnd::OnTimer(nIDEvent);
        return;
    }
    CPoint pt;
    ::GetCursorPos(&pt);
    CRect w;
    GetWindowRect(&w);
    // While the cursor is over any part of the frame the timer simply runs on and asks again at
    // its next tick; both the cursor and the rectangles are in screen coordinates.
    if (GetCaptionRect(w).PtInRect(pt) || GetLeftBorderRect(w).PtInRect(pt) || GetRightBorderRect(w).PtInRect(pt) ||
        GetBottomBorderRect(w).PtInRect(pt))
        return;
    SendMessage(WM_NCMOUSELEAVE, 0, 0);
}

LRESULT CTitleFrameWnd::OnNcMouseLeave(WPARAM, LPARAM) {
    // Clearing the flag together with the timer lets the next OnNcMouseMove start it afresh.
    m_bNcTimerRunning = FALSE;
    KillTimer(c_nNcTimer);
    m_captionButtons[Button_Minimize].nState = State_Normal;
    m_captionButtons[Button_Close].nState = State_Normal;
    m_captionButtons[Button_Help].nState = State_Normal;
    PaintNonClient();
    return 0;
}

// ---------------------------------------------------------------- help file

void CTitleFrameWnd::OpenHelpFile() {
    // The buffer is zeroed and one byte longer than the size passed on, so a path cut at 200 still
    // ends in a NUL.
    char szPath[201] = {0};
    if (::GetModuleFileNameA(NULL, szPath, 200) == 0 || szPath[0] == 0) return;
    char szDrive[_MAX_DRIVE], szDir[_MAX_DIR], szName[_MAX_FNAME], szExt[_MAX_EXT];
    _splitpath(szPath, szDrive, szDir, szName, szExt);
    // C:\App\Tool.exe gives C:\App\Tool.chm.
    CString strHelp = CString(szDrive) + szDir + szName + ".chm";
    if (::GetFileAttributesA(strHelp) == INVALID_FILE_ATTRIBUTES) return;
    ::ShellExecuteA(m_hWnd, "Open", strHelp, NULL, NULL, SW_SHOWNORMAL);
}
