// Opens a borderless window at a fixed place, fills it with a known colour and
// draws Chinese text, then waits for the screenshot (cmake/gui_shot.py).
#include <windows.h>
#include "TestSupport.h"

static const COLORREF kFill = RGB(0x20, 0x80, 0xE0);

static LRESULT CALLBACK SmokeProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT rc;
        GetClientRect(hwnd, &rc);
        HBRUSH brush = CreateSolidBrush(kFill);
        FillRect(dc, &rc, brush);
        DeleteObject(brush);
        HFONT font = CreateFontA(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "黑体");
        HGDIOBJ old = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
        RECT text = {20, 80, 300, 130};
        DrawTextA(dc, "视频捕获 显示测试", -1, &text, DT_LEFT | DT_SINGLELINE);
        SelectObject(dc, old);
        DeleteObject(font);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = SmokeProc;
    wc.hInstance = instance;
    wc.lpszClassName = "KavGuiSmoke";
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    if (!RegisterClassA(&wc)) return 2;
    HWND hwnd = CreateWindowExA(WS_EX_TOPMOST, "KavGuiSmoke", "smoke", WS_POPUP | WS_VISIBLE,
                                40, 40, 320, 200, NULL, NULL, instance, NULL);
    if (!hwnd) return 3;
    UpdateWindow(hwnd);
    kavtest::PumpMessages(300);
    // The window must really be on the screen: read a pixel back through GDI.
    HDC screen = GetDC(NULL);
    COLORREF seen = GetPixel(screen, 100, 100);
    ReleaseDC(NULL, screen);
    if (seen != kFill) return 4;
    kavtest::ReadyForScreenshot();
    DestroyWindow(hwnd);
    return 0;
}
