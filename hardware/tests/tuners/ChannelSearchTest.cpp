// Channel searches over a simulated band: the PLL's status byte and the
// decoder's lock follow the frequency last programmed, so a search must report
// exactly the carriers of the band.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "TunerFactory.h"
#include "SimDirectBus.h"
#include "tuners/SimTuners.h"

using namespace simhw;

namespace {

// Stands in for the tuner's owner and answers the lock question straight from the simulated band.
// It keeps a plain pointer to the band, so the band has to outlive it.
class CBandOwner : public CTunerOwner {
public:
    explicit CBandOwner(CSimBand* band) : m_band(band) {}
    // The call itself succeeds whether or not there is a lock; the result is only in *p, 1 for
    // locked and 0 for not.
    HRESULT IsSignalLocked(DWORD* p) override {
        *p = m_band->Locked() ? 1 : 0;
        return S_OK;
    }
    long GetHardwareType() override { return 0; }
    CBusAccess* GetBus() override { return nullptr; }
    BOOL ProbeTuner(CTunerBase* t) override { return t != nullptr; }
    BOOL ProbeTunerAddress(CTunerBase*) override { return FALSE; }

private:
    CSimBand* m_band;
};

// One WM_CHANNEL_SEARCH_STEP message as received: the frequency comes from wParam, and found is
// true only when lParam is exactly 1.
struct Step {
    long kHz;
    bool found;
};

// A window of the test thread that collects the search messages.
class CSearchWindow {
public:
    // A message-only window belongs to the thread that creates it, so WaitDone has to run on that
    // same thread or it would find no messages.
    CSearchWindow() { m_hWnd = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL); }
    ~CSearchWindow() { DestroyWindow(m_hWnd); }
    HWND Handle() const { return m_hWnd; }
    // Pumps until the end message (TRUE) or the time limit.
    bool WaitDone(DWORD timeoutMs = 120000) {
        DWORD start = GetTickCount();
        // The unsigned difference stays right even if the tick count wraps during the wait.
        while (GetTickCount() - start < timeoutMs) {
            MSG msg;
            // Messages are read here and not dispatched, since the STATIC class would do nothing
            // with them. Other windows' messages stay in the queue.
            while (PeekMessageA(&msg, m_hWnd, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_CHANNEL_SEARCH_STEP) steps.push_back({(long)msg.wParam, msg.lParam == 1});
                // Returns at the first end message and leaves anything behind it unread. Steps
                // posted before it are already in the list, because posted messages arrive in
                // order.
                if (msg.message == WM_CHANNEL_SEARCH_DONE) {
                    ++done;
                    return true;
                }
            }
            // Sleeps until a message arrives, but for 20 ms at most, so the time limit is still
            // checked when the search posts nothing.
            MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
        }
        return false;
    }
    // Gives the found steps only, in the order they were reported, so a test can compare them with
    // an ascending carrier list.
    std::vector<long> Found() const {
        std::vector<long> f;
        for (const Step& s : steps)
            if (s.found) f.push_back(s.kHz);
        return f;
    }
    std::vector<Step> steps;
    int done = 0;

private:
    HWND m_hWnd;
};

// A tuner wired to a simulated bus, PLL and band. Members are destroyed in reverse order, so the
// tuner goes before the owner, PLL, bus and band it works on; keep it declared after them.
struct Rig {
    CSimI2cBus i2c;
    CSimBand band;
    CSimDirectBus bus{&i2c};
    CSimPllTuner pll{&band};
    CBandOwner owner{&band};
    std::unique_ptr<CTunerBase> tuner;
    CSearchWindow window;
    explicit Rig(long model) {
        i2c.AttachDevice(0xC0, &pll);
        tuner.reset(FindTunerCreator(model)(&bus));
        tuner->m_pOwner = &owner;
        tuner->SetNotifyWindow(window.Handle());
        // Without a settling time a search over the whole table finishes quickly; tests that need
        // to catch a search midway set it to 200 instead.
        tuner->m_nSettleMs = 0;
        // The simulated PLL takes over the tuner's own IF, so both sides agree on which carrier a
        // programmed frequency stands for.
        pll.m_ifKHz = tuner->m_nIf;
    }
};

// Compares pairwise, so both lists have to be in the same order.
void ExpectCarriers(const std::vector<long>& expectedKHz, const std::vector<long>& found, long toleranceKHz) {
    // Guards the indexing below. A fatal failure leaves only this helper, and the calling test
    // goes on.
    ASSERT_EQ(expectedKHz.size(), found.size());
    for (size_t i = 0; i < found.size(); ++i)
        EXPECT_LE(labs(found[i] - expectedKHz[i]), toleranceKHz) << "carrier " << expectedKHz[i] << " reported at " << found[i];
}

}  // namespace

TEST(ChannelSearch, TableSearchReportsExactlyTheCarriersOfTheBand) {
    Rig rig(4);
    // On-table carriers, one 250 kHz off its table entry, and one between entries
    // that the table search must not report.
    rig.band.SetCarriers({{49750000, 3}, {112250000, 2}, {208000000, 3}, {471250000, 3}, {600000000, 3},
                          {855250000, 1}, {863250000, 0}});
    ASSERT_TRUE(rig.tuner->StartChannelSearch(TRUE, FALSE));
    // The first search has not been stopped, and the refused second start must not disturb it:
    // exactly 95 steps are still expected below.
    EXPECT_FALSE(rig.tuner->StartChannelSearch(TRUE, FALSE));  // one search at a time
    ASSERT_TRUE(rig.window.WaitDone());
    ASSERT_EQ(95u, rig.window.steps.size());
    // Every entry is reported once, with its table frequency unless a carrier was found near it.
    long count = 0;
    const float* table = CTunerBase::BuiltInChannelTable(&count);
    // Table entries are in MHz and reports in kHz, hence the factor 1000 and the rounding. Found
    // entries are left out because they carry the frequency where the hunt ended, which may differ
    // from the table's.
    for (long i = 0; i < count; ++i)
        if (!rig.window.steps[i].found) {
            EXPECT_EQ(lroundf(table[i] * 1000.0f), rig.window.steps[i].kHz);
        }
    // Of the seven carriers 600 000 is missing because no entry is near it, and 863 250 because
    // its second value is 0. The carriers are set in Hz, the reports are in kHz.
    ExpectCarriers({49750, 112250, 208000, 471250, 855250}, rig.window.Found(), 94);
    // Read right after the end message, without joining the thread, so the search has to clear the
    // flag before it posts that message.
    EXPECT_FALSE(rig.tuner->m_bSearching);
}

TEST(ChannelSearch, FullBandSearchReportsExactlyTheCarriersOfTheBand) {
    Rig rig(4);
    rig.tuner->m_nFullBandFrom = 460000;
    rig.tuner->m_nFullBandTo = 620000;
    // 531.1 and 600 MHz show that this search does not depend on table entries. 700 MHz lies
    // beyond m_nFullBandTo and must not turn up.
    rig.band.SetCarriers({{471250000, 3}, {479250000, 3}, {495250000, 2}, {531100000, 3}, {600000000, 3}, {700000000, 3}});
    ASSERT_TRUE(rig.tuner->StartChannelSearch(TRUE, TRUE));
    ASSERT_TRUE(rig.window.WaitDone());
    ExpectCarriers({471250, 479250, 495250, 531100, 600000}, rig.window.Found(), 94);
    // The bound is the tuner's TV maximum, not m_nFullBandTo, so a step slightly past the chosen
    // range would still pass.
    for (const Step& s : rig.window.steps) EXPECT_LE(s.kHz, rig.tuner->m_nTvMax);
}

TEST(ChannelSearch, FullBandSearchOnADemodulatorModel) {
    // Model 92 reads its level from the IF demodulator's AFC (five-level map).
    Rig rig(92);
    // The demodulator is built on both the band and the PLL, as its AFC depends on what the PLL
    // was last tuned to.
    CSimIfDemod demod(&rig.band, &rig.pll);
    rig.i2c.AttachDevice(0x86, &demod);
    rig.tuner->m_nFullBandFrom = 180000;
    rig.tuner->m_nFullBandTo = 240000;
    rig.band.SetCarriers({{183250000, 3}, {199250000, 3}, {223750000, 3}});
    ASSERT_TRUE(rig.tuner->StartChannelSearch(TRUE, TRUE));
    ASSERT_TRUE(rig.window.WaitDone());
    ExpectCarriers({183250, 199250, 223750}, rig.window.Found(), 94);
}

TEST(ChannelSearch, FullBandReportsNothingAboveTheTopOfTheBand) {
    Rig rig(4);
    rig.tuner->m_nFullBandFrom = 858000;
    // The range is set to run past the last carrier on purpose: the loop below accepts no step
    // above 863 250, although 870 000 was asked for.
    rig.tuner->m_nFullBandTo = 870000;
    rig.band.SetCarriers({{863250000, 3}});
    ASSERT_TRUE(rig.tuner->StartChannelSearch(TRUE, TRUE));
    ASSERT_TRUE(rig.window.WaitDone());
    // Without this check the loop over the steps would pass on an empty list.
    ASSERT_FALSE(rig.window.steps.empty());
    for (const Step& s : rig.window.steps) EXPECT_LE(s.kHz, 863250);
    ExpectCarriers({863250}, rig.window.Found(), 94);
}

TEST(ChannelSearch, TheTableIsCopiedWhenSet) {
    Rig rig(4);
    rig.band.SetCarriers({{503250000, 3}});
    {
        std::vector<float> table = {495.25f, 503.25f, 40.0f, 900.0f};
        ASSERT_TRUE(rig.tuner->SetChannelTable(table.data(), (long)table.size()));
        // Had the tuner kept the pointer, the search would see zeros here instead of 495.25 and
        // 503.25, and the step checks below would fail.
        table.assign(4, 0.0f);  // the caller's array changes and goes away
    }
    EXPECT_EQ(4, rig.tuner->m_nChannelCount);
    ASSERT_TRUE(rig.tuner->StartChannelSearch(TRUE, FALSE));
    ASSERT_TRUE(rig.window.WaitDone());
    ASSERT_EQ(4u, rig.window.steps.size());
    EXPECT_EQ(495250, rig.window.steps[0].kHz);
    EXPECT_FALSE(rig.window.steps[0].found);
    EXPECT_EQ(503250, rig.window.steps[1].kHz);
    EXPECT_TRUE(rig.window.steps[1].found);
    // Entries whose window leaves the tuner's range are reported untried.
    EXPECT_EQ(40000, rig.window.steps[2].kHz);
    EXPECT_EQ(900000, rig.window.steps[3].kHz);
    // A null table brings back the built-in one with its 95 entries. That differs from a real
    // pointer with count 0, which gives an empty table.
    ASSERT_TRUE(rig.tuner->SetChannelTable(nullptr, 0));
    EXPECT_EQ(95, rig.tuner->m_nChannelCount);
}

// A table of no entries (count 0 or less) is searched as it is: the search
// posts only its end.
TEST(ChannelSearch, AnEmptyTablePostsOnlyTheEnd) {
    for (long count : {0L, -3L}) {
        Rig rig(4);
        rig.band.SetCarriers({{503250000, 3}});
        // The only element matches the carrier, so a search that ignored the count and read the
        // array would report a step.
        float table[] = {503.25f};
        ASSERT_TRUE(rig.tuner->SetChannelTable(table, count));
        EXPECT_EQ(0, rig.tuner->m_nChannelCount);
        ASSERT_TRUE(rig.tuner->StartChannelSearch(TRUE, FALSE));
        ASSERT_TRUE(rig.window.WaitDone());
        EXPECT_TRUE(rig.window.steps.empty()) << count;
    }
}

TEST(ChannelSearch, StopEndsTheSearchWithTheEndMessage) {
    Rig rig(4);
    // With 200 ms of settling and a stop after about 300 ms, only the first few of the 95 entries
    // can have been reported.
    rig.tuner->m_nSettleMs = 200;
    ASSERT_TRUE(rig.tuner->StartChannelSearch(TRUE, FALSE));
    Sleep(300);
    rig.tuner->StopChannelSearch();
    // The stop comes first and the pumping after it, so the end message has to be waiting in the
    // queue although the search was cut short.
    ASSERT_TRUE(rig.window.WaitDone(5000));
    EXPECT_LE(rig.window.steps.size(), 3u);
    EXPECT_FALSE(rig.tuner->m_bSearching);
    EXPECT_EQ(nullptr, rig.tuner->m_pTvSearchThread);
}

TEST(ChannelSearch, FmSearchFindsTheStation) {
    Rig rig(14);  // FM 87000..108000, IF 10.7 MHz, control 8A, band A5
    rig.pll.m_hasFm = true;
    rig.pll.m_fmControl = 0x8A;
    rig.pll.m_fmBand = 0xA5;
    // Both ends are tried: 97 900 to 99 000 in steps of 100 kHz makes 11 intervals and so the 12
    // steps expected below.
    rig.tuner->m_nFmMin = 97900;
    rig.tuner->m_nFmMax = 99000;
    // The second carrier lies in the TV range and must not appear in an FM search.
    rig.band.SetCarriers({{98500000, 3}, {471250000, 3}});
    ASSERT_TRUE(rig.tuner->StartChannelSearch(FALSE, FALSE));
    ASSERT_TRUE(rig.window.WaitDone());
    EXPECT_EQ(12u, rig.window.steps.size());
    EXPECT_EQ(std::vector<long>{98500}, rig.window.Found());
}

TEST(ChannelSearch, FmSearchEdgeCases) {
    Rig rig(14);
    // With the lower limit above the upper one the search still starts and posts its end, but has
    // no frequency to try.
    rig.tuner->m_nFmMin = 99000;
    rig.tuner->m_nFmMax = 98000;
    ASSERT_TRUE(rig.tuner->StartChannelSearch(FALSE, FALSE));
    ASSERT_TRUE(rig.window.WaitDone());
    EXPECT_TRUE(rig.window.steps.empty());

    Rig plain(4);  // no FM part
    EXPECT_FALSE(plain.tuner->StartChannelSearch(FALSE, FALSE));
    EXPECT_FALSE(plain.tuner->m_bSearching);
    plain.tuner->StopChannelSearch();  // without a thread: only clears the flag
}

TEST(ChannelSearch, FailedTuningIsSkippedWithoutAMessage) {
    Rig rig(14);
    rig.tuner->m_nFmMin = 98000;
    rig.tuner->m_nFmMax = 98300;
    // With no device at the PLL's address each tuning attempt fails. Such frequencies give no step
    // at all, unlike table entries outside the tuner's range, which are reported as not found.
    rig.i2c.DetachDevice(0xC0);
    ASSERT_TRUE(rig.tuner->StartChannelSearch(FALSE, FALSE));
    ASSERT_TRUE(rig.window.WaitDone());
    EXPECT_TRUE(rig.window.steps.empty());
}

// Every PLL model, with its own IF, addresses, level order and status source
// (PLL byte or demodulator AFC), finds the carriers of a table search.
TEST(ChannelSearch, EveryPllModelFindsTheCarriersOfATableSearch) {
    const float table[] = {495.25f, 503.25f, 511.25f, 519.25f};
    // Ids are gathered rather than asserted one by one, so a single run names every model that
    // misses a carrier.
    std::vector<long> missed;
    for (const TunerModelRow& row : TunerModelTable()) {
        long id = row.id;
        // Models are taken from the table, so a new row is covered here without any change unless
        // its id is added to this list.
        if (id == 0 || id == 135 || id == 90 || id == 91 || id == 95 || id == 136 || id == 137) continue;
        CSimI2cBus i2c;
        CSimBand band;
        CSimDirectBus bus(&i2c);
        CBandOwner owner(&band);
        std::unique_ptr<CTunerBase> tuner(FindTunerCreator(id)(&bus));
        // The modules tuned 250 kHz higher have their picture IF that much above the divider's.
        bool shifted = id == 59 || id == 63 || id == 67;
        // Only the simulated PLL gets the extra 250 kHz. The tuner keeps its own IF, and the
        // carriers must still be reported within 94 kHz of their true place.
        CSimPllTuner pll(&band, tuner->m_nIf + (shifted ? 250 : 0));
        // The simulated PLL answers with the model's own level codes, because their order differs
        // between models.
        pll.m_levels.upLarge = tuner->m_nLevelUpLarge;
        pll.m_levels.upSmall = tuner->m_nLevelUpSmall;
        pll.m_levels.inTune = tuner->m_nLevelInTune;
        pll.m_levels.downSmall = tuner->m_nLevelDownSmall;
        pll.m_levels.downLarge = tuner->m_nLevelDownLarge;
        CSimIfDemod demod(&band, &pll);
        CSimDemodLock lock(&band);
        i2c.AttachDevice(tuner->m_byWriteAddr, &pll);
        // Both further devices are attached for every model, so whichever status source a model
        // reads, something answers.
        i2c.AttachDevice(0x86, &demod);
        i2c.AttachDevice(0x42, &lock);
        CSearchWindow window;
        tuner->m_pOwner = &owner;
        tuner->SetNotifyWindow(window.Handle());
        tuner->m_nSettleMs = 0;
        tuner->SetChannelTable(table, 4);
        // Carriers sit on the second and fourth entries only; the first and third must come back
        // as not found.
        band.SetCarriers({{503250000, 3}, {519250000, 2}});
        ASSERT_TRUE(tuner->StartChannelSearch(TRUE, FALSE)) << id;
        ASSERT_TRUE(window.WaitDone()) << id;
        ASSERT_EQ(4u, window.steps.size()) << id;
        std::vector<long> found = window.Found();
        // The size is tested first, so found[0] and found[1] are read only when there are exactly
        // two results.
        if (found.size() != 2 || labs(found[0] - 503250) > 94 || labs(found[1] - 519250) > 94) {
            missed.push_back(id);
            printf("model %ld found:", id);
            for (long f : found) printf(" %ld", f);
            printf("\n");
        }
    }
    EXPECT_TRUE(missed.empty()) << ::testing::PrintToString(missed);
}

namespace {

// A tuner whose status is a function of the last frequency it was given, to
// drive the hunt through chosen paths.
class CScriptedTuner : public CTunerBase {
public:
    // Maps a frequency in kHz to a level code; a negative result makes the status read fail.
    typedef long (*LevelOf)(float kHz);
    // There is no bus: tuning, status and lock are all answered by the overrides below.
    CScriptedTuner(LevelOf levelOf) : CTunerBase(nullptr), m_levelOf(levelOf) {}
    // The attempt is recorded even when it is refused, so m_tuned shows the full path of the hunt.
    // The default of -1 for m_refuse matches no real frequency.
    BOOL SetTvFrequency(float f) override {
        m_tuned.push_back(f);
        return f != m_refuse;
    }
    BOOL ReadTvStatus(DWORD* p) override {
        // Needs an earlier SetTvFrequency call, since back() on an empty vector is undefined.
        long level = m_levelOf(m_tuned.back());
        if (level < 0) return FALSE;
        *p = (DWORD)level;
        return TRUE;
    }
    // Tells two cases apart: FALSE means there is no decoder to ask, while TRUE with 0 means the
    // decoder saw no lock.
    BOOL WaitSignalLock(DWORD* p) override {
        if (!m_hasDecoder) return FALSE;
        *p = m_confirm ? 1 : 0;
        return TRUE;
    }
    LevelOf m_levelOf;
    std::vector<float> m_tuned;
    float m_refuse = -1;
    bool m_hasDecoder = true;
    bool m_confirm = true;
};

// Searches a table of one entry, given in MHz, and returns the steps posted for it.
std::vector<Step> RunTableSearch(CScriptedTuner& tuner, float entryMHz) {
    CSearchWindow window;
    tuner.SetNotifyWindow(window.Handle());
    tuner.m_nSettleMs = 0;
    tuner.SetChannelTable(&entryMHz, 1);
    // EXPECT is used because gtest's ASSERT macros need a function that returns void.
    EXPECT_TRUE(tuner.StartChannelSearch(TRUE, FALSE));
    EXPECT_TRUE(window.WaitDone());
    // The search thread calls the overrides of CScriptedTuner, so it has to be gone before the
    // caller's object is destroyed; the base destructor would run only after the derived part.
    tuner.StopChannelSearch();
    return window.steps;
}

}  // namespace

TEST(ChannelSearch, HuntThatOscillatesEndsFoundAtARevisitedFrequency) {
    // Below 500 000 kHz "up small", from there "down small": the hunt swings by 62.5 kHz.
    CScriptedTuner tuner([](float f) -> long { return f < 500000.0f ? 3 : 1; });
    std::vector<Step> steps = RunTableSearch(tuner, 500.0f);
    ASSERT_EQ(1u, steps.size());
    EXPECT_TRUE(steps[0].found);
    // The half kHz is cut off, not rounded: 499937.5 is reported as 499937.
    EXPECT_EQ(499937, steps[0].kHz);  // 499937.5 -> 500000 -> 499937.5 again: reported there
}

TEST(ChannelSearch, InTuneWithoutConfirmationIsReportedOnTheNextPass) {
    // 499 375, 499 500, 499 625 and 499 750 read 4 and move up by 125 each; 499 875 is the first
    // at or above 499 800 and reads 2.
    CScriptedTuner tuner([](float f) -> long { return f >= 499800.0f ? 2 : 4; });
    tuner.m_confirm = false;
    std::vector<Step> steps = RunTableSearch(tuner, 500.0f);
    ASSERT_EQ(1u, steps.size());
    EXPECT_TRUE(steps[0].found);
    EXPECT_EQ(499875, steps[0].kHz);  // 499375 + 4 x 125
}

TEST(ChannelSearch, WithoutADecoderThreeInTuneReadsConfirm) {
    // Only 500 000 reads in tune, and the hunt lands on it exactly: 499 375 + 5 x 125. The test
    // checks where the carrier is reported, not how many reads it took.
    CScriptedTuner tuner([](float f) -> long { return fabsf(f - 500000.0f) < 1.0f ? 2 : 4; });
    tuner.m_hasDecoder = false;
    std::vector<Step> steps = RunTableSearch(tuner, 500.0f);
    ASSERT_EQ(1u, steps.size());
    EXPECT_TRUE(steps[0].found);
    EXPECT_EQ(500000, steps[0].kHz);
}

TEST(ChannelSearch, FailedTuningAndStatusMoveTheHuntUp) {
    // Status fails below 499 700 kHz: 499 375 -> +375 -> 499 750, in tune there.
    CScriptedTuner tuner([](float f) -> long { return f < 499700.0f ? -1 : (f < 499800.0f ? 2 : 4); });
    tuner.m_refuse = 500000.0f;  // the centre cannot be tuned
    std::vector<Step> steps = RunTableSearch(tuner, 500.0f);
    ASSERT_EQ(1u, steps.size());
    EXPECT_TRUE(steps[0].found);
    EXPECT_EQ(499750, steps[0].kHz);
    // Pins the whole path: the refused centre, the start 625 below it, and the jump of 375 after
    // the failed status. Nothing is tuned after the confirmed hit.
    EXPECT_EQ((std::vector<float>{500000.0f, 499375.0f, 499750.0f}), tuner.m_tuned);
}

TEST(ChannelSearch, DeletingTheTunerStopsItsSearch) {
    // Declared before the tuner and still alive after its deletion, so the end message posted
    // during the deletion can be collected.
    CSearchWindow window;
    CSimI2cBus i2c;
    CSimBand band;
    CSimDirectBus bus(&i2c);
    CSimPllTuner pll(&band);
    i2c.AttachDevice(0xC0, &pll);
    std::unique_ptr<CTunerBase> tuner(FindTunerCreator(4)(&bus));
    tuner->SetNotifyWindow(window.Handle());
    tuner->m_nSettleMs = 200;
    ASSERT_TRUE(tuner->StartChannelSearch(TRUE, TRUE));
    Sleep(100);
    tuner.reset();  // stops and joins the search first
    EXPECT_TRUE(window.WaitDone(5000));
    // The tuner is deleted after about 100 ms, within the first 200 ms of settling, so hardly
    // anything can have been reported.
    EXPECT_LE(window.steps.size(), 1u);
}
