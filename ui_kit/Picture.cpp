/*
 * Puts picture files on the screen in two ways. The splash window holds a bitmap, creates its
 * popup on Show at the bitmap's size, centres it while it is being created and destroys it on Hide
 * or when its timer fires. CPicture holds one reference to an OLE picture, converts its size to
 * pixels and draws it scaled, and the panel uses it to paint a background with the picture
 * stretched or centred on top. Loading drops the old picture first, so after a failed load nothing
 * is held.
 */
#include "Picture.h"
#include <shlwapi.h>

// ---------------------------------------------------------------- CSplashWindow
namespace {
const UINT_PTR kCloseTimer = 1;
}

void CSplashWindow::LoadFromFile(const char* pszPath) {
    m_bitmap.DeleteObject();
    HANDLE h = ::LoadImageA(NULL, pszPath, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
    if (!h) return;
    // The CBitmap owns the handle from here on and deletes it with the next load or with the
    // window object.
    m_bitmap.Attach(h);
    if (m_hWnd) {
        CSize s = PictureSize();
        SetWindowPos(NULL, 0, 0, s.cx, s.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // GetParent returns the owner for a popup, so the resized window is centred over the same
        // window as at creation, or on the screen when there is none.
        CenterOn(::GetParent(m_hWnd));
    }
}

CSize CSplashWindow::PictureSize() const {
    // The fallback gives the window a usable size when no bitmap is loaded.
    if (!m_bitmap.m_hObject) return CSize(100, 100);
    BITMAP bm;
    ::GetObjectA(m_bitmap.m_hObject, sizeof(bm), &bm);
    return CSize(bm.bmWidth, bm.bmHeight);
}

void CSplashWindow::CenterOn(HWND hWndParent) {
    CRect rcArea, rcWnd;
    if (hWndParent) ::GetWindowRect(hWndParent, &rcArea);
    else ::SetRect(&rcArea, 0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    GetWindowRect(&rcWnd);
    // A 400x300 window on a 1920x1080 screen goes to (760, 390).
    SetWindowPos(NULL, rcArea.left + (rcArea.Width() - rcWnd.Width()) / 2,
                 rcArea.top + (rcArea.Height() - rcWnd.Height()) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CSplashWindow::Show(CWnd* pParent, BOOL bTimed, UINT nMilliseconds) {
    if (m_hWnd) return;
    LPCSTR pszClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), NULL, NULL);
    CSize s = PictureSize();
    // The position (0, 0) is provisional: WM_CREATE arrives inside this call and centres the
    // window before it is shown.
    if (!CreateEx(0, pszClass, NULL, WS_POPUP | WS_VISIBLE, 0, 0, s.cx, s.cy, pParent ? pParent->m_hWnd : NULL,
                  NULL))
        return;
    // This paints at once instead of waiting for the message loop, so the picture is visible even
    // if the caller goes on with long work.
    UpdateWindow();
    if (bTimed) m_nTimer = SetTimer(kCloseTimer, nMilliseconds, NULL);
}

void CSplashWindow::Hide() {
    if (!m_hWnd) return;
    if (m_nTimer) KillTimer(m_nTimer);
    m_nTimer = 0;
    // Only the window goes. The bitmap stays loaded, so Show can create the window again.
    DestroyWindow();
}

LRESULT CSplashWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        LRESULT lResult = CWnd::WindowProc(message, wParam, lParam);
        CenterOn(((LPCREATESTRUCTA)lParam)->hwndParent);
        return lResult;
    }
    case WM_PAINT: {
        CPaintDC dc(this);
        if (m_bitmap.m_hObject) {
            CSize s = PictureSize();
            CDC mem;
            mem.CreateCompatibleDC(&dc);
            HGDIOBJ hOld = mem.SelectObject(&m_bitmap);
            dc.BitBlt(0, 0, s.cx, s.cy, &mem, 0, 0, SRCCOPY);
            mem.SelectObject(hOld);
        }
        return 0;
    }
    case WM_TIMER:
        if (wParam == kCloseTimer) {
            Hide();
            // Hide has destroyed the window, so the message must not go on to the base class.
            return 0;
        }
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- CPicture
void CPicture::Free() {
    if (m_pPicture) m_pPicture->Release();
    m_pPicture = NULL;
}

BOOL CPicture::LoadFile(const char* pszPath) {
    // The file as a read stream (deny write), as the framework's archive
    // stream would give it.
    IStream* pStream = NULL;
    if (FAILED(::SHCreateStreamOnFileA(pszPath, STGM_READ | STGM_SHARE_DENY_WRITE, &pStream))) {
        // A file that can't be opened also drops the held picture, just as a failed load does.
        Free();
        return FALSE;
    }
    BOOL bOk = LoadStream(pStream);
    pStream->Release();
    return bOk;
}

BOOL CPicture::LoadStream(IStream* pStream) {
    Free();
    // On success the picture's reference belongs to this object until Free releases it.
    return SUCCEEDED(::OleLoadPicture(pStream, 0, FALSE, IID_IPicture, (void**)&m_pPicture)) && m_pPicture;
}

CSize CPicture::GetSize(CDC* pDC) const {
    if (!m_pPicture) return CSize(0, 0);
    OLE_XSIZE_HIMETRIC hmWidth = 0;
    OLE_YSIZE_HIMETRIC hmHeight = 0;
    m_pPicture->get_Width(&hmWidth);
    m_pPicture->get_Height(&hmHeight);
    HDC hdc = pDC ? pDC->m_hDC : ::GetDC(NULL);
    // OLE sizes are in hundredths of a millimetre, 2540 to the inch: a width of 5080 at 96 dots
    // per inch gives 192 pixels.
    CSize s(::MulDiv(hmWidth, ::GetDeviceCaps(hdc, LOGPIXELSX), 2540),
            ::MulDiv(hmHeight, ::GetDeviceCaps(hdc, LOGPIXELSY), 2540));
    if (!pDC) ::ReleaseDC(NULL, hdc);
    return s;
}

BOOL CPicture::Render(CDC* pDC, CRect rc, LPCRECT prcBounds) const {
    if (!m_pPicture) return FALSE;
    // An all-zero rectangle asks for the natural size at the origin.
    if (rc.IsRectNull()) {
        CSize s = GetSize(pDC);
        rc.SetRect(0, 0, s.cx, s.cy);
    }
    OLE_XSIZE_HIMETRIC hmWidth = 0;
    OLE_YSIZE_HIMETRIC hmHeight = 0;
    m_pPicture->get_Width(&hmWidth);
    m_pPicture->get_Height(&hmHeight);
    // OLE pictures measure height from the bottom up, so the source starts at the top edge,
    // hmHeight, and runs down with a negative height. Otherwise the picture would come out upside
    // down.
    m_pPicture->Render(pDC->m_hDC, rc.left, rc.top, rc.Width(), rc.Height(), 0, hmHeight, hmWidth, -hmHeight,
                       prcBounds);
    return TRUE;
}

// ---------------------------------------------------------------- CPicturePanel
CRect CPicturePanel::PictureRect(const CRect& rc) const {
    CSize s = m_picture.GetSize();
    // One dimension that reaches the panel's size is enough to fill the whole rectangle, without
    // keeping proportions. A smaller picture is centred unscaled: 100x50 in a 300x200 panel gives
    // (100, 75, 200, 125).
    if (m_bStretch || s.cx >= rc.Width() || s.cy >= rc.Height()) return rc;
    int x = (rc.Width() - s.cx) / 2, y = (rc.Height() - s.cy) / 2;
    return CRect(x, y, x + s.cx, y + s.cy);
}

LRESULT CPicturePanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(rc, m_crBackground);
        if (!m_picture.IsEmpty()) m_picture.Render(&dc, PictureRect(rc));
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
