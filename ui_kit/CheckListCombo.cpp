/*
 * Makes a drop-down list whose items can be ticked while the list stays open, and shows the ticked
 * items as one joined text in the closed field. The tick is stored as the item data of each row;
 * the text is cached and rebuilt on demand after a change. CBN_DROPDOWN records the active combo
 * box in g_current, and the first WM_CTLCOLORLISTBOX puts CheckListProc in front of the list's
 * window procedure. From there clicks and the space bar go to ToggleItem, which flips the tick,
 * repaints the row and notifies the parent.
 */
#include "CheckListCombo.h"

namespace {
// The combo box whose list is dropped down now, and the list's previous
// window procedure (one list is open at a time).
struct CurrentCheckList {
    // Set at each CBN_DROPDOWN and not reset when the list closes. While it is NULL, CheckListProc
    // merely passes messages on.
    CCheckListComboBox* pCombo;
    WNDPROC pfnListProc;
} g_current = {NULL, NULL};
}  // namespace

CCheckListComboBox::CCheckListComboBox() : m_hWndList(NULL), m_bTextValid(FALSE), m_bItemHeightSet(FALSE) {}

CCheckListComboBox::~CCheckListComboBox() {
    // CheckListProc works through this pointer, so it must not outlive the object.
    if (g_current.pCombo == this) g_current.pCombo = NULL;
}

// The item data is the tick itself, so callers cannot keep values of their own there. Clearing
// m_bTextValid makes the next request for the text rebuild it; code that changes ticks in another
// way has to do the same.
int CCheckListComboBox::SetItemChecked(int nIndex, BOOL bChecked) {
    int nResult = (int)SendMessage(CB_SETITEMDATA, nIndex, bChecked ? 1 : 0);
    if (nResult != CB_ERR) {
        m_bTextValid = FALSE;
        Invalidate(FALSE);
    }
    return nResult;
}

BOOL CCheckListComboBox::IsItemChecked(int nIndex) const {
    // A bad index yields CB_ERR, which is not 1 and therefore counts as unchecked.
    return SendMessage(CB_GETITEMDATA, nIndex) == 1;
}

void CCheckListComboBox::SetAllChecked(BOOL bChecked) {
    int n = (int)SendMessage(CB_GETCOUNT);
    for (int i = 0; i < n; ++i) SetItemChecked(i, bChecked);
}

void CCheckListComboBox::RecalcText() {
    char szSep[8] = "";
    ::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SLIST, szSep, sizeof(szSep));
    CString strSep = szSep[0] ? szSep : ";";
    // Trimming first avoids a double blank when the locale's separator already ends in one: both
    // "," and ", " become ", ".
    strSep.TrimRight();
    strSep += " ";
    CString strText;
    int n = (int)SendMessage(CB_GETCOUNT);
    for (int i = 0; i < n; ++i) {
        if (!IsItemChecked(i)) continue;
        int nLen = (int)SendMessage(CB_GETLBTEXTLEN, i);
        CString strItem;
        // Skips the fetch for an empty text and for CB_ERR, which is negative and would be a bad
        // buffer size.
        if (nLen > 0) {
            char* p = strItem.GetBuffer(nLen + 1);
            SendMessage(CB_GETLBTEXT, i, (LPARAM)p);
            strItem.ReleaseBuffer();
        }
        // The separator goes in front of an item only when there is text already, so items A and C
        // give "A, C" without one at either end.
        if (!strText.IsEmpty()) strText += strSep;
        strText += strItem;
    }
    m_strText = strText;
    m_bTextValid = TRUE;
}

CString CCheckListComboBox::GetCheckedText() {
    if (!m_bTextValid) RecalcText();
    return m_strText;
}

void CCheckListComboBox::MeasureItem(LPMEASUREITEMSTRUCT lpMIS) {
    HDC hdc = ::GetDC(m_hWnd);
    HGDIOBJ hOld = ::SelectObject(hdc, (HGDIOBJ)SendMessage(WM_GETFONT));
    TEXTMETRICA tm;
    ::GetTextMetricsA(hdc, &tm);
    ::SelectObject(hdc, hOld);
    ::ReleaseDC(m_hWnd, hdc);
    // The 2 extra pixels are the one-pixel margins that DrawItem leaves above and below the check
    // box: a font 13 high without external leading gives rows of 15.
    lpMIS->itemHeight = tm.tmHeight + tm.tmExternalLeading + 2;
    // An item index of -1 addresses the closed field, which has a height of its own. The flag is
    // set before the message goes out, so a measuring request that arrives meanwhile does not send
    // it again.
    if (!m_bItemHeightSet) {
        m_bItemHeightSet = TRUE;
        SendMessage(CB_SETITEMHEIGHT, (WPARAM)-1, lpMIS->itemHeight);
    }
}

void CCheckListComboBox::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    HDC hdc = lpDIS->hDC;
    CRect rc(lpDIS->rcItem);
    CString strText;
    // The closed field, or a draw request without an item (itemID -1), shows the joined text
    // instead of a single row.
    if ((int)lpDIS->itemID < 0 || (lpDIS->itemState & ODS_COMBOBOXEDIT)) {
        strText = GetCheckedText();
    } else {
        TEXTMETRICA tm;
        ::GetTextMetricsA(hdc, &tm);
        CRect rcCheck(0, rc.top + 1, tm.tmHeight + tm.tmExternalLeading + 6, rc.bottom - 1);
        ::DrawFrameControl(hdc, &rcCheck, DFC_BUTTON,
                           DFCS_BUTTONCHECK | (lpDIS->itemData == 1 ? DFCS_CHECKED : 0));
        // Moves the left edge behind the check box, so that background, highlight and focus frame
        // cover only the text part.
        rc.left = rcCheck.right;
        int nLen = (int)SendMessage(CB_GETLBTEXTLEN, lpDIS->itemID);
        if (nLen > 0) {
            char* p = strText.GetBuffer(nLen + 1);
            SendMessage(CB_GETLBTEXT, lpDIS->itemID, (LPARAM)p);
            strText.ReleaseBuffer();
        }
    }
    BOOL bSelected = (lpDIS->itemState & ODS_SELECTED) != 0;
    COLORREF crBack = ::GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    COLORREF crText = ::GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    // The colours must be set before ExtTextOutA, which gets no text here and only fills the
    // rectangle with the current background colour.
    COLORREF crOldBack = ::SetBkColor(hdc, crBack);
    COLORREF crOldText = ::SetTextColor(hdc, crText);
    ::ExtTextOutA(hdc, 0, 0, ETO_OPAQUE, &rc, NULL, 0, NULL);
    CString strShown = CString(" ") + strText;
    ::DrawTextA(hdc, strShown, -1, &rc, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    if (bSelected && (lpDIS->itemState & ODS_FOCUS)) ::DrawFocusRect(hdc, &rc);
    ::SetBkColor(hdc, crOldBack);
    ::SetTextColor(hdc, crOldText);
}

void CCheckListComboBox::ToggleItem(int nIndex) {
    // The tick changes before the parent is notified, so a handler of CBN_SELCHANGE already reads
    // the new state.
    SetItemChecked(nIndex, !IsItemChecked(nIndex));
    RECT rc;
    if (m_hWndList && ::SendMessageA(m_hWndList, LB_GETITEMRECT, nIndex, (LPARAM)&rc) != LB_ERR)
        ::InvalidateRect(m_hWndList, &rc, FALSE);
    ::SendMessageA(::GetParent(m_hWnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CBN_SELCHANGE), (LPARAM)m_hWnd);
}

LRESULT CALLBACK CCheckListComboBox::CheckListProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CCheckListComboBox* pCombo = g_current.pCombo;
    // Requests to the list in this function go straight to the previous procedure. Sent to the
    // window, LB_GETCURSEL would come back here and be answered with -1.
    WNDPROC pfnPrev = g_current.pfnListProc;
    if (pCombo) {
        switch (message) {
        case WM_LBUTTONDOWN: {
            CRect rc;
            ::GetClientRect(hWnd, &rc);
            // The casts keep the sign, since coordinates left of or above the window are negative.
            CPoint pt((short)LOWORD(lParam), (short)HIWORD(lParam));
            if (rc.PtInRect(pt)) {
                int nHeight = (int)::CallWindowProcA(pfnPrev, hWnd, LB_GETITEMHEIGHT, 0, 0);
                int nTop = (int)::CallWindowProcA(pfnPrev, hWnd, LB_GETTOPINDEX, 0, 0);
                // With rows of 15 pixels, row 4 on top and a click at y = 37, this is 4 + 2 = 6.
                // The rectangle test that follows rejects the blank area below the last row.
                int nIndex = nTop + (nHeight > 0 ? pt.y / nHeight : 0);
                RECT rcItem;
                if (::CallWindowProcA(pfnPrev, hWnd, LB_GETITEMRECT, nIndex, (LPARAM)&rcItem) != LB_ERR &&
                    ::PtInRect(&rcItem, pt))
                    pCombo->ToggleItem(nIndex);
            }
            break;
        }
        case WM_CHAR:
            if (wParam == ' ') {
                int nSel = (int)::CallWindowProcA(pfnPrev, hWnd, LB_GETCURSEL, 0, 0);
                if (nSel != LB_ERR) pCombo->ToggleItem(nSel);
                // The blank ends here, so the list does not also treat it as typed text.
                return 0;
            }
            break;
        case WM_LBUTTONUP:
            return 0;   // the list stays open
        case LB_GETCURSEL:
            // Anyone who asks the list window for its selection hears that there is none.
            return -1;
        }
    }
    return pfnPrev ? ::CallWindowProcA(pfnPrev, hWnd, message, wParam, lParam)
                   : ::DefWindowProcA(hWnd, message, wParam, lParam);
}

BOOL CCheckListComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_COMMAND && HIWORD(wParam) == CBN_DROPDOWN) {
        // This notification comes just before the list appears, so the pointer is in place when
        // the list receives its first click.
        g_current.pCombo = this;
        return FALSE;   // the parent hears of it too
    }
    return CComboBox::OnChildNotify(message, wParam, lParam, pResult);
}

LRESULT CCheckListComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CTLCOLORLISTBOX:
        // The message is used to learn the list's handle. The hook must be set once only: a second
        // time the "previous" procedure would be CheckListProc itself, which would then call
        // itself without end.
        if (!m_hWndList && (HWND)lParam != m_hWnd) {
            m_hWndList = (HWND)lParam;
            g_current.pfnListProc =
                (WNDPROC)::SetWindowLongPtrA(m_hWndList, GWLP_WNDPROC, (LONG_PTR)CheckListProc);
        }
        break;
    // Window text requests get the joined text too, so GetWindowText returns what the closed field
    // shows. lstrcpynA cuts it to the caller's buffer and adds the terminating zero.
    case WM_GETTEXT: {
        CString str = GetCheckedText();
        if (lParam && wParam > 0) lstrcpynA((char*)lParam, str, (int)wParam);
        return str.GetLength();
    }
    case WM_GETTEXTLENGTH:
        return GetCheckedText().GetLength();
    }
    return CComboBox::WindowProc(message, wParam, lParam);
}
