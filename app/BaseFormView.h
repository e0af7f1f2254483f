// A form view with a skinned border drawn in its non-client area.
#pragma once

#include "Afx.h"
#include "AfxExt.h"
#include "SkinBitmap.h"

class CBaseFormView : public CFormView {
    DECLARE_DYNCREATE(CBaseFormView)
public:
    explicit CBaseFormView(UINT nIDTemplate = 0);

    // TRUE only when all four loaded; each loaded one sets its border size.
    BOOL LoadBorderBitmaps(UINT nLeftID, UINT nTopID, UINT nRightID, UINT nBottomID);
    void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = 0) override;
    void DrawBorder();

    CSkinBitmap m_bmpLeft, m_bmpRight, m_bmpTop, m_bmpBottom;
    int m_nTopHeight, m_nBottomHeight, m_nSideWidth;
    COLORREF m_crBackground;

protected:
    void DrawBorderPart(CDC* pDC, const CRect& rc, CSkinBitmap& bmp);

    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};
