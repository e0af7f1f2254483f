// The simulated tuner-side devices: what each one decodes from the bytes it
// is sent, and what it answers from the carriers of the band.
#include <gtest/gtest.h>

#include "SimDirectBus.h"
#include "tuners/SimTuners.h"

using namespace simhw;

TEST(SimDirectBus, RawBufferConventions) {
    CSimI2cBus i2c;
    CSimDirectBus bus(&i2c);
    CSimRecorder device;
    i2c.AttachDevice(0xC0, &device);
    BYTE write[4] = {0xC1, 0x11, 0x22, 0x33};  // bit 0 of the address is ignored
    EXPECT_EQ(S_OK, bus.WriteBytes(write, 4));
    ASSERT_EQ(1u, device.m_writes.size());
    EXPECT_EQ((std::vector<BYTE>{0x11, 0x22, 0x33}), device.m_writes[0]);
    // On a read the first byte carries the address in and is then overwritten with data, so all
    // three bytes come back as 0.
    BYTE read[3] = {0xC0, 0xAA, 0xAA};
    EXPECT_EQ(S_OK, bus.ReadBytes(read, 3));
    EXPECT_EQ((std::vector<BYTE>{0, 0, 0}), std::vector<BYTE>(read, read + 3));
    BYTE value = 0;
    EXPECT_EQ(S_OK, bus.WriteByte(0xC0, 5, 0x77));
    // WriteByte puts the register number in front of the value, so the device sees two bytes.
    EXPECT_EQ((std::vector<BYTE>{0x05, 0x77}), device.m_writes.back());
    EXPECT_EQ(S_OK, bus.ReadByte(0xC0, 5, &value));

    // No device is attached at 0xA0, so both directions must fail.
    BYTE nobody[2] = {0xA0, 1};
    EXPECT_EQ(E_FAIL, bus.WriteBytes(nobody, 2));
    EXPECT_EQ(E_FAIL, bus.ReadBytes(nobody, 1));
    EXPECT_EQ(E_POINTER, bus.ReadBytes(nullptr, 1));
    EXPECT_EQ(E_POINTER, bus.ReadByte(0xC0, 0, nullptr));
    EXPECT_EQ(E_INVALIDARG, bus.ReadByte(0xC0, -1, &value));
    EXPECT_EQ(E_INVALIDARG, bus.WriteByte(0xC0, -1, 0));
    EXPECT_EQ(E_INVALIDARG, bus.WriteBytes(write, 0));
    // The buffer has only four bytes, so a length of 257 must be turned down before anything is
    // read from it.
    EXPECT_EQ(E_INVALIDARG, bus.WriteBytes(write, 257));
    // A bridge register can't be read while no status callback is set on the bus.
    EXPECT_EQ(E_FAIL, bus.ReadBridgeRegister(0x3A, &value));
    EXPECT_EQ(S_OK, bus.GpioWriteDelayed(0x5, 0xF, 100));
    DWORD gpio = 0;
    EXPECT_EQ(S_OK, bus.GpioRead(&gpio));
    EXPECT_EQ(0x5u, gpio);

    bus.m_fixedAddress = 0xC0;  // whole buffer to the fixed address
    // The leading 0x00 is now data and no longer an address, so the device receives both bytes.
    BYTE plain[2] = {0x00, 0x02};
    EXPECT_EQ(S_OK, bus.WriteBytes(plain, 2));
    EXPECT_EQ((std::vector<BYTE>{0x00, 0x02}), device.m_writes.back());
}

TEST(SimPllTuner, DecodesEveryWriteForm) {
    CSimBand band;
    CSimPllTuner pll(&band, 38900);
    struct Case {
        std::vector<BYTE> data;
        unsigned divider;
        BYTE control, band;
        bool aux;
    } cases[] = {
        {{0x1F, 0xE2, 0xCE, 0x08}, 0x1FE2, 0xCE, 0x08, false},        // divider, control, band
        {{0x1F, 0xE2, 0x8E, 0x04, 0xA0}, 0x1FE2, 0x8E, 0x04, true},   // with the auxiliary byte
        {{0x1F, 0x00}, 0x1F00, 0x8E, 0x04, false},                     // divider only
        {{0xCE, 0x02}, 0x1F00, 0xCE, 0x02, false},                     // control and band only
        {{0xC8, 0x01, 0x0B, 0x36}, 0x0B36, 0xC8, 0x01, false},        // control first, then divider
        {{0x08, 0xAE, 0x8E}, 0x08AE, 0x8E, 0x01, false},              // divider and control
    };
    // The cases run in order on one tuner, and a short write keeps what it does not carry: the
    // third takes control 0x8E and band 0x04 from the second, the fourth keeps divider 0x1F00.
    // Moving a row changes what the later ones must expect.
    for (const Case& c : cases) {
        ASSERT_TRUE(pll.Write(c.data.data(), (int)c.data.size()));
        EXPECT_EQ(c.divider, pll.m_divider);
        EXPECT_EQ(c.control, pll.m_control);
        EXPECT_EQ(c.band, pll.m_band);
        EXPECT_EQ(c.aux, pll.m_hasAux);
        // The divider counts steps of 62.5 kHz and includes the 38.9 MHz intermediate frequency:
        // 0x1FE2 = 8162 gives 510.125 - 38.9 = 471.225 MHz.
        EXPECT_EQ(c.divider * 62500u - 38900000u, band.TunedFrequency());
    }
    // FM: the FM control and band bytes switch to the FM step and IF.
    pll.m_hasFm = true;
    pll.m_fmControl = 0x8A;
    pll.m_fmBand = 0xA5;
    const BYTE fm[4] = {0x0D, 0x96, 0x8A, 0xA5};  // 3478 x 31.25 kHz - 10.7 MHz
    ASSERT_TRUE(pll.Write(fm, 4));
    EXPECT_TRUE(pll.m_fm);
    EXPECT_EQ(3478u * 31250u - 10700000u, band.TunedFrequency());
}

TEST(SimPllTuner, StatusFollowsTheTunedFrequency) {
    CSimBand band;
    // The weak carrier at 479.25 MHz is exactly 8 MHz above the first one, so the last offset in
    // the table lands on it and must still read as out of tune.
    band.SetCarriers({{471250000, 3}, {479250000, 0}});  // level 0: not receivable
    CSimPllTuner pll(&band, 0);  // IF 0: the divider gives the frequency directly
    BYTE status = 0xFF;
    pll.Read(&status, 1);
    EXPECT_EQ(0x00, status);  // never programmed: no lock
    struct Case {
        long offsetHz;
        BYTE status;
    } cases[] = {
        {0, 0x42}, {-62500, 0x43}, {-125000, 0x44}, {62500, 0x41}, {125000, 0x40}, {1562500, 0x44}, {8000000, 0x44},
    };
    // The low bits fall as the tuning rises: 4 and 3 below the carrier, 2 on it, 1 and 0 above.
    // Far away the reading is 4 again, as at +1562500 Hz.
    for (const Case& c : cases) {
        // The offsets are multiples of 62500 Hz, so the division is exact; offset 0 gives 7540 =
        // 0x1D74.
        unsigned n = (unsigned)((471250000 + c.offsetHz) / 62500);
        BYTE w[2] = {BYTE(n >> 8), BYTE(n)};
        pll.Write(w, 2);
        pll.Read(&status, 1);
        EXPECT_EQ(c.status, status) << c.offsetHz;
    }
    // Swaps two of the levels, so the same exact tuning that read 0x42 before must now read 0x43.
    pll.m_levels.inTune = 3;  // a model with its own level order
    pll.m_levels.upSmall = 2;
    unsigned n = 471250000 / 62500;
    BYTE w[2] = {BYTE(n >> 8), BYTE(n)};
    pll.Write(w, 2);
    pll.Read(&status, 1);
    EXPECT_EQ(0x43, status);
}

TEST(SimIfDemod, AfcValueAndFlags) {
    CSimBand band;
    band.SetCarriers({{471250000, 3}, {98000000, 3}});
    CSimPllTuner pll(&band, 0);
    CSimIfDemod demod(&band, &pll);
    struct Case {
        DWORD tunedHz;
        int a;
        BYTE flags;
    } cases[] = {
        {471250000, 0, 0xC0}, {471250000 - 62500, 2, 0xC0}, {471250000 + 62500, 14, 0xC0},
        {471250000 - 500000, 7, 0xC0}, {471250000 + 500000, 8, 0xC0}, {400000000, 7, 0x00},
    };
    for (const Case& c : cases) {
        band.SetTunedFrequency(c.tunedHz);
        BYTE status = 0;
        demod.Read(&status, 1);
        // Bits 1 to 4 hold the deviation as a signed four-bit number: 62.5 kHz too low reads 2,
        // the same too high 14, which is -2. At 500 kHz it stops at the limits 7 and 8, the latter
        // being -8.
        EXPECT_EQ(c.a, (status >> 1) & 0x0F) << c.tunedHz;
        // The upper three bits tell whether a carrier is near. At 400 MHz they are 0, which sets
        // that reading of 7 apart from the one at -500 kHz.
        EXPECT_EQ(c.flags, status & 0xE0) << c.tunedHz;
    }
    // The first byte selects the register and the following bytes go to consecutive registers.
    const BYTE block[4] = {0x00, 0x16, 0x70, 0x49};  // register 0 and the two after it
    demod.Write(block, 4);
    EXPECT_EQ(0x16, demod.m_regs[0]);
    EXPECT_EQ(0x70, demod.m_regs[1]);
    EXPECT_EQ(0x49, demod.m_regs[2]);
    const BYTE one[2] = {0x02, 0x4B};
    demod.Write(one, 2);
    EXPECT_EQ(0x4B, demod.m_regs[2]);
    // FM: FM carrier and AFC window bits near a station.
    pll.m_hasFm = true;
    pll.m_fmControl = 0x8A;
    pll.m_fmBand = 0x11;
    // An intermediate frequency of 0 makes the tuned frequency equal to the divider times 31.25
    // kHz.
    pll.m_fmIfKHz = 0;
    const BYTE fm[4] = {0x0C, 0x40, 0x8A, 0x11};  // 3136 x 31.25 kHz = 98 MHz
    // The write goes to the PLL only; the demodulator sees FM mode through the PLL it was given.
    pll.Write(fm, 4);
    BYTE status = 0;
    demod.Read(&status, 1);
    // FM reports 0xA0 where the TV carriers above gave 0xC0.
    EXPECT_EQ(0xA0, status & 0xE0);
    EXPECT_EQ(0, (status >> 1) & 0x0F);
}

TEST(SimDemodLock, Register1F) {
    CSimBand band;
    band.SetCarriers({{471250000, 3}});
    CSimDemodLock lock(&band);
    CSimI2cBus i2c;
    i2c.AttachDevice(0x42, &lock);
    BYTE reg = 0x1F, value = 0;
    band.SetTunedFrequency(471250000);
    ASSERT_TRUE(i2c.WriteRead(0x42, &reg, 1, &value, 1));
    // Bit 0x40 is set when there is no lock: it is clear on the carrier and appears 150 kHz above
    // it.
    EXPECT_EQ(0x00, value);
    band.SetTunedFrequency(471400000);
    ASSERT_TRUE(i2c.WriteRead(0x42, &reg, 1, &value, 1));
    EXPECT_EQ(0x40, value);
}

TEST(SimTda8290, GateAndTuning) {
    CSimBand band;
    CSimTda8290 demod;
    CSimTda8275 chip(&band, &demod);
    CSimI2cBus i2c;
    i2c.AttachDevice(0x96, &demod);
    i2c.AttachDevice(0xC2, &chip);
    const BYTE r0[2] = {0x00, 0x1D};
    // With the gate closed the write fails on the bus and is counted as rejected; the chip can be
    // reached only after 0xC0 goes to register 0x21 of the demodulator.
    EXPECT_FALSE(i2c.Write(0xC2, r0, 2));  // gate closed
    EXPECT_EQ(1, chip.m_rejected);
    const BYTE open[2] = {0x21, 0xC0}, std[2] = {0x01, 0x82};
    i2c.Write(0x96, open, 2);
    i2c.Write(0x96, std, 2);
    // The demodulator's standard register sets the intermediate frequency, which the tuner chip
    // needs to work out the received frequency.
    EXPECT_EQ(6750000u, demod.IfHz());
    const BYTE r1[2] = {0x10, 0xE0}, r4[2] = {0x40, 0x00}, r8[2] = {0x80, 0x08};
    EXPECT_TRUE(i2c.Write(0xC2, r0, 2));
    EXPECT_TRUE(i2c.Write(0xC2, r1, 2));
    EXPECT_TRUE(i2c.Write(0xC2, r4, 2));
    EXPECT_EQ(0u, band.TunedFrequency());  // nothing tuned before the final write
    // Writing register 8 makes the tuning take effect: 0x1DE0 x 62.5 kHz = 478 MHz, less 6.75 MHz
    // gives 471.25 MHz.
    EXPECT_TRUE(i2c.Write(0xC2, r8, 2));
    EXPECT_EQ(478000000u, chip.m_loHz);
    EXPECT_EQ(471250000u, band.TunedFrequency());
    // A sub-address between the registers' (0x07) is taken and stores nothing.
    const BYTE between[2] = {0x07, 0x26};
    EXPECT_TRUE(i2c.Write(0xC2, between, 2));
    EXPECT_EQ(0x1D, chip.m_regs[0]);
    // Sub-address 0x07 is not register 7, which is reached through 0x70, so the 0x26 must not turn
    // up here.
    EXPECT_EQ(0x00, chip.m_regs[7]);
    EXPECT_EQ(471250000u, band.TunedFrequency());
    BYTE reg = 0x1B, value = 0;
    ASSERT_TRUE(i2c.WriteRead(0x96, &reg, 1, &value, 1));
    EXPECT_EQ(0x80, value);
    demod.m_failReads = true;
    EXPECT_FALSE(i2c.WriteRead(0x96, &reg, 1, &value, 1));
}

TEST(SimXceive, FirmwareWordAndLock) {
    CSimBand band;
    band.SetCarriers({{471250000, 3}});
    CSimXceive chip(&band);
    const BYTE word[4] = {0x00, 0x00, 0x75, 0xD0};
    // Four bytes starting with 0x00 are taken as the frequency word: 0x75D0 = 30160 steps of
    // 15.625 kHz are 471.25 MHz. The band is tuned even though no firmware is loaded.
    chip.Write(word, 4);
    EXPECT_EQ(471250000u, band.TunedFrequency());
    BYTE status[2] = {9, 9};
    chip.Read(status, 2);
    EXPECT_EQ(0, status[1]);  // no firmware yet
    // A write for another register counts as a firmware chunk, and one chunk is enough for the
    // chip to report lock on the carrier.
    const BYTE chunk[3] = {0x2A, 1, 2};
    chip.Write(chunk, 3);
    EXPECT_EQ(1, chip.m_chunks);
    chip.Read(status, 2);
    EXPECT_EQ(0, status[0]);
    EXPECT_EQ(1, status[1]);
    chip.Reset();
    chip.Read(status, 2);
    // The reset throws the firmware away, so the lock is gone although the carrier is still there.
    EXPECT_EQ(0, status[1]);
    EXPECT_EQ(1, chip.m_resets);
}
