// The settings page that edits one timed recording: name, date, start time,
// length, one-time mode or weekdays, source, channel, record format and the
// shutdown afterwards; the folder is shown read-only. Reached from the
// schedule list page's Add and Modify; its own OK files the item in the
// scheduling library and its Cancel returns without filing. It also keeps
// the defaults of new items ([Format 0] of the settings file).
#pragma once

#include "CheckListCombo.h"
#include "contracts/Quenlib.h"
#include "SettingsPage.h"

class CScheduleItemPage : public CSettingsPage {
public:
    explicit CScheduleItemPage(CWnd* pParent);

    // Each value as the page holds it now and as it was loaded.
    struct Values {
        CString strTime;     // "%02d:%02d:%02d"
        CString strDate;     // "%d-%02d-%02d"
        CString strLength;   // "%02d:%02d:%02d"
        CString strName, strFolder;
        int nSource = 0, nFormat = 0, nChannel = 0;  // combo positions
        CString strWeekdays;  // indexes of the checked days, e.g. "024"
        BOOL bShutdown = FALSE, bOneTime = FALSE;
    };

    void SetFilePath(LPCSTR pszFolder);
    void SetName(LPCSTR pszName);
    void FillCombos();
    void FillSourceCombo(int nKind);
    void SetOneTimeMode(BOOL bOneTime);
    // Fills the channel combo with the frame's shown channels.
    void FillChannelCombo();
    // Puts the start date, start time and length into the pickers.
    void ShowPickers();

    void SaveChanges() override;
    void OnAddItem() override;

    void DoDataExchange(CDataExchange* pDX) override;

    Values m_current, m_saved;
    SYSTEMTIME m_stStartTime, m_stStartDate, m_stLength;  // the length as a time of day
    BOOL m_bAdding;   // TRUE: files a new item; FALSE: changes the item of row m_nRow
    int m_nRow;
    int m_nSourceKind;
    CCheckListComboBox m_comboWeekdays;

protected:
    void OnOK() override;
    void OnCancel() override;
    void ChangeItem();
    void LoadRow(int nRow);
    void FillFormatList();
    void BuildRecords(_tagTimingParam& timing, _tagExcuteParam& excute);
    // Whether another row than the one skipped has the name (exact).
    BOOL IsNameTaken(const CString& strName, int nSkipRow) const;
    // Reads the controls; TRUE when the cleaned name is not empty (else the
    // text is shown) and no other row has it.
    BOOL AcceptName(LPCSTR pszEmptyText, int nSkipRow);
    // Asks for a conflict; TRUE when the item is to be filed.
    BOOL ConfirmConflict(long nCode, void* pConflict, BOOL bAdding);
    void SaveScheduleDefaults();
    void ReturnToList();
    void DisableDialogButtons();
    void SelectComboText(int nID, const CString& strText, int& nIndex, int& nSaved);

    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnValueChanged();
    afx_msg void OnOneTimeClicked();
    afx_msg void OnWeekdaysCloseUp();
    afx_msg void OnSourceChanged();
    afx_msg void OnDateTimeChange(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};
