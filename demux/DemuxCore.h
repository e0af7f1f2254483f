// CDemuxCore: cuts the input bytes of an MPEG-1 system stream or an MPEG-2
// program stream into packs, splits the packs into PES packets, finds the first
// GOP and the first audio frame, and hands video and audio payloads with their
// times (seconds) to the output pins, optionally holding video back against
// the audio clock.
#pragma once

#include <windows.h>
#include <vector>

#include "DemuxBuffer.h"
#include "DemuxPools.h"
#include "DemuxWorker.h"

// What the core needs of its owner: the two output pins (kind 1 video, 2 audio).
class CDemuxPinHost {
public:
    virtual ~CDemuxPinHost() {}
    virtual BOOL IsOutputConnected(int nKind) = 0;
    // Stream types: 1 MPEG-1 video, 2 MPEG-1 audio, 3 MPEG-2 video, 4 MPEG-2 audio.
    virtual HRESULT SetOutputStreamType(int nKind, const BYTE* pHeader, int nLength, int nStreamType) = 0;
    // Returns the number of bytes handed on.
    virtual int DeliverOutputPayload(int nKind, const BYTE* pBytes, int nLength, double dTime,
                                     BOOL bHasTime) = 0;
    // The thread that delivers goes to sleep: samples a pin holds back to
    // send several at once go now (nKind 0: both pins).
    virtual void SendQueued(int nKind = 0) {}
};

class CDemuxCore {
public:
    enum { kVideo = 1, kAudio = 2 };
    static const int kChunksPerPass = 2;
    static const int kPacketsPerPass = 5;
    static const int kPacketLimit = 2560;
    // A parse thread waiting for room in a full packet pool is woken when the
    // pool has emptied by this many packets, not after every delivery pass.
    static const int kPacketRoomStep = 512;
    // Ready video that wakes a sleeping deliver thread (less goes when the
    // parse thread runs out of input).
    static const int kDeliverWakePackets = 128;
    static const int kPendingChunkLimit = 64;   // chunks waiting for the parse thread
    // Input is handed to the parse thread in chunks of at most this many bytes.
    static const int kChunkBytes = (int)CChunkPool::kElementSize;
    // Bytes kept before the first GOP: from the last sequence header on.
    static const int kPreGopLimit = 0x10000;
    // Chunks that waiting video may keep out of use by referring to their bytes.
    static const int kLentChunkLimit = 48;
    // How long a thread that runs out of work looks for more before it sleeps.
    static const int kSpinMicroseconds = 30;

    explicit CDemuxCore(CDemuxPinHost* pHost);
    ~CDemuxCore();

    HRESULT Start();
    HRESULT Stop();
    // Hands on everything received so far, also the last incomplete pack and
    // video still waiting for the audio clock (end of stream).
    void Drain();
    void ResetStream();
    void Discard();
    // Also wakes the threads that wait, so that they see the change.
    void SetRunning(LONG bRunning);
    BOOL IsRunning() const { return m_bRunning != 0; }
    HRESULT AddData(const BYTE* pBytes, long length);

    // Settings of the control interface.
    LONG m_bEnableCreateDeliverThread;
    LONG m_bAVSync;            // working copy of the filter's EnableAVSync
    double m_dAVIntervalTime;  // seconds

    // Stream facts (for tests and the filter).
    int GetPackFormat() const { return m_nPackFormat; }
    BOOL HasPacketPool() const { return m_pPacketPool != nullptr; }
    CChunkPool* GetChunkPool() const { return m_pChunkPool; }
    CPacketPool* GetPacketPool() const { return m_pPacketPool; }

    // The 33-bit time stamp of the five PTS bytes, in 90 kHz ticks.
    static LONGLONG ReadPtsTicks(const BYTE* p);
    // Stream type of a video sequence header: 3 (MPEG-2) when a sequence
    // extension follows it, else 1 (MPEG-1).
    static int VideoStreamType(const BYTE* pHeader, int length);
    // A frame header whose version, layer, bit rate and sample rate are known.
    static BOOL IsDecodableAudioHeader(const BYTE* pHeader);
    // Bytes of the frame that the header opens (padding included), or 0.
    static int AudioFrameLength(const BYTE* pHeader);
    // First frame header that the next header of the same stream (version,
    // layer, sample rate) follows exactly one frame later, or -1. Without one,
    // *pKeepFrom says from where more bytes could still confirm a header.
    static int FindConfirmedAudioFrame(const BYTE* pBytes, int length, int* pKeepFrom);

private:
    // Input path: the staging buffer and the hand-over to the parse thread.
    void WaitForParseRoom();
    BOOL Synchronise(const BYTE*& pBytes, long& length);
    int FindSplitPackStart(const BYTE* pBytes, int length);
    void Stage(const BYTE* pBytes, int length);
    void HandOffStaged(int length);
    void HandOff(const BYTE* pBytes, int length);
    void WakeParseThread();

    // Waits of the threads: on m_cvParse (parse thread, for chunks), m_cvRoom
    // (upstream thread, for room in the chunk pool), m_cvDeliver (deliver
    // thread, for ready video), m_cvPacketRoom (parse thread, for room in the
    // packet pool).
    void WakeAll();
    void WaitOn(CONDITION_VARIABLE* pcv, volatile LONG* pbIdle, BOOL (CDemuxCore::*pfnReady)());
    BOOL ParseWorkReady();
    BOOL ParseRoomReady();
    BOOL DeliverWorkReady();
    BOOL PacketRoomReady();
    void WakeDeliverThread();
    void ReleaseDueVideo();

    // Seconds of the five PTS bytes, continued across the 2^33 wrap.
    double ReadPts(const BYTE* p);
    void ClearStreamState();   // the stream state below, as before the first pack
    void Reset();              // that, and every queue emptied
    void FlushQueues();

    static void ParseThreadProc(void* pContext);
    static void DeliverThreadProc(void* pContext);
    void ParseLoop();
    void DeliverLoop();
    void ParsePass();
    BOOL ParseNextChunk();
    // Each makes and starts its worker, unless the core holds one.
    void CreateDeliverThread();
    void CreateParseThread();
    // Each lets its worker drain its pool's ready queue for a while, then
    // stops and deletes it.
    void StopParseThread();
    void StopDeliverThread();
    void CreateWorker(CDemuxWorker*& pThread, CDemuxWorker::Callback pfnProc, volatile LONG& bStop);
    void StopWorker(CDemuxWorker*& pThread, CDemuxPool* pPool, volatile LONG& bStop);

    // Walks whole packs and PES packets of the bytes; an incomplete tail is
    // kept for the next call unless bFinal is set.
    void SplitPacks(const BYTE* pBytes, int length, BOOL bFinal);
    int ParseUnits(const BYTE* pBytes, int length, BOOL bFinal);
    // A pack header at p (MPEG-1, MPEG-2, or neither: the pack's packets are
    // then ignored): sets the pack format and, without a deliver thread, lets
    // out the video now due. Returns its length, 0 while it is incomplete.
    int ParsePack(const BYTE* p, int left);
    void ParsePes(const BYTE* pPacket, int length);
    void ParsePesMpeg1(const BYTE* pPacket, int length, int id);
    void ParsePesMpeg2(const BYTE* pPacket, int length, int id);
    void DispatchPayload(int id, const BYTE* pPayload, int length, double dTime, BOOL bHasTime);
    void HandleVideo(const BYTE* pPayload, int length, double dTime, BOOL bHasTime);
    // Before the first GOP: gathers the video bytes from the last sequence
    // header on; returns the GOP's position in them, or -1.
    int GatherUntilGop(const BYTE* pPayload, int length);
    // After a first GOP that came without a sequence header: looks on for a
    // whole one and types the video pin with it.
    void HandleUntypedVideo(const BYTE* pPayload, int length, double dTime, BOOL bHasTime);
    void HandleAudio(const BYTE* pPayload, int length, double dTime, BOOL bHasTime);
    // Before the first audio frame: gathers the audio payloads until a frame
    // header is confirmed by the next one, then types the audio pin and hands
    // on the gathered bytes from that frame on.
    void StartAudio(const BYTE* pPayload, int length, double dTime, BOOL bHasTime);
    void DeliverAudio(const BYTE* pPayload, int length, double dTime, BOOL bHasTime);
    // nStreamType not 0: the video pin takes that type (from the stored
    // sequence header) before these bytes go out.
    void QueueOrDeliverVideo(const BYTE* pPayload, int length, double dTime, BOOL bHasTime,
                             LONG nStreamType = 0);
    // bAll: everything waiting (end of stream); bOldest: the first one, due or
    // not, and what is due after it. Returns how many packets are ready then.
    int ReleaseVideoUpTo(double dAudioClock, BOOL bAll = FALSE, BOOL bOldest = FALSE);
    int DeliverReadyVideo(int nMaxPackets);

    CDemuxPinHost* m_pHost;
    CRITICAL_SECTION m_csInput;
    CRITICAL_SECTION m_csVideoDelivery;
    CRITICAL_SECTION m_csParse;
    CRITICAL_SECTION m_csQueue;
    CRITICAL_SECTION m_csWait;      // the idle flags and the condition variables
    CONDITION_VARIABLE m_cvParse;
    CONDITION_VARIABLE m_cvRoom;
    CONDITION_VARIABLE m_cvDeliver;
    CONDITION_VARIABLE m_cvPacketRoom;

    CDemuxBuffer m_staging;
    std::vector<BYTE> m_carry;      // incomplete tail of the last parsed chunk
    std::vector<BYTE> m_preGop;     // video before the first GOP (see GatherUntilGop)
    std::vector<BYTE> m_typeScan;   // untyped video from the last sequence header on
    // Audio before the first confirmed frame, and where each payload of it
    // begins with its time.
    struct AudioPiece {
        int nOffset;
        double dTime;
        BOOL bHasTime;
    };
    std::vector<BYTE> m_preAudio;
    std::vector<AudioPiece> m_preAudioPieces;
    CPacketPool* m_pPacketPool;     // the owned pool below while A/V sync works, else none
    CPacketPool* m_pPacketStore;    // made at the first start with A/V sync
    CChunkPool* m_pChunkPool;
    CMediaPacket m_sequenceHeader;  // last sequence header up to the first GOP
    // The chunk being parsed, when waiting video may refer to its bytes; else none.
    CDemuxChunk* m_pLendingChunk;

    CDemuxWorker* m_pDeliverThread;
    CDemuxWorker* m_pParseThread;
    volatile LONG m_bStopDeliver;
    volatile LONG m_bStopParse;
    volatile LONG m_bRunning;
    volatile LONG m_bParseIdle;
    volatile LONG m_bUpstreamWaiting;
    volatile LONG m_bDeliverIdle;
    volatile LONG m_bParseWaitingRoom;
    LONGLONG m_llSpinTicks;       // kSpinMicroseconds on the performance counter

    // Stream state, cleared by Reset.
    BOOL m_bSynchronised;
    int m_nPackFormat;          // 0 none, 1 MPEG-1, 2 MPEG-2
    BOOL m_bFirstGop;
    BOOL m_bVideoTyped;         // the video pin was given a type from a sequence header
    BOOL m_bAudioStarted;
    double m_dAudioStartTime;
    volatile double m_dAudioClock;
    int m_nVideoId;             // the one video stream passed on (0 none yet)
    int m_nAudioId;             // the one MPEG audio stream passed on (0 none yet)
    BOOL m_bVideoBaseSet;       // no audio pin: times count from the first video time
    LONGLONG m_llLastPts;       // last time stamp read, continued across wraps (-1 none)
    BOOL m_bIgnoringPack;       // in a pack whose header is of neither kind
};
