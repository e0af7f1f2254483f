/*
 * Shows a skinned strip of buttons and meters and turns its button presses into calls on the main
 * frame; it keeps no playback state of its own. OnInitDialog attaches the controls, loads the
 * skin, takes the strip's height from the middle bitmap and lays out the row, and OnSize repeats
 * the layout when the width changes. Showing the window moves it to the bottom edge and starts a
 * one-second timer, whose ticks count how long the cursor has been outside until HideBar runs. Key
 * presses are offered to the main frame before the dialog sees them.
 */
#include "FullScreenBar.h"

#include "MainFrame.h"
#include "resource.h"

namespace {
// Skin of the playback bar, which the strip shares: background start,
// middle and end; the channel label's background.
const UINT c_nStartBitmap = 425, c_nMiddleBitmap = 426, c_nEndBitmap = 427;
const UINT c_nChannelLabelBitmap = 443;
}  // namespace

BEGIN_MESSAGE_MAP(CFullScreenBar, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_SHOWWINDOW()
    ON_WM_TIMER()
    ON_COMMAND(ID_PLAY, OnPlay)
    ON_COMMAND(ID_PAUSE, OnPause)
    ON_COMMAND(ID_STOP, OnStop)
    ON_COMMAND(ID_SLOW_BACK, OnSlowBack)
    ON_COMMAND(ID_SLOW_FORWARD, OnSlowForward)
    ON_COMMAND(ID_FAST_BACK, OnFastBack)
    ON_COMMAND(ID_FAST_FORWARD, OnFastForward)
    ON_COMMAND(ID_FRAME_BACK, OnFrameBack)
    ON_COMMAND(ID_FRAME_FORWARD, OnFrameForward)
    ON_COMMAND(ID_SNAPSHOT, OnSnapshot)
    ON_COMMAND(ID_RECORD, OnRecord)
    ON_COMMAND(ID_CHANNEL_UP, OnChannelUp)
    ON_COMMAND(ID_CHANNEL_DOWN, OnChannelDown)
    ON_COMMAND(ID_CHANNEL_SEARCH, OnChannelSearch)
END_MESSAGE_MAP()

CFullScreenBar::CFullScreenBar() : CDialog(IDD), m_nOutsideCount(0) {}

void CFullScreenBar::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_FS_CHANNEL, m_lblChannel);
    DDX_Control(pDX, ID_CHANNEL_SEARCH, m_btnSearch);
    DDX_Control(pDX, ID_CHANNEL_DOWN, m_btnDown);
    DDX_Control(pDX, ID_CHANNEL_UP, m_btnUp);
    DDX_Control(pDX, ID_SLOW_BACK, m_btnSlowBack);
    DDX_Control(pDX, ID_FAST_BACK, m_btnFastBack);
    DDX_Control(pDX, ID_FRAME_BACK, m_btnFrameBack);
    DDX_Control(pDX, ID_PAUSE, m_btnPause);
    DDX_Control(pDX, ID_PLAY, m_btnPlay);
    DDX_Control(pDX, ID_RECORD, m_btnRecord);
    DDX_Control(pDX, ID_SNAPSHOT, m_btnSnapshot);
    DDX_Control(pDX, ID_STOP, m_btnStop);
    DDX_Control(pDX, ID_SLOW_FORWARD, m_btnSlowForward);
    DDX_Control(pDX, ID_FAST_FORWARD, m_btnFastForward);
    DDX_Control(pDX, ID_FRAME_FORWARD, m_btnFrameForward);
    DDX_Control(pDX, IDC_FS_CPU, m_barCpu);
    DDX_Control(pDX, IDC_FS_MEMORY, m_barMemory);
    DDX_Control(pDX, IDC_FS_CPU_CAPTION, m_stcCpuCaption);
    DDX_Control(pDX, IDC_FS_MEMORY_CAPTION, m_stcMemoryCaption);
}

// Each load stands to the left of "&& bOk", so it runs even after an earlier one failed: with the
// start bitmap missing, the middle and end are still loaded and the result is FALSE. The result of
// LoadTransportSkin does not count.
BOOL CFullScreenBar::LoadSkin() {
    BOOL bOk = m_bmpStart.LoadFromResource(c_nStartBitmap);
    bOk = m_bmpMiddle.LoadFromResource(c_nMiddleBitmap) && bOk;
    bOk = m_bmpEnd.LoadFromResource(c_nEndBitmap) && bOk;
    LoadTransportSkin(Transport());
    bOk = m_lblChannel.SetBackgroundBitmap(c_nChannelLabelBitmap) && bOk;
    return bOk;
}

BOOL CFullScreenBar::OnInitDialog() {
    // The base call runs DoDataExchange, which attaches the control members to their windows.
    // Nothing below that touches a control may move above it.
    CDialog::OnInitDialog();
    LoadSkin();
    // Without the middle bitmap the strip gets height 0. OnPaint and OnSize test the same handle
    // and then do nothing.
    int nHeight = m_bmpMiddle.m_hObject != NULL ? m_bmpMiddle.GetHeight() : 0;
    SetWindowPos(NULL, 0, 0, ::GetSystemMetrics(SM_CXSCREEN), nHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_lblChannel.SizeToBitmap();
    m_lblChannel.m_crText = RGB(255, 255, 255);
    m_lblChannel.m_nFormat = DT_VCENTER | DT_SINGLELINE;
    m_barCpu.SetTextColor(RGB(255, 255, 255));
    m_barMemory.SetTextColor(RGB(255, 255, 255));
    m_btnRecord.SetToggleMode(TRUE);
    m_btnSearch.ShowWindow(SW_SHOW);
    m_btnDown.ShowWindow(SW_SHOW);
    m_btnUp.ShowWindow(SW_SHOW);
    // The label starts hidden, yet PlaceRightGroup moves it along with its neighbours, so it is in
    // place whenever it gets shown.
    m_lblChannel.ShowWindow(SW_HIDE);
    Invalidate();
    // Starting positions for a strip 800 wide (400 is its middle). AdjustLayout below replaces
    // them with those for the real width, unless the client area is empty; then these stay.
    PlaceTransportRow(Transport(), 400, 3);
    MoveControl(m_stcCpuCaption, 56, 12);
    MoveControl(m_barCpu, 78, 12);
    PlaceRightGroup(800);
    m_toolTip.Create(this);
    m_toolTip.Activate(TRUE);
    AdjustLayout();
    return TRUE;
}

// ------------------------------------------------------------------- layout

TransportControls CFullScreenBar::Transport() {
    // The values are matched to the members of TransportControls by position alone. Two buttons
    // swapped here still compile, but the shared skin and layout code then takes one for the
    // other.
    return {m_btnSlowBack,     m_btnFastBack, m_btnFrameBack, m_btnPause,       m_btnPlay,        m_btnRecord,
            m_btnSnapshot,     m_btnStop,     m_btnSlowForward, m_btnFastForward, m_btnFrameForward, m_btnUp,
            m_btnDown,         m_btnSearch,   m_barCpu,       m_barMemory};
}

// Offsets count from the right edge, so the group keeps its distance from it at any width. For w =
// 1024 the up, down and search buttons start at 884, 917 and 950, 33 apart, and the memory bar at
// 864.
void CFullScreenBar::PlaceRightGroup(int w) {
    MoveControl(m_stcMemoryCaption, w - 182, 12);
    MoveControl(m_barMemory, w - 160, 12);
    MoveControl(m_btnUp, w - 140, 32);
    MoveControl(m_btnDown, w - 107, 32);
    MoveControl(m_btnSearch, w - 74, 32);
    MoveControl(m_lblChannel, w - 240, 35);
}

void CFullScreenBar::AdjustLayout() {
    CRect rc;
    GetClientRect(&rc);
    // An empty client area, as with height 0, keeps the last positions.
    if (rc.IsRectEmpty()) return;
    PlaceTransportRow(Transport(), rc.Width() / 2, CPlaybackBarBase::TransportGap(rc.Width()));
    PlaceRightGroup(rc.Width());
}

void CFullScreenBar::OnSize(UINT nType, int cx, int cy) {
    Default();
    // The skin is loaded only after the controls are attached, so the bitmap's handle also tells
    // that the controls can be moved. A WM_SIZE that comes earlier must not reach the layout.
    if (m_bmpMiddle.m_hObject != NULL) AdjustLayout();
}

// ----------------------------------------------------------------- painting

void CFullScreenBar::OnPaint() {
    // Created before the bitmap test on purpose: CPaintDC validates the update region, and without
    // that Windows would send WM_PAINT again and again.
    CPaintDC dc(this);
    if (m_bmpMiddle.m_hObject == NULL) return;
    CRect rc;
    GetClientRect(&rc);
    CMemoryDC mem(&dc, rc);
    DrawSkinBackground(&mem, rc, m_bmpStart, m_bmpMiddle, m_bmpEnd, FALSE);
}

// TRUE tells Windows that the background is done, so it is not filled before OnPaint covers it,
// which would flicker.
BOOL CFullScreenBar::OnEraseBkgnd(CDC*) { return TRUE; }

// --------------------------------------------------------- showing, hiding

void CFullScreenBar::OnShowWindow(BOOL bShow, UINT nStatus) {
    Default();
    if (bShow) {
        CRect rcClient;
        GetClientRect(&rcClient);
        // WM_SHOWWINDOW arrives before the window appears, so the strip is not seen at its old
        // place. The position is worked out at each show and follows a changed screen height: 1080
        // with a strip 60 high gives y = 1020.
        SetWindowPos(NULL, 0, ::GetSystemMetrics(SM_CYSCREEN) - rcClient.Height(), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        SetTimer(c_nAutoHideTimer, 1000, NULL);
    } else {
        // Also covers a hide that did not go through HideBar. After HideBar it runs a second time
        // without harm.
        KillTimer(c_nAutoHideTimer);
        m_nOutsideCount = 0;
    }
}

void CFullScreenBar::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != c_nAutoHideTimer) {
        Default();
        return;
    }
    CPoint pt;
    ::GetCursorPos(&pt);
    CRect rc;
    GetWindowRect(&rc);
    // One tick inside the strip starts the count again. Outside at three ticks in a row gives 1,
    // 2, 3 and hides it, so the strip goes between two and three seconds after the cursor left. A
    // strip shown with the cursor elsewhere goes at its third tick.
    m_nOutsideCount = rc.PtInRect(pt) ? 0 : m_nOutsideCount + 1;
    if (m_nOutsideCount >= 3) HideBar();
}

void CFullScreenBar::HideBar() {
    KillTimer(c_nAutoHideTimer);
    m_nOutsideCount = 0;
    ShowWindow(SW_HIDE);
}

void CFullScreenBar::SetCpuUsage(int nPercent) { m_barCpu.SetPos(nPercent); }

void CFullScreenBar::SetMemoryUsage(int nPercent) { m_barMemory.SetPos(nPercent); }

BOOL CFullScreenBar::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) {
        CMainFrame* pFrame = GetMainFrame();
        // CMainFrame takes every WM_SYSKEYDOWN, so Alt combinations and F10 end here while the
        // frame exists. Other keys go on to the dialog if the frame leaves them.
        if (pFrame != NULL && pFrame->PreTranslateMessage(pMsg)) return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

// ----------------------------------------------------------------- commands

void CFullScreenBar::OnPlay() { GetMainFrame()->OnPlayCommand(); }
// While time shift runs the pause button pauses it, as on the playback bar.
void CFullScreenBar::OnPause() { GetMainFrame()->OnPauseCommand(); }
// These are the methods the frame's own message map binds to the same command IDs, so a button
// here and the frame's command act alike; the snapshot is the exception.
void CFullScreenBar::OnStop() { GetMainFrame()->StopPlaybackCommand(); }
void CFullScreenBar::OnSlowBack() { GetMainFrame()->SlowBackward(); }
void CFullScreenBar::OnSlowForward() { GetMainFrame()->SlowForward(); }
void CFullScreenBar::OnFastBack() { GetMainFrame()->FastBackward(); }
void CFullScreenBar::OnFastForward() { GetMainFrame()->FastForward(); }
void CFullScreenBar::OnFrameBack() { GetMainFrame()->FrameBackward(); }
void CFullScreenBar::OnFrameForward() { GetMainFrame()->FrameForward(); }
// Goes straight to TakeSnapshot, while the frame's ID_SNAPSHOT and Ctrl+S run OnSnapshotCommand.
// Code added to that handler does not run for this button.
void CFullScreenBar::OnSnapshot() { GetMainFrame()->TakeSnapshot(); }
void CFullScreenBar::OnRecord() { GetMainFrame()->OnRecordCommand(); }
void CFullScreenBar::OnChannelUp() { GetMainFrame()->ChannelUp(); }
void CFullScreenBar::OnChannelDown() { GetMainFrame()->ChannelDown(); }
void CFullScreenBar::OnChannelSearch() { GetMainFrame()->ChannelSearch(); }
