// Finding the SAA713x card on the prefix's simulated cards: under the maker's
// names, under the generic "713x_3" names, and a 713x card of another driver
// that this graph does not take. Each look runs in a fresh process, as the
// simulated card is chosen once per process.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "Saa713xGraph.h"
#include "SimCaptureFamily.h"
#include "TestSupport.h"

namespace {

int CountFilters(CSaa713xGraph& graph) {
    int n = 0;
    for (CFilterWrapper* p = graph.m_core.m_graph.GetFilterList(); p; p = p->m_pNextInGraph) n++;
    return n;
}

// Child: 20 + card type when found with capture, crossbar and audio device
// ("AudioDevice") in the graph; 10 when refused with no filter left;
// otherwise a code for what was wrong.
KAV_TEST_CHILD(detect_saa713x) {
    if (FAILED(CoInitializeEx(NULL, COINIT_APARTMENTTHREADED))) return 2;
    int nCode;
    {
        CSaa713xGraph graph;
        if (!graph.Detect()) {
            nCode = CountFilters(graph) == 0 && !graph.IsHaveCard() && !graph.m_pCrossbar ? 10 : 3;
        } else if (!graph.m_pCapture || !graph.m_pCrossbar || !graph.m_core.m_pAudioCapture) {
            nCode = 4;
        } else if (CountFilters(graph) != 3 || strcmp(graph.m_core.m_szAudioCompressor, "IMA ADPCM") != 0 ||
                   strcmp(graph.m_core.m_pAudioCapture->GetName(), "AudioDevice") != 0 ||
                   graph.m_core.m_lists.IsEmpty(DEVICE_LIST_AUDIO_INPUTS)) {
            nCode = 5;
        } else {
            nCode = 20 + graph.GetCardType();
        }
        graph.FreeDeviceLists();
        graph.Close();
        if (graph.IsHaveCard() || CountFilters(graph) != 0) nCode = 6;
    }
    CoUninitialize();
    return nCode;
}

// Child: 0 when the decoder standard and the view sizes follow SetMode;
// otherwise the number of the check that failed.
KAV_TEST_CHILD(saa713x_modes) {
    if (FAILED(CoInitializeEx(NULL, COINIT_APARTMENTTHREADED))) return 50;
    int nCode = 0;
    {
        CSaa713xGraph graph;
        struct Size {
            int cx, cy;
        };
        auto size = [&graph]() { return Size{graph.m_core.m_nCaptureWidth, graph.m_core.m_nCaptureHeight}; };
        if (!graph.Detect()) nCode = 51;
        if (!nCode) {
            graph.SetMode(1);
            if (graph.GetMode() != 1 || graph.m_bPal) nCode = 52;
        }
        if (!nCode && (graph.SetVidoViewSize(0) != 1 || size().cx != 352 || size().cy != 240)) nCode = 53;
        if (!nCode && (graph.SetVidoViewSize(1) != 1 || size().cx != 640 || size().cy != 480)) nCode = 54;
        if (!nCode) {
            graph.SetMode(0);
            if (graph.GetMode() != 0 || !graph.m_bPal || graph.m_lDecoderStandard != AnalogVideo_PAL_D) nCode = 55;
        }
        if (!nCode && (graph.SetVidoViewSize(0) != 1 || size().cx != 352 || size().cy != 288)) nCode = 56;
        if (!nCode && (graph.SetVidoViewSize(2) != 1 || size().cx != 720 || size().cy != 576)) nCode = 57;
        if (!nCode && (graph.SetVidoViewSize(7) != 1 || size().cx != 720 || size().cy != 576 ||
                       graph.m_nViewSizeIndex != 7))
            nCode = 58;
        if (!nCode) {
            graph.SetMode(5);  // neither NTSC nor PAL: nothing changes
            if (graph.GetMode() != 0 || !graph.m_bPal) nCode = 59;
        }
        int nSignal = graph.GetDataSignal();
        if (!nCode && nSignal != 0 && nSignal != 1) nCode = 60;
        graph.FreeDeviceLists();
        graph.Close();
        if (!nCode && (graph.GetDataSignal() != -1 || graph.GetMode() != 0)) nCode = 61;
    }
    CoUninitialize();
    return nCode;
}

class Saa713xDetect : public ::testing::Test {
protected:
    void TearDown() override { SelectSimCaptureFamily(NULL); }
};

}  // namespace

TEST_F(Saa713xDetect, ByFamily) {
    const struct {
        const wchar_t* pszFamily;
        int nExpected;
    } cases[] = {
        {L"Orvanta Selmora Capture", 21},  // maker's names: card type 1
        {L"713x_3 TV Card Capture", 20},   // generic names: card type 0
        {NULL, 10},                        // "713x TV Card Capture": not this graph's card
        {L"BlackBird Video Capture", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nExpected);
        ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(c.pszFamily));
        EXPECT_EQ(c.nExpected, kavtest::RunChild("detect_saa713x"));
    }
}

TEST_F(Saa713xDetect, ModeAndViewSizeFollowTheDecoderStandard) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Orvanta Selmora Capture"));
    EXPECT_EQ(0, kavtest::RunChild("saa713x_modes"));
}
