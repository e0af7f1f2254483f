/*
 * Moves a player's position step by step on a worker thread until the limit is met, a seek fails
 * or a stop is asked for. Start prepares the stop event and creates the thread; Run then
 * alternates between short waits on that event and calls of Step, which takes the seeking
 * interface and duration from the owner afresh each time. The rate and direction are plain members
 * read at every step, so they are to be set before Start.
 */
#include "SpeedMover.h"

#include <cmath>

#include "MessageWait.h"

static const __int64 c_llUnitsPerRate = 1000000;  // rate 1.0 moves 0.1 s a step
static const __int64 c_llMinStep = 10000;         // 1 ms: a tiny rate still ends
// Less than half the __int64 range, so the cast and the negation in StepDelta cannot overflow.
static const double c_dMaxStep = 4.0e18;

CSpeedMover::CSpeedMover(CSpeedMoverOwner* pOwner)
    : m_pOwner(pOwner), m_dRate(1.0), m_nDirection(0), m_hStopEvent(NULL), m_hThread(NULL) {}

CSpeedMover::~CSpeedMover() {
    Stop();
    if (m_hThread)
        CloseHandle(m_hThread);
}

void CSpeedMover::SetParams(double dRate, int nDirection) {
    m_dRate = dRate;
    m_nDirection = nDirection;
}

BOOL CSpeedMover::Start() {
    if (!m_hStopEvent)
        m_hStopEvent = CreateEventA(NULL, TRUE, FALSE, NULL);
    else
        ResetEvent(m_hStopEvent);
    if (!m_hStopEvent)
        return FALSE;
    // The event has just been cleared, so a move still running would be waited out to its own end;
    // call Stop first to cut it short.
    if (m_hThread) {  // a move that ended by itself
        WaitForSingleObject(m_hThread, INFINITE);
        CloseHandle(m_hThread);
    }
    m_hThread = CreateThread(NULL, 0, ThreadProc, this, 0, NULL);
    return m_hThread != NULL;
}

int CSpeedMover::Stop() {
    if (m_hStopEvent && m_hThread) {
        SetEvent(m_hStopEvent);
        WaitDispatchingMessages(m_hThread);
        CloseHandle(m_hThread);
        m_hThread = NULL;
        // Closed only after the thread has ended, because Run waits on this event.
        CloseHandle(m_hStopEvent);
        m_hStopEvent = NULL;
    }
    return 1;
}

// A thread handle is signalled once its thread ends, so a finished move answers FALSE although the
// handle is still held.
BOOL CSpeedMover::IsMoving() const {
    return m_hThread && WaitForSingleObject(m_hThread, 0) == WAIT_TIMEOUT;
}

// Rate -2.5 with direction 1 gives -2,500,000, a quarter of a second back; rate 0.001 gives 1,000,
// raised to 10,000. A rate that is not a number counts as 1.0.
__int64 CSpeedMover::StepDelta(double dRate, int nDirection) {
    double dSize = std::fabs(dRate);
    if (std::isnan(dSize))
        dSize = 1.0;
    double dStep = dSize * (double)c_llUnitsPerRate;
    __int64 llStep = dStep >= c_dMaxStep ? (__int64)c_dMaxStep : (__int64)dStep;  // truncated toward zero
    if (llStep < c_llMinStep)
        llStep = c_llMinStep;
    return nDirection == 0 ? llStep : -llStep;
}

HRESULT CSpeedMover::Step(BOOL* pbAtLimit) {
    if (pbAtLimit)
        *pbAtLimit = FALSE;
    if (!m_pOwner)
        return E_POINTER;
    IMediaSeeking* pSeeking = m_pOwner->GetSeekingInterface();
    // 1 is no failure to FAILED, so Run keeps trying while there is no seeking interface.
    if (!pSeeking)
        return 1;
    LONGLONG llPos = 0;
    HRESULT hr = pSeeking->GetCurrentPosition(&llPos);
    if (FAILED(hr))
        return hr;
    __int64 llDuration = m_pOwner->GetLoadedDuration();
    __int64 llDelta = StepDelta(m_dRate, m_nDirection);
    // Limited to [0, duration] without overflowing near either end.
    __int64 llNew;
    // With duration 10,000,000 and step 1,000,000, position 9,500,000 is past 9,000,000 and goes
    // to the duration; backward, position 400,000 goes to 0.
    if (llDelta > 0)
        llNew = llPos >= llDuration - llDelta ? llDuration : llPos + llDelta;
    else
        llNew = llPos <= -llDelta ? 0 : llPos + llDelta;
    // Still needed for a backward step that starts far beyond the duration.
    if (llNew > llDuration)
        llNew = llDuration;
    if (llNew < 0)
        llNew = 0;
    hr = pSeeking->SetPositions(&llNew, AM_SEEKING_AbsolutePositioning, NULL, AM_SEEKING_NoPositioning);
    if (pbAtLimit)
        *pbAtLimit = llDelta > 0 ? llNew >= llDuration : llNew <= 0;
    return hr;
}

BOOL CSpeedMover::StopRequested(DWORD dwMs) const {
    // A failed wait counts as a stop too, so the worker does not run on without its event.
    return WaitForSingleObject(m_hStopEvent, dwMs) != WAIT_TIMEOUT;
}

DWORD WINAPI CSpeedMover::ThreadProc(LPVOID pParam) {
    static_cast<CSpeedMover*>(pParam)->Run();
    return 0;
}

void CSpeedMover::Run() {
    if (StopRequested(5))
        return;
    for (;;) {
        __int64 llPos = m_pOwner->GetCurrentPosition();
        __int64 llDuration = m_pOwner->GetLoadedDuration();
        if (m_nDirection == 0 ? llPos >= llDuration : llPos <= 0)
            break;
        if (StopRequested(5))
            return;
        BOOL bAtLimit = FALSE;
        HRESULT hr = Step(&bAtLimit);
        // A step that reached the limit, or a seek the graph refused, ends
        // the move even when the position read back lags behind.
        if (bAtLimit || FAILED(hr))
            break;
        Sleep(10);
    }
    // Reached only when the move ended by itself; a requested stop has returned earlier, with no
    // rewind and no message.
    HWND hVideo = m_pOwner->GetPlayerVideoWnd();
    if (hVideo && IsWindow(hVideo)) {
        m_pOwner->SetCurrentPosition(0);
        PostMessageA(m_pOwner->GetPlayerMsgWnd(), WM_PLAYER_SPEEDMOVE_DONE, 1, 0);
    }
}
