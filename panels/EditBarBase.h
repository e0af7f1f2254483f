// Layout of the edit bar (dialog 499): the join strip, the cut ruler that
// shares its place and its scroll slider, and the edit buttons.
#pragma once
#include "SkinnedDialogBar.h"
#include "SkinButton.h"
#include "ClipStrip.h"
#include "TimelineRuler.h"

// The edit bar's timeline ruler: its scale strip trimmed to the height the
// bar gives it over the join list.
class CEditBarRuler : public CTimelineRuler {
public:
    void TrimScaleStrip(int nHeight) {
        m_rcRuler.bottom = m_rcRuler.top + nHeight;
        if (m_hWnd != NULL) Invalidate(FALSE);
    }
    int ScaleStripHeight() const { return m_rcRuler.Height(); }
};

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
    CEditBarRuler m_stcRuler;  // the cut view's timeline ruler
    CSkinButton m_btnLeft, m_btnRight, m_btnCut, m_btnJoin, m_btnSplit, m_btnZoomIn, m_btnZoomOut;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
