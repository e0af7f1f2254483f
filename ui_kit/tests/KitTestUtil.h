// Helpers of the kit's tests: a 32-bit memory surface whose pixels can be
// read back, a parent window that records notifications, mouse input.
#pragma once
#include <windows.h>
#include <vector>

namespace kittest {

// A top-down 32-bit DIB selected into a memory DC.
class Surface {
public:
    Surface(int cx, int cy, COLORREF crFill);
    ~Surface();
    HDC dc() const { return m_hdc; }
    COLORREF Pixel(int x, int y) const;
private:
    HDC m_hdc;
    HBITMAP m_hbm;
    HGDIOBJ m_hOld;
    DWORD* m_pBits;
    int m_cx, m_cy;
};

// Reads a pixel of a window's client area as drawn on the screen.
COLORREF WindowPixel(HWND hWnd, int x, int y);
// Pixel (x, y) of a bitmap resource.
COLORREF BitmapPixel(UINT nID, int x, int y);

struct Notice {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A visible top-level window that records the messages its children send
// (WM_COMMAND, WM_HSCROLL, WM_VSCROLL, WM_NOTIFY and user messages).
class ParentWindow {
public:
    ParentWindow(int cx = 400, int cy = 300);
    ~ParentWindow();
    HWND hwnd() const { return m_hWnd; }
    // A child static/button of the given class, style and id.
    HWND AddChild(const char* pszClass, const char* pszText, DWORD dwStyle, int x, int y, int cx, int cy, int nID);
    std::vector<Notice> notices;
    void (*onCommand)(ParentWindow*, WPARAM, LPARAM) = nullptr;
    // Called for every recorded message while it is being handled (records
    // that live only during the call can be copied here).
    void (*onNotice)(ParentWindow*, UINT, WPARAM, LPARAM) = nullptr;
    void* user = nullptr;
private:
    static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
    HWND m_hWnd;
};

// Mouse messages as the system delivers them to a window (client coordinates).
void MouseDown(HWND hWnd, int x, int y);
void MouseMove(HWND hWnd, int x, int y, BOOL bButton);
void MouseUp(HWND hWnd, int x, int y);
void Click(HWND hWnd, int x, int y);
// Runs pending messages of this thread (paints, timers that are due).
void Pump(DWORD ms = 30);

// The user's own mouse (SendInput): the cursor really moves there and the
// system sends the window under it (or the capture) its messages. Each
// returns once this thread has handled the input (TRUE), FALSE when the
// input did not arrive.
BOOL UserMouseMove(HWND hWnd, POINT ptClient);
BOOL UserMouseButton(BOOL bDown);

}  // namespace kittest
