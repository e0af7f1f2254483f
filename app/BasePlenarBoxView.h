// The main view's controls below the video: play slider, time-shift bar,
// time text and search progress, and the geometry of the video area.
#pragma once

#include "BaseFormView.h"
#include "SkinScrollBar.h"
#include "SkinStatic.h"
#include "StaticSlider.h"

class CBasePlenarBoxView : public CBaseFormView {
    DECLARE_DYNCREATE(CBasePlenarBoxView)
public:
    enum { IDD = 101 };
    CBasePlenarBoxView();

    void OnInitialUpdate() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void InitControls();
    void PlaceControls(const CRect& rcClient);
    void PlaceControls();
    // The client area less the play slider's height at the bottom.
    void GetVideoArea(CRect* pRect) const;
    // The largest rectangle of aspect x:y centred in the video area.
    void FitAspect(CRect* pRect, int nAspectX, int nAspectY) const;
    static CRect FitAspectIn(const CRect& rcArea, int nAspectX, int nAspectY);

    CBitmapProgressCtrl m_searchProgress;
    CStaticSlider m_playSlider;
    CTextLabel m_timeText;
    CBitmapSlider m_timeShiftBar;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};
