// The USB box tuner: parameters copied from a model, box variants by model id.
#include <gtest/gtest.h>

#include <memory>

#include "TunerFactory.h"
#include "TunerModels.h"
#include "TunerUsbBox.h"
#include "SimDirectBus.h"
#include "tuners/SimTuners.h"

using namespace simhw;

namespace {

// A simulated bus with two tuner chips, an IF demodulator and a lock detector, all looking at one
// band: what a tuner chip is set to is what the other devices then see. The members are declared
// in the order they depend on each other, since later ones take the addresses of earlier ones.
struct BoxRig {
    CSimI2cBus i2c;
    CSimBand band;
    CSimDirectBus bus{&i2c};
    CSimPllTuner pllC0{&band}, pllC6{&band};
    CSimIfDemod demod{&band, &pllC6};
    CSimDemodLock lock{&band};
    // The lock detector's address is the one thing a test varies: 0x42 by default, 0x4B for the
    // box that has it there.
    explicit BoxRig(BYTE lockAddress = 0x42) {
        i2c.AttachDevice(0xC0, &pllC0);
        i2c.AttachDevice(0xC6, &pllC6);
        i2c.AttachDevice(0x86, &demod);
        i2c.AttachDevice(lockAddress, &lock);
    }
    std::unique_ptr<CTunerBase> Box(long id) {
        std::unique_ptr<CTunerBase> t(CreateUsbBoxTuner(&bus, id));
        // Drops the traffic made while the tuner was being created, so that a test counts only the
        // transfers it causes itself.
        i2c.ClearLog();
        return t;
    }
    // Reads are left out, so status polling does not disturb the exact write counts the tests
    // expect.
    std::vector<I2cTransaction> Writes() const {
        std::vector<I2cTransaction> w;
        for (const I2cTransaction& t : i2c.Log())
            if (!t.read) w.push_back(t);
        return w;
    }
};

}  // namespace

// The box makes its tuner itself (not through the factory): the tuner has
// no owner, and its lock confirmation falls back to its own status reads.
TEST(UsbBoxTuner, TheBoxTunerHasNoOwner) {
    // This owner would report a lock at once and count the question. A tuner that wrongly kept it
    // would therefore show up twice: in the lock result and in m_nAsked.
    struct COwner : CTunerOwner {
        explicit COwner(CBusAccess* pBus) : m_pBus(pBus) {}
        HRESULT IsSignalLocked(DWORD* p) override {
            ++m_nAsked;
            *p = 1;
            return S_OK;
        }
        long GetHardwareType() override { return 4; }
        CBusAccess* GetBus() override { return m_pBus; }
        BOOL ProbeTuner(CTunerBase* t) override { return t != nullptr; }
        BOOL ProbeTunerAddress(CTunerBase*) override { return FALSE; }
        CBusAccess* m_pBus;
        int m_nAsked = 0;
    };
    BoxRig rig;
    COwner owner(&rig.bus);
    for (long id : {72L, 97L}) {
        std::unique_ptr<CTunerBase> t(CreateUsbBoxTuner(&rig.bus, id, &owner));
        ASSERT_NE(nullptr, t) << id;
        EXPECT_EQ(id, t->m_nModelId);
        EXPECT_EQ(nullptr, t->m_pOwner) << id;
        // Starts at 7 so that the check after the failed wait can tell an untouched value from a
        // written 0 or 1.
        DWORD locked = 7;
        EXPECT_FALSE(t->WaitSignalLock(&locked)) << id;
        EXPECT_EQ(7u, locked);
    }
    EXPECT_EQ(0, owner.m_nAsked);
}

TEST(UsbBoxTuner, BoxVariantsTuneWithoutRangeChecks) {
    // The first two data bytes are the divider, high byte first. Model 73 gives (300000 + 45750) /
    // 62.5 = 5532 = 0x159C. The rows for model 72 fit an IF of 38900: (100000 + 38900) / 62.5 =
    // 2222.4, sent as 2222 = 0x08AE. For model 97 the clamped 863250 goes in: (863250 + 38900) /
    // 62.5 = 14434.4, sent as 14434 = 0x3862.
    struct Case {
        long id;
        float kHz;
        BYTE address;
        std::vector<BYTE> data;
    } cases[] = {
        {72, 100000.0f, 0xC0, {0x08, 0xAE, 0x8E, 0x01}},          // N 2222
        {75, 430000.0f, 0xC0, {0x1D, 0x4E, 0x8E, 0x08}},
        {73, 300000.0f, 0xC0, {0x15, 0x9C, 0x8E, 0x02}},          // IF 45750, its own splits
        {69, 170000.0f, 0xC6, {0x0D, 0x0E, 0xCE, 0x02}},
        {92, 900000.0f, 0xC6, {0x3A, 0xAE, 0xCE, 0x04, 0xA0}},    // above the limits: still written
        {93, 40000.0f, 0xC6, {0x04, 0xEE, 0xCE, 0x01, 0xA0}},
        {97, 900000.0f, 0xC6, {0x38, 0x62, 0xCE, 0x04}},          // model 97 clamps to 863250
        {4, 471250.0f, 0xC6, {0x1F, 0xE2, 0xCE, 0x08}},           // base behaviour at the box address
        {72, 900000.0f, 0xC0, {0x3A, 0xAE, 0x8E, 0x08}},
    };
    for (const Case& c : cases) {
        // A new rig for each case, so that neither the log nor a chip's state carries over and
        // exactly one write is expected.
        BoxRig rig;
        std::unique_ptr<CTunerBase> t = rig.Box(c.id);
        ASSERT_TRUE(t) << c.id;
        EXPECT_TRUE(t->SetTvFrequency(c.kHz)) << c.id;
        std::vector<I2cTransaction> w = rig.Writes();
        ASSERT_EQ(1u, w.size()) << c.id;
        EXPECT_EQ(c.address, w[0].address) << c.id;
        EXPECT_EQ(c.data, w[0].data) << "model " << c.id;
    }
}

TEST(UsbBoxTuner, StatusNeedsTheDemodulatorFirst) {
    BoxRig rig;
    // The band counts in Hz while SetTvFrequency takes kHz: 471250000 here is the 471250.0f tuned
    // below.
    rig.band.SetCarriers({{471250000, 3}});
    std::unique_ptr<CTunerBase> t = rig.Box(72);
    DWORD level = 9;
    ASSERT_TRUE(t->SetTvFrequency(480000.0f));
    EXPECT_FALSE(t->ReadTvStatus(&level));  // demodulator says not tuned
    ASSERT_TRUE(t->SetTvFrequency(471250.0f));
    EXPECT_TRUE(t->ReadTvStatus(&level));
    EXPECT_EQ(2u, level);  // the simulated module's in-tune level bits
    // The tuner is still on the carrier, so the failure that follows comes only from the missing
    // demodulator.
    rig.i2c.DetachDevice(0x42);
    EXPECT_FALSE(t->ReadTvStatus(&level));
}

TEST(UsbBoxTuner, ModelThirteenReadsItsStatusFromTheDemodulator) {
    BoxRig rig;
    std::unique_ptr<CTunerBase> t = rig.Box(13);
    // 0x86 is where the rig puts the IF demodulator, so this model's status read goes there and
    // not to the tuner chip.
    EXPECT_EQ(0x86, t->m_byReadAddr);
    rig.band.SetCarriers({{471250000, 3}});
    // The band is tuned directly, without SetTvFrequency, to keep the test to the status read.
    rig.band.SetTunedFrequency(471250000);
    DWORD level = 0;
    // The result is not checked: only the address that was read matters, and the log tells that.
    t->ReadTvStatus(&level);
    bool read86 = false;
    for (const I2cTransaction& x : rig.i2c.Log())
        if (x.read && x.address == 0x86) read86 = true;
    EXPECT_TRUE(read86);
}

TEST(UsbBoxTuner, DemodulatorAt4B) {
    BoxRig rig(0x4B);
    std::unique_ptr<CTunerBase> box = rig.Box(93);
    EXPECT_EQ(0x4B, static_cast<CUsbBoxTuner*>(box.get())->m_byDemodAddr);
    rig.band.SetCarriers({{471250000, 3}});
    box->SetTvFrequency(471250.0f);
    EXPECT_TRUE(box->IsTvTuned());
    // The count runs from the rig's creation, so making the box, tuning it and asking for the lock
    // took a single read between them.
    EXPECT_EQ(1, rig.lock.m_reads1F);
    std::unique_ptr<CTunerBase> me5 = rig.Box(97);
    EXPECT_EQ(0x4B, static_cast<CFQ1216ME_5*>(me5.get())->m_byDemodAddr);
    // The same model on a bus with the detector at the default place gets 0x42: the address
    // follows the bus, not the model.
    BoxRig rig42;
    std::unique_ptr<CTunerBase> other = rig42.Box(93);
    EXPECT_EQ(0x42, static_cast<CUsbBoxTuner*>(other.get())->m_byDemodAddr);
}

TEST(UsbBoxTuner, ModelIdsWithoutAClassKeepTheBoxDefaults) {
    BoxRig rig;
    // Id 0 is the one id here that gives no tuner at all; the ids in the loop give a box that was
    // left at its defaults.
    EXPECT_EQ(nullptr, rig.Box(0));
    for (long id : {135L, 200L, 255L}) {
        std::unique_ptr<CTunerBase> t = rig.Box(id);
        ASSERT_TRUE(t) << id;
        // The model id stays the box's own 4, not the id asked for, as there was no model to copy
        // from.
        EXPECT_EQ(4, t->m_nModelId);
        EXPECT_EQ('T', t->m_nVendorLetter);
        EXPECT_EQ(0xC6, t->m_byWriteAddr);
        EXPECT_EQ(0xC7, t->m_byReadAddr);
        EXPECT_TRUE(t->SetTvFrequency(471250.0f));
    }
}

TEST(UsbBoxTuner, CopyTakesTheListedFieldsOnly) {
    CUsbBoxTuner box(nullptr);
    // These two fields are set to values of their own before the copy, so that the checks below
    // can show it leaves them alone.
    box.m_nFmSkip = 77;
    box.m_nVideoStandard = kStdPAL_I;
    std::unique_ptr<CTunerBase> m68(FindTunerCreator(68)(nullptr));
    box.CopyModelParameters(*m68);
    EXPECT_EQ(68, box.m_nModelId);
    EXPECT_EQ('A', box.m_nVendorLetter);
    EXPECT_EQ(58750, box.m_nIf);
    EXPECT_EQ(91250, box.m_nTvMin);
    EXPECT_EQ(765250, box.m_nTvMax);
    EXPECT_EQ(0x21, box.m_byBandLow);
    EXPECT_TRUE(box.m_bHasFm);
    EXPECT_EQ(76000, box.m_nFmMin);
    EXPECT_EQ(0x8A, box.m_byFmControl);
    EXPECT_EQ(3, box.m_nLevelUpSmall);  // levels stay the box's for model 68
    EXPECT_EQ(2, box.m_nLevelInTune);
    EXPECT_EQ(0xC7, box.m_byReadAddr);
    EXPECT_EQ(0xC6, box.m_byWriteAddr);
    EXPECT_EQ(77, box.m_nFmSkip);
    EXPECT_EQ(kStdPAL_I, box.m_nVideoStandard);
    EXPECT_EQ(m68->m_vecStandards, box.m_vecStandards);

    std::unique_ptr<CTunerBase> m73(FindTunerCreator(73)(nullptr));
    box.CopyModelParameters(*m73);
    // Unlike model 68, model 73 brings levels of its own, and they replace the box's 3 and 2.
    EXPECT_EQ(2, box.m_nLevelUpSmall);
    EXPECT_EQ(3, box.m_nLevelInTune);
    EXPECT_EQ(4u, box.m_vecStandards.size());  // S13 again: nothing listed twice

    CTunerBase plain(nullptr);
    CopyTunerModelParameters(plain, *m73);  // any tuner can take the copy
    EXPECT_EQ(73, plain.m_nModelId);
}

TEST(UsbBoxTuner, StandardsAndFm) {
    BoxRig rig;
    std::unique_ptr<CTunerBase> t = rig.Box(92);
    EXPECT_TRUE(t->SetVideoStandard(kStdSECAM_K));
    std::vector<I2cTransaction> w = rig.Writes();
    // One write for each register: the first byte is the register number, 0 to 2, and the second
    // its value.
    ASSERT_EQ(3u, w.size());
    EXPECT_EQ(0x86, w[0].address);
    EXPECT_EQ((std::vector<BYTE>{0x00, 0x16}), w[0].data);
    EXPECT_EQ((std::vector<BYTE>{0x01, 0x70}), w[1].data);
    EXPECT_EQ((std::vector<BYTE>{0x02, 0x4B}), w[2].data);
    rig.i2c.ClearLog();
    EXPECT_TRUE(t->SetFmFrequency(120000.0f));  // the box does not clamp model 92's FM
    w = rig.Writes();
    // Only the last write is checked, the one that carries the divider: 2614 = 0x0A36.
    ASSERT_EQ(4u, w.size());
    EXPECT_EQ((std::vector<BYTE>{0x0A, 0x36, 0x88, 0x19}), w[3].data);  // (120000 + 10700) / 50 = 2614
    std::unique_ptr<CTunerBase> plain = rig.Box(4);
    rig.i2c.ClearLog();
    // Model 4 accepts the standard but has nothing to send for it: success without a write is the
    // expected result.
    EXPECT_TRUE(plain->SetVideoStandard(kStdPAL_D));
    EXPECT_TRUE(rig.Writes().empty());
}
