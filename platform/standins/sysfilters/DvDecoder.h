// Stand-in for the system's DV Video Decoder (CLSID_DVVideoCodec): pins
// "XForm In" (DV video, dvsd) and "XForm Out" (bottom-up RGB24, RGB32 or
// YUY2), and IIPDVDec choosing the picture size: DVRESOLUTION_FULL 720 wide,
// HALF 360, QUARTER 180, DC 88, with 576/288/144/72 (PAL) or 480/240/120/60
// lines. The DV data are not decoded: each frame becomes a placeholder
// picture of colour bars with a bar that moves by one step a frame.
#pragma once

#include "contracts/DvInterfaces.h"
#include "Streams.h"

class CDvDecoder : public CTransformFilter, public IIPDVDec {
public:
    static CUnknown* WINAPI CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);
    CDvDecoder(LPUNKNOWN pUnk, HRESULT* phr);
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    // IIPDVDec
    STDMETHODIMP get_IPDisplay(int* displayPix) override;
    STDMETHODIMP put_IPDisplay(int displayPix) override;

    HRESULT CheckInputType(const CMediaType* mtIn) override;
    HRESULT CheckTransform(const CMediaType* mtIn, const CMediaType* mtOut) override;
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pProp) override;
    HRESULT GetMediaType(int iPosition, CMediaType* pMediaType) override;
    HRESULT Transform(IMediaSample* pIn, IMediaSample* pOut) override;
    HRESULT StartStreaming() override;

private:
    void OutputSize(long* pcx, long* pcy);

    int m_nResolution;
    LONGLONG m_iFrame;
};
