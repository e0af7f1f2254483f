// Layout of the playback bar.
#include "PlaybackBarBase.h"
#include "resource.h"

IMPLEMENT_DYNAMIC(CPlaybackBarBase, CSkinnedDialogBar)

CPlaybackBarBase::CPlaybackBarBase() { m_bVertical = FALSE; }

// Lists every control bound in DoDataExchange, in reverse order; keep the two in step when adding
// one.
CPlaybackBarBase::~CPlaybackBarBase() {
    DestroyControls({&m_stcMemoryCaption, &m_stcCpuCaption, &m_barMemory, &m_barCpu, &m_btnSearch,
                     &m_btnChannelDown, &m_btnChannelUp, &m_btnFrameForward, &m_btnFastForward,
                     &m_btnSlowForward, &m_btnStop, &m_btnSnapshot, &m_btnRecord, &m_btnPlay, &m_btnPause,
                     &m_btnFrameBack, &m_btnFastBack, &m_btnSlowBack});
}

void CPlaybackBarBase::DoDataExchange(CDataExchange* pDX) {
    CSkinnedDialogBar::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PLAY_SLOW_BACK, m_btnSlowBack);
    DDX_Control(pDX, IDC_PLAY_FAST_BACK, m_btnFastBack);
    DDX_Control(pDX, IDC_PLAY_FRAME_BACK, m_btnFrameBack);
    DDX_Control(pDX, IDC_PLAY_PAUSE, m_btnPause);
    DDX_Control(pDX, IDC_PLAY_PLAY, m_btnPlay);
    DDX_Control(pDX, IDC_PLAY_RECORD, m_btnRecord);
    DDX_Control(pDX, IDC_PLAY_SNAPSHOT, m_btnSnapshot);
    DDX_Control(pDX, IDC_PLAY_STOP, m_btnStop);
    DDX_Control(pDX, IDC_PLAY_SLOW_FORWARD, m_btnSlowForward);
    DDX_Control(pDX, IDC_PLAY_FAST_FORWARD, m_btnFastForward);
    DDX_Control(pDX, IDC_PLAY_FRAME_FORWARD, m_btnFrameForward);
    DDX_Control(pDX, IDC_PLAY_CHANNEL_UP, m_btnChannelUp);
    DDX_Control(pDX, IDC_PLAY_CHANNEL_DOWN, m_btnChannelDown);
    DDX_Control(pDX, IDC_PLAY_CHANNEL_SEARCH, m_btnSearch);
    DDX_Control(pDX, IDC_PLAY_CPU, m_barCpu);
    DDX_Control(pDX, IDC_PLAY_MEMORY, m_barMemory);
    DDX_Control(pDX, IDC_PLAY_CPU_CAPTION, m_stcCpuCaption);
    DDX_Control(pDX, IDC_PLAY_MEMORY_CAPTION, m_stcMemoryCaption);
}

// Works through references, so it can dress any window's set of these controls. Both meters get
// the same pair of bitmaps.
void LoadTransportSkin(const TransportControls& c) {
    c.slowBack.SetBitmaps(397, 398, 396, 399);
    c.fastBack.SetBitmaps(384, 385, 383, 386);
    c.frameBack.SetBitmaps(407, 408, 406, 409);
    c.pause.SetBitmaps(415, 416, 414, 417);
    c.play.SetBitmaps(419, 420, 418, 421);
    c.record.SetBitmaps(423, 394, 422, 395);
    c.snapshot.SetBitmaps(405, 381, 404, 382);
    c.stop.SetBitmaps(392, 393, 391, 380);
    c.slowForward.SetBitmaps(401, 402, 400, 403);
    c.fastForward.SetBitmaps(388, 389, 387, 390);
    c.frameForward.SetBitmaps(411, 412, 410, 413);
    c.channelUp.SetBitmaps(432, 433, 431, 434);
    c.channelDown.SetBitmaps(436, 437, 435, 438);
    c.search.SetBitmaps(440, 441, 439, 442);
    c.cpu.SetBitmaps(424, 430);
    c.memory.SetBitmaps(424, 430);
}

// Each control lies one gap further from the centre than its inner neighbour. With c = 400 and g =
// 3, record starts at 377, play at 327 and pause at 277, then frameBack at 242 and the rest in
// steps of 35. The outer three on each side sit 7 pixels lower.
void PlaceTransportRow(const TransportControls& t, int c, int g) {
    MoveControl(t.record, c - 23, 12);
    MoveControl(t.play, c - 70 - g, 12);
    MoveControl(t.pause, c - 117 - 2 * g, 12);
    MoveControl(t.frameBack, c - 149 - 3 * g, 19);
    MoveControl(t.fastBack, c - 181 - 4 * g, 19);
    MoveControl(t.slowBack, c - 213 - 5 * g, 19);
    MoveControl(t.snapshot, c + 23 + g, 12);
    MoveControl(t.stop, c + 70 + 2 * g, 12);
    MoveControl(t.frameForward, c + 117 + 3 * g, 19);
    MoveControl(t.fastForward, c + 149 + 4 * g, 19);
    MoveControl(t.slowForward, c + 181 + 5 * g, 19);
}

// The order must match the members of TransportControls, which are bound by position: two buttons
// swapped here would still compile but get each other's bitmaps and places. The result holds
// references, so it must not outlive the bar.
TransportControls CPlaybackBarBase::Transport() {
    return {m_btnSlowBack,     m_btnFastBack,    m_btnFrameBack,    m_btnPause,      m_btnPlay,
            m_btnRecord,       m_btnSnapshot,    m_btnStop,         m_btnSlowForward, m_btnFastForward,
            m_btnFrameForward, m_btnChannelUp,   m_btnChannelDown,  m_btnSearch,     m_barCpu,
            m_barMemory};
}

BOOL CPlaybackBarBase::LoadSkin() {
    SetBackgroundBitmaps(425, 426, 427);
    LoadTransportSkin(Transport());
    return TRUE;
}

int CPlaybackBarBase::TransportGap(int nWidth) {
    // A width of 1024 gives 10, 1280 gives 18 and 800 gives -7 + 10 = 3; at 704 the sum is 0 and
    // is raised to 1.
    int nGap = (nWidth - 1024) / 32 + 10;
    return nGap < 1 ? 1 : nGap;
}

// The leading :: is needed because the plain name would find this member and not the free
// function.
void CPlaybackBarBase::PlaceTransportRow(int c, int g) { ::PlaceTransportRow(Transport(), c, g); }

// Everything here is measured back from the right edge w, so the group keeps its distance from it
// at any width.
void CPlaybackBarBase::PlaceRightGroup(int w) {
    MoveControl(m_stcMemoryCaption, w - 162, 12);
    MoveControl(m_barMemory, w - 140, 12);
    MoveControl(m_btnChannelUp, w - 140, 32);
    MoveControl(m_btnChannelDown, w - 107, 32);
    MoveControl(m_btnSearch, w - 74, 32);
}

void CPlaybackBarBase::PlaceControls() {
    // Centre 400 and gap 3 are what AdjustLayout works out for a bar 800 wide. The processor
    // caption and meter are placed only in this method, as they keep their distance from the left
    // edge.
    PlaceTransportRow(400, 3);
    MoveControl(m_stcCpuCaption, 56, 12);
    MoveControl(m_barCpu, 78, 12);
    PlaceRightGroup(800);
}

void CPlaybackBarBase::AdjustLayout() {
    CRect rc;
    GetClientRect(&rc);
    // A width of 0 would send the right group to negative positions, so an empty client area
    // changes nothing.
    if (rc.IsRectEmpty()) return;
    PlaceTransportRow(rc.Width() / 2, TransportGap(rc.Width()));
    PlaceRightGroup(rc.Width());
}

void CPlaybackBarBase::InitControls() {
    m_btnRecord.SetToggleMode(TRUE);
    Invalidate();
}
