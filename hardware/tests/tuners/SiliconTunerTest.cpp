// The TDA8275A/TDA8290 pair and the Xceive tuners against their simulated chips.
#include <gtest/gtest.h>

#include <memory>

#include "TunerFactory.h"
#include "TunerTda8275.h"
#include "TunerXceive.h"
#include "SimDirectBus.h"
#include "tuners/SimTuners.h"
#include "TestSupport.h"

using namespace simhw;

namespace {

class COwner : public CTunerOwner {
public:
    HRESULT IsSignalLocked(DWORD* p) override {
        *p = locked ? 1 : 0;
        return S_OK;
    }
    long GetHardwareType() override { return type; }
    CBusAccess* GetBus() override { return nullptr; }
    BOOL ProbeTuner(CTunerBase* t) override { return t != nullptr; }
    BOOL ProbeTunerAddress(CTunerBase*) override { return FALSE; }
    bool locked = false;
    long type = 0;
};

// The order of the members matters: the bus and both chips take addresses of members declared
// before them, and the tuner comes last so that it is destroyed while its bus still exists.
struct TdaRig {
    CSimI2cBus i2c;
    CSimBand band;
    CSimDirectBus bus{&i2c};
    CSimTda8290 demod;
    CSimTda8275 chip{&band, &demod};
    COwner owner;
    std::unique_ptr<CPHILIPSTDA8275A> tuner;
    TdaRig() {
        // Both chips have to be on the bus before the tuner is created, because its construction
        // already writes their start values.
        i2c.AttachDevice(0x96, &demod);
        i2c.AttachDevice(0xC2, &chip);
        // The cast is unchecked and relies on model 95 creating exactly this class.
        tuner.reset(static_cast<CPHILIPSTDA8275A*>(FindTunerCreator(95)(&bus)));
        tuner->m_pOwner = &owner;
    }
};

}  // namespace

// A row's upper limit belongs to the row: 48750000 Hz is still row 0 and one hertz more is row 1.
// Frequencies beyond the table stay in the last row, as 950 MHz does in row 25.
TEST(Tda8275, BandTableRows) {
    EXPECT_EQ(0, CTda8275::BandRow(1));
    EXPECT_EQ(0, CTda8275::BandRow(48750000));
    EXPECT_EQ(1, CTda8275::BandRow(48750001));
    EXPECT_EQ(16, CTda8275::BandRow(478000000));
    EXPECT_EQ(24, CTda8275::BandRow(870000000));
    EXPECT_EQ(25, CTda8275::BandRow(911000000));
    EXPECT_EQ(25, CTda8275::BandRow(950000000));
}

TEST(Tda8275, ConstructionInitialisesBothChipsBehindTheGate) {
    TdaRig rig;
    EXPECT_EQ(0x01, rig.demod.m_regs[0x00]);
    EXPECT_EQ(0x2F, rig.demod.m_regs[0x30]);
    EXPECT_EQ(0x0B, rig.demod.m_regs[0x20]);
    const BYTE init[13] = {0x00, 0x00, 0x00, 0x1C, 0x04, 0xAB, 0x38, 0x0A, 0x28, 0xFF, 0x40, 0x00, 0x39};
    for (int i = 0; i < 13; ++i) EXPECT_EQ(init[i], rig.chip.m_regs[i]) << i;
    EXPECT_EQ(0x80, rig.demod.m_regs[0x21]);  // gate closed again
    // The simulated tuner counts writes that reach it through a closed gate, so 0 means that the
    // gate was open before the first one.
    EXPECT_EQ(0, rig.chip.m_rejected);
}

TEST(Tda8275, TunesPalBAndAppliesTheStandard) {
    TdaRig rig;
    rig.band.SetCarriers({{471250000, 3}});
    ASSERT_TRUE(rig.tuner->SetVideoStandard(kStdPAL_B));
    // The oscillator runs above the picture carrier by the intermediate frequency: 471.25 + 6.75 =
    // 478 MHz. In units of 62.5 kHz that is 7648, or 0x1DE0, which registers 0 and 1 hold as 0x1D
    // and 0xE0.
    ASSERT_TRUE(rig.tuner->SetTvFrequency(471250.0f));
    EXPECT_EQ(0x1D, rig.tuner->m_tda8275.Registers()[0]);
    EXPECT_EQ(0xE0, rig.tuner->m_tda8275.Registers()[1]);
    // The same two bytes are checked in the driver's own copy and in the chip, so a copy that was
    // changed but not sent would be noticed.
    EXPECT_EQ(0x1D, rig.chip.m_regs[0]);
    EXPECT_EQ(0xE0, rig.chip.m_regs[1]);
    EXPECT_EQ(478000000u, rig.chip.m_loHz);
    EXPECT_EQ(471250000u, rig.band.TunedFrequency());
    EXPECT_EQ(0x80, rig.demod.m_regs[0x21]);
    EXPECT_EQ(0, rig.chip.m_rejected);
    // B group of the standard table, then 0x28 and the final 0x0F.
    const BYTE regs[13] = {0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x13, 0x15, 0x16};
    // Entry i belongs to the register in regs[i]. The register numbers have gaps, so the two
    // arrays must be edited together.
    const BYTE groupB[13] = {0x22, 0x02, 0x01, 0x02, 0x00, 0x00, 0x80, 0xDA, 0x4B, 0x68, 0x22, 0x04, 0x88};
    for (int i = 0; i < 13; ++i) EXPECT_EQ(groupB[i], rig.demod.m_regs[regs[i]]) << std::hex << int(regs[i]);
    EXPECT_EQ(0x54, rig.demod.m_regs[0x28]);
    // Choosing PAL B alone leaves 0x02 in this register; the tuning adds the 0x80.
    EXPECT_EQ(0x82, rig.demod.m_regs[0x01]);
    EXPECT_EQ(0x82, rig.demod.m_regs[0x0F]);
}

// Each pass of the PLL set-up first writes R7 (0x22, or 0x26 above 471.25
// MHz) to sub-address 0x07, then the whole block, R7 again at 0x70.
TEST(Tda8275, PllSetupWritesR7ToSubAddress07First) {
    const struct {
        float kHz;
        BYTE r7;
    } cases[] = {{471250.0f, 0x22}, {471251.0f, 0x26}, {200000.0f, 0x22}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kHz);
        TdaRig rig;
        // Drops the writes made during construction, which would otherwise be searched together
        // with those of the tuning.
        rig.i2c.ClearLog();
        ASSERT_TRUE(rig.tuner->SetTvFrequency(c.kHz));
        std::vector<std::vector<BYTE>> writes;
        for (const I2cTransaction& t : rig.i2c.Log())
            if (t.address == 0xC2 && !t.read) writes.push_back(t.data);
        int passes = 0;
        for (size_t i = 0; i < writes.size(); ++i) {
            // The two-byte write to 0x07 marks the start of a pass. It can't be mistaken for R7
            // inside the block, which goes to sub-address 0x70.
            if (writes[i] != std::vector<BYTE>{0x07, c.r7}) continue;
            ++passes;
            // The thirteen writes after the marker are indexed below, so the log must reach at
            // least to i + 13.
            ASSERT_LT(i + 13, writes.size());
            // Register r is addressed as r shifted left by four, so the block runs from 0x00
            // through 0x10 to 0xC0.
            for (int r = 0; r < 13; ++r) EXPECT_EQ(BYTE(r << 4), writes[i + 1 + r][0]) << r;
            // Register 0 is at i + 1, so R7 is at i + 8; it must repeat the value written ahead of
            // the block.
            EXPECT_EQ(c.r7, writes[i + 8][1]);
        }
        EXPECT_EQ(2, passes);
        EXPECT_EQ(c.r7, rig.chip.m_regs[7]);
    }
}

TEST(Tda8275, StandardsOutsideTheTableBecomePalB) {
    TdaRig rig;
    // SECAM L1 keeps an intermediate frequency of its own, 1.75 MHz. The fallback to PAL B is
    // shown by PAL 60 below.
    ASSERT_TRUE(rig.tuner->SetVideoStandard(kStdSECAM_L1));
    EXPECT_EQ(1750000, rig.tuner->m_tda8275.Demod().GetIfHz());
    EXPECT_EQ(0x40, rig.demod.m_regs[0x01]);
    ASSERT_TRUE(rig.tuner->SetVideoStandard(kStdPAL_60));
    EXPECT_EQ(kStdPAL_B, rig.tuner->m_tda8275.Demod().GetStandard());
    EXPECT_EQ(0x02, rig.demod.m_regs[0x01]);
    ASSERT_TRUE(rig.tuner->SetVideoStandard(kStdNTSC_M));
    EXPECT_EQ(1, rig.tuner->m_tda8275.Demod().GetNtscFlag());
    // SECAM L tuning leaves the L group in the demodulator.
    ASSERT_TRUE(rig.tuner->SetVideoStandard(kStdSECAM_L));
    ASSERT_TRUE(rig.tuner->SetTvFrequency(543250.0f));
    // PAL B puts 0x02 in register 0x06 and 0x88 in 0x16, so these two values tell the L group from
    // the fallback.
    EXPECT_EQ(0x08, rig.demod.m_regs[0x06]);
    EXPECT_EQ(0x7F, rig.demod.m_regs[0x16]);
    EXPECT_EQ(543250000u, rig.band.TunedFrequency());
}

// The demodulator's PLL bit stays set after the first pass: the tuning reads
// register 0x1B before its first wait and after each of its ten waits, then
// once more for the status check (no correction and no D/K finish for PAL B).
TEST(Tda8275, PllBitPollReadsAfterEachOfItsTenWaits) {
    TdaRig rig;
    ASSERT_TRUE(rig.tuner->SetVideoStandard(kStdPAL_B));
    // Cleared after the standard is set, so that only reads made by the tuning are counted.
    rig.i2c.ClearLog();
    ASSERT_TRUE(rig.tuner->SetTvFrequency(471250.0f));
    int reads = 0;
    // A register read shows up in the log as a one-byte write of the register number, followed by
    // the read itself. Counting those writes counts the reads of 0x1B: 1 + 10 + 1 = 12.
    for (const I2cTransaction& t : rig.i2c.Log())
        if (t.address == 0x96 && !t.read && t.data == std::vector<BYTE>{0x1B}) ++reads;
    EXPECT_EQ(12, reads);
}

// A failing ADC check alone does not start the corrections. The first tuning leaves register 0x0D
// at 0x47; only when the AGC value is lowered to 10 as well does the second one end with 0x27.
TEST(Tda8275, CorrectionsRunOnlyWithLowAgc) {
    TdaRig rig;
    rig.demod.m_adc = 200;  // the ADC check keeps failing
    ASSERT_TRUE(rig.tuner->SetTvFrequency(200000.0f));
    EXPECT_EQ(0x47, rig.demod.m_regs[0x0D]);  // AGC fine: no correction
    rig.demod.m_agc = 10;
    ASSERT_TRUE(rig.tuner->SetTvFrequency(200000.0f));
    EXPECT_EQ(0x27, rig.demod.m_regs[0x0D]);  // third correction ran
}

TEST(Tda8275, ADemodulatorThatNeverAnswersFailsTheTuning) {
    TdaRig rig;
    rig.demod.m_failReads = true;
    EXPECT_FALSE(rig.tuner->SetTvFrequency(471250.0f));  // returns instead of retrying for ever
    rig.demod.m_failReads = false;
    // The same tuner object is used again, so the failed tuning must not leave a state behind that
    // blocks the next one.
    EXPECT_TRUE(rig.tuner->SetTvFrequency(471250.0f));
}

// The level comes from the owner's lock report: 4 without lock, 2 with it. Both count as a
// successful read; only a missing owner makes the call fail.
TEST(Tda8275, StatusFollowsTheDecoderLock) {
    TdaRig rig;
    DWORD level = 0;
    EXPECT_TRUE(rig.tuner->ReadTvStatus(&level));
    EXPECT_EQ(4u, level);
    rig.owner.locked = true;
    EXPECT_TRUE(rig.tuner->ReadTvStatus(&level));
    EXPECT_EQ(2u, level);
    rig.tuner->m_pOwner = nullptr;
    EXPECT_FALSE(rig.tuner->ReadTvStatus(&level));
}

TEST(Tda8275, RegisterAdapterTriesThreeTimes) {
    CSimI2cBus i2c;
    CSimDirectBus bus(&i2c);
    CSimRecorder device;
    i2c.AttachDevice(0x96, &device);
    CTunerRegisterAccess access(&bus);
    // The bus refuses this many writes and then accepts again. Two refusals leave the third try to
    // succeed, while three use up the tries and the call fails.
    bus.m_nFailWrites = 2;
    EXPECT_TRUE(access.WriteRegister(0x96, 0x01, 0x02));
    bus.m_nFailWrites = 3;
    EXPECT_FALSE(access.WriteRegister(0x96, 0x01, 0x02));
    CTunerRegisterAccess none(nullptr);
    // Without a bus the adapter reports failure instead of using the null pointer.
    EXPECT_FALSE(none.WriteRegister(0x96, 0x01, 0x02));
    const BYTE block[3] = {1, 2, 3};
    EXPECT_TRUE(access.WriteBlock(0x96, block, 3));
    // WriteBlock adds no register byte of its own; the device receives the three bytes as they
    // stand.
    EXPECT_EQ((std::vector<BYTE>{1, 2, 3}), device.m_writes.back());
}

// ---- Xceive ------------------------------------------------------------------------

namespace {

// One entry of a firmware stream: w is its 16-bit header word and offset the position just after
// that word, where the payload of a data record begins.
struct Record {
    unsigned w;
    size_t offset;
};

// Splits a stream into records. Header 0 is a reset, 0xFFFF the end and another word with the top
// bit set a wait; none of these has a payload. Any other word is the payload length. For 00 03 10
// AA BB FF FF the result is {3, 2} and {0xFFFF, 7}. The stream must be complete, since lengths are
// not compared with the bytes left.
std::vector<Record> Records(const std::vector<BYTE>& s) {
    std::vector<Record> r;
    size_t pos = 0;
    while (pos + 2 <= s.size()) {
        unsigned w = (unsigned)s[pos] << 8 | s[pos + 1];
        r.push_back({w, pos + 2});
        pos += 2;
        // The end record is stored before the loop stops, so callers can find it as the last
        // entry.
        if (w == 0xFFFF) break;
        if (w != 0 && !(w & 0x8000)) pos += w;
    }
    return r;
}

// What a loader sends for a stream: register byte plus chunk, per chunk.
std::vector<std::vector<BYTE>> Chunks(const std::vector<BYTE>& s, size_t chunk) {
    std::vector<std::vector<BYTE>> out;
    for (const Record& r : Records(s)) {
        if (r.w == 0 || r.w == 0xFFFF || (r.w & 0x8000)) continue;
        // The payload's first byte is the register, so the data starts at index 1. With w = 10 and
        // chunks of 7, the nine data bytes split into 7 and 2; w = 1 gives no chunk. A chunk size
        // of 0 would never end the loop.
        for (size_t i = 1; i < r.w; i += chunk) {
            // Each chunk starts with the register byte again because it goes out as a write of its
            // own.
            std::vector<BYTE> c{s[r.offset]};
            for (size_t k = i; k < r.w && k < i + chunk; ++k) c.push_back(s[r.offset + k]);
            out.push_back(c);
        }
    }
    return out;
}

// Joins the chunks, register bytes included, which is the form in which the simulated chip keeps
// its firmware.
std::vector<BYTE> Flatten(const std::vector<std::vector<BYTE>>& chunks) {
    std::vector<BYTE> out;
    for (const auto& c : chunks) out.insert(out.end(), c.begin(), c.end());
    return out;
}

struct XcRig {
    CSimI2cBus i2c;
    CSimBand band;
    CSimDirectBus bus{&i2c};
    CSimXceive chip{&band};
    COwner owner;
    std::unique_ptr<CXCEIVE2028> tuner;
    explicit XcRig(long model, long type) {
        i2c.AttachDevice(0xC2, &chip);
        // The reset line works when low: only the falling level resets the chip, so a low-high
        // pulse counts once. The callback holds the rig's address, so a rig must stay where it was
        // built.
        bus.m_onReset = [this](BOOL level) {
            if (!level) chip.Reset();
        };
        owner.type = type;
        if (type == 0) bus.m_fixedAddress = 0xC2;  // the device-I/O card's tuner channel
        tuner.reset(static_cast<CXCEIVE2028*>(FindTunerCreator(model)(&bus)));
        // The hardware type is read through the owner, so the tuner can't know it until this
        // assignment.
        tuner->m_pOwner = &owner;
    }
};

}  // namespace

TEST(Xceive, FirmwareImagesHaveTheirSizesAndRecords) {
    struct Case {
        XcFirmwareId id;
        size_t size;
        int data, resets, waits;
    } cases[] = {
        {XcFirmwareBase, 6503, 22, 2, 1}, {XcFirmwareBaseM, 6483, 22, 2, 1}, {XcStdBG, 171, 23, 0, 0},
        {XcStdDK, 171, 23, 0, 0},         {XcStdI, 171, 23, 0, 0},           {XcStdL, 171, 23, 0, 0},
        {XcStdM, 171, 23, 0, 0},          {XcStdBG2, 163, 21, 0, 0},         {XcStdDK2, 163, 21, 0, 0},
        {XcStdL2, 163, 21, 0, 0},         {XcStdM2, 163, 21, 0, 0},
    };
    for (const Case& c : cases) {
        const std::vector<BYTE>& s = XcFirmware(c.id);
        EXPECT_EQ(c.size, s.size()) << c.id;
        int data = 0, resets = 0, waits = 0;
        std::vector<Record> records = Records(s);
        // The end record must be the last one and finish exactly at the image's size, which rules
        // out a wrong length in an earlier record and bytes left over behind the end.
        ASSERT_EQ(0xFFFFu, records.back().w) << c.id;
        EXPECT_EQ(s.size(), records.back().offset) << "end record closes the image";
        for (const Record& r : records) {
            // The end word 0xFFFF also has the top bit set, so it must be sorted out before the
            // test for waits.
            if (r.w == 0) ++resets;
            else if (r.w == 0xFFFF) continue;
            else if (r.w & 0x8000) {
                ++waits;
                // The lower bits are the time in milliseconds: 0x64 is 100 ms.
                EXPECT_EQ(0x8064u, r.w);
            } else ++data;
        }
        EXPECT_EQ(c.data, data) << c.id;
        EXPECT_EQ(c.resets, resets) << c.id;
        EXPECT_EQ(c.waits, waits) << c.id;
    }
    // The chunk counts depend on the loader's chunk size; the 934 is used again for the shortest
    // loading time of model 137.
    EXPECT_EQ(122u, Chunks(XcFirmware(XcFirmwareBase), 63).size());
    EXPECT_EQ(934u, Chunks(XcFirmware(XcFirmwareBase), 7).size());
}

TEST(Xceive, WriteFormsByHardwareType) {
    // The word counts steps of 15.625 kHz: 471250 / 15.625 = 30160 = 0x75D0, the last two bytes of
    // the second write in the forms below.
    EXPECT_EQ(30160, CXCEIVE2028::FrequencyWord(471250.0f));
    {
        XcRig rig(91, 5);  // prefixed form with the GPIO pulse
        ASSERT_TRUE(rig.tuner->SetTvFrequency(471250.0f));
        std::vector<I2cTransaction> log = rig.i2c.Log();
        ASSERT_EQ(2u, log.size());
        EXPECT_EQ(0xC2, log[0].address);
        // The log keeps the address apart from the data, so the prefixed form shows four bytes
        // here.
        EXPECT_EQ((std::vector<BYTE>{0x00, 0x02, 0x00, 0x00}), log[0].data);
        EXPECT_EQ((std::vector<BYTE>{0x00, 0x00, 0x75, 0xD0}), log[1].data);
        ASSERT_EQ(2u, rig.bus.m_gpioWrites.size());
        EXPECT_EQ(1u, rig.bus.m_gpioWrites[0].first);
        EXPECT_EQ(0u, rig.bus.m_gpioWrites[1].first);
        EXPECT_EQ(471250000u, rig.band.TunedFrequency());
    }
    {
        XcRig rig(90, 13);  // prefixed form, no pulse
        ASSERT_TRUE(rig.tuner->SetTvFrequency(471250.0f));
        EXPECT_TRUE(rig.bus.m_gpioWrites.empty());
    }
    {
        XcRig rig(91, 0);  // short form: no address byte, the transport supplies it
        ASSERT_TRUE(rig.tuner->SetTvFrequency(471250.0f));
        std::vector<I2cTransaction> log = rig.i2c.Log();
        ASSERT_EQ(2u, log.size());
        // The log must look the same as for the prefixed form, although the tuner's buffer holds
        // no address here.
        EXPECT_EQ(0xC2, log[0].address);
        EXPECT_EQ((std::vector<BYTE>{0x00, 0x02, 0x00, 0x00}), log[0].data);
        EXPECT_EQ((std::vector<BYTE>{0x00, 0x00, 0x75, 0xD0}), log[1].data);
        EXPECT_EQ(471250000u, rig.band.TunedFrequency());
    }
    {
        XcRig rig(137, 5);  // six bytes with the auxiliary reset pulse
        ASSERT_TRUE(rig.tuner->SetTvFrequency(471250.0f));
        std::vector<I2cTransaction> log = rig.i2c.Log();
        ASSERT_EQ(2u, log.size());
        EXPECT_EQ((std::vector<BYTE>{0x00, 0x02, 0x00, 0x00, 0x00}), log[0].data);
        EXPECT_EQ((std::vector<BYTE>{0x00, 0x00, 0x75, 0xD0, 0x00}), log[1].data);
        // The auxiliary line is pulsed high and then low, the reverse of the main reset line's low
        // and then high.
        EXPECT_EQ((std::vector<BOOL>{TRUE, FALSE}), rig.bus.m_auxResetLine);
    }
    {
        XcRig rig(136, 0);
        // Only one write is refused, so a tuner that carried on would get its second write through
        // and leave a word in the chip.
        rig.bus.m_nFailWrites = 1;  // a refused first write stops before the word
        EXPECT_FALSE(rig.tuner->SetTvFrequency(471250.0f));
        EXPECT_EQ(0u, rig.chip.m_word);
    }
}

TEST(Xceive, StatusSources) {
    {
        XcRig rig(91, 12);  // bridge status
        DWORD level = 9;
        // The failure comes from the bus, which has no bridge status to give until the callback
        // below is set.
        EXPECT_FALSE(rig.tuner->ReadTvStatus(&level));  // no bridge register
        rig.bus.m_bridgeStatus = [] { return BYTE(0xFE); };
        EXPECT_TRUE(rig.tuner->ReadTvStatus(&level));
        EXPECT_EQ(1u, level);
        DWORD locked = 0;
        EXPECT_TRUE(rig.tuner->WaitSignalLock(&locked));
        EXPECT_EQ(1u, locked);
        rig.bus.m_bridgeStatus = [] { return BYTE(0x01); };
        EXPECT_TRUE(rig.tuner->ReadTvStatus(&level));
        EXPECT_EQ(0u, level);
    }
    // Both types read the lock from the chip but differ while it has no firmware: type 0 reports a
    // failed call, type 5 a successful one. The level is 0 in both cases.
    for (long type : {0L, 5L}) {
        XcRig rig(91, type);
        rig.band.SetCarriers({{471250000, 3}});
        rig.tuner->SetTvFrequency(471250.0f);
        DWORD level = 9;
        if (type == 0) EXPECT_FALSE(rig.tuner->ReadTvStatus(&level));  // no firmware: not locked
        else EXPECT_TRUE(rig.tuner->ReadTvStatus(&level));
        EXPECT_EQ(0u, level);
        // The smallest useful stream: one record with register 0x10 and two data bytes, then the
        // end. The simulated chip needs no more to count as loaded.
        const BYTE fw[] = {0x00, 0x03, 0x10, 0xAA, 0xBB, 0xFF, 0xFF};
        ASSERT_TRUE(rig.tuner->LoadStream(fw, sizeof(fw), kXcLoaderA));
        EXPECT_TRUE(rig.tuner->ReadTvStatus(&level)) << type;
        EXPECT_EQ(1u, level) << type;
        EXPECT_TRUE(rig.tuner->IsTvTuned()) << type;
        // 8.75 MHz away from the only carrier, so the lock must go although the firmware is still
        // loaded.
        rig.tuner->SetTvFrequency(480000.0f);
        rig.tuner->ReadTvStatus(&level);
        EXPECT_EQ(0u, level) << type;
    }
    {
        XcRig rig(91, 0);
        rig.i2c.DetachDevice(0xC2);
        DWORD level = 9;
        EXPECT_FALSE(rig.tuner->ReadTvStatus(&level));
        // Level 2 marks a chip that did not answer, apart from 0 for no lock and 1 for lock.
        EXPECT_EQ(2u, level);
    }
}

TEST(Xceive, StreamLoading) {
    XcRig rig(137, 5);
    // Loader C: 7-byte chunks behind the address and register bytes.
    const BYTE fw[] = {0x00, 0x0A, 0x33, 1, 2, 3, 4, 5, 6, 7, 8, 9,  // 9 data bytes: chunks of 7 and 2
                       0x00, 0x01, 0x44,                              // register byte only: nothing sent
                       0x80, 0x05,                                    // 5 ms
                       0xFF, 0xFF};
    rig.i2c.ClearLog();
    ASSERT_TRUE(rig.tuner->LoadStream(fw, sizeof(fw), kXcLoaderC));
    std::vector<I2cTransaction> log = rig.i2c.Log();
    // Three records lead to two transfers: the nine data bytes make two chunks, and neither the
    // register-only record nor the wait reaches the bus.
    ASSERT_EQ(2u, log.size());
    EXPECT_EQ((std::vector<BYTE>{0x33, 1, 2, 3, 4, 5, 6, 7}), log[0].data);
    EXPECT_EQ((std::vector<BYTE>{0x33, 8, 9}), log[1].data);

    const BYTE endOnly[] = {0xFF, 0xFF};
    // A stream with nothing but the end record is refused, whereas the reset-only stream further
    // down is accepted.
    EXPECT_FALSE(rig.tuner->LoadStream(endOnly, sizeof(endOnly), kXcLoaderA));
    // The header promises 32 bytes and only two follow.
    const BYTE truncated[] = {0x00, 0x20, 0x10, 0x01};
    EXPECT_FALSE(rig.tuner->LoadStream(truncated, sizeof(truncated), kXcLoaderA));
    // The record itself is complete, but the data stops without an end record, and that also makes
    // the load fail.
    const BYTE noEnd[] = {0x00, 0x02, 0x10, 0x01};
    EXPECT_FALSE(rig.tuner->LoadStream(noEnd, sizeof(noEnd), kXcLoaderA));
    rig.bus.m_nFailWrites = 1;
    EXPECT_FALSE(rig.tuner->LoadStream(fw, sizeof(fw), kXcLoaderA));
    // None of the streams so far had a reset record, so the line must be untouched before the next
    // one is tried.
    EXPECT_EQ(0u, rig.bus.m_resetLine.size());
    const BYTE reset[] = {0x00, 0x00, 0xFF, 0xFF};
    EXPECT_TRUE(rig.tuner->LoadStream(reset, sizeof(reset), kXcLoaderA));
    EXPECT_EQ((std::vector<BOOL>{FALSE, TRUE}), rig.bus.m_resetLine);
    // A reset the bus can't carry out fails the load, just as a refused write does.
    rig.bus.m_resetResult = E_FAIL;
    EXPECT_FALSE(rig.tuner->LoadStream(reset, sizeof(reset), kXcLoaderA));
}

TEST(Xceive, StandardPicksTheFirmware) {
    {
        XcRig rig(136, 5);  // first family, loader A
        ASSERT_TRUE(rig.tuner->SetVideoStandard(kStdPAL_D));
        std::vector<BYTE> expected = Flatten(Chunks(XcFirmware(XcFirmwareBase), 63));
        // The base image resets the chip itself; what the chip holds is its second half and the standard.
        std::vector<BYTE> dk = Flatten(Chunks(XcFirmware(XcStdDK), 63));
        // Checked first because the next line steps back dk.size() bytes from the end of the
        // chip's firmware.
        ASSERT_GE(rig.chip.m_firmware.size(), dk.size());
        EXPECT_TRUE(std::equal(dk.begin(), dk.end(), rig.chip.m_firmware.end() - dk.size()));
        EXPECT_EQ(3, rig.chip.m_resets);  // the model's reset and the image's two
        // The resets inside the base image discard what was loaded before them, so the chip holds
        // less than both images together.
        EXPECT_LT(rig.chip.m_firmware.size(), expected.size() + dk.size());
    }
    {
        XcRig rig(90, 13);  // second family, loader A: PAL D takes the BG image
        ASSERT_TRUE(rig.tuner->SetVideoStandard(kStdPAL_D));
        std::vector<BYTE> bg2 = Flatten(Chunks(XcFirmware(XcStdBG2), 63));
        EXPECT_TRUE(std::equal(bg2.begin(), bg2.end(), rig.chip.m_firmware.end() - bg2.size()));
    }
    {
        XcRig rig(136, 5);
        // Models 136 and 137 treat this standard differently: 136 resets the chip and reports
        // failure, while 137 below reports success without touching it.
        EXPECT_FALSE(rig.tuner->SetVideoStandard(kStdPAL_N_COMBO));  // reset, nothing loaded
        EXPECT_EQ(1, rig.chip.m_resets);
        EXPECT_EQ(0, rig.chip.m_chunks);
    }
    {
        XcRig rig(137, 5);
        EXPECT_TRUE(rig.tuner->SetVideoStandard(kStdPAL_N_COMBO));  // untouched
        EXPECT_TRUE(rig.bus.m_resetLine.empty());
        EXPECT_EQ(0, rig.chip.m_chunks);
    }
}

// Model 137 loads in 7-byte chunks with 20 ms after each: the whole base image
// (934 chunks) and the second family's BG image for PAL D.
TEST(Xceive, SifModelLoadsBaseAndBgImagesForPalD) {
    XcRig rig(137, 5);
    double start = kavtest::NowMs();
    ASSERT_TRUE(rig.tuner->SetVideoStandard(kStdPAL_D));
    // 934 chunks x 20 ms make 18.68 s for the base image alone, so this test is slow by design.
    EXPECT_GE(kavtest::NowMs() - start, double(934u * 20u) - kavtest::kTickStepMs);
    std::vector<std::vector<BYTE>> base = Chunks(XcFirmware(XcFirmwareBase), 7);
    std::vector<std::vector<BYTE>> bg2 = Chunks(XcFirmware(XcStdBG2), 7);
    // The image's second reset clears the chip: it holds the chunks after it, then BG2.
    std::vector<BYTE> expected;
    // Number of chunks sent since the latest reset record, which is how much of the base image
    // survives in the chip.
    size_t afterReset = 0;
    for (const Record& r : Records(XcFirmware(XcFirmwareBase))) {
        // Starts again at each reset. A data record has w - 1 data bytes, and adding 6 before
        // dividing by 7 rounds up: w = 10 gives (9 + 6) / 7 = 2, the count that Chunks produces.
        if (r.w == 0) afterReset = 0;
        else if (r.w != 0xFFFF && !(r.w & 0x8000)) afterReset += (r.w - 1 + 6) / 7;
    }
    // Takes the last afterReset chunks of the base image; the BG image is appended behind them in
    // loading order.
    for (size_t i = base.size() - afterReset; i < base.size(); ++i) expected.insert(expected.end(), base[i].begin(), base[i].end());
    for (const auto& c : bg2) expected.insert(expected.end(), c.begin(), c.end());
    EXPECT_EQ(expected, rig.chip.m_firmware);
    EXPECT_EQ(3, rig.chip.m_resets);
}
