// Recording test sink: pins "Video In" and "Audio In" take MPEG types,
// offer IPinConnection (which can be told to refuse) and log every sample.
#pragma once

#include <string>

#include "Streams.h"
#include "TestFilters.h"

// Declares a DirectShow renderer filter with two input pins that records what reaches it. Each pin
// keeps its own options, accepted type, counters and end-of-stream event, and holds a pointer back
// to the filter. The filter offers the pins shared helpers for log lines and sample bytes, with a
// log lock separate from the filter lock. Tests reach the pin settings and counts through the
// filter's IKavRecordingSink methods.
class CKavRecordingSink;

class CKavRecordingPin : public CBaseInputPin, public IPinConnection {
public:
    CKavRecordingPin(CKavRecordingSink* pSink, HRESULT* phr, int iPin, LPCWSTR pName);

    // CBaseInputPin and IPinConnection each bring in IUnknown; this one set of QueryInterface,
    // AddRef and Release serves both bases.
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT GetMediaType(int iPosition, CMediaType* pmt) override;
    HRESULT CompleteConnect(IPin* pReceivePin) override;
    HRESULT BreakConnect() override;
    HRESULT Active() override;
    STDMETHODIMP QueryAccept(const AM_MEDIA_TYPE* pmt) override;
    BOOL HasEndOfStream() const { return m_bEndOfStream; }
    STDMETHODIMP Receive(IMediaSample* pSample) override;
    STDMETHODIMP EndOfStream() override;
    STDMETHODIMP BeginFlush() override;
    STDMETHODIMP EndFlush() override;
    STDMETHODIMP NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) override;
    // Answers from the option bits at the moment of the call, so a caller that asks only once does
    // not see a later change of KAVSINK_HOLD_SAMPLES.
    STDMETHODIMP ReceiveCanBlock() override { return (m_dwOptions & KAVSINK_HOLD_SAMPLES) ? S_OK : S_FALSE; }

    // IPinConnection
    STDMETHODIMP DynamicQueryAccept(const AM_MEDIA_TYPE* pmt) override;
    STDMETHODIMP NotifyEndOfStream(HANDLE hNotifyEvent) override;
    STDMETHODIMP IsEndPin() override { return S_OK; }
    STDMETHODIMP DynamicDisconnect() override;

    volatile DWORD m_dwOptions;  // set from the test's thread
    CMediaType m_mtAccept;  // valid: only matching types
    LONG m_cSamples;
    LONGLONG m_cbBytes;
    LONG m_cEndOfStream;
    // Manual-reset: once set, it lets every later wait through until it is reset.
    CAMEvent m_evEndOfStream{TRUE};

private:
    BOOL IsAcceptable(const CMediaType* pmt);
    CKavRecordingSink* m_pSink;
    int m_iPin;
    // The event belongs to the caller of NotifyEndOfStream, which closes it itself.
    HANDLE m_hNotifyEndOfStream;
    BOOL m_bEndOfStream;  // since the last start or flush
    CCritSec m_csReceive;
};

class CKavRecordingSink : public CBaseFilter, public IAMFilterMiscFlags, public IKavRecordingSink {
public:
    static CUnknown* CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);
    ~CKavRecordingSink();

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    // Must agree with the two-element arrays m_cbData and m_apPins below.
    int GetPinCount() override { return 2; }
    CBasePin* GetPin(int n) override;
    STDMETHODIMP Pause() override;

    // The graph counts a renderer's end of stream towards EC_COMPLETE.
    STDMETHODIMP_(ULONG) GetMiscFlags() override { return AM_FILTER_MISC_FLAGS_IS_RENDERER; }

    STDMETHODIMP SetLogFile(LPCWSTR pszPath) override;
    STDMETHODIMP SetPinOptions(int iPin, DWORD dwOptions) override;
    STDMETHODIMP SetAcceptedType(int iPin, const AM_MEDIA_TYPE* pmt) override;
    STDMETHODIMP GetCounts(int iPin, LONG* pcSamples, LONGLONG* pcbBytes, LONG* pcEndOfStream) override;
    STDMETHODIMP WaitForEndOfStream(int iPin, DWORD dwTimeoutMs) override;

    CCritSec* FilterLock() { return &m_csFilter; }
    // Log helpers for the pins.
    void LogLine(int iPin, const std::string& text);
    LONGLONG AppendData(int iPin, const BYTE* pb, LONG cb);  // offset of the bytes
    void PinEndOfStream();

private:
    CKavRecordingSink(LPUNKNOWN pUnk, HRESULT* phr);
    CCritSec m_csFilter;
    CCritSec m_csLog;
    BOOL m_bCompleteSent;
    std::wstring m_logPath;
    LONGLONG m_cbData[2];
    CKavRecordingPin* m_apPins[2];
};

std::string FormatMediaType(const AM_MEDIA_TYPE& mt, BOOL bWithFormat);
