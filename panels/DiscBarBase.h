// Layout of the disc bar (dialog 498): the burn strip with its scroll
// slider and buttons.
#pragma once
#include "SkinnedDialogBar.h"
#include "SkinButton.h"
#include "ClipStrip.h"

class CDiscJob;

class CDiscBarBase : public CSkinnedDialogBar {
    DECLARE_DYNAMIC(CDiscBarBase)
public:
    enum { IDD = 498 };
    CDiscBarBase();
    ~CDiscBarBase() override;

    BOOL LoadSkin() override;
    void PlaceControls() override;
    void InitControls() override;

    CSkinListCtrl m_lstBurn;
    CStaticSlider m_sldScroll;
    CSkinButton m_btnLeft, m_btnRight, m_btnEject;

    CDiscJob* GetJob() const { return m_pJob; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    // The disc job the bar drives: made by the first InitControls, kept
    // until the bar goes.
    CDiscJob* m_pJob;
};
