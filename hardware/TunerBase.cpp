/*
 * Programs a tuner module over the bus and judges reception from its status byte. A TV frequency
 * passes a range check, gets its band from BandFor and leaves as a five-byte write from WritePll;
 * ReadTvStatus brings back the level that IsTvTuned compares. Channel searches run on thread
 * objects this class creates and deletes, with m_bSearching refusing a second start. The channel
 * table is replaced and copied under m_csTable.
 */
#include "TunerBase.h"

#include <new>

#include "ChannelSearchThread.h"

namespace {

// Built-in picture carriers (MHz): the five low VHF channels, then the 8-MHz
// grids of the cable and UHF channels.
struct BuiltInTable {
    // The size is the sum of the four loops, 5 + 45 + 12 + 33 = 95, and BuiltInChannelTable
    // reports the same number, so a change to one loop touches all three places.
    float values[95];
    BuiltInTable() {
        static const float low[5] = {49.75f, 57.75f, 65.75f, 77.25f, 85.25f};
        int i = 0;
        for (float v : low) values[i++] = v;
        for (int k = 0; k < 45; ++k) values[i++] = 112.25f + 8.0f * k;  // 112.25 .. 464.25
        for (int k = 0; k < 12; ++k) values[i++] = 471.25f + 8.0f * k;  // 471.25 .. 559.25
        for (int k = 0; k < 33; ++k) values[i++] = 607.25f + 8.0f * k;  // 607.25 .. 863.25
    }
};

const BuiltInTable& Table() {
    // Built on the first call and kept until the program ends, so pointers into it stay valid.
    static const BuiltInTable table;
    return table;
}

}  // namespace

const float* CTunerBase::BuiltInChannelTable(long* pCount) {
    if (pCount) *pCount = 95;
    return Table().values;
}

CTunerBase::CTunerBase(CBusAccess* pBus)
    : m_pBus(pBus),
      m_pTvSearchThread(NULL),
      m_pFmSearchThread(NULL),
      m_hNotifyWnd(NULL),
      m_bSearching(FALSE),
      m_pChannelTable(NULL),
      m_nChannelCount(0),
      m_nTvMin(48250),
      m_nBandSplitLow(170000),
      m_nBandSplitHigh(450000),
      m_nTvMax(863250),
      m_nFmMin(0),
      m_nFmMax(0),
      m_bHasFm(FALSE),
      m_nIf(38900),
      m_nFmIf(0),
      m_nTableHalfWindow(625),
      m_nFmStep(100),
      m_nFmSkip(100),
      m_nStepJump(3500),
      m_nStepHalfWindow(1000),
      m_nSettleMs(60),
      m_byBandLow(0x01), m_byBandMid(0x02), m_byBandHigh(0x08),
      m_byControl(0xCE),
      m_byLockMask(0x40),
      m_byReadAddr(0xC0),
      m_byWriteAddr(0xC0),
      m_byFmControl(0xCE),
      m_byFmBand(0x01),
      m_nLevelUpLarge(4),
      m_nLevelUpSmall(3),
      m_nLevelInTune(2),
      m_nLevelDownSmall(1),
      m_nLevelDownLarge(0),
      m_nFmStationLevel(4),
      m_nVendorLetter('N'),
      m_nModelId(0),
      m_bReapplyStandard(FALSE),
      m_nVideoStandard(kStdPAL_B),
      m_nFullBandFrom(48250),
      m_nFullBandTo(863250),
      m_pOwner(NULL) {
    InitializeCriticalSection(&m_csTable);
    // Null selects the built-in table. The critical section has to exist by now, since
    // SetChannelTable enters it.
    SetChannelTable(NULL, 0);
}

CTunerBase::~CTunerBase() {
    // The search threads hold a pointer to this tuner, so they go before the table lock does.
    delete m_pTvSearchThread;
    m_pTvSearchThread = NULL;
    delete m_pFmSearchThread;
    m_pFmSearchThread = NULL;
    DeleteCriticalSection(&m_csTable);
}

BOOL CTunerBase::SetChannelTable(const float* pTableMHz, long nCount) {
    // For a null table the caller's count is overwritten with the built-in one.
    if (!pTableMHz) pTableMHz = BuiltInChannelTable(&nCount);
    std::vector<float> copy;
    try {
        // The copy is made before the lock is taken, so a failed allocation leaves the current
        // table as it was.
        if (nCount > 0) copy.assign(pTableMHz, pTableMHz + nCount);
    } catch (...) {
        return FALSE;
    }
    EnterCriticalSection(&m_csTable);
    // The swap only exchanges buffers, which keeps the lock short; the old table is freed when
    // copy goes out of scope. Pointers read earlier from m_pChannelTable end with it.
    m_vecChannelTable.swap(copy);
    m_pChannelTable = m_vecChannelTable.data();
    m_nChannelCount = (long)m_vecChannelTable.size();
    LeaveCriticalSection(&m_csTable);
    return TRUE;
}

std::vector<float> CTunerBase::GetChannelTable() const {
    EnterCriticalSection(&m_csTable);
    std::vector<float> copy(m_vecChannelTable);
    LeaveCriticalSection(&m_csTable);
    return copy;
}

// A split frequency belongs to the band above it: with the default limits 169999 kHz is low,
// 170000 is mid and 450000 is high.
BYTE CTunerBase::BandFor(float fKHz) const {
    if (fKHz < (float)m_nBandSplitLow) return m_byBandLow;
    if (fKHz < (float)m_nBandSplitHigh) return m_byBandMid;
    return m_byBandHigh;
}

float CTunerBase::ClampTv(float fKHz) const {
    if (fKHz > (float)m_nTvMax) fKHz = (float)m_nTvMax;
    if (fKHz < (float)m_nTvMin) fKHz = (float)m_nTvMin;
    return fKHz;
}

BOOL CTunerBase::WritePll(BYTE address, long ifKHz, float fKHz, BYTE control, BYTE band) {
    if (!m_pBus) return FALSE;
    // With the default IF of 38900, 48250 kHz gives 87150 * 0.016 = 1394.4, cut to 1394 or 0x0572,
    // so the divider bytes are 0x05 and 0x72, high byte first.
    unsigned long n = TvDivider(ifKHz, fKHz);
    BYTE buffer[5] = {WriteAddress(address), BYTE(n >> 8), BYTE(n), control, band};
    return m_pBus->WriteBytes(buffer, 5) == S_OK;
}

HRESULT CTunerBase::ReadStatusByte(BYTE address, BYTE* pStatus) {
    if (!m_pBus) return E_FAIL;
    // The single byte goes in as the address and comes back as the status; *pStatus changes only
    // on S_OK.
    BYTE buffer[1] = {address};
    HRESULT hr = m_pBus->ReadBytes(buffer, 1);
    if (hr == S_OK) *pStatus = buffer[0];
    return hr;
}

BOOL CTunerBase::SetTvFrequency(float fKHz) {
    // A frequency outside the limits is refused here, not moved to the nearest one as
    // SetFmFrequency does.
    if (fKHz > (float)m_nTvMax || fKHz < (float)m_nTvMin) return FALSE;
    return WritePll(m_byWriteAddr, m_nIf, fKHz, m_byControl, BandFor(fKHz));
}

BOOL CTunerBase::SetFmFrequency(float fKHz) {
    if (!m_pBus) return FALSE;
    // The limits start as 0 and 0, which would turn any request into 0 kHz, so a model with FM has
    // to set them.
    if (fKHz > (float)m_nFmMax) fKHz = (float)m_nFmMax;
    if (fKHz < (float)m_nFmMin) fKHz = (float)m_nFmMin;
    // For example, an IF of 10700 and a station at 100000 kHz give 3542.4, cut to 3542 or 0x0DD6.
    double n = ((double)m_nFmIf + fKHz) * 0.032;  // one step of 31.25 kHz
    unsigned long divider = n > 0 ? (unsigned long)n : 0;
    BYTE buffer[5] = {WriteAddress(m_byWriteAddr), BYTE(divider >> 8), BYTE(divider), m_byFmControl, m_byFmBand};
    return m_pBus->WriteBytes(buffer, 5) == S_OK;
}

BOOL CTunerBase::ReadTvStatus(DWORD* pLevel) {
    BYTE status = 0;
    if (ReadStatusByte(m_byReadAddr, &status) != S_OK) return FALSE;
    // Without the lock bit there is no level to report and *pLevel stays untouched. With the
    // default mask 0x40, status 0x42 yields level 2, the default in-tune level, while 0x02 yields
    // FALSE.
    if (!(status & m_byLockMask)) return FALSE;
    *pLevel = status & 7;
    return TRUE;
}

// The qualified call keeps the base reading even in a model that overrides ReadTvStatus.
BOOL CTunerBase::ReadFmStatus(DWORD* pLevel) { return CTunerBase::ReadTvStatus(pLevel); }

BOOL CTunerBase::IsFmStationFound() {
    DWORD level = 0;
    return ReadFmStatus(&level) && (long)level == m_nFmStationLevel;
}

BOOL CTunerBase::IsTvTuned() {
    DWORD level = 0;
    return ReadTvStatus(&level) && (long)level == m_nLevelInTune;
}

BOOL CTunerBase::SetVideoStandard(long) { return TRUE; }

// The return value says whether the owner could be asked; the lock itself is in *pLocked. An
// unlocked first answer is asked once more after 10 ms, and the second answer counts.
BOOL CTunerBase::WaitSignalLock(DWORD* pLocked) {
    if (!m_pOwner) return FALSE;
    HRESULT hr = m_pOwner->IsSignalLocked(pLocked);
    if (SUCCEEDED(hr) && *pLocked == 0) {
        Sleep(10);
        hr = m_pOwner->IsSignalLocked(pLocked);
    }
    return SUCCEEDED(hr);
}

BOOL CTunerBase::CreateTvSearchThread() {
    delete m_pTvSearchThread;
    m_pTvSearchThread = new (std::nothrow) CTvSearchThread(this);
    return m_pTvSearchThread != NULL;
}

BOOL CTunerBase::CreateFmSearchThread() {
    delete m_pFmSearchThread;
    m_pFmSearchThread = new (std::nothrow) CFmSearchThread(this);
    return m_pFmSearchThread != NULL;
}

BOOL CTunerBase::StartChannelSearch(BOOL bTv, BOOL bFullBand) {
    if (m_bSearching) return FALSE;
    if (bTv) {
        CreateTvSearchThread();
        if (!m_pTvSearchThread) return FALSE;
        // The flag is raised and the settings are handed over before Resume lets the thread run.
        InterlockedExchange(&m_bSearching, TRUE);
        CTvSearchThread* pThread = m_pTvSearchThread;
        pThread->SetTableHalfWindow(m_nTableHalfWindow);
        if (bFullBand) {
            pThread->SetStepJump(m_nStepJump);
            pThread->SetStepHalfWindow(m_nStepHalfWindow);
            pThread->SetRange(m_nFullBandFrom, m_nFullBandTo);
        }
        pThread->SetMode(bFullBand);
        pThread->SetSettleTime(m_nSettleMs);
        pThread->Resume();
        return TRUE;
    }
    // Only the TV branch uses bFullBand; an FM search covers m_nFmMin to m_nFmMax.
    if (!m_bHasFm) return FALSE;
    CreateFmSearchThread();
    if (!m_pFmSearchThread) return FALSE;
    InterlockedExchange(&m_bSearching, TRUE);
    m_pFmSearchThread->SetRange(m_nFmMin, m_nFmMax);
    m_pFmSearchThread->Resume();
    return TRUE;
}

void CTunerBase::StopChannelSearch() {
    // The flag is already down while the threads are deleted. With no search running both pointers
    // may be null, which delete accepts.
    InterlockedExchange(&m_bSearching, FALSE);
    delete m_pTvSearchThread;
    m_pTvSearchThread = NULL;
    delete m_pFmSearchThread;
    m_pFmSearchThread = NULL;
}
