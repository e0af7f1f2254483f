// Processor load and committed-memory share in percent, read through the
// performance-counter interface (PDH).
#pragma once
#include <windows.h>
#include <pdh.h>
#include <vector>

class CSystemLoadMonitor {
public:
    // A counter that cannot be read.
    enum { kUnreadable = -999 };

    CSystemLoadMonitor();
    virtual ~CSystemLoadMonitor();

    // Opens the query and adds the processor and memory counters (ids 0 and
    // 1, -1 for one that cannot be added); TRUE at once when already open.
    BOOL Open();
    // The id of the added counter, -1 when it cannot be added.
    int AddCounter(const char* pszPath);
    // 0 when closed or when the data cannot be collected, kUnreadable when
    // the counter has no value (the processor's first reading).
    int GetCpuPercent();
    int GetMemoryPercent();
    void Close();

    BOOL IsOpen() const { return m_bOpen; }
    int GetCounterCount() const { return (int)m_counters.size(); }
    // How many raw values the counter's ring holds (0..20), -1 for no such id.
    int GetSampleCount(int nId) const;

    int m_nProcessorId;
    int m_nMemoryId;

private:
    enum { kRingSize = 20 };
    struct Counter {
        int nId;
        PDH_HCOUNTER hCounter;
        LONG nValue;
        PDH_RAW_COUNTER ring[kRingSize];
        int nWrite, nOldest, nFilled;
    };
    int ReadPercent(int nId);
    int ReadCounter(Counter& counter);
    Counter* FindCounter(int nId) const;

    BOOL m_bOpen;
    int m_nNextId;
    PDH_HQUERY m_hQuery;
    std::vector<Counter*> m_counters;

    CSystemLoadMonitor(const CSystemLoadMonitor&) = delete;
    CSystemLoadMonitor& operator=(const CSystemLoadMonitor&) = delete;
};
