/*
 * Plays a script of commands from a worker thread and pushes the results downstream. Callers queue
 * commands through Add, which wakes the thread; DoBufferProcessingLoop takes one step at a time
 * under m_csScript and carries it out after letting go of that lock, so callers can go on queuing
 * while a delivery blocks. Commands stay in m_script after use and m_iNextCommand marks the place,
 * so OnThreadStartPlay can replay the whole script on the next start. Sample bytes come from
 * m_data, with m_cbPosition shared by all sample commands. The output type has to be set before
 * the pin is connected.
 */
#include "PushSource.h"

#include <algorithm>
#include <new>

// ---- filter ----

CUnknown* CKavPushSource::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr) {
    CKavPushSource* pFilter = new (std::nothrow) CKavPushSource(pUnk, phr);
    if (!pFilter)
        *phr = E_OUTOFMEMORY;
    return pFilter;
}

CKavPushSource::CKavPushSource(LPUNKNOWN pUnk, HRESULT* phr)
    : CSource(TEXT("Kav push source"), pUnk, CLSID_KavPushSource, phr),
      m_iNextCommand(0),
      m_iNextSample(0),
      m_cbPosition(0),
      m_cBuffers(4),
      m_cbBuffer(256 * 1024),
      m_cDelivered(0),
      m_cbDelivered(0),
      m_hrLast(S_OK),
      m_pStream(NULL) {
    m_mtOutput.SetType(&MEDIATYPE_Stream);
    m_mtOutput.SetSubtype(&MEDIASUBTYPE_MPEG2_PROGRAM);
    m_mtOutput.SetFormatType(&FORMAT_None);
    // An empty script has nothing to wait for, so WaitForIdle succeeds until the first Add.
    m_evIdle.Set();
    m_pStream = new (std::nothrow) CKavPushStream(phr, this);  // owned by CSource
    if (!m_pStream)
        *phr = E_OUTOFMEMORY;
}

STDMETHODIMP CKavPushSource::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (riid == IID_IKavPushSource)
        return GetInterface(static_cast<IKavPushSource*>(this), ppv);
    return CSource::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CKavPushSource::SetOutputType(const AM_MEDIA_TYPE* pmt) {
    if (!pmt)
        return E_POINTER;
    // GetMediaType and CheckMediaType take this same lock, so a negotiation cannot see a
    // half-copied type. Once connected, a type change has to go through AddMediaTypeChange.
    CAutoLock lock(&m_cStateLock);
    if (m_pStream && m_pStream->IsConnected())
        return VFW_E_ALREADY_CONNECTED;
    return m_mtOutput.Set(*pmt);
}

STDMETHODIMP CKavPushSource::SetBuffers(LONG cBuffers, LONG cbBuffer) {
    if (cBuffers < 1 || cbBuffer < 1)
        return E_INVALIDARG;
    CAutoLock lock(&m_cStateLock);
    m_cBuffers = cBuffers;
    m_cbBuffer = cbBuffer;
    return S_OK;
}

STDMETHODIMP CKavPushSource::LoadFile(LPCWSTR pszPath) {
    if (!pszPath)
        return E_POINTER;
    HANDLE hFile = CreateFileW(pszPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return HRESULT_FROM_WIN32(GetLastError());
    LARGE_INTEGER size;
    // The limit keeps the size within a LONG and a single ReadFile: 2,147,483,647 bytes pass, one
    // more fails.
    if (!GetFileSizeEx(hFile, &size) || size.QuadPart > 0x7FFFFFFF) {
        CloseHandle(hFile);
        return E_FAIL;
    }
    // The file is read into a local buffer before the script lock is taken. A failed load
    // therefore leaves the previous data in place, and the streaming thread does not wait for the
    // disk.
    std::vector<BYTE> data((size_t)size.QuadPart);
    DWORD cbRead = 0;
    // An empty file skips the read and loads as empty data, which is a success.
    BOOL bOk = data.empty() || ReadFile(hFile, data.data(), (DWORD)data.size(), &cbRead, NULL);
    CloseHandle(hFile);
    if (!bOk || cbRead != data.size())
        return E_FAIL;
    CAutoLock lock(&m_csScript);
    m_data.swap(data);
    // New data is delivered from its first byte, while the script and its current command stay as
    // they are.
    m_cbPosition = 0;
    return S_OK;
}

STDMETHODIMP CKavPushSource::SetData(const BYTE* pb, LONG cb) {
    if (cb < 0 || (cb > 0 && !pb))
        return E_INVALIDARG;
    CAutoLock lock(&m_csScript);
    m_data.assign(pb, pb + cb);
    m_cbPosition = 0;
    return S_OK;
}

// Resetting m_evIdle under the script lock pairs with the loop, which sets it under the same lock
// after finding nothing left. A command added here therefore cannot be hidden by a late idle
// signal. Several additions may merge into one wake-up, which is enough because the loop drains
// the script before it waits again.
HRESULT CKavPushSource::Add(const ScriptCommand& cmd) {
    CAutoLock lock(&m_csScript);
    m_script.push_back(cmd);
    m_evIdle.Reset();
    m_evCommand.Set();
    return S_OK;
}

STDMETHODIMP CKavPushSource::AddSamples(LONG cbSample, LONG cSamples, DWORD dwFlags, REFERENCE_TIME tStart,
                                        REFERENCE_TIME tStep) {
    // A count of -1 means samples until the data runs out. A count of 0 is valid and delivers
    // nothing.
    if (cbSample < 1 || cSamples < -1)
        return E_INVALIDARG;
    ScriptCommand cmd = {CMD_SAMPLES, cbSample, cSamples, dwFlags, tStart, tStep, 1.0, CMediaType()};
    return Add(cmd);
}

STDMETHODIMP CKavPushSource::AddMediaTypeChange(const AM_MEDIA_TYPE* pmt) {
    if (!pmt)
        return E_POINTER;
    // The type is not sent by itself: it waits in m_mtPending and travels with the next sample.
    ScriptCommand cmd = {CMD_TYPE, 0, 0, 0, 0, 0, 1.0, CMediaType(*pmt)};
    return Add(cmd);
}

STDMETHODIMP CKavPushSource::AddEndOfStream() {
    ScriptCommand cmd = {CMD_EOS, 0, 0, 0, 0, 0, 1.0, CMediaType()};
    return Add(cmd);
}

STDMETHODIMP CKavPushSource::AddFlush() {
    ScriptCommand cmd = {CMD_FLUSH, 0, 0, 0, 0, 0, 1.0, CMediaType()};
    return Add(cmd);
}

STDMETHODIMP CKavPushSource::AddNewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) {
    // For a segment t1 and t2 hold start and stop, while for samples they hold the first start
    // time and the step.
    ScriptCommand cmd = {CMD_SEGMENT, 0, 0, 0, tStart, tStop, dRate, CMediaType()};
    return Add(cmd);
}

// Drops the queued commands but keeps the data and its read position. A step the thread has
// already copied out is still delivered.
STDMETHODIMP CKavPushSource::ClearScript() {
    CAutoLock lock(&m_csScript);
    m_script.clear();
    m_iNextCommand = 0;
    m_iNextSample = 0;
    m_evIdle.Set();
    return S_OK;
}

// After queued commands, the signal comes when the loop returns for more work and finds none, so
// the last delivery has returned by then. A timeout gives S_FALSE, which SUCCEEDED does not tell
// apart from S_OK.
STDMETHODIMP CKavPushSource::WaitForIdle(DWORD dwTimeoutMs) { return m_evIdle.Wait(dwTimeoutMs) ? S_OK : S_FALSE; }

STDMETHODIMP CKavPushSource::GetDelivered(LONG* pcSamples, LONGLONG* pcbBytes, HRESULT* phrLast) {
    CAutoLock lock(&m_csScript);
    if (pcSamples)
        *pcSamples = m_cDelivered;
    if (pcbBytes)
        *pcbBytes = m_cbDelivered;
    if (phrLast)
        *phrLast = m_hrLast;
    return S_OK;
}

// ---- pin ----

CKavPushStream::CKavPushStream(HRESULT* phr, CKavPushSource* pFilter)
    : CSourceStream(TEXT("Kav push stream"), phr, pFilter, KAV_PUSH_SOURCE_PIN), m_pSource(pFilter) {}

HRESULT CKavPushStream::GetMediaType(CMediaType* pmt) {
    CAutoLock lock(m_pSource->pStateLock());
    return pmt->Set(m_pSource->m_mtOutput);
}

HRESULT CKavPushStream::CheckMediaType(const CMediaType* pmt) {
    CAutoLock lock(m_pSource->pStateLock());
    const CMediaType& mine = m_pSource->m_mtOutput;
    // The format block is not compared, so a type with the same major type and subtype but another
    // format passes.
    return (IsEqualGUID(*pmt->Type(), *mine.Type()) && IsEqualGUID(*pmt->Subtype(), *mine.Subtype())) ? S_OK : S_FALSE;
}

HRESULT CKavPushStream::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) {
    ALLOCATOR_PROPERTIES want = *pRequest, got;
    // Takes the larger of both wishes: a downstream request for 1 buffer of 65536 bytes becomes 4
    // of 262144 with the default settings.
    want.cBuffers = std::max(want.cBuffers, m_pSource->m_cBuffers);
    want.cbBuffer = std::max(want.cbBuffer, m_pSource->m_cbBuffer);
    HRESULT hr = pAlloc->SetProperties(&want, &got);
    if (FAILED(hr))
        return hr;
    return got.cbBuffer >= m_pSource->m_cbBuffer ? S_OK : E_FAIL;
}

HRESULT CKavPushStream::OnThreadStartPlay() {
    CAutoLock lock(&m_pSource->m_csScript);
    m_pSource->m_iNextCommand = 0;
    m_pSource->m_iNextSample = 0;
    m_pSource->m_cbPosition = 0;
    m_pSource->m_cDelivered = 0;
    m_pSource->m_cbDelivered = 0;
    m_pSource->m_hrLast = S_OK;
    m_pSource->m_mtPending.InitMediaType();
    // GUID_NULL as major type makes IsValid false, which is how the code marks that no type is
    // pending.
    m_pSource->m_mtPending.majortype = GUID_NULL;
    return S_OK;
}

HRESULT CKavPushStream::DeliverOne(LONG cbSample, DWORD dwFlags, REFERENCE_TIME tStart, REFERENCE_TIME tStop) {
    IMediaSample* pSample = NULL;
    // This can block until a buffer is free and fails once the allocator is decommitted, so it
    // runs before the script lock is taken. A failure here consumes no data.
    HRESULT hr = GetDeliveryBuffer(&pSample, NULL, NULL, 0);
    if (FAILED(hr))
        return hr;
    BYTE* pb = NULL;
    pSample->GetPointer(&pb);
    LONG cbMax = pSample->GetSize();
    CMediaType mtAttach;
    {
        CAutoLock lock(&m_pSource->m_csScript);
        size_t cbLeft = m_pSource->m_data.size() - m_pSource->m_cbPosition;
        // The sample is cut to the data left and then to the buffer size. With 250 bytes left and
        // cbSample 100, three calls deliver 100, 100 and 50 bytes.
        LONG cb = (LONG)std::min((size_t)cbSample, cbLeft);
        cb = std::min(cb, cbMax);
        CopyMemory(pb, m_pSource->m_data.data() + m_pSource->m_cbPosition, (size_t)cb);
        m_pSource->m_cbPosition += (size_t)cb;
        pSample->SetActualDataLength(cb);
        if (m_pSource->m_mtPending.IsValid()) {
            mtAttach = m_pSource->m_mtPending;
            m_pSource->m_mtPending.InitMediaType();
            m_pSource->m_mtPending.majortype = GUID_NULL;
        }
    }
    if (dwFlags & KAVSRC_TIMES)
        pSample->SetTime(&tStart, &tStop);
    else
        pSample->SetTime(NULL, NULL);
    pSample->SetDiscontinuity((dwFlags & KAVSRC_DISCONTINUITY) != 0);
    pSample->SetPreroll((dwFlags & KAVSRC_PREROLL) != 0);
    pSample->SetSyncPoint((dwFlags & KAVSRC_SYNCPOINT) != 0);
    pSample->SetMediaType(mtAttach.IsValid() ? &mtAttach : NULL);
    // Read before Deliver, because the sample may be changed downstream and goes back to the
    // allocator after Release.
    LONG cbActual = pSample->GetActualDataLength();
    hr = Deliver(pSample);
    pSample->Release();
    CAutoLock lock(&m_pSource->m_csScript);
    m_pSource->m_hrLast = hr;
    // S_FALSE from downstream counts as not delivered, just like an error. The data position has
    // already moved on, so those bytes are not sent again.
    if (hr == S_OK) {
        m_pSource->m_cDelivered++;
        m_pSource->m_cbDelivered += cbActual;
    }
    return hr;
}

HRESULT CKavPushStream::DoBufferProcessingLoop() {
    OnThreadStartPlay();
    for (;;) {
        Command com;
        // CheckRequest looks at a request without taking it. A stop or exit is left pending for
        // the CSourceStream thread procedure, which takes and answers it once this loop returns;
        // run and pause are answered here and streaming goes on.
        if (CheckRequest(&com)) {
            if (com != CMD_RUN && com != CMD_PAUSE)
                return S_FALSE;
            GetRequest();
            Reply(S_OK);
            continue;
        }
        // Take the next step of the script.
        CKavPushSource::ScriptCommand cmd;
        LONG iSample = 0;
        BOOL bHave = FALSE;
        {
            CAutoLock lock(&m_pSource->m_csScript);
            CKavPushSource* s = m_pSource;
            while (s->m_iNextCommand < s->m_script.size()) {
                CKavPushSource::ScriptCommand& c = s->m_script[s->m_iNextCommand];
                if (c.kind == CKavPushSource::CMD_SAMPLES) {
                    // Running out of data ends a counted command early: 5 samples of 96 bytes over
                    // 192 bytes of data give 2 samples, then the script moves on.
                    BOOL bDataLeft = s->m_cbPosition < s->m_data.size();
                    if (bDataLeft && (c.cSamples < 0 || s->m_iNextSample < c.cSamples)) {
                        iSample = s->m_iNextSample++;
                        // Copied because Add may reallocate m_script while the step is carried out
                        // without the lock.
                        cmd = c;
                        bHave = TRUE;
                        break;
                    }
                    s->m_iNextCommand++;
                    s->m_iNextSample = 0;
                    continue;
                }
                cmd = c;
                s->m_iNextCommand++;
                bHave = TRUE;
                break;
            }
            if (!bHave)
                s->m_evIdle.Set();
        }
        if (!bHave) {
            // Wait for a command or a request from the filter.
            HANDLE ah[2] = {GetRequestHandle(), m_pSource->m_evCommand};
            // A pending request wins when both handles are signalled, as it has the lower index. A
            // leftover m_evCommand signal from commands already carried out costs one more empty
            // pass.
            if (WaitForMultipleObjects(2, ah, FALSE, INFINITE) == WAIT_OBJECT_0)
                SetEvent(GetRequestHandle());  // leave it for CheckRequest
            continue;
        }
        switch (cmd.kind) {
        case CKavPushSource::CMD_SAMPLES: {
            // With t1 = 0 and t2 = 400000, sample 2 runs from 800000 to 1200000. The index
            // restarts at 0 for each sample command.
            REFERENCE_TIME tStart = cmd.t1 + iSample * cmd.t2;
            HRESULT hr = DeliverOne(cmd.cbSample, cmd.dwFlags, tStart, tStart + cmd.t2);
            // A failed delivery does not end the loop, which leaves only on a request. The short
            // sleep gives the stopping thread time to post it.
            if (hr == VFW_E_NOT_COMMITTED || hr == VFW_E_WRONG_STATE) {
                // Stopping: the allocator was decommitted under us.
                Sleep(1);
            }
            break;
        }
        case CKavPushSource::CMD_TYPE: {
            CAutoLock lock(&m_pSource->m_csScript);
            // A second type change before the next sample replaces the first.
            m_pSource->m_mtPending = cmd.mt;
            break;
        }
        case CKavPushSource::CMD_EOS:
            DeliverEndOfStream();
            break;
        case CKavPushSource::CMD_FLUSH:
            // The flush is sent from the streaming thread, so it keeps its place between the
            // samples of the script. The data position is untouched.
            DeliverBeginFlush();
            DeliverEndFlush();
            break;
        case CKavPushSource::CMD_SEGMENT:
            DeliverNewSegment(cmd.t1, cmd.t2, cmd.dRate);
            break;
        }
    }
}
