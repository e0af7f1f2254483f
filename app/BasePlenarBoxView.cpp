/*
 * Sets up and places the controls under the video and works out where the picture goes. The first
 * update has the frame laid out, loads the frame's skin and the view's border, and then gives the
 * controls their bitmaps. Every later size change places the controls again, and the video area is
 * what remains above the play slider. Pictures are then centred in that area by their aspect
 * ratio.
 */
#include "BasePlenarBoxView.h"

#include "BaseMainFrame.h"
#include "resource.h"

IMPLEMENT_DYNCREATE(CBasePlenarBoxView, CBaseFormView)

BEGIN_MESSAGE_MAP(CBasePlenarBoxView, CBaseFormView)
    ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {
const COLORREF c_crThumbKey = 0x00FF00FF;
const int c_nSliderHeight = 19;
const int c_nTimeTextWidth = 87;
const int c_nProgressHeight = 25;
}  // namespace

CBasePlenarBoxView::CBasePlenarBoxView() : CBaseFormView(IDD) {}

void CBasePlenarBoxView::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_VIEW_SEARCH, m_searchProgress);
    DDX_Control(pDX, IDC_VIEW_PLAY_SLIDER, m_playSlider);
    DDX_Control(pDX, IDC_VIEW_TIME_TEXT, m_timeText);
    DDX_Control(pDX, IDC_VIEW_TIMESHIFT, m_timeShiftBar);
}

void CBasePlenarBoxView::OnInitialUpdate() {
    CBaseFormView::OnInitialUpdate();
    CFrameWnd* pFrame = GetParentFrame();
    // The frame's layout is brought up to date first, because ResizeParentToFit works from the
    // current sizes.
    if (pFrame != NULL) pFrame->RecalcLayout(TRUE);
    ResizeParentToFit(TRUE);
    CWnd* pMain = AfxGetMainWnd();
    // The application's main window may not be set yet while the frame is still being created.
    if (pMain == NULL) pMain = pFrame;
    if (pMain != NULL && pMain->IsKindOf(RUNTIME_CLASS(CBaseMainFrame))) ((CBaseMainFrame*)pMain)->LoadSkin();
    // SWP_FRAMECHANGED makes Windows compute the non-client area again without the caption and
    // sizing border.
    ModifyStyle(WS_CAPTION | WS_THICKFRAME, 0, SWP_FRAMECHANGED);
    LoadBorderBitmaps(364, 366, 365, 363);
    InitControls();
}

void CBasePlenarBoxView::InitControls() {
    m_searchProgress.SetBitmaps(633, 615);
    m_searchProgress.SetRange(0, 100);
    m_playSlider.SetTrackBitmaps(360, 0);
    m_playSlider.SetThumbBitmaps(361);
    m_playSlider.m_bTransparentThumb = TRUE;
    m_playSlider.m_crThumbKey = c_crThumbKey;
    m_playSlider.m_nDrawMode = 2;
    m_timeText.SetBackgroundBitmap(362);
    m_timeText.SizeToBitmap();
    m_timeShiftBar.SetChannelBitmaps(516, 0);
    m_timeShiftBar.SetThumbBitmaps(361);
    m_timeShiftBar.FitToBitmap(TRUE);
    // The time-shift bar starts with an empty range.
    m_timeShiftBar.SetRange(0, 0, FALSE);
    m_timeShiftBar.m_bTransparentThumb = TRUE;
    m_timeShiftBar.m_crThumbKey = c_crThumbKey;
    m_timeShiftBar.m_nDrawMode = 2;
}

void CBasePlenarBoxView::OnSize(UINT nType, int cx, int cy) {
    CBaseFormView::OnSize(nType, cx, cy);
    // WM_SIZE can arrive before DoDataExchange has bound the controls.
    if (m_playSlider.m_hWnd != NULL) PlaceControls();
}

void CBasePlenarBoxView::PlaceControls() {
    CRect rc;
    GetClientRect(&rc);
    PlaceControls(rc);
}

// In a 720 x 500 client area the time text takes x 633 to 720 and the slider 0 to 633, both from y
// 481. The time-shift bar covers that whole row, and the search progress starts at y 475. As these
// two overlap the others, they are hidden here, at each resize too, and must be shown again by
// whoever needs them.
void CBasePlenarBoxView::PlaceControls(const CRect& rc) {
    const int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
    const UINT nFlags = SWP_NOZORDER | SWP_NOACTIVATE;
    m_timeText.SetWindowPos(NULL, r - c_nTimeTextWidth, b - c_nSliderHeight, c_nTimeTextWidth, c_nSliderHeight, nFlags);
    m_playSlider.SetWindowPos(NULL, l, b - c_nSliderHeight, r - c_nTimeTextWidth - l, c_nSliderHeight, nFlags);
    m_timeShiftBar.SetWindowPos(NULL, l, b - c_nSliderHeight, r - l, c_nSliderHeight, nFlags);
    m_searchProgress.SetWindowPos(NULL, 0, b - t - c_nProgressHeight, r - l, c_nProgressHeight, nFlags);
    m_searchProgress.SetRange(0, 100);
    m_searchProgress.ShowWindow(SW_HIDE);
    m_timeShiftBar.ShowWindow(SW_HIDE);
}

void CBasePlenarBoxView::GetVideoArea(CRect* pRect) const {
    GetClientRect(pRect);
    if (m_playSlider.m_hWnd != NULL) {
        CRect rcSlider;
        // The rectangle is in screen coordinates, so only its height is used.
        m_playSlider.GetWindowRect(&rcSlider);
        pRect->bottom -= rcSlider.Height();
    }
}

CRect CBasePlenarBoxView::FitAspectIn(const CRect& rcArea, int x, int y) {
    CRect rc = rcArea;
    // A zero aspect would divide by zero; the whole area is returned instead.
    if (x == 0 || y == 0) return rc;
    int w = rc.Width(), h = rc.Height();
    // The excess is split in halves (rounded toward zero) taken off each side.
    if (w * y <= h * x) {
        // An area of 720 x 480 at 16:9 needs 405 rows; half of the excess 75 is 37, so the picture
        // runs from 37 to 443, one row more than needed.
        int nHalf = (h - w * y / x) / 2;
        rc.top += nHalf;
        rc.bottom -= nHalf;
    } else {
        // An area of 800 x 450 at 4:3 needs 600 columns, so 100 come off each side.
        int nHalf = (w - h * x / y) / 2;
        rc.left += nHalf;
        rc.right -= nHalf;
    }
    return rc;
}

void CBasePlenarBoxView::FitAspect(CRect* pRect, int x, int y) const {
    CRect rcArea;
    GetVideoArea(&rcArea);
    *pRect = FitAspectIn(rcArea, x, y);
}
