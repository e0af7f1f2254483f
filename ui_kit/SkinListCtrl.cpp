/*
 * Runs an icon-mode list view as a horizontal strip whose cells and texts are painted here while
 * the list view still lays out items and draws their thumbnails. The records in m_items are the
 * source of truth, and a record and its list-view item share one index, so insertions, deletions
 * and moves have to change both. Image 0 of the image list is the shared placeholder. After
 * changes the outside slider is brought in line with the view, and ScrollToScrollBar goes the
 * other way. A drag starts from the reflected list notification and ends in the button-up message,
 * as a move or a message to the parent.
 */
#include "SkinListCtrl.h"
#include "SkinDraw.h"
#include "StaticSlider.h"

namespace {
const COLORREF kCell = RGB(100, 100, 100);
const COLORREF kCellSelected = RGB(255, 255, 0);
const COLORREF kCellFrame = RGB(255, 0, 0);
const COLORREF kTextShadow = RGB(80, 80, 80);
const COLORREF kText = RGB(255, 255, 255);
const COLORREF kTextSelected = RGB(255, 0, 0);
const int kLabelExtra = 13;   // the cell reaches this far below the icon
}  // namespace

CSkinListCtrl::CSkinListCtrl()
    : m_nThumbWidth(70), m_nThumbHeight(70), m_pScrollBar(NULL), m_nTopMargin(10), m_hItemBitmap(NULL) {}

CSkinListCtrl::~CSkinListCtrl() {
    FreeItemBitmap();
}

// ---------------------------------------------------------------- set-up
void CSkinListCtrl::PreSubclassWindow() {
    ModifyStyle(0, LVS_AUTOARRANGE);
    // The thumbnail size is read here for the spacing and the image list, so it has to be set
    // before the window is subclassed. AddImage scales to the same two fields and would no longer
    // match the list if they changed later.
    SetIconSpacing(m_nThumbWidth + 20, m_nThumbHeight + 35);
    // The first image added becomes index 0, the one shown for items without a thumbnail of their
    // own.
    if (!m_imageList.m_hImageList) {
        m_imageList.Create(m_nThumbWidth, m_nThumbHeight, ILC_COLOR24, 0, 1);
        if (m_bmpPlaceholder.m_hObject) AddImage(&m_bmpPlaceholder);
        else m_imageList.Add(::LoadIcon(NULL, IDI_WINLOGO));
    }
    SetRedraw(FALSE);
    ModifyStyle(LVS_TYPEMASK, LVS_ICON);
    SetImageList(&m_imageList, LVSIL_NORMAL);
    InsertColumn(0, "");
    SetRedraw(TRUE);
}

// Adds a bitmap as one image; a bitmap of another size is scaled to the
// thumbnail size first (the image list would crop or split it).
int CSkinListCtrl::AddImage(CBitmap* pBitmap) {
    BITMAP bm;
    if (!pBitmap || !pBitmap->m_hObject || !pBitmap->GetBitmap(&bm)) return -1;
    if (bm.bmWidth == m_nThumbWidth && bm.bmHeight == m_nThumbHeight)
        return ImageList_Add(m_imageList.m_hImageList, (HBITMAP)pBitmap->m_hObject, NULL);
    HBITMAP hScaled = SkinDraw::ScaledCopy((HBITMAP)pBitmap->m_hObject, m_nThumbWidth, m_nThumbHeight);
    int nImage = ImageList_Add(m_imageList.m_hImageList, hScaled, NULL);
    ::DeleteObject(hScaled);
    return nImage;
}

// ---------------------------------------------------------------- items
int CSkinListCtrl::InsertViewItem(const SkinListItem& item, BOOL bRedraw) {
    // No text is handed to the list view, because OnPaint takes it from the record. The new item
    // goes to the end, so the caller must have the record at that same index.
    int nIndex = CListCtrl::InsertItem(LVIF_IMAGE | LVIF_PARAM, CListCtrl::GetItemCount(), NULL, 0, 0, item.nImage,
                                       item.nImage);
    if (bRedraw) Invalidate(TRUE);
    return nIndex;
}

int CSkinListCtrl::AddItem(CBitmap* pThumbnail, int nData, LPCSTR pszText, BOOL bRedraw) {
    SkinListItem item;
    if (pThumbnail && pThumbnail->m_hObject) {
        int nImage = AddImage(pThumbnail);
        // A failed add gives -1, which becomes 0, so the item shows the placeholder.
        item.nImage = nImage > 0 ? nImage : 0;
    }
    item.nData = nData;
    item.strText = pszText ? pszText : "";
    // The record goes in before the view item, so a paint that follows the insertion finds the
    // text at the new index.
    m_items.Add(item);
    int nIndex = InsertViewItem(item, bRedraw);
    SyncScrollBar();
    return nIndex;
}

BOOL CSkinListCtrl::SetItem(int nIndex, CBitmap* pThumbnail, int nData, LPCSTR pszText) {
    if (!IsValidIndex(nIndex)) return FALSE;
    SkinListItem& item = m_items[nIndex];
    // An item on image 0 keeps it, since overwriting that image would change the placeholder for
    // the others that share it.
    if (pThumbnail && pThumbnail->m_hObject && item.nImage > 0 && item.nImage < m_imageList.GetImageCount()) {
        // Replace through a scaled copy appended and moved into place.
        int nNew = AddImage(pThumbnail);
        if (nNew > 0) {
            // With images 0..3 and an item on 2, the new bitmap arrives as 4, is copied over 2,
            // and 4 is removed. Taking away the last image leaves the numbers stored in the other
            // records valid.
            ImageList_Copy(m_imageList.m_hImageList, item.nImage, m_imageList.m_hImageList, nNew, ILCF_MOVE);
            m_imageList.Remove(nNew);
        }
    }
    // Data of -1 and a null or empty text mean "keep the old value", so this method can't reset
    // either of them.
    if (nData != -1) item.nData = nData;
    if (pszText && *pszText) item.strText = pszText;
    if (m_hWnd) Invalidate(FALSE);
    return TRUE;
}

BOOL CSkinListCtrl::DeleteItem(int nIndex) {
    if (!IsValidIndex(nIndex)) return FALSE;
    // The thumbnail stays in the image list, because removing it would shift the image numbers
    // held by other records. DeleteAllItems clears it out later.
    m_items.RemoveAt(nIndex);
    BOOL bView = CListCtrl::DeleteItem(nIndex);
    SyncScrollBar();
    // The same index now names the item that moved up. After the last item is deleted the index is
    // no longer valid and SelectItem does nothing.
    SelectItem(nIndex);
    return bView;
}

void CSkinListCtrl::DeleteAllItems() {
    // Removal runs from the end down to index 1, so the placeholder stays at index 0 for items
    // added afterwards.
    for (int n = m_imageList.GetImageCount(); n > 1; --n) m_imageList.Remove(n - 1);
    m_items.RemoveAll();
    if (m_hWnd) CListCtrl::DeleteAllItems();
    SyncScrollBar();
}

// Recreates the list-view items from the records in their present order. Image numbers travel with
// the records, so the image list needs no change, but the selection is lost and the caller has to
// set it again.
void CSkinListCtrl::RebuildView() {
    CListCtrl::DeleteAllItems();
    for (INT_PTR i = 0; i < m_items.GetSize(); ++i) InsertViewItem(m_items[i], FALSE);
}

// nTo is the index the item has after the move: in A B C D E, moving 1 to 3 gives A C D B E. A
// target at or past the count means the end.
BOOL CSkinListCtrl::MoveItem(int nFrom, int nTo) {
    int nCount = GetRecordCount();
    if (!m_hWnd || nCount == 0 || nTo < 0 || nFrom == nTo || !IsValidIndex(nFrom)) return FALSE;
    SkinListItem item = m_items[nFrom];
    m_items.RemoveAt(nFrom);
    // The array is one shorter by now, and InsertAt past its end would leave a blank record in the
    // gap, hence Add.
    if (nTo >= nCount) m_items.Add(item);
    else m_items.InsertAt(nTo, item);
    // Redrawing is off while the items are deleted and inserted again, so the empty strip doesn't
    // flash up; the Invalidate below then repaints it once.
    SetRedraw(FALSE);
    RebuildView();
    SelectItem(nTo >= nCount ? nCount - 1 : nTo);
    SyncScrollBar();
    SetRedraw(TRUE);
    Invalidate(TRUE);
    return TRUE;
}

void CSkinListCtrl::SelectItem(int nIndex) {
    if (!IsValidIndex(nIndex) || !m_hWnd) return;
    // Selecting also takes the keyboard focus, which callers such as AddItem avoid by not
    // selecting.
    SetFocus();
    SetItemState(nIndex, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EnsureVisible(nIndex, FALSE);
}

int CSkinListCtrl::GetSelectedIndex() const { return m_hWnd ? GetNextItem(-1, LVNI_SELECTED) : -1; }

BOOL CSkinListCtrl::IsItemSelected(int nIndex) const {
    return IsValidIndex(nIndex) && m_hWnd && (GetItemState(nIndex, LVIS_SELECTED) & LVIS_SELECTED) != 0;
}

int CSkinListCtrl::GetItemImage(int nIndex) const { return IsValidIndex(nIndex) ? m_items[nIndex].nImage : 0; }

CString CSkinListCtrl::GetItemText(int nIndex) const {
    return IsValidIndex(nIndex) ? m_items[nIndex].strText : CString();
}

int CSkinListCtrl::GetItemData(int nIndex) const { return IsValidIndex(nIndex) ? m_items[nIndex].nData : -1; }

int CSkinListCtrl::FindItemByData(int nData) const {
    // With duplicate data values the lowest index wins.
    for (INT_PTR i = 0; i < m_items.GetSize(); ++i)
        if (m_items[i].nData == nData) return (int)i;
    return -1;
}

// ---------------------------------------------------------------- bitmaps
BOOL CSkinListCtrl::SetPlaceholderBitmap(UINT nID) {
    m_bmpPlaceholder.DeleteObject();
    BOOL bLoaded = m_bmpPlaceholder.LoadBitmap(nID);
    // Before the image list exists the bitmap is just kept, and PreSubclassWindow adds it as image
    // 0. Later on the new picture is copied over image 0, so items that show the placeholder
    // change without an update of their records.
    if (bLoaded && m_imageList.m_hImageList && m_imageList.GetImageCount() > 0) {
        int nNew = AddImage(&m_bmpPlaceholder);
        if (nNew > 0) {
            ImageList_Copy(m_imageList.m_hImageList, 0, m_imageList.m_hImageList, nNew, ILCF_MOVE);
            m_imageList.Remove(nNew);
        }
    }
    return bLoaded;
}

BOOL CSkinListCtrl::LoadItemBitmap(UINT nID, HINSTANCE hModule) {
    // The control owns the strip bitmap, so the previous one is freed before the handle is
    // overwritten. The new bitmap's height also sets the window's height at the next WM_SIZE.
    FreeItemBitmap();
    m_hItemBitmap = ::LoadBitmapA(hModule ? hModule : AfxGetResourceHandle(), MAKEINTRESOURCEA(nID));
    return m_hItemBitmap != NULL;
}

void CSkinListCtrl::FreeItemBitmap() {
    if (m_hItemBitmap) ::DeleteObject(m_hItemBitmap);
    m_hItemBitmap = NULL;
}

int CSkinListCtrl::GetItemBitmapHeight() const {
    BITMAP bm;
    if (!m_hItemBitmap || !::GetObjectA(m_hItemBitmap, sizeof(bm), &bm)) return 0;
    return bm.bmHeight;
}

// ---------------------------------------------------------------- scrolling
// How much wider the view is than the client area (0 when not wider).
int CSkinListCtrl::ViewOverhang(CRect* prcView) const {
    CRect rcClient;
    GetClientRect(&rcClient);
    prcView->SetRectEmpty();
    GetViewRect(prcView);
    int nOver = prcView->Width() - rcClient.Width();
    return nOver > 0 ? nOver : 0;
}

void CSkinListCtrl::SyncScrollBar() {
    if (!m_pScrollBar || !m_pScrollBar->m_hWnd || !m_hWnd) return;
    CRect rcView;
    int nOver = ViewOverhang(&rcView);
    if (nOver == 0) {
        // When everything fits, the slider gets the range 0..1 at position 0, as a range of 0..0
        // would have no span.
        m_pScrollBar->SetRange(0, 1, TRUE);
        m_pScrollBar->SetPos(0);
    } else {
        m_pScrollBar->SetRange(0, nOver, TRUE);
        // The view's left edge goes negative as the strip scrolls. A view 900 wide in a client of
        // 600, scrolled by 120, gives the range 0..300 and the position 120.
        m_pScrollBar->SetPos(-rcView.left);
    }
}

void CSkinListCtrl::ScrollToScrollBar(BOOL bRepaint) {
    if (!m_hWnd || !m_pScrollBar || !m_pScrollBar->m_hWnd || !m_pScrollBar->IsWindowEnabled()) return;
    CRect rcView;
    if (ViewOverhang(&rcView) == 0) return;
    // Scroll takes a relative distance: slider at 200 and view's left edge at -120 gives 80 more
    // pixels to the right.
    int dx = m_pScrollBar->GetPos() + rcView.left;
    if (dx) Scroll(CSize(dx, 0));
    if (bRepaint) Invalidate(TRUE);
}

int CSkinListCtrl::ItemIndexFromX(int x) const {
    int nCount = CListCtrl::GetItemCount();
    CRect rc;
    for (int i = 0; i < nCount; ++i)
        if (GetItemRect(i, &rc, LVIR_BOUNDS) && x >= rc.left && x < rc.right) return i;
    if (nCount > 0 && GetItemRect(nCount - 1, &rc, LVIR_BOUNDS) && x < rc.right) return 0;
    return nCount;
}

// ---------------------------------------------------------------- painting
void CSkinListCtrl::OnPaint() {
    // The paint DC is made before the size check because it validates the update region; without
    // it Windows would keep sending WM_PAINT.
    CPaintDC dcPaint(this);
    CRect rc;
    GetClientRect(&rc);
    int cx = rc.Width(), cy = rc.Height();
    if (cx <= 0 || cy <= 0) return;
    // Two buffers are used: dcBack holds the background and later the finished picture, dcItems
    // the same background moved up by the top margin, with cells, texts and thumbnails on it.
    CDC dcBack, dcItems;
    dcBack.CreateCompatibleDC(&dcPaint);
    dcItems.CreateCompatibleDC(&dcPaint);
    CBitmap bmBack, bmItems;
    bmBack.CreateCompatibleBitmap(&dcPaint, cx, cy);
    bmItems.CreateCompatibleBitmap(&dcPaint, cx, cy);
    CBitmap* pOldBack = dcBack.SelectObject(&bmBack);
    CBitmap* pOldItems = dcItems.SelectObject(&bmItems);

    // Background: the strip bitmap laid out from the view's origin, so it
    // scrolls with the items.
    if (m_hItemBitmap) {
        CRect rcView;
        GetViewRect(&rcView);
        HBRUSH hBrush = ::CreatePatternBrush(m_hItemBitmap);
        ::SetBrushOrgEx(dcBack.m_hDC, rcView.left, rcView.top, NULL);
        ::FillRect(dcBack.m_hDC, &rc, hBrush);
        ::DeleteObject(hBrush);
    } else {
        COLORREF cr = GetBkColor();
        dcBack.FillSolidRect(rc, cr == CLR_NONE ? ::GetSysColor(COLOR_WINDOW) : cr);
    }
    // The items are drawn in list-view coordinates and land m_nTopMargin lower.
    dcItems.BitBlt(0, 0, cx, cy, &dcBack, 0, m_nTopMargin, SRCCOPY);

    HGDIOBJ hOldFont = ::SelectObject(dcItems.m_hDC, (HFONT)SendMessage(WM_GETFONT, 0, 0));
    dcItems.SetBkMode(TRANSPARENT);
    int nCount = CListCtrl::GetItemCount();
    for (int i = 0; i < nCount; ++i) {
        CRect rcCell;
        // The cell is the list view's icon rectangle extended downwards, and the text sits on the
        // bottom edge of that extension.
        if (!GetItemRect(i, &rcCell, LVIR_ICON)) continue;
        rcCell.bottom += kLabelExtra;
        BOOL bSelected = IsItemSelected(i);
        if (bSelected) {
            dcItems.FillSolidRect(rcCell, kCellSelected);
            CBrush brFrame(kCellFrame);
            dcItems.FrameRect(rcCell, &brFrame);
        } else {
            dcItems.FillSolidRect(rcCell, kCell);
        }
        CString strText = GetItemText(i);
        UINT nFormat = DT_CENTER | DT_BOTTOM | DT_SINGLELINE;
        // The shadow is the same text one pixel right and down, drawn first so that the real text
        // lies over it.
        CRect rcShadow = rcCell;
        rcShadow.OffsetRect(1, 1);
        dcItems.SetTextColor(kTextShadow);
        dcItems.DrawText(strText, rcShadow, nFormat);
        dcItems.SetTextColor(bSelected ? kTextSelected : kText);
        dcItems.DrawText(strText, rcCell, nFormat);
    }
    ::SelectObject(dcItems.m_hDC, hOldFont);
    // The list view draws the thumbnails over the cells.
    CListCtrl::DefWindowProc(WM_PAINT, (WPARAM)dcItems.m_hDC, 0);

    // This undoes the shift made when dcItems was filled: with a margin of 10, its row 0 holds
    // background row 10 and returns to row 10, so the pattern joins without a seam.
    dcBack.BitBlt(0, m_nTopMargin, cx, cy - m_nTopMargin, &dcItems, 0, 0, SRCCOPY);
    dcPaint.BitBlt(0, 0, cx, cy, &dcBack, 0, 0, SRCCOPY);
    // The old bitmaps go back in because the CBitmap locals are destroyed before the DCs, and GDI
    // doesn't delete a bitmap that is still selected.
    dcBack.SelectObject(pOldBack);
    dcItems.SelectObject(pOldItems);
}

// ---------------------------------------------------------------- dragging
CImageList* CSkinListCtrl::CreateDragImageFor(int nItem, LPPOINT) {
    if (!m_imageList.m_hImageList || m_imageList.GetImageCount() == 0 || !IsValidIndex(nItem)) return NULL;
    HIMAGELIST hCopy = ImageList_Duplicate(m_imageList.m_hImageList);
    if (!hCopy) return NULL;
    // Removing the front image nImage times brings the wanted one to index 0: for image 3, the
    // images 0, 1 and 2 go. This works on a duplicate, so the control's own list is untouched.
    for (int i = 0; i < m_items[nItem].nImage; ++i) ImageList_Remove(hCopy, 0);
    CImageList* pList = new CImageList;
    pList->Attach(hCopy);
    return pList;
}

void CSkinListCtrl::OnBeginDrag(const NMLISTVIEW*) {
    int nSel = GetSelectedIndex();
    // The item goes with the cursor only when the cursor lies on its icon
    // now, as the list tells of the drag (not where the button went down).
    CPoint point = CListItemDrag::CursorPoint(this);
    if (!CListItemDrag::IsOnIcon(this, nSel, point)) return;
    CImageList* pImage = CreateDragImageFor(nSel, &point);
    // The list view's own drag image stands in when no copy could be made.
    if (!pImage) pImage = CreateDragImage(nSel, &point);
    m_drag.Begin(this, nSel, point, pImage);
}

void CSkinListCtrl::OnDrop(CPoint point) {
    // The drag is ended ahead of the branches below, so it is over on each way out, including the
    // drop that changes nothing.
    int nDragged = m_drag.End();
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    // Outside the window the strip keeps the item and its place; what happens to it is up to the
    // parent that receives the message.
    if (!rcWindow.PtInRect(ptScreen)) {
        CListItemDrag::NotifyDrop(this, WM_SKINLIST_DROP, nDragged);
        return;
    }
    CRect rcDragged;
    if (GetItemRect(nDragged, &rcDragged, LVIR_BOUNDS) && rcDragged.PtInRect(point)) return;
    // A drop at or left of the client edge moves the item to the front. Past the last item
    // ItemIndexFromX returns the count, which MoveItem takes as the end.
    MoveItem(nDragged, point.x <= 0 ? 0 : ItemIndexFromX(point.x));
}

// ---------------------------------------------------------------- messages
void CSkinListCtrl::OnMouseWheel(int nDelta) {
    int nCount = GetRecordCount();
    if (nCount == 0) return;
    int nSel = GetSelectedIndex();
    int nNew = 0;
    if (nSel >= 0) {
        // One wheel notch moves the selection by one item: from item 5 a delta of 240 leads to 3.
        // A delta below one notch divides to 0 and changes nothing, and without a selection item 0
        // is chosen.
        nNew = nSel - nDelta / WHEEL_DELTA;
        if (nNew < 0) nNew = 0;
        if (nNew > nCount - 1) nNew = nCount - 1;
    }
    if (nNew != nSel) SelectItem(nNew);
}

BOOL CSkinListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // MFC reflects the notification to the control first. Returning TRUE ends it here, so the
    // parent's handlers don't see the start of the drag.
    if (message == WM_NOTIFY && ((NMHDR*)lParam)->code == LVN_BEGINDRAG) {
        OnBeginDrag((const NMLISTVIEW*)lParam);
        *pResult = 0;
        return TRUE;
    }
    return CListCtrl::OnChildNotify(message, wParam, lParam, pResult);
}

LRESULT CSkinListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        // OnPaint covers the whole client area from its buffer, so erasing beforehand would just
        // cause flicker.
        return TRUE;
    case WM_NCPAINT:
        return 0;
    case WM_NCCALCSIZE:
        // The owner's slider replaces the list view's own scroll bars.
        ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, GetStyle() & ~(WS_HSCROLL | WS_VSCROLL));
        break;
    case WM_SIZE: {
        LRESULT lResult = CListCtrl::WindowProc(message, wParam, lParam);
        CRect rcWindow;
        GetWindowRect(&rcWindow);
        int cy = GetItemBitmapHeight();
        // The height is forced to that of the strip bitmap. SetWindowPos brings a nested WM_SIZE,
        // and the comparison stops the recursion once the heights agree. Without a bitmap the
        // height is 0, so the bitmap should be loaded before the control is sized.
        if (rcWindow.Height() != cy)
            SetWindowPos(NULL, 0, 0, rcWindow.Width(), cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return lResult;
    }
    case WM_KEYDOWN:
    case WM_KEYUP: {
        // The list view handles the key first because it may scroll, and the slider has to be set
        // from the view as it is afterwards.
        LRESULT lResult = CListCtrl::WindowProc(message, wParam, lParam);
        SyncScrollBar();
        return lResult;
    }
    case WM_MOUSEWHEEL: {
        OnMouseWheel((short)HIWORD(wParam));
        LRESULT lResult = CListCtrl::WindowProc(message, wParam, lParam);
        SyncScrollBar();
        return lResult;
    }
    case WM_MOUSEMOVE:
        // The casts to short keep the sign: coordinates are negative when a drag goes left of or
        // above the client area.
        m_drag.Move(this, CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)));
        break;
    case WM_LBUTTONUP:
        // The release that ends a drag is consumed here and isn't passed on to the list view.
        if (IsDragging()) {
            OnDrop(CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)));
            return 0;
        }
        break;
    }
    return CListCtrl::WindowProc(message, wParam, lParam);
}
