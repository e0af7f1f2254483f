// Stand-in for the system's MPEG-2 Demultiplexer (CLSID_MPEG2Demultiplexer):
// input pin "MPEG-2 Stream" taking an MPEG program stream, output pins made
// at run time through IMpeg2Demultiplexer, and IMPEG2StreamIdMap on each
// output pin choosing the PES stream ids it carries. The program stream is
// split for real: a pin mapped with MPEG2_PROGRAM_ELEMENTARY_STREAM gets the
// PES payloads of its stream ids, one with MPEG2_PROGRAM_PES_STREAM the whole
// PES packets; PTS become sample times.
// Connected to a file source (a peer with IAsyncReader), it pulls the file
// itself, makes its output pins from the streams it finds ("Video", "Audio",
// "AC3") and seeks through IMediaSeeking on them (Mpeg2DemuxPull.cpp).
#pragma once

#include "QueuedOutputPin.h"

#include <deque>
#include <vector>

#include "PsParser.h"
#include "PullPin.h"
#include "Streams.h"

class CMpeg2Demux;

class CMpeg2DemuxInputPin : public CBaseInputPin {
public:
    CMpeg2DemuxInputPin(CMpeg2Demux* pFilter, HRESULT* phr);
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT GetMediaType(int iPosition, CMediaType* pmt) override;
    STDMETHODIMP Receive(IMediaSample* pSample) override;
    STDMETHODIMP EndOfStream() override;
    STDMETHODIMP BeginFlush() override;
    STDMETHODIMP EndFlush() override;
    STDMETHODIMP NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) override;
    HRESULT CompleteConnect(IPin* pReceivePin) override;
    HRESULT BreakConnect() override;
    HRESULT Inactive() override;

private:
    CMpeg2Demux* m_pDemux;
};

class CMpeg2DemuxOutputPin;

// IMediaSeeking of an output pin in pull mode: the filter's position.
class CDemuxPinSeeking : public IMediaSeeking {
public:
    CDemuxPinSeeking(CMpeg2DemuxOutputPin* pPin, CMpeg2Demux* pDemux) : m_pPin(pPin), m_pDemux(pDemux) {}
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP GetCapabilities(DWORD* pCapabilities) override;
    STDMETHODIMP CheckCapabilities(DWORD* pCapabilities) override;
    STDMETHODIMP IsFormatSupported(const GUID* pFormat) override;
    STDMETHODIMP QueryPreferredFormat(GUID* pFormat) override;
    STDMETHODIMP GetTimeFormat(GUID* pFormat) override;
    STDMETHODIMP IsUsingTimeFormat(const GUID* pFormat) override;
    STDMETHODIMP SetTimeFormat(const GUID* pFormat) override;
    STDMETHODIMP GetDuration(LONGLONG* pDuration) override;
    STDMETHODIMP GetStopPosition(LONGLONG* pStop) override;
    STDMETHODIMP GetCurrentPosition(LONGLONG* pCurrent) override;
    STDMETHODIMP ConvertTimeFormat(LONGLONG* pTarget, const GUID* pTargetFormat, LONGLONG llSource,
                                   const GUID* pSourceFormat) override;
    STDMETHODIMP SetPositions(LONGLONG* pCurrent, DWORD dwCurrentFlags, LONGLONG* pStop, DWORD dwStopFlags) override;
    STDMETHODIMP GetPositions(LONGLONG* pCurrent, LONGLONG* pStop) override;
    STDMETHODIMP GetAvailable(LONGLONG* pEarliest, LONGLONG* pLatest) override;
    STDMETHODIMP SetRate(double dRate) override;
    STDMETHODIMP GetRate(double* pdRate) override;
    STDMETHODIMP GetPreroll(LONGLONG* pllPreroll) override;

private:
    CMpeg2DemuxOutputPin* m_pPin;
    CMpeg2Demux* m_pDemux;
};

// Pulls the file of the input's peer in pull mode.
class CDemuxPuller : public CPullPin {
public:
    explicit CDemuxPuller(CMpeg2Demux* pDemux) : m_pDemux(pDemux) {}

protected:
    HRESULT Receive(const BYTE* pb, LONG cb, LONGLONG llPos, BOOL bDiscontinuity) override;
    void EndOfStream() override;
    void OnError(HRESULT hr) override;

private:
    CMpeg2Demux* m_pDemux;
};

class CMpeg2DemuxOutputPin : public CQueuedOutputPin, public IMPEG2StreamIdMap {
public:
    CMpeg2DemuxOutputPin(CMpeg2Demux* pFilter, LPCWSTR pszName, const AM_MEDIA_TYPE* pmt, HRESULT* phr);
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    // IMPEG2StreamIdMap
    STDMETHODIMP MapStreamId(ULONG ulStreamId, DWORD dwMediaSampleContent, ULONG ulSubstreamFilterValue,
                             int iDataOffset) override;
    STDMETHODIMP UnmapStreamId(ULONG culStreamId, ULONG* pulStreamId) override;
    STDMETHODIMP EnumStreamIdMap(IEnumStreamIdMap** ppIEnumStreamIdMap) override;

    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT GetMediaType(int iPosition, CMediaType* pmt) override;
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override;
    HRESULT Active() override;
    HRESULT DeliverEndFlush() override;

    HRESULT Inactive() override;

    // Delivers what this pin takes of one PES packet (the receive lock is held).
    void DeliverPacket(const PsPacket& packet, REFERENCE_TIME* ptStart);
    // Pulling: sends what was held back while its queue has room; with
    // bAll, all of it, waiting for room (before the end of the stream).
    void SendHeld(BOOL bAll);
    // Whether this pin's queue has nothing to deliver: its downstream waits for more.
    BOOL QueueIdle();
    BOOL HoldsSamples() const { return !m_held.empty(); }
    void SetPinType(const AM_MEDIA_TYPE* pmt) { m_type = *pmt; }
    std::vector<STREAM_ID_MAP> Maps();

private:
    // One sample to the queue (waiting for room as the queue has it).
    void Send(const BYTE* pb, int cb, const REFERENCE_TIME* ptStart);
    void DropHeld();
    struct HeldPacket {
        std::vector<BYTE> data;
        BOOL bTimed;
        REFERENCE_TIME tStart;
    };

    CMpeg2Demux* m_pDemux;
    std::deque<HeldPacket> m_held;  // pulling: samples held back while another output starves
    size_t m_cbHeld;
    CMediaType m_type;           // the type given at creation
    std::vector<STREAM_ID_MAP> m_maps;
    BOOL m_bDiscontinuity;
    CDemuxPinSeeking m_seeking;
};

class CMpeg2Demux : public CBaseFilter, public IMpeg2Demultiplexer, public CPsParser::CSink {
public:
    static CUnknown* WINAPI CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);
    CMpeg2Demux(LPUNKNOWN pUnk, HRESULT* phr);
    ~CMpeg2Demux();
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    // IMpeg2Demultiplexer
    STDMETHODIMP CreateOutputPin(AM_MEDIA_TYPE* pMediaType, LPWSTR pszPinName, IPin** ppIPin) override;
    STDMETHODIMP SetOutputPinMediaType(LPWSTR pszPinName, AM_MEDIA_TYPE* pMediaType) override;
    STDMETHODIMP DeleteOutputPin(LPWSTR pszPinName) override;

    STDMETHODIMP SetSyncSource(IReferenceClock* pClock) override;
    STDMETHODIMP Stop() override;
    STDMETHODIMP Pause() override;

    int GetPinCount() override;
    CBasePin* GetPin(int n) override;

    // Called by the input pin.
    HRESULT Split(const BYTE* pb, int cb, BOOL bDiscontinuity);
    void EndOfStream();
    void BeginFlush();
    void EndFlush();
    void NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate);
    void OnPacket(const PsPacket& packet) override;

    CCritSec m_csFilter;
    CCritSec m_csReceive;

    // Pull mode (Mpeg2DemuxPull.cpp).
    HRESULT ConnectPull(IPin* pPeer);
    void DisconnectPull();
    BOOL IsPulling() const { return m_bPull; }
    // Whether a connected output other than pPin has nothing queued: its
    // downstream waits for data further on in the file (the receive lock is held).
    BOOL OtherOutputStarving(CMpeg2DemuxOutputPin* pPin);
    HRESULT PullReceive(const BYTE* pb, LONG cb, BOOL bDiscontinuity);
    void PullEnd(HRESULT hrError);
    HRESULT Seek(CMpeg2DemuxOutputPin* pPin, LONGLONG* pCurrent, DWORD dwCurrentFlags, LONGLONG* pStop,
                 DWORD dwStopFlags);
    LONGLONG Duration() const { return m_llDuration; }
    void GetPositions(LONGLONG* pllStart, LONGLONG* pllStop);
    double Rate() const { return m_dRate; }
    HRESULT SetRate(double dRate);

private:
    CMpeg2DemuxOutputPin* FindOutput(LPCWSTR pszName);
    void StartPulling();
    void StopPulling();
    LONGLONG ByteOf(REFERENCE_TIME rt) const;

    CMpeg2DemuxInputPin* m_pInput;
    std::vector<CMpeg2DemuxOutputPin*> m_outputs;
    std::vector<CMpeg2DemuxOutputPin*> m_removed;  // deleted by name, freed with the filter
    CPsParser m_parser;
    BOOL m_bHaveBase;
    LONGLONG m_llPtsBase;  // first PTS after start or flush: stream time 0

    CDemuxPuller m_puller;
    BOOL m_bPull;
    LONGLONG m_llFileSize;
    LONGLONG m_llDuration;      // 100-ns units
    CCritSec m_csPosition;      // the segment's times
    REFERENCE_TIME m_rtStart;   // segment being pulled
    REFERENCE_TIME m_rtStop;
    double m_dRate;
};
