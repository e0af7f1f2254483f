/*
 * Answers the crossbar and TV-audio interfaces on top of the shared simulated card. Routes live in
 * the device: Route checks them with CanRoute and stores them there, and get_IsRoutedTo reads them
 * back, so whatever else uses the device sees the switch. The TV-audio mode is kept in its filter
 * under the filter's lock. Route and put_TVAudioMode ask TakeFailure before they act and log their
 * result in either case.
 */
#include "SimCompanions.h"

#include <string>

namespace {

// The connector constants number video from 1 and audio from 4096 (PhysConn_Audio_Tuner), so one
// comparison separates them.
bool IsVideoType(LONG type) { return type < PhysConn_Audio_Tuner; }


}  // namespace

// ---- crossbar ----

CUnknown* WINAPI CSimCrossbar::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr) {
    CSimCrossbar* pFilter = new CSimCrossbar(pUnk, phr);
    // A constructor can report trouble only through phr, so a half-built filter is deleted here
    // and the caller gets NULL.
    if (FAILED(*phr)) {
        delete pFilter;
        return NULL;
    }
    return pFilter;
}

CSimCrossbar::CSimCrossbar(LPUNKNOWN pUnk, HRESULT* phr)
    : CBaseFilter(TEXT("Simulated crossbar"), pUnk, &m_csFilter, CLSID_KavSimCrossbar, phr) {
    // For other families m_pins stays empty: the filter shows no pins, yet its routes still work
    // through IAMCrossbar.
    if (!IsEncoderBox(&m_pDevice->Family())) return;
    // One pin per input, then the video and the audio decoder outputs.
    for (LONG i = 0; i < Inputs(); ++i) {
        WCHAR szName[32];
        wsprintfW(szName, L"%d: %hs In", int(i), m_pDevice->InputName(i));
        m_pins.push_back(new CSimCrossbarPin(this, &m_csFilter, phr, szName, PINDIR_INPUT));
    }
    // The outputs follow the inputs in the order of Route's output index, video 0 and audio 1.
    // With five inputs they are pins 5 and 6.
    m_pins.push_back(new CSimCrossbarPin(this, &m_csFilter, phr, L"0: Video Decoder Out", PINDIR_OUTPUT));
    m_pins.push_back(new CSimCrossbarPin(this, &m_csFilter, phr, L"1: Audio Decoder Out", PINDIR_OUTPUT));
}

CSimCrossbar::~CSimCrossbar() {
    // Base-class pins pass their reference counting on to the filter, so they never free
    // themselves.
    for (CSimCrossbarPin* pPin : m_pins) delete pPin;
}

STDMETHODIMP CSimCrossbar::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    // Each interface base has its own vtable, so the cast must name the one asked for.
    if (riid == IID_IAMCrossbar) return GetInterface(static_cast<IAMCrossbar*>(this), ppv);
    if (riid == IID_IKavSimCapture) return GetInterface(static_cast<IKavSimCapture*>(this), ppv);
    return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CSimCrossbar::get_PinCounts(LONG* plOutputs, LONG* plInputs) {
    if (!plOutputs || !plInputs) return E_POINTER;
    HRESULT hr = m_pDevice->TakeFailure("IAMCrossbar::get_PinCounts");
    if (FAILED(hr)) return hr;
    *plOutputs = 2;
    *plInputs = Inputs();
    return S_OK;
}

// Indexes out of range give E_INVALIDARG; a valid pair of different kinds, such as video output 0
// with an audio input, gives S_FALSE.
STDMETHODIMP CSimCrossbar::CanRoute(LONG output, LONG input) {
    if (output < 0 || output > 1 || input < 0 || input >= Inputs()) return E_INVALIDARG;
    // Output 0 takes the video inputs, output 1 the audio inputs.
    return IsVideoType(m_pDevice->InputType(input)) == (output == 0) ? S_OK : S_FALSE;
}

STDMETHODIMP CSimCrossbar::Route(LONG output, LONG input) {
    std::string args = Num(output) + ", " + Num(input);
    HRESULT hr = m_pDevice->TakeFailure("IAMCrossbar::Route");
    if (SUCCEEDED(hr)) {
        hr = CanRoute(output, input);
        // S_FALSE counts as success for SUCCEEDED, so a refused route must become a real error
        // before it is returned.
        if (hr == S_FALSE) hr = E_FAIL;
    }
    if (hr == S_OK) {
        if (output == 0)
            m_pDevice->SetVideoInput(input);
        else
            m_pDevice->SetAudioInput(input);
    }
    return Logged("IAMCrossbar::Route", args, hr);
}

STDMETHODIMP CSimCrossbar::get_IsRoutedTo(LONG output, LONG* plInput) {
    if (!plInput) return E_POINTER;
    if (output < 0 || output > 1) return E_INVALIDARG;
    *plInput = output == 0 ? m_pDevice->VideoInput() : m_pDevice->AudioInput();
    return S_OK;
}

STDMETHODIMP CSimCrossbar::get_CrossbarPinInfo(BOOL bIsInput, LONG index, LONG* plRelated, LONG* plType) {
    if (!plRelated || !plType) return E_POINTER;
    if (bIsInput) {
        if (index < 0 || index >= Inputs()) return E_INVALIDARG;
        *plType = m_pDevice->InputType(index);
        // Tuner video pairs with tuner audio, composite and S-Video with line audio.
        *plRelated = index < 3 ? (index == 0 ? 3 : 4) : (index == 3 ? 0 : 1);
        // The pairing is not one to one: inputs 1 and 2 both name 4, while 4 names 1. A partner
        // the card lacks becomes -1; with three inputs, input 0 would name 3 and so reports -1.
        if (*plRelated >= Inputs()) *plRelated = -1;
    } else {
        // The two outputs name each other: 1 - 0 = 1 and 1 - 1 = 0.
        if (index < 0 || index > 1) return E_INVALIDARG;
        *plType = index == 0 ? PhysConn_Video_VideoDecoder : PhysConn_Audio_AudioDecoder;
        *plRelated = 1 - index;
    }
    return S_OK;
}

// ---- TV audio ----

CUnknown* WINAPI CSimTvAudio::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr) {
    CSimTvAudio* pFilter = new CSimTvAudio(pUnk, phr);
    if (FAILED(*phr)) {
        delete pFilter;
        return NULL;
    }
    return pFilter;
}

CSimTvAudio::CSimTvAudio(LPUNKNOWN pUnk, HRESULT* phr)
    : CBaseFilter(TEXT("Simulated TV audio"), pUnk, &m_csFilter, CLSID_KavSimTvAudio, phr) {}

STDMETHODIMP CSimTvAudio::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (riid == IID_IAMTVAudio) return GetInterface(static_cast<IAMTVAudio*>(this), ppv);
    if (riid == IID_IKavSimCapture) return GetInterface(static_cast<IKavSimCapture*>(this), ppv);
    return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

static const LONG c_lTvAudioModes = AMTVAUDIO_MODE_MONO | AMTVAUDIO_MODE_STEREO | AMTVAUDIO_MODE_LANG_A |
                                    AMTVAUDIO_MODE_LANG_B | AMTVAUDIO_MODE_LANG_C;

STDMETHODIMP CSimTvAudio::GetHardwareSupportedTVAudioModes(LONG* plModes) {
    if (!plModes) return E_POINTER;
    *plModes = c_lTvAudioModes;
    return S_OK;
}

STDMETHODIMP CSimTvAudio::GetAvailableTVAudioModes(LONG* plModes) {
    if (!plModes) return E_POINTER;
    // What the tuned programme carries: stereo with one language on a carrier.
    *plModes = m_pDevice->Band().Locked() ? (AMTVAUDIO_MODE_MONO | AMTVAUDIO_MODE_STEREO | AMTVAUDIO_MODE_LANG_A)
                                          : AMTVAUDIO_MODE_MONO;
    return S_OK;
}

STDMETHODIMP CSimTvAudio::get_TVAudioMode(LONG* plMode) {
    if (!plMode) return E_POINTER;
    // Pairs with the lock in put_TVAudioMode, as both may be called from different threads.
    CAutoLock lock(&m_csFilter);
    *plMode = m_lMode;
    return S_OK;
}

STDMETHODIMP CSimTvAudio::put_TVAudioMode(LONG lMode) {
    HRESULT hr = m_pDevice->TakeFailure("IAMTVAudio::put_TVAudioMode");
    if (SUCCEEDED(hr)) {
        // Tests against what the hardware supports, not what the tuned programme carries, so
        // LANG_C is accepted although GetAvailableTVAudioModes never lists it. Combined bits and 0
        // pass too.
        if ((lMode & ~c_lTvAudioModes) != 0) {
            hr = E_INVALIDARG;
        } else {
            CAutoLock lock(&m_csFilter);
            m_lMode = lMode;
        }
    }
    return Logged("IAMTVAudio::put_TVAudioMode", "0x" + Num(lMode), hr);
}

// No notifications are sent, so a client has to poll for changes of the audio mode.
STDMETHODIMP CSimTvAudio::RegisterNotificationCallBack(IAMTunerNotification*, LONG) { return E_NOTIMPL; }
STDMETHODIMP CSimTvAudio::UnRegisterNotificationCallBack(IAMTunerNotification*) { return E_NOTIMPL; }
