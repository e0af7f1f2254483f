// The capture cards of the second series end to end on the simulated
// hardware: each registry row binds its wrapper class through the graph
// wrapper, opens the card's hardware, reads the EEPROM, makes the tuner,
// tunes a carrier (lock) and a gap (no lock), and reads remote keys.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

#include "CaptureTestSupport.h"
#include "CardTestSupport.h"
#include "KavSimCapture.h"
#include "RemoteKeyThread.h"
#include "StandinTesting.h"
#include "DriverTunerCardWrappers.h"
#include "DvbcTsCaptureWrapper.h"
#include "EncoderPropertyBus.h"
#include "KsPropertyBus.h"
#include "FilterRegistry.h"
#include "Go7007CaptureWrapper.h"
#include "SecondSeriesCardWrappers.h"
#include "SecondSeriesFamilyCards.h"
#include "SimCard.h"
#include "SimGo7007.h"
#include "TestSupport.h"
#include "UsbVendorBoxWrappers.h"
#include "SimDevicePort.h"

namespace {

// Lets a table row carry its expected class as a plain function. The cast also accepts a class
// derived from T, and a null p gives false, because dynamic_cast of a null pointer is null.
template <class T>
bool Is(CFilterWrapper* p) {
    return dynamic_cast<T*>(p) != NULL;
}

// kNoRemote leaves out only the key injection and the poller. The check that an idle card reports
// no key runs for both values.
enum Remote { kNoRemote, kRemote };

// One card as the table test expects it: pszFamily chooses what CFamilyScope sets up, and pszName
// is both the friendly name to bind and the label in a failure trace.
struct CardRow {
    const wchar_t* pszFamily;
    const char* pszName;
    std::function<bool(CFilterWrapper*)> isClass;
    // Not unique to a row: several cards share 2 and two share 3, so isClass is what tells those
    // apart.
    int nHardwareType;
    Remote remote;
    // False skips the frequency and lock checks only. The tuner object must still exist, with the
    // same vendor and model as in the other rows.
    bool bTunes;
};

// Within a row the family and the filter name are the same text, once wide and once narrow, so
// both spellings have to change together.
const CardRow c_rows[] = {
    {L"713x_4 TV Card Capture", "713x_4 TV Card Capture", Is<C713x4TvCardCaptureWrapper>, 21, kRemote, true},
    {L"713x_D TV Card Capture", "713x_D TV Card Capture", Is<C713xDTvCardCaptureWrapper>, 20, kNoRemote, true},
    {L"Trident Quillet Capture", "Trident Quillet Capture", Is<CTridentQuilletCaptureWrapper>, 19, kRemote, true},
    {L"Conexant Raptor Video Capture", "Conexant Raptor Video Capture", Is<CConexantRaptorVideoCaptureWrapper>, 13,
     kRemote, true},
    {L"Lisomar Capture", "Lisomar Capture", Is<CLisomarCaptureWrapper>, 14, kRemote, true},
    {L"Drabel Capture", "Drabel Capture", Is<CDrabelCaptureWrapper>, 12, kRemote, true},
    {L"orvanta Halmor Device", "orvanta Halmor Device", Is<CHalmorDeviceWrapper>, 15, kRemote, true},
    {L"Calbrex Video Capture", "Calbrex Video Capture", Is<CCalbrexVideoCaptureWrapper>, 2, kRemote, true},
    {L"Morvik Video Capture", "Morvik Video Capture", Is<CMorvikVideoCaptureWrapper>, 2, kRemote, true},
    {L"2388x Video Capture", "2388x Video Capture", Is<C2388xVideoCaptureWrapper>, 3, kRemote, true},
    {L"Ravensk Capture Card", "Ravensk Capture Card", Is<CRavenskCaptureCardWrapper>, 3, kRemote, true},
    {L"PC Entertainment TV Card Capture", "PC Entertainment TV Card Capture",
     Is<CPcEntertainmentTvCardCaptureWrapper>, 2, kRemote, true},
    {L"USB 2881 Video", "USB 2881 Video", Is<CUsb2881VideoWrapper>, 8, kRemote, true},
    {L"Fennick A/V Capture", "Fennick A/V Capture", Is<CFennickAvCaptureWrapper>, 18, kRemote, true},
    {L"Trident USB Capture", "Trident USB Capture", Is<CTridentUsbCaptureWrapper>, 17, kRemote, true},
    {L"TridVid Capture", "TridVid Capture", Is<CTridVidCaptureWrapper>, 0, kRemote, true},
    {L"BlackBird Video Capture", "BlackBird Video Capture", Is<CBlackBirdVideoCaptureWrapper>, 11, kNoRemote, true},
    {L"ReWell RV5200 TV Capture", "ReWell RV5200 TV Capture", Is<CReWellRV5200TvCaptureWrapper>, 2, kRemote, true},
    {L"Orvanta PlenarBox", "Orvanta PlenarBox", Is<CPlenarBoxWrapper>, 10, kRemote, true},
    {L"Boser 630 TV Capture", "Boser 630 TV Capture", Is<CBoser630TvCaptureWrapper>, 2, kRemote, true},
    {L"楷通电视通 Capture", "楷通电视通 Capture", Is<CKaitongCaptureWrapper>, 2, kRemote, true},
    {L"TFTV Capture", "TFTV Capture", Is<CTftvCaptureWrapper>, 2, kRemote, true},
    {L"TV AV Capture", "TV AV Capture", Is<CTvAvCaptureWrapper>, 2, kRemote, true},
    {L"DVBC TS Capture", "DVBC TS Capture", Is<CDvbcTsCaptureWrapper>, 16, kNoRemote, false},
};

// Reads keys until one comes (the boards show a key for a few reads).
bool ReadKey(CCaptureWrapper* pWrapper, BYTE* pKey) {
    // At most 50 reads with 5 ms between them, so a card that never shows a key costs about 250 ms
    // plus the reads themselves before false comes back.
    for (int i = 0; i < 50; ++i) {
        if (pWrapper->ReadRemoteKey(pKey)) return true;
        Sleep(5);
    }
    return false;
}

// The steps of a row are ordered: identity, tuning, an idle key read, direct key reads and the
// poller last. Were the poller started earlier, it and ReadKey would compete for the same injected
// key.
TEST(SecondSeriesCards, EveryRowOpensItsCardTunesAndReadsKeys) {
    // Written before the first card is bound and held outside the loop, because a wrapper on the
    // GO7007 bus is dropped by the graph wrapper when the file is absent.
    CProfileFile profiles;
    for (const CardRow& row : c_rows) {
        // The rows share the same source lines, so without this trace a failure would not say
        // which card it came from.
        SCOPED_TRACE(row.pszName);
        // A fresh graph for each row. CRowGraph's destructor removes the wrappers and releases the
        // graph first; its members then go in reverse order, which leaves COM until last.
        CRowGraph graph(row.pszFamily);
        // An ASSERT returns from the whole test, so the rows after a failing one are not run. It
        // is used where going on would be pointless or would dereference null; EXPECT lets the row
        // continue.
        ASSERT_HRESULT_SUCCEEDED(graph.m_family.Result());
        CFilterWrapper* pFilter = graph.Add(&CLSID_VideoInputDeviceCategory, row.pszName);
        ASSERT_NE(nullptr, pFilter);
        EXPECT_TRUE(row.isClass(pFilter));
        // isClass only answers yes or no. This cast gives the common card class, through which the
        // tuner, lock and remote calls below are made.
        CCaptureWrapper* pWrapper = dynamic_cast<CCaptureWrapper*>(pFilter);
        ASSERT_NE(nullptr, pWrapper);
        EXPECT_EQ(row.nHardwareType, pWrapper->GetHardwareType());
        // One tuner identity, vendor 'T' and model 4, is expected whatever way a card reaches its
        // EEPROM. Wendrel, whose tuner is fixed, answers differently and has its own test.
        EXPECT_EQ('T', pWrapper->m_nTunerVendor);
        EXPECT_EQ(4, pWrapper->m_nTunerModel);
        ASSERT_NE(nullptr, pWrapper->GetTuner());
        simhw::CSimCard* pCard = SimCardOf(pWrapper->GetFilter());
        ASSERT_NE(nullptr, pCard);
        if (row.bTunes) {
            DWORD hz = 0;
            BOOL bLocked = FALSE;
            // The frequency is given in kHz: 176250.0 here is compared with 176250000 Hz below.
            EXPECT_TRUE(pWrapper->SetTvFrequency(176250.0f));
            ASSERT_TRUE(SimTuned(pWrapper->GetFilter(), &hz, &bLocked));
            // The tuner may settle up to 62500 Hz to either side, so 176187500 to 176312500 Hz
            // passes.
            EXPECT_NEAR(176250000.0, double(hz), 62500.0);
            EXPECT_TRUE(bLocked);
            // Neither of the two answers, so that a call which returned S_OK without writing the
            // value would be noticed.
            long lLocked = -1;
            EXPECT_EQ(S_OK, pWrapper->IsSignalLocked(&lLocked));
            EXPECT_EQ(1, lLocked);
            // Moves to 140 MHz, where the simulation has no carrier. Only the lost lock matters
            // here, so neither the return value nor hz is compared.
            pWrapper->SetTvFrequency(140000.0f);
            ASSERT_TRUE(SimTuned(pWrapper->GetFilter(), &hz, &bLocked));
            EXPECT_FALSE(bLocked);
            // A missing signal is an answer and not an error: the call still returns S_OK and
            // reports it as 0.
            EXPECT_EQ(S_OK, pWrapper->IsSignalLocked(&lLocked));
            EXPECT_EQ(0, lLocked);
        }
        BYTE key = 0;
        // Nothing has been injected yet, so a card that takes idle lines for a key fails here.
        // This runs for the rows without a remote as well.
        EXPECT_FALSE(pWrapper->ReadRemoteKey(&key));
        if (row.remote == kRemote) {
            // The direct read uses 0x45 and the poller 0x2A. WaitKey returns the first key it
            // gets, so a leftover of the first code reaching the window would fail the second
            // check and not pass for it.
            pCard->InjectRemoteKey(0x45);
            EXPECT_TRUE(ReadKey(pWrapper, &key));
            EXPECT_EQ(0x45, key);
            // The poller delivers a key to the notify window.
            KeyWindow window;
            // Set before the poller starts, so that the thread has a window to post to from its
            // first round.
            pWrapper->SetNotifyWindow(window.hWnd);
            ASSERT_TRUE(pWrapper->StartRemoteKeyThread());
            pCard->InjectRemoteKey(0x2A);
            // Returns as soon as a key message arrives. The 5 s are only the upper limit, after
            // which the result is -1.
            EXPECT_EQ(0x2A, window.WaitKey(5000));
            // The window dies at the end of this block while the graph and its card live on, so
            // the poller has to be stopped here or it would go on posting to a destroyed handle.
            pWrapper->StopRemoteKeyThread();
        }
    }
}

// The bus each card makes: both encoder boxes the PlenarBox's, Morvik and
// Calbrex the first property-set layout; the Halmor box binds no tuner
// filter of its own.
TEST(SecondSeriesCards, CardsMakeTheirOwnBus) {
    CProfileFile profiles;
    const struct {
        const wchar_t* pszFamily;
        const char* pszName;
        // A reference is enough, and needed: type_info cannot be copied, and the object typeid
        // yields lives until the program ends.
        const std::type_info& bus;
    } rows[] = {
        {L"Orvanta PlenarBox", "Orvanta PlenarBox", typeid(CEncoderPropertyBus)},
        {L"orvanta Halmor Device", "orvanta Halmor Device", typeid(CEncoderPropertyBus)},
        {L"Morvik Video Capture", "Morvik Video Capture", typeid(CKsPropertyBusA)},
        {L"Calbrex Video Capture", "Calbrex Video Capture", typeid(CKsPropertyBusA)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pszName);
        // The common card class will do as T, since the bus and the companion filter are reached
        // through it. A failed bind or cast leaves m_pWrapper null, hence the check before the
        // first use of the arrow.
        CBoundCard<CCaptureWrapper> card(row.pszFamily, row.pszName);
        ASSERT_NE(nullptr, card.m_pWrapper);
        ASSERT_NE(nullptr, card->GetBus());
        // typeid of the dereferenced pointer gives the class of the actual object. The match is
        // exact, so unlike Is a class derived from the expected bus does not pass; a mismatch
        // prints the name found.
        EXPECT_TRUE(typeid(*card->GetBus()) == row.bus) << typeid(*card->GetBus()).name();
        // Holds for all four rows, not for the Halmor box alone.
        EXPECT_EQ(nullptr, card->m_pCompanionFilter);
    }
}

// Crossbar rows of the same cards: each binds its class, which maps the
// sources onto the driver's inputs and routes the crossbar. (The simulated
// crossbars list no pins, so the pin-count maps take their small form.)
struct FilterRow {
    // Unlike in c_rows this differs from pszName: the family is set up under the name of its
    // capture device, while pszName is another filter of the same card.
    const wchar_t* pszFamily;
    const GUID* pCategory;
    const char* pszName;
    std::function<bool(CFilterWrapper*)> isClass;
    // The driver input expected for sources 0, 1 and 2. {1, 2, 0} puts source 0 on input 1, source
    // 1 on input 2 and source 2 on input 0. The TV-audio rows leave it empty, which gives three
    // zeros that their test does not read.
    int anVideo[3];
};

// The rows whose map is not {0, 1, 2} carry the proof that sources are translated: with an
// identity map, a source number passed straight to the driver would look right.
const FilterRow c_filterRows[] = {
    {L"Trident Quillet Capture", &AM_KSCATEGORY_CROSSBAR, "Trident Quillet Crossbar", Is<CTridentQuilletCrossbarWrapper>, {0, 1, 2}},
    {L"Conexant Raptor Video Capture", &AM_KSCATEGORY_CROSSBAR, "Conexant Raptor Crossbar", Is<CConexantRaptorCrossbarWrapper>, {0, 1, 2}},
    {L"Lisomar Capture", &AM_KSCATEGORY_CROSSBAR, "Lisomar Crossbar", Is<CLisomarCrossbarWrapper>, {0, 1, 2}},
    {L"Drabel Capture", &AM_KSCATEGORY_CROSSBAR, "Drabel Crossbar", Is<CDrabelCrossbarWrapper>, {0, 1, 2}},
    {L"orvanta Halmor Device", &AM_KSCATEGORY_CROSSBAR, "orvanta Halmor Crossbar", Is<CHalmorCrossbarWrapper>, {0, 1, 2}},
    {L"Fennick A/V Capture", &AM_KSCATEGORY_CROSSBAR, "Fennick CrossBar", Is<CFennickCrossBarWrapper>, {0, 1, 2}},
    {L"Trident USB Capture", &AM_KSCATEGORY_CROSSBAR, "Trident USB Crossbar", Is<CTridentUsbCrossbarWrapper>, {0, 1, 2}},
    {L"TridVid Capture", &AM_KSCATEGORY_CROSSBAR, "TridVid Crossbar", Is<CTridVidCrossbarWrapper>, {0, 1, 2}},
    {L"ORVANTA Wendrel Audio/Video Capture", &AM_KSCATEGORY_CROSSBAR, "ORVANTA Wendrel Crossbar", Is<CWendrelCrossbarWrapper>, {0, 1, 2}},
    {L"BlackBird Video Capture", &AM_KSCATEGORY_CROSSBAR, "BlackBird Crossbar", Is<CBlackBirdCrossbarWrapper>, {1, 2, 0}},
    {L"Orvanta PlenarBox", &AM_KSCATEGORY_CROSSBAR, "Orvanta PlenarBox Crossbar", Is<CPlenarBoxCrossbarWrapper>, {2, 0, 1}},
    {L"TFTV Capture", &AM_KSCATEGORY_CROSSBAR, "TFTV Crossbar", Is<CTftvCrossbarWrapper>, {0, 1, 2}},
    {L"TV AV Capture", &AM_KSCATEGORY_CROSSBAR, "TV AV Capture Crossbar", Is<CTvAvCaptureCrossbarWrapper>, {0, 1, 2}},
    {L"713x_4 TV Card Capture", &AM_KSCATEGORY_CROSSBAR, "713x_4 TV Card Crossbar", Is<C713x4TvCardCrossbarWrapper>, {0, 1, 2}},
    {L"713x_D TV Card Capture", &AM_KSCATEGORY_CROSSBAR, "713x_D TV Card Crossbar", Is<C713xDTvCardCrossbarWrapper>, {0, 1, 2}},
    {L"Calbrex Video Capture", &AM_KSCATEGORY_CROSSBAR, "Calbrex Crossbar", Is<CCalbrexCrossbarWrapper>, {0, 1, 2}},
    {L"Morvik Video Capture", &AM_KSCATEGORY_CROSSBAR, "Morvik Crossbar", Is<CMorvikCrossbarWrapper>, {0, 1, 2}},
    {L"2388x Video Capture", &AM_KSCATEGORY_CROSSBAR, "2388x Crossbar", Is<C2388xCrossbarWrapper>, {1, 2, 0}},
    {L"Ravensk Capture Card", &AM_KSCATEGORY_CROSSBAR, "Ravensk Crossbar", Is<CRavenskCrossbarWrapper>, {1, 2, 0}},
    {L"PC Entertainment TV Card Capture", &AM_KSCATEGORY_CROSSBAR, "PC Entertainment TV Card Crossbar",
     Is<CPcEntertainmentTvCardCrossbarWrapper>, {0, 1, 2}},
    {L"ReWell RV5200 TV Capture", &AM_KSCATEGORY_CROSSBAR, "ReWell RV5200 TV Crossbar", Is<CReWellRV5200TvCrossbarWrapper>, {0, 1, 2}},
    {L"Boser 630 TV Capture", &AM_KSCATEGORY_CROSSBAR, "Boser 630 TV Crossbar", Is<CBoser630TvCrossbarWrapper>, {0, 1, 2}},
    {L"楷通电视通 Capture", &AM_KSCATEGORY_CROSSBAR, "楷通电视通 Crossbar", Is<CKaitongCrossbarWrapper>, {0, 1, 2}},
};

// TV-audio rows: the class holds the filter's IAMTVAudio.
const FilterRow c_tvAudioRows[] = {
    {L"713x TV Card Capture", &AM_KSCATEGORY_TVAUDIO, "713x TV Card TV Audio (Proteus)", Is<C713xTvCardTvAudioProteusWrapper>, {}},
    {L"713x_3 TV Card Capture", &AM_KSCATEGORY_TVAUDIO, "713x_3 TV Card TV Audio (Proteus)", Is<C713x3TvCardTvAudioProteusWrapper>, {}},
    {L"ORVANTA Wendrel Audio/Video Capture", &AM_KSCATEGORY_TVAUDIO, "ORVANTA Wendrel Audio Decoder", Is<CWendrelAudioDecoderWrapper>, {}},
    {L"Trident USB Capture", &AM_KSCATEGORY_TVAUDIO, "Trident USB TvAudio", Is<CTridentUsbTvAudioWrapper>, {}},
    {L"Trident Quillet Capture", &AM_KSCATEGORY_TVAUDIO, "Trident Quillet TvAudio", Is<CTridentQuilletTvAudioWrapper>, {}},
};

// Init is not called here, so a filled m_pTvAudio also shows that adding the filter through the
// graph wrapper has already fetched the interface.
TEST(SecondSeriesCards, TvAudioRowsHoldTheirInterface) {
    for (const FilterRow& row : c_tvAudioRows) {
        SCOPED_TRACE(row.pszName);
        CRowGraph graph(row.pszFamily);
        ASSERT_HRESULT_SUCCEEDED(graph.m_family.Result());
        CFilterWrapper* pFilter = graph.Add(row.pCategory, row.pszName);
        ASSERT_NE(nullptr, pFilter);
        EXPECT_TRUE(row.isClass(pFilter));
        CTvAudioWrapper* pTvAudio = dynamic_cast<CTvAudioWrapper*>(pFilter);
        ASSERT_NE(nullptr, pTvAudio);
        EXPECT_NE(nullptr, pTvAudio->m_pTvAudio);
    }
}

// The camera is asked only for its video standards. The current standard is left unchecked; the
// set of available ones must merely not be empty.
TEST(SecondSeriesCards, UsbCameraHasNoHardwareAccess) {
    CRowGraph graph(L"Usb_Cam_Capture");
    CUsbCamCaptureWrapper* pCamera =
        dynamic_cast<CUsbCamCaptureWrapper*>(graph.Add(&CLSID_VideoInputDeviceCategory, "Usb_Cam_Capture"));
    ASSERT_NE(nullptr, pCamera);
    long current = 0, available = 0;
    EXPECT_EQ(S_OK, pCamera->GetVideoStandards(&current, &available));
    EXPECT_NE(0, available);
}

TEST(SecondSeriesCards, CrossbarRowsMapAndRoute) {
    for (const FilterRow& row : c_filterRows) {
        SCOPED_TRACE(row.pszName);
        CRowGraph graph(row.pszFamily);
        ASSERT_HRESULT_SUCCEEDED(graph.m_family.Result());
        CFilterWrapper* pFilter = graph.Add(row.pCategory, row.pszName);
        ASSERT_NE(nullptr, pFilter);
        EXPECT_TRUE(row.isClass(pFilter));
        CCrossbarWrapper* pCrossbar = dynamic_cast<CCrossbarWrapper*>(pFilter);
        ASSERT_NE(nullptr, pCrossbar);
        // Checks the map itself first, so that a wrong table is told apart from a wrong route; the
        // streamed index names the source.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(row.anVideo[i], pCrossbar->m_anVideoInput[i]) << i;
        // Success alone does not tell which pin was used, so the filter's call log is searched
        // next.
        EXPECT_TRUE(pCrossbar->RouteVideo(1));
        // The call must name output 0 and the mapped input: for BlackBird source 1 gives Route(0,
        // 2), for the PlenarBox Route(0, 0). The closing bracket is part of the text so that input
        // 1 cannot match a two-digit number.
        EXPECT_NE(std::string::npos, SimLogOf(pFilter->GetFilter()).find("IAMCrossbar::Route(0, " + std::to_string(row.anVideo[1]) + ")"));
    }
}

// Wendrel: the card's device is reached through device I/O controls; its
// tuner is fixed. Without the device the card is kept all the same: its bus
// is unattached and its tuner's calls fail.
TEST(SecondSeriesCards, WendrelOpensItsDevice) {
    // Family and COM are held by the test and not by a CRowGraph, because two graphs, one after
    // the other, have to share them.
    CFamilyScope family(L"ORVANTA Wendrel Audio/Video Capture");
    ASSERT_HRESULT_SUCCEEDED(family.Result());
    ComScope com;
    const char* pszName = "ORVANTA Wendrel Audio/Video Capture";
    {
        // First round, with no device port plugged in. The inner block takes this graph down
        // completely, so that the second round binds a new wrapper.
        CFilterGraphWrapper graph;
        ASSERT_TRUE(graph.MakeGraph());
        CWendrelAudioVideoCaptureWrapper* pWrapper = dynamic_cast<CWendrelAudioVideoCaptureWrapper*>(
            graph.AddFilterByName(&CLSID_VideoInputDeviceCategory, pszName, pszName));
        ASSERT_NE(nullptr, pWrapper);
        EXPECT_EQ(0, pWrapper->GetHardwareType());
        EXPECT_EQ('E', pWrapper->m_nTunerVendor);
        EXPECT_EQ(91, pWrapper->m_nTunerModel);
        ASSERT_NE(nullptr, pWrapper->GetTuner());
        EXPECT_EQ(91, pWrapper->GetTuner()->m_nModelId);
        // The tuner object exists but has no device behind it, so tuning and key reading answer
        // false while the wrapper itself stays usable.
        EXPECT_FALSE(pWrapper->SetTvFrequency(176250.0f));
        BYTE key = 0;
        EXPECT_FALSE(pWrapper->ReadRemoteKey(&key));
        // The card answers lock without asking its driver.
        long lLocked = 0;
        EXPECT_EQ(S_OK, pWrapper->IsSignalLocked(&lLocked));
        EXPECT_EQ(1, lLocked);
        // With a bare CFilterGraphWrapper the test itself takes the two steps of CRowGraph's
        // destructor, in the same order: first the wrappers, then the graph.
        graph.RemoveAllFilterWrappers();
        graph.ReleaseGraph();
    }
    IBaseFilter* pHeld = NULL;  // keeps the simulated card of this process
    ASSERT_EQ(S_OK, BindFilterByFriendlyName(CLSID_VideoInputDeviceCategory, pszName, &pHeld));
    simhw::CSimDevicePort port;
    // Plugged before the second wrapper is added, as the wrapper opens its device while it is
    // being added. Port and filter must stand for the same card, or the key injected through pHeld
    // would not reach the wrapper.
    port.Plug(*SimCardOf(pHeld));
    {
        CFilterGraphWrapper graph;
        ASSERT_TRUE(graph.MakeGraph());
        CWendrelAudioVideoCaptureWrapper* pWrapper = dynamic_cast<CWendrelAudioVideoCaptureWrapper*>(
            graph.AddFilterByName(&CLSID_VideoInputDeviceCategory, pszName, pszName));
        ASSERT_NE(nullptr, pWrapper);
        EXPECT_EQ(0, pWrapper->GetHardwareType());
        EXPECT_EQ('E', pWrapper->m_nTunerVendor);
        EXPECT_EQ(91, pWrapper->m_nTunerModel);
        EXPECT_NE(nullptr, pWrapper->GetTuner());
        EXPECT_NE(nullptr, pWrapper->m_pTvTuner);
        // Exactly one open handle: the device was found this time, and bus and tuner do not each
        // open their own.
        EXPECT_EQ(1, port.OpenHandles());
        BYTE key = 0;
        EXPECT_FALSE(pWrapper->ReadRemoteKey(&key));
        SimCardOf(pHeld)->InjectRemoteKey(0x31);
        EXPECT_TRUE(ReadKey(pWrapper, &key));
        EXPECT_EQ(0x31, key);
        graph.RemoveAllFilterWrappers();
        graph.ReleaseGraph();
    }
    // Given back only after the second graph is gone, so the card outlives the wrapper that had it
    // open.
    pHeld->Release();
}

// The DVB-C card's capture pin delivers the cable channel's transport stream
// into a graph built by the graph wrapper.
TEST(SecondSeriesCards, DvbcCardDeliversATransportStream) {
    CFamilyScope family(L"DVBC TS Capture");
    ASSERT_HRESULT_SUCCEEDED(family.Result());
    ComScope com;
    std::string path = kavtest::MakeTempDir("dvbc") + "\\channel.ts";
    {
        CFilterGraphWrapper graph;
        ASSERT_TRUE(graph.MakeGraph());
        CDvbcTsCaptureWrapper* pCard = dynamic_cast<CDvbcTsCaptureWrapper*>(
            graph.AddFilterByName(&CLSID_VideoInputDeviceCategory, "DVBC TS Capture", "DVBC TS Capture"));
        ASSERT_NE(nullptr, pCard);
        IKavSimCapture* pSim = NULL;
        ASSERT_EQ(S_OK, pCard->GetFilter()->QueryInterface(IID_IKavSimCapture, (void**)&pSim));
        pSim->SetFrameLimit(1);  // one pass of the channel's clip
        // The interface served only to set the limit; the filter itself is kept by its wrapper.
        pSim->Release();
        IBaseFilter* pSink = NULL;
        ASSERT_EQ(S_OK, kavstandin::MakeFileWriter(std::wstring(path.begin(), path.end()), &pSink));
        // The sink goes into the graph directly and has no wrapper, so the test removes and
        // releases it itself further down.
        ASSERT_EQ(S_OK, graph.GetGraph()->AddFilter(pSink, L"sink"));
        IPin* pIn = NULL;
        ASSERT_EQ(S_OK, pSink->FindPin(L"in", &pIn));
        CPinWrapper* pOut = pCard->FindPinByName("Capture");
        ASSERT_NE(nullptr, pOut);
        // ConnectDirect puts no other filter in between, so the file holds just what the capture
        // pin delivered. The null media type leaves the two pins to agree on one.
        EXPECT_EQ(S_OK, graph.GetGraph()->ConnectDirect(pOut->m_pPin, pIn, NULL));
        ASSERT_TRUE(graph.Run());
        LONG code = 0;
        // A timeout after 30 s does not return S_OK, and the event code tells an orderly end from
        // one caused by an error.
        EXPECT_EQ(S_OK, graph.GetEvent()->WaitForCompletion(30000, &code));
        EXPECT_EQ(EC_COMPLETE, code);
        graph.Stop();
        pIn->Release();
        graph.GetGraph()->RemoveFilter(pSink);
        pSink->Release();
        graph.RemoveAllFilterWrappers();
        graph.ReleaseGraph();
    }
    // Read after the sink has been released and the graph taken down, when the writer is done with
    // the file.
    std::string data = kavtest::ReadWholeFile(path);
    // A transport stream packet has 188 bytes, so at least 100 packets or 18800 bytes are wanted.
    // This has to be an ASSERT: an empty file would pass the remaining checks, since 0 % 188 is 0
    // and the loop would find nothing bad.
    ASSERT_GE(data.size(), 188u * 100);
    EXPECT_EQ(0u, data.size() % 188);
    size_t bad = 0;
    // Each packet must begin with the sync byte 0x47. Misses are counted and checked once, so a
    // damaged stream gives one failure showing its extent.
    for (size_t i = 0; i < data.size(); i += 188)
        if (BYTE(data[i]) != 0x47) ++bad;
    EXPECT_EQ(0u, bad);
}

}  // namespace
