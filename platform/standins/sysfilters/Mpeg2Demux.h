// Stand-in for the system's MPEG-2 Demultiplexer (CLSID_MPEG2Demultiplexer):
// input pin "MPEG-2 Stream" taking an MPEG program stream, output pins made
// at run time through IMpeg2Demultiplexer, and IMPEG2StreamIdMap on each
// output pin choosing the PES stream ids it carries. The program stream is
// split for real: a pin mapped with MPEG2_PROGRAM_ELEMENTARY_STREAM gets the
// PES payloads of its stream ids, one with MPEG2_PROGRAM_PES_STREAM the whole
// PES packets; PTS become sample times.
#pragma once

#include "QueuedOutputPin.h"

#include <vector>

#include "PsParser.h"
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

    // Delivers what this pin takes of one PES packet (the receive lock is held).
    void DeliverPacket(const PsPacket& packet, REFERENCE_TIME* ptStart);
    void SetPinType(const AM_MEDIA_TYPE* pmt) { m_type = *pmt; }
    std::vector<STREAM_ID_MAP> Maps();

private:
    CMpeg2Demux* m_pDemux;
    CMediaType m_type;           // the type given at creation
    std::vector<STREAM_ID_MAP> m_maps;
    BOOL m_bDiscontinuity;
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

private:
    CMpeg2DemuxOutputPin* FindOutput(LPCWSTR pszName);

    CMpeg2DemuxInputPin* m_pInput;
    std::vector<CMpeg2DemuxOutputPin*> m_outputs;
    std::vector<CMpeg2DemuxOutputPin*> m_removed;  // deleted by name, freed with the filter
    CPsParser m_parser;
    BOOL m_bHaveBase;
    LONGLONG m_llPtsBase;  // first PTS after start or flush: stream time 0
};
