// CDemuxOutputPin: the "Video" and "Audio" pins. They offer default MPEG
// types, switch their connection to the type found in the stream, cut payloads
// into samples and deliver them; the first pin asked passes seeking upstream.
#pragma once

#include "Streams.h"

class CDemuxFilter;
class CDemuxOutputPin;

// IAMPushSource of a pin: fixed latency, not live.
class CDemuxPushSource : public IAMPushSource {
public:
    CDemuxPushSource() : m_cRef(0) {}
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP GetLatency(REFERENCE_TIME* prtLatency) override;
    STDMETHODIMP GetPushSourceFlags(ULONG* pFlags) override;
    STDMETHODIMP SetPushSourceFlags(ULONG Flags) override { return S_OK; }
    STDMETHODIMP SetStreamOffset(REFERENCE_TIME rtOffset) override { return S_OK; }
    STDMETHODIMP GetStreamOffset(REFERENCE_TIME* prtOffset) override;
    STDMETHODIMP GetMaxStreamOffset(REFERENCE_TIME* prtMaxOffset) override;
    STDMETHODIMP SetMaxStreamOffset(REFERENCE_TIME rtMaxOffset) override { return S_OK; }

private:
    LONG m_cRef;
    CCritSec m_csLock;
};

class CDemuxOutputPin : public CBaseOutputPin {
public:
    static const long kBufferSize = 3072;
    // Buffers asked for (samples go downstream in batches of half as many:
    // the queue's thread and the delivering thread wake once a batch, and
    // 128 took the context switches per packet from about 0.17 to 0.07 in
    // the benchmark; 256 let the delivering thread find a free buffer while
    // the queue's thread hands a batch on, about a sixth faster in a graph);
    // an allocator that gives fewer, but at least kMinBufferCount, will do.
    static const long kBufferCount = 256;
    static const long kMinBufferCount = 4;

    CDemuxOutputPin(CDemuxFilter* pFilter, CCritSec* pLock, HRESULT* phr, LPCWSTR pName, int nPinNumber);
    ~CDemuxOutputPin() override;

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT GetMediaType(int iPosition, CMediaType* pmt) override;
    HRESULT SetMediaType(const CMediaType* pmt) override;
    HRESULT CompleteConnect(IPin* pReceivePin) override;
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override;
    HRESULT Active() override;
    HRESULT Inactive() override;
    HRESULT Deliver(IMediaSample* pSample) override;
    HRESULT DeliverEndOfStream() override;
    HRESULT DeliverBeginFlush() override;
    HRESULT DeliverEndFlush() override;
    HRESULT DeliverNewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) override;
    STDMETHODIMP QueryInternalConnections(IPin** apPin, ULONG* nPin) override { return E_NOTIMPL; }
    STDMETHODIMP Notify(IBaseFilter* pSender, Quality q) override { return E_NOTIMPL; }

    // Builds the type found in the stream (1 MPEG-1 video, 2 MPEG-1 audio,
    // 3 MPEG-2 video, 4 MPEG-2 audio) and switches the connection to it.
    HRESULT SetStreamType(const BYTE* pHeader, int length, int nStreamType);
    // The types, from a video sequence header or an audio frame header, or
    // without one the defaults offered while the graph is built
    // (DemuxTypes.cpp). Audio: stream type 2 MPEG-1, 4 MPEG-2 (the default).
    static HRESULT BuildMpeg1VideoType(CMediaType* pmt, const BYTE* pHeader, int length);
    static HRESULT BuildMpeg2VideoType(CMediaType* pmt, const BYTE* pHeader, int length);
    static HRESULT BuildAudioType(CMediaType* pmt, const BYTE* pHeader, int length, int nStreamType);
    int DeliverPayload(const BYTE* pBytes, int length, double dTime, BOOL bHasTime);
    // Sends the samples gathered for a batch now; nothing while another
    // thread delivers on the pin (that thread sends them itself).
    void SendQueued();
    void MarkDiscontinuity() { InterlockedExchange(&m_bDiscontinuity, 1); }
    int PinNumber() const { return m_nPinNumber; }
    BOOL HoldsSeeking() const { return m_bHoldsSeeking; }

private:
    HRESULT ChangeFormat(const CMediaType& mt);

    CDemuxFilter* m_pOwner;
    IUnknown* m_pPosition;         // the seeking pass-through, or none
    COutputQueue* m_pOutputQueue;  // while active
    BOOL m_bUseQueue;
    BOOL m_bHoldsSeeking;
    volatile LONG m_bTypeChanged;
    volatile LONG m_bDiscontinuity;
    int m_nPinNumber;
    CMediaType m_mtScratch;
    // Held by the thread that delivers on the pin, also while it waits for a
    // buffer; another thread only tries it to send what is gathered.
    CRITICAL_SECTION m_csDelivery;
    CDemuxPushSource m_pushSource;
};
