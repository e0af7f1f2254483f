// Chunk and packet pools: growth, exhaustion, flushing and a growth that
// finds no memory.
#include <gtest/gtest.h>

#include "DemuxPools.h"

namespace {

TEST(DemuxPools, StartWith120AndGrowBy24WhenAllAreFilled) {
    CChunkPool pool;
    ASSERT_EQ(120, pool.GetCount());
    BYTE data[16] = {1, 2, 3};
    for (int i = 0; i < 120; ++i) ASSERT_EQ(1, pool.Add(data, sizeof data));
    EXPECT_EQ(0, pool.GetFreeCount());
    EXPECT_EQ(1, pool.Add(data, sizeof data));
    EXPECT_EQ(144, pool.GetCount());
    EXPECT_EQ(121, pool.GetFilledCount());
}

TEST(DemuxPools, StopGrowingAt2568) {
    CPacketPool pool;
    BYTE data[8] = {9};
    int added = 0;
    while (pool.Add(data, sizeof data, 1.5, 1)) ++added;
    EXPECT_EQ(2568, added);
    EXPECT_EQ(2568, pool.GetCount());
    EXPECT_EQ(0, pool.Add(data, sizeof data, 1.5, 1));
    EXPECT_EQ(2568, pool.GetCount());
}

TEST(DemuxPools, NullOrEmptyAddsNothing) {
    CChunkPool pool(4);
    BYTE data[4] = {};
    EXPECT_EQ(0, pool.Add(nullptr, 4));
    EXPECT_EQ(0, pool.Add(data, 0));
    EXPECT_EQ(0, pool.GetFilledCount());
}

TEST(DemuxPools, FlushesFreeEveryElementEmptied) {
    CPacketPool pool(10);
    BYTE data[100] = {7};
    for (int i = 0; i < 8; ++i) pool.Add(data, sizeof data, 2.0 + i, 1);
    EXPECT_EQ(3, pool.FilledToReady(3));
    CMediaPacket* pFront = static_cast<CMediaPacket*>(pool.FrontReady());
    ASSERT_NE(nullptr, pFront);
    EXPECT_DOUBLE_EQ(2.0, pFront->m_dTime);
    EXPECT_EQ(100u, pFront->GetLength());
    pool.FilledToFree();
    pool.ReadyToFree();
    EXPECT_EQ(10, pool.GetFreeCount());
    EXPECT_EQ(0, pool.GetFilledCount());
    EXPECT_EQ(0, pool.GetReadyCount());
    // Every element is empty again.
    for (int i = 0; i < 10; ++i) {
        pool.Add(data, 1, 0.0, 0);
    }
    pool.FilledToReady(10);
    for (int i = 0; i < 10; ++i) {
        CMediaPacket* p = static_cast<CMediaPacket*>(pool.FrontReady());
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(1u, p->GetLength());
        EXPECT_EQ(0, p->m_bHasTime);
        pool.ReadyFrontToFree();
    }
}

// A pool whose elements cannot be had (no memory).
class CStarvedChunkPool : public CChunkPool {
public:
    CStarvedChunkPool() : CChunkPool(0) {}
    int m_nMade = 0;
    int m_nAllowed = 0;

protected:
    CDemuxBuffer* CreateElement() override {
        if (m_nMade >= m_nAllowed) return nullptr;
        ++m_nMade;
        return CChunkPool::CreateElement();
    }
};

// Waiting video that refers to a chunk's bytes keeps the chunk out of the
// free queue (the upstream thread cannot write over it) until the last
// packet is given back or flushed.
TEST(DemuxPools, AChunkReferredToStaysHeldUntilItsLastPacketIsFreed) {
    CChunkPool chunks(2);
    CPacketPool packets(4);
    BYTE data[64];
    for (int i = 0; i < 64; ++i) data[i] = (BYTE)i;
    ASSERT_EQ(1, chunks.Add(data, sizeof data));
    chunks.FilledToReady(1);
    CDemuxChunk* pChunk = chunks.TakeReadyFront();
    ASSERT_NE(nullptr, pChunk);
    const BYTE* pBytes = pChunk->GetData();
    ASSERT_EQ(1, packets.AddReference(&chunks, pChunk, pBytes + 10, 20, 3.0, 1));
    ASSERT_EQ(1, packets.AddReference(&chunks, pChunk, pBytes + 40, 8, 4.0, 1));
    chunks.Release(pChunk);   // the parse thread is done with it
    EXPECT_EQ(1, chunks.GetFreeCount());
    EXPECT_EQ(1, chunks.GetHeldCount());

    packets.FilledToReady(2);
    CDemuxBuffer* batch[2];
    ASSERT_EQ(2, packets.TakeReady(batch, 2));
    CMediaPacket* pFirst = static_cast<CMediaPacket*>(batch[0]);
    ASSERT_EQ(20u, pFirst->PayloadLength());
    EXPECT_EQ(10, pFirst->Payload()[0]);
    EXPECT_EQ(0u, pFirst->GetLength());   // no copy of its own
    packets.GiveBack(batch, 1);
    EXPECT_EQ(1, chunks.GetHeldCount());
    packets.GiveBack(batch + 1, 1);
    EXPECT_EQ(0, chunks.GetHeldCount());
    EXPECT_EQ(2, chunks.GetFreeCount());

    // A flush of the packets frees the chunk as well.
    chunks.Add(data, sizeof data);
    chunks.FilledToReady(1);
    pChunk = chunks.TakeReadyFront();
    ASSERT_EQ(1, packets.AddReference(&chunks, pChunk, pChunk->GetData(), 64, 5.0, 1));
    chunks.Release(pChunk);
    EXPECT_EQ(1, chunks.GetHeldCount());
    packets.FilledToFree();
    EXPECT_EQ(0, chunks.GetHeldCount());
    EXPECT_EQ(2, chunks.GetFreeCount());
}

TEST(DemuxPools, GrowthWithoutMemoryIsRefusedNotUsed) {
    CStarvedChunkPool pool;
    BYTE data[32] = {5};
    EXPECT_EQ(0, pool.GetCount());
    EXPECT_EQ(0, pool.Add(data, sizeof data));   // growth made nothing: nothing to take
    EXPECT_EQ(0, pool.GetCount());
    pool.m_nAllowed = 3;                          // memory for three more only
    for (int i = 0; i < 3; ++i) EXPECT_EQ(1, pool.Add(data, sizeof data));
    EXPECT_EQ(3, pool.GetCount());
    EXPECT_EQ(0, pool.Add(data, sizeof data));
    EXPECT_EQ(3, pool.GetFilledCount());
}

TEST(DemuxPools, AWriteTooLargeKeepsTheElementFree) {
    CChunkPool pool(2);
    std::vector<BYTE> big(CDemuxBuffer::kMaxSize + 1, 1);
    EXPECT_EQ(0, pool.Add(big.data(), (DWORD)big.size()));
    EXPECT_EQ(2, pool.GetFreeCount());
    EXPECT_EQ(0, pool.GetFilledCount());
}

}  // namespace
