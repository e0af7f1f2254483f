// MainConcept MPEG encoder stand-in ("MainConcept Demo MPEG Encoder"): video
// on "Input Video", audio on "Input Audio", an MPEG program stream on
// "Output". The stream is a real clip (file named by KAV_VENDOR_CLIP, made
// by ffmpeg for the tests) played in a loop: each video sample received
// sends the next piece of it, a whole copy of the clip before the next one
// starts. Answers the six interfaces of the encoder and logs every setting.
//
// Defaults it hands out: video block byte i = (BYTE)(i * 7 + 16 * type + pal)
// with the preset fields written over it (see McEncoderStandin.cpp); audio
// record word i = 0x100 * type + i.
#pragma once

#include <string>
#include <vector>

#include "VendorFilter.h"
#include "interfaces/MainConceptFilters.h"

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
                         public IFileSinkFilter {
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
    HRESULT OnReceive(CVendorInputPin* pPin, IMediaSample* pSample) override;
    HRESULT OnEndOfStream(CVendorInputPin* pPin) override;

    HRESULT SetParameter(const char* pszPrefix, LONG lId, LONG lValue);

private:
    // Without a clip: the picture received, encoded as an intra picture of
    // mean-colour blocks in an MPEG-2 program stream with silent sound.
    HRESULT EncodeReceivedPicture(CVendorInputPin* pPin, IMediaSample* pSample);

    CMcParamsObject m_videoParams;
    CMcParamsObject m_audioParams;
    std::vector<BYTE> m_clip;
    size_t m_nClipPos;
    std::wstring m_strFile;
    long m_lPicture;              // pictures encoded since the run began
    ULONGLONG m_ullAudioSent;     // silent sound sent, in 90 kHz units
    std::vector<BYTE> m_rgb, m_es, m_out;
};
