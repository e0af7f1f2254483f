// What the card graph tests share: COM on the test's thread, the filters of
// a card graph, and the simulated card's control with its log.
#pragma once

#include <windows.h>

#include <string>

#include "CardGraphCore.h"
#include "KavSimCapture.h"

namespace cardtest {

struct ComApartment {
    ComApartment() { CoInitializeEx(NULL, COINIT_APARTMENTTHREADED); }
    ~ComApartment() { CoUninitialize(); }
};

int CountCoreFilters(const CCardGraphCore& core);
template <class TGraph>
int CountFilters(TGraph& graph) {
    return CountCoreFilters(graph.m_core);
}

// The simulated card's control on a wrapper's filter (the caller releases
// it); NULL when the filter is not simulated.
IKavSimCapture* ControlOf(CFilterWrapper* pWrapper);
// The lines of the simulated card's log that start with a text, in order.
std::string LogLines(IKavSimCapture* pControl, const char* pszStart);

}  // namespace cardtest
