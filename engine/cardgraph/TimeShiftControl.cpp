/*
 * Passes pause, position and volume requests to the time-shift filter or the audio renderer.
 * Pausing and the position calls need a running time shift and a filter, and return 0 otherwise.
 * Only the pause changes the shared settings; the volume call does not look at them.
 */
#include "TimeShiftControl.h"

#include "AudioOutputWrapper.h"
#include "DebugTrace.h"
#include "TimeShiftWrapper.h"

int TimeShiftTogglePause(CTimeShiftSettings& settings, CTimeShiftWrapper* pFilter) {
    // The filter is toggled before the settings, so a refusal leaves flag and state as they were.
    if (!settings.m_bRunning || !pFilter || !pFilter->TogglePause()) return 0;
    settings.m_bPaused = !settings.m_bPaused;
    settings.m_nState = settings.m_bPaused ? TF_STATE_PAUSED : TF_STATE_PLAYING;
    return 1;
}

namespace {

int QueryPosition(const CTimeShiftSettings& settings, CTimeShiftWrapper* pFilter, TimeShiftQuery query,
                  __int64* pllValue) {
    if (!pllValue) return 0;
    // The filter answers into locals, which keeps the caller's value untouched when the query
    // fails.
    LONGLONG llHeld = 0, llCurrent = 0, llTotal = 0;
    if (!settings.m_bRunning || !pFilter || !pFilter->GetPositions(&llHeld, &llCurrent, &llTotal)) return 0;
    switch (query) {
    case TF_QUERY_BUFFER_LENGTH: *pllValue = llHeld; break;
    case TF_QUERY_READ_POS:
    case TF_QUERY_WRITE_POS: *pllValue = llCurrent; break;
    case TF_QUERY_TOTAL_SIZE: *pllValue = llTotal; break;
    }
    return 1;
}

}  // namespace

int TimeShiftQueryPosition(const CTimeShiftSettings& settings, CTimeShiftWrapper* pFilter, TimeShiftQuery query,
                           __int64* pllValue, const char* pszTraceName) {
    if (pszTraceName) DebugTrace("Start %s", pszTraceName);
    // The work sits in a helper with several early returns, so the "End" trace is written on each
    // of those paths too.
    int nResult = QueryPosition(settings, pFilter, query, pllValue);
    if (pszTraceName) DebugTrace("End %s", pszTraceName);
    return nResult;
}

int TimeShiftSetReadPosition(const CTimeShiftSettings& settings, CTimeShiftWrapper* pFilter, __int64 llPosition,
                             const char* pszTraceName) {
    if (pszTraceName) DebugTrace("Start %s", pszTraceName);
    int nResult = 0;
    if (settings.m_bRunning && pFilter) {
        // The filter takes a pointer, so it gets a local copy; a value it might write back does
        // not reach the caller.
        LONGLONG llValue = llPosition;
        nResult = pFilter->SetReadPosition(&llValue) ? 1 : 0;
    }
    if (pszTraceName) DebugTrace("End %s", pszTraceName);
    return nResult;
}

void TimeShiftSetVolume(CAudioOutputWrapper* pRenderer, int nVolume, int nMute) {
    if (!pRenderer) return;
    // One call does one or the other: volume 50 ignores nMute, while -1 with nMute 1 passes only
    // the mute.
    if (nVolume >= 0)
        pRenderer->SetVolume(&nVolume, TRUE);
    else
        pRenderer->SetMute(nMute);
}
