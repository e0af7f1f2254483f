// The disc settings page "刻录设置" (template 140): the recorder, the write
// speed for the medium in it, the disc type, the TV standard, the buffer
// folder, the volume label and whether to burn after authoring. Its values
// live in the disc job only (no settings file); the disc bar hands it the
// job before it opens the page.
#pragma once

#include "SettingsPage.h"

class CDiscJob;

class CDiscPage : public CSettingsPage {
public:
    enum { TIMER_FILL_SPEEDS = 130 };
    explicit CDiscPage(CWnd* pParent);

    void SetJob(CDiscJob* pJob) { m_pJob = pJob; }
    CDiscJob* GetJob() const { return m_pJob; }
    void SetTypeMayChange(BOOL bMayChange) { m_bTypeMayChange = bMayChange; }
    void Refresh();
    void FillRecorders();
    void FillDiscTypes();
    void FillSpeeds();
    void LoadFromJob();
    void SaveToJob();
    // Makes the combo's drop-down list tall enough for all its items.
    static void FitDropDown(CComboBox& combo);

    void ApplyChanges() override { SaveToJob(); }
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CComboBox m_comboRecorders, m_comboSpeeds, m_comboTypes;
    CEdit m_editBuffer, m_editBackground;
    CButton m_btnBrowseBuffer, m_btnBrowseBackground;
    CDiscJob* m_pJob;
    BOOL m_bListsNeedFilling;
    CString m_strLabel;
    int m_nRecorder;
    DWORD m_dwSpeed;
    int m_nDiscType;
    CString m_strBufferFolder, m_strBackground;
    int m_nTvStandard;
    BOOL m_bTypeMayChange;

protected:
    // Selects the combo's item whose data is the value; -1 when none has it.
    static int SelectByData(CComboBox& combo, DWORD_PTR dwData);
    afx_msg void OnRecorderChanged();
    afx_msg void OnSpeedChanged();
    afx_msg void OnTypeChanged();
    afx_msg void OnNtsc();
    afx_msg void OnPal();
    afx_msg void OnAuto();
    afx_msg void OnBrowseBuffer();
    afx_msg void OnBrowseBackground();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()
};
