// The encoder page: the MPEG-1 or MPEG-2 profile of a hardware encoder, and
// the MPEG-4 (XviD) rate control and record size of every card. Which one
// it edits is g_strEncoderFormat ("Mpeg1", "Mpeg2", "Mpeg4").
#pragma once

#include "EngineTypes.h"
#include "SettingsPage.h"

class CMainFrame;

class CEncoderPage : public CSettingsPage {
public:
    explicit CEncoderPage(CWnd* pParent);

    void FillMpeg4Lists();
    void RefillRecordSizes();
    void ShowFormatControls();
    void MarkEncoderModified();
    void RevertChanges() override;
    void ApplyChanges() override;
    void SaveMpeg12Profile();
    void ApplyMpeg4Settings();
    // The MPEG-4 rate control in the controls and the XviD library: mode 1
    // quantizer, 2 bit rate; written to [MPEG4] when bStore.
    void SetMpeg4RateControl(int nMode, int nValue, BOOL bStore);
    // The MPEG-4 frame size for a size index, or FALSE (no size) for an
    // index outside 0..2.
    static BOOL Mpeg4FrameSize(int nIndex, BOOL bHalCard, VideoStandard nStandard, int& nWidth, int& nHeight);

    int m_nMpeg4SizeSel;

protected:
    void ShowMpeg12Controls(BOOL bShow);
    void ShowMpeg4Controls(BOOL bShow);
    void LoadFromProfile(const CPlenarBoxRecordParm& profile);
    void DefaultMpeg12Controls();
    void ShowVbrControls(BOOL bVbr);
    void SetValueLabels(BOOL bQuantizer);
    BOOL IsMpeg12() const;
    void ShowProfileFormat(CMainFrame* pFrame);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnModeChange();
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnCbr();
    afx_msg void OnVbr();
    afx_msg void OnDefault();
    afx_msg void OnPageOk();
    afx_msg void OnPageCancel();
    afx_msg void OnModified();
    DECLARE_MESSAGE_MAP()
};
