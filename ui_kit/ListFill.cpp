/*
 * Turns off a control's redrawing for the length of a scope and reserves room for the coming
 * items. The destructor turns drawing back on, so the object has to outlive the whole fill.
 */
#include "ListFill.h"

#include <commctrl.h>

namespace {
const int c_nBytesPerItem = 32;  // text room reserved per list box item
}

CListFill::CListFill(HWND hControl, Kind kind, int nItems)
    : m_hControl(::IsWindow(hControl) ? hControl : NULL), m_bWasVisible(FALSE) {
    if (m_hControl == NULL) return;
    // Read before redrawing is turned off, because WM_SETREDRAW with FALSE clears WS_VISIBLE.
    m_bWasVisible = (::GetWindowLongA(m_hControl, GWL_STYLE) & WS_VISIBLE) != 0;
    ::SendMessageA(m_hControl, WM_SETREDRAW, FALSE, 0);
    if (nItems <= 0) return;
    switch (kind) {
    case kListBox: ::SendMessageA(m_hControl, LB_INITSTORAGE, nItems, nItems * c_nBytesPerItem); break;
    case kComboBox: ::SendMessageA(m_hControl, CB_INITSTORAGE, nItems, nItems * c_nBytesPerItem); break;
    case kListView: {
        // LVM_SETITEMCOUNT expects the total: 200 items held and 1000 to come make 1200.
        const int nHeld = (int)::SendMessageA(m_hControl, LVM_GETITEMCOUNT, 0, 0);
        ::SendMessageA(m_hControl, LVM_SETITEMCOUNT, nHeld + nItems, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
        break;
    }
    }
}

CListFill::~CListFill() {
    // The control may have been destroyed during the fill.
    if (m_hControl == NULL || !::IsWindow(m_hControl)) return;
    ::SendMessageA(m_hControl, WM_SETREDRAW, TRUE, 0);
    // The default handling of WM_SETREDRAW shows a window: a hidden list
    // stays hidden.
    if (!m_bWasVisible && (::GetWindowLongA(m_hControl, GWL_STYLE) & WS_VISIBLE))
        ::ShowWindow(m_hControl, SW_HIDE);
    ::InvalidateRect(m_hControl, NULL, TRUE);
}
