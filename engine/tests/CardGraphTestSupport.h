// What the card graph tests share: COM on the test's thread, the filters of
// a card graph, and the simulated card's control with its log.
#pragma once

#include <windows.h>

#include <string>

#include "CardGraphCore.h"
#include "EngineTypes.h"
#include "KavSimCapture.h"
#include "TestSupport.h"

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

// The step tables of an encoder card as its recordings meet them: whatever
// the display quality MPEG-2 records, while AVI, SVCD, hidvd and no format
// (the AVI entry) stop at their configure step: the start answers 0, nothing
// records and the preview runs again. 0 when so, else the code of the first
// difference (a test child's exit code).
template <class TGraph>
int CheckRecordStepTables(const std::string& folder) {
    ComApartment com;
    TGraph graph;
    if (!graph.Detect() || !graph.Run(0, 0)) return 3;
    const std::string path = folder + "table.mpg";
    graph.SetRecordFilePath(path.c_str());
    graph.SetRecdDispQuality(GOODDISPLAY_0);
    graph.SetRecordFormat(TVRF_MPEG2);
    int nCode = 0;
    if (graph.StartRecord() != 1 || !graph.GetRecordState()) nCode = 10;
    if (graph.StopRecord() != 1 && !nCode) nCode = 11;
    for (int nFormat : {(int)TVRF_AVI, (int)TVRF_SVCD, (int)TVRF_HIDVD, (int)TVRF_NONE}) {
        if (nCode) break;
        DeleteFileA(path.c_str());
        graph.SetRecordFormat(nFormat);
        if (graph.StartRecord() != 0 || graph.GetRecordState() || graph.GetGraphState() != GRAPH_RUNNING ||
            kavtest::FileSize(path) > 0)
            nCode = 20 + nFormat;
    }
    DeleteFileA(path.c_str());
    graph.FreeDeviceLists();
    graph.Close();
    return nCode;
}

// Detects the card, then takes the audio capture device out of the graph so
// that it cannot be added again (no audio input device is listed any more).
// FALSE when the card is not detected.
template <class TGraph>
bool DetectWithoutAudioDevice(TGraph& graph) {
    if (!graph.Detect()) return false;
    graph.m_core.RemoveFilter(graph.m_core.m_pAudioCapture);
    graph.FreeDeviceLists();
    return true;
}

}  // namespace cardtest
