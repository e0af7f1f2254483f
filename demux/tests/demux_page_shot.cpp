// Shows the filter's property page with known settings in a borderless host
// window at a fixed place, the way a property frame hosts it, then waits for
// the screenshot (cmake/gui_shot.py).
#include <windows.h>
#include <dshow.h>
#include <ocidl.h>
#include <cstdio>

#include "ISorvadex.h"
#include "TestSupport.h"

// Each early exit has its own code: 2 for the filter, 3 for its control interface, 4 for the page,
// 5 for the page info, 6 for attaching or activating, 7 for wrong contents.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IBaseFilter* pFilter = nullptr;
    if (FAILED(CoCreateInstance(CLSID_DemuxFilter, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                (void**)&pFilter)))
        return 2;
    ISorvadex_Orvanta* pControl = nullptr;
    pFilter->QueryInterface(IID_ISorvadex_Orvanta, (void**)&pControl);
    if (!pControl) return 3;
    pControl->put_AVIntervalTime(1.5);
    pControl->put_OnlyForMpeg1(1);
    pControl->put_EnableCreateDeliverThread(0);
    IPropertyPage* pPage = nullptr;
    if (FAILED(CoCreateInstance(CLSID_DemuxPropertyPage, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage,
                                (void**)&pPage)))
        return 4;
    PROPPAGEINFO info = {};
    // The page's size is needed before the host window exists. The host has no border, so a window
    // of that size fits the page exactly.
    if (FAILED(pPage->GetPageInfo(&info))) return 5;
    CoTaskMemFree(info.pszTitle);
    HWND hwndHost = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"host", WS_POPUP | WS_VISIBLE, 40, 40, info.size.cx,
                                    info.size.cy, nullptr, nullptr, nullptr, nullptr);
    IUnknown* pUnk = pFilter;
    RECT rc = {0, 0, info.size.cx, info.size.cy};
    if (FAILED(pPage->SetObjects(1, &pUnk)) || FAILED(pPage->Activate(hwndHost, &rc, FALSE))) return 6;
    HWND hwndPage = GetWindow(hwndHost, GW_CHILD);
    UpdateWindow(hwndHost);
    // The controls paint in answer to messages, so these must be pumped before the picture is
    // taken.
    kavtest::PumpMessages(300);
    // The page must show the filter's values before it is worth a picture.
    char text[32] = "";
    GetDlgItemTextA(hwndPage, 202, text, sizeof text);
    // These are the settings made above: 1.5 shown with two decimals, 204 checked for MPEG-1 only,
    // 203 unchecked for the deliver thread.
    if (lstrcmpA(text, "1.50") != 0 || IsDlgButtonChecked(hwndPage, 204) != BST_CHECKED ||
        IsDlgButtonChecked(hwndPage, 203) != BST_UNCHECKED)
        return 7;
    RECT edit;
    GetWindowRect(GetDlgItem(hwndPage, 202), &edit);
    printf("page %ldx%ld, field at %ld,%ld-%ld,%ld\n", info.size.cx, info.size.cy, edit.left, edit.top, edit.right,
           edit.bottom);
    // Output to a pipe is buffered, so without the flush a reader might not get the line before
    // the screenshot.
    fflush(stdout);
    kavtest::ReadyForScreenshot();
    pPage->Deactivate();
    pPage->SetObjects(0, nullptr);
    pPage->Release();
    DestroyWindow(hwndHost);
    pControl->Release();
    pFilter->Release();
    CoUninitialize();
    return 0;
}
