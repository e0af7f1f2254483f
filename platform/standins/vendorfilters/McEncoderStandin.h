// MainConcept MPEG encoder stand-in ("MainConcept Demo MPEG Encoder"): video
// on "Input Video", audio on "Input Audio", an MPEG stream on "Output".
// Every picture received is encoded (DC-only intra pictures, ../mpegdc) in
// the codec, size and frame rate the settings ask for: MPEG-1 video in an
// MPEG-1 system stream for the MPEG-1 and VCD stream types, MPEG-2 video in
// a program stream for the others, with silent MPEG audio of the same time.
// Time stamps run on from the start of the run, one frame time a picture.
// Answers the six interfaces of the encoder and logs every setting.
//
// Defaults it hands out: video block byte i = (BYTE)(i * 7 + 16 * type + pal)
// with the preset fields written over it (see McEncoderStandin.cpp); audio
// record word i = 0x100 * type + i.
#pragma once

#include <string>
#include <vector>

#include "MpegDcPicture.h"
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
    // The picture format of the run from the settings and the input's type.
    void StartStream();
    // The input picture (any layout mpegdc reads) scaled to the output size
    // as a bottom-up 24-bit picture in m_rgb; FALSE when it cannot be read.
    BOOL TakePicture(IMediaSample* pSample);
    HRESULT SendBytes(const std::vector<BYTE>& bytes);

    CMcParamsObject m_videoParams;
    CMcParamsObject m_audioParams;
    std::wstring m_strFile;
    // Settings as given (0: none given; the input's size then).
    LONG m_lStreamType;
    int m_nSetWidth, m_nSetHeight;
    // The run's stream.
    mpegdc::PictureFormat m_format;
    int m_nInWidth, m_nInHeight, m_nInStride;
    BOOL m_bInTopDown;
    mpegdc::PixelLayout m_inLayout;
    LONG m_lFrame;
    ULONGLONG m_ullAudioSent;  // 90 kHz units of sound sent
    std::vector<BYTE> m_rgb, m_row, m_es, m_out, m_silence;
};
