// Layout of the disc bar (dialog 498): the burn strip with its scroll
// slider and buttons.
#pragma once
#include "SkinnedDialogBar.h"
#include "SkinButton.h"
#include "ClipStrip.h"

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

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
