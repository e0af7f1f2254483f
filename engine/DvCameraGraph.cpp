#include "DvCameraGraph.h"

CDvCameraGraph::CDvCameraGraph() : m_nViewSizeIndex(-1), m_nPreviewSizeIndex(1000) {}
CDvCameraGraph::~CDvCameraGraph() {}
int CDvCameraGraph::Detect() { return 0; }
void CDvCameraGraph::FreeDeviceLists() { m_core.m_lists.FreeAll(); }
void CDvCameraGraph::ResetMembers() { m_core.ResetMembers(); }
void CDvCameraGraph::Close() {}
int CDvCameraGraph::PreInitialize() { return 0; }
int CDvCameraGraph::Run(int, int) { return 0; }
int CDvCameraGraph::Stop(int) { return 0; }
int CDvCameraGraph::Pause() { return m_core.Pause(); }
int CDvCameraGraph::GetGraphState() const { return m_core.GetGraphState(); }
HRESULT CDvCameraGraph::GetGraphEvent(long* plCode, LONG_PTR* plParam1, LONG_PTR* plParam2) {
    return m_core.GetGraphEvent(plCode, plParam1, plParam2);
}
HRESULT CDvCameraGraph::FreeGraphEvent(long lCode, LONG_PTR lParam1, LONG_PTR lParam2) {
    return m_core.FreeGraphEvent(lCode, lParam1, lParam2);
}
void CDvCameraGraph::SetDisplayWindow(HWND hVideoWnd, HWND hOwnerWnd) {
    m_core.m_hVideoWnd = hVideoWnd;
    m_core.m_hMsgWnd = hOwnerWnd;
}
void CDvCameraGraph::SetMsgWindow(HWND hWnd) { m_core.m_hMsgWnd = hWnd; }
long CDvCameraGraph::SetNotifyWindow(HWND hWnd) {
    m_core.m_hNotifyWnd = hWnd;
    return 0;
}
int CDvCameraGraph::SetVideoSize(int, int) { return 1; }
void CDvCameraGraph::SetMode(int) {}
void CDvCameraGraph::SetShowQuality(int) {}
int CDvCameraGraph::SetHalfRate(int) { return 0; }
void CDvCameraGraph::SetNoiseReduceValue(long) {}
int CDvCameraGraph::SetVideoPropertyValue(int, long) { return 0; }
void CDvCameraGraph::HideRecordPrev(int) {}
int CDvCameraGraph::SnapToFile(HDC, const char*, int, int) { return 0; }
int CDvCameraGraph::SetRecordFormat(int nFormat) { return m_core.SetRecordFormat(nFormat); }
int CDvCameraGraph::GetRecordFormat() const { return m_core.GetRecordFormat(); }
void CDvCameraGraph::SetRecdDispQuality(int nValue) { m_core.SetRecdDispQuality(nValue); }
void CDvCameraGraph::SetRecordFilePath(const char* pszPath) { m_core.SetRecordFilePath(pszPath); }
int CDvCameraGraph::StartRecord() { return 0; }
int CDvCameraGraph::StopRecord() { return 0; }
int CDvCameraGraph::PauseRecord(int) { return 0; }
int CDvCameraGraph::GetRecordState() const { return m_core.GetRecordState(); }
void CDvCameraGraph::SetRecordState(int nValue) { m_core.SetRecordState(nValue, FALSE); }
void CDvCameraGraph::SetAudioInput(const char*) {}
void CDvCameraGraph::SetAudioDevInput(const char*) {}
int CDvCameraGraph::SetTransportMode(long) { return 0; }
Device1394_Type CDvCameraGraph::GetDVWorkMode() { return (Device1394_Type)0; }
void CDvCameraGraph::GetDVTimeCode(char*) {}
int CDvCameraGraph::GetDVPlayRate(unsigned long*) { return 0; }
long CDvCameraGraph::GetDVPlayState() { return -1; }
int CDvCameraGraph::DVActiveDeviceLost() { return 0; }
