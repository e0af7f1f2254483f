// Local stand-in for the parts of the MFC-like framework (platform/afx) that
// the control kit uses, until the framework provides them. Same class and
// member names as the framework's MFC model; messages reach a window object
// through its virtual WindowProc (the kit's controls switch on the message and
// call their OnXxx handlers), notifications from children are reflected
// through OnChildNotify.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <string>

// ---------------------------------------------------------------- values
class CPoint : public POINT {
public:
    CPoint() { x = y = 0; }
    CPoint(int nx, int ny) { x = nx; y = ny; }
    CPoint(POINT pt) { x = pt.x; y = pt.y; }
    // Each half of the LPARAM is cast to short before widening, so coordinates left of or above
    // the origin stay negative: a low word of 0xFFF6 gives x = -10, not 65526.
    explicit CPoint(LPARAM lp) { x = (short)LOWORD(lp); y = (short)HIWORD(lp); }
};

class CSize : public SIZE {
public:
    CSize() { cx = cy = 0; }
    CSize(int w, int h) { cx = w; cy = h; }
    CSize(SIZE s) { cx = s.cx; cy = s.cy; }
};

// Derives from RECT and adds no data, so a CRect can be handed straight to the Win32 calls. The
// rectangle is half-open: right and bottom lie one past the last pixel, which makes Width() simply
// right - left.
class CRect : public RECT {
public:
    CRect() { left = top = right = bottom = 0; }
    CRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    CRect(const RECT& rc) { *(RECT*)this = rc; }
    // Position plus size: point (10, 20) with size 30 x 40 gives left 10, top 20, right 40, bottom
    // 60.
    CRect(POINT pt, SIZE sz) { left = pt.x; top = pt.y; right = pt.x + sz.cx; bottom = pt.y + sz.cy; }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    // Integer division drops the half pixel: a rectangle from 0 to 5 has its centre at 2.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
    // Stricter than IsRectEmpty(), which is also true whenever the width or height is zero or
    // negative: (5, 5, 5, 5) is empty but not null.
    BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // Points on the left and top edges count as inside, points on the right and bottom edges do
    // not, so adjoining rectangles never both claim a point.
    BOOL PtInRect(POINT pt) const { return ::PtInRect(this, pt); }
    void SetRect(int l, int t, int r, int b) { ::SetRect(this, l, t, r, b); }
    void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
    // Takes a separate margin for each side and does not clamp: margins larger than the rectangle
    // leave right below left or bottom below top. Width() and Height() then turn negative.
    void DeflateRect(int l, int t, int r, int b) { left += l; top += t; right -= r; bottom -= b; }
    void InflateRect(int dx, int dy) { ::InflateRect(this, dx, dy); }
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }
};

// Narrow (code page 936) string.
class CString {
public:
    CString() {}
    // A null pointer becomes the empty string, because std::string must not be built from null.
    // Assignment, += and comparison below keep the same rule.
    CString(const char* psz) : m_str(psz ? psz : "") {}
    CString(const std::string& s) : m_str(s) {}
    // Counts bytes, not characters: a double-byte character of the code page adds 2.
    int GetLength() const { return (int)m_str.size(); }
    BOOL IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    // The pointer refers to the string's own buffer. It is good only until the string is changed
    // or destroyed, so do not keep one taken from a temporary.
    operator const char*() const { return m_str.c_str(); }
    const char* GetString() const { return m_str.c_str(); }
    CString& operator=(const char* psz) { m_str = psz ? psz : ""; return *this; }
    CString& operator+=(const char* psz) { m_str += psz ? psz : ""; return *this; }
    CString& operator+=(const CString& s) { m_str += s.m_str; return *this; }
    friend CString operator+(const CString& a, const char* b) { CString r(a); r += b; return r; }
    friend CString operator+(const char* a, const CString& b) { CString r(a); r += b; return r; }
    friend CString operator+(const CString& a, const CString& b) { CString r(a); r += b; return r; }
    bool operator==(const char* psz) const { return m_str == (psz ? psz : ""); }
    bool operator!=(const char* psz) const { return !(*this == psz); }
    // A negative count gives the empty string, and a count beyond the end gives the whole string
    // because substr stops there. With "abc", Left(2) is "ab" and Left(9) is "abc". The count is
    // in bytes.
    CString Left(int n) const { return CString(m_str.substr(0, n < 0 ? 0 : n)); }
    int Find(const char* psz, int nStart = 0) const;
    // Variable arguments get no implicit conversion, so pass GetString() for a %s argument rather
    // than the CString object itself.
    void Format(const char* pszFormat, ...);
    BOOL LoadString(UINT nID);
    const std::string& str() const { return m_str; }
private:
    std::string m_str;
};

HINSTANCE AfxGetResourceHandle();
HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType);

// ---------------------------------------------------------------- GDI
class CGdiObject {
public:
    CGdiObject() : m_hObject(NULL) {}
    // The wrapper owns its handle and releases it here. An object still selected into a device
    // context must be selected out first, since GDI does not delete a selected pen, brush, font or
    // bitmap properly.
    virtual ~CGdiObject() { DeleteObject(); }
    // Takes ownership of the handle. The wrapper should be empty beforehand, as the old value is
    // simply overwritten; call DeleteObject() or Detach() first when reusing one. The CreateXxx
    // methods in the derived classes that end in Attach follow the same rule.
    BOOL Attach(HGDIOBJ h) { m_hObject = h; return h != NULL; }
    // Hands the handle to the caller, who must now delete it; the destructor finds NULL.
    HGDIOBJ Detach() { HGDIOBJ h = m_hObject; m_hObject = NULL; return h; }
    BOOL DeleteObject();
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    HGDIOBJ m_hObject;
private:
    // Copying is declared private because two wrappers with one handle would both delete it.
    CGdiObject(const CGdiObject&);
    CGdiObject& operator=(const CGdiObject&);
};

class CBitmap : public CGdiObject {
public:
    operator HBITMAP() const { return (HBITMAP)m_hObject; }
    BOOL LoadBitmap(UINT nID);
    BOOL CreateCompatibleBitmap(class CDC* pDC, int cx, int cy);
    BOOL CreateBitmap(int cx, int cy, UINT nPlanes, UINT nBits, const void* pBits);
    // Fills in the BITMAP record and returns the number of bytes stored, or 0 on failure, in which
    // case the record must not be used.
    int GetBitmap(BITMAP* pbm) const { return ::GetObjectA(m_hObject, sizeof(BITMAP), pbm); }
};

class CBrush : public CGdiObject {
public:
    CBrush() {}
    explicit CBrush(COLORREF cr) { CreateSolidBrush(cr); }
    operator HBRUSH() const { return (HBRUSH)m_hObject; }
    BOOL CreateSolidBrush(COLORREF cr) { return Attach(::CreateSolidBrush(cr)); }
    BOOL CreatePatternBrush(CBitmap* pBitmap) { return Attach(::CreatePatternBrush(*pBitmap)); }
    // Stock objects belong to the system. The flag set here makes the destructor forget the handle
    // rather than delete it.
    BOOL CreateStockObject(int n) { m_hObject = ::GetStockObject(n); m_bStock = TRUE; return m_hObject != NULL; }
    // Runs before the base destructor, so clearing the handle here is what keeps a stock brush
    // from reaching DeleteObject().
    ~CBrush() { if (m_bStock) m_hObject = NULL; }
private:
    BOOL m_bStock = FALSE;
};

class CPen : public CGdiObject {
public:
    operator HPEN() const { return (HPEN)m_hObject; }
    BOOL CreatePen(int nStyle, int nWidth, COLORREF cr) { return Attach(::CreatePen(nStyle, nWidth, cr)); }
};

class CFont : public CGdiObject {
public:
    operator HFONT() const { return (HFONT)m_hObject; }
    BOOL CreateFontIndirect(const LOGFONTA* plf) { return Attach(::CreateFontIndirectA(plf)); }
    BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                    BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                    BYTE nQuality, BYTE nPitchAndFamily, LPCSTR lpszFacename) {
        return Attach(::CreateFontA(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline,
                                    cStrikeOut, nCharSet, nOutPrecision, nClipPrecision, nQuality,
                                    nPitchAndFamily, lpszFacename));
    }
    int GetLogFont(LOGFONTA* plf) const { return ::GetObjectA(m_hObject, sizeof(LOGFONTA), plf); }
};

class CRgn : public CGdiObject {
public:
    operator HRGN() const { return (HRGN)m_hObject; }
    BOOL CreateEllipticRgnIndirect(LPCRECT prc) { return Attach(::CreateEllipticRgnIndirect(prc)); }
    BOOL CreateRectRgnIndirect(LPCRECT prc) { return Attach(::CreateRectRgnIndirect(prc)); }
    BOOL CreateRectRgn(int l, int t, int r, int b) { return Attach(::CreateRectRgn(l, t, r, b)); }
    // Writes the result into the region this object already holds, so create one first, for
    // example an empty CreateRectRgn(0, 0, 0, 0). The result is the region type, or ERROR on
    // failure.
    int CombineRgn(CRgn* p1, CRgn* p2, int nMode) { return ::CombineRgn(*this, *p1, *p2, nMode); }
};

class CDC {
public:
    CDC() : m_hDC(NULL), m_bOwn(FALSE) {}
    // Only a context made by CreateCompatibleDC() is deleted here. One taken over with Attach()
    // stays the responsibility of whoever obtained it.
    virtual ~CDC() { if (m_bOwn && m_hDC) ::DeleteDC(m_hDC); }
    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return m_hDC; }
    // A null pDC gives a memory context compatible with the screen. A new memory context holds a 1
    // x 1 monochrome bitmap, so select a bitmap into it before drawing.
    BOOL CreateCompatibleDC(CDC* pDC) { m_hDC = ::CreateCompatibleDC(pDC ? pDC->m_hDC : NULL); m_bOwn = TRUE; return m_hDC != NULL; }
    BOOL DeleteDC() { BOOL b = m_hDC ? ::DeleteDC(m_hDC) : FALSE; m_hDC = NULL; m_bOwn = FALSE; return b; }
    BOOL Attach(HDC h) { m_hDC = h; m_bOwn = FALSE; return h != NULL; }
    HDC Detach() { HDC h = m_hDC; m_hDC = NULL; return h; }
    // Returns the object selected before. Keep it and select it back before the new object is
    // destroyed or the memory context deleted.
    HGDIOBJ SelectObject(CGdiObject* p) { return ::SelectObject(m_hDC, p->m_hObject); }
    HGDIOBJ SelectObject(HGDIOBJ h) { return ::SelectObject(m_hDC, h); }
    BOOL BitBlt(int x, int y, int cx, int cy, CDC* pSrc, int xs, int ys, DWORD rop) {
        return ::BitBlt(m_hDC, x, y, cx, cy, pSrc ? pSrc->m_hDC : NULL, xs, ys, rop);
    }
    void FillRect(LPCRECT prc, CBrush* pBrush) { ::FillRect(m_hDC, prc, *pBrush); }
    void FillSolidRect(LPCRECT prc, COLORREF cr);
    COLORREF SetTextColor(COLORREF cr) { return ::SetTextColor(m_hDC, cr); }
    COLORREF SetBkColor(COLORREF cr) { return ::SetBkColor(m_hDC, cr); }
    int SetBkMode(int n) { return ::SetBkMode(m_hDC, n); }
    int DrawText(const char* psz, int n, LPRECT prc, UINT fmt) { return ::DrawTextA(m_hDC, psz, n, prc, fmt); }
    // The length n is in bytes. The size starts at zero, so a failed measurement yields 0 x 0
    // rather than stray values.
    CSize GetTextExtent(const char* psz, int n) const { SIZE s = {0, 0}; ::GetTextExtentPoint32A(m_hDC, psz, n, &s); return CSize(s); }
    int GetDeviceCaps(int n) const { return ::GetDeviceCaps(m_hDC, n); }
    HDC m_hDC;
protected:
    BOOL m_bOwn;
};

// Declared ahead of its definition because the two context classes below take a CWnd pointer.
class CWnd;
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC();
    PAINTSTRUCT m_ps;
private:
    HWND m_hWnd;
};

class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC();
private:
    HWND m_hWnd;
};

// ---------------------------------------------------------------- windows
class CWnd {
public:
    // The object starts without a window. Most thin wrappers below pass m_hWnd on unchecked, so a
    // window must be created or subclassed before they are of use.
    CWnd() : m_hWnd(NULL), m_pfnSuper(NULL) {}
    virtual ~CWnd();
    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }

    // Window objects by handle: the object that owns the handle, or none.
    static CWnd* FromHandlePermanent(HWND hWnd);

    BOOL SubclassWindow(HWND hWnd);
    // The parent's window must already exist. If it has no control with this id, GetDlgItem yields
    // NULL and that is what SubclassWindow() receives.
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent) { return SubclassWindow(::GetDlgItem(pParent->m_hWnd, nID)); }
    HWND UnsubclassWindow();
    BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                  int x, int y, int cx, int cy, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = NULL);
    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rc, CWnd* pParent, UINT nID);
    BOOL DestroyWindow();

    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void PreSubclassWindow() {}
    virtual BOOL PreTranslateMessage(MSG* pMsg) { return FALSE; }
    // The default answers FALSE and leaves *pResult untouched. An override that handles the
    // notification returns TRUE and stores the result there.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) { return FALSE; }
    virtual void PostNcDestroy() {}

    // Thin forms of the window functions.
    CWnd* GetParent() const;
    // For a child window this is the parent, but for a popup window Win32 returns the owner, and
    // NULL if there is none.
    HWND GetParentHwnd() const { return ::GetParent(m_hWnd); }
    // Returns only after the message has been handled, so pointers to local variables may be
    // passed.
    LRESULT SendMessage(UINT m, WPARAM w = 0, LPARAM l = 0) const { return ::SendMessageA(m_hWnd, m, w, l); }
    // Returns at once, before the message is handled. Anything a parameter points to must
    // therefore outlive the call.
    BOOL PostMessage(UINT m, WPARAM w = 0, LPARAM l = 0) const { return ::PostMessageA(m_hWnd, m, w, l); }
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    CWnd* GetDlgItem(int nID) const;
    // The result is in client coordinates, so left and top are 0; GetWindowRect() below gives
    // screen coordinates instead.
    void GetClientRect(LPRECT prc) const { ::GetClientRect(m_hWnd, prc); }
    void GetWindowRect(LPRECT prc) const { ::GetWindowRect(m_hWnd, prc); }
    void ScreenToClient(LPPOINT ppt) const { ::ScreenToClient(m_hWnd, ppt); }
    void ClientToScreen(LPPOINT ppt) const { ::ClientToScreen(m_hWnd, ppt); }
    // Maps both corners in one call, which also keeps left and right in order for a mirrored
    // window. With the client origin at screen (100, 50), (110, 60, 130, 80) becomes (10, 10, 30,
    // 30).
    void ScreenToClient(LPRECT prc) const { ::MapWindowPoints(NULL, m_hWnd, (LPPOINT)prc, 2); }
    void Invalidate(BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, NULL, bErase); }
    void InvalidateRect(LPCRECT prc, BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, prc, bErase); }
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    BOOL ShowWindow(int n) { return ::ShowWindow(m_hWnd, n); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    // The result is the earlier state, not success: nonzero means that the window was disabled
    // before the call.
    BOOL EnableWindow(BOOL b = TRUE) { return ::EnableWindow(m_hWnd, b); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    BOOL SetWindowPos(HWND hAfter, int x, int y, int cx, int cy, UINT f) { return ::SetWindowPos(m_hWnd, hAfter, x, y, cx, cy, f); }
    void MoveWindow(int x, int y, int cx, int cy, BOOL bRepaint = TRUE) { ::MoveWindow(m_hWnd, x, y, cx, cy, bRepaint); }
    DWORD GetStyle() const { return (DWORD)::GetWindowLongPtrA(m_hWnd, GWL_STYLE); }
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    void SetWindowText(const char* psz) { ::SetWindowTextA(m_hWnd, psz); }
    void GetWindowText(CString& str) const;
    UINT_PTR SetTimer(UINT_PTR nID, UINT nElapse, TIMERPROC pfn) { return ::SetTimer(m_hWnd, nID, nElapse, pfn); }
    BOOL KillTimer(UINT_PTR nID) { return ::KillTimer(m_hWnd, nID); }
    CFont* GetFont() const;
    // Only the handle is sent and the control does not take ownership, so the CFont must live as
    // long as the control uses it.
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE) { SendMessage(WM_SETFONT, (WPARAM)pFont->m_hObject, bRedraw); }
    // Returns a bare handle with no wrapper to release it; pair each call with ReleaseDC().
    HDC GetDC() { return ::GetDC(m_hWnd); }
    int ReleaseDC(HDC hdc) { return ::ReleaseDC(m_hWnd, hdc); }
    // After a successful call the system owns the region. Pass a handle given up with
    // CRgn::Detach(), or the CRgn destructor would delete a region still in use.
    int SetWindowRgn(HRGN h, BOOL bRedraw) { return ::SetWindowRgn(m_hWnd, h, bRedraw); }
    HWND SetCapture() { return ::SetCapture(m_hWnd); }
    HWND SetFocus() { return ::SetFocus(m_hWnd); }

    HWND m_hWnd;
protected:
    static LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
    // Reflects a child's notification to the child's object (OnChildNotify).
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    void Attach(HWND hWnd);
    WNDPROC m_pfnSuper;
    // Lets the hook procedure use the protected members, such as Attach().
    friend LRESULT CALLBACK KitAfxCbtHook(int, WPARAM, LPARAM);
};

// Registers (once) a window class with the given class style, cursor,
// background and icon; returns its name.
LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = NULL, HBRUSH hbrBackground = NULL, HICON hIcon = NULL);

class CStatic : public CWnd {};
class CButton : public CWnd {
public:
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};
class CListBox : public CWnd {
public:
    // Returns the index of the new item, or a negative value (LB_ERR or LB_ERRSPACE) on failure.
    // In a sorted list the index need not be the last one.
    int AddString(const char* psz) { return (int)SendMessage(LB_ADDSTRING, 0, (LPARAM)psz); }
    int GetCount() const { return (int)SendMessage(LB_GETCOUNT); }
    int GetTopIndex() const { return (int)SendMessage(LB_GETTOPINDEX); }
    int SetTopIndex(int n) { return (int)SendMessage(LB_SETTOPINDEX, n); }
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}
    virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};
class CComboBox : public CWnd {};

class CToolTipCtrl : public CWnd {
public:
    BOOL Create(CWnd* pParent, DWORD dwStyle = 0);
    BOOL AddTool(CWnd* pWnd, const char* pszText, LPCRECT prc, UINT_PTR nID);
    void UpdateTipText(const char* pszText, CWnd* pWnd, UINT_PTR nID);
    void Activate(BOOL b) { SendMessage(TTM_ACTIVATE, b); }
    // The tooltip control watches the mouse through the messages passed on here, which it needs
    // when a tool's window does not forward them itself.
    void RelayEvent(LPMSG pMsg) { SendMessage(TTM_RELAYEVENT, 0, (LPARAM)pMsg); }
};

// ---------------------------------------------------------------- dialogs
class CDataExchange {
public:
    CDataExchange(CWnd* pDlg, BOOL bSave) : m_pDlgWnd(pDlg), m_bSaveAndValidate(bSave) {}
    CWnd* m_pDlgWnd;
    // Direction of the transfer: TRUE moves data from the controls to the members, FALSE from the
    // members to the controls.
    BOOL m_bSaveAndValidate;
};
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

class CDialog : public CWnd {
public:
    // Only records the template and the parent; the window comes into being with DoModal() or
    // Create().
    CDialog(UINT nIDTemplate, CWnd* pParent = NULL) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParent) {}
    virtual INT_PTR DoModal();
    BOOL Create(UINT nIDTemplate, CWnd* pParent = NULL);   // modeless
    virtual BOOL OnInitDialog();
    // Virtual so that a dialog can check or save its data first; an override that does not reach
    // EndDialog() keeps the dialog open.
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    virtual void DoDataExchange(CDataExchange*) {}
    // Runs DoDataExchange() with an exchange object on the stack, so an override must not keep the
    // pointer. The result is TRUE whatever the exchange did.
    BOOL UpdateData(BOOL bSave = TRUE) { CDataExchange dx(this, bSave); DoDataExchange(&dx); return TRUE; }
    void EndDialog(int nResult);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
protected:
    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
    BOOL m_bModal = FALSE;
    static INT_PTR CALLBACK DialogProc(HWND, UINT, WPARAM, LPARAM);
};
