/*
 * Samples two system load figures through one PDH query and keeps a short history of raw values
 * for each counter. Open creates the query and registers both paths, a read collects the whole
 * query and then formats the one counter found by id, and Close ends the query and frees the
 * counter records, which m_counters owns. Since both getters collect, a memory reading also moves
 * the processor counter's sampling interval on.
 */
#include "SystemLoadMonitor.h"
#include <pdhmsg.h>

namespace {
const char kProcessorPath[] = "\\Processor(_Total)\\% Processor Time";
const char kMemoryPath[] = "\\Memory\\% Committed Bytes In Use";
}  // namespace

CSystemLoadMonitor::CSystemLoadMonitor()
    : m_nProcessorId(-1), m_nMemoryId(-1), m_bOpen(FALSE), m_nNextId(0), m_hQuery(NULL) {}

CSystemLoadMonitor::~CSystemLoadMonitor() { Close(); }

BOOL CSystemLoadMonitor::Open() {
    if (m_bOpen) return TRUE;
    if (::PdhOpenQueryA(NULL, 1, &m_hQuery) != ERROR_SUCCESS || m_hQuery == NULL) {
        m_hQuery = NULL;
        return FALSE;
    }
    m_bOpen = TRUE;
    // AddCounter refuses while m_bOpen is FALSE, so the flag is set before these calls.
    m_nProcessorId = AddCounter(kProcessorPath);
    m_nMemoryId = AddCounter(kMemoryPath);
    return TRUE;
}

int CSystemLoadMonitor::AddCounter(const char* pszPath) {
    if (!m_bOpen) return -1;
    Counter* pCounter = new Counter();
    if (::PdhAddCounterA(m_hQuery, pszPath, (DWORD_PTR)pCounter, &pCounter->hCounter) != ERROR_SUCCESS) {
        delete pCounter;
        return -1;
    }
    pCounter->nId = m_nNextId++;
    pCounter->nWrite = pCounter->nOldest = pCounter->nFilled = 0;
    m_counters.push_back(pCounter);
    return pCounter->nId;
}

int CSystemLoadMonitor::GetCpuPercent() { return ReadPercent(m_nProcessorId); }

int CSystemLoadMonitor::GetMemoryPercent() { return ReadPercent(m_nMemoryId); }

int CSystemLoadMonitor::ReadPercent(int nId) {
    if (!m_bOpen || ::PdhCollectQueryData(m_hQuery) != ERROR_SUCCESS) return 0;
    Counter* pCounter = FindCounter(nId);
    return pCounter ? ReadCounter(*pCounter) : kUnreadable;
}

int CSystemLoadMonitor::ReadCounter(Counter& c) {
    PDH_FMT_COUNTERVALUE value = {};
    PDH_STATUS status = ::PdhGetFormattedCounterValue(c.hCounter, PDH_FMT_LONG, NULL, &value);
    c.nValue = value.longValue;
    if (status != ERROR_SUCCESS || value.CStatus != ERROR_SUCCESS) return kUnreadable;
    if (::PdhGetRawCounterValue(c.hCounter, NULL, &c.ring[c.nWrite]) != ERROR_SUCCESS) return kUnreadable;
    // With 20 slots, nOldest stays 0 until the 20th value wraps nWrite to 0; the 21st overwrites
    // slot 0 and moves both to 1.
    c.nWrite = (c.nWrite + 1) % kRingSize;
    if (c.nFilled < kRingSize) ++c.nFilled;
    if (c.nFilled == kRingSize) c.nOldest = c.nWrite;
    return c.nValue;
}

CSystemLoadMonitor::Counter* CSystemLoadMonitor::FindCounter(int nId) const {
    for (Counter* pCounter : m_counters)
        if (pCounter->nId == nId) return pCounter;
    return NULL;
}

int CSystemLoadMonitor::GetSampleCount(int nId) const {
    Counter* pCounter = FindCounter(nId);
    return pCounter ? pCounter->nFilled : -1;
}

void CSystemLoadMonitor::Close() {
    // Closing the query also releases its counter handles, so the records need no PDH call before
    // they are deleted.
    if (m_hQuery != NULL) ::PdhCloseQuery(m_hQuery);
    m_hQuery = NULL;
    m_bOpen = FALSE;
    for (Counter* pCounter : m_counters) delete pCounter;
    m_counters.clear();
}
