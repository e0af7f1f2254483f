/*
 * Answers the tuner interfaces from a few settings of its own and from the shared device object.
 * put_Channel does the tuning: it looks the carrier up in the band's list and writes the tuning
 * bytes to the card's bus, while signal, frequency and standard are read back from the device and
 * not from m_lChannel. The filter's own settings are guarded by m_csFilter. Several calls first
 * ask TakeFailure, whose failure code replaces the work, and property sets pass through to the
 * card's filter.
 */
#include "SimTvTuner.h"

#include <string>

#include "SimVideoCapture.h"

namespace {


}  // namespace

CUnknown* WINAPI CSimTvTuner::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr) {
    CSimTvTuner* pFilter = new CSimTvTuner(pUnk, phr);
    if (FAILED(*phr)) {
        delete pFilter;
        return NULL;
    }
    return pFilter;
}

CSimTvTuner::CSimTvTuner(LPUNKNOWN pUnk, HRESULT* phr)
    : CBaseFilter(TEXT("Simulated TV tuner"), pUnk, &m_csFilter, CLSID_KavSimTvTuner, phr) {}

STDMETHODIMP CSimTvTuner::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (riid == IID_IAMTVTuner) return GetInterface(static_cast<IAMTVTuner*>(this), ppv);
    if (riid == IID_IAMTuner) return GetInterface(static_cast<IAMTuner*>(this), ppv);
    if (riid == IID_IKsPropertySet) return GetInterface(static_cast<IKsPropertySet*>(this), ppv);
    if (riid == IID_IKavSimCapture) return GetInterface(static_cast<IKavSimCapture*>(this), ppv);
    return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CSimTvTuner::put_Channel(LONG lChannel, LONG lVideoSubChannel, LONG lAudioSubChannel) {
    std::string args = Num(lChannel) + ", " + Num(lVideoSubChannel) + ", " + Num(lAudioSubChannel);
    // A failure taken here skips the tuning but is still logged below with the arguments.
    HRESULT hr = m_pDevice->TakeFailure("IAMTVTuner::put_Channel");
    if (SUCCEEDED(hr)) {
        std::vector<simhw::Carrier> carriers = m_pDevice->Band().Carriers();
        // Channels count from 1, so channel 1 is carriers[0]; with an empty list every channel is
        // refused.
        if (lChannel < 1 || lChannel > LONG(carriers.size())) {
            hr = E_INVALIDARG;
        } else {
            // The driver programs its PLL over the card's bus: divider of the
            // carrier plus the 38.9-MHz IF in 62.5-kHz steps.
            DWORD hz = carriers[size_t(lChannel - 1)].frequencyHz;
            // Adding half a step, 31250, rounds to the nearest: 175.25 MHz gives 214181250 / 62500
            // = 3426, or 0x0D62, sent as 0x0D and then 0x62. From 160 MHz up the last byte is
            // 0x02.
            unsigned divider = unsigned((ULONGLONG(hz) + 38900000u + 31250u) / 62500u);
            BYTE bytes[4] = {BYTE(divider >> 8), BYTE(divider), 0x8E, BYTE(hz < 160000000 ? 0x01 : 0x02)};
            // The channel is stored only after the write succeeds, so get_Channel goes on giving
            // the old one after a failure. m_csFilter is not taken for the bus write itself.
            if (!m_pDevice->Card().Bus().Write(0xC0, bytes, 4)) {
                hr = E_FAIL;
            } else {
                CAutoLock lock(&m_csFilter);
                m_lChannel = lChannel;
            }
        }
    }
    return Logged("IAMTVTuner::put_Channel", args, hr);
}

STDMETHODIMP CSimTvTuner::get_Channel(LONG* plChannel, LONG* plVideoSubChannel, LONG* plAudioSubChannel) {
    if (!plChannel || !plVideoSubChannel || !plAudioSubChannel) return E_POINTER;
    // put_Channel neither checks nor keeps the sub-channels, so the defaults are reported whatever
    // was passed.
    CAutoLock lock(&m_csFilter);
    *plChannel = m_lChannel;
    *plVideoSubChannel = AMTUNER_SUBCHAN_DEFAULT;
    *plAudioSubChannel = AMTUNER_SUBCHAN_DEFAULT;
    return S_OK;
}

// The range is the one put_Channel accepts, read afresh from the band; without carriers the
// maximum is 0, below the minimum.
STDMETHODIMP CSimTvTuner::ChannelMinMax(LONG* plMin, LONG* plMax) {
    if (!plMin || !plMax) return E_POINTER;
    *plMin = 1;
    *plMax = LONG(m_pDevice->Band().Carriers().size());
    return S_OK;
}

// Any code is taken and given back; put_Channel picks its carrier without looking at it.
STDMETHODIMP CSimTvTuner::put_CountryCode(LONG lCountry) {
    CAutoLock lock(&m_csFilter);
    m_lCountry = lCountry;
    return Logged("IAMTVTuner::put_CountryCode", Num(lCountry), S_OK);
}

STDMETHODIMP CSimTvTuner::get_CountryCode(LONG* plCountry) {
    if (!plCountry) return E_POINTER;
    CAutoLock lock(&m_csFilter);
    *plCountry = m_lCountry;
    return S_OK;
}

STDMETHODIMP CSimTvTuner::put_TuningSpace(LONG lTuningSpace) {
    CAutoLock lock(&m_csFilter);
    m_lTuningSpace = lTuningSpace;
    return S_OK;
}

STDMETHODIMP CSimTvTuner::get_TuningSpace(LONG* plTuningSpace) {
    if (!plTuningSpace) return E_POINTER;
    CAutoLock lock(&m_csFilter);
    *plTuningSpace = m_lTuningSpace;
    return S_OK;
}

// The answer is the band's lock at the moment of the call; a taken failure is returned with the
// output left unwritten.
STDMETHODIMP CSimTvTuner::SignalPresent(LONG* plSignalStrength) {
    if (!plSignalStrength) return E_POINTER;
    HRESULT hr = m_pDevice->TakeFailure("IAMTVTuner::SignalPresent");
    if (FAILED(hr)) return hr;
    *plSignalStrength = m_pDevice->Band().Locked() ? AMTUNER_SIGNALPRESENT : AMTUNER_NOSIGNAL;
    return S_OK;
}

STDMETHODIMP CSimTvTuner::put_Mode(AMTunerModeType mode) {
    HRESULT hr = m_pDevice->TakeFailure("IAMTVTuner::put_Mode");
    if (SUCCEEDED(hr)) {
        if (mode != AMTUNER_MODE_TV) {
            hr = E_INVALIDARG;
        } else {
            CAutoLock lock(&m_csFilter);
            m_mode = mode;
        }
    }
    return Logged("IAMTVTuner::put_Mode", Num(mode), hr);
}

STDMETHODIMP CSimTvTuner::get_Mode(AMTunerModeType* pMode) {
    if (!pMode) return E_POINTER;
    CAutoLock lock(&m_csFilter);
    *pMode = m_mode;
    return S_OK;
}

STDMETHODIMP CSimTvTuner::GetAvailableModes(LONG* plModes) {
    if (!plModes) return E_POINTER;
    *plModes = AMTUNER_MODE_TV;
    return S_OK;
}

STDMETHODIMP CSimTvTuner::get_AvailableTVFormats(LONG* plStandards) {
    if (!plStandards) return E_POINTER;
    *plStandards = CSimVideoCapture::c_lStandards;
    return S_OK;
}

STDMETHODIMP CSimTvTuner::get_TVFormat(LONG* plStandard) {
    if (!plStandard) return E_POINTER;
    *plStandard = m_pDevice->Standard();
    return S_OK;
}

STDMETHODIMP CSimTvTuner::AutoTune(LONG lChannel, LONG* plFoundSignal) {
    if (!plFoundSignal) return E_POINTER;
    // Tunes just the one channel, with no search around it; the lock is read right after the
    // tuning, and on failure plFoundSignal is left unwritten.
    HRESULT hr = put_Channel(lChannel, AMTUNER_SUBCHAN_DEFAULT, AMTUNER_SUBCHAN_DEFAULT);
    if (FAILED(hr)) return hr;
    *plFoundSignal = m_pDevice->Band().Locked() ? 1 : 0;
    return S_OK;
}

STDMETHODIMP CSimTvTuner::get_NumInputConnections(LONG* plNumInputs) {
    if (!plNumInputs) return E_POINTER;
    *plNumInputs = 1;
    return S_OK;
}

STDMETHODIMP CSimTvTuner::put_InputType(LONG lIndex, TunerInputType inputType) {
    if (lIndex != 0) return E_INVALIDARG;
    CAutoLock lock(&m_csFilter);
    m_inputType = inputType;
    return S_OK;
}

STDMETHODIMP CSimTvTuner::get_InputType(LONG lIndex, TunerInputType* pInputType) {
    if (!pInputType) return E_POINTER;
    if (lIndex != 0) return E_INVALIDARG;
    CAutoLock lock(&m_csFilter);
    *pInputType = m_inputType;
    return S_OK;
}

// Input 0 is the single input, so there is nothing to store.
STDMETHODIMP CSimTvTuner::put_ConnectInput(LONG lIndex) { return lIndex == 0 ? S_OK : E_INVALIDARG; }

STDMETHODIMP CSimTvTuner::get_ConnectInput(LONG* plIndex) {
    if (!plIndex) return E_POINTER;
    *plIndex = 0;
    return S_OK;
}

STDMETHODIMP CSimTvTuner::get_VideoFrequency(LONG* plFreq) {
    if (!plFreq) return E_POINTER;
    *plFreq = LONG(m_pDevice->TunedHz());
    return S_OK;
}

STDMETHODIMP CSimTvTuner::get_AudioFrequency(LONG* plFreq) {
    if (!plFreq) return E_POINTER;
    // Read once so that the test and the sum use the same value: 175250000 gives 181750000, and 0
    // stays 0 instead of becoming 6500000.
    DWORD hz = m_pDevice->TunedHz();
    *plFreq = hz ? LONG(hz + 6500000) : 0;  // sound carrier of D/K
    return S_OK;
}

STDMETHODIMP CSimTvTuner::Set(REFGUID set, DWORD id, void* pInstance, DWORD cbInstance, void* pData, DWORD cbData) {
    HRESULT hr = m_pDevice->TakeFailure("IKsPropertySet::Set");
    // The tuner keeps no properties itself: the request goes to the card's filter unchanged, and
    // the result is logged under the tuner's name.
    if (SUCCEEDED(hr)) hr = m_pDevice->Card().Filter()->Set(set, id, pInstance, cbInstance, pData, cbData);
    return Logged("IKsPropertySet::Set (tuner)", Num(id), hr);
}

STDMETHODIMP CSimTvTuner::Get(REFGUID set, DWORD id, void* pInstance, DWORD cbInstance, void* pData, DWORD cbData,
                              DWORD* pcbReturned) {
    HRESULT hr = m_pDevice->TakeFailure("IKsPropertySet::Get");
    if (SUCCEEDED(hr))
        hr = m_pDevice->Card().Filter()->Get(set, id, pInstance, cbInstance, pData, cbData, pcbReturned);
    return Logged("IKsPropertySet::Get (tuner)", Num(id), hr);
}

// A plain query: it neither asks TakeFailure nor calls Logged.
STDMETHODIMP CSimTvTuner::QuerySupported(REFGUID set, DWORD id, DWORD* pSupport) {
    return m_pDevice->Card().Filter()->QuerySupported(set, id, pSupport);
}
