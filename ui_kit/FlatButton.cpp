/*
 * Paints a whole owner-drawn button in one pass from its DRAWITEMSTRUCT: fill, dark outline,
 * bevel, caption and focus line. It keeps no state between calls.
 */
#include "FlatButton.h"

#include "KitFramework.h"

void DrawFlatButton(LPDRAWITEMSTRUCT lpDrawItem) {
    CDC* pDC = CDC::FromHandle(lpDrawItem->hDC);
    CRect rc = lpDrawItem->rcItem;
    const BOOL bDisabled = (lpDrawItem->itemState & ODS_DISABLED) != 0;
    const BOOL bPressed = (lpDrawItem->itemState & ODS_SELECTED) != 0;
    const BOOL bFocus = (lpDrawItem->itemState & ODS_FOCUS) != 0;
    // These values are COLORREFs, blue byte first: 0x8C724B is red 4B, green 72, blue 8C.
    pDC->FillSolidRect(&rc, bDisabled ? 0x6A6A6A : 0x8C724B);
    pDC->Draw3dRect(&rc, 0x272727, 0x272727);
    rc.DeflateRect(1, 1);
    // Light at the top left looks raised; pressing swaps the two bevel colours.
    if (bDisabled)
        pDC->Draw3dRect(&rc, 0x808080, 0x474747);
    else if (bPressed)
        pDC->Draw3dRect(&rc, 0x474747, 0xA4937B);
    else
        pDC->Draw3dRect(&rc, 0xA4937B, 0x474747);
    char szText[101] = {0};
    ::GetWindowTextA(lpDrawItem->hwndItem, szText, 100);
    int nOldMode = pDC->SetBkMode(TRANSPARENT);
    COLORREF crOld = pDC->SetTextColor(bDisabled ? 0x808080 : 0xE4E4E4);
    CRect rcText = rc;
    pDC->DrawText(szText, -1, &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    pDC->SetTextColor(crOld);
    pDC->SetBkMode(nOldMode);
    if (bFocus && !bPressed) {
        CPen pen(PS_SOLID, 1, 0xAAAA00);
        CPen* pOldPen = pDC->SelectObject(&pen);
        pDC->MoveTo(rc.left + 3, rc.bottom - 4);
        pDC->LineTo(rc.right - 4, rc.bottom - 4);
        // Deselects the pen before its destructor deletes it.
        pDC->SelectObject(pOldPen);
    }
}
