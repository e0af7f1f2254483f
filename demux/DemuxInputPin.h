// CDemuxInputPin: the filter's one input pin, "Input": MPEG system and
// program streams pushed by the upstream filter.
#pragma once

#include "Streams.h"

class CDemuxFilter;

class CDemuxInputPin : public CBaseInputPin {
public:
    CDemuxInputPin(CDemuxFilter* pFilter, CCritSec* pLock, HRESULT* phr);

    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT GetMediaType(int iPosition, CMediaType* pmt) override;
    HRESULT CompleteConnect(IPin* pReceivePin) override;
    STDMETHODIMP Receive(IMediaSample* pSample) override;
    STDMETHODIMP EndOfStream() override;
    STDMETHODIMP BeginFlush() override;
    STDMETHODIMP EndFlush() override;
    STDMETHODIMP NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) override;
    STDMETHODIMP QueryInternalConnections(IPin** apPin, ULONG* nPin) override { return E_NOTIMPL; }

private:
    CDemuxFilter* m_pOwner;
    CCritSec m_csReceive;
};
