/*
 * Builds the main window and keeps its parts in step. Creation runs in a fixed order: bars,
 * progress dialog, engines, settings dialog, video windows, the bars' first data, then capture
 * mode. Layout derives every position from the bars' skin sizes, and the view's rectangle is
 * computed the same way for the view itself. The mode buttons live in the caption: hit testing
 * gives them private codes, the non-client mouse handlers turn those codes back into modes, and
 * the current frame mode decides which button is lit and which bottom bar shows.
 */
#include "BaseMainFrame.h"

#include "MainFrame.h"

#include <mmsystem.h>

#include "KavelioApp.h"
#include "resource.h"

IMPLEMENT_DYNCREATE(CBaseMainFrame, CTitleFrameWnd)

namespace {
// A framework exception of a creation step: its text in a message box.
void ReportCreationException(CException* e) {
    char szText[512] = "";
    e->GetErrorMessage(szText, sizeof(szText));
    AfxMessageBox(szText);
    // MFC exceptions caught by pointer belong to the catcher, which must release them with Delete.
    e->Delete();
}
}  // namespace

BOOL g_bHalCard = FALSE;
BOOL g_bHasTuner = FALSE;
int g_nHalChipType = KSHAL_NONE;

BEGIN_MESSAGE_MAP(CBaseMainFrame, CTitleFrameWnd)
    ON_WM_CREATE()
    ON_WM_NCHITTEST()
    ON_WM_NCMOUSEMOVE()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONUP()
    ON_MESSAGE(WM_NCMOUSELEAVE, OnNcMouseLeave)
    ON_WM_SIZE()
    ON_WM_SIZING()
END_MESSAGE_MAP()

CBaseMainFrame::CBaseMainFrame()
    : m_pFilePlayer(NULL), m_pCaptureEngine(NULL), m_nFrameMode(FrameMode_Capture), m_bHasTuner(FALSE),
      m_nCardType(1) {
    g_bHalCard = FALSE;
    g_bHasTuner = FALSE;
    g_nHalChipType = KSHAL_NONE;
    for (ModeButton& button : m_modeButtons) button.nState = 0;
    memset(m_propRanges, 0, sizeof(m_propRanges));
    // Only the members' addresses are stored here, so the bars need no windows yet. InitAllBars
    // follows this order.
    m_bars = {{1, &m_diskStatusBar}, {2, &m_mediaBrowserBar}, {3, &m_playbackBar},
              {4, &m_captureBar},    {5, &m_editBar},         {6, &m_discBar}};
}

CBaseMainFrame::~CBaseMainFrame() {}

BOOL CBaseMainFrame::PreCreateWindow(CREATESTRUCTA& cs) { return CFrameWnd::PreCreateWindow(cs); }

BOOL CBaseMainFrame::PreTranslateMessage(MSG* pMsg) { return CFrameWnd::PreTranslateMessage(pMsg); }

// ------------------------------------------------------------------ creation

int CBaseMainFrame::OnCreate(LPCREATESTRUCT lpcs) {
    // Returning -1 from WM_CREATE makes the window's creation fail. The base call comes first and
    // may already create the view, at a time when the bars have no windows and count as size zero
    // in the layout.
    if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
    if (!CreateBars()) return -1;
    if (!m_progressDialog.Create(CProgressDialog::IDD, this)) return -1;
    m_progressDialog.ShowWindow(SW_HIDE);
    // The framework's exceptions of the engines' start and the bars' first
    // data are reported and creation goes on.
    try {
        StartEngines();
    } catch (CException* e) {
        ReportCreationException(e);
    }
    if (!CreateSettingsDialog()) return -1;
    CreateVideoWindows();
    try {
        InitAllBars();
    } catch (CException* e) {
        ReportCreationException(e);
    }
    // Must follow CreateBars: without the windows of the bottom bars SetMode would record the mode
    // but show nothing.
    SetMode(FrameMode_Capture, TRUE);
    return 0;
}

// Makes the two engines and reads the card's abilities through the capture engine. Sound is muted
// on entry and again at the end, together with the card, so this function leaves both silent.
void CBaseMainFrame::StartEngines() {
    SetMixerMasterMute(TRUE);
    m_pFilePlayer = Export_Zol_CreateMediaPlayer(EMPMS_MEDIAFILE);
    m_pCaptureEngine = Export_Zol_CreateMediaPlayer(EMPMS_CAPTURE);
    // Without a capture engine the program cannot go on. ExitProcess never returns to MFC's normal
    // shutdown, so the file player is destroyed and ExitInstance is called by hand first; OnCreate
    // does not resume.
    if (m_pCaptureEngine == NULL) {
        CString strText, strTitle;
        strText.LoadString(IDS_NO_DEVICE);
        strTitle.LoadString(IDS_PROGRAM_TITLE);
        ::MessageBoxA(NULL, strText, strTitle, MB_OK);
        Export_Zol_DestoryGraph(m_pFilePlayer);
        Export_Zol_DestoryMediaPlayer(m_pFilePlayer);
        m_pFilePlayer = NULL;
        CKavelioApp* pApp = (CKavelioApp*)AfxGetApp();
        pApp->m_bMainWindowShown = FALSE;
        pApp->ExitInstance();
        ::ExitProcess(c_nExitNoDevice);
    }
    // The tuner flag and chip type are asked for only on a card with a hardware encoder and
    // otherwise keep their defaults, FALSE and KSHAL_NONE. The card type is asked for only in the
    // other case and otherwise stays 1.
    g_bHalCard = Export_Zol_bHALCard(m_pCaptureEngine, MMS_TUNER);
    if (g_bHalCard) {
        g_bHasTuner = Export_Zol_bHaveTune(m_pCaptureEngine, MMS_TUNER);
        g_nHalChipType = Export_Zol_GetHALChipType(m_pCaptureEngine, MMS_TUNER);
    } else {
        m_nCardType = Export_Zol_GetCardType(m_pCaptureEngine, MMS_TUNER);
    }
    LoadVideoRanges();
    Export_Zol_MuteCard(m_pCaptureEngine, MMS_TUNER, TRUE);
    SetMixerMasterMute(TRUE);
}

// Fills m_propRanges with the index as the VideoProperty value, 0 to 4. The result is that of the
// last query alone, or 0 without an engine, so it says nothing about the earlier four.
int CBaseMainFrame::LoadVideoRanges() {
    if (m_pCaptureEngine == NULL) return 0;
    int nResult = 0;
    for (int i = 0; i < 5; ++i)
        nResult = Export_Zol_GetVideoPropValue(m_pCaptureEngine, MMS_TUNER, (VideoProperty)i, &m_propRanges[i]);
    return nResult;
}

BOOL CBaseMainFrame::CreateBars() {
    // The frame starts in capture mode: the edit and disc bars wait hidden.
    struct {
        CSkinnedDialogBar* pBar;
        UINT nID;
        DWORD dwStyle;
    } const bars[] = {
        {&m_captureBar, IDD_CAPTURE_BAR, CBRS_BOTTOM | WS_VISIBLE},
        {&m_editBar, IDD_EDIT_BAR, CBRS_BOTTOM},
        {&m_discBar, IDD_DISC_BAR, CBRS_BOTTOM},
        {&m_playbackBar, IDD_PLAYBACK_BAR, CBRS_BOTTOM | WS_VISIBLE},
        {&m_diskStatusBar, IDD_DISK_STATUS_BAR, CBRS_LEFT | WS_VISIBLE},
        {&m_mediaBrowserBar, IDD_MEDIA_BROWSER_BAR, CBRS_RIGHT | WS_VISIBLE},
    };
    // The dialog template's ID doubles as the bar's window ID. The first bar that fails ends the
    // loop, and OnCreate then gives up the window.
    for (const auto& bar : bars)
        if (!bar.pBar->Create(this, bar.nID, bar.dwStyle, bar.nID)) return FALSE;
    return TRUE;
}

// The settings dialog: made once, hidden, owned by the frame; its pages live
// until the program ends.
BOOL CBaseMainFrame::CreateSettingsDialog() {
    // The owner and the settings frame are set before Create, so they are in place for whatever
    // runs during the dialog's initialisation.
    m_settingsDialog.m_pOwner = this;
    if (IsKindOf(RUNTIME_CLASS(CMainFrame))) SetSettingsFrame(static_cast<CMainFrame*>(this));
    return m_settingsDialog.Create(IDD_SETTINGS, this);
}

void CBaseMainFrame::CreateVideoWindows() {
    m_videoWindow.m_bFullScreen = FALSE;
    // The video window is a popup over the view's video area, owned by the
    // frame: an owned window always stays above its owner. Unowned, it fell
    // behind the frame whenever the frame was activated (a click on the
    // caption or the bars, a dialog of the frame closing), and the view's
    // empty video area hid the live picture until the video window was
    // activated again (full screen and back).
    m_videoWindow.Create(IDD_VIDEO_WINDOW, this);
    m_videoWindow.ShowWindow(SW_HIDE);
    // The full-screen bar is a child or owned window of the video window, which therefore has to
    // exist first.
    m_fullScreenBar.Create(IDD_FULLSCREEN_BAR, &m_videoWindow);
}

void CBaseMainFrame::InitAllBars() {
    for (const auto& bar : m_bars) {
        // UpdateData(FALSE) runs the bar's DoDataExchange, which is where DDX_Control binds
        // members to controls; InitBar comes after it so that it can use them.
        bar.second->UpdateData(FALSE);
        bar.second->InitBar();
    }
    RecalcBarLayout();
}

// ------------------------------------------------------------------- layout

namespace {
// A bar without a window counts as empty, so the layout can be asked for before the bars are made.
CSize BarSize(const CSkinnedDialogBar& bar) { return bar.m_hWnd != NULL ? bar.GetSkinSize() : CSize(0, 0); }
}  // namespace

// With a 1000 x 700 client area, side bars 150 and 200 wide, a capture bar 80 high and a playback
// bar 60 high, the view gets (150, 0) to (800, 560). RecalcBarLayout must keep to the same
// arithmetic, since both place the view.
CRect CBaseMainFrame::GetViewRect(const CRect& rc) {
    return CRect(rc.left + BarSize(m_diskStatusBar).cx, rc.top, rc.right - BarSize(m_mediaBrowserBar).cx,
                 rc.bottom - BarSize(m_captureBar).cy - BarSize(m_playbackBar).cy);
}

void CBaseMainFrame::RecalcBarLayout() {
    CSize left = BarSize(m_diskStatusBar);
    // A left bar with no size means the bars are not made yet, so nothing is moved.
    if (left.cx == 0 || left.cy == 0) return;
    CSize right = BarSize(m_mediaBrowserBar), capture = BarSize(m_captureBar), playback = BarSize(m_playbackBar);
    CRect r;
    GetClientRect(&r);
    const UINT nFlags = SWP_NOZORDER | SWP_NOACTIVATE;
    const int nBottomTop = r.bottom - capture.cy;
    // The three bottom bars share one rectangle, with the capture bar's height, so a mode change
    // only has to show one and hide the others.
    for (CSkinnedDialogBar* pBar : {(CSkinnedDialogBar*)&m_captureBar, (CSkinnedDialogBar*)&m_editBar,
                                    (CSkinnedDialogBar*)&m_discBar})
        pBar->SetWindowPos(NULL, r.left, nBottomTop, r.Width(), capture.cy, nFlags);
    const int nPlaybackTop = nBottomTop - playback.cy;
    m_playbackBar.SetWindowPos(NULL, r.left, nPlaybackTop, r.Width(), playback.cy, nFlags);
    m_diskStatusBar.SetWindowPos(NULL, r.left, r.top, left.cx, nPlaybackTop - r.top, nFlags);
    m_mediaBrowserBar.SetWindowPos(NULL, r.right - right.cx, r.top, right.cx, nPlaybackTop - r.top, nFlags);
    // The view is found by MFC's ID for the first pane; the bars are placed even when there is
    // none.
    CWnd* pView = GetDlgItem(AFX_IDW_PANE_FIRST);
    if (pView != NULL)
        pView->SetWindowPos(NULL, r.left + left.cx, r.top, r.Width() - left.cx - right.cx, nPlaybackTop - r.top,
                            nFlags);
}

void CBaseMainFrame::RecalcLayout(BOOL) {
    // Replaces MFC's own arrangement of control bars. The base class is not called, so it cannot
    // move the bars from the places computed here.
    if (m_hWnd != NULL) RecalcBarLayout();
}

void CBaseMainFrame::OnSize(UINT nType, int cx, int cy) {
    CTitleFrameWnd::OnSize(nType, cx, cy);
    // WM_SIZE can arrive during creation, before the bars have windows.
    if (m_captureBar.m_hWnd != NULL) RecalcBarLayout();
}

void CBaseMainFrame::OnSizing(UINT nSide, LPRECT lpRect) { Default(); }

// -------------------------------------------------------------------- modes

void CBaseMainFrame::SetMode(int nMode, BOOL) {
    // Stored before the bars are told, because they receive the frame and would otherwise find the
    // old mode in it.
    m_nFrameMode = nMode;
    m_diskStatusBar.ShowButtonsForMode(this);
    m_mediaBrowserBar.OnFrameModeChanged(this);
    if (m_captureBar.m_hWnd == NULL || m_editBar.m_hWnd == NULL || m_discBar.m_hWnd == NULL) return;
    // Any value other than edit or disc shows the capture bar.
    CSkinnedDialogBar* pShown = nMode == FrameMode_Edit ? (CSkinnedDialogBar*)&m_editBar
                                : nMode == FrameMode_Disc ? (CSkinnedDialogBar*)&m_discBar
                                                          : (CSkinnedDialogBar*)&m_captureBar;
    for (CSkinnedDialogBar* pBar : {(CSkinnedDialogBar*)&m_captureBar, (CSkinnedDialogBar*)&m_editBar,
                                    (CSkinnedDialogBar*)&m_discBar}) {
        pBar->ShowWindow(pBar == pShown ? SW_SHOW : SW_HIDE);
        pBar->UpdateWindow();
    }
}

void CBaseMainFrame::SyncModeButtons() {
    // Changes states only and paints nothing. It also clears hover and pressed states, since every
    // button other than the current mode's goes back to 0.
    for (int i = 0; i < Mode_Count; ++i) m_modeButtons[i].nState = i == m_nFrameMode ? 2 : 0;
}

BOOL CBaseMainFrame::LoadSkin() {
    // Each later load stands before && bOk, so one missing bitmap does not keep the rest from
    // loading.
    BOOL bOk = LoadCaptionBitmaps(IDB_CAPTION_LEFT, IDB_CAPTION_RIGHT, IDB_CAPTION_LOGO, IDB_CAPTION_MIDDLE);
    bOk = LoadBorderBitmaps(IDB_BORDER_LEFT, IDB_BORDER_RIGHT, IDB_BORDER_BOTTOM) && bOk;
    bOk = LoadMinimizeButton(IDB_MIN_NORMAL, IDB_MIN_HOVER, IDB_MIN_PRESSED) && bOk;
    bOk = LoadCloseButton(IDB_CLOSE_NORMAL, IDB_CLOSE_HOVER, IDB_CLOSE_PRESSED) && bOk;
    bOk = LoadHelpButton(IDB_HELP_NORMAL, IDB_HELP_HOVER, IDB_HELP_PRESSED) && bOk;
    // Columns follow nState: normal, hover, active. Rows follow the mode numbers.
    static const UINT c_modeBitmaps[Mode_Count][3] = {{521, 520, 519}, {525, 524, 523}, {529, 528, 527}};
    for (int i = 0; i < Mode_Count; ++i)
        for (int j = 0; j < 3; ++j) bOk = m_modeButtons[i].bitmaps[j].LoadFromResource(c_modeBitmaps[i][j]) && bOk;
    SyncModeButtons();
    return bOk;
}

CRect CBaseMainFrame::GetModeButtonRect(int nMode) const {
    CRect w;
    GetWindowRect(&w);
    w.OffsetRect(-w.left, -w.top);
    int c = w.left + w.Width() / 2;
    // Distances from the window's middle to each button's left edge. In a window 1024 wide the
    // middle is 512, giving capture 50 to 157, edit 142 to 249 and disc 234 to 341. Neighbours
    // overlap by 15 pixels; there the hit test picks the lower mode, while the later button is
    // painted on top.
    static const int c_left[Mode_Count] = {462, 370, 278};
    return CRect(c - c_left[nMode], w.top, c - c_left[nMode] + 107, w.top + 30);
}

void CBaseMainFrame::DrawCaptionButtons(CDC* pDC, const CRect&) {
    for (int i = 0; i < Mode_Count; ++i) {
        CSkinBitmap& bmp = m_modeButtons[i].bitmaps[m_modeButtons[i].nState];
        // A bitmap that did not load leaves its button undrawn, though it can still be clicked.
        if (bmp.m_hObject == NULL) continue;
        CRect rc = GetModeButtonRect(i);
        MaskedBlitBitmap(pDC, rc.left, rc.top, RGB(255, 0, 255), &bmp);
    }
}

int CBaseMainFrame::HitTestModeButtons(CPoint ptScreen) const {
    CRect w;
    GetWindowRect(&w);
    // The buttons lie outside the client area, so the point is made relative to the window's
    // corner, not the client's.
    CPoint pt(ptScreen.x - w.left, ptScreen.y - w.top);
    for (int i = 0; i < Mode_Count; ++i)
        if (GetModeButtonRect(i).PtInRect(pt)) return i;
    return -1;
}

LRESULT CBaseMainFrame::OnNcHitTest(CPoint point) {
    int nMode = HitTestModeButtons(point);
    // Windows passes this code on in the non-client mouse messages that follow, which is how the
    // handlers below know the button.
    if (nMode >= 0) return HT_CAPTURE_MODE + nMode;
    return CTitleFrameWnd::OnNcHitTest(point);
}

void CBaseMainFrame::OnNcMouseMove(UINT nHitTest, CPoint point) {
    // Clearing first removes the hover from a button the mouse has just left. The current mode's
    // button keeps state 2 and gets no hover.
    SyncModeButtons();
    int nMode = (int)nHitTest - HT_CAPTURE_MODE;
    if (nMode >= 0 && nMode < Mode_Count && nMode != m_nFrameMode) m_modeButtons[nMode].nState = 1;
    CTitleFrameWnd::OnNcMouseMove(nHitTest, point);
}

void CBaseMainFrame::OnNcLButtonDown(UINT nHitTest, CPoint point) {
    int nMode = (int)nHitTest - HT_CAPTURE_MODE;
    // Ordinary codes fail this test: HTCAPTION is 2, and 2 - 31 is negative, so the base class
    // handles it.
    if (nMode >= 0 && nMode < Mode_Count) {
        if (nMode != m_nFrameMode) {
            m_modeButtons[nMode].nState = 2;
            RedrawNonClient();
        }
        return;
    }
    CTitleFrameWnd::OnNcLButtonDown(nHitTest, point);
}

// The mode changes on release, over whichever button the mouse is then; the button pressed earlier
// is not remembered.
void CBaseMainFrame::OnNcLButtonUp(UINT nHitTest, CPoint point) {
    int nMode = (int)nHitTest - HT_CAPTURE_MODE;
    if (nMode >= 0 && nMode < Mode_Count) {
        if (nMode != m_nFrameMode) {
            SetMode(nMode, FALSE);
            // Reads m_nFrameMode again, so the lit button matches the mode in force even if an
            // override of SetMode did not change it.
            SyncModeButtons();
            RedrawNonClient();
        }
        return;
    }
    CTitleFrameWnd::OnNcLButtonUp(nHitTest, point);
}

LRESULT CBaseMainFrame::OnNcMouseLeave(WPARAM wParam, LPARAM lParam) {
    SyncModeButtons();
    return CTitleFrameWnd::OnNcMouseLeave(wParam, lParam);
}

// -------------------------------------------------------------------- mixer

void SetMixerMasterMute(BOOL bMute) {
    HMIXER hMixer = NULL;
    // Each later step runs only if the one before succeeded, and an opened mixer is closed on
    // every path.
    if (::mixerOpen(&hMixer, 0, 0, 0, MIXER_OBJECTF_MIXER) != MMSYSERR_NOERROR) return;
    MIXERLINEA line = {sizeof(line)};
    line.dwDestination = 0;
    MIXERCONTROLA control = {sizeof(control)};
    MIXERLINECONTROLSA controls = {sizeof(controls)};
    if (::mixerGetLineInfoA((HMIXEROBJ)hMixer, &line, MIXER_GETLINEINFOF_DESTINATION) == MMSYSERR_NOERROR) {
        controls.dwLineID = line.dwLineID;
        controls.dwControlType = MIXERCONTROL_CONTROLTYPE_MUTE;
        controls.cControls = 1;
        controls.cbmxctrl = sizeof(control);
        controls.pamxctrl = &control;
        // Asks for a single control of the mute type, for which one MIXERCONTROL is room enough. A
        // line without a mute control fails here and is left alone.
        if (::mixerGetLineControlsA((HMIXEROBJ)hMixer, &controls, MIXER_GETLINECONTROLSF_ONEBYTYPE) ==
            MMSYSERR_NOERROR) {
            MIXERCONTROLDETAILS_BOOLEAN value = {(LONG)(bMute ? 1 : 0)};
            MIXERCONTROLDETAILS details = {sizeof(details)};
            details.dwControlID = control.dwControlID;
            // One channel means the value applies to all channels of the line alike.
            details.cChannels = 1;
            details.cbDetails = sizeof(value);
            details.paDetails = &value;
            ::mixerSetControlDetails((HMIXEROBJ)hMixer, &details, MIXER_SETCONTROLDETAILSF_VALUE);
        }
    }
    ::mixerClose(hMixer);
}
