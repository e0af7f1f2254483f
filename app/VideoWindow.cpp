/*
 * Runs the window the picture appears in: its on-screen texts, a still picture, the switch to and
 * from full screen, the mouse and a popup menu. Menu commands go to the main frame's methods and
 * then mark their item as the menu's default. Entering and leaving full screen branch on the mode
 * from Export_Zol_GetCMTMode: size the window first, then give the engine concerned the new client
 * rectangle, and set the full-screen flag last. That flag is kept here and in the main frame and
 * changes through SetFullScreenFlag, which keeps the two alike.
 */
#include "VideoWindow.h"

#include <stdlib.h>

#include "MainFrame.h"
#include "PlenarBoxView.h"
#include "SkinBitmap.h"
#include "resource.h"

namespace {
// The floating close button's hot box in the client area's top-right corner.
const int c_nHotBoxWidth = 32;
const int c_nHotBoxHeight = 34;
}  // namespace

BEGIN_MESSAGE_MAP(CVideoWindow, CDialog)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_SHOWWINDOW()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
    ON_COMMAND(ID_PLAY, OnPlay)
    ON_COMMAND(ID_PAUSE, OnPause)
    ON_COMMAND(ID_STOP, OnStop)
    ON_COMMAND(ID_FRAME_FORWARD, OnFrameForward)
    ON_COMMAND(ID_FRAME_BACK, OnFrameBack)
    ON_COMMAND(ID_FAST_FORWARD, OnFastForward)
    ON_COMMAND(ID_FAST_BACK, OnFastBack)
    ON_COMMAND(ID_SLOW_FORWARD, OnSlowForward)
    ON_COMMAND(ID_SLOW_BACK, OnSlowBack)
    ON_COMMAND(ID_SNAPSHOT, OnSnapshot)
    ON_COMMAND(ID_RECORD, OnRecord)
    ON_COMMAND(ID_FULL_SCREEN, OnFullScreen)
    ON_COMMAND(ID_TIMESHIFT_START, OnTimeShiftStart)
    ON_COMMAND(ID_TIMESHIFT_PAUSE, OnTimeShiftPause)
    ON_COMMAND(ID_TIMESHIFT_STOP, OnTimeShiftStop)
    ON_UPDATE_COMMAND_UI(ID_STOP, OnUpdateStop)
END_MESSAGE_MAP()

CVideoWindow::CVideoWindow()
    : CDialog(IDD), m_bPictureShown(FALSE), m_bFullScreen(FALSE), m_crBackground(0x00100010), m_bNoCloseButton(FALSE),
      m_bClickPending(FALSE), m_dwClickTime(0), m_ptClick(0, 0) {}

// Gives the texts a common look; the callers choose only the alignment and the display time. The
// window is created first, before its members are set.
void CVideoWindow::SetupOsd(COsdWindow& osd, UINT nFormat, int nDisplayMs) {
    osd.Create(this);
    osd.m_nFormat = nFormat;
    osd.m_rcMargins.SetRect(2, 0, 2, 2);
    osd.m_crFill = 0x0000FF00;
    osd.m_strFaceName.LoadString(IDS_FONT_FACE);
    osd.SetDisplayTime(nDisplayMs);
}

BOOL CVideoWindow::OnInitDialog() {
    CDialog::OnInitDialog();
    SetupOsd(m_osdStatus, DT_RIGHT, 1500);
    SetupOsd(m_osdNotice, DT_LEFT, 1500);
    SetupOsd(m_osdPermanent, DT_LEFT, 0);
    // m_bNoCloseButton has to be set before the dialog is created: it decides here whether the
    // button's window exists, and OnMouseMove and OnDestroy go by the same flag.
    if (!m_bNoCloseButton) m_closeButton.Create(CFloatingCloseButton::IDD, this);
    // The menu is loaded once and kept, so the default item marked by MakeDefaultItem is still
    // marked the next time it opens.
    m_menu.LoadMenu(IDR_PLAY_MENU);
    return TRUE;
}

BOOL CVideoWindow::PreTranslateMessage(MSG* pMsg) {
    // Keys never reach the dialog's controls or its default button.
    if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

// ------------------------------------------------------------- on-screen text

void CVideoWindow::ShowOsdText(const char* pszText, int nDisplayMs) {
    m_osdStatus.SetDisplayTime(nDisplayMs);
    m_osdStatus.SetText(pszText);
    m_osdStatus.Show(SW_SHOW);
}

void CVideoWindow::ShowOsdString(UINT nStringID, int nDisplayMs) {
    CString str;
    str.LoadString(nStringID);
    ShowOsdText(str, nDisplayMs);
}

void CVideoWindow::ShowNoticeString(UINT nStringID, int nDisplayMs) {
    CString str;
    str.LoadString(nStringID);
    m_osdNotice.SetDisplayTime(nDisplayMs);
    m_osdNotice.SetText(str);
    m_osdNotice.Show(SW_SHOW);
}

void CVideoWindow::ShowPermanentOsd(BOOL bShow) { m_osdPermanent.Show(bShow ? SW_SHOW : SW_HIDE); }

void CVideoWindow::ShowSnapshotDone() {
    // A hidden window gets no notice, and the text set before stays.
    if (!IsWindowVisible()) return;
    CString str;
    str.LoadString(IDS_SNAPSHOT_DONE);
    m_osdNotice.SetText(str);
}

void CVideoWindow::GetVideoRect(CRect* pRect) const { GetClientRect(pRect); }

// -------------------------------------------------------------- full screen

void CVideoWindow::ExitFullScreen() {
    CMainFrame* pFrame = GetMainFrame();
    // The maximised state is left first, so that MoveWindow below places a normal window on the
    // view's video rectangle.
    ShowWindow(SW_SHOWNORMAL);
    if (pFrame != NULL && pFrame->m_pView != NULL) {
        const CRect& rc = pFrame->m_pView->m_rcVideo;
        MoveWindow(rc.left, rc.top, rc.Width(), rc.Height());
        // This path deals with the DV source alone and does not ask for the current mode, as
        // LeaveFullScreen does.
        Export_Zol_ResetWindowPosition(pFrame->m_pCaptureEngine, MMS_DV1394, rc);
    }
    SetFullScreenFlag(FALSE);
    // Shows the DV time code again when the camcorder plays a tape.
    if (pFrame != NULL) pFrame->RestartDvTimecodeTimer();
}

void CVideoWindow::LoadPictureFile() {
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame != NULL) m_picture.LoadFile(pFrame->m_strPictureFile);
    // Set whether or not a file was loaded; OnPaint also tests for an empty picture before it
    // draws.
    m_bPictureShown = TRUE;
}

void CVideoWindow::ShowRecordingOsd() {
    CMainFrame* pFrame = GetMainFrame();
    // The engine is asked for the state of the current source, so a recording text left from
    // before goes away when nothing is being recorded.
    if (Export_Zol_GetRecordState(pFrame->m_pCaptureEngine, pFrame->m_nSource))
        ShowOsdString(IDS_OSD_RECORDING, 0);
    else
        m_osdStatus.Show(SW_HIDE);
}

// Needs an existing main frame. Each mode has its own way back: a still picture is only repainted,
// file playback repositions the player, and capture repositions the engine and brings back its
// text or time code.
void CVideoWindow::LeaveFullScreen() {
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame->m_fullScreenBar.m_hWnd != NULL) pFrame->m_fullScreenBar.HideBar();
    EMControlManagerType nMode = Export_Zol_GetCMTMode(pFrame->m_pCaptureEngine);
    if (nMode == EMCMT_PICTURE) {
        LoadPictureFile();
        ShowWindow(SW_SHOWNORMAL);
        // The still picture is drawn by OnPaint to fit the client area, so the new size calls for
        // a full repaint.
        Invalidate();
        SetFullScreenFlag(FALSE);
        return;
    }
    ShowWindow(SW_SHOWNORMAL);
    if (pFrame->m_pView != NULL) {
        const CRect& rcVideo = pFrame->m_pView->m_rcVideo;
        MoveWindow(rcVideo.left, rcVideo.top, rcVideo.Width(), rcVideo.Height());
    }
    // Read after the move, so that the engine gets the size the window has now and not the
    // full-screen one.
    CRect rc;
    GetVideoRect(&rc);
    if (nMode == EMCMT_FILEPLAY) {
        Export_Zol_ResetWindowPosition(pFrame->m_pFilePlayer, MMS_MEDIAFILE, rc);
        // Posted, not sent: the frame handles it when the message loop runs again, after the flag
        // below has changed.
        pFrame->PostMessage(WM_SHOW_VIDEO_WINDOW, 0, 0);
    } else if (nMode == EMCMT_CAPTURE) {
        // The range test relies on the order of the source constants: every value from MMS_SVIDEO
        // to MMS_TUNER is repositioned here.
        if (pFrame->m_nSource >= MMS_SVIDEO && pFrame->m_nSource <= MMS_TUNER)
            Export_Zol_ResetWindowPosition(pFrame->m_pCaptureEngine, pFrame->m_nSource, rc);
        // Either the DV time code or the recording text is brought back, not both.
        if (pFrame->m_nSource == MMS_DV1394 &&
            Export_Zol_GetDVWorkMode(pFrame->m_pCaptureEngine, MMS_DV1394) == 2)
            pFrame->RestartDvTimecodeTimer();
        else
            ShowRecordingOsd();
    }
    SetFullScreenFlag(FALSE);
}

void CVideoWindow::EnterFullScreen() {
    CMainFrame* pFrame = GetMainFrame();
    EMControlManagerType nMode = Export_Zol_GetCMTMode(pFrame->m_pCaptureEngine);
    if (nMode == EMCMT_PICTURE) {
        LoadPictureFile();
        ShowWindow(SW_SHOWMAXIMIZED);
        Invalidate();
    } else {
        // Maximising comes before GetVideoRect, which would otherwise return the old, small client
        // area.
        ShowWindow(SW_SHOWMAXIMIZED);
        CRect rc;
        GetVideoRect(&rc);
        if (nMode == EMCMT_FILEPLAY) {
            Export_Zol_ResetWindowPosition(pFrame->m_pFilePlayer, MMS_MEDIAFILE, rc);
            pFrame->PostMessage(WM_SHOW_VIDEO_WINDOW, 0, 0);
        } else if (nMode == EMCMT_CAPTURE) {
            if (pFrame->m_nSource >= MMS_SVIDEO && pFrame->m_nSource <= MMS_TUNER)
                Export_Zol_ResetWindowPosition(pFrame->m_pCaptureEngine, pFrame->m_nSource, rc);
            ShowRecordingOsd();
        }
    }
    // Set in every mode, also when the mode is none of the three handled above, so that the next
    // toggle leaves full screen again.
    SetFullScreenFlag(TRUE);
}

// The frame's full-screen state follows this window's, whichever way it
// changed (double click, menu, key, remote or the frame itself), so that a
// recording stopped in full screen leaves it.
void CVideoWindow::SetFullScreenFlag(BOOL bFull) {
    m_bFullScreen = bFull;
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame != NULL) pFrame->m_bFullScreen = bFull;
}

void CVideoWindow::PrepareFullScreen(BOOL bFull) {
    // A request for the state already in force does nothing, so callers may repeat it without a
    // second resize of the engine's picture.
    if (bFull == m_bFullScreen) return;
    if (bFull)
        EnterFullScreen();
    else
        LeaveFullScreen();
}

void CVideoWindow::OnLButtonDblClk(UINT nFlags, CPoint point) {
    // The pair's first click arrived as a button-down and was left pending by IsSecondClick;
    // dropping it keeps a third quick click from counting as another double click.
    m_bClickPending = FALSE;
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame != NULL) {
        pFrame->m_bVideoHidden = FALSE;
        if (m_bFullScreen)
            LeaveFullScreen();
        else
            EnterFullScreen();
    }
    // Default passes on the message now being handled, which is WM_LBUTTONDOWN when OnLButtonDown
    // called this method.
    Default();
}

void CVideoWindow::OnShowWindow(BOOL bShow, UINT nStatus) {
    Default();
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame == NULL) return;
    CFullScreenBar& bar = pFrame->m_fullScreenBar;
    if (m_bFullScreen) {
        SetWindowPos(&CWnd::wndNoTopMost, 0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN),
                     SWP_SHOWWINDOW);
        // The bar is made topmost and this window is then placed directly behind it, so that the
        // picture does not cover the bar. Neither call moves, sizes or activates a window.
        if (bar.m_hWnd != NULL) {
            bar.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            SetWindowPos(&bar, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    } else if (bar.m_hWnd != NULL) {
        bar.HideBar();
    }
}

// -------------------------------------------------------------------- mouse

// The engines make this window the message drain of the renderer's window
// that covers the picture, so its clicks arrive here. Wine's renderer
// window takes no double clicks: two of its clicks within the system's
// double-click time and box are the double click they are on Windows.
BOOL CVideoWindow::IsSecondClick(CPoint point) {
    const DWORD dwTime = (DWORD)::GetMessageTime();
    // The unsigned difference stays right when the tick count wraps: 0x00000010 - 0xFFFFFFF0 is 32
    // ms.
    const BOOL bSecond = m_bClickPending && dwTime - m_dwClickTime <= ::GetDoubleClickTime() &&
                         abs(point.x - m_ptClick.x) <= ::GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                         abs(point.y - m_ptClick.y) <= ::GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    // A second click ends the pair; one that came too late or too far away becomes the first click
    // of a new pair.
    m_bClickPending = !bSecond;
    m_dwClickTime = dwTime;
    m_ptClick = point;
    return bSecond;
}

void CVideoWindow::OnLButtonDown(UINT nFlags, CPoint point) {
    if (IsSecondClick(point)) {
        OnLButtonDblClk(nFlags, point);
        return;
    }
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame != NULL) {
        // A single click puts the full-screen bar away; moving to the bottom edge brings it back.
        if (pFrame->m_fullScreenBar.m_hWnd != NULL) pFrame->m_fullScreenBar.ShowWindow(SW_HIDE);
        // The frame takes the focus because PreTranslateMessage swallows key presses meant for
        // this window.
        pFrame->SetFocus();
    }
    ShowWindow(SW_SHOW);
    Default();
}

void CVideoWindow::OnMouseMove(UINT nFlags, CPoint point) {
    CMainFrame* pFrame = GetMainFrame();
    CRect rc;
    GetClientRect(&rc);
    if (pFrame != NULL) {
        // The lowest ten rows call up the bar: with a client bottom of 1080, that is y from 1070
        // on.
        if (m_bFullScreen && point.y >= rc.bottom - 10 && pFrame->m_fullScreenBar.m_hWnd != NULL)
            pFrame->m_fullScreenBar.ShowWindow(SW_SHOW);
        // The close button is offered only in a window that is visible and not full screen, while
        // the frame is in capture mode but the engine's mode is something else.
        if (IsWindowVisible() && !m_bFullScreen && Export_Zol_GetCMTMode(pFrame->m_pCaptureEngine) != EMCMT_CAPTURE &&
            pFrame->m_nFrameMode == FrameMode_Capture) {
            // In a client area 640 wide the box covers x 608 to 639 and y 0 to 33, as PtInRect
            // leaves out the right and bottom edges.
            CRect rcHot(rc.right - c_nHotBoxWidth, rc.top, rc.right, rc.top + c_nHotBoxHeight);
            if (rcHot.PtInRect(point) && !m_bNoCloseButton) {
                CPoint ptScreen = rcHot.TopLeft();
                ClientToScreen(&ptScreen);
                m_closeButton.ShowAt(ptScreen.x, ptScreen.y);
            }
        }
    }
    Default();
}

void CVideoWindow::OnRButtonDown(UINT nFlags, CPoint point) {
    CMenu* pPopup = m_menu.GetSubMenu(0);
    if (pPopup != NULL) {
        // TrackPopupMenu wants screen coordinates, while point is relative to the client area.
        // Passing this window as the owner brings the chosen command to the message map above.
        CPoint pt;
        ::GetCursorPos(&pt);
        pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, pt.x, pt.y, this);
    }
    Default();
}

// ----------------------------------------------------------------- painting

void CVideoWindow::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CMemoryDC mem(&dc, rc);
    mem.FillSolidRect(&rc, m_crBackground);
    if (m_bPictureShown && !m_picture.IsEmpty()) {
        CSize size = m_picture.GetSize(&mem);
        CRect rcPicture = rc;
        // A picture smaller than the client area both ways is centred at its own size: 200 x 100
        // in 640 x 480 goes to 220, 190. One that reaches the client's width or height gets the
        // whole client rectangle, whatever its proportions.
        if (size.cx < rc.Width() && size.cy < rc.Height()) {
            int x = (rc.Width() - size.cx) / 2, y = (rc.Height() - size.cy) / 2;
            rcPicture.SetRect(x, y, x + size.cx, y + size.cy);
        }
        m_picture.Render(&mem, rcPicture);
    }
}

BOOL CVideoWindow::OnEraseBkgnd(CDC* pDC) {
    CRect rc;
    GetClientRect(&rc);
    // The same colour as in OnPaint, so erasing and painting do not differ around the picture.
    pDC->FillSolidRect(&rc, m_crBackground);
    return TRUE;
}

void CVideoWindow::OnDestroy() {
    Default();
    // The handle is tested as well, since the button's window may never have been created or may
    // be gone already.
    if (!m_bNoCloseButton && m_closeButton.m_hWnd != NULL) m_closeButton.DestroyWindow();
}

// ----------------------------------------------------------------- commands

void CVideoWindow::MakeDefaultItem(UINT nID) {
    CMenu* pPopup = m_menu.GetSubMenu(0);
    // FALSE makes nID a command identifier and not a position in the menu.
    if (pPopup != NULL) ::SetMenuDefaultItem(pPopup->m_hMenu, nID, FALSE);
}

void CVideoWindow::OnPlay() {
    GetMainFrame()->StartPlayback();
    MakeDefaultItem(ID_PLAY);
}

void CVideoWindow::OnPause() {
    GetMainFrame()->PausePlayback();
    MakeDefaultItem(ID_PAUSE);
}

void CVideoWindow::OnStop() {
    GetMainFrame()->StopPlaybackCommand();
    MakeDefaultItem(ID_STOP);
}

void CVideoWindow::OnFrameForward() {
    GetMainFrame()->FrameForward();
    MakeDefaultItem(ID_FRAME_FORWARD);
}

void CVideoWindow::OnFrameBack() {
    GetMainFrame()->FrameBackward();
    MakeDefaultItem(ID_FRAME_BACK);
}

void CVideoWindow::OnFastForward() {
    GetMainFrame()->FastForward();
    MakeDefaultItem(ID_FAST_FORWARD);
}

void CVideoWindow::OnFastBack() {
    GetMainFrame()->FastBackward();
    MakeDefaultItem(ID_FAST_BACK);
}

void CVideoWindow::OnSlowForward() {
    GetMainFrame()->SlowForward();
    MakeDefaultItem(ID_SLOW_FORWARD);
}

void CVideoWindow::OnSlowBack() {
    GetMainFrame()->SlowBackward();
    MakeDefaultItem(ID_SLOW_BACK);
}

void CVideoWindow::OnSnapshot() {
    CMainFrame* pFrame = GetMainFrame();
    // No snapshot is taken during a scan, yet the item still becomes the default.
    if (!pFrame->m_bScanning) pFrame->TakeSnapshot();
    MakeDefaultItem(ID_SNAPSHOT);
}

void CVideoWindow::OnRecord() {
    // The menu's record item goes through the record command's checks (a
    // second press within 500 ms, the free disk space, SVCD from DV).
    GetMainFrame()->OnRecordCommand();
    MakeDefaultItem(ID_RECORD);
}

void CVideoWindow::OnFullScreen() {
    // Goes the way of a real double click, so the one item both enters and leaves full screen.
    // OnLButtonDblClk does not use the position, so 0 will do. SendMessage returns when the switch
    // is done.
    SendMessage(WM_LBUTTONDBLCLK, 0, 0);
    MakeDefaultItem(ID_FULL_SCREEN);
}

// The time-shift items do what their keys do (Ctrl+T, Ctrl+H, Ctrl+N).
void CVideoWindow::OnTimeShiftStart() {
    GetMainFrame()->StartTimeShift();
    MakeDefaultItem(ID_TIMESHIFT_START);
}

void CVideoWindow::OnTimeShiftPause() {
    GetMainFrame()->PauseTimeShift();
    MakeDefaultItem(ID_TIMESHIFT_PAUSE);
}

void CVideoWindow::OnTimeShiftStop() {
    GetMainFrame()->StopTimeShift();
    MakeDefaultItem(ID_TIMESHIFT_STOP);
}

// Having a handler that does nothing leaves the stop item's state as it is.
void CVideoWindow::OnUpdateStop(CCmdUI*) {}
