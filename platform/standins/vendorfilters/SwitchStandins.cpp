/*
 * Puts two gates on top of CVendorFilter. The base asks Passes() about each sample it is given, so
 * one flag per filter decides whether a sample is copied on or dropped, and calls on a private
 * interface flip that flag. The AV switch also adds up how long it was closed, and its OnReceive
 * takes that off the sample times before the base copies them out.
 */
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
    // Only an exact S_OK moves the gate; with any other forced result the flag stays as it was.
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

// The performance counter in 100-ns units.
static LONGLONG Now100ns() {
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    // Whole seconds and the rest are converted apart, because count times 10000000 could overflow
    // 64 bits. With 3000000 ticks a second, a count of 7500000 gives 20000000 + 5000000 =
    // 25000000, or 2.5 seconds.
    return count.QuadPart / frequency.QuadPart * 10000000 + count.QuadPart % frequency.QuadPart * 10000000 / frequency.QuadPart;
}

CAvSwitchFilter::CAvSwitchFilter(HRESULT* phr)
    : CVendorFilter(L"Orvanta AV Switch", CLSID_OrvantaAvSwitch, phr), m_bSelected(TRUE), m_llHeldSince(0), m_llHeld(0) {
    AddInput(AVSWITCH_VIDEO_INPUT_PIN, &MEDIATYPE_Video, phr);
    AddOutput(AVSWITCH_VIDEO_OUTPUT_PIN, 0, phr);
    // Added second, the audio input gets index 1, which the route of the audio output below relies
    // on.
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
    if (hr == S_OK) {
        const BOOL bSelected = lOn != 0;
        // Only a real change counts: after 0, 0, -1 the hold runs from the first 0.
        if (m_bSelected && !bSelected)
            m_llHeldSince = Now100ns();
        else if (!m_bSelected && bSelected)
            m_llHeld = m_llHeld + (Now100ns() - m_llHeldSince);
        m_bSelected = bSelected;
    }
    return Logged("Select", hr, "%ld", lOn);
}

STDMETHODIMP CAvSwitchFilter::Pause() {
    {
        CAutoLock lock(&m_csFilter);
        if (m_State == State_Stopped) {
            // A switch already off when the run starts counts its hold from here, not from the
            // earlier Select.
            m_llHeld = 0;
            m_llHeldSince = Now100ns();
        }
    }
    return CVendorFilter::Pause();
}

HRESULT CAvSwitchFilter::OnReceive(CVendorInputPin* pPin, IMediaSample* pSample) {
    const LONGLONG llHeld = m_llHeld;
    AM_SAMPLE2_PROPERTIES* pProps = pPin->SampleProps();
    if (m_bSelected && llHeld > 0 && (pProps->dwSampleFlags & AM_SAMPLE_TIMEVALID)) {
        // The pin's properties are changed in place, as the base copies the times from them. After
        // 2 seconds held, a start of 50000000 goes out as 30000000.
        pProps->tStart -= llHeld;
        if (pProps->dwSampleFlags & AM_SAMPLE_STOPVALID)
            pProps->tStop -= llHeld;
    }
    return CVendorFilter::OnReceive(pPin, pSample);
}
