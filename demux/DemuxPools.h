// Pools of reusable buffers that carry data between the demultiplexer's
// threads: chunks of whole packs (upstream thread -> parse thread) and video
// payloads that wait for the audio clock (parse thread -> deliver thread).
#pragma once

#include <windows.h>
#include <deque>
#include <vector>

#include "DemuxBuffer.h"

class CChunkPool;

// A chunk of whole packs. Held by the parse thread while it parses the chunk
// and by every waiting video packet that refers to its bytes; it goes back
// to the free queue when the last hold is released.
class CDemuxChunk : public CDemuxBuffer {
public:
    explicit CDemuxChunk(DWORD size) : CDemuxBuffer(size), m_nHolds(0) {}
    volatile LONG m_nHolds;
};

// A video payload with its time stamp: its own copy of the bytes, or a
// reference to the bytes in a chunk, which it holds until it is reset.
class CMediaPacket : public CDemuxBuffer {
public:
    explicit CMediaPacket(DWORD size)
        : CDemuxBuffer(size), m_dTime(0.0), m_bHasTime(0), m_nStreamType(0), m_pChunkPool(nullptr),
          m_pChunk(nullptr), m_pBytes(nullptr), m_nBytes(0) {}
    void Reset() override;
    // Refers to bytes inside a chunk held by the caller; takes a hold of its own.
    void Refer(CChunkPool* pPool, CDemuxChunk* pChunk, const BYTE* pBytes, DWORD length);
    const BYTE* Payload() const { return m_pChunk ? m_pBytes : GetData(); }
    DWORD PayloadLength() const { return m_pChunk ? m_nBytes : GetLength(); }

    double m_dTime;      // seconds
    LONG m_bHasTime;
    // Not 0: the video pin takes this stream type (from the stored sequence
    // header) before the packet goes out.
    LONG m_nStreamType;

private:
    CChunkPool* m_pChunkPool;
    CDemuxChunk* m_pChunk;   // the chunk referred to, or none
    const BYTE* m_pBytes;
    DWORD m_nBytes;
};

// Elements live in exactly one of three FIFO queues (free, filled, ready) or
// are held by the one thread that took them from the front of the ready queue.
class CDemuxPool {
public:
    static const int kInitialCount = 120;
    static const int kGrowCount = 24;
    static const int kGrowLimit = 2559;   // no growth above this many elements

    virtual ~CDemuxPool();

    // Makes up to n new free elements; returns how many were made.
    int Grow(int n);
    void FilledToFree();
    void ReadyToFree();
    void ResetAll();

    // Queue moves made by the core.
    int FilledToReady(int maxCount);          // returns the number moved
    CDemuxBuffer* FrontReady();               // or none; the element stays queued
    void ReadyFrontToFree();                  // empties the front ready element and frees it
    // Takes up to maxCount elements from the front of the ready queue under
    // one lock; the caller holds them until it gives them back.
    int TakeReady(CDemuxBuffer** ppOut, int maxCount);
    // Empties held elements and puts them at the back of the free queue.
    void GiveBack(CDemuxBuffer* const* ppElements, int count);
    int GetQueuedCount();                     // filled and ready together

    int GetCount();
    int GetFreeCount();
    int GetFilledCount();
    int GetReadyCount();

    void Lock() { EnterCriticalSection(&m_csLock); }
    // Publishes the queue lengths for the counts read without the lock.
    void Unlock() {
        InterlockedExchange(&m_nFilled, (LONG)m_filled.size());
        InterlockedExchange(&m_nReady, (LONG)m_ready.size());
        LeaveCriticalSection(&m_csLock);
    }

    // Front of the filled queue under the caller's Lock (for time checks).
    CDemuxBuffer* FrontFilledLocked() { return m_filled.empty() ? nullptr : m_filled.front(); }
    int GetReadyCountLocked() const { return (int)m_ready.size(); }
    void FilledFrontToReadyLocked();

protected:
    CDemuxPool();
    // Makes one element; none when memory is short.
    virtual CDemuxBuffer* CreateElement() = 0;
    // Takes a free element (growing the pool when none is free) and writes the
    // bytes into it; on success the element is returned held, in no queue.
    CDemuxBuffer* TakeAndWrite(const BYTE* pBytes, DWORD length);
    // Takes a free element (growing the pool when none is free), held, or none.
    CDemuxBuffer* TakeFree();
    // The same under the caller's Lock.
    CDemuxBuffer* TakeFreeLocked();
    void PushFilledLocked(CDemuxBuffer* pElement) { m_filled.push_back(pElement); }

    CRITICAL_SECTION m_csLock;
    std::vector<CDemuxBuffer*> m_all;
    std::deque<CDemuxBuffer*> m_free;
    std::deque<CDemuxBuffer*> m_filled;
    std::deque<CDemuxBuffer*> m_ready;
    // Lengths of the filled and ready queues as of the last Unlock: the
    // threads' checks for work and room (many per packet) read them without
    // taking the lock that the thread at the other end needs.
    volatile LONG m_nFilled = 0;
    volatile LONG m_nReady = 0;

private:
    CDemuxPool(const CDemuxPool&) = delete;
    CDemuxPool& operator=(const CDemuxPool&) = delete;
};

// Chunks of whole packs, 0x12000 bytes each at first.
class CChunkPool : public CDemuxPool {
public:
    static const DWORD kElementSize = 0x12000;
    // A pool with `count` elements made at once (fewer when memory is short).
    explicit CChunkPool(int count = kInitialCount);
    ~CChunkPool() override;
    // 1 when the bytes went to the back of the filled queue, else 0.
    int Add(const BYTE* pBytes, DWORD length);
    // The front ready chunk, taken out of the queue and held once, or none.
    CDemuxChunk* TakeReadyFront();
    void Hold(CDemuxChunk* pChunk) { InterlockedIncrement(&pChunk->m_nHolds); }
    // Drops one hold; the last one empties the chunk and frees it.
    void Release(CDemuxChunk* pChunk);
    // Chunks out of every queue (parsed now, or held by waiting video).
    int GetHeldCount();

protected:
    CDemuxBuffer* CreateElement() override;
};

// Video payloads with their time, 4096 bytes each at first.
class CPacketPool : public CDemuxPool {
public:
    static const DWORD kElementSize = 4096;
    explicit CPacketPool(int count = kInitialCount);
    ~CPacketPool() override;
    // *pFront (when given) tells whether the packet is the front of the
    // filled queue, the only one that the audio clock could let out now.
    int Add(const BYTE* pBytes, DWORD length, double dTime, LONG bHasTime, LONG nStreamType = 0,
            BOOL* pFront = nullptr);
    // The same without a copy: the packet refers to the bytes in the chunk
    // (held by the caller) and holds the chunk until it is given back; the
    // element is taken and queued under one lock.
    int AddReference(CChunkPool* pChunkPool, CDemuxChunk* pChunk, const BYTE* pBytes, DWORD length, double dTime,
                     LONG bHasTime, LONG nStreamType = 0, BOOL* pFront = nullptr);

protected:
    CDemuxBuffer* CreateElement() override;
};
