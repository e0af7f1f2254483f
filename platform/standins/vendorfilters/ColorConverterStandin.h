// Colour converter stand-in ({690FD747-...}, registered as "Color
// Converter"; pins "Input" and "Out"): pictures in UYVY byte order (UYVY
// and the CX23418 card's input formats 'CXF1' and 'CXF2') leave as YUY2 of
// the same size; every other picture passes unchanged.
#pragma once

#include "VendorFilter.h"

class CColorConverterFilter : public CVendorFilter {
public:
    static CUnknown* CALLBACK CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);
    explicit CColorConverterFilter(HRESULT* phr);

    void OnInputConnected(CVendorInputPin* pPin) override;
    HRESULT OnReceive(CVendorInputPin* pPin, IMediaSample* pSample) override;

    // Whether a subtype is packed 4:2:2 in UYVY byte order.
    static BOOL IsUyvyOrder(const GUID& subtype);

private:
    CCritSec m_csConvert;
    BOOL m_bSwap;
    std::vector<BYTE> m_buffer;
};
