// The capture engine through the exported API on the prefix's simulated
// devices: what it answers with no card, which graph objects it keeps with the
// Selmora card, and where each call is routed. Each look runs in a fresh
// process, as the simulated card is chosen once per process.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>

#include "CaptureEngine.h"
#include "DvCameraGraph.h"
#include "EngineApi.h"
#include "Saa713xGraph.h"
#include "HiddenDvCamera.h"
#include "SimCaptureFamily.h"
#include "TakenGraphEvents.h"
#include "TestSupport.h"

namespace {

const long c_lEFail = (long)0x80004005;

// Where a call goes when it can be routed at all.
enum Route {
    ROUTE_BOTH = 0,     // DV for source 3, card for 1, 2 and 4
    ROUTE_CARD = 1,     // card only: source 3 is never routed
    ROUTE_TUNER = 2,    // card, source 4 only
    ROUTE_DV = 3,       // DV only
    ROUTE_ENCODER = 4,  // encoder card graphs only: never routed with an SAA713x card
    ROUTE_NONE = 5      // fixed answer for every source
};

// One row of the table. lExpected is the answer when the call cannot be routed, not what a graph
// object would give; CheckUnroutedCalls runs a row only for sources where Unrouted holds. The
// function widens the export's own result to long, so that one comparison serves all rows.
struct Call {
    const char* pszName;
    Route route;
    long lExpected;
    std::function<long(void*, MMSource)> call;
};

// A time-shift position query: its result, or 1000 when it wrote its output.
long TfQuery(int (*pfnQuery)(void*, MMSource, __int64&), void* hEngine, MMSource nSource) {
    // 77 is a marker: if it is gone after the call, the export wrote its output. 1000 is expected
    // by no row, so that shows up as a wrong answer even when the export's own result is 0.
    __int64 ll = 77;
    int n = pfnQuery(hEngine, nSource, ll);
    return ll == 77 ? (long)n : 1000L;
}

// Every routed call with a result (or an output) to look at.
const Call* Calls(int* pnCount) {
    static char s_szTimeCode[32];
    // Built on the first call and kept for the life of the process, so the pointer handed back
    // stays valid. A new export needs a row with the route it follows and its answer for a source
    // it does not serve; the count is worked out from the array.
    static const Call s_calls[] = {
        {"Run", ROUTE_BOTH, 0, [](void* h, MMSource s) { return (long)Export_Zol_Run(h, s, 0); }},
        {"Stop", ROUTE_BOTH, 0, [](void* h, MMSource s) { return (long)Export_Zol_Stop(h, s, 0); }},
        {"Pause", ROUTE_BOTH, 0, [](void* h, MMSource s) { return (long)Export_Zol_Pause(h, s); }},
        {"GetGraphState", ROUTE_BOTH, 0, [](void* h, MMSource s) { return (long)Export_Zol_GetGraphState(h, s); }},
        {"GetGraphEvent", ROUTE_BOTH, c_lEFail,
         [](void* h, MMSource s) {
             // Real variables, because NULL addresses are answered with E_POINTER for a routed
             // source (check 50), while this row is about E_FAIL.
             long a = 0, b = 0, c = 0;
             return Export_Zol_GetGraphEvent(h, s, &a, &b, &c);
         }},
        {"FreeGraphEvent", ROUTE_BOTH, c_lEFail,
         [](void* h, MMSource s) {
             long a = 1, b = 2, c = 3;
             return Export_Zol_FreeGraphEvent(h, s, &a, &b, &c);
         }},
        {"ResetWindowPosition", ROUTE_BOTH, c_lEFail,
         [](void* h, MMSource s) { return Export_Zol_ResetWindowPosition(h, s, RECT{0, 0, 320, 240}); }},
        {"SetCardPreviewSize", ROUTE_DV, 0,
         [](void* h, MMSource s) { return (long)Export_Zol_SetCardPreviewSize(h, s, 320, 240); }},
        {"IsHaveCard", ROUTE_BOTH, 0, [](void* h, MMSource s) { return (long)Export_Zol_IsHaveCard(h, s); }},
        {"GetMode", ROUTE_BOTH, -1, [](void* h, MMSource s) { return (long)Export_Zol_GetMode(h, s); }},
        {"GetDataSignal", ROUTE_CARD, -1, [](void* h, MMSource s) { return (long)Export_Zol_GetDataSignal(h, s); }},
        {"SetHalfRate", ROUTE_BOTH, 0, [](void* h, MMSource s) { return (long)Export_Zol_SetHalfRate(h, s, 1); }},
        {"PreInitialize", ROUTE_DV, 0, [](void* h, MMSource s) { return (long)Export_Zol_PreInitialize(h, s); }},
        {"SnapToFile", ROUTE_BOTH, 0,
         [](void* h, MMSource s) { return (long)Export_Zol_SnapToFile(h, NULL, s, "c:\\snap.bmp", 1, 80); }},
        {"SetRecordFormat", ROUTE_BOTH, 0,
         [](void* h, MMSource s) { return (long)Export_Zol_SetRecordFormat(h, s, TVRF_MPEG2); }},
        {"GetRecordFormat", ROUTE_BOTH, 8, [](void* h, MMSource s) { return (long)Export_Zol_GetRecordFormat(h, s); }},
        {"StartRecord", ROUTE_BOTH, 0, [](void* h, MMSource s) { return (long)Export_Zol_StartRecord(h, s); }},
        {"PauseRecord", ROUTE_BOTH, 0, [](void* h, MMSource s) { return (long)Export_Zol_PauseRecord(h, s, 1); }},
        // Read as BOOL by the callers: a stop that cannot be routed is 0.
        {"StopRecord", ROUTE_BOTH, 0, [](void* h, MMSource s) { return Export_Zol_StopRecord(h, s); }},
        {"GetRecordState", ROUTE_BOTH, 0, [](void* h, MMSource s) { return (long)Export_Zol_GetRecordState(h, s); }},
        {"GetRecordRunState", ROUTE_BOTH, 0,
         [](void* h, MMSource s) { return (long)Export_Zol_GetRecordRunState(h, s); }},
        {"GetRecordPauseState", ROUTE_CARD, 0,
         [](void* h, MMSource s) { return (long)Export_Zol_GetRecordPauseState(h, s, 0); }},
        {"SetCustionRecFormatParam", ROUTE_ENCODER, 0,
         [](void* h, MMSource s) {
             CPlenarBoxRecordParm parm = {};
             return (long)Export_Zol_SetCustionRecFormatParam(h, s, &parm);
         }},
        {"GetVideoStandard", ROUTE_ENCODER, 0,
         [](void* h, MMSource s) { return (long)Export_Zol_GetVideoStandard(h, s); }},
        {"GetHALChipType", ROUTE_ENCODER, 4, [](void* h, MMSource s) { return (long)Export_Zol_GetHALChipType(h, s); }},
        {"GetCardType", ROUTE_CARD, 1, [](void* h, MMSource s) { return (long)Export_Zol_GetCardType(h, s); }},
        {"Is7134Card", ROUTE_CARD, 0, [](void* h, MMSource s) { return (long)Export_Zol_Is7134Card(h, s); }},
        {"bHALCard", ROUTE_CARD, 0, [](void* h, MMSource s) { return (long)Export_Zol_bHALCard(h, s); }},
        {"bHaveTune", ROUTE_CARD, 0, [](void* h, MMSource s) { return (long)Export_Zol_bHaveTune(h, s); }},
        {"GetVideoPropValue", ROUTE_CARD, 0,
         [](void* h, MMSource s) {
             VIDEOPROPERTYRANGE range = {};
             return (long)Export_Zol_GetVideoPropValue(h, s, VP_BRIGHTNESS, &range);
         }},
        {"SetVideoPropertyValue", ROUTE_CARD, 0,
         [](void* h, MMSource s) { return (long)Export_Zol_SetVideoPropertyValue(h, s, VP_HUE, 10); }},
        {"MuteCard", ROUTE_CARD, 0, [](void* h, MMSource s) { return (long)Export_Zol_MuteCard(h, s, 1); }},
        {"GetAudioInputArray", ROUTE_CARD, 0,
         [](void* h, MMSource s) { return (long)Export_Zol_GetAudioInputArray(h, s).GetSize(); }},
        {"StartTimeShift", ROUTE_TUNER, 0, [](void* h, MMSource s) { return (long)Export_Zol_StartTimeShift(h, s); }},
        {"PauseTimeShift", ROUTE_TUNER, 0, [](void* h, MMSource s) { return (long)Export_Zol_PauseTimeShift(h, s); }},
        {"StopTimeShift", ROUTE_TUNER, 0, [](void* h, MMSource s) { return (long)Export_Zol_StopTimeShift(h, s); }},
        {"GetTFState", ROUTE_TUNER, 0, [](void* h, MMSource s) { return (long)Export_Zol_GetTFState(h, s); }},
        {"SetTFMode", ROUTE_TUNER, 0, [](void* h, MMSource s) { return (long)Export_Zol_SetTFMode(h, s, 1); }},
        {"SetTFSpace", ROUTE_TUNER, 0, [](void* h, MMSource s) { return (long)Export_Zol_SetTFSpace(h, s, 1200); }},
        {"SetTFReadPos", ROUTE_TUNER, 0,
         [](void* h, MMSource s) {
             __int64 ll = 5;
             return (long)Export_Zol_SetTFReadPos(h, s, ll);
         }},
        {"GetTFCurBufLen", ROUTE_TUNER, 0, [](void* h, MMSource s) { return TfQuery(Export_Zol_GetTFCurBufLen, h, s); }},
        {"GetTFCurReadPos", ROUTE_TUNER, 0, [](void* h, MMSource s) { return TfQuery(Export_Zol_GetTFCurReadPos, h, s); }},
        {"GetTFCurWritePos", ROUTE_TUNER, 0, [](void* h, MMSource s) { return TfQuery(Export_Zol_GetTFCurWritePos, h, s); }},
        {"GetTFTotalSize", ROUTE_TUNER, 0, [](void* h, MMSource s) { return TfQuery(Export_Zol_GetTFTotalSize, h, s); }},
        {"GetTFBufFileSize", ROUTE_TUNER, -1, [](void* h, MMSource s) { return Export_Zol_GetTFBufFileSize(h, s); }},
        {"SetFrequence", ROUTE_TUNER, 0, [](void* h, MMSource s) { return (long)Export_Zol_SetFrequence(h, s, 495250); }},
        {"SetCountryCodeByTuner", ROUTE_TUNER, 0,
         [](void* h, MMSource s) { return (long)Export_Zol_SetCountryCodeByTuner(h, s, 86); }},
        {"StartChannelSearch", ROUTE_TUNER, 0,
         [](void* h, MMSource s) { return (long)Export_Zol_StartChannelSearch(h, s, 1, 0); }},
        {"SetChannelTable", ROUTE_TUNER, 0,
         [](void* h, MMSource s) {
             float table[2] = {49.75f, 57.75f};
             return (long)Export_Zol_SetChannelTable(h, s, table, 2);
         }},
        {"GetVolumeMute", ROUTE_TUNER, 0, [](void* h, MMSource s) { return (long)Export_Zol_GetVolumeMute(h, s); }},
        {"GetFreqScope", ROUTE_TUNER, 0,
         [](void* h, MMSource s) {
             // Two different markers stand in for a result: 0 is returned only when both survive,
             // so a write to either one counts as wrong.
             long lMin = 11, lMax = 22;
             Export_Zol_GetFreqScope(h, s, lMin, lMax);
             return lMin == 11 && lMax == 22 ? 0L : 1L;  // outputs untouched
         }},
        {"SetTransportMode", ROUTE_DV, 0,
         [](void* h, MMSource s) { return (long)Export_Zol_SetTransportMode(h, s, 4296); }},
        {"GetDVWorkMode", ROUTE_DV, 0, [](void* h, MMSource s) { return (long)Export_Zol_GetDVWorkMode(h, s); }},
        {"DVActiveDeviceLost", ROUTE_DV, 0,
         [](void* h, MMSource s) { return (long)Export_Zol_DVActiveDeviceLost(h, s); }},
        {"GetDVPlayState", ROUTE_DV, -1, [](void* h, MMSource s) { return Export_Zol_GetDVPlayState(h, s); }},
        {"GetDVPlayRate", ROUTE_DV, 0,
         [](void* h, MMSource s) {
             unsigned long ul = 9;
             int n = Export_Zol_GetDVPlayRate(h, s, &ul);
             return ul == 9 ? (long)n : 1000L;
         }},
        {"GetDVTimeCode", ROUTE_DV, 0,
         [](void* h, MMSource s) {
             strcpy(s_szTimeCode, "untouched");
             Export_Zol_GetDVTimeCode(h, s, s_szTimeCode);
             return strcmp(s_szTimeCode, "untouched") == 0 ? 0L : 1L;
         }},
        {"StartAccessZol", ROUTE_NONE, 0, [](void* h, MMSource s) { return (long)Export_Zol_StartAccessZol(h, s); }},
        {"StopAccessZol", ROUTE_NONE, 0, [](void* h, MMSource s) { return (long)Export_Zol_StopAccessZol(h, s); }},
        {"CreateGraph", ROUTE_NONE, 0, [](void* h, MMSource) { return Export_Zol_CreateGraph(h); }},
        {"ShowVideoWnd", ROUTE_NONE, 1, [](void* h, MMSource) { return Export_Zol_ShowVideoWnd(h, 0); }},
        {"SetDisplayWindow", ROUTE_NONE, 0,
         [](void* h, MMSource s) { return Export_Zol_SetDisplayWindow(h, s, NULL, NULL); }},
        {"SetNotifyWindow", ROUTE_NONE, 0, [](void* h, MMSource s) { return Export_Zol_SetNotifyWindow(h, s, NULL); }},
    };
    *pnCount = (int)(sizeof(s_calls) / sizeof(s_calls[0]));
    return s_calls;
}

// Whether a call of this route with this source reaches no graph object,
// given which graph objects exist.
bool Unrouted(Route route, MMSource s, bool bCard, bool bDv) {
    bool bCardSource = s == MMS_SVIDEO || s == MMS_COMPOSITE || s == MMS_TUNER;
    switch (route) {
    // With only the DV graph, MMS_DV1394 alone is routed; with a card graph too, the three card
    // sources are routed as well. MMS_MEDIAFILE and MMS_UNKNOWN never are.
    case ROUTE_BOTH: return !((s == MMS_DV1394 && bDv) || (bCardSource && bCard));
    case ROUTE_CARD: return !(bCardSource && bCard);
    case ROUTE_TUNER: return !(s == MMS_TUNER && bCard);
    case ROUTE_DV: return !(s == MMS_DV1394 && bDv);
    case ROUTE_ENCODER: return true;  // no encoder card graph in these looks
    // Run for each source because the answer does not depend on it, though some of these calls do
    // reach the graph objects (check 30 for SetDisplayWindow).
    case ROUTE_NONE: return true;
    }
    return false;
}

// Runs every call that cannot be routed and counts wrong answers.
int CheckUnroutedCalls(void* hEngine, bool bCard, bool bDv) {
    // bCard and bDv must match the graph objects the engine really holds. With both true, a
    // ROUTE_BOTH row is run for MMS_MEDIAFILE and MMS_UNKNOWN only, and a ROUTE_TUNER row for the
    // five sources other than MMS_TUNER. A flag left false for a graph that exists would send
    // calls to that graph and compare its answers with the unrouted ones.
    int nCount = 0, nWrong = 0, nChecked = 0;
    const Call* pCalls = Calls(&nCount);
    const MMSource sources[] = {MMS_SVIDEO, MMS_COMPOSITE, MMS_DV1394, MMS_TUNER, MMS_MEDIAFILE, MMS_UNKNOWN};
    for (int i = 0; i < nCount; i++) {
        for (MMSource s : sources) {
            if (!Unrouted(pCalls[i].route, s, bCard, bDv)) continue;
            long lResult = pCalls[i].call(hEngine, s);
            nChecked++;
            if (lResult != pCalls[i].lExpected) {
                fprintf(stderr, "%s(source %d) gave %ld, expected %ld\n", pCalls[i].pszName, (int)s, lResult,
                        pCalls[i].lExpected);
                nWrong++;
            }
        }
    }
    fprintf(stderr, "%d unrouted calls checked\n", nChecked);
    // A look that checked hardly anything must not pass: with 100 or fewer calls the result is
    // 999, which the callers treat as a failure like any wrong count.
    return nChecked > 100 ? nWrong : 999;
}

// The handle is a CMediaEngine pointer passed as void*, so it is cast back to that type first; the
// second cast then adjusts to the derived class. Going from void* to CCaptureEngine directly would
// skip that adjustment. Valid only for a player made with EMPMS_CAPTURE.
CCaptureEngine* EngineOf(void* hEngine) { return static_cast<CCaptureEngine*>(static_cast<CMediaEngine*>(hEngine)); }

// Child, no card in the prefix: the engine is made, keeps only the DV graph
// and answers every card call with its fixed value. 0 when all holds.
KAV_TEST_CHILD(no_card) {
    void* hEngine = Export_Zol_CreateMediaPlayer(EMPMS_CAPTURE);
    if (!hEngine) return 1;
    CCaptureEngine* pEngine = EngineOf(hEngine);
    // The code names the first check that failed: 2 wrong graph objects, 3 a wrong unrouted
    // answer, 4 no camcorder, 5 the mode not kept. Later checks are skipped through !nCode, but
    // the engine is still destroyed before the return.
    int nCode = 0;
    if (pEngine->HasCardGraph() || pEngine->GetSaa713xGraph() || !pEngine->GetDvCameraGraph()) nCode = 2;
    if (!nCode) nCode = CheckUnroutedCalls(hEngine, false, true) ? 3 : 0;
    // The camcorder of the prefix is there: the DV source answers.
    if (!nCode && Export_Zol_IsHaveCard(hEngine, MMS_DV1394) != 1) nCode = 4;
    Export_Zol_SetCMTMode(hEngine, EMCMT_CAPTURE);
    if (!nCode && Export_Zol_GetCMTMode(hEngine) != EMCMT_CAPTURE) nCode = 5;
    Export_Zol_DestoryMediaPlayer(hEngine);
    return nCode;
}

// Child, the camcorder's device hidden: the DV source is not there.
KAV_TEST_CHILD(dv_presence) {
    void* hEngine = Export_Zol_CreateMediaPlayer(EMPMS_CAPTURE);
    if (!hEngine) return 1;
    // argv[0] is the expected answer as "1" or "0", so the same child serves with the camcorder
    // present and hidden; 2 means the answer differed.
    int nCode = Export_Zol_IsHaveCard(hEngine, MMS_DV1394) == atoi(argv[0]) ? 0 : 2;
    Export_Zol_DestoryMediaPlayer(hEngine);
    return nCode;
}

// Child, the Selmora card: both graph objects kept and each call routed to
// the right one. 0 when all holds, else the number of the failed check.
KAV_TEST_CHILD(selmora_routing) {
    void* hEngine = Export_Zol_CreateMediaPlayer(EMPMS_CAPTURE);
    if (!hEngine) return 1;
    CCaptureEngine* pEngine = EngineOf(hEngine);
    CSaa713xGraph* pCard = pEngine->GetSaa713xGraph();
    CDvCameraGraph* pDv = pEngine->GetDvCameraGraph();
    int nCode = 0;
    // Keeps the number of the first failure and ignores later ones. A condition is evaluated
    // before the lambda is entered, so calls written inside it still run after an earlier failure,
    // and later checks build on the settings they leave.
    auto check = [&nCode](int nCheck, bool bOk) {
        if (!nCode && !bOk) nCode = nCheck;
    };
    check(2, pCard && pDv && pEngine->HasCardGraph());
    // The checks below use pCard and pDv directly, so a missing one ends the child here.
    if (nCode) return nCode;
    check(3, CheckUnroutedCalls(hEngine, true, true) == 0);
    // The card serves sources 1, 2 and 4 with one set of record settings.
    check(10, Export_Zol_IsHaveCard(hEngine, MMS_SVIDEO) == 1 && Export_Zol_IsHaveCard(hEngine, MMS_TUNER) == 1);
    check(11, Export_Zol_GetCardType(hEngine, MMS_TUNER) == DVHAL_MAKER);
    // The chip type is asked of encoder card graphs only, so even the tuner source gets the fixed
    // answer with this card.
    check(12, Export_Zol_GetHALChipType(hEngine, MMS_TUNER) == KSHAL_NONE);
    // Set through the tuner and read through composite: one shared setting on the card. The last
    // term shows that the DV graph did not take it too.
    check(13, Export_Zol_SetRecordFormat(hEngine, MMS_TUNER, TVRF_MPEG2) == 1 &&
                  Export_Zol_GetRecordFormat(hEngine, MMS_COMPOSITE) == TVRF_MPEG2 &&
                  pCard->GetRecordFormat() == TVRF_MPEG2 && pDv->GetRecordFormat() != TVRF_MPEG2);
    // The other way round: the DV graph changes to MPEG-4 while the card, read through S-Video,
    // keeps the MPEG-2 of check 13.
    check(14, Export_Zol_SetRecordFormat(hEngine, MMS_DV1394, TVRF_MPEG4) == 1 && pDv->GetRecordFormat() == TVRF_MPEG4 &&
                  Export_Zol_GetRecordFormat(hEngine, MMS_DV1394) == TVRF_MPEG4 &&
                  Export_Zol_GetRecordFormat(hEngine, MMS_SVIDEO) == TVRF_MPEG2);
    check(15, Export_Zol_GetRecordFormat(hEngine, MMS_MEDIAFILE) == TVRF_NONE);
    check(16, Export_Zol_SetRecordFormat(hEngine, MMS_SVIDEO, (TVRecordFormat)9) == 0);
    // Time-shift settings reach the card for the tuner only.
    long lSize = Export_Zol_GetTFBufFileSize(hEngine, MMS_TUNER);
    // S-Video belongs to the card but not to time shift, so the call is refused and the buffer
    // size read through the tuner stays at lSize.
    check(20, Export_Zol_SetTFSpace(hEngine, MMS_SVIDEO, 1200) == 0 && Export_Zol_GetTFBufFileSize(hEngine, MMS_TUNER) == lSize);
    // Doubling holds only while the starting space gives half the size of 1200, so a changed
    // starting value in the card graph breaks this check.
    check(21, Export_Zol_SetTFSpace(hEngine, MMS_TUNER, 1200) == 1 &&
                  Export_Zol_GetTFBufFileSize(hEngine, MMS_TUNER) == lSize * 2);
    // A refused start must leave no trace: the time-shift state and the card's graph state both
    // stay 0.
    check(22, Export_Zol_StartTimeShift(hEngine, MMS_SVIDEO) == 0 && Export_Zol_GetTFState(hEngine, MMS_TUNER) == 0 &&
                  pCard->GetGraphState() == 0);
    // Record settings of each source go to its own graph object.
    Export_Zol_SetRecordFilePath(hEngine, MMS_COMPOSITE, "c:\\card.avi");
    Export_Zol_SetRecordFilePath(hEngine, MMS_DV1394, "c:\\dv.avi");
    // The third path has no graph object to go to; if it were passed on to either one, check 23
    // would find file.avi there.
    Export_Zol_SetRecordFilePath(hEngine, MMS_MEDIAFILE, "c:\\file.avi");
    check(23, strcmp(pCard->m_core.RecordFilePath(), "c:\\card.avi") == 0 &&
                  strcmp(pDv->m_core.RecordFilePath(), "c:\\dv.avi") == 0);
    Export_Zol_SetRecordState(hEngine, MMS_TUNER, 1);
    check(24, pCard->GetRecordState() == 1 && Export_Zol_GetRecordState(hEngine, MMS_SVIDEO) == 1 &&
                  Export_Zol_GetRecordState(hEngine, MMS_DV1394) == 0);
    // Back to 0, so that the remaining checks do not run with the card marked as recording.
    Export_Zol_SetRecordState(hEngine, MMS_TUNER, 0);
    Export_Zol_SetDefaultViewSize(hEngine, MMS_COMPOSITE, 2);
    // Sent after the card's value, so a DV call that reached the card would overwrite the 2 that
    // check 25 looks for.
    Export_Zol_SetDefaultViewSize(hEngine, MMS_DV1394, 1);
    Export_Zol_SetShowQuality(hEngine, MMS_SVIDEO, 1);
    check(25, pCard->m_nDefaultViewSizeIndex == 2 && pCard->m_nShowQuality == 1);
    Export_Zol_SetMPeg4Size(hEngine, MMS_DV1394, 100, 100);
    Export_Zol_SetMPeg4Size(hEngine, MMS_TUNER, 352, 288);
    check(26, pCard->m_nMpeg4Width == 352 && pCard->m_nMpeg4Height == 288);
    // Windows reach both graph objects whatever the source.
    HWND hVideo = (HWND)(LONG_PTR)0x1230, hOwner = (HWND)(LONG_PTR)0x4560, hMsg = (HWND)(LONG_PTR)0x7890;
    // The handles are made-up numbers, used here for comparison only. MMS_MEDIAFILE has no graph
    // object of its own, yet both objects receive the window.
    check(30, Export_Zol_SetDisplayWindow(hEngine, MMS_MEDIAFILE, hVideo, hOwner) == 0 &&
                  pCard->m_core.m_hVideoWnd == hVideo && pDv->m_core.m_hVideoWnd == hVideo);
    Export_Zol_SendMsgWnd(hEngine, hMsg);
    check(31, pCard->m_core.m_hMsgWnd == hMsg && pDv->m_core.m_hMsgWnd == hMsg);
    Export_Zol_SetNotifyWindow(hEngine, MMS_UNKNOWN, hOwner);
    check(32, pDv->m_core.m_hNotifyWnd == hOwner);
    // Clears the made-up handles again, so that nothing done later, the engine's destruction
    // included, can take them for windows.
    Export_Zol_SetDisplayWindow(hEngine, MMS_DV1394, NULL, NULL);
    Export_Zol_SetNotifyWindow(hEngine, MMS_DV1394, NULL);
    Export_Zol_SendMsgWnd(hEngine, NULL);
    // Any source reaches the card's input switch, the DV one included.
    Export_Zol_SwitchSourVideo(hEngine, MMS_DV1394, SWITCHMODE_2);
    check(35, pCard->m_nCurrentSource == MMS_DV1394);
    Export_Zol_SwitchSourVideo(hEngine, MMS_COMPOSITE, SWITCHMODE_0);
    check(36, pCard->m_nCurrentSource == MMS_COMPOSITE && pCard->m_nInputCode == 1);
    // DV view and preview size indexes: 0..3 only.
    Export_Zol_SetVidoViewSize(hEngine, MMS_DV1394, 7);
    // 7 is out of range and dropped: -1 is the index before any accepted call.
    check(40, pDv->m_nViewSizeIndex == -1);
    Export_Zol_SetVidoViewSize(hEngine, MMS_DV1394, 2);
    check(41, pDv->m_nViewSizeIndex == 2);
    // 4 is one past the range and the tuner's 1 is not for the DV graph, so the preview index is
    // still its starting 1000.
    Export_Zol_SetPreviewSize(hEngine, MMS_DV1394, 4);
    Export_Zol_SetPreviewSize(hEngine, MMS_TUNER, 1);
    check(42, pDv->m_nPreviewSizeIndex == 1000);
    Export_Zol_SetPreviewSize(hEngine, MMS_DV1394, 3);
    check(43, pDv->m_nPreviewSizeIndex == 3);
    // The card's view size goes to the card (which stores any index).
    Export_Zol_SetVidoViewSize(hEngine, MMS_TUNER, 1);
    check(44, pCard->m_nViewSizeIndex == 1 && pDv->m_nViewSizeIndex == 2);
    // A C caller's NULL for an out value or a reference is refused, nothing
    // read or written: E_POINTER for the events, 0 for the read position,
    // the band left alone.
    check(50, Export_Zol_GetGraphEvent(hEngine, MMS_TUNER, NULL, NULL, NULL) == E_POINTER &&
                  Export_Zol_FreeGraphEvent(hEngine, MMS_TUNER, NULL, NULL, NULL) == E_POINTER &&
                  Export_Zol_GetGraphEvent(hEngine, MMS_DV1394, NULL, NULL, NULL) == E_POINTER);
    // volatile makes the program read these pointers when it runs, so the compiler cannot build
    // its knowledge of the NULL into the calls that follow.
    long* volatile plNull = NULL;
    __int64* volatile pllNull = NULL;
    Export_Zol_GetFreqScope(hEngine, MMS_TUNER, *plNull, *plNull);
    long lMin = 0, lMax = 0;
    // One valid output beside a NULL one: the call is refused as a whole, so lMin keeps its 0.
    Export_Zol_GetFreqScope(hEngine, MMS_TUNER, lMin, *plNull);
    check(51, lMin == 0);
    // With both outputs given the same call does fill in the band, which shows that the 0 before
    // came from the refusal.
    Export_Zol_GetFreqScope(hEngine, MMS_TUNER, lMin, lMax);
    check(52, lMin > 0 && lMax > lMin);
    check(53, Export_Zol_SetTFReadPos(hEngine, MMS_TUNER, *pllNull) == 0);
    Export_Zol_DestoryMediaPlayer(hEngine);
    return nCode;
}

class CaptureEngineLook : public ::testing::Test {
protected:
    // Runs after a failed ASSERT too, so a card selected by one test is not left for the next.
    void TearDown() override { SelectSimCaptureFamily(NULL); }
};


}  // namespace

TEST_F(CaptureEngineLook, NoCardAnswersEveryCardCallWithItsFixedValue) {
    // The selection has to come before RunChild, because the child settles on its simulated card
    // once and keeps it.
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(NULL));
    EXPECT_EQ(0, kavtest::RunChild("no_card"));
}

TEST_F(CaptureEngineLook, DvSourceIsThereExactlyWhenTheCamcorderIs) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Orvanta Selmora Capture"));
    EXPECT_EQ(0, kavtest::RunChild("dv_presence", {"1"}));
    {
        // The block ends this object's life before the last run, which expects the camcorder to be
        // back.
        CHiddenDvCamera hidden;
        ASSERT_TRUE(hidden.IsHidden());
        EXPECT_EQ(0, kavtest::RunChild("dv_presence", {"0"}));
    }
    EXPECT_EQ(0, kavtest::RunChild("dv_presence", {"1"}));
}

TEST_F(CaptureEngineLook, SelmoraCardAndCamcorderEachGetTheirCalls) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Orvanta Selmora Capture"));
    EXPECT_EQ(0, kavtest::RunChild("selmora_routing"));
}

// Graph event parameters are kept whole: a parameter wider than the exported
// 32 bits comes back in full, and only events handed out are given back.
TEST(TakenGraphEvents, KeepsFullParametersAndFreesOnlyWhatWasHandedOut) {
    CTakenGraphEvents events;
    // Wider than 32 bits on purpose: cast to long it becomes 0x3456789A, the form in which a
    // caller of the exports holds it.
    const LONG_PTR lpWide = (LONG_PTR)0x123456789ALL;
    events.Add(1, 0x0d, lpWide, 7);
    // The same event for a second owner, so that the calls below show the owner is part of the
    // match.
    events.Add(2, 0x0d, lpWide, 7);
    CTakenGraphEvents::Event e = {};
    // A near miss in the second parameter, then one in the code: neither may take the event out.
    EXPECT_FALSE(events.Take(1, 0x0d, (long)lpWide, 8, &e));
    EXPECT_FALSE(events.Take(1, 0x0e, (long)lpWide, 7, &e));
    // Matched by the low 32 bits, returned with the full value.
    ASSERT_TRUE(events.Take(1, 0x0d, (long)lpWide, 7, &e));
    EXPECT_EQ(lpWide, e.lpParam1);
    EXPECT_EQ(1, e.nOwner);
    EXPECT_FALSE(events.Take(1, 0x0d, (long)lpWide, 7, &e));  // once only
    // What is left is owner 2's event, although its code and parameters equal those of the one
    // taken.
    EXPECT_EQ(1, events.GetCount());
    // TakeAny asks by owner alone; once that owner's last event is out it reports FALSE.
    ASSERT_TRUE(events.TakeAny(2, &e));
    EXPECT_EQ(2, e.nOwner);
    EXPECT_FALSE(events.TakeAny(2, &e));
}
