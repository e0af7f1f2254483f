/*
 * Carries a filter through its stopped, paused and running states and passes each change on to its
 * connected pins, which the derived class supplies through GetPinCount and GetPin. Stop, Pause and
 * Run hold the object lock for the whole walk over the pins, so a connection made under the same
 * lock cannot slip in halfway. JoinFilterGraph and SetSyncSource supply the event sink and the
 * clock, without which NotifyEvent and StreamTime return errors. CEnumPins walks the same pins by
 * number and compares pin versions to notice that the set has changed.
 */
#include "BaseFilter.h"

#include <new>

#include "BasePin.h"

// The lock is borrowed, not owned: it must outlive the filter and is never freed here.
CBaseFilter::CBaseFilter(LPCTSTR pName, LPUNKNOWN pUnk, CCritSec* pLock, REFCLSID clsid, HRESULT* phr)
    : CUnknown(pName, pUnk, phr),
      m_State(State_Stopped),
      m_pClock(NULL),
      m_clsid(clsid),
      m_pLock(pLock),
      m_pName(NULL),
      m_pGraph(NULL),
      m_pSink(NULL),
      m_PinVersion(1) {}

CBaseFilter::~CBaseFilter() {
    delete[] m_pName;
    // The clock is the one interface held with a reference; graph and sink are not, so they must
    // not be released here.
    if (m_pClock) {
        m_pClock->Release();
        m_pClock = NULL;
    }
}

STDMETHODIMP CBaseFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (!ppv)
        return E_POINTER;
    // IPersist, IMediaFilter and IBaseFilter form a single chain of inheritance, so one pointer
    // answers for all three.
    if (riid == IID_IBaseFilter || riid == IID_IMediaFilter || riid == IID_IPersist)
        return GetInterface(static_cast<IBaseFilter*>(this), ppv);
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CBaseFilter::GetClassID(CLSID* pClsID) {
    if (!pClsID)
        return E_POINTER;
    *pClsID = m_clsid;
    return S_OK;
}

// Answers at once and ignores the timeout; a filter whose state changes finish later has to
// override this.
STDMETHODIMP CBaseFilter::GetState(DWORD dwMSecs, FILTER_STATE* State) {
    if (!State)
        return E_POINTER;
    *State = m_State;
    return S_OK;
}

STDMETHODIMP CBaseFilter::SetSyncSource(IReferenceClock* pClock) {
    CAutoLock lock(m_pLock);
    // The new clock is referenced before the old one is released, so setting the same clock again
    // cannot destroy it in between.
    if (pClock)
        pClock->AddRef();
    if (m_pClock)
        m_pClock->Release();
    m_pClock = pClock;
    return S_OK;
}

STDMETHODIMP CBaseFilter::GetSyncSource(IReferenceClock** pClock) {
    if (!pClock)
        return E_POINTER;
    CAutoLock lock(m_pLock);
    *pClock = m_pClock;
    if (m_pClock)
        m_pClock->AddRef();
    return S_OK;
}

// A failing pin does not end the walk: the others are still made inactive, the first error is
// returned, and the filter counts as stopped either way.
STDMETHODIMP CBaseFilter::Stop() {
    CAutoLock lock(m_pLock);
    HRESULT hr = S_OK;
    if (m_State != State_Stopped) {
        int cPins = GetPinCount();
        for (int i = 0; i < cPins; i++) {
            CBasePin* pPin = GetPin(i);
            if (pPin && pPin->IsConnected()) {
                HRESULT hrPin = pPin->Inactive();
                if (FAILED(hrPin) && SUCCEEDED(hr))
                    hr = hrPin;
            }
        }
    }
    m_State = State_Stopped;
    return hr;
}

STDMETHODIMP CBaseFilter::Pause() {
    CAutoLock lock(m_pLock);
    // Pins are activated only when coming from the stopped state; going from running to paused
    // changes just m_State. If a pin fails, m_State stays stopped.
    if (m_State == State_Stopped) {
        int cPins = GetPinCount();
        for (int i = 0; i < cPins; i++) {
            CBasePin* pPin = GetPin(i);
            if (pPin && pPin->IsConnected()) {
                HRESULT hr = pPin->Active();
                if (FAILED(hr))
                    return hr;
            }
        }
    }
    m_State = State_Paused;
    return S_OK;
}

STDMETHODIMP CBaseFilter::Run(REFERENCE_TIME tStart) {
    CAutoLock lock(m_pLock);
    m_tStart = tStart;
    // A stopped filter passes through Pause first, so pins see Active before Run. Pause takes
    // m_pLock again on the same thread, so the lock must be re-entrant.
    if (m_State == State_Stopped) {
        HRESULT hr = Pause();
        if (FAILED(hr))
            return hr;
    }
    // When already running, only the start time changes and the pins are not told.
    if (m_State != State_Running) {
        int cPins = GetPinCount();
        for (int i = 0; i < cPins; i++) {
            CBasePin* pPin = GetPin(i);
            if (pPin && pPin->IsConnected()) {
                HRESULT hr = pPin->Run(tStart);
                if (FAILED(hr))
                    return hr;
            }
        }
    }
    m_State = State_Running;
    return S_OK;
}

STDMETHODIMP CBaseFilter::EnumPins(IEnumPins** ppEnum) {
    if (!ppEnum)
        return E_POINTER;
    CEnumPins* pEnum = new (std::nothrow) CEnumPins(this, NULL);
    *ppEnum = pEnum;
    return pEnum ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CBaseFilter::FindPin(LPCWSTR Id, IPin** ppPin) {
    if (!ppPin || !Id)
        return E_POINTER;
    CAutoLock lock(m_pLock);
    int cPins = GetPinCount();
    for (int i = 0; i < cPins; i++) {
        CBasePin* pPin = GetPin(i);
        // The id is the pin's name, compared exactly, which matches what CBasePin::QueryId hands
        // out.
        if (pPin && lstrcmpW(pPin->Name(), Id) == 0) {
            *ppPin = pPin;
            pPin->AddRef();
            return S_OK;
        }
    }
    *ppPin = NULL;
    return VFW_E_NOT_FOUND;
}

STDMETHODIMP CBaseFilter::QueryFilterInfo(FILTER_INFO* pInfo) {
    if (!pInfo)
        return E_POINTER;
    if (m_pName)
        lstrcpynW(pInfo->achName, m_pName, MAX_FILTER_NAME);
    else
        pInfo->achName[0] = L'\0';
    // The caller receives a reference to the graph, if there is one, and must release it.
    pInfo->pGraph = m_pGraph;
    if (m_pGraph)
        m_pGraph->AddRef();
    return S_OK;
}

// A null graph means the filter is leaving, which clears both pointers. If the name cannot be
// allocated the filter stays nameless, but the join still succeeds.
STDMETHODIMP CBaseFilter::JoinFilterGraph(IFilterGraph* pGraph, LPCWSTR pName) {
    CAutoLock lock(m_pLock);
    m_pGraph = pGraph;
    m_pSink = NULL;
    if (pGraph) {
        // Held without a reference: the graph outlives its membership.
        IMediaEventSink* pSink = NULL;
        if (SUCCEEDED(pGraph->QueryInterface(IID_IMediaEventSink, (void**)&pSink))) {
            m_pSink = pSink;
            pSink->Release();
        }
    }
    delete[] m_pName;
    m_pName = NULL;
    if (pName) {
        size_t cch = (size_t)lstrlenW(pName) + 1;
        m_pName = new (std::nothrow) WCHAR[cch];
        if (m_pName)
            CopyMemory(m_pName, pName, cch * sizeof(WCHAR));
    }
    return S_OK;
}

STDMETHODIMP CBaseFilter::QueryVendorInfo(LPWSTR* pVendorInfo) { return E_NOTIMPL; }

HRESULT CBaseFilter::StreamTime(CRefTime& rtStream) {
    if (!m_pClock)
        return VFW_E_NO_CLOCK;
    REFERENCE_TIME rtNow = 0;
    HRESULT hr = m_pClock->GetTime(&rtNow);
    if (FAILED(hr))
        return hr;
    // In units of 100 ns: a clock at 50,000,000 and a start at 30,000,000 give 20,000,000, two
    // seconds into the stream.
    rtStream = rtNow - m_tStart.m_time;
    return S_OK;
}

HRESULT CBaseFilter::NotifyEvent(long EventCode, LONG_PTR EventParam1, LONG_PTR EventParam2) {
    IMediaEventSink* pSink = m_pSink;
    if (!pSink)
        return E_NOTIMPL;
    // Whatever the caller passed as second parameter is replaced; the cast picks the IBaseFilter
    // part of this object.
    if (EventCode == EC_COMPLETE)
        EventParam2 = (LONG_PTR)static_cast<IBaseFilter*>(this);
    return pSink->Notify(EventCode, EventParam1, EventParam2);
}

HRESULT CBaseFilter::ReconnectPin(IPin* pPin, const AM_MEDIA_TYPE* pmt) {
    if (!m_pGraph)
        return E_NOINTERFACE;
    IFilterGraph2* pGraph2 = NULL;
    if (SUCCEEDED(m_pGraph->QueryInterface(IID_IFilterGraph2, (void**)&pGraph2))) {
        HRESULT hr = pGraph2->ReconnectEx(pPin, pmt);
        pGraph2->Release();
        return hr;
    }
    // Without IFilterGraph2 the wanted media type cannot be passed on, so pmt is ignored here.
    return m_pGraph->Reconnect(pPin);
}

// ---- CEnumPins ----

CEnumPins::CEnumPins(CBaseFilter* pFilter, const CEnumPins* pEnumPins)
    : m_pFilter(pFilter), m_Position(0), m_cRef(1) {
    // A clone takes over position and version together; a fresh enumerator starts at pin 0 with
    // the filter's current version.
    if (pEnumPins) {
        m_Position = pEnumPins->m_Position;
        m_Version = pEnumPins->m_Version;
    } else {
        m_Version = pFilter->GetPinVersion();
    }
    m_pFilter->AddRef();
}

CEnumPins::~CEnumPins() { m_pFilter->Release(); }

STDMETHODIMP CEnumPins::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IEnumPins || riid == IID_IUnknown) {
        *ppv = static_cast<IEnumPins*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = NULL;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CEnumPins::AddRef() { return (ULONG)InterlockedIncrement(&m_cRef); }

STDMETHODIMP_(ULONG) CEnumPins::Release() {
    // The count is kept in a local because the object may be gone when it is returned.
    LONG lRef = InterlockedDecrement(&m_cRef);
    if (lRef == 0)
        delete this;
    return (ULONG)lRef;
}

// With three pins and the position at 2, a request for two yields one pin and S_FALSE. A null
// pcFetched is accepted only for at most one pin, since the caller could not learn of a shortfall.
STDMETHODIMP CEnumPins::Next(ULONG cPins, IPin** ppPins, ULONG* pcFetched) {
    if (!ppPins)
        return E_POINTER;
    if (pcFetched)
        *pcFetched = 0;
    else if (cPins > 1)
        return E_INVALIDARG;
    if (AreWeOutOfSync())
        return VFW_E_ENUM_OUT_OF_SYNC;
    ULONG cFetched = 0;
    int cTotal = m_pFilter->GetPinCount();
    while (cFetched < cPins && m_Position < cTotal) {
        CBasePin* pPin = m_pFilter->GetPin(m_Position++);
        if (!pPin)
            break;
        ppPins[cFetched++] = pPin;
        pPin->AddRef();
    }
    if (pcFetched)
        *pcFetched = cFetched;
    return cFetched == cPins ? S_OK : S_FALSE;
}

STDMETHODIMP CEnumPins::Skip(ULONG cPins) {
    if (AreWeOutOfSync())
        return VFW_E_ENUM_OUT_OF_SYNC;
    int cLeft = m_pFilter->GetPinCount() - m_Position;
    // All or nothing: skipping 3 with 2 left returns S_FALSE and leaves the position alone.
    if ((int)cPins > cLeft)
        return S_FALSE;
    m_Position += (int)cPins;
    return S_OK;
}

STDMETHODIMP CEnumPins::Reset() {
    // Taking the current version is what makes an out-of-sync enumerator usable again.
    m_Version = m_pFilter->GetPinVersion();
    m_Position = 0;
    return S_OK;
}

STDMETHODIMP CEnumPins::Clone(IEnumPins** ppEnum) {
    if (!ppEnum)
        return E_POINTER;
    // A copy would inherit the outdated version, so none is made.
    if (AreWeOutOfSync()) {
        *ppEnum = NULL;
        return VFW_E_ENUM_OUT_OF_SYNC;
    }
    CEnumPins* pEnum = new (std::nothrow) CEnumPins(m_pFilter, this);
    *ppEnum = pEnum;
    return pEnum ? S_OK : E_OUTOFMEMORY;
}
