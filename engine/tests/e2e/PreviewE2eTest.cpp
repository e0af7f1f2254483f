// Live preview of the simulated Selmora card through the exported API only:
// the picture in a real window is the card's picture of the tuned carrier,
// tuning moves it to another carrier, and a channel search reports every
// table frequency with the found flag exactly on the carriers.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "E2eSupport.h"
#include "EngineApi.h"
#include "SimCaptureFamily.h"
#include "TestCard.h"
#include "TestSupport.h"
#include "TunerBase.h"

namespace {

// The preview shows the colour bars with the caption of dwHz (rather than
// of dwOtherHz): at least three quarters of the telling pixels agree.
bool ShowsCarrier(void* hEngine, DWORD dwHz, DWORD dwOtherHz, e2e::CPicture* pShot) {
    return e2e::WaitForPicture(
        hEngine, MMS_TUNER,
        [&](const e2e::CPicture& pic) {
            if (pic.nWidth != e2e::c_nVideoWidth || pic.nHeight != e2e::c_nVideoHeight) return false;
            if (!e2e::ShowsColourBars(pic)) return false;
            TestCardInfo info{"Orvanta Selmora Capture", dwHz, "Tuner", "PAL_D", TRUE, 0};
            TestCardInfo other = info;
            other.tunedHz = dwOtherHz;
            TestCardVote v = VoteTestCard(pic.bits.data(), pic.nWidth, pic.nHeight, info, other);
            return v.nDiffering > 50 && v.nA * 4 >= v.nDiffering * 3 && v.nB * 4 < v.nDiffering;
        },
        15000, pShot);
}

KAV_TEST_CHILD(preview_tuning) {
    e2e::CVideoWindow window;
    HWND hWnd = window.GetHwnd();
    void* hEngine = e2e::OpenEngine(hWnd, MMS_TUNER);
    if (!hEngine) return 1;
    int nCode = 0;
    do {
        Export_Zol_SetVidoViewSize(hEngine, MMS_TUNER, 1);
        Export_Zol_SwitchSourVideo(hEngine, MMS_TUNER, SWITCHMODE_0);
        if (!Export_Zol_Run(hEngine, MMS_TUNER, 0)) { nCode = e2e::Fail(3, "Run refused"); break; }
        if (Export_Zol_GetGraphState(hEngine, MMS_TUNER) != 1) { nCode = e2e::Fail(4, "graph not running"); break; }
        if (!Export_Zol_SetFrequence(hEngine, MMS_TUNER, 49750)) { nCode = e2e::Fail(5, "tuning refused"); break; }
        e2e::CPicture shot;
        if (!ShowsCarrier(hEngine, 49750000, 57750000, &shot)) {
            shot.SaveBmp(e2e::OutputDir() + "preview_wrong_49.75.bmp");
            nCode = e2e::Fail(6, "the window does not show the picture of 49.75 MHz");
            break;
        }
        shot.SaveBmp(e2e::OutputDir() + "preview_49.75.bmp");
        if (!e2e::VideoCoversWindow(hWnd)) { nCode = e2e::Fail(13, "the video does not fill the window"); break; }
        // Snapshots of the running preview, checked by ImageMagick afterwards.
        std::string strBmp = e2e::OutputDir() + "snap_card.bmp", strJpg = e2e::OutputDir() + "snap_card.jpg";
        DeleteFileA(strBmp.c_str());
        DeleteFileA(strJpg.c_str());
        if (Export_Zol_SnapToFile(hEngine, NULL, MMS_TUNER, strBmp.c_str(), 1, 0) != 1 ||
            Export_Zol_SnapToFile(hEngine, NULL, MMS_TUNER, strJpg.c_str(), 0, 75) != 1 ||
            kavtest::FileSize(strBmp) <= 0 || kavtest::FileSize(strJpg) <= 0) {
            nCode = e2e::Fail(12, "snapshots not written");
            break;
        }
        if (Export_Zol_GetDataSignal(hEngine, MMS_TUNER) != 1) { nCode = e2e::Fail(7, "no lock on a carrier"); break; }
        // Another carrier: the picture follows.
        Export_Zol_SetFrequence(hEngine, MMS_TUNER, 176250);
        if (!ShowsCarrier(hEngine, 176250000, 49750000, &shot)) {
            shot.SaveBmp(e2e::OutputDir() + "preview_wrong_176.25.bmp");
            nCode = e2e::Fail(8, "the window does not follow the tuning to 176.25 MHz");
            break;
        }
        shot.SaveBmp(e2e::OutputDir() + "preview_176.25.bmp");
        // Between the carriers: noise, no lock.
        Export_Zol_SetFrequence(hEngine, MMS_TUNER, 130000);
        if (!e2e::WaitForPicture(
                hEngine, MMS_TUNER, [](const e2e::CPicture& pic) { return !e2e::ShowsColourBars(pic); }, 15000)) {
            nCode = e2e::Fail(9, "no noise between carriers");
            break;
        }
        if (Export_Zol_GetDataSignal(hEngine, MMS_TUNER) != 0) { nCode = e2e::Fail(10, "lock without carrier"); break; }
        Export_Zol_Stop(hEngine, MMS_TUNER, 1);
        if (Export_Zol_GetGraphState(hEngine, MMS_TUNER) != 0) { nCode = e2e::Fail(11, "graph not stopped"); break; }
    } while (false);
    Export_Zol_DestoryMediaPlayer(hEngine);
    return nCode;
}

KAV_TEST_CHILD(channel_search) {
    e2e::CVideoWindow window;
    void* hEngine = e2e::OpenTunerPreview(window.GetHwnd(), 49750);
    if (!hEngine) return 1;
    int nCode = 0;
    do {
        // Carriers at 49.75, 57.75 and 168.25 MHz; the others are empty.
        float table[] = {49.75f, 53.75f, 57.75f, 120.0f, 168.25f};
        const bool found[] = {true, false, true, false, true};
        if (!Export_Zol_SetChannelTable(hEngine, MMS_TUNER, table, 5)) { nCode = e2e::Fail(3, "table refused"); break; }
        if (!Export_Zol_StartChannelSearch(hEngine, MMS_TUNER, 1, 0)) { nCode = e2e::Fail(4, "search refused"); break; }
        if (!e2e::WaitFor([&] { return !window.Received(WM_CHANNEL_SEARCH_DONE, WM_CHANNEL_SEARCH_DONE).empty(); },
                          60000)) {
            nCode = e2e::Fail(5, "no end of search");
            break;
        }
        auto msgs = window.Received(WM_CHANNEL_SEARCH_STEP, WM_CHANNEL_SEARCH_DONE);
        if (msgs.size() != 6 || msgs.back().uMsg != WM_CHANNEL_SEARCH_DONE) {
            nCode = e2e::Fail(6, "%d messages", (int)msgs.size());
            break;
        }
        for (int i = 0; i < 5 && !nCode; i++) {
            long lKHz = (long)msgs[i].wParam, lWant = (long)(table[i] * 1000);
            if (msgs[i].uMsg != WM_CHANNEL_SEARCH_STEP || (msgs[i].lParam != 0) != found[i] ||
                labs(lKHz - lWant) > 1000)
                nCode = e2e::Fail(7 + i, "step %d: %ld kHz found %ld", i, lKHz, (long)msgs[i].lParam);
        }
        Export_Zol_StopChannelSearch(hEngine, MMS_TUNER);
        Export_Zol_Stop(hEngine, MMS_TUNER, 1);
    } while (false);
    Export_Zol_DestoryMediaPlayer(hEngine);
    return nCode;
}

class LivePreview : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Orvanta Selmora Capture")); }
    void TearDown() override { SelectSimCaptureFamily(NULL); }
};

}  // namespace

TEST_F(LivePreview, WindowShowsTheTunedCarrierAndFollowsTuning) {
    EXPECT_EQ(0, kavtest::RunChild("preview_tuning", {}, 120000));
}

TEST_F(LivePreview, ChannelSearchReportsEveryTableEntryThenEnds) {
    EXPECT_EQ(0, kavtest::RunChild("channel_search", {}, 120000));
}
