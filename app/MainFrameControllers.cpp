// The frame's controllers that its commands, keys, menus and bars already
// call and that are not built yet: file playback, the scheduler, the DV
// camcorder's connection and the line-in ports. Until
// each is built its commands do nothing.
#include "MainFrame.h"

void CMainFrame::StartPlayback() {}
void CMainFrame::StopPlaybackCommand() {}
void CMainFrame::FrameForward() {}
void CMainFrame::FrameBackward() {}
void CMainFrame::FastForward() {}
void CMainFrame::FastBackward() {}
void CMainFrame::SlowForward() {}
void CMainFrame::SlowBackward() {}
void CMainFrame::StartScheduler() {}
int CMainFrame::ConnectDvDevice() { return 0; }
void CMainFrame::SelectLineInPorts() {}
