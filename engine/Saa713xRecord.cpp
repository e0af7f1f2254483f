// CSaa713xGraph: recording through the step tables, its end and its pause.
#include "Saa713xGraph.h"

void CSaa713xGraph::InitStepTables() {}
int CSaa713xGraph::StartRecord() { return 0; }
int CSaa713xGraph::StopRecord() { return 0; }
int CSaa713xGraph::PauseRecord(int) { return 0; }
