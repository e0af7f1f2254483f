/*
 * Supports capture cards whose tuner is driven by a separate DirectShow filter upstream of the
 * capture filter. Opening the hardware puts the capture filter into the owner's graph for a
 * moment, lets the graph builder find the upstream filters, and takes it out again. One family
 * attaches its bus to the tuner filter when there is one, while the last card attaches to its
 * capture filter. The interfaces found are cached in members, so a new search needs them cleared
 * first, and teardown takes the found filters out of the graph before letting them go.
 */
#include "DriverTunerCardWrappers.h"

#include <new>

#include "DeviceIoBus.h"
#include "DeviceText.h"
#include "FilterGraphWrapper.h"
#include "FilterRegistry.h"
#include "KsPropertyBus.h"
#include "KsTransferBus.h"
#include "NamedMutex.h"

BOOL ReadControllerKey(CBusAccess* pBus, BYTE* pKey) {
    if (!pBus || !pKey) return FALSE;
    const BYTE address = 0xBB;
    BYTE waiting = 0, key = 0;
    // Only a waiting flag of exactly 1 leads to the key read. On every FALSE return *pKey keeps
    // its old value, so callers must test the result.
    if (pBus->ReadByte(address, 0x30, &waiting) != S_OK || waiting != 1) return FALSE;
    if (pBus->ReadByte(address, 0x31, &key) != S_OK) return FALSE;
    *pKey = key;
    return TRUE;
}

// ---------------------------------------------------------------------------
// CDriverTunerCaptureWrapper

CDriverTunerCaptureWrapper::CDriverTunerCaptureWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid)
    : CCaptureWrapper(pOwner, pClsid), m_pTvTuner(NULL) {}

CDriverTunerCaptureWrapper::CDriverTunerCaptureWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory,
                                                       const char* pszName, BOOL bExclude)
    : CCaptureWrapper(pOwner, pCategory, pszName, bExclude), m_pTvTuner(NULL) {}

// The tuner interface and the companion filter are separate references to be dropped separately;
// the filter also has to leave the owner's graph.
CDriverTunerCaptureWrapper::~CDriverTunerCaptureWrapper() {
    if (m_pTvTuner) m_pTvTuner->Release();
    m_pTvTuner = NULL;
    DropUpstreamFilter(&m_pCompanionFilter);
}

// Searches the capture pin as interleaved audio and video first, then as plain video. On success
// the caller owns the reference in *ppv; on failure it is NULL.
HRESULT CDriverTunerCaptureWrapper::FindUpstream(REFIID riid, void** ppv) {
    *ppv = NULL;
    ICaptureGraphBuilder2* pBuilder = m_pOwnerGraph ? m_pOwnerGraph->GetBuilder() : NULL;
    if (!pBuilder || !m_pFilter) return E_FAIL;
    HRESULT hr = pBuilder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Interleaved, m_pFilter, riid, ppv);
    if (hr != S_OK) {
        // A success code other than S_OK also leads to the second search, so a pointer already
        // returned is released before it is overwritten.
        if (*ppv) static_cast<IUnknown*>(*ppv)->Release();
        *ppv = NULL;
        hr = pBuilder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, m_pFilter, riid, ppv);
    }
    if (FAILED(hr)) *ppv = NULL;
    return hr;
}

HRESULT CDriverTunerCaptureWrapper::FindTvTunerFilter() {
    // The cached interface ends the search early. Init and Configure code that wants a fresh
    // search must release it and set it to NULL.
    if (m_pTvTuner) return S_OK;
    HRESULT hr = FindUpstream(IID_IAMTVTuner, reinterpret_cast<void**>(&m_pTvTuner));
    // A success code with no interface is turned into E_FAIL, so callers never see success with a
    // NULL tuner.
    if (FAILED(hr) || !m_pTvTuner) return FAILED(hr) ? hr : E_FAIL;
    if (m_pCompanionFilter) m_pCompanionFilter->Release();
    m_pCompanionFilter = NULL;
    hr = m_pTvTuner->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&m_pCompanionFilter));
    if (FAILED(hr)) m_pCompanionFilter = NULL;
    return hr;
}

// FindInterface works on filters in the builder's graph, so the capture filter must be added
// before any FindUpstream call. Pair this with LeaveGraphAfterSearch.
void CDriverTunerCaptureWrapper::JoinGraphForSearch() {
    IGraphBuilder* pGraph = m_pOwnerGraph ? m_pOwnerGraph->GetGraph() : NULL;
    if (!pGraph || !m_pFilter) return;
    WCHAR szName[260];
    WideFromAnsi(szName, 260, m_szGraphName);
    pGraph->AddFilter(m_pFilter, szName);
}

// Removes the capture filter only; upstream filters the search brought into the graph stay there
// until DropUpstreamFilter.
void CDriverTunerCaptureWrapper::LeaveGraphAfterSearch() {
    IGraphBuilder* pGraph = m_pOwnerGraph ? m_pOwnerGraph->GetGraph() : NULL;
    if (pGraph && m_pFilter) pGraph->RemoveFilter(m_pFilter);
}

void CDriverTunerCaptureWrapper::DropUpstreamFilter(IBaseFilter** ppFilter) {
    if (!*ppFilter) return;
    IGraphBuilder* pGraph = m_pOwnerGraph ? m_pOwnerGraph->GetGraph() : NULL;
    // Removal comes first, while this wrapper's reference still keeps the filter alive.
    if (pGraph) pGraph->RemoveFilter(*ppFilter);
    (*ppFilter)->Release();
    *ppFilter = NULL;
}

// ---------------------------------------------------------------------------
// CUpstreamFiltersCaptureWrapper

CUpstreamFiltersCaptureWrapper::CUpstreamFiltersCaptureWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid)
    : CDriverTunerCaptureWrapper(pOwner, pClsid), m_pCrossbar(NULL), m_pCrossbarFilter(NULL), m_pTvAudioFilter(NULL) {}

CUpstreamFiltersCaptureWrapper::CUpstreamFiltersCaptureWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory,
                                                               const char* pszName, BOOL bExclude)
    : CDriverTunerCaptureWrapper(pOwner, pCategory, pszName, bExclude),
      m_pCrossbar(NULL),
      m_pCrossbarFilter(NULL),
      m_pTvAudioFilter(NULL) {}

// The upstream filters go, then the capture base releases the hardware (the
// bus holds its own reference on the tuner filter).
CUpstreamFiltersCaptureWrapper::~CUpstreamFiltersCaptureWrapper() {
    // These pointers are NULL afterwards, so the base destructor, which repeats the steps, finds
    // nothing left to release.
    if (m_pTvTuner) m_pTvTuner->Release();
    m_pTvTuner = NULL;
    DropUpstreamFilter(&m_pCompanionFilter);
    ReleaseUpstreamFilters();
}

void CUpstreamFiltersCaptureWrapper::ReleaseUpstreamFilters() {
    // The filters leave the graph before the crossbar interface, a further reference on the
    // crossbar object, is released.
    DropUpstreamFilter(&m_pTvAudioFilter);
    DropUpstreamFilter(&m_pCrossbarFilter);
    if (m_pCrossbar) m_pCrossbar->Release();
    m_pCrossbar = NULL;
}

void CUpstreamFiltersCaptureWrapper::Configure() {
    // Clearing the cached interfaces makes the next OpenUpstreamBus search again instead of
    // returning early with old ones.
    if (m_pTvTuner) m_pTvTuner->Release();
    m_pTvTuner = NULL;
    ReleaseUpstreamFilters();
    m_byEepromAddress = 0xA0;
    m_nRemotePeriod = 100;
}

HRESULT CUpstreamFiltersCaptureWrapper::FindCrossbarFilter() {
    if (m_pCrossbar) return S_OK;
    HRESULT hr = FindUpstream(IID_IAMCrossbar, reinterpret_cast<void**>(&m_pCrossbar));
    if (FAILED(hr) || !m_pCrossbar) return FAILED(hr) ? hr : E_FAIL;
    hr = m_pCrossbar->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&m_pCrossbarFilter));
    if (FAILED(hr)) m_pCrossbarFilter = NULL;
    return hr;
}

HRESULT CUpstreamFiltersCaptureWrapper::FindTvAudioFilter() {
    if (m_pTvAudioFilter) return S_OK;
    // The audio interface serves only to reach its filter and is released below; unlike the tuner
    // and crossbar, just the filter is kept.
    IAMTVAudio* pTvAudio = NULL;
    HRESULT hr = FindUpstream(IID_IAMTVAudio, reinterpret_cast<void**>(&pTvAudio));
    if (SUCCEEDED(hr) && pTvAudio) {
        hr = pTvAudio->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&m_pTvAudioFilter));
        if (FAILED(hr)) m_pTvAudioFilter = NULL;
    }
    if (pTvAudio) pTvAudio->Release();
    return hr;
}

// The caller receives its own reference and must release it. Until FindCrossbarFilter has
// succeeded, the result is E_FAIL with a NULL pointer.
HRESULT CUpstreamFiltersCaptureWrapper::GetCrossbar(IAMCrossbar** ppCrossbar) {
    if (!ppCrossbar) return E_POINTER;
    *ppCrossbar = m_pCrossbar;
    if (m_pCrossbar) m_pCrossbar->AddRef();
    return m_pCrossbar ? S_OK : E_FAIL;
}

// Takes ownership of pBus and deletes the bus held before. A NULL pBus, from a failed non-throwing
// new in the caller, gives E_OUTOFMEMORY.
HRESULT CUpstreamFiltersCaptureWrapper::OpenUpstreamBus(CBusAccess* pBus, int nHardwareType, BOOL bFirstChannel) {
    delete m_pBus;
    m_pBus = NULL;
    m_nHardwareType = nHardwareType;
    if (!pBus) return E_OUTOFMEMORY;
    m_pBus = pBus;
    // All three searches must run between joining and leaving the graph. Their results are not
    // checked, since a card may lack any of these filters; only the tuner filter decides what
    // follows.
    JoinGraphForSearch();
    FindTvTunerFilter();
    FindCrossbarFilter();
    FindTvAudioFilter();
    LeaveGraphAfterSearch();
    // Without a tuner filter the bus is attached to the capture filter itself, and the tuner setup
    // below is skipped.
    if (!m_pCompanionFilter) return m_pBus->Attach(m_pFilter, NULL);
    HRESULT hr = m_pBus->Attach(m_pCompanionFilter, this);
    if (FAILED(hr)) {
        delete m_pBus;
        m_pBus = NULL;
    }
    IAMTVTuner* pTuner = NULL;
    // This setup goes through the tuner filter, not the bus, so it runs even after a failed
    // Attach. The method still returns the result of Attach.
    if (SUCCEEDED(m_pCompanionFilter->QueryInterface(IID_IAMTVTuner, reinterpret_cast<void**>(&pTuner))) && pTuner) {
        pTuner->put_Mode(AMTUNER_MODE_TV);
        if (bFirstChannel) pTuner->put_Channel(1, 0, 0);
        pTuner->Release();
    }
    return hr;
}

// ---------------------------------------------------------------------------
// The three cards

KAV_CAPTURE_CARD_DEFINITION(CBlackBirdVideoCaptureWrapper, CUpstreamFiltersCaptureWrapper, KAV_NOTHING)
KAV_CAPTURE_CARD_DEFINITION(CConexantRaptorVideoCaptureWrapper, CUpstreamFiltersCaptureWrapper, KAV_NOTHING)
KAV_CAPTURE_CARD_DEFINITION(CWendrelAudioVideoCaptureWrapper, CDriverTunerCaptureWrapper, KAV_NOTHING)

void CBlackBirdVideoCaptureWrapper::Configure() {
    // The family's settings come first, so values a card sets afterwards win.
    CUpstreamFiltersCaptureWrapper::Configure();
    m_strCompanionName = "BlackBird Tuner";
}

HRESULT CBlackBirdVideoCaptureWrapper::OpenHardwareAccess() {
    return OpenUpstreamBus(new (std::nothrow) CAltKsPropertyBus, 11, TRUE);
}

void CConexantRaptorVideoCaptureWrapper::Configure() {
    CUpstreamFiltersCaptureWrapper::Configure();
    m_byEepromVendorOffset = 0xA0;
    m_byEepromModelOffset = 0xA1;
    m_strCompanionName = "Conexant Raptor Tuner";
}

HRESULT CConexantRaptorVideoCaptureWrapper::OpenHardwareAccess() {
    // Unlike the BlackBird card, this one passes FALSE and leaves the tuner's channel as it is.
    return OpenUpstreamBus(new (std::nothrow) CKsTransferBus, 13, FALSE);
}

BOOL CConexantRaptorVideoCaptureWrapper::ReadRemoteKey(BYTE* pKey) {
    if (!m_pBus || !pKey) return FALSE;
    BYTE waiting = 0, key = 0;
    // The same two steps as the free ReadControllerKey: the flag must read 1 before the key code
    // is fetched.
    if (m_pBus->ReadByte(kRemoteAddress, kKeyWaiting, &waiting) != S_OK || waiting != 1) return FALSE;
    if (m_pBus->ReadByte(kRemoteAddress, kKeyCode, &key) != S_OK) return FALSE;
    *pKey = key;
    return TRUE;
}

BOOL CWendrelAudioVideoCaptureWrapper::Init() {
    ClearHardwareMembers();
    // Dropping the cached tuner lets FindTvTunerFilter search again when Init is repeated.
    if (m_pTvTuner) m_pTvTuner->Release();
    m_pTvTuner = NULL;
    // Vendor and model are fixed here and must be set before CreateTunerForModel below.
    m_nTunerVendor = 'E';
    m_nTunerModel = kTunerModel;
    if (!CFilterWrapper::Init()) return FALSE;
    FindCaptureAndPreviewPins();
    CNamedMutex mutex(KAV_REMOTE_MUTEX_NAME);
    // The mutex covers opening the bus and creating the tuner, keeping other holders of that name
    // out meanwhile. If it cannot be taken Init fails, and the card's constructor marks the
    // wrapper unbound.
    if (!mutex.Lock()) return FALSE;
    // The card stays whatever its device answers: without the device its
    // bus is unattached and the fixed tuner's calls fail.
    OpenHardwareAccess();
    CreateTunerForModel();
    m_nHardwareType = 0;
    mutex.Unlock();
    return TRUE;
}

HRESULT CWendrelAudioVideoCaptureWrapper::OpenHardwareAccess() {
    delete m_pBus;
    CDeviceIoBus* pBus = new (std::nothrow) CDeviceIoBus;
    m_pBus = pBus;
    if (!pBus) return E_OUTOFMEMORY;
    // The second argument carries the instance number itself in a pointer-sized value, not an
    // address.
    HRESULT hr = pBus->Attach(m_pFilter, reinterpret_cast<void*>(INT_PTR(g_nFilterInstance)));
    JoinGraphForSearch();
    // The search result does not affect the return value, which reports only whether the device
    // bus attached.
    FindTvTunerFilter();
    LeaveGraphAfterSearch();
    m_nHardwareType = 0;
    return hr;
}

BOOL CWendrelAudioVideoCaptureWrapper::ReadRemoteKey(BYTE* pKey) { return ReadControllerKey(m_pBus, pKey); }
