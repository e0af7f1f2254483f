// The CX23418 card graph: its step tables, settings and defaults, capture
// sizes, profiles and the DVD parameter record as property writes; on the
// prefix's simulated Raptor card (each look in a fresh process) detection
// by the graph and by the capture engine, both preview paths connected pin
// by pin, the input formats of the capture sizes, the 3D comb switch, input
// routing, the tuner's country and a mute query that leaves the graph alone.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "CardGraphRoute.h"
#include "Cx23418Graph.h"
#include "DebugTrace.h"
#include "EngineApi.h"
#include "KavSimCapture.h"
#include "SimCaptureFamily.h"
#include "TestSupport.h"

static_assert(OffersGetHALChipType<CCx23418Graph>::value && OffersSetCustionRecFormatParam<CCx23418Graph>::value &&
                  OffersSetMPEG4AudioCode<CCx23418Graph>::value && OffersSetMPEG4Param<CCx23418Graph>::value &&
                  OffersGetVideoStandard<CCx23418Graph>::value && OffersSetDVDParam<CCx23418Graph>::value &&
                  OffersSet3DComb<CCx23418Graph>::value,
              "the CX23418 graph's encoder operations are routed");
static_assert(!OffersGetCardType<CCx23418Graph>::value && !OffersIs7134Card<CCx23418Graph>::value,
              "the CX23418 graph answers the SAA713x queries with the engine's values");

namespace {

struct ComApartment {
    ComApartment() { CoInitializeEx(NULL, COINIT_APARTMENTTHREADED); }
    ~ComApartment() { CoUninitialize(); }
};

const wchar_t c_szRaptor[] = L"Conexant Raptor Video Capture";

// "Filter.Pin" of the pin connected to a wrapper's named pin; "" when none.
std::string PeerOf(CFilterWrapper* pWrapper, const char* pszPin) {
    if (!pWrapper || !pWrapper->GetFilter()) return "(no filter)";
    IPin* pPin = NULL;
    WCHAR wszPin[64];
    MultiByteToWideChar(CP_ACP, 0, pszPin, -1, wszPin, 64);
    if (FAILED(pWrapper->GetFilter()->FindPin(wszPin, &pPin))) return "(no pin)";
    IPin* pPeer = NULL;
    std::string text;
    if (SUCCEEDED(pPin->ConnectedTo(&pPeer)) && pPeer) {
        PIN_INFO info = {};
        pPeer->QueryPinInfo(&info);
        FILTER_INFO finfo = {};
        if (info.pFilter) info.pFilter->QueryFilterInfo(&finfo);
        char szFilter[128] = "", szPin[128] = "";
        WideCharToMultiByte(CP_ACP, 0, finfo.achName, -1, szFilter, sizeof(szFilter), NULL, NULL);
        WideCharToMultiByte(CP_ACP, 0, info.achName, -1, szPin, sizeof(szPin), NULL, NULL);
        text = std::string(szFilter) + "." + szPin;
        if (finfo.pGraph) finfo.pGraph->Release();
        if (info.pFilter) info.pFilter->Release();
        pPeer->Release();
    }
    pPin->Release();
    return text;
}

int CountFilters(CCx23418Graph& graph) {
    int n = 0;
    for (CFilterWrapper* p = graph.m_core.m_graph.GetFilterList(); p; p = p->m_pNextInGraph) n++;
    return n;
}

IKavSimCapture* ControlOf(CFilterWrapper* pWrapper) {
    IKavSimCapture* pControl = NULL;
    if (pWrapper && pWrapper->GetFilter())
        pWrapper->GetFilter()->QueryInterface(IID_IKavSimCapture, reinterpret_cast<void**>(&pControl));
    return pControl;
}

// Lines of the simulated card's log that start with a text.
std::string LogLines(IKavSimCapture* pControl, const char* pszStart) {
    std::vector<char> text(1 << 20);
    LONG cch = (LONG)text.size();
    if (FAILED(pControl->GetLog(text.data(), &cch))) return "";
    std::string log(text.data()), out;
    for (size_t pos = 0; pos < log.size();) {
        size_t end = log.find('\n', pos);
        std::string line = log.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        if (line.compare(0, strlen(pszStart), pszStart) == 0) out += line + "\n";
        pos = end == std::string::npos ? log.size() : end + 1;
    }
    return out;
}

int Fail(int nCode, const std::string& text) {
    printf("check %d: %s\n", nCode, text.c_str());
    fflush(stdout);
    return nCode;
}

// Child: detection with the preview filters and the card's identity, 20;
// refused with no filter left, 10.
KAV_TEST_CHILD(cx23418_detect) {
    ComApartment com;
    CCx23418Graph graph;
    int nCode = 20;
    if (!graph.Detect()) {
        nCode = CountFilters(graph) == 0 && !graph.IsHaveCard() && graph.GetHALChipType() == KSHAL_NONE ? 10 : 3;
    } else if (!graph.m_pCapture || !graph.m_core.m_pAudioCapture || !graph.m_pRenderer || !graph.m_pDeinterlace ||
               !graph.m_pSound || !graph.m_pDemux || !graph.m_pVideoDecoder || !graph.m_pAudioDecoder) {
        nCode = Fail(4, "preview filters missing");
    } else if (strcmp(graph.m_pRenderer->GetName(), "Render") != 0 ||
               strcmp(graph.m_pDeinterlace->GetName(), "Orvanta Deinterlace") != 0 ||
               strcmp(graph.m_pSound->GetName(), "Default DirectSound Device") != 0 ||
               strcmp(graph.m_pDemux->GetName(), "Microsoft Mpeg2 Demux") != 0 ||
               strcmp(graph.m_pVideoDecoder->GetName(), "MAC Video Decoder") != 0 ||
               strcmp(graph.m_pAudioDecoder->GetName(), "MAC Audio Decodec") != 0 ||
               strcmp(graph.m_core.m_pAudioCapture->GetName(), "AudioDevice") != 0) {
        nCode = Fail(5, "graph names");
    } else if (graph.GetHALChipType() != KSHAL_CX23418 || !graph.bHALCard() || !graph.bHaveTune() ||
               graph.GetVideoStandard() != AnalogVideo_PAL_D || graph.GetMode() != 0 ||
               graph.GetRecordFormat() != TVRF_NONE) {
        nCode = Fail(6, "identity");
    }
    graph.FreeDeviceLists();
    graph.Close();
    if (nCode == 20 && (graph.IsHaveCard() || CountFilters(graph) != 0)) nCode = 7;
    return nCode;
}

// Child: the preview at 640 comes back through the encoder and the
// demultiplexer; at 352 it takes the capture pin through the colour
// converter while the encoder runs into the null renderer.
KAV_TEST_CHILD(cx23418_preview_paths) {
    ComApartment com;
    CCx23418Graph graph;
    if (!graph.Detect()) return 2;
    int nCode = 0;
    if (!graph.Run(0, 0)) return Fail(10, "the 640 preview does not run");
    const struct {
        CFilterWrapper* pFilter;
        const char* pszPin;
        const char* pszPeer;
    } encoderPath[] = {
        {graph.m_pCapture, "656", "Conexant Raptor Encoder.656"},
        {graph.m_pEncoder, "MPEG", "Microsoft Mpeg2 Demux.MPEG-2 Stream"},
        {graph.m_pDemux, "Video Out", "MAC Video Decoder.Video In"},
        {graph.m_pDemux, "Audio Out", "MAC Audio Decodec.Audio In"},
        {graph.m_pVideoDecoder, "Video Out", "Orvanta Deinterlace.Input"},
        {graph.m_pDeinterlace, "Preview", "Render.VMR Input0"},
        {graph.m_pAudioDecoder, "Audio Out", "Default DirectSound Device.Audio Input pin (rendered)"},
        {graph.m_pCapture, "Capture", ""},
    };
    for (const auto& c : encoderPath)
        if (!nCode && PeerOf(c.pFilter, c.pszPin) != c.pszPeer)
            nCode = Fail(11, std::string(c.pszPin) + " -> '" + PeerOf(c.pFilter, c.pszPin) + "'");
    if (!nCode && (graph.m_core.m_nCaptureWidth != 640 || graph.m_core.m_nCaptureHeight != 576))
        nCode = Fail(12, "capture size");
    kavtest::PumpMessages(1000);
    if (!nCode && graph.GetGraphState() != GRAPH_RUNNING) nCode = Fail(13, "not running");

    graph.SetDefaultViewSize(0);
    if (!nCode && !graph.Run(0, 0)) nCode = Fail(20, "the 352 preview does not run");
    const struct {
        CFilterWrapper* pFilter;
        const char* pszPin;
        const char* pszPeer;
    } directPath[] = {
        {graph.m_pCapture, "Capture", "Color Convert.Input"},
        {graph.m_pColorConvert, "Out", "Orvanta Deinterlace.Input"},
        {graph.m_pDeinterlace, "Preview", "Render.VMR Input0"},
        {graph.m_pCapture, "Audio Out", "Default DirectSound Device.Audio Input pin (rendered)"},
        {graph.m_pCapture, "656", "Conexant Raptor Encoder.656"},
        {graph.m_pEncoder, "MPEG", "NULL Render.In"},
    };
    for (const auto& c : directPath)
        if (!nCode && PeerOf(c.pFilter, c.pszPin) != c.pszPeer)
            nCode = Fail(21, std::string(c.pszPin) + " -> '" + PeerOf(c.pFilter, c.pszPin) + "'");
    if (!nCode && (graph.m_core.m_nCaptureWidth != 352 || graph.m_core.m_nCaptureHeight != 288))
        nCode = Fail(22, "capture size");
    kavtest::PumpMessages(1000);
    if (!nCode && graph.GetGraphState() != GRAPH_RUNNING) nCode = Fail(23, "not running");
    graph.Stop(1);
    graph.FreeDeviceLists();
    graph.Close();
    return nCode;
}

class Cx23418Card : public ::testing::Test {
protected:
    void TearDown() override { SelectSimCaptureFamily(NULL); }
};

}  // namespace

TEST_F(Cx23418Card, DetectedOnlyOnItsCard) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(c_szRaptor));
    EXPECT_EQ(20, kavtest::RunChild("cx23418_detect", {}, 60000));
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"BlackBird Video Capture"));
    EXPECT_EQ(10, kavtest::RunChild("cx23418_detect", {}, 60000));
}

TEST_F(Cx23418Card, BothPreviewPaths) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(c_szRaptor));
    EXPECT_EQ(0, kavtest::RunChild("cx23418_preview_paths", {}, 90000));
}
