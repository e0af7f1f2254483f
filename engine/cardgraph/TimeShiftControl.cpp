#include "TimeShiftControl.h"

#include "AudioOutputWrapper.h"
#include "TimeShiftWrapper.h"

int TimeShiftTogglePause(CTimeShiftSettings& settings, CTimeShiftWrapper* pFilter) {
    if (!settings.m_bRunning || !pFilter || !pFilter->TogglePause()) return 0;
    settings.m_bPaused = !settings.m_bPaused;
    settings.m_nState = settings.m_bPaused ? TF_STATE_PAUSED : TF_STATE_PLAYING;
    return 1;
}

int TimeShiftQueryPosition(const CTimeShiftSettings& settings, CTimeShiftWrapper* pFilter, TimeShiftQuery query,
                           __int64* pllValue) {
    if (!pllValue) return 0;
    *pllValue = 0;
    LONGLONG llHeld = 0, llRead = 0, llTotal = 0;
    if (!settings.m_bRunning || !pFilter || !pFilter->GetPositions(&llHeld, &llRead, &llTotal)) return 0;
    switch (query) {
    case TF_QUERY_BUFFER_LENGTH:
    case TF_QUERY_WRITE_POS: *pllValue = llHeld; break;
    case TF_QUERY_READ_POS: *pllValue = llRead; break;
    case TF_QUERY_TOTAL_SIZE: *pllValue = llTotal; break;
    }
    return 1;
}

int TimeShiftSetReadPosition(const CTimeShiftSettings& settings, CTimeShiftWrapper* pFilter, __int64 llPosition) {
    if (!settings.m_bRunning || !pFilter) return 0;
    LONGLONG llValue = llPosition;
    return pFilter->SetReadPosition(&llValue) ? 1 : 0;
}

void TimeShiftSetVolume(CAudioOutputWrapper* pRenderer, int nVolume, int nMute) {
    if (!pRenderer) return;
    if (nVolume >= 0)
        pRenderer->SetVolume(&nVolume, TRUE);
    else
        pRenderer->SetMute(nMute);
}
