// The pins of the USB encoder boxes' capture filters: the PlenarBox has an
// uncompressed "Video Preview" (the test card, capture pin category), an
// "Audio Preview" (the tone) and the encoded "Mpeg Out"; the Halmor box has
// "Mpeg Out" only. "Mpeg Out" sends the live test card as an MPEG program
// stream in the form the encoder settings on the box's property set ask for.
#pragma once

#include <vector>

#include "MpegDcPicture.h"
#include "SecondSeriesCards.h"
#include "Streams.h"

class CSimCaptureDevice;
class CSimVideoCapture;

class CSimBoxMpegStream : public CSourceStream {
public:
    CSimBoxMpegStream(HRESULT* phr, CSimVideoCapture* pFilter);

    // What the encoder settings ask for: MPEG-1 for the stream types 2
    // (MPEG-1) and 11 (VCD), MPEG-2 otherwise; the picture width by the
    // resolution mode (0 720, 1 480, 2 352 at half height, 3 352, 4 640),
    // the height of the decoder's standard (480 or 576 lines). Before any
    // setting: MPEG-2 at 720 wide.
    static mpegdc::PictureFormat FormatOf(CSimCaptureDevice& device);

protected:
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT GetMediaType(CMediaType* pmt) override;
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override;
    HRESULT OnThreadStartPlay() override;
    HRESULT FillBuffer(IMediaSample* pSample) override;

private:
    CSimVideoCapture* m_pCapture;
    mpegdc::PictureFormat m_format;
    LONG m_lFrame = 0;
    DWORD m_dwStartTick = 0;
    ULONGLONG m_ullAudioSent = 0;  // 90 kHz units of sound sent
    std::vector<BYTE> m_rgb, m_es, m_out, m_silence;
};

// The pins of an encoder box's capture filter.
CCaptureExtras* CreateBoxExtras(CSimVideoCapture* pFilter, HRESULT* phr);
