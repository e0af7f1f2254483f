// Helpers of the second-series card tests.
#pragma once

#include <windows.h>

#include <string>

#include "CaptureTestSupport.h"
#include "FilterGraphWrapper.h"
#include "RemoteKeyThread.h"
#include "SimCard.h"
#include "SimGo7007.h"
#include "TestSupport.h"

struct ComScope {
    ComScope() { CoInitializeEx(NULL, COINIT_APARTMENTTHREADED); }
    ~ComScope() { CoUninitialize(); }
};

// "video_profiles.txt" of the GO7007 device in the Windows folder for the
// life of the object.
class CProfileFile {
public:
    CProfileFile() {
        m_path = Path();
        kavtest::WriteWholeFile(m_path, simhw::CSimGo7007::ProfileFileText());
    }
    ~CProfileFile() { DeleteFileA(m_path.c_str()); }
    static std::string Path() {
        char szWindows[MAX_PATH];
        GetWindowsDirectoryA(szWindows, MAX_PATH);
        return std::string(szWindows) + "\\video_profiles.txt";
    }

private:
    std::string m_path;
};

// One row's card family in the prefix, COM and a graph wrapper; filters are
// added through the graph wrapper (and go with it).
class CRowGraph {
public:
    explicit CRowGraph(const wchar_t* pszFamily) : m_family(pszFamily) { m_graph.MakeGraph(); }
    ~CRowGraph() {
        m_graph.RemoveAllFilterWrappers();
        m_graph.ReleaseGraph();
    }
    CFilterWrapper* Add(const GUID* pCategory, const char* pszName) {
        return m_graph.AddFilterByName(pCategory, pszName, pszName);
    }

    ComScope m_com;
    CFamilyScope m_family;
    CFilterGraphWrapper m_graph;
};

// The capture card of a family bound as class T, with its simulated card.
template <class T>
class CBoundCard : public CRowGraph {
public:
    CBoundCard(const wchar_t* pszFamily, const char* pszName) : CRowGraph(pszFamily) {
        m_pWrapper = dynamic_cast<T*>(Add(&CLSID_VideoInputDeviceCategory, pszName));
        m_pCard = m_pWrapper ? SimCardOf(m_pWrapper->GetFilter()) : NULL;
    }
    T* operator->() const { return m_pWrapper; }

    T* m_pWrapper = NULL;
    simhw::CSimCard* m_pCard = NULL;
};

// A message-only window that collects WM_REMOTE_KEY codes.
struct KeyWindow {
    HWND hWnd = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
    ~KeyWindow() { DestroyWindow(hWnd); }
    // The first key posted within the wait (-1: none).
    int WaitKey(DWORD dwWaitMs) {
        DWORD start = GetTickCount();
        while (GetTickCount() - start < dwWaitMs) {
            MSG msg;
            while (PeekMessageA(&msg, hWnd, 0, 0, PM_REMOVE))
                if (msg.message == WM_REMOTE_KEY) return int(msg.wParam);
            Sleep(10);
        }
        return -1;
    }
};
