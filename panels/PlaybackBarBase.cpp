// Layout of the playback bar.
#include "PlaybackBarBase.h"
#include "resource.h"

IMPLEMENT_DYNAMIC(CPlaybackBarBase, CSkinnedDialogBar)

CPlaybackBarBase::CPlaybackBarBase() { m_bVertical = FALSE; }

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

BOOL CPlaybackBarBase::LoadSkin() {
    SetBackgroundBitmaps(425, 426, 427);
    m_btnSlowBack.SetBitmaps(397, 398, 396, 399);
    m_btnFastBack.SetBitmaps(384, 385, 383, 386);
    m_btnFrameBack.SetBitmaps(407, 408, 406, 409);
    m_btnPause.SetBitmaps(415, 416, 414, 417);
    m_btnPlay.SetBitmaps(419, 420, 418, 421);
    m_btnRecord.SetBitmaps(423, 394, 422, 395);
    m_btnSnapshot.SetBitmaps(405, 381, 404, 382);
    m_btnStop.SetBitmaps(392, 393, 391, 380);
    m_btnSlowForward.SetBitmaps(401, 402, 400, 403);
    m_btnFastForward.SetBitmaps(388, 389, 387, 390);
    m_btnFrameForward.SetBitmaps(411, 412, 410, 413);
    m_btnChannelUp.SetBitmaps(432, 433, 431, 434);
    m_btnChannelDown.SetBitmaps(436, 437, 435, 438);
    m_btnSearch.SetBitmaps(440, 441, 439, 442);
    m_barCpu.SetBitmaps(424, 430);
    m_barMemory.SetBitmaps(424, 430);
    return TRUE;
}

int CPlaybackBarBase::TransportGap(int nWidth) {
    int nGap = (nWidth - 1024) / 32 + 10;
    return nGap < 1 ? 1 : nGap;
}

void CPlaybackBarBase::PlaceTransportRow(int c, int g) {
    MoveControl(m_btnRecord, c - 23, 12);
    MoveControl(m_btnPlay, c - 70 - g, 12);
    MoveControl(m_btnPause, c - 117 - 2 * g, 12);
    MoveControl(m_btnFrameBack, c - 149 - 3 * g, 19);
    MoveControl(m_btnFastBack, c - 181 - 4 * g, 19);
    MoveControl(m_btnSlowBack, c - 213 - 5 * g, 19);
    MoveControl(m_btnSnapshot, c + 23 + g, 12);
    MoveControl(m_btnStop, c + 70 + 2 * g, 12);
    MoveControl(m_btnFrameForward, c + 117 + 3 * g, 19);
    MoveControl(m_btnFastForward, c + 149 + 4 * g, 19);
    MoveControl(m_btnSlowForward, c + 181 + 5 * g, 19);
}

void CPlaybackBarBase::PlaceRightGroup(int w) {
    MoveControl(m_stcMemoryCaption, w - 162, 12);
    MoveControl(m_barMemory, w - 140, 12);
    MoveControl(m_btnChannelUp, w - 140, 32);
    MoveControl(m_btnChannelDown, w - 107, 32);
    MoveControl(m_btnSearch, w - 74, 32);
}

void CPlaybackBarBase::PlaceControls() {
    PlaceTransportRow(400, 3);
    MoveControl(m_stcCpuCaption, 56, 12);
    MoveControl(m_barCpu, 78, 12);
    PlaceRightGroup(800);
}

void CPlaybackBarBase::AdjustLayout() {
    CRect rc;
    GetClientRect(&rc);
    if (rc.IsRectEmpty()) return;
    PlaceTransportRow(rc.Width() / 2, TransportGap(rc.Width()));
    PlaceRightGroup(rc.Width());
}

void CPlaybackBarBase::InitControls() {
    m_btnRecord.SetToggleMode(TRUE);
    Invalidate();
}
