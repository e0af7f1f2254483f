// CSaa713xGraph: the preview graph, input routing, picture and audio settings.
#include "Saa713xGraph.h"

int CSaa713xGraph::Run(int, int) { return 0; }
int CSaa713xGraph::Stop(int) { return 0; }
void CSaa713xGraph::SwitchSourVideo(int nSource) { m_nCurrentSource = nSource; }
int CSaa713xGraph::RouteCrossbar(int, int) { return 0; }
BOOL CSaa713xGraph::SetCaptureSize(int, int) { return FALSE; }
void CSaa713xGraph::SetTunerVideoStandard(long lStandard) { m_lTunerStandard = lStandard; }
int CSaa713xGraph::SetHalfRate(int nValue) {
    m_nHalfRate = nValue;
    return 1;
}
int CSaa713xGraph::SetNoiseReduceValue(long lLevel) {
    m_core.m_nNoiseLevel = (int)lLevel;
    return 1;
}
int CSaa713xGraph::SetVideoPropertyValue(int, long) { return 0; }
int CSaa713xGraph::GetVideoPropValue(int, VIDEOPROPERTYRANGE*) { return 0; }
int CSaa713xGraph::SnapToFile(HDC, const char*, int, int) { return 0; }
void CSaa713xGraph::SetAudioInput(const char*) {}
void CSaa713xGraph::SetAudioDevInput(const char*) {}
int CSaa713xGraph::Is7134Card() { return 0; }
int CSaa713xGraph::GetVolumeMute() { return 0; }
long CSaa713xGraph::SetNotifyWindow(HWND hWnd) {
    m_core.m_hNotifyWnd = hWnd;
    return 1;
}
long CSaa713xGraph::ResetWindowPosition(const RECT&) { return 0; }
