/*
 * Adds tooltips, meter updates and channel button control to the layout its base class provides.
 * InitControls runs the base setup first and leaves the channel buttons shown and enabled, so
 * ShowTunerButtons has to run after it for its choice to last. The two usage setters pass their
 * figures straight to the value bars.
 */
#include "PlaybackBar.h"

#include "MainFrame.h"
#include "resource.h"

IMPLEMENT_DYNAMIC(CPlaybackBar, CPlaybackBarBase)

void CPlaybackBar::InitControls() {
    CPlaybackBarBase::InitControls();
    m_barCpu.SetTextColor(RGB(255, 255, 255));
    m_barMemory.SetTextColor(RGB(255, 255, 255));
    m_btnRecord.SetToggleMode(TRUE);
    for (CSkinButton* pButton : {&m_btnChannelUp, &m_btnChannelDown, &m_btnSearch}) {
        pButton->EnableWindow(TRUE);
        pButton->ShowWindow(SW_SHOW);
    }
}

void CPlaybackBar::AddToolTips() {
    static const struct {
        int nID;
        UINT nString;
    } c_tips[] = {{IDC_PLAY_CPU, 35016},         {IDC_PLAY_MEMORY, 35017},       {ID_SLOW_BACK, 35022},
                  {ID_FAST_BACK, 35020},         {ID_FRAME_BACK, 35018},         {ID_PAUSE, 35024},
                  {ID_PLAY, 35025},              {ID_RECORD, 35026},             {ID_SNAPSHOT, 35028},
                  {ID_STOP, 35027},              {ID_FRAME_FORWARD, 35019},      {ID_FAST_FORWARD, 35021},
                  {ID_SLOW_FORWARD, 35023},      {ID_CHANNEL_UP, 35013},         {ID_CHANNEL_DOWN, 35014},
                  {ID_CHANNEL_SEARCH, 35086}};
    for (const auto& tip : c_tips) GetToolTip().AddTool(tip.nID, tip.nString);
}

void CPlaybackBar::SetCpuUsage(int nPercent) { m_barCpu.SetPos(nPercent); }

void CPlaybackBar::SetMemoryUsage(int nPercent) { m_barMemory.SetPos(nPercent); }

// The frame asks while it is being created, before it is the application's
// main window: the tuner is the parent frame's.
void CPlaybackBar::ShowTunerButtons() {
    CWnd* pParent = GetParent();
    // The class test must come before the static_cast, which checks nothing itself. A missing
    // parent, or one of another class, counts as having no tuner, and the three buttons are then
    // both disabled and hidden.
    const BOOL bTuner = pParent != NULL && pParent->IsKindOf(RUNTIME_CLASS(CBaseMainFrame)) &&
                        static_cast<CBaseMainFrame*>(pParent)->m_bHasTuner;
    for (CSkinButton* pButton : {&m_btnChannelUp, &m_btnChannelDown, &m_btnSearch}) {
        pButton->EnableWindow(bTuner);
        pButton->ShowWindow(bTuner ? SW_SHOW : SW_HIDE);
    }
}
