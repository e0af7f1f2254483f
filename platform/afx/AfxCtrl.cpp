// Standard control wrappers.
#include "AfxWin.h"

// Creates the standard control windows through CWnd::Create with the system class name, and turns
// owner-draw messages that reach a control's OnChildNotify into calls of its virtuals.
// ReflectChildNotify is tried before the virtual, so when it reports the message handled the
// virtual is not called. The static and the button act on WM_DRAWITEM alone and leave the rest to
// CWnd, while the list box and the combo box share ItemChildNotify for four item messages. Strings
// are read from both boxes in two steps, the length first and then the text.
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

BOOL CStatic::Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("STATIC", lpszText, dwStyle, rect, pParentWnd, nID);
}

// TRUE tells the caller that the message is finished. pResult may be NULL, so the result is stored
// only when the caller asked for one.
BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    if (ReflectChildNotify(message, wParam, lParam, pResult)) return TRUE;
    DrawItem((LPDRAWITEMSTRUCT)lParam);
    if (pResult) *pResult = TRUE;
    return TRUE;
}

BOOL CButton::Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    if (ReflectChildNotify(message, wParam, lParam, pResult)) return TRUE;
    DrawItem((LPDRAWITEMSTRUCT)lParam);
    if (pResult) *pResult = TRUE;
    return TRUE;
}

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("EDIT", NULL, dwStyle, rect, pParentWnd, nID);
}

int CEdit::GetLine(int nIndex, LPSTR lpszBuffer, int nMaxLength) const {
    // EM_GETLINE takes the buffer size from the buffer's first WORD, so two bytes must exist
    // before the size is written. The control adds no terminator: the returned count alone marks
    // the end of the text.
    if (lpszBuffer == NULL || nMaxLength < 2) return 0;
    *(WORD*)lpszBuffer = (WORD)nMaxLength;
    return (int)SendMessage(EM_GETLINE, nIndex, (LPARAM)lpszBuffer);
}

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("LISTBOX", NULL, dwStyle, rect, pParentWnd, nID);
}

void CListBox::GetText(int nIndex, CString& rString) const {
    int n = GetTextLen(nIndex);
    // Covers both an empty item (0) and a bad index (LB_ERR, -1); either way the caller gets an
    // empty string.
    if (n <= 0) {
        rString.Empty();
        return;
    }
    // LB_GETTEXTLEN leaves out the terminator that LB_GETTEXT writes: a 5 character item needs 6
    // bytes.
    LPSTR buf = rString.GetBuffer(n + 1);
    if (buf == NULL) return;
    n = (int)SendMessage(LB_GETTEXT, nIndex, (LPARAM)buf);
    // Should the read fail, LB_ERR is turned into length 0 and never reaches ReleaseBuffer as a
    // negative length.
    rString.ReleaseBuffer(n > 0 ? n : 0);
}

UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const {
    // The answer packs two values: 0x00010004 means that item 4 is the nearest and that the point
    // lies outside the client area.
    DWORD dw = (DWORD)SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y));
    bOutside = (BOOL)HIWORD(dw);
    return LOWORD(dw);
}

// Owner-drawn list and combo boxes: the item messages call the virtuals.
static BOOL ItemChildNotify(CWnd* pWnd, UINT message, LPARAM lParam, LRESULT* pResult,
                            void (*draw)(CWnd*, LPARAM), void (*measure)(CWnd*, LPARAM),
                            int (*compare)(CWnd*, LPARAM), void (*del)(CWnd*, LPARAM)) {
    // Drawing, measuring and deleting answer TRUE. Only WM_COMPAREITEM replaces this, because its
    // result is the sort order of two items.
    LRESULT lResult = TRUE;
    switch (message) {
    case WM_DRAWITEM: draw(pWnd, lParam); break;
    case WM_MEASUREITEM: measure(pWnd, lParam); break;
    case WM_COMPAREITEM: lResult = compare(pWnd, lParam); break;
    case WM_DELETEITEM: del(pWnd, lParam); break;
    // Returns before pResult is written, so an unhandled message leaves the caller's result as it
    // was.
    default: return FALSE;
    }
    if (pResult) *pResult = lResult;
    return TRUE;
}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (ReflectChildNotify(message, wParam, lParam, pResult)) return TRUE;
    // The lambdas capture nothing and so convert to plain function pointers. Their casts hold
    // because the window passed is this same list box, and the virtual call reaches a derived
    // class's override.
    return ItemChildNotify(
        this, message, lParam, pResult, [](CWnd* w, LPARAM l) { ((CListBox*)w)->DrawItem((LPDRAWITEMSTRUCT)l); },
        [](CWnd* w, LPARAM l) { ((CListBox*)w)->MeasureItem((LPMEASUREITEMSTRUCT)l); },
        [](CWnd* w, LPARAM l) { return ((CListBox*)w)->CompareItem((LPCOMPAREITEMSTRUCT)l); },
        [](CWnd* w, LPARAM l) { ((CListBox*)w)->DeleteItem((LPDELETEITEMSTRUCT)l); });
}

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("COMBOBOX", NULL, dwStyle, rect, pParentWnd, nID);
}

void CComboBox::GetLBText(int nIndex, CString& rString) const {
    int n = GetLBTextLen(nIndex);
    // An empty item and CB_ERR for a bad index both end as an empty string.
    if (n <= 0) {
        rString.Empty();
        return;
    }
    LPSTR buf = rString.GetBuffer(n + 1);
    if (buf == NULL) return;
    n = (int)SendMessage(CB_GETLBTEXT, nIndex, (LPARAM)buf);
    rString.ReleaseBuffer(n > 0 ? n : 0);
}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (ReflectChildNotify(message, wParam, lParam, pResult)) return TRUE;
    return ItemChildNotify(
        this, message, lParam, pResult, [](CWnd* w, LPARAM l) { ((CComboBox*)w)->DrawItem((LPDRAWITEMSTRUCT)l); },
        [](CWnd* w, LPARAM l) { ((CComboBox*)w)->MeasureItem((LPMEASUREITEMSTRUCT)l); },
        [](CWnd* w, LPARAM l) { return ((CComboBox*)w)->CompareItem((LPCOMPAREITEMSTRUCT)l); },
        [](CWnd* w, LPARAM l) { ((CComboBox*)w)->DeleteItem((LPDELETEITEMSTRUCT)l); });
}

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("SCROLLBAR", NULL, dwStyle, rect, pParentWnd, nID);
}

BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask) {
    // The API reads cbSize and fMask before it fills anything, so both are set here and whatever
    // the caller stored in them is overwritten.
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo);
}
