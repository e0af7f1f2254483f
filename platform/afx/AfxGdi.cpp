// GDI wrappers and the per-thread temporary wrapper maps.
#include "AfxImpl.h"

#include <unordered_map>

// Manages Windows drawing handles through C++ wrappers and keeps, for each thread, maps from
// handles to temporary wrappers. FromHandle stores the handle in a thread-local variable and calls
// CTempObjects::Lookup, which returns the wrapper already in the map or runs a factory that reads
// that variable. Temporary wrappers are detached before they are deleted, so the handle survives
// them, whereas an ordinary GDI or DC wrapper frees its handle on destruction. The paint, client
// and window DC classes give their handle back with the matching call and empty the wrapper before
// the CDC destructor runs.
IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

// ------------------------------------------------------------ temporaries

namespace {
struct TempEntry {
    CObject* pObject;
    // Clears the wrapper's handle, so that deleting the wrapper does not free a handle it does not
    // own.
    CTempObjects::PFN_DETACH pfnDetach;
};
struct TempMaps {
    std::unordered_map<HANDLE, TempEntry> maps[CTempObjects::kindCount];
    ~TempMaps() { Clear(); }
    void Clear() {
        for (auto& map : maps) {
            for (auto& kv : map) {
                // Detaching first also keeps the GDI and DC destructors from calling Forget, which
                // would erase from the map being walked.
                kv.second.pfnDetach(kv.second.pObject);
                delete kv.second.pObject;
            }
            map.clear();
        }
    }
};
thread_local TempMaps* t_pTemps = NULL;

TempMaps& Temps() {
    if (t_pTemps == NULL) t_pTemps = new TempMaps;  // emptied by AfxDeleteTempMaps (idle time, thread end)
    return *t_pTemps;
}
}  // namespace

CObject* CTempObjects::Lookup(int nKind, HANDLE h, PFN_NEW pfnNew, PFN_DETACH pfnDetach) {
    if (h == NULL) return NULL;
    auto& map = Temps().maps[nKind];
    auto it = map.find(h);
    // A hit returns the same wrapper again, so repeated calls for one handle give equal pointers
    // until the entry is removed.
    if (it != map.end()) return it->second.pObject;
    CObject* p = pfnNew();
    map[h] = TempEntry{p, pfnDetach};
    return p;
}

void CTempObjects::Forget(int nKind, HANDLE h) {
    if (t_pTemps == NULL || h == NULL) return;
    auto& map = t_pTemps->maps[nKind];
    auto it = map.find(h);
    if (it != map.end()) {
        it->second.pfnDetach(it->second.pObject);
        delete it->second.pObject;
        map.erase(it);
    }
}

void CTempObjects::DeleteAll() {
    if (t_pTemps != NULL) t_pTemps->Clear();
}

// Pointers obtained from FromHandle on this thread are dangling after this call and must not be
// kept across it.
void AfxDeleteTempMaps() {
    CTempObjects::DeleteAll();
    AfxPruneTempWindows();
}

// ----------------------------------------------------------------- objects

namespace {
thread_local HGDIOBJ t_hNewGdi = NULL;  // handle being wrapped (set just before pfnNew runs)

CObject* NewGdiWrapper() {
    CGdiObject* p;
    // Asks Windows for the real type, so the cast in a typed FromHandle such as CPen's matches the
    // object built here.
    switch (::GetObjectType(t_hNewGdi)) {
    case OBJ_PEN:
    case OBJ_EXTPEN: p = new CPen; break;
    case OBJ_BRUSH: p = new CBrush; break;
    case OBJ_FONT: p = new CFont; break;
    case OBJ_BITMAP: p = new CBitmap; break;
    case OBJ_PAL: p = new CPalette; break;
    case OBJ_REGION: p = new CRgn; break;
    default: p = new CGdiObject; break;
    }
    p->m_hObject = t_hNewGdi;
    return p;
}
void DetachGdiWrapper(CObject* p) { ((CGdiObject*)p)->m_hObject = NULL; }
}  // namespace

CGdiObject* PASCAL CGdiObject::FromHandle(HGDIOBJ hObject) {
    t_hNewGdi = hObject;
    return (CGdiObject*)CTempObjects::Lookup(CTempObjects::kindGdi, hObject, NewGdiWrapper, DetachGdiWrapper);
}

// Frees the object held before, so a wrapper can be reused; a NULL handle from a failed create
// returns FALSE and leaves the old object in place.
BOOL CGdiObject::Attach(HGDIOBJ hObject) {
    if (hObject == NULL) return FALSE;
    DeleteObject();
    m_hObject = hObject;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ h = m_hObject;
    m_hObject = NULL;
    return h;
}

BOOL CGdiObject::DeleteObject() {
    if (m_hObject == NULL) return FALSE;
    // Kept in a local because Forget deletes this object itself when it is the thread's temporary
    // wrapper for the handle; no member may be touched after that call.
    HGDIOBJ h = Detach();
    CTempObjects::Forget(CTempObjects::kindGdi, h);
    return ::DeleteObject(h);
}

BOOL CGdiObject::CreateStockObject(int nIndex) { return Attach(::GetStockObject(nIndex)); }

CBrush::CBrush(CBitmap* pBitmap) { Attach(::CreatePatternBrush((HBITMAP)pBitmap->GetSafeHandle())); }

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap) { return Attach(::CreatePatternBrush((HBITMAP)pBitmap->GetSafeHandle())); }

BOOL CFont::CreatePointFont(int nPointSize, LPCSTR lpszFaceName, CDC* pDC) {
    LOGFONTA lf = {};
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(lf.lfFaceName, lpszFaceName ? lpszFaceName : "", LF_FACESIZE);
    HDC hDC = pDC ? pDC->m_hDC : ::GetDC(NULL);
    // The divisor 720 is 72 points per inch times ten: at 96 dpi a size of 90 (9 points) gives 96
    // * 90 / 720 = 12 pixels.
    POINT pt = {0, ::MulDiv(::GetDeviceCaps(hDC, LOGPIXELSY), nPointSize, 720)};
    POINT ptOrg = {0, 0};
    ::DPtoLP(hDC, &pt, 1);
    ::DPtoLP(hDC, &ptOrg, 1);
    // Subtracting the converted origin removes any origin offset of the DC, and the minus sign
    // asks for character height, not cell height.
    lf.lfHeight = -abs(pt.y - ptOrg.y);
    if (pDC == NULL) ::ReleaseDC(NULL, hDC);
    return CreateFontIndirect(&lf);
}

BOOL CBitmap::LoadBitmap(LPCSTR lpszResourceName) {
    HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, (LPCSTR)RT_BITMAP);
    return Attach(::LoadBitmapA(hInst, lpszResourceName));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
    return Attach(::CreateCompatibleBitmap(pDC->GetSafeHdc(), nWidth, nHeight));
}

CSize CBitmap::GetBitmapDimension() const {
    // Receives the size set by SetBitmapDimensionEx, not the width and height in pixels; it stays
    // 0, 0 if none was set.
    SIZE s = {0, 0};
    ::GetBitmapDimensionEx((HBITMAP)m_hObject, &s);
    return s;
}

BOOL CPalette::CreateHalftonePalette(CDC* pDC) { return Attach(::CreateHalftonePalette(pDC->GetSafeHdc())); }

BOOL CRgn::CreateFromPath(CDC* pDC) { return Attach(::PathToRegion(pDC->GetSafeHdc())); }

// ----------------------------------------------------------------------- DC

namespace {
thread_local HDC t_hNewDC = NULL;
CObject* NewDCWrapper() {
    CDC* p = new CDC;
    p->m_hDC = p->m_hAttribDC = t_hNewDC;
    return p;
}
void DetachDCWrapper(CObject* p) { ((CDC*)p)->m_hDC = ((CDC*)p)->m_hAttribDC = NULL; }
}  // namespace

CDC* PASCAL CDC::FromHandle(HDC hDC) {
    t_hNewDC = hDC;
    return (CDC*)CTempObjects::Lookup(CTempObjects::kindDC, hDC, NewDCWrapper, DetachDCWrapper);
}

// By now a derived class must have detached a DC that came from BeginPaint or GetDC, since those
// are not freed with DeleteDC.
CDC::~CDC() {
    if (m_hDC != NULL) DeleteDC();
}

BOOL CDC::Attach(HDC hDC) {
    // Unlike CGdiObject::Attach, refuses when a handle is already held; the caller must Detach or
    // DeleteDC first.
    if (hDC == NULL || m_hDC != NULL) return FALSE;
    m_hDC = m_hAttribDC = hDC;
    return TRUE;
}

HDC CDC::Detach() {
    HDC h = m_hDC;
    m_hDC = m_hAttribDC = NULL;
    return h;
}

BOOL CDC::DeleteDC() {
    if (m_hDC == NULL) return FALSE;
    HDC h = Detach();
    CTempObjects::Forget(CTempObjects::kindDC, h);
    return ::DeleteDC(h);
}

CWnd* CDC::GetWindow() const { return CWnd::FromHandle(::WindowFromDC(m_hDC)); }

void CDC::HIMETRICtoDP(LPSIZE lpSize) const {
    int nMapMode = GetMapMode();
    // True for the fixed-scale modes MM_LOMETRIC to MM_TWIPS; there Windows does the conversion
    // while MM_HIMETRIC is set for a moment.
    if (nMapMode < MM_ISOTROPIC && nMapMode != MM_TEXT) {
        ::SetMapMode(m_hDC, MM_HIMETRIC);
        ::LPtoDP(m_hDC, (LPPOINT)lpSize, 1);
        ::SetMapMode(m_hDC, nMapMode);
        // The y axis points up in MM_HIMETRIC, so a positive height comes out negative.
        if (lpSize->cy < 0) lpSize->cy = -lpSize->cy;
    } else {
        int cxPerInch = GetDeviceCaps(LOGPIXELSX), cyPerInch = GetDeviceCaps(LOGPIXELSY);
        // An inch is 2540 HIMETRIC units: at 96 dpi, 1270 becomes 1270 * 96 / 2540 = 48 pixels.
        lpSize->cx = ::MulDiv(lpSize->cx, cxPerInch, 2540);
        lpSize->cy = ::MulDiv(lpSize->cy, cyPerInch, 2540);
    }
}

void CDC::DPtoHIMETRIC(LPSIZE lpSize) const {
    int cxPerInch = GetDeviceCaps(LOGPIXELSX), cyPerInch = GetDeviceCaps(LOGPIXELSY);
    if (cxPerInch > 0 && cyPerInch > 0) {
        lpSize->cx = ::MulDiv(lpSize->cx, 2540, cxPerInch);
        lpSize->cy = ::MulDiv(lpSize->cy, 2540, cyPerInch);
    }
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
    COLORREF old = ::SetBkColor(m_hDC, clr);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, lpRect, NULL, 0, NULL);
    ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
    RECT rc = {x, y, x + cx, y + cy};
    FillSolidRect(&rc, clr);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight) {
    Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, clrTopLeft, clrBottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight) {
    // The - 1 here and in the next line leaves the top-right and bottom-left corners to the second
    // colour.
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    // Negative sizes run backwards from the far edge: with x = 0 and cx = 10 the rectangle goes
    // from 10 to 9, which is column 9.
    FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
    FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}

BOOL CDC::TransparentBlt(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                         int nSrcWidth, int nSrcHeight, UINT clrTransparent) {
    return ::TransparentBlt(m_hDC, xDest, yDest, nDestWidth, nDestHeight, pSrcDC->GetSafeHdc(), xSrc, ySrc, nSrcWidth,
                            nSrcHeight, clrTransparent);
}

CSize CDC::GetTextExtent(LPCSTR lpszString, int nCount) const {
    SIZE s = {0, 0};
    ::GetTextExtentPoint32A(m_hAttribDC, lpszString, nCount, &s);
    return s;
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd()) { Attach(::BeginPaint(m_hWnd, &m_ps)); }

CPaintDC::~CPaintDC() {
    ::EndPaint(m_hWnd, &m_ps);
    // Empties the wrapper so that ~CDC does not call DeleteDC on a DC that EndPaint has already
    // taken back.
    Detach();
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd()) { Attach(::GetDC(m_hWnd)); }

CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd()) { Attach(::GetWindowDC(m_hWnd)); }

CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }

// -------------------------------------------------------------------- menu

IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {
thread_local HMENU t_hNewMenu = NULL;
CObject* NewMenuWrapper() {
    CMenu* p = new CMenu;
    p->m_hMenu = t_hNewMenu;
    return p;
}
void DetachMenuWrapper(CObject* p) { ((CMenu*)p)->m_hMenu = NULL; }
}  // namespace

CMenu* PASCAL CMenu::FromHandle(HMENU hMenu) {
    t_hNewMenu = hMenu;
    return (CMenu*)CTempObjects::Lookup(CTempObjects::kindMenu, hMenu, NewMenuWrapper, DetachMenuWrapper);
}

BOOL CMenu::Attach(HMENU hMenu) {
    // A wrapper that holds a menu turns a second one down, so LoadMenu has to be called on an
    // empty wrapper.
    if (hMenu == NULL || m_hMenu != NULL) return FALSE;
    m_hMenu = hMenu;
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU h = m_hMenu;
    m_hMenu = NULL;
    return h;
}

BOOL CMenu::LoadMenu(LPCSTR lpszResourceName) {
    HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, (LPCSTR)RT_MENU);
    return Attach(::LoadMenuA(hInst, lpszResourceName));
}

BOOL CMenu::DestroyMenu() {
    if (m_hMenu == NULL) return FALSE;
    HMENU h = Detach();
    CTempObjects::Forget(CTempObjects::kindMenu, h);
    return ::DestroyMenu(h);
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
    // The first call, with no buffer, returns the length: 4 for "Open", so 5 bytes are requested
    // below to fit the terminating NUL.
    int n = ::GetMenuStringA(m_hMenu, nIDItem, NULL, 0, nFlags);
    if (n <= 0) {
        rString.Empty();
        return 0;
    }
    LPSTR buf = rString.GetBuffer(n + 1);
    if (buf == NULL) return 0;
    n = ::GetMenuStringA(m_hMenu, nIDItem, buf, n + 1, nFlags);
    rString.ReleaseBuffer(n);
    return n;
}

BOOL CMenu::SetMenuItemBitmaps(UINT nPosition, UINT nFlags, const CBitmap* pBmpUnchecked, const CBitmap* pBmpChecked) {
    // The menu does not take over the bitmaps; the caller must keep them alive while the menu uses
    // them and free them afterwards.
    return ::SetMenuItemBitmaps(m_hMenu, nPosition, nFlags, (HBITMAP)pBmpUnchecked->GetSafeHandle(),
                                (HBITMAP)pBmpChecked->GetSafeHandle());
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
    // With TPM_RETURNCMD in nFlags the result is the chosen command id, or 0, rather than a
    // success flag.
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd->GetSafeHwnd(), lpRect);
}
