// The recording procedure over the two step tables, with a graph class whose
// steps write what ran into a log; the graph underneath is Wine's.
#include <gtest/gtest.h>

#include <string>

#include "RecordProcedure.h"

namespace {

class CLoggingGraph {
public:
    CLoggingGraph() {
        // Table 1: every format records; table 2: Connect of the MPEG-1,
        // MPEG-2, SVCD, DVD and HiDVD entries is the 0 stub.
        for (int f = 0; f < 8; f++) {
            // Entries are added in format order, so that the index of each equals its format; the
            // entry check of the policies depends on this.
            m_table1.Add((TVRecordFormat)f, &CLoggingGraph::AddFilters, &CLoggingGraph::Configure,
                         &CLoggingGraph::Connect, &CLoggingGraph::PostCheck);
            BOOL bStub = f == 1 || f == 2 || f == 5 || f == 6 || f == 7;
            m_table2.Add((TVRecordFormat)f, &CLoggingGraph::AddFilters, &CLoggingGraph::Configure,
                         bStub ? &CLoggingGraph::Stub0 : &CLoggingGraph::Connect, &CLoggingGraph::PostCheck);
        }
    }

    int AddFilters() { return Step("A"); }
    int Configure() { return Step("C"); }
    int Connect() { return Step("N"); }
    // The result of Step is ignored here, so naming "P" as the failing step is not enough:
    // m_nPostCheckResult must be 0 as well. Its usual 5 differs from the 1 of the other steps,
    // which shows that a start hands back the post check's own answer.
    int PostCheck() {
        Step("P");
        return m_nPostCheckResult;
    }
    // Logs "0" instead of "N", so "AC0" tells that the stub was reached and not that Connect
    // failed.
    int Stub0() {
        m_log += "0";
        return 0;
    }
    // No other method here returns 7, so a start that answers 7 has passed on this result. The
    // recording flag is cleared here because the tests read it after a stop.
    int StopRecord() {
        m_log += "|stop";
        m_core.m_bRecording = FALSE;
        return 7;
    }
    int Run(int nRebuild, int nShow) {
        m_log += "|run" + std::to_string(nRebuild) + std::to_string(nShow);
        return 1;
    }
    void BeforeRun() { m_log += "|crossbar"; }
    void OnStepFailed(int nStep) { m_log += "|failed" + std::to_string(nStep); }

    int Start(const RecordPolicy<CLoggingGraph>& policy, int* pnFailed = NULL) {
        return StartRecordWithSteps(this, m_core, m_table1, m_table2, policy, pnFailed);
    }

    CCardGraphCore m_core;
    CRecordStepTable<CLoggingGraph> m_table1, m_table2;
    std::string m_log;
    int m_nPostCheckResult = 5;
    std::string m_failAt;  // step letter that returns 0

private:
    // Logs before deciding the result, so a failing step still shows its letter. An empty m_failAt
    // matches no step.
    int Step(const char* pszName) {
        m_log += pszName;
        return m_failAt == pszName ? 0 : 1;
    }
};

const RecordPolicy<CLoggingGraph> kTvCard = {TRUE, TRUE, 0, NULL, &CLoggingGraph::BeforeRun,
                                             &CLoggingGraph::OnStepFailed};
// Without callbacks the log has no "|crossbar" or "|failed" parts, and a good start reads just
// "ACNP". The first flag also differs from the TV card's: a start while recording is refused here
// instead of ending the recording.
const RecordPolicy<CLoggingGraph> kOtherCard = {FALSE, TRUE, 0, NULL, NULL, NULL};

class RecordProcedure : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_graph.m_core.m_graph.MakeGraph()); }
    CLoggingGraph m_graph;
};

}  // namespace

TEST_F(RecordProcedure, FormatsOverBothTables) {
    // A failure log reads from left to right: in "AC0|failed2|stop|run00" the connect stub answers
    // 0, the callback gets step 2, the recording is stopped and the graph is run again with both
    // arguments 0.
    struct Case {
        int nDispQuality, nFormat;
        const char* pszFailAt;
        int nResult, nFailedStep;
        BOOL bRecording;
        const char* pszLog;
    } cases[] = {
        {2, TVRF_AVI, "", 5, RECORD_STEP_NONE, TRUE, "ACNP|crossbar"},
        {2, TVRF_MPEG2, "", 5, RECORD_STEP_NONE, TRUE, "ACNP|crossbar"},
        {2, TVRF_NONE, "", 5, RECORD_STEP_NONE, TRUE, "ACNP|crossbar"},  // no format: the AVI entry
        {0, TVRF_MPEG2, "", 0, RECORD_STEP_CONNECT, FALSE, "AC0|failed2|stop|run00"},
        {0, TVRF_HIDVD, "", 0, RECORD_STEP_CONNECT, FALSE, "AC0|failed2|stop|run00"},
        {0, TVRF_VCD, "", 5, RECORD_STEP_NONE, TRUE, "ACNP|crossbar"},
        {0, TVRF_MPEG4, "", 5, RECORD_STEP_NONE, TRUE, "ACNP|crossbar"},
        {2, TVRF_DVD, "A", 0, RECORD_STEP_ADD_FILTERS, FALSE, "A|failed0|stop|run00"},
        {2, TVRF_DVD, "C", 0, RECORD_STEP_CONFIGURE, FALSE, "AC|failed1|stop|run00"},
        {2, TVRF_DVD, "P", 0, RECORD_STEP_POST_CHECK, FALSE, "ACNP|failed3|stop|run00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.nDispQuality) + " " + std::to_string(c.nFormat) + " " + c.pszFailAt);
        // The rows share one graph, and a successful row leaves it recording; without this reset
        // the next start would only stop that recording. It has to come before the quality and the
        // format are set.
        m_graph.m_core.ResetMembers();
        m_graph.m_core.m_graph.Stop();
        m_graph.m_log.clear();
        m_graph.m_failAt = c.pszFailAt;
        m_graph.m_nPostCheckResult = m_graph.m_failAt == "P" ? 0 : 5;
        m_graph.m_core.SetRecdDispQuality(c.nDispQuality);
        ASSERT_TRUE(m_graph.m_core.SetRecordFormat(c.nFormat));
        // 99 matches no expected step, which proves that the procedure writes the failed step on
        // success too.
        int nFailed = 99;
        EXPECT_EQ(c.nResult, m_graph.Start(kTvCard, &nFailed));
        EXPECT_EQ(c.nFailedStep, nFailed);
        EXPECT_EQ(c.bRecording, m_graph.m_core.GetRecordState());
        EXPECT_EQ(c.pszLog, m_graph.m_log);
    }
}

TEST_F(RecordProcedure, StartWhileRecording) {
    m_graph.m_core.SetRecordState(1, TRUE);
    // Only the stop is logged, so this call does not go on to begin a new recording.
    EXPECT_EQ(7, m_graph.Start(kTvCard));  // ends the recording
    EXPECT_EQ("|stop", m_graph.m_log);

    m_graph.m_log.clear();
    // The stop above cleared the recording flag, so it is set again for the second policy.
    m_graph.m_core.SetRecordState(1, TRUE);
    EXPECT_EQ(1, m_graph.Start(kOtherCard));  // refused, nothing runs
    EXPECT_EQ("", m_graph.m_log);
    EXPECT_TRUE(m_graph.m_core.GetRecordState());
}

TEST_F(RecordProcedure, DamagedTableIsRefusedByTheCardCheck) {
    // The search by format now meets index 3 before the proper entry at index 6. As 3 is not the
    // format's own number, the entry check refuses the start with 1 before a step runs.
    m_graph.m_table1[3].format = TVRF_DVD;  // entry 3 no longer serves format 3
    m_graph.m_core.SetRecordFormat(TVRF_DVD);
    EXPECT_EQ(1, m_graph.Start(kOtherCard));  // format 6 found at index 3
    EXPECT_EQ("", m_graph.m_log);
    EXPECT_FALSE(m_graph.m_core.GetRecordState());

    RecordPolicy<CLoggingGraph> noCheck = kOtherCard;
    // With the check off, the same misplaced entry at index 3 is run, and the start returns the
    // post check's 5.
    noCheck.bCheckEntryIndex = FALSE;
    EXPECT_EQ(5, m_graph.Start(noCheck));
    EXPECT_EQ("ACNP", m_graph.m_log);
}

TEST(CardGraphCore, RecordSettings) {
    CCardGraphCore core;
    EXPECT_EQ(TVRF_AVI, core.GetRecordFormat());
    EXPECT_TRUE(core.m_bUseTable1);
    for (int f = 0; f <= 8; f++) EXPECT_TRUE(core.SetRecordFormat(f)) << f;
    EXPECT_FALSE(core.SetRecordFormat(9));
    EXPECT_EQ(TVRF_NONE, core.GetRecordFormat());
    // Not greater than 8: a negative format is kept (a start runs the first
    // entry for it).
    EXPECT_TRUE(core.SetRecordFormat(-1));
    EXPECT_EQ(-1, (int)core.GetRecordFormat());

    // Only quality 2 is seen to select the first table; 1 selects the second, as 0 does in the
    // table of starts above.
    core.SetRecdDispQuality(1);
    EXPECT_FALSE(core.m_bUseTable1);
    core.SetRecdDispQuality(2);
    EXPECT_TRUE(core.m_bUseTable1);

    // The pause state is 1 only while the first argument is 0 and the second TRUE; with both 0
    // nothing is paused.
    core.SetRecordState(0, TRUE);
    EXPECT_EQ(1, core.GetRecordPauseState());
    core.SetRecordState(1, TRUE);
    EXPECT_EQ(0, core.GetRecordPauseState());
    EXPECT_EQ(1, core.GetRecordState());
    core.SetRecordState(0, FALSE);
    EXPECT_EQ(0, core.GetRecordPauseState());

    EXPECT_FALSE(core.HasRecordPath());
    // Every path is kept whole, however long (a name cut short loses its
    // seconds and its extension, and recordings write over each other).
    for (size_t n : {(size_t)MAX_PATH - 1, (size_t)MAX_PATH, (size_t)414, (size_t)4000}) {
        // The 7 characters in front and the 4 of the extension make up the 11 taken off, so the
        // path has exactly n characters: for n = 260 there are 249 letters x.
        const std::string path = "C:\\rec\\" + std::string(n - 11, 'x') + ".mpg";
        core.SetRecordFilePath(path.c_str());
        EXPECT_EQ(path, core.RecordFilePath()) << n;
        EXPECT_EQ(n, path.size());
    }
    const std::string path = "C:\\rec.mpg";
    core.SetRecordFilePath(path.c_str());
    // A null path clears the stored one, so the check below must find none.
    core.SetRecordFilePath(NULL);
    EXPECT_FALSE(core.HasRecordPath());
}

TEST(CardGraphCore, Defaults) {
    CCardGraphCore core;
    EXPECT_STREQ("Line In", core.m_szCaptureLine);
    EXPECT_STREQ("", core.m_szAudioDevice);
    EXPECT_EQ(2, core.m_nDisplayQuality);
    EXPECT_EQ(8, core.m_nNoiseLevel);
    EXPECT_EQ(640, core.m_nCaptureWidth);
    EXPECT_EQ(480, core.m_nCaptureHeight);
    // The loop reads one value here for each of the KAV_PROC_AMP_COUNT settings, so the array must
    // grow along with that constant.
    const long procAmp[] = {128, 68, 0, 64, 0};
    for (int i = 0; i < KAV_PROC_AMP_COUNT; i++) EXPECT_EQ(procAmp[i], core.m_alProcAmp[i]);
    EXPECT_FALSE(core.m_timeShift.m_bRunning);
    EXPECT_EQ(TF_STATE_STOPPED, core.m_timeShift.m_nState);
    EXPECT_EQ(600u, core.m_timeShift.m_uSeconds);
    EXPECT_EQ(4500, core.m_timeShift.m_nKbps);
    EXPECT_EQ(50, core.m_timeShift.m_nVolume);
}

TEST(CardGraphCore, NtscFamily) {
    // PAL-M is not NTSC here although it has 525 lines. The value 3 combines the bits of NTSC_M
    // and NTSC_M_J and is refused, so the standard is matched as a single value and not tested bit
    // by bit.
    const struct {
        long lStandard;
        BOOL bNtsc;
    } cases[] = {{AnalogVideo_NTSC_M, TRUE},  {AnalogVideo_NTSC_M_J, TRUE}, {AnalogVideo_NTSC_433, TRUE},
                 {AnalogVideo_PAL_D, FALSE},  {AnalogVideo_PAL_M, FALSE},   {AnalogVideo_SECAM_D, FALSE},
                 {0, FALSE},                  {3, FALSE}};
    for (const auto& c : cases) EXPECT_EQ(c.bNtsc, CCardGraphCore::IsNtsc(c.lStandard)) << c.lStandard;
}
