// The hardware MPEG encoder filter of the encoder cards ("BlackBird MPEG
// Encoder", "Conexant Raptor Encoder"): the driver's property sets (the
// encoder commands are logged by the card's encoder set), the inputs that
// take the capture filter's ports ("656", "I2S" where the card has them) and
// the stream output ("MPEG TS" on the BlackBird card, "MPEG" otherwise) that
// delivers the card's live picture encoded as a real MPEG program stream
// (SimLiveMpegStream.h): MPEG-1 when the stream type set is MPEG-1, VCD or
// 13, else MPEG-2, at the size set on the capture pin, with MP2 sound while
// the encoder takes the card's sound (StreamFormat).
//
// Every property set is logged with its bytes:
// "IKsPropertySet::Set (encoder)(<id>, <size>, <hex bytes>) -> 0x<hr>".
// "IKsPropertySet::Set" fails every set told to fail, "IKsPropertySet::Set#<id>"
// the sets of one property id.
#pragma once

#include <memory>
#include <vector>

#include "SimControl.h"
#include "SimLiveMpegStream.h"
#include "SimEncoderPorts.h"
#include "Streams.h"

class CSimEncoder : public CSource, public CSimControl, public IKsPropertySet {
public:
    static CUnknown* WINAPI CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    // The stream output first, then the port inputs.
    STDMETHODIMP GetState(DWORD dwMSecs, FILTER_STATE* pState) override;
    int GetPinCount() override;
    CBasePin* GetPin(int n) override;

    STDMETHODIMP Set(REFGUID set, DWORD id, void* pInstance, DWORD cbInstance, void* pData, DWORD cbData) override;
    STDMETHODIMP Get(REFGUID set, DWORD id, void* pInstance, DWORD cbInstance, void* pData, DWORD cbData,
                     DWORD* pcbReturned) override;
    STDMETHODIMP QuerySupported(REFGUID set, DWORD id, DWORD* pSupport) override;

    CSimCaptureDevice& Device() { return *m_pDevice; }
    // What the stream pin sends at its next start.
    LiveStreamFormat StreamFormat();

private:
    CSimEncoder(LPUNKNOWN pUnk, HRESULT* phr);
    std::vector<std::unique_ptr<CSimPortInput>> m_inputs;
    CSimPortInput* m_pSoundPort = nullptr;  // "I2S" where the card has it
};
