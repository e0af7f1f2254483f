/*
 * Gives the kit's tests a window, a drawing surface and mouse input to work with. ParentWindow
 * hands some notifications back to the child controls they concern, and records commands, scrolls,
 * notifies and private messages in notices, where tests look for them. Surface draws into memory,
 * while WindowPixel reads the real screen, so a window must be painted and uncovered before it is
 * checked. MouseDown, MouseMove and MouseUp send messages straight to a window; the UserMouse
 * functions go through system input and wait until it has been processed.
 */
#include "KitTestUtil.h"
#include "TestSupport.h"
#include "KitFramework.h"

namespace kittest {

Surface::Surface(int cx, int cy, COLORREF crFill) : m_cx(cx), m_cy(cy) {
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = cx;
    // The negative height puts row 0 at the top, so Pixel can index the bits as y * m_cx + x;
    // 32-bit pixels leave no padding between rows.
    bi.bmiHeader.biHeight = -cy;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    HDC screen = GetDC(NULL);
    m_hdc = CreateCompatibleDC(screen);
    ReleaseDC(NULL, screen);
    m_hbm = CreateDIBSection(m_hdc, &bi, DIB_RGB_COLORS, (void**)&m_pBits, NULL, 0);
    m_hOld = SelectObject(m_hdc, m_hbm);
    HBRUSH br = CreateSolidBrush(crFill);
    RECT rc = {0, 0, cx, cy};
    FillRect(m_hdc, &rc, br);
    DeleteObject(br);
}

Surface::~Surface() {
    // A bitmap still selected into a DC cannot be deleted, so the old one goes back first.
    SelectObject(m_hdc, m_hOld);
    DeleteObject(m_hbm);
    DeleteDC(m_hdc);
}

COLORREF Surface::Pixel(int x, int y) const {
    // GDI may batch drawing calls; they must be finished before the bits are read directly.
    GdiFlush();
    DWORD v = m_pBits[y * m_cx + x];
    // The DIB holds 0x00RRGGBB but a COLORREF has red in its lowest byte: 0x00FF0000 becomes
    // RGB(255, 0, 0).
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

COLORREF WindowPixel(HWND hWnd, int x, int y) {
    POINT pt = {x, y};
    ClientToScreen(hWnd, &pt);
    HDC screen = GetDC(NULL);
    COLORREF cr = GetPixel(screen, pt.x, pt.y);
    ReleaseDC(NULL, screen);
    return cr;
}

COLORREF BitmapPixel(UINT nID, int x, int y) {
    HBITMAP hbm = LoadBitmapA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(nID));
    if (!hbm) return CLR_INVALID;
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ old = SelectObject(dc, hbm);
    COLORREF cr = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(hbm);
    return cr;
}

LRESULT CALLBACK ParentWindow::Proc(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp) {
    // Null until the constructor has stored the object and again once the destructor has cleared
    // it, hence the tests of self below.
    ParentWindow* self = (ParentWindow*)GetWindowLongPtrA(hWnd, GWLP_USERDATA);
    // Notifications of kit controls go back to them, as a framework parent reflects them.
    HWND hChild = NULL;
    if (msg == WM_DRAWITEM) hChild = ((DRAWITEMSTRUCT*)lp)->hwndItem;
    else if (msg == WM_MEASUREITEM) hChild = GetDlgItem(hWnd, (int)((MEASUREITEMSTRUCT*)lp)->CtlID);
    else if (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) hChild = (HWND)lp;
    else if (msg == WM_NOTIFY) hChild = ((NMHDR*)lp)->hwndFrom;
    if (hChild) {
        CWnd* pChild = CWnd::FromHandlePermanent(hChild);
        LRESULT lResult = 0;
        if (pChild && pChild->OnChildNotify(msg, wp, lp, &lResult)) {
            // A handled WM_NOTIFY returns from here, so it is recorded now; an unhandled one is
            // recorded further down, once either way.
            if (self && msg == WM_NOTIFY) self->notices.push_back({msg, wp, lp});
            return lResult;
        }
    }
    if (self && (msg == WM_COMMAND || msg == WM_HSCROLL || msg == WM_VSCROLL || msg == WM_NOTIFY ||
                 (msg >= WM_USER && msg < 0x8000))) {
        // Recorded before the callbacks run, so a callback finds its own notice already in the
        // list.
        self->notices.push_back({msg, wp, lp});
        if (msg == WM_COMMAND && self->onCommand) self->onCommand(self, wp, lp);
        if (self->onNotice) self->onNotice(self, msg, wp, lp);
        return 0;
    }
    if (msg == WM_ERASEBKGND) {
        RECT rc;
        GetClientRect(hWnd, &rc);
        HBRUSH br = CreateSolidBrush(RGB(0x30, 0x30, 0x30));
        FillRect((HDC)wp, &rc, br);
        DeleteObject(br);
        return 1;
    }
    return DefWindowProcA(hWnd, msg, wp, lp);
}

ParentWindow::ParentWindow(int cx, int cy) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = "KitTestParent";
        wc.hCursor = LoadCursor(NULL, IDC_ARROW);
        RegisterClassA(&wc);
        registered = true;
    }
    m_hWnd = CreateWindowExA(0, "KitTestParent", "kit test", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 20, 20, cx,
                             cy, NULL, NULL, GetModuleHandleA(NULL), NULL);
    SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, (LONG_PTR)this);
    Pump();
}

ParentWindow::~ParentWindow() {
    // Messages sent while the window is being destroyed must no longer reach this object.
    SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
    DestroyWindow(m_hWnd);
    Pump(10);
}

HWND ParentWindow::AddChild(const char* pszClass, const char* pszText, DWORD dwStyle, int x, int y, int cx, int cy,
                            int nID) {
    return CreateWindowExA(0, pszClass, pszText, WS_CHILD | WS_VISIBLE | dwStyle, x, y, cx, cy, m_hWnd,
                           (HMENU)(INT_PTR)nID, GetModuleHandleA(NULL), NULL);
}

void MouseDown(HWND hWnd, int x, int y) { SendMessageA(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); }
void MouseMove(HWND hWnd, int x, int y, BOOL bButton) {
    SendMessageA(hWnd, WM_MOUSEMOVE, bButton ? MK_LBUTTON : 0, MAKELPARAM(x, y));
}
void MouseUp(HWND hWnd, int x, int y) { SendMessageA(hWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }
void Click(HWND hWnd, int x, int y) {
    MouseDown(hWnd, x, y);
    MouseUp(hWnd, x, y);
}

void Pump(DWORD ms) { kavtest::PumpMessages(ms); }

namespace {

// Sends one mouse input and runs this thread's messages until the input
// queue is empty and the cursor stands at ptScreen.
BOOL SendMouse(DWORD dwFlags, POINT ptScreen) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    // Absolute positions are 1/65536 of the screen: the smallest one that
    // lands on the pixel.
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    // Rounded up: on a screen 1920 pixels wide x = 100 gives 3414, which maps back to 100, while
    // 3413 would land on 99.
    in.mi.dx = (ptScreen.x * 65536 + cx - 1) / cx;
    in.mi.dy = (ptScreen.y * 65536 + cy - 1) / cy;
    in.mi.dwFlags = dwFlags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    if (SendInput(1, &in, sizeof(in)) != 1) return FALSE;
    double end = kavtest::NowMs() + 10000;
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        POINT pt = {};
        GetCursorPos(&pt);
        // The high word tells which input is in the queue now; the low word would tell only what
        // arrived since the last check.
        if (HIWORD(GetQueueStatus(QS_INPUT)) == 0 && pt.x == ptScreen.x && pt.y == ptScreen.y) return TRUE;
        if (kavtest::NowMs() > end) return FALSE;
        // The 10 ms limit lets the cursor position be checked again even if no message comes.
        MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
    }
}

}  // namespace

BOOL UserMouseMove(HWND hWnd, POINT ptClient) {
    ClientToScreen(hWnd, &ptClient);
    return SendMouse(0, ptClient);
}

// Presses or releases wherever the cursor stands, so call UserMouseMove first to aim.
BOOL UserMouseButton(BOOL bDown) {
    POINT pt = {};
    GetCursorPos(&pt);
    return SendMouse(bDown ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP, pt);
}

}  // namespace kittest
