// MainConcept MPEG video decoder stand-in ("MainConcept Demo MPEG Video
// Decoder"): takes MPEG video on "Video In" and sends pictures on "Video
// Out" (RGB32 or packed YUY2 of the size and frame time of the input's video
// format, 720 x 480 without one). MPEG-1 and MPEG-2 video is decoded with
// libavcodec (AvDecoder.h): one picture each, scaled to the output size,
// with the times of the sample that began it. Input that yields no picture
// gives one placeholder picture per sample received: grey with a white bar
// whose place moves with every frame, times taken from the input sample;
// not MPEG video, which sends nothing before its first whole picture, also
// when a run starts it again from within the stream (a seek). Answers the decoder's configuration and
// parameter interfaces; the configuration record is stored as given.
#pragma once

#include "AvDecoder.h"
#include "VendorFilter.h"
#include "contracts/MainConceptFilters.h"

class CMcVideoDecoderFilter : public CVendorFilter, public IMcDecoderConfig, public IMcParams {
public:
    static CUnknown* CALLBACK CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);
    explicit CMcVideoDecoderFilter(HRESULT* phr);

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    STDMETHODIMP Reserved3() override { return E_NOTIMPL; }
    STDMETHODIMP Reserved4() override { return E_NOTIMPL; }
    STDMETHODIMP EnableOutputFormat(DWORD dwFourCC, LONG lOn) override;
    STDMETHODIMP GetConfig(DWORD* pRecord) override;
    STDMETHODIMP SetConfig(const DWORD* pRecord) override;
    STDMETHODIMP SetParameter(LONG lId, LONG lValue) override;

    HRESULT OnReceive(CVendorInputPin* pPin, IMediaSample* pSample) override;
    void OnInputConnected(CVendorInputPin* pPin) override;
    // A run from the stopped state starts a new stream.
    STDMETHODIMP Pause() override;
    STDMETHODIMP Stop() override;

private:
    // Sends one picture: the decoded one, or the placeholder.
    HRESULT DeliverPicture(BOOL bDecoded, const REFERENCE_TIME* prtStart, const REFERENCE_TIME* prtStop);

    CCritSec m_csDecoder;
    CAvPictureDecoder m_decoder;
    DWORD m_adwConfig[MC_DECODER_CONFIG_SIZE / 4];
    LONG m_nFrame;
    // The input of this connection has held an MPEG sequence header: it is
    // MPEG video, however far from one a new run starts.
    BOOL m_bMpegInput;
};
