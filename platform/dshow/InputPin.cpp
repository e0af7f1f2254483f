/*
 * Receives samples pushed into a filter and decides whether they may be processed. Receive asks
 * CheckStreaming first, then gathers the sample's properties in m_SampleProps, then vets a type
 * change; a derived pin goes on only after S_OK. The allocator comes from GetAllocator, which
 * creates one on demand, or from NotifyAllocator, and is held until BreakConnect or destruction.
 * The flushing and run-time error flags turn samples away until EndFlush or Inactive clears them.
 */
#include "InputPin.h"

#include "MemAllocator.h"
#include "OutputPin.h"

CBaseInputPin::CBaseInputPin(LPCTSTR pObjectName, CBaseFilter* pFilter, CCritSec* pLock, HRESULT* phr,
                             LPCWSTR pName)
    : CBasePin(pObjectName, pFilter, pLock, phr, pName, PINDIR_INPUT),
      m_pAllocator(NULL),
      m_bReadOnly(FALSE),
      m_bFlushing(FALSE) {
    ZeroMemory(&m_SampleProps, sizeof(m_SampleProps));
}

CBaseInputPin::~CBaseInputPin() {
    if (m_pAllocator) {
        m_pAllocator->Release();
        m_pAllocator = NULL;
    }
}

STDMETHODIMP CBaseInputPin::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IMemInputPin)
        return GetInterface(static_cast<IMemInputPin*>(this), ppv);
    return CBasePin::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CBaseInputPin::GetAllocator(IMemAllocator** ppAllocator) {
    if (!ppAllocator)
        return E_POINTER;
    CAutoLock lock(m_pLock);
    // Created on first request and kept, so later calls hand out the same allocator until
    // NotifyAllocator or BreakConnect changes it.
    if (!m_pAllocator) {
        HRESULT hr = CMemAllocator::Create(&m_pAllocator);
        if (FAILED(hr)) {
            *ppAllocator = NULL;
            return hr;
        }
    }
    *ppAllocator = m_pAllocator;
    m_pAllocator->AddRef();
    return S_OK;
}

STDMETHODIMP CBaseInputPin::NotifyAllocator(IMemAllocator* pAllocator, BOOL bReadOnly) {
    if (!pAllocator)
        return E_POINTER;
    CAutoLock lock(m_pLock);
    // AddRef comes before Release because the new allocator may be the one already held: with a
    // count of 1, releasing first would destroy it.
    pAllocator->AddRef();
    if (m_pAllocator)
        m_pAllocator->Release();
    m_pAllocator = pAllocator;
    m_bReadOnly = bReadOnly;
    return S_OK;
}

STDMETHODIMP CBaseInputPin::GetAllocatorRequirements(ALLOCATOR_PROPERTIES* pProps) { return E_NOTIMPL; }

STDMETHODIMP CBaseInputPin::Receive(IMediaSample* pSample) {
    if (!pSample)
        return E_POINTER;
    HRESULT hr = CheckStreaming();
    // Compares with S_OK rather than using FAILED, because S_FALSE, the answer while flushing,
    // must also turn the sample away.
    if (hr != S_OK)
        return hr;

    // Sample properties: all at once through IMediaSample2, else one by one.
    IMediaSample2* pSample2 = NULL;
    if (SUCCEEDED(pSample->QueryInterface(IID_IMediaSample2, (void**)&pSample2))) {
        hr = pSample2->GetProperties(sizeof(m_SampleProps), (BYTE*)&m_SampleProps);
        pSample2->Release();
        if (FAILED(hr))
            return hr;
    } else {
        // The flags below are added with OR, so anything left from the previous sample has to be
        // cleared first.
        ZeroMemory(&m_SampleProps, sizeof(m_SampleProps));
        m_SampleProps.cbData = sizeof(m_SampleProps);
        hr = pSample->GetTime(&m_SampleProps.tStart, &m_SampleProps.tStop);
        if (SUCCEEDED(hr)) {
            m_SampleProps.dwSampleFlags |= AM_SAMPLE_TIMEVALID;
            // GetTime also succeeds when only the start time is set, with a code other than S_OK.
            // Such a sample gets TIMEVALID but not STOPVALID.
            if (hr == S_OK)
                m_SampleProps.dwSampleFlags |= AM_SAMPLE_STOPVALID;
        }
        if (pSample->IsSyncPoint() == S_OK)
            m_SampleProps.dwSampleFlags |= AM_SAMPLE_SPLICEPOINT;
        if (pSample->IsPreroll() == S_OK)
            m_SampleProps.dwSampleFlags |= AM_SAMPLE_PREROLL;
        if (pSample->IsDiscontinuity() == S_OK)
            m_SampleProps.dwSampleFlags |= AM_SAMPLE_DATADISCONTINUITY;
        AM_MEDIA_TYPE* pmt = NULL;
        if (pSample->GetMediaType(&pmt) == S_OK && pmt) {
            m_SampleProps.dwSampleFlags |= AM_SAMPLE_TYPECHANGED;
            DeleteMediaType(pmt);
            m_SampleProps.pMediaType = NULL;  // the pin reads it from the sample
        }
        m_SampleProps.lActual = pSample->GetActualDataLength();
        m_SampleProps.cbBuffer = pSample->GetSize();
        pSample->GetPointer(&m_SampleProps.pbBuffer);
    }

    // A sample that changes the type must carry a type we accept.
    if (m_SampleProps.dwSampleFlags & AM_SAMPLE_TYPECHANGED) {
        // A type found in m_SampleProps belongs to the sample and is not freed here. One fetched
        // through GetMediaType is our copy, and bOwn marks it for DeleteMediaType.
        AM_MEDIA_TYPE* pmt = m_SampleProps.pMediaType;
        BOOL bOwn = FALSE;
        if (!pmt && pSample->GetMediaType(&pmt) == S_OK)
            bOwn = TRUE;
        HRESULT hrCheck = S_OK;
        if (pmt) {
            CMediaType mt(*pmt);
            hrCheck = CheckMediaType(&mt);
        }
        if (bOwn)
            DeleteMediaType(pmt);
        // Any answer but S_OK refuses the type, S_FALSE included.
        if (hrCheck != S_OK) {
            // Downstream ends the stream, then later samples are refused.
            EndOfStream();
            // Set only after EndOfStream, so an override that consults CheckStreaming is not yet
            // turned away by this error.
            m_bRunTimeError = TRUE;
            m_pFilter->NotifyEvent(EC_ERRORABORT, VFW_E_TYPE_NOT_ACCEPTED, 0);
            return VFW_E_INVALIDMEDIATYPE;
        }
    }
    return S_OK;
}

STDMETHODIMP CBaseInputPin::ReceiveMultiple(IMediaSample** pSamples, long nSamples, long* nSamplesProcessed) {
    if (!pSamples || !nSamplesProcessed)
        return E_POINTER;
    HRESULT hr = S_OK;
    *nSamplesProcessed = 0;
    while (nSamples-- > 0) {
        // The processed count is also the index of the next sample. If the third of five is
        // refused, the count stays 2 and that sample's result is returned. With nSamples at 0 or
        // below the result is S_OK and the count 0.
        hr = Receive(pSamples[*nSamplesProcessed]);
        if (hr != S_OK)
            break;
        (*nSamplesProcessed)++;
    }
    return hr;
}

// Blocks when any connected output pin of the filter leads to a pin that
// may block, or when the filter has no output pins (a renderer).
STDMETHODIMP CBaseInputPin::ReceiveCanBlock() {
    int cPins = m_pFilter->GetPinCount();
    int cOutputs = 0;
    for (int i = 0; i < cPins; i++) {
        CBasePin* pPin = m_pFilter->GetPin(i);
        PIN_DIRECTION pd;
        if (!pPin || FAILED(pPin->QueryDirection(&pd)) || pd != PINDIR_OUTPUT)
            continue;
        cOutputs++;
        IPin* pConnected = pPin->GetConnected();
        // An unconnected output still counts as an output but cannot block. A filter whose outputs
        // are all unconnected therefore answers S_FALSE, not S_OK as a renderer does.
        if (!pConnected)
            continue;
        // A downstream pin without IMemInputPin cannot be asked, so it is taken as one that may
        // block. Likewise only a plain S_FALSE counts as a no; an error is read as a yes.
        IMemInputPin* pInput = NULL;
        if (FAILED(pConnected->QueryInterface(IID_IMemInputPin, (void**)&pInput)))
            return S_OK;
        HRESULT hr = pInput->ReceiveCanBlock();
        pInput->Release();
        if (hr != S_FALSE)
            return S_OK;
    }
    return cOutputs == 0 ? S_OK : S_FALSE;
}

STDMETHODIMP CBaseInputPin::BeginFlush() {
    CAutoLock lock(m_pLock);
    // Only raises the flag. A derived pin with something downstream has to pass the flush on
    // itself.
    m_bFlushing = TRUE;
    return S_OK;
}

STDMETHODIMP CBaseInputPin::EndFlush() {
    CAutoLock lock(m_pLock);
    m_bFlushing = FALSE;
    // A flush also ends the error state, so samples can be taken again without stopping the
    // filter.
    m_bRunTimeError = FALSE;
    return S_OK;
}

STDMETHODIMP CBaseInputPin::Notify(IBaseFilter* pSender, Quality q) { return E_NOTIMPL; }

// The order of the checks sets which answer wins: a stopped pin that is also flushing reports
// VFW_E_WRONG_STATE, and a flushing pin with a run-time error reports S_FALSE.
HRESULT CBaseInputPin::CheckStreaming() {
    if (!IsConnected())
        return VFW_E_NOT_CONNECTED;
    if (IsStopped())
        return VFW_E_WRONG_STATE;
    if (m_bFlushing)
        return S_FALSE;
    if (m_bRunTimeError)
        return VFW_E_RUNTIME_ERROR;
    return S_OK;
}

HRESULT CBaseInputPin::BreakConnect() {
    if (m_pAllocator) {
        // Decommit comes before Release because others may still hold the allocator, and it wakes
        // threads waiting in GetBuffer.
        m_pAllocator->Decommit();
        m_pAllocator->Release();
        m_pAllocator = NULL;
    }
    return S_OK;
}

HRESULT CBaseInputPin::Inactive() {
    // Cleared before the allocator check, so the error does not survive a stop even when the pin
    // has no allocator.
    m_bRunTimeError = FALSE;
    if (!m_pAllocator)
        return VFW_E_NO_ALLOCATOR;
    m_bFlushing = FALSE;
    return m_pAllocator->Decommit();
}
