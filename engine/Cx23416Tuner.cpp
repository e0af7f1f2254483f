// CCx23416Graph: the card's tuner: frequency, band, channel table and
// search, country code and the remote-key thread.
#include "Cx23416Graph.h"

int CCx23416Graph::SetFrequence(long lKHz) {
    m_lFrequency = lKHz;
    if (!m_pCapture) return 0;
    m_pCapture->SetTunerStandard(m_lTunerStandard);
    return m_pCapture->SetTvFrequency((float)lKHz) ? 1 : 0;
}

void CCx23416Graph::StopChannelSearch() {
    if (Tuner()) Tuner()->StopChannelSearch();
    RouteCrossbar(3);
    StoreCountry(m_ulCountryCode);
}

// Hong Kong (852, or 1201 as the settings give it) is PAL-I; every other
// country is taken as the mainland's PAL-D. The next preview puts it on the
// tuner.
void CCx23416Graph::StoreCountry(unsigned long ulCode) {
    BOOL bHongKong = ulCode == 1201 || ulCode == 852;
    m_ulCountryCode = bHongKong ? 852 : 86;
    m_lTunerStandard = bHongKong ? AnalogVideo_PAL_I : AnalogVideo_PAL_D;
    m_bTunerInitialised = FALSE;
}

int CCx23416Graph::SetCountryCodeByTuner(unsigned long ulCode) {
    StoreCountry(ulCode);
    return 1;
}

void CCx23416Graph::ApplyTunerCountry() {
    IAMTVTuner* pTuner = NULL;
    if (!m_pCapture || FAILED(m_pCapture->GetTvTunerInterface(&pTuner)) || !pTuner) return;
    pTuner->put_CountryCode(m_ulCountryCode == 1201 ? 852 : (long)m_ulCountryCode);
    pTuner->put_Channel(10, 0, 0);
    pTuner->Release();
}

