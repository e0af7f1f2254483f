// Layout of the disc bar.
#include "DiscBarBase.h"
#include "DiscJob.h"
#include "resource.h"

// Binds, skins and places the burn strip and its buttons, and owns the disc job. The job is NULL
// until InitControls has run, so derived code has to test it before use.
IMPLEMENT_DYNAMIC(CDiscBarBase, CSkinnedDialogBar)

CDiscBarBase::CDiscBarBase() : m_pJob(NULL) { m_bVertical = FALSE; }

CDiscBarBase::~CDiscBarBase() {
    delete m_pJob;  // ends its runs
    // Done in the destructor's body, while the control members still exist.
    DestroyControls({&m_btnEject, &m_btnRight, &m_btnLeft, &m_sldScroll, &m_lstBurn});
}

void CDiscBarBase::DoDataExchange(CDataExchange* pDX) {
    CSkinnedDialogBar::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_STRIP_LIST, m_lstBurn);
    DDX_Control(pDX, IDC_STRIP_SCROLL, m_sldScroll);
    DDX_Control(pDX, IDC_STRIP_LEFT, m_btnLeft);
    DDX_Control(pDX, IDC_STRIP_RIGHT, m_btnRight);
    DDX_Control(pDX, IDC_DISC_EJECT, m_btnEject);
}

BOOL CDiscBarBase::LoadSkin() {
    SetBackgroundBitmaps(581, 580, 582);
    LoadClipStripSkin(m_lstBurn, m_sldScroll);
    m_btnLeft.SetBitmaps(588, 589, 587, 590);
    m_btnRight.SetBitmaps(584, 585, 583, 586);
    m_btnEject.SetBitmaps(592, 593, 591, 594);
    return TRUE;
}

void CDiscBarBase::InitControls() {
    InitClipStrip(m_lstBurn, m_sldScroll);
    // A second call keeps the existing job, because others may already hold its pointer.
    if (m_pJob == NULL) {
        m_pJob = new CDiscJob();
        m_pJob->Init(NULL);
    }
}

void CDiscBarBase::PlaceControls() {
    // The strip follows the main window's width; the three buttons below have fixed places.
    PlaceClipStrip(*this, m_lstBurn, m_sldScroll, 9);
    MoveControl(m_btnLeft, 60, 123);
    MoveControl(m_btnRight, 80, 123);
    MoveControl(m_btnEject, 66, 13);
}
