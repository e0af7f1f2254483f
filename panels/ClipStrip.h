// The clip strip shared by the edit and disc bars: a thumbnail list and the
// skinned slider that scrolls it, spanning the main window between the
// bar's end pieces.
#pragma once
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
