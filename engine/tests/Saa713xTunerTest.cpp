// The SAA713x card's tuner through the graph object, on the prefix's
// simulated cards: tuning moves the picture to a carrier, a channel search
// over the simulated band reports its carriers to the notify window, the
// country code reaches the driver's tuner filter, the remote control's keys
// reach the notify window. Each look runs in a fresh process.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "RemoteKeyThread.h"
#include "Saa713xPreviewRig.h"
#include "SimCard.h"
#include "SimCaptureFamily.h"
#include "TestSupport.h"
#include "TunerBase.h"

using namespace saa713xtest;

namespace {

// The tuned frequency (kHz, rounded) and the lock, as the card's bus shows them.
BOOL Tuned(CSaa713xGraph& graph, long* plKHz, BOOL* pbLocked) {
    IKavSimCapture* pSim = SimOf(graph);
    if (!pSim) return FALSE;
    DWORD dwHz = 0;
    HRESULT hr = pSim->GetTuned(&dwHz, pbLocked);
    pSim->Release();
    *plKHz = long((dwHz + 500) / 1000);
    return SUCCEEDED(hr);
}

// A message-only window of the child's thread that collects the tuner's and
// the remote control's notices.
class CNoticeWindow {
public:
    CNoticeWindow() { m_hWnd = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL); }
    ~CNoticeWindow() { DestroyWindow(m_hWnd); }
    HWND Handle() const { return m_hWnd; }
    // Pumps until a message of that kind came (TRUE) or the time is up.
    BOOL WaitFor(UINT uMessage, DWORD dwTimeoutMs) {
        DWORD dwStart = GetTickCount();
        while (GetTickCount() - dwStart < dwTimeoutMs) {
            MSG msg;
            while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
                if (msg.hwnd == m_hWnd) {
                    if (msg.message == WM_CHANNEL_SEARCH_STEP) steps.push_back({(long)msg.wParam, msg.lParam == 1});
                    if (msg.message == WM_CHANNEL_SEARCH_DONE) ++nDone;
                    if (msg.message == WM_REMOTE_KEY) keys.push_back((int)msg.wParam);
                    if (msg.message == uMessage) return TRUE;
                    continue;
                }
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
        }
        return FALSE;
    }
    struct Step {
        long lKHz;
        bool bFound;
    };
    std::vector<Step> steps;
    std::vector<int> keys;
    int nDone = 0;

private:
    HWND m_hWnd;
};

// Child: tuning to a carrier locks the picture, off a carrier it is lost.
KAV_TEST_CHILD(tune) {
    CPreviewRig rig;
    CHECK(rig.Start());
    CSaa713xGraph& graph = rig.graph;
    long lKHz = 0;
    BOOL bLocked = FALSE;
    const struct {
        long lKHz;
        BOOL bCarrier;
    } cases[] = {{57750, TRUE}, {53500, FALSE}, {168250, TRUE}, {400000, FALSE}};
    for (const auto& c : cases) {
        CHECK(graph.SetFrequence(c.lKHz) == 1);
        CHECK(graph.m_lLastFrequency == c.lKHz);
        CHECK(Tuned(graph, &lKHz, &bLocked));
        CHECK(labs(lKHz - c.lKHz) <= 63);  // one divider step of 62.5 kHz
        CHECK(bLocked == c.bCarrier);
        CHECK(graph.GetDataSignal() == (c.bCarrier ? 1 : 0));
    }
    long lMin = -1, lMax = -1;
    graph.GetFreqScope(lMin, lMax);
    CTunerBase* pTuner = graph.m_pCapture->GetTuner();
    CHECK(pTuner && lMin == pTuner->m_nTvMin && lMax == pTuner->m_nTvMax && lMin > 0 && lMax > lMin);
    return 0;
}

// Child: a table search over the simulated band posts one step per entry,
// the found flag exactly on the carriers, then the end.
KAV_TEST_CHILD(channel_search) {
    CNoticeWindow notices;
    CPreviewRig rig;
    CSaa713xGraph& graph = rig.graph;
    CHECK(graph.SetNotifyWindow(notices.Handle()) == 1);
    CHECK(rig.Start());
    float afTable[] = {49.75f, 53.5f, 57.75f, 61.5f, 168.25f};
    CHECK(graph.SetChannelTable(NULL, 5) == 0);
    CHECK(graph.SetChannelTable(afTable, 5) == 1);
    CHECK(graph.StartChannelSearch(TRUE, FALSE) == 1);
    CHECK(notices.WaitFor(WM_CHANNEL_SEARCH_DONE, 60000));
    CHECK(notices.nDone == 1 && notices.steps.size() == 5);
    const long alCarriers[] = {49750, 0, 57750, 0, 168250};
    for (size_t i = 0; i < 5; i++) {
        CHECK(notices.steps[i].bFound == (alCarriers[i] != 0));
        long lWant = alCarriers[i] ? alCarriers[i] : long(afTable[i] * 1000.0f + 0.5f);
        CHECK(labs(notices.steps[i].lKHz - lWant) <= 94);
    }
    // Stopping when no search runs does nothing.
    graph.StopChannelSearch();
    CHECK(graph.GetGraphState() == GRAPH_RUNNING);
    return 0;
}

// Child: the country code reaches the driver's tuner filter, and the last
// frequency is tuned again. argv[0]: "1" when the card has the tuner filter.
KAV_TEST_CHILD(country_code) {
    BOOL bTunerFilter = argc > 0 && argv[0][0] == '1';
    CPreviewRig rig;
    CHECK(rig.Start());
    CSaa713xGraph& graph = rig.graph;
    CHECK(graph.SetFrequence(65750) == 1);
    graph.m_lLastFrequency = 57750;  // remembered, not tuned
    IKavSimCapture* pSim = SimOf(graph);
    CHECK(pSim);
    pSim->ClearLog();
    pSim->Release();
    const struct {
        unsigned long ulCode;
        int nSelected;
    } cases[] = {{1201, 852}, {852, 852}, {44, 86}, {86, 86}, {0, 86}};
    for (const auto& c : cases) {
        CHECK(graph.SetCountryCodeByTuner(c.ulCode) == (bTunerFilter ? 1 : 0));
        CHECK(graph.m_nCountryCode == c.nSelected);
        std::string want = "IAMTVTuner::put_CountryCode(" + std::to_string(c.nSelected) + ")";
        std::string log = SimLog(graph);
        CHECK((log.find(want) != std::string::npos) == bTunerFilter);
        pSim = SimOf(graph);
        pSim->ClearLog();
        pSim->Release();
    }
    long lKHz = 0;
    BOOL bLocked = FALSE;
    CHECK(Tuned(graph, &lKHz, &bLocked));
    CHECK(labs(lKHz - (bTunerFilter ? 57750 : 65750)) <= 63);
    return 0;
}

// Child: keys of the card's remote control reach the notify window once the
// remote-key thread runs.
KAV_TEST_CHILD(remote_keys) {
    CNoticeWindow notices;
    CPreviewRig rig;
    CSaa713xGraph& graph = rig.graph;
    graph.SetNotifyWindow(notices.Handle());
    CHECK(rig.Start());
    graph.TriggerRemotCtrl();
    CHECK(graph.m_pCapture->m_pRemoteKeyThread != NULL);
    IKavSimCapture* pSim = SimOf(graph);
    CHECK(pSim);
    static_cast<simhw::CSimCard*>(pSim->Card())->InjectRemoteKey(0x15);
    pSim->Release();
    CHECK(notices.WaitFor(WM_REMOTE_KEY, 10000));
    CHECK(!notices.keys.empty() && notices.keys[0] == 0x15);
    return 0;
}

// Child: the tuner interface on the capture pin. argv[0]: a capture filter
// whose driver gives one, put in the graph in place of the card's; without
// it, argv is the expected answer for the card's own ("1": the Selmora
// card's driver connects its tuner filter "PhTVTune" upstream; "0": the
// generic 713x_3 card has no tuner filter).
KAV_TEST_CHILD(have_tuner) {
    CPreviewRig rig;
    CSaa713xGraph& graph = rig.graph;
    if (argc == 1 && strlen(argv[0]) == 1) {
        CHECK(rig.Detect());
        CHECK(graph.bHaveTune() == atoi(argv[0]));
        return 0;
    }
    CHECK(graph.bHaveTune() == 0);  // no capture filter
    CFilterWrapper* p = graph.m_core.m_graph.AddFilterByName(&CLSID_VideoInputDeviceCategory, argv[0], argv[0]);
    graph.m_pCapture = dynamic_cast<CCaptureWrapper*>(p);
    CHECK(graph.m_pCapture != NULL);
    CHECK(graph.bHaveTune() == 1);
    return 0;
}

class Saa713xTuner : public CCardFamilyTest {};

}  // namespace

TEST_F(Saa713xTuner, FrequencyMovesThePictureToACarrier) { EXPECT_EQ(0, RunOn(kSelmora, "tune")); }

TEST_F(Saa713xTuner, ChannelSearchReportsTheCarriers) { EXPECT_EQ(0, RunOn(kSelmora, "channel_search")); }

TEST_F(Saa713xTuner, CountryCodeByTuner) {
    EXPECT_EQ(0, RunOn(kSelmora, "country_code", {"1"}));   // "PhTVTune" listed
    EXPECT_EQ(0, RunOn(kGeneric, "country_code", {"0"}));   // no tuner filter: 0, code still chosen
}

TEST_F(Saa713xTuner, RemoteKeysReachTheNotifyWindow) { EXPECT_EQ(0, RunOn(kSelmora, "remote_keys")); }

TEST_F(Saa713xTuner, TunerInterfaceOnTheCapturePin) {
    EXPECT_EQ(0, RunOn(kSelmora, "have_tuner", {"1"}));
    EXPECT_EQ(0, RunOn(kGeneric, "have_tuner", {"0"}));
    EXPECT_EQ(0, RunOn(L"BlackBird Video Capture", "have_tuner", {"BlackBird Video Capture"}));
}
