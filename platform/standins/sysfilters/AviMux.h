// Stand-in for the system's AVI Mux (CLSID_AviDest): output pin "AVI Out"
// (MEDIATYPE_Stream / MEDIASUBTYPE_Avi, written through the IStream of the
// pin it connects to, the File Writer's), input pins "Input 01",
// "Input 02", ... with always one free, a new one appearing when the last
// free one connects. Inputs take video (FORMAT_VideoInfo/VideoInfo2:
// uncompressed or any FOURCC), sound (FORMAT_WaveFormatEx) and interleaved
// DV (FORMAT_DvInfo). The file is begun when the filter leaves the stopped
// state (one stream per connected input, in pin order), the samples become
// chunks in the order they arrive, and Stop finishes the file (indexes and
// header, CAviRiff) after the last sample being written, so a stop at any
// moment leaves a readable file.
#pragma once

#include <vector>

#include "AviRiff.h"
#include "Streams.h"

class CAviMux;

class CAviMuxInputPin : public CBaseInputPin {
public:
    CAviMuxInputPin(CAviMux* pMux, LPCWSTR pszName, HRESULT* phr);
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT CompleteConnect(IPin* pReceivePin) override;
    STDMETHODIMP Receive(IMediaSample* pSample) override;
    STDMETHODIMP EndOfStream() override;
    STDMETHODIMP EndFlush() override;
    // The stream this pin writes (-1: none) and what the file needs of its type.
    int m_iStream;
    BOOL m_bEndOfStream;
    BOOL Describe(AviStreamDesc* pDesc) const;
    BOOL IsKeyFrame(IMediaSample* pSample) const;

private:
    CAviMux* m_pMux;
};

class CAviMuxOutputPin : public CBaseOutputPin {
public:
    CAviMuxOutputPin(CAviMux* pMux, HRESULT* phr);
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT GetMediaType(int iPosition, CMediaType* pmt) override;
    HRESULT CompleteConnect(IPin* pReceivePin) override;
    HRESULT BreakConnect() override;
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override;
    IStream* Stream() const { return m_pStream; }

private:
    IStream* m_pStream;  // the downstream pin's
};

class CAviMux : public CBaseFilter, public IConfigAviMux, public IConfigInterleaving {
public:
    static CUnknown* WINAPI CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);
    ~CAviMux();
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    int GetPinCount() override;
    CBasePin* GetPin(int n) override;
    STDMETHODIMP Pause() override;
    STDMETHODIMP Stop() override;

    // IConfigAviMux
    STDMETHODIMP SetMasterStream(LONG iStream) override;
    STDMETHODIMP GetMasterStream(LONG* pStream) override;
    STDMETHODIMP SetOutputCompatibilityIndex(BOOL fOldIndex) override;
    STDMETHODIMP GetOutputCompatibilityIndex(BOOL* pfOldIndex) override;
    // IConfigInterleaving
    STDMETHODIMP put_Mode(InterleavingMode mode) override;
    STDMETHODIMP get_Mode(InterleavingMode* pMode) override;
    STDMETHODIMP put_Interleaving(const REFERENCE_TIME* prtInterleave, const REFERENCE_TIME* prtPreroll) override;
    STDMETHODIMP get_Interleaving(REFERENCE_TIME* prtInterleave, REFERENCE_TIME* prtPreroll) override;

    // From the pins.
    void OnInputConnected();
    HRESULT WriteSample(CAviMuxInputPin* pPin, IMediaSample* pSample);  // under m_csReceive
    void OnEndOfStream();                                               // under m_csReceive

    CCritSec m_csFilter;
    CCritSec m_csReceive;  // samples against the file's beginning and end

private:
    CAviMux(LPUNKNOWN pUnk, HRESULT* phr);
    void AddInput();
    void BeginFile();  // under both locks
    void FinishFile();  // under m_csReceive

    CAviMuxOutputPin* m_pOutput;
    std::vector<CAviMuxInputPin*> m_inputs;
    CAviRiff m_riff;
    LONG m_iMasterStream;
    BOOL m_bCompatIndex;
    InterleavingMode m_mode;
    REFERENCE_TIME m_rtInterleave, m_rtPreroll;
    BOOL m_bEndOfStreamSent;
    BOOL m_bErrorSent;
};
