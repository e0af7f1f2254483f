/*
 * Checks two ways of driving an I2C bus and GPIO pins: device-control requests to an opened
 * interface, and start, write, read, ack and stop commands sent to a capture filter. Calls go
 * through the real bus class into a simulated port or card, which acts on simulated register
 * devices and logs what arrived. The tests compare both ends, the logged bytes or commands and the
 * resulting registers. Logs are cleared between steps, since a later check counts from the last
 * clear. The second fixture builds on the first and shares its cards.
 */
#include <gtest/gtest.h>

#include "DeviceIoBus.h"
#include "contracts/DeviceIoDriver.h"
#include "SimCard.h"
#include "SimDevicePort.h"

using namespace simhw;

namespace {

// Attach receives the device index as the value of its pointer argument, so 3 travels as the
// pointer 0x3.
void* Index(UINT_PTR i) { return reinterpret_cast<void*>(i); }

class DeviceIoBusTest : public ::testing::Test {
protected:
    // Plug order sets the member numbers: first is member 0 and second is member 1. The tuners sit
    // at 0xC2 and 0xC8, so the address that answers also tells which interface and channel were
    // used.
    void SetUp() override {
        port.Plug(first);
        port.Plug(second);
        first.Bus().AttachDevice(0xC0, &demod);
        demod.SetRegister(0x1B, 0x6A);
        second.Bus().AttachDevice(0xC8, &tuner2);
        first.Bus().AttachDevice(0xC2, &tuner1);
    }
    CSimDevicePort port;
    CSimCard first, second;
    CSimRegisterDevice demod{"demod"}, tuner1{"tuner"}, tuner2{"tuner"};
};

TEST_F(DeviceIoBusTest, RegisterReadSendsItsInputAndTakesTheSecondOutputByte) {
    CDeviceIoBus bus;
    ASSERT_EQ(S_OK, bus.Attach(NULL, Index(0)));
    BYTE value = 0;
    EXPECT_EQ(S_OK, bus.ReadByte(0xC0, 0x1B, &value));
    EXPECT_EQ(0x6A, value);
    auto log = port.Log();
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ(DWORD(IOCTL_CARD_I2C_READ), log[0].code);
    // The read request is a fixed 253-byte block: device address, two bytes of 1, the register,
    // then zeros. Two bytes come back and the value is the second.
    std::vector<BYTE> expected(253, 0);
    expected[0] = 0xC0; expected[1] = 1; expected[2] = 1; expected[3] = 0x1B;
    EXPECT_EQ(expected, log[0].input);
    EXPECT_EQ(2u, log[0].outputSize);

    port.ClearLog();
    EXPECT_EQ(S_OK, bus.WriteByte(0xC0, 0x02, 0x33));
    EXPECT_EQ(0x33, demod.Register(2));
    log = port.Log();
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ(DWORD(IOCTL_CARD_I2C_WRITE), log[0].code);
    // The write block is 252 bytes: address, a count, then the payload. Here the count is 2, for
    // the register and the value.
    EXPECT_EQ(252u, log[0].input.size());
    EXPECT_EQ((std::vector<BYTE>{0xC0, 2, 0x02, 0x33, 0}), std::vector<BYTE>(log[0].input.begin(), log[0].input.begin() + 5));
}

TEST_F(DeviceIoBusTest, OddIndexOpensTheSecondInterfaceAndUsesItsChannel) {
    CDeviceIoBus bus;
    ASSERT_EQ(S_OK, bus.Attach(NULL, Index(3)));
    BYTE write[4] = {0x00, 0x1F, 0xE2, 0xCE};   // the first byte is data: the channel fixes the address
    // The sent block starts with 0xC8 and the count 4, followed by the whole buffer. The tuner
    // takes 0x00 as its register pointer, so 0x1F goes to register 0 and 0xE2 to register 1.
    EXPECT_EQ(S_OK, bus.WriteBytes(write, 4));
    BYTE read[1] = {0xA0};
    tuner2.SetRegister(0, 0x47);
    EXPECT_EQ(S_OK, bus.WriteBytes(write, 1));   // pointer back to register 0
    // The 0xA0 in the buffer does not serve as the address: the request carries 0xC9, the
    // channel's 0xC8 with the read bit set.
    EXPECT_EQ(S_OK, bus.ReadBytes(read, 1));
    EXPECT_EQ(0x47, read[0]);
    EXPECT_EQ(S_OK, bus.GpioWrite(1, 0));
    auto log = port.Log();
    ASSERT_EQ(4u, log.size());
    EXPECT_EQ(1, port.OpenedMember(log[0].handle));
    EXPECT_EQ(0xC8, log[0].input[0]);
    EXPECT_EQ(4, log[0].input[1]);
    EXPECT_EQ(0x00, log[0].input[2]);
    EXPECT_EQ(0xC9, log[2].input[0]);
    // On this interface the GPIO write becomes a pin number and a level: pin 4 goes to 1.
    EXPECT_EQ((std::vector<BYTE>{4, 1}), log[3].input);
    EXPECT_EQ(1, second.DeviceIo().GpioLevel(4));
    EXPECT_EQ(0xE2, tuner2.Register(1));

    // An index above 255 keeps the previous one.
    port.ClearLog();
    ASSERT_EQ(S_OK, bus.Attach(NULL, Index(300)));
    EXPECT_EQ(3, bus.DeviceIndex());
    // Attaching again must not leave the earlier handle behind: after two attaches one is open,
    // and it still belongs to member 1.
    EXPECT_EQ(1, port.OpenHandles());
    EXPECT_EQ(S_OK, bus.ReadBytes(read, 1));
    EXPECT_EQ(1, port.OpenedMember(port.Log()[0].handle));
}

TEST_F(DeviceIoBusTest, FailuresAreNegativeWin32Results) {
    CDeviceIoBus bus;
    BYTE value = 0;
    // Not attached: the error of an invalid handle, nothing sent.
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE), bus.ReadByte(0xC0, 0, &value));
    EXPECT_TRUE(port.Log().empty());
    // No such interface: the attach answers 1 (not done) and the bus stays closed.
    EXPECT_EQ(S_FALSE, bus.Attach(NULL, Index(4)));
    // S_FALSE passes SUCCEEDED, so a caller has to compare the attach result with S_OK or ask
    // IsOpen.
    EXPECT_FALSE(bus.IsOpen());
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE), bus.ReadByte(0xC0, 0, &value));
    ASSERT_EQ(S_OK, bus.Attach(NULL, Index(0)));
    // The injected error hits one request and is then used up, which is why the second
    // SetResetLine below succeeds. ERROR_GEN_FAILURE is 31, so the expected result is 0x8007001F.
    port.FailNextControl(ERROR_GEN_FAILURE);
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_GEN_FAILURE), bus.WriteByte(0xC0, 0, 0));
    // A device that does not answer.
    EXPECT_TRUE(FAILED(bus.ReadByte(0xE0, 0, &value)));
    port.FailNextControl(ERROR_GEN_FAILURE);
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_GEN_FAILURE), bus.SetResetLine(TRUE));
    EXPECT_EQ(S_OK, bus.SetResetLine(TRUE));
    EXPECT_EQ(1, first.DeviceIo().GpioLevel(3));
    DWORD d = 0;
    // Unsupported calls differ in their answer: E_NOTIMPL for GpioRead and SetControl, but 0,
    // which reads as success, for Enable.
    EXPECT_EQ(E_NOTIMPL, bus.GpioRead(&d));
    EXPECT_EQ(E_NOTIMPL, bus.SetControl(1));
    EXPECT_EQ(0, bus.Enable(1));
}

TEST_F(DeviceIoBusTest, WritesLongerThanTheInputHoldsAreRefusedUnsent) {
    CDeviceIoBus bus;
    ASSERT_EQ(S_OK, bus.Attach(NULL, Index(0)));
    std::vector<BYTE> data(300, 0x11);
    data[0] = 0;
    port.ClearLog();
    // The 252-byte write block keeps two bytes for address and count, which leaves 250 for data;
    // 251 is refused rather than cut short.
    EXPECT_EQ(E_INVALIDARG, bus.WriteBytes(data.data(), 251));
    EXPECT_EQ(E_INVALIDARG, bus.ReadBytes(data.data(), 0));
    EXPECT_EQ(E_INVALIDARG, bus.ReadByte(0xC0, -1, data.data()));
    EXPECT_TRUE(port.Log().empty());
    EXPECT_EQ(S_OK, bus.WriteBytes(data.data(), 250));
    // Of the 250 bytes the first is the register pointer 0, so 249 reach the registers.
    EXPECT_EQ(249, tuner1.WriteCount());
}

// ---------------------------------------------------------------------------

class KsIoctlBusTest : public DeviceIoBusTest {
protected:
    // The base set-up comes first because it puts the simulated devices on the bus that the
    // commands reach. Clearing the commands last keeps whatever Attach sent out of the counts.
    void SetUp() override {
        DeviceIoBusTest::SetUp();
        ASSERT_EQ(S_OK, bus.Attach(first.Unknown(), this));
        first.KsIoctl().ClearCommands();
    }
    // The commands without their GET halves, after checking that every SET
    // was followed by its GET.
    std::vector<DWORD> Sets(std::vector<BYTE>* pData = nullptr) {
        // Returns the SET commands in order and, through pData, the data of each at the same
        // position. A SET followed directly by another SET is accepted, since a failed one has no
        // GET. The log is emptied at the end, so anything else wanted from it has to be read
        // before this call.
        auto all = first.KsIoctl().Commands();
        std::vector<DWORD> out;
        for (size_t i = 0; i < all.size(); ++i) {
            if (all[i].flags == 2) {
                out.push_back(all[i].command);
                if (pData) pData->push_back(all[i].data);
                // A SET that went through is followed by its GET.
                if (i + 1 < all.size() && all[i + 1].flags == 1) {
                    EXPECT_EQ(all[i].command, all[i + 1].command);
                }
            }
        }
        first.KsIoctl().ClearCommands();
        return out;
    }
    // As a member of the derived fixture, the bus is destroyed before the cards of the base
    // fixture it is attached to.
    CKsIoctlBus bus;
};

const DWORD kStart = CKsIoctlBus::kCmdStart, kStop = CKsIoctlBus::kCmdStop, kWrite = CKsIoctlBus::kCmdWrite,
            kRead = CKsIoctlBus::kCmdRead, kAck = CKsIoctlBus::kCmdAck;

TEST_F(KsIoctlBusTest, ReadByteDrivesTheBusBitByBit) {
    BYTE value = 0;
    EXPECT_EQ(S_OK, bus.ReadByte(0xC1, 0x1B, &value));
    EXPECT_EQ(0x6A, value);
    // Seven SETs with a GET each make 14 requests. The count is taken here because Sets() empties
    // the log.
    EXPECT_EQ(14u, first.KsIoctl().Commands().size());
    std::vector<BYTE> data;
    auto sets = Sets(&data);
    EXPECT_EQ((std::vector<DWORD>{kStart, kWrite, kWrite, kStart, kWrite, kRead, kStop}), sets);
    ASSERT_EQ(7u, data.size());
    // The caller's 0xC1 is turned into the write address 0xC0 to send the register number; after
    // the repeated start, 0xC1 opens the read.
    EXPECT_EQ(0xC0, data[1]);
    EXPECT_EQ(0x1B, data[2]);
    EXPECT_EQ(0xC1, data[4]);

    EXPECT_EQ(S_OK, bus.WriteByte(0xC0, 0x05, 0x99));
    EXPECT_EQ(0x99, demod.Register(5));
    EXPECT_EQ((std::vector<DWORD>{kStart, kWrite, kWrite, kWrite, kStop}), Sets());

    EXPECT_EQ(E_INVALIDARG, bus.ReadByte(0xC0, -1, &value));
    EXPECT_EQ(E_INVALIDARG, bus.WriteByte(0xC0, -1, 0));
    EXPECT_EQ(E_POINTER, bus.ReadByte(0xC0, 0, NULL));
    EXPECT_TRUE(Sets().empty());
}

TEST_F(KsIoctlBusTest, RawReadFillsTheBufferInOrder) {
    tuner1.SetRegister(0, 0x11);
    tuner1.SetRegister(1, 0x22);
    tuner1.SetRegister(2, 0x33);
    // The first byte carries the address in and is then overwritten by the first byte read. Three
    // bytes take nine SETs: start, address, three pairs of read and ack, stop.
    BYTE buffer[3] = {0xC2, 0, 0};
    EXPECT_EQ(S_OK, bus.ReadBytes(buffer, 3));
    EXPECT_EQ((std::vector<BYTE>{0x11, 0x22, 0x33}), std::vector<BYTE>(buffer, buffer + 3));
    EXPECT_EQ((std::vector<DWORD>{kStart, kWrite, kRead, kAck, kRead, kAck, kRead, kAck, kStop}), Sets());
    BYTE write[3] = {0xC2, 0x00, 0x44};
    EXPECT_EQ(S_OK, bus.WriteBytes(write, 3));
    EXPECT_EQ(0x44, tuner1.Register(0));
    EXPECT_EQ((std::vector<DWORD>{kStart, kWrite, kWrite, kWrite, kStop}), Sets());
}

TEST_F(KsIoctlBusTest, FailedStepsStillEndWithAStop) {
    BYTE buffer[2] = {0xE0, 0};   // nobody at 0xE0
    EXPECT_TRUE(FAILED(bus.ReadBytes(buffer, 2)));
    // The stop has to follow even when the address is not acknowledged, because an I2C bus counts
    // as busy until a stop.
    EXPECT_EQ((std::vector<DWORD>{kStart, kWrite, kStop}), Sets());
    first.KsIoctl().FailCommand(kRead, E_UNEXPECTED);
    buffer[0] = 0xC2;
    EXPECT_EQ(E_UNEXPECTED, bus.ReadBytes(buffer, 2));
    // A refused read gets no ack: the sequence goes from the read straight to the stop, and the
    // command's own error is returned.
    EXPECT_EQ((std::vector<DWORD>{kStart, kWrite, kRead, kStop}), Sets());
    BYTE write[3] = {0xE0, 1, 2};
    EXPECT_TRUE(FAILED(bus.WriteBytes(write, 3)));
    EXPECT_EQ((std::vector<DWORD>{kStart, kWrite, kStop}), Sets());
    BYTE value = 0x77;
    EXPECT_TRUE(FAILED(bus.ReadByte(0xE0, 0, &value)));
    EXPECT_EQ(0x77, value);
    EXPECT_EQ(kStop, Sets().back());
    // The bus works again afterwards.
    EXPECT_EQ(S_OK, bus.ReadByte(0xC0, 0x1B, &value));
    EXPECT_EQ(0x6A, value);
}

TEST_F(KsIoctlBusTest, SlowTransfersAreReportedAsFailed) {
    tuner1.SetRegister(0, 0x5A);
    first.KsIoctl().SetCommandDelay(25);   // 10 requests for one byte: 250 ms > 200 ms
    BYTE buffer[1] = {0xC2};
    EXPECT_EQ(E_FAIL, bus.ReadBytes(buffer, 1));
    // The failure is about time, not data: the byte has been stored although the call answers
    // E_FAIL.
    EXPECT_EQ(0x5A, buffer[0]);
}

TEST_F(KsIoctlBusTest, GpioSavesAndRestoresTheModeWord) {
    // The mode word is read, changed for the block transfer and written back. Starting from a
    // known 0x55 lets the test see the last step restore it.
    ASSERT_EQ(0x55u, first.KsIoctl().Mode());
    first.KsIoctl().SetGpioInput(0xCAFE);
    DWORD value = 0;
    EXPECT_EQ(S_OK, bus.GpioRead(&value));
    EXPECT_EQ(0xCAFEu, value);
    const DWORD kGetMode = CKsIoctlBus::kCmdGetMode, kSetMode = CKsIoctlBus::kCmdSetMode;
    EXPECT_EQ((std::vector<DWORD>{kGetMode, kSetMode, CKsIoctlBus::kCmdReadBlock, kSetMode}), Sets());
    EXPECT_EQ(0x55u, first.KsIoctl().Mode());
    EXPECT_EQ(S_OK, bus.GpioWrite(0x1000, 0x3000));
    EXPECT_EQ((std::vector<DWORD>{kGetMode, kSetMode, CKsIoctlBus::kCmdWriteBlock, kSetMode}), Sets());
    EXPECT_EQ(0x1000u, first.KsIoctl().GpioValue());
    EXPECT_EQ(0x3000u, first.KsIoctl().GpioMask());
    EXPECT_EQ(0x55u, first.KsIoctl().Mode());
    EXPECT_EQ(S_OK, bus.Enable(1));
    EXPECT_EQ(S_OK, bus.SetControl(1));
    EXPECT_EQ((std::vector<DWORD>{CKsIoctlBus::kCmdControl, CKsIoctlBus::kCmdReadStatus}), Sets());
}

// Without the filter's kernel object the attach still answers S_OK, and
// every command fails; Enable and SetControl answer 0 whatever the driver.
TEST_F(KsIoctlBusTest, AttachNeedsTheKernelObject) {
    CKsIoctlBus other;
    // Both arguments are required here, unlike in the device-control bus, whose Attach is given
    // NULL as the first.
    EXPECT_EQ(E_POINTER, other.Attach(first.Unknown(), NULL));
    EXPECT_EQ(E_POINTER, other.Attach(NULL, this));
    CSimCard unplugged;
    EXPECT_EQ(S_OK, other.Attach(unplugged.Unknown(), this));
    BYTE value = 0;
    EXPECT_EQ(E_FAIL, other.ReadByte(0xC0, 0, &value));
    DWORD d = 0;
    EXPECT_EQ(E_FAIL, other.GpioRead(&d));
    EXPECT_EQ(0, other.Enable(1));
    EXPECT_EQ(0, other.SetControl(1));
}

}  // namespace

namespace {

// The real port: SetupAPI finds no such interface on this machine; the
// attach answers 1 (not done) and every control fails.
TEST(DeviceIoBusRealPort, NoDeviceLeavesTheBusClosed) {
    // No simulated port is created here, so the bus works against the system's own device list.
    CDeviceIoBus bus;
    HRESULT hr = bus.Attach(NULL, reinterpret_cast<void*>(UINT_PTR(0)));
    EXPECT_EQ(S_FALSE, hr) << std::hex << hr;
    EXPECT_FALSE(bus.IsOpen());
    BYTE value = 0;
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE), bus.ReadByte(0xC0, 0, &value));
}

}  // namespace
