// Companion filters of the simulated card: its crossbar (IAMCrossbar over
// the card's inputs; the video route is what the capture pins show) and its
// TV-audio filter (IAMTVAudio).
#pragma once

#include "SimControl.h"
#include "Streams.h"

#include <vector>

// The analogue pins of a crossbar: listed (the encoder boxes' drivers give
// their crossbars pins), never connected.
class CSimCrossbarPin : public CBasePin {
public:
    CSimCrossbarPin(CBaseFilter* pFilter, CCritSec* pLock, HRESULT* phr, LPCWSTR pszName, PIN_DIRECTION dir)
        : CBasePin(TEXT("Simulated crossbar pin"), pFilter, pLock, phr, pszName, dir) {}
    // Refusing every media type makes each attempt to connect the pin fail, whichever side starts
    // it.
    HRESULT CheckMediaType(const CMediaType*) override { return E_FAIL; }
    // CBasePin leaves the flush methods to its derived classes, so they are needed to create the
    // pin; with no data passing there is nothing to drop.
    STDMETHODIMP BeginFlush() override { return S_OK; }
    STDMETHODIMP EndFlush() override { return S_OK; }
};

// Keeps no route of its own, only pins; the routes are read from and written to m_pDevice.
class CSimCrossbar : public CBaseFilter, public CSimControl, public IAMCrossbar {
public:
    static CUnknown* WINAPI CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);
    ~CSimCrossbar() override;

    // Forwards the IUnknown calls of all the bases to one owner, so they share a single reference
    // count.
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    int GetPinCount() override { return int(m_pins.size()); }
    // An index outside the list gives NULL, which the pin enumerator takes as no such pin.
    CBasePin* GetPin(int n) override { return n >= 0 && n < GetPinCount() ? m_pins[size_t(n)] : NULL; }

    STDMETHODIMP get_PinCounts(LONG* plOutputs, LONG* plInputs) override;
    STDMETHODIMP CanRoute(LONG output, LONG input) override;
    STDMETHODIMP Route(LONG output, LONG input) override;
    STDMETHODIMP get_IsRoutedTo(LONG output, LONG* plInput) override;
    STDMETHODIMP get_CrossbarPinInfo(BOOL bIsInput, LONG index, LONG* plRelated, LONG* plType) override;

private:
    CSimCrossbar(LPUNKNOWN pUnk, HRESULT* phr);
    // Asked of the device at each call, while the pins are made once in the constructor.
    LONG Inputs() const { return m_pDevice->CrossbarInputs(); }
    // Handed to CBaseFilter and to each pin, so filter and pin state share one lock.
    CCritSec m_csFilter;
    std::vector<CSimCrossbarPin*> m_pins;  // owned
};

// Has no pins and so never joins a stream; it is used through its interfaces alone.
class CSimTvAudio : public CBaseFilter, public CSimControl, public IAMTVAudio {
public:
    static CUnknown* WINAPI CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    int GetPinCount() override { return 0; }
    CBasePin* GetPin(int) override { return NULL; }

    STDMETHODIMP GetHardwareSupportedTVAudioModes(LONG* plModes) override;
    STDMETHODIMP GetAvailableTVAudioModes(LONG* plModes) override;
    STDMETHODIMP get_TVAudioMode(LONG* plMode) override;
    STDMETHODIMP put_TVAudioMode(LONG lMode) override;
    STDMETHODIMP RegisterNotificationCallBack(IAMTunerNotification* pNotify, LONG lEvents) override;
    STDMETHODIMP UnRegisterNotificationCallBack(IAMTunerNotification* pNotify) override;

private:
    CSimTvAudio(LPUNKNOWN pUnk, HRESULT* phr);
    CCritSec m_csFilter;
    // The mode reported until put_TVAudioMode first accepts another; guarded by m_csFilter.
    LONG m_lMode = AMTVAUDIO_MODE_STEREO | AMTVAUDIO_MODE_LANG_A;
};
