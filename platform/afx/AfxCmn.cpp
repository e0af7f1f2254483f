// Common control wrappers.
#include "AfxImpl.h"
#include "AfxCmn.h"

// Wraps the common controls, image lists and the system file dialog in C++ objects. Control
// methods mostly pack their arguments into a Win32 structure and send one message, so the control
// itself holds the data. Create methods register the needed window classes first, as window
// creation fails for an unknown class. Image list objects hold a handle that is attached, detached
// or wrapped on request. The file dialog object owns the buffers that its OPENFILENAME structure
// points to, and after DoModal its path getters read the result from there.
IMPLEMENT_DYNCREATE(CImageList, CObject)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)
IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)

namespace {
void InitCommonControls(DWORD dwICC) {
    INITCOMMONCONTROLSEX icc = {sizeof(icc), dwICC};
    ::InitCommonControlsEx(&icc);
}

// The factory callback takes no argument, so FromHandle leaves the handle here for it. Being per
// thread, it cannot be overwritten by a lookup on another thread.
thread_local HIMAGELIST t_hNewImageList = NULL;
CObject* NewImageListWrapper() {
    CImageList* p = new CImageList;
    p->m_hImageList = t_hNewImageList;
    return p;
}
// Clears the handle so that the wrapper lets go of an image list it does not own.
void DetachImageListWrapper(CObject* p) { ((CImageList*)p)->m_hImageList = NULL; }
}  // namespace

// --------------------------------------------------------------- CImageList

CImageList* PASCAL CImageList::FromHandle(HIMAGELIST hImageList) {
    // Must be set before the lookup, which may call the factory at once.
    t_hNewImageList = hImageList;
    return (CImageList*)CTempObjects::Lookup(CTempObjects::kindImageList, hImageList, NewImageListWrapper,
                                             DetachImageListWrapper);
}

// Refusing a second handle keeps the first from being lost. Refusing NULL lets both Create methods
// report a failed image list call through this result.
BOOL CImageList::Attach(HIMAGELIST hImageList) {
    if (hImageList == NULL || m_hImageList != NULL) return FALSE;
    m_hImageList = hImageList;
    return TRUE;
}

HIMAGELIST CImageList::Detach() {
    HIMAGELIST h = m_hImageList;
    m_hImageList = NULL;
    return h;
}

BOOL CImageList::DeleteImageList() {
    if (m_hImageList == NULL) return FALSE;
    HIMAGELIST h = Detach();
    // The lookup entry goes before the list is destroyed, since Windows may reuse the handle value
    // and a later FromHandle would then find the old wrapper.
    CTempObjects::Forget(CTempObjects::kindImageList, h);
    return ImageList_Destroy(h);
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow) {
    InitCommonControls(ICC_WIN95_CLASSES);
    return Attach(ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask) {
    InitCommonControls(ICC_WIN95_CLASSES);
    LPCSTR lpszName = MAKEINTRESOURCEA(nBitmapID);
    HINSTANCE hInst = AfxFindResourceHandle(lpszName, (LPCSTR)RT_BITMAP);
    // cx divides the bitmap into images and its height sets theirs: a bitmap 64 wide with cx = 16
    // gives four images. crMask is the colour to be made transparent.
    return Attach(ImageList_LoadImageA(hInst, lpszName, cx, nGrow, crMask, IMAGE_BITMAP, LR_CREATEDIBSECTION));
}

// ---------------------------------------------------------------- CListCtrl

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    InitCommonControls(ICC_LISTVIEW_CLASSES);
    return CWnd::Create(WC_LISTVIEWA, NULL, dwStyle, rect, pParentWnd, nID);
}

// A position is the row index plus 1, so that row 0 differs from the NULL that ends the loop. With
// rows 0 and 4 selected the positions run 1, 5, NULL; GetNextItem's -1 for no more rows becomes
// NULL by the same sum.
POSITION CListCtrl::GetFirstSelectedItemPosition() const {
    return (POSITION)(DWORD_PTR)(1 + GetNextItem(-1, LVNI_SELECTED));
}

// pos must not be NULL on entry. The next row is looked up before this one is returned, so
// deleting the returned row in the loop shifts the rows that pos refers to.
int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
    int nOld = (int)(DWORD_PTR)pos - 1;
    pos = (POSITION)(DWORD_PTR)(1 + GetNextItem(nOld, LVNI_SELECTED));
    return nOld;
}

int CListCtrl::InsertColumn(int nCol, LPCSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem) {
    LVCOLUMNA col = {};
    col.mask = LVCF_TEXT | LVCF_FMT;
    col.pszText = (LPSTR)lpszColumnHeading;
    col.fmt = nFormat;
    // -1 means not given: the mask bit stays off and the control uses its default. The same holds
    // for nSubItem.
    if (nWidth != -1) {
        col.mask |= LVCF_WIDTH;
        col.cx = nWidth;
    }
    if (nSubItem != -1) {
        col.mask |= LVCF_SUBITEM;
        col.iSubItem = nSubItem;
    }
    return (int)SendMessage(LVM_INSERTCOLUMNA, nCol, (LPARAM)&col);
}

int CListCtrl::InsertItem(UINT nMask, int nItem, LPCSTR lpszItem, UINT nState, UINT nStateMask, int nImage, LPARAM lParam) {
    LVITEMA item = {};
    // nMask decides which of the fields below the control reads; the others are ignored.
    item.mask = nMask;
    item.iItem = nItem;
    item.pszText = (LPSTR)lpszItem;
    item.state = nState;
    item.stateMask = nStateMask;
    item.iImage = nImage;
    item.lParam = lParam;
    return InsertItem(&item);
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCSTR lpszText) {
    LVITEMA item = {};
    item.iSubItem = nSubItem;
    item.pszText = (LPSTR)lpszText;
    return (BOOL)SendMessage(LVM_SETITEMTEXTA, nItem, (LPARAM)&item);
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
    CString s;
    // The message does not say whether text was cut, so a result that fills the buffer leads to
    // another try at twice the size. For 300 characters the first pass returns 255, which equals
    // nLen - 1, and the second returns 300 out of 512 and stops. At 65536 the loop gives up and
    // keeps at most 65535 characters.
    for (int nLen = 256;; nLen *= 2) {
        LVITEMA item = {};
        item.iSubItem = nSubItem;
        item.cchTextMax = nLen;
        item.pszText = s.GetBuffer(nLen);
        if (item.pszText == NULL) return CString();
        int nRes = (int)SendMessage(LVM_GETITEMTEXTA, nItem, (LPARAM)&item);
        // The length is capped at nLen - 1 to leave room for the terminator.
        s.ReleaseBuffer(nRes < nLen ? nRes : nLen - 1);
        if (nRes < nLen - 1 || nLen >= 65536) break;
    }
    return s;
}

int CListCtrl::GetItemText(int nItem, int nSubItem, LPSTR lpszText, int nLen) const {
    LVITEMA item = {};
    item.iSubItem = nSubItem;
    item.cchTextMax = nLen;
    item.pszText = lpszText;
    return (int)SendMessage(LVM_GETITEMTEXTA, nItem, (LPARAM)&item);
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData) {
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    item.lParam = (LPARAM)dwData;
    return SetItem(&item);
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const {
    LVITEMA item = {};
    // The structure starts zeroed, so a failed GetItem yields 0, the same as a row whose stored
    // value is 0.
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    GetItem(&item);
    return (DWORD_PTR)item.lParam;
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
    LVITEMA item = {};
    item.state = nState;
    // Only bits set in nMask change; the rest of the row's state stays as it is.
    item.stateMask = nMask;
    return (BOOL)SendMessage(LVM_SETITEMSTATE, nItem, (LPARAM)&item);
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const {
    // The message takes its input through the output rectangle: left names the part of the row
    // wanted and is then overwritten with the result.
    lpRect->left = (LONG)nCode;
    return (BOOL)SendMessage(LVM_GETITEMRECT, nItem, (LPARAM)lpRect);
}

BOOL CListCtrl::GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const {
    // Here top carries the column and left the part wanted, both replaced by coordinates on
    // return.
    ref.top = iSubItem;
    ref.left = nArea;
    return (BOOL)SendMessage(LVM_GETSUBITEMRECT, iItem, (LPARAM)(LPRECT)ref);
}

int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const {
    LVHITTESTINFO hti = {};
    hti.pt = pt;
    // The result is the row index, or -1 when the point is on no row; the flags then tell where it
    // lies.
    int nRes = (int)SendMessage(LVM_HITTEST, 0, (LPARAM)&hti);
    if (pFlags) *pFlags = hti.flags;
    return nRes;
}

CImageList* CListCtrl::CreateDragImage(int nItem, LPPOINT lpPoint) {
    HIMAGELIST h = (HIMAGELIST)SendMessage(LVM_CREATEDRAGIMAGE, nItem, (LPARAM)lpPoint);
    if (h == NULL) return NULL;
    CImageList* p = new CImageList;  // the caller deletes it
    p->Attach(h);
    return p;
}

// -------------------------------------------------------------- other ones

BOOL CSliderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    InitCommonControls(ICC_BAR_CLASSES);
    return CWnd::Create(TRACKBAR_CLASSA, NULL, dwStyle, rect, pParentWnd, nID);
}

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    InitCommonControls(ICC_PROGRESS_CLASS);
    return CWnd::Create(PROGRESS_CLASSA, NULL, dwStyle, rect, pParentWnd, nID);
}

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) {
    // The bar classes include the tooltip class as well as the trackbar.
    InitCommonControls(ICC_BAR_CLASSES);
    BOOL bOk = CWnd::CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASSA, NULL, WS_POPUP | TTS_NOPREFIX | dwStyle, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, pParentWnd->GetSafeHwnd(), NULL);
    if (bOk) SetOwner(pParentWnd);
    return bOk;
}

// Builds the window and ID pair by which the control knows a tool. With nIDTool 0 the tool is the
// whole window, identified by its handle, and its parent gets the notifications; otherwise it is
// an area inside pWnd with that number. Deleting, updating or reading a tool rebuilds the pair, so
// callers must pass the same pWnd and nIDTool as to AddTool.
void CToolTipCtrl::FillInToolInfo(TTTOOLINFOA& ti, CWnd* pWnd, UINT_PTR nIDTool) const {
    memset(&ti, 0, sizeof(ti));
    ti.cbSize = sizeof(ti);
    if (nIDTool == 0) {
        ti.hwnd = ::GetParent(pWnd->GetSafeHwnd());
        // A window without a parent gets its own notifications.
        if (ti.hwnd == NULL) ti.hwnd = pWnd->GetSafeHwnd();
        ti.uFlags = TTF_IDISHWND;
        ti.uId = (UINT_PTR)pWnd->GetSafeHwnd();
    } else {
        ti.hwnd = pWnd->GetSafeHwnd();
        ti.uId = nIDTool;
    }
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
    if (pWnd == NULL) return FALSE;
    TTTOOLINFOA ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    // Without a rectangle a numbered tool covers the client area as it is now; it does not follow
    // later resizing.
    if (lpRectTool != NULL) ti.rect = *lpRectTool;
    else if (nIDTool != 0) pWnd->GetClientRect(&ti.rect);
    // Text given as a resource ID needs the module that holds the string; plain text and the
    // callback marker need none.
    ti.hinst = IS_INTRESOURCE(lpszText) && lpszText != LPSTR_TEXTCALLBACKA ? AfxFindStringResourceHandle(LOWORD((ULONG_PTR)lpszText)) : NULL;
    ti.lpszText = (LPSTR)lpszText;
    // With this flag the tooltip watches the window's mouse messages itself. Numbered tools do not
    // get it, so mouse messages must be relayed to the tooltip for them.
    if (nIDTool == 0) ti.uFlags |= TTF_SUBCLASS;
    return (BOOL)SendMessage(TTM_ADDTOOLA, 0, (LPARAM)&ti);
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
    CString s;
    // The string is loaded here, so the tool receives plain text and needs no module handle.
    s.LoadString(nIDText);
    TTTOOLINFOA ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    if (lpRectTool != NULL) ti.rect = *lpRectTool;
    else if (nIDTool != 0) pWnd->GetClientRect(&ti.rect);
    ti.lpszText = (LPSTR)(LPCSTR)s;
    if (nIDTool == 0) ti.uFlags |= TTF_SUBCLASS;
    return (BOOL)SendMessage(TTM_ADDTOOLA, 0, (LPARAM)&ti);
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool) {
    TTTOOLINFOA ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    SendMessage(TTM_DELTOOLA, 0, (LPARAM)&ti);
}

void CToolTipCtrl::UpdateTipText(LPCSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool) {
    TTTOOLINFOA ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.lpszText = (LPSTR)lpszText;
    SendMessage(TTM_UPDATETIPTEXTA, 0, (LPARAM)&ti);
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const {
    TTTOOLINFOA ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    // Zeroed so that str becomes empty when the control writes nothing, as for an unknown tool.
    char buf[1024] = {0};
    ti.lpszText = buf;
    SendMessage(TTM_GETTEXTA, sizeof(buf), (LPARAM)&ti);
    str = buf;
}

BOOL CDateTimeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    InitCommonControls(ICC_DATE_CLASSES);
    return CWnd::Create(DATETIMEPICK_CLASSA, NULL, dwStyle, rect, pParentWnd, nID);
}

DWORD CDateTimeCtrl::GetTime(CTime& timeDest) const {
    SYSTEMTIME st;
    DWORD dwResult = GetTime(&st);
    // timeDest changes only when a date is set, so callers must check the result before using it;
    // a cleared check box gives GDT_NONE.
    if (dwResult == GDT_VALID) timeDest = CTime(st);
    return dwResult;
}

BOOL CDateTimeCtrl::SetTime(const SYSTEMTIME* pTimeNew) {
    // NULL clears the date, which the control accepts only with the style that shows a check box.
    return (BOOL)SendMessage(DTM_SETSYSTEMTIME, pTimeNew ? GDT_VALID : GDT_NONE, (LPARAM)pTimeNew);
}

BOOL CDateTimeCtrl::SetTime(const CTime* pTimeNew) {
    // The cast selects the SYSTEMTIME overload; a CTime pointer would call this method again.
    if (pTimeNew == NULL) return SetTime((const SYSTEMTIME*)NULL);
    SYSTEMTIME st;
    if (!pTimeNew->GetAsSystemTime(st)) return FALSE;
    return SetTime(&st);
}

DWORD CDateTimeCtrl::GetRange(CTime* pMinTime, CTime* pMaxTime) const {
    SYSTEMTIME st[2] = {};
    DWORD dwResult = (DWORD)SendMessage(DTM_GETRANGE, 0, (LPARAM)st);
    // The control returns the lower limit in st[0] and the upper in st[1]. A limit that is not set
    // comes back as a default CTime, and the returned flags tell the difference.
    if (pMinTime) *pMinTime = (dwResult & GDTR_MIN) ? CTime(st[0]) : CTime();
    if (pMaxTime) *pMaxTime = (dwResult & GDTR_MAX) ? CTime(st[1]) : CTime();
    return dwResult;
}

BOOL CDateTimeCtrl::SetRange(const CTime* pMinTime, const CTime* pMaxTime) {
    SYSTEMTIME st[2] = {};
    WPARAM flags = 0;
    // A limit is sent only if it was given and could be converted; without its flag that side of
    // the range stays open.
    if (pMinTime && pMinTime->GetAsSystemTime(st[0])) flags |= GDTR_MIN;
    if (pMaxTime && pMaxTime->GetAsSystemTime(st[1])) flags |= GDTR_MAX;
    return (BOOL)SendMessage(DTM_SETRANGE, flags, (LPARAM)st);
}

// -------------------------------------------------------------- CFileDialog

#include "AfxDlgs.h"

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags,
                         LPCSTR lpszFilter, CWnd* pParentWnd)
    : CDialog((LPCSTR)NULL, pParentWnd), m_bOpenFileDialog(bOpenFileDialog), m_nNextOffset(0) {
    memset(&m_ofn, 0, sizeof(m_ofn));
    m_szFileName[0] = 0;
    m_szFileTitle[0] = 0;
    m_ofn.lStructSize = sizeof(m_ofn);
    // The structure points into this object's own buffers, so it is valid only as long as the
    // object stays in place.
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = sizeof(m_szFileName);
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = sizeof(m_szFileTitle);
    // The Explorer style also settles the multiple-selection format, names separated by NULs, that
    // GetNextPathName reads.
    m_ofn.Flags = dwFlags | OFN_EXPLORER | OFN_ENABLESIZING;
    if (lpszDefExt != NULL) {
        m_strDefExt = lpszDefExt;
        m_ofn.lpstrDefExt = m_strDefExt;
    }
    if (lpszFileName != NULL) lstrcpynA(m_szFileName, lpszFileName, sizeof(m_szFileName));
    if (lpszFilter != NULL) {
        // '|' separators become NULs; the text ends with two NULs.
        CString filter = lpszFilter;
        int n = filter.GetLength();
        LPSTR p = filter.GetBuffer(n + 2);
        if (p == NULL) return;
        for (int i = 0; i < n; ++i) {
            // In double-byte text the second byte of a character can have the value of '|', so
            // both bytes are skipped.
            if (AfxIsLeadByte((BYTE)p[i]) && i + 1 < n) {
                ++i;
                continue;
            }
            if (p[i] == '|') p[i] = 0;
        }
        while (n > 0 && p[n - 1] == 0) --n;  // "||" at the end or not: one double NUL
        p[n] = 0;
        p[n + 1] = 0;
        // "Text|*.txt||" has 12 characters; trimming leaves n = 10. A length of 11 keeps one NUL
        // inside the string, and the string's own terminator supplies the second.
        filter.ReleaseBuffer(n + 1);
        m_strFilter = filter;
        m_ofn.lpstrFilter = m_strFilter;
    }
}

CFileDialog::~CFileDialog() {}

namespace {
// The file dialog of the running DoModal on this thread is centred on its
// owner when it is first shown, at its final size (the system places it at
// the owner's top left corner), as MFC's modal dialogs are.
thread_local HHOOK t_hFileDialogHook = NULL;
// Doubles as the pending flag: NULL means there is nothing left to centre.
thread_local HWND t_hFileDialogOwner = NULL;

LRESULT CALLBACK CenterFileDialogHook(int nCode, WPARAM wParam, LPARAM lParam) {
    HHOOK hHook = t_hFileDialogHook;
    const CWPRETSTRUCT* pMsg = (const CWPRETSTRUCT*)lParam;
    // This kind of hook runs after the window has processed the message; a nonzero wParam means
    // the window is being shown, not hidden.
    if (nCode == HC_ACTION && t_hFileDialogOwner != NULL && pMsg->message == WM_SHOWWINDOW && pMsg->wParam) {
        HWND hWnd = pMsg->hwnd;
        char szClass[16] = "";
        ::GetClassNameA(hWnd, szClass, sizeof(szClass));
        // "#32770" is the system's dialog class. The owner test leaves out other dialogs on the
        // thread, such as one opened from the file dialog.
        if (lstrcmpA(szClass, "#32770") == 0 && ::GetWindow(hWnd, GW_OWNER) == t_hFileDialogOwner) {
            t_hFileDialogOwner = NULL;  // once: the user may move it later
            CWnd::FromHandle(hWnd)->CenterWindow();
        }
    }
    return ::CallNextHookEx(hHook, nCode, wParam, lParam);
}
}  // namespace

// Runs the system dialog with a thread hook that centres it. A failure in the dialog returns
// IDCANCEL just like the user's cancel.
INT_PTR CFileDialog::DoModal() {
    m_ofn.hwndOwner = CWnd::GetSafeOwner(m_pParentWnd)->GetSafeHwnd();
    // The pointers are taken afresh, as the strings may have been changed or reallocated since the
    // constructor.
    m_ofn.lpstrFilter = m_strFilter.IsEmpty() ? NULL : (LPCSTR)m_strFilter;
    m_ofn.lpstrDefExt = m_strDefExt.IsEmpty() ? NULL : (LPCSTR)m_strDefExt;
    m_nNextOffset = 0;
    // A file dialog may open while another is running on this thread, so the outer one's hook and
    // owner are saved and put back afterwards.
    HHOOK hOuterHook = t_hFileDialogHook;
    HWND hOuterOwner = t_hFileDialogOwner;
    t_hFileDialogOwner = m_ofn.hwndOwner;
    t_hFileDialogHook = ::SetWindowsHookExA(WH_CALLWNDPROCRET, CenterFileDialogHook, NULL, ::GetCurrentThreadId());
    BOOL bResult = m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
    // Must come before the restore, which overwrites the handle of this call's hook.
    if (t_hFileDialogHook != NULL) ::UnhookWindowsHookEx(t_hFileDialogHook);
    t_hFileDialogHook = hOuterHook;
    t_hFileDialogOwner = hOuterOwner;
    return bResult ? IDOK : IDCANCEL;
}

// After a multiple selection the first NUL follows the folder, so this returns the folder alone;
// GetNextPathName gives the files.
CString CFileDialog::GetPathName() const { return CString(m_szFileName); }

CString CFileDialog::GetFileName() const {
    CString path = GetPathName();
    int i = path.ReverseFind('\\');
    // With no backslash ReverseFind returns -1, and Mid(0) gives the whole text.
    return path.Mid(i + 1);
}

CString CFileDialog::GetFileExt() const {
    CString name = GetFileName();
    int i = name.ReverseFind('.');
    // Only the last dot counts: "a.tar.gz" has the extension "gz" and, in GetFileTitle, the title
    // "a.tar".
    return i >= 0 ? name.Mid(i + 1) : CString();
}

CString CFileDialog::GetFileTitle() const {
    CString name = GetFileName();
    int i = name.ReverseFind('.');
    return i >= 0 ? name.Left(i) : name;
}

CString CFileDialog::GetFolderPath() const {
    CString path = GetPathName();
    int i = path.ReverseFind('\\');
    // The trailing backslash is dropped, so "C:\a.txt" gives "C:".
    return i >= 0 ? path.Left(i) : CString();
}

CString CFileDialog::GetNextPathName(POSITION& pos) const {
    LPCSTR pBuf = m_szFileName;
    // Even with multiple selection allowed, one chosen file comes back as a plain full path. A NUL
    // just before the file offset is what shows the folder-and-names form.
    BOOL bMulti = (m_ofn.Flags & OFN_ALLOWMULTISELECT) && m_ofn.nFileOffset > 0 && pBuf[m_ofn.nFileOffset - 1] == 0;
    if (!bMulti) {
        pos = NULL;
        return CString(pBuf);
    }
    // Folder\0name1\0name2\0\0
    size_t nOffset = (size_t)(ULONG_PTR)pos == 1 ? m_ofn.nFileOffset : (size_t)(ULONG_PTR)pos;
    LPCSTR pName = pBuf + nOffset;
    CString path = pBuf;
    // A root folder such as "C:\" already ends in a backslash, so none is added.
    if (!path.IsEmpty() && path[path.GetLength() - 1] != '\\') path += '\\';
    path += pName;
    size_t nNext = nOffset + lstrlenA(pName) + 1;
    pos = (nNext < sizeof(m_szFileName) && pBuf[nNext] != 0) ? (POSITION)(ULONG_PTR)nNext : NULL;
    return path;
}
