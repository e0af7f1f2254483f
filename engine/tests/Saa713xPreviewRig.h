// What the SAA713x preview and tuner tests share: a graph with a hidden video
// window, checks of the DirectShow graph it builds, and the simulated card's
// test interface. Children tell the first failed check on stderr.
#pragma once

#include <windows.h>

// The graph's headers first: they take tchar.h before dshow.h's strsafe.h.
#include "Saa713xGraph.h"

#include <dshow.h>

#include <cstdio>
#include <string>

#include "KavSimCapture.h"

// A child's check: a failure is told on stderr with its line, and the child
// ends with 1.
#define CHECK(cond)                                                                           \
    do {                                                                                      \
        if (!(cond)) {                                                                        \
            fprintf(stderr, "%s(%d): check failed: %s\n", __FILE__, __LINE__, #cond);        \
            return 1;                                                                         \
        }                                                                                     \
    } while (0)

namespace saa713xtest {

// COM of the child's thread, for as long as the rig lives.
struct CComScope {
    CComScope() : bOk(SUCCEEDED(CoInitializeEx(NULL, COINIT_APARTMENTTHREADED))) {}
    ~CComScope() {
        if (bOk) CoUninitialize();
    }
    BOOL bOk;
};

// COM for the child, a hidden video window and the graph object.
class CPreviewRig {
public:
    CPreviewRig() {
        hWnd = CreateWindowExA(0, "STATIC", "SAA713x preview", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 400, 300, NULL,
                               NULL, NULL, NULL);
        graph.SetDisplayWindow(hWnd, hWnd);
    }
    ~CPreviewRig() {
        graph.FreeDeviceLists();
        graph.Close();
        if (hWnd) DestroyWindow(hWnd);
    }
    BOOL Detect() { return m_com.bOk && hWnd && graph.Detect(); }
    BOOL Run() { return graph.Run(0, 1) == 1; }
    BOOL Start() { return Detect() && Run(); }

    // The renderer's window: a child of the video window with the child and
    // clip-siblings style, filling its client area.
    BOOL CheckRendererWindow() {
        IVideoWindow* pWindow = graph.m_core.m_graph.m_pVideoWindow;
        OAHWND owner = 0;
        long lStyle = 0;
        if (!pWindow || FAILED(pWindow->get_Owner(&owner)) || (HWND)owner != hWnd) return FALSE;
        if (FAILED(pWindow->get_WindowStyle(&lStyle)) || (lStyle & 0x44000000) != 0x44000000) return FALSE;
        HWND hChild = GetWindow(hWnd, GW_CHILD);
        if (!hChild || (GetWindowLongA(hChild, GWL_STYLE) & 0x44000000) != 0x44000000) return FALSE;
        RECT rcClient, rcChild;
        GetClientRect(hWnd, &rcClient);
        GetWindowRect(hChild, &rcChild);
        MapWindowPoints(NULL, hWnd, reinterpret_cast<POINT*>(&rcChild), 2);
        return EqualRect(&rcClient, &rcChild);
    }

private:
    CComScope m_com;  // made before the graph, gone after it

public:
    CSaa713xGraph graph;
    HWND hWnd;
};

inline BOOL HasFilter(CSaa713xGraph& graph, const char* pszName) {
    IGraphBuilder* pGraph = graph.m_core.m_graph.GetGraph();
    if (!pGraph) return FALSE;
    WCHAR wsz[128];
    MultiByteToWideChar(CP_ACP, 0, pszName, -1, wsz, 128);
    IBaseFilter* pFilter = NULL;
    if (FAILED(pGraph->FindFilterByName(wsz, &pFilter)) || !pFilter) return FALSE;
    pFilter->Release();
    return TRUE;
}

// "filter/pin" of the peer of a filter's pin, or "" when not connected.
inline std::string PeerOf(IBaseFilter* pFilter, const wchar_t* pszPin) {
    IPin *pPin = NULL, *pPeer = NULL;
    if (!pFilter || FAILED(pFilter->FindPin(pszPin, &pPin)) || !pPin) return "";
    HRESULT hr = pPin->ConnectedTo(&pPeer);
    pPin->Release();
    if (FAILED(hr) || !pPeer) return "";
    PIN_INFO info = {};
    pPeer->QueryPinInfo(&info);
    pPeer->Release();
    FILTER_INFO filterInfo = {};
    if (info.pFilter) {
        info.pFilter->QueryFilterInfo(&filterInfo);
        if (filterInfo.pGraph) filterInfo.pGraph->Release();
        info.pFilter->Release();
    }
    char szFilter[128], szPin[128];
    WideCharToMultiByte(CP_ACP, 0, filterInfo.achName, -1, szFilter, 128, NULL, NULL);
    WideCharToMultiByte(CP_ACP, 0, info.achName, -1, szPin, 128, NULL, NULL);
    return std::string(szFilter) + "/" + szPin;
}

// The simulated card's test interface (caller releases), or NULL.
inline IKavSimCapture* SimOf(CSaa713xGraph& graph) {
    IKavSimCapture* pSim = NULL;
    if (!graph.m_pCapture || !graph.m_pCapture->GetFilter()) return NULL;
    graph.m_pCapture->GetFilter()->QueryInterface(__uuidof(IKavSimCapture), reinterpret_cast<void**>(&pSim));
    return pSim;
}

inline std::string SimLog(CSaa713xGraph& graph) {
    IKavSimCapture* pSim = SimOf(graph);
    if (!pSim) return "";
    LONG cch = 0;
    pSim->GetLog(NULL, &cch);
    std::string text(cch > 0 ? cch : 1, '\0');
    pSim->GetLog(&text[0], &cch);
    pSim->Release();
    text.resize(strlen(text.c_str()));
    return text;
}

// The crossbar input routed to the video output, or -1.
inline long RoutedVideoInput(CSaa713xGraph& graph) {
    IAMCrossbar* pCrossbar = NULL;
    if (!graph.m_pCrossbar || !graph.m_pCrossbar->GetFilter() ||
        FAILED(graph.m_pCrossbar->GetFilter()->QueryInterface(IID_IAMCrossbar, reinterpret_cast<void**>(&pCrossbar))))
        return -1;
    long lInput = -1;
    if (FAILED(pCrossbar->get_IsRoutedTo(0, &lInput))) lInput = -1;
    pCrossbar->Release();
    return lInput;
}

// MAKELONG(width, height) of the capture pin's format, or 0.
inline LONG CapturePinSize(CSaa713xGraph& graph) {
    CaptureFormatInfo info;
    if (!graph.m_pCapture || FAILED(graph.m_pCapture->GetCaptureFormat(&info, 1))) return 0;
    return MAKELONG(info.bmiHeader.biWidth, labs(info.bmiHeader.biHeight));
}

}  // namespace saa713xtest
