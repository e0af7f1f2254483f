// Layout of the edit bar.
#include "EditBarBase.h"
#include "resource.h"

// Binds, skins and places the join list, the ruler, their common slider and the edit buttons. The
// list and the ruler lie over each other, so placing ends with SwitchView, through which the
// derived bar decides which of them is seen.
IMPLEMENT_DYNAMIC(CEditBarBase, CSkinnedDialogBar)

CEditBarBase::CEditBarBase() { m_bVertical = FALSE; }

CEditBarBase::~CEditBarBase() {
    DestroyControls({&m_btnZoomOut, &m_btnZoomIn, &m_btnSplit, &m_btnJoin, &m_btnCut, &m_btnRight, &m_btnLeft,
                     &m_stcRuler, &m_sldScroll, &m_lstJoin});
}

void CEditBarBase::DoDataExchange(CDataExchange* pDX) {
    CSkinnedDialogBar::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_STRIP_LIST, m_lstJoin);
    DDX_Control(pDX, IDC_STRIP_SCROLL, m_sldScroll);
    DDX_Control(pDX, IDC_EDIT_RULER, m_stcRuler);
    DDX_Control(pDX, IDC_STRIP_LEFT, m_btnLeft);
    DDX_Control(pDX, IDC_STRIP_RIGHT, m_btnRight);
    DDX_Control(pDX, IDC_EDIT_CUT, m_btnCut);
    DDX_Control(pDX, IDC_EDIT_JOIN, m_btnJoin);
    DDX_Control(pDX, IDC_EDIT_SPLIT, m_btnSplit);
    DDX_Control(pDX, IDC_EDIT_ZOOM_IN, m_btnZoomIn);
    DDX_Control(pDX, IDC_EDIT_ZOOM_OUT, m_btnZoomOut);
}

BOOL CEditBarBase::LoadSkin() {
    SetBackgroundBitmaps(577, 579, 578);
    LoadClipStripSkin(m_lstJoin, m_sldScroll);
    m_btnLeft.SetBitmaps(588, 589, 587, 590);
    m_btnRight.SetBitmaps(584, 585, 583, 586);
    m_btnCut.SetBitmaps(650, 651, 649, 652);
    m_btnJoin.SetBitmaps(654, 645, 653, 656);
    m_btnSplit.SetBitmaps(646, 647, 655, 648);
    m_btnZoomIn.SetBitmaps(532, 533, 538, 534);
    m_btnZoomOut.SetBitmaps(536, 537, 535, 531);
    return TRUE;
}

void CEditBarBase::InitControls() {
    // Toggle mode lets these two buttons stay checked, which SwitchView uses to mark the current
    // view.
    m_btnCut.SetToggleMode(TRUE);
    m_btnJoin.SetToggleMode(TRUE);
    // The slider scrolls the join list and, in the cut view, the ruler.
    InitClipStrip(m_lstJoin, m_sldScroll);
    // The ruler keeps a pointer to a sibling member. It is declared after the slider and so
    // destroyed before it, and the pointer never outlives its target.
    m_stcRuler.m_pScrollBar = &m_sldScroll;
}

void CEditBarBase::PlaceControls() {
    // The ruler shares the strip's place, its scale strip above the list.
    CRect rc = PlaceClipStrip(*this, m_lstJoin, m_sldScroll, 24);
    // Starts at the bar's top edge and ends where the list ends, so it covers the list and the
    // strip above it.
    PlaceControl(m_stcRuler, rc.left, 0, rc.Width(), rc.bottom);
    // The same 24 as given to PlaceClipStrip; change both together, or the scale no longer ends
    // where the list begins.
    m_stcRuler.TrimScaleStrip(24);
    MoveControl(m_btnCut, 36, 28);
    MoveControl(m_btnJoin, 36, 92);
    MoveControl(m_btnSplit, 78, 28);
    MoveControl(m_btnZoomOut, 39, 5);
    MoveControl(m_btnZoomIn, 57, 5);
    MoveControl(m_btnLeft, 75, 136);
    MoveControl(m_btnRight, 95, 136);
    SwitchView();
}
