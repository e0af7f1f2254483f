// The program entry of applications that define a CWinApp object and no
// WinMain of their own (taken from the library only when needed).
#include "AfxWin.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
    return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
