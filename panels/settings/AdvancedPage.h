// The general page: snapshots, preview stream sizes, noise reduction, the
// 3D comb filter of the CX23418 card, and the audio devices for recording
// and for the volume control.
#pragma once

#include "SettingsPage.h"

class CAdvancedPage : public CSettingsPage {
public:
    explicit CAdvancedPage(CWnd* pParent);

    void InitControls();
    void InitAudioDeviceLists();
    void FillVolumePorts();
    void FillAvSizeList();
    void Update3DComb();
    void SelectLineInPorts();
    // The source lines of the device's recording mixer as the record ports;
    // FALSE (the list as it was) when they cannot be read.
    BOOL FillRecordPorts(const CString& strDevice);
    // Selects the first record port named as a line input: its index, or -1.
    int SelectRecordLineIn();
    CString GetRecordDeviceName(int i) const { return ComboText(4104, i); }
    CString GetRecordPortName(int i) const { return ComboText(4105, i); }
    CString GetVolumeDeviceName(int i) const { return ComboText(4109, i); }
    CString GetVolumePortName(int i) const { return ComboText(4158, i); }

    void SaveChanges() override;
    void ApplyChanges() override;
    // FALSE (nothing stored) while recording, time-shifting, searching or
    // outside live capture.
    BOOL CanApply() const;
    void ApplySettings();
    void SaveSettings();

    CStringArray m_volumePorts;

protected:
    void Refresh();
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnBmp();
    afx_msg void OnJpeg();
    afx_msg void OnNoise();
    afx_msg void OnBrowse();
    afx_msg void OnRecordDeviceChange();
    afx_msg void OnVolumeDeviceChange();
    afx_msg void OnSharp();
    afx_msg void OnSoft();
    afx_msg void OnModified();
    DECLARE_MESSAGE_MAP()
};
