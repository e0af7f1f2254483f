/*
 * Fills, places and reads a thumbnail strip for the bars that own one. The functions keep no
 * state: the caller passes its list, slider and clips, and the clip id stored as item data links
 * an item to its clip.
 */
#include "ClipStrip.h"

#include "MainFrame.h"
#include "PlenarBoxView.h"

void LoadClipStripSkin(CSkinListCtrl& list, CStaticSlider& slider) {
    list.LoadItemBitmap(576);
    list.SetPlaceholderBitmap(672);
    slider.SetTrackBitmaps(596, 0);
    slider.SetThumbBitmaps(595);
}

void InitClipStrip(CSkinListCtrl& list, CStaticSlider& slider) {
    slider.SetRange(0, 1, TRUE);
    // The list keeps a bare pointer; the slider remains the caller's.
    list.m_pScrollBar = &slider;
}

CRect PlaceClipStrip(CSkinnedDialogBar& bar, CSkinListCtrl& list, CStaticSlider& slider, int nTop) {
    int s = bar.GetStartBitmapSize().cx, e = bar.GetEndBitmapSize().cx;
    // With end pieces 100 and 80 wide, a client width of 1024, nTop 9 and items 90 high, this is
    // (100, 9) to (944, 99), and the slider starts at y 105.
    CRect rc(s, nTop, MainClientWidth(&bar) - e, nTop + list.GetItemBitmapHeight());
    PlaceControl(list, rc.left, rc.top, rc.Width(), rc.Height());
    PlaceControl(slider, rc.left, rc.bottom + 6, rc.Width(), 10);
    slider.SizeToTrackBitmap(FALSE);
    return rc;
}

CClipList* ClipOfItem(const CSkinListCtrl& list, std::vector<CClipList>& clips, int nItem) {
    if (list.m_hWnd == NULL || !list.IsValidIndex(nItem)) return NULL;
    // Clips are found by id, not by position. The pointer returned points into the vector, so
    // adding or erasing clips makes it invalid.
    int nId = list.GetItemData(nItem);
    for (CClipList& clip : clips)
        if (clip.m_nClipId == nId) return &clip;
    return NULL;
}

BOOL AddClipItem(CSkinListCtrl& list, const CClipList& clip, LPCSTR pszText) {
    if (list.m_hWnd == NULL) return FALSE;
    CBitmap bmp;
    // Without a frame m_hObject stays NULL and the item is added without a thumbnail. Otherwise
    // bmp owns the handle and deletes it on return.
    bmp.Attach(clip.GrabFirstFrame(list.m_nThumbWidth, list.m_nThumbHeight));
    return list.AddItem(bmp.m_hObject ? &bmp : NULL, clip.m_nClipId, pszText) >= 0;
}

void ShowStripMenu(CSkinnedDialogBar& bar, const CSkinListCtrl& list, UINT nMenuID, BOOL bOtherwise) {
    CPoint pt;
    ::GetCursorPos(&pt);
    if (list.GetSelectedIndex() >= 0)
        bar.ShowResourceMenu(nMenuID, 0, pt);
    else if (bOtherwise)
        bar.ShowResourceMenu(nMenuID, 1, pt);
}

void OpenClipFile(const CClipList* pClip) {
    CMainFrame* pFrame = GetMainFrame();
    if (pClip != NULL && pFrame != NULL) pFrame->OpenMediaFile(pClip->GetFileName());
}

void OpenDroppedClipFile(const CClipList* pClip) {
    CMainFrame* pFrame = GetMainFrame();
    if (pClip == NULL || pFrame == NULL || pFrame->m_pView == NULL) return;
    CPoint pt;
    ::GetCursorPos(&pt);
    // Cursor and window rectangle are both in screen coordinates, so no conversion is needed.
    CRect rcView;
    pFrame->m_pView->GetWindowRect(&rcView);
    if (rcView.PtInRect(pt)) pFrame->OpenMediaFile(pClip->GetFileName());
}
