// The clip strip shared by the edit and disc bars: a thumbnail list and the
// skinned slider that scrolls it, spanning the main window between the
// bar's end pieces.
#pragma once
#include <vector>

#include "ClipList.h"
#include "SkinnedDialogBar.h"
#include "SkinListCtrl.h"
#include "StaticSlider.h"

// Item bitmap 576, placeholder 672; slider track 596, thumb 595.
void LoadClipStripSkin(CSkinListCtrl& list, CStaticSlider& slider);
// The slider's range 0..1, and the list scrolled by it.
void InitClipStrip(CSkinListCtrl& list, CStaticSlider& slider);
// The list at (start width, nTop), as wide as the main window less both end
// pieces and as high as its item bitmap; the slider 6 pixels below it,
// fitted to its track. Returns the list's rectangle.
CRect PlaceClipStrip(CSkinnedDialogBar& bar, CSkinListCtrl& list, CStaticSlider& slider, int nTop);

// The behaviour both strips share. Each item's data is its clip's id.
// The clip of an item, or NULL.
CClipList* ClipOfItem(const CSkinListCtrl& list, std::vector<CClipList>& clips, int nItem);
// An item for the clip: its first frame as the thumbnail, and the text; FALSE when not added.
BOOL AddClipItem(CSkinListCtrl& list, const CClipList& clip, LPCSTR pszText);
// The bar's menu at the cursor: sub-menu 0 with an item selected, else
// sub-menu 1 when bOtherwise.
void ShowStripMenu(CSkinnedDialogBar& bar, const CSkinListCtrl& list, UINT nMenuID, BOOL bOtherwise);
// The main window opens the clip's file (a double click on its item); for a
// dropped item only when the cursor is over the view.
void OpenClipFile(const CClipList* pClip);
void OpenDroppedClipFile(const CClipList* pClip);
