/*
 * Shows short messages over another window as a popup painted in one solid colour, with its
 * visible form given by its window region. SetText stores the string as the window's own text and
 * calls UpdateShape, which lays the popup over the owner's client area, traces the letters as a
 * path and cuts them out of the region, so painting never draws text. Create has to come first,
 * because without a window there is nothing to shape or show. A timer, restarted at each show when
 * a display time is set, hides the popup again.
 */
#include "OsdWindow.h"
#include "SkinGeometry.h"

namespace {
const char kClassName[] = "ZCOsdWnd";
const UINT_PTR kHideTimer = 1;
}  // namespace

COsdWindow::COsdWindow()
    : m_nFormat(0), m_crFill(RGB(0, 0, 138)), m_strFaceName("Arial"), m_nDisplayTime(0), m_pOwner(NULL),
      m_nFontHeight(0) {}

BOOL COsdWindow::Create(CWnd* pOwner) {
    WNDCLASSA wc;
    HINSTANCE hInst = ::GetModuleHandleA(NULL);
    // The class is registered once per process. Later popups find it here, because registering the
    // same name again would fail.
    if (!::GetClassInfoA(hInst, kClassName, &wc)) {
        memset(&wc, 0, sizeof(wc));
        wc.style = CS_SAVEBITS;
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = hInst;
        wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
        wc.lpszClassName = kClassName;
        // The framework would raise its resource exception here; the kit
        // reports the failure as the result instead.
        if (!::RegisterClassA(&wc)) return FALSE;
    }
    // The owner is only referenced, not owned. UpdateShape reads its client area through this
    // pointer, so the owner object has to outlive that use.
    m_pOwner = pOwner;
    CreateEx(WS_EX_TOOLWINDOW, kClassName, "", WS_POPUP | WS_CHILD, 0, 0, 0, 0, pOwner ? pOwner->m_hWnd : NULL,
             NULL);
    return m_hWnd != NULL;
}

void COsdWindow::SetText(const char* pszText) {
    if (!m_hWnd) return;
    ::SetWindowTextA(m_hWnd, pszText);
    if (pszText && *pszText) UpdateShape();
}

CString COsdWindow::GetText() const {
    CString str;
    if (m_hWnd) GetWindowText(str);
    return str;
}

void COsdWindow::Show(int nCmdShow) {
    if (!m_hWnd) return;
    if (nCmdShow == SW_SHOW || nCmdShow == SW_SHOWNORMAL || nCmdShow == SW_SHOWNOACTIVATE)
        // On top of its owner and of what lies over the owner (the owner's
        // own owner among them), without taking the activation: a popup
        // owned by an owned window keeps its old place in the z-order when
        // only shown, below the frame the owner's owner brought forward.
        ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    else
        ShowWindow(nCmdShow);
    // SetTimer with an id already in use restarts that timer, so showing again gives the full
    // display time from this moment. With a display time of 0 no timer is started and the popup
    // stays until it is hidden.
    if (nCmdShow == SW_HIDE) KillTimer(kHideTimer);
    else if (m_nDisplayTime > 0) SetTimer(kHideTimer, m_nDisplayTime, NULL);
}

BOOL COsdWindow::IsVisible() const { return m_hWnd && IsWindowVisible(); }

void COsdWindow::SetDisplayTime(int nMilliseconds) {
    m_nDisplayTime = nMilliseconds;
    if (!m_hWnd) return;
    // On a visible popup the new time counts from this call: 5000 set two seconds into a show
    // hides it five seconds from now.
    if (nMilliseconds == 0) KillTimer(kHideTimer);
    else if (IsWindowVisible()) SetTimer(kHideTimer, nMilliseconds, NULL);
}

void COsdWindow::UpdateShape() {
    if (!m_hWnd || !m_pOwner || !m_pOwner->m_hWnd) return;
    CString strText = GetText();
    if (m_pOwner->IsIconic()) return;
    CRect rc;
    m_pOwner->GetClientRect(&rc);
    CRect rcScreen = rc;
    ::MapWindowPoints(m_pOwner->m_hWnd, NULL, (LPPOINT)&rcScreen, 2);
    // An owner client area of 640x480 at screen position (100, 50) puts the popup at (102, 50)
    // with the same size.
    SetWindowPos(NULL, rcScreen.left + 2, rcScreen.top, rcScreen.Width(), rcScreen.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);

    HDC hdc = ::GetDC(m_hWnd);
    m_nFontHeight = SkinGeometry::OsdFontHeight(rc.Height());
    HFONT hFont = ::CreateFontA(m_nFontHeight, 0, 0, 0, 500, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, m_strFaceName);
    HGDIOBJ hOld = ::SelectObject(hdc, hFont);
    CRect rcText = rc;
    rcText.DeflateRect(m_rcMargins.left, m_rcMargins.top, m_rcMargins.right, m_rcMargins.bottom);
    ::BeginPath(hdc);
    ::SetBkMode(hdc, TRANSPARENT);
    ::DrawTextA(hdc, strText, -1, &rcText, m_nFormat);
    ::EndPath(hdc);
    ::SelectObject(hdc, hOld);
    ::DeleteObject(hFont);

    // Transparent background mode kept the text background out of the path, so only the letter
    // outlines become the region.
    HRGN hText = ::PathToRegion(hdc);
    if (hText) {
        RECT rcBox;
        ::GetRgnBox(hText, &rcBox);
        // The letters lie wholly inside their bounding box, so the XOR leaves the box minus the
        // letters.
        HRGN hBox = ::CreateRectRgnIndirect(&rcBox);
        ::CombineRgn(hBox, hBox, hText, RGN_XOR);
        ::DeleteObject(hText);
        SetWindowRgn(hBox, TRUE);   // the window owns the region now
    }
    ::ReleaseDC(m_hWnd, hdc);
}

LRESULT COsdWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        // WM_PAINT fills the whole client area, so erasing first would only add flicker.
        return TRUE;
    case WM_PAINT: {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(rc, m_crFill);
        return 0;
    }
    case WM_TIMER:
        if (wParam == kHideTimer) {
            KillTimer(kHideTimer);
            Show(SW_HIDE);
        }
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
