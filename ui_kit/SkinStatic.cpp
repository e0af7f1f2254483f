/*
 * Paints the small skinned controls built on the MFC static, list box and tooltip classes. The
 * statics that draw themselves answer WM_PAINT in WindowProc without calling the base class, and
 * the text label and the dial also swallow WM_ERASEBKGND, since they compose background and
 * content together in an off-screen DC. The transparent label and the list box background work
 * through reflected colour messages instead, handing back a brush the object owns. Loading a
 * bitmap and sizing to it are separate steps: SizeToBitmap needs both the bitmap and the window to
 * exist, so it comes after loading and creation.
 */
#include "SkinStatic.h"
#include "SkinGeometry.h"

namespace {
// Height 0 asks GDI for its default height. The font must not hold a handle yet, which is why the
// callers are constructors.
void CreateArialFont(CFont& font) {
    font.CreateFont(0, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, FF_SWISS, "Arial");
}
}  // namespace

// ---------------------------------------------------------------- CTextLabel
CTextLabel::CTextLabel()
    : m_crBackground(::GetSysColor(COLOR_BTNFACE)), m_crText(::GetSysColor(COLOR_WINDOWTEXT)), m_bUseBitmap(FALSE),
      m_nFormat(DT_CENTER | DT_VCENTER | DT_SINGLELINE) {
    CreateArialFont(m_font);
}

// A failed load leaves m_bUseBitmap as it was. WM_PAINT also checks the bitmap handle and falls
// back to m_crBackground when there is none.
BOOL CTextLabel::SetBackgroundBitmap(UINT nID) {
    BOOL bLoaded = m_bmpBackground.LoadFromResource(nID);
    if (bLoaded) m_bUseBitmap = TRUE;
    return bLoaded;
}

void CTextLabel::SizeToBitmap() {
    if (!m_bmpBackground.m_hObject || !m_hWnd) return;
    CSize s = m_bmpBackground.GetSize();
    SetWindowPos(NULL, 0, 0, s.cx, s.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CTextLabel::SetLogFont(const LOGFONTA& lf) {
    // A CFont that still holds a handle cannot take a new one, so the old font goes first.
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&lf);
    if (m_hWnd) Invalidate();
}

// Text stored before the control had a window wins and is written to the window; otherwise the
// window's own text, such as that of a dialog template, becomes the kept text.
void CTextLabel::PreSubclassWindow() {
    if (!m_strText.IsEmpty()) ::SetWindowTextA(m_hWnd, m_strText);
    else GetWindowText(m_strText);
}

LRESULT CTextLabel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETTEXT:
        // The base class never sees this message, so m_strText is the one copy to keep right, and
        // the repaint has to be requested here.
        m_strText = (const char*)lParam;
        Invalidate();
        return TRUE;
    // The kept text is the window's text for whoever reads it.
    case WM_GETTEXT:
        if (wParam == 0 || lParam == 0) return 0;
        // wParam counts the terminating zero: a buffer of 4 for "Hello" receives "Hel", and the
        // reply is 3.
        lstrcpynA((char*)lParam, m_strText, (int)wParam);
        return lstrlenA((const char*)lParam);
    case WM_GETTEXTLENGTH:
        return m_strText.GetLength();
    case WM_ENABLE:
        // The static's own handling of enabling and disabling is skipped, so the label looks the
        // same in both states.
        return 0;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_PAINT: {
        CPaintDC dcPaint(this);
        CRect rc;
        GetClientRect(&rc);
        // Declared after dcPaint, so it is destroyed first, while the paint DC still exists.
        CMemoryDC dc(&dcPaint, rc);
        if (m_bUseBitmap && m_bmpBackground.m_hObject) {
            CSize s = m_bmpBackground.GetSize();
            // The bitmap must cover the client area in both directions to be drawn once; a 200x20
            // bitmap on a 150x30 label is tiled because its height falls short.
            if (s.cx >= rc.Width() && s.cy >= rc.Height()) m_bmpBackground.Draw(&dc, rc);
            else m_bmpBackground.TileFill(&dc, &rc);
        } else {
            dc.FillSolidRect(rc, m_crBackground);
        }
        HGDIOBJ hOldFont = dc.SelectObject(&m_font);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(m_crText);
        dc.DrawText(m_strText, -1, &rc, m_nFormat);
        dc.SelectObject(hOldFont);
        return 0;
    }
    }
    return CStatic::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- CBitmapStatic
LRESULT CBitmapStatic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        CPaintDC dc(this);
        if (m_bitmap.m_hObject) {
            CRect rc;
            GetClientRect(&rc);
            DrawBitmapBuffered(&dc, rc, &m_bitmap);
        }
        return 0;
    }
    return CStatic::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- CTransparentLabel
CTransparentLabel::CTransparentLabel() : m_crText(::GetSysColor(COLOR_BTNTEXT)) {
    // With a null brush as the reply to the colour message, nothing is painted behind the text and
    // the parent's background stays visible.
    m_brush.CreateStockObject(NULL_BRUSH);
}

BOOL CTransparentLabel::OnChildNotify(UINT message, WPARAM wParam, LPARAM, LRESULT* pResult) {
    // FALSE leaves the message to the normal handling; TRUE ends it, with the brush in *pResult as
    // the answer.
    if (message != WM_CTLCOLORSTATIC && message != WM_CTLCOLORDLG && message != WM_CTLCOLORBTN) return FALSE;
    HDC hdc = (HDC)wParam;
    ::SetBkMode(hdc, TRANSPARENT);
    ::SetTextColor(hdc, m_crText);
    *pResult = (LRESULT)m_brush.m_hObject;
    return TRUE;
}

// ---------------------------------------------------------------- CRoundIndicator
CRoundIndicator::CRoundIndicator()
    : m_crBackground(RGB(150, 100, 100)), m_crPie(RGB(255, 255, 255)), m_nMin(0), m_nMax(100), m_nValue(0),
      m_bEllipseClip(TRUE) {}

// Clamps to the range, 0 to 100 as constructed, and returns the previous value. It only stores the
// number, which the next paint picks up.
int CRoundIndicator::SetPos(int nValue) {
    int nOld = m_nValue;
    m_nValue = SkinGeometry::ClampPos(nValue, m_nMin, m_nMax);
    return nOld;
}

void CRoundIndicator::SetColors(COLORREF crBackground, COLORREF crPie) {
    m_crBackground = crBackground;
    m_crPie = crPie;
}

// An id of 0 keeps the present bitmap. Each load stands before "&& bOk", so a failed background
// does not stop the pie bitmap from being tried.
BOOL CRoundIndicator::SetBitmaps(UINT nBackgroundID, UINT nPieID) {
    BOOL bOk = TRUE;
    if (nBackgroundID) {
        m_bmpBackground.DeleteObject();
        bOk = m_bmpBackground.LoadBitmap(nBackgroundID) && bOk;
    }
    if (nPieID) {
        m_bmpPie.DeleteObject();
        bOk = m_bmpPie.LoadBitmap(nPieID) && bOk;
    }
    return bOk;
}

void CRoundIndicator::SizeToBitmap() {
    if (!m_bmpBackground.m_hObject || !m_hWnd) return;
    BITMAP bm;
    m_bmpBackground.GetBitmap(&bm);
    SetWindowPos(NULL, 0, 0, bm.bmWidth, bm.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Runs on every WM_SIZE. Two regions are needed: m_rgnEllipse stays with this object for clipping
// in OnPaint, while the one given to SetWindowRgn belongs to the system and must not be deleted or
// reused here.
void CRoundIndicator::RebuildShape() {
    CRect rc;
    GetClientRect(&rc);
    m_rgnEllipse.DeleteObject();
    m_rgnEllipse.CreateEllipticRgnIndirect(&rc);
    HRGN hWindowRgn = ::CreateRectRgnIndirect(&rc);
    ::CombineRgn(hWindowRgn, hWindowRgn, m_rgnEllipse, RGN_AND);
    SetWindowRgn(hWindowRgn, TRUE);   // the window owns it now
}

void CRoundIndicator::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap buffer;
    buffer.CreateCompatibleBitmap(&dc, rc.Width(), rc.Height());
    HGDIOBJ hOldBitmap = mem.SelectObject(&buffer);

    CBrush brBack;
    // A pattern brush repeats the bitmap, so one smaller than the control is tiled.
    if (m_bmpBackground.m_hObject) brBack.CreatePatternBrush(&m_bmpBackground);
    else brBack.CreateSolidBrush(m_crBackground);
    mem.FillRect(&rc, &brBack);

    // Both ends of the range bypass Pie: the minimum draws no pie and the maximum fills the whole
    // rectangle, so PieEndPoint only serves values strictly between them.
    if (m_nValue != m_nMin) {
        CBrush brPie;
        if (m_bmpPie.m_hObject) brPie.CreatePatternBrush(&m_bmpPie);
        else brPie.CreateSolidBrush(m_crPie);
        if (m_nValue == m_nMax) {
            mem.FillRect(&rc, &brPie);
        } else {
            int cx = (rc.left + rc.right) / 2;
            // The start point only sets a direction, so it may lie outside the rectangle. For a
            // 60x100 client r is 50 and cx is 30, which puts the start at (80, 50), due right of
            // the centre.
            int r = (rc.Width() > rc.Height() ? rc.Width() : rc.Height()) / 2;
            POINT end = SkinGeometry::PieEndPoint(rc, m_nValue, m_nMin, m_nMax);
            CPen pen;
            // The null pen keeps an outline from being drawn around the slice.
            pen.CreatePen(PS_NULL, 0, 0);
            HGDIOBJ hOldPen = mem.SelectObject(&pen);
            HGDIOBJ hOldBrush = mem.SelectObject(&brPie);
            ::SetArcDirection(mem, AD_COUNTERCLOCKWISE);
            ::Pie(mem, rc.left, rc.top, rc.right, rc.bottom, cx + r, rc.Height() / 2, end.x, end.y);
            // The brush and the pen are destroyed at the end of this block and must not still be
            // selected into the DC then.
            mem.SelectObject(hOldBrush);
            mem.SelectObject(hOldPen);
        }
    }
    if (m_bEllipseClip) {
        // Covers a paint that comes before any WM_SIZE has built the region.
        if (!m_rgnEllipse.m_hObject) m_rgnEllipse.CreateEllipticRgnIndirect(&rc);
        ::SelectClipRgn(dc, m_rgnEllipse);
    }
    dc.BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
    mem.SelectObject(hOldBitmap);
}

LRESULT CRoundIndicator::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE: {
        LRESULT lResult = CStatic::WindowProc(message, wParam, lParam);
        RebuildShape();
        return lResult;
    }
    case WM_ENABLE:
        return 0;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_PAINT:
        OnPaint();
        return 0;
    }
    return CStatic::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- CSkinListBox
CSkinListBox::CSkinListBox()
    : m_crFrame(RGB(255, 255, 255)), m_crText(RGB(0, 255, 0)), m_crSelection(RGB(0, 100, 100)),
      m_crSelectedText(::GetSysColor(COLOR_HIGHLIGHTTEXT)), m_nFormat(DT_CENTER | DT_VCENTER | DT_SINGLELINE),
      m_nMinItemHeight(40), m_crBackground(RGB(100, 100, 100)), m_hMeasuredWnd(NULL), m_nLineHeight(0) {
    m_brBackground.CreateSolidBrush(m_crBackground);
    CreateArialFont(m_font);
}

// Colour and brush change together: DrawItem fills items with the colour, and OnChildNotify hands
// out the brush for the list's background.
void CSkinListBox::SetBkColor(COLORREF cr) {
    m_crBackground = cr;
    m_brBackground.DeleteObject();
    m_brBackground.CreateSolidBrush(cr);
    if (m_hWnd) Invalidate();
}

void CSkinListBox::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    // An empty list box can ask for its focus to be drawn with item -1, which has no data.
    if ((int)lpDIS->itemID < 0) return;
    CDC dc;
    dc.Attach(lpDIS->hDC);
    CRect rc(lpDIS->rcItem);
    BOOL bSelected = (lpDIS->itemState & ODS_SELECTED) != 0;
    BOOL bFocused = (lpDIS->itemState & ODS_FOCUS) != 0;
    dc.FillSolidRect(rc, bSelected ? m_crSelection : m_crBackground);
    COLORREF crOld = dc.SetTextColor(bSelected ? m_crSelectedText : m_crText);
    int nOldMode = dc.SetBkMode(TRANSPARENT);
    HGDIOBJ hOldFont = dc.SelectObject(&m_font);
    const char* pszText = (const char*)lpDIS->itemData;
    // The item data is used directly as a string pointer, so the text must outlive the item. Null
    // and values up to 0xFFFF are taken as plain numbers, and such an item gets its background and
    // frame but no text.
    if (pszText && (ULONG_PTR)pszText > 0xFFFF) dc.DrawText(pszText, -1, &rc, m_nFormat);
    CBrush brFrame(bSelected || bFocused ? m_crBackground : m_crFrame);
    ::FrameRect(dc, &rc, brFrame);
    dc.SelectObject(hOldFont);
    dc.SetBkMode(nOldMode);
    dc.SetTextColor(crOld);
    // The DC belongs to the list box. Without Detach the CDC destructor would delete it.
    dc.Detach();
}

// Adds 2 pixels to the line height and applies the minimum: with the initial minimum of 40, a line
// of 16 gives 18 and so 40, while a line of 50 gives 52. Empty text is measured each time and
// never stored, so it cannot spoil the cached height.
void CSkinListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMIS) {
    const char* pszText = (const char*)lpMIS->itemData;
    int nHeight = 0;
    if (pszText && (ULONG_PTR)pszText > 0xFFFF) {
        // A single line is as high as the DC's font, whatever its text.
        if (*pszText && m_hMeasuredWnd == m_hWnd) {
            nHeight = m_nLineHeight;
        } else {
            HDC hdc = ::GetDC(m_hWnd);
            RECT rc = {0, 0, 1000, 0};
            nHeight = ::DrawTextA(hdc, pszText, -1, &rc, DT_CALCRECT | DT_SINGLELINE);
            ::ReleaseDC(m_hWnd, hdc);
            if (*pszText) {
                m_hMeasuredWnd = m_hWnd;
                m_nLineHeight = nHeight;
            }
        }
    }
    nHeight += 2;
    lpMIS->itemHeight = nHeight < m_nMinItemHeight ? m_nMinItemHeight : nHeight;
}

BOOL CSkinListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_CTLCOLORLISTBOX) {
        *pResult = (LRESULT)m_brBackground.m_hObject;
        return TRUE;
    }
    return CListBox::OnChildNotify(message, wParam, lParam, pResult);
}

// A list box of fixed item height asks for it once, when it is made (before
// this object knows its window): every item being one line, each one added
// gets the height MeasureItem gives a line of text, so the list looks as one
// of variable height does (Wine's variable-height list box sums the heights
// of the items before each one it adds: a list of 100,000 took many seconds).
void CSkinListBox::KeepFixedItemHeight() {
    MEASUREITEMSTRUCT mis = {};
    mis.CtlType = ODT_LISTBOX;
    // Any non-empty text will do, because one line's height is wanted and only non-empty text
    // fills the cache.
    mis.itemData = (ULONG_PTR) "0";
    MeasureItem(&mis);
    if ((UINT)::SendMessageA(m_hWnd, LB_GETITEMHEIGHT, 0, 0) != mis.itemHeight)
        ::SendMessageA(m_hWnd, LB_SETITEMHEIGHT, 0, mis.itemHeight);
}

LRESULT CSkinListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if ((message == LB_ADDSTRING || message == LB_INSERTSTRING) && (GetStyle() & LBS_OWNERDRAWFIXED))
        KeepFixedItemHeight();
    if (message == WM_MOUSEWHEEL) {
        // The cast to short keeps the sign. One notch of 120 moves one item: from top item 10,
        // +120 gives 9 and -240 gives 12. A delta below 120 divides to 0 and does not scroll.
        int nDelta = (short)HIWORD(wParam);
        int nTop = GetTopIndex() - nDelta / WHEEL_DELTA;
        SetTopIndex(nTop < 0 ? 0 : nTop);
        return 0;
    }
    return CListBox::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- CSkinToolTip
BOOL CSkinToolTip::AddTool(UINT nControlID, UINT nStringID) {
    CString str;
    str.LoadString(nStringID);
    return AddTool(nControlID, str);
}

// The control is a child of the window the tooltip was created for (kept as
// its owner object): the popup's owner in the system is that window's
// top-level window, which holds none of the bar's controls.
BOOL CSkinToolTip::AddTool(UINT nControlID, const char* pszText) {
    CWnd* pOwner = GetOwner();
    HWND hOwner = pOwner != NULL ? pOwner->GetSafeHwnd() : NULL;
    if (!hOwner) hOwner = ::GetWindow(m_hWnd, GW_OWNER);
    TOOLINFOA ti;
    memset(&ti, 0, sizeof(ti));
    ti.cbSize = TTTOOLINFOA_V1_SIZE;
    // uId holds the control's window handle rather than a number, and the tooltip subclasses that
    // control to see its mouse messages, so nobody has to relay them.
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = hOwner;
    ti.uId = (UINT_PTR)::GetDlgItem(hOwner, nControlID);
    ti.lpszText = (LPSTR)pszText;
    return (BOOL)SendMessage(TTM_ADDTOOLA, 0, (LPARAM)&ti);
}
