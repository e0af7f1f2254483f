// Filters on our base classes inside Wine's filter graph: connection by the
// graph, streaming, end of stream, interplay with Wine's own filters.
#include <gtest/gtest.h>

#include "StandinTesting.h"
#include "TestGraphFilters.h"

namespace {

// Wine's Null Renderer (declared by qedit.h, which the toolchain lacks).
const CLSID CLSID_NullRenderer = {0xc1f400a4, 0x3f08, 0x11d3, {0x9f, 0x0b, 0x00, 0x60, 0x08, 0x03, 0x9e, 0x37}};

using kavstandin::ComPtr;
using kavstandin::ComScope;

// The pin comes back with a reference that the caller must release, or as null when the filter has
// no pin of that name.
IPin* FindPin(IBaseFilter* pFilter, LPCWSTR pName) {
    IPin* pPin = NULL;
    pFilter->FindPin(pName, &pPin);
    return pPin;
}

class GraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failure here skips the test body, but TearDown still runs, which is why it checks
        // m_graph for null.
        ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_FilterGraph, NULL, CLSCTX_INPROC_SERVER,
                                                  IID_IGraphBuilder, (void**)&m_graph));
    }
    void TearDown() override {
        if (m_graph.p) {
            // Stops the graph even when a failed assertion left the test early, so that no
            // streaming thread is running when the filters are released.
            ComPtr<IMediaControl> control;
            if (SUCCEEDED(m_graph->QueryInterface(IID_IMediaControl, (void**)&control)))
                control->Stop();
        }
    }
    // Declared before m_graph, so it is built first and destroyed last: the graph is released
    // while this scope still stands.
    ComScope m_com;
    ComPtr<IGraphBuilder> m_graph;
};

TEST_F(GraphTest, SourceToSinkDeliversEverySampleThenEndOfStream) {
    HRESULT hr = S_OK;
    // Five samples of 1000 bytes, which the checks at the end count again as 5 sizes and 5000
    // bytes.
    CCountingSource* pSource = new CCountingSource(5, 1000, &hr);
    ASSERT_HRESULT_SUCCEEDED(hr);
    pSource->AddRef();
    CRecordingSink* pSink = new CRecordingSink(&hr);
    pSink->AddRef();
    ASSERT_HRESULT_SUCCEEDED(m_graph->AddFilter(pSource, L"Source"));
    ASSERT_HRESULT_SUCCEEDED(m_graph->AddFilter(pSink, L"Sink"));

    ComPtr<IPin> out, in;
    // Writing to the raw member takes over the reference that FindPin returned, without adding a
    // second one.
    out.p = FindPin(pSource, L"Out");
    in.p = FindPin(pSink, L"In");
    ASSERT_TRUE(out.p && in.p);
    // The graph's intelligent connect talks to our pins only.
    ASSERT_HRESULT_SUCCEEDED(m_graph->Connect(out, in));

    ComPtr<IPin> peer;
    ASSERT_HRESULT_SUCCEEDED(out->ConnectedTo(&peer));
    EXPECT_EQ((IPin*)in, (IPin*)peer);
    AM_MEDIA_TYPE mt;
    ASSERT_HRESULT_SUCCEEDED(in->ConnectionMediaType(&mt));
    EXPECT_TRUE(IsEqualGUID(mt.majortype, MEDIATYPE_Stream));
    EXPECT_TRUE(IsEqualGUID(mt.subtype, MEDIASUBTYPE_MPEG1System));
    // ConnectionMediaType fills mt with a copy whose format block belongs to the caller.
    FreeMediaType(mt);

    FILTER_INFO fi;
    ASSERT_HRESULT_SUCCEEDED(pSink->QueryFilterInfo(&fi));
    EXPECT_STREQ(L"Sink", fi.achName);
    EXPECT_EQ((IFilterGraph*)m_graph.p, fi.pGraph);
    // QueryFilterInfo adds a reference to the graph it returns.
    if (fi.pGraph)
        fi.pGraph->Release();

    ComPtr<IMediaControl> control;
    ASSERT_HRESULT_SUCCEEDED(m_graph->QueryInterface(IID_IMediaControl, (void**)&control));
    ASSERT_HRESULT_SUCCEEDED(control->Run());
    // The sink's own event shows that end of stream came through the pins. The EC_COMPLETE wait
    // below then shows that the graph heard of it too.
    ASSERT_TRUE(pSink->m_evEndOfStream.Wait(20000));
    ComPtr<IMediaEvent> events;
    ASSERT_HRESULT_SUCCEEDED(m_graph->QueryInterface(IID_IMediaEvent, (void**)&events));
    long lCode = 0;
    EXPECT_HRESULT_SUCCEEDED(events->WaitForCompletion(20000, &lCode));
    EXPECT_EQ(EC_COMPLETE, lCode);
    ASSERT_HRESULT_SUCCEEDED(control->Stop());

    // Taken after Stop, when the recorded data no longer grows.
    CAutoLock lock(&pSink->m_csData);
    ASSERT_EQ(5u, pSink->m_sizes.size());
    ASSERT_EQ(5000u, pSink->m_data.size());
    for (int n = 0; n < 5; n++) {
        EXPECT_EQ(1000, pSink->m_sizes[n]);
        // Looks at byte 7 of each sample: for n = 2 that is offset 2007, and the value must be 2 *
        // 31 + 7 = 69. A lost, repeated or swapped sample would give another number.
        EXPECT_EQ((BYTE)(n * 31 + 7), pSink->m_data[n * 1000 + 7]);
        // Only the first sample may be marked as a discontinuity.
        EXPECT_EQ(n == 0, (pSink->m_flags[n] & AM_SAMPLE_DATADISCONTINUITY) != 0) << n;
        EXPECT_TRUE(pSink->m_flags[n] & AM_SAMPLE_TIMEVALID);
    }
    // The lock above lives inside the sink and is let go only at the end of this scope. The graph
    // still holds both filters until the fixture is destroyed, so these releases do not delete
    // them.
    pSource->Release();
    pSink->Release();
}

TEST_F(GraphTest, RefusedTypeFailsTheConnectionAndLeavesPinsFree) {
    HRESULT hr = S_OK;
    CCountingSource* pSource = new CCountingSource(1, 100, &hr);
    pSource->AddRef();
    CRecordingSink* pSink = new CRecordingSink(&hr);
    pSink->AddRef();
    // Must be set before the connection is tried: the source offers a stream type, which the sink
    // now turns down.
    pSink->m_acceptMajor = MEDIATYPE_Video;
    ASSERT_HRESULT_SUCCEEDED(m_graph->AddFilter(pSource, L"Source"));
    ASSERT_HRESULT_SUCCEEDED(m_graph->AddFilter(pSink, L"Sink"));
    ComPtr<IPin> out, in;
    out.p = FindPin(pSource, L"Out");
    in.p = FindPin(pSink, L"In");
    // ConnectDirect puts no other filter in between, whereas Connect could look for one to bridge
    // the types.
    EXPECT_HRESULT_FAILED(m_graph->ConnectDirect(out, in, NULL));
    ComPtr<IPin> peer;
    // Both ends are checked, because a failed attempt must leave neither pin holding the other.
    EXPECT_EQ(VFW_E_NOT_CONNECTED, out->ConnectedTo(&peer));
    EXPECT_EQ(VFW_E_NOT_CONNECTED, in->ConnectedTo(&peer));
    // S_FALSE counts as success for the HRESULT macros, so a refusal has to be compared exactly.
    EXPECT_EQ(S_FALSE, in->QueryAccept(&pSink->GetPin(0)->CurrentMediaType()));
    pSource->Release();
    pSink->Release();
}

TEST_F(GraphTest, OurSourceFeedsWineNullRenderer) {
    HRESULT hr = S_OK;
    CCountingSource* pSource = new CCountingSource(8, 4096, &hr);
    pSource->AddRef();
    ComPtr<IBaseFilter> renderer;
    ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_NullRenderer, NULL, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                              (void**)&renderer));
    ASSERT_HRESULT_SUCCEEDED(m_graph->AddFilter(pSource, L"Source"));
    ASSERT_HRESULT_SUCCEEDED(m_graph->AddFilter(renderer, L"Null"));
    ComPtr<IPin> out, in;
    out.p = FindPin(pSource, L"Out");
    in.p = FindPin(renderer, L"In");
    ASSERT_TRUE(in.p);
    ASSERT_HRESULT_SUCCEEDED(m_graph->ConnectDirect(out, in, NULL));
    ComPtr<IMediaControl> control;
    ASSERT_HRESULT_SUCCEEDED(m_graph->QueryInterface(IID_IMediaControl, (void**)&control));
    ASSERT_HRESULT_SUCCEEDED(control->Run());
    ComPtr<IMediaEvent> events;
    ASSERT_HRESULT_SUCCEEDED(m_graph->QueryInterface(IID_IMediaEvent, (void**)&events));
    long lCode = 0;
    // Completion needs the end of stream to pass through a renderer that is not built on our base
    // classes.
    EXPECT_HRESULT_SUCCEEDED(events->WaitForCompletion(20000, &lCode));
    EXPECT_EQ(EC_COMPLETE, lCode);
    EXPECT_HRESULT_SUCCEEDED(control->Stop());
    // Stopped again: the pin may be disconnected.
    EXPECT_HRESULT_SUCCEEDED(m_graph->Disconnect(out));
    // Disconnect acts on one pin at a time, so each end of the connection needs its own call.
    EXPECT_HRESULT_SUCCEEDED(m_graph->Disconnect(in));
    pSource->Release();
}

// Uses the sink without adding it to a graph.
TEST_F(GraphTest, PinEnumerationAndIdentity) {
    HRESULT hr = S_OK;
    CRecordingSink* pSink = new CRecordingSink(&hr);
    pSink->AddRef();
    ComPtr<IEnumPins> pins;
    ASSERT_HRESULT_SUCCEEDED(pSink->EnumPins(&pins));
    IPin* apPins[2] = {};
    ULONG cFetched = 0;
    // Asking for two pins of a filter that has one gives S_FALSE with cFetched at 1, the usual
    // answer of a COM enumerator that runs short.
    EXPECT_EQ(S_FALSE, pins->Next(2, apPins, &cFetched));
    ASSERT_EQ(1u, cFetched);
    PIN_INFO pi;
    ASSERT_HRESULT_SUCCEEDED(apPins[0]->QueryPinInfo(&pi));
    EXPECT_STREQ(L"In", pi.achName);
    EXPECT_EQ(PINDIR_INPUT, pi.dir);
    EXPECT_EQ(static_cast<IBaseFilter*>(pSink), pi.pFilter);
    // QueryPinInfo returns the filter with a reference added.
    pi.pFilter->Release();
    // A pin's IUnknown is its own; its references are the filter's.
    ComPtr<IMemInputPin> mem;
    ASSERT_HRESULT_SUCCEEDED(apPins[0]->QueryInterface(IID_IMemInputPin, (void**)&mem));
    ComPtr<IUnknown> unk1, unk2;
    apPins[0]->QueryInterface(IID_IUnknown, (void**)&unk1);
    mem->QueryInterface(IID_IUnknown, (void**)&unk2);
    EXPECT_EQ(unk1.p, unk2.p);
    // Gives back the reference that Next added.
    apPins[0]->Release();
    // Starts as a non-null dummy, so the check below proves that FindPin itself writes null when
    // it finds nothing.
    IPin* pMissing = (IPin*)1;
    EXPECT_EQ(VFW_E_NOT_FOUND, pSink->FindPin(L"Out", &pMissing));
    EXPECT_EQ(NULL, pMissing);
    CLSID clsid;
    ASSERT_HRESULT_SUCCEEDED(pSink->GetClassID(&clsid));
    EXPECT_TRUE(IsEqualGUID(CLSID_KavTestSink, clsid));
    // The pin interfaces still held above count on the filter, so it is not deleted before they
    // go.
    pSink->Release();
}

}  // namespace
