#include "SwitchStandins.h"

#include <new>

CUnknown* CALLBACK CHalSwitchFilter::CreateInstance(LPUNKNOWN, HRESULT* phr) {
    CHalSwitchFilter* p = new (std::nothrow) CHalSwitchFilter(phr);
    if (!p)
        *phr = E_OUTOFMEMORY;
    return p;
}

CHalSwitchFilter::CHalSwitchFilter(HRESULT* phr)
    : CVendorFilter(L"Orvanta HAL Switch", CLSID_OrvantaHalSwitch, phr), m_bHeld(FALSE) {
    AddInput(HALSWITCH_INPUT_PIN, NULL, phr);
    AddOutput(HALSWITCH_OUTPUT_PIN, 0, phr);
}

STDMETHODIMP CHalSwitchFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (riid == IID_IHalSwitch)
        return GetInterface(static_cast<IHalSwitch*>(this), ppv);
    return CVendorFilter::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CHalSwitchFilter::HoldStream() {
    HRESULT hr = Forced("Pause");
    if (hr == S_OK)
        m_bHeld = TRUE;
    return Logged("Pause", hr);
}

HRESULT CHalSwitchFilter::PassStream() {
    HRESULT hr = Forced("Resume");
    if (hr == S_OK)
        m_bHeld = FALSE;
    return Logged("Resume", hr);
}

STDMETHODIMP CHalSwitchFilter::Reset(LONG lValue) {
    HRESULT hr = Forced("Reset");
    if (hr == S_OK)
        m_bHeld = FALSE;
    return Logged("Reset", hr, "%ld", lValue);
}

CUnknown* CALLBACK CAvSwitchFilter::CreateInstance(LPUNKNOWN, HRESULT* phr) {
    CAvSwitchFilter* p = new (std::nothrow) CAvSwitchFilter(phr);
    if (!p)
        *phr = E_OUTOFMEMORY;
    return p;
}

CAvSwitchFilter::CAvSwitchFilter(HRESULT* phr)
    : CVendorFilter(L"Orvanta AV Switch", CLSID_OrvantaAvSwitch, phr), m_bSelected(TRUE) {
    AddInput(AVSWITCH_VIDEO_INPUT_PIN, &MEDIATYPE_Video, phr);
    AddOutput(AVSWITCH_VIDEO_OUTPUT_PIN, 0, phr);
    AddInput(AVSWITCH_AUDIO_INPUT_PIN, &MEDIATYPE_Audio, phr);
    AddOutput(AVSWITCH_AUDIO_OUTPUT_PIN, 1, phr);
}

STDMETHODIMP CAvSwitchFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (riid == IID_IAvSwitchControl)
        return GetInterface(static_cast<IAvSwitchControl*>(this), ppv);
    return CVendorFilter::NonDelegatingQueryInterface(riid, ppv);
}

// -1 lets video and audio pass, 0 holds both back.
STDMETHODIMP CAvSwitchFilter::Select(LONG lOn) {
    HRESULT hr = Forced("Select");
    if (hr == S_OK)
        m_bSelected = lOn != 0;
    return Logged("Select", hr, "%ld", lOn);
}
