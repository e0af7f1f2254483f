/*
 * Steps a tuner through frequencies on a worker thread and posts what it finds to the tuner's
 * notify window. The FM scan walks a range in fixed steps and compares the level read at each
 * stop. The TV search takes its centres either from the channel table or from a walk over the
 * band, and hands a window around each one to FineSearch, which follows the tuner's level readings
 * towards a carrier. Waits for the tuner to settle are made on the stop event, so a stop request
 * cuts them short. At the end both Run methods clear the tuner's m_bSearching before they post the
 * final message.
 */
#include "ChannelSearchThread.h"

#include "TunerBase.h"

// ---- FM ------------------------------------------------------------------

CFmSearchThread::CFmSearchThread(CTunerBase* pTuner)
    : m_pSearchTuner(pTuner), m_nFrom(0), m_nTo(0), m_nStep(100), m_nSkip(100) {
    m_bNoPump = TRUE;
}

// The thread uses this class's members and its Run, so it has to end before they are destroyed;
// the base destructor would be too late.
CFmSearchThread::~CFmSearchThread() { Stop(); }

void CFmSearchThread::SetRange(long nFrom, long nTo) {
    InterlockedExchange(&m_nFrom, nFrom);
    InterlockedExchange(&m_nTo, nTo);
}

BOOL CFmSearchThread::InitInstance() {
    if (!m_pSearchTuner || !m_pSearchTuner->m_bHasFm) return FALSE;
    return CWorkerThread::InitInstance();
}

int CFmSearchThread::Run() {
    CTunerBase* pTuner = m_pSearchTuner;
    HWND hWnd = pTuner->GetNotifyWindow();
    // The tuner's values replace the constructor's 100 once per run; later changes to the tuner's
    // fields do not reach a running scan.
    InterlockedExchange(&m_nStep, pTuner->m_nFmStep);
    InterlockedExchange(&m_nSkip, pTuner->m_nFmSkip);
    long f = m_nFrom;
    while (f <= m_nTo) {
        if (pTuner->SetFmFrequency((float)f)) {
            // The 150 ms let the tuner settle; any result but a timeout ends the scan.
            if (WaitForSingleObject(m_hStopEvent, 150) != WAIT_TIMEOUT) break;
            DWORD level = 0;
            BOOL found = pTuner->ReadFmStatus(&level) && (long)level == pTuner->m_nFmStationLevel;
            PostMessageA(hWnd, WM_CHANNEL_SEARCH_STEP, (WPARAM)f, found ? 1 : 0);
            // Together with the step added below, a hit moves on by exactly m_nSkip: with step 100
            // and skip 300 it is 200 here and 100 there.
            if (found) f += m_nSkip - m_nStep;
        }
        f += m_nStep;
    }
    // Cleared before the message goes out, so whoever handles it finds the search already over.
    InterlockedExchange(&pTuner->m_bSearching, FALSE);
    PostMessageA(hWnd, WM_CHANNEL_SEARCH_DONE, 0, 0);
    return 0;
}

// ---- TV ------------------------------------------------------------------

CTvSearchThread::CTvSearchThread(CTunerBase* pTuner)
    : m_pSearchTuner(pTuner),
      m_nTableHalfWindow(625),
      m_nStepJump(3000),
      m_nStepHalfWindow(1000),
      m_nRangeFrom(pTuner ? pTuner->m_nTvMin : 0),
      m_nRangeTo(pTuner ? pTuner->m_nTvMax : 0),
      m_nReportMax(pTuner ? pTuner->m_nTvMax : 0),
      m_nSettleMs(60),
      m_bFullBand(FALSE),
      m_hNotify(NULL) {
    m_bNoPump = TRUE;
}

CTvSearchThread::~CTvSearchThread() { Stop(); }

BOOL CTvSearchThread::InitInstance() {
    if (!m_pSearchTuner) return FALSE;
    return CWorkerThread::InitInstance();
}

int CTvSearchThread::Run() {
    m_hNotify = m_pSearchTuner->GetNotifyWindow();
    if (m_bFullBand)
        StepSearch();
    else
        TableSearch();
    InterlockedExchange(&m_pSearchTuner->m_bSearching, FALSE);
    PostMessageA(m_hNotify, WM_CHANNEL_SEARCH_DONE, 0, 0);
    return 0;
}

BOOL CTvSearchThread::Settle() {
    return WaitForSingleObject(m_hStopEvent, (DWORD)m_nSettleMs) == WAIT_TIMEOUT;
}

void CTvSearchThread::TableSearch() {
    // The tuner hands out a copy: a table set while this search runs does not
    // pull the entries from under it.
    const std::vector<float> table = m_pSearchTuner->GetChannelTable();
    const long tvMin = m_pSearchTuner->m_nTvMin;
    const long tvMax = m_pSearchTuner->m_nTvMax;
    for (size_t i = 0; i < table.size() && !IsStopRequested(); ++i) {
        // Table entries are a thousandth of the unit the tuner is set in.
        float f = table[i] * 1000.0f;
        BOOL found = FALSE;
        float result = f;
        float lo = f - (float)m_nTableHalfWindow;
        float hi = f + (float)m_nTableHalfWindow;
        // With the default half window of 625, an entry may lie less than 375 outside the tuner's
        // band and still be searched.
        if (lo > (float)(tvMin - 1000) && hi < (float)(tvMax + 1000)) FineSearch(lo, hi, f, result, found);
        // Entries outside the band are reported too, as not found, so every entry reached yields
        // one message in table order.
        PostMessageA(m_hNotify, WM_CHANNEL_SEARCH_STEP, (WPARAM)(long)result, found ? 1 : 0);
    }
}

void CTvSearchThread::StepSearch() {
    float f = (float)m_nRangeFrom;
    while ((float)m_nRangeTo > f && !IsStopRequested()) {
        BOOL found = FALSE;
        float result = f;
        if (FineSearch(f - (float)m_nStepHalfWindow, f + (float)m_nStepHalfWindow, f, result, found)) {
            // The last window can reach beyond the range; the jump below then starts from the
            // limited value.
            if (result > (float)m_nReportMax) result = (float)m_nReportMax;
            PostMessageA(m_hNotify, WM_CHANNEL_SEARCH_STEP, (WPARAM)(long)result, found ? 1 : 0);
        }
        // Without a hit the next window begins where this one ended: half window 1000 moves f by
        // 2000. After a hit the centre jumps m_nStepJump past the station, so with 3000 the next
        // window opens 2000 above it.
        if (found)
            f = result + (float)m_nStepJump;
        else
            f = f + 2.0f * (float)m_nStepHalfWindow;
    }
}

// The return value tells whether the window was searched, found whether it held a station. FALSE
// means a stop request or an empty window; result is changed only on a hit. The centre is tried
// first, then the hunt starts at lo.
BOOL CTvSearchThread::FineSearch(float lo, float hi, float centre, float& result, BOOL& found) {
    CTunerBase* pTuner = m_pSearchTuner;
    found = FALSE;
    if (!(lo < hi)) return FALSE;

    if (pTuner->SetTvFrequency(centre)) {
        if (!Settle()) return FALSE;
        if (pTuner->IsTvTuned() && ConfirmLock()) {
            result = (float)(long)centre;
            found = TRUE;
            return TRUE;
        }
    }

    float visited[4];
    int nVisited = 0;
    float cur = lo;
    for (;;) {
        if (cur > hi) break;
        for (int k = 0; k < nVisited; ++k) {
            // For example, 62.5 up and then 62.5 down lands on the same value again: the carrier
            // lies between the two, and no reading would ever say in tune.
            if (visited[k] == cur) {  // the hunt oscillates around a carrier
                result = (float)(long)cur;
                found = TRUE;
                return TRUE;
            }
        }
        // Keeps the last four frequencies, newest first; the oldest drops out.
        for (int k = (nVisited < 4 ? nVisited : 3); k > 0; --k) visited[k] = visited[k - 1];
        visited[0] = cur;
        if (nVisited < 4) ++nVisited;

        if (!pTuner->SetTvFrequency(cur)) {
            cur += 125.0f;
        } else {
            if (!Settle()) return FALSE;
            DWORD level = (DWORD)pTuner->GetLevelUpSmall();
            if (!pTuner->ReadTvStatus(&level)) {
                // No readable status here, so the hunt takes a larger stride of 375.
                cur += 375.0f;
            } else {
                long l = (long)level;
                // The level says which way and how far to go: 125 for a large offset, 62.5 for a
                // small one. An unknown level counts as far below and moves up by 125.
                if (l == pTuner->GetLevelDownLarge())
                    cur -= 125.0f;
                else if (l == pTuner->GetLevelDownSmall())
                    cur -= 62.5f;
                else if (l == pTuner->GetLevelInTune()) {
                    if (ConfirmLock()) {
                        result = (float)(long)cur;
                        found = TRUE;
                        return TRUE;
                    }
                } else if (l == pTuner->GetLevelUpSmall())
                    cur += 62.5f;
                else
                    cur += 125.0f;
            }
        }
        // The hunt may also leave the window at the bottom; below lo it is over, just as above hi.
        if (cur < lo) break;
    }
    return TRUE;
}

// WaitSignalLock decides if the tuner supports it, that is, if it returns TRUE. Otherwise three
// readings in a row must all be in tune; one miss or failed read denies the lock.
BOOL CTvSearchThread::ConfirmLock() {
    DWORD locked = 0;
    if (m_pSearchTuner->WaitSignalLock(&locked)) return locked != 0;
    for (int i = 0; i < 3; ++i) {
        DWORD level = 0;
        if (!m_pSearchTuner->ReadTvStatus(&level) || (long)level != m_pSearchTuner->GetLevelInTune()) return FALSE;
    }
    return TRUE;
}
