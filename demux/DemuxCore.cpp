#include "DemuxCore.h"

#include <cstring>
#include <new>

#include "MpegAudioHeader.h"

namespace {

const BYTE kPackStart[4] = {0x00, 0x00, 0x01, 0xBA};
const BYTE kSequenceHeader[4] = {0x00, 0x00, 0x01, 0xB3};
const BYTE kGop[4] = {0x00, 0x00, 0x01, 0xB8};

inline int Read16(const BYTE* p) { return (p[0] << 8) | p[1]; }

class CLock {
public:
    explicit CLock(CRITICAL_SECTION* pcs) : m_pcs(pcs) { EnterCriticalSection(m_pcs); }
    ~CLock() { LeaveCriticalSection(m_pcs); }

private:
    CRITICAL_SECTION* m_pcs;
};

}  // namespace

CDemuxCore::CDemuxCore(CDemuxPinHost* pHost)
    : m_bEnableCreateDeliverThread(1), m_bAVSync(1), m_dAVIntervalTime(0.0), m_pHost(pHost),
      m_staging(0x12000), m_pPacketPool(nullptr), m_pPacketStore(nullptr), m_pChunkPool(nullptr),
      m_sequenceHeader(4096), m_pLendingChunk(nullptr), m_pDeliverThread(nullptr), m_pParseThread(nullptr), m_bStopDeliver(0),
      m_bStopParse(0), m_bRunning(0), m_bParseIdle(0), m_bUpstreamWaiting(0), m_bDeliverIdle(0),
      m_bParseWaitingRoom(0) {
    // The locks that two streaming threads take for a few instructions spin a
    // little before their waiter sleeps in the kernel.
    InitializeCriticalSectionAndSpinCount(&m_csWait, 4000);
    InitializeConditionVariable(&m_cvParse);
    InitializeConditionVariable(&m_cvRoom);
    InitializeConditionVariable(&m_cvDeliver);
    InitializeConditionVariable(&m_cvPacketRoom);
    InitializeCriticalSection(&m_csInput);
    InitializeCriticalSectionAndSpinCount(&m_csVideoDelivery, 4000);
    InitializeCriticalSection(&m_csParse);
    InitializeCriticalSection(&m_csQueue);
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    m_llSpinTicks = frequency.QuadPart * kSpinMicroseconds / 1000000;
    ClearStreamState();
}

CDemuxCore::~CDemuxCore() {
    Stop();
    delete m_pPacketStore;
    delete m_pChunkPool;
    DeleteCriticalSection(&m_csQueue);
    DeleteCriticalSection(&m_csParse);
    DeleteCriticalSection(&m_csVideoDelivery);
    DeleteCriticalSection(&m_csInput);
    DeleteCriticalSection(&m_csWait);
}

// ---------------------------------------------------------------------------
// Start and stop

// Start and Stop run whole under the input lock, so that a start and a stop
// called from two threads at once (a restart and StopReceiveData) make and
// stop the workers one after the other.
HRESULT CDemuxCore::Start() {
    CLock input(&m_csInput);
    m_pPacketPool = nullptr;
    if (m_bAVSync) {
        if (m_pHost && m_pHost->IsOutputConnected(kVideo) && m_pHost->IsOutputConnected(kAudio)) {
            if (!m_pPacketStore) m_pPacketStore = new (std::nothrow) CPacketPool();
            m_pPacketPool = m_pPacketStore;
        }
        if (!m_pPacketPool) m_bAVSync = 0;
    }
    Reset();
    if (m_bEnableCreateDeliverThread) CreateDeliverThread();
    if (!m_pChunkPool) m_pChunkPool = new (std::nothrow) CChunkPool();
    CreateParseThread();
    SetRunning(1);
    return S_OK;
}

HRESULT CDemuxCore::Stop() {
    SetRunning(0);
    // The input lock fences the upstream thread; the parse lock is not held
    // while the parse thread is joined (it takes that lock in every pass).
    CLock input(&m_csInput);
    SetRunning(0);
    FlushQueues();
    StopParseThread();
    StopDeliverThread();
    return S_OK;
}

void CDemuxCore::ResetStream() {
    SetRunning(0);
    CLock input(&m_csInput);
    CLock parse(&m_csParse);
    Reset();
}

void CDemuxCore::Discard() {
    SetRunning(0);
    CLock input(&m_csInput);
    FlushQueues();
}

void CDemuxCore::ClearStreamState() {
    m_bSynchronised = FALSE;
    m_nPackFormat = 0;
    m_bFirstGop = FALSE;
    m_bVideoTyped = FALSE;
    m_bAudioStarted = FALSE;
    m_dAudioStartTime = 0.0;
    m_dAudioClock = 0.0;
    m_nVideoId = 0;
    m_nAudioId = 0;
    m_bVideoBaseSet = FALSE;
    m_llLastPts = -1;
    m_bIgnoringPack = FALSE;
}

void CDemuxCore::Reset() {
    ClearStreamState();
    FlushQueues();
}

// Empties every queue of a pool back to its free list.
static void EmptyPool(CDemuxPool* pPool) {
    if (!pPool) return;
    pPool->FilledToFree();
    pPool->ReadyToFree();
    pPool->ResetAll();
}

void CDemuxCore::FlushQueues() {
    CLock queue(&m_csQueue);
    CLock video(&m_csVideoDelivery);
    m_staging.Reset();
    m_carry.clear();
    m_preGop.clear();
    m_typeScan.clear();
    m_preAudio.clear();
    m_preAudioPieces.clear();
    EmptyPool(m_pChunkPool);
    EmptyPool(m_pPacketStore);
}

void CDemuxCore::CreateDeliverThread() { CreateWorker(m_pDeliverThread, DeliverThreadProc, m_bStopDeliver); }

void CDemuxCore::CreateParseThread() { CreateWorker(m_pParseThread, ParseThreadProc, m_bStopParse); }

void CDemuxCore::StopParseThread() { StopWorker(m_pParseThread, m_pChunkPool, m_bStopParse); }

void CDemuxCore::StopDeliverThread() { StopWorker(m_pDeliverThread, m_pPacketPool, m_bStopDeliver); }

void CDemuxCore::CreateWorker(CDemuxWorker*& pThread, CDemuxWorker::Callback pfnProc, volatile LONG& bStop) {
    if (pThread) return;
    CDemuxWorker* p = new (std::nothrow) CDemuxWorker();
    if (!p) return;
    bStop = 0;
    if (!p->Create(pfnProc, this)) {
        delete p;
        return;
    }
    p->SetPriority(THREAD_PRIORITY_NORMAL);
    pThread = p;
    p->Resume();
}

void CDemuxCore::StopWorker(CDemuxWorker*& pThread, CDemuxPool* pPool, volatile LONG& bStop) {
    if (!pThread) return;
    // Give the worker up to half a second to drain what is ready.
    pThread->SetPriority(THREAD_PRIORITY_TIME_CRITICAL);
    for (int i = 0; i < 499 && pPool && pPool->GetReadyCount() > 0; ++i) Sleep(1);
    InterlockedExchange(&bStop, 1);
    WakeAll();
    pThread->Stop();
    delete pThread;
    pThread = nullptr;
}

// ---------------------------------------------------------------------------
// Waits of the threads. A thread that finds nothing to do marks itself idle
// and checks once more under m_csWait before it sleeps; whoever gives it work
// wakes it only when it is marked idle, so a busy thread is never signalled
// and no wake-up is lost.

void CDemuxCore::SetRunning(LONG bRunning) {
    InterlockedExchange(&m_bRunning, bRunning);
    WakeAll();
}

void CDemuxCore::WakeAll() {
    EnterCriticalSection(&m_csWait);
    WakeAllConditionVariable(&m_cvParse);
    WakeAllConditionVariable(&m_cvRoom);
    WakeAllConditionVariable(&m_cvDeliver);
    WakeAllConditionVariable(&m_cvPacketRoom);
    LeaveCriticalSection(&m_csWait);
}

void CDemuxCore::WaitOn(CONDITION_VARIABLE* pcv, volatile LONG* pbIdle, BOOL (CDemuxCore::*pfnReady)()) {
    // While the stream flows the thread at the other end brings work within
    // microseconds: a short spin first spares both threads a sleep and a
    // wake-up through the kernel (the checks take no lock).
    LARGE_INTEGER now, until;
    QueryPerformanceCounter(&until);
    until.QuadPart += m_llSpinTicks;
    for (int i = 1;; ++i) {
        if ((this->*pfnReady)()) return;
        YieldProcessor();
        if ((i & 31) == 0) {
            QueryPerformanceCounter(&now);
            if (now.QuadPart >= until.QuadPart) break;
        }
    }
    EnterCriticalSection(&m_csWait);
    // A full barrier between the flag and the check of the counts (read
    // without the pools' locks): a thread that gives work sets the counts
    // first and reads the flag after.
    InterlockedExchange(pbIdle, 1);
    // A bounded wait: a stop flag set without a wake is still seen.
    if (!(this->*pfnReady)()) SleepConditionVariableCS(pcv, &m_csWait, 50);
    *pbIdle = 0;
    LeaveCriticalSection(&m_csWait);
}

BOOL CDemuxCore::ParseWorkReady() {
    return m_bStopParse || !m_pChunkPool ||
           (m_bRunning && m_pChunkPool->GetFilledCount() + m_pChunkPool->GetReadyCount() > 0);
}

BOOL CDemuxCore::ParseRoomReady() {
    return !m_bRunning || !m_pParseThread ||
           m_pChunkPool->GetFilledCount() + m_pChunkPool->GetReadyCount() < kPendingChunkLimit;
}

BOOL CDemuxCore::DeliverWorkReady() {
    if (m_bStopDeliver || !m_pPacketPool) return TRUE;
    return m_bRunning && m_pPacketPool->GetReadyCount() > 0;
}

// A full pool makes room for the parse thread only when it has emptied by
// kPacketRoomStep packets, or when nothing is left to deliver (the audio clock
// lets none out: the parse thread then lets the oldest out itself).
BOOL CDemuxCore::PacketRoomReady() {
    if (!m_bRunning || !m_pPacketPool) return TRUE;
    int queued = m_pPacketPool->GetFilledCount() + m_pPacketPool->GetReadyCount();
    return queued <= kPacketLimit - kPacketRoomStep || (queued < kPacketLimit && m_pPacketPool->GetReadyCount() == 0);
}

void CDemuxCore::WakeParseThread() {
    if (!m_bParseIdle) return;
    EnterCriticalSection(&m_csWait);
    if (m_bParseIdle) WakeConditionVariable(&m_cvParse);
    LeaveCriticalSection(&m_csWait);
}

// ---------------------------------------------------------------------------
// Input path (upstream thread)

// The upstream thread waits while the parse thread is far behind, rather than
// filling the pool until chunks are dropped. No lock is held here, so a stop
// (which clears the running flag first) ends the wait.
void CDemuxCore::WaitForParseRoom() {
    while (m_pChunkPool && !ParseRoomReady()) WaitOn(&m_cvRoom, &m_bUpstreamWaiting, &CDemuxCore::ParseRoomReady);
}

HRESULT CDemuxCore::AddData(const BYTE* pBytes, long length) {
    if (!m_bRunning || !pBytes || length <= 0) return E_FAIL;
    WaitForParseRoom();
    CLock input(&m_csInput);
    if (!m_bRunning) return E_FAIL;
    if (!m_bSynchronised && !Synchronise(pBytes, length)) return E_FAIL;
    int last = FindPatternBackward(pBytes, length, kPackStart, 4);
    if (last < 0) {
        // No pack start in these bytes; one split between the staged bytes
        // and these ends the staged pack before it.
        int split = FindSplitPackStart(pBytes, length);
        if (split > 0) HandOffStaged(split);
        Stage(pBytes, length);
        return S_OK;
    }
    // The bytes before the first pack start complete the staged pack; whole
    // packs go on from the sample itself; the last pack waits to be completed.
    int first = FindPattern(pBytes, last + 4, kPackStart, 4);
    Stage(pBytes, first);
    HandOffStaged((int)m_staging.GetLength());
    HandOff(pBytes + first, last - first);
    Stage(pBytes + last, length - last);
    return S_OK;
}

// Before the first pack start: looks for one in the bytes, also one whose
// first bytes came at the end of earlier input (kept in the staging buffer).
// Found: the bytes from it on are the stream, and TRUE. None: the last three
// bytes are kept, the rest dropped, and FALSE.
BOOL CDemuxCore::Synchronise(const BYTE*& pBytes, long& length) {
    int split = FindSplitPackStart(pBytes, length);
    if (split >= 0) {
        m_staging.Discard(split);
    } else {
        int at = FindPattern(pBytes, length, kPackStart, 4);
        if (at < 0) {
            BYTE tail[6];
            int staged = (int)m_staging.GetLength(), n = 0;
            for (int i = staged > 3 ? staged - 3 : 0; i < staged; ++i) tail[n++] = m_staging.GetData()[i];
            for (int i = length > 3 ? length - 3 : 0; i < length; ++i) tail[n++] = pBytes[i];
            m_staging.Reset();
            m_staging.Write(tail + (n > 3 ? n - 3 : 0), n > 3 ? 3 : n);
            return FALSE;
        }
        m_staging.Reset();
        pBytes += at;
        length -= at;
    }
    m_bSynchronised = TRUE;
    return TRUE;
}

// A pack start that begins in the last three staged bytes and ends in the
// given bytes: its position in the staging buffer, or -1.
int CDemuxCore::FindSplitPackStart(const BYTE* pBytes, int length) {
    int staged = (int)m_staging.GetLength();
    int k = staged < 3 ? staged : 3;
    int m = length < 3 ? length : 3;
    BYTE window[6];
    std::memcpy(window, m_staging.GetData() + staged - k, k);
    std::memcpy(window + k, pBytes, m);
    for (int i = 0; i < k; ++i)
        if (i + 4 <= k + m && std::memcmp(window + i, kPackStart, 4) == 0) return staged - k + i;
    return -1;
}

// Appends to the staging buffer; a staged piece that reaches the size of a
// chunk goes on as it is (the parse thread joins pieces cut anywhere).
void CDemuxCore::Stage(const BYTE* pBytes, int length) {
    while (length > 0) {
        int room = kChunkBytes - (int)m_staging.GetLength();
        if (room <= 0) {
            HandOffStaged((int)m_staging.GetLength());
            continue;
        }
        int n = length < room ? length : room;
        m_staging.Write(pBytes, n);
        pBytes += n;
        length -= n;
    }
}

// Hands the first bytes of the staging buffer on and keeps the rest.
void CDemuxCore::HandOffStaged(int length) {
    if (length <= 0) return;
    HandOff(m_staging.GetData(), length);
    m_staging.Discard(length);
}

// Hands bytes to the parse thread in chunks of at most kChunkBytes, each cut
// after a whole pack where one ends inside it.
void CDemuxCore::HandOff(const BYTE* pBytes, int length) {
    while (length > 0 && m_pChunkPool) {
        int n = length;
        if (n > kChunkBytes) {
            int cut = FindPatternBackward(pBytes + 1, kChunkBytes - 1, kPackStart, 4);
            n = cut >= 0 ? cut + 1 : kChunkBytes;
        }
        // A chunk that the pool refuses (exhausted) is dropped.
        m_pChunkPool->Add(pBytes, n);
        pBytes += n;
        length -= n;
    }
    WakeParseThread();
}

// ---------------------------------------------------------------------------
// Parse thread

void CDemuxCore::ParseThreadProc(void* pContext) {
    static_cast<CDemuxCore*>(pContext)->ParseLoop();
}

void CDemuxCore::ParseLoop() {
    for (;;) {
        if (m_bRunning && m_pChunkPool && m_pChunkPool->GetReadyCount() > 0) {
            ParsePass();
            continue;
        }
        if (m_bStopParse) break;
        if (m_pChunkPool && m_pChunkPool->FilledToReady(3) > 0) continue;
        // Out of input: what waits for more goes on before the thread sleeps
        // (without a deliver thread, the video the audio clock allows after
        // the last pack parsed is let out).
        if (m_pPacketPool && !m_bEnableCreateDeliverThread) ReleaseVideoUpTo(m_dAudioClock);
        if (m_pPacketPool && m_pPacketPool->GetReadyCount() > 0) WakeDeliverThread();
        if (m_pHost) m_pHost->SendQueued();
        WaitOn(&m_cvParse, &m_bParseIdle, &CDemuxCore::ParseWorkReady);
    }
}

void CDemuxCore::ParsePass() {
    CLock parse(&m_csParse);
    CLock queue(&m_csQueue);
    for (int i = 0; i < kChunksPerPass && m_bRunning; ++i)
        if (!ParseNextChunk()) break;
    // Room for the upstream thread when it waits for it.
    if (m_bUpstreamWaiting) {
        EnterCriticalSection(&m_csWait);
        WakeConditionVariable(&m_cvRoom);
        LeaveCriticalSection(&m_csWait);
    }
}

// Parses the front ready chunk; FALSE when none is ready. Waiting video may
// refer to the chunk's bytes instead of copying them (see QueueOrDeliverVideo)
// when the chunk is large, so that a reference does not keep a mostly empty
// chunk out of use, and while few chunks are held that way.
BOOL CDemuxCore::ParseNextChunk() {
    CDemuxChunk* pChunk = m_pChunkPool->TakeReadyFront();
    if (!pChunk) return FALSE;
    m_pLendingChunk = m_pPacketPool && (int)pChunk->GetLength() >= kChunkBytes / 2 &&
                              m_pChunkPool->GetHeldCount() <= kLentChunkLimit
                          ? pChunk
                          : nullptr;
    SplitPacks(pChunk->GetData(), (int)pChunk->GetLength(), FALSE);
    m_pLendingChunk = nullptr;
    m_pChunkPool->Release(pChunk);
    return TRUE;
}

void CDemuxCore::Drain() {
    CLock input(&m_csInput);
    if (!m_bRunning || !m_pChunkPool) return;
    {
        CLock parse(&m_csParse);
        CLock queue(&m_csQueue);
        m_pChunkPool->FilledToReady(0x7FFFFFFF);
        while (m_bRunning && ParseNextChunk()) {
        }
        if (m_bSynchronised) SplitPacks(m_staging.GetData(), (int)m_staging.GetLength(), TRUE);
        m_staging.Reset();
    }
    if (m_pPacketPool) {
        ReleaseVideoUpTo(0.0, TRUE);
        while (m_bRunning && m_pPacketPool->GetReadyCount() > 0) DeliverReadyVideo(kPacketsPerPass);
        // A pass of the deliver thread holds its packets outside the queues:
        // the end of stream waits for it to finish.
        CLock video(&m_csVideoDelivery);
    }
}

// A unit cut at the end of the last chunk (m_carry) is joined with as few of
// the new bytes as complete it, taken in growing steps; the rest is parsed
// where it lies, not copied. (A chunk often ends with a pack's zero padding,
// kept in case it begins a start code: joining whole chunks to it would copy
// nearly every chunk once more.)
void CDemuxCore::SplitPacks(const BYTE* pBytes, int length, BOOL bFinal) {
    int from = 0;   // bytes of pBytes parsed or joined so far
    int step = 256;
    while (!m_carry.empty() && from < length && m_bRunning) {
        int carried = (int)m_carry.size();
        int n = length - from < step ? length - from : step;
        m_carry.insert(m_carry.end(), pBytes + from, pBytes + from + n);
        from += n;
        int total = carried + n;
        int used = ParseUnits(m_carry.data(), total, bFinal && from == length);
        if (used >= carried) {
            // Past the carried bytes: what is left lies in pBytes.
            from -= total - used;
            m_carry.clear();
            break;
        }
        m_carry.erase(m_carry.begin(), m_carry.begin() + used);
        step *= 2;
    }
    if (!m_carry.empty()) {
        // Every new byte joined and the unit still incomplete.
        if (bFinal || !m_bRunning) m_carry.clear();
        return;
    }
    if (from >= length) return;
    int used = ParseUnits(pBytes + from, length - from, bFinal);
    if (used < length - from && !bFinal) m_carry.assign(pBytes + from + used, pBytes + length);
}

// First position of a start code of the system layer (00 00 01 B9-FF: end
// code, pack and system headers, PES packets), or -1.
static int FindUnitStart(const BYTE* p, int length) {
    int i = 0;
    while (i + 4 <= length) {
        if (p[i + 2] > 1) {
            i += 3;   // no start code can begin at i, i + 1 or i + 2
        } else if (p[i + 2] == 1 && p[i + 1] == 0 && p[i] == 0 && p[i + 3] >= 0xB9) {
            return i;
        } else {
            ++i;
        }
    }
    return -1;
}

// Walks the units of the stream: pack headers, system headers, end codes and
// PES packets, each by its own length. Returns the bytes consumed; the rest is
// an incomplete unit. Bytes that are no unit (garbage, a damaged header) are
// skipped up to the next start code of a unit, as the pack may go on after them.
int CDemuxCore::ParseUnits(const BYTE* b, int length, BOOL bFinal) {
    int pos = 0;
    while (pos < length && m_bRunning) {
        int left = length - pos;
        if (left < 4) break;
        const BYTE* p = b + pos;
        if (p[0] != 0 || p[1] != 0 || p[2] != 1) {
            int next = FindUnitStart(p + 1, left - 1);
            if (next < 0) {
                pos = length - 3;   // keep what could begin a start code
                break;
            }
            pos += 1 + next;
            continue;
        }
        BYTE code = p[3];
        if (code == 0xBA) {
            int header = ParsePack(p, left);
            if (header == 0) break;
            pos += header;
        } else if (code == 0xB9) {
            pos += 4;
        } else if (code == 0xBB || code >= 0xBC) {
            if (left < 6) break;
            int unit = 6 + Read16(p + 4);
            if (left < unit) {
                // A packet cut by the end of the stream gives what it holds.
                if (bFinal && code != 0xBB) {
                    if (!m_bIgnoringPack) ParsePes(p, left);
                    pos = length;
                }
                break;
            }
            if (code != 0xBB && !m_bIgnoringPack) ParsePes(p, unit);
            pos += unit;
        } else {
            // 00 00 01 00 (a picture start outside a packet): resynchronise.
            int next = FindUnitStart(p + 1, left - 1);
            if (next < 0) {
                pos = length - 3;
                break;
            }
            pos += 1 + next;
        }
    }
    if (pos > length) pos = length;
    return pos;
}

int CDemuxCore::ParsePack(const BYTE* p, int left) {
    if (left < 5) return 0;
    int header;
    int format;
    if ((p[4] & 0xF0) == 0x20) {
        header = 12;
        format = 1;
    } else if ((p[4] & 0xC0) == 0x40) {
        if (left < 14) return 0;
        header = 14 + (p[13] & 0x07);
        format = 2;
    } else {
        header = 4;   // a pack of neither kind: its packets are ignored
        format = 0;
    }
    if (left < header) return 0;
    // The pack before this one has ended: without a deliver thread the parse
    // thread lets out the video the audio clock allows.
    if (!m_bEnableCreateDeliverThread) ReleaseVideoUpTo(m_dAudioClock);
    m_bIgnoringPack = format == 0;
    if (format) m_nPackFormat = format;
    return header;
}

void CDemuxCore::ParsePes(const BYTE* pPacket, int length) {
    int id = pPacket[3];
    // Padding, private stream 2, program stream map and directory, ECM/EMM,
    // DSM-CC and the rest carry nothing for the two pins; neither do private
    // stream 1 (AC3, LPCM, subtitles) and the other stream ids.
    BOOL bVideo = id >= 0xE0 && id <= 0xEF;
    BOOL bAudio = id >= 0xC0 && id <= 0xDF;
    if (!bVideo && !bAudio) return;
    if (m_nPackFormat == 2)
        ParsePesMpeg2(pPacket, length, id);
    else
        ParsePesMpeg1(pPacket, length, id);
}

void CDemuxCore::ParsePesMpeg1(const BYTE* p, int length, int id) {
    int pos = 6;
    while (pos < length && p[pos] == 0xFF) ++pos;   // stuffing
    double dTime = 0.0;
    BOOL bHasTime = FALSE;
    if (pos < length && (p[pos] & 0xC0) == 0x40) pos += 2;   // buffer scale and size
    if (pos < length) {
        BYTE flags = p[pos] & 0xF0;
        if (flags == 0x20) {
            if (pos + 5 > length) return;
            dTime = ReadPts(p + pos);
            bHasTime = TRUE;
            pos += 5;
        } else if (flags == 0x30) {
            if (pos + 10 > length) return;
            dTime = ReadPts(p + pos);
            bHasTime = TRUE;
            pos += 10;
        } else {
            pos += 1;
        }
    }
    if (pos >= length) return;
    DispatchPayload(id, p + pos, length - pos, dTime, bHasTime);
}

void CDemuxCore::ParsePesMpeg2(const BYTE* p, int length, int id) {
    if (length < 9) return;   // too short for its header: no payload
    int headerData = p[8];
    int payload = 9 + headerData;
    // A header length that runs past the packet is hostile or cut: nothing to take.
    if (payload > length) return;
    double dTime = 0.0;
    BOOL bHasTime = FALSE;
    // A time stamp that would run past the packet is not read.
    if ((p[7] & 0x80) && length >= 14) {
        dTime = ReadPts(p + 9);
        bHasTime = TRUE;
    }
    if (payload >= length) return;
    DispatchPayload(id, p + payload, length - payload, dTime, bHasTime);
}

void CDemuxCore::DispatchPayload(int id, const BYTE* pPayload, int length, double dTime, BOOL bHasTime) {
    if (id >= 0xE0 && id <= 0xEF) {
        if (m_nVideoId == 0) m_nVideoId = id;
        if (id != m_nVideoId) return;
        HandleVideo(pPayload, length, dTime, bHasTime && dTime > 0.001);
    } else {
        if (m_nAudioId == 0) m_nAudioId = id;
        if (id != m_nAudioId) return;
        HandleAudio(pPayload, length, dTime, bHasTime);
    }
}

BOOL CDemuxCore::IsDecodableAudioHeader(const BYTE* h) {
    if (!IsMpegAudioSync(h)) return FALSE;
    int version = (h[1] >> 3) & 3, layer = (h[1] >> 1) & 3;
    int bitRate = h[2] >> 4, sampleRate = (h[2] >> 2) & 3;
    return version != 1 && layer != 0 && bitRate != 0 && bitRate != 15 && sampleRate != 3 && (h[3] & 3) != 2;
}

int CDemuxCore::AudioFrameLength(const BYTE* pHeader) {
    // A frame's length follows from its fields alone, also for a layer II
    // rate and mode pair that the standard does not allow (whether such a
    // header types the audio pin is the pin's decision).
    if (!IsDecodableAudioHeader(pHeader)) return 0;
    CMpegAudioHeader h;
    h.Parse(pHeader);
    if (h.m_nSampleRate <= 0 || h.m_nBitRate <= 0) return 0;
    if (h.m_nLayer == 0) return (12 * h.m_nBitRate / h.m_nSampleRate + h.m_nPadding) * 4;
    int factor = h.m_nLayer == 2 && h.m_nLsf ? 72 : 144;
    return factor * h.m_nBitRate / h.m_nSampleRate + h.m_nPadding;
}

// A sync word inside a frame can read as a header (for instance MPEG-2 layer I
// at 24 kHz inside MPEG-1 layer II at 48 kHz); the header one frame length on
// tells a true frame start from such a false one.
int CDemuxCore::FindConfirmedAudioFrame(const BYTE* pBytes, int length, int* pKeepFrom) {
    // Frame starts are searched below length - 4; the last four bytes wait
    // for more.
    *pKeepFrom = length > 4 ? length - 4 : 0;
    for (int i = 0; i < length; ++i) {
        int at = FindAudioSync(pBytes + i, length - i);
        if (at < 0) break;
        i += at;
        const BYTE* h = pBytes + i;
        if (!IsDecodableAudioHeader(h)) continue;
        int frame = AudioFrameLength(h);
        if (frame <= 4) continue;
        if (i + frame + 4 > length) {
            *pKeepFrom = i;   // the next header is still to come
            return -1;
        }
        const BYTE* next = h + frame;
        if (IsDecodableAudioHeader(next) && (next[1] & 0xFE) == (h[1] & 0xFE) && (next[2] & 0x0C) == (h[2] & 0x0C) &&
            AudioFrameLength(next) > 4)
            return i;
    }
    return -1;
}

LONGLONG CDemuxCore::ReadPtsTicks(const BYTE* p) {
    return ((LONGLONG)((p[0] >> 1) & 0x07) << 30) | ((LONGLONG)p[1] << 22) | ((LONGLONG)(p[2] >> 1) << 15) |
           ((LONGLONG)p[3] << 7) | (LONGLONG)(p[4] >> 1);
}

// The 33-bit clock wraps after about 26.5 hours: a time stamp is taken as the
// value nearest to the one before it, so that times go on counting past the wrap.
double CDemuxCore::ReadPts(const BYTE* p) {
    const LONGLONG kWrap = 1LL << 33;
    LONGLONG t = ReadPtsTicks(p);
    if (m_llLastPts >= 0) {
        t += (m_llLastPts / kWrap) * kWrap;
        if (t - m_llLastPts > kWrap / 2) t -= kWrap;
        else if (m_llLastPts - t > kWrap / 2) t += kWrap;
    }
    if (t >= 0) m_llLastPts = t;
    return (double)t / 90000.0;
}

int CDemuxCore::VideoStreamType(const BYTE* pHeader, int length) {
    static const BYTE kExtension[4] = {0x00, 0x00, 0x01, 0xB5};
    for (int from = 0; from < length;) {
        int at = FindPattern(pHeader + from, length - from, kExtension, 4);
        if (at < 0) break;
        at += from;
        // Extension 1 is the sequence extension, which only MPEG-2 video has.
        if (at + 4 < length && (pHeader[at + 4] >> 4) == 1) return 3;
        from = at + 1;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Video and audio

void CDemuxCore::HandleVideo(const BYTE* pPayload, int length, double dTime, BOOL bHasTime) {
    if (!m_pHost || !m_pHost->IsOutputConnected(kVideo)) return;
    if (m_bFirstGop && !m_bVideoTyped) {
        HandleUntypedVideo(pPayload, length, dTime, bHasTime);
        return;
    }
    if (!m_bFirstGop) {
        int c = GatherUntilGop(pPayload, length);
        if (c < 0) return;
        m_bFirstGop = TRUE;
        // The gathered bytes end with this payload; the GOP may have begun
        // with up to three bytes of the payload before.
        const BYTE* pGathered = m_preGop.data();
        int nGathered = (int)m_preGop.size();
        int payloadStart = nGathered - length;
        const BYTE* pHeader = nullptr;
        int nHeader = 0;
        int d = FindPatternBackward(pGathered, c, kSequenceHeader, 4);
        if (d >= 0) {
            m_sequenceHeader.Reset();
            m_sequenceHeader.Write(pGathered + d, c - d);
            pHeader = m_sequenceHeader.GetData();
            nHeader = (int)m_sequenceHeader.GetLength();
        } else if (m_sequenceHeader.GetLength() > 0) {
            pHeader = m_sequenceHeader.GetData();
            nHeader = (int)m_sequenceHeader.GetLength();
        }
        if (pHeader && nHeader > 11) {
            m_bVideoTyped = TRUE;
            m_pHost->SetOutputStreamType(kVideo, pHeader, nHeader, VideoStreamType(pHeader, nHeader));
            QueueOrDeliverVideo(pHeader, nHeader, 0.0, TRUE);
            QueueOrDeliverVideo(pGathered + c, nGathered - c, dTime, bHasTime);
        } else {
            int from = c < payloadStart ? c : payloadStart;
            QueueOrDeliverVideo(pGathered + from, nGathered - from, dTime, bHasTime);
        }
        m_preGop.clear();
        return;
    }
    QueueOrDeliverVideo(pPayload, length, dTime, bHasTime);
}

// A stream that opens inside a sequence header (a recording cut anywhere)
// passes its first GOP untyped; the video goes on as it comes while the bytes
// from the last sequence header start on are kept, until a GOP ends a whole
// header. That header types the pin, and the type goes with the bytes from
// that GOP on (the header itself has gone out already, as in the stream).
void CDemuxCore::HandleUntypedVideo(const BYTE* pPayload, int length, double dTime, BOOL bHasTime) {
    int before = (int)m_typeScan.size();
    m_typeScan.insert(m_typeScan.end(), pPayload, pPayload + length);
    int n = (int)m_typeScan.size();
    int from = before > 3 ? before - 3 : 0;
    if (n < 4 || std::memcmp(m_typeScan.data(), kSequenceHeader, 4) != 0) {
        int d = FindPattern(m_typeScan.data() + from, n - from, kSequenceHeader, 4);
        if (d < 0) {
            m_typeScan.erase(m_typeScan.begin(), m_typeScan.end() - (n > 3 ? 3 : n));
            QueueOrDeliverVideo(pPayload, length, dTime, bHasTime);
            return;
        }
        m_typeScan.erase(m_typeScan.begin(), m_typeScan.begin() + from + d);
        before -= from + d;
        n = (int)m_typeScan.size();
        from = 4;
    }
    const BYTE* p = m_typeScan.data();
    int c = FindPattern(p + from, n - from, kGop, 4);
    if (c < 0) {
        // A header that never ends in a GOP is given up after a while.
        if (n > kPreGopLimit) m_typeScan.erase(m_typeScan.begin(), m_typeScan.end() - 3);
        QueueOrDeliverVideo(pPayload, length, dTime, bHasTime);
        return;
    }
    c += from;
    int d = FindPatternBackward(p, c, kSequenceHeader, 4);   // the last header before the GOP
    if (c - d <= 11) {
        m_typeScan.clear();
        QueueOrDeliverVideo(pPayload, length, dTime, bHasTime);
        return;
    }
    m_sequenceHeader.Reset();
    m_sequenceHeader.Write(p + d, c - d);
    m_typeScan.clear();
    m_bVideoTyped = TRUE;
    int type = VideoStreamType(m_sequenceHeader.GetData(), (int)m_sequenceHeader.GetLength());
    // The GOP in the payload (0 when its start code began in the one before).
    int g = c - before;
    if (g < 0) g = 0;
    if (g > 0) QueueOrDeliverVideo(pPayload, g, 0.0, FALSE);
    QueueOrDeliverVideo(pPayload + g, length - g, dTime, bHasTime, type);
}

// A sequence header may run over several packets before its GOP (a recording
// cut anywhere): the bytes from the last sequence header start on are kept,
// or the last three bytes (a start code split between packets) when none.
int CDemuxCore::GatherUntilGop(const BYTE* pPayload, int length) {
    int before = (int)m_preGop.size();
    m_preGop.insert(m_preGop.end(), pPayload, pPayload + length);
    int from = before > 3 ? before - 3 : 0;
    const BYTE* p = m_preGop.data();
    int n = (int)m_preGop.size();
    int c = FindPattern(p + from, n - from, kGop, 4);
    if (c >= 0) return from + c;
    int d = FindPatternBackward(p + from, n - from, kSequenceHeader, 4);
    int keepFrom;
    if (d >= 0)
        keepFrom = from + d;
    else if (n >= 4 && std::memcmp(p, kSequenceHeader, 4) == 0 && n <= kPreGopLimit)
        keepFrom = 0;   // a header still running on
    else
        keepFrom = n > 3 ? n - 3 : 0;
    m_preGop.erase(m_preGop.begin(), m_preGop.begin() + keepFrom);
    return -1;
}

void CDemuxCore::QueueOrDeliverVideo(const BYTE* pPayload, int length, double dTime, BOOL bHasTime,
                                     LONG nStreamType) {
    if (length <= 0) return;
    if (!m_bAVSync || !m_pPacketPool) {
        // Times count from the first audio frame. Video ahead of it has no
        // time yet; with no audio pin, the first video time stamp is the base.
        if (!m_bAudioStarted && bHasTime) {
            if (m_pHost->IsOutputConnected(kAudio)) {
                bHasTime = FALSE;
            } else if (!m_bVideoBaseSet && dTime > 0.001) {
                m_bVideoBaseSet = TRUE;
                m_dAudioStartTime = dTime;
            }
        }
        double t = bHasTime ? dTime - m_dAudioStartTime : 0.0;
        CLock video(&m_csVideoDelivery);
        if (nStreamType)
            m_pHost->SetOutputStreamType(kVideo, m_sequenceHeader.GetData(), (int)m_sequenceHeader.GetLength(),
                                         nStreamType);
        m_pHost->DeliverOutputPayload(kVideo, pPayload, length, t > 0.0 ? t : 0.0, bHasTime);
        return;
    }
    // Video that the audio clock already lets out, with none waiting before
    // it, goes out at once: no copy into the pool, no hand-over. A delivery
    // pass holds the video-delivery lock throughout, so with that lock and
    // both queues empty no video is in flight.
    double v = dTime - m_dAudioStartTime;
    double limit = m_dAudioClock - m_dAVIntervalTime + 0.12;
    if ((v > 0.0 ? v : 0.0) <= (limit > 0.0 ? limit : 0.0) && TryEnterCriticalSection(&m_csVideoDelivery)) {
        BOOL bNoneWaiting = m_pPacketPool->GetQueuedCount() == 0;
        if (bNoneWaiting) {
            if (nStreamType)
                m_pHost->SetOutputStreamType(kVideo, m_sequenceHeader.GetData(),
                                             (int)m_sequenceHeader.GetLength(), nStreamType);
            m_pHost->DeliverOutputPayload(kVideo, pPayload, length, v > 0.0 ? v : 0.0, bHasTime);
        }
        LeaveCriticalSection(&m_csVideoDelivery);
        if (bNoneWaiting) return;
    }
    if (!m_bEnableCreateDeliverThread) DeliverReadyVideo(kPacketsPerPass);
    // The limit counts packets waiting, not the pool's size: a pool that once
    // grew large must not refuse video for the rest of the stream.
    while (m_pPacketPool->GetQueuedCount() >= kPacketLimit) {
        // Full: wait for waiting video to go out (input faster than real
        // time). When the audio clock lets none out (no audio, or audio far
        // behind), the oldest goes out early rather than any being dropped.
        if (!m_bRunning) return;
        ReleaseVideoUpTo(m_dAudioClock);
        if (m_pPacketPool->GetReadyCount() == 0) ReleaseVideoUpTo(m_dAudioClock, FALSE, TRUE);
        if (m_pDeliverThread) {
            WakeDeliverThread();
            WaitOn(&m_cvPacketRoom, &m_bParseWaitingRoom, &CDemuxCore::PacketRoomReady);
        } else {
            DeliverReadyVideo(kPacketsPerPass);
        }
    }
    // Bytes that lie in the chunk being parsed are referred to, not copied.
    const BYTE* pChunk = m_pLendingChunk ? m_pLendingChunk->GetData() : nullptr;
    BOOL bFront = FALSE;
    if (pChunk && pPayload >= pChunk && pPayload + length <= pChunk + m_pLendingChunk->GetLength())
        m_pPacketPool->AddReference(m_pChunkPool, m_pLendingChunk, pPayload, length, dTime, bHasTime, nStreamType,
                                    &bFront);
    else
        m_pPacketPool->Add(pPayload, length, dTime, bHasTime, nStreamType, &bFront);
    // Video behind waiting video has to wait for it (the queue goes out in
    // order), and that was held against this audio clock already: only a
    // packet at the front of the queue can be let out now.
    if (bFront) ReleaseDueVideo();
}

void CDemuxCore::HandleAudio(const BYTE* pPayload, int length, double dTime, BOOL bHasTime) {
    if (!m_pHost || !m_pHost->IsOutputConnected(kAudio)) return;
    if (!m_bAudioStarted) {
        StartAudio(pPayload, length, dTime, bHasTime);
        return;
    }
    DeliverAudio(pPayload, length, dTime, bHasTime);
}

// The first frame's header may be split between two packets (tiny packs), and
// its confirmation lies one frame further on: the payloads are gathered, each
// with its time, until a header is confirmed. The bytes before it are dropped.
void CDemuxCore::StartAudio(const BYTE* pPayload, int length, double dTime, BOOL bHasTime) {
    AudioPiece piece = {(int)m_preAudio.size(), dTime, bHasTime};
    m_preAudioPieces.push_back(piece);
    m_preAudio.insert(m_preAudio.end(), pPayload, pPayload + length);
    const BYTE* p = m_preAudio.data();
    int n = (int)m_preAudio.size();
    int keepFrom = 0;
    int at = FindConfirmedAudioFrame(p, n, &keepFrom);
    if (at < 0) {
        // Keep what may still hold the first frame; the pieces before it go.
        size_t first = 0;
        while (first + 1 < m_preAudioPieces.size() && m_preAudioPieces[first + 1].nOffset <= keepFrom) ++first;
        m_preAudioPieces.erase(m_preAudioPieces.begin(), m_preAudioPieces.begin() + first);
        for (AudioPiece& a : m_preAudioPieces) a.nOffset = a.nOffset > keepFrom ? a.nOffset - keepFrom : 0;
        m_preAudio.erase(m_preAudio.begin(), m_preAudio.begin() + keepFrom);
        return;
    }
    size_t k = 0;
    while (k + 1 < m_preAudioPieces.size() && m_preAudioPieces[k + 1].nOffset <= at) ++k;
    HRESULT hr = m_pHost->SetOutputStreamType(kAudio, p + at, n - at, m_nPackFormat == 2 ? 4 : 2);
    if (FAILED(hr)) {
        // The next payload is searched again.
        m_preAudio.clear();
        m_preAudioPieces.clear();
        return;
    }
    m_bAudioStarted = TRUE;
    m_dAudioStartTime = m_preAudioPieces[k].dTime;
    std::vector<BYTE> bytes;
    bytes.swap(m_preAudio);
    std::vector<AudioPiece> pieces;
    pieces.swap(m_preAudioPieces);
    for (; k < pieces.size(); ++k) {
        int from = pieces[k].nOffset > at ? pieces[k].nOffset : at;
        int to = k + 1 < pieces.size() ? pieces[k + 1].nOffset : n;
        if (to > from) DeliverAudio(bytes.data() + from, to - from, pieces[k].dTime, pieces[k].bHasTime);
    }
}

void CDemuxCore::DeliverAudio(const BYTE* pPayload, int length, double dTime, BOOL bHasTime) {
    double t = dTime - m_dAudioStartTime;
    if (t < 0.0) t = 0.0;
    // A payload without a time stamp keeps the clock where it was.
    if (bHasTime) m_dAudioClock = t;
    m_pHost->DeliverOutputPayload(kAudio, pPayload, length, t, bHasTime);
    if (bHasTime) {
        m_dAudioClock = t;
        ReleaseDueVideo();
    }
}

// Video that the audio clock lets out moves to the ready queue at once; the
// deliver thread is woken when it sleeps and a pass of video is ready for it
// (or, with less, when the parse thread runs out of input).
void CDemuxCore::ReleaseDueVideo() {
    if (!m_pPacketPool || !m_pDeliverThread) return;
    if (ReleaseVideoUpTo(m_dAudioClock) >= kDeliverWakePackets) WakeDeliverThread();
}

void CDemuxCore::WakeDeliverThread() {
    if (!m_bDeliverIdle) return;
    EnterCriticalSection(&m_csWait);
    if (m_bDeliverIdle) WakeConditionVariable(&m_cvDeliver);
    LeaveCriticalSection(&m_csWait);
}

int CDemuxCore::ReleaseVideoUpTo(double dAudioClock, BOOL bAll, BOOL bOldest) {
    CPacketPool* pPool = m_pPacketPool;
    if (!pPool) return 0;
    pPool->Lock();
    double limit = dAudioClock - m_dAVIntervalTime + 0.12;
    if (limit < 0.0) limit = 0.0;
    while (CDemuxBuffer* pFront = pPool->FrontFilledLocked()) {
        CMediaPacket* pPacket = static_cast<CMediaPacket*>(pFront);
        double v = pPacket->m_dTime - m_dAudioStartTime;
        if (v < 0.0) v = 0.0;
        if (!bAll && !bOldest && v > limit) break;
        pPacket->m_dTime = v;
        pPool->FilledFrontToReadyLocked();
        bOldest = FALSE;   // then what the clock lets out after it
    }
    int ready = pPool->GetReadyCountLocked();
    pPool->Unlock();
    return ready;
}

// A pass takes its packets from the ready queue under one lock and gives them
// back to the free queue under one more, so that the parse thread, which adds
// and releases video meanwhile, seldom finds the pool's lock taken.
int CDemuxCore::DeliverReadyVideo(int nMaxPackets) {
    CLock video(&m_csVideoDelivery);
    CPacketPool* pPool = m_pPacketPool;
    if (!pPool || !m_bRunning) return 0;
    CDemuxBuffer* batch[kPacketsPerPass];
    int n = pPool->TakeReady(batch, nMaxPackets < kPacketsPerPass ? nMaxPackets : kPacketsPerPass);
    int total = 0;
    for (int i = 0; i < n && m_bRunning; ++i) {
        CMediaPacket* pPacket = static_cast<CMediaPacket*>(batch[i]);
        if (pPacket->m_nStreamType)
            m_pHost->SetOutputStreamType(kVideo, m_sequenceHeader.GetData(), (int)m_sequenceHeader.GetLength(),
                                         pPacket->m_nStreamType);
        total += m_pHost->DeliverOutputPayload(kVideo, pPacket->Payload(), (int)pPacket->PayloadLength(),
                                               pPacket->m_dTime, pPacket->m_bHasTime);
    }
    pPool->GiveBack(batch, n);
    // Room for the parse thread when it waits for it.
    if (m_bParseWaitingRoom && PacketRoomReady()) {
        EnterCriticalSection(&m_csWait);
        WakeConditionVariable(&m_cvPacketRoom);
        LeaveCriticalSection(&m_csWait);
    }
    return total;
}

void CDemuxCore::DeliverThreadProc(void* pContext) {
    static_cast<CDemuxCore*>(pContext)->DeliverLoop();
}

void CDemuxCore::DeliverLoop() {
    if (!m_pPacketPool) return;
    for (;;) {
        if (m_bRunning && m_pPacketPool->GetReadyCount() > 0) {
            DeliverReadyVideo(kPacketsPerPass);
            continue;
        }
        if (m_bStopDeliver) break;
        if (m_pHost) m_pHost->SendQueued(kVideo);
        WaitOn(&m_cvDeliver, &m_bDeliverIdle, &CDemuxCore::DeliverWorkReady);
    }
}
