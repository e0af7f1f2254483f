// Layout of the media browser bar.
#include "MediaBrowserBarBase.h"
#include "resource.h"

IMPLEMENT_DYNAMIC(CMediaBrowserBarBase, CSkinnedDialogBar)

CMediaBrowserBarBase::CMediaBrowserBarBase() {}

CMediaBrowserBarBase::~CMediaBrowserBarBase() {
    // Lists the controls bound in DoDataExchange, in reverse order; a control added there needs an
    // entry here too.
    DestroyControls({&m_lstChannels, &m_lstVideos, &m_lstPictures, &m_scrList, &m_btnFolder, &m_btnDown,
                     &m_btnUp, &m_lblTitle});
}

void CMediaBrowserBarBase::DoDataExchange(CDataExchange* pDX) {
    CSkinnedDialogBar::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MEDIA_TITLE, m_lblTitle);
    DDX_Control(pDX, IDC_MEDIA_UP, m_btnUp);
    DDX_Control(pDX, IDC_MEDIA_DOWN, m_btnDown);
    DDX_Control(pDX, IDC_MEDIA_FOLDER, m_btnFolder);
    DDX_Control(pDX, IDC_MEDIA_SCROLL, m_scrList);
    DDX_Control(pDX, IDC_MEDIA_PICTURES, m_lstPictures);
    DDX_Control(pDX, IDC_MEDIA_VIDEOS, m_lstVideos);
    DDX_Control(pDX, IDC_MEDIA_CHANNELS, m_lstChannels);
}

BOOL CMediaBrowserBarBase::LoadSkin() {
    SetBackgroundBitmaps(234, 224, 233);
    m_lblTitle.SetBackgroundBitmap(235);
    m_lblTitle.SizeToBitmap();
    m_lblTitle.m_crText = RGB(255, 255, 255);
    m_btnUp.SetBitmaps(230, 231, 229, 232);
    m_btnDown.SetBitmaps(226, 227, 225, 228);
    m_btnFolder.SetBitmaps(221, 222, 220, 223);
    m_scrList.SetVertical(TRUE);
    m_scrList.SetTrackBitmaps(236, 237);
    m_scrList.SetArrowBitmaps(238, 239);
    return TRUE;
}

void CMediaBrowserBarBase::PlaceControls() {
    MoveControl(m_lblTitle, 30, 26);
    MoveControl(m_btnUp, 101, 26);
    MoveControl(m_btnDown, 101, 36);
    MoveControl(m_btnFolder, 119, 26);
    // The three lists share one place because SetMode shows only one of them at a time.
    for (CWnd* pList : {(CWnd*)&m_lstPictures, (CWnd*)&m_lstVideos, (CWnd*)&m_lstChannels})
        PlaceControl(*pList, 30, 52, 110, 200);
    PlaceControl(m_scrList, 174, 52, 26, 263);
    m_scrList.SizeToTrackBitmap();
}

void CMediaBrowserBarBase::AdjustLayout() {
    CRect rc;
    GetClientRect(&rc);
    // Nothing is moved while the client area is empty or the lists have no windows yet.
    if (rc.IsRectEmpty() || m_lstPictures.m_hWnd == NULL) return;
    // The lists' bottom edge, 30 pixels above the client bottom. Their top stays at 52, so a
    // client height of 400 gives b = 370 and lists 318 high.
    int b = rc.Height() - 30;
    for (CWnd* pList : {(CWnd*)&m_lstPictures, (CWnd*)&m_lstVideos, (CWnd*)&m_lstChannels})
        PlaceControl(*pList, 30, 52, 110, b - 52);
    // The scroll bar keeps the left, top and width it already has, and only its height follows the
    // window. Its rectangle comes in screen coordinates and must be converted before it is used
    // for placing.
    CRect rcScroll;
    m_scrList.GetWindowRect(&rcScroll);
    ScreenToClient(&rcScroll);
    PlaceControl(m_scrList, rcScroll.left, rcScroll.top, rcScroll.Width(), b - 52);
}

void CMediaBrowserBarBase::InitControls() {
    m_lstChannels.ShowWindow(SW_HIDE);
    Invalidate();
}
