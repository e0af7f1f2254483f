// The DVD parameters page: one DVD-parameter entry of the CX23418 card (the
// MPEG-1 or MPEG-2 one, chosen by the record-format page).
#pragma once

#include "SettingsPage.h"

class CDvdParamsPage : public CSettingsPage {
public:
    explicit CDvdParamsPage(CWnd* pParent);

    void SaveChanges() override { SaveDvdParams(); }
    void ApplyChanges() override { SaveDvdParams(); }
    void SaveDvdParams();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    float m_fMux, m_fPeak;

protected:
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnAc3();
    afx_msg void OnMpeg2();
    afx_msg void OnModified();
    DECLARE_MESSAGE_MAP()
};
