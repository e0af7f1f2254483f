// The frame's controllers that its commands, keys, menus and bars already
// call: recording, snapshots, time shift, file playback, remote keys, the
// control states and the scheduler. Until each is built its commands do
// nothing.
#include "MainFrame.h"

void CMainFrame::OnRecordCommand() {}
void CMainFrame::ToggleManualRecording() {}
void CMainFrame::StopAnyRecording() {}
void CMainFrame::OnSnapshotCommand() {}
void CMainFrame::TakeSnapshot() {}
void CMainFrame::StartTimeShift() {}
void CMainFrame::PauseTimeShift() {}
void CMainFrame::StopTimeShift() {}
void CMainFrame::StopTimeShiftTimer() {}
void CMainFrame::RestartTimeShiftTimer() {}
void CMainFrame::StartPlayback() {}
void CMainFrame::PausePlayback() {}
void CMainFrame::StopPlaybackCommand() {}
void CMainFrame::FrameForward() {}
void CMainFrame::FrameBackward() {}
void CMainFrame::FastForward() {}
void CMainFrame::FastBackward() {}
void CMainFrame::SlowForward() {}
void CMainFrame::SlowBackward() {}
LRESULT CMainFrame::OnRemoteKey(WPARAM, LPARAM) { return 0; }
void CMainFrame::DigitEntry(int) {}
void CMainFrame::DisableAllTransport() {}
int CMainFrame::ConnectDvDevice() { return 0; }
void CMainFrame::ChannelUp() {}
void CMainFrame::ChannelDown() {}
void CMainFrame::ChannelSearch() {}
void CMainFrame::ApplyTunerCountry() {}
void CMainFrame::RecallPreviousChannel() {}
void CMainFrame::SelectSVideoSource() {}
void CMainFrame::SelectVideoInSource() {}
void CMainFrame::SelectDvSource() {}
void CMainFrame::SelectTvSource() {}
void CMainFrame::SelectLineInPorts() {}
void CMainFrame::ShowStandardForSource() {}
void CMainFrame::ResetVideoPropertiesOnCard() {}
void CMainFrame::ToggleCaptureMute() {}
void CMainFrame::StepCaptureVolume(BOOL) {}
