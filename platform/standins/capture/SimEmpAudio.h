// The control object of the "USB EMP Audio Device" (class {EAD744C9-...}):
// logs what it is told on the simulated card's log.
#pragma once

#include "SimControl.h"
#include "Streams.h"

// {EAD744C9-6FF4-45D9-A111-4A235F616D2E}
static const CLSID CLSID_SimEmpAudioControl = {0xead744c9, 0x6ff4, 0x45d9, {0xa1, 0x11, 0x4a, 0x23, 0x5f, 0x61, 0x6d, 0x2e}};
// {AA63F0E8-BB2C-47DF-A7DA-2511C7C812A0}
static const GUID IID_ISimEmpAudioControl = {0xaa63f0e8, 0xbb2c, 0x47df, {0xa7, 0xda, 0x25, 0x11, 0xc7, 0xc8, 0x12, 0xa0}};

// The device's control interface; the program calls the 5th method after
// IUnknown's three (slot 7) with 1 to switch the device's capture on.
struct ISimEmpAudioControl : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Method1(ULONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Method2(ULONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Method3(ULONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Method4(ULONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Enable(ULONG value) = 0;  // slot 7
};

class CSimEmpAudioControl : public CUnknown, public CSimControl, public ISimEmpAudioControl {
public:
    static CUnknown* WINAPI CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    STDMETHODIMP Method1(ULONG) override { return E_NOTIMPL; }
    STDMETHODIMP Method2(ULONG) override { return E_NOTIMPL; }
    STDMETHODIMP Method3(ULONG) override { return E_NOTIMPL; }
    STDMETHODIMP Method4(ULONG) override { return E_NOTIMPL; }
    STDMETHODIMP Enable(ULONG value) override;

private:
    CSimEmpAudioControl(LPUNKNOWN pUnk, HRESULT* phr);
};
