// The capture wrapper families on a scripted bus and on the simulated IO
// board: the board protocol of variants A and B, the USB boxes' tuner code
// and demodulator, the boxes' key controller, the GPIO-remote probe and the
// 2388x bus's audio lines.
#include <gtest/gtest.h>

#include <stdio.h>

#include <algorithm>

#include "CaptureCardWrappers.h"
#include "CaptureTestSupport.h"
#include "Conexant2388xBus.h"
#include "contracts/CardBusDriver.h"
#include "DriverTunerCardWrappers.h"
#include "Go7007CaptureWrapper.h"
#include "SimCard.h"
#include "TestSupport.h"
#include "TunerFactory.h"
#include "TunerUsbBox.h"
#include "UsbVendorBoxWrappers.h"

namespace {

using simhw::CSimGpioIoBoard;

// Matches by prefix, so a caller can leave out trailing arguments; a call shorter than the prefix
// does not count.
int Count(const std::vector<std::string>& calls, const std::string& prefix) {
    return int(std::count_if(calls.begin(), calls.end(),
                             [&](const std::string& c) { return c.compare(0, prefix.size(), prefix) == 0; }));
}

TEST(IoBoardFamily, DataLinesOfTheTwoVariants) {
    CScripted<CIoBoardACaptureWrapper> a(new CScriptBus);
    CScripted<CIoBoardBCaptureWrapper> b(new CScriptBus);
    EXPECT_EQ(0xAD00000u, a.Encode(0xBA));
    EXPECT_EQ(0xBA, a.Decode(0xAD00000));
    EXPECT_EQ(0xBA0000u, b.Encode(0xBA));
    EXPECT_EQ(0xBA, b.Decode(0xBA0000));
    // Goes through every byte value with the unrelated lines set high, which Decode must ignore.
    for (int v = 0; v < 256; ++v) {
        EXPECT_EQ(v, a.Decode(a.Encode(BYTE(v)) | 0xF1000E00));  // other lines do not count
        EXPECT_EQ(v, b.Decode(b.Encode(BYTE(v)) | 0xFF00FE00));
        EXPECT_EQ(0u, a.Encode(BYTE(v)) & 0xF107FFFF);
    }
}

// The wrapper talks to the simulated board over scripted GPIO.
template <class Wrapper>
struct BoardRig {
    // The order of the members matters: the board is built on the pins and the wrapper on the bus,
    // so each must come after what it uses.
    simhw::CSimGpioPins pins;
    CSimGpioIoBoard board;
    CScriptBus* pBus;
    CScripted<Wrapper> wrapper;
    explicit BoardRig(CSimGpioIoBoard::Variant variant)
        : board(pins, variant), pBus(new CScriptBus), wrapper(pBus) {
        // From here on the scripted GPIO works on the same pins as the board. This is set after
        // the wrapper is built, so GPIO traffic from a constructor would not reach the board.
        pBus->pPins = &pins;
    }
};

TEST(IoBoardFamily, VariantAExchangesWithTheBoard) {
    BoardRig<CIoBoardACaptureWrapper> rig(CSimGpioIoBoard::kVariantA);
    EXPECT_TRUE(rig.wrapper.IoProbe(FALSE));
    EXPECT_TRUE(rig.wrapper.IoProbe(TRUE));
    EXPECT_TRUE(rig.wrapper.IoWriteWord(0x1234));
    // Reading the word at the board checks the write without relying on the wrapper's own read
    // path.
    EXPECT_EQ(0x1234, rig.board.Word());
    rig.board.SetWord(0xBEEF);
    WORD word = 0;
    EXPECT_TRUE(rig.wrapper.IoReadWord(&word));
    EXPECT_EQ(0xBEEF, word);
    // The strobe frames every command with the idle pattern.
    EXPECT_EQ("GpioWrite 0x8600 0x8600", rig.pBus->calls.back());
}

TEST(IoBoardFamily, VariantBExchangesWithTheBoard) {
    BoardRig<CIoBoardBCaptureWrapper> rig(CSimGpioIoBoard::kVariantB);
    EXPECT_TRUE(rig.wrapper.IoProbe(FALSE));
    EXPECT_TRUE(rig.wrapper.IoWriteWord(0xA55A));
    EXPECT_EQ(0xA55A, rig.board.Word());
    // The read command goes out as 0x10600 and 0x100600.
    EXPECT_EQ(1, Count(rig.pBus->calls, "GpioWriteDelayed 0x10600 0xFF8600"));
    EXPECT_EQ(1, Count(rig.pBus->calls, "GpioWriteDelayed 0x100600 0xFF8600"));
}

TEST(IoBoardFamily, RemoteKeysFromTheBoard) {
    BoardRig<CIoBoardACaptureWrapper> a(CSimGpioIoBoard::kVariantA);
    BYTE key = 0;
    EXPECT_FALSE(a.wrapper.ReadRemoteKey(&key));
    a.board.InjectKey(0x5A, 4);
    EXPECT_TRUE(a.wrapper.ReadRemoteKey(&key));
    EXPECT_EQ(0x5A, key);
    // One press is reported once; the next read must find the lines without a key.
    EXPECT_FALSE(a.wrapper.ReadRemoteKey(&key));
    // After a word write the idle lines show no key.
    EXPECT_TRUE(a.wrapper.IoWriteWord(0x0102));
    EXPECT_FALSE(a.wrapper.ReadRemoteKey(&key));

    BoardRig<CIoBoardBCaptureWrapper> b(CSimGpioIoBoard::kVariantB);
    b.board.InjectKey(0xC3, 2);
    EXPECT_TRUE(b.wrapper.ReadRemoteKey(&key));
    EXPECT_EQ(0xC3, key);
}

// A key that stays on the lines must not block the read for ever: once the hold limit has passed,
// the key is returned all the same.
TEST(IoBoardFamily, HeldKeyEndsAtTheHoldLimit) {
    CScriptBus* pBus = new CScriptBus;
    CScripted<CIoBoardBCaptureWrapper> wrapper(pBus);
    wrapper.m_nKeyHoldLimit = 500;
    // Keys appear inverted on the lines: 0x21 is placed as 0xDE, so the level is 0xDE0600.
    pBus->gpioLevel = wrapper.Encode(BYTE(~0x21)) | 0x600;  // the key never leaves the lines
    BYTE key = 0;
    double start = kavtest::NowMs();
    EXPECT_TRUE(wrapper.ReadRemoteKey(&key));
    // The limit is measured in coarse clock ticks, so the wait may look up to one tick step
    // shorter than 500 ms.
    EXPECT_GE(kavtest::NowMs() - start, 500 - kavtest::kTickStepMs);
    EXPECT_EQ(0x21, key);
}

TEST(IoBoardFamily, WordWriteGivesUpAfterFiveAttempts) {
    CScriptBus* pBus = new CScriptBus;
    // The board answers once with a wrong status, then never again.
    pBus->gpioReads = {0x0, 0x800};
    CScripted<CIoBoardACaptureWrapper> wrapper(pBus);
    EXPECT_FALSE(wrapper.IoWriteWord(0x1234));
    char sz[64];
    // Counting writes of the high byte counts the attempts. Byte 0x12 encodes to 0x900000 and
    // 0x400 is added, so the expected text starts with "GpioWriteDelayed 0x900400".
    snprintf(sz, sizeof(sz), "GpioWriteDelayed 0x%lX 0xEF88600", (unsigned long)(wrapper.Encode(0x12) | 0x400));
    EXPECT_EQ(5, Count(pBus->calls, sz));
}

TEST(IoBoardFamily, VariantBDoesNothingWithoutTheRemoteMutex) {
    BoardRig<CIoBoardBCaptureWrapper> rig(CSimGpioIoBoard::kVariantB);
    {
        // The inner scope limits how long the mutex is held; the write after it shows that the
        // wrapper recovers once the mutex is free.
        CRemoteMutexHolder holder;
        EXPECT_FALSE(rig.wrapper.IoWriteWord(0x4321));
        EXPECT_FALSE(rig.wrapper.IoProbe(FALSE));
        EXPECT_EQ(E_FAIL, rig.wrapper.SetAudioInput(1, TRUE));
        // The calls must be refused before any bus traffic, since the board may be in use by
        // whoever holds the mutex.
        EXPECT_TRUE(rig.pBus->calls.empty());
    }
    EXPECT_TRUE(rig.wrapper.IoWriteWord(0x4321));
}

// With both 0xC2 and 0xC6 answering, 0xC2 wins. Odd addresses and 0x86 do not count as a tuner, so
// the probe then returns FALSE and leaves the tuner's addresses alone.
TEST(GpioRemoteFamily, TunerProbeTakesTheFirstWriteAddress) {
    const struct {
        std::vector<BYTE> answering;
        BOOL result;
        BYTE write;
    } cases[] = {{{0xC4, 0xC5}, TRUE, 0xC4}, {{0xC8}, TRUE, 0xC8}, {{0xC2, 0xC6}, TRUE, 0xC2},
                 {{0xC1, 0xC3, 0x86}, FALSE, 0x10}, {{}, FALSE, 0x10}};
    for (const auto& c : cases) {
        CScriptBus* pBus = new CScriptBus;
        pBus->answering.insert(c.answering.begin(), c.answering.end());
        CScripted<CGpioRemoteCaptureWrapper> wrapper(pBus);
        CTunerBase tuner(pBus);
        // 0x10 is none of the addresses that answer in the cases, so finding it afterwards shows
        // that the probe wrote nothing.
        tuner.m_byWriteAddr = 0x10;
        tuner.m_byReadAddr = 0x11;
        EXPECT_EQ(c.result, wrapper.ProbeTunerAddress(&tuner));
        EXPECT_EQ(c.write, tuner.m_byWriteAddr);
        // The read address is the write address with bit 0 set: 0xC4 gives 0xC5, and an untouched
        // 0x10 keeps 0x11.
        EXPECT_EQ(BYTE(c.write | 1), tuner.m_byReadAddr);
    }
}

TEST(GpioRemoteFamily, KeyLinesAreReleasedOnTheIoctlBus) {
    CScriptBus* pBus = new CScriptBus;
    // The key is the low byte of the level: 0x30E1 gives 0xE1.
    pBus->gpioLevel = 0x3000 | 0x0E1;
    CScripted<CGpioRemoteCaptureWrapper> wrapper(pBus, 1);
    BYTE key = 0;
    EXPECT_TRUE(wrapper.ReadRemoteKey(&key));
    EXPECT_EQ(0xE1, key);
    // After the key is read, hardware type 1 writes 0x31FF, which has bits 0-8, 12 and 13 set.
    // Type 2 below also reports a key but must log no such write.
    EXPECT_EQ("GpioWrite 0x31FF 0x0", pBus->calls.back());
    wrapper.m_nHardwareType = 2;
    pBus->calls.clear();
    EXPECT_TRUE(wrapper.ReadRemoteKey(&key));
    EXPECT_TRUE(pBus->calls.empty());
}

// A nonzero controller code decides the model and the EEPROM is passed over, though it holds 'P'
// and 97 here. Code 4 gives model 14; the codes 7, 9 and 255 give model 4.
TEST(UsbBoxFamily, TunerCodeOfTheController) {
    const struct {
        int code;  // -1: the controller does not answer
        int model;
    } cases[] = {{1, 3}, {2, 2}, {3, 1}, {4, 14}, {5, 5}, {6, 11}, {7, 4}, {9, 4}, {255, 4}};
    for (const auto& c : cases) {
        CScriptBus* pBus = new CScriptBus;
        pBus->registers[CScriptBus::Key(0xBB, 0x32)] = BYTE(c.code);
        pBus->registers[CScriptBus::Key(0xA0, 0xC0)] = 'P';
        pBus->registers[CScriptBus::Key(0xA0, 0xC1)] = 97;
        CScripted<CUsb28xxCaptureWrapper> wrapper(pBus, 4);
        wrapper.ApplyEepromDefaults();
        EXPECT_EQ(c.model, wrapper.m_nTunerModel) << c.code;
        EXPECT_EQ('T', wrapper.m_nTunerVendor) << c.code;
        EXPECT_EQ(0, wrapper.m_bTunerFromEeprom);
    }
}

// Without a controller code the EEPROM decides. Model 97 or 69 is kept, while 0 and 250 are
// replaced by 93. The flag tells that the EEPROM answered, not that its model was used, so it is 1
// for the replaced models and 0 only when nothing answers.
TEST(UsbBoxFamily, TunerFromTheEepromWhenTheCodeIsZero) {
    const struct {
        int vendor, model;  // -1: no answer
        int wantModel, wantFromEeprom;
    } cases[] = {{'P', 97, 97, 1}, {'T', 0, 93, 1}, {'T', 250, 93, 1}, {-1, -1, 93, 0}, {'A', 69, 69, 1}};
    for (const auto& c : cases) {
        CScriptBus* pBus = new CScriptBus;  // no controller: code 0
        // A register that is not set gives no answer, which is how the -1 case is made.
        if (c.vendor >= 0) pBus->registers[CScriptBus::Key(0xA0, 0xC0)] = BYTE(c.vendor);
        if (c.model >= 0) pBus->registers[CScriptBus::Key(0xA0, 0xC1)] = BYTE(c.model);
        pBus->registers[CScriptBus::Key(0xA0, 0x21)] = 5;  // the PCI offsets are not read
        CScripted<CUsb28xxCaptureWrapper> wrapper(pBus, 4);
        wrapper.m_byEepromVendorOffset = 0xC0;
        wrapper.m_byEepromModelOffset = 0xC1;
        wrapper.ApplyEepromDefaults();
        EXPECT_EQ(c.wantModel, wrapper.m_nTunerModel) << c.model;
        EXPECT_EQ(c.wantFromEeprom, wrapper.m_bTunerFromEeprom) << c.model;
        if (c.model == 69) {
            EXPECT_EQ('A', wrapper.m_nTunerVendor);
        }
    }
}

// The demodulator is taken at 0x4B only when that address answers and 0x42 does not. When both
// answer, or neither does, 0x42 is used.
TEST(UsbBoxFamily, DemodulatorAddress) {
    const struct {
        std::vector<BYTE> answering;
        BYTE demod;
    } cases[] = {{{0x42, 0x43, 0x4A, 0x4B}, 0x42}, {{0x4A, 0x4B}, 0x4B}, {{0x42}, 0x42}, {{}, 0x42}};
    for (const auto& c : cases) {
        CScriptBus* pBus = new CScriptBus;
        pBus->answering.insert(c.answering.begin(), c.answering.end());
        // The tuner itself has to answer at 0xC6 and 0xC7 in every case, so that only the
        // demodulator address varies.
        pBus->answering.insert({0xC6, 0xC7});
        CScripted<CUsb28xxCaptureWrapper> wrapper(pBus, 4);
        wrapper.m_nTunerModel = 93;
        ASSERT_TRUE(wrapper.CreateTunerForModel());
        CUsbBoxTuner* pTuner = dynamic_cast<CUsbBoxTuner*>(wrapper.GetTuner());
        ASSERT_NE(nullptr, pTuner);
        EXPECT_EQ(c.demod, pTuner->m_byDemodAddr);
        EXPECT_EQ(0xC6, pTuner->m_byWriteAddr);
    }
    CScripted<CUsb28xxCaptureWrapper> none(new CScriptBus, 4);
    // Model 0 means no tuner, so creation must fail.
    none.m_nTunerModel = 0;
    EXPECT_FALSE(none.CreateTunerForModel());
}

// The boxes' remote controller is asked at device 0xBB: register 0x30 reads
// 1 while a key waits, register 0x31 is the key; nothing is written.
template <class Card>
void ExpectControllerKeyAt0xBB(const char* pszCard, int nHardwareType) {
    // The helper serves several card classes, so the card's name is added to any failure message.
    SCOPED_TRACE(pszCard);
    CScriptBus* pBus = new CScriptBus;
    pBus->registers[CScriptBus::Key(0xBB, 0x30)] = 1;
    pBus->registers[CScriptBus::Key(0xBB, 0x31)] = 0x77;
    CScripted<Card> card(pBus, nHardwareType);
    BYTE key = 0;
    EXPECT_TRUE(card.ReadRemoteKey(&key));
    EXPECT_EQ(0x77, key);
    // Comparing the whole call list fixes the order, flag before key, and shows that nothing was
    // written.
    EXPECT_EQ((std::vector<std::string>{"ReadByte 0xBB 0x30", "ReadByte 0xBB 0x31"}), pBus->calls);
    pBus->calls.clear();
    // Only the value 1 announces a key. With 2 the read must stop after the flag and leave
    // register 0x31 alone.
    pBus->registers[CScriptBus::Key(0xBB, 0x30)] = 2;
    EXPECT_FALSE(card.ReadRemoteKey(&key));
    EXPECT_EQ(std::vector<std::string>{"ReadByte 0xBB 0x30"}, pBus->calls);
}

TEST(UsbBoxFamily, RemoteKeyFromTheController) {
    ExpectControllerKeyAt0xBB<CUsb28xxCaptureWrapper>("USB 28xx", 4);
    BYTE key = 0;

    // The Pellan box clears the flag before it reads the key.
    CScriptBus* pPellanBus = new CScriptBus;
    pPellanBus->registers[CScriptBus::Key(0xBB, 0x30)] = 1;
    pPellanBus->registers[CScriptBus::Key(0xBB, 0x31)] = 0x12;
    CScripted<CPellanVideoWrapper> pellan(pPellanBus, 4);
    EXPECT_TRUE(pellan.ReadRemoteKey(&key));
    EXPECT_EQ(0x12, key);
    EXPECT_EQ(1, Count(pPellanBus->calls, "WriteByte 0xBA 0x30 0x0"));
    // The flag is cleared through the write address 0xBA, and the scripted bus shows the change at
    // the read address 0xBB.
    EXPECT_EQ(0, pPellanBus->registers[CScriptBus::Key(0xBB, 0x30)]);
}

// The same controller behind the Wendrel card, the USB vendor boxes and the
// GO7007 card.
TEST(DriverTunerCards, ControllerKeysAreReadAtDevice0xBB) {
    // The hardware types differ from card to card, yet the traffic on the bus must be the same for
    // all of them.
    ExpectControllerKeyAt0xBB<CWendrelAudioVideoCaptureWrapper>("Wendrel", 0);
    ExpectControllerKeyAt0xBB<CTridVidCaptureWrapper>("TridVid", 0);
    ExpectControllerKeyAt0xBB<CTridentQuilletCaptureWrapper>("Trident Quillet", 19);
    ExpectControllerKeyAt0xBB<CLisomarCaptureWrapper>("Lisomar", 14);
    ExpectControllerKeyAt0xBB<CGo7007CaptureWrapper>("GO7007", 18);
}

TEST(UsbBoxFamily, AudioInputOnTheBridgeGpio) {
    // Lines 2-3 (and 3-7 for the mute) go back as read; a refused read leaves
    // them at 0 and the write goes on.
    const struct {
        int input;
        BOOL enable;
        const char* call;
        const char* callAfterRefusedRead;
    } cases[] = {{0, TRUE, "GpioWrite 0x5 0x0", "GpioWrite 0x1 0x0"},
                 {1, TRUE, "GpioWrite 0x6 0x0", "GpioWrite 0x2 0x0"},
                 {2, TRUE, "GpioWrite 0x4 0x0", "GpioWrite 0x0 0x0"},
                 {3, TRUE, "GpioWrite 0xF5 0x0", "GpioWrite 0x0 0x0"},
                 {0, FALSE, "GpioWrite 0xF7 0x0", "GpioWrite 0x7 0x0"}};
    for (const auto& c : cases) {
        CScriptBus* pBus = new CScriptBus;
        pBus->gpioLevel = 0xF5;
        CScripted<CUsb28xxCaptureWrapper> box(pBus, 4);
        EXPECT_EQ(S_OK, box.SetAudioInput(c.input, c.enable));
        EXPECT_EQ(c.call, pBus->calls.back());
        // Cleared so that the last call checked below can come only from the attempt with the
        // refused read.
        pBus->calls.clear();
        pBus->gpioReadResult = E_ACCESSDENIED;
        EXPECT_EQ(S_OK, box.SetAudioInput(c.input, c.enable));
        // back() on an empty vector is undefined, so the test stops here if nothing was written.
        ASSERT_FALSE(pBus->calls.empty());
        EXPECT_EQ(c.callAfterRefusedRead, pBus->calls.back());
    }
}

TEST(UsbBoxFamily, DecoderModes) {
    EXPECT_EQ(2, CUsb28xxCrossbarWrapper::DecoderMode(0));
    EXPECT_EQ(0, CUsb28xxCrossbarWrapper::DecoderMode(1));
    EXPECT_EQ(9, CUsb28xxCrossbarWrapper::DecoderMode(2));
    // A source outside 0 to 2 gets mode 0, the same as source 1.
    EXPECT_EQ(0, CUsb28xxCrossbarWrapper::DecoderMode(7));
}

TEST(Conexant2388xBus, AudioLinesAreAlwaysDriven) {
    simhw::CSimCard card;
    CConexant2388xBus bus;
    ASSERT_EQ(S_OK, bus.Attach(card.Unknown(), NULL));
    card.Bridge().Write(simhw::CSimBridgeRegisters::kGpioMode, 0x0FFFFFFF);
    card.Gpio().Drive(0x5000, 0x7000);
    // A write that does not name lines 12-14 keeps them.
    ASSERT_EQ(S_OK, bus.GpioWrite(0x0003, 0x000F));
    // 0x5000 is kept from the lines and 0x0003 comes from the write, which together make 0x5003.
    EXPECT_EQ(0x5003u, card.Gpio().Levels() & 0x700F);
    // One that names them sets them.
    ASSERT_EQ(S_OK, bus.GpioWriteDelayed(0x2000, 0x3000, 1));
    EXPECT_EQ(0x6000u, card.Gpio().Levels() & 0x7000);
    // After a refused read they are driven all the same, from a value of 0.
    card.Filter()->ClearLog();
    card.Filter()->FailProperty(KSPROPSETID_CardBus, 4, E_ACCESSDENIED, 1);
    EXPECT_EQ(S_OK, bus.GpioWrite(0x0001, 0x000F));
    EXPECT_EQ(0x0001u, card.Gpio().Levels() & 0x700F);
    // Two entries are expected, the refused read and the write that follows it; a further attempt
    // at either would raise the count.
    ASSERT_EQ(2u, card.Filter()->Log(KSPROPSETID_CardBus).size());
    BYTE value = 0;
    EXPECT_EQ(E_FAIL, bus.ReadBridgeRegister(0x1B0, &value));
}

}  // namespace
