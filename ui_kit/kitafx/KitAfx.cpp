/*
 * Implements a small set of MFC-style classes over the ANSI Win32 API: strings, GDI wrappers,
 * windows, controls and dialogs. A global map leads from a window handle to its CWnd object. A
 * window enters it through SubclassWindow or, during creation, through a thread hook that attaches
 * the object early. From then on AfxWndProc looks the object up and calls its virtual WindowProc,
 * which offers notifications to the child they concern and passes the rest to the previous window
 * procedure. WM_NCDESTROY ends the link.
 */
#include "KitAfx.h"
#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

// ---------------------------------------------------------------- CString
int CString::Find(const char* psz, int nStart) const {
    // A start beyond the end, or a negative one, which becomes a huge size_t, finds nothing and
    // gives -1.
    size_t n = m_str.find(psz, nStart);
    return n == std::string::npos ? -1 : (int)n;
}

void CString::Format(const char* pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    // Measuring uses up its argument list, so it works on a copy. Formatting 42 with %d measures
    // 2, allocates 3 bytes to fit the terminator and stores 2 characters; a formatting error
    // leaves the string empty.
    va_list copy;
    va_copy(copy, args);
    int n = vsnprintf(NULL, 0, pszFormat, copy);
    va_end(copy);
    std::vector<char> buf(n > 0 ? n + 1 : 1);
    vsnprintf(buf.data(), buf.size(), pszFormat, args);
    va_end(args);
    // Assigned after formatting is done, so an argument may point into this string's own text.
    m_str.assign(buf.data(), n > 0 ? n : 0);
}

BOOL CString::LoadString(UINT nID) {
    // Longer strings are cut to 1023 bytes; a missing or empty resource gives an empty string and
    // FALSE.
    char buf[1024];
    int n = ::LoadStringA(AfxGetResourceHandle(), nID, buf, sizeof(buf));
    m_str.assign(buf, n > 0 ? n : 0);
    return n > 0;
}

HINSTANCE AfxGetResourceHandle() { return ::GetModuleHandleA(NULL); }

HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType) {
    HINSTANCE h = AfxGetResourceHandle();
    return ::FindResourceA(h, lpszName, lpszType) ? h : NULL;
}

// ---------------------------------------------------------------- GDI
BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    BOOL b = ::DeleteObject(m_hObject);
    // Cleared whatever the outcome, so a second call returns FALSE and touches nothing.
    m_hObject = NULL;
    return b;
}

BOOL CBitmap::LoadBitmap(UINT nID) {
    HINSTANCE h = AfxFindResourceHandle(MAKEINTRESOURCEA(nID), (LPCSTR)RT_BITMAP);
    if (!h) return FALSE;
    return Attach(::LoadBitmapA(h, MAKEINTRESOURCEA(nID)));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int cx, int cy) {
    return Attach(::CreateCompatibleBitmap(pDC->m_hDC, cx, cy));
}

BOOL CBitmap::CreateBitmap(int cx, int cy, UINT nPlanes, UINT nBits, const void* pBits) {
    return Attach(::CreateBitmap(cx, cy, nPlanes, nBits, pBits));
}

void CDC::FillSolidRect(LPCRECT prc, COLORREF cr) {
    // An opaque text call with no characters fills the rectangle in the background colour; the
    // former colour is then put back for later text output.
    COLORREF old = ::SetBkColor(m_hDC, cr);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, prc, NULL, 0, NULL);
    ::SetBkColor(m_hDC, old);
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd) { m_hDC = ::BeginPaint(m_hWnd, &m_ps); }
CPaintDC::~CPaintDC() { ::EndPaint(m_hWnd, &m_ps); m_hDC = NULL; }
// With a NULL window this is the DC of the whole screen.
CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : NULL) { m_hDC = ::GetDC(m_hWnd); }
CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, m_hDC); m_hDC = NULL; }

// ---------------------------------------------------------------- window map
namespace {
std::mutex g_mapLock;
// Built on first use, so a window can be registered even during static initialisation.
std::map<HWND, CWnd*>& WindowMap() {
    static std::map<HWND, CWnd*> map;
    return map;
}
// Both are per thread, because a hook is installed for one thread and several threads may create
// windows.
thread_local CWnd* t_pWndInit = NULL;
thread_local HHOOK t_hHook = NULL;
}  // namespace

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    std::lock_guard<std::mutex> lock(g_mapLock);
    auto it = WindowMap().find(hWnd);
    return it == WindowMap().end() ? NULL : it->second;
}

void CWnd::Attach(HWND hWnd) {
    m_hWnd = hWnd;
    std::lock_guard<std::mutex> lock(g_mapLock);
    WindowMap()[hWnd] = this;
}

CWnd::~CWnd() {
    // Destroying the window sends WM_NCDESTROY, and AfxWndProc then clears m_hWnd. The second test
    // catches a handle that is still set, for instance because the window was already gone.
    if (m_hWnd && ::IsWindow(m_hWnd)) {
        ::DestroyWindow(m_hWnd);
    }
    if (m_hWnd) {
        std::lock_guard<std::mutex> lock(g_mapLock);
        WindowMap().erase(m_hWnd);
    }
}

CWnd* CWnd::GetParent() const {
    return FromHandlePermanent(::GetParent(m_hWnd));
}

CWnd* CWnd::GetDlgItem(int nID) const {
    return FromHandlePermanent(::GetDlgItem(m_hWnd, nID));
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    DWORD dwStyle = GetStyle();
    // A bit named in both masks ends up set, since adding comes last.
    DWORD dwNew = (dwStyle & ~dwRemove) | dwAdd;
    if (dwNew == dwStyle) return FALSE;
    ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, dwNew);
    if (nFlags)
        ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

void CWnd::GetWindowText(CString& str) const {
    int n = ::GetWindowTextLengthA(m_hWnd);
    std::vector<char> buf(n + 1);
    ::GetWindowTextA(m_hWnd, buf.data(), n + 1);
    str = buf.data();
}

CFont* CWnd::GetFont() const {
    static thread_local CFont s_font;   // temporary view of the window's font
    // The view is shared within the thread: the next GetFont on any window overwrites it, so the
    // pointer is not to be kept.
    s_font.m_hObject = (HGDIOBJ)SendMessage(WM_GETFONT);
    return s_font.m_hObject ? &s_font : NULL;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    if (!hWnd || m_hWnd) return FALSE;
    Attach(hWnd);
    // Runs with the handle attached but the old procedure still in place, so messages sent by an
    // override such as CTipSlider's go straight to the control and bypass WindowProc.
    PreSubclassWindow();
    m_pfnSuper = (WNDPROC)::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
    return TRUE;
}

HWND CWnd::UnsubclassWindow() {
    HWND hWnd = m_hWnd;
    if (!hWnd) return NULL;
    ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
    m_pfnSuper = NULL;
    std::lock_guard<std::mutex> lock(g_mapLock);
    WindowMap().erase(hWnd);
    m_hWnd = NULL;
    return hWnd;
}

LRESULT CALLBACK KitAfxCbtHook(int nCode, WPARAM wParam, LPARAM lParam) {
    if (nCode == HCBT_CREATEWND && t_pWndInit) {
        CWnd* pWnd = t_pWndInit;
        // Cleared at once so that windows created next, such as a dialog's child controls, are not
        // taken for this object.
        t_pWndInit = NULL;
        HWND hWnd = (HWND)wParam;
        pWnd->Attach(hWnd);
        // Installed before the window gets its creation messages, so WindowProc sees those too.
        // PreSubclassWindow is not called on this path.
        pWnd->m_pfnSuper = (WNDPROC)::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)CWnd::AfxWndProc);
    }
    return ::CallNextHookEx(t_hHook, nCode, wParam, lParam);
}

namespace {
// Hooks the creation of the next window of this thread to `pWnd`.
struct CreationHook {
    explicit CreationHook(CWnd* pWnd) {
        t_pWndInit = pWnd;
        // The former handle is kept so that a creation nested inside another restores the outer
        // hook.
        m_hHookPrev = t_hHook;
        t_hHook = ::SetWindowsHookExA(WH_CBT, KitAfxCbtHook, NULL, ::GetCurrentThreadId());
    }
    ~CreationHook() {
        ::UnhookWindowsHookEx(t_hHook);
        t_hHook = m_hHookPrev;
        // If no window came about, the pointer must not wait for the next, unrelated one.
        t_pWndInit = NULL;
    }
    HHOOK m_hHookPrev;
};
}  // namespace

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int cx, int cy, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
    HWND hWnd;
    {
        CreationHook hook(this);
        hWnd = ::CreateWindowExA(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, cx, cy,
                                 hWndParent, nIDorHMenu, ::GetModuleHandleA(NULL), lpParam);
    }
    return hWnd != NULL;
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rc, CWnd* pParent,
                  UINT nID) {
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rc.left, rc.top, rc.right - rc.left,
                    rc.bottom - rc.top, pParent ? pParent->m_hWnd : NULL, (HMENU)(UINT_PTR)nID);
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    return ::DestroyWindow(m_hWnd);
}

LRESULT CALLBACK CWnd::AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* pWnd = FromHandlePermanent(hWnd);
    if (!pWnd) return ::DefWindowProcA(hWnd, message, wParam, lParam);
    LRESULT lResult = pWnd->WindowProc(message, wParam, lParam);
    // The object handles its last message first and is detached afterwards. PostNcDestroy comes at
    // the very end because an override may delete the object, and outside the lock because the
    // mutex is not recursive and an override may need the map.
    if (message == WM_NCDESTROY) {
        WNDPROC pfnSuper = pWnd->m_pfnSuper;
        if (pfnSuper) ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)pfnSuper);
        {
            std::lock_guard<std::mutex> lock(g_mapLock);
            WindowMap().erase(hWnd);
        }
        pWnd->m_hWnd = NULL;
        pWnd->m_pfnSuper = NULL;
        pWnd->PostNcDestroy();
    }
    return lResult;
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    HWND hChild = NULL;
    switch (message) {
    case WM_COMMAND: hChild = (HWND)lParam; break;
    case WM_NOTIFY: hChild = ((NMHDR*)lParam)->hwndFrom; break;
    case WM_DRAWITEM: hChild = ((DRAWITEMSTRUCT*)lParam)->hwndItem; break;
    // This message names the control by id, not by window handle.
    case WM_MEASUREITEM: hChild = ::GetDlgItem(m_hWnd, (int)((MEASUREITEMSTRUCT*)lParam)->CtlID); break;
    case WM_CTLCOLORSTATIC: case WM_CTLCOLORBTN: case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: case WM_CTLCOLORDLG:
        hChild = (HWND)lParam; break;
    default: return FALSE;
    }
    // Menu commands have no child handle, and WM_CTLCOLORDLG carries the dialog's own; both are
    // left to the caller.
    if (!hChild || hChild == m_hWnd) return FALSE;
    CWnd* pChild = FromHandlePermanent(hChild);
    return pChild && pChild->OnChildNotify(message, wParam, lParam, pResult);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT lResult = 0;
    if (ReflectChildNotify(message, wParam, lParam, &lResult)) return lResult;
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // CallWindowProcA is required because SetWindowLongPtrA may return a conversion handle instead
    // of a plain function address.
    if (m_pfnSuper) return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
    // The class name is made from the parameters, so equal ones share one class. The buffer is
    // reused: the next call overwrites the name returned by this one.
    static char s_name[64];
    snprintf(s_name, sizeof(s_name), "KitAfx:%x:%p:%p:%p", nClassStyle, (void*)hCursor, (void*)hbrBackground,
             (void*)hIcon);
    WNDCLASSA wc;
    if (!::GetClassInfoA(::GetModuleHandleA(NULL), s_name, &wc)) {
        memset(&wc, 0, sizeof(wc));
        wc.style = nClassStyle;
        // Stands in until CreateEx swaps in AfxWndProc through the hook.
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = ::GetModuleHandleA(NULL);
        wc.hCursor = hCursor;
        wc.hbrBackground = hbrBackground;
        wc.hIcon = hIcon;
        wc.lpszClassName = s_name;
        if (!::RegisterClassA(&wc)) return NULL;
    }
    return s_name;
}

// ---------------------------------------------------------------- controls
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message != WM_DRAWITEM) return FALSE;
    DrawItem((LPDRAWITEMSTRUCT)lParam);
    *pResult = TRUE;
    return TRUE;
}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_DRAWITEM) {
        DrawItem((LPDRAWITEMSTRUCT)lParam);
    } else if (message == WM_MEASUREITEM) {
        MeasureItem((LPMEASUREITEMSTRUCT)lParam);
    } else {
        return FALSE;
    }
    *pResult = TRUE;
    return TRUE;
}

BOOL CToolTipCtrl::Create(CWnd* pParent, DWORD dwStyle) {
    return CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASSA, NULL, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP | dwStyle,
                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, pParent->m_hWnd, NULL);
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, const char* pszText, LPCRECT prc, UINT_PTR nID) {
    TOOLINFOA ti;
    memset(&ti, 0, sizeof(ti));
    // The V1 size is accepted by old and new common controls alike. uFlags stays 0, so uId is a
    // plain id and the tool depends on RelayEvent for its mouse messages.
    ti.cbSize = TTTOOLINFOA_V1_SIZE;
    ti.hwnd = pWnd->m_hWnd;
    ti.uId = nID;
    if (prc) ti.rect = *prc;
    ti.lpszText = (LPSTR)(pszText ? pszText : "");
    return (BOOL)SendMessage(TTM_ADDTOOLA, 0, (LPARAM)&ti);
}

void CToolTipCtrl::UpdateTipText(const char* pszText, CWnd* pWnd, UINT_PTR nID) {
    TOOLINFOA ti;
    memset(&ti, 0, sizeof(ti));
    ti.cbSize = TTTOOLINFOA_V1_SIZE;
    ti.hwnd = pWnd->m_hWnd;
    // Window and id together name the tool, so they must match those given to AddTool.
    ti.uId = nID;
    ti.lpszText = (LPSTR)pszText;
    SendMessage(TTM_UPDATETIPTEXTA, 0, (LPARAM)&ti);
}

// ---------------------------------------------------------------- dialogs
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    if (!rControl.m_hWnd) rControl.SubclassDlgItem(nIDC, pDX->m_pDlgWnd);
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Other messages have already passed through WindowProc; FALSE asks for the system's default
    // dialog handling.
    if (message != WM_INITDIALOG) return FALSE;
    CDialog* pDlg = (CDialog*)FromHandlePermanent(hWnd);
    return pDlg ? pDlg->OnInitDialog() : TRUE;
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        LRESULT lResult = 0;
        if (lParam && ReflectChildNotify(message, wParam, lParam, &lResult)) return lResult;
        // A control with id IDOK or IDCANCEL closes the dialog on a click, not on other
        // notification codes; commands without a control handle are accepted whatever their code.
        if (lParam == 0 || HIWORD(wParam) == BN_CLICKED) {
            if (LOWORD(wParam) == IDOK) { OnOK(); return 0; }
            if (LOWORD(wParam) == IDCANCEL) { OnCancel(); return 0; }
        }
        // Skips CWnd::WindowProc, which would offer the command to the child a second time.
        return DefWindowProc(message, wParam, lParam);
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

INT_PTR CDialog::DoModal() {
    m_bModal = TRUE;
    INT_PTR nResult;
    {
        // Stays installed while the dialog runs, but leaves later windows alone once t_pWndInit is
        // cleared.
        CreationHook hook(this);
        nResult = ::DialogBoxParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_nIDTemplate),
                                    m_pParentWnd ? m_pParentWnd->m_hWnd : NULL, DialogProc, 0);
    }
    return nResult;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParent) {
    m_nIDTemplate = nIDTemplate;
    m_pParentWnd = pParent;
    m_bModal = FALSE;
    HWND hWnd;
    {
        CreationHook hook(this);
        // WM_INITDIALOG is sent inside this call, so OnInitDialog has finished when Create
        // returns.
        hWnd = ::CreateDialogParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDTemplate),
                                    pParent ? pParent->m_hWnd : NULL, DialogProc, 0);
    }
    return hWnd != NULL;
}

void CDialog::EndDialog(int nResult) {
    // Ending the modal loop makes DoModal return nResult; a modeless dialog has no caller waiting,
    // so the value is dropped.
    if (m_bModal) ::EndDialog(m_hWnd, nResult);
    else DestroyWindow();
}
