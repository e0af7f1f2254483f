// The hardware MPEG encoder filter of the encoder cards ("BlackBird MPEG
// Encoder", "Conexant Raptor Encoder"): the driver's property sets (the
// encoder commands are logged by the card's encoder set) and a pin "MPEG"
// that delivers a real MPEG-2 program stream, a clip made by ffmpeg at build
// time, looped.
#pragma once

#include <vector>

#include "SimControl.h"
#include "Streams.h"

class CSimEncoder;

class CSimMpegStream : public CSourceStream {
public:
    CSimMpegStream(HRESULT* phr, CSimEncoder* pFilter);

protected:
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT GetMediaType(CMediaType* pmt) override;
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override;
    HRESULT OnThreadStartPlay() override;
    HRESULT FillBuffer(IMediaSample* pSample) override;

private:
    CSimEncoder* m_pEncoder;
    size_t m_cbPosition = 0;
    DWORD m_dwStartTick = 0;
    ULONGLONG m_cbSent = 0;
};

class CSimEncoder : public CSource, public CSimControl, public IKsPropertySet {
public:
    static CUnknown* WINAPI CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    STDMETHODIMP Set(REFGUID set, DWORD id, void* pInstance, DWORD cbInstance, void* pData, DWORD cbData) override;
    STDMETHODIMP Get(REFGUID set, DWORD id, void* pInstance, DWORD cbInstance, void* pData, DWORD cbData,
                     DWORD* pcbReturned) override;
    STDMETHODIMP QuerySupported(REFGUID set, DWORD id, DWORD* pSupport) override;

    const std::vector<BYTE>& Clip() const { return m_clip; }
    CSimCaptureDevice& Device() { return *m_pDevice; }

private:
    CSimEncoder(LPUNKNOWN pUnk, HRESULT* phr);
    std::vector<BYTE> m_clip;
};
