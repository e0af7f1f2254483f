// Stand-in for the system's DV Splitter (CLSID_DVSplitter): input pin "Input"
// taking interleaved DV (dvsd); once it is connected, output pins
// "DVVidOut0" (each DV frame, video dvsd) and "AudOut00" (48 kHz 16-bit
// stereo PCM of the frame's length; silence, the DV audio blocks are not
// decoded). Each output delivers from its own queue.
#pragma once

#include "QueuedOutputPin.h"

#include "Streams.h"

class CDvSplitter;

class CDvSplitterInputPin : public CBaseInputPin {
public:
    CDvSplitterInputPin(CDvSplitter* pFilter, HRESULT* phr);
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT CompleteConnect(IPin* pReceivePin) override;
    STDMETHODIMP Receive(IMediaSample* pSample) override;
    STDMETHODIMP EndOfStream() override;
    STDMETHODIMP BeginFlush() override;
    STDMETHODIMP EndFlush() override;
    STDMETHODIMP NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) override;

private:
    CDvSplitter* m_pSplitter;
};

class CDvSplitterOutputPin : public CQueuedOutputPin {
public:
    CDvSplitterOutputPin(CDvSplitter* pFilter, LPCWSTR pszName, HRESULT* phr);
    void SetType(const CMediaType& mt, long cbBuffer);
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT GetMediaType(int iPosition, CMediaType* pmt) override;
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override;
    // Queues a sample of cb bytes (zeros when pb is NULL).
    HRESULT DeliverBytes(const BYTE* pb, long cb, const AM_SAMPLE2_PROPERTIES* pProps);

private:
    CMediaType m_type;
    long m_cbBuffer;
};

class CDvSplitter : public CBaseFilter {
public:
    static CUnknown* WINAPI CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);
    CDvSplitter(LPUNKNOWN pUnk, HRESULT* phr);
    ~CDvSplitter();
    int GetPinCount() override;
    CBasePin* GetPin(int n) override;
    STDMETHODIMP Stop() override;

    HRESULT MakeOutputs(BOOL bPal);
    HRESULT Split(const AM_SAMPLE2_PROPERTIES* pProps);
    CDvSplitterOutputPin* Video() { return m_pVideo; }
    CDvSplitterOutputPin* Audio() { return m_pAudio; }

    CCritSec m_csFilter;
    CCritSec m_csReceive;

private:
    CDvSplitterInputPin* m_pInput;
    CDvSplitterOutputPin* m_pVideo;
    CDvSplitterOutputPin* m_pAudio;
    BOOL m_bPal;
    LONGLONG m_iFrame;
};
