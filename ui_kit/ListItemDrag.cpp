/*
 * Carries one list item under the mouse as a drag image. Begin takes the image and captures the
 * mouse, Move passes on each new position, and End undoes both and returns the item's index.
 * NotifyDrop is separate, so the caller decides whether and where to report a drop.
 */
#include "ListItemDrag.h"

BOOL CListItemDrag::IsOnIcon(const CListCtrl* pList, int nItem, CPoint point) {
    CRect rcIcon;
    return nItem >= 0 && pList->GetItemRect(nItem, &rcIcon, LVIR_ICON) && rcIcon.PtInRect(point);
}

CPoint CListItemDrag::CursorPoint(const CListCtrl* pList) {
    CPoint point(0, 0);
    ::GetCursorPos(&point);
    ::ScreenToClient(pList->m_hWnd, &point);
    return point;
}

BOOL CListItemDrag::Begin(CListCtrl* pList, int nItem, CPoint point, CImageList* pImage) {
    delete m_pImage;
    m_pImage = pImage;
    m_nItem = pImage ? nItem : -1;
    if (!pImage) return FALSE;
    // The hot spot: where the cursor holds the item, from its top left.
    CRect rcBounds;
    pList->GetItemRect(nItem, &rcBounds, LVIR_BOUNDS);
    // A click at (50, 70) on an item whose top left is (40, 60) gives the hot spot (10, 10).
    m_pImage->BeginDrag(0, CPoint(point.x - rcBounds.left, point.y - rcBounds.top));
    CPoint ptScreen = point;
    pList->ClientToScreen(&ptScreen);
    // The image is drawn over the desktop window, hence screen coordinates here and in Move.
    CImageList::DragEnter(CWnd::GetDesktopWindow(), ptScreen);
    pList->SetCapture();
    return TRUE;
}

void CListItemDrag::Move(CListCtrl* pList, CPoint point) {
    if (!IsDragging()) return;
    pList->ClientToScreen(&point);
    CImageList::DragMove(point);
}

int CListItemDrag::End() {
    int nItem = m_nItem;
    if (m_pImage) {
        ReleaseCapture();
        CImageList::DragLeave(CWnd::GetDesktopWindow());
        CImageList::EndDrag();
        // Deleted only after EndDrag has finished with the image list.
        delete m_pImage;
    }
    m_pImage = NULL;
    m_nItem = -1;
    return nItem;
}

void CListItemDrag::NotifyDrop(CListCtrl* pList, UINT nMessage, int nItem) {
    SkinListDrop drop = {};
    drop.hdr.hwndFrom = pList->m_hWnd;
    drop.hdr.idFrom = pList->GetDlgCtrlID();
    drop.hdr.code = 0;
    drop.iItem = nItem;
    ::SendMessageA(::GetParent(pList->m_hWnd), nMessage, pList->GetDlgCtrlID(), (LPARAM)&drop);
}
