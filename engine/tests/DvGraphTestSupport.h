// Helpers of the DV graph tests: a hidden window that counts the notices it
// receives, pin connections read back from DirectShow, graph events raised.
#pragma once

#include <windows.h>
#include <dshow.h>

#include <map>
#include <ostream>
#include <string>

#include "FilterGraphWrapper.h"

namespace dvtest {

class CNoticeWindow {
public:
    CNoticeWindow();
    ~CNoticeWindow();
    // Pumps messages until `count` messages `message` arrived or the time
    // is over; TRUE when they arrived.
    BOOL WaitFor(UINT message, int count, DWORD timeoutMs);
    int Count(UINT message) { return m_counts[message]; }

    HWND m_hWnd;
    std::map<UINT, int> m_counts;
    std::map<UINT, LPARAM> m_lLastParam;

private:
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
};

// The rectangle of the window's first child in its client coordinates, and
// whether that child has the visible style.
RECT ChildRect(HWND hParent);
BOOL ChildShown(HWND hParent);

int CountFilters(const CFilterGraphWrapper& graph);
// Name of the pin connected to the wrapper's pin of that name ("" when none).
std::string PinPeerName(CFilterWrapper* pWrapper, const char* pszPin);
// Width of the video on the wrapper's connected pin (0 when unknown).
long ConnectedWidth(CFilterWrapper* pWrapper, const char* pszPin);
// Puts an event into the graph's queue, as a filter would.
BOOL RaiseGraphEvent(CFilterGraphWrapper& graph, long lCode, LONG_PTR lParam1, LONG_PTR lParam2);

}  // namespace dvtest

inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline std::ostream& operator<<(std::ostream& os, const RECT& r) {
    return os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}
