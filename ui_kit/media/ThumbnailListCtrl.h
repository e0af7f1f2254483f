// An icon-view list control of thumbnails: a placeholder image, an item
// image list, selection colours, wheel navigation, and items dragged out of
// it (reported to the parent with WM_THUMBNAIL_DROP).
#pragma once

#include "ListItemDrag.h"
#include "SkinBitmap.h"

// Sent to the parent at the end of a drag: wParam the list's control id,
// lParam a SkinListDrop (list window, control id, 0, dragged item, 0, 0)
// valid during the call. The record keeps the whole window handle.
#define WM_THUMBNAIL_DROP (WM_USER + 4145)

class CThumbnailListCtrl : public CListCtrl {
public:
    CThumbnailListCtrl();
    ~CThumbnailListCtrl() override;

    // Image list whose image 0 is the item's drag image, or NULL.
    virtual CImageList* CreateDragImageFor(int nItem, LPPOINT lpPoint);
    virtual BOOL OnItemRemoved(int nRecord);
    virtual BOOL ResetItems();
    // The record of a list item, -1 when it has none.
    virtual int ItemToRecord(int nItem) const { return -1; }

    BOOL SetPlaceholderBitmap(UINT nID);
    BOOL SetBackgroundBitmap(UINT nID);
    int GetFirstSelected() const;
    void DeleteAllItems();
    void SelectItem(int nItem);
    // A thumbnail-sized picture of the file: raised frame on the button
    // face, the picture stretched inside; FALSE (bitmap unchanged) when the
    // file is no picture.
    BOOL MakeThumbnailFromPicture(CBitmap& bitmap, LPCSTR pszPath) const;
    BOOL IsDragging() const { return m_drag.IsDragging(); }

    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    int m_nThumbWidth, m_nThumbHeight;
    COLORREF m_crSelectedText, m_crSelectedBack;

protected:
    // Both image lists exist and the item list is the control's.
    void EnsureImageLists();
    void OnBeginDrag(const NMLISTVIEW* pInfo);
    LRESULT OnCustomDraw(NMLVCUSTOMDRAW* pDraw);
    void OnMouseWheel(int nDelta);

    CImageList m_itemImages;
    CImageList m_placeholderImages;
    CListItemDrag m_drag;
    CSkinBitmap m_bmpBackground;
};
