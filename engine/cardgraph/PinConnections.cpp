/*
 * Connects two pins without going through the graph, and removes or sets reference clocks.
 * Interfaces queried here are released before returning.
 */
#include "PinConnections.h"

#include "DebugTrace.h"

BOOL ConnectPinsDirectly(CPinWrapper* pOut, CPinWrapper* pIn) {
    if (!pOut || !pIn || !pOut->m_pPin || !pIn->m_pPin) return FALSE;
    HRESULT hr = pOut->m_pPin->Connect(pIn->m_pPin, NULL);
    if (FAILED(hr)) DebugTrace("Pin \"%s\" to \"%s\" refused (0x%08lx)", pOut->m_szName, pIn->m_szName, hr);
    return SUCCEEDED(hr);
}

void ClearFilterClock(IBaseFilter* pFilter) {
    IMediaFilter* pMediaFilter = NULL;
    if (pFilter && SUCCEEDED(pFilter->QueryInterface(IID_IMediaFilter, (void**)&pMediaFilter))) {
        pMediaFilter->SetSyncSource(NULL);
        pMediaFilter->Release();
    }
}

BOOL UseRendererClock(IGraphBuilder* pGraph, IBaseFilter* pRenderer) {
    IMediaFilter* pGraphFilter = NULL;
    IReferenceClock* pClock = NULL;
    // Starts as TRUE so that a missing interface counts as success; only the result of
    // SetSyncSource can change it.
    BOOL bOk = TRUE;
    if (pGraph && pRenderer && SUCCEEDED(pGraph->QueryInterface(IID_IMediaFilter, (void**)&pGraphFilter)) &&
        SUCCEEDED(pRenderer->QueryInterface(IID_IReferenceClock, (void**)&pClock)))
        bOk = SUCCEEDED(pGraphFilter->SetSyncSource(pClock));
    // The graph holds its own reference to a clock it accepted. Each pointer is tested separately,
    // since the second query can fail after the first succeeded.
    if (pClock) pClock->Release();
    if (pGraphFilter) pGraphFilter->Release();
    return bOk;
}
