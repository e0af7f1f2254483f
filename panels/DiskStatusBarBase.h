// Layout of the disk status bar (dialog 103, left): the usage dial of the
// record disk and its free and total texts, and the disk list they come from.
#pragma once
#include "SkinnedDialogBar.h"
#include "DiskList.h"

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

    // The fixed drives whose space the texts show, and the texts' prefixes.
    CDiskSpaceMonitor m_diskMonitor;
    CString m_strFreePrefix, m_strTotalPrefix;
    // Shows disk nIndex of the list: the free and total texts and the dial.
    void ShowDiskInfo(int nIndex);
    // The dial's value for a disk: the used share in percent.
    static int UsagePercent(int nFreeMB, int nTotalMB);
    BOOL m_bFirstShown;
    int m_nShownDisk;
    // The free MB of the record disk as the frame measured it (NULL: no frame).
    const int* m_pMeasuredFreeMB;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
