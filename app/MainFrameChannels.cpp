// The TV channels of the frame.
#include "MainFrame.h"

namespace {
const UINT c_nUnmuteTimer = 367;
}  // namespace

void CMainFrame::MuteForChannelChange() {
    Export_Zol_SetVolumeMute(m_pCaptureEngine, MMS_TUNER, TRUE);
    SetTimer(c_nUnmuteTimer, 1500, NULL);
}

void CMainFrame::TuneToChannel(int) {}

void CMainFrame::CreateChannelFileIfMissing() {}
