// Stand-in for the system's Colour Space Converter (CLSID_Colour): pins
// "Input" and "XForm Out"; uncompressed video (VIDEOINFOHEADER) in RGB32,
// RGB24, YUY2 or UYVY becomes bottom-up RGB24 or RGB32 of the same size
// (BT.601 studio range for the YUV inputs).
#pragma once

#include "Streams.h"

class CColourConverter : public CTransformFilter {
public:
    static CUnknown* WINAPI CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);
    CColourConverter(LPUNKNOWN pUnk, HRESULT* phr);

    HRESULT CheckInputType(const CMediaType* mtIn) override;
    HRESULT CheckTransform(const CMediaType* mtIn, const CMediaType* mtOut) override;
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pProp) override;
    HRESULT GetMediaType(int iPosition, CMediaType* pMediaType) override;
    HRESULT Transform(IMediaSample* pIn, IMediaSample* pOut) override;
    HRESULT CompleteConnect(PIN_DIRECTION direction, IPin* pReceivePin) override;
};
