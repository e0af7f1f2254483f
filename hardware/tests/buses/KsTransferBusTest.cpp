/*
 * Checks the bus that sends I2C and GPIO traffic as transfer blocks through a driver property set,
 * using a simulated card in place of hardware. Cases call the bus and then compare the blocks or
 * register writes the simulated driver recorded, the contents of the simulated chips and the
 * returned HRESULT. The fixture attaches the bus before each test, and Take empties the record so
 * that the next step counts from zero. Refusals are injected at the card's filter, which shows
 * where a transfer stops and whose result reaches the caller.
 */
#include <gtest/gtest.h>

#include "contracts/Cx23418Driver.h"
#include "KsTransferBus.h"
#include "SimCard.h"
#include "transports/SimTransferSet.h"
#include "TestSupport.h"

using namespace simhw;

namespace {

class KsTransferBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(S_OK, bus.Attach(card.Unknown(), NULL));
        card.Bus().AttachDevice(0xC0, &pll);
    }
    // Copies the blocks before clearing, so each call returns just what was sent since the log was
    // last cleared.
    std::vector<TransferBlock> Take() {
        auto b = card.TransferSet().Blocks();
        card.TransferSet().ClearLogs();
        return b;
    }
    // Must stay above the bus: members are destroyed in reverse order, so the bus lets go of the
    // driver's interface while the card still exists.
    CSimCard card;
    CSimRegisterDevice pll{"pll"};
    CKsTransferBus bus;
};

TEST_F(KsTransferBusTest, RegisterReadModesFollowTheAddress) {
    card.Eeprom().SetRegister(0x10, 0x2B);
    pll.SetRegister(0, 0x8C);
    BYTE value = 0;
    // A register read takes two blocks, a write that carries the sub-address and then the read.
    // The two reads here give four: blocks 0 and 1 for 0xA0 in mode 1, blocks 2 and 3 for 0xC0 in
    // mode 2.
    EXPECT_EQ(S_OK, bus.ReadByte(0xA0, 0x10, &value));
    EXPECT_EQ(0x2B, value);
    EXPECT_EQ(S_OK, bus.ReadByte(0xC0, 0, &value));
    EXPECT_EQ(0x8C, value);
    auto blocks = Take();
    ASSERT_EQ(4u, blocks.size());
    EXPECT_FALSE(blocks[0].read);
    EXPECT_EQ(1, blocks[0].mode);
    EXPECT_EQ(0xA0, blocks[0].address);
    EXPECT_EQ(std::vector<BYTE>{0x10}, blocks[0].data);
    EXPECT_TRUE(blocks[1].read);
    EXPECT_EQ(1, blocks[1].mode);
    EXPECT_EQ(2, blocks[2].mode);
    EXPECT_EQ(2, blocks[3].mode);
    // The driver sees 19-byte blocks as instance and data.
    auto log = card.Filter()->Log(KSPROPSETID_TransferBlock);
    ASSERT_EQ(4u, log.size());
    EXPECT_EQ(19u, log[0].instance.size());
    EXPECT_EQ(19u, log[0].data.size());
    // Property 0 carries the write block and property 1 the read block.
    EXPECT_EQ(0u, log[0].id);
    EXPECT_EQ(1u, log[1].id);

    // Sub-address and value travel together, so a register write needs one block.
    EXPECT_EQ(S_OK, bus.WriteByte(0xC0, 3, 0x55));
    EXPECT_EQ(0x55, pll.Register(3));
    blocks = Take();
    ASSERT_EQ(1u, blocks.size());
    EXPECT_EQ((std::vector<BYTE>{3, 0x55}), blocks[0].data);
}

TEST_F(KsTransferBusTest, RemoteKeyRegistersAreReadAtTheReceiversReadAddress) {
    BYTE value = 0;
    EXPECT_EQ(S_OK, bus.ReadByte(0xBA, 0xAA, &value));
    EXPECT_EQ(2, value);   // no key
    card.InjectRemoteKey(0x45);
    EXPECT_EQ(S_OK, bus.ReadByte(0xBA, 0xAA, &value));
    EXPECT_EQ(1, value);
    // Drops the blocks of the status reads, so that blocks[0] below belongs to the read of 0xAB.
    Take();
    EXPECT_EQ(S_OK, bus.ReadByte(0xBA, 0xAB, &value));
    EXPECT_EQ(0x45, value);
    auto blocks = Take();
    ASSERT_EQ(2u, blocks.size());
    EXPECT_EQ(3, blocks[0].mode);
    EXPECT_EQ(0xBA, blocks[0].address);
    // The sub-address goes to 0xBA, but the read block carries the address with bit 0 set, 0xBB.
    EXPECT_EQ(0xBB, blocks[1].address);
    // A write to those registers is that read; nothing is written.
    int writes = card.Remote().WriteCount();
    EXPECT_EQ(S_OK, bus.WriteByte(0xBA, 0xAB, 5));
    EXPECT_EQ(writes, card.Remote().WriteCount());
    blocks = Take();
    ASSERT_EQ(2u, blocks.size());
    EXPECT_EQ(3, blocks[0].mode);
    EXPECT_TRUE(blocks[1].read);
}

TEST_F(KsTransferBusTest, LongWritesGoInFifteenByteBlocksToOneSubAddress) {
    CSimEeprom sink;
    card.Bus().AttachDevice(0xC2, &sink);
    // Byte 0 is the device address, byte 1 the sub-address, and the other 31 are data.
    BYTE buffer[33] = {0xC2, 0x40};
    for (int i = 0; i < 31; ++i) buffer[2 + i] = BYTE(i);
    EXPECT_EQ(S_OK, bus.WriteBytes(buffer, 33));
    auto blocks = Take();
    ASSERT_EQ(3u, blocks.size());
    // 31 data bytes split into 15, 15 and 1; each block repeats the sub-address in front, hence
    // 16, 16 and 2.
    const size_t sizes[] = {16, 16, 2};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(2, blocks[i].mode);
        EXPECT_EQ(sizes[i], blocks[i].data.size());
        EXPECT_EQ(0x40, blocks[i].data[0]);
        EXPECT_EQ(BYTE(15 * i), blocks[i].data[1]);
    }
    // Up to 15 data bytes: one block with the sub-address first.
    EXPECT_EQ(S_OK, bus.WriteBytes(buffer, 17));
    blocks = Take();
    ASSERT_EQ(1u, blocks.size());
    // 17 bytes less the device address: the sub-address and 15 data bytes.
    EXPECT_EQ(16, blocks[0].count);
    // One byte holds a device address but no sub-address, so it is refused.
    EXPECT_EQ(E_INVALIDARG, bus.WriteBytes(buffer, 1));
    // A refused block ends the write.
    card.Filter()->FailProperty(KSPROPSETID_TransferBlock, 0, E_ACCESSDENIED, 1);
    EXPECT_EQ(E_ACCESSDENIED, bus.WriteBytes(buffer, 33));
    // The failure is armed for one call, so later blocks would have been accepted and would show
    // here if the write had gone on.
    EXPECT_TRUE(Take().empty());
}

TEST_F(KsTransferBusTest, RawReadReturnsTheBytesFromTheStart) {
    pll.SetRegister(0xC0, 0x11);
    pll.SetRegister(0xC1, 0x22);
    // The first byte passes the device address in and is overwritten by the first byte of the
    // reply.
    BYTE buffer[2] = {0xC0};
    EXPECT_EQ(S_OK, bus.ReadBytes(buffer, 2));
    EXPECT_EQ(0x11, buffer[0]);
    EXPECT_EQ(0x22, buffer[1]);
    EXPECT_EQ(E_INVALIDARG, bus.ReadBytes(buffer, 17));
    EXPECT_EQ(E_POINTER, bus.ReadBytes(NULL, 1));
}

TEST_F(KsTransferBusTest, GpioRegisters) {
    EXPECT_EQ(S_OK, bus.GpioWrite(0x00010002, 0x00010002));
    auto writes = card.TransferSet().RegisterWrites();
    // The 32 pins are split in two: the low half 0x0002 goes to 0xC7008108 and 0xC7008100, the
    // high half 0x0001 to 0xC700810C and 0xC7008104. In the last two, the upper 16 bits select
    // pins and the lower 16 give their levels.
    std::vector<std::pair<DWORD, DWORD>> expected = {
        {0xC7008108, 0x00020000}, {0xC700810C, 0x00010000}, {0xC7008100, 0x00020002}, {0xC7008104, 0x00010001}};
    EXPECT_EQ(expected, writes);
    card.TransferSet().SetRegister(0xC7008100, 0x00000005);
    card.TransferSet().SetRegister(0xC7008104, 0x00300000);
    DWORD value = 0;
    EXPECT_EQ(S_OK, bus.GpioRead(&value));
    // 0x5 from the first register joined with 0x30 from the upper half of the second.
    EXPECT_EQ(0x35u, value);

    card.TransferSet().ClearLogs();
    double start = kavtest::NowMs();
    EXPECT_EQ(S_OK, bus.SetResetLine(TRUE));
    // The reset holds the line for two pulse times; one tick step is allowed for the clock's
    // resolution.
    EXPECT_GE(kavtest::NowMs() - start, 2 * CKsTransferBus::kResetPulseMs - kavtest::kTickStepMs);
    writes = card.TransferSet().RegisterWrites();
    // Two GPIO writes of four registers each, so entries 2 and 6 are the writes to 0xC7008100 that
    // set the level.
    ASSERT_EQ(8u, writes.size());
    EXPECT_EQ(0x00020000u, writes[2].second);   // GPIO 1 low
    EXPECT_EQ(0x00020002u, writes[6].second);   // then high
    // A refused register write ends the GPIO write with its result.
    card.Filter()->FailProperty(KSPROPSETID_TransferBlock, 6, E_ACCESSDENIED, 1);
    EXPECT_EQ(E_ACCESSDENIED, bus.SetResetLine(TRUE));
}

// Enable and SetControl send nothing: 1 while the bus holds the driver's
// interface, 0 without it, whatever the argument.
TEST_F(KsTransferBusTest, EnableAndControlAnswerWhetherTheInterfaceIsHeld) {
    CKsTransferBus unbound;
    card.Filter()->ClearLog();
    for (BYTE arg : {BYTE(0), BYTE(1)}) {
        EXPECT_EQ(1, bus.Enable(arg));
        EXPECT_EQ(1, bus.SetControl(arg));
        EXPECT_EQ(0, unbound.Enable(arg));
        EXPECT_EQ(0, unbound.SetControl(arg));
    }
    EXPECT_TRUE(card.Filter()->Log().empty());
}

TEST_F(KsTransferBusTest, MissingSupportAndMissingInterface) {
    // Hidden after SetUp attached the bus, so it is the call itself that finds the read
    // unsupported.
    card.Filter()->HideProperty(KSPROPSETID_TransferBlock, 1);
    card.Filter()->ClearLog();
    BYTE value = 0;
    EXPECT_EQ(E_FAIL, bus.ReadByte(0xC0, 0, &value));
    // The set went out; the read was refused before sending.
    auto log = card.Filter()->Log(KSPROPSETID_TransferBlock);
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ(0u, log[0].id);
    CKsTransferBus unbound;
    EXPECT_EQ(E_POINTER, unbound.ReadByte(0xC0, 0, &value));
    EXPECT_EQ(E_NOTIMPL, bus.ReadBridgeRegister(0x38, &value));
}

}  // namespace
