#include "DemuxOutputPin.h"

#include <new>

#include "DemuxFilter.h"
#include "DemuxTypes.h"

namespace {

// The pin's delivery lock for a scope.
class CDeliveryGuard {
public:
    explicit CDeliveryGuard(CRITICAL_SECTION* pcs) : m_pcs(pcs) { EnterCriticalSection(m_pcs); }
    ~CDeliveryGuard() { LeaveCriticalSection(m_pcs); }

private:
    CRITICAL_SECTION* m_pcs;
};

}  // namespace

// ---- CDemuxPushSource ----

STDMETHODIMP CDemuxPushSource::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IAMPushSource || riid == IID_IAMLatency) {
        *ppv = static_cast<IAMPushSource*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_FAIL;
}

STDMETHODIMP_(ULONG) CDemuxPushSource::AddRef() {
    CAutoLock lock(&m_csLock);
    return (ULONG)++m_cRef;
}

STDMETHODIMP_(ULONG) CDemuxPushSource::Release() {
    CAutoLock lock(&m_csLock);
    if (m_cRef > 0) --m_cRef;
    return (ULONG)m_cRef;
}

STDMETHODIMP CDemuxPushSource::GetLatency(REFERENCE_TIME* p) {
    if (!p) return E_POINTER;
    *p = 180;
    return S_OK;
}

STDMETHODIMP CDemuxPushSource::GetPushSourceFlags(ULONG* p) {
    if (!p) return E_POINTER;
    *p = AM_PUSHSOURCECAPS_NOT_LIVE;
    return S_OK;
}

STDMETHODIMP CDemuxPushSource::GetStreamOffset(REFERENCE_TIME* p) {
    if (!p) return E_POINTER;
    *p = 180;
    return S_OK;
}

STDMETHODIMP CDemuxPushSource::GetMaxStreamOffset(REFERENCE_TIME* p) {
    if (!p) return E_POINTER;
    *p = 180;
    return S_OK;
}

// ---- CDemuxOutputPin ----

CDemuxOutputPin::CDemuxOutputPin(CDemuxFilter* pFilter, CCritSec* pLock, HRESULT* phr, LPCWSTR pName,
                                 int nPinNumber)
    : CBaseOutputPin(TEXT("Demux output"), pFilter, pLock, phr, pName), m_pOwner(pFilter), m_pPosition(nullptr),
      m_pOutputQueue(nullptr), m_bUseQueue(TRUE), m_bHoldsSeeking(FALSE), m_bTypeChanged(0), m_bDiscontinuity(1), m_nPinNumber(nPinNumber) {
    InitializeCriticalSection(&m_csDelivery);
}

CDemuxOutputPin::~CDemuxOutputPin() {
    DeleteCriticalSection(&m_csDelivery);
    if (m_pPosition) {
        m_pPosition->Release();
        m_pPosition = nullptr;
        if (m_bHoldsSeeking) m_pOwner->GiveBackSeekingFlag();
    }
}

STDMETHODIMP CDemuxOutputPin::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IMediaSeeking || riid == IID_IMediaPosition) {
        if (!m_bHoldsSeeking) {
            if (!m_pOwner->TakeSeekingFlag()) {
                *ppv = nullptr;
                return E_NOINTERFACE;
            }
            // A pass-through aggregated by this pin, forwarding to our input pin.
            HRESULT hr = CreatePosPassThru(GetOwner(), FALSE, m_pOwner->InputPin(), &m_pPosition);
            if (FAILED(hr)) {
                m_pPosition = nullptr;
                m_pOwner->GiveBackSeekingFlag();
                return hr;
            }
            m_bHoldsSeeking = TRUE;
        }
        // The pass-through answers both IMediaSeeking and IMediaPosition.
        return reinterpret_cast<INonDelegatingUnknown*>(m_pPosition)->NonDelegatingQueryInterface(riid, ppv);
    }
    if (riid == IID_IAMPushSource) return m_pushSource.QueryInterface(riid, ppv);
    return CBaseOutputPin::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CDemuxOutputPin::CheckMediaType(const CMediaType* pmt) {
    CAutoLock lock(m_pLock);
    return pmt ? S_OK : E_POINTER;
}

HRESULT CDemuxOutputPin::GetMediaType(int iPosition, CMediaType* pmt) {
    if (!pmt) return E_POINTER;
    if (iPosition < 0) return E_INVALIDARG;
    if (m_nPinNumber == 1) {
        if (iPosition == 0) return BuildMpeg1VideoType(pmt, nullptr, 0);
        if (iPosition == 1 && !m_pOwner->OnlyForMpeg1()) return BuildMpeg2VideoType(pmt, nullptr, 0);
        return VFW_S_NO_MORE_ITEMS;
    }
    if (iPosition == 0) return BuildAudioType(pmt, nullptr, 0, 2);
    return VFW_S_NO_MORE_ITEMS;
}

HRESULT CDemuxOutputPin::SetMediaType(const CMediaType* pmt) {
    CAutoLock lock(m_pLock);
    HRESULT hr = CBaseOutputPin::SetMediaType(pmt);
    return FAILED(hr) ? hr : S_OK;
}

HRESULT CDemuxOutputPin::CompleteConnect(IPin* pReceivePin) {
    CAutoLock lock(m_pLock);
    HRESULT hr = CBaseOutputPin::CompleteConnect(pReceivePin);
    return FAILED(hr) ? hr : S_OK;
}

HRESULT CDemuxOutputPin::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) {
    if (!pAlloc || !pRequest) return E_POINTER;
    pRequest->cBuffers = kBufferCount;
    pRequest->cbBuffer = kBufferSize;
    pRequest->cbAlign = 1;
    pRequest->cbPrefix = 0;
    ALLOCATOR_PROPERTIES actual = {};
    HRESULT hr = pAlloc->SetProperties(pRequest, &actual);
    if (FAILED(hr)) return hr;
    if (actual.cBuffers < kMinBufferCount || actual.cbBuffer < kBufferSize) return E_FAIL;
    return S_OK;
}

HRESULT CDemuxOutputPin::Active() {
    if (!IsConnected()) return S_OK;
    if (m_bUseQueue && !m_pOutputQueue) {
        HRESULT hr = S_OK;
        // A thread only when the downstream pin may block. Samples go in
        // batches of half the pool, so that the queue's thread wakes once for
        // several; what is gathered goes when the core's thread runs out of
        // work (SendQueued) or needs the buffers (DeliverPayload).
        ALLOCATOR_PROPERTIES props = {};
        if (m_pAllocator) m_pAllocator->GetProperties(&props);
        long batch = props.cBuffers / 2 > 1 ? props.cBuffers / 2 : 1;
        m_pOutputQueue = new (std::nothrow) COutputQueue(m_Connected, &hr, TRUE, FALSE, batch, TRUE, 10,
                                                         THREAD_PRIORITY_NORMAL);
        if (!m_pOutputQueue) return E_OUTOFMEMORY;
        if (FAILED(hr)) {
            delete m_pOutputQueue;
            m_pOutputQueue = nullptr;
            return hr;
        }
    }
    HRESULT hr = CBaseOutputPin::Active();
    return FAILED(hr) ? hr : S_OK;
}

void CDemuxOutputPin::SendQueued() {
    if (!TryEnterCriticalSection(&m_csDelivery)) return;
    if (m_pOutputQueue) m_pOutputQueue->SendAnyway();
    LeaveCriticalSection(&m_csDelivery);
}

HRESULT CDemuxOutputPin::Inactive() {
    if (IsConnected()) {
        delete m_pOutputQueue;
        m_pOutputQueue = nullptr;
        CBaseOutputPin::Inactive();
    }
    return S_OK;
}

HRESULT CDemuxOutputPin::Deliver(IMediaSample* pSample) {
    if (!pSample) return E_POINTER;
    if (!m_pOutputQueue) return CBaseOutputPin::Deliver(pSample);
    pSample->AddRef();   // the queue takes this reference over
    return m_pOutputQueue->Receive(pSample);
}

HRESULT CDemuxOutputPin::DeliverEndOfStream() {
    if (m_pOutputQueue)
        m_pOutputQueue->EOS();
    else
        CBaseOutputPin::DeliverEndOfStream();
    return S_OK;
}

HRESULT CDemuxOutputPin::DeliverBeginFlush() {
    if (!IsConnected()) return VFW_E_NOT_CONNECTED;
    if (m_pOutputQueue) {
        m_pOutputQueue->BeginFlush();
        return S_OK;
    }
    return m_Connected->BeginFlush();
}

HRESULT CDemuxOutputPin::DeliverEndFlush() {
    if (!IsConnected()) return VFW_E_NOT_CONNECTED;
    if (m_pOutputQueue) {
        m_pOutputQueue->EndFlush();
        return S_OK;
    }
    return m_Connected->EndFlush();
}

HRESULT CDemuxOutputPin::DeliverNewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) {
    if (!IsConnected()) return VFW_E_NOT_CONNECTED;
    if (m_pOutputQueue) {
        m_pOutputQueue->NewSegment(tStart, tStop, dRate);
        return S_OK;
    }
    return CBaseOutputPin::DeliverNewSegment(tStart, tStop, dRate);
}

// Runs on the core's threads, which the filter's Stop joins while it holds the
// filter lock: the change is serialised with this pin's deliveries instead.
HRESULT CDemuxOutputPin::SetStreamType(const BYTE* pHeader, int length, int nStreamType) {
    CDeliveryGuard lock(&m_csDelivery);
    if (!IsConnected()) return E_FAIL;
    AM_MEDIA_TYPE current = {};
    HRESULT hr = m_Connected->ConnectionMediaType(&current);
    if (FAILED(hr)) return hr;
    m_mtScratch = current;
    FreeMediaType(current);
    CMediaType mt;
    switch (nStreamType) {
    case 1: hr = BuildMpeg1VideoType(&mt, pHeader, length); break;
    case 3: hr = BuildMpeg2VideoType(&mt, pHeader, length); break;
    case 2:
    case 4: hr = BuildAudioType(&mt, pHeader, length, nStreamType); break;
    default: return E_FAIL;
    }
    if (FAILED(hr)) return hr;
    // Downstream already has this type: nothing to change.
    if (mt == m_mtScratch) {
        m_mt = mt;
        return S_OK;
    }
    hr = ChangeFormat(mt);
    if (FAILED(hr)) return hr;
    m_mt = mt;
    return S_OK;
}

// Switches the downstream pin to the type: through its IPinConnection when
// it has one, else by a reconnection through the graph. Every new type found
// in the stream is tried; the pin keeps the old type when downstream refuses.
// A pin that accepts the type (QueryAccept) but cannot be reconnected while
// the graph streams (Wine's graph has no reconnection) gets it with the next
// sample, as a format change without reconnection goes: the audio must start
// there too, or the sound renderer never completes the graph's pause.
HRESULT CDemuxOutputPin::ChangeFormat(const CMediaType& mt) {
    InterlockedExchange(&m_bDiscontinuity, 1);
    if (!IsConnected() || !m_pOwner) return E_FAIL;
    IPinConnection* pConnection = nullptr;
    HRESULT hr;
    if (SUCCEEDED(m_Connected->QueryInterface(IID_IPinConnection, (void**)&pConnection)) && pConnection) {
        hr = pConnection->DynamicQueryAccept(&mt);
        pConnection->Release();
        if (hr != S_OK) return FAILED(hr) ? hr : VFW_E_TYPE_NOT_ACCEPTED;
        hr = m_Connected->ReceiveConnection(this, &mt);
        // A pin that takes no reconnection while connected has accepted the
        // type all the same: the next sample carries it.
        if (FAILED(hr)) hr = S_OK;
    } else {
        hr = m_Connected->QueryAccept(&mt);
        if (hr != S_OK) return FAILED(hr) ? hr : VFW_E_TYPE_NOT_ACCEPTED;
        IFilterGraph* pGraph = m_pOwner->GetFilterGraph();
        IGraphConfig* pConfig = nullptr;
        if (pGraph && SUCCEEDED(pGraph->QueryInterface(IID_IGraphConfig, (void**)&pConfig)) && pConfig) {
            pConfig->Reconnect(this, m_Connected, &mt, m_pOwner, nullptr, 0);
            pConfig->Release();
        }
        if (!IsConnected()) return VFW_E_NOT_CONNECTED;
    }
    if (SUCCEEDED(hr)) InterlockedExchange(&m_bTypeChanged, 1);
    return hr;
}

int CDemuxOutputPin::DeliverPayload(const BYTE* pBytes, int length, double dTime, BOOL bHasTime) {
    CDeliveryGuard lock(&m_csDelivery);
    if (!IsConnected() || !pBytes || length <= 0) return 0;
    REFERENCE_TIME tStart = (REFERENCE_TIME)(dTime * 10000000.0);
    REFERENCE_TIME tStop = tStart + 1;
    int delivered = 0;
    while (delivered < length) {
        DWORD flags = 0;
        if (!bHasTime || m_bDiscontinuity) flags |= AM_GBF_NOTASYNCPOINT;
        if (m_bTypeChanged) flags |= AM_GBF_NODDSURFACELOCK;
        IMediaSample* pSample = nullptr;
        HRESULT hr = GetDeliveryBuffer(&pSample, nullptr, nullptr, flags | AM_GBF_NOWAIT);
        if (hr == VFW_E_TIMEOUT) {
            // Every buffer is out: what every pin has gathered for a batch
            // goes first. The wait may last (a renderer holds its samples
            // until the graph runs, which may wait for the other pin's).
            if (m_pOwner)
                m_pOwner->SendQueued(0);
            else
                SendQueued();
            hr = GetDeliveryBuffer(&pSample, nullptr, nullptr, flags);
        }
        if (FAILED(hr) || !pSample) break;
        if (InterlockedExchange(&m_bTypeChanged, 0)) {
            // The new type as agreed (also when downstream took it only dynamically).
            pSample->SetMediaType(&m_mt);
            InterlockedExchange(&m_bDiscontinuity, 1);
        }
        if (InterlockedExchange(&m_bDiscontinuity, 0)) {
            pSample->SetDiscontinuity(TRUE);
            tStart = 0;
            tStop = 1;
            pSample->SetTime(&tStart, &tStop);
            pSample->SetSyncPoint(TRUE);
        } else {
            if (bHasTime)
                pSample->SetTime(&tStart, &tStop);
            else
                pSample->SetTime(nullptr, nullptr);
            pSample->SetSyncPoint(bHasTime);
            pSample->SetDiscontinuity(FALSE);
        }
        pSample->SetPreroll(FALSE);
        pSample->SetMediaTime(nullptr, nullptr);
        BYTE* pData = nullptr;
        pSample->GetPointer(&pData);
        long n = pSample->GetSize();
        if (n > kBufferSize) n = kBufferSize;
        if (n > length - delivered) n = length - delivered;
        CopyBytes(pData, pBytes + delivered, n);
        pSample->SetActualDataLength(n);
        hr = Deliver(pSample);
        pSample->Release();
        if (FAILED(hr)) break;
        delivered += n;
    }
    return delivered;
}
