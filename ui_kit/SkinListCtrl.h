// The thumbnail strip of the edit and disc bars: a list view in icon mode
// whose cells and texts the control paints itself, scrolled by an outside
// skinned slider. Items are reordered by dragging; an item dragged out of
// the strip is reported to the parent with WM_SKINLIST_DROP.
#pragma once
#include "ListItemDrag.h"
#include "SkinBitmap.h"

class CStaticSlider;

// Sent (not posted) to the parent when an item is dropped outside the strip:
// wParam = the control's id, lParam = a SkinListDrop valid during the call.
#define WM_SKINLIST_DROP (WM_USER + 4146)

// One item: image in the image list (0 = the placeholder), text, data (-1 none).
struct SkinListItem {
    SkinListItem() : nImage(0), nData(-1) {}
    int nImage;
    CString strText;
    int nData;
};

class CSkinListCtrl : public CListCtrl {
public:
    CSkinListCtrl();
    ~CSkinListCtrl() override;

    // Image list whose image 0 is the item's thumbnail (for the drag), or NULL.
    virtual CImageList* CreateDragImageFor(int nItem, LPPOINT lpPoint);
    // Appends a list-view item for the record; returns its index.
    virtual int InsertViewItem(const SkinListItem& item, BOOL bRedraw);

    int AddItem(CBitmap* pThumbnail, int nData, LPCSTR pszText, BOOL bRedraw = TRUE);
    BOOL SetItem(int nIndex, CBitmap* pThumbnail, int nData, LPCSTR pszText);
    BOOL DeleteItem(int nIndex);
    void DeleteAllItems();
    BOOL MoveItem(int nFrom, int nTo);
    void SelectItem(int nIndex);
    int GetSelectedIndex() const;
    BOOL IsItemSelected(int nIndex) const;
    int GetItemImage(int nIndex) const;
    CString GetItemText(int nIndex) const;
    int GetItemData(int nIndex) const;
    int FindItemByData(int nData) const;
    BOOL IsValidIndex(int nIndex) const { return nIndex >= 0 && nIndex < (int)m_items.GetSize(); }
    int GetRecordCount() const { return (int)m_items.GetSize(); }
    BOOL SetPlaceholderBitmap(UINT nID);
    BOOL LoadItemBitmap(UINT nID, HINSTANCE hModule = NULL);
    void FreeItemBitmap();
    int GetItemBitmapHeight() const;
    void SyncScrollBar();
    void ScrollToScrollBar(BOOL bRepaint);
    void Redraw() { Invalidate(TRUE); }
    // First item whose bounds hold x; else 0 before the last item's right
    // edge; else the item count.
    int ItemIndexFromX(int x) const;
    BOOL IsDragging() const { return m_drag.IsDragging(); }

    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    int m_nThumbWidth, m_nThumbHeight;
    CStaticSlider* m_pScrollBar;   // the owner's slider, not owned
    int m_nTopMargin;

protected:
    void RebuildView();
    int AddImage(CBitmap* pBitmap);
    void OnPaint();
    void OnBeginDrag(const NMLISTVIEW* pInfo);
    void OnDrop(CPoint point);
    void OnMouseWheel(int nDelta);
    int ViewOverhang(CRect* prcView) const;

    CArray<SkinListItem, const SkinListItem&> m_items;
    CImageList m_imageList;
    CListItemDrag m_drag;
    HBITMAP m_hItemBitmap;
    CBitmap m_bmpPlaceholder;
};
