// A filter built the way a splitter is: one input pin, an output pin made
// when the input connects, delivery through the queue of a CQueuedOutputPin
// with its own thread, and seeking passed upstream through CPosPassThru.
#pragma once

#include "Streams.h"

class CPassFilter;

class CPassInputPin : public CBaseInputPin {
public:
    CPassInputPin(CPassFilter* pFilter, CCritSec* pLock, HRESULT* phr);
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT CompleteConnect(IPin* pReceivePin) override;
    STDMETHODIMP Receive(IMediaSample* pSample) override;
    STDMETHODIMP EndOfStream() override;
    STDMETHODIMP BeginFlush() override;
    STDMETHODIMP EndFlush() override;
    STDMETHODIMP NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) override;

private:
    CPassFilter* m_pPass;
};

class CPassOutputPin : public CQueuedOutputPin {
public:
    CPassOutputPin(CPassFilter* pFilter, CCritSec* pLock, HRESULT* phr);
    ~CPassOutputPin();
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT GetMediaType(int iPosition, CMediaType* pmt) override;
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override;
    // Hands the sample (and its reference) to the queue.
    HRESULT Deliver(IMediaSample* pSample) override;

private:
    CPassFilter* m_pPass;
    IUnknown* m_pPosition;  // CPosPassThru, made when first asked
};

class CPassFilter : public CBaseFilter {
public:
    explicit CPassFilter(HRESULT* phr);
    ~CPassFilter();
    int GetPinCount() override { return m_pOutput ? 2 : 1; }
    CBasePin* GetPin(int n) override;
    HRESULT MakeOutputPin();
    CPassInputPin* InputPin() { return m_pInput; }
    CPassOutputPin* OutputPin() { return m_pOutput; }

    CCritSec m_csFilter;
    CCritSec m_csReceive;

private:
    CPassInputPin* m_pInput;
    CPassOutputPin* m_pOutput;
};
