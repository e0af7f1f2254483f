/*
 * Copies each sample received on one input into a separate buffer for each connected output, whose
 * queue then delivers it. The outputs have no media type of their own: they offer and accept just
 * the type the input is connected with. Connecting and disconnecting outputs makes the pin list
 * grow and shrink so that a free one remains. m_csReceive covers samples, end of stream and
 * stopping, while m_csFilter covers connections, flushes and state; where both are needed,
 * m_csReceive comes first.
 */
#include "InfTee.h"

#include <stdio.h>

#include <new>

#include "SysFilterLog.h"

static const char kInfTeeLog[] = "InfTee";

// ---------------------------------------------------------------- input pin

CInfTeeInputPin::CInfTeeInputPin(CInfTee* pFilter, HRESULT* phr)
    : CBaseInputPin(TEXT("Infinite tee input"), pFilter, &pFilter->m_csFilter, phr, L"Input"), m_pTee(pFilter) {}

// The outputs pass the input's type on unchanged, so a new input type is put to the pins already
// connected downstream; one refusal is enough to turn it down.
HRESULT CInfTeeInputPin::CheckMediaType(const CMediaType* pmt) {
    // Any type; once outputs are connected they must take it too.
    for (CInfTeeOutputPin* p : m_pTee->Outputs())
        if (p->IsConnected() && p->GetConnected()->QueryAccept(pmt) != S_OK)
            return S_FALSE;
    return S_OK;
}

HRESULT CInfTeeInputPin::CompleteConnect(IPin* pReceivePin) {
    HRESULT hr = CBaseInputPin::CompleteConnect(pReceivePin);
    if (SUCCEEDED(hr)) {
        char szMajor[40];
        SysFilterGuidText(m_mt.majortype, szMajor, sizeof(szMajor));
        SysFilterLog(kInfTeeLog, "Connect Input %s", szMajor);
    }
    return hr;
}

HRESULT CInfTeeInputPin::BreakConnect() {
    SysFilterLog(kInfTeeLog, "Disconnect Input");
    return CBaseInputPin::BreakConnect();
}

long CInfTeeInputPin::BufferSize() {
    ALLOCATOR_PROPERTIES props = {};
    if (!m_pAllocator || FAILED(m_pAllocator->GetProperties(&props)))
        return 0;
    return props.cbBuffer;
}

STDMETHODIMP CInfTeeInputPin::Receive(IMediaSample* pSample) {
    CAutoLock lock(&m_pTee->m_csReceive);
    // The base call also fills m_SampleProps, from which DeliverCopy takes the data, times and
    // flags.
    HRESULT hr = CBaseInputPin::Receive(pSample);
    if (hr != S_OK)
        return hr;
    for (CInfTeeOutputPin* p : m_pTee->Outputs())
        if (p->IsConnected())
            p->DeliverCopy(&m_SampleProps);
    return S_OK;  // one output refusing does not stop the others
}

STDMETHODIMP CInfTeeInputPin::EndOfStream() {
    // Under the same lock as Receive, so the end cannot overtake a sample still being copied to
    // the outputs.
    CAutoLock lock(&m_pTee->m_csReceive);
    HRESULT hr = CheckStreaming();
    if (hr != S_OK)
        return hr;
    for (CInfTeeOutputPin* p : m_pTee->Outputs())
        if (p->IsConnected())
            p->DeliverEndOfStream();
    return S_OK;
}

STDMETHODIMP CInfTeeInputPin::BeginFlush() {
    // Takes the filter lock and not m_csReceive, because a Receive waiting for a buffer may hold
    // that one, and the flush has to get past it. The input is marked as flushing first, so it
    // turns new samples away before the outputs flush.
    CAutoLock lock(m_pLock);
    CBaseInputPin::BeginFlush();
    for (CInfTeeOutputPin* p : m_pTee->Outputs())
        if (p->IsConnected())
            p->DeliverBeginFlush();
    return S_OK;
}

STDMETHODIMP CInfTeeInputPin::EndFlush() {
    CAutoLock lock(m_pLock);
    // The reverse order of BeginFlush: the outputs finish flushing before the input lets samples
    // in again.
    for (CInfTeeOutputPin* p : m_pTee->Outputs())
        if (p->IsConnected())
            p->DeliverEndFlush();
    return CBaseInputPin::EndFlush();
}

STDMETHODIMP CInfTeeInputPin::NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) {
    CBasePin::NewSegment(tStart, tStop, dRate);
    for (CInfTeeOutputPin* p : m_pTee->Outputs())
        if (p->IsConnected())
            p->DeliverNewSegment(tStart, tStop, dRate);
    return S_OK;
}

// --------------------------------------------------------------- output pin

CInfTeeOutputPin::CInfTeeOutputPin(CInfTee* pFilter, LPCWSTR pszName, HRESULT* phr)
    : CQueuedOutputPin(TEXT("Infinite tee output"), pFilter, &pFilter->m_csFilter, phr, pszName),
      m_pTee(pFilter) {}

HRESULT CInfTeeOutputPin::CheckConnect(IPin* pPin) {
    if (!m_pTee->InputPin()->IsConnected())
        return VFW_E_NOT_CONNECTED;  // the type comes from the input
    if (SysFilterShouldFail(kInfTeeLog, "ConnectOutput"))
        return E_FAIL;
    return CBaseOutputPin::CheckConnect(pPin);
}

HRESULT CInfTeeOutputPin::CheckMediaType(const CMediaType* pmt) {
    CInfTeeInputPin* pIn = m_pTee->InputPin();
    if (!pIn->IsConnected())
        return VFW_E_NOT_CONNECTED;
    // The comparison covers the format block as well, so a type that differs only there is
    // refused.
    return *pmt == pIn->CurrentMediaType() ? S_OK : S_FALSE;
}

HRESULT CInfTeeOutputPin::GetMediaType(int iPosition, CMediaType* pmt) {
    if (iPosition < 0)
        return E_INVALIDARG;
    CInfTeeInputPin* pIn = m_pTee->InputPin();
    if (!pIn->IsConnected() || iPosition > 0)
        return VFW_S_NO_MORE_ITEMS;
    return pmt->Set(pIn->CurrentMediaType());
}

HRESULT CInfTeeOutputPin::CompleteConnect(IPin* pReceivePin) {
    HRESULT hr = CBaseOutputPin::CompleteConnect(pReceivePin);
    if (FAILED(hr))
        return hr;
    char szName[64];
    SysFilterNameText(m_pName, szName, sizeof(szName));
    SysFilterLog(kInfTeeLog, "Connect %s", szName);
    // The base class has already recorded the peer, so this pin counts as connected when the tee
    // looks for a free one. A failed connection returns above and adds no pin.
    m_pTee->OnOutputConnected();
    return S_OK;
}

HRESULT CInfTeeOutputPin::BreakConnect() {
    HRESULT hr = CBaseOutputPin::BreakConnect();
    char szName[64];
    SysFilterNameText(m_pName, szName, sizeof(szName));
    SysFilterLog(kInfTeeLog, "Disconnect %s", szName);
    // The peer is still recorded at this point, so IsConnected remains true for this pin; that is
    // why it is passed along.
    m_pTee->OnOutputDisconnected(this);
    return hr;
}

HRESULT CInfTeeOutputPin::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) {
    // Sized like the input's buffers so that a full sample fits. If the size is unknown, 256 *
    // 1024 = 262144 bytes are used.
    long cbWanted = m_pTee->InputPin()->BufferSize();
    if (cbWanted <= 0)
        cbWanted = 256 * 1024;
    return SetAllocatorSize(pAlloc, pRequest, 4, cbWanted);
}

HRESULT CInfTeeOutputPin::DeliverCopy(const AM_SAMPLE2_PROPERTIES* pProps) {
    if (!m_pQueue)
        return VFW_E_NOT_COMMITTED;
    IMediaSample* pOut = NULL;
    // This can wait until the output has a free buffer, and Receive holds m_csReceive meanwhile,
    // so one slow output delays the others.
    HRESULT hr = GetDeliveryBuffer(&pOut, NULL, NULL, 0);
    if (FAILED(hr))
        return hr;
    BYTE* pb = NULL;
    pOut->GetPointer(&pb);
    long cb = pProps->lActual;
    // Bytes beyond the output buffer are left out: 300000 bytes into a buffer of 262144 become
    // 262144.
    if (cb > pOut->GetSize())
        cb = pOut->GetSize();
    if (cb > 0)
        CopyMemory(pb, pProps->pbBuffer, (size_t)cb);
    pOut->SetActualDataLength(cb);
    DWORD dwFlags = pProps->dwSampleFlags;
    if (dwFlags & AM_SAMPLE_TIMEVALID) {
        REFERENCE_TIME tStart = pProps->tStart, tStop = pProps->tStop;
        // Without a valid stop time NULL is passed, so the copy has only a start time, like the
        // original.
        pOut->SetTime(&tStart, (dwFlags & AM_SAMPLE_STOPVALID) ? &tStop : NULL);
    }
    pOut->SetSyncPoint((dwFlags & AM_SAMPLE_SPLICEPOINT) != 0);
    pOut->SetDiscontinuity((dwFlags & AM_SAMPLE_DATADISCONTINUITY) != 0);
    pOut->SetPreroll((dwFlags & AM_SAMPLE_PREROLL) != 0);
    if ((dwFlags & AM_SAMPLE_TYPECHANGED) && pProps->pMediaType)
        pOut->SetMediaType(pProps->pMediaType);
    return m_pQueue->Receive(pOut);  // the queue takes the reference
}

// ------------------------------------------------------------------- filter

CUnknown* WINAPI CInfTee::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr) {
    CInfTee* p = new (std::nothrow) CInfTee(pUnk, phr);
    if (!p && phr)
        *phr = E_OUTOFMEMORY;
    return p;
}

CInfTee::CInfTee(LPUNKNOWN pUnk, HRESULT* phr)
    : CBaseFilter(TEXT("Infinite Pin Tee Filter"), pUnk, &m_csFilter, CLSID_InfTee, phr),
      m_pInput(NULL),
      m_nNextOutput(1) {
    m_outputs.reserve(64);  // outputs added while streaming do not move the others
    m_pInput = new (std::nothrow) CInfTeeInputPin(this, phr);
    if (!m_pInput && phr)
        *phr = E_OUTOFMEMORY;
    AddOutput();
    SysFilterLog(kInfTeeLog, "Create");
}

CInfTee::~CInfTee() {
    for (CInfTeeOutputPin* p : m_outputs)
        delete p;
    for (CInfTeeOutputPin* p : m_removed)
        delete p;
    delete m_pInput;
}

// Pin 0 is the input and the outputs follow: with three outputs the count is 4, and pin 3 is
// m_outputs[2].
int CInfTee::GetPinCount() { return 1 + (int)m_outputs.size(); }

CBasePin* CInfTee::GetPin(int n) {
    if (n == 0)
        return m_pInput;
    if (n > 0 && n <= (int)m_outputs.size())
        return m_outputs[(size_t)n - 1];
    return NULL;
}

void CInfTee::AddOutput() {
    WCHAR szName[32];
    swprintf(szName, 32, L"Output%d", m_nNextOutput);
    HRESULT hr = S_OK;
    CInfTeeOutputPin* pPin = new (std::nothrow) CInfTeeOutputPin(this, szName, &hr);
    if (!pPin)
        return;
    if (FAILED(hr)) {
        delete pPin;
        return;
    }
    // Advanced only after success and never set back, so a removed pin's name is not given out
    // again.
    m_nNextOutput++;
    m_outputs.push_back(pPin);
    // Tells pin enumerators already handed out that their list is out of date.
    IncrementPinVersion();
}

void CInfTee::OnOutputConnected() {
    for (CInfTeeOutputPin* p : m_outputs)
        if (!p->IsConnected())
            return;
    AddOutput();
}

// With Output1 and Output2 connected and Output3 free, disconnecting Output1 removes it and leaves
// Output3 as the free one. When no other pin is free, as after a failed attempt on the only free
// output, the pin stays and is itself the free one.
void CInfTee::OnOutputDisconnected(CInfTeeOutputPin* pPin) {
    // Keep one free output: a disconnected pin goes when another is free.
    int cFree = 0;
    for (CInfTeeOutputPin* p : m_outputs)
        if (p != pPin && !p->IsConnected())
            cFree++;
    if (cFree == 0)
        return;
    for (size_t i = 0; i < m_outputs.size(); i++)
        if (m_outputs[i] == pPin) {
            m_outputs.erase(m_outputs.begin() + (long)i);
            // Not deleted here, because the pin's own BreakConnect is still running and callers
            // may hold references to it.
            m_removed.push_back(pPin);
            IncrementPinVersion();
            return;
        }
}

STDMETHODIMP CInfTee::Stop() {
    {
        CAutoLock lock(&m_csFilter);
        // Decommits the input's allocator, so a sender waiting for a buffer is released. The
        // filter lock is given up again at the end of this block.
        if (m_pInput->IsConnected())
            m_pInput->Inactive();
    }
    // Waits for a Receive in progress before the outputs are shut down. Taking this lock with
    // m_csFilter still held would reverse the order and could deadlock.
    CAutoLock lockReceive(&m_csReceive);
    CAutoLock lock(&m_csFilter);
    return CBaseFilter::Stop();
}
