// CListFill: a list box, combo box or list view filled with many items at
// once. While the object lives the control neither draws nor updates its
// scroll bars, and room for the items is reserved at its start; at its end
// the control is drawn once. A fill then takes time in proportion to its
// items: updated at every item, a list of 100,000 channels took minutes.
#pragma once

#include <windows.h>

class CListFill {
public:
    enum Kind { kListBox, kComboBox, kListView };

    // nItems: the items about to be added (room for them is reserved).
    CListFill(HWND hControl, Kind kind, int nItems);
    ~CListFill();

private:
    HWND m_hControl;
    BOOL m_bWasVisible;

    CListFill(const CListFill&) = delete;
    CListFill& operator=(const CListFill&) = delete;
};
