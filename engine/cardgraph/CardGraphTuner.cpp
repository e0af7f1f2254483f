// CCardGraphCore: the capture filter's tuner (band, channel table, search,
// remote-key thread) and the deinterlace filter's noise reduction and
// snapshot, the same on every encoder card and box.
#include "CardGraphCore.h"

#include "DriverTunerCardWrappers.h"
#include "SoftwareFilterWrappers.h"

int CCardGraphCore::HasTuner(CUpstreamFiltersCaptureWrapper* pCapture) { return pCapture && pCapture->HasTuner() ? 1 : 0; }

// Without a tuner both references keep what the caller put in them, so they need a value before
// the call.
void CCardGraphCore::GetFreqScope(CCaptureWrapper* pCapture, long& lMin, long& lMax) {
    CTunerBase* pTuner = pCapture ? pCapture->GetTuner() : NULL;
    if (!pTuner) return;
    lMin = pTuner->m_nTvMin;
    lMax = pTuner->m_nTvMax;
}

int CCardGraphCore::SetChannelTable(CCaptureWrapper* pCapture, float* pFrequencies, long lCount) {
    CTunerBase* pTuner = pCapture ? pCapture->GetTuner() : NULL;
    // A null table is refused here and never reaches the tuner.
    if (!pFrequencies || !pTuner) return 0;
    return pTuner->SetChannelTable(pFrequencies, lCount) ? 1 : 0;
}

int CCardGraphCore::StartChannelSearch(CCaptureWrapper* pCapture, int bTv, int bFullBand) {
    CTunerBase* pTuner = pCapture ? pCapture->GetTuner() : NULL;
    // The tuner is tested first, so without one no search is started and the answer is 0.
    return pTuner && pTuner->StartChannelSearch(bTv, bFullBand) ? 1 : 0;
}

void CCardGraphCore::TriggerRemotCtrl(CCaptureWrapper* pCapture) {
    if (pCapture) pCapture->StartRemoteKeyThread();
}

void CCardGraphCore::ApplyNoiseReduction(CDeinterlaceFilterWrapper* pFilter) const {
    if (!pFilter) return;
    // Level 0 still counts as on: 0 enables the reduction and then sets level 0, while -1 only
    // disables it and sends no level.
    pFilter->EnableNoiseReduction(m_nNoiseLevel >= 0);
    if (m_nNoiseLevel >= 0) pFilter->SetNoiseReductionLevel(m_nNoiseLevel);
}

int CCardGraphCore::SnapToFile(CDeinterlaceFilterWrapper* pFilter, BOOL bShown, const char* pszPath, int nType,
                               int nQuality) {
    // The filter is not asked for a picture unless the caller says it is on show.
    if (!pFilter || !bShown) return 0;
    return pFilter->SnapToFile(pszPath, nType, nQuality) ? 1 : 0;
}
