/*
 * Checks the simulated devices through the same paths a host uses: direct register transfers, the
 * card's I2C bus, the bridge registers and the capture filter's property set. Each test builds its
 * own card or device, so logs, keys and registers start fresh. Several tests depend on the order
 * of their steps, because reading a key register or using up an injected failure changes what the
 * next call returns.
 */
#include <gtest/gtest.h>

#include "contracts/CardBusDriver.h"
#include "contracts/KsI2cBitDriver.h"
#include "contracts/UsbBridgeFilter.h"
#include "SimCard.h"
#include "transports/SimCardBusSet.h"

using namespace simhw;

namespace {

TEST(SimEeprom, PointerWritesAndReadsWrapAt256) {
    CSimEeprom eeprom;
    // The first byte sets the pointer to 0xFE, so 1, 2 and 3 land in 0xFE, 0xFF and, after the
    // wrap, 0x00.
    const BYTE write[] = {0xFE, 1, 2, 3};
    EXPECT_TRUE(eeprom.Write(write, 4));
    EXPECT_EQ(1, eeprom.Register(0xFE));
    EXPECT_EQ(2, eeprom.Register(0xFF));
    EXPECT_EQ(3, eeprom.Register(0x00));
    const BYTE pointer[] = {0xFF};
    EXPECT_TRUE(eeprom.Write(pointer, 1));
    BYTE read[2] = {};
    EXPECT_TRUE(eeprom.Read(read, 2));
    EXPECT_EQ(2, read[0]);
    EXPECT_EQ(3, read[1]);
    // Three data bytes were written; the two pointer bytes do not count.
    EXPECT_EQ(3, eeprom.WriteCount());
}

TEST(SimCard, ProfileBytesAndTheBusDevices) {
    CardProfile profile;
    profile.vendorOffset = 0xA0;
    profile.modelOffset = 0xA1;
    profile.vendorLetter = 'T';
    profile.tunerModel = 93;
    CSimCard card(profile);
    auto bytes = card.Eeprom().Bytes();
    EXPECT_EQ('T', bytes[0xA0]);
    EXPECT_EQ(93, bytes[0xA1]);
    EXPECT_EQ(&card.Eeprom(), card.Bus().DeviceAt(0xA0));
    EXPECT_EQ(&card.Remote(), card.Bus().DeviceAt(0xBB));   // the read address of 0xBA
    EXPECT_EQ(&card.Digits(), card.Bus().DeviceAt(0x72));
    BYTE b = 0;
    EXPECT_FALSE(card.Bus().Read(0xE0, &b, 1));
    auto log = card.Bus().Log();
    // DeviceAt leaves no trace in the log, so the unanswered read is the only entry.
    ASSERT_EQ(1u, log.size());
    EXPECT_FALSE(log[0].acked);
    EXPECT_EQ(0xFF, b);
}

TEST(SimRemoteController, KeysShowInBothRegisterSetsUntilRead) {
    CSimCard card;
    card.Remote().SetTunerCode(6);
    BYTE reg, value;
    auto readReg = [&](BYTE r) {
        reg = r;
        EXPECT_TRUE(card.Bus().WriteRead(0xBA, &reg, 1, &value, 1));
        return value;
    };
    EXPECT_EQ(0, readReg(0x30));
    // The second register set says 2 for no key, where 0x30 says 0.
    EXPECT_EQ(2, readReg(0xAA));
    EXPECT_EQ(6, readReg(0x32));
    card.InjectRemoteKey(0x1C);
    EXPECT_TRUE(card.Remote().KeyPending());
    EXPECT_EQ(1, readReg(0x30));
    EXPECT_EQ(1, readReg(0xAA));
    // Reading 0x31 takes the key, so the status registers of both sets must be read before it and
    // fall back to idle after it.
    EXPECT_EQ(0x1C, readReg(0x31));
    EXPECT_FALSE(card.Remote().KeyPending());
    EXPECT_EQ(0, readReg(0x30));
    EXPECT_EQ(2, readReg(0xAA));
}

TEST(SimDigitChip, CountThenDigits) {
    CSimCard card;
    card.Digits().SetDigits("4071");
    BYTE reg = 0x20, out[5] = {};
    EXPECT_TRUE(card.Bus().WriteRead(0x72, &reg, 1, out, 5));
    // One read runs on from 0x20 to 0x24: the count 4, then the digits as numbers, not as
    // characters.
    EXPECT_EQ((std::vector<BYTE>{4, 4, 0, 7, 1}), std::vector<BYTE>(out, out + 5));
}

TEST(SimBridgeRegisters, DataWritesDriveOnlyTheEnabledPins) {
    CSimBridgeRegisters bridge;
    bridge.Write(0x1B0, 0x80003000);
    bridge.Write(0x1B4, 0xFFFFFFFF);
    // Mode 0x80003000 enables pins 12 and 13; bit 31 is outside the pin mask, so writing all ones
    // raises 0x3000 only.
    EXPECT_EQ(0x3000u, bridge.Read(0x1B4));
    bridge.Write(0x1B0, 0x00000001);
    bridge.Write(0x1B4, 0);
    // Only pin 0 is enabled now, so writing 0 leaves the two high pins as they were.
    EXPECT_EQ(0x3000u, bridge.Read(0x1B4));
    bridge.Gpio().SetExternal(0x800, 0x800);
    // A line driven from outside adds to the host's levels: 0x3000 with 0x800 reads 0x3800.
    EXPECT_EQ(0x3800u, bridge.Read(0x1B4));
    bridge.Poke(0x38, 0x12345678);
    EXPECT_EQ(0x12345678u, bridge.Read(0x38));
}

TEST(SimCaptureFilter, LogsRequestsAndInjectsFailures) {
    CSimCard card;
    IKsPropertySet* pSet = NULL;
    ASSERT_EQ(S_OK, card.Unknown()->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&pSet)));
    BYTE block[48] = {};
    // The control byte sits at offset 24, right behind the 24 bytes passed as the instance.
    block[24] = 7;
    EXPECT_EQ(S_OK, pSet->Set(KSPROPSETID_CardBus, 3, block, 24, block, 48));
    // Fails one request only, so the next Set is refused and the one after it succeeds.
    card.Filter()->FailProperty(KSPROPSETID_CardBus, 3, E_ACCESSDENIED, 1);
    EXPECT_EQ(E_ACCESSDENIED, pSet->Set(KSPROPSETID_CardBus, 3, block, 24, block, 48));
    EXPECT_EQ(S_OK, pSet->Set(KSPROPSETID_CardBus, 3, block, 24, block, 48));
    DWORD support = 0;
    EXPECT_EQ(S_OK, pSet->QuerySupported(KSPROPSETID_CardBus, 6, &support));
    // 3 is the get flag 1 together with the set flag 2.
    EXPECT_EQ(3u, support);
    EXPECT_TRUE(FAILED(pSet->QuerySupported(KSPROPSETID_CardBus, 11, &support)));
    // A get of a set-only property is refused.
    DWORD cb = 0;
    EXPECT_TRUE(FAILED(pSet->Get(KSPROPSETID_CardBus, 3, block, 24, block, 48, &cb)));
    auto log = card.Filter()->Log();
    // Three sets and the refused get are logged; the QuerySupported calls are not.
    ASSERT_EQ(4u, log.size());
    EXPECT_EQ(24u, log[0].instance.size());
    EXPECT_EQ(48u, log[0].data.size());
    EXPECT_EQ(E_ACCESSDENIED, log[1].hr);
    // The refused Set never reached the property set, so two of the three sets left their 7.
    EXPECT_EQ((std::vector<BYTE>{7, 7}), card.CardBusSet().Controls());
    pSet->Release();
    // Interfaces only a card with them answers.
    IUnknown* p = NULL;
    EXPECT_EQ(E_NOINTERFACE, card.Unknown()->QueryInterface(IID_IKsObject, reinterpret_cast<void**>(&p)));
    EXPECT_EQ(S_OK, card.Unknown()->QueryInterface(IID_IUsbBridgeProperty, reinterpret_cast<void**>(&p)));
    p->Release();
}

}  // namespace
