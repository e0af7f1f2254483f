/*
 * Checks three buses that turn I2C, GPIO and bridge register calls into USB vendor requests. A
 * simulated driver records the setup packet of each request it accepts, and the cases compare
 * those packets, the contents of the simulated chips and the returned results. Bus C also probes
 * the EEPROM while attaching and keeps a flag that later helps choose its request code. The
 * simulated card therefore has to be configured before bus C is attached, and the probe's own
 * requests are cleared with Take before anything is counted.
 */
#include <gtest/gtest.h>

#include <functional>

#include "SimCard.h"
#include "UsbVendorBus.h"
#include "transports/SimUsbVendorSet.h"
#include "contracts/UsbVendorDriver.h"

using namespace simhw;

namespace {

// An expected request, with the setup fields in the order USB sends them. Type 0xC0 is a vendor
// request towards the host and 0x40 one towards the device. The data holds bytes sent out, so it
// stays empty for reads.
struct Packet {
    BYTE type, request;
    WORD value, index, length;
    std::vector<BYTE> data;
};

// Uses EXPECT for each field, so one mismatch does not hide the others; the trace adds the label
// of the case to the failure.
void Expect(const VendorRequest& r, const Packet& p, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(p.type, r.type);
    EXPECT_EQ(p.request, r.request);
    EXPECT_EQ(p.value, r.value);
    EXPECT_EQ(p.index, r.index);
    EXPECT_EQ(p.length, r.length);
    EXPECT_EQ(p.data, r.data);
}

class UsbVendorBusTest : public ::testing::Test {
protected:
    // No bus is attached here, because the tests choose the kind of bus and some change the card
    // first.
    void SetUp() override {
        card.Eeprom().SetRegister(5, 0x3C);
        card.Bus().AttachDevice(0xC0, &pll);
        pll.SetRegister(0, 0x5E);
    }
    // Copies the requests before clearing them, so the result covers what was accepted since the
    // last clearing.
    std::vector<VendorRequest> Take() {
        auto r = card.VendorSet().Requests();
        card.VendorSet().ClearRequests();
        return r;
    }
    CSimCard card;
    CSimRegisterDevice pll{"pll"};
};

TEST_F(UsbVendorBusTest, SetupPacketsOfEachOperation) {
    CUsbVendorBusA a;
    CUsbVendorBusB b;
    ASSERT_EQ(S_OK, a.Attach(card.Unknown(), NULL));
    ASSERT_EQ(S_OK, b.Attach(card.Unknown(), NULL));
    BYTE value = 0;
    // The operations below capture this buffer and the value by reference and run later in the
    // loop, so both must outlive the table.
    BYTE buf[12] = {};

    // The value word has the sub-address in its high byte and the device address in its low byte.
    // ReadByte(0xA1, 5) thus gives 0x05A0: bit 0 of the address is dropped, and the type byte
    // alone tells a read from a write. Bus A's WriteByte sends the value as data, while bus B's
    // puts it in the index and sends no data.
    struct Case {
        const char* what;
        std::function<HRESULT()> op;
        // For GPIO the value word is port and bit: pin 6 is port 3 bit 4, so 0x0304, with the
        // level in the index. The reset lines differ in polarity: TRUE sends level 0 on bus A and
        // level 1 on bus B.
        std::vector<Packet> packets;
    } cases[] = {
        {"A ReadByte", [&] { return a.ReadByte(0xA1, 5, &value); }, {{0xC0, 0x10, 0x05A0, 0, 1, {}}}},
        {"A WriteByte", [&] { return a.WriteByte(0xA0, 6, 0x77); }, {{0x40, 0x10, 0x06A0, 0, 1, {0x77}}}},
        {"A ReadBytes", [&] { buf[0] = 0xC1; return a.ReadBytes(buf, 1); }, {{0xC0, 0x09, 0x00C0, 0, 1, {}}}},
        {"A WriteBytes", [&] { BYTE w[4] = {0xC0, 0x01, 0x02, 0x03}; return a.WriteBytes(w, 4); },
         {{0x40, 0x10, 0x01C0, 0, 2, {0x02, 0x03}}}},
        {"A GpioWrite", [&] { return a.GpioWrite(1, 6); }, {{0x40, 0x03, 0x0304, 1, 0, {}}}},
        {"A SetResetLine", [&] { return a.SetResetLine(TRUE); }, {{0x40, 0x03, 0x0101, 0, 0, {}}}},
        {"A WriteBridgeRegister", [&] { return a.WriteBridgeRegister(0x12, 0x34); }, {{0x40, 0x07, 0x12, 0x34, 0, {}}}},
        {"A ReadBridgeRegister", [&] { return a.ReadBridgeRegister(0x12, &value); }, {{0xC0, 0x07, 0x12, 0, 1, {}}}},
        {"B WriteByte", [&] { return b.WriteByte(0xA0, 7, 0x66); }, {{0x40, 0x10, 0x07A0, 0x66, 0, {}}}},
        {"B ReadBytes", [&] { buf[0] = 0xA0; buf[1] = 5; return b.ReadBytes(buf, 4); }, {{0xC0, 0x10, 0x05A0, 0, 2, {}}}},
        {"B SetResetLine", [&] { return b.SetResetLine(TRUE); }, {{0x40, 0x03, 0x0102, 1, 0, {}}}},
        {"B SetAuxResetLine", [&] { return b.SetAuxResetLine(FALSE); }, {{0x40, 0x03, 0x0101, 0, 0, {}}}},
        {"B ReadVendorRegister", [&] { return b.ReadVendorRegister(0xA0, 0x05, &value); }, {{0xC0, 0x10, 0x05A0, 0, 1, {}}}},
        {"B WriteVendorRegister", [&] { return b.WriteVendorRegister(0xA0, 0x08, 0x11); }, {{0x40, 0x10, 0x08A0, 0, 1, {0x11}}}},
    };
    for (auto& c : cases) {
        // Drops what attaching or the previous case left behind.
        Take();
        EXPECT_EQ(S_OK, c.op()) << c.what;
        auto got = Take();
        // Stops the test on a wrong count, since the loop below indexes the expected packets by
        // the number received.
        ASSERT_EQ(c.packets.size(), got.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i) Expect(got[i], c.packets[i], c.what);
    }
    // The packets alone do not prove an effect, so the written bytes are also looked up in the
    // chips.
    EXPECT_EQ(0x66, card.Eeprom().Register(7));
    EXPECT_EQ(0x11, card.Eeprom().Register(8));
    EXPECT_EQ(0x77, card.Eeprom().Register(6));
    EXPECT_EQ(0x34, card.VendorSet().Register(0x12));
}

TEST_F(UsbVendorBusTest, ReadsReturnTheDeviceBytes) {
    CUsbVendorBusA a;
    CUsbVendorBusB b;
    ASSERT_EQ(S_OK, a.Attach(card.Unknown(), NULL));
    ASSERT_EQ(S_OK, b.Attach(card.Unknown(), NULL));
    BYTE value = 0;
    EXPECT_EQ(S_OK, a.ReadByte(0xA0, 5, &value));
    EXPECT_EQ(0x3C, value);
    BYTE buf[4] = {0xC0};
    EXPECT_EQ(S_OK, a.ReadBytes(buf, 1));
    EXPECT_EQ(0x5E, buf[0]);
    card.Eeprom().SetRegister(6, 0x4D);
    // Bus B's count includes address and sub-address: 4 asks for two data bytes, which are stored
    // from block[0] on, over the address.
    BYTE block[4] = {0xA0, 5, 0, 0};
    EXPECT_EQ(S_OK, b.ReadBytes(block, 4));
    EXPECT_EQ(0x3C, block[0]);
    EXPECT_EQ(0x4D, block[1]);
    // No device: the driver's refusal, value kept.
    value = 0x99;
    EXPECT_TRUE(FAILED(a.ReadByte(0xE0, 0, &value)));
    EXPECT_EQ(0x99, value);
}

TEST_F(UsbVendorBusTest, PinsAndCountsOutOfRangeAreRefusedUnsent) {
    CUsbVendorBusA a;
    CUsbVendorBusB b;
    CUsbVendorBusC c;
    ASSERT_EQ(S_OK, a.Attach(card.Unknown(), NULL));
    ASSERT_EQ(S_OK, b.Attach(card.Unknown(), NULL));
    ASSERT_EQ(S_OK, c.Attach(card.Unknown(), NULL));
    Take();
    card.Filter()->ClearLog();
    BYTE buf[16] = {0xC0, 1};
    // The second argument is a pin number on these buses, not a mask, and 8 is one past the last
    // pin.
    for (CBusAccess* bus : std::initializer_list<CBusAccess*>{&a, &b, &c}) EXPECT_EQ(E_INVALIDARG, bus->GpioWrite(0, 8));
    // Two bytes hold an address and a sub-address but no data to write.
    EXPECT_EQ(E_INVALIDARG, a.WriteBytes(buf, 2));
    EXPECT_EQ(E_INVALIDARG, a.WriteBytes(buf, 13));
    EXPECT_EQ(E_INVALIDARG, a.ReadBytes(buf, 2));
    EXPECT_EQ(E_INVALIDARG, b.ReadBytes(buf, 13));
    // Address and sub-address use up the count of 2, which leaves nothing to read.
    EXPECT_EQ(E_INVALIDARG, b.ReadBytes(buf, 2));
    EXPECT_EQ(E_INVALIDARG, a.ReadByte(0xA0, -1, buf));
    // A payload longer than 18 bytes never reaches the driver.
    IKsPropertySet* pSet = NULL;
    ASSERT_EQ(S_OK, card.Unknown()->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&pSet)));
    BYTE payload[20] = {};
    int length = 19;
    // The length passed in decides: 19 is refused although the buffer has room for 20.
    EXPECT_EQ(E_INVALIDARG, usbvendor::Transfer(pSet, payload, &length, 20));
    pSet->Release();
    EXPECT_TRUE(Take().empty());
    // Looks one level lower than the line above: the filter would log even a property call that
    // the driver refused.
    EXPECT_TRUE(card.Filter()->Log(KSPROPSETID_UsbVendorRequest).size() == 0);
    // Operations the transport lacks say so (and never look like success).
    DWORD d = 0;
    EXPECT_EQ(E_NOTIMPL, a.GpioRead(&d));
    EXPECT_EQ(E_NOTIMPL, a.SetControl(1));
}

TEST_F(UsbVendorBusTest, LongWritesGoInEightByteChunksToOneSubAddress) {
    CUsbVendorBusB b;
    ASSERT_EQ(S_OK, b.Attach(card.Unknown(), NULL));
    CSimEeprom big;
    card.Bus().AttachDevice(0xA4, &big);
    BYTE buf[22] = {0xA4, 0x10};
    // Data runs from 1 to 20, so the first byte of a chunk tells where it was cut: 1, 9 and 17.
    for (int i = 0; i < 20; ++i) buf[2 + i] = BYTE(i + 1);
    Take();
    EXPECT_EQ(S_OK, b.WriteBytes(buf, 22));
    auto got = Take();
    ASSERT_EQ(3u, got.size());
    // 22 bytes less address and sub-address leave 20 data bytes, sent as 8, 8 and 4.
    const size_t sizes[] = {8, 8, 4};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(0x10A4, got[i].value);
        EXPECT_EQ(sizes[i], got[i].data.size());
        EXPECT_EQ(BYTE(1 + 8 * i), got[i].data[0]);
    }
    auto log = card.Filter()->Log(KSPROPSETID_UsbVendorRequest);
    // set+get per chunk; the 2 ms gaps come after the first two chunks.
    ASSERT_EQ(6u, log.size());
    // Nine data bytes go in one request.
    EXPECT_EQ(S_OK, b.WriteBytes(buf, 11));
    EXPECT_EQ(1u, Take().size());
    // A refused chunk ends the write with the driver's result.
    card.Filter()->FailProperty(KSPROPSETID_UsbVendorRequest, 0, E_ACCESSDENIED, 1);
    EXPECT_EQ(E_ACCESSDENIED, b.WriteBytes(buf, 22));
    // Just one call was set to fail, so later chunks would appear here if the write had gone on.
    EXPECT_TRUE(Take().empty());
}

TEST_F(UsbVendorBusTest, ReplyLongerThanTheCallersBufferIsCut) {
    IKsPropertySet* pSet = NULL;
    ASSERT_EQ(S_OK, card.Unknown()->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&pSet)));
    // The driver now claims 400 bytes of reply, far more than either buffer below can take.
    card.VendorSet().SetClaimedReplyLength(400);
    BYTE buffer[16];
    // The fill value makes a byte written past the permitted end visible.
    memset(buffer, 0xEE, sizeof(buffer));
    usbvendor::FillSetup(buffer, 0xC0, 0x09, 0xC0, 0, 1);
    // In: the 8 setup bytes, with no data. Out: the number of bytes stored, here cut to the limit
    // of 10.
    int length = 8;
    EXPECT_EQ(S_OK, usbvendor::Transfer(pSet, buffer, &length, 10));
    EXPECT_EQ(10, length);
    for (int i = 10; i < 16; ++i) EXPECT_EQ(0xEE, buffer[i]) << i;
    // Transfer overwrote the length with 10, so it has to be set again.
    length = 8;
    BYTE wide[40];
    memset(wide, 0xEE, sizeof(wide));
    usbvendor::FillSetup(wide, 0xC0, 0x09, 0xC0, 0, 1);
    EXPECT_EQ(S_OK, usbvendor::Transfer(pSet, wide, &length, 40));
    EXPECT_EQ(20, length);   // the reply area holds 20 bytes
    EXPECT_EQ(0xEE, wide[20]);
    pSet->Release();
}

TEST_F(UsbVendorBusTest, BusCProbeLeavesTheEepromAsItWas) {
    // Multiplying by 7 gives all 256 bytes different values, so a byte changed or written to the
    // wrong place shows in the comparison.
    for (int i = 0; i < 256; ++i) card.Eeprom().SetRegister(BYTE(i), BYTE(i * 7));
    auto before = card.Eeprom().Bytes();
    CUsbVendorBusC normal;
    EXPECT_EQ(S_OK, normal.Attach(card.Unknown(), NULL));
    EXPECT_EQ(0, normal.EepromFormFlag());
    EXPECT_EQ(before, card.Eeprom().Bytes());

    // Has to be switched before the next bus attaches, because the flag is settled during Attach.
    card.VendorSet().SetEepromFormIgnoresIndex(true);
    int writesBefore = card.Eeprom().WriteCount();
    CUsbVendorBusC latched;
    EXPECT_EQ(S_OK, latched.Attach(card.Unknown(), NULL));
    EXPECT_EQ(1, latched.EepromFormFlag());
    EXPECT_EQ(before, card.Eeprom().Bytes());
    EXPECT_EQ(writesBefore + 1, card.Eeprom().WriteCount());   // the byte read back, unchanged

    // A failing first read: nothing is written at all.
    card.VendorSet().SetEepromFormIgnoresIndex(false);
    // Fails just the probe's first request. Without the original byte there would be nothing to
    // restore, so the probe stops there; Attach still answers S_OK and the flag stays 0.
    card.Filter()->FailProperty(KSPROPSETID_UsbVendorRequest, 0, E_FAIL, 1);
    writesBefore = card.Eeprom().WriteCount();
    CUsbVendorBusC failing;
    EXPECT_EQ(S_OK, failing.Attach(card.Unknown(), NULL));
    EXPECT_EQ(0, failing.EepromFormFlag());
    EXPECT_EQ(writesBefore, card.Eeprom().WriteCount());
    EXPECT_EQ(before, card.Eeprom().Bytes());

    // A refused mark write does not end the probe: sub-address 1 is read
    // (no mark there) and the byte read first is written back.
    Take();
    card.Filter()->FailProperty(KSPROPSETID_UsbVendorRequest, 0, E_FAIL, 1, 4);
    CUsbVendorBusC unmarked;
    EXPECT_EQ(S_OK, unmarked.Attach(card.Unknown(), NULL));
    EXPECT_EQ(0, unmarked.EepromFormFlag());
    auto got = Take();
    // A refused request is not recorded, so the mark write is missing from these four.
    ASSERT_EQ(4u, got.size());
    Expect(got[0], {0xC0, 0x0E, 0x00A0, 0, 1, {}}, "sub-address 0 read");
    Expect(got[2], {0xC0, 0x0E, 0x00A0, 1, 1, {}}, "sub-address 1 read");
    Expect(got[3], {0x40, 0x0E, 0x00A0, 0, 1, {before[0]}}, "first byte written back");
    EXPECT_EQ(before, card.Eeprom().Bytes());

    // A card without an EEPROM.
    card.Bus().DetachDevice(0xA0);
    // A probe without any answer does not fail the attach either; the flag is simply 0.
    CUsbVendorBusC none;
    EXPECT_EQ(S_OK, none.Attach(card.Unknown(), NULL));
    EXPECT_EQ(0, none.EepromFormFlag());
}

TEST_F(UsbVendorBusTest, BusCPicksTheRequestByFlagAndAddress) {
    CUsbVendorBusC c;
    ASSERT_EQ(S_OK, c.Attach(card.Unknown(), NULL));
    ASSERT_EQ(0, c.EepromFormFlag());
    // Attaching has sent the probe's requests, which must not count below.
    Take();
    BYTE value = 0;
    EXPECT_EQ(S_OK, c.ReadByte(0xC0, 0, &value));
    auto got = Take();
    ASSERT_EQ(1u, got.size());
    Expect(got[0], {0xC0, 0x0E, 0x00C0, 0, 1, {}}, "flag 0");
    EXPECT_EQ(0x5E, value);
    CSimRegisterDevice demod("demod");
    card.Bus().AttachDevice(0x42, &demod);
    // 0xC0 has bit 7 set and went out as request 0x0E above. 0x42 has just bits 6 and 1 set, so it
    // takes request 0x10 although the flag is 0.
    EXPECT_EQ(S_OK, c.WriteByte(0x42, 3, 1));
    EXPECT_EQ(1, demod.Register(3));   // neither bit 7 nor bit 5: plain I2C
    got = Take();
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(0x10, got[0].request);
    BYTE buf[4] = {0xC1};
    pll.SetRegister(1, 0x6F);   // the register after the one just read
    // The raw read sends no sub-address, so the chip answers from its own pointer, which moved
    // from 0 to 1 after the ReadByte above.
    EXPECT_EQ(S_OK, c.ReadBytes(buf, 1));
    EXPECT_EQ(0x6F, buf[0]);
    got = Take();
    ASSERT_EQ(1u, got.size());
    // The address goes out with bit 0 kept, 0x00C1, where bus A sends 0x00C0 for the same byte.
    Expect(got[0], {0xC0, 0x09, 0x00C1, 0, 1, {}}, "tuner byte read");
    // The tuner's byte read takes no count: one byte whatever it says.
    pll.SetRegister(2, 0x70);
    buf[0] = 0xC0;
    EXPECT_EQ(S_OK, c.ReadBytes(buf, 0));
    EXPECT_EQ(0x70, buf[0]);
    ASSERT_EQ(1u, Take().size());

    card.VendorSet().SetEepromFormIgnoresIndex(true);
    // A second bus is needed, since the first one settled its flag when it was attached.
    CUsbVendorBusC latched;
    ASSERT_EQ(S_OK, latched.Attach(card.Unknown(), NULL));
    Take();
    EXPECT_EQ(S_OK, latched.ReadByte(0xC0, 0, &value));
    got = Take();
    ASSERT_EQ(1u, got.size());
    // The same read of 0xC0 now uses request 0x10 instead of 0x0E.
    Expect(got[0], {0xC0, 0x10, 0x00C0, 0, 1, {}}, "flag 1");
}

TEST_F(UsbVendorBusTest, BusCGpioReadAssemblesPinsSevenToOne) {
    CUsbVendorBusC c;
    ASSERT_EQ(S_OK, c.Attach(card.Unknown(), NULL));
    // pin 2 = port 1 bit 3; pin 6 = port 3 bit 4; pin 7 = port 3 bit 5.
    card.VendorSet().SetPort(1, 0x08);
    card.VendorSet().SetPort(3, 0x30);
    Take();
    // Starts with all bits set to show that the whole value is replaced: the result is 0xC4, with
    // bit 0 and the upper 24 bits clear.
    DWORD value = 0xFFFFFFFF;
    EXPECT_EQ(S_OK, c.GpioRead(&value));
    EXPECT_EQ((1u << 2) | (1u << 6) | (1u << 7), value);
    auto got = Take();
    // One request for each of pins 7 to 1. Pin 0 is not asked for and reads as 0.
    ASSERT_EQ(7u, got.size());
    EXPECT_EQ(0x0300, got[0].value);   // pin 7 first, port 3
    EXPECT_EQ(0x0100, got[6].value);   // pin 1 last, port 1
    // One refused pin: the value is not stored.
    card.Filter()->FailProperty(KSPROPSETID_UsbVendorRequest, 0, E_ACCESSDENIED, 1);
    value = 0x1234;
    EXPECT_EQ(E_ACCESSDENIED, c.GpioRead(&value));
    EXPECT_EQ(0x1234u, value);
    EXPECT_EQ(S_OK, c.SetResetLine(TRUE));
    // TRUE leaves port 1 bit 2 high. The mask keeps the other bits out of the comparison, such as
    // 0x08 set earlier.
    EXPECT_EQ(0x04, card.VendorSet().Port(1) & 0x04);
}

}  // namespace
