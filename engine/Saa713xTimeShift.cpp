// CSaa713xGraph: time shift on the tuner input.
#include "Saa713xGraph.h"

int CSaa713xGraph::StartTimeShift() { return 0; }
int CSaa713xGraph::PauseTimeShift() { return 0; }
int CSaa713xGraph::StopTimeShift() { return 0; }
int CSaa713xGraph::SetTFReadPos(__int64&) { return 0; }
int CSaa713xGraph::GetTFCurBufLen(__int64&) { return 0; }
int CSaa713xGraph::GetTFCurReadPos(__int64&) { return 0; }
int CSaa713xGraph::GetTFCurWritePos(__int64&) { return 0; }
int CSaa713xGraph::GetTFTotalSize(__int64&) { return 0; }
void CSaa713xGraph::SetTFVolumeParam(int, int) {}
