/*
 * Binds DirectShow filters to the control interfaces their callers need and turns HRESULTs into
 * BOOLs. The Init methods that store an interface drop the old pointer before asking for a new
 * one, so a repeated Init does not leak a reference. Commands on a stored interface test it for
 * null and return FALSE when it is absent. The AVI multiplexer and the dump filter store nothing:
 * they query, use and release the interface within one call. File names arrive in the system code
 * page and are converted to UTF-16 before they reach a filter.
 */
#include "SoftwareFilterWrappers.h"

#include <string.h>

#include <vector>

#include "ComHelpers.h"
#include "FilterGraphWrapper.h"

namespace {

// The filters' switches are LONGs with -1 for on. Any nonzero BOOL maps to that one value, so both
// 1 and 5 become -1.
LONG Switch(BOOL bOn) { return bOn ? -1 : 0; }

}  // namespace

BOOL SetSinkFileName(IFileSinkFilter* pSink, const char* pszPath) {
    if (!pSink) return FALSE;
    std::vector<WCHAR> name;
    if (pszPath) {
        // A length of -1 makes the count include the terminating null: "a.avi" gives 6. The buffer
        // therefore needs no extra element and the converted name is already terminated.
        int cch = MultiByteToWideChar(CP_ACP, 0, pszPath, -1, NULL, 0);
        if (cch <= 0) return FALSE;
        name.resize(cch);
        MultiByteToWideChar(CP_ACP, 0, pszPath, -1, name.data(), cch);
    }
    // The second argument is the media type; NULL leaves it unspecified. The vector must live
    // until this call returns, since the sink is handed its buffer.
    return SUCCEEDED(pSink->SetFileName(pszPath ? name.data() : NULL, NULL));
}

// ---------------------------------------------------------------- deinterlace

CDeinterlaceFilterWrapper::~CDeinterlaceFilterWrapper() { ReleaseInterface(m_pDeinterlace); }

// Runs from the constructor body, after the member initializer has set the pointer to null, so the
// first release finds nothing to free.
BOOL CDeinterlaceFilterWrapper::Init() {
    ReleaseInterface(m_pDeinterlace);
    if (!CFilterWrapper::Init()) return FALSE;
    if (!QueryFilter(m_pFilter, IID_IDeinterlaceControl, &m_pDeinterlace, TRUE)) {
        // Leaves the pointer null after a failed query, because the command methods take a
        // non-null pointer as proof that the interface is usable.
        ReleaseInterface(m_pDeinterlace);
        return FALSE;
    }
    return TRUE;
}

BOOL CDeinterlaceFilterWrapper::EnableDeinterlace(BOOL bOn) {
    // Only S_OK counts as success here; another success code such as S_FALSE is reported as FALSE.
    return m_pDeinterlace && m_pDeinterlace->SetMode(bOn ? DEINTERLACE_MODE_ON : DEINTERLACE_MODE_OFF) == S_OK;
}

BOOL CDeinterlaceFilterWrapper::EnableNoiseReduction(BOOL bOn) {
    return m_pDeinterlace && m_pDeinterlace->EnableNoiseReduction(Switch(bOn)) == S_OK;
}

// Levels outside 0 to 10 are refused before the filter is called: -1 and 11 return FALSE and
// change nothing.
BOOL CDeinterlaceFilterWrapper::SetNoiseReductionLevel(int nLevel) {
    if (!m_pDeinterlace || nLevel < 0 || nLevel > 10) return FALSE;
    if (m_pDeinterlace->SetNoiseReductionLevel(nLevel) != S_OK) return FALSE;
    // Reached only after the filter accepted level 0. The result of switching off is not reported,
    // and a later level above 0 does not switch noise reduction on again; that takes
    // EnableNoiseReduction(TRUE).
    if (nLevel == 0) m_pDeinterlace->EnableNoiseReduction(0);
    return TRUE;
}

BOOL CDeinterlaceFilterWrapper::SetOption8(BOOL bOn) {
    return m_pDeinterlace && m_pDeinterlace->SetOption8(Switch(bOn)) == S_OK;
}

BOOL CDeinterlaceFilterWrapper::SetOption13(BOOL bOn) {
    return m_pDeinterlace && m_pDeinterlace->SetOption13(Switch(bOn)) == S_OK;
}

// The path is required, unlike in SetSinkFileName. Kind and quality go to the filter unchecked, so
// their ranges are the caller's and the filter's concern.
BOOL CDeinterlaceFilterWrapper::SnapToFile(const char* pszPath, int nKind, int nQuality) {
    if (!pszPath || !m_pDeinterlace) return FALSE;
    int cch = MultiByteToWideChar(CP_ACP, 0, pszPath, -1, NULL, 0);
    if (cch <= 0) return FALSE;
    std::vector<WCHAR> path(cch);
    MultiByteToWideChar(CP_ACP, 0, pszPath, -1, path.data(), cch);
    return m_pDeinterlace->SavePicture(path.data(), nKind, nQuality) == S_OK;
}

// ---------------------------------------------------------------- snap picture, switch

CSnapPictureFilterWrapper::~CSnapPictureFilterWrapper() { ReleaseInterface(m_pSnap); }

BOOL CSnapPictureFilterWrapper::Init() {
    ReleaseInterface(m_pSnap);
    // The short circuit keeps the query from running on a filter the root Init did not accept.
    return CFilterWrapper::Init() && QueryFilter(m_pFilter, IID_ISnapPicture, &m_pSnap, FALSE);
}

CAvSwitchWrapper::~CAvSwitchWrapper() { ReleaseInterface(m_pSwitch); }

BOOL CAvSwitchWrapper::Init() {
    ReleaseInterface(m_pSwitch);
    if (!CFilterWrapper::Init()) return FALSE;
    if (!QueryFilter(m_pFilter, IID_IAvSwitchControl, &m_pSwitch, TRUE)) {
        // A failed Init must leave no pointer behind, or Select would go on using it.
        ReleaseInterface(m_pSwitch);
        return FALSE;
    }
    return TRUE;
}

BOOL CAvSwitchWrapper::Select(BOOL bOn) { return m_pSwitch && m_pSwitch->Select(Switch(bOn)) == S_OK; }

// ---------------------------------------------------------------- writers and grabber

CFileWriteFilterWrapper::~CFileWriteFilterWrapper() { ReleaseInterface(m_pFileSink); }

BOOL CFileWriteFilterWrapper::Init() {
    ReleaseInterface(m_pFileSink);
    return CFilterWrapper::Init() && QueryFilter(m_pFilter, IID_IFileSinkFilter, &m_pFileSink, FALSE);
}

BOOL CFileWriteFilterWrapper::SetFileName(const char* pszPath) { return SetSinkFileName(m_pFileSink, pszPath); }

// Asks for the sink interface on each call instead of keeping it, so this class needs neither its
// own Init nor a destructor. The reference is released whether or not the name was accepted.
BOOL CDumpWrapper::SetFileName(const char* pszPath) {
    IFileSinkFilter* pSink = NULL;
    if (!m_pFilter || !QueryFilter(m_pFilter, IID_IFileSinkFilter, &pSink, FALSE)) return FALSE;
    BOOL bOk = SetSinkFileName(pSink, pszPath);
    pSink->Release();
    return bOk;
}

CSampleGrabberWrapper::~CSampleGrabberWrapper() { ReleaseInterface(m_pGrabber); }

BOOL CSampleGrabberWrapper::Init() {
    ReleaseInterface(m_pGrabber);
    return CFilterWrapper::Init() && QueryFilter(m_pFilter, IID_ISampleGrabber, &m_pGrabber, FALSE);
}

// ---------------------------------------------------------------- AVI multiplexer

static BOOL HasConnectedInput(IBaseFilter* pFilter) {
    IEnumPins* pEnum = NULL;
    if (FAILED(pFilter->EnumPins(&pEnum)) || !pEnum) return FALSE;
    BOOL bConnected = FALSE;
    IPin* pPin = NULL;
    while (!bConnected && pEnum->Next(1, &pPin, NULL) == S_OK) {
        PIN_DIRECTION direction;
        IPin* pPeer = NULL;
        // ConnectedTo fails on an unconnected pin. On success it returns a counted reference to
        // the peer, which is released at once because only its existence matters.
        if (SUCCEEDED(pPin->QueryDirection(&direction)) && direction == PINDIR_INPUT &&
            SUCCEEDED(pPin->ConnectedTo(&pPeer)) && pPeer) {
            bConnected = TRUE;
            pPeer->Release();
        }
        pPin->Release();
    }
    pEnum->Release();
    return bConnected;
}

BOOL CMicrosoftMuxFilterWrapper::Init() {
    // Set before the root Init, so that the flag is already in place when that runs.
    m_bDynamicPins = TRUE;
    return CFilterWrapper::Init() && Configure(0);
}

// Can be called again after Init to choose another master stream. Only a missing interface or a
// refused compatibility index makes it fail; the results of the master stream, interleaving and
// mode calls are ignored.
BOOL CMicrosoftMuxFilterWrapper::Configure(int nMasterStream) {
    if (!m_pFilter) return FALSE;
    IConfigAviMux* pMux = NULL;
    if (m_pFilter->QueryInterface(IID_IConfigAviMux, (void**)&pMux) != S_OK || !pMux) {
        ReleaseInterface(pMux);
        return FALSE;
    }
    HRESULT hr = pMux->SetOutputCompatibilityIndex(TRUE);
    pMux->SetMasterStream(nMasterStream);
    pMux->Release();
    // A mux without the compatibility index (Wine's) writes plain AVI files,
    // and only when it interleaves fully.
    BOOL bNoIndex = hr == E_NOTIMPL;
    // E_NOTIMPL is the one tolerated failure: it selects full interleaving below, while S_OK
    // selects none.
    if (hr != S_OK && !bNoIndex) return FALSE;
    IConfigInterleaving* pInterleaving = NULL;
    if (m_pFilter->QueryInterface(IID_IConfigInterleaving, (void**)&pInterleaving) != S_OK || !pInterleaving) {
        ReleaseInterface(pInterleaving);
        return FALSE;
    }
    // REFERENCE_TIME counts units of 100 ns, so these are 0.1 ms of interleaving and 0.075 ms of
    // preroll.
    REFERENCE_TIME rtInterleave = 1000, rtPreroll = 750;
    pInterleaving->put_Interleaving(&rtInterleave, &rtPreroll);
    // A mode set while inputs are connected may make the mux reconnect them:
    // the mode goes only to a mux without connected inputs.
    if (!HasConnectedInput(m_pFilter)) pInterleaving->put_Mode(bNoIndex ? INTERLEAVE_FULL : INTERLEAVE_NONE);
    pInterleaving->Release();
    return TRUE;
}

// ---------------------------------------------------------------- ACM wrapper

CAcmWrapperWrapper::~CAcmWrapperWrapper() { ReleaseInterface(m_pStreamConfig); }

BOOL CAcmWrapperWrapper::Init() {
    ReleaseInterface(m_pStreamConfig);
    // Does not run the root Init. It needs a bound filter and an owner graph that already has its
    // capture graph builder, since the search goes through that builder.
    if (!m_pFilter || !m_pOwnerGraph || !m_pOwnerGraph->GetBuilder()) return FALSE;
    HRESULT hr = m_pOwnerGraph->GetBuilder()->FindInterface(&LOOK_DOWNSTREAM_ONLY, &MEDIATYPE_Audio, m_pFilter,
                                                            IID_IAMStreamConfig, (void**)&m_pStreamConfig);
    // An ACM wrapper whose output offers no stream configuration (Wine's)
    // still converts the sound: it is kept, without the interface.
    if (hr != S_OK) ReleaseInterface(m_pStreamConfig);
    return TRUE;
}
