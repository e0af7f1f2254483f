// CSaa713xGraph: the card's tuner: frequency, band, channel search, country
// code and the remote-key thread.
#include "Saa713xGraph.h"

int CSaa713xGraph::bHaveTune() { return 0; }
int CSaa713xGraph::SetFrequence(long lKHz) {
    m_lLastFrequency = lKHz;
    return 0;
}
void CSaa713xGraph::GetFreqScope(long&, long&) {}
int CSaa713xGraph::SetChannelTable(float*, long) { return 0; }
int CSaa713xGraph::StartChannelSearch(int, int) { return 0; }
void CSaa713xGraph::StopChannelSearch() {}
int CSaa713xGraph::SetCountryCodeByTuner(unsigned long) { return 0; }
void CSaa713xGraph::TriggerRemotCtrl() {}
