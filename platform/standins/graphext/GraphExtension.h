// The filter graph of the test prefix: Wine's own graph, aggregated, with
// IAMGraphStreams added (Wine's graph lacks it and the engine asks for it).
#pragma once

#include "Streams.h"

class CGraphExtension : public CUnknown, public IAMGraphStreams {
public:
    static CUnknown* CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);
    ~CGraphExtension();

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    // IAMGraphStreams: the two settings are kept (and logged); finding
    // upstream interfaces is not offered.
    STDMETHODIMP FindUpstreamInterface(IPin* pPin, REFIID riid, void** ppvInterface, DWORD dwFlags) override;
    STDMETHODIMP SyncUsingStreamOffset(BOOL bUseStreamOffset) override;
    STDMETHODIMP SetMaxGraphLatency(REFERENCE_TIME rtMaxGraphLatency) override;

private:
    CGraphExtension(LPUNKNOWN pUnk, HRESULT* phr);
    void Log(const char* pszLine);

    IUnknown* m_pInner;  // Wine's graph, aggregated
    BOOL m_bUseStreamOffset;
    REFERENCE_TIME m_rtMaxGraphLatency;
};

// Creates Wine's own filter graph through quartz.dll's class object.
HRESULT CreateWineFilterGraph(LPUNKNOWN pUnkOuter, REFIID riid, void** ppv);
