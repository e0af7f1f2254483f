#include "DemuxPools.h"

#include <new>

void CMediaPacket::Reset() {
    CDemuxBuffer::Reset();
    m_dTime = 0.0;
    m_bHasTime = 0;
    m_nStreamType = 0;
    CDemuxChunk* pChunk = m_pChunk;
    m_pChunk = nullptr;
    m_pBytes = nullptr;
    m_nBytes = 0;
    if (pChunk) m_pChunkPool->Release(pChunk);
}

void CMediaPacket::Refer(CChunkPool* pPool, CDemuxChunk* pChunk, const BYTE* pBytes, DWORD length) {
    pPool->Hold(pChunk);
    m_pChunkPool = pPool;
    m_pChunk = pChunk;
    m_pBytes = pBytes;
    m_nBytes = length;
}

CDemuxPool::CDemuxPool() {
    // Taken by the threads at both ends, for a few instructions: a waiter spins
    // a little before it sleeps in the kernel.
    InitializeCriticalSectionAndSpinCount(&m_csLock, 4000);
}

CDemuxPool::~CDemuxPool() {
    // Elements are deleted by the most-derived destructor's call to this one;
    // CreateElement is no longer needed here.
    for (CDemuxBuffer* p : m_all) delete p;
    m_all.clear();
    m_free.clear();
    m_filled.clear();
    m_ready.clear();
    DeleteCriticalSection(&m_csLock);
}

int CDemuxPool::Grow(int n) {
    int made = 0;
    Lock();
    for (int i = 0; i < n; ++i) {
        CDemuxBuffer* p = CreateElement();
        // An element whose block could not be had is left out of the pool.
        if (!p) continue;
        if (p->GetCapacity() == 0) {
            delete p;
            continue;
        }
        m_all.push_back(p);
        m_free.push_back(p);
        ++made;
    }
    Unlock();
    return made;
}

static void ResetAndMove(std::deque<CDemuxBuffer*>& from, std::deque<CDemuxBuffer*>& to) {
    while (!from.empty()) {
        CDemuxBuffer* p = from.front();
        from.pop_front();
        p->Reset();
        to.push_back(p);
    }
}

void CDemuxPool::FilledToFree() {
    Lock();
    ResetAndMove(m_filled, m_free);
    Unlock();
}

void CDemuxPool::ReadyToFree() {
    Lock();
    ResetAndMove(m_ready, m_free);
    Unlock();
}

void CDemuxPool::ResetAll() {
    Lock();
    for (CDemuxBuffer* p : m_all) p->Reset();
    Unlock();
}

int CDemuxPool::FilledToReady(int maxCount) {
    int moved = 0;
    Lock();
    while (moved < maxCount && !m_filled.empty()) {
        m_ready.push_back(m_filled.front());
        m_filled.pop_front();
        ++moved;
    }
    Unlock();
    return moved;
}

void CDemuxPool::FilledFrontToReadyLocked() {
    if (m_filled.empty()) return;
    m_ready.push_back(m_filled.front());
    m_filled.pop_front();
}

int CDemuxPool::TakeReady(CDemuxBuffer** ppOut, int maxCount) {
    int n = 0;
    Lock();
    while (n < maxCount && !m_ready.empty()) {
        ppOut[n++] = m_ready.front();
        m_ready.pop_front();
    }
    Unlock();
    return n;
}

// Freed elements go to the front of the free queue, the element freed last
// first: the next writes reuse the few blocks still in the processor's cache
// instead of cycling through every block of the pool.
void CDemuxPool::GiveBack(CDemuxBuffer* const* ppElements, int count) {
    if (count <= 0) return;
    for (int i = 0; i < count; ++i) ppElements[i]->Reset();
    Lock();
    for (int i = 0; i < count; ++i) m_free.push_front(ppElements[i]);
    Unlock();
}

int CDemuxPool::GetQueuedCount() { return (int)(m_nFilled + m_nReady); }

CDemuxBuffer* CDemuxPool::FrontReady() {
    Lock();
    CDemuxBuffer* p = m_ready.empty() ? nullptr : m_ready.front();
    Unlock();
    return p;
}

void CDemuxPool::ReadyFrontToFree() {
    Lock();
    if (!m_ready.empty()) {
        CDemuxBuffer* p = m_ready.front();
        m_ready.pop_front();
        p->Reset();
        m_free.push_back(p);
    }
    Unlock();
}

int CDemuxPool::GetCount() {
    Lock();
    int n = (int)m_all.size();
    Unlock();
    return n;
}

int CDemuxPool::GetFreeCount() {
    Lock();
    int n = (int)m_free.size();
    Unlock();
    return n;
}

int CDemuxPool::GetFilledCount() { return (int)m_nFilled; }

int CDemuxPool::GetReadyCount() { return (int)m_nReady; }

// The bytes are copied outside the pool's lock: the element is held by the
// writing thread meanwhile, and the thread at the other end of the pool is
// not kept waiting for the copy.
CDemuxBuffer* CDemuxPool::TakeAndWrite(const BYTE* pBytes, DWORD length) {
    CDemuxBuffer* p = TakeFree();
    if (!p) return nullptr;
    if (!p->Write(pBytes, length)) {
        p->Reset();
        Lock();
        m_free.push_front(p);
        Unlock();
        return nullptr;
    }
    return p;
}

CDemuxBuffer* CDemuxPool::TakeFree() {
    Lock();
    CDemuxBuffer* p = TakeFreeLocked();
    Unlock();
    return p;
}

CDemuxBuffer* CDemuxPool::TakeFreeLocked() {
    if (m_free.empty() && (int)m_all.size() <= kGrowLimit) Grow(kGrowCount);
    // Growth can make nothing when memory is short: the queue stays empty.
    CDemuxBuffer* p = nullptr;
    if (!m_free.empty()) {
        p = m_free.front();
        m_free.pop_front();
    }
    return p;
}

// ---------------------------------------------------------------------------

CChunkPool::CChunkPool(int count) {
    Grow(count);
}

CChunkPool::~CChunkPool() {}

CDemuxBuffer* CChunkPool::CreateElement() {
    return new (std::nothrow) CDemuxChunk(kElementSize);
}

CDemuxChunk* CChunkPool::TakeReadyFront() {
    Lock();
    CDemuxChunk* p = nullptr;
    if (!m_ready.empty()) {
        p = static_cast<CDemuxChunk*>(m_ready.front());
        m_ready.pop_front();
        p->m_nHolds = 1;
    }
    Unlock();
    return p;
}

void CChunkPool::Release(CDemuxChunk* pChunk) {
    if (InterlockedDecrement(&pChunk->m_nHolds) > 0) return;
    pChunk->Reset();
    Lock();
    m_free.push_front(pChunk);   // reused first, while its bytes are in the cache
    Unlock();
}

int CChunkPool::GetHeldCount() {
    Lock();
    int n = (int)(m_all.size() - m_free.size() - m_filled.size() - m_ready.size());
    Unlock();
    return n;
}

int CChunkPool::Add(const BYTE* pBytes, DWORD length) {
    if (!pBytes || length == 0) return 0;
    CDemuxBuffer* p = TakeAndWrite(pBytes, length);
    if (!p) return 0;
    Lock();
    PushFilledLocked(p);
    Unlock();
    return 1;
}

CPacketPool::CPacketPool(int count) {
    Grow(count);
}

CPacketPool::~CPacketPool() {}

CDemuxBuffer* CPacketPool::CreateElement() {
    return new (std::nothrow) CMediaPacket(kElementSize);
}

int CPacketPool::Add(const BYTE* pBytes, DWORD length, double dTime, LONG bHasTime, LONG nStreamType,
                     BOOL* pFront) {
    if (pFront) *pFront = FALSE;
    if (!pBytes || length == 0) return 0;
    CDemuxBuffer* p = TakeAndWrite(pBytes, length);
    if (!p) return 0;
    CMediaPacket* pPacket = static_cast<CMediaPacket*>(p);
    pPacket->m_dTime = dTime;
    pPacket->m_bHasTime = bHasTime;
    pPacket->m_nStreamType = nStreamType;
    Lock();
    PushFilledLocked(p);
    if (pFront) *pFront = m_filled.size() == 1;
    Unlock();
    return 1;
}

int CPacketPool::AddReference(CChunkPool* pChunkPool, CDemuxChunk* pChunk, const BYTE* pBytes, DWORD length,
                              double dTime, LONG bHasTime, LONG nStreamType, BOOL* pFront) {
    if (pFront) *pFront = FALSE;
    if (!pBytes || length == 0) return 0;
    Lock();
    CDemuxBuffer* p = TakeFreeLocked();
    if (p) {
        CMediaPacket* pPacket = static_cast<CMediaPacket*>(p);
        pPacket->Refer(pChunkPool, pChunk, pBytes, length);
        pPacket->m_dTime = dTime;
        pPacket->m_bHasTime = bHasTime;
        pPacket->m_nStreamType = nStreamType;
        PushFilledLocked(p);
        if (pFront) *pFront = m_filled.size() == 1;
    }
    Unlock();
    return p ? 1 : 0;
}
