// Layout of the edit bar (dialog 499): the join strip, the cut ruler that
// shares its place and its scroll slider, and the edit buttons.
#pragma once
#include "SkinnedDialogBar.h"
#include "SkinButton.h"
#include "ClipStrip.h"
#include "TimelineRuler.h"

class CEditBarBase : public CSkinnedDialogBar {
    DECLARE_DYNAMIC(CEditBarBase)
public:
    enum { IDD = 499 };
    CEditBarBase();
    ~CEditBarBase() override;

    BOOL LoadSkin() override;
    void PlaceControls() override;
    void InitControls() override;
    // Shows the join strip or the cut ruler (the edit bar's behaviour).
    virtual void SwitchView() {}

    CSkinListCtrl m_lstJoin;
    CStaticSlider m_sldScroll;
    CTimelineRuler m_stcRuler;  // the cut view's timeline ruler
    CSkinButton m_btnLeft, m_btnRight, m_btnCut, m_btnJoin, m_btnSplit, m_btnZoomIn, m_btnZoomOut;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
