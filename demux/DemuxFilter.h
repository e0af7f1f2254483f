// CDemuxFilter: the "Orvanta Mpeg Demultiplexer Filter". It takes an MPEG-1
// system stream or an MPEG-2 program stream on "Input" and splits it into
// the "Video" and "Audio" pins.
#pragma once

#include <vector>

#include "DemuxCore.h"
#include "DemuxInputPin.h"
#include "DemuxOutputPin.h"
#include "ISorvadex.h"
#include "Streams.h"

class CDemuxFilter : public CBaseFilter,
                     public ISorvadex_Orvanta,
                     public ISpecifyPropertyPages,
                     public IAMFilterMiscFlags,
                     public CDemuxPinHost {
public:
    static CUnknown* WINAPI CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);

    CDemuxFilter(LPUNKNOWN pUnk, HRESULT* phr);
    ~CDemuxFilter() override;

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    // CBaseFilter
    int GetPinCount() override;
    CBasePin* GetPin(int n) override;
    STDMETHODIMP Stop() override;
    STDMETHODIMP Pause() override;
    STDMETHODIMP Run(REFERENCE_TIME tStart) override;

    // ISorvadex_Orvanta
    STDMETHODIMP get_EnableCreateDeliverThread(long* pValue) override;
    STDMETHODIMP put_EnableCreateDeliverThread(long value) override;
    STDMETHODIMP get_EnableAVSync(long* pValue) override;
    STDMETHODIMP put_EnableAVSync(long value) override;
    STDMETHODIMP get_AVIntervalTime(double* pValue) override;
    STDMETHODIMP put_AVIntervalTime(double value) override;
    STDMETHODIMP get_OnlyForMpeg1(long* pValue) override;
    STDMETHODIMP put_OnlyForMpeg1(long value) override;
    STDMETHODIMP StartNewMediaType() override;
    STDMETHODIMP StopReceiveData() override;

    // ISpecifyPropertyPages
    STDMETHODIMP GetPages(CAUUID* pPages) override;
    // IAMFilterMiscFlags
    STDMETHODIMP_(ULONG) GetMiscFlags() override;

    // CDemuxPinHost (the core's view of the pins)
    BOOL IsOutputConnected(int nKind) override;
    HRESULT SetOutputStreamType(int nKind, const BYTE* pHeader, int nLength, int nStreamType) override;
    int DeliverOutputPayload(int nKind, const BYTE* pBytes, int nLength, double dTime, BOOL bHasTime) override;
    void SendQueued(int nKind) override;

    // Calls of the input pin.
    HRESULT PrepareStreaming();
    HRESULT ReceiveSample(IMediaSample* pSample);
    HRESULT RestartOnDiscontinuity();
    HRESULT EndOfStream();
    HRESULT BeginFlush();
    HRESULT EndFlush();
    HRESULT NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate);
    void StoreInputType(const CMediaType& mt);

    // For the output pins.
    LONG OnlyForMpeg1() const { return m_bOnlyForMpeg1; }
    // 1 when the caller takes the seeking pass-through (one pin only).
    LONG TakeSeekingFlag() { return InterlockedExchange(&m_bSeekingFree, 0); }
    void GiveBackSeekingFlag() { InterlockedExchange(&m_bSeekingFree, 1); }
    CDemuxInputPin* InputPin() { return &m_inputPin; }
    CDemuxOutputPin* OutputPin(int nKind);
    CCritSec* FilterLock() { return &m_csFilter; }

private:
    void MakeOutputPins();

    CCritSec m_csFilter;          // before the base filter and pins use it
    CCritSec m_csReceive;
    CDemuxInputPin m_inputPin;
    CMediaType m_mtInput;
    std::vector<CDemuxOutputPin*> m_outputPins;
    volatile LONG m_bSeekingFree;
    CDemuxCore m_core;
    LONG m_bOnlyForMpeg1;
    LONG m_bEnableAVSync;
    LONG m_bFirstSampleTaken;
};
