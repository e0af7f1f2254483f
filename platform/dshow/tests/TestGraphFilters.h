// Small filters made in the test process on the base classes: a source that
// pushes counted samples of a byte pattern and a sink that records them.
#pragma once

#include <string>
#include <vector>

#include "Streams.h"

// {6E1C0B9A-4B7E-4C52-9B1E-1A2F3D4C5B01}
static const GUID CLSID_KavTestPushSource = {0x6e1c0b9a, 0x4b7e, 0x4c52, {0x9b, 0x1e, 0x1a, 0x2f, 0x3d, 0x4c, 0x5b, 0x01}};
// {6E1C0B9A-4B7E-4C52-9B1E-1A2F3D4C5B02}
static const GUID CLSID_KavTestSink = {0x6e1c0b9a, 0x4b7e, 0x4c52, {0x9b, 0x1e, 0x1a, 0x2f, 0x3d, 0x4c, 0x5b, 0x02}};

class CCountingStream : public CSourceStream {
public:
    CCountingStream(HRESULT* phr, CSource* pFilter, int cSamples, long cbSample);
    HRESULT FillBuffer(IMediaSample* pSample) override;
    HRESULT GetMediaType(CMediaType* pmt) override;
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override;
    HRESULT OnThreadStartPlay() override;

private:
    int m_cSamples;
    long m_cbSample;
    int m_iNext;
};

class CCountingSource : public CSource {
public:
    CCountingSource(int cSamples, long cbSample, HRESULT* phr);
};

class CRecordingSink;

class CRecordingInputPin : public CBaseInputPin {
public:
    CRecordingInputPin(CRecordingSink* pSink, HRESULT* phr);
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT GetMediaType(int iPosition, CMediaType* pmt) override;
    STDMETHODIMP Receive(IMediaSample* pSample) override;
    STDMETHODIMP EndOfStream() override;

private:
    CRecordingSink* m_pSink;
};

class CRecordingSink : public CBaseFilter, public IAMFilterMiscFlags {
public:
    explicit CRecordingSink(HRESULT* phr);
    ~CRecordingSink();
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    // The graph counts renderers' end-of-stream events towards EC_COMPLETE.
    STDMETHODIMP_(ULONG) GetMiscFlags() override { return AM_FILTER_MISC_FLAGS_IS_RENDERER; }
    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int n) override { return n == 0 ? m_pPin : NULL; }

    // What the pin received.
    CCritSec m_csData;
    std::vector<BYTE> m_data;
    std::vector<long> m_sizes;
    std::vector<DWORD> m_flags;  // AM_SAMPLE_* of each sample
    CAMEvent m_evEndOfStream{TRUE};
    GUID m_acceptMajor;  // GUID_NULL: any
    CCritSec m_csFilter;

private:
    CRecordingInputPin* m_pPin;
};
