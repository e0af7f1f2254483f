// Stopping a transform whose streaming thread is blocked: a sink that keeps
// the sample it was given while paused (as a renderer keeps its picture for
// repainting) leaves the transform's single output buffer taken, so the
// streaming thread waits in GetDeliveryBuffer holding the receive lock. A
// flush made while paused, then Stop, must both return.
#include <gtest/gtest.h>

#include <process.h>

#include "StandinTesting.h"
#include "TestGraphFilters.h"

namespace {

using kavstandin::ComPtr;
using kavstandin::ComScope;

// {9B3E52C4-61A7-4D0B-8E2F-3C5D7A1B9E01}
const GUID CLSID_KavCopyTransform = {0x9b3e52c4, 0x61a7, 0x4d0b, {0x8e, 0x2f, 0x3c, 0x5d, 0x7a, 0x1b, 0x9e, 0x01}};
// {9B3E52C4-61A7-4D0B-8E2F-3C5D7A1B9E02}
const GUID CLSID_KavHoldingSink = {0x9b3e52c4, 0x61a7, 0x4d0b, {0x8e, 0x2f, 0x3c, 0x5d, 0x7a, 0x1b, 0x9e, 0x02}};

// Copies each sample into its one output buffer.
class CCopyTransform : public CTransformFilter {
public:
    CCopyTransform() : CTransformFilter(TEXT("Copy"), NULL, CLSID_KavCopyTransform) {}
    HRESULT CheckInputType(const CMediaType*) override { return S_OK; }
    HRESULT CheckTransform(const CMediaType*, const CMediaType*) override { return S_OK; }
    HRESULT GetMediaType(int i, CMediaType* pmt) override {
        if (i < 0) return E_INVALIDARG;
        if (i > 0) return VFW_S_NO_MORE_ITEMS;
        return pmt->Set(m_pInput->CurrentMediaType());
    }
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pReq) override {
        ALLOCATOR_PROPERTIES want = *pReq, got;
        want.cBuffers = 1;
        want.cbBuffer = 4096;
        if (want.cbAlign < 1) want.cbAlign = 1;
        return pAlloc->SetProperties(&want, &got);
    }
    HRESULT Transform(IMediaSample* pIn, IMediaSample* pOut) override {
        BYTE *pbIn = NULL, *pbOut = NULL;
        pIn->GetPointer(&pbIn);
        pOut->GetPointer(&pbOut);
        long cb = pIn->GetActualDataLength();
        if (cb > pOut->GetSize()) cb = pOut->GetSize();
        CopyMemory(pbOut, pbIn, cb);
        pOut->SetActualDataLength(cb);
        return S_OK;
    }
};

class CHoldingSink;

class CHoldingPin : public CBaseInputPin {
public:
    CHoldingPin(CHoldingSink* pSink, CCritSec* pLock, HRESULT* phr);
    HRESULT CheckMediaType(const CMediaType*) override { return S_OK; }
    STDMETHODIMP Receive(IMediaSample* pSample) override;
    STDMETHODIMP EndOfStream() override { return S_OK; }
    STDMETHODIMP BeginFlush() override;
    // Like Wine's renderers: the allocator stays as the upstream pin left it.
    HRESULT Inactive() override { return S_OK; }

private:
    CHoldingSink* m_pSink;
};

// Keeps the last sample it received; a flush gives it back, Stop does not.
class CHoldingSink : public CBaseFilter, public IAMFilterMiscFlags {
public:
    CHoldingSink(HRESULT* phr)
        : CBaseFilter(TEXT("Holding sink"), NULL, &m_csFilter, CLSID_KavHoldingSink, phr),
          m_pHeld(NULL),
          m_cReceived(0) {
        m_pPin = new CHoldingPin(this, &m_csFilter, phr);
    }
    ~CHoldingSink() {
        DropHeld();
        delete m_pPin;
    }
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override {
        if (riid == IID_IAMFilterMiscFlags)
            return GetInterface(static_cast<IAMFilterMiscFlags*>(this), ppv);
        return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
    }
    STDMETHODIMP_(ULONG) GetMiscFlags() override { return AM_FILTER_MISC_FLAGS_IS_RENDERER; }
    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int n) override { return n == 0 ? m_pPin : NULL; }

    void Hold(IMediaSample* pSample) {
        CAutoLock lock(&m_csHeld);
        pSample->AddRef();
        if (m_pHeld)
            m_pHeld->Release();
        m_pHeld = pSample;
        m_cReceived++;
        m_evReceived.Set();
    }
    void DropHeld() {
        CAutoLock lock(&m_csHeld);
        if (m_pHeld)
            m_pHeld->Release();
        m_pHeld = NULL;
    }
    int Received() {
        CAutoLock lock(&m_csHeld);
        return m_cReceived;
    }

    CCritSec m_csFilter;
    CAMEvent m_evReceived;

private:
    CHoldingPin* m_pPin;
    CCritSec m_csHeld;
    IMediaSample* m_pHeld;
    int m_cReceived;
};

CHoldingPin::CHoldingPin(CHoldingSink* pSink, CCritSec* pLock, HRESULT* phr)
    : CBaseInputPin(TEXT("Holding pin"), pSink, pLock, phr, L"In"), m_pSink(pSink) {}

STDMETHODIMP CHoldingPin::Receive(IMediaSample* pSample) {
    HRESULT hr = CBaseInputPin::Receive(pSample);
    if (hr != S_OK)
        return hr;
    m_pSink->Hold(pSample);
    return S_OK;
}

STDMETHODIMP CHoldingPin::BeginFlush() {
    HRESULT hr = CBaseInputPin::BeginFlush();
    m_pSink->DropHeld();
    return hr;
}

struct StopCall {
    IMediaControl* pControl;
    HRESULT hr;
};

unsigned __stdcall StopProc(void* pv) {
    StopCall* p = (StopCall*)pv;
    p->hr = p->pControl->Stop();
    return 0;
}

// Stop on its own thread; a stop that never returns ends the test process
// as failed instead of hanging the run.
HRESULT StopOrDie(IMediaControl* pControl) {
    StopCall call = {pControl, E_PENDING};
    HANDLE hThread = (HANDLE)_beginthreadex(NULL, 0, StopProc, &call, 0, NULL);
    if (WaitForSingleObject(hThread, 30000) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "Stop did not return";
        fflush(stdout);
        TerminateProcess(GetCurrentProcess(), 3);
    }
    CloseHandle(hThread);
    return call.hr;
}

TEST(TransformStop, FlushWhilePausedThenStopReturnsWithTheOutputBufferHeldDownstream) {
    ComScope com;
    ComPtr<IGraphBuilder> graph;
    ASSERT_HRESULT_SUCCEEDED(
        CoCreateInstance(CLSID_FilterGraph, NULL, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, (void**)&graph));
    HRESULT hr = S_OK;
    CCountingSource* pSource = new CCountingSource(1000, 256, &hr);
    CCopyTransform* pCopy = new CCopyTransform;
    CHoldingSink* pSink = new CHoldingSink(&hr);
    ASSERT_HRESULT_SUCCEEDED(graph->AddFilter(pSource, L"Source"));
    ASSERT_HRESULT_SUCCEEDED(graph->AddFilter(pCopy, L"Copy"));
    ASSERT_HRESULT_SUCCEEDED(graph->AddFilter(pSink, L"Sink"));
    ComPtr<IPin> out, xin, xout, in;
    pSource->FindPin(L"Out", &out);
    pCopy->FindPin(L"XForm In", &xin);
    pCopy->FindPin(L"XForm Out", &xout);
    pSink->FindPin(L"In", &in);
    ASSERT_HRESULT_SUCCEEDED(graph->ConnectDirect(out, xin, NULL));
    ASSERT_HRESULT_SUCCEEDED(graph->ConnectDirect(xout, in, NULL));

    ComPtr<IMediaControl> control;
    graph->QueryInterface(IID_IMediaControl, (void**)&control);
    // Rounds: plain Stop while paused; a flush while paused (a seek), then Stop.
    for (int round = 0; round < 4; round++) {
        SCOPED_TRACE(round);
        pSink->m_evReceived.Reset();
        control->Pause();
        // The sink keeps the first sample; the next one waits for the buffer.
        ASSERT_TRUE(pSink->m_evReceived.Wait(20000));
        if (round % 2) {
            // The flush hands the buffer back; the source may go on (the sink
            // then holds a sample again) or end its push on the refusal.
            EXPECT_EQ(S_OK, xin->BeginFlush());
            EXPECT_EQ(S_OK, xin->EndFlush());
        }
        EXPECT_HRESULT_SUCCEEDED(StopOrDie(control));
        OAFilterState state = State_Running;
        EXPECT_HRESULT_SUCCEEDED(control->GetState(1000, &state));
        EXPECT_EQ(State_Stopped, state);
        pSink->DropHeld();
    }
}

// A stop holds the filter's lock while it waits for the streaming thread;
// that thread, delivering an end of stream, may have the downstream filter
// ask the output pin for its seeking interface (Wine's pass-through does, at
// every end of stream). The interface must not wait for the filter's lock.
TEST(TransformStop, SeekingIsGivenWhileTheFilterLockIsHeld) {
    ComScope com;
    CCopyTransform* pCopy = new CCopyTransform;
    pCopy->AddRef();
    ComPtr<IPin> xout;
    ASSERT_HRESULT_SUCCEEDED(pCopy->FindPin(L"XForm Out", &xout));
    struct Ask {
        IPin* pPin;
        IMediaSeeking* pSeeking;
        HRESULT hr;
    } ask = {xout, NULL, E_FAIL};
    HANDLE hThread = NULL;
    {
        CAutoLock lock(pCopy->pStateLock());
        hThread = (HANDLE)_beginthreadex(
            NULL, 0,
            [](void* p) -> unsigned {
                Ask* pAsk = (Ask*)p;
                pAsk->hr = pAsk->pPin->QueryInterface(IID_IMediaSeeking, (void**)&pAsk->pSeeking);
                return 0;
            },
            &ask, 0, NULL);
        ASSERT_TRUE(hThread != NULL);
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hThread, 20000)) << "the seeking interface waits for the lock";
    }
    WaitForSingleObject(hThread, INFINITE);
    CloseHandle(hThread);
    EXPECT_HRESULT_SUCCEEDED(ask.hr);
    if (ask.pSeeking) ask.pSeeking->Release();
    xout.Reset();
    pCopy->Release();
}

}  // namespace
