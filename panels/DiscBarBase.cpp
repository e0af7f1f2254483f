// Layout of the disc bar.
#include "DiscBarBase.h"
#include "resource.h"

IMPLEMENT_DYNAMIC(CDiscBarBase, CSkinnedDialogBar)

CDiscBarBase::CDiscBarBase() { m_bVertical = FALSE; }

CDiscBarBase::~CDiscBarBase() {
    CWnd* controls[] = {&m_btnEject, &m_btnRight, &m_btnLeft, &m_sldScroll, &m_lstBurn};
    for (CWnd* pWnd : controls)
        if (pWnd->m_hWnd) pWnd->DestroyWindow();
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
    m_lstBurn.LoadItemBitmap(576);
    m_lstBurn.SetPlaceholderBitmap(672);
    m_sldScroll.SetTrackBitmaps(596, 0);
    m_sldScroll.SetThumbBitmaps(595);
    m_btnLeft.SetBitmaps(588, 589, 587, 590);
    m_btnRight.SetBitmaps(584, 585, 583, 586);
    m_btnEject.SetBitmaps(592, 593, 591, 594);
    return TRUE;
}

void CDiscBarBase::InitControls() {
    // The disc job the bar drives is made by the disc bar itself.
    m_sldScroll.SetRange(0, 1, TRUE);
    m_lstBurn.m_pScrollBar = &m_sldScroll;
}

void CDiscBarBase::PlaceControls() {
    int s = GetStartBitmapSize().cx, e = GetEndBitmapSize().cx;
    int w = MainClientWidth(this) - e - s;
    int h = m_lstBurn.GetItemBitmapHeight();
    PlaceControl(m_lstBurn, s, 9, w, h);
    PlaceControl(m_sldScroll, s, 15 + h, w, 10);
    m_sldScroll.SizeToTrackBitmap(FALSE);
    MoveControl(m_btnLeft, 60, 123);
    MoveControl(m_btnRight, 80, 123);
    MoveControl(m_btnEject, 66, 13);
}
