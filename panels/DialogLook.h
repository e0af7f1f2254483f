// The look the export's small dialogs share with the settings pages: a
// background tiled with skin bitmap 243, the pages' control colours with
// brushes of the dialog's own, and a body that drags the dialog.
#pragma once
#include "KitFramework.h"

class CDialogLook {
public:
    CDialogLook();
    // Loads the background bitmap and makes the brushes; FALSE without the bitmap.
    BOOL Load(UINT nBitmapID = 243);
    BOOL HasBackground() const { return m_bmpBackground.m_hObject != NULL; }
    // The client rectangle tiled with the background in a memory DC, copied
    // in one blit; nothing without the bitmap.
    BOOL TileBackground(CDC* pDC, const CRect& rcClient);
    // Dialog solid 0x464646; statics on the background pattern with text
    // 0xE4E4E4 (0x808080 when disabled); edits, combo boxes and their lists
    // as on the settings pages.
    HBRUSH CtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    // A hit on the client area reported as the caption.
    static LRESULT DragByBody(LRESULT nHit) { return nHit == HTCLIENT ? HTCAPTION : nHit; }

    CBitmap m_bmpBackground;

private:
    CBrush m_brDialog, m_brPattern, m_brComboList;
};
