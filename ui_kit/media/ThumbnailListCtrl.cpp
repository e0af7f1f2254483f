/*
 * Runs an icon-view list of thumbnails that does its own selection painting, wheel navigation and
 * item dragging. Two image lists lie behind it: the placeholder list, whose image 0 also serves as
 * drag image, and the item list, which starts as a copy of it and is the one the control shows.
 * Notifications the parent reflects arrive in OnChildNotify, which starts drags, colours items and
 * reports removals to the virtual hooks; WindowProc then carries a drag through mouse moves to the
 * drop. Records behind the items belong to derived classes, reached through ItemToRecord,
 * OnItemRemoved and ResetItems.
 */
#include "ThumbnailListCtrl.h"

#include <new>

#include "Picture.h"
#include "SkinDraw.h"

namespace {
const COLORREF c_crMask = RGB(255, 0, 255);
const COLORREF c_crBackground = RGB(104, 104, 110);
}  // namespace

// No image list is made here. The thumbnail size is read when a list is first created, so a
// different size has to be set before SetPlaceholderBitmap or EnsureImageLists runs; a later
// change leaves existing lists at their old size.
CThumbnailListCtrl::CThumbnailListCtrl()
    : m_nThumbWidth(90), m_nThumbHeight(90), m_crSelectedText(RGB(255, 255, 255)), m_crSelectedBack(RGB(0, 0, 0)) {}

CThumbnailListCtrl::~CThumbnailListCtrl() {}

// Hands out a duplicate, so the caller owns the returned list and can delete it without touching
// the placeholder. NULL makes OnBeginDrag fall back on the list view's own drag image.
CImageList* CThumbnailListCtrl::CreateDragImageFor(int, LPPOINT) {
    if (!m_placeholderImages.GetSafeHandle() || m_placeholderImages.GetImageCount() == 0) return NULL;
    CImageList* pList = new (std::nothrow) CImageList;
    // Attach fails on the NULL handle of a failed duplication; the empty wrapper is then freed, so
    // the caller gets either a usable list or NULL.
    if (pList && !pList->Attach(ImageList_Duplicate(m_placeholderImages.GetSafeHandle()))) {
        delete pList;
        pList = NULL;
    }
    return pList;
}

BOOL CThumbnailListCtrl::OnItemRemoved(int) { return TRUE; }

BOOL CThumbnailListCtrl::ResetItems() { return TRUE; }

// Image 0 of the placeholder list is the placeholder: the first call adds it, later calls replace
// it. The item list is copied from this one only once, in EnsureImageLists, so a replacement after
// that does not reach it.
BOOL CThumbnailListCtrl::SetPlaceholderBitmap(UINT nID) {
    CSkinBitmap bitmap;
    if (!bitmap.LoadFromResource(nID)) return FALSE;
    if (!m_placeholderImages.GetSafeHandle() &&
        !m_placeholderImages.Create(m_nThumbWidth, m_nThumbHeight, ILC_COLOR24 | ILC_MASK, 1, 1))
        return FALSE;
    // One image of the thumbnail size (the list would cut a larger one into several).
    CBitmap sized;
    sized.Attach(SkinDraw::ScaledCopy((HBITMAP)bitmap.GetSafeHandle(), m_nThumbWidth, m_nThumbHeight));
    if (m_placeholderImages.GetImageCount() > 0) return m_placeholderImages.Replace(0, &sized, NULL);
    return m_placeholderImages.Add(&sized, c_crMask) == 0;
}

BOOL CThumbnailListCtrl::SetBackgroundBitmap(UINT nID) {
    if (!m_bmpBackground.LoadFromResource(nID)) return FALSE;
    // Without a window the colours cannot be set yet; PreSubclassWindow sets them later, when it
    // finds the bitmap loaded.
    if (m_hWnd) {
        SetBkColor(c_crBackground);
        SetTextBkColor(c_crBackground);
    }
    return TRUE;
}

int CThumbnailListCtrl::GetFirstSelected() const { return GetNextItem(-1, LVNI_SELECTED); }

// Hides the base method rather than overriding it, so a call through a CListCtrl pointer skips
// ResetItems. The reset comes last, because removal notices during the base call still look up
// records through ItemToRecord.
void CThumbnailListCtrl::DeleteAllItems() {
    CListCtrl::DeleteAllItems();
    ResetItems();
}

void CThumbnailListCtrl::SelectItem(int nItem) {
    SetItemState(nItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EnsureVisible(nItem, FALSE);
}

// The order matters: the placeholder list needs its image 0, if only the system's application
// icon, before it is duplicated, as the copy then starts with that image too. Repeated calls
// change nothing once both lists exist and the control uses the item list.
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
    // Made compatible with the screen, not with the memory DC, which starts out with a monochrome
    // bitmap and would yield a monochrome thumbnail.
    if (!thumb.CreateCompatibleBitmap(&screen, m_nThumbWidth, m_nThumbHeight)) return FALSE;
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap* pOld = dc.SelectObject(&thumb);
    CRect rc(0, 0, m_nThumbWidth, m_nThumbHeight);
    dc.FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    dc.Draw3dRect(&rc, RGB(255, 255, 255), RGB(0, 0, 0));
    // Leaves room for the frame: at 90 x 90 the picture fills (4, 4) to (86, 86), which is 82 x
    // 82.
    rc.DeflateRect(4, 4);
    picture.Render(&dc, rc);
    // The bitmap has to leave the DC before it is handed over. Only now is the caller's old bitmap
    // deleted, so each earlier failure leaves it as it was; the caller then owns the new handle.
    dc.SelectObject(pOld);
    bitmap.DeleteObject();
    bitmap.Attach(thumb.Detach());
    return TRUE;
}

void CThumbnailListCtrl::PreSubclassWindow() {
    CListCtrl::PreSubclassWindow();
    // Spacing is counted from one icon to the next, so it includes the thumbnail: 90 x 90 gives
    // cells of 110 x 125, the extra height leaving room for the label.
    SetIconSpacing(m_nThumbWidth + 20, m_nThumbHeight + 35);
    if (m_bmpBackground.GetSafeHandle()) {
        SetBkColor(c_crBackground);
        SetTextBkColor(c_crBackground);
    }
}

// ------------------------------------------------------------------ drag and drop

void CThumbnailListCtrl::OnBeginDrag(const NMLISTVIEW*) {
    // Drags the selected item, not the one named in the notification.
    int nItem = GetFirstSelected();
    // The item goes with the cursor only when the cursor lies on its icon
    // now, as the list tells of the drag (not where the button went down).
    CPoint point = CListItemDrag::CursorPoint(this);
    if (!CListItemDrag::IsOnIcon(this, nItem, point)) return;
    CImageList* pImage = CreateDragImageFor(nItem, &point);
    if (!pImage) pImage = CreateDragImage(nItem, &point);
    m_drag.Begin(this, nItem, point, pImage);
}

// ------------------------------------------------------------------ messages

LRESULT CThumbnailListCtrl::OnCustomDraw(NMLVCUSTOMDRAW* pDraw) {
    switch (pDraw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        // Without this answer the list view sends no per-item stage, and the selection colours
        // below would not be applied.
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
    // One notch is 120 and a turn away from the user is positive, so +120 on item 3 selects item
    // 2. Turns of less than a notch divide to 0 and are not added up. With nothing selected the
    // index is -1, and a notch either way ends on item 0.
    int nNew = nSel - nDelta / WHEEL_DELTA;
    if (nNew < 0) nNew = 0;
    if (nNew > nCount - 1) nNew = nCount - 1;
    if (nNew != nSel) SelectItem(nNew);
}

// Gets the notifications the parent reflects back to the control. TRUE marks one as handled here,
// so it does not go on to the parent's own handlers.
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
            // The notice comes before the item is gone, so its index still leads to the record.
            // The base ItemToRecord gives -1, which an override of OnItemRemoved has to expect.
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
        // The signed cast keeps the direction: a notch towards the user arrives as 0xFF88, which
        // would read as 65416 instead of -120.
        OnMouseWheel((short)HIWORD(wParam));
        break;
    case WM_MOUSEMOVE:
        m_drag.Move(this, CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)));
        break;
    case WM_LBUTTONUP:
        // A button release that ends a drag is used up here; any other goes on to the list view.
        if (IsDragging()) {
            CListItemDrag::NotifyDrop(this, WM_THUMBNAIL_DROP, m_drag.End());
            return 0;
        }
        break;
    }
    return CListCtrl::WindowProc(message, wParam, lParam);
}
