// CCx23418Graph: the card's tuner: frequency, band, channel table and
// search, country code and the remote-key thread.
#include "Cx23418Graph.h"

int CCx23418Graph::SetFrequence(long lKHz) {
    m_lFrequency = lKHz;
    if (!m_pCapture) return 0;
    return m_pCapture->SetTvFrequency((float)lKHz) ? 1 : 0;
}

void CCx23418Graph::StopChannelSearch() {
    if (Tuner()) Tuner()->StopChannelSearch();
    RouteCrossbar(3);
}

// Hong Kong (1201) is stored as 852 with PAL-I; any other country keeps its
// code with PAL-D. The next preview puts the country on the tuner.
int CCx23418Graph::SetCountryCodeByTuner(unsigned long ulCode) {
    BOOL bHongKong = ulCode == 1201;
    m_ulCountryCode = bHongKong ? 852 : ulCode;
    m_lTunerStandard = bHongKong ? AnalogVideo_PAL_I : AnalogVideo_PAL_D;
    m_bPreviewBuilt = FALSE;
    return 1;
}

void CCx23418Graph::ApplyTunerCountry() {
    IAMTVTuner* pTuner = NULL;
    if (!m_pCapture || FAILED(m_pCapture->GetTvTunerInterface(&pTuner)) || !pTuner) return;
    if (m_ulCountryCode == 1201) m_ulCountryCode = 852;
    pTuner->put_CountryCode((long)m_ulCountryCode);
    pTuner->put_Channel(10, 0, 0);
    pTuner->Release();
}
