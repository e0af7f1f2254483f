/*
 * Checks bus classes that turn register and raw transfers into property requests to an encoder
 * box's filter, along with the function that sends encoder settings through the same property set.
 * A transfer becomes a request of seven-bit address, command, sub-address and value; the simulated
 * card decodes it, moves bytes to or from its register devices and logs it. Two logs are in use,
 * the filter's raw requests and the encoder set's decoded commands, and emptying the decoded one
 * leaves the raw one alone. Transfers need a successful Attach first.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "contracts/EncoderBoxDriver.h"
#include "EncoderPropertyBus.h"
#include "SimCard.h"
#include "transports/SimEncoderSet.h"

using namespace simhw;

namespace {

// Register 7 of two devices holds the device's own bus address, so a value read back tells which
// of them answered.
class EncoderBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        card.Bus().AttachDevice(0x40, &dev40);
        card.Bus().AttachDevice(0x42, &dev42);
        card.Bus().AttachDevice(0x88, &dev88);
        dev40.SetRegister(7, 0x40);
        dev42.SetRegister(7, 0x42);
    }
    // Returns the decoded commands and empties their log, so a call gives those sent since the
    // last clear.
    std::vector<EncoderI2cCommand> Take() {
        auto c = card.EncoderSet().Commands();
        card.EncoderSet().ClearLogs();
        return c;
    }
    CSimCard card;
    CSimRegisterDevice dev40{"0x40"}, dev42{"0x42"}, dev88{"0x88"};
};

TEST_F(EncoderBusTest, RegisterReadsMapDevice0x40ToTheFirstCommand) {
    CEncoderPropertyBus bus;
    ASSERT_EQ(S_OK, bus.Attach(card.Unknown(), NULL));
    BYTE value = 0;
    EXPECT_EQ(S_OK, bus.ReadByte(0x40, 7, &value));
    EXPECT_EQ(0x40, value);
    EXPECT_EQ(S_OK, bus.ReadByte(0x42, 7, &value));
    EXPECT_EQ(0x42, value);
    auto c = Take();
    ASSERT_EQ(2u, c.size());
    // 0x42 shifted right by one is 0x21, but 0x40 would give 0x20. Both requests carry 0x21, and
    // the command tells the devices apart: 1 reads device 0x40, 3 reads device 0x42.
    EXPECT_EQ(0x21u, c[0].address7);
    EXPECT_EQ(1, c[0].command);
    EXPECT_EQ(7u, c[0].sub);
    EXPECT_EQ(0x21u, c[1].address7);
    EXPECT_EQ(3, c[1].command);
    // The request as the driver sees it: a 9-byte instance and a 4-byte value.
    auto log = card.Filter()->Log(KSPROPSETID_EncoderBox);
    ASSERT_EQ(2u, log.size());
    EXPECT_EQ(20u, log[0].id);
    // The instance is packed without padding: four bytes of address, one of command, four of
    // sub-address, the wide ones least significant first.
    EXPECT_EQ((std::vector<BYTE>{0x21, 0, 0, 0, 1, 7, 0, 0, 0}), log[0].instance);
    EXPECT_EQ(4u, log[0].data.size());

    EXPECT_EQ(S_OK, bus.WriteByte(0x42, 3, 0x99));
    EXPECT_EQ(0x99, dev42.Register(3));
    c = Take();
    ASSERT_EQ(1u, c.size());
    EXPECT_EQ(2, c[0].command);
    EXPECT_EQ(0x99u, c[0].value);
}

TEST_F(EncoderBusTest, WordWriteTakesFiveBytesAndNoFewer) {
    CEncoderPropertyBus bus;
    ASSERT_EQ(S_OK, bus.Attach(card.Unknown(), NULL));
    // The address 0x88 becomes 0x44; the next two bytes form the sub-address 0x0123 and the last
    // two the value 0x4567.
    BYTE buffer[5] = {0x88, 0x01, 0x23, 0x45, 0x67};
    EXPECT_EQ(S_OK, bus.WriteBytes(buffer, 5));
    auto c = Take();
    ASSERT_EQ(1u, c.size());
    EXPECT_EQ(0x44u, c[0].address7);
    EXPECT_EQ(10, c[0].command);
    EXPECT_EQ(0x0123u, c[0].sub);
    EXPECT_EQ(0x4567u, c[0].value);
    // On the wire: the four bytes, most significant first.
    EXPECT_EQ(0x23, dev88.Register(1));
    EXPECT_EQ(0x45, dev88.Register(2));
    EXPECT_EQ(0x67, dev88.Register(3));
    // A shorter buffer is refused before anything is read from it or sent.
    card.Filter()->ClearLog();
    EXPECT_EQ(E_INVALIDARG, bus.WriteBytes(buffer, 4));
    EXPECT_TRUE(card.Filter()->Log().empty());
    // The single-byte read fills buffer[0].
    dev88.SetRegister(4, 0x5B);   // the register after the last one written
    BYTE read[1] = {0x88};
    EXPECT_EQ(S_OK, bus.ReadBytes(read, 1));
    EXPECT_EQ(0x5B, read[0]);
    // The count is not used: one byte is read into buffer[0] whatever it says.
    dev88.SetRegister(5, 0x6C);
    // The previous read replaced the address with data, so it has to be set again.
    read[0] = 0x88;
    EXPECT_EQ(S_OK, bus.ReadBytes(read, 0));
    EXPECT_EQ(0x6C, read[0]);
}

// The chunk's first byte is the sub-address and k counts the data bytes after it. Up to k = 3 the
// bytes are packed into the value and the command is 0x21 + 8k. From k = 4 the first four bytes
// move to the sub field and the command is 0x07 + 8(k - 4), so k = 5 gives 0x0F with the value
// 0xA4A5.
TEST(EncoderBusChunks, PackingTable) {
    const BYTE chunk[8] = {0x10, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7};
    const struct { BYTE command; DWORD sub; DWORD value; } expected[8] = {
        {0x21, 0, 0x10},
        {0x29, 0, 0x10A1},
        {0x31, 0, 0x10A1A2},
        {0x39, 0, 0x10A1A2A3},
        {0x07, 0x10A1A2A3, 0xA4},
        {0x0F, 0x10A1A2A3, 0xA4A5},
        {0x17, 0x10A1A2A3, 0xA4A5A6},
        {0x1F, 0x10A1A2A3, 0xA4A5A6A7},
    };
    for (int k = 0; k < 8; ++k) {
        // Both outputs start as all ones, so one that is left unwritten shows up even where zero
        // is expected.
        DWORD sub = 0xFFFFFFFF, value = 0xFFFFFFFF;
        CEncoderPropertyBusB::PackChunk(chunk, k, &sub, &value);
        EXPECT_EQ(expected[k].command, CEncoderPropertyBusB::ChunkCommand(k)) << k;
        EXPECT_EQ(expected[k].sub, sub) << k;
        EXPECT_EQ(expected[k].value, value) << k;
    }
}

TEST_F(EncoderBusTest, ChunkedWritesRepeatTheSubAddress) {
    CEncoderPropertyBusB bus;
    ASSERT_EQ(S_OK, bus.Attach(card.Unknown(), NULL));
    BYTE two[2] = {0x42, 0x30};
    EXPECT_EQ(S_OK, bus.WriteBytes(two, 2));
    auto c = Take();
    ASSERT_EQ(1u, c.size());
    EXPECT_EQ(0x21, c[0].command);
    EXPECT_EQ(0u, c[0].sub);
    EXPECT_EQ(0x30u, c[0].value);

    // Eight data bytes need two chunks: seven behind the sub-address 0x10, then the last one
    // behind 0x10 again. The sub-address does not advance, so 8 lands in register 0x10 over the
    // earlier 1, and 7 stays in 0x16.
    BYTE ten[10] = {0x42, 0x10, 1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(S_OK, bus.WriteBytes(ten, 10));
    c = Take();
    ASSERT_EQ(2u, c.size());
    EXPECT_EQ(0x1F, c[0].command);
    EXPECT_EQ(0x10010203u, c[0].sub);
    EXPECT_EQ(0x04050607u, c[0].value);
    EXPECT_EQ(0x29, c[1].command);
    EXPECT_EQ(0x1008u, c[1].value);
    EXPECT_EQ(7, dev42.Register(0x16));
    EXPECT_EQ(8, dev42.Register(0x10));
    // A refused chunk ends the write with a failure.
    card.Filter()->FailProperty(KSPROPSETID_EncoderBox, 20, E_ACCESSDENIED, 1);
    // The driver's E_ACCESSDENIED is reported as E_FAIL. The injected refusal covers one request,
    // so the empty log also shows that the second chunk was not tried.
    EXPECT_EQ(E_FAIL, bus.WriteBytes(ten, 10));
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(S_OK, bus.WriteBytes(ten, 1));   // nothing to send
}

TEST_F(EncoderBusTest, BusBReadsBits16To23AndDrivesTheResetLine) {
    CEncoderPropertyBusB bus;
    ASSERT_EQ(S_OK, bus.Attach(card.Unknown(), NULL));
    dev42.SetRegister(0, 0x77);
    BYTE buffer[2] = {0x42, 0};
    EXPECT_EQ(S_OK, bus.ReadBytes(buffer, 2));
    // The result goes behind the address, into buffer[1], which is why a count of 1 is refused
    // below.
    EXPECT_EQ(0x77, buffer[1]);
    EXPECT_EQ(0x38, Take().at(0).command);
    EXPECT_EQ(E_INVALIDARG, bus.ReadBytes(buffer, 1));
    EXPECT_EQ(S_OK, bus.SetResetLine(TRUE));
    EXPECT_EQ(1, card.EncoderSet().ResetLevel());
    EXPECT_EQ(S_OK, bus.SetResetLine(FALSE));
    EXPECT_EQ(0, card.EncoderSet().ResetLevel());
    card.Filter()->FailProperty(KSPROPSETID_EncoderBox, 25, E_ACCESSDENIED, 1);
    // Here the driver's own error code comes back, unlike in the chunked write.
    EXPECT_EQ(E_ACCESSDENIED, bus.SetResetLine(TRUE));
    // Only S_OK counts: another success code of the driver is a failure.
    card.Filter()->FailProperty(KSPROPSETID_EncoderBox, 25, S_FALSE, 1);
    EXPECT_EQ(E_FAIL, bus.SetResetLine(TRUE));
    CEncoderPropertyBusB unbound;
    EXPECT_EQ(E_FAIL, unbound.SetResetLine(TRUE));
}

TEST_F(EncoderBusTest, WithoutTheI2cPropertyNothingIsSent) {
    card.Filter()->HideProperty(KSPROPSETID_EncoderBox, 20);
    CEncoderPropertyBus bus;
    // Attach succeeds even though the I2C property is hidden; the transfers report its absence,
    // before a request goes out.
    ASSERT_EQ(S_OK, bus.Attach(card.Unknown(), NULL));
    card.Filter()->ClearLog();
    BYTE value = 0;
    EXPECT_EQ(E_FAIL, bus.ReadByte(0x42, 0, &value));
    EXPECT_EQ(E_FAIL, bus.WriteByte(0x42, 0, 0));
    EXPECT_TRUE(card.Filter()->Log().empty());
    CEncoderPropertyBus unbound;
    EXPECT_EQ(E_INVALIDARG, unbound.Attach(NULL, NULL));
    EXPECT_EQ(E_FAIL, unbound.ReadByte(0x42, 0, &value));
    EXPECT_EQ(E_FAIL, unbound.Enable(1));
    // Enabling without a filter fails, while disabling still answers S_OK.
    EXPECT_EQ(S_OK, unbound.Enable(0));
}

TEST_F(EncoderBusTest, RemoteKeyOfTheBoxThroughTheFirstCommand) {
    card.InjectRemoteKey(0x17);
    DWORD value = 0;
    // Sub-address 0x30 reads 1 while a key is waiting and 0x31 gives its code. After that 0x30
    // reads 0, so the order of the three reads matters.
    ASSERT_TRUE(EncoderI2cGet(card.Unknown(), 0x5D, 1, 0x30, &value));
    EXPECT_EQ(1u, value & 0xFF);
    ASSERT_TRUE(EncoderI2cGet(card.Unknown(), 0x5D, 1, 0x31, &value));
    EXPECT_EQ(0x17u, value & 0xFF);
    ASSERT_TRUE(EncoderI2cGet(card.Unknown(), 0x5D, 1, 0x30, &value));
    EXPECT_EQ(0u, value & 0xFF);
}

// The values can be recognised in the sent bytes: 1800 is 0x0708 and 15000 is 0x3A98, which the
// short rate form shows as 08 07 and 98 3A 00 00.
EncoderSettings SampleSettings() {
    EncoderSettings s;
    std::memset(&s, 0, sizeof(s));
    s.StreamType = 10;
    s.ResolutionMode = 2;
    s.VideoEncode = 1;
    s.RateValue = 1800;
    s.RateLimit = 15000;
    s.RateExtra1 = 0x11111111;
    s.RateExtra2 = 0x22222222;
    s.GOPSIZE = 15;
    s.GopSpacing = 3;
    s.Reserved1 = 1;
    s.AudioRate = 1;
    s.AudioDataRate = 12;
    s.AudioPut = 3;
    s.AudioCrc = 1;
    s.CloseGop = 1;
    s.Reserved2 = 2;
    return s;
}

TEST_F(EncoderBusTest, SettingsGoInTheirOrderAndOnlyWhenSupported) {
    EncoderSettings s = SampleSettings();
    EXPECT_TRUE(SendEncoderSettings(s, card.Unknown(), TRUE));
    auto sent = card.EncoderSet().Settings();
    // The sending order is part of the check: the ids do not ascend, and 62 with its eight zero
    // bytes goes last.
    const ULONG order[10] = {0, 3, 6, 11, 12, 5, 13, 7, 1, 62};
    ASSERT_EQ(10u, sent.size());
    for (int i = 0; i < 10; ++i) EXPECT_EQ(order[i], sent[i].first) << i;
    EXPECT_EQ((std::vector<BYTE>{10, 0, 0, 0}), sent[0].second);
    EXPECT_EQ((std::vector<BYTE>{15, 0, 0, 0, 3, 0, 0, 0}), sent[2].second);
    EXPECT_EQ((std::vector<BYTE>{12}), sent[5].second);
    // Short rate form: encode flag, 16-bit rate, 32-bit limit.
    EXPECT_EQ((std::vector<BYTE>{1, 0, 0, 0, 0x08, 0x07, 0x98, 0x3A, 0, 0}), sent[8].second);
    EXPECT_EQ(std::vector<BYTE>(8, 0), sent[9].second);
    // Each request passes the same bytes as instance and data.
    auto log = card.Filter()->Log(KSPROPSETID_EncoderBox);
    for (auto& r : log) EXPECT_EQ(r.instance, r.data);

    card.EncoderSet().ClearLogs();
    EXPECT_TRUE(SendEncoderSettings(s, card.Unknown(), FALSE));
    sent = card.EncoderSet().Settings();
    ASSERT_EQ(10u, sent.size());
    // The long rate form has two four-byte extras behind the 10 bytes of the short form, at
    // offsets 10 and 14. The size is asserted first because the indexing below relies on it.
    ASSERT_EQ(18u, sent[8].second.size());
    EXPECT_EQ(0x11, sent[8].second[10]);
    EXPECT_EQ(0x22, sent[8].second[14]);

    // A box with only the rate and property 62.
    card.EncoderSet().ClearLogs();
    // Unsupported properties are skipped quietly: of the ten, two are sent, in the same relative
    // order, and the answer stays TRUE.
    card.EncoderSet().SetEncoderProperties({1, 62});
    EXPECT_TRUE(SendEncoderSettings(s, card.Unknown(), TRUE));
    sent = card.EncoderSet().Settings();
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(1u, sent[0].first);
    EXPECT_EQ(62u, sent[1].first);

    // A property the encoder refuses leaves the answer TRUE; the rest still go.
    card.EncoderSet().ClearLogs();
    card.Filter()->FailProperty(KSPROPSETID_EncoderBox, 1, E_ACCESSDENIED, 1);
    EXPECT_TRUE(SendEncoderSettings(s, card.Unknown(), TRUE));
    sent = card.EncoderSet().Settings();
    // The refused rate request does not reach the encoder set's log, so 62 is the single entry.
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(62u, sent[0].first);

    EXPECT_FALSE(SendEncoderSettings(s, NULL, TRUE));
}

}  // namespace
