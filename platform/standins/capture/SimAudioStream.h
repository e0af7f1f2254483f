// The capture filter's sound pin of the cards whose decoder also captures
// the sound ("Audio" of the SAA7134 card "Orvanta Selmora Capture", "Audio
// Out" of the CX23418 card "Conexant Raptor Video Capture", the PlenarBox's
// "Audio Preview"): 16-bit stereo PCM
// at 48 kHz, a 1 kHz tone, one buffer per video frame time with times on the
// same clock as the video pins.
#pragma once

#include "LiveFrameClock.h"
#include "Streams.h"

class CSimVideoCapture;

class CSimAudioStream : public CSourceStream {
public:
    CSimAudioStream(HRESULT* phr, CSimVideoCapture* pFilter, LPCWSTR pszName);

    // The pin's name on the family's capture filter; NULL when it has none.
    // The Raptor card's is "Audio Out", or "Audio" when the prefix's
    // "AudioPin" setting says so.
    static LPCWSTR AudioPinName(LPCWSTR pszCapture);

    static const DWORD c_dwRate = 48000;
    static const WORD c_wChannels = 2;

protected:
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT GetMediaType(int iPosition, CMediaType* pmt) override;
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override;
    HRESULT OnThreadStartPlay() override;
    // Nothing while the card holds its data back.
    BOOL IsReadyToDeliver() override;
    HRESULT FillBuffer(IMediaSample* pSample) override;

private:
    REFERENCE_TIME BufferTime() const;
    LONG SamplesIn(REFERENCE_TIME rt) const { return LONG(rt * c_dwRate / 10000000); }
    CSimVideoCapture* m_pCapture;
    LONG m_lBuffer = 0;
    LONGLONG m_llSample = 0;  // samples sent since the start
    CLiveFrameClock m_clock;
};
