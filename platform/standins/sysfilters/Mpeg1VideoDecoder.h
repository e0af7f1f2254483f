// Stand-in for the system's MPEG Video Decoder (CLSID_CMpegVideoCodec), which
// Wine 8 lacks: pins "XForm In" (MPEG-1 video packets or payload with an
// MPEG1VIDEOINFO or VIDEOINFOHEADER format) and "XForm Out" (bottom-up RGB24,
// RGB32 or YUY2 of the coded size). The pictures are not decoded: each input
// sample becomes one placeholder picture that shows its frame number and
// its time (seconds) in large digits on a grey ground, with the input's times.
#pragma once

#include "Streams.h"

class CMpeg1VideoDecoder : public CTransformFilter {
public:
    static CUnknown* WINAPI CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);
    CMpeg1VideoDecoder(LPUNKNOWN pUnk, HRESULT* phr);

    HRESULT CheckInputType(const CMediaType* mtIn) override;
    HRESULT CheckTransform(const CMediaType* mtIn, const CMediaType* mtOut) override;
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pProp) override;
    HRESULT GetMediaType(int iPosition, CMediaType* pMediaType) override;
    HRESULT Transform(IMediaSample* pIn, IMediaSample* pOut) override;
    HRESULT StartStreaming() override;

private:
    LONGLONG m_iFrame;
};
