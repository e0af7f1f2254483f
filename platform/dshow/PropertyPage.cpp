/*
 * Runs a dialog template as a COM property page inside a frame's window. The frame supplies a site
 * and one object, then activates the page, which creates the dialog; deactivating destroys it
 * again. Dialog messages find their page through a pointer stored in the window, and derived pages
 * act through the handlers called along the way. Edits are tracked by a dirty flag that SetDirty
 * raises and a successful Apply clears.
 */
#include "PropertyPage.h"

CBasePropertyPage::CBasePropertyPage(LPCTSTR pName, LPUNKNOWN pUnk, int DialogId, int TitleId)
    : CUnknown(pName, pUnk),
      m_hwnd(NULL),
      m_Dlg(NULL),
      m_pPageSite(NULL),
      m_bDirty(FALSE),
      m_TitleId(TitleId),
      m_DialogId(DialogId),
      m_bObjectSet(FALSE) {}

CBasePropertyPage::~CBasePropertyPage() {
    // Covers a page released while still active. OnDeactivate is not called on this path, and the
    // derived part is already gone, so messages sent during destruction reach the base handler.
    if (m_hwnd)
        DestroyWindow(m_hwnd);
    if (m_pPageSite)
        m_pPageSite->Release();
}

STDMETHODIMP CBasePropertyPage::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IPropertyPage)
        return GetInterface(static_cast<IPropertyPage*>(this), ppv);
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

// Resources come from the module that holds the page (the filter DLL), or
// from the program when the page lives there.
HINSTANCE CBasePropertyPage::ResourceModule() const { return g_hInst ? g_hInst : GetModuleHandleW(NULL); }

STDMETHODIMP CBasePropertyPage::SetPageSite(LPPROPERTYPAGESITE pPageSite) {
    if (pPageSite) {
        // A site is never replaced directly: the frame must pass null first, which releases the
        // old one.
        if (m_pPageSite)
            return E_UNEXPECTED;
        m_pPageSite = pPageSite;
        m_pPageSite->AddRef();
    } else {
        if (!m_pPageSite)
            return E_UNEXPECTED;
        m_pPageSite->Release();
        m_pPageSite = NULL;
    }
    return S_OK;
}

INT_PTR CALLBACK CBasePropertyPage::DialogProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    CBasePropertyPage* pPage;
    if (uMsg == WM_INITDIALOG) {
        // CreateDialogParamW hands the page over in lParam, and it is kept in the window for later
        // messages. Messages that arrive before WM_INITDIALOG find no page and are left to default
        // handling.
        SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        pPage = reinterpret_cast<CBasePropertyPage*>(lParam);
        if (!pPage)
            return TRUE;
        // Set here because CreateDialogParamW has not returned yet and m_hwnd is still null while
        // WM_INITDIALOG is handled.
        pPage->m_Dlg = hwnd;
    } else {
        pPage = reinterpret_cast<CBasePropertyPage*>(GetWindowLongPtrW(hwnd, DWLP_USER));
        if (!pPage)
            return FALSE;
    }
    return pPage->OnReceiveMessage(hwnd, uMsg, wParam, lParam);
}

INT_PTR CBasePropertyPage::OnReceiveMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // Keyboard navigation enters the page from the frame.
    if (uMsg == WM_STYLECHANGING && wParam == (WPARAM)GWL_EXSTYLE) {
        LPSTYLESTRUCT pStyle = reinterpret_cast<LPSTYLESTRUCT>(lParam);
        // The message comes before the change takes effect, so editing styleNew alters the style
        // the window receives.
        pStyle->styleNew |= WS_EX_CONTROLPARENT;
        return 0;
    }
    return uMsg == WM_INITDIALOG ? TRUE : FALSE;
}

STDMETHODIMP CBasePropertyPage::Activate(HWND hwndParent, LPCRECT prect, BOOL fModal) {
    if (!prect)
        return E_POINTER;
    // Without an object the page has nothing to show; and it is made once.
    if (m_hwnd || !m_bObjectSet)
        return E_UNEXPECTED;
    m_hwnd = CreateDialogParamW(ResourceModule(), MAKEINTRESOURCEW(m_DialogId), hwndParent, DialogProc, (LPARAM)this);
    if (!m_hwnd)
        return E_OUTOFMEMORY;
    // The handler runs before the dialog is placed and shown, so controls can be filled while it
    // is still out of sight.
    OnActivate();
    Move(prect);
    return Show(SW_SHOWNORMAL);
}

STDMETHODIMP CBasePropertyPage::Deactivate() {
    if (!m_hwnd)
        return E_UNEXPECTED;
    // The frame may keep the page's window as a tab stop: leave no control-
    // parent style behind.
    LONG_PTR lStyle = GetWindowLongPtrW(m_hwnd, GWL_EXSTYLE);
    SetWindowLongPtrW(m_hwnd, GWL_EXSTYLE, lStyle & ~(LONG_PTR)WS_EX_CONTROLPARENT);
    OnDeactivate();
    DestroyWindow(m_hwnd);
    m_hwnd = NULL;
    m_Dlg = NULL;
    return S_OK;
}

// A separate procedure keeps the measuring window away from DialogProc, which would overwrite
// m_Dlg and call the derived page's message handler.
static INT_PTR CALLBACK MeasureProc(HWND, UINT uMsg, WPARAM, LPARAM) { return uMsg == WM_INITDIALOG ? TRUE : FALSE; }

BOOL CBasePropertyPage::GetDialogSize(SIZE* pSize) {
    // The template's size in pixels: make it once, hidden, and measure.
    HWND hwnd = CreateDialogParamW(ResourceModule(), MAKEINTRESOURCEW(m_DialogId), GetDesktopWindow(), MeasureProc, 0);
    if (!hwnd)
        return FALSE;
    RECT rc;
    // The rectangle is in screen coordinates, so only differences count: left 100 and right 440
    // give a width of 340.
    GetWindowRect(hwnd, &rc);
    pSize->cx = rc.right - rc.left;
    pSize->cy = rc.bottom - rc.top;
    DestroyWindow(hwnd);
    return TRUE;
}

STDMETHODIMP CBasePropertyPage::GetPageInfo(LPPROPPAGEINFO pPageInfo) {
    if (!pPageInfo)
        return E_POINTER;
    WCHAR szTitle[256];
    // A missing title string gives an empty title and does not fail the call.
    if (!LoadStringW(ResourceModule(), m_TitleId, szTitle, 256))
        szTitle[0] = L'\0';
    // Bytes including the terminator: a title of 5 characters needs 6 * 2 = 12. The block comes
    // from the COM task allocator because the caller frees it.
    size_t cb = ((size_t)lstrlenW(szTitle) + 1) * sizeof(WCHAR);
    LPOLESTR pszTitle = (LPOLESTR)CoTaskMemAlloc(cb);
    if (!pszTitle)
        return E_OUTOFMEMORY;
    CopyMemory(pszTitle, szTitle, cb);
    pPageInfo->cb = sizeof(PROPPAGEINFO);
    pPageInfo->pszTitle = pszTitle;
    pPageInfo->pszDocString = NULL;
    pPageInfo->pszHelpFile = NULL;
    pPageInfo->dwHelpContext = 0;
    // Fallback size, which stays in place if GetDialogSize cannot create the dialog, as it then
    // leaves the size untouched.
    pPageInfo->size.cx = 340;
    pPageInfo->size.cy = 150;
    GetDialogSize(&pPageInfo->size);
    return S_OK;
}

STDMETHODIMP CBasePropertyPage::SetObjects(ULONG cObjects, LPUNKNOWN* ppUnk) {
    if (cObjects == 1) {
        if (!ppUnk || !*ppUnk)
            return E_POINTER;
        // Raised before OnConnect and taken back if that fails, so Activate and Apply keep
        // refusing. No reference is taken here; a derived page that keeps the object must add its
        // own.
        m_bObjectSet = TRUE;
        HRESULT hr = OnConnect(*ppUnk);
        if (FAILED(hr))
            m_bObjectSet = FALSE;
        return hr;
    }
    if (cObjects == 0) {
        m_bObjectSet = FALSE;
        return OnDisconnect();
    }
    return E_UNEXPECTED;
}

STDMETHODIMP CBasePropertyPage::Show(UINT nCmdShow) {
    if (!m_hwnd)
        return E_UNEXPECTED;
    if (nCmdShow != SW_SHOW && nCmdShow != SW_SHOWNORMAL && nCmdShow != SW_HIDE)
        return E_INVALIDARG;
    ShowWindow(m_hwnd, (int)nCmdShow);
    InvalidateRect(m_hwnd, NULL, TRUE);
    return S_OK;
}

STDMETHODIMP CBasePropertyPage::Move(LPCRECT prect) {
    if (!prect)
        return E_POINTER;
    if (!m_hwnd)
        return E_UNEXPECTED;
    // MoveWindow wants a width and height: left 10 and right 110 give 100.
    MoveWindow(m_hwnd, prect->left, prect->top, prect->right - prect->left, prect->bottom - prect->top, TRUE);
    return S_OK;
}

STDMETHODIMP CBasePropertyPage::Apply() {
    if (!m_bObjectSet || !m_pPageSite)
        return E_UNEXPECTED;
    if (!m_bDirty)
        return S_OK;
    HRESULT hr = OnApplyChanges();
    // After a failure the page stays dirty, so the next Apply tries again.
    if (SUCCEEDED(hr))
        m_bDirty = FALSE;
    return hr;
}

void CBasePropertyPage::SetDirty() {
    // Set before the site is told, so a site that calls IsPageDirty from within the notification
    // gets S_OK.
    m_bDirty = TRUE;
    if (m_pPageSite)
        m_pPageSite->OnStatusChange(PROPPAGESTATUS_DIRTY);
}
