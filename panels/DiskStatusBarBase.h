// Layout of the disk status bar (dialog 103, left): the usage dial of the
// record disk and its free and total texts.
#pragma once
#include "SkinnedDialogBar.h"

class CDiskStatusBarBase : public CSkinnedDialogBar {
    DECLARE_DYNAMIC(CDiskStatusBarBase)
public:
    enum { IDD = 103 };
    CDiskStatusBarBase();
    ~CDiskStatusBarBase() override;

    BOOL LoadSkin() override;
    void PlaceControls() override;
    void InitControls() override;

    CStatic m_stcDialFrame;
    CRoundIndicator m_dialUsage;
    CTextLabel m_lblFree, m_lblTotal, m_lblTime;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
