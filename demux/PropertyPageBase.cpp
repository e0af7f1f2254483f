/*
 * Runs a property page as a modeless dialog on behalf of a property frame. The frame hands over a
 * site and one object, then activates the page, which creates the dialog and ties it to the page
 * object through the window's DWLP_USER slot. From then on DialogProc passes window messages to
 * the virtual OnReceiveMessage. A non-null m_hwnd doubles as the mark of an active page, and
 * m_bDirty links SetDirty, which notifies the site, with Apply, which clears it.
 */
#include "PropertyPageBase.h"

CLocalPropertyPage::CLocalPropertyPage(LPCTSTR pName, LPUNKNOWN pUnk, int nDialogId, int nTitleId)
    : CUnknown(pName, pUnk), m_hwnd(nullptr), m_pPageSite(nullptr), m_bDirty(FALSE), m_nDialogId(nDialogId),
      m_nTitleId(nTitleId), m_bObjectSet(FALSE) {}

CLocalPropertyPage::~CLocalPropertyPage() {
    // The derived part is already gone here, so messages sent by DestroyWindow reach the base
    // OnReceiveMessage and not an override.
    if (m_hwnd) DestroyWindow(m_hwnd);
    if (m_pPageSite) m_pPageSite->Release();
}

STDMETHODIMP CLocalPropertyPage::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IPropertyPage) return GetInterface(static_cast<IPropertyPage*>(this), ppv);
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

void CLocalPropertyPage::SetDirty() {
    m_bDirty = TRUE;
    if (m_pPageSite) m_pPageSite->OnStatusChange(PROPPAGESTATUS_DIRTY);
}

STDMETHODIMP CLocalPropertyPage::SetPageSite(IPropertyPageSite* pPageSite) {
    if (pPageSite) {
        // A site must be cleared with null before another can be set, which keeps AddRef and
        // Release paired.
        if (m_pPageSite) return E_UNEXPECTED;
        m_pPageSite = pPageSite;
        m_pPageSite->AddRef();
    } else {
        if (!m_pPageSite) return E_UNEXPECTED;
        m_pPageSite->Release();
        m_pPageSite = nullptr;
    }
    return S_OK;
}

STDMETHODIMP CLocalPropertyPage::GetPageInfo(PROPPAGEINFO* pPageInfo) {
    if (!pPageInfo) return E_POINTER;
    WCHAR title[128] = L"";
    LoadStringW(g_hInst, m_nTitleId, title, 128);
    size_t bytes = (wcslen(title) + 1) * sizeof(WCHAR);
    // The caller frees the title with CoTaskMemFree, so it must come from the COM allocator. The
    // size includes the terminator: 5 characters take 12 bytes.
    pPageInfo->pszTitle = (LPOLESTR)CoTaskMemAlloc(bytes);
    if (!pPageInfo->pszTitle) return E_OUTOFMEMORY;
    memcpy(pPageInfo->pszTitle, title, bytes);
    pPageInfo->cb = sizeof(PROPPAGEINFO);
    pPageInfo->pszDocString = nullptr;
    pPageInfo->pszHelpFile = nullptr;
    pPageInfo->dwHelpContext = 0;
    pPageInfo->size.cx = 340;
    pPageInfo->size.cy = 150;
    // The size of the dialog template, measured on a hidden instance.
    HWND hwnd = CreateDialogParamW(g_hInst, MAKEINTRESOURCEW(m_nDialogId), GetDesktopWindow(), DialogProc, 0);
    // The instance was created with a zero lParam, so DialogProc finds no page and leaves m_hwnd
    // alone. If creation failed, the default size of 340 by 150 stands.
    if (hwnd) {
        RECT rc;
        GetWindowRect(hwnd, &rc);
        pPageInfo->size.cx = rc.right - rc.left;
        pPageInfo->size.cy = rc.bottom - rc.top;
        DestroyWindow(hwnd);
    }
    return S_OK;
}

STDMETHODIMP CLocalPropertyPage::SetObjects(ULONG cObjects, LPUNKNOWN* ppUnk) {
    if (cObjects == 1) {
        if (!ppUnk || !*ppUnk) return E_POINTER;
        m_bObjectSet = TRUE;
        return OnConnect(*ppUnk);
    }
    if (cObjects == 0) {
        m_bObjectSet = FALSE;
        return OnDisconnect();
    }
    return E_UNEXPECTED;
}

STDMETHODIMP CLocalPropertyPage::Activate(HWND hwndParent, LPCRECT pRect, BOOL fModal) {
    if (!pRect) return E_POINTER;
    // An object must be set first, and a second Activate needs a Deactivate before it.
    if (!m_bObjectSet || m_hwnd) return E_UNEXPECTED;
    m_hwnd = CreateDialogParamW(g_hInst, MAKEINTRESOURCEW(m_nDialogId), hwndParent, DialogProc, (LPARAM)this);
    if (!m_hwnd) {
        DWORD err = GetLastError();
        // HRESULT_FROM_WIN32(0) would be S_OK, so a missing error code is replaced by a real
        // failure.
        return err ? HRESULT_FROM_WIN32(err) : E_OUTOFMEMORY;
    }
    // The window exists but has not been placed or shown by this method yet, so the hook can fill
    // its controls first.
    OnActivate();
    Move(pRect);
    return Show(SW_SHOWNORMAL);
}

STDMETHODIMP CLocalPropertyPage::Deactivate() {
    if (!m_hwnd) return E_UNEXPECTED;
    // The hook runs while the controls still exist, so it can read them.
    OnDeactivate();
    DestroyWindow(m_hwnd);
    m_hwnd = nullptr;
    return S_OK;
}

STDMETHODIMP CLocalPropertyPage::Show(UINT nCmdShow) {
    if (!m_hwnd) return E_UNEXPECTED;
    ShowWindow(m_hwnd, nCmdShow);
    InvalidateRect(m_hwnd, nullptr, TRUE);
    return S_OK;
}

STDMETHODIMP CLocalPropertyPage::Move(LPCRECT pRect) {
    if (!pRect) return E_POINTER;
    if (!m_hwnd) return E_UNEXPECTED;
    MoveWindow(m_hwnd, pRect->left, pRect->top, pRect->right - pRect->left, pRect->bottom - pRect->top, TRUE);
    return S_OK;
}

STDMETHODIMP CLocalPropertyPage::Apply() {
    if (!m_bObjectSet) return E_UNEXPECTED;
    if (!m_pPageSite) return E_UNEXPECTED;
    if (!m_bDirty) return S_OK;
    HRESULT hr = OnApplyChanges();
    // After a failure the page stays dirty, so the next Apply calls OnApplyChanges again.
    if (SUCCEEDED(hr)) m_bDirty = FALSE;
    return hr;
}

INT_PTR CLocalPropertyPage::OnReceiveMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return FALSE;
}

INT_PTR CALLBACK CLocalPropertyPage::DialogProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    CLocalPropertyPage* pPage;
    if (uMsg == WM_INITDIALOG) {
        SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        pPage = (CLocalPropertyPage*)lParam;
        if (!pPage) return TRUE;
        // CreateDialogParamW has not returned yet at this point; setting m_hwnd here lets the
        // handler of WM_INITDIALOG use it.
        pPage->m_hwnd = hwnd;
    } else {
        pPage = (CLocalPropertyPage*)GetWindowLongPtrW(hwnd, DWLP_USER);
    }
    // Messages such as WM_SETFONT arrive before WM_INITDIALOG, when the slot is still empty.
    if (!pPage) return FALSE;
    return pPage->OnReceiveMessage(hwnd, uMsg, wParam, lParam);
}
