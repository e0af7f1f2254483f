// MainConcept MPEG audio decoder stand-in ("MainConcept Demo MPEG Audio
// Decoder"): takes MPEG audio on "Audio In" and sends silence as 16-bit
// stereo PCM at 48,000 samples/s on "Audio Out": for each sample received,
// as long as the sample's times say, or one layer II frame (1152 samples)
// when it has none; the times are passed on.
#pragma once

#include "VendorFilter.h"
#include "contracts/MainConceptFilters.h"

class CMcAudioDecoderFilter : public CVendorFilter {
public:
    static CUnknown* CALLBACK CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);
    explicit CMcAudioDecoderFilter(HRESULT* phr);
    HRESULT OnReceive(CVendorInputPin* pPin, IMediaSample* pSample) override;
};
