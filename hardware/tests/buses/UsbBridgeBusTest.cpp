/*
 * Checks the bus that reaches I2C chips and GPIO behind a USB video bridge, which it finds by
 * device name. Register publishes the simulated card under a name, and Attach searches for that
 * name and opens the bus, so registration has to come first. A transfer writes an address word and
 * then moves its data, and the cases read both steps back from the bridge's log. Attach and Enable
 * can answer S_OK with nothing opened, so IsOpen is checked separately.
 */
#include <gtest/gtest.h>

#include <memory>

#include "contracts/UsbBridgeFilter.h"
#include "SimCard.h"
#include "SimDeviceRegistration.h"
#include "UsbBridgeBus.h"
#include "transports/SimUsbBridge.h"

using namespace simhw;

namespace {

class UsbBridgeBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        CoInitializeEx(NULL, COINIT_APARTMENTTHREADED);
        card.reset(new CSimCard);
        card->Eeprom().SetRegister(5, 0x5C);
    }
    // The order matters: the registration was made from the card's interface and goes first, and
    // the card has to be gone before COM is closed for the thread.
    void TearDown() override {
        registration.reset();
        card.reset();
        CoUninitialize();
    }
    void Register(const char* name) {
        registration.reset(new CSimVideoInputRegistration(name, card->Unknown()));
        ASSERT_TRUE(registration->Registered());
    }
    // Copies the log before clearing it, so the caller sees the accesses made since the last
    // clearing.
    std::vector<BridgeValueAccess> Take() {
        auto log = card->UsbBridge().Log();
        card->UsbBridge().ClearLog();
        return log;
    }
    // Held by pointer so that TearDown can destroy it before CoUninitialize; a plain member would
    // live until after TearDown.
    std::unique_ptr<CSimCard> card;
    std::unique_ptr<CSimVideoInputRegistration> registration;
};

TEST_F(UsbBridgeBusTest, FindsTheDeviceByNamePrefixAndReadsARegister) {
    Register("USB 2820 Video");
    CUsbBridgeBus bus;
    ASSERT_EQ(S_OK, bus.Attach(NULL, const_cast<char*>("USB 2820")));
    EXPECT_TRUE(bus.IsOpen());
    BYTE value = 0;
    EXPECT_EQ(S_OK, bus.ReadByte(0xA0, 5, &value));
    EXPECT_EQ(0x5C, value);
    auto log = Take();
    ASSERT_EQ(2u, log.size());
    EXPECT_EQ(ULONG(USBBRIDGE_I2C_ADDRESS), log[0].id);
    // From the top byte down: 1, device address 0xA0, sub-address 5, byte count 1. The raw read in
    // a later test has 0 in the top byte and no sub-address.
    EXPECT_EQ(0x01A00501u, log[0].word);
    EXPECT_EQ(ULONG(USBBRIDGE_I2C_DATA), log[1].id);
    EXPECT_TRUE(log[1].get);

    EXPECT_EQ(S_OK, bus.WriteByte(0xA0, 6, 0x42));
    EXPECT_EQ(0x42, card->Eeprom().Register(6));
    log = Take();
    ASSERT_EQ(2u, log.size());
    // A write uses the same address word as a read; the second step then carries the byte instead
    // of fetching it.
    EXPECT_EQ(0x01A00601u, log[0].word);
    EXPECT_EQ(std::vector<BYTE>{0x42}, log[1].bytes);
}

TEST_F(UsbBridgeBusTest, FallsBackToTheBuiltInNames) {
    Register("USB 2820 Video");
    CUsbBridgeBus bus;
    // No device is registered under the name given, so an open bus shows that the search went on
    // to names of its own.
    EXPECT_EQ(S_OK, bus.Attach(NULL, const_cast<char*>("Orvanta Pellan Video")));
    EXPECT_TRUE(bus.IsOpen());
}

// Attaching an open bus to another name keeps it on its device; the name
// counts from the next opening.
TEST_F(UsbBridgeBusTest, ReattachKeepsAnOpenBusOnItsDevice) {
    Register("USB 2820 Video");
    CUsbBridgeBus bus;
    ASSERT_EQ(S_OK, bus.Attach(NULL, const_cast<char*>("USB 2820 Video")));
    ASSERT_TRUE(bus.IsOpen());
    registration.reset();  // the device leaves the enumerator, the bus keeps it
    EXPECT_EQ(S_OK, bus.Attach(NULL, const_cast<char*>("USB 2861 Video")));
    EXPECT_TRUE(bus.IsOpen());
    BYTE value = 0;
    EXPECT_EQ(S_OK, bus.ReadByte(0xA0, 5, &value));
    EXPECT_EQ(0x5C, value);
    // Closed and opened again, the bus looks for the new name: none is there.
    EXPECT_EQ(S_OK, bus.Enable(0));
    // S_OK does not mean that a device was opened; the check of IsOpen below tells.
    EXPECT_EQ(S_OK, bus.Enable(1));
    EXPECT_FALSE(bus.IsOpen());
}

// A name whose device is not present: the attach answers S_OK (the card is
// kept), the bus stays closed and every transfer fails. No name: 1, nothing
// opened.
TEST_F(UsbBridgeBusTest, AbsentDeviceLeavesTheBusClosedAndFailsEveryTransfer) {
    CUsbBridgeBus bus;
    EXPECT_EQ(S_FALSE, bus.Attach(NULL, const_cast<char*>("")));
    EXPECT_EQ(S_FALSE, bus.Attach(NULL, NULL));
    EXPECT_EQ(S_OK, bus.Attach(NULL, const_cast<char*>("No Such Video")));
    EXPECT_FALSE(bus.IsOpen());
    BYTE value = 0, buf[4] = {0xC0, 1, 2, 3};
    DWORD d = 0;
    EXPECT_EQ(E_FAIL, bus.ReadByte(0xA0, 0, &value));
    EXPECT_EQ(E_FAIL, bus.WriteByte(0xA0, 0, 1));
    EXPECT_EQ(E_FAIL, bus.ReadBytes(buf, 1));
    EXPECT_EQ(E_FAIL, bus.WriteBytes(buf, 3));
    EXPECT_EQ(E_FAIL, bus.GpioRead(&d));
    EXPECT_EQ(E_FAIL, bus.GpioWrite(1, 1));
    EXPECT_EQ(S_OK, bus.Enable(1));  // still nothing to open
    EXPECT_FALSE(bus.IsOpen());

    // The access object beneath the bus, not opened here. One form returns the error itself, the
    // other returns false and leaves the error in LastResult.
    CUsbBridgeAccess access;
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE), access.I2cReadSubHr(0xA0, 0, 1, &value));
    EXPECT_FALSE(access.I2cReadSub(0xA0, 0, 1, &value));
    EXPECT_TRUE(FAILED(access.LastResult()));
}

TEST_F(UsbBridgeBusTest, RefusedStepResetsTheAddressWord) {
    Register("USB 2800 Video");
    CUsbBridgeBus bus;
    ASSERT_EQ(S_OK, bus.Attach(NULL, const_cast<char*>("USB 2800 Video")));
    Take();
    // Refuses the data step, so the address word has already been accepted when the read fails.
    card->UsbBridge().FailValue(USBBRIDGE_I2C_DATA, E_ACCESSDENIED);
    BYTE value = 0x11;
    EXPECT_EQ(E_FAIL, bus.ReadByte(0xA0, 5, &value));
    EXPECT_EQ(0x11, value);
    auto log = Take();
    // The address word, the refused data access, and a second address word of 0 that clears the
    // first.
    ASSERT_EQ(3u, log.size());
    EXPECT_EQ(ULONG(USBBRIDGE_I2C_ADDRESS), log[2].id);
    EXPECT_EQ(0u, log[2].word);
    EXPECT_EQ(0u, card->UsbBridge().I2cWord());
    // The bus stays usable.
    EXPECT_EQ(S_OK, bus.ReadByte(0xA0, 5, &value));
    EXPECT_EQ(0x5C, value);
}

TEST_F(UsbBridgeBusTest, RawTransfersAndGpio) {
    Register("USB 2821 Video");
    CSimRegisterDevice pll("pll");
    pll.SetRegister(0, 0x46);
    pll.SetRegister(1, 0x80);
    card->Bus().AttachDevice(0xC2, &pll);
    CUsbBridgeBus bus;
    ASSERT_EQ(S_OK, bus.Attach(NULL, const_cast<char*>("USB 2821 Video")));
    BYTE write[4] = {0xC2, 0x00, 0x46, 0x80};
    EXPECT_EQ(S_OK, bus.WriteBytes(write, 4));
    EXPECT_EQ(E_INVALIDARG, bus.WriteBytes(write, 1));
    // Address and sub-address without data is the shortest write accepted; it just moves the
    // chip's register pointer.
    EXPECT_EQ(S_OK, bus.WriteBytes(write, 2));   // register pointer back to 0
    Take();
    // Byte 0 carries the device address in and is replaced by the first byte of the reply.
    BYTE read[2] = {0xC2, 0};
    EXPECT_EQ(S_OK, bus.ReadBytes(read, 2));
    // Byte i of the reply comes from offset 4*i.
    EXPECT_EQ(0x46, read[0]);
    EXPECT_EQ(0x80, read[1]);
    auto log = Take();
    ASSERT_EQ(2u, log.size());
    // A raw read: device address 0xC2 and count 2, with the sub-address byte left at 0.
    EXPECT_EQ(0x00C20002u, log[0].word);

    card->UsbBridge().SetGpioInput(0xAB);
    DWORD value = 0x12345678;
    EXPECT_EQ(S_OK, bus.GpioRead(&value));
    // The bridge has eight input pins, so just the low byte is replaced and the caller's upper 24
    // bits stay.
    EXPECT_EQ(0x123456ABu, value);
    log = Take();
    ASSERT_EQ(2u, log.size());
    // Register 9 with a count of 1; the GPIO write below uses register 8 in the same way.
    EXPECT_EQ(0x0901u, log[0].word);
    // Just the low byte of 0x1C5 goes out, and it is written although the second argument is 0.
    EXPECT_EQ(S_OK, bus.GpioWrite(0x1C5, 0));
    EXPECT_EQ(0xC5, card->UsbBridge().Register(8));
    log = Take();
    ASSERT_EQ(2u, log.size());
    EXPECT_EQ(0x0801u, log[0].word);
}

TEST_F(UsbBridgeBusTest, EnableCyclesKeepReferencesBalanced) {
    Register("USB 2820 Video");
    // Taken after registering, so that references the registration holds are not counted against
    // the bus.
    LONG baseline = card->Filter()->RefCount();
    {
        CUsbBridgeBus bus;
        ASSERT_EQ(S_OK, bus.Attach(NULL, const_cast<char*>("USB 2820 Video")));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(S_OK, bus.Enable(0));
            EXPECT_FALSE(bus.IsOpen());
            BYTE value = 0;
            EXPECT_EQ(E_FAIL, bus.ReadByte(0xA0, 0, &value));
            // SetControl(1) opens the bus again, as Enable(1) does. The loop ends with the bus
            // open, so its destructor has to give back the last references.
            EXPECT_EQ(S_OK, bus.SetControl(1));
            EXPECT_TRUE(bus.IsOpen());
        }
    }
    EXPECT_EQ(baseline, card->Filter()->RefCount());
}

}  // namespace
