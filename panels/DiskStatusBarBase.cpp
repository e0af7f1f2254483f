// Layout of the disk status bar.
#include "DiskStatusBarBase.h"
#include "resource.h"

// Binds the dial and the labels to the dialog's controls, skins and places them, and fills them
// from one entry of the disk list. ShowDiskInfo formats the texts and has UsagePercent turn free
// and total into the dial's value. The first-shown flag outlives the call, so later calls may
// treat the free figure differently.
IMPLEMENT_DYNAMIC(CDiskStatusBarBase, CSkinnedDialogBar)

CDiskStatusBarBase::CDiskStatusBarBase() : m_bFirstShown(FALSE), m_nShownDisk(0), m_pMeasuredFreeMB(NULL) {}

CDiskStatusBarBase::~CDiskStatusBarBase() {
    DestroyControls({&m_lblTime, &m_lblTotal, &m_lblFree, &m_dialUsage, &m_stcDialFrame});
}

void CDiskStatusBarBase::DoDataExchange(CDataExchange* pDX) {
    CSkinnedDialogBar::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DISK_DIAL_FRAME, m_stcDialFrame);
    DDX_Control(pDX, IDC_DISK_DIAL, m_dialUsage);
    DDX_Control(pDX, IDC_DISK_FREE, m_lblFree);
    DDX_Control(pDX, IDC_DISK_TOTAL, m_lblTotal);
    DDX_Control(pDX, IDC_DISK_TIME, m_lblTime);
}

BOOL CDiskStatusBarBase::LoadSkin() {
    SetBackgroundBitmaps(202, 200, 201);
    m_dialUsage.SetColors(0, 0x00FFB591);
    m_dialUsage.SetBitmaps(195, 0);
    m_dialUsage.SizeToBitmap();
    m_dialUsage.SetEllipseClip(TRUE);
    // A starting value until ShowDiskInfo sets the disk's own percentage.
    m_dialUsage.SetPos(30);
    for (CTextLabel* pLabel : {&m_lblFree, &m_lblTotal, &m_lblTime}) {
        pLabel->SetBackgroundBitmap(185);
        pLabel->SizeToBitmap();
        pLabel->m_crText = RGB(255, 255, 255);
    }
    return TRUE;
}

void CDiskStatusBarBase::PlaceControls() {
    MoveControl(m_stcDialFrame, 52, 274);
    MoveControl(m_dialUsage, 61, 283);
    MoveControl(m_lblFree, 52, 412);
    MoveControl(m_lblTotal, 52, 450);
    MoveControl(m_lblTime, 52, 478);
    m_lblTime.ShowWindow(SW_HIDE);
    RaiseInOrder({&m_dialUsage, &m_lblFree, &m_lblTotal, &m_lblTime});
}

void CDiskStatusBarBase::InitControls() { Invalidate(); }

void CDiskStatusBarBase::ShowDiskInfo(int nIndex) {
    CDiskInfo* pDisk = m_diskMonitor.GetDiskList().GetAt(nIndex);
    if (pDisk == NULL || m_hWnd == NULL) return;
    m_nShownDisk = nIndex;
    CString strTotal;
    strTotal.Format("%s %d M", (LPCSTR)m_strTotalPrefix, pDisk->m_nTotalMB);
    int nFree = pDisk->m_nFreeMB;
    // The first call shows the list's own free figure. Later calls, for a disk with a root and a
    // size, prefer the frame's measurement if it is above zero; with no measurement pointer only
    // the total is renewed, and the free text and dial stay as they are.
    if (m_bFirstShown && !pDisk->m_strRoot.IsEmpty() && pDisk->m_nTotalMB != 0) {
        if (m_pMeasuredFreeMB == NULL) {
            m_lblTotal.SetWindowText(strTotal);
            return;
        }
        if (*m_pMeasuredFreeMB > 0) nFree = *m_pMeasuredFreeMB;
    }
    m_bFirstShown = TRUE;
    CString strFree;
    strFree.Format("%s %s %d M", (LPCSTR)pDisk->m_strRoot, (LPCSTR)m_strFreePrefix, nFree);
    m_lblFree.SetWindowText(strFree);
    UpdateData(FALSE);
    m_lblTotal.SetWindowText(strTotal);
    m_dialUsage.SetPos(UsagePercent(nFree, pDisk->m_nTotalMB));
    m_dialUsage.RedrawWindow(NULL, NULL, RDW_INVALIDATE);
}

// A drive of no size holds nothing more: it shows as full. (The dial keeps
// a value outside its range at its end.)
int CDiskStatusBarBase::UsagePercent(int nFreeMB, int nTotalMB) {
    if (nTotalMB <= 0) return 100;
    // Widened to 64 bits because nFreeMB * 100 leaves the int range above 21,474,836 MB. The
    // division truncates, so the used share rounds up: 1 of 3 MB free gives 100 - 33 = 67.
    return 100 - (int)((__int64)nFreeMB * 100 / nTotalMB);
}
