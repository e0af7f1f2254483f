/*
 * Drives the capture engine and the file player from the view, using handles and state that the
 * main frame holds. OnInitialUpdate only hides controls and starts a timer; OnTimer then runs
 * LayoutControls once, marks the view ready and carries out what the frame had put off until then.
 * Afterwards OnSize hands new picture sizes to both engines, and OnHScroll turns slider moves into
 * read positions. A file is repositioned once, on release, while a time-shift drag goes through
 * TimeShiftDropAt and keeps its last point in m_llPendingReadPos between messages.
 */
#include "PlenarBoxView.h"

#include "MainFrame.h"
#include "resource.h"

IMPLEMENT_DYNCREATE(CPlenarBoxView, CBasePlenarBoxView)

BEGIN_MESSAGE_MAP(CPlenarBoxView, CBasePlenarBoxView)
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_RBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_ERASEBKGND()
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

namespace {
const UINT c_nScrollRelease = 8;  // the kit sliders' code when the button goes up
const __int64 c_llReadPosAtStart = 35;

// A control member has no window until DoDataExchange has attached it, so an unattached one is
// skipped here instead of being passed to ShowWindow.
void ShowControl(CWnd& wnd, BOOL bShow) {
    if (wnd.m_hWnd != NULL) wnd.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}
}  // namespace

CPlenarBoxView::CPlenarBoxView() : m_bSeeking(FALSE), m_llPendingReadPos(0) {}

// The first exchange attaches the three members to their dialog controls; until then their m_hWnd
// is NULL, which ShowControl and OnSize test for.
void CPlenarBoxView::DoDataExchange(CDataExchange* pDX) {
    CBasePlenarBoxView::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_VIEW_VIDEO_PLACE, m_videoPlace);
    DDX_Control(pDX, IDC_VIEW_VIDEO_SURFACE, m_videoSurface);
    DDX_Control(pDX, IDC_VIEW_PICTURE, m_picturePanel);
}

void CPlenarBoxView::OnInitialUpdate() {
    CBasePlenarBoxView::OnInitialUpdate();
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame != NULL) pFrame->m_pView = this;
    m_menu.LoadMenu(IDR_PLAY_MENU);
    ShowControl(m_searchProgress, FALSE);
    ShowControl(m_playSlider, FALSE);
    ShowControl(m_timeText, FALSE);
    ShowControl(m_videoPlace, FALSE);
    ShowControl(m_picturePanel, FALSE);
    // The timer message arrives through the message loop, so the layout runs only after this
    // method has returned.
    SetTimer(c_nLayoutTimer, 1, NULL);
}

void CPlenarBoxView::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == c_nLayoutTimer) {
        // Killed before the layout starts, so the timer fires its work once even though the layout
        // takes longer than the 1 ms period.
        KillTimer(c_nLayoutTimer);
        LayoutControls();
        CMainFrame* pFrame = GetMainFrame();
        if (pFrame != NULL) {
            // The labels come after LayoutControls because they are set up on the video window
            // that it places. The ready flag is set before the pending frame mode is applied.
            CreateOsdLabels(pFrame->m_videoWindow);
            pFrame->m_bViewReady = TRUE;
            pFrame->ApplyPendingFrameMode();
            // Posted and not sent, so the window closes only after this handler has finished.
            if (pFrame->m_bClosePending) pFrame->PostMessage(WM_CLOSE, 0, 0);
        }
    }
    Default();
}

// ------------------------------------------------------------ first layout

CRect CPlenarBoxView::PlaceVideoSurface() {
    CRect rc;
    FitAspect(&rc, 4, 3);
    m_videoSurface.MoveWindow(&rc);
    // The control keeps its place; only the returned copy moves to the origin. A fitted rectangle
    // of (40, 20, 680, 500) comes back as (0, 0, 640, 480).
    rc.OffsetRect(-rc.left, -rc.top);
    return rc;
}

void CPlenarBoxView::LayoutControls() {
    ShowControl(m_picturePanel, FALSE);
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame == NULL) return;
    CSettingsLoad load(pFrame);  // the layout's settings, the media folders among them
    void* hEngine = pFrame->m_pCaptureEngine;
    const MMSource nSource = pFrame->m_nSource;
    pFrame->SelectLineInPorts();
    // With neither device none of the steps below run, the media folders and the scheduler
    // included. The return stands before the mute calls, so it leaves no mute behind.
    if (!pFrame->m_bHasCaptureCard && !pFrame->m_bHasDvDevice) {
        pFrame->SetViewMode(EMCMT_NONE);
        return;
    }
    // Both mutes hold while the source, its size and the audio lines are being set, and are lifted
    // after Export_Zol_Run. A return added in between would have to lift them too.
    SetMixerMasterMute(TRUE);
    SetOutputMute(TRUE);

    ShowControl(m_videoSurface, FALSE);
    ShowControl(m_videoPlace, FALSE);
    // GetWindowRect gives screen coordinates, and a hidden control still has its rectangle, so
    // hiding the place first does no harm. The rectangle is kept in m_rcVideo as well as used for
    // the move.
    m_videoPlace.GetWindowRect(&m_rcVideo);
    CVideoWindow& video = pFrame->m_videoWindow;
    video.MoveWindow(&m_rcVideo);
    video.ShowWindow(SW_SHOW);
    Export_Zol_SetNotifyWindow(hEngine, nSource, pFrame->m_hWnd);
    pFrame->ApplySourceControlSet();

    CRect rcVideo = PlaceVideoSurface();
    if (g_bHalCard && g_nHalChipType == KSHAL_CX23418) Export_Zol_Set3DComb(hEngine, nSource, pFrame->m_n3DComb);
    if (nSource == MMS_DV1394)
        pFrame->SetCardPreviewSize(MMS_DV1394, pFrame->m_nDvPreviewWidth, pFrame->m_nDvPreviewHeight);
    else if (nSource == MMS_SVIDEO || nSource == MMS_COMPOSITE || nSource == MMS_TUNER)
        Export_Zol_ResetWindowPosition(hEngine, nSource, rcVideo);
    const HWND hVideo = pFrame->GetVideoWindowHandle();
    Export_Zol_SetDisplayWindow(hEngine, nSource, hVideo, hVideo);

    if (nSource != MMS_DV1394 && nSource != MMS_UNKNOWN) {
        Export_Zol_SwitchSourVideo(hEngine, nSource, (Switch_Mode)0);
        if (nSource == MMS_TUNER && pFrame->m_bHasTuner) pFrame->ApplyTunerCountry();
        // This depends on the tuner being present, not on it being the source: with a tuner,
        // S-Video and composite also get the current channel's frequency. Zero means there is
        // nothing to tune.
        UINT nKHz = pFrame->m_bHasTuner ? pFrame->CurrentChannelFrequency() : 0;
        if (nKHz != 0) {
            // The capture bar tells the carrier the tuner took, or kept.
            pFrame->SetTunerFrequency((int)nKHz);
            pFrame->m_captureBar.ShowCaptureStatus();
        }
    }

    const int* v = pFrame->m_videoProps;
    if (g_bHalCard) {
        for (int i = 0; i < 5; ++i) Export_Zol_SetVideoPropertyValue(hEngine, nSource, (VideoProperty)i, v[i]);
    } else {
        // The capture bar's mapping: a slider moved later goes on from here.
        for (int i = 0; i < 5; ++i)
            Export_Zol_SetVideoPropertyValue(hEngine, nSource, (VideoProperty)i,
                                             CCaptureControlBar::CardValueForStoredValue(i, v[i], 0));
        Export_Zol_TriggerRemotCtrl(hEngine, nSource);
    }
    // The record and volume lines the general page names.
    pFrame->ApplyAudioRouting();

    const char* pszSizeKey = nSource == MMS_DV1394 ? "DVStreamSize" : "AVStreamSize";
    pFrame->SetVideoViewSize(nSource, pFrame->ReadSettingInt("StreamProp", pszSizeKey));
    pFrame->SetOverlay(nSource, pFrame->ReadSettingInt("StreamProp", "bOverlay"));
    Export_Zol_Run(hEngine, nSource, 0);
    Export_Zol_SetCMTMode(hEngine, EMCMT_CAPTURE);
    SetOutputMute(FALSE);
    SetMixerMasterMute(FALSE);
    if (nSource == MMS_DV1394) Export_Zol_SetVolumeMute(hEngine, MMS_DV1394, TRUE);
    if (nSource != MMS_UNKNOWN) Export_Zol_SetVolumeMute(hEngine, nSource, FALSE);
    // A DV source without a DV device gets this far only when a capture card is present, because
    // of the early return above; its transport controls are then disabled.
    if (nSource == MMS_DV1394 && pFrame->m_bHasDvDevice)
        ShowVideoOnly();
    else if (nSource == MMS_DV1394 || nSource == MMS_UNKNOWN)
        pFrame->DisableAllTransport();
    pFrame->ShowStandardForSource();
    pFrame->LoadMediaFolders();
    pFrame->StartScheduler();
}

// ----------------------------------------------------------- control sets

void CPlenarBoxView::ShowPlaybackControls() {
    ShowControl(m_videoSurface, FALSE);
    ShowControl(m_picturePanel, FALSE);
    ShowControl(m_videoPlace, FALSE);
    ShowControl(m_playSlider, TRUE);
    ShowControl(m_timeText, TRUE);
    CMainFrame* pFrame = GetMainFrame();
    // In file play mode the search progress is not touched, so it stays as shown or hidden as it
    // was before.
    if (pFrame != NULL && Export_Zol_GetCMTMode(pFrame->m_pCaptureEngine) != EMCMT_FILEPLAY)
        ShowControl(m_searchProgress, TRUE);
}

void CPlenarBoxView::HideAllControls() {
    ShowControl(m_videoSurface, FALSE);
    ShowControl(m_picturePanel, FALSE);
    ShowControl(m_videoPlace, FALSE);
    ShowControl(m_playSlider, FALSE);
    ShowControl(m_searchProgress, FALSE);
    ShowControl(m_timeText, FALSE);
}

void CPlenarBoxView::ShowVideoOnly() {
    // Differs from HideAllControls in leaving m_videoPlace as it is. Nothing is shown here; the
    // video window itself is not one of these controls.
    ShowControl(m_videoSurface, FALSE);
    ShowControl(m_picturePanel, FALSE);
    ShowControl(m_playSlider, FALSE);
    ShowControl(m_searchProgress, FALSE);
    ShowControl(m_timeText, FALSE);
}

void CPlenarBoxView::ShowSearchProgress(BOOL bShow) { ShowControl(m_searchProgress, bShow); }

void CPlenarBoxView::GetVideoSurfaceRect(CRect* pRect) const {
    m_videoSurface.GetClientRect(pRect);
}

// ------------------------------------------------------------ positions

CString CPlenarBoxView::FormatTime(__int64 llPosition) {
    // One hundredth of a second is 100000 units of 100 ns. Position 37230500000 gives 372305
    // hundredths and 3723 whole seconds, shown as "1:02:03:05". Fractions below a hundredth are
    // dropped.
    __int64 llHundredths = llPosition / 100000;
    __int64 llSeconds = llHundredths / 100;
    CString str;
    str.Format("%d:%02d:%02d:%02d", (int)(llSeconds / 3600), (int)((llSeconds % 3600) / 60), (int)(llSeconds % 60),
               (int)(llHundredths % 100));
    return str;
}

BOOL CPlenarBoxView::ShowTime(__int64 llPosition) {
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame == NULL || pFrame->m_nDuration == 0) return FALSE;
    m_timeText.SetWindowText(FormatTime(llPosition));
    return TRUE;
}

void CPlenarBoxView::SetPosition(__int64 llPosition) {
    // ShowTime fails without a frame or with a duration of 0, so this test also protects the
    // pointer and the division below.
    if (!ShowTime(llPosition)) return;
    // The slider counts in percent of the duration: 150000000 of 600000000 gives 25. OnHScroll
    // does the reverse sum, so a seek lands on whole percents.
    m_playSlider.SetPos((int)(llPosition * 100 / GetMainFrame()->m_nDuration));
}

// The view's two labels (the tape time or the clock, notices such as "No
// Tape") show over the picture, at its bottom, where the video window's own
// labels leave room.
void CPlenarBoxView::CreateOsdLabels(CVideoWindow& videoWindow) {
    // Both labels are set up together, so the first one's window tells whether that has been done;
    // a repeated call does nothing. The video window must exist first.
    if (m_osd[0].m_hWnd != NULL || videoWindow.m_hWnd == NULL) return;
    videoWindow.SetupOsd(m_osd[0], DT_LEFT | DT_BOTTOM | DT_SINGLELINE, 1000);
    videoWindow.SetupOsd(m_osd[1], DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, 1000);
}

void CPlenarBoxView::ShowOsdText(const char* pszText, int nDisplayMs) {
    // Text goes only to label 0; ShowOsdLabel can show or hide either label but leaves the text
    // alone.
    m_osd[0].SetDisplayTime(nDisplayMs);
    m_osd[0].SetText(pszText);
    m_osd[0].Show(SW_SHOW);
}

void CPlenarBoxView::ShowOsdLabel(int nLabel, BOOL bShow) {
    if (nLabel >= 0 && nLabel < 2) m_osd[nLabel].Show(bShow ? SW_SHOW : SW_HIDE);
}

// ---------------------------------------------------------------- messages

void CPlenarBoxView::OnSize(UINT nType, int cx, int cy) {
    CBasePlenarBoxView::OnSize(nType, cx, cy);
    CMainFrame* pFrame = GetMainFrame();
    // Sizes can arrive before DoDataExchange has attached the controls, and a minimised or empty
    // view has no area to fit a picture into.
    if (nType != SIZE_RESTORED || cx <= 0 || pFrame == NULL || m_videoSurface.m_hWnd == NULL) return;
    CRect rcArea;
    GetVideoArea(&rcArea);
    m_videoPlace.MoveWindow(&rcArea);
    PlaceVideoSurface();
    // The engines draw into the video window, which lies over the whole
    // video area: the picture fills it, as the start and full screen place it.
    const CRect rcVideo(0, 0, rcArea.Width(), rcArea.Height());
    const MMSource nSource = pFrame->m_nSource;
    if (nSource == MMS_SVIDEO || nSource == MMS_COMPOSITE || nSource == MMS_TUNER)
        Export_Zol_ResetWindowPosition(pFrame->m_pCaptureEngine, nSource, rcVideo);
    else if (nSource == MMS_DV1394)
        Export_Zol_SetCardPreviewSize(pFrame->m_pCaptureEngine, MMS_DV1394, rcVideo.Width(), rcVideo.Height());
    // Done whatever the capture source is, since the file player is a separate engine with its own
    // picture to resize.
    Export_Zol_ResetWindowPosition(pFrame->m_pFilePlayer, MMS_MEDIAFILE, rcVideo);
}

void CPlenarBoxView::OnRButtonDown(UINT nFlags, CPoint point) {
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame == NULL || Export_Zol_GetCMTMode(pFrame->m_pCaptureEngine) != EMCMT_FILEPLAY) return;
    CMenu* pPopup = m_menu.GetSubMenu(0);
    if (pPopup == NULL) return;
    // TrackPopupMenu wants screen coordinates, while the handler's point is relative to the view,
    // so the cursor position is read instead.
    CPoint pt;
    ::GetCursorPos(&pt);
    pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, pt.x, pt.y, this);
}

// The base class is not called, so a double click on the view has no effect.
void CPlenarBoxView::OnLButtonDblClk(UINT, CPoint) {}

BOOL CPlenarBoxView::OnEraseBkgnd(CDC* pDC) { return CBasePlenarBoxView::OnEraseBkgnd(pDC); }

void CPlenarBoxView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame == NULL) return;
    // For these sliders nPos carries the control's ID, not a position; the position is read from
    // the slider itself.
    if (nPos == IDC_VIEW_PLAY_SLIDER) {
        // While the button is down only the flag is set. It stays TRUE until the release has set
        // the new position and shown its time.
        if (nSBCode != c_nScrollRelease) {
            m_bSeeking = TRUE;
            return;
        }
        // The cast makes the product 64 bits wide, and multiplying before dividing keeps the
        // precision: 25 of 600000000 gives 150000000.
        __int64 llPosition = (__int64)m_playSlider.GetPos() * pFrame->m_nDuration / 100;
        Export_Zol_SetCurrentPosition(pFrame->m_pFilePlayer, llPosition);
        ShowTime(llPosition);
        m_bSeeking = FALSE;
    } else if (nPos == IDC_VIEW_TIMESHIFT) {
        OnTimeShiftScroll(nSBCode);
    }
}

void CPlenarBoxView::OnTimeShiftScroll(UINT nSBCode) {
    // No NULL test here: OnHScroll, the caller, has already made it.
    CMainFrame* pFrame = GetMainFrame();
    void* hEngine = pFrame->m_pCaptureEngine;
    if (!Export_Zol_GetTFState(hEngine, pFrame->m_nSource)) return;
    // Positions are scaled byte counts (buffers above 2 GB); the engine gets bytes.
    TimeShiftDrop drop = TimeShiftDropAt(m_timeShiftBar.GetPos(), pFrame->m_tsBufLen, pFrame->m_nTimeShiftScale);
    // Puts the slider back when it was dragged past the data written so far.
    m_timeShiftBar.SetPos(drop.nSliderPos);
    if (drop.bAtWritePos) {
        // At the live edge: read at the write position now; an earlier point
        // the drag passed is not read afterwards.
        Export_Zol_SetTFReadPos(hEngine, pFrame->m_nSource, drop.llReadPos);
        m_llPendingReadPos = 0;
    } else {
        // Each message overwrites the last, so only the point held at the release is read. A drop
        // at slider position 0 stores 0, the same value as nothing pending.
        m_llPendingReadPos = drop.llReadPos;
    }
    if (nSBCode != c_nScrollRelease) return;
    if (m_llPendingReadPos != 0) {
        Export_Zol_SetTFReadPos(hEngine, pFrame->m_nSource, m_llPendingReadPos);
        m_llPendingReadPos = 0;
        ::Sleep(100);
        m_timeShiftBar.m_nHeld = -1;
    }
    // The start needs its own step because a pending position of 0 is skipped above. The read
    // position is then set to c_llReadPosAtStart, not to 0.
    if (m_timeShiftBar.GetPos() == 0) {
        m_timeShiftBar.SetPos(0);
        __int64 llStart = c_llReadPosAtStart;
        Export_Zol_SetTFReadPos(hEngine, pFrame->m_nSource, llStart);
    }
    pFrame->RestartTimeShiftTimer();
}

TimeShiftDrop TimeShiftDropAt(int nSliderPos, __int64 llWritePos, int nScale) {
    TimeShiftDrop drop;
    // With a write position of 1000000 and a scale of 10 this is step 976. A slider at 976 or
    // beyond reads at 1000000 itself, not at 976 << 10 = 999424; a slider at 500 reads at 512000.
    const int nWritePos = (int)(llWritePos >> nScale);
    if (nSliderPos < 0) nSliderPos = 0;
    // Compared in slider steps: the write position's own step counts as the
    // live edge even when the bytes below it are cut off by the scale.
    drop.bAtWritePos = nSliderPos >= nWritePos;
    drop.nSliderPos = drop.bAtWritePos ? nWritePos : nSliderPos;
    // The cast comes before the shift, so positions above 2 GB are not cut to 32 bits.
    drop.llReadPos = drop.bAtWritePos ? llWritePos : (__int64)nSliderPos << nScale;
    return drop;
}
