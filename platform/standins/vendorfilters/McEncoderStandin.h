// MainConcept MPEG encoder stand-in ("MainConcept Demo MPEG Encoder"): video
// on "Input Video", audio on "Input Audio", an MPEG stream on "Output".
// Every picture received is encoded with libavcodec (AvEncoders.h) in the
// codec, size, frame rate and bit rate the settings ask for: MPEG-1 video in
// an MPEG-1 system stream for the MPEG-1 and VCD stream types, MPEG-2 video
// in a program stream for the others. The sound received on "Input Audio"
// (16-bit PCM) is encoded as MPEG audio at the audio settings' bit rate,
// for VCD and SVCD at 44.1 kHz and for DVD at 48 kHz (stereo, resampled as
// needed), for MPEG-1 and MPEG-2 at the rate received; with no sound
// connected, silent MPEG audio of the pictures' time. Time
// stamps run on from the start of the run, one frame time a picture.
// Answers the six interfaces of the encoder and logs every setting.
//
// Defaults it hands out: video block byte i = (BYTE)(i * 7 + 16 * type + pal)
// with the preset fields written over it (see McEncoderStandin.cpp); audio
// record word i = 0x100 * type + i.
#pragma once

#include <string>
#include <vector>

#include "AvEncoders.h"
#include "SampleTimeline.h"
#include "VendorFilter.h"
#include "contracts/MainConceptFilters.h"

class CMcEncoderFilter;

// One parameter interface ({..154} video or {..155} audio).
class CMcParamsObject : public IMcParams {
public:
    CMcParamsObject(CMcEncoderFilter* pOwner, const char* pszPrefix) : m_pOwner(pOwner), m_pszPrefix(pszPrefix) {}
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP Reserved3() override;
    STDMETHODIMP SetParameter(LONG lId, LONG lValue) override;

private:
    CMcEncoderFilter* m_pOwner;
    const char* m_pszPrefix;
};

class CMcEncoderFilter : public CVendorFilter,
                         public IMcVideoSettings,
                         public IMcAudioSettings,
                         public IMcMuxSettings,
                         public IFileSinkFilter,
                         private IAvByteSink {
public:
    static CUnknown* CALLBACK CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);
    explicit CMcEncoderFilter(HRESULT* phr);
    ~CMcEncoderFilter();

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    // IMcVideoSettings (slots 3..12 unused) and IMcAudioSettings (3..11) share
    // their reserved names: one body answers E_NOTIMPL for both.
    STDMETHODIMP Reserved3() override { return E_NOTIMPL; }
    STDMETHODIMP Reserved4() override { return E_NOTIMPL; }
    STDMETHODIMP Reserved5() override { return E_NOTIMPL; }
    STDMETHODIMP Reserved6() override { return E_NOTIMPL; }
    STDMETHODIMP Reserved7() override { return E_NOTIMPL; }
    STDMETHODIMP Reserved8() override { return E_NOTIMPL; }
    STDMETHODIMP Reserved9() override { return E_NOTIMPL; }
    STDMETHODIMP Reserved10() override { return E_NOTIMPL; }
    STDMETHODIMP Reserved11() override { return E_NOTIMPL; }
    STDMETHODIMP Reserved12() override { return E_NOTIMPL; }
    STDMETHODIMP SetSettings(const BYTE* pBlock) override;
    STDMETHODIMP GetDefaults(LONG lStreamType, LONG lPal, BYTE* pBlock) override;
    STDMETHODIMP SetSettings(const DWORD* pRecord) override;
    STDMETHODIMP GetDefaults(LONG lStreamType, DWORD* pRecord) override;
    STDMETHODIMP SetStreamType(LONG lStreamType) override;
    STDMETHODIMP SetFileName(LPCOLESTR pszFileName, const AM_MEDIA_TYPE* pmt) override;
    STDMETHODIMP GetCurFile(LPOLESTR* ppszFileName, AM_MEDIA_TYPE* pmt) override;

    STDMETHODIMP Pause() override;
    STDMETHODIMP Stop() override;
    HRESULT OnReceive(CVendorInputPin* pPin, IMediaSample* pSample) override;
    HRESULT OnEndOfStream(CVendorInputPin* pPin) override;

    HRESULT SetParameter(const char* pszPrefix, LONG lId, LONG lValue);

private:
    // Opens the run's encoders and muxer with the settings in force.
    void StartStream();
    void EndStream();
    void FinishStream();
    // One picture, then the silence of its time when no sound is connected.
    HRESULT EncodePicture(IMediaSample* pSample);
    HRESULT EncodeSound(IMediaSample* pSample);
    void OnBytes(const BYTE* pb, int cb) override;

    // Hands the encoders' packets to the muxer.
    class CPacketRoute : public IAvPacketSink {
    public:
        CPacketRoute(CAvProgramMuxer* pMuxer, int nStream) : m_pMuxer(pMuxer), m_nStream(nStream) {}
        void OnPacket(AVPacket* pPacket) override { m_pMuxer->Write(m_nStream, pPacket); }

    private:
        CAvProgramMuxer* m_pMuxer;
        int m_nStream;
    };

    CMcParamsObject m_videoParams;
    CMcParamsObject m_audioParams;
    std::wstring m_strFile;
    // Settings as given (0: none given; the input's size then, and the
    // stream type's usual rates).
    LONG m_lStreamType;
    int m_nSetWidth, m_nSetHeight;
    double m_dSetAverage;
    DWORD m_dwAudioBitRateIndex;
    // The run's stream; m_csStream guards it (both inputs' threads write).
    CCritSec m_csStream;
    CAvVideoEncoder m_video;
    CAvAudioEncoder m_audio;
    CAvResampler m_resampler;  // the sound received, to the stream's rate
    CAvProgramMuxer m_muxer;
    CPacketRoute m_videoRoute, m_audioRoute;
    BOOL m_bSoundIn;  // PCM arrives on "Input Audio"
    int m_nSoundChannels;
    AVRational m_frameRate;
    LONG m_lFrame;  // the next picture's place
    // The pictures' and the sound's places by the samples' times.
    CSampleTimeline m_pictureTimes, m_soundTimes;
    HRESULT m_hrDeliver;  // the first failure of a delivery in this run
    BOOL m_bPicturesEnded, m_bSoundEnded;  // end of stream on either input
};
