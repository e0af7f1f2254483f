// "Color Convert" ({32EDFAC2-...}) stand-in: the encoder box graph's colour
// converter between the PlenarBox's uncompressed "Video Preview" and the
// renderers, which take RGB only under Wine. "Input" takes YUY2, RGB24 or
// RGB32 pictures (VIDEOINFOHEADER); "Out" gives bottom-up RGB32 of the same
// size and frame time, each picture with the times of its input sample.
#pragma once

#include "VendorFilter.h"

class CColorConvertFilter : public CVendorFilter {
public:
    static CUnknown* CALLBACK CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);
    explicit CColorConvertFilter(HRESULT* phr);

    HRESULT CheckInputType(CVendorInputPin* pPin, const CMediaType* pmt) override;
    void OnInputConnected(CVendorInputPin* pPin) override;
    HRESULT OnReceive(CVendorInputPin* pPin, IMediaSample* pSample) override;
};
