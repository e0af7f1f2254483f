/*
 * Carries samples from input pins to output pins on the upstream thread, unless a derived filter
 * steps in. Receive runs the base checks and hands the sample to the filter's OnReceive, and from
 * there DeliverToOutputs copies it into a new sample for each connected output whose route is that
 * input. Flushes, segments and the end of stream go by FedBy() instead, which also covers outputs
 * that make their own data. An output without fixed types can connect only after its input has.
 */
#include "VendorFilter.h"

#include <stdarg.h>
#include <stdio.h>

#include <new>

CVendorInputPin::CVendorInputPin(CVendorFilter* pFilter, int nIndex, LPCWSTR pszName, const GUID* pMajorType,
                                 HRESULT* phr)
    : CBaseInputPin(TEXT("Vendor input"), pFilter, &pFilter->m_csFilter, phr, pszName),
      m_pVendor(pFilter),
      m_nIndex(nIndex),
      m_pMajorType(pMajorType) {}

HRESULT CVendorInputPin::CheckMediaType(const CMediaType* pmt) {
    if (m_pMajorType && !IsEqualGUID(*pmt->Type(), *m_pMajorType))
        return S_FALSE;
    return m_pVendor->CheckInputType(this, pmt);
}

HRESULT CVendorInputPin::CompleteConnect(IPin* pReceivePin) {
    HRESULT hr = CBaseInputPin::CompleteConnect(pReceivePin);
    if (SUCCEEDED(hr))
        m_pVendor->OnInputConnected(this);
    return hr;
}

STDMETHODIMP CVendorInputPin::Receive(IMediaSample* pSample) {
    CAutoLock lock(&m_csReceive);
    // The base call also fills the SampleProps that OnReceive reads, and answers other than S_OK
    // while the pin is flushing, so nothing is passed on then.
    HRESULT hr = CBaseInputPin::Receive(pSample);
    if (hr != S_OK)
        return hr;
    return m_pVendor->OnReceive(this, pSample);
}

STDMETHODIMP CVendorInputPin::EndOfStream() {
    // Waits for a sample still being handled, so the end cannot overtake it.
    CAutoLock lock(&m_csReceive);
    HRESULT hr = CheckStreaming();
    if (hr != S_OK)
        return hr;
    return m_pVendor->OnEndOfStream(this);
}

STDMETHODIMP CVendorInputPin::BeginFlush() {
    CAutoLock lock(m_pLock);
    // m_csReceive is not taken here: a Receive blocked downstream may hold it, and this flush is
    // what frees it. The input refuses samples first, then the flush goes down.
    CBaseInputPin::BeginFlush();
    for (int i = 0; CVendorOutputPin* pOut = m_pVendor->Output(i); i++)
        if (pOut->FedBy() == m_nIndex && pOut->IsConnected())
            pOut->DeliverBeginFlush();
    return S_OK;
}

STDMETHODIMP CVendorInputPin::EndFlush() {
    CAutoLock lock(m_pLock);
    for (int i = 0; CVendorOutputPin* pOut = m_pVendor->Output(i); i++)
        if (pOut->FedBy() == m_nIndex && pOut->IsConnected())
            pOut->DeliverEndFlush();
    // Comes last, so that the input takes samples again only after the outputs have left the
    // flush.
    return CBaseInputPin::EndFlush();
}

STDMETHODIMP CVendorInputPin::NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) {
    CBasePin::NewSegment(tStart, tStop, dRate);
    for (int i = 0; CVendorOutputPin* pOut = m_pVendor->Output(i); i++)
        if (pOut->FedBy() == m_nIndex && pOut->IsConnected())
            pOut->DeliverNewSegment(tStart, tStop, dRate);
    return S_OK;
}

CVendorOutputPin::CVendorOutputPin(CVendorFilter* pFilter, int nRoute, LPCWSTR pszName, HRESULT* phr)
    : CBaseOutputPin(TEXT("Vendor output"), pFilter, &pFilter->m_csFilter, phr, pszName),
      m_pVendor(pFilter),
      m_nRoute(nRoute),
      m_bFixed(FALSE),
      m_cbBuffer(0),
      m_nFedBy(-1),
      m_bSeekPassThru(FALSE),
      m_pPosition(NULL) {}

CVendorOutputPin::~CVendorOutputPin() {
    if (m_pPosition)
        m_pPosition->Release();
}

STDMETHODIMP CVendorOutputPin::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    CVendorInputPin* pIn = m_pVendor->Input(FedBy());
    if ((riid == IID_IMediaPosition || riid == IID_IMediaSeeking) && m_bSeekPassThru && pIn) {
        {
            CAutoLock lock(&m_csPosition);
            if (!m_pPosition) {
                // Made once and aggregated with the pin's owner, so the pointer kept is the inner
                // unknown and the interfaces asked of it share the pin's identity.
                HRESULT hr = CreatePosPassThru(GetOwner(), FALSE, pIn, &m_pPosition);
                if (FAILED(hr))
                    return hr;
            }
        }
        return m_pPosition->QueryInterface(riid, ppv);
    }
    return CBaseOutputPin::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CVendorOutputPin::CheckMediaType(const CMediaType* pmt) {
    if (m_bFixed) {
        for (const CMediaType& mt : m_fixedTypes)
            if (*pmt == mt)
                return S_OK;
        return S_FALSE;
    }
    CVendorInputPin* pIn = m_pVendor->Input(m_nRoute);
    if (!pIn || !pIn->IsConnected())
        return S_FALSE;
    // Samples are copied without conversion, so only the exact type of the input will do.
    return *pmt == pIn->CurrentMediaType() ? S_OK : S_FALSE;
}

HRESULT CVendorOutputPin::GetMediaType(int iPosition, CMediaType* pmt) {
    if (iPosition < 0)
        return E_INVALIDARG;
    if (m_bFixed)
        return iPosition < (int)m_fixedTypes.size() ? pmt->Set(m_fixedTypes[iPosition]) : VFW_S_NO_MORE_ITEMS;
    if (iPosition > 0)
        return VFW_S_NO_MORE_ITEMS;
    CVendorInputPin* pIn = m_pVendor->Input(m_nRoute);
    if (!pIn || !pIn->IsConnected())
        return VFW_S_NO_MORE_ITEMS;
    return pmt->Set(pIn->CurrentMediaType());
}

HRESULT CVendorOutputPin::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) {
    // The buffer takes the largest of four sizes: the one set on the pin, the type's sample size,
    // the upstream buffer and 65536. With 0, 921600 and 1000000 the result is 1000000.
    long cb = m_cbBuffer;
    CVendorInputPin* pIn = m_pVendor->Input(m_nRoute);
    if (pIn && pIn->IsConnected()) {
        const CMediaType& mt = pIn->CurrentMediaType();
        if ((long)mt.GetSampleSize() > cb)
            cb = (long)mt.GetSampleSize();
        ALLOCATOR_PROPERTIES up;
        IMemAllocator* pUp = NULL;
        if (SUCCEEDED(pIn->GetAllocator(&pUp)) && pUp) {
            if (SUCCEEDED(pUp->GetProperties(&up)) && up.cbBuffer > cb)
                cb = up.cbBuffer;
            pUp->Release();
        }
    }
    if (cb < 65536)
        cb = 65536;
    ALLOCATOR_PROPERTIES want = *pRequest, got;
    if (want.cBuffers < 4)
        want.cBuffers = 4;
    if (want.cbBuffer < cb)
        want.cbBuffer = cb;
    if (want.cbAlign < 1)
        want.cbAlign = 1;
    HRESULT hr = pAlloc->SetProperties(&want, &got);
    if (FAILED(hr))
        return hr;
    // An allocator may grant less than asked, and then large samples would be cut in DeliverBytes.
    return got.cbBuffer >= want.cbBuffer ? S_OK : E_FAIL;
}

HRESULT CVendorOutputPin::DeliverBytes(const BYTE* pb, long cb, const AM_SAMPLE2_PROPERTIES* pProps) {
    if (!IsConnected())
        return S_OK;
    IMediaSample* pOut = NULL;
    // Can wait until downstream gives a buffer back; it fails once the allocator is decommitted,
    // which is how a stop ends the wait.
    HRESULT hr = GetDeliveryBuffer(&pOut, NULL, NULL, 0);
    if (FAILED(hr))
        return hr;
    BYTE* pDst = NULL;
    pOut->GetPointer(&pDst);
    // Bytes beyond the buffer are dropped, so callers must keep their pieces within the agreed
    // size.
    if (cb > pOut->GetSize())
        cb = pOut->GetSize();
    CopyMemory(pDst, pb, (size_t)cb);
    pOut->SetActualDataLength(cb);
    if (pProps) {
        pOut->SetDiscontinuity((pProps->dwSampleFlags & AM_SAMPLE_DATADISCONTINUITY) != 0);
        pOut->SetSyncPoint((pProps->dwSampleFlags & AM_SAMPLE_SPLICEPOINT) != 0);
        pOut->SetPreroll((pProps->dwSampleFlags & AM_SAMPLE_PREROLL) != 0);
        if (pProps->dwSampleFlags & AM_SAMPLE_TIMEVALID)
            pOut->SetTime((REFERENCE_TIME*)&pProps->tStart, (pProps->dwSampleFlags & AM_SAMPLE_STOPVALID)
                                                                ? (REFERENCE_TIME*)&pProps->tStop
                                                                : NULL);
    }
    hr = Deliver(pOut);
    pOut->Release();
    return hr;
}

// The name is kept as a pointer, so it must outlive the filter, as a string literal does.
CVendorFilter::CVendorFilter(LPCWSTR pszName, REFCLSID clsid, HRESULT* phr)
    : CBaseFilter(TEXT("Vendor stand-in"), NULL, &m_csFilter, clsid, phr), m_pszFilterName(pszName) {}

CVendorFilter::~CVendorFilter() {
    // m_pins owns the pins; m_inputs and m_outputs hold the same pointers and must not delete
    // them.
    for (CBasePin* pPin : m_pins) delete pPin;
}

STDMETHODIMP CVendorFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (riid == IID_IAMFilterMiscFlags)
        return GetInterface(static_cast<IAMFilterMiscFlags*>(this), ppv);
    // These identifiers are answered with an IBaseFilter pointer, so a caller may test for the
    // interface but must not call methods of its own through it.
    for (const GUID* piid : m_iids)
        if (IsEqualGUID(riid, *piid))
            return GetInterface(static_cast<IBaseFilter*>(this), ppv);
    return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP_(ULONG) CVendorFilter::GetMiscFlags() {
    return m_outputs.empty() ? AM_FILTER_MISC_FLAGS_IS_RENDERER : 0;
}

CVendorInputPin* CVendorFilter::AddInput(LPCWSTR pszName, const GUID* pMajorType, HRESULT* phr) {
    // The index is the count before the pin is added and so its place in m_inputs, which routes
    // refer to.
    CVendorInputPin* pPin = new (std::nothrow) CVendorInputPin(this, (int)m_inputs.size(), pszName, pMajorType, phr);
    if (!pPin) {
        *phr = E_OUTOFMEMORY;
        return NULL;
    }
    m_inputs.push_back(pPin);
    m_pins.push_back(pPin);
    return pPin;
}

CVendorOutputPin* CVendorFilter::AddOutput(LPCWSTR pszName, int nRoute, HRESULT* phr) {
    CVendorOutputPin* pPin = new (std::nothrow) CVendorOutputPin(this, nRoute, pszName, phr);
    if (!pPin) {
        *phr = E_OUTOFMEMORY;
        return NULL;
    }
    m_outputs.push_back(pPin);
    m_pins.push_back(pPin);
    return pPin;
}

HRESULT CVendorFilter::OnReceive(CVendorInputPin* pPin, IMediaSample* pSample) {
    // A dropped sample still reports success so that upstream goes on sending.
    if (!Passes(pPin->Index()))
        return S_OK;
    return DeliverToOutputs(pPin);
}

HRESULT CVendorFilter::DeliverToOutputs(CVendorInputPin* pPin, const CVendorOutputPin* pSkip) {
    AM_SAMPLE2_PROPERTIES* pProps = pPin->SampleProps();
    HRESULT hrResult = S_OK;
    for (CVendorOutputPin* pOut : m_outputs) {
        if (pOut == pSkip || pOut->Route() != pPin->Index() || !pOut->IsConnected())
            continue;
        HRESULT hr = pOut->DeliverBytes(pProps->pbBuffer, pProps->lActual, pProps);
        // One output's failure does not keep the sample from the others; the first result other
        // than S_OK is returned.
        if (hr != S_OK && hrResult == S_OK)
            hrResult = hr;
    }
    return hrResult;
}

HRESULT CVendorFilter::OnEndOfStream(CVendorInputPin* pPin) {
    BOOL bRouted = FALSE;
    for (CVendorOutputPin* pOut : m_outputs) {
        if (pOut->FedBy() != pPin->Index())
            continue;
        bRouted = TRUE;
        if (pOut->IsConnected())
            pOut->DeliverEndOfStream();
    }
    // With no outputs the filter counts as a renderer, as GetMiscFlags says, and so must report
    // completion itself.
    if (!bRouted && m_outputs.empty())
        NotifyEvent(EC_COMPLETE, S_OK, (LONG_PTR) static_cast<IBaseFilter*>(this));
    return S_OK;
}

HRESULT CVendorFilter::Logged(const char* pszMethod, HRESULT hr, const char* pszFormat, ...) {
    char sz[1024] = "";
    if (pszFormat) {
        va_list args;
        va_start(args, pszFormat);
        vsnprintf(sz, sizeof(sz), pszFormat, args);
        va_end(args);
    }
    // The text is already formatted, so it goes through "%s"; a percent sign in it, as a path may
    // have, would otherwise be read as a format again.
    VendorLog(m_pszFilterName, pszMethod, hr, pszFormat ? "%s" : NULL, sz);
    return hr;
}
