// CSaa713xGraph: the card's tuner: frequency, band, channel search, country
// code and the remote-key thread.
#include "Saa713xGraph.h"

#include <ks.h>
#include <ksmedia.h>

#include "DebugTrace.h"

static const char kTunerFilterName[] = "PhTVTune";

// Asks the graph builder for IAMTVTuner on the capture pin, first for interleaved streams and then
// for video. The interface is released at once because only its presence counts. Without a builder
// or a capture filter the answer is 0.
int CSaa713xGraph::bHaveTune() {
    ICaptureGraphBuilder2* pBuilder = m_core.m_graph.GetBuilder();
    if (!pBuilder || !m_pCapture || !m_pCapture->GetFilter()) return 0;
    const GUID* apTypes[2] = {&MEDIATYPE_Interleaved, &MEDIATYPE_Video};
    for (int i = 0; i < 2; i++) {
        IAMTVTuner* pTuner = NULL;
        HRESULT hr = pBuilder->FindInterface(&PIN_CATEGORY_CAPTURE, apTypes[i], m_pCapture->GetFilter(),
                                             IID_IAMTVTuner, reinterpret_cast<void**>(&pTuner));
        if (SUCCEEDED(hr) && pTuner) {
            pTuner->Release();
            return 1;
        }
    }
    return 0;
}

// The frequency is stored before the capture filter is checked, so SetCountryCodeByTuner can send
// it again later even if there was no filter to take it now.
int CSaa713xGraph::SetFrequence(long lKHz) {
    m_lLastFrequency = lKHz;
    if (!m_pCapture) return 0;
    return m_pCapture->SetTvFrequency((float)lKHz) ? 1 : 0;
}

// Without a tuner both arguments stay as they were, so the caller has to set them beforehand.
void CSaa713xGraph::GetFreqScope(long& lMin, long& lMax) {
    CTunerBase* pTuner = Tuner();
    if (!pTuner) return;
    lMin = pTuner->m_nTvMin;
    lMax = pTuner->m_nTvMax;
}

int CSaa713xGraph::SetChannelTable(float* pFrequencies, long lCount) {
    CTunerBase* pTuner = Tuner();
    if (!pFrequencies || !pTuner) return 0;
    pTuner->SetChannelTable(pFrequencies, lCount);
    return 1;
}

int CSaa713xGraph::StartChannelSearch(int bTv, int bFullBand) {
    CTunerBase* pTuner = Tuner();
    return pTuner && pTuner->StartChannelSearch(bTv, bFullBand) ? 1 : 0;
}

void CSaa713xGraph::StopChannelSearch() {
    if (Tuner()) Tuner()->StopChannelSearch();
}

// Two codes are in use: 1201 and 852 both become 852, and any other value, such as 1, becomes 86.
// The result is stored even when the tuner filter is not found and the call answers 0.
int CSaa713xGraph::SetCountryCodeByTuner(unsigned long ulCode) {
    m_nCountryCode = ulCode == 1201 || ulCode == 852 ? 852 : 86;
    IBaseFilter* pFilter = NULL;
    if (BindFilterByFriendlyName(AM_KSCATEGORY_TVTUNER, kTunerFilterName, &pFilter) != S_OK || !pFilter) {
        DebugTrace("SAA713x: no tuner filter %s", kTunerFilterName);
        return 0;
    }
    IAMTVTuner* pTuner = NULL;
    HRESULT hr = pFilter->QueryInterface(IID_IAMTVTuner, reinterpret_cast<void**>(&pTuner));
    pFilter->Release();
    if (FAILED(hr) || !pTuner) return 0;
    pTuner->put_CountryCode(m_nCountryCode);
    pTuner->Release();
    // Tunes again under the new country code; zero means no frequency has been set yet.
    if (m_lLastFrequency > 0) SetFrequence(m_lLastFrequency);
    return 1;
}

void CSaa713xGraph::TriggerRemotCtrl() {
    if (m_pCapture) m_pCapture->StartRemoteKeyThread();
}
