/*
 * Hands out a fixed pool of media samples over one heap block and takes each back when its last
 * reference goes. SetProperties stores the sizes, Commit builds the block and its samples,
 * GetBuffer takes one from m_free, and the sample's final Release returns it through TakeBack. One
 * lock guards the lists, the counts and the committed flag, while a sample's own properties have
 * no lock. Decommit stops the supply, and whichever of Decommit or TakeBack then finds m_cOut at
 * zero frees the memory.
 */
#include "MemAllocator.h"

#include <new>

#include "MediaType.h"

// ---- CMediaSample ----

CMediaSample::CMediaSample(CMemAllocator* pAllocator, BYTE* pBuffer, LONG cbBuffer)
    : m_pAllocator(pAllocator), m_cRef(0) {
    // The zeroing has to come before ClearProperties, which deletes any pMediaType that is not
    // NULL.
    ZeroMemory(&m_props, sizeof(m_props));
    m_props.cbData = sizeof(m_props);
    m_props.pbBuffer = pBuffer;
    m_props.cbBuffer = cbBuffer;
    ClearProperties();
}

CMediaSample::~CMediaSample() {
    if (m_props.pMediaType)
        DeleteMediaType(m_props.pMediaType);
}

void CMediaSample::ClearProperties() {
    if (m_props.pMediaType)
        DeleteMediaType(m_props.pMediaType);
    m_props.pMediaType = NULL;
    m_props.dwTypeSpecificFlags = 0;
    m_props.dwSampleFlags = 0;
    m_props.lActual = m_props.cbBuffer;
    m_props.tStart = m_props.tStop = 0;
    m_props.dwStreamId = AM_STREAM_MEDIA;
    m_llMediaStart = m_llMediaEnd = 0;
    m_bMediaTimeValid = FALSE;
}

void CMediaSample::SetFlag(DWORD dwFlag, BOOL bSet) {
    if (bSet)
        m_props.dwSampleFlags |= dwFlag;
    else
        m_props.dwSampleFlags &= ~dwFlag;
}

STDMETHODIMP CMediaSample::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IMediaSample || riid == IID_IMediaSample2) {
        *ppv = static_cast<IMediaSample2*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = NULL;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CMediaSample::AddRef() { return (ULONG)InterlockedIncrement(&m_cRef); }

// The count is kept in a local because the object may be gone by the return. The allocator's
// reference is dropped last, outside TakeBack's lock, since that may destroy the allocator and the
// lock with it.
STDMETHODIMP_(ULONG) CMediaSample::Release() {
    LONG cRef = InterlockedDecrement(&m_cRef);
    if (cRef == 0) {
        // The allocator may free this sample as it takes it back.
        CMemAllocator* pAllocator = m_pAllocator;
        pAllocator->TakeBack(this);
        pAllocator->Release();  // the reference the sample held while given out
    }
    return (ULONG)cRef;
}

STDMETHODIMP CMediaSample::GetPointer(BYTE** ppBuffer) {
    if (!ppBuffer)
        return E_POINTER;
    *ppBuffer = m_props.pbBuffer;
    return S_OK;
}

STDMETHODIMP_(long) CMediaSample::GetSize() { return m_props.cbBuffer; }

STDMETHODIMP CMediaSample::GetTime(REFERENCE_TIME* pTimeStart, REFERENCE_TIME* pTimeEnd) {
    if (!pTimeStart || !pTimeEnd)
        return E_POINTER;
    if (!(m_props.dwSampleFlags & AM_SAMPLE_TIMEVALID))
        return VFW_E_SAMPLE_TIME_NOT_SET;
    *pTimeStart = m_props.tStart;
    if (!(m_props.dwSampleFlags & AM_SAMPLE_STOPVALID)) {
        *pTimeEnd = m_props.tStart + 1;
        return VFW_S_NO_STOP_TIME;
    }
    *pTimeEnd = m_props.tStop;
    return S_OK;
}

// A NULL start clears both times, even when an end is given. A start alone also clears the stop
// flag, so GetTime does not report a stale tStop.
STDMETHODIMP CMediaSample::SetTime(REFERENCE_TIME* pTimeStart, REFERENCE_TIME* pTimeEnd) {
    if (!pTimeStart) {
        SetFlag(AM_SAMPLE_TIMEVALID | AM_SAMPLE_STOPVALID, FALSE);
        return S_OK;
    }
    m_props.tStart = *pTimeStart;
    SetFlag(AM_SAMPLE_TIMEVALID, TRUE);
    if (pTimeEnd)
        m_props.tStop = *pTimeEnd;
    SetFlag(AM_SAMPLE_STOPVALID, pTimeEnd != NULL);
    return S_OK;
}

STDMETHODIMP CMediaSample::IsSyncPoint() { return (m_props.dwSampleFlags & AM_SAMPLE_SPLICEPOINT) ? S_OK : S_FALSE; }

STDMETHODIMP CMediaSample::SetSyncPoint(BOOL bIsSyncPoint) {
    SetFlag(AM_SAMPLE_SPLICEPOINT, bIsSyncPoint);
    return S_OK;
}

STDMETHODIMP CMediaSample::IsPreroll() { return (m_props.dwSampleFlags & AM_SAMPLE_PREROLL) ? S_OK : S_FALSE; }

STDMETHODIMP CMediaSample::SetPreroll(BOOL bIsPreroll) {
    SetFlag(AM_SAMPLE_PREROLL, bIsPreroll);
    return S_OK;
}

STDMETHODIMP_(long) CMediaSample::GetActualDataLength() { return m_props.lActual; }

STDMETHODIMP CMediaSample::SetActualDataLength(long lLen) {
    if (lLen < 0 || lLen > m_props.cbBuffer)
        return VFW_E_BUFFER_OVERFLOW;
    m_props.lActual = lLen;
    return S_OK;
}

// The caller receives its own copy and has to free it, for example with DeleteMediaType. S_FALSE
// with a NULL result means that no type is attached.
STDMETHODIMP CMediaSample::GetMediaType(AM_MEDIA_TYPE** ppMediaType) {
    if (!ppMediaType)
        return E_POINTER;
    *ppMediaType = NULL;
    if (!m_props.pMediaType)
        return S_FALSE;
    *ppMediaType = CreateMediaType(m_props.pMediaType);
    return *ppMediaType ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CMediaSample::SetMediaType(AM_MEDIA_TYPE* pMediaType) {
    if (m_props.pMediaType) {
        DeleteMediaType(m_props.pMediaType);
        m_props.pMediaType = NULL;
    }
    SetFlag(AM_SAMPLE_TYPECHANGED, pMediaType != NULL);
    if (!pMediaType)
        return S_OK;
    m_props.pMediaType = CreateMediaType(pMediaType);
    if (!m_props.pMediaType) {
        // The copy failed, so the flag set above is withdrawn; otherwise it would announce a type
        // that pMediaType does not hold.
        SetFlag(AM_SAMPLE_TYPECHANGED, FALSE);
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

STDMETHODIMP CMediaSample::IsDiscontinuity() {
    return (m_props.dwSampleFlags & AM_SAMPLE_DATADISCONTINUITY) ? S_OK : S_FALSE;
}

STDMETHODIMP CMediaSample::SetDiscontinuity(BOOL bDiscontinuity) {
    SetFlag(AM_SAMPLE_DATADISCONTINUITY, bDiscontinuity);
    return S_OK;
}

STDMETHODIMP CMediaSample::GetMediaTime(LONGLONG* pTimeStart, LONGLONG* pTimeEnd) {
    if (!pTimeStart || !pTimeEnd)
        return E_POINTER;
    if (!m_bMediaTimeValid)
        return VFW_E_MEDIA_TIME_NOT_SET;
    *pTimeStart = m_llMediaStart;
    *pTimeEnd = m_llMediaEnd;
    return S_OK;
}

STDMETHODIMP CMediaSample::SetMediaTime(LONGLONG* pTimeStart, LONGLONG* pTimeEnd) {
    if (!pTimeStart || !pTimeEnd) {
        m_bMediaTimeValid = FALSE;
        return S_OK;
    }
    m_llMediaStart = *pTimeStart;
    m_llMediaEnd = *pTimeEnd;
    m_bMediaTimeValid = TRUE;
    return S_OK;
}

STDMETHODIMP CMediaSample::GetProperties(DWORD cbProperties, BYTE* pbProperties) {
    if (!pbProperties)
        return E_POINTER;
    // A smaller cbProperties gets just the leading part of the structure. The pMediaType in it is
    // the sample's own pointer, not a copy, so the caller must not free it.
    memcpy(pbProperties, &m_props, cbProperties < sizeof(m_props) ? cbProperties : sizeof(m_props));
    return S_OK;
}

// The writable part runs up to the buffer fields, which stay this sample's.
STDMETHODIMP CMediaSample::SetProperties(DWORD cbProperties, const BYTE* pbProperties) {
    if (!pbProperties)
        return E_POINTER;
    const DWORD cbWritable = (DWORD)offsetof(AM_SAMPLE2_PROPERTIES, pbBuffer);
    // Starts from the current values, so a short input changes only the leading fields it covers.
    // The checks and the type copy work on this local, which leaves the sample untouched on an
    // error return.
    AM_SAMPLE2_PROPERTIES props = m_props;
    memcpy(&props, pbProperties, cbProperties < cbWritable ? cbProperties : cbWritable);
    if (props.lActual < 0 || props.lActual > m_props.cbBuffer)
        return VFW_E_BUFFER_OVERFLOW;
    // An unchanged pointer, as read through GetProperties, keeps the present type; a different one
    // is copied, since the caller's structure stays its own.
    if (props.pMediaType != m_props.pMediaType) {
        AM_MEDIA_TYPE* pType = props.pMediaType ? CreateMediaType(props.pMediaType) : NULL;
        if (props.pMediaType && !pType)
            return E_OUTOFMEMORY;
        if (m_props.pMediaType)
            DeleteMediaType(m_props.pMediaType);
        props.pMediaType = pType;
    }
    props.cbData = sizeof(m_props);
    m_props = props;
    return S_OK;
}

// ---- CMemAllocator ----

HRESULT CMemAllocator::Create(IMemAllocator** ppAllocator) {
    if (!ppAllocator)
        return E_POINTER;
    CMemAllocator* p = new (std::nothrow) CMemAllocator();
    *ppAllocator = p;
    if (!p)
        return E_OUTOFMEMORY;
    p->AddRef();
    return S_OK;
}

CMemAllocator::CMemAllocator()
    : CUnknown(TEXT("Memory allocator"), NULL), m_cWaiting(0), m_bCommitted(FALSE), m_pBlock(NULL), m_cOut(0) {
    ZeroMemory(&m_props, sizeof(m_props));
}

CMemAllocator::~CMemAllocator() {
    CAutoLock lock(&m_csLock);
    FreeBuffersLocked();
}

STDMETHODIMP CMemAllocator::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IMemAllocator)
        return GetInterface(static_cast<IMemAllocator*>(this), ppv);
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CMemAllocator::SetProperties(ALLOCATOR_PROPERTIES* pRequest, ALLOCATOR_PROPERTIES* pActual) {
    if (!pRequest || !pActual)
        return E_POINTER;
    CAutoLock lock(&m_csLock);
    if (m_bCommitted)
        return VFW_E_ALREADY_COMMITTED;
    // After a Decommit the old block lives on while samples are out, and m_props must keep
    // describing it in case Commit takes it up again.
    if (m_cOut > 0)
        return VFW_E_BUFFERS_OUTSTANDING;
    // A power of two has a single bit set: 16 & 15 is 0 and passes, 12 & 11 is 8 and is refused.
    // Zero is refused too, which keeps Commit's divisions valid.
    if (pRequest->cbAlign <= 0 || (pRequest->cbAlign & (pRequest->cbAlign - 1)) != 0)
        return VFW_E_BADALIGN;
    if (pRequest->cBuffers < 0 || pRequest->cbBuffer < 0 || pRequest->cbPrefix < 0)
        return E_INVALIDARG;
    // Buffers made for other properties go; the next Commit makes new ones.
    FreeBuffersLocked();
    m_props = *pRequest;
    *pActual = m_props;
    return S_OK;
}

STDMETHODIMP CMemAllocator::GetProperties(ALLOCATOR_PROPERTIES* pProps) {
    if (!pProps)
        return E_POINTER;
    CAutoLock lock(&m_csLock);
    *pProps = m_props;
    return S_OK;
}

STDMETHODIMP CMemAllocator::Commit() {
    CAutoLock lock(&m_csLock);
    if (m_bCommitted)
        return S_OK;
    if (m_props.cbBuffer <= 0)
        return VFW_E_SIZENOTSET;
    if (m_props.cBuffers <= 0)
        return VFW_E_BUFFER_NOTSET;
    if (!m_pBlock) {
        const LONG align = m_props.cbAlign;
        // Rounds prefix plus buffer up to the alignment, so that the step from one buffer to the
        // next keeps it. With prefix 4, buffer 100 and alignment 16 this is 119 / 16 * 16 = 112;
        // three buffers then need 112 * 3 + 4 + 16 = 356 bytes, the extra 20 covering the shift of
        // the first buffer.
        const SIZE_T stride = ((SIZE_T)m_props.cbPrefix + m_props.cbBuffer + align - 1) / align * align;
        const SIZE_T cbBlock = stride * m_props.cBuffers + m_props.cbPrefix + align;
        m_pBlock = static_cast<BYTE*>(HeapAlloc(GetProcessHeap(), 0, cbBlock));
        if (!m_pBlock)
            return E_OUTOFMEMORY;
        // Each buffer starts aligned, its prefix before it.
        ULONG_PTR first = ((ULONG_PTR)m_pBlock + m_props.cbPrefix + align - 1) / align * align;
        for (LONG i = 0; i < m_props.cBuffers; i++) {
            CMediaSample* p = new (std::nothrow) CMediaSample(this, (BYTE*)(first + i * stride), m_props.cbBuffer);
            if (!p) {
                // Deletes the samples made so far and clears m_pBlock, so a later Commit starts
                // afresh.
                FreeBuffersLocked();
                return E_OUTOFMEMORY;
            }
            m_samples.push_back(p);
            m_free.push_back(p);
        }
    }
    m_bCommitted = TRUE;
    return S_OK;
}

STDMETHODIMP CMemAllocator::Decommit() {
    CAutoLock lock(&m_csLock);
    if (!m_bCommitted)
        return S_OK;
    // Cleared before the wake-up, since the woken threads test it in GetBuffer's loop.
    m_bCommitted = FALSE;
    if (m_cWaiting > 0)
        m_cvFree.WakeAll();
    if (m_cOut == 0)
        FreeBuffersLocked();
    return S_OK;
}

STDMETHODIMP CMemAllocator::GetBuffer(IMediaSample** ppBuffer, REFERENCE_TIME* pStartTime, REFERENCE_TIME* pEndTime,
                                      DWORD dwFlags) {
    if (!ppBuffer)
        return E_POINTER;
    *ppBuffer = NULL;
    CMediaSample* pSample;
    {
        CAutoLock lock(&m_csLock);
        // Tested again after each wake-up, because another thread may have taken the buffer first
        // or the allocator may have been decommitted. The committed test comes first, so a free
        // buffer is not handed out after Decommit.
        for (;;) {
            if (!m_bCommitted)
                return VFW_E_NOT_COMMITTED;
            if (!m_free.empty())
                break;
            if (dwFlags & AM_GBF_NOWAIT)
                return VFW_E_TIMEOUT;
            m_cWaiting++;
            m_cvFree.Wait(&m_csLock);
            m_cWaiting--;
        }
        // The list works as a stack: the last buffer to come back is the next one out.
        pSample = m_free.back();
        m_free.pop_back();
        m_cOut++;
        // Set directly rather than through AddRef: a pooled sample sits at zero and nobody holds
        // it.
        pSample->m_cRef = 1;
    }
    AddRef();  // held by the sample until it comes back
    *ppBuffer = pSample;
    return S_OK;
}

// Samples come back through their own Release; this only takes back a sample
// of this allocator's that nobody holds any more.
STDMETHODIMP CMemAllocator::ReleaseBuffer(IMediaSample* pBuffer) {
    if (!pBuffer)
        return E_POINTER;
    CAutoLock lock(&m_csLock);
    // The pointer is only compared, not followed, so a sample from elsewhere simply gets
    // E_INVALIDARG.
    for (CMediaSample* p : m_samples)
        if (static_cast<IMediaSample*>(p) == pBuffer)
            return p->m_cRef == 0 ? S_OK : VFW_E_BUFFERS_OUTSTANDING;
    return E_INVALIDARG;
}

void CMemAllocator::TakeBack(CMediaSample* pSample) {
    CAutoLock lock(&m_csLock);
    pSample->ClearProperties();
    m_free.push_back(pSample);
    m_cOut--;
    // One buffer came back, so waking one waiter is enough; Decommit has to wake them all.
    if (m_cWaiting > 0)
        m_cvFree.Wake();
    // This may delete pSample itself, which is in m_samples like the rest, so nothing may touch
    // the sample afterwards.
    if (!m_bCommitted && m_cOut == 0)
        FreeBuffersLocked();
}

// Expects the caller to hold m_csLock and no sample to be out, because it deletes them all and
// frees the memory they point into. On an empty pool it does nothing.
void CMemAllocator::FreeBuffersLocked() {
    for (CMediaSample* p : m_samples)
        delete p;
    m_samples.clear();
    m_free.clear();
    if (m_pBlock)
        HeapFree(GetProcessHeap(), 0, m_pBlock);
    m_pBlock = NULL;
}
