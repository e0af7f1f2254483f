// The graph wrapper on the test prefix's filter graph: adding, connecting,
// disconnecting and removing wrapped filters, state changes, device names,
// and a recording through Wine's AVI Mux and File Writer.
#include <gtest/gtest.h>

#include <typeinfo>

#include "ComScope.h"
#include "FilterGraphWrapper.h"
#include "FilterRegistry.h"
#include "TestDevices.h"
#include "TestFilters.h"
#include "TestSupport.h"

namespace {

class GraphWrapper : public ComTest {};

BOOL PinConnected(CPinWrapper* pPin) {
    IPin* pTo = NULL;
    if (FAILED(pPin->m_pPin->ConnectedTo(&pTo)) || !pTo) return FALSE;
    pTo->Release();
    return TRUE;
}

FILTER_STATE GraphState(CFilterGraphWrapper& graph) {
    OAFilterState state = -1;
    graph.m_pControl->GetState(1000, &state);
    return (FILTER_STATE)state;
}

TEST_F(GraphWrapper, BuildsOnTheExtendedGraphAndKeepsState) {
    CFilterGraphWrapper graph;
    ASSERT_TRUE(graph.m_bComInitialised) << g_szGraphError;
    ASSERT_TRUE(graph.m_pGraph && graph.m_pBuilder && graph.m_pEvent && graph.m_pControl && graph.m_pVideoWindow &&
                graph.m_pSeeking && graph.m_pBasicVideo && graph.m_pGraphStreams);
    EXPECT_EQ(GRAPH_STOPPED, graph.GetState());
    EXPECT_EQ(S_OK, graph.SyncUsingStreamOffset(TRUE));

    EXPECT_EQ(E_FAIL, graph.SetState(3));
    EXPECT_EQ(GRAPH_STOPPED, graph.GetState());

    // An empty graph runs; a second Run makes no call (the graph, stopped
    // behind the wrapper's back, stays stopped).
    ASSERT_TRUE(graph.Run());
    EXPECT_EQ(GRAPH_RUNNING, graph.GetState());
    EXPECT_EQ(State_Running, GraphState(graph));
    graph.m_pControl->Stop();
    EXPECT_TRUE(graph.Run());
    EXPECT_EQ(State_Stopped, GraphState(graph));
    EXPECT_TRUE(graph.Pause());
    EXPECT_EQ(State_Paused, GraphState(graph));
    EXPECT_TRUE(graph.Stop());
    EXPECT_EQ(GRAPH_STOPPED, graph.GetState());

    graph.ReleaseGraph();
    EXPECT_FALSE(graph.m_bComInitialised);
    EXPECT_EQ(E_POINTER, graph.SetState(GRAPH_RUNNING));
    EXPECT_EQ(GRAPH_STOPPED, graph.GetState());
    EXPECT_EQ(E_POINTER, graph.SyncUsingStreamOffset(TRUE));
    graph.ReleaseGraph();  // once only
    ASSERT_TRUE(graph.MakeGraph());  // and built again from scratch
    EXPECT_TRUE(graph.Run());
}

TEST_F(GraphWrapper, AddsFiltersByClassAndName) {
    CFilterGraphWrapper graph;
    ASSERT_TRUE(graph.m_bComInitialised) << g_szGraphError;
    EXPECT_EQ(NULL, graph.AddFilterByClsid(&CLSID_SmartTee, NULL));

    // No record for the Smart Tee: a plain wrapper.
    CFilterWrapper* pTee = graph.AddFilterByClsid(&CLSID_SmartTee, "Smart Tee");
    ASSERT_TRUE(pTee != NULL);
    EXPECT_TRUE(typeid(*pTee) == typeid(CFilterWrapper));
    EXPECT_TRUE(pTee->IsInGraph());
    EXPECT_STREQ("Smart Tee", pTee->GetName());
    EXPECT_EQ(pTee, graph.GetFilterList());

    // The same graph name twice is accepted (the graph makes it unique).
    CFilterWrapper* pTee2 = graph.AddFilterByClsid(&CLSID_SmartTee, "Smart Tee");
    ASSERT_TRUE(pTee2 != NULL);
    EXPECT_EQ(pTee2, graph.GetFilterList());
    EXPECT_EQ(pTee, pTee2->m_pNextInGraph);

    // A class that cannot be created leaves nothing behind.
    const GUID CLSID_Nowhere = {0x0badf00d, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 1}};
    EXPECT_EQ(NULL, graph.AddFilterByClsid(&CLSID_Nowhere, "Nowhere"));
    EXPECT_EQ(pTee2, graph.GetFilterList());

    // By name: a plain wrapper for a name without a record, bound to the device.
    CTestDevice device(CLSID_VideoInputDeviceCategory, "Kav Graph Capture", "Kav Graph Capture", CLSID_KavPushSource);
    ASSERT_TRUE(device.Registered());
    EXPECT_EQ(NULL, graph.AddFilterByName(&CLSID_VideoInputDeviceCategory, "Kav Graph Capture", NULL));
    EXPECT_EQ(NULL, graph.AddFilterByName(&CLSID_VideoInputDeviceCategory, "Kav Graph Capture", "Capture", 0, 1));
    CFilterWrapper* pCapture = graph.AddFilterByName(&CLSID_VideoInputDeviceCategory, "Kav Graph Capture", "Capture");
    ASSERT_TRUE(pCapture != NULL);
    EXPECT_TRUE(device.Made(pCapture->m_pFilter));
    EXPECT_STREQ("Kav Graph Capture", pCapture->GetDeviceName());
    ComPtr<IBaseFilter> found;
    EXPECT_EQ(S_OK, graph.m_pGraph->FindFilterByName(L"Capture", &found));

    // A wrapper never added is left alone.
    CFilterWrapper stray(&graph, &CLSID_SmartTee);
    graph.RemoveFilterWrapper(&stray);
    EXPECT_TRUE(stray.m_bBound);
    EXPECT_FALSE(graph.RemoveFilter(&stray));

    graph.RemoveFilterWrapper(pTee);
    EXPECT_EQ(pTee2, pCapture->m_pNextInGraph);
    EXPECT_EQ(NULL, pTee2->m_pNextInGraph);
    graph.RemoveAllFilterWrappers();
    EXPECT_EQ(NULL, graph.GetFilterList());
    ComPtr<IBaseFilter> gone;
    EXPECT_EQ(VFW_E_NOT_FOUND, graph.m_pGraph->FindFilterByName(L"Smart Tee", &gone));
}

TEST_F(GraphWrapper, ConnectsDisconnectsAndFollowsDynamicPins) {
    CFilterGraphWrapper graph;
    ASSERT_TRUE(graph.m_bComInitialised) << g_szGraphError;
    CFilterWrapper* pSource = graph.AddFilterByClsid(&CLSID_KavPushSource, "Source");
    CFilterWrapper* pSource2 = graph.AddFilterByClsid(&CLSID_KavPushSource, "Source 2");
    CFilterWrapper* pMux = AddPlainFilter(&graph, &CLSID_AviDest, "Mux");
    ASSERT_TRUE(pSource && pSource2 && pMux);
    ASSERT_HRESULT_SUCCEEDED(OfferVideo(pSource->m_pFilter, 64, 48));
    ASSERT_HRESULT_SUCCEEDED(OfferVideo(pSource2->m_pFilter, 64, 48));
    pMux->m_bDynamicPins = TRUE;
    EXPECT_EQ(NULL, pMux->FindPin(PINDIR_INPUT, FALSE));

    CPinWrapper* pOut = pSource->FindPin(PINDIR_OUTPUT, TRUE);
    CPinWrapper* pIn = pMux->FindPin(PINDIR_INPUT, TRUE);
    ASSERT_TRUE(pOut && pIn);
    EXPECT_EQ(NULL, pSource->FindPin(PINDIR_INPUT, TRUE));
    int nMuxPins = pMux->m_nPinCount;
    ASSERT_TRUE(graph.ConnectPins(pOut, pIn));
    EXPECT_EQ(pIn, pOut->m_pPeer);
    EXPECT_EQ(pOut, pIn->m_pPeer);
    EXPECT_TRUE(PinConnected(pOut));
    // The only output pin is taken now.
    EXPECT_EQ(NULL, pSource->FindPin(PINDIR_OUTPUT, TRUE));
    EXPECT_EQ(pOut, pSource->FindPin(PINDIR_OUTPUT, FALSE));

    // The mux made a new input pin: its entry comes first, the connected
    // entry was kept with its peer.
    EXPECT_EQ(nMuxPins + 1, pMux->m_nPinCount);
    EXPECT_EQ(pIn, pMux->FindPinByIPin(pIn->m_pPin));
    CPinWrapper* pFreeIn = pMux->FindPin(PINDIR_INPUT, TRUE);
    ASSERT_TRUE(pFreeIn != NULL);
    EXPECT_EQ(pFreeIn, pMux->GetPinList());
    EXPECT_NE(pIn, pFreeIn);

    // A pin that already has a peer is refused without asking the graph.
    CPinWrapper* pOut2 = pSource2->FindPin(PINDIR_OUTPUT, TRUE);
    EXPECT_FALSE(graph.ConnectPins(pOut2, pIn));
    EXPECT_FALSE(graph.ConnectPins(pOut, pFreeIn));
    EXPECT_FALSE(PinConnected(pOut2));
    EXPECT_FALSE(PinConnected(pFreeIn));
    EXPECT_FALSE(graph.ConnectPins(NULL, pFreeIn));
    ASSERT_TRUE(graph.ConnectPins(pOut2, pFreeIn));

    graph.DisconnectAll();
    for (CFilterWrapper* p = graph.GetFilterList(); p; p = p->m_pNextInGraph)
        for (CPinWrapper* pin = p->GetPinList(); pin; pin = pin->m_pNext) {
            EXPECT_EQ(NULL, pin->m_pPeer) << p->GetName() << " " << pin->m_szName;
            EXPECT_FALSE(PinConnected(pin)) << p->GetName() << " " << pin->m_szName;
        }

    // A connection made outside the wrapper is undone through the pins.
    ComPtr<IPin> muxIn;
    pOut = pSource->FindPin(PINDIR_OUTPUT, TRUE);
    pIn = pMux->FindPin(PINDIR_INPUT, TRUE);
    ASSERT_HRESULT_SUCCEEDED(graph.m_pGraph->ConnectDirect(pOut->m_pPin, pIn->m_pPin, NULL));
    graph.DisconnectPin(pOut);
    EXPECT_FALSE(PinConnected(pOut));
    EXPECT_FALSE(PinConnected(pIn));

    graph.RemoveAllFilters();
    EXPECT_FALSE(pSource->IsInGraph());
    EXPECT_EQ(pMux, graph.GetFilterList());  // the wrappers stay listed
}

TEST_F(GraphWrapper, ListsDeviceNames) {
    CTestDevice device(CLSID_VideoInputDeviceCategory, "Kav 名称 Capture", "Kav Names", CLSID_KavPushSource);
    ASSERT_TRUE(device.Registered());
    DeviceNameEntry names[KAV_MAX_DEVICE_NAMES];
    int nCount = -1;
    ASSERT_TRUE(CFilterGraphWrapper::EnumDeviceNames(DEVICE_KIND_VIDEO_INPUT, names, &nCount));
    bool bFound = false;
    for (int i = 0; i < nCount; i++) bFound = bFound || strcmp(names[i], "Kav 名称 Capture") == 0;
    EXPECT_TRUE(bFound);
    // The audio input of the prefix's null sound device.
    ASSERT_TRUE(CFilterGraphWrapper::EnumDeviceNames(DEVICE_KIND_AUDIO_INPUT, names, &nCount));
    EXPECT_GE(nCount, 1);
    EXPECT_FALSE(CFilterGraphWrapper::EnumDeviceNames(4, names, &nCount));
    EXPECT_EQ(0, nCount);
}

}  // namespace
