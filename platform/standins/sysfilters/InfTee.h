// Stand-in for the system's Infinite Pin Tee (CLSID_InfTee): input pin
// "Input" and output pins "Output1", "Output2", ...; there is always one
// unconnected output, a new one appearing each time the last free one
// connects. Every input sample is copied to each connected output, each
// output delivering from its own queue.
#pragma once

#include "QueuedOutputPin.h"

#include <vector>

#include "Streams.h"

class CInfTee;

class CInfTeeInputPin : public CBaseInputPin {
public:
    CInfTeeInputPin(CInfTee* pFilter, HRESULT* phr);
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT CompleteConnect(IPin* pReceivePin) override;
    HRESULT BreakConnect() override;
    STDMETHODIMP Receive(IMediaSample* pSample) override;
    STDMETHODIMP EndOfStream() override;
    STDMETHODIMP BeginFlush() override;
    STDMETHODIMP EndFlush() override;
    STDMETHODIMP NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) override;
    long BufferSize();  // of the agreed input allocator (0 before)

private:
    CInfTee* m_pTee;
};

class CInfTeeOutputPin : public CQueuedOutputPin {
public:
    CInfTeeOutputPin(CInfTee* pFilter, LPCWSTR pszName, HRESULT* phr);
    HRESULT CheckConnect(IPin* pPin) override;
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT GetMediaType(int iPosition, CMediaType* pmt) override;
    HRESULT CompleteConnect(IPin* pReceivePin) override;
    HRESULT BreakConnect() override;
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override;
    // Copies the input sample (its properties in pProps) and queues the copy.
    HRESULT DeliverCopy(const AM_SAMPLE2_PROPERTIES* pProps);

private:
    CInfTee* m_pTee;
};

class CInfTee : public CBaseFilter {
public:
    static CUnknown* WINAPI CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);
    CInfTee(LPUNKNOWN pUnk, HRESULT* phr);
    ~CInfTee();

    int GetPinCount() override;
    CBasePin* GetPin(int n) override;
    STDMETHODIMP Stop() override;

    CInfTeeInputPin* InputPin() { return m_pInput; }
    // Keeps exactly one free output pin (the filter lock is held).
    void OnOutputConnected();
    void OnOutputDisconnected(CInfTeeOutputPin* pPin);
    const std::vector<CInfTeeOutputPin*>& Outputs() { return m_outputs; }

    CCritSec m_csFilter;
    CCritSec m_csReceive;

private:
    void AddOutput();

    CInfTeeInputPin* m_pInput;
    std::vector<CInfTeeOutputPin*> m_outputs;
    std::vector<CInfTeeOutputPin*> m_removed;  // freed with the filter (pins share its references)
    int m_nNextOutput;
};
