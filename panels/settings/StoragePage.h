// The storage page: the fixed disks recordings may use, the space to keep
// free, the folder on the disk, the longest record file and what happens
// when a disk is full or a file reaches that length ([Disk]).
#pragma once

#include <vector>

#include "CheckListCombo.h"
#include "DiskList.h"
#include "SettingsPage.h"

class CStoragePage : public CSettingsPage {
public:
    explicit CStoragePage(CWnd* pParent);

    struct Values {
        int nReservedMB = 0;
        int nMaxLength = 0;  // minutes
        CString strFolder;
        BOOL bStopAtMaxLength = FALSE;
        BOOL bStopWhenFull = FALSE;
        CString strValidDisks;  // list indexes joined by "&"
        int nDisk = 0;          // index into the disk list
    };

    void LoadSettings();
    void RefreshDiskList();
    void ApplyChanges() override;
    void RevertChanges() override;
    void SaveChanges() override;
    void ApplyRecordFolder();

    // The valid-disk text split into indexes of the disk list; indexes of
    // any length, those outside the list left out.
    static std::vector<int> ParseDiskIndexes(const char* pszText, int nDiskCount);
    // Free space in percent of the total; 0 for a disk without size.
    static int FreePercent(int nFreeMB, int nTotalMB);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CDiskSpaceMonitor m_diskMonitor;
    CCheckListComboBox m_comboDisks;
    Values m_current, m_saved;
    int m_nCheckedDisks;

protected:
    void ShowValues();
    BOOL m_bShowingValues;  // the page itself writes its edits
    CString BuildValidDisks();
    void CheckDisks(const CString& strValidDisks);
    void ChooseCurrentDisk();
    void ShowDiskOnStatusBar(int nDisk);
    int CountChecked();
    BOOL Validate(int nMaxReservedMB);
    void RestoreEdits();
    void WriteSection(const Values& v);
    void FillList();
    void ShowRadios(const Values& v);
    afx_msg void OnFullNext();
    afx_msg void OnFullStop();
    afx_msg void OnMaxNext();
    afx_msg void OnMaxStop();
    afx_msg void OnEditChange();
    afx_msg void OnDisksCloseUp();
    DECLARE_MESSAGE_MAP()
};
