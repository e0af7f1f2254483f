// CCardGraphCore: the capture filter's picture values, signal and crossbar.
#include "CardGraphCore.h"

#include "DriverTunerCardWrappers.h"

// The array index doubles as the property number, so the order of m_alProcAmp must match the
// numbers SetVideoProcAmp expects. Results are ignored, so one refused value does not stop the
// rest.
void CCardGraphCore::ApplyProcAmpValues(CCaptureWrapper* pCapture) const {
    if (!pCapture) return;
    for (int i = 0; i < KAV_PROC_AMP_COUNT; i++) pCapture->SetVideoProcAmp(i, m_alProcAmp[i]);
}

int CCardGraphCore::SetVideoPropertyValue(CCaptureWrapper* pCapture, int nProperty, long lValue) {
    HRESULT hr = pCapture ? pCapture->SetVideoProcAmp(nProperty, lValue) : E_POINTER;
    // A number outside the array still goes to the filter but is not stored, which keeps the write
    // within bounds.
    if (nProperty >= 0 && nProperty < KAV_PROC_AMP_COUNT) m_alProcAmp[nProperty] = lValue;
    return hr == S_OK;
}

int CCardGraphCore::GetVideoPropValue(CCaptureWrapper* pCapture, int nProperty, VIDEOPROPERTYRANGE* pRange) {
    if (!pCapture) return 0;
    return SUCCEEDED(pCapture->GetVideoProcAmp(nProperty, pRange)) ? 1 : 0;
}

int CCardGraphCore::GetDataSignal(CCaptureWrapper* pCapture) {
    if (!pCapture) return -1;
    long lLocked = 0;
    // A failed query and an unlocked decoder both give 0; only a missing capture filter gives -1.
    return SUCCEEDED(pCapture->IsSignalLocked(&lLocked)) && lLocked ? 1 : 0;
}

HRESULT CCardGraphCore::RouteCardCrossbar(CUpstreamFiltersCaptureWrapper* pCapture, int nCode, int nVideoInput,
                                          int* pnCrossbarCode) {
    IAMCrossbar* pCrossbar = NULL;
    // Without a crossbar nothing is routed and the answer is 0.
    if (!pCapture || FAILED(pCapture->GetCrossbar(&pCrossbar)) || !pCrossbar) return 0;
    *pnCrossbarCode = nCode;
    HRESULT hr = S_OK;
    if (nVideoInput >= 0) hr = pCrossbar->Route(0, nVideoInput);
    // Code 3 takes audio input 3, and every other code input 4.
    hr = pCrossbar->Route(1, nCode == 3 ? 3 : 4);
    // Gives back the reference taken through GetCrossbar, once both routes are done.
    pCrossbar->Release();
    return hr;
}
