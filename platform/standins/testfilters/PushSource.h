// Push-mode test source: one output pin "Mpeg Out" that delivers a script
// of samples, flushes, new segments and end of stream.
#pragma once

#include <deque>
#include <vector>

#include "Streams.h"
#include "TestFilters.h"

class CKavPushSource;

class CKavPushStream : public CSourceStream {
public:
    CKavPushStream(HRESULT* phr, CKavPushSource* pFilter);

    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT GetMediaType(CMediaType* pmt) override;
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override;
    HRESULT FillBuffer(IMediaSample* pSample) override { return S_FALSE; }
    HRESULT OnThreadStartPlay() override;
    HRESULT DoBufferProcessingLoop() override;

private:
    HRESULT DeliverOne(LONG cbSample, DWORD dwFlags, REFERENCE_TIME tStart, REFERENCE_TIME tStop);
    CKavPushSource* m_pSource;
};

class CKavPushSource : public CSource, public IKavPushSource {
public:
    static CUnknown* CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    STDMETHODIMP SetOutputType(const AM_MEDIA_TYPE* pmt) override;
    STDMETHODIMP SetBuffers(LONG cBuffers, LONG cbBuffer) override;
    STDMETHODIMP LoadFile(LPCWSTR pszPath) override;
    STDMETHODIMP SetData(const BYTE* pb, LONG cb) override;
    STDMETHODIMP AddSamples(LONG cbSample, LONG cSamples, DWORD dwFlags, REFERENCE_TIME tStart,
                            REFERENCE_TIME tStep) override;
    STDMETHODIMP AddMediaTypeChange(const AM_MEDIA_TYPE* pmt) override;
    STDMETHODIMP AddEndOfStream() override;
    STDMETHODIMP AddFlush() override;
    STDMETHODIMP AddNewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) override;
    STDMETHODIMP ClearScript() override;
    STDMETHODIMP WaitForIdle(DWORD dwTimeoutMs) override;
    STDMETHODIMP GetDelivered(LONG* pcSamples, LONGLONG* pcbBytes, HRESULT* phrLast) override;

private:
    friend class CKavPushStream;
    enum Kind { CMD_SAMPLES, CMD_TYPE, CMD_EOS, CMD_FLUSH, CMD_SEGMENT };
    struct ScriptCommand {
        Kind kind;
        LONG cbSample;
        LONG cSamples;
        DWORD dwFlags;
        REFERENCE_TIME t1, t2;
        double dRate;
        CMediaType mt;
    };

    explicit CKavPushSource(LPUNKNOWN pUnk, HRESULT* phr);
    HRESULT Add(const ScriptCommand& cmd);

    CCritSec m_csScript;  // script, data, counters
    std::vector<ScriptCommand> m_script;
    size_t m_iNextCommand;     // next command to carry out
    LONG m_iNextSample;        // next sample of a CMD_SAMPLES command
    std::vector<BYTE> m_data;
    size_t m_cbPosition;       // next byte to deliver
    CMediaType m_mtOutput;
    CMediaType m_mtPending;    // attached to the next sample when valid
    LONG m_cBuffers, m_cbBuffer;
    LONG m_cDelivered;
    LONGLONG m_cbDelivered;
    HRESULT m_hrLast;
    CAMEvent m_evCommand;      // a command was added
    CAMEvent m_evIdle{TRUE};   // every command so far carried out
    CKavPushStream* m_pStream;
};
