// Switch stand-ins: the HAL switch ("Stream In" to "Stream Out"), which
// drops what arrives while paused, and the AV switch (video and audio
// routes), which drops both while not selected and takes the time it held
// them back out of the times of what it passes afterwards (a paused
// recording goes on where it stopped).
#pragma once

#include "VendorFilter.h"
#include "contracts/AvSwitchFilter.h"
#include "contracts/HalSwitchFilter.h"

// IHalSwitch's Pause has the signature of IMediaFilter's: give it a name of
// its own so that each table slot keeps its own method.
struct CHalSwitchControl : public IHalSwitch {
    STDMETHODIMP Pause() final { return HoldStream(); }
    STDMETHODIMP Resume() final { return PassStream(); }
    virtual HRESULT HoldStream() = 0;
    virtual HRESULT PassStream() = 0;
};

class CHalSwitchFilter : public CVendorFilter, public CHalSwitchControl {
public:
    static CUnknown* CALLBACK CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);
    explicit CHalSwitchFilter(HRESULT* phr);

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    STDMETHODIMP Reserved3() override { return Logged("Reserved3", E_NOTIMPL); }
    STDMETHODIMP Reserved4() override { return Logged("Reserved4", E_NOTIMPL); }
    STDMETHODIMP Reserved5() override { return Logged("Reserved5", E_NOTIMPL); }
    STDMETHODIMP Reserved6() override { return Logged("Reserved6", E_NOTIMPL); }
    HRESULT HoldStream() override;
    HRESULT PassStream() override;
    STDMETHODIMP Reserved9() override { return Logged("Reserved9", E_NOTIMPL); }
    STDMETHODIMP Reserved10() override { return Logged("Reserved10", E_NOTIMPL); }
    STDMETHODIMP Reserved11() override { return Logged("Reserved11", E_NOTIMPL); }
    STDMETHODIMP Reset(LONG lValue) override;

    BOOL Passes(int) override { return !m_bHeld; }

private:
    volatile BOOL m_bHeld;
};

class CAvSwitchFilter : public CVendorFilter, public IAvSwitchControl {
public:
    static CUnknown* CALLBACK CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);
    explicit CAvSwitchFilter(HRESULT* phr);

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    STDMETHODIMP Reserved3() override { return Logged("Reserved3", E_NOTIMPL); }
    STDMETHODIMP Select(LONG lOn) override;
    // A run from stopped starts with nothing held back.
    STDMETHODIMP Pause() override;

    BOOL Passes(int) override { return m_bSelected; }
    HRESULT OnReceive(CVendorInputPin* pPin, IMediaSample* pSample) override;

private:
    volatile BOOL m_bSelected;
    volatile LONGLONG m_llHeldSince;  // 100-ns units of the performance counter
    volatile LONGLONG m_llHeld;       // the time held back in this run
};
