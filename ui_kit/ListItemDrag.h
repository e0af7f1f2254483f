// One list-view item dragged with an image-list drag image over the desktop,
// the mouse captured by the list. Used by the thumbnail strip and the media
// browser's lists.
#pragma once
#include "KitFramework.h"

// The record a list sends its parent about an item dropped: laid out like
// the head of a list-view notification, the whole window handle kept.
struct SkinListDrop {
    NMHDR hdr;       // window of the list, control id, code 0
    int iItem;       // index of the dragged item
    int iSubItem;    // 0
    UINT uNewState;  // 0
};

class CListItemDrag {
public:
    CListItemDrag() : m_pImage(NULL), m_nItem(-1) {}
    ~CListItemDrag() { delete m_pImage; }
    // Whether the point (client coordinates) lies on the item's icon.
    static BOOL IsOnIcon(const CListCtrl* pList, int nItem, CPoint point);
    // The cursor's position in the list's client coordinates.
    static CPoint CursorPoint(const CListCtrl* pList);
    // Starts dragging the item with the image (taken over), the point
    // (client coordinates) becoming the hot spot; FALSE without an image.
    BOOL Begin(CListCtrl* pList, int nItem, CPoint point, CImageList* pImage);
    // The image follows the mouse (client coordinates of the list).
    void Move(CListCtrl* pList, CPoint point);
    // Releases the capture and the image; the dragged item (-1 when none).
    int End();
    // Sends the parent the message with wParam = the list's id and lParam a
    // SkinListDrop of the item, valid during the call.
    static void NotifyDrop(CListCtrl* pList, UINT nMessage, int nItem);
    BOOL IsDragging() const { return m_pImage != NULL; }

private:
    CImageList* m_pImage;
    int m_nItem;
};
