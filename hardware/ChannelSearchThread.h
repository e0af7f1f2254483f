// Channel-search threads of a tuner: the FM band scan and the TV table or
// full-band search. Both post WM_CHANNEL_SEARCH_STEP for every frequency they
// report and WM_CHANNEL_SEARCH_DONE at the end to the tuner's notify window.
#pragma once

#include <windows.h>

#include "WorkerThread.h"

class CTunerBase;

class CFmSearchThread : public CWorkerThread {
public:
    explicit CFmSearchThread(CTunerBase* pTuner);
    ~CFmSearchThread() override;

    void SetRange(long nFrom, long nTo);
    BOOL InitInstance() override;

    CTunerBase* m_pSearchTuner;
    volatile LONG m_nFrom;
    volatile LONG m_nTo;
    volatile LONG m_nStep;
    volatile LONG m_nSkip;

protected:
    int Run() override;
    int ExitInstance() override { return 0; }
};

class CTvSearchThread : public CWorkerThread {
public:
    explicit CTvSearchThread(CTunerBase* pTuner);
    ~CTvSearchThread() override;

    void SetTableHalfWindow(long n) { InterlockedExchange(&m_nTableHalfWindow, n); }
    void SetStepJump(long n) { InterlockedExchange(&m_nStepJump, n); }
    void SetStepHalfWindow(long n) { InterlockedExchange(&m_nStepHalfWindow, n); }
    void SetRange(long nFrom, long nTo) {
        InterlockedExchange(&m_nRangeFrom, nFrom);
        InterlockedExchange(&m_nRangeTo, nTo);
    }
    void SetMode(BOOL bFullBand) { InterlockedExchange(&m_bFullBand, bFullBand ? TRUE : FALSE); }
    void SetSettleTime(long nMs) { InterlockedExchange(&m_nSettleMs, nMs); }
    BOOL InitInstance() override;

    CTunerBase* m_pSearchTuner;
    volatile LONG m_nTableHalfWindow;
    volatile LONG m_nStepJump;
    volatile LONG m_nStepHalfWindow;
    volatile LONG m_nRangeFrom, m_nRangeTo;
    volatile LONG m_nReportMax;
    volatile LONG m_nSettleMs;
    volatile LONG m_bFullBand;

protected:
    int Run() override;
    int ExitInstance() override { return 0; }

    void TableSearch();
    void StepSearch();
    BOOL FineSearch(float lo, float hi, float centre, float& result, BOOL& found);
    BOOL ConfirmLock();
    // Waits on the stop event; TRUE when the wait timed out (keep going).
    BOOL Settle();

    HWND m_hNotify;
};
