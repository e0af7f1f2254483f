// Single behaviours of the second series of cards: the GO7007 bus and
// wrapper (raw writes stay out of the EEPROM), the device digits, the audio
// lines of the Morvik cards, crossbar maps, the vendor-request boxes, the
// driver-tuner cards and the DVB-C card's EEPROM through DM1105.dll.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CaptureTestSupport.h"
#include "CardTestSupport.h"
#include "Dm1105Sim.h"
#include "DriverTunerCardWrappers.h"
#include "DvbcTsCaptureWrapper.h"
#include "Go7007CaptureWrapper.h"
#include "SecondSeriesCardWrappers.h"
#include "SecondSeriesFamilyCards.h"
#include "FilterGraphWrapper.h"
#include "SimCard.h"
#include "SimGo7007.h"
#include "TestSupport.h"
#include "UsbVendorBoxWrappers.h"
#include "transports/SimUsbVendorSet.h"

namespace {

// ---------------------------------------------------------------- GO7007

TEST(Go7007Bus, TransfersUseTheInterfaceMethodsAndWidths) {
    simhw::CSimCard card;
    // The chip is reference counted, so the test gives up its reference with Release at the end
    // and never deletes it.
    simhw::CSimGo7007* pChip = new simhw::CSimGo7007(card.Bus());
    CGo7007Bus bus;
    // A refused attach leaves the bus unattached, which the read after it confirms.
    EXPECT_EQ(E_FAIL, bus.Attach(NULL, NULL));
    BYTE value = 0;
    EXPECT_EQ(E_FAIL, bus.ReadByte(0xA0, 0, &value));  // not attached
    ASSERT_EQ(S_OK, bus.Attach(static_cast<IGo7007I2c*>(pChip), NULL));
    // The sub-address 0x0105 does not fit into 8 bits; the call is expected to reach the chip with
    // a width of 16.
    bus.WriteByte(0xC2, 0x0105, 0x33);
    BYTE buffer[4] = {0xA0, 0, 0, 0};
    EXPECT_EQ(S_OK, bus.ReadBytes(buffer, 4));
    // The first byte names the device and only the other two are payload, so the chip must see a
    // length of 2 and the data 0x12, 0x34.
    BYTE block[3] = {0xC0, 0x12, 0x34};
    bus.WriteBytes(block, 3);
    EXPECT_EQ(S_OK, bus.WriteByteEx(0xA0, 8, 0x40, 0x66, GO7007_I2C_FLAGS));
    // A null buffer and a count of zero are refused before the chip is reached. Neither they nor
    // the read before the attach add to the log, which therefore holds four calls.
    EXPECT_EQ(E_FAIL, bus.ReadBytes(NULL, 1));
    EXPECT_EQ(E_FAIL, bus.WriteBytes(block, 0));
    std::vector<simhw::Go7007Call> calls = pChip->Calls();
    // Has to stop the test on a mismatch, because the entries are indexed below.
    ASSERT_EQ(4u, calls.size());
    // The log gives the number of the interface method used: 5 for the single write, 6 for the
    // read, 7 for the block and 13 for the write with an explicit width.
    EXPECT_EQ(5, calls[0].method);
    EXPECT_EQ(16u, calls[0].width);
    EXPECT_EQ(6, calls[1].method);  // one byte whatever the count
    EXPECT_EQ(7, calls[2].method);
    EXPECT_EQ(2u, calls[2].value);
    EXPECT_EQ((std::vector<BYTE>{0x12, 0x34}), calls[2].data);
    EXPECT_EQ(13, calls[3].method);
    // The first three transfers were given no flags by the caller, yet they must carry the same
    // ones as the last.
    for (const simhw::Go7007Call& call : calls) EXPECT_EQ(DWORD(GO7007_I2C_FLAGS), call.flags);
    EXPECT_EQ(0x66, card.Eeprom().Register(0x40));
    EXPECT_EQ(0, bus.GpioWrite(1, 1));
    pChip->Release();
}

// Returns a borrowed pointer: the reference from QueryInterface is dropped at once, so the result
// is good only while the wrapper's filter lives. It is null for a null wrapper or a filter without
// the interface. The cast down relies on the interface being implemented by the simulated chip.
simhw::CSimGo7007* ChipOf(CFilterWrapper* pWrapper) {
    IGo7007I2c* pI2c = NULL;
    if (!pWrapper || FAILED(pWrapper->GetFilter()->QueryInterface(IID_IGo7007I2c, (void**)&pI2c))) return NULL;
    pI2c->Release();  // the filter keeps the chip
    return static_cast<simhw::CSimGo7007*>(pI2c);
}

// A device block goes into the EEPROM from sub-address 0; nothing goes to
// the device its first byte would name.
TEST(Go7007Wrapper, DeviceBlockWritesTheEepromFromItsStart) {
    // Declared before the card, so the file exists when the wrapper is initialised and is deleted
    // only after the wrapper has gone.
    CProfileFile profiles;
    CBoundCard<CFennickAvCaptureWrapper> card(L"Fennick A/V Capture", "Fennick A/V Capture");
    ASSERT_NE(nullptr, card.m_pWrapper);
    ASSERT_NE(nullptr, card.m_pCard);
    // A copy of the whole EEPROM, so that the comparisons below also show that no byte after the
    // third has changed.
    std::vector<BYTE> expected = card.m_pCard->Eeprom().Bytes();
    ASSERT_GE(expected.size(), 3u);
    // This is where 0x55 would land if the block were taken as device 0x72, register 0x30. It is
    // cleared first so that such a write would show.
    card.m_pCard->Digits().SetRegister(0x30, 0);
    BYTE block[3] = {0x72, 0x30, 0x55};
    // The whole block is data, its first byte included: 0x72, 0x30 and 0x55 go to addresses 0, 1
    // and 2.
    EXPECT_EQ(S_OK, card->WriteDeviceBlock(block, 3));
    expected[0] = 0x72;
    expected[1] = 0x30;
    expected[2] = 0x55;
    EXPECT_EQ(expected, card.m_pCard->Eeprom().Bytes());
    EXPECT_EQ(0, card.m_pCard->Digits().Register(0x30));
    // A block that is too long or has only one byte gives E_FAIL, a null one E_INVALIDARG. The
    // comparison at the end shows that none of the three wrote part of its data.
    BYTE big[300] = {0x72};
    EXPECT_EQ(E_FAIL, card->WriteDeviceBlock(big, 300));
    EXPECT_EQ(E_FAIL, card->WriteDeviceBlock(big, 1));
    EXPECT_EQ(E_INVALIDARG, card->WriteDeviceBlock(NULL, 3));
    EXPECT_EQ(expected, card.m_pCard->Eeprom().Bytes());
}

// The steps share one card and build on each other: the 'Q' stored at address 17 is looked for
// again by the partial read further down.
TEST(Go7007Wrapper, TunerBytesAndEepromFailures) {
    CProfileFile profiles;
    CBoundCard<CFennickAvCaptureWrapper> card(L"Fennick A/V Capture", "Fennick A/V Capture");
    ASSERT_NE(nullptr, card.m_pWrapper);
    simhw::CSimGo7007* pChip = ChipOf(card.m_pWrapper);
    ASSERT_NE(nullptr, pChip);
    EXPECT_STREQ(KAV_GO7007_COMPANION_NAME, card->m_strCompanionName.c_str());
    EXPECT_EQ(nullptr, card->m_pCapturePin);  // Init looks for no pins
    ASSERT_NE(nullptr, card->ProfileTables());
    EXPECT_EQ(1, card->ProfileTables()->nStreams);
    // Addresses 16 and 17 hold the tuner's model and vendor. 'Q' with 0 is not handed on as it
    // stands: the call succeeds and gives 'L' and 72.
    card.m_pCard->Eeprom().SetRegister(17, 'Q');
    card.m_pCard->Eeprom().SetRegister(16, 0);
    int vendor = 0, model = 0;
    EXPECT_EQ(S_OK, card->ReadTunerInfoFromEeprom(&vendor, &model));
    EXPECT_EQ('L', vendor);
    EXPECT_EQ(72, model);
    // Makes the next two reads from device 0xA0 fail. The error comes back to the caller, the
    // vendor keeps the 'X' passed in, and the model, passed in as 0, still comes out as 72.
    pChip->FailMethod(6, 0xA0, E_ACCESSDENIED, 2);  // both bytes
    vendor = 'X', model = 0;
    EXPECT_EQ(E_ACCESSDENIED, card->ReadTunerInfoFromEeprom(&vendor, &model));
    EXPECT_EQ('X', vendor);
    EXPECT_EQ(72, model);
    // A partly failed read or write is not passed off as success.
    BYTE data[3] = {0xEE, 0xEE, 0xEE};
    int count = 3;
    // Only the first of three reads fails and the others still run. The count drops from 3 to 2,
    // data[0] keeps its 0xEE, and data[1] holds the 'Q' of address 17, so the good bytes stay in
    // their places.
    pChip->FailMethod(6, 0xA0, E_FAIL, 1);
    EXPECT_EQ(E_FAIL, card->ReadEepromBytes(data, 16, &count));
    EXPECT_EQ(2, count);
    EXPECT_EQ(0xEE, data[0]);
    EXPECT_EQ('Q', data[1]);
    const BYTE bytes[2] = {1, 2};
    count = 2;
    // The same for writing: the byte for 0x50 is lost, the one for 0x51 is still written, and the
    // count says 1.
    pChip->FailMethod(13, 0xA0, E_FAIL, 1);
    EXPECT_EQ(E_FAIL, card->WriteEepromBytes(bytes, 0x50, &count, 0));
    EXPECT_EQ(1, count);
    EXPECT_EQ(2, card.m_pCard->Eeprom().Register(0x51));
    count = 7;
    // 250 + 7 is 257, one past the 256 addresses, so the request is refused as a whole.
    EXPECT_EQ(E_INVALIDARG, card->ReadEepromBytes(data, 250, &count));
}

TEST(Go7007Wrapper, NoProfileFileNoWrapper) {
    // An earlier run may have left the file behind, and this test needs it absent.
    DeleteFileA(CProfileFile::Path().c_str());
    CBoundCard<CFennickAvCaptureWrapper> card(L"Fennick A/V Capture", "Fennick A/V Capture");
    EXPECT_EQ(nullptr, card.m_pWrapper);  // unbound: the graph wrapper dropped it
}

// ---------------------------------------------------------------- crossbars

TEST(SecondSeriesCards, CrossbarMapsByPinCount) {
    // Built without a filter: SetPinMap goes by m_nPinCount, which the test sets by hand, so each
    // form of the map can be tried without a driver.
    CPlenarBoxCrossbarWrapper plenar(NULL, (const GUID*)NULL);
    plenar.m_nPinCount = 6;
    plenar.SetPinMap();
    EXPECT_EQ(2, plenar.m_anVideoInput[0]);
    EXPECT_EQ(-1, plenar.m_anAudioInput[2]);
    // For this count source 0 has no input. SetPinMap has to overwrite the 2 left by the six-pin
    // map, and RouteVideo must answer false for a source mapped to -1.
    plenar.m_nPinCount = 5;
    plenar.SetPinMap();
    EXPECT_EQ(-1, plenar.m_anVideoInput[0]);
    EXPECT_FALSE(plenar.RouteVideo(0));
    CBlackBirdCrossbarWrapper blackbird(NULL, (const GUID*)NULL);
    // With 7 pins the third audio source has no input; with 9 it is input 6.
    blackbird.m_nPinCount = 7;
    blackbird.SetPinMap();
    EXPECT_EQ(-1, blackbird.m_anAudioInput[2]);
    blackbird.m_nPinCount = 9;
    blackbird.SetPinMap();
    EXPECT_EQ(6, blackbird.m_anAudioInput[2]);
}

// ---------------------------------------------------------------- cards of the families

// The digit count comes from the device (register 0x20 of chip 0x72) and
// goes back in *pCount; what *pCount held before is not read.
TEST(SecondSeriesCards, DeviceDigitsTakeTheirCountFromTheDevice) {
    CBoundCard<C713xDTvCardCaptureWrapper> card(L"713x_D TV Card Capture", "713x_D TV Card Capture");
    ASSERT_NE(nullptr, card.m_pWrapper);
    EXPECT_EQ(20, card->GetHardwareType());
    // 0xCCCCCCCC would run far past the 256-byte buffer if it were taken as a length, and 0 or 1
    // would cut the text short.
    for (DWORD before : {DWORD(0), DWORD(1), DWORD(0xCCCCCCCC)}) {
        char szText[256];
        // With the buffer full of 'x' a missing terminator shows up as text after the digits,
        // while the zero in the last place keeps the comparison within the array.
        memset(szText, 'x', sizeof(szText) - 1);
        szText[sizeof(szText) - 1] = 0;
        DWORD count = before;
        EXPECT_TRUE(card->ReadDeviceDigits(szText, &count)) << before;
        EXPECT_STREQ("129", szText);
        EXPECT_EQ(3u, count);
    }
    DWORD count = 0;
    EXPECT_FALSE(card->ReadDeviceDigits(NULL, &count));
    // A device that reports no digits makes the call fail; it does not return an empty text as
    // success.
    card.m_pCard->Digits().SetRegister(0x20, 0);
    char szText[256] = "";
    EXPECT_FALSE(card->ReadDeviceDigits(szText, &count));
    BYTE key = 0;
    // In line with this card's kNoRemote row: with no remote to read, the key call and the word
    // read both answer false.
    EXPECT_FALSE(card->ReadRemoteKey(&key));
    WORD word = 0;
    EXPECT_FALSE(card->IoReadWord(&word));
}

// The mask 0x7000 covers three lines. Inputs 0 to 2 raise 0x1000, input 3 raises none, and
// switching input 1 off raises all three.
TEST(SecondSeriesCards, MorvikAudioLines) {
    struct Case {
        int input;
        BOOL enable;
        DWORD bits;
    } cases[] = {{0, TRUE, 0x1000}, {1, TRUE, 0x1000}, {2, TRUE, 0x1000}, {3, TRUE, 0}, {1, FALSE, 0x7000}};
    for (const Case& c : cases) {
        CScriptBus* pBus = new CScriptBus;
        // Two of the three lines, 0x6000, are already set, so old bits that were not cleared would
        // show. For input 0 the result is 0x0123 from the untouched bits plus 0x1000, that is
        // 0x1123.
        pBus->gpioReads = {0x6123};
        CScripted<CMorvikVideoCaptureWrapper> wrapper(pBus);
        EXPECT_EQ(S_OK, wrapper.SetAudioInput(c.input, c.enable));
        ASSERT_FALSE(pBus->calls.empty());
        char szExpected[64];
        snprintf(szExpected, sizeof(szExpected), "GpioWrite 0x%lx 0x7000", (unsigned long)(0x0123 | c.bits));
        EXPECT_EQ(szExpected, pBus->calls.back()) << c.input << " " << c.enable;
        // The three lines follow the input alone: a refused read still writes them.
        pBus->calls.clear();
        // With no value read, the bits outside the mask are written as 0: input 0 now gives 0x1000
        // where it gave 0x1123 before.
        pBus->gpioReadResult = E_ACCESSDENIED;
        EXPECT_EQ(S_OK, wrapper.SetAudioInput(c.input, c.enable));
        snprintf(szExpected, sizeof(szExpected), "GpioWrite 0x%lx 0x7000", (unsigned long)c.bits);
        ASSERT_FALSE(pBus->calls.empty());
        EXPECT_EQ(szExpected, pBus->calls.back()) << c.input << " " << c.enable;
    }
}

TEST(SecondSeriesCards, RemotePeriodsAndKeyHold) {
    // The periods can be read from wrappers on a scripted bus, with no filter bound.
    CScripted<CPcEntertainmentTvCardCaptureWrapper> pc(new CScriptBus);
    CScripted<CBoser630TvCaptureWrapper> boser(new CScriptBus);
    EXPECT_EQ(100, pc.m_nRemotePeriod);
    EXPECT_EQ(140, boser.m_nRemotePeriod);
    // A Ravensk key held on the board's lines is taken after 500 ms.
    simhw::CSimCard board;
    // The key is held so long that it is still down when the wrapper's limit of 500 is reached.
    board.AttachIoBoard(simhw::CSimGpioIoBoard::kVariantB).InjectKey(0x5C, 1000000);
    CScriptBus* pBus = new CScriptBus;
    // Puts the board's lines behind the scripted bus, so that the wrapper reads the simulated
    // board and not a list of prepared values.
    pBus->pPins = &board.Gpio();
    CScripted<CRavenskCaptureCardWrapper> ravensk(pBus, 3);
    EXPECT_EQ(500, ravensk.m_nKeyHoldLimit);
    EXPECT_STREQ("Ravensk Tuner", ravensk.m_strCompanionName.c_str());
    BYTE key = 0;
    // On the tick count the hold is measured by: Wine's, read from a page a
    // thread refreshes, can lag the performance counter by a tenth of a
    // second on a busy machine and then catch up within the hold.
    const DWORD dwStart = GetTickCount();
    EXPECT_TRUE(ravensk.ReadRemoteKey(&key));
    // The difference is unsigned, so it stays right even if the tick count wraps between the two
    // readings.
    EXPECT_GT(GetTickCount() - dwStart, 500u);
    EXPECT_EQ(0x5C, key);
}

TEST(SecondSeriesCards, UsbBoxOf2881ReportsItsOwnHardwareType) {
    CBoundCard<CUsb2881VideoWrapper> card(L"USB 2881 Video", "USB 2881 Video");
    ASSERT_NE(nullptr, card.m_pWrapper);
    EXPECT_EQ(8, card->GetHardwareType());
    // The vendor offset and the tuner's write address are checked next to the type because they
    // too belong to this card's own settings.
    EXPECT_EQ(0xC0, card->m_byEepromVendorOffset);
    ASSERT_NE(nullptr, card->GetTuner());
    EXPECT_EQ(0xC6, card->GetTuner()->m_byWriteAddr);
}

// ---------------------------------------------------------------- USB vendor-request boxes

TEST(UsbVendorBoxes, TridentEepromThroughVendorRegisters) {
    CBoundCard<CTridentUsbCaptureWrapper> card(L"Trident USB Capture", "Trident USB Capture");
    ASSERT_NE(nullptr, card.m_pWrapper);
    // Binding the card has already read the EEPROM, so the log is emptied to leave only the
    // requests of the next read.
    card.m_pCard->VendorSet().ClearRequests();
    BYTE data[4] = {};
    int count = 4;
    // Address 0x12 is the third byte of a read that starts at 0x10, hence data[2] below.
    card.m_pCard->Eeprom().SetRegister(0x12, 0x5A);
    EXPECT_EQ(S_OK, card->ReadEepromBytes(data, 0x10, &count));
    EXPECT_EQ(4, count);
    EXPECT_EQ(0x5A, data[2]);
    std::vector<simhw::VendorRequest> requests = card.m_pCard->VendorSet().Requests();
    ASSERT_EQ(4u, requests.size());
    // One request for each byte. The low half of the value is the device 0xA0 and the high half
    // the EEPROM address, so i = 2 gives 0x12A0; the shift binds tighter than the OR.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(WORD(0xA0 | (0x10 + i) << 8), requests[i].value);
    const BYTE bytes[2] = {0x11, 0x22};
    count = 2;
    EXPECT_EQ(S_OK, card->WriteEepromBytes(bytes, 0x60, &count, 0));
    EXPECT_EQ(0x22, card.m_pCard->Eeprom().Register(0x61));
    count = 7;
    EXPECT_EQ(E_INVALIDARG, card->ReadEepromBytes(data, 250, &count));
    // ReadEepromByte7 returns the byte at address 3 on this card.
    card.m_pCard->Eeprom().SetRegister(3, 0x77);
    EXPECT_EQ(0x77, card->ReadEepromByte7());
}

TEST(UsbVendorBoxes, TridVidTunerModeAndDefaults) {
    CBoundCard<CTridVidCaptureWrapper> card(L"TridVid Capture", "TridVid Capture");
    ASSERT_NE(nullptr, card.m_pWrapper);
    ASSERT_NE(nullptr, card->m_pTvTuner);
    // 3 is the TV and FM radio bits together; a combination of modes is refused.
    EXPECT_FALSE(card->SetTunerMode(3));
    EXPECT_FALSE(card->SetTunerMode(AMTUNER_MODE_FM_RADIO));  // the tuner has TV only
    EXPECT_TRUE(card->SetTunerMode(AMTUNER_MODE_TV));
    // An identity of 'Q' and 255 is not taken over: vendor 'A' and model 133 stand in its place.
    card.m_pCard->Eeprom().SetRegister(0x20, 'Q');
    card.m_pCard->Eeprom().SetRegister(0x21, 255);
    card->ApplyEepromDefaults();
    EXPECT_EQ('A', card->m_nTunerVendor);
    EXPECT_EQ(133, card->m_nTunerModel);
}

TEST(UsbVendorBoxes, DrabelProbesByAddressRange) {
    CScripted<CDrabelCaptureWrapper> drabel(new CScriptBus);
    // The two addresses lie on either side of the boundary, 0x3F just below it and 0x40 the first
    // one accepted, while the bus has been given no answers at all.
    EXPECT_FALSE(drabel.ProbeI2cAddress(0x3F));
    EXPECT_TRUE(drabel.ProbeI2cAddress(0x40));
    EXPECT_EQ(S_OK, drabel.SetAudioInput(1, TRUE));
}

// ---------------------------------------------------------------- driver tuner filters

TEST(DriverTunerCards, BlackBirdKeepsItsUpstreamFiltersForItsLife) {
    // The order of these three is kept on purpose: they go in reverse, so the graph is destroyed
    // first and COM is closed last.
    ComScope com;
    CFamilyScope family(L"BlackBird Video Capture");
    CFilterGraphWrapper graph;
    ASSERT_TRUE(graph.MakeGraph());
    CBlackBirdVideoCaptureWrapper* pWrapper = dynamic_cast<CBlackBirdVideoCaptureWrapper*>(
        graph.AddFilterByName(&CLSID_VideoInputDeviceCategory, "BlackBird Video Capture", "BlackBird Video Capture"));
    ASSERT_NE(nullptr, pWrapper);
    EXPECT_TRUE(pWrapper->HasTuner());
    EXPECT_EQ(E_POINTER, pWrapper->GetCrossbar(NULL));
    IAMCrossbar* pCrossbar = NULL;
    EXPECT_EQ(S_OK, pWrapper->GetCrossbar(&pCrossbar));
    ASSERT_NE(nullptr, pCrossbar);
    // GetCrossbar hands out a counted reference, which the caller has to release.
    pCrossbar->Release();
    // A second search finds the filters already known.
    IAMTVTuner* pTuner = pWrapper->m_pTvTuner;
    EXPECT_EQ(S_OK, pWrapper->FindTvTunerFilter());
    EXPECT_EQ(pTuner, pWrapper->m_pTvTuner);
    IBaseFilter* pFound = NULL;
    // The test added only the capture filter, so finding the tuner in the graph shows that the
    // wrapper put it there. The reference is dropped at once so as not to keep the filter alive
    // past the removal below.
    ASSERT_EQ(S_OK, graph.GetGraph()->FindFilterByName(L"BlackBird Tuner", &pFound));
    pFound->Release();
    graph.RemoveFilterWrapper(pWrapper);  // deletes it
    pFound = NULL;
    // Deleting the wrapper must take its tuner filter out of the graph too. pWrapper is dangling
    // from here on.
    EXPECT_NE(S_OK, graph.GetGraph()->FindFilterByName(L"BlackBird Tuner", &pFound));
    if (pFound) pFound->Release();
    graph.RemoveAllFilterWrappers();
    graph.ReleaseGraph();
}

// ---------------------------------------------------------------- destruction

// A card wrapper destroyed while its remote-key poller runs stops the poller
// before its own parts go (the poller reads keys through the card's class).
TEST(SecondSeriesCards, WrappersStopTheirPollerWhenDestroyed) {
    CProfileFile profiles;
    const std::pair<const wchar_t*, const char*> cards[] = {
        {L"Orvanta PlenarBox", "Orvanta PlenarBox"},
        {L"orvanta Halmor Device", "orvanta Halmor Device"},
        {L"Conexant Raptor Video Capture", "Conexant Raptor Video Capture"},
        {L"Trident USB Capture", "Trident USB Capture"},
        {L"Fennick A/V Capture", "Fennick A/V Capture"},
    };
    for (const auto& card : cards) {
        SCOPED_TRACE(card.second);
        // Declared before the card and so destroyed after it: the poller may post to this window
        // until the wrapper's destructor has stopped it.
        KeyWindow window;
        CBoundCard<CCaptureWrapper> bound(card.first, card.second);
        ASSERT_NE(nullptr, bound.m_pWrapper);
        bound->SetNotifyWindow(window.hWnd);
        ASSERT_TRUE(bound->StartRemoteKeyThread());
        bound.m_pCard->InjectRemoteKey(0x11);
        // Proves that the poller is running before the destruction is put to the test.
        // StopRemoteKeyThread is not called, since stopping is the destructor's task here.
        EXPECT_EQ(0x11, window.WaitKey(5000));
        bound.m_pCard->InjectRemoteKey(0x12);  // may still be polled while the wrapper goes
    }
}

// ---------------------------------------------------------------- DVB-C

struct Dm1105Library {
    // A process has one copy of a DLL however often it is loaded, so this handle shares its
    // counters and injected failures with the card wrapper. The methods below need it to be valid,
    // which the test asserts first.
    HMODULE h = LoadLibraryA(DM1105_LIBRARY);
    ~Dm1105Library() {
        if (h) FreeLibrary(h);
    }
    void Fail(int address, BOOL bWrite) {
        reinterpret_cast<PFN_DM1105SIM_FAIL>(GetProcAddress(h, "Dm1105Sim_FailAddress"))(address, bWrite);
    }
    Dm1105Counts Counts() {
        Dm1105Counts counts = {};
        reinterpret_cast<PFN_DM1105SIM_COUNTS>(GetProcAddress(h, "Dm1105Sim_GetCounts"))(&counts);
        return counts;
    }
    void Reset() { reinterpret_cast<PFN_DM1105SIM_RESET>(GetProcAddress(h, "Dm1105Sim_Reset"))(); }
};

TEST(DvbcCard, EepromThroughTheChipLibrary) {
    Dm1105Library lib;  // keeps the library's state across the wrapper's life
    ASSERT_TRUE(lib.h != NULL);
    // The counts below are absolute, so they have to start from zero before the card is bound.
    lib.Reset();
    {
        CBoundCard<CDvbcTsCaptureWrapper> card(L"DVBC TS Capture", "DVBC TS Capture");
        ASSERT_NE(nullptr, card.m_pWrapper);
        ASSERT_NE(nullptr, card->m_pDvbControl);
        BYTE data[16] = {};
        int count = 16;
        // Only the first address is limited to 127; a read begun at 120 may run beyond it. Sixteen
        // reads with a last length of 1 show that each byte is fetched by a call of its own.
        EXPECT_EQ(S_OK, card->ReadEepromBytes(data, 120, &count));  // 120 to 135
        EXPECT_EQ(16, count);
        EXPECT_EQ(16, lib.Counts().reads);
        EXPECT_EQ(1, lib.Counts().lastLength);
        // Nothing asked for: S_OK, nothing done. A first address above 127
        // or no buffer is refused, with the count left as it was.
        count = 0;
        EXPECT_EQ(S_OK, card->ReadEepromBytes(data, 0, &count));
        // A count of zero is settled before the other arguments matter: the null buffer and the
        // address 128 would each be refused with a count of 1.
        EXPECT_EQ(S_OK, card->WriteEepromBytes(NULL, 128, &count, 0));
        EXPECT_EQ(0, count);
        count = 1;
        EXPECT_EQ(E_INVALIDARG, card->ReadEepromBytes(data, 128, &count));
        EXPECT_EQ(E_INVALIDARG, card->WriteEepromBytes(NULL, 0, &count, 0));
        EXPECT_EQ(E_INVALIDARG, card->ReadEepromBytes(NULL, 0, &count));
        EXPECT_EQ(E_INVALIDARG, card->ReadEepromBytes(data, 0, NULL));
        // None of the four refused calls touched the count or reached the library, so the reads
        // stay at 16 and the writes at 0.
        EXPECT_EQ(1, count);
        EXPECT_EQ(16, lib.Counts().reads);
        EXPECT_EQ(0, lib.Counts().writes);
        // Addresses run on past 255 from 0.
        BYTE image[256];
        // The XOR gives each address a value of its own, so a byte from a wrong address cannot
        // match: 0 holds 0x5A, 127 holds 0x25 and 255 holds 0xA5.
        for (int i = 0; i < 256; ++i) image[i] = BYTE(i ^ 0x5A);
        reinterpret_cast<PFN_DM1105SIM_IMAGE>(GetProcAddress(lib.h, "Dm1105Sim_SetImage"))(image);
        BYTE wrapped[130] = {};
        count = 130;
        // Index 128 is address 127 + 128 = 255, and index 129 wraps round to address 0.
        EXPECT_EQ(S_OK, card->ReadEepromBytes(wrapped, 127, &count));
        EXPECT_EQ(130, count);
        EXPECT_EQ(image[127], wrapped[0]);
        EXPECT_EQ(image[255], wrapped[128]);
        EXPECT_EQ(image[0], wrapped[129]);
        const BYTE bytes[3] = {7, 8, 9};
        count = 3;
        lib.Fail(0x12, TRUE);  // the last byte
        EXPECT_EQ(E_FAIL, card->WriteEepromBytes(bytes, 0x10, &count, 0));
        EXPECT_EQ(2, count);
        count = 3;
        lib.Fail(0x10, TRUE);  // the first byte: still a failure
        EXPECT_EQ(E_FAIL, card->WriteEepromBytes(bytes, 0x10, &count, 0));
        EXPECT_EQ(2, count);
        count = 3;
        // Reads back what the two partial writes left: the 7 at 0x10 comes from the first, whose
        // last byte failed, and the 9 at 0x12 from the second, whose first byte failed.
        EXPECT_EQ(S_OK, card->ReadEepromBytes(data, 0x10, &count));
        EXPECT_EQ(7, data[0]);
        EXPECT_EQ(9, data[2]);
        EXPECT_EQ(0, lib.Counts().unregisters);
    }
    // The wrapper unregisters exactly once, when it is destroyed. The count can still be read
    // because lib keeps the DLL loaded.
    EXPECT_EQ(1, lib.Counts().unregisters);
}

}  // namespace
