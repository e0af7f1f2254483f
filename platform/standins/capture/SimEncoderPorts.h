// The ports between an encoder card's capture filter and its hardware
// encoder: the decoder's ITU-656 video ("656") and the I2S sound ("I2S").
// The capture filter's port pins send one small block per frame (video) or
// per 20 ms (sound); the encoder's port inputs count and drop them (the
// simulated encoder draws the card's live picture itself).
//
// The CX23418 card's "656" port is a picture pin of its own: a
// VIDEOINFOHEADER of the Conexant input formats 'CXF1' (CIF) or 'CXF2'
// (full size), set through its IAMStreamConfig.
#pragma once

#include "Streams.h"

class CSimCaptureDevice;

// The media type a port carries: video or audio of the card's own format.
void MakePortType(BOOL bVideo, CMediaType* pmt);
// The port's own type, or (video) a 'CXF1'/'CXF2' picture type.
BOOL IsPortType(BOOL bVideo, const CMediaType* pmt);
// Media subtypes of the Conexant input formats.
extern const GUID MEDIASUBTYPE_KavCxf1;
extern const GUID MEDIASUBTYPE_KavCxf2;
// A 'CXF1'/'CXF2' picture type of that size (16 bits a pixel).
void MakeCxfPortType(const GUID& subtype, LONG lWidth, LONG lHeight, REFERENCE_TIME rtFrame, CMediaType* pmt);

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

// The CX23418 card's "656" port: a picture type set through IAMStreamConfig
// (while disconnected or stopped), 'CXF2' at 720 by 576 until then.
class CSimCxfPortStream : public CSimPortStream, public IAMStreamConfig {
public:
    CSimCxfPortStream(HRESULT* phr, CSource* pFilter, CSimCaptureDevice* pDevice, LPCWSTR pszName);

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP SetFormat(AM_MEDIA_TYPE* pmt) override;
    STDMETHODIMP GetFormat(AM_MEDIA_TYPE** ppmt) override;
    STDMETHODIMP GetNumberOfCapabilities(int* piCount, int* piSize) override;
    STDMETHODIMP GetStreamCaps(int iIndex, AM_MEDIA_TYPE** ppmt, BYTE* pSCC) override;

protected:
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT GetMediaType(int iPosition, CMediaType* pmt) override;

private:
    CSimCaptureDevice* m_pCxfDevice;
    CMediaType m_mtFormat;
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
