/*
 * Switches a crossbar filter by turning a source index into an input number through a small table,
 * then asking the filter to connect that input to the video or audio output. The table is filled
 * at construction and again after a successful Init, so a card changes its wiring by replacing
 * SetPinMap alone. The second class sends the same requests through a routing method that can
 * itself be replaced.
 */
#include "CrossbarWrapper.h"

CCrossbarWrapper::CCrossbarWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid) : CFilterWrapper(pOwner, pClsid) {
    SetMap(0, 1, 2, 3, 4, 5);
}

CCrossbarWrapper::CCrossbarWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszName,
                                   BOOL bExclude)
    : CFilterWrapper(pOwner, pCategory, pszName, bExclude) {
    SetMap(0, 1, 2, 3, 4, 5);
}

void CCrossbarWrapper::SetMap(int v0, int v1, int v2, int a0, int a1, int a2) {
    m_anVideoInput[0] = v0;
    m_anVideoInput[1] = v1;
    m_anVideoInput[2] = v2;
    m_anAudioInput[0] = a0;
    m_anAudioInput[1] = a1;
    m_anAudioInput[2] = a2;
}

BOOL CCrossbarWrapper::Init() {
    BOOL bResult = CFilterWrapper::Init();
    // SetPinMap replaces whatever map the constructor left; after a failed root Init the
    // constructor's map stays.
    if (bResult) SetPinMap();
    return bResult;
}

void CCrossbarWrapper::SetPinMap() { SetMap(0, 1, 2, 3, 4, 5); }

BOOL CCrossbarWrapper::RouteVideo(int nSource) { return Route(m_anVideoInput[SourceSlot(nSource)], 0); }

BOOL CCrossbarWrapper::RouteAudio(int nSource) { return Route(m_anAudioInput[SourceSlot(nSource)], 1); }

BOOL CCrossbarWrapper::Route(int nInput, int nOutput) {
    if (!m_pFilter) return FALSE;
    IAMCrossbar* pCrossbar = NULL;
    if (FAILED(m_pFilter->QueryInterface(IID_IAMCrossbar, reinterpret_cast<void**>(&pCrossbar))) || !pCrossbar)
        return FALSE;
    long outputs = 0, inputs = 0;
    BOOL bResult = FALSE;
    // The counts are checked first: on a crossbar with five inputs, default audio source 2 asks
    // for input 5 and gets FALSE.
    if (SUCCEEDED(pCrossbar->get_PinCounts(&outputs, &inputs)) && nInput >= 0 && nInput < inputs && nOutput >= 0 &&
        nOutput < outputs)
        bResult = pCrossbar->Route(nOutput, nInput) == S_OK;
    pCrossbar->Release();
    return bResult;
}

// ---------------------------------------------------------------------------

CRoutableCrossbarWrapper::CRoutableCrossbarWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid)
    : CCrossbarWrapper(pOwner, pClsid) {}

CRoutableCrossbarWrapper::CRoutableCrossbarWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory,
                                                   const char* pszName, BOOL bExclude)
    : CCrossbarWrapper(pOwner, pCategory, pszName, bExclude) {}

void CRoutableCrossbarWrapper::SetPinMap() { SetMap(0, 1, 2, 3, 4, 4); }

// The body matches the base's, but Route here means this class's virtual method. The base's
// versions are bound to its non-virtual Route and would bypass a card's override.
BOOL CRoutableCrossbarWrapper::RouteVideo(int nSource) { return Route(m_anVideoInput[SourceSlot(nSource)], 0); }

BOOL CRoutableCrossbarWrapper::RouteAudio(int nSource) { return Route(m_anAudioInput[SourceSlot(nSource)], 1); }

// The qualified name reaches the base's routing; a plain Route call would recurse.
BOOL CRoutableCrossbarWrapper::Route(int nInput, int nOutput) { return CCrossbarWrapper::Route(nInput, nOutput); }
