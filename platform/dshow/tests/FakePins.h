// Stand-alone COM pins for testing queue and pass-through classes without a
// graph: an input pin that records what reaches it, and an output pin with
// IMediaSeeking whose answers are fixed.
#pragma once

#include <string>
#include <vector>

#include "Streams.h"

// The count starts at 1 and Release never deletes, so whoever declares the pin owns its lifetime
// and can compare m_cRef with 1 to find a reference that was not given back.
class CFakeInputPin : public IPin, public IMemInputPin {
public:
    LONG m_cRef = 1;
    // Guards m_events and m_batches, which a delivering thread extends while the test thread
    // reads.
    CCritSec m_cs;
    std::vector<std::string> m_events;      // "S<len>", "EOS", "BF", "EF", "NS<start>"
    std::vector<long> m_batches;            // sample count of each ReceiveMultiple
    HRESULT m_hrReceive = S_OK;
    HRESULT m_hrCanBlock = S_OK;
    HANDLE m_hGate = NULL;                  // when set, Receive waits for it
    CAMEvent m_evEntered;                   // a Receive has started

    // Returns a copy made under the lock, so a test can compare it while another thread goes on
    // adding events.
    std::vector<std::string> Events() {
        CAutoLock lock(&m_cs);
        return m_events;
    }
    void Add(const std::string& s) {
        CAutoLock lock(&m_cs);
        m_events.push_back(s);
    }

    // Both bases bring their own IUnknown. IID_IUnknown is always answered through IPin, so that
    // COM identity comparisons of this object hold.
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (riid == IID_IUnknown || riid == IID_IPin)
            *ppv = static_cast<IPin*>(this);
        else if (riid == IID_IMemInputPin)
            *ppv = static_cast<IMemInputPin*>(this);
        else {
            *ppv = NULL;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&m_cRef); }
    STDMETHODIMP_(ULONG) Release() override { return InterlockedDecrement(&m_cRef); }

    // Connection calls are refused, because the pin is handed straight to the class under test.
    STDMETHODIMP Connect(IPin*, const AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
    STDMETHODIMP ReceiveConnection(IPin*, const AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
    STDMETHODIMP Disconnect() override { return E_NOTIMPL; }
    STDMETHODIMP ConnectedTo(IPin** pp) override { *pp = NULL; return VFW_E_NOT_CONNECTED; }
    STDMETHODIMP ConnectionMediaType(AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
    STDMETHODIMP QueryPinInfo(PIN_INFO*) override { return E_NOTIMPL; }
    STDMETHODIMP QueryDirection(PIN_DIRECTION* pd) override { *pd = PINDIR_INPUT; return S_OK; }
    STDMETHODIMP QueryId(LPWSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP QueryAccept(const AM_MEDIA_TYPE*) override { return S_OK; }
    STDMETHODIMP EnumMediaTypes(IEnumMediaTypes**) override { return E_NOTIMPL; }
    STDMETHODIMP QueryInternalConnections(IPin**, ULONG*) override { return E_NOTIMPL; }
    STDMETHODIMP EndOfStream() override { Add("EOS"); return S_OK; }
    STDMETHODIMP BeginFlush() override { Add("BF"); return S_OK; }
    STDMETHODIMP EndFlush() override { Add("EF"); return S_OK; }
    STDMETHODIMP NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME, double) override {
        // Only the start time is logged: a segment from 500 to 900 becomes "NS500".
        Add("NS" + std::to_string((long long)tStart));
        return S_OK;
    }

    STDMETHODIMP GetAllocator(IMemAllocator**) override { return VFW_E_NO_ALLOCATOR; }
    STDMETHODIMP NotifyAllocator(IMemAllocator*, BOOL) override { return S_OK; }
    STDMETHODIMP GetAllocatorRequirements(ALLOCATOR_PROPERTIES*) override { return E_NOTIMPL; }
    // Goes through ReceiveMultiple as a batch of one, so single deliveries meet the same gate and
    // add a 1 to m_batches.
    STDMETHODIMP Receive(IMediaSample* pSample) override {
        long n = 0;
        return ReceiveMultiple(&pSample, 1, &n);
    }
    STDMETHODIMP ReceiveMultiple(IMediaSample** pp, long n, long* pDone) override {
        // Set before the gate, so a test can wait until a delivery is held inside and then act,
        // for example by starting a flush.
        m_evEntered.Set();
        if (m_hGate)
            WaitForSingleObject(m_hGate, 10000);
        {
            CAutoLock lock(&m_cs);
            // The batch is recorded after the gate and outside the wait, so BeginFlush and Events
            // can take m_cs while a delivery is held. Three samples of 10, 20 and 30 bytes add one
            // 3 here and then "S10", "S20" and "S30" to m_events.
            m_batches.push_back(n);
        }
        // Each Add locks by itself, so an event from another thread can land between two samples
        // of one batch.
        for (long i = 0; i < n; i++)
            Add("S" + std::to_string(pp[i]->GetActualDataLength()));
        *pDone = n;
        // The samples are logged and counted as done even when m_hrReceive is a failure, so a test
        // sees that the call arrived whatever it answers.
        return m_hrReceive;
    }
    STDMETHODIMP ReceiveCanBlock() override { return m_hrCanBlock; }
};

// An upstream output pin answering IMediaSeeking, connected to `m_pFakeInput`.
class CFakeSeekingPeer : public IMediaSeeking {
public:
    // As with the fake pin, Release only counts and never deletes.
    LONG m_cRef = 1;
    LONGLONG m_llCurrent = 0, m_llStop = 0;
    DWORD m_dwCurrentFlags = 0;
    GUID m_format = TIME_FORMAT_MEDIA_TIME;

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (riid == IID_IUnknown || riid == IID_IMediaSeeking) {
            *ppv = static_cast<IMediaSeeking*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = NULL;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&m_cRef); }
    STDMETHODIMP_(ULONG) Release() override { return InterlockedDecrement(&m_cRef); }
    STDMETHODIMP GetCapabilities(DWORD* p) override { *p = AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanGetDuration; return S_OK; }
    STDMETHODIMP CheckCapabilities(DWORD*) override { return S_OK; }
    STDMETHODIMP IsFormatSupported(const GUID* p) override { return *p == TIME_FORMAT_MEDIA_TIME ? S_OK : S_FALSE; }
    STDMETHODIMP QueryPreferredFormat(GUID* p) override { *p = TIME_FORMAT_MEDIA_TIME; return S_OK; }
    STDMETHODIMP GetTimeFormat(GUID* p) override { *p = m_format; return S_OK; }
    STDMETHODIMP IsUsingTimeFormat(const GUID* p) override { return *p == m_format ? S_OK : S_FALSE; }
    // Stores whatever format it is given, without asking IsFormatSupported, so a test can see
    // which GUID was passed on.
    STDMETHODIMP SetTimeFormat(const GUID* p) override { m_format = *p; return S_OK; }
    // In 100-nanosecond units this is 12.345 seconds, a fixed answer that a caller can recognise
    // as coming from this peer.
    STDMETHODIMP GetDuration(LONGLONG* p) override { *p = 123450000; return S_OK; }
    STDMETHODIMP GetStopPosition(LONGLONG* p) override { *p = m_llStop; return S_OK; }
    STDMETHODIMP GetCurrentPosition(LONGLONG* p) override { *p = m_llCurrent; return S_OK; }
    STDMETHODIMP ConvertTimeFormat(LONGLONG*, const GUID*, LONGLONG, const GUID*) override { return E_NOTIMPL; }
    // A null pointer leaves that position as it was: a current position of 500 with a null stop
    // changes only m_llCurrent. The flags for the current position are kept but not applied, so
    // the value is stored as it comes even if they call it relative.
    STDMETHODIMP SetPositions(LONGLONG* pCur, DWORD dwCur, LONGLONG* pStop, DWORD) override {
        if (pCur) m_llCurrent = *pCur;
        if (pStop) m_llStop = *pStop;
        m_dwCurrentFlags = dwCur;
        return S_OK;
    }
    STDMETHODIMP GetPositions(LONGLONG* pCur, LONGLONG* pStop) override { *pCur = m_llCurrent; *pStop = m_llStop; return S_OK; }
    STDMETHODIMP GetAvailable(LONGLONG*, LONGLONG*) override { return E_NOTIMPL; }
    STDMETHODIMP SetRate(double) override { return S_OK; }
    STDMETHODIMP GetRate(double* p) override { *p = 1.0; return S_OK; }
    STDMETHODIMP GetPreroll(LONGLONG* p) override { *p = 0; return S_OK; }
};

// Our filter's input pin, as far as CPosPassThru asks: who it connects to.
class CFakeConnectedPin : public CFakeInputPin {
public:
    IUnknown* m_pPeer = NULL;  // answers QueryInterface for the peer pin
    // Plays the pin at the other end of the connection. Seeking is answered by the separate object
    // m_seeking, so references taken through it show in m_seeking.m_cRef and not in the pin's own
    // count.
    class CPeerPin : public CFakeInputPin {
    public:
        CFakeSeekingPeer m_seeking;
        STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
            if (riid == IID_IMediaSeeking)
                return m_seeking.QueryInterface(riid, ppv);
            return CFakeInputPin::QueryInterface(riid, ppv);
        }
    } m_peerPin;
    // Set to FALSE to make ConnectedTo answer as an unconnected pin does.
    BOOL m_bConnected = TRUE;
    STDMETHODIMP ConnectedTo(IPin** pp) override {
        if (!m_bConnected) {
            *pp = NULL;
            return VFW_E_NOT_CONNECTED;
        }
        *pp = &m_peerPin;
        // The caller must release the peer, as COM asks for returned interfaces. The peer's count
        // goes from 1 to 2 here and is back at 1 when the caller has done so.
        m_peerPin.AddRef();
        return S_OK;
    }
};
