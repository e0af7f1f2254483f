#include "FullScreenBar.h"

#include "MainFrame.h"
#include "resource.h"

namespace {
// Skin of the playback bar, which the strip shares: background start,
// middle and end; the channel label's background.
const UINT c_nStartBitmap = 425, c_nMiddleBitmap = 426, c_nEndBitmap = 427;
const UINT c_nChannelLabelBitmap = 443;

void MoveTo(CWnd& wnd, int x, int y) {
    if (wnd.m_hWnd != NULL) wnd.SetWindowPos(NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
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

BOOL CFullScreenBar::LoadSkin() {
    BOOL bOk = m_bmpStart.LoadFromResource(c_nStartBitmap);
    bOk = m_bmpMiddle.LoadFromResource(c_nMiddleBitmap) && bOk;
    bOk = m_bmpEnd.LoadFromResource(c_nEndBitmap) && bOk;
    struct {
        CSkinButton* pButton;
        UINT ids[4];  // hover, normal, pressed, disabled
    } const buttons[] = {
        {&m_btnSlowBack, {397, 398, 396, 399}},     {&m_btnFastBack, {384, 385, 383, 386}},
        {&m_btnFrameBack, {407, 408, 406, 409}},    {&m_btnPause, {415, 416, 414, 417}},
        {&m_btnPlay, {419, 420, 418, 421}},         {&m_btnRecord, {423, 394, 422, 395}},
        {&m_btnSnapshot, {405, 381, 404, 382}},     {&m_btnStop, {392, 393, 391, 380}},
        {&m_btnSlowForward, {401, 402, 400, 403}},  {&m_btnFastForward, {388, 389, 387, 390}},
        {&m_btnFrameForward, {411, 412, 410, 413}}, {&m_btnUp, {432, 433, 431, 434}},
        {&m_btnDown, {436, 437, 435, 438}},         {&m_btnSearch, {440, 441, 439, 442}},
    };
    for (const auto& b : buttons) bOk = b.pButton->SetBitmaps(b.ids[0], b.ids[1], b.ids[2], b.ids[3]) && bOk;
    bOk = m_barCpu.SetBitmaps(424, 430) && bOk;
    bOk = m_barMemory.SetBitmaps(424, 430) && bOk;
    bOk = m_lblChannel.SetBackgroundBitmap(c_nChannelLabelBitmap) && bOk;
    return bOk;
}

BOOL CFullScreenBar::OnInitDialog() {
    CDialog::OnInitDialog();
    LoadSkin();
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
    m_lblChannel.ShowWindow(SW_HIDE);
    Invalidate();
    PlaceTransportRow(400, 3);
    MoveTo(m_stcCpuCaption, 56, 12);
    MoveTo(m_barCpu, 78, 12);
    PlaceRightGroup(800);
    m_toolTip.Create(this);
    m_toolTip.Activate(TRUE);
    AdjustLayout();
    return TRUE;
}

// ------------------------------------------------------------------- layout

void CFullScreenBar::PlaceTransportRow(int c, int g) {
    MoveTo(m_btnRecord, c - 23, 12);
    MoveTo(m_btnPlay, c - 70 - g, 12);
    MoveTo(m_btnPause, c - 117 - 2 * g, 12);
    MoveTo(m_btnFrameBack, c - 149 - 3 * g, 19);
    MoveTo(m_btnFastBack, c - 181 - 4 * g, 19);
    MoveTo(m_btnSlowBack, c - 213 - 5 * g, 19);
    MoveTo(m_btnSnapshot, c + 23 + g, 12);
    MoveTo(m_btnStop, c + 70 + 2 * g, 12);
    MoveTo(m_btnFrameForward, c + 117 + 3 * g, 19);
    MoveTo(m_btnFastForward, c + 149 + 4 * g, 19);
    MoveTo(m_btnSlowForward, c + 181 + 5 * g, 19);
}

void CFullScreenBar::PlaceRightGroup(int w) {
    MoveTo(m_stcMemoryCaption, w - 182, 12);
    MoveTo(m_barMemory, w - 160, 12);
    MoveTo(m_btnUp, w - 140, 32);
    MoveTo(m_btnDown, w - 107, 32);
    MoveTo(m_btnSearch, w - 74, 32);
    MoveTo(m_lblChannel, w - 240, 35);
}

void CFullScreenBar::AdjustLayout() {
    CRect rc;
    GetClientRect(&rc);
    if (rc.IsRectEmpty()) return;
    int nGap = (rc.Width() - 1024) / 32 + 10;
    PlaceTransportRow(rc.Width() / 2, nGap < 1 ? 1 : nGap);
    PlaceRightGroup(rc.Width());
}

void CFullScreenBar::OnSize(UINT nType, int cx, int cy) {
    Default();
    if (m_bmpMiddle.m_hObject != NULL) AdjustLayout();
}

// ----------------------------------------------------------------- painting

void CFullScreenBar::OnPaint() {
    CPaintDC dc(this);
    if (m_bmpMiddle.m_hObject == NULL) return;
    CRect rc;
    GetClientRect(&rc);
    CMemoryDC mem(&dc, rc);
    int nStart = m_bmpStart.m_hObject != NULL ? m_bmpStart.GetWidth() : 0;
    int nEnd = m_bmpEnd.m_hObject != NULL ? m_bmpEnd.GetWidth() : 0;
    if (rc.Width() - nStart - nEnd > 0) {
        CRect rcMiddle(nStart, 0, rc.Width() - nEnd, rc.Height());
        TileFillBitmap(&mem, &rcMiddle, &m_bmpMiddle);
    }
    if (nStart > 0) m_bmpStart.Draw(&mem, CRect(0, 0, nStart, rc.Height()));
    if (nEnd > 0) m_bmpEnd.Draw(&mem, CRect(rc.Width() - nEnd, 0, rc.Width(), rc.Height()));
}

BOOL CFullScreenBar::OnEraseBkgnd(CDC*) { return TRUE; }

// --------------------------------------------------------- showing, hiding

void CFullScreenBar::OnShowWindow(BOOL bShow, UINT nStatus) {
    Default();
    if (bShow) {
        CRect rcClient;
        GetClientRect(&rcClient);
        SetWindowPos(NULL, 0, ::GetSystemMetrics(SM_CYSCREEN) - rcClient.Height(), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        SetTimer(c_nAutoHideTimer, 1000, NULL);
    } else {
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
        if (pFrame != NULL && pFrame->PreTranslateMessage(pMsg)) return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

// ----------------------------------------------------------------- commands

void CFullScreenBar::OnPlay() { GetMainFrame()->StartPlayback(); }
void CFullScreenBar::OnPause() { GetMainFrame()->PausePlayback(); }
void CFullScreenBar::OnStop() { GetMainFrame()->StopPlaybackCommand(); }
void CFullScreenBar::OnSlowBack() { GetMainFrame()->SlowBackward(); }
void CFullScreenBar::OnSlowForward() { GetMainFrame()->SlowForward(); }
void CFullScreenBar::OnFastBack() { GetMainFrame()->FastBackward(); }
void CFullScreenBar::OnFastForward() { GetMainFrame()->FastForward(); }
void CFullScreenBar::OnFrameBack() { GetMainFrame()->FrameBackward(); }
void CFullScreenBar::OnFrameForward() { GetMainFrame()->FrameForward(); }
void CFullScreenBar::OnSnapshot() { GetMainFrame()->TakeSnapshot(); }
void CFullScreenBar::OnRecord() { GetMainFrame()->OnRecordCommand(); }
void CFullScreenBar::OnChannelUp() { GetMainFrame()->ChannelUp(); }
void CFullScreenBar::OnChannelDown() { GetMainFrame()->ChannelDown(); }
void CFullScreenBar::OnChannelSearch() { GetMainFrame()->ChannelSearch(); }
