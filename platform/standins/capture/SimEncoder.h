// The hardware MPEG encoder filter of the encoder cards ("BlackBird MPEG
// Encoder", "Conexant Raptor Encoder"): the driver's property sets (the
// encoder commands are logged by the card's encoder set) and a pin "MPEG"
// that delivers a real MPEG-2 program stream, a clip made by ffmpeg at build
// time, looped.
#pragma once

#include <vector>

#include "SimControl.h"
#include "Streams.h"

class CSimEncoder : public CSource, public CSimControl, public IKsPropertySet {
public:
    static CUnknown* WINAPI CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    STDMETHODIMP Set(REFGUID set, DWORD id, void* pInstance, DWORD cbInstance, void* pData, DWORD cbData) override;
    STDMETHODIMP Get(REFGUID set, DWORD id, void* pInstance, DWORD cbInstance, void* pData, DWORD cbData,
                     DWORD* pcbReturned) override;
    STDMETHODIMP QuerySupported(REFGUID set, DWORD id, DWORD* pSupport) override;

    CSimCaptureDevice& Device() { return *m_pDevice; }

private:
    CSimEncoder(LPUNKNOWN pUnk, HRESULT* phr);
};
