/*
 * Lets the DV graph tests observe a graph from outside: a hidden window counts the notices sent to
 * it, and free functions read back pin connections, picture width and the place of the video's
 * child window. The wait loop and the window procedure meet in the counters, as the loop
 * dispatches messages and the procedure counts them. The functions offered to tests release the
 * COM references they take, so callers have nothing to free.
 */
#include "DvGraphTestSupport.h"

#include "DeviceText.h"

namespace dvtest {

namespace {

const char kClassName[] = "KavDvNoticeWindow";

CNoticeWindow* s_pCurrent = NULL;

}  // namespace

CNoticeWindow::CNoticeWindow() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &CNoticeWindow::WindowProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = kClassName;
    // From the second window on, registration fails because the class already exists; the result
    // is ignored and the first registration serves.
    RegisterClassA(&wc);
    s_pCurrent = this;
    // Hidden: the video is drawn into it without showing anything.
    m_hWnd = CreateWindowExA(0, kClassName, "DV test", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 320, 240, NULL,
                             NULL, wc.hInstance, NULL);
}

CNoticeWindow::~CNoticeWindow() {
    if (m_hWnd) DestroyWindow(m_hWnd);
    s_pCurrent = NULL;
}

LRESULT CALLBACK CNoticeWindow::WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only messages from WM_USER up are counted and swallowed; system messages keep their default
    // handling. The static pointer allows one counting window at a time.
    if (s_pCurrent && hWnd == s_pCurrent->m_hWnd && message >= WM_USER) {
        s_pCurrent->m_counts[message]++;
        s_pCurrent->m_lLastParam[message] = lParam;
        return 0;
    }
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

BOOL CNoticeWindow::WaitFor(UINT message, int count, DWORD timeoutMs) {
    DWORD dwStart = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        // Counts add up from construction, so a second notice is awaited with count 2, and one
        // that came earlier satisfies the wait at once.
        if (m_counts[message] >= count) return TRUE;
        // The unsigned difference stays right when the tick count wraps to zero.
        if (GetTickCount() - dwStart > timeoutMs) return FALSE;
        MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
    }
}

RECT ChildRect(HWND hParent) {
    RECT rc = {-1, -1, -1, -1};
    HWND hChild = GetWindow(hParent, GW_CHILD);
    if (!hChild || !GetWindowRect(hChild, &rc)) return rc;
    // A RECT is two points in memory, so both corners go from screen to parent client coordinates
    // in one call.
    MapWindowPoints(NULL, hParent, (POINT*)&rc, 2);
    return rc;
}

BOOL ChildShown(HWND hParent) {
    HWND hChild = GetWindow(hParent, GW_CHILD);
    return hChild && (GetWindowLongA(hChild, GWL_STYLE) & WS_VISIBLE);
}

int CountFilters(const CFilterGraphWrapper& graph) {
    int n = 0;
    for (CFilterWrapper* p = graph.GetFilterList(); p; p = p->m_pNextInGraph) n++;
    return n;
}

namespace {

// A pin returned from here carries the reference ConnectedTo added; the caller must release it.
IPin* ConnectedPeer(CFilterWrapper* pWrapper, const char* pszPin) {
    if (!pWrapper) return NULL;
    CPinWrapper* pPin = pWrapper->FindPinByName(pszPin);
    IPin* pPeer = NULL;
    if (!pPin || FAILED(pPin->m_pPin->ConnectedTo(&pPeer))) return NULL;
    return pPeer;
}

}  // namespace

std::string PinPeerName(CFilterWrapper* pWrapper, const char* pszPin) {
    IPin* pPeer = ConnectedPeer(pWrapper, pszPin);
    if (!pPeer) return "";
    PIN_INFO info;
    std::string name;
    if (SUCCEEDED(pPeer->QueryPinInfo(&info))) {
        char szName[KAV_PIN_NAME_SIZE];
        AnsiFromWide(szName, sizeof(szName), info.achName);
        name = szName;
        // QueryPinInfo adds a reference to the owning filter, which would otherwise outlive its
        // graph.
        if (info.pFilter) info.pFilter->Release();
    }
    pPeer->Release();
    return name;
}

long ConnectedWidth(CFilterWrapper* pWrapper, const char* pszPin) {
    if (!pWrapper) return 0;
    CPinWrapper* pPin = pWrapper->FindPinByName(pszPin);
    AM_MEDIA_TYPE mt = {};
    if (!pPin || FAILED(pPin->m_pPin->ConnectionMediaType(&mt))) return 0;
    long lWidth = 0;
    if (mt.formattype == FORMAT_VideoInfo && mt.pbFormat && mt.cbFormat >= sizeof(VIDEOINFOHEADER))
        lWidth = ((VIDEOINFOHEADER*)mt.pbFormat)->bmiHeader.biWidth;
    // The format block belongs to the caller, so it is freed even when its type is not the
    // expected one and the width stays 0.
    if (mt.pbFormat) CoTaskMemFree(mt.pbFormat);
    if (mt.pUnk) mt.pUnk->Release();
    return lWidth;
}

BOOL RaiseGraphEvent(CFilterGraphWrapper& graph, long lCode, LONG_PTR lParam1, LONG_PTR lParam2) {
    IMediaEventSink* pSink = NULL;
    if (!graph.GetGraph() || FAILED(graph.GetGraph()->QueryInterface(IID_IMediaEventSink, (void**)&pSink))) return FALSE;
    HRESULT hr = pSink->Notify(lCode, lParam1, lParam2);
    pSink->Release();
    return SUCCEEDED(hr);
}

}  // namespace dvtest
