/*
 * Connects one pin to another and agrees on a media type between them. Connect runs on the
 * starting side and goes through AgreeMediaType and TryMediaTypes to AttemptConnection, which
 * calls ReceiveConnection on the other pin; that one checks the type for itself and never searches
 * for another. Derived pins take part through CheckConnect, CheckMediaType, SetMediaType,
 * CompleteConnect and BreakConnect, called in that order with the last for undoing. m_Connected
 * holds a reference to the peer for as long as the connection lasts. CEnumMediaTypes lists what
 * GetMediaType offers, by position.
 */
#include "BasePin.h"

#include <new>

// Until NewSegment is called, the segment has no practical end and plays at rate 1.0. phr may be
// null and is written only when the name cannot be allocated.
CBasePin::CBasePin(LPCTSTR pObjectName, CBaseFilter* pFilter, CCritSec* pLock, HRESULT* phr, LPCWSTR pName,
                   PIN_DIRECTION dir)
    : CUnknown(pObjectName, NULL),
      m_pName(NULL),
      m_Connected(NULL),
      m_dir(dir),
      m_pLock(pLock),
      m_bRunTimeError(FALSE),
      m_bCanReconnectWhenActive(FALSE),
      m_bTryMyTypesFirst(FALSE),
      m_pFilter(pFilter),
      m_pQSink(NULL),
      m_TypeVersion(1),
      m_tStart(),
      m_tStop((REFERENCE_TIME)MAXLONGLONG),
      m_dRate(1.0) {
    if (pName) {
        size_t cch = (size_t)lstrlenW(pName) + 1;
        m_pName = new (std::nothrow) WCHAR[cch];
        if (m_pName)
            CopyMemory(m_pName, pName, cch * sizeof(WCHAR));
        else if (phr)
            *phr = E_OUTOFMEMORY;
    }
}

CBasePin::~CBasePin() {
    if (m_Connected) {
        m_Connected->Release();
        m_Connected = NULL;
    }
    delete[] m_pName;
}

STDMETHODIMP CBasePin::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IPin)
        return GetInterface(static_cast<IPin*>(this), ppv);
    if (riid == IID_IQualityControl)
        return GetInterface(static_cast<IQualityControl*>(this), ppv);
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

// A pin has no lifetime of its own: references to it count on the filter, so holding a pin keeps
// the whole filter alive. The count never deletes the pin; that is left to the filter.
STDMETHODIMP_(ULONG) CBasePin::NonDelegatingAddRef() { return m_pFilter->AddRef(); }

STDMETHODIMP_(ULONG) CBasePin::NonDelegatingRelease() { return m_pFilter->Release(); }

STDMETHODIMP CBasePin::Connect(IPin* pReceivePin, const AM_MEDIA_TYPE* pmt) {
    if (!pReceivePin)
        return E_POINTER;
    CAutoLock lock(m_pLock);
    if (m_Connected)
        return VFW_E_ALREADY_CONNECTED;
    // The same test guards ReceiveConnection, so both ends must be stopped unless they allow
    // reconnecting while active.
    if (!IsStopped() && !m_bCanReconnectWhenActive)
        return VFW_E_NOT_STOPPED;
    CMediaType mt;
    if (pmt)
        mt = *pmt;
    // mt is passed even when the caller gave no type; it then stays as constructed and goes
    // through the partial type test.
    HRESULT hr = AgreeMediaType(pReceivePin, &mt);
    if (FAILED(hr))
        return hr;
    return S_OK;
}

// A fully specified type is tried alone; otherwise the types the two pins
// offer that match the partial type, the receiver's first by default.
HRESULT CBasePin::AgreeMediaType(IPin* pReceivePin, const CMediaType* pmt) {
    if (pmt && !pmt->IsPartiallySpecified())
        return AttemptConnection(pReceivePin, pmt);

    HRESULT hrFailure = VFW_E_NO_ACCEPTABLE_TYPES;
    for (int i = 0; i < 2; i++) {
        // With m_bTryMyTypesFirst FALSE, round 0 compares true with false and takes the receiver's
        // types, and round 1 compares false with false and takes ours. With TRUE the two rounds
        // swap.
        BOOL bMine = (i == 0) == (m_bTryMyTypesFirst != FALSE);
        IEnumMediaTypes* pEnum = NULL;
        HRESULT hr = bMine ? EnumMediaTypes(&pEnum) : pReceivePin->EnumMediaTypes(&pEnum);
        if (FAILED(hr) || !pEnum)
            continue;
        hr = TryMediaTypes(pReceivePin, pmt, pEnum);
        pEnum->Release();
        if (SUCCEEDED(hr))
            return S_OK;
        // Keep a reason more telling than "no acceptable types".
        if (hr != E_FAIL && hr != E_INVALIDARG && hr != VFW_E_TYPE_NOT_ACCEPTED && hr != VFW_E_NO_ACCEPTABLE_TYPES)
            hrFailure = hr;
    }
    return hrFailure;
}

// Tries the offered types in order until one connects. The Reset makes the walk start at the first
// type.
HRESULT CBasePin::TryMediaTypes(IPin* pReceivePin, const CMediaType* pmt, IEnumMediaTypes* pEnum) {
    HRESULT hrFailure = VFW_E_NO_ACCEPTABLE_TYPES;
    pEnum->Reset();
    for (;;) {
        AM_MEDIA_TYPE* pType = NULL;
        ULONG cFetched = 0;
        HRESULT hr = pEnum->Next(1, &pType, &cFetched);
        if (hr != S_OK || cFetched != 1 || !pType)
            break;
        CMediaType mt(*pType);
        // The enumerator's type is the caller's to free. Doing it as soon as mt is built covers
        // the continue and the return below.
        DeleteMediaType(pType);
        if (pmt && !mt.MatchesPartial(pmt))
            continue;
        hr = AttemptConnection(pReceivePin, &mt);
        if (SUCCEEDED(hr))
            return S_OK;
        if (hr != E_FAIL && hr != E_INVALIDARG && hr != VFW_E_TYPE_NOT_ACCEPTED)
            hrFailure = hr;
    }
    return hrFailure;
}

// Every failure leaves the pin unconnected and BreakConnect called, so the next type can be tried
// from a clean start.
HRESULT CBasePin::AttemptConnection(IPin* pReceivePin, const CMediaType* pmt) {
    HRESULT hr = CheckConnect(pReceivePin);
    if (FAILED(hr)) {
        BreakConnect();
        return hr;
    }
    hr = CheckMediaType(pmt);
    // Only S_OK accepts the type. S_FALSE is a success code but means refusal, and is turned into
    // VFW_E_TYPE_NOT_ACCEPTED below so that callers testing with SUCCEEDED do not take it for a
    // connection.
    if (hr == S_OK) {
        // Set before the peer is called, so SetMediaType and CompleteConnect overrides can already
        // reach it through m_Connected.
        m_Connected = pReceivePin;
        m_Connected->AddRef();
        hr = SetMediaType(pmt);
        if (SUCCEEDED(hr)) {
            hr = pReceivePin->ReceiveConnection(static_cast<IPin*>(this), pmt);
            if (SUCCEEDED(hr)) {
                hr = CompleteConnect(pReceivePin);
                if (SUCCEEDED(hr))
                    return S_OK;
                // The peer has completed its side by now and holds a reference to this pin, so it
                // must be told to let go.
                pReceivePin->Disconnect();
            }
        }
    } else if (SUCCEEDED(hr) || hr == E_FAIL || hr == E_INVALIDARG) {
        hr = VFW_E_TYPE_NOT_ACCEPTED;
    }
    if (m_Connected) {
        m_Connected->Release();
        m_Connected = NULL;
    }
    BreakConnect();
    return hr;
}

// Called by the connecting pin from its AttemptConnection. The type is taken or refused as it
// stands, and on failure only this side is undone, since the caller cleans up its own.
STDMETHODIMP CBasePin::ReceiveConnection(IPin* pConnector, const AM_MEDIA_TYPE* pmt) {
    if (!pConnector || !pmt)
        return E_POINTER;
    CAutoLock lock(m_pLock);
    if (m_Connected)
        return VFW_E_ALREADY_CONNECTED;
    if (!IsStopped() && !m_bCanReconnectWhenActive)
        return VFW_E_NOT_STOPPED;
    HRESULT hr = CheckConnect(pConnector);
    if (FAILED(hr)) {
        BreakConnect();
        return hr;
    }
    CMediaType mt(*pmt);
    hr = CheckMediaType(&mt);
    if (hr != S_OK) {
        BreakConnect();
        return (SUCCEEDED(hr) || hr == E_FAIL || hr == E_INVALIDARG) ? VFW_E_TYPE_NOT_ACCEPTED : hr;
    }
    m_Connected = pConnector;
    m_Connected->AddRef();
    hr = SetMediaType(&mt);
    if (SUCCEEDED(hr))
        hr = CompleteConnect(pConnector);
    if (FAILED(hr)) {
        m_Connected->Release();
        m_Connected = NULL;
        BreakConnect();
        return hr;
    }
    return S_OK;
}

// Ends this side only; the peer has to be disconnected by a call of its own.
STDMETHODIMP CBasePin::Disconnect() {
    CAutoLock lock(m_pLock);
    if (!IsStopped())
        return VFW_E_NOT_STOPPED;
    return DisconnectInternal();
}

// Takes no lock and does not check the state, so the caller must see to both. BreakConnect runs
// while m_Connected is still set, and if it fails the connection is kept. S_FALSE means there was
// nothing to disconnect.
HRESULT CBasePin::DisconnectInternal() {
    if (!m_Connected)
        return S_FALSE;
    HRESULT hr = BreakConnect();
    if (FAILED(hr))
        return hr;
    m_Connected->Release();
    m_Connected = NULL;
    return S_OK;
}

STDMETHODIMP CBasePin::ConnectedTo(IPin** pPin) {
    if (!pPin)
        return E_POINTER;
    // The output is set to NULL when unconnected, so the caller never sees a stale pointer beside
    // the error.
    IPin* pConnected = m_Connected;
    *pPin = pConnected;
    if (!pConnected)
        return VFW_E_NOT_CONNECTED;
    pConnected->AddRef();
    return S_OK;
}

STDMETHODIMP CBasePin::ConnectionMediaType(AM_MEDIA_TYPE* pmt) {
    if (!pmt)
        return E_POINTER;
    CAutoLock lock(m_pLock);
    if (!m_Connected) {
        // A zeroed type has no format block, so a caller that frees it regardless does no harm.
        ZeroMemory(pmt, sizeof(*pmt));
        return VFW_E_NOT_CONNECTED;
    }
    return CopyMediaType(pmt, &m_mt);
}

STDMETHODIMP CBasePin::QueryPinInfo(PIN_INFO* pInfo) {
    if (!pInfo)
        return E_POINTER;
    // The reference added here belongs to the caller, who must release pFilter.
    pInfo->pFilter = m_pFilter;
    m_pFilter->AddRef();
    if (m_pName)
        lstrcpynW(pInfo->achName, m_pName, MAX_PIN_NAME);
    else
        pInfo->achName[0] = L'\0';
    pInfo->dir = m_dir;
    return S_OK;
}

STDMETHODIMP CBasePin::QueryDirection(PIN_DIRECTION* pPinDir) {
    if (!pPinDir)
        return E_POINTER;
    *pPinDir = m_dir;
    return S_OK;
}

STDMETHODIMP CBasePin::QueryId(LPWSTR* Id) {
    if (!Id)
        return E_POINTER;
    LPCWSTR pName = m_pName ? m_pName : L"";
    // Counts the terminating zero: a name of 3 characters takes (3 + 1) * 2 = 8 bytes. The caller
    // frees the text with CoTaskMemFree.
    size_t cb = ((size_t)lstrlenW(pName) + 1) * sizeof(WCHAR);
    *Id = (LPWSTR)CoTaskMemAlloc(cb);
    if (!*Id)
        return E_OUTOFMEMORY;
    CopyMemory(*Id, pName, cb);
    return S_OK;
}

STDMETHODIMP CBasePin::QueryAccept(const AM_MEDIA_TYPE* pmt) {
    if (!pmt)
        return E_POINTER;
    CMediaType mt(*pmt);
    // Any answer but S_OK, errors included, becomes S_FALSE.
    return CheckMediaType(&mt) == S_OK ? S_OK : S_FALSE;
}

STDMETHODIMP CBasePin::EnumMediaTypes(IEnumMediaTypes** ppEnum) {
    if (!ppEnum)
        return E_POINTER;
    CEnumMediaTypes* pEnum = new (std::nothrow) CEnumMediaTypes(this, NULL);
    *ppEnum = pEnum;
    return pEnum ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CBasePin::QueryInternalConnections(IPin** apPin, ULONG* nPin) { return E_NOTIMPL; }

STDMETHODIMP CBasePin::EndOfStream() { return S_OK; }

STDMETHODIMP CBasePin::NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) {
    m_tStart = tStart;
    m_tStop = tStop;
    m_dRate = dRate;
    return S_OK;
}

STDMETHODIMP CBasePin::Notify(IBaseFilter* pSender, Quality q) { return E_NOTIMPL; }

STDMETHODIMP CBasePin::SetSink(IQualityControl* piqc) {
    CAutoLock lock(m_pLock);
    m_pQSink = piqc;  // not referenced, as the sink outlives the pin's use of it
    return S_OK;
}

HRESULT CBasePin::SetMediaType(const CMediaType* pmt) { return m_mt.Set(*pmt); }

// The enumerator takes any result but S_OK as the end of the list, so a pin that does not override
// this offers no types.
HRESULT CBasePin::GetMediaType(int iPosition, CMediaType* pMediaType) { return E_UNEXPECTED; }

HRESULT CBasePin::CheckConnect(IPin* pPin) {
    PIN_DIRECTION pd;
    HRESULT hr = pPin->QueryDirection(&pd);
    if (FAILED(hr))
        return hr;
    // An output can only join an input, so equal directions are refused.
    return pd == m_dir ? VFW_E_INVALID_DIRECTION : S_OK;
}

// Overrides must cope with being called before anything was set up and with m_Connected already
// NULL: a failed attempt clears it first, whereas DisconnectInternal clears it afterwards.
HRESULT CBasePin::BreakConnect() { return S_OK; }

HRESULT CBasePin::CompleteConnect(IPin* pReceivePin) { return S_OK; }

// ---- CEnumMediaTypes ----

CEnumMediaTypes::CEnumMediaTypes(CBasePin* pPin, const CEnumMediaTypes* pEnumMediaTypes)
    : m_pPin(pPin), m_Position(0), m_cRef(1) {
    if (pEnumMediaTypes) {
        m_Position = pEnumMediaTypes->m_Position;
        m_Version = pEnumMediaTypes->m_Version;
    } else {
        m_Version = pPin->GetMediaTypeVersion();
    }
    // Through the pin this holds the filter, so the enumerator can outlive the caller's own
    // references.
    m_pPin->AddRef();
}

CEnumMediaTypes::~CEnumMediaTypes() { m_pPin->Release(); }

STDMETHODIMP CEnumMediaTypes::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IEnumMediaTypes || riid == IID_IUnknown) {
        *ppv = static_cast<IEnumMediaTypes*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = NULL;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CEnumMediaTypes::AddRef() { return (ULONG)InterlockedIncrement(&m_cRef); }

STDMETHODIMP_(ULONG) CEnumMediaTypes::Release() {
    LONG lRef = InterlockedDecrement(&m_cRef);
    if (lRef == 0)
        delete this;
    return (ULONG)lRef;
}

STDMETHODIMP CEnumMediaTypes::Next(ULONG cMediaTypes, AM_MEDIA_TYPE** ppMediaTypes, ULONG* pcFetched) {
    if (!ppMediaTypes)
        return E_POINTER;
    if (pcFetched)
        *pcFetched = 0;
    else if (cMediaTypes > 1)
        return E_INVALIDARG;
    if (AreWeOutOfSync())
        return VFW_E_ENUM_OUT_OF_SYNC;
    ULONG cFetched = 0;
    while (cFetched < cMediaTypes) {
        CMediaType mt;
        if (m_pPin->GetMediaType(m_Position, &mt) != S_OK)
            break;
        AM_MEDIA_TYPE* pmt = CreateMediaType(&mt);
        if (!pmt)
            break;
        // The position moves only once the copy exists, so a type that could not be allocated is
        // offered again next time.
        m_Position++;
        ppMediaTypes[cFetched++] = pmt;
    }
    if (pcFetched)
        *pcFetched = cFetched;
    return cFetched == cMediaTypes ? S_OK : S_FALSE;
}

STDMETHODIMP CEnumMediaTypes::Skip(ULONG cMediaTypes) {
    if (AreWeOutOfSync())
        return VFW_E_ENUM_OUT_OF_SYNC;
    // The number of types is not known beforehand, so each is fetched to see whether it exists.
    // Unlike CEnumPins::Skip, running out leaves the position at the end: skipping 3 with 2 left
    // moves on by 2 and returns S_FALSE.
    while (cMediaTypes > 0) {
        CMediaType mt;
        if (m_pPin->GetMediaType(m_Position, &mt) != S_OK)
            return S_FALSE;
        m_Position++;
        cMediaTypes--;
    }
    return S_OK;
}

STDMETHODIMP CEnumMediaTypes::Reset() {
    m_Position = 0;
    // Picks up the pin's current type version, after which Next, Skip and Clone work again.
    m_Version = m_pPin->GetMediaTypeVersion();
    return S_OK;
}

STDMETHODIMP CEnumMediaTypes::Clone(IEnumMediaTypes** ppEnum) {
    if (!ppEnum)
        return E_POINTER;
    if (AreWeOutOfSync()) {
        *ppEnum = NULL;
        return VFW_E_ENUM_OUT_OF_SYNC;
    }
    // The copy continues from the same position but moves independently from then on.
    CEnumMediaTypes* pEnum = new (std::nothrow) CEnumMediaTypes(m_pPin, this);
    *ppEnum = pEnum;
    return pEnum ? S_OK : E_OUTOFMEMORY;
}
