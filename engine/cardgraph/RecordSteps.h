// Record step tables of the card and camcorder graphs. A graph class keeps two
// tables of eight entries (formats 0 to 7 in order); an entry names the four
// member functions that build the record branch for its format. A step
// succeeds when it returns nonzero; a format a class cannot record holds a
// stub that returns 0.
#pragma once

#include <windows.h>

#include <vector>

#include "EngineTypes.h"

// The four steps, in the order they run.
enum RecordStepKind {
    RECORD_STEP_NONE = -1,
    RECORD_STEP_ADD_FILTERS = 0,
    RECORD_STEP_CONFIGURE = 1,
    RECORD_STEP_CONNECT = 2,
    RECORD_STEP_POST_CHECK = 3,
};

template <class T>
struct RecordStep {
    typedef int (T::*StepFn)();
    TVRecordFormat format;
    StepFn AddFilters;
    StepFn Configure;
    StepFn Connect;
    StepFn PostCheck;
};

// Growable array of step entries, filled by the graph's constructor.
template <class T>
class CRecordStepTable {
public:
    typedef typename RecordStep<T>::StepFn StepFn;

    void Add(TVRecordFormat format, StepFn pAdd, StepFn pConfigure, StepFn pConnect, StepFn pPostCheck) {
        RecordStep<T> step = {format, pAdd, pConfigure, pConnect, pPostCheck};
        m_steps.push_back(step);
    }
    int GetSize() const { return (int)m_steps.size(); }
    const RecordStep<T>& operator[](int nIndex) const { return m_steps[nIndex]; }
    RecordStep<T>& operator[](int nIndex) { return m_steps[nIndex]; }
    void RemoveAll() { m_steps.clear(); }

    // Index of the first entry for the format; 0 (the AVI entry) when none
    // serves it, as for "no format".
    int FindFormat(int nFormat) const {
        for (int i = 0; i < GetSize(); i++)
            if ((int)m_steps[i].format == nFormat) return i;
        return 0;
    }

private:
    std::vector<RecordStep<T> > m_steps;
};

// One row of a graph class's two tables: the steps of table 1, and whether
// table 2 keeps the Connect step (otherwise it holds the class's 0 stub).
template <class T>
struct RecordStepRow {
    TVRecordFormat format;
    typename RecordStep<T>::StepFn AddFilters;
    typename RecordStep<T>::StepFn Configure;
    typename RecordStep<T>::StepFn Connect;
    typename RecordStep<T>::StepFn PostCheck;
    BOOL bConnectInTable2;
};

// Fills both tables from the class's eight rows (formats 0 to 7 in order).
template <class T>
void FillRecordStepTables(CRecordStepTable<T>& table1, CRecordStepTable<T>& table2, const RecordStepRow<T> (&rows)[8],
                          typename RecordStep<T>::StepFn pfnFails) {
    table1.RemoveAll();
    table2.RemoveAll();
    for (const RecordStepRow<T>& r : rows) {
        table1.Add(r.format, r.AddFilters, r.Configure, r.Connect, r.PostCheck);
        table2.Add(r.format, r.AddFilters, r.Configure, r.bConnectInTable2 ? r.Connect : pfnFails, r.PostCheck);
    }
}

// Runs AddFilters, Configure, Connect and PostCheck of the entry in order;
// the first that returns 0 ends the run. Returns the last step's result and
// the failed step (RECORD_STEP_NONE when all four succeeded). A missing
// member function counts as a failed step.
template <class T>
int RunRecordSteps(T* pGraph, const RecordStep<T>& entry, int* pnFailedStep) {
    const typename RecordStep<T>::StepFn steps[4] = {entry.AddFilters, entry.Configure, entry.Connect,
                                                     entry.PostCheck};
    int nResult = 0;
    for (int i = 0; i < 4; i++) {
        nResult = steps[i] ? (pGraph->*steps[i])() : 0;
        if (!nResult) {
            if (pnFailedStep) *pnFailedStep = i;
            return 0;
        }
    }
    if (pnFailedStep) *pnFailedStep = RECORD_STEP_NONE;
    return nResult;
}
