// The remote-control I/O board answering the strobe protocol through the
// property-set bus, as the IO-board card wrappers speak it.
#include <gtest/gtest.h>

#include "KsPropertyBus.h"
#include "SimCard.h"

using namespace simhw;

namespace {

// Both masks cover the idle bits 0x8600. Above those lie eight data bits, 0xEF80000 for variant A
// and 0xFF0000 for variant B. Bit 0x8000 is the strobe, high when idle.
const DWORD kIdle = 0x8600, kCommandMaskA = 0xEF88600, kCommandMaskB = 0xFF8600;

class IoBoardTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(S_OK, bus.Attach(card.Unknown(), NULL)); }

    // Idle, the command with the strobe low, idle again.
    void Strobe(DWORD value, DWORD mask = kCommandMaskA) {
        ASSERT_EQ(S_OK, bus.GpioWrite(kIdle, kIdle));
        // The values passed in leave 0x8000 clear while the mask covers it, so this write takes
        // the strobe low.
        ASSERT_EQ(S_OK, bus.GpioWriteDelayed(value, mask, 10));
        ASSERT_EQ(S_OK, bus.GpioWrite(kIdle, kIdle));
    }
    // Reads until the acknowledge goes high; the value read while it was low.
    DWORD WaitAck() {
        DWORD kept = 0, value = 0;
        bool sawLow = false;
        // A high acknowledge seen before any low one is skipped, so the wait cannot end before the
        // reply has begun. After 50 reads the test fails and 0 comes back instead of hanging.
        for (int i = 0; i < 50; ++i) {
            EXPECT_EQ(S_OK, bus.GpioRead(&value));
            if (!(value & 0x800)) {
                kept = value;
                sawLow = true;
            } else if (sawLow) {
                return kept;
            }
        }
        ADD_FAILURE() << "no acknowledge";
        return 0;
    }
    CSimCard card;
    CKsPropertyBusA bus;
};

TEST_F(IoBoardTest, ProbeAndWordReadVariantA) {
    CSimGpioIoBoard& board = card.AttachIoBoard(CSimGpioIoBoard::kVariantA);
    board.SetWord(0xBEEF);
    Strobe(board.Encode(0x11) | 0x600);
    EXPECT_EQ(0xBA, board.Decode(WaitAck() & 0xEF80600));
    Strobe(board.Encode(0x01) | 0x600);
    DWORD reply = WaitAck();
    // Bit 0x800 is the acknowledge, low in the kept value. Status 0x400 marks the high byte of the
    // word, 0x200 the low byte: 0xBEEF arrives as 0xBE, then 0xEF.
    EXPECT_EQ(0x400u, reply & 0xE00);
    EXPECT_EQ(0xBE, board.Decode(reply));
    Strobe(board.Encode(0x10) | 0x600);
    reply = WaitAck();
    EXPECT_EQ(0x200u, reply & 0xE00);
    EXPECT_EQ(0xEF, board.Decode(reply));
    EXPECT_EQ((std::vector<BYTE>{0x11, 0x01, 0x10}), board.Commands());
}

TEST_F(IoBoardTest, WordWriteVariantB) {
    CSimGpioIoBoard& board = card.AttachIoBoard(CSimGpioIoBoard::kVariantB);
    EXPECT_EQ(0x110000u, board.Encode(0x11));
    // The same status bits choose the half on a write: 0x12 with 0x400 and 0x34 with 0x200 make
    // 0x1234.
    Strobe(board.Encode(0x12) | 0x400, kCommandMaskB);
    Strobe(board.Encode(0x34) | 0x200, kCommandMaskB);
    EXPECT_EQ(0x1234, board.Word());
    Strobe(board.Encode(0x33) | 0x600, kCommandMaskB);
    EXPECT_EQ(0xCA, board.Decode(WaitAck() & 0xFF0C00));
}

TEST_F(IoBoardTest, KeyShowsAsStatus0x600WithTheInvertedCode) {
    CSimGpioIoBoard& board = card.AttachIoBoard(CSimGpioIoBoard::kVariantA);
    DWORD value = 0;
    EXPECT_EQ(S_OK, bus.GpioRead(&value));
    EXPECT_NE(0x600u, value & 0xE00);
    card.InjectRemoteKey(0x2A);
    EXPECT_EQ(S_OK, bus.GpioRead(&value));
    EXPECT_EQ(0x600u, value & 0xE00);
    // The board shows 0x2A as 0xD5. The cast is needed because ~ works on an int and would leave
    // the upper bits set.
    EXPECT_EQ(0x2A, BYTE(~board.Decode(value)));
    // The key is let go after a few reads.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(S_OK, bus.GpioRead(&value));
    EXPECT_NE(0x600u, value & 0xE00);
}

}  // namespace
