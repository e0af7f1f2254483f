// A file sink for the tests: one input pin "In" taking a byte stream, which
// answers IStream over the file (Wine's AVI Mux writes through that) and
// writes received samples at the byte position of their start time (or
// appends them when they carry none).
// Reports EC_COMPLETE at end of stream as a renderer.
#pragma once

#include <string>

#include "Streams.h"

class CStreamSink;

class CStreamSinkPin : public CBaseInputPin {
public:
    CStreamSinkPin(CStreamSink* pFilter, CCritSec* pLock, HRESULT* phr);
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    STDMETHODIMP Receive(IMediaSample* pSample) override;
    STDMETHODIMP EndOfStream() override;

private:
    CStreamSink* m_pSink;
};

class CStreamSink : public CBaseFilter, public IAMFilterMiscFlags {
public:
    // Opens (truncates) the file; *phr fails when it cannot.
    CStreamSink(const std::wstring& path, HRESULT* phr);
    ~CStreamSink();

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE GetMiscFlags() override { return AM_FILTER_MISC_FLAGS_IS_RENDERER; }
    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int n) override { return n == 0 ? m_pPin : NULL; }

    IStream* Stream() const { return m_pStream; }

private:
    CCritSec m_csFilter;
    CStreamSinkPin* m_pPin = NULL;
    IStream* m_pStream = NULL;
};
