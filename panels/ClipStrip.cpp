#include "ClipStrip.h"

void LoadClipStripSkin(CSkinListCtrl& list, CStaticSlider& slider) {
    list.LoadItemBitmap(576);
    list.SetPlaceholderBitmap(672);
    slider.SetTrackBitmaps(596, 0);
    slider.SetThumbBitmaps(595);
}

void InitClipStrip(CSkinListCtrl& list, CStaticSlider& slider) {
    slider.SetRange(0, 1, TRUE);
    list.m_pScrollBar = &slider;
}

CRect PlaceClipStrip(CSkinnedDialogBar& bar, CSkinListCtrl& list, CStaticSlider& slider, int nTop) {
    int s = bar.GetStartBitmapSize().cx, e = bar.GetEndBitmapSize().cx;
    CRect rc(s, nTop, MainClientWidth(&bar) - e, nTop + list.GetItemBitmapHeight());
    PlaceControl(list, rc.left, rc.top, rc.Width(), rc.Height());
    PlaceControl(slider, rc.left, rc.bottom + 6, rc.Width(), 10);
    slider.SizeToTrackBitmap(FALSE);
    return rc;
}
