// A source pin that encodes the simulated card's live picture: one picture
// of the test card (the tuned frequency, the input, the standard) per frame
// time, with the silent MPEG audio of its time, as an MPEG-1 system stream
// or an MPEG-2 program stream. The encoder boxes' "Mpeg Out" and the encoder
// cards' hardware encoder output send it. The format is asked of the owner
// at every start of the stream; with a frame limit set on the simulated
// card the pin ends its stream after that many pictures.
#pragma once

#include <string>
#include <vector>

#include "MpegDcPicture.h"
#include "Streams.h"

class CSimCaptureDevice;

class CSimLiveMpegStream : public CSourceStream {
public:
    // The picture format the device's encoder settings ask for now.
    typedef mpegdc::PictureFormat (*PFN_STREAM_FORMAT)(CSimCaptureDevice& device);

    CSimLiveMpegStream(HRESULT* phr, CSource* pFilter, CSimCaptureDevice* pDevice, LPCWSTR pszPin,
                       PFN_STREAM_FORMAT pfnFormat);

protected:
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT GetMediaType(CMediaType* pmt) override;
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override;
    HRESULT OnThreadStartPlay() override;
    HRESULT FillBuffer(IMediaSample* pSample) override;

private:
    CSimCaptureDevice* m_pDevice;
    PFN_STREAM_FORMAT m_pfnFormat;
    std::string m_strPin;  // for the log
    mpegdc::PictureFormat m_format;
    LONG m_lFrame = 0;
    DWORD m_dwStartTick = 0;
    ULONGLONG m_ullAudioSent = 0;  // 90 kHz units of sound sent
    std::vector<BYTE> m_rgb, m_es, m_out, m_silence;
};

// Whether a standard has 525 lines at 30 frames (NTSC, PAL-M, PAL-60).
bool IsSim525LineStandard(LONG standard);
