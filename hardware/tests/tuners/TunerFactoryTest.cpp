// The model table and the tuner factory.
#include <gtest/gtest.h>

#include <memory>

#include "TunerFactory.h"
#include "TunerTda8275.h"
#include "TunerXceive.h"

namespace {

// Stands in for the tuner's owner and records what the factory asks of it. The bus is null, so
// nothing here can reach hardware; the counters and the last pointer passed are the evidence the
// tests check.
class CProbeOwner : public CTunerOwner {
public:
    HRESULT IsSignalLocked(DWORD* p) override {
        *p = 0;
        return S_OK;
    }
    long GetHardwareType() override { return 0; }
    CBusAccess* GetBus() override { return nullptr; }
    BOOL ProbeTuner(CTunerBase* t) override {
        ++probes;
        probed = t;
        // A null tuner is refused whatever answers says, as there would be nothing to probe.
        return t != nullptr && answers;
    }
    BOOL ProbeTunerAddress(CTunerBase* t) override {
        ++scans;
        scanned = t;
        return TRUE;
    }
    bool answers = true;
    int probes = 0, scans = 0;
    CTunerBase* probed = nullptr;
    // Starts at a made-up non-null pointer, so a later null proves that the scan was called with
    // null and not that it never ran. It must not be dereferenced.
    CTunerBase* scanned = reinterpret_cast<CTunerBase*>(1);
};

}  // namespace

TEST(TunerFactory, ModelTableRowsAndNames) {
    FillTunerModelTable();
    // The second fill must leave the table as it was: rows added twice would break the count of 64
    // below.
    FillTunerModelTable();
    const std::vector<TunerModelRow>& rows = TunerModelTable();
    ASSERT_EQ(64u, rows.size());
    EXPECT_EQ(0, rows.front().id);
    EXPECT_EQ("MODEL_UNKNOWN", rows.front().name);
    EXPECT_EQ(8, rows.back().id);
    EXPECT_EQ("F05WT_3BAR", rows.back().name);
    EXPECT_EQ("PANOSONIC_ENGE4326D", TunerModelName(100));
    EXPECT_EQ("TDVBC", TunerModelName(135));
    // Id 131 has no name here, yet FindTunerCreator(131) gives a class in the next test: name and
    // class are looked up separately.
    EXPECT_EQ("", TunerModelName(131));
    EXPECT_EQ("", TunerModelName(999));
}

TEST(TunerFactory, EveryNamedModelButTwoHasAClass) {
    int withClass = 0;
    for (const TunerModelRow& row : TunerModelTable()) {
        TunerCreator creator = FindTunerCreator(row.id);
        if (row.id == 0 || row.id == 135) {
            EXPECT_EQ(nullptr, creator) << row.id;
            continue;
        }
        ASSERT_NE(nullptr, creator) << row.id;
        std::unique_ptr<CTunerBase> tuner(creator(nullptr));
        ASSERT_TRUE(tuner) << row.id;
        EXPECT_EQ(row.id, tuner->m_nModelId) << row.name;
        ++withClass;
    }
    // 64 rows less the two ids without a class, 0 and 135.
    EXPECT_EQ(62, withClass);
    EXPECT_NE(nullptr, FindTunerCreator(131));
    EXPECT_EQ(nullptr, FindTunerCreator(-1));
    EXPECT_EQ(nullptr, FindTunerCreator(136 + 1000));
}

TEST(TunerFactory, CreateTunerRecordsTheOwnerAndProbes) {
    CProbeOwner owner;
    std::unique_ptr<CTunerBase> tuner(CreateTuner(&owner, 68));
    ASSERT_TRUE(tuner);
    EXPECT_EQ(&owner, static_cast<CProbeOwner*>(tuner->m_pOwner));
    EXPECT_EQ(1, owner.probes);
    EXPECT_EQ(0, owner.scans);

    // With the probe refused, the factory goes on to the address scan, so scans rises from 0 to 1.
    // The tuner is returned all the same.
    owner.answers = false;
    std::unique_ptr<CTunerBase> quiet(CreateTuner(&owner, 131));
    ASSERT_TRUE(quiet);
    EXPECT_EQ(1, owner.scans);
    EXPECT_EQ(quiet.get(), owner.scanned);

    // Ids without a class give no tuner; the address scan still runs, with null.
    for (long id : {0L, 135L, 77L}) {
        // The count is taken anew for each id, as the owner and its counters are shared by the
        // whole test.
        int scans = owner.scans;
        EXPECT_EQ(nullptr, CreateTuner(&owner, id));
        EXPECT_EQ(scans + 1, owner.scans);
        EXPECT_EQ(nullptr, owner.scanned);
    }
    // A null owner must be tolerated too: no probe or scan can be made on it.
    EXPECT_EQ(nullptr, CreateTuner(nullptr, 0));
}

TEST(TunerFactory, SiliconTunersCarryTheirData) {
    // The creators are called with no owner, so the values below come from the constructors alone.
    std::unique_ptr<CTunerBase> xc(FindTunerCreator(90)(nullptr));
    EXPECT_EQ('E', xc->m_nVendorLetter);
    EXPECT_EQ(42750, xc->m_nTvMin);
    EXPECT_EQ(0xC3, xc->m_byReadAddr);
    EXPECT_EQ(18u, xc->m_vecStandards.size());
    EXPECT_NE(nullptr, dynamic_cast<CXCEIVE2028*>(xc.get()));
    std::unique_ptr<CTunerBase> tda(FindTunerCreator(95)(nullptr));
    EXPECT_EQ('P', tda->m_nVendorLetter);
    EXPECT_EQ(14u, tda->m_vecStandards.size());
    EXPECT_EQ(0, tda->m_nLevelDownSmall);
    EXPECT_EQ(1, tda->m_nLevelDownLarge);
}
