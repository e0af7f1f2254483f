// CBasePin: the IPin of a filter built on CBaseFilter, with media-type
// agreement; CEnumMediaTypes enumerates the types a pin offers.
#pragma once

#include <windows.h>
#include <dshow.h>

#include "BaseFilter.h"
#include "MediaType.h"

// Abstract: a concrete pin must supply CheckMediaType, BeginFlush and EndFlush. CBaseInputPin adds
// the flush pair and leaves CheckMediaType to the pins derived from it.
class CBasePin : public CUnknown, public IPin, public IQualityControl {
public:
    // The lock and the filter are kept as plain pointers, so both must outlive the pin. A
    // constructor cannot return a result, so phr is there to carry a failure out.
    CBasePin(LPCTSTR pObjectName, CBaseFilter* pFilter, CCritSec* pLock, HRESULT* phr, LPCWSTR pName,
             PIN_DIRECTION dir);
    virtual ~CBasePin();

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    // A pin lives as long as its filter: references go to the filter.
    STDMETHODIMP_(ULONG) NonDelegatingAddRef() override;
    STDMETHODIMP_(ULONG) NonDelegatingRelease() override;

    // IPin
    STDMETHODIMP Connect(IPin* pReceivePin, const AM_MEDIA_TYPE* pmt) override;
    STDMETHODIMP ReceiveConnection(IPin* pConnector, const AM_MEDIA_TYPE* pmt) override;
    STDMETHODIMP Disconnect() override;
    STDMETHODIMP ConnectedTo(IPin** pPin) override;
    STDMETHODIMP ConnectionMediaType(AM_MEDIA_TYPE* pmt) override;
    STDMETHODIMP QueryPinInfo(PIN_INFO* pInfo) override;
    STDMETHODIMP QueryDirection(PIN_DIRECTION* pPinDir) override;
    STDMETHODIMP QueryId(LPWSTR* Id) override;
    STDMETHODIMP QueryAccept(const AM_MEDIA_TYPE* pmt) override;
    STDMETHODIMP EnumMediaTypes(IEnumMediaTypes** ppEnum) override;
    STDMETHODIMP QueryInternalConnections(IPin** apPin, ULONG* nPin) override;
    STDMETHODIMP EndOfStream() override;
    STDMETHODIMP BeginFlush() override = 0;
    STDMETHODIMP EndFlush() override = 0;
    STDMETHODIMP NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) override;

    // IQualityControl
    STDMETHODIMP Notify(IBaseFilter* pSender, Quality q) override;
    STDMETHODIMP SetSink(IQualityControl* piqc) override;

    // Type negotiation, for derived pins.
    virtual HRESULT CheckMediaType(const CMediaType* pmt) = 0;  // S_OK accepts
    virtual HRESULT SetMediaType(const CMediaType* pmt);
    // The type offered at iPosition: S_OK, VFW_S_NO_MORE_ITEMS past the end.
    virtual HRESULT GetMediaType(int iPosition, CMediaType* pMediaType);
    // CEnumMediaTypes compares this with the version it holds to learn whether its position still
    // refers to the same list of types.
    virtual LONG GetMediaTypeVersion() { return m_TypeVersion; }
    // Call this whenever the set of types offered by GetMediaType changes, or open enumerators go
    // on as if their list were current.
    void IncrementTypeVersion() { InterlockedIncrement(&m_TypeVersion); }

    // Connection steps.
    virtual HRESULT CheckConnect(IPin* pPin);     // direction, transport
    // CBaseInputPin overrides this to decommit and release its allocator; a further override must
    // call it too, or the allocator stays with the pin.
    virtual HRESULT BreakConnect();               // undo CheckConnect
    virtual HRESULT CompleteConnect(IPin* pReceivePin);
    virtual HRESULT AgreeMediaType(IPin* pReceivePin, const CMediaType* pmt);
    virtual HRESULT AttemptConnection(IPin* pReceivePin, const CMediaType* pmt);
    virtual HRESULT TryMediaTypes(IPin* pReceivePin, const CMediaType* pmt, IEnumMediaTypes* pEnum);
    virtual HRESULT DisconnectInternal();

    // State changes of the filter, for connected pins.
    virtual HRESULT Active() { return S_OK; }
    virtual HRESULT Inactive() { return S_OK; }
    virtual HRESULT Run(REFERENCE_TIME tStart) { return S_OK; }

    BOOL IsConnected() const { return m_Connected != NULL; }
    // Takes no reference for the caller and is NULL when unconnected. Code that keeps the pointer
    // beyond the connection needs its own AddRef.
    IPin* GetConnected() const { return m_Connected; }
    // The pin holds no run state of its own; the answer comes from the filter at the moment of the
    // call.
    BOOL IsStopped() const { return m_pFilter->IsStopped(); }
    // A reference to the member, not a copy: what the caller sees changes when m_mt does.
    const CMediaType& CurrentMediaType() const { return m_mt; }
    LPCWSTR Name() const { return m_pName; }
    CBaseFilter* Filter() const { return m_pFilter; }
    REFERENCE_TIME CurrentStartTime() const { return m_tStart; }
    REFERENCE_TIME CurrentStopTime() const { return m_tStop; }
    double CurrentRate() const { return m_dRate; }

protected:
    WCHAR* m_pName;
    IPin* m_Connected;
    PIN_DIRECTION m_dir;
    CCritSec* m_pLock;
    // Set by CBaseInputPin::Receive after a refused type change. CheckStreaming then refuses
    // samples until EndFlush or Inactive clears it.
    BOOL m_bRunTimeError;
    BOOL m_bCanReconnectWhenActive;
    BOOL m_bTryMyTypesFirst;
    CBaseFilter* m_pFilter;
    IQualityControl* m_pQSink;
    // Changed with an interlocked increment and compared only for equality, so its size and a wrap
    // past the largest LONG carry no meaning.
    volatile LONG m_TypeVersion;
    CMediaType m_mt;
    CRefTime m_tStart;
    CRefTime m_tStop;
    double m_dRate;
};

// Position, version and reference count belong to the enumerator, not the pin, so several can walk
// one pin independently.
class CEnumMediaTypes : public IEnumMediaTypes {
public:
    CEnumMediaTypes(CBasePin* pPin, const CEnumMediaTypes* pEnumMediaTypes);
    virtual ~CEnumMediaTypes();

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP Next(ULONG cMediaTypes, AM_MEDIA_TYPE** ppMediaTypes, ULONG* pcFetched) override;
    STDMETHODIMP Skip(ULONG cMediaTypes) override;
    STDMETHODIMP Reset() override;
    STDMETHODIMP Clone(IEnumMediaTypes** ppEnum) override;

private:
    // TRUE once the pin's version has moved on. With m_Version 3, one IncrementTypeVersion makes
    // the pin report 4, and 4 != 3 marks this enumerator as stale. The pin must still be alive,
    // since it is asked each time.
    BOOL AreWeOutOfSync() { return m_pPin->GetMediaTypeVersion() != m_Version; }
    CBasePin* m_pPin;
    int m_Position;
    LONG m_Version;
    volatile LONG m_cRef;
};
