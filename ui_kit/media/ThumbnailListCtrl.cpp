#include "ThumbnailListCtrl.h"

#include <new>

#include "Picture.h"

namespace {
const COLORREF c_crMask = RGB(255, 0, 255);
const COLORREF c_crBackground = RGB(104, 104, 110);

// A copy of the bitmap at cx x cy (stretched when its size differs).
HBITMAP SizedCopy(HBITMAP hSource, int cx, int cy) {
    BITMAP bm = {};
    if (!GetObject(hSource, sizeof(bm), &bm)) return NULL;
    HDC hdcScreen = GetDC(NULL);
    HBITMAP hCopy = CreateCompatibleBitmap(hdcScreen, cx, cy);
    HDC hdcFrom = CreateCompatibleDC(hdcScreen), hdcTo = CreateCompatibleDC(hdcScreen);
    HGDIOBJ oldFrom = SelectObject(hdcFrom, hSource), oldTo = SelectObject(hdcTo, hCopy);
    SetStretchBltMode(hdcTo, COLORONCOLOR);
    StretchBlt(hdcTo, 0, 0, cx, cy, hdcFrom, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    SelectObject(hdcFrom, oldFrom);
    SelectObject(hdcTo, oldTo);
    DeleteDC(hdcFrom);
    DeleteDC(hdcTo);
    ReleaseDC(NULL, hdcScreen);
    return hCopy;
}
}  // namespace

CThumbnailListCtrl::CThumbnailListCtrl()
    : m_nThumbWidth(90), m_nThumbHeight(90), m_crSelectedText(RGB(255, 255, 255)), m_crSelectedBack(RGB(0, 0, 0)),
      m_pDragImage(NULL), m_nDragItem(-1) {}

CThumbnailListCtrl::~CThumbnailListCtrl() { delete m_pDragImage; }

CImageList* CThumbnailListCtrl::CreateDragImageFor(int, LPPOINT) {
    if (!m_placeholderImages.GetSafeHandle() || m_placeholderImages.GetImageCount() == 0) return NULL;
    CImageList* pList = new (std::nothrow) CImageList;
    if (pList && !pList->Attach(ImageList_Duplicate(m_placeholderImages.GetSafeHandle()))) {
        delete pList;
        pList = NULL;
    }
    return pList;
}

BOOL CThumbnailListCtrl::OnItemRemoved(int) { return TRUE; }

BOOL CThumbnailListCtrl::ResetItems() { return TRUE; }

BOOL CThumbnailListCtrl::SetPlaceholderBitmap(UINT nID) {
    CSkinBitmap bitmap;
    if (!bitmap.LoadFromResource(nID)) return FALSE;
    if (!m_placeholderImages.GetSafeHandle() &&
        !m_placeholderImages.Create(m_nThumbWidth, m_nThumbHeight, ILC_COLOR24 | ILC_MASK, 1, 1))
        return FALSE;
    // One image of the thumbnail size (the list would cut a larger one into several).
    CBitmap sized;
    sized.Attach(SizedCopy((HBITMAP)bitmap.GetSafeHandle(), m_nThumbWidth, m_nThumbHeight));
    if (m_placeholderImages.GetImageCount() > 0) return m_placeholderImages.Replace(0, &sized, NULL);
    return m_placeholderImages.Add(&sized, c_crMask) == 0;
}

BOOL CThumbnailListCtrl::SetBackgroundBitmap(UINT nID) {
    if (!m_bmpBackground.LoadFromResource(nID)) return FALSE;
    if (m_hWnd) {
        SetBkColor(c_crBackground);
        SetTextBkColor(c_crBackground);
    }
    return TRUE;
}

int CThumbnailListCtrl::GetFirstSelected() const { return GetNextItem(-1, LVNI_SELECTED); }

void CThumbnailListCtrl::DeleteAllItems() {
    CListCtrl::DeleteAllItems();
    ResetItems();
}

void CThumbnailListCtrl::SelectItem(int nItem) {
    SetItemState(nItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EnsureVisible(nItem, FALSE);
}

void CThumbnailListCtrl::EnsureImageLists() {
    if (!m_placeholderImages.GetSafeHandle())
        m_placeholderImages.Create(m_nThumbWidth, m_nThumbHeight, ILC_COLOR24 | ILC_MASK, 1, 1);
    if (m_placeholderImages.GetImageCount() == 0) m_placeholderImages.Add(LoadIconA(NULL, (LPCSTR)IDI_APPLICATION));
    if (!m_itemImages.GetSafeHandle()) m_itemImages.Attach(ImageList_Duplicate(m_placeholderImages.GetSafeHandle()));
    if (m_hWnd && GetImageList(LVSIL_NORMAL)->GetSafeHandle() != m_itemImages.GetSafeHandle())
        SetImageList(&m_itemImages, LVSIL_NORMAL);
}

BOOL CThumbnailListCtrl::MakeThumbnailFromPicture(CBitmap& bitmap, LPCSTR pszPath) const {
    CPicture picture;
    if (!picture.LoadFile(pszPath)) return FALSE;
    CClientDC screen(NULL);
    CBitmap thumb;
    if (!thumb.CreateCompatibleBitmap(&screen, m_nThumbWidth, m_nThumbHeight)) return FALSE;
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap* pOld = dc.SelectObject(&thumb);
    CRect rc(0, 0, m_nThumbWidth, m_nThumbHeight);
    dc.FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    dc.Draw3dRect(&rc, RGB(255, 255, 255), RGB(0, 0, 0));
    rc.DeflateRect(4, 4);
    picture.Render(&dc, rc);
    dc.SelectObject(pOld);
    bitmap.DeleteObject();
    bitmap.Attach(thumb.Detach());
    return TRUE;
}

void CThumbnailListCtrl::PreSubclassWindow() {
    CListCtrl::PreSubclassWindow();
    SetIconSpacing(m_nThumbWidth + 20, m_nThumbHeight + 35);
    if (m_bmpBackground.GetSafeHandle()) {
        SetBkColor(c_crBackground);
        SetTextBkColor(c_crBackground);
    }
}

// ------------------------------------------------------------------ drag and drop

void CThumbnailListCtrl::OnBeginDrag(const NMLISTVIEW* pInfo) {
    int nItem = GetFirstSelected();
    if (nItem < 0) return;
    CPoint point = pInfo->ptAction;
    CRect rcIcon, rcBounds;
    if (!GetItemRect(nItem, &rcIcon, LVIR_ICON) || !rcIcon.PtInRect(point)) return;
    GetItemRect(nItem, &rcBounds, LVIR_BOUNDS);
    delete m_pDragImage;
    m_pDragImage = CreateDragImageFor(nItem, &point);
    if (!m_pDragImage) m_pDragImage = CreateDragImage(nItem, &point);
    if (!m_pDragImage) return;
    m_nDragItem = nItem;
    m_pDragImage->BeginDrag(0, CPoint(point.x - rcBounds.left, point.y - rcBounds.top));
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    CImageList::DragEnter(GetDesktopWindow(), ptScreen);
    SetCapture();
}

void CThumbnailListCtrl::OnDrop() {
    ReleaseCapture();
    CImageList::DragLeave(GetDesktopWindow());
    CImageList::EndDrag();
    delete m_pDragImage;
    m_pDragImage = NULL;
    SkinListDrop drop = {};
    drop.hdr.hwndFrom = m_hWnd;
    drop.hdr.idFrom = GetDlgCtrlID();
    drop.iItem = m_nDragItem;
    ::SendMessageA(::GetParent(m_hWnd), WM_THUMBNAIL_DROP, GetDlgCtrlID(), (LPARAM)&drop);
}

// ------------------------------------------------------------------ messages

LRESULT CThumbnailListCtrl::OnCustomDraw(NMLVCUSTOMDRAW* pDraw) {
    switch (pDraw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
        if ((int)pDraw->nmcd.dwItemSpec == GetFirstSelected()) {
            pDraw->clrText = m_crSelectedText;
            pDraw->clrTextBk = m_crSelectedBack;
            // The list view draws a selected item in the system's highlight
            // colours unless it is told the item is not selected.
            pDraw->nmcd.uItemState &= ~(CDIS_SELECTED | CDIS_FOCUS);
        }
        return CDRF_NOTIFYPOSTPAINT;
    default:
        return CDRF_DODEFAULT;
    }
}

void CThumbnailListCtrl::OnMouseWheel(int nDelta) {
    int nCount = GetItemCount();
    if (nCount == 0) return;
    int nSel = GetFirstSelected();
    int nNew = nSel - nDelta / WHEEL_DELTA;
    if (nNew < 0) nNew = 0;
    if (nNew > nCount - 1) nNew = nCount - 1;
    if (nNew != nSel) SelectItem(nNew);
}

BOOL CThumbnailListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_NOTIFY) {
        NMHDR* pHdr = (NMHDR*)lParam;
        switch (pHdr->code) {
        case LVN_BEGINDRAG:
            OnBeginDrag((const NMLISTVIEW*)lParam);
            *pResult = 0;
            return TRUE;
        case NM_CUSTOMDRAW:
            *pResult = OnCustomDraw((NMLVCUSTOMDRAW*)lParam);
            return TRUE;
        case LVN_DELETEITEM:
            OnItemRemoved(ItemToRecord(((const NMLISTVIEW*)lParam)->iItem));
            *pResult = 0;
            return TRUE;
        }
    }
    return CListCtrl::OnChildNotify(message, wParam, lParam, pResult);
}

LRESULT CThumbnailListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCALCSIZE:
        // The bar's own scroll bar moves the list.
        ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, GetStyle() & ~(WS_HSCROLL | WS_VSCROLL));
        break;
    case WM_MOUSEWHEEL:
        OnMouseWheel((short)HIWORD(wParam));
        break;
    case WM_MOUSEMOVE:
        if (IsDragging()) {
            CPoint ptScreen((short)LOWORD(lParam), (short)HIWORD(lParam));
            ClientToScreen(&ptScreen);
            CImageList::DragMove(ptScreen);
        }
        break;
    case WM_LBUTTONUP:
        if (IsDragging()) {
            OnDrop();
            return 0;
        }
        break;
    }
    return CListCtrl::WindowProc(message, wParam, lParam);
}
