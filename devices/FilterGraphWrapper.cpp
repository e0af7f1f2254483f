/*
 * Owns a DirectShow graph, its capture builder and a linked list of filter wrappers, and runs,
 * connects and takes apart what is in it. The constructor makes the graph; filters are then
 * created through the registry, added to the graph and linked into the list, and their pins are
 * connected in pairs that remember each other. Changing connections needs a stopped graph, so
 * teardown stops first, then disconnects, removes and deletes. m_nState holds the last state that
 * was set with success, and Run, Pause and Stop rely on it instead of asking the graph.
 */
#include "FilterGraphWrapper.h"

#include <stdarg.h>
#include <stdio.h>

#include <new>
#include <vector>

#include "DeviceText.h"
#include "FilterRegistry.h"

// One buffer shared by every graph object: a new message replaces the last one, and a later
// success does not clear it.
char g_szGraphError[KAV_GRAPH_ERROR_SIZE];

// Text longer than the buffer is cut and still ends with a null character.
void FormatGraphError(const char* pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    vsnprintf(g_szGraphError, sizeof(g_szGraphError), pszFormat, args);
    va_end(args);
}

namespace {

// Takes the pointer by reference and nulls it, so releasing the same field twice does nothing the
// second time.
template <class T>
void SafeRelease(T*& p) {
    if (p) {
        p->Release();
        p = NULL;
    }
}

}  // namespace

CFilterGraphWrapper::CFilterGraphWrapper() : m_pFilters(NULL), m_nState(GRAPH_STOPPED), m_bComInitialised(FALSE) {
    // The pointers must be null before MakeGraph runs, because its failure path releases whatever
    // is not null. A failure is not reported here: the object lives on with null interfaces, which
    // the methods test for.
    ClearInterfaces();
    MakeGraph();
}

CFilterGraphWrapper::~CFilterGraphWrapper() { ReleaseGraph(); }

void CFilterGraphWrapper::ClearInterfaces() {
    m_pBuilder = NULL;
    m_pGraph = NULL;
    m_pEvent = NULL;
    m_pControl = NULL;
    m_pVideoWindow = NULL;
    m_pSeeking = NULL;
    m_pBasicVideo = NULL;
    m_pGraphStreams = NULL;
}

BOOL CFilterGraphWrapper::MakeGraph() {
    // S_FALSE, for a thread already initialised this way, passes as success and still needs its
    // own CoUninitialize. A thread in the multithreaded apartment fails here, before any error
    // text is written.
    if (FAILED(CoInitializeEx(NULL, COINIT_APARTMENTTHREADED))) return FALSE;
    m_bComInitialised = TRUE;
    m_pFilters = NULL;
    m_nState = GRAPH_STOPPED;

    const DWORD ctx = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
    const char* pszFailure = NULL;
    // The first failure ends the chain, so the pointers after it stay null and ReleaseGraph can
    // undo any partial state. The builder is given the graph before use, as it would otherwise
    // make one of its own.
    if (FAILED(CoCreateInstance(CLSID_CaptureGraphBuilder2, NULL, ctx, IID_ICaptureGraphBuilder2, (void**)&m_pBuilder)))
        pszFailure = "MakeBuilder() fail : Cannot instantiate graph builder";
    else if (FAILED(CoCreateInstance(CLSID_FilterGraph, NULL, ctx, IID_IGraphBuilder, (void**)&m_pGraph)))
        pszFailure = "MakeGraph() fail : Cannot instantiate filtergraph";
    else if (FAILED(m_pBuilder->SetFiltergraph(m_pGraph)))
        pszFailure = "Cannot give graph to builder";
    else if (FAILED(m_pGraph->QueryInterface(IID_IMediaEventEx, (void**)&m_pEvent)))
        pszFailure = "Cannot get IID_IMediaEventEx interface";
    else if (FAILED(m_pGraph->QueryInterface(IID_IMediaControl, (void**)&m_pControl)))
        pszFailure = "Cannot get IID_IMediaControl interface";
    else if (FAILED(m_pGraph->QueryInterface(IID_IVideoWindow, (void**)&m_pVideoWindow)))
        pszFailure = "Cannot get IVideoWindow interface";
    else if (FAILED(m_pGraph->QueryInterface(IID_IMediaSeeking, (void**)&m_pSeeking)))
        pszFailure = "Cannot get IID_IMediaSeeking interface";
    else if (FAILED(m_pControl->QueryInterface(IID_IBasicVideo, (void**)&m_pBasicVideo)))
        pszFailure = "Cannot get IID_IBasicVideo interface";
    else if (FAILED(m_pGraph->QueryInterface(IID_IAMGraphStreams, (void**)&m_pGraphStreams)))
        pszFailure = "Cannot get IID_IAMGraphStreams interface";
    if (!pszFailure) return TRUE;
    FormatGraphError("%s", pszFailure);
    ReleaseGraph();
    return FALSE;
}

void CFilterGraphWrapper::ReleaseGraph() {
    if (!m_bComInitialised) return;
    // Clearing the flag first makes a second call return at once, for instance from the destructor
    // after MakeGraph failed, so CoUninitialize runs once for each successful CoInitializeEx.
    m_bComInitialised = FALSE;
    Stop();
    if (m_pVideoWindow) {
        // The window is hidden and parted from its owner while the graph still exists; otherwise
        // it could flash up as a separate window or go on sending messages to the owner.
        m_pVideoWindow->put_Visible(OAFALSE);
        m_pVideoWindow->put_Owner((OAHWND)NULL);
    }
    // This needs m_pGraph, since each wrapper is disconnected and removed through it, so it comes
    // before the releases. CoUninitialize must follow the last Release.
    RemoveAllFilterWrappers();
    SafeRelease(m_pBasicVideo);
    SafeRelease(m_pSeeking);
    SafeRelease(m_pVideoWindow);
    SafeRelease(m_pControl);
    SafeRelease(m_pEvent);
    SafeRelease(m_pGraph);
    SafeRelease(m_pBuilder);
    SafeRelease(m_pGraphStreams);
    CoUninitialize();
}

// ---------------------------------------------------------------- filters

CFilterWrapper* CFilterGraphWrapper::AddFilterByClsid(const GUID* pClsid, const char* pszGraphName) {
    if (!pszGraphName) return NULL;
    // A registered class identifier gets the wrapper its factory makes; any other gets a plain
    // CFilterWrapper.
    FilterDescriptor* pRecord = FindFilterDescriptorByClsid(pClsid);
    CFilterWrapper* pWrapper = pRecord ? pRecord->factory(this, 0) : new (std::nothrow) CFilterWrapper(this, pClsid);
    return AddCreatedWrapper(pWrapper, pszGraphName);
}

CFilterWrapper* CFilterGraphWrapper::AddFilterByName(const GUID* pCategory, const char* pszFriendlyName,
                                                     const char* pszGraphName, int nFactoryArg, int nInstance) {
    if (!pszGraphName) return NULL;
    // The instance number travels in a global because neither the factory nor the constructor
    // takes it as an argument, so it must be set before the wrapper is made. It keeps its value
    // afterwards.
    g_nFilterInstance = nInstance;
    FilterDescriptor* pRecord = FindFilterDescriptorByName(pCategory, pszFriendlyName);
    CFilterWrapper* pWrapper = pRecord ? pRecord->factory(this, nFactoryArg)
                                       : new (std::nothrow) CFilterWrapper(this, pCategory, pszFriendlyName, FALSE);
    return AddCreatedWrapper(pWrapper, pszGraphName);
}

// Takes over the wrapper: on failure it is deleted, on success the graph's list owns it and the
// caller only borrows the pointer. The name is set before AddFilter, which reads it. New wrappers
// go to the head, so the list runs from newest to oldest.
CFilterWrapper* CFilterGraphWrapper::AddCreatedWrapper(CFilterWrapper* pWrapper, const char* pszGraphName) {
    if (!pWrapper) return NULL;
    if (!pWrapper->m_bBound) {
        delete pWrapper;
        return NULL;
    }
    pWrapper->SetName(pszGraphName);
    if (!AddFilter(pWrapper)) {
        delete pWrapper;
        return NULL;
    }
    pWrapper->m_pNextInGraph = m_pFilters;
    m_pFilters = pWrapper;
    return pWrapper;
}

BOOL CFilterGraphWrapper::AddFilter(CFilterWrapper* pWrapper) {
    if (!pWrapper || !m_pGraph || !pWrapper->m_pFilter) return FALSE;
    WCHAR wszName[KAV_GRAPH_NAME_SIZE];
    WideFromAnsi(wszName, KAV_GRAPH_NAME_SIZE, pWrapper->GetName());
    HRESULT hr = m_pGraph->AddFilter(pWrapper->m_pFilter, wszName);
    // VFW_S_DUPLICATE_NAME means the filter did join the graph, under a name the graph altered to
    // make it unique.
    return hr == S_OK || hr == VFW_S_DUPLICATE_NAME;
}

BOOL CFilterGraphWrapper::RemoveFilter(CFilterWrapper* pWrapper) {
    if (!pWrapper || !m_pGraph || !pWrapper->IsInGraph()) return FALSE;
    // Only the graph lets go of the filter; the wrapper stays alive and in the list.
    return m_pGraph->RemoveFilter(pWrapper->m_pFilter) == S_OK;
}

void CFilterGraphWrapper::RemoveFilterWrapper(CFilterWrapper* pWrapper) {
    if (!pWrapper) return;
    // Walking the links rather than the nodes lets the head be unlinked like any other entry. A
    // wrapper that is not in this list is neither touched nor deleted.
    for (CFilterWrapper** pp = &m_pFilters; *pp; pp = &(*pp)->m_pNextInGraph) {
        if (*pp == pWrapper) {
            *pp = pWrapper->m_pNextInGraph;
            pWrapper->m_pNextInGraph = NULL;
            DisconnectFilter(pWrapper);
            RemoveFilter(pWrapper);
            delete pWrapper;
            return;
        }
    }
}

void CFilterGraphWrapper::RemoveAllFilterWrappers() {
    Stop();
    // RemoveFilterWrapper clears the link of each wrapper and deletes it, so the list is copied
    // before the first one goes.
    std::vector<CFilterWrapper*> wrappers;
    for (CFilterWrapper* p = m_pFilters; p; p = p->m_pNextInGraph) wrappers.push_back(p);
    for (size_t i = 0; i < wrappers.size(); i++) RemoveFilterWrapper(wrappers[i]);
    m_pFilters = NULL;
}

void CFilterGraphWrapper::RemoveAllFilters() {
    Stop();
    DisconnectAll();
    // Unlike RemoveAllFilterWrappers, this keeps the wrappers, so AddFilter can put them back
    // later.
    for (CFilterWrapper* p = m_pFilters; p; p = p->m_pNextInGraph) RemoveFilter(p);
}

// ---------------------------------------------------------------- connections

BOOL CFilterGraphWrapper::ConnectPins(CPinWrapper* pOut, CPinWrapper* pIn) {
    if (!pOut || !pIn || pOut->m_pPeer || pIn->m_pPeer || !m_pGraph) return FALSE;
    // Connect may insert further filters between the two pins to match their formats. The peers
    // therefore name the two ends that were asked for, not always pins that touch.
    if (FAILED(m_pGraph->Connect(pOut->m_pPin, pIn->m_pPin))) return FALSE;
    pOut->m_pPeer = pIn;
    pIn->m_pPeer = pOut;
    // Both owners are read before the first refresh, since RefreshPins may rebuild a pin list and
    // the pin wrappers may then be gone.
    CFilterWrapper* pOutOwner = pOut->m_pOwner;
    CFilterWrapper* pInOwner = pIn->m_pOwner;
    if (pOutOwner) pOutOwner->RefreshPins();
    if (pInOwner) pInOwner->RefreshPins();
    return TRUE;
}

void CFilterGraphWrapper::DisconnectPin(CPinWrapper* pPin) {
    if (!pPin || !pPin->m_pPin) return;
    CPinWrapper* pPeer = pPin->m_pPeer;
    if (pPeer) {
        // The graph's Disconnect breaks only the end it is given, so both pins are passed. This
        // also frees both ends when other filters sit between them.
        DisconnectPinWithRetry(pPin->m_pPin);
        if (pPeer->m_pPin) DisconnectPinWithRetry(pPeer->m_pPin);
        pPin->m_pPeer = NULL;
        pPeer->m_pPeer = NULL;
        // Owners are read before any refresh, as in ConnectPins; a filter connected to itself is
        // refreshed only once.
        CFilterWrapper* pOwner = pPin->m_pOwner;
        CFilterWrapper* pPeerOwner = pPeer->m_pOwner;
        if (pOwner) pOwner->RefreshPins();
        if (pPeerOwner && pPeerOwner != pOwner) pPeerOwner->RefreshPins();
        return;
    }
    // No peer is recorded when the connection was not made by ConnectPins, so the pin itself is
    // asked. ConnectedTo hands out a reference, released after both ends are parted.
    IPin* pConnected = NULL;
    if (SUCCEEDED(pPin->m_pPin->ConnectedTo(&pConnected)) && pConnected) {
        pPin->m_pPin->Disconnect();
        pConnected->Disconnect();
        pConnected->Release();
    }
}

void CFilterGraphWrapper::DisconnectFilter(CFilterWrapper* pWrapper) {
    if (!pWrapper) return;
    // Disconnecting may rebuild the list of a filter with dynamic pins: walk
    // a copy of it.
    std::vector<IPin*> pins;
    for (CPinWrapper* p = pWrapper->GetPinList(); p; p = p->m_pNext) pins.push_back(p->m_pPin);
    // Each pin is looked up afresh, because its wrapper may have been replaced by the refresh
    // after an earlier disconnection; DisconnectPin ignores a null result.
    for (size_t i = 0; i < pins.size(); i++) DisconnectPin(pWrapper->FindPinByIPin(pins[i]));
}

void CFilterGraphWrapper::DisconnectAll() {
    Stop();
    for (CFilterWrapper* p = m_pFilters; p; p = p->m_pNextInGraph) DisconnectFilter(p);
}

void CFilterGraphWrapper::DisconnectPinWithRetry(IPin* pPin) {
    if (!pPin || !m_pGraph) return;
    // Gives up silently after 200 tries with 200 ms between them, so a pin that stays refused
    // blocks the caller for at least 40 seconds.
    for (int nTry = 0; nTry < 200; nTry++) {
        // S_FALSE: the pin was not connected, which is what was wanted.
        HRESULT hr = m_pGraph->Disconnect(pPin);
        if (SUCCEEDED(hr)) return;
        // SetState reaches the graph even when m_nState already says stopped, where Stop would
        // return at once. The Stop that follows acts only if this call failed while another state
        // was recorded.
        SetState(GRAPH_STOPPED);
        Stop();
        // A graph whose start failed halfway keeps the filters that had
        // paused while it counts itself stopped (Wine's does), so its own
        // Stop does nothing and this would wait for ever: those filters are
        // stopped by hand.
        OAFilterState fs = State_Running;
        if (hr == VFW_E_NOT_STOPPED && m_pControl && m_pControl->GetState(0, &fs) != E_FAIL && fs == State_Stopped)
            StopEveryFilter();
        Sleep(200);
    }
}

namespace {

BOOL FilterStopped(IBaseFilter* pFilter) {
    FILTER_STATE state = State_Stopped;
    // With a timeout of 0 a filter still changing state answers VFW_S_STATE_INTERMEDIATE; asking
    // for exactly S_OK counts it as not stopped.
    return pFilter->GetState(0, &state) == S_OK && state == State_Stopped;
}

// Whether every filter feeding this one is stopped.
BOOL UpstreamStopped(IBaseFilter* pFilter) {
    // Looks only at the direct neighbours on the input pins and ends at the first one still
    // active. A filter without connected inputs, such as a source, gives TRUE and may stop right
    // away.
    IEnumPins* pPins = NULL;
    if (FAILED(pFilter->EnumPins(&pPins)) || !pPins) return TRUE;
    BOOL bStopped = TRUE;
    IPin* pPin = NULL;
    while (bStopped && pPins->Next(1, &pPin, NULL) == S_OK) {
        PIN_DIRECTION dir = PINDIR_OUTPUT;
        IPin* pPeer = NULL;
        if (SUCCEEDED(pPin->QueryDirection(&dir)) && dir == PINDIR_INPUT && SUCCEEDED(pPin->ConnectedTo(&pPeer)) &&
            pPeer) {
            PIN_INFO info = {};
            // QueryPinInfo adds a reference to the filter it names, which must be released here.
            if (SUCCEEDED(pPeer->QueryPinInfo(&info)) && info.pFilter) {
                bStopped = FilterStopped(info.pFilter);
                info.pFilter->Release();
            }
            pPeer->Release();
        }
        pPin->Release();
    }
    pPins->Release();
    return bStopped;
}

}  // namespace

// Stops each filter itself (see DisconnectPinWithRetry), sources first: a filter that gets
// a sample while it stops may not survive it (Wine's AVI Mux).
void CFilterGraphWrapper::StopEveryFilter() {
    // The enumerator's references are kept in the vector until the end, so the filters stay valid
    // through all passes.
    std::vector<IBaseFilter*> filters;
    IEnumFilters* pEnum = NULL;
    if (!m_pGraph || FAILED(m_pGraph->EnumFilters(&pEnum)) || !pEnum) return;
    IBaseFilter* pFilter = NULL;
    while (pEnum->Next(1, &pFilter, NULL) == S_OK) filters.push_back(pFilter);
    pEnum->Release();
    // Each pass stops the filters whose feeders have stopped. For A feeding B feeding C, listed as
    // C, B, A, pass 0 stops A, pass 1 stops B and pass 2 stops C. As many passes as filters are
    // enough for any chain; one more takes what a loop held back.
    for (size_t nPass = 0; nPass <= filters.size(); nPass++) {
        BOOL bLast = nPass == filters.size();  // a loop of filters: the rest in any order
        for (IBaseFilter* p : filters)
            if (!FilterStopped(p) && (bLast || UpstreamStopped(p))) p->Stop();
    }
    for (IBaseFilter* p : filters) p->Release();
}

namespace {

// Whether no output pin of the filter is connected (a renderer, a writer).
BOOL FeedsNothing(IBaseFilter* pFilter) {
    // One connected output is enough for FALSE. A filter with no connections at all counts as
    // feeding nothing, as does one whose pins cannot be listed.
    IEnumPins* pPins = NULL;
    if (FAILED(pFilter->EnumPins(&pPins)) || !pPins) return TRUE;
    BOOL bNothing = TRUE;
    IPin* pPin = NULL;
    while (bNothing && pPins->Next(1, &pPin, NULL) == S_OK) {
        PIN_DIRECTION dir = PINDIR_INPUT;
        IPin* pPeer = NULL;
        if (SUCCEEDED(pPin->QueryDirection(&dir)) && dir == PINDIR_OUTPUT && SUCCEEDED(pPin->ConnectedTo(&pPeer)) &&
            pPeer) {
            bNothing = FALSE;
            pPeer->Release();
        }
        pPin->Release();
    }
    pPins->Release();
    return bNothing;
}

}  // namespace

// Wine's graph stops a running graph by pausing every filter again (a
// source stopped by hand starts delivering anew) and then stopping them
// downstream first, so a multiplexer stops while frames still arrive. Here
// the graph is paused first (which also ends a run it finishes on a thread
// of its own), the filters that feed nothing are stopped (a paused renderer
// holds the thread of the source that feeds it), then the sources and the
// rest downstream, and only then the graph itself.
void CFilterGraphWrapper::StopAfterPartialRun() {
    if (!m_pControl || !m_pGraph) return;
    m_pControl->Pause();
    IEnumFilters* pEnum = NULL;
    if (SUCCEEDED(m_pGraph->EnumFilters(&pEnum)) && pEnum) {
        IBaseFilter* pFilter = NULL;
        while (pEnum->Next(1, &pFilter, NULL) == S_OK) {
            if (FeedsNothing(pFilter)) pFilter->Stop();
            pFilter->Release();
        }
        pEnum->Release();
    }
    StopEveryFilter();
    // The filters have been told to stop by now, so this brings the graph's own state into line.
    // m_nState is written directly, and a later Stop returns at once.
    m_pControl->Stop();
    m_nState = GRAPH_STOPPED;
}

// ---------------------------------------------------------------- devices

BOOL CFilterGraphWrapper::EnumDeviceNames(int nKind, DeviceNameEntry* pNames, int* pnCount) {
    if (pnCount) *pnCount = 0;
    if (!pNames || !pnCount) return FALSE;
    const GUID* pCategory = NULL;
    switch (nKind) {
    case DEVICE_KIND_AUDIO_INPUT: pCategory = &CLSID_AudioInputDeviceCategory; break;
    case DEVICE_KIND_VIDEO_INPUT: pCategory = &CLSID_VideoInputDeviceCategory; break;
    case DEVICE_KIND_AUDIO_COMPRESSOR: pCategory = &CLSID_AudioCompressorCategory; break;
    case DEVICE_KIND_VIDEO_COMPRESSOR: pCategory = &CLSID_VideoCompressorCategory; break;
    default: return FALSE;
    }
    ICreateDevEnum* pDevEnum = NULL;
    if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, NULL, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                (void**)&pDevEnum)))
        return FALSE;
    IEnumMoniker* pEnum = NULL;
    HRESULT hr = pDevEnum->CreateClassEnumerator(*pCategory, &pEnum, 0);
    pDevEnum->Release();
    // An empty category answers S_FALSE without an enumerator, so having no devices returns FALSE
    // just as a failure does, with the count at 0.
    if (hr != S_OK || !pEnum) {
        if (pEnum) pEnum->Release();
        return FALSE;
    }
    IMoniker* pMoniker = NULL;
    // The room is checked before Next, so no moniker is fetched that would not be released. A
    // device whose name cannot be read does not raise the count, and the next one reuses its slot.
    while (*pnCount < KAV_MAX_DEVICE_NAMES && pEnum->Next(1, &pMoniker, NULL) == S_OK) {
        if (ReadDeviceFriendlyName(pMoniker, pNames[*pnCount], KAV_DEVICE_NAME_SIZE)) (*pnCount)++;
        pMoniker->Release();
    }
    pEnum->Release();
    return TRUE;
}

// ---------------------------------------------------------------- running

HRESULT CFilterGraphWrapper::SetState(int nState) {
    if (!m_pGraphStreams || !m_pControl) return E_POINTER;
    HRESULT hr;
    switch (nState) {
    case GRAPH_STOPPED: hr = m_pControl->Stop(); break;
    case GRAPH_RUNNING: hr = m_pControl->Run(); break;
    case GRAPH_PAUSED: hr = m_pControl->Pause(); break;
    default: return E_FAIL;
    }
    // Any success code records the state, including S_FALSE, with which Run and Pause report a
    // change still under way. After a failure the old state stays.
    if (SUCCEEDED(hr)) m_nState = nState;
    return hr;
}

// Does not touch the graph when the recorded state is already the wanted one; Pause and Stop work
// the same way.
BOOL CFilterGraphWrapper::Run() { return m_nState == GRAPH_RUNNING || SUCCEEDED(SetState(GRAPH_RUNNING)); }

BOOL CFilterGraphWrapper::Pause() { return m_nState == GRAPH_PAUSED || SUCCEEDED(SetState(GRAPH_PAUSED)); }

BOOL CFilterGraphWrapper::Stop() { return m_nState == GRAPH_STOPPED || SUCCEEDED(SetState(GRAPH_STOPPED)); }

HRESULT CFilterGraphWrapper::SyncUsingStreamOffset(BOOL bUseStreamOffset) {
    if (!m_pGraphStreams) return E_POINTER;
    return m_pGraphStreams->SyncUsingStreamOffset(bUseStreamOffset);
}

// ---------------------------------------------------------------- video window and events

void CFilterGraphWrapper::ShowVideoWindow(BOOL bShow) {
    // Automation booleans are needed here: OATRUE is -1, not 1.
    if (m_pVideoWindow) m_pVideoWindow->put_Visible(bShow ? OATRUE : OAFALSE);
}

void CFilterGraphWrapper::SetVideoOwner(HWND hwnd) {
    if (m_pVideoWindow) m_pVideoWindow->put_Owner((OAHWND)hwnd);
}

void CFilterGraphWrapper::SetMessageDrain(HWND hwnd) {
    // The drain window receives the mouse and keyboard messages of the video window.
    if (m_pVideoWindow) m_pVideoWindow->put_MessageDrain((OAHWND)hwnd);
}

void CFilterGraphWrapper::SetWindowStyle(long lStyle) {
    if (m_pVideoWindow) m_pVideoWindow->put_WindowStyle(lStyle);
}

void CFilterGraphWrapper::SetWindowPosition(long left, long top, long right, long bottom) {
    // Takes the edges of a rectangle, while IVideoWindow wants a size: left 10 and right 330 give
    // a width of 320.
    if (m_pVideoWindow) m_pVideoWindow->SetWindowPosition(left, top, right - left, bottom - top);
}

void CFilterGraphWrapper::SetNotifyWindow(HWND hwnd, UINT uMessage, LONG_PTR lInstance) {
    // Graph events are announced by posting uMessage to the window with lInstance as its lParam; a
    // null window ends the announcements.
    if (m_pEvent) m_pEvent->SetNotifyWindow((OAHWND)hwnd, uMessage, lInstance);
}
