// The capture wrapper base: its exchanges on a scripted bus, and the wrapper
// bound to the simulated 713x card (bus, EEPROM, tuner, lock, proc amp,
// formats, standards) in Wine's graph.
#include <gtest/gtest.h>

#include <stdio.h>

#include "CaptureTestSupport.h"
#include "contracts/CardBusDriver.h"
#include "SimCard.h"
#include "TestSupport.h"
#include "TunerFactory.h"

namespace {

// ---------------------------------------------------------------- scripted bus

struct KeyCase {
    // Level of the GPIO lines that the scripted bus returns for a read.
    DWORD gpio;
    BOOL expected;
    // Compared only where expected is TRUE.
    BYTE key;
};

TEST(CaptureWrapperBus, RemoteKeyFromGpioLines) {
    const KeyCase cases[] = {
        {0x1FE, FALSE, 0}, {0x0E1, TRUE, 0xE1}, {0x0FF, TRUE, 0x00}, {0x000, TRUE, 0xFF},
        {0xABC0E1, TRUE, 0xE1},  // lines above bit 8 do not count
        {0x100, FALSE, 0},
    };
    for (const KeyCase& c : cases) {
        CScriptBus* pBus = new CScriptBus;
        pBus->gpioLevel = c.gpio;
        CTestCaptureWrapper wrapper(pBus);
        // No row expects 0x55, so a call that returns TRUE without storing a key fails the
        // comparison below.
        BYTE key = 0x55;
        EXPECT_EQ(c.expected, wrapper.ReadRemoteKey(&key)) << std::hex << c.gpio;
        if (c.expected) {
            EXPECT_EQ(c.key, key) << std::hex << c.gpio;
        }
    }
    CScriptBus* pBus = new CScriptBus;
    // A refused GPIO read must count as no key, even though the level of 0 would otherwise decode
    // to 0xFF.
    pBus->gpioReadResult = E_FAIL;
    CTestCaptureWrapper wrapper(pBus);
    BYTE key = 0;
    EXPECT_FALSE(wrapper.ReadRemoteKey(&key));
}

// One set of answering addresses, with the address pair and the result that the probe must leave
// behind. Odd addresses are the read form, even ones the write form.
struct ProbeCase {
    std::vector<BYTE> answering;
    BYTE read, write;
    BOOL result;
};

// The probe looks for a device other than the EEPROM at 0xA0/0xA1 and stores its address pair in
// the tuner. The write address is normally the read address less one, as in 0xC5 and 0xC4, but
// 0x87 goes with 0xC0 and not 0x86.
TEST(CaptureWrapperBus, TunerAddressProbe) {
    const ProbeCase cases[] = {
        {{0xA0, 0xA1}, 0xC1, 0xC0, FALSE},                    // the EEPROM alone
        {{}, 0xC1, 0xC0, FALSE},                              // nothing at all
        {{0xA0, 0xA1, 0xC5}, 0xC5, 0xC4, TRUE},               // one address
        {{0xA0, 0xC2, 0xC3}, 0xC3, 0xC2, TRUE},               // two: larger reads
        {{0xC3, 0x87, 0x42}, 0xC3, 0xC2, TRUE},               // preferred read address
        {{0x42, 0x43, 0x86, 0x87}, 0x87, 0xC0, TRUE},          // 0x87 pairs with 0xC0
        {{0xC6, 0xC7, 0xC1, 0xC0}, 0xC1, 0xC0, TRUE},          // 0xC1 comes first
        {{0x60, 0x61, 0x62}, 0x61, 0x60, TRUE},               // none preferred
    };
    for (const ProbeCase& c : cases) {
        CScriptBus* pBus = new CScriptBus;
        pBus->answering.insert(c.answering.begin(), c.answering.end());
        CTestCaptureWrapper wrapper(pBus);
        CTunerBase tuner(pBus);
        // The start values match no row. The first two rows therefore also prove that a probe that
        // finds nothing still writes the default pair 0xC1/0xC0 before it returns FALSE.
        tuner.m_byReadAddr = 0x11;
        tuner.m_byWriteAddr = 0x10;
        EXPECT_EQ(c.result, wrapper.ProbeTunerAddress(&tuner));
        EXPECT_EQ(c.read, tuner.m_byReadAddr);
        EXPECT_EQ(c.write, tuner.m_byWriteAddr);
    }
    // The wrapper owns the scripted bus, so the test does not delete it. With no tuner to fill in,
    // the probe has to return FALSE.
    CTestCaptureWrapper wrapper(new CScriptBus);
    EXPECT_FALSE(wrapper.ProbeTunerAddress(NULL));
}

// A transfer has to stay inside the 256-byte page. From 250, seven bytes would end at 257 and are
// refused, while six end exactly at 256 and pass. A count of 0 and a missing count pointer are
// refused too.
TEST(CaptureWrapperBus, EepromRangeIsOnePage) {
    CScriptBus* pBus = new CScriptBus;
    // The XOR gives each register its own value, different from its address, so a read from a
    // wrong offset shows up. Register 250 (0xFA), for example, holds 0xA0.
    for (int sub = 0; sub < 256; ++sub) pBus->registers[CScriptBus::Key(0xA0, sub)] = BYTE(sub ^ 0x5A);
    CTestCaptureWrapper wrapper(pBus);
    BYTE data[8] = {};
    int count = 7;
    EXPECT_EQ(E_INVALIDARG, wrapper.ReadEepromBytes(data, 250, &count));
    count = 0;
    EXPECT_EQ(E_INVALIDARG, wrapper.ReadEepromBytes(data, 0, &count));
    EXPECT_EQ(E_INVALIDARG, wrapper.WriteEepromBytes(data, 0, NULL, 0));
    // The count goes in as the bytes wanted and comes back as the bytes transferred, so it is set
    // again before the next call.
    count = 6;
    EXPECT_EQ(S_OK, wrapper.ReadEepromBytes(data, 250, &count));
    EXPECT_EQ(6, count);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(BYTE((250 + i) ^ 0x5A), data[i]);
    count = 2;
    // 0x120 plus 2 lies beyond 256, yet the call succeeds: the start has to be reduced to 0x20
    // before the range is checked.
    EXPECT_EQ(S_OK, wrapper.ReadEepromBytes(data, 0x120, &count));  // the page wraps at 256
    EXPECT_EQ(BYTE(0x20 ^ 0x5A), data[0]);
}

TEST(CaptureWrapperBus, PartialEepromReadIsReportedAsAFailure) {
    CScriptBus* pBus = new CScriptBus;
    for (int sub = 0; sub < 256; ++sub) pBus->registers[CScriptBus::Key(0xA0, sub)] = BYTE(sub);
    // One bad register in the middle of the range 0x10 to 0x13 shows that the read carries on
    // after it. The count then says 3 of 4, and the result is still E_FAIL.
    pBus->failingRegisters.insert(CScriptBus::Key(0xA0, 0x11));
    CTestCaptureWrapper wrapper(pBus);
    // The fill value differs from the 0x11 stored in the failing register, so an untouched slot
    // can be told from one that was read.
    BYTE data[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    int count = 4;
    EXPECT_EQ(E_FAIL, wrapper.ReadEepromBytes(data, 0x10, &count));
    EXPECT_EQ(3, count);
    EXPECT_EQ(0x10, data[0]);
    EXPECT_EQ(0xEE, data[1]);  // the failed byte keeps its slot
    EXPECT_EQ(0x12, data[2]);
    EXPECT_EQ(0x13, data[3]);
}

// A failing byte does not stop the write. Of the registers 0x30 to 0x32 the middle one fails, the
// other two receive 1 and 3, the count comes back as 2, and the call as a whole returns E_FAIL.
TEST(CaptureWrapperBus, EepromWriteReportsTheFirstFailure) {
    CScriptBus* pBus = new CScriptBus;
    pBus->failingRegisters.insert(CScriptBus::Key(0xA0, 0x31));
    CTestCaptureWrapper wrapper(pBus);
    const BYTE data[3] = {1, 2, 3};
    int count = 3;
    EXPECT_EQ(E_FAIL, wrapper.WriteEepromBytes(data, 0x30, &count, 0));
    EXPECT_EQ(2, count);
    EXPECT_EQ(1, pBus->registers[CScriptBus::Key(0xA0, 0x30)]);
    EXPECT_EQ(3, pBus->registers[CScriptBus::Key(0xA0, 0x32)]);  // the later byte is still written
    // The second range, 0x40 and 0x41, avoids the failing register, so the earlier failure must
    // not carry over into this result.
    count = 2;
    EXPECT_EQ(S_OK, wrapper.WriteEepromBytes(data, 0x40, &count, 0));
    EXPECT_EQ(2, count);
}

// Contents of the EEPROM bytes 0x20 (vendor letter) and 0x21 (model), and the pair the wrapper
// must end up with.
struct EepromCase {
    int vendor;  // -1: the read fails
    int model;   // -1: the read fails
    int wantVendor, wantModel;
};

// Vendor and model fall back separately: an unusable or unreadable vendor becomes 'T', an unusable
// or unreadable model becomes 4. So an unreadable vendor with model 5 gives 'T' and 5, and 'L'
// with an unreadable model gives 'L' and 4. Models 0 and 255 count as unusable.
TEST(CaptureWrapperBus, EepromDefaults) {
    const EepromCase cases[] = {
        {'N', 0, 'T', 4}, {'Q', 255, 'T', 4}, {'P', 97, 'P', 97}, {'A', 56, 'A', 56},
        {-1, 5, 'T', 5},  {'L', -1, 'L', 4},  {0, 7, 'T', 7},
    };
    for (const EepromCase& c : cases) {
        CScriptBus* pBus = new CScriptBus;
        // A register left out of the map is how the script makes its read fail.
        if (c.vendor >= 0) pBus->registers[CScriptBus::Key(0xA0, 0x20)] = BYTE(c.vendor);
        if (c.model >= 0) pBus->registers[CScriptBus::Key(0xA0, 0x21)] = BYTE(c.model);
        CTestCaptureWrapper wrapper(pBus);
        // Starting from 'N' and 0 proves that the fallback values are really stored: no row
        // expects either of these to remain.
        wrapper.m_nTunerVendor = 'N';
        wrapper.m_nTunerModel = 0;
        wrapper.ApplyEepromDefaults();
        EXPECT_EQ(c.wantVendor, wrapper.m_nTunerVendor) << c.vendor << "/" << c.model;
        EXPECT_EQ(c.wantModel, wrapper.m_nTunerModel) << c.vendor << "/" << c.model;
    }
}

TEST(CaptureWrapperBus, UnknownModelFallsBackToModel4) {
    CScriptBus* pBus = new CScriptBus;
    pBus->answering = {0xC0, 0xC1};
    CTestCaptureWrapper wrapper(pBus);
    wrapper.m_nTunerVendor = 'P';
    wrapper.m_nTunerModel = 201;
    // The fallback is exercised only while model 201 has no creator. If one is added to the
    // factory, this stops the test so that another number can be chosen.
    ASSERT_EQ(nullptr, FindTunerCreator(201));
    EXPECT_TRUE(wrapper.CreateTunerForModel());
    EXPECT_NE(nullptr, wrapper.GetTuner());
    // The vendor has to follow the fallback model, so the 'P' set above must not survive.
    EXPECT_EQ('T', wrapper.m_nTunerVendor);
}

TEST(CaptureWrapperBus, SetTunerModelKeepsTheNotifyWindow) {
    CScriptBus* pBus = new CScriptBus;
    pBus->answering = {0xC0, 0xC1};
    CTestCaptureWrapper wrapper(pBus);
    wrapper.m_nTunerModel = 4;
    ASSERT_TRUE(wrapper.CreateTunerForModel());
    // The test only compares this handle, so it need not belong to a real window.
    HWND hWnd = reinterpret_cast<HWND>(0x1234);
    wrapper.GetTuner()->SetNotifyWindow(hWnd);
    // A model without a creator has to be refused before anything is replaced, so the current
    // model stays at 4.
    EXPECT_FALSE(wrapper.SetTunerModel(201));
    EXPECT_EQ(4, wrapper.m_nTunerModel);
    ASSERT_NE(nullptr, FindTunerCreator(93));
    ASSERT_TRUE(wrapper.SetTunerModel(93));
    EXPECT_EQ(93, wrapper.m_nTunerModel);
    EXPECT_EQ('P', wrapper.m_nTunerVendor);
    // The tuner is fetched again after the switch to model 93, and the window set on the earlier
    // one must have been carried over. Without that, a model change would cut off the window's
    // notifications.
    EXPECT_EQ(hWnd, wrapper.GetTuner()->GetNotifyWindow());
    std::string name;
    wrapper.GetTunerModelName(&name);
    EXPECT_EQ(TunerModelName(93), name);
    EXPECT_FALSE(name.empty());
}

// Samples of the model-to-letter mapping. A letter can belong to several separate groups of
// models: 131 and 138 give 'A' with 'D' and 'E' between them, and 1 and 17 give 'T' with 'N' and
// 'G' between them. One range per letter would therefore not be enough.
TEST(CaptureWrapperBus, VendorLetterOfModel) {
    const struct {
        int model;
        int letter;
    } cases[] = {{0, 'N'}, {1, 'T'}, {6, 'N'}, {12, 'G'}, {17, 'T'}, {33, 'X'}, {50, 'N'}, {52, 'A'},
                 {72, 'L'}, {90, 'E'}, {93, 'P'}, {100, 'O'}, {110, 'C'}, {131, 'A'}, {135, 'D'}, {137, 'E'},
                 {138, 'A'}, {139, 'N'}, {255, 'N'}};
    for (const auto& c : cases) EXPECT_EQ(c.letter, TunerVendorOfModel(c.model)) << c.model;
}

TEST(CaptureWrapperBus, GpioStrobeWriteFramesTheValue) {
    CScriptBus* pBus = new CScriptBus;
    pBus->gpioLevel = 0x5ABCDE;  // audio lines 12-14 at 0x3000
    CTestCaptureWrapper wrapper(pBus);
    EXPECT_TRUE(wrapper.GpioStrobeWrite(0x7F0F, 0xFF, 10));
    std::vector<std::string> expected = {"GpioWriteDelayed 0x183100 0x187100 0x0",
                                         "GpioWriteDelayed 0x3F0F 0x70FF 0xA",
                                         "GpioWriteDelayed 0x183100 0x187100 0x0"};
    EXPECT_EQ(expected, pBus->calls);
    // The audio lines to keep come from a GPIO read, so a refused read makes the whole strobe
    // write fail, unlike the audio input switches tested below.
    pBus->gpioReadResult = E_FAIL;
    EXPECT_FALSE(wrapper.GpioStrobeWrite(1, 1, 0));
}

// Bit 18 (0x40000) is the strobe. The first read has it high and does not count, 0x123 and 0x124
// have it low, and 0x40999 ends the wait. The result is the last value read while the strobe was
// low, 0x124, not the one that ended the wait.
TEST(CaptureWrapperBus, WaitGpioStrobeNeedsLowThenHigh) {
    CScriptBus* pBus = new CScriptBus;
    pBus->gpioReads = {0x40000, 0x123, 0x124, 0x40999};
    CTestCaptureWrapper wrapper(pBus);
    DWORD value = 0;
    EXPECT_TRUE(wrapper.WaitGpioStrobe(&value));
    EXPECT_EQ(0x124u, value);

    // The last scripted value stays, so the strobe remains high until the wait gives up after
    // about 500 ms. The value must then be 0 and not the 0x124 left from the call before.
    pBus->gpioReads = {0x40000};  // never low
    double start = kavtest::NowMs();
    EXPECT_FALSE(wrapper.WaitGpioStrobe(&value));
    // The lower bound is eased by one tick step, because the wait and this measurement may round
    // time differently.
    EXPECT_GE(kavtest::NowMs() - start, 500 - kavtest::kTickStepMs);
    EXPECT_EQ(0u, value);

    pBus->gpioReadResult = E_FAIL;
    EXPECT_FALSE(wrapper.WaitGpioStrobe(&value));
}

TEST(CaptureWrapperBus, AudioInputLines) {
    const struct {
        int input;
        BOOL enable;
        DWORD twoBit;    // SetAudioInput, mask 0x3000
        DWORD threeBit;  // SelectAudioGpio, mask 0x7000
    } cases[] = {
        {0, TRUE, 0x408F, 0x008F}, {1, TRUE, 0x508F, 0x108F}, {2, TRUE, 0x608F, 0x208F},
        {3, TRUE, 0x708F, 0x308F}, {1, FALSE, 0x708F, 0x708F},
    };
    for (const auto& c : cases) {
        CScriptBus* pBus = new CScriptBus;
        pBus->gpioLevel = 0x708F;
        CTestCaptureWrapper wrapper(pBus);
        char sz[64];
        EXPECT_EQ(S_OK, wrapper.SetAudioInput(c.input, c.enable));
        snprintf(sz, sizeof(sz), "GpioWrite 0x%lX 0x3000", (unsigned long)c.twoBit);
        EXPECT_EQ(std::string(sz), pBus->calls.back());
        EXPECT_EQ(S_OK, wrapper.SelectAudioGpio(c.input, c.enable));
        snprintf(sz, sizeof(sz), "GpioWrite 0x%lX 0x7000", (unsigned long)c.threeBit);
        EXPECT_EQ(std::string(sz), pBus->calls.back());
    }
}

// A refused GPIO read leaves the value at 0 and both switches still write:
// the lines the input sets, over 0 for every other line of the mask (the
// two-line switch's input 3, the three-line switch's lines 12-13 when off).
TEST(CaptureWrapperBus, AudioInputLinesAfterARefusedRead) {
    const struct {
        int input;
        BOOL enable;
        DWORD twoBit;
        DWORD threeBit;
    } cases[] = {
        {0, TRUE, 0x0000, 0x0000}, {1, TRUE, 0x1000, 0x1000}, {2, TRUE, 0x2000, 0x2000},
        {3, TRUE, 0x0000, 0x3000}, {1, FALSE, 0x3000, 0x4000},
    };
    for (const auto& c : cases) {
        CScriptBus* pBus = new CScriptBus;
        pBus->gpioReadResult = E_ACCESSDENIED;
        CTestCaptureWrapper wrapper(pBus);
        char sz[64];
        EXPECT_EQ(S_OK, wrapper.SetAudioInput(c.input, c.enable));
        snprintf(sz, sizeof(sz), "GpioWrite 0x%lX 0x3000", (unsigned long)c.twoBit);
        // Calling back() on an empty vector is undefined, so a switch that wrote nothing has to
        // stop the test here.
        ASSERT_FALSE(pBus->calls.empty());
        EXPECT_EQ(std::string(sz), pBus->calls.back());
        EXPECT_EQ(S_OK, wrapper.SelectAudioGpio(c.input, c.enable));
        snprintf(sz, sizeof(sz), "GpioWrite 0x%lX 0x7000", (unsigned long)c.threeBit);
        EXPECT_EQ(std::string(sz), pBus->calls.back());
    }
}

// The first byte of a block is the device address and is included in the length, so a block of 1
// carries no data and is refused, as is one of 257 bytes. Bad lengths return E_FAIL, a missing
// block E_INVALIDARG.
TEST(CaptureWrapperBus, DeviceBlockLimits) {
    CScriptBus* pBus = new CScriptBus;
    pBus->answering = {0xC0, 0xC1};
    CTestCaptureWrapper wrapper(pBus);
    // Larger than the longest length tried, so that the call with 257 still describes memory the
    // test owns.
    BYTE block[300] = {0xC0, 1, 2};
    EXPECT_EQ(E_INVALIDARG, wrapper.WriteDeviceBlock(NULL, 3));
    EXPECT_EQ(E_FAIL, wrapper.WriteDeviceBlock(block, 1));
    EXPECT_EQ(E_FAIL, wrapper.WriteDeviceBlock(block, 257));
    EXPECT_EQ(S_OK, wrapper.WriteDeviceBlock(block, 3));
    EXPECT_EQ("WriteBytes 0xC0 0x3", pBus->calls.back());
}

TEST(CaptureWrapperBus, FormatIdsAndSubtypes) {
    EXPECT_TRUE(IsEqualGUID(MEDIASUBTYPE_YUY2, CaptureSubtypeOfFormatId(5)));
    EXPECT_TRUE(IsEqualGUID(MEDIASUBTYPE_YUY2, CaptureSubtypeOfFormatId(-1)));
    // Id 5 is left out because it has no subtype of its own: it turns into YUY2, which maps back
    // to id 2.
    for (int id : {0, 1, 2, 3, 4, 6, 7, 8}) EXPECT_EQ(id, CaptureFormatIdOfSubtype(CaptureSubtypeOfFormatId(id)));
    GUID cxf2 = CaptureSubtypeOfFormatId(8);
    EXPECT_EQ(DWORD(MAKEFOURCC('C', 'X', 'F', '2')), cxf2.Data1);
    EXPECT_EQ(-1, CaptureFormatIdOfSubtype(MEDIASUBTYPE_MJPG));
}

// ---------------------------------------------------------------- simulated card

class CaptureWrapperSim : public ::testing::Test {
protected:
    // Builds the graph first, since the wrapper looks up its pins through it. The wrapper's
    // constructor already opens the card, so a test that changes the EEPROM afterwards has to call
    // Init again.
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(NULL, COINIT_APARTMENTTHREADED)));
        ASSERT_TRUE(m_graph.MakeGraph());
        m_pWrapper = new CTestCaptureWrapper(&m_graph, "713x TV Card Capture");
        ASSERT_TRUE(m_pWrapper->m_bBound);
        m_pCard = SimCardOf(m_pWrapper->GetFilter());
        ASSERT_NE(nullptr, m_pCard);
    }
    // The order matters: the wrapper refers to the graph and both hold COM objects, so the wrapper
    // goes first, then the graph, and COM is closed last. This also runs when SetUp stops early,
    // where deleting a null wrapper does nothing.
    void TearDown() override {
        delete m_pWrapper;
        m_graph.ReleaseGraph();
        CoUninitialize();
    }

    CFilterGraphWrapper m_graph;
    CTestCaptureWrapper* m_pWrapper = nullptr;
    // Borrowed from the bound filter, not owned by the fixture.
    simhw::CSimCard* m_pCard = nullptr;
};

TEST_F(CaptureWrapperSim, OpensTheCardsHardware) {
    EXPECT_EQ(2, m_pWrapper->GetHardwareType());
    EXPECT_NE(nullptr, m_pWrapper->GetBus());
    ASSERT_NE(nullptr, m_pWrapper->m_pCapturePin);
    ASSERT_NE(nullptr, m_pWrapper->m_pPreviewPin);
    EXPECT_STREQ("Capture", m_pWrapper->m_pCapturePin->m_szName);
    EXPECT_STREQ("Preview", m_pWrapper->m_pPreviewPin->m_szName);
    // The lookup must return the wrapper's own pin object, not another one made for the same pin.
    EXPECT_EQ(m_pWrapper->m_pCapturePin, m_pWrapper->FindPinByName("Capture"));
    EXPECT_EQ('T', m_pWrapper->m_nTunerVendor);
    EXPECT_EQ(4, m_pWrapper->m_nTunerModel);
    ASSERT_NE(nullptr, m_pWrapper->GetTuner());
    EXPECT_EQ(0xC0, m_pWrapper->GetTuner()->m_byWriteAddr);
    DWORD version = 0;
    EXPECT_TRUE(m_pWrapper->GetDriverVersion(&version));
    EXPECT_EQ(0x71341131u, version);
}

TEST_F(CaptureWrapperSim, ReadsTheTunerFromTheEeprom) {
    ASSERT_NE(nullptr, FindTunerCreator(93));
    m_pCard->Eeprom().SetRegister(0x20, 'P');
    m_pCard->Eeprom().SetRegister(0x21, 93);
    ASSERT_TRUE(m_pWrapper->Init());
    EXPECT_EQ('P', m_pWrapper->m_nTunerVendor);
    EXPECT_EQ(93, m_pWrapper->m_nTunerModel);
    BYTE data[2] = {};
    int count = 2;
    EXPECT_EQ(S_OK, m_pWrapper->ReadEepromBytes(data, 0x20, &count));
    EXPECT_EQ('P', data[0]);
    EXPECT_EQ(93, data[1]);
    // A failing register read of the driver is not passed off as success.
    m_pCard->Filter()->FailProperty(KSPROPSETID_CardBus, 2, E_FAIL, 1);
    // The count is set again because the call overwrites it. One of the two register reads fails,
    // so it comes back as 1, together with E_FAIL.
    count = 2;
    EXPECT_EQ(E_FAIL, m_pWrapper->ReadEepromBytes(data, 0x20, &count));
    EXPECT_EQ(1, count);
    // Puts back the pair 'T' and 4 that OpensTheCardsHardware expects to find.
    m_pCard->Eeprom().SetRegister(0x20, 'T');
    m_pCard->Eeprom().SetRegister(0x21, 4);
}

TEST_F(CaptureWrapperSim, TunesACarrierAndReportsLock) {
    ASSERT_TRUE(m_pWrapper->SetTvFrequency(176250.0f));
    DWORD hz = 0;
    BOOL locked = FALSE;
    ASSERT_TRUE(SimTuned(m_pWrapper->GetFilter(), &hz, &locked));
    // The wrapper takes kHz and the simulated tuner reports Hz. The margin of 62.5 kHz leaves room
    // for rounding to a tuning step.
    EXPECT_NEAR(176250000.0, double(hz), 62500.0);
    EXPECT_TRUE(locked);
    // Neither 0 nor 1, so a call that stores no lock state is noticed.
    long lock = -1;
    EXPECT_EQ(S_OK, m_pWrapper->IsSignalLocked(&lock));
    EXPECT_EQ(1, lock);

    m_pWrapper->SetTvFrequency(140000.0f);  // between carriers
    ASSERT_TRUE(SimTuned(m_pWrapper->GetFilter(), &hz, &locked));
    EXPECT_FALSE(locked);
    EXPECT_EQ(S_OK, m_pWrapper->IsSignalLocked(&lock));
    EXPECT_EQ(0, lock);
}

// A tuner whose standard is set again after each tuning (model 59 of the
// maker 'A'): a frequency below or above its bands is refused, and the
// standard set after it does not report it tuned; the carrier stays.
TEST_F(CaptureWrapperSim, AFrequencyTheTunerRefusesStaysRefused) {
    m_pCard->Eeprom().SetRegister(0x20, 'A');
    m_pCard->Eeprom().SetRegister(0x21, 59);
    ASSERT_TRUE(m_pWrapper->Init());
    ASSERT_NE(nullptr, m_pWrapper->GetTuner());
    // Without this flag the standard would not be set again after tuning, and the test would pass
    // without touching the case it is about.
    ASSERT_TRUE(m_pWrapper->GetTuner()->m_bReapplyStandard);
    m_pWrapper->SetTunerStandard(AnalogVideo_PAL_D);
    ASSERT_TRUE(m_pWrapper->SetTvFrequency(176250.0f));
    DWORD hzTuned = 0;
    BOOL locked = FALSE;
    ASSERT_TRUE(SimTuned(m_pWrapper->GetFilter(), &hzTuned, &locked));
    // 30 MHz lies below the bands and 950 MHz above them. After both refusals the simulated tuner
    // must still report the frequency recorded before the loop.
    for (float fKHz : {30000.0f, 950000.0f}) {
        EXPECT_FALSE(m_pWrapper->SetTvFrequency(fKHz)) << fKHz;
        DWORD hz = 0;
        ASSERT_TRUE(SimTuned(m_pWrapper->GetFilter(), &hz, &locked));
        EXPECT_EQ(hzTuned, hz) << fKHz;
    }
    m_pCard->Eeprom().SetRegister(0x20, 'T');
    m_pCard->Eeprom().SetRegister(0x21, 4);
}

TEST_F(CaptureWrapperSim, VideoStandards) {
    long current = 0, available = 0;
    EXPECT_EQ(S_OK, m_pWrapper->GetVideoStandards(&current, &available));
    // A bit mask of AnalogVideoStandard values: the three NTSC bits (0x7) and the PAL bits from
    // 0x10 to 0x800. Bit 0x8 belongs to no standard there, and the SECAM bits start above at
    // 0x1000.
    EXPECT_EQ(0xFF7, available);
    EXPECT_EQ(S_OK, m_pWrapper->SetVideoStandard(AnalogVideo_NTSC_M));
    // Either output may be left out: a null pointer for the available standards is accepted.
    EXPECT_EQ(S_OK, m_pWrapper->GetVideoStandards(&current, NULL));
    EXPECT_EQ(AnalogVideo_NTSC_M, current);
    m_pWrapper->SetVideoStandard(AnalogVideo_PAL_D);
}

TEST_F(CaptureWrapperSim, VideoProcAmpRoundTrip) {
    EXPECT_EQ(S_OK, m_pWrapper->SetVideoProcAmp(VideoProcAmp_Contrast, 201));
    VIDEOPROPERTYRANGE range = {};
    EXPECT_EQ(S_OK, m_pWrapper->GetVideoProcAmp(VideoProcAmp_Contrast, &range));
    EXPECT_EQ(201, range.lValue);
    EXPECT_EQ(0, range.lMinimum);
    EXPECT_EQ(255, range.lMaximum);
    EXPECT_EQ(E_INVALIDARG, m_pWrapper->GetVideoProcAmp(VideoProcAmp_Contrast, NULL));
    m_pWrapper->SetVideoProcAmp(VideoProcAmp_Contrast, 128);
}

// The sample size of the capture pin's current media type.
LONG CaptureSampleSize(CTestCaptureWrapper* pWrapper) {
    IAMStreamConfig* pConfig = NULL;
    if (!pWrapper->m_pCapturePin ||
        FAILED(pWrapper->m_pCapturePin->m_pPin->QueryInterface(IID_IAMStreamConfig, (void**)&pConfig)))
        return -1;
    AM_MEDIA_TYPE* pType = NULL;
    LONG lSize = -1;
    if (SUCCEEDED(pConfig->GetFormat(&pType)) && pType) {
        // GetFormat hands over a media type that the caller must free: the size is copied first,
        // then the format block and the held interface are let go, and the structure that points
        // to them is freed last.
        lSize = pType->lSampleSize;
        if (pType->pbFormat) CoTaskMemFree(pType->pbFormat);
        if (pType->pUnk) pType->pUnk->Release();
        CoTaskMemFree(pType);
    }
    pConfig->Release();
    return lSize;
}

TEST_F(CaptureWrapperSim, CaptureFormatRoundTrip) {
    CaptureFormatInfo info = {};
    ASSERT_EQ(S_OK, m_pWrapper->GetCaptureFormat(&info, 1));
    const LONG lSampleSize = CaptureSampleSize(m_pWrapper);
    ASSERT_GT(lSampleSize, 0);
    // 352 * 288 * 2 is 202752 bytes. If the pin already had that sample size, the later check
    // could not tell a kept size from a recalculated one.
    ASSERT_NE(LONG(352 * 288 * 2), lSampleSize);  // the size set below differs
    EXPECT_NE(0, info.bmiHeader.biWidth);
    // Starts from the pin's current format, so that fields the test does not mention keep values
    // the pin has accepted.
    CaptureFormatInfo wanted = info;
    wanted.nFormatId = 5;  // no subtype of its own: YUY2
    wanted.bmiHeader.biWidth = 352;
    wanted.bmiHeader.biHeight = 288;
    wanted.bmiHeader.biBitCount = 16;
    wanted.bmiHeader.biCompression = MAKEFOURCC('Y', 'U', 'Y', '2');
    SetRect(&wanted.rcSource, 0, 0, 352, 288);
    wanted.rcTarget = wanted.rcSource;
    ASSERT_EQ(S_OK, m_pWrapper->SetCaptureFormat(wanted, 1));
    CaptureFormatInfo got = {};
    ASSERT_EQ(S_OK, m_pWrapper->GetCaptureFormat(&got, 1));
    // Id 5 was written as YUY2, and reading the format back finds the id that owns that subtype,
    // 2.
    EXPECT_EQ(2, got.nFormatId);
    EXPECT_EQ(352, got.bmiHeader.biWidth);
    EXPECT_EQ(288, got.bmiHeader.biHeight);
    // The test leaves biSizeImage at the old format's value, so the 202752 bytes expected here
    // must have been worked out while the format was being set.
    EXPECT_EQ(352u * 288u * 2u, got.bmiHeader.biSizeImage);
    EXPECT_EQ(352, got.rcSource.right);
    // Only the format block and the subtype change: the media type keeps its
    // sample size.
    EXPECT_EQ(lSampleSize, CaptureSampleSize(m_pWrapper));
    // The preview pin keeps its own format.
    CaptureFormatInfo preview = {};
    ASSERT_EQ(S_OK, m_pWrapper->GetCaptureFormat(&preview, 0));
    EXPECT_EQ(info.bmiHeader.biWidth, preview.bmiHeader.biWidth);
    // A format the pin refuses is reported.
    wanted.nFormatId = 1;  // RGB24 with a 16-bit header
    EXPECT_TRUE(FAILED(m_pWrapper->SetCaptureFormat(wanted, 1)));
    EXPECT_EQ(E_INVALIDARG, m_pWrapper->GetCaptureFormat(NULL, 1));
}

TEST_F(CaptureWrapperSim, CaptureFormatNeedsTheOwnerGraph) {
    CTestCaptureWrapper wrapper(NULL, "713x TV Card Capture");
    ASSERT_TRUE(wrapper.m_bBound);  // pins are not known without a graph
    EXPECT_EQ(nullptr, wrapper.m_pCapturePin);
    CaptureFormatInfo info;
    memset(&info, 0x77, sizeof(info));
    EXPECT_EQ(E_INVALIDARG, wrapper.GetCaptureFormat(&info, 1));
}

TEST(CaptureWrapperSimOpen, UnknownDeviceStaysUnbound) {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(NULL, COINIT_APARTMENTTHREADED)));
    {
        // The inner block destroys the wrapper and then the graph before CoUninitialize closes
        // COM.
        CFilterGraphWrapper graph;
        ASSERT_TRUE(graph.MakeGraph());
        CTestCaptureWrapper wrapper(&graph, "No Such Capture");
        EXPECT_FALSE(wrapper.m_bBound);
        EXPECT_EQ(nullptr, wrapper.GetBus());
    }
    CoUninitialize();
}

// A card initialisation waits for the remote-control mutex; another holder
// that keeps it longer than a second leaves the wrapper unbound.
TEST(CaptureWrapperSimOpen, HeldRemoteMutexLeavesTheWrapperUnbound) {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(NULL, COINIT_APARTMENTTHREADED)));
    {
        CFilterGraphWrapper graph;
        ASSERT_TRUE(graph.MakeGraph());
        {
            // The mutex has to be held by another thread, since a Windows mutex lets its owning
            // thread take it again at once. The holder's block ends before the second wrapper is
            // made, which must then bind.
            CRemoteMutexHolder holder;
            double start = kavtest::NowMs();
            CTestCaptureWrapper wrapper(&graph, "713x TV Card Capture");
            EXPECT_GE(kavtest::NowMs() - start, 1000 - kavtest::kTickStepMs);
            EXPECT_FALSE(wrapper.m_bBound);
        }
        CTestCaptureWrapper again(&graph, "713x TV Card Capture");
        EXPECT_TRUE(again.m_bBound);
    }
    CoUninitialize();
}

}  // namespace
