// The ports between an encoder card's capture filter and its hardware
// encoder: the decoder's ITU-656 video ("656") and the I2S sound ("I2S").
// The capture filter's port pins send one small block per frame (video) or
// per 20 ms (sound); the encoder's port inputs count and drop them (the
// simulated encoder's stream is its clip).
#pragma once

#include "Streams.h"

class CSimCaptureDevice;

// The media type a port carries: video or audio of the card's own format.
void MakePortType(BOOL bVideo, CMediaType* pmt);
BOOL IsPortType(BOOL bVideo, const CMediaType* pmt);

class CSimPortStream : public CSourceStream {
public:
    CSimPortStream(HRESULT* phr, CSource* pFilter, CSimCaptureDevice* pDevice, LPCWSTR pszName, BOOL bVideo);

protected:
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT GetMediaType(int iPosition, CMediaType* pmt) override;
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override;
    HRESULT OnThreadStartPlay() override;
    HRESULT FillBuffer(IMediaSample* pSample) override;

private:
    CSimCaptureDevice* m_pDevice;
    BOOL m_bVideo;
    LONG m_lBlock = 0;
    DWORD m_dwStartTick = 0;
};

class CSimPortInput : public CBaseInputPin {
public:
    CSimPortInput(HRESULT* phr, CBaseFilter* pFilter, CCritSec* pLock, LPCWSTR pszName, BOOL bVideo);

    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT GetMediaType(int iPosition, CMediaType* pmt) override;
    STDMETHODIMP Receive(IMediaSample* pSample) override;
    LONG Received() const { return m_lReceived; }

private:
    BOOL m_bVideo;
    volatile LONG m_lReceived = 0;
};
