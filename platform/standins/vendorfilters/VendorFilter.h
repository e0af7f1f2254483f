// Base of the vendor stand-ins: a filter with named input and output pins.
// Each output pin is fed from one input pin (its route) and offers that
// input's media type, or has a fixed type of its own; a filter pushing data
// itself uses outputs without a route. Samples are copied to the routed
// outputs on the caller's thread. Private interfaces that are only asked
// for are answered with the filter itself.
#pragma once

#include <vector>

#include "Streams.h"
#include "VendorLog.h"

class CVendorFilter;

class CVendorInputPin : public CBaseInputPin {
public:
    CVendorInputPin(CVendorFilter* pFilter, int nIndex, LPCWSTR pszName, const GUID* pMajorType, HRESULT* phr);
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT CompleteConnect(IPin* pReceivePin) override;
    STDMETHODIMP Receive(IMediaSample* pSample) override;
    STDMETHODIMP EndOfStream() override;
    STDMETHODIMP BeginFlush() override;
    STDMETHODIMP EndFlush() override;
    STDMETHODIMP NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) override;
    int Index() const { return m_nIndex; }
    // Held while a sample or end of stream of this pin is handled; each input
    // has its own, so one stream waiting downstream never stops another.
    CCritSec m_csReceive;

private:
    CVendorFilter* m_pVendor;
    int m_nIndex;
    const GUID* m_pMajorType;  // NULL: any type
};

class CVendorOutputPin : public CBaseOutputPin {
public:
    CVendorOutputPin(CVendorFilter* pFilter, int nRoute, LPCWSTR pszName, HRESULT* phr);
    ~CVendorOutputPin() override;
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT GetMediaType(int iPosition, CMediaType* pmt) override;
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override;
    // Copies bytes (with the times and flags given) into a new sample and delivers it.
    HRESULT DeliverBytes(const BYTE* pb, long cb, const AM_SAMPLE2_PROPERTIES* pProps);
    void SetFixedType(const CMediaType& mt) {
        m_fixedTypes.assign(1, mt);
        m_bFixed = TRUE;
    }
    // A further type the pin offers after those set before.
    void AddFixedType(const CMediaType& mt) {
        m_fixedTypes.push_back(mt);
        m_bFixed = TRUE;
    }
    void SetBufferSize(long cb) { m_cbBuffer = cb; }
    int Route() const { return m_nRoute; }
    // A pin making its own data (no route) may still follow one input's
    // stream: flushes, new segments and the end of stream pass to it.
    void SetFedBy(int nInput) { m_nFedBy = nInput; }
    int FedBy() const { return m_nRoute >= 0 ? m_nRoute : m_nFedBy; }
    // Seeking asked of this pin passes upstream through the input it follows.
    void EnableSeekingPassThru() { m_bSeekPassThru = TRUE; }

private:
    CVendorFilter* m_pVendor;
    int m_nRoute;  // index of the input pin feeding it, -1 none
    BOOL m_bFixed;
    std::vector<CMediaType> m_fixedTypes;
    long m_cbBuffer;
    int m_nFedBy;
    BOOL m_bSeekPassThru;
    IUnknown* m_pPosition;  // CPosPassThru, made when asked
    CCritSec m_csPosition;  // guards m_pPosition: asked from streaming threads too, so not the filter lock
};

class CVendorFilter : public CBaseFilter, public IAMFilterMiscFlags {
public:
    CVendorFilter(LPCWSTR pszName, REFCLSID clsid, HRESULT* phr);
    ~CVendorFilter();

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) GetMiscFlags() override;

    int GetPinCount() override { return (int)m_pins.size(); }
    CBasePin* GetPin(int n) override { return n >= 0 && n < (int)m_pins.size() ? m_pins[n] : NULL; }

    CVendorInputPin* AddInput(LPCWSTR pszName, const GUID* pMajorType, HRESULT* phr);
    CVendorOutputPin* AddOutput(LPCWSTR pszName, int nRoute, HRESULT* phr);
    void AddQueryOnlyInterface(const GUID* piid) { m_iids.push_back(piid); }
    CVendorInputPin* Input(int n) { return n >= 0 && n < (int)m_inputs.size() ? m_inputs[n] : NULL; }
    CVendorOutputPin* Output(int n) { return n >= 0 && n < (int)m_outputs.size() ? m_outputs[n] : NULL; }
    LPCWSTR FilterName() const { return m_pszFilterName; }

    // Data arriving at an input: by default copied to every output routed from it.
    virtual HRESULT OnReceive(CVendorInputPin* pPin, IMediaSample* pSample);
    // Copies the input's data to every output routed from it but pSkip.
    HRESULT DeliverToOutputs(CVendorInputPin* pPin, const CVendorOutputPin* pSkip = NULL);
    virtual HRESULT OnEndOfStream(CVendorInputPin* pPin);
    // Whether an input takes the type (its major type already matched).
    virtual HRESULT CheckInputType(CVendorInputPin* pPin, const CMediaType* pmt) { return S_OK; }
    // An input got its connection (and media type).
    virtual void OnInputConnected(CVendorInputPin* pPin) { (void)pPin; }
    // Whether data of this input passes now (switches hold it back).
    virtual BOOL Passes(int nInput) { return TRUE; }

    // Log a control call and apply an injected failure; returns the forced
    // result or S_OK.
    HRESULT Forced(const char* pszMethod) { return VendorForcedResult(m_pszFilterName, pszMethod); }
    HRESULT Logged(const char* pszMethod, HRESULT hr, const char* pszFormat = NULL, ...);

    CCritSec m_csFilter;

protected:
    LPCWSTR m_pszFilterName;
    std::vector<CBasePin*> m_pins;
    std::vector<CVendorInputPin*> m_inputs;
    std::vector<CVendorOutputPin*> m_outputs;
    std::vector<const GUID*> m_iids;
};
