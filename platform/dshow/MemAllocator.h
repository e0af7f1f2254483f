// CMemAllocator: the memory allocator of our pins (IMemAllocator), a pool of
// equal buffers in one block, handed out as CMediaSample (IMediaSample2).
//
// A thread waits in GetBuffer only while no buffer is free, and a returned
// buffer wakes a thread only when one waits; the waits are condition
// variables, which stay inside the process (Wine's own allocator takes a
// semaphore in its server for every buffer given and taken back). Each sample
// given out holds a reference on its allocator until it comes back.
#pragma once

#include <windows.h>
#include <dshow.h>

#include <vector>

#include "DShowLock.h"
#include "Unknown.h"

class CMemAllocator;

class CMediaSample final : public IMediaSample2 {
public:
    CMediaSample(CMemAllocator* pAllocator, BYTE* pBuffer, LONG cbBuffer);
    ~CMediaSample();

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;  // the last one gives the buffer back

    STDMETHODIMP GetPointer(BYTE** ppBuffer) override;
    STDMETHODIMP_(long) GetSize() override;
    STDMETHODIMP GetTime(REFERENCE_TIME* pTimeStart, REFERENCE_TIME* pTimeEnd) override;
    STDMETHODIMP SetTime(REFERENCE_TIME* pTimeStart, REFERENCE_TIME* pTimeEnd) override;
    STDMETHODIMP IsSyncPoint() override;
    STDMETHODIMP SetSyncPoint(BOOL bIsSyncPoint) override;
    STDMETHODIMP IsPreroll() override;
    STDMETHODIMP SetPreroll(BOOL bIsPreroll) override;
    STDMETHODIMP_(long) GetActualDataLength() override;
    STDMETHODIMP SetActualDataLength(long lLen) override;
    STDMETHODIMP GetMediaType(AM_MEDIA_TYPE** ppMediaType) override;
    STDMETHODIMP SetMediaType(AM_MEDIA_TYPE* pMediaType) override;
    STDMETHODIMP IsDiscontinuity() override;
    STDMETHODIMP SetDiscontinuity(BOOL bDiscontinuity) override;
    STDMETHODIMP GetMediaTime(LONGLONG* pTimeStart, LONGLONG* pTimeEnd) override;
    STDMETHODIMP SetMediaTime(LONGLONG* pTimeStart, LONGLONG* pTimeEnd) override;
    STDMETHODIMP GetProperties(DWORD cbProperties, BYTE* pbProperties) override;
    STDMETHODIMP SetProperties(DWORD cbProperties, const BYTE* pbProperties) override;

private:
    friend class CMemAllocator;
    void ClearProperties();  // as a buffer fresh from the pool: no flags, times or type
    void SetFlag(DWORD dwFlag, BOOL bSet);

    CMemAllocator* m_pAllocator;
    volatile LONG m_cRef;
    AM_SAMPLE2_PROPERTIES m_props;  // pbBuffer and cbBuffer fixed
    LONGLONG m_llMediaStart, m_llMediaEnd;
    BOOL m_bMediaTimeValid;
};

class CMemAllocator : public CUnknown, public IMemAllocator {
public:
    // A new allocator with one reference, for *ppAllocator.
    static HRESULT Create(IMemAllocator** ppAllocator);

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    STDMETHODIMP SetProperties(ALLOCATOR_PROPERTIES* pRequest, ALLOCATOR_PROPERTIES* pActual) override;
    STDMETHODIMP GetProperties(ALLOCATOR_PROPERTIES* pProps) override;
    // Makes the buffers (or keeps those of a decommit still waiting for its samples).
    STDMETHODIMP Commit() override;
    // Threads waiting for a buffer get VFW_E_NOT_COMMITTED at once; the block
    // is freed when the last sample given out has come back.
    STDMETHODIMP Decommit() override;
    // The times are not used.
    STDMETHODIMP GetBuffer(IMediaSample** ppBuffer, REFERENCE_TIME* pStartTime, REFERENCE_TIME* pEndTime,
                           DWORD dwFlags) override;
    STDMETHODIMP ReleaseBuffer(IMediaSample* pBuffer) override;

private:
    friend class CMediaSample;
    CMemAllocator();
    ~CMemAllocator() override;
    void TakeBack(CMediaSample* pSample);  // the sample's last reference went
    void FreeBuffersLocked();

    CCritSec m_csLock;
    CAMCondition m_cvFree;  // a buffer came back, or the allocator was decommitted
    LONG m_cWaiting;        // threads in GetBuffer waiting for a buffer
    ALLOCATOR_PROPERTIES m_props;
    BOOL m_bCommitted;
    BYTE* m_pBlock;
    std::vector<CMediaSample*> m_samples;  // all, while the block lives
    std::vector<CMediaSample*> m_free;
    LONG m_cOut;  // samples given out and not back yet
};
