// A source pin that encodes the simulated card's live picture: one picture
// of the test card (the tuned frequency, the input, the standard) per frame
// time, with the card's 1 kHz tone as MPEG audio (MP2, at the sample rate
// the encoder is set to) of its time when the encoder takes sound, as an
// MPEG-1 system stream or an MPEG-2 program stream. The encoder boxes' "Mpeg
// Out" and the encoder cards' hardware encoder output send it. The format is asked of the owner
// at every start of the stream; with a frame limit set on the simulated
// card the pin ends its stream after that many pictures. Like a live
// encoder it sends only while its filter runs (paused, the filter reports
// VFW_S_CANT_CUE); the device logs the stream's start at its first picture.
// Pictures come at the clock's pace: those the machine was too busy to
// encode in time are dropped (their time and sound stay in the stream), so
// the stream's time stamps follow the time recorded.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "LiveFrameClock.h"
#include "MpegDcPicture.h"
#include "SimToneAudio.h"
#include "Streams.h"

class CSimCaptureDevice;

// What the encoder's settings ask for now: the picture, whether the stream
// carries sound and its sample rate.
struct LiveStreamFormat {
    mpegdc::PictureFormat picture;
    bool bSound = true;
    DWORD dwAudioRate = 48000;
};

class CSimLiveMpegStream : public CSourceStream {
public:
    typedef std::function<LiveStreamFormat()> StreamFormatFn;

    CSimLiveMpegStream(HRESULT* phr, CSource* pFilter, CSimCaptureDevice* pDevice, LPCWSTR pszPin,
                       StreamFormatFn formatOf);

protected:
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT GetMediaType(CMediaType* pmt) override;
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override;
    HRESULT OnThreadStartPlay() override;
    // A live encoder sends only while its filter runs.
    BOOL IsReadyToDeliver() override;
    HRESULT FillBuffer(IMediaSample* pSample) override;

private:
    CSimCaptureDevice* m_pDevice;
    StreamFormatFn m_formatOf;
    std::string m_strPin;  // for the log
    mpegdc::PictureFormat m_format;
    bool m_bSound = true;
    LONG m_lFrame = 0;  // the next picture's number
    CLiveFrameClock m_clock;
    bool m_bHeld = false;  // waiting for the run: the stream's clock (re)starts then
    CSimToneMp2 m_tone;    // the sound of this run
    std::vector<BYTE> m_rgb, m_es, m_out;
};

// A paused filter that has a live MPEG pin cannot cue data: VFW_S_CANT_CUE
// (the graph then waits for no sample of its renderers), else hrState.
HRESULT SimLiveMpegCueState(CBaseFilter* pFilter, HRESULT hrState, FILTER_STATE state);

// Whether a standard has 525 lines at 30 frames (NTSC, PAL-M, PAL-60).
bool IsSim525LineStandard(LONG standard);

// Whether an encoder stream type is MPEG-1: 2 (MPEG-1), 11 (VCD) and 13
// (the MPEG-1 flavour of the DVD settings); every other type is MPEG-2.
bool IsSimMpeg1StreamType(DWORD dwStreamType);
