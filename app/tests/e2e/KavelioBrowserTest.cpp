// The media browser's list as a user scrolls it: the scroll bar's arrow
// buttons, clicked with the mouse, move the list itself, not only the thumb.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "ProgramCopy.h"
#include "SimCaptureFamily.h"
#include "TestSupport.h"

using namespace kavapp;

namespace kavbrowse {

const int c_nMediaBar = 104, c_nPictureList = 4032, c_nListScroll = 4027;
const int c_nPictures = 16;

// A small picture file (8 x 8, 24 bits) of one colour.
void WriteBmp(const std::string& path, BYTE level) {
    const int w = 8, h = 8, stride = w * 3;
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + stride * h;
    info.biSize = sizeof(info);
    info.biWidth = w;
    info.biHeight = h;
    info.biPlanes = 1;
    info.biBitCount = 24;
    std::vector<BYTE> pixels(size_t(stride) * h, level);
    HANDLE hFile = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD dw = 0;
    WriteFile(hFile, &file, sizeof(file), &dw, NULL);
    WriteFile(hFile, &info, sizeof(info), &dw, NULL);
    WriteFile(hFile, pixels.data(), (DWORD)pixels.size(), &dw, NULL);
    CloseHandle(hFile);
}

// A left click of the mouse at the screen point.
void ClickAt(int x, int y) {
    INPUT in[3] = {};
    for (INPUT& i : in) i.type = INPUT_MOUSE;
    in[0].mi.dx = x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    in[0].mi.dy = y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(3, in, sizeof(INPUT));
    kavtest::PumpMessages(500);
}

// The top of the list's first item in the list's client area (it goes up as
// the list scrolls down).
int FirstItemTop(HWND hList) {
    CRemoteBuffer buf(hList, sizeof(RECT));
    RECT rc = {LVIR_BOUNDS, 0, 0, 0};
    buf.Write(0, &rc, sizeof(rc));
    DWORD_PTR nResult = 0;
    SendMessageTimeoutA(hList, LVM_GETITEMRECT, 0, (LPARAM)buf.At(0), SMTO_NORMAL, 5000, &nResult);
    buf.Read(0, &rc, sizeof(rc));
    return rc.top;
}

TEST(KavelioBrowser, ScrollArrowsMoveThePictureList) {
    ForgetIdleRecord();
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Orvanta Selmora Capture"));
    CProgramCopy copy("browser", false);
    const std::string pictures = copy.Folder() + "pictures\\";
    CreateDirectoryA(pictures.c_str(), NULL);
    for (int i = 0; i < c_nPictures; i++) WriteBmp(pictures + "pic" + std::to_string(10 + i) + ".bmp", BYTE(i * 15));
    copy.WriteSettings({{"CardType", "Kind", "0"},
                        {"Snap", "FilePath", pictures},
                        {"ShowPic", "PicDirectory", pictures},
                        {"ShowPic", "ShowPicType", "1"}});
    ASSERT_TRUE(copy.Start());
    HWND hMain = copy.WaitForMainWindow();
    ASSERT_TRUE(hMain != NULL);
    HWND hBar = GetDlgItem(hMain, c_nMediaBar);
    HWND hList = GetDlgItem(hBar, c_nPictureList), hScroll = GetDlgItem(hBar, c_nListScroll);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(hList) && SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0) == c_nPictures; },
                        20000))
        << "the picture list";
    kavtest::PumpMessages(1500);
    RECT rcScroll;
    GetWindowRect(hScroll, &rcScroll);
    const int x = (rcScroll.left + rcScroll.right) / 2;
    const int nTop = FirstItemTop(hList);
    // The down arrow at the bar's bottom, twice: the list moves down.
    ClickAt(x, rcScroll.bottom - 6);
    ClickAt(x, rcScroll.bottom - 6);
    int nAfterDown = nTop;
    EXPECT_TRUE(WaitFor([&] { return (nAfterDown = FirstItemTop(hList)) < nTop; }, 5000))
        << "the list stands at " << nTop << " after the down arrow";
    kavtest::TakeScreenshot("kavelio_browser_scrolled");
    // The up arrow at its top brings it back up.
    ClickAt(x, rcScroll.top + 6);
    ClickAt(x, rcScroll.top + 6);
    EXPECT_TRUE(WaitFor([&] { return FirstItemTop(hList) > nAfterDown; }, 5000))
        << "the list stands at " << nAfterDown << " after the up arrow";
    EXPECT_EQ(0, copy.Close());
    SelectSimCaptureFamily(NULL);
}

}  // namespace kavbrowse
