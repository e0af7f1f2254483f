// The recording procedure every graph class runs: stop the preview, look up
// the step entry of the record format in the table in use, run its four
// steps, and either run the record graph or bring the preview back.
#pragma once

#include "CardGraphCore.h"
#include "DebugTrace.h"
#include "RecordSteps.h"

// What differs between the classes. T offers int StopRecord() and
// int Run(int nRebuild, int nShow); the hooks may be null.
template <class T>
struct RecordPolicy {
    BOOL bStopWhenRecording;  // a start while recording ends the recording
    BOOL bCheckEntryIndex;    // the entry's format must equal its index
    int nPreviewShowFlag;     // second argument of Run when the preview comes back
    void (T::*BeforeStop)();  // before the graph is stopped for recording
    void (T::*BeforeRun)();   // before the record graph runs
    void (T::*OnStepFailed)(int nStep);
};

// Returns the last step's result on success; 0 after a failed step (the
// preview then runs again); 1 when a refused start changes nothing.
template <class T>
int StartRecordWithSteps(T* pGraph, CCardGraphCore& core, const CRecordStepTable<T>& table1,
                         const CRecordStepTable<T>& table2, const RecordPolicy<T>& policy,
                         int* pnFailedStep = NULL) {
    if (pnFailedStep) *pnFailedStep = RECORD_STEP_NONE;
    if (core.m_bRecording) {
        if (policy.bStopWhenRecording) return pGraph->StopRecord();
        DebugTrace("Record has already startted!!");
        return 1;
    }
    if (policy.BeforeStop) (pGraph->*policy.BeforeStop)();
    core.m_graph.Stop();
    core.m_graph.DisconnectAll();

    const CRecordStepTable<T>& table = core.m_bUseTable1 ? table1 : table2;
    if (table.GetSize() == 0) return 1;
    int nIndex = table.FindFormat(core.m_nRecordFormat);
    if (policy.bCheckEntryIndex && (int)table[nIndex].format != nIndex) return 1;

    int nFailed = RECORD_STEP_NONE;
    int nResult = RunRecordSteps(pGraph, table[nIndex], &nFailed);
    if (pnFailedStep) *pnFailedStep = nFailed;
    if (nFailed == RECORD_STEP_NONE) {
        core.m_bRecording = TRUE;
        if (policy.BeforeRun) (pGraph->*policy.BeforeRun)();
        core.m_graph.Run();
        return nResult;
    }
    if (policy.OnStepFailed) (pGraph->*policy.OnStepFailed)(nFailed);
    pGraph->StopRecord();
    pGraph->Run(0, policy.nPreviewShowFlag);
    return nResult;
}
