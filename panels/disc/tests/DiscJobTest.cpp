// The disc job's runs on the burner and authoring stand-ins, as the events
// its window receives: author and burn, authoring alone, erase, failures of
// each step, cancelling, waiting for a disc, copies, shutting down.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "DiscCallbacks.h"
#include "DiscFolders.h"
#include "DiscTestSupport.h"
#include "SimRecorders.h"
#include "TestSupport.h"
#include "DiscEvents.h"
#include "contracts/McDvdWrap.h"

namespace {

typedef std::vector<std::string> Steps;

// A job set to author DVDs (a new job takes the type of its first file).
class CDvdJob : public CDiscJob {
public:
    CDvdJob() { SetDiscType(DISC_TYPE_DVD); }
};

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
int CountOf(const std::string& strText, const std::string& strPart) {
    int n = 0;
    for (size_t p = strText.find(strPart); p != std::string::npos; p = strText.find(strPart, p + 1)) ++n;
    return n;
}

// Each test gets its own folders, window and two source streams. Tests set up the simulated
// recorders, run a job through the helpers below, and compare the window's events, the disc folder
// and the library logs with what the run should leave.
class DiscJobTest : public ::testing::Test {
protected:
    DiscJobTest() : m_folders("disc_job") {}

    void SetUp() override {
        // The two sizes differ so that the size of a title on the disc tells which source it came
        // from.
        m_strFirst = m_folders.MakeStream("first.mpg", 300000);
        m_strSecond = m_folders.MakeStream("second.mpg", 200000);
    }

    // Prepares the job (after the settings a case made), queues the sources
    // and runs author and burn to its end.
    void AuthorAndBurn(CDiscJob& job, const std::vector<std::string>& sources) {
        // Settings that make a library fail have to be in place before this call, since the burner
        // becomes ready here. Sources are queued after it and before the start.
        PrepareJob(job, m_folders, m_window.GetHwnd());
        QueueSources(job, sources);
        job.StartAuthorAndBurn();
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller's
        // own checks still run afterwards.
        ASSERT_TRUE(PumpUntilIdle(job));
    }

    void Erase(CDiscJob& job) {
        PrepareJob(job, m_folders, m_window.GetHwnd());
        job.StartErase();
        ASSERT_TRUE(PumpUntilIdle(job));
    }

    CDiscTestFolders m_folders;
    // Jobs are locals of the test bodies, so they are destroyed before this window and can still
    // send events to it while they stop.
    CDiscEventWindow m_window;
    std::string m_strFirst, m_strSecond;
};

TEST_F(DiscJobTest, DvdAuthoredAndBurnt) {
    CDvdJob job;
    AuthorAndBurn(job, {m_strFirst, m_strSecond});
    // Start and end of authoring, then start and end of the burn. Progress events are left out of
    // Steps() and read through Values() instead.
    EXPECT_EQ((Steps{"129", "131", "33", "35"}), m_window.Steps());

    std::string strDisc = m_folders.DiscOf(1);
    EXPECT_TRUE(PathExists(strDisc + "\\AUDIO_TS"));
    EXPECT_EQ(300000, kavtest::FileSize(strDisc + "\\VIDEO_TS\\VTS_01_1.VOB"));
    EXPECT_EQ(200000, kavtest::FileSize(strDisc + "\\VIDEO_TS\\VTS_02_1.VOB"));
    // Equal sizes wouldn't show damaged content, so the first title is also compared byte for
    // byte.
    EXPECT_EQ(kavtest::ReadWholeFile(m_strFirst), kavtest::ReadWholeFile(strDisc + "\\VIDEO_TS\\VTS_01_1.VOB"));
    EXPECT_TRUE(PathExists(strDisc + "\\VIDEO_TS\\VIDEO_TS.IFO"));
    // The layout is gone from the work folder; the disc is written and out.
    EXPECT_FALSE(PathExists(m_folders.m_strWork + "\\VIDEO_TS"));
    EXPECT_TRUE(PathExists(m_folders.m_strWork));
    SimRecorder recorder;
    ASSERT_TRUE(ReadSimRecorder(1, &recorder));
    EXPECT_FALSE(recorder.bBlank);
    EXPECT_FALSE(recorder.bPresent);
    // A sector holds 2048 bytes and a started one counts whole: 300000 / 2048 = 146.5 gives 147,
    // and 200000 / 2048 = 97.7 gives 98. With the six small files, 251 sectors are used.
    EXPECT_EQ(SIM_DVD_SECTORS - (147 + 98 + 6), recorder.dwFreeSectors);  // two VOBs and six IFO and BUP sectors

    // Progress of both phases went up to 100 on the job's thread.
    std::vector<int> authoring = m_window.Values(DISC_EVENT_AUTHOR_PROGRESS);
    std::vector<int> burning = m_window.Values(DISC_EVENT_BURN_PROGRESS);
    ASSERT_FALSE(authoring.empty());
    ASSERT_FALSE(burning.empty());
    EXPECT_EQ(100, authoring.back());
    EXPECT_EQ(100, burning.back());
    EXPECT_TRUE(std::is_sorted(authoring.begin(), authoring.end()));
    for (const DiscEvent& e : m_window.m_events) EXPECT_TRUE(e.bFromOtherThread) << e.nCode;
    std::string strLog = m_folders.BurnerLog();
    EXPECT_NE(std::string::npos, strLog.find("SetParams speeds=128,8388608,4,1048576 label=Orvanta copies=1"));
    EXPECT_NE(std::string::npos, strLog.find("Write dvd=1 device=1"));
}

// Runs both CD types on recorder 2 and checks that the tracks are numbered from 01 in the order
// the sources were queued.
TEST_F(DiscJobTest, CdLayoutsOnTheCdRecorder) {
    struct Case {
        BYTE bType;
        std::vector<std::string> paths;
    } cases[] = {
        {DISC_TYPE_SVCD, {"SVCD\\INFO.SVD", "SVCD\\ENTRIES.SVD", "EXT", "SEGMENT", "MPEG2\\AVSEQ01.MPG", "MPEG2\\AVSEQ02.MPG"}},
        {DISC_TYPE_VCD, {"VCD\\INFO.VCD", "VCD\\ENTRIES.VCD", "EXT", "SEGMENT", "MPEGAV\\AVSEQ01.DAT", "MPEGAV\\AVSEQ02.DAT"}},
    };
    for (const Case& c : cases) {
        // A burn leaves the disc written and ejected, so the second pass needs a blank one put
        // back before it starts.
        DeviceSettings(2).SetDword("Present", 1);
        DeviceSettings(2).SetDword("Blank", 1);
        m_window.Clear();
        CDvdJob job;
        // Replaces the DVD type that the constructor of CDvdJob has set.
        job.SetDiscType(c.bType);
        job.SetRecorderIndex(2);
        AuthorAndBurn(job, {m_strFirst, m_strSecond});
        EXPECT_EQ((Steps{"129", "131", "33", "35"}), m_window.Steps()) << int(c.bType);
        for (const std::string& strPath : c.paths)
            EXPECT_TRUE(PathExists(m_folders.DiscOf(2) + "\\" + strPath)) << strPath;
        EXPECT_NE(std::string::npos, m_folders.BurnerLog().find("Write dvd=0 device=2"));
    }
}

TEST_F(DiscJobTest, AuthoringAloneKeepsTheLayoutAndFileIndexGoesOn) {
    CDvdJob job;
    // Without a burn the run still ends with 35, but 33 is missing and the layout stays in the
    // work folder, as only a finished burn removes it.
    job.SetBurnAfterAuthoring(FALSE);
    AuthorAndBurn(job, {m_strFirst, m_strSecond});
    EXPECT_EQ((Steps{"129", "131", "35"}), m_window.Steps());
    EXPECT_EQ(300000, kavtest::FileSize(m_folders.m_strWork + "\\VIDEO_TS\\VTS_01_1.VOB"));
    EXPECT_EQ(std::string::npos, m_folders.BurnerLog().find("Write"));

    // A second run reuses the libraries; the files are numbered on.
    m_window.Clear();
    // The order is swapped so that the last check can tell the runs apart: the first title is
    // 200000 bytes only if the second run replaced the layout.
    QueueSources(job, {m_strSecond, m_strFirst});
    job.StartAuthorAndBurn();
    ASSERT_TRUE(PumpUntilIdle(job));
    EXPECT_EQ((Steps{"129", "131", "35"}), m_window.Steps());
    // The first run used indexes 0 and 1 and the second 2 and 3, so 4 is the next. A source of the
    // first run added again would push it higher.
    EXPECT_EQ(4, job.GetFileIndex());
    std::string strLog = m_folders.AuthorLog();
    for (const std::string& strLine : {"AddFile 0 " + m_strFirst, "AddFile 1 " + m_strSecond,
                                       "AddFile 2 " + m_strSecond, "AddFile 3 " + m_strFirst})
        EXPECT_NE(std::string::npos, strLog.find(strLine)) << strLine;
    // The authoring library is created once and kept by the job for its later runs.
    EXPECT_EQ(1, CountOf(strLog, "Create"));
    EXPECT_EQ(200000, kavtest::FileSize(m_folders.m_strWork + "\\VIDEO_TS\\VTS_01_1.VOB"));
}

// Every step that fails ends the run with its phase's failed event, and a
// failed burn never ends as done; a job without a ready burner, or without a
// disc type, returns before any step and sends nothing.
TEST_F(DiscJobTest, EveryFailedStepEndsWithItsEvent) {
    // The number after the slash is the reason sent with the failed event. Where 129 is missing,
    // the run failed before authoring started; where 33 is present, authoring was complete and the
    // burn failed.
    struct Case {
        const char* pszWhat;
        std::function<void(CDiscJob&)> set;
        Steps steps;
    } cases[] = {
        {"no source file", [](CDiscJob&) {}, {"133/7"}},
        {"authoring library not created", [](CDiscJob&) { AuthorSettings().SetString("Fail", "Create"); }, {"133/6"}},
        {"burner not created", [](CDiscJob&) { BurnerSettings().SetString("Fail", "Create"); }, {}},
        {"disc type not set", [](CDiscJob& job) { job.SetDiscType(DISC_TYPE_AUTO); }, {}},
        {"menu mode", [](CDiscJob& job) { job.SetMenuMode(TRUE); }, {"133/8"}},
        {"file refused", [](CDiscJob&) { AuthorSettings().SetString("Fail", "AddFile"); }, {"133/6"}},
        {"open fails", [](CDiscJob&) { AuthorSettings().SetString("Fail", "Open"); }, {"129", "133/9"}},
        {"run fails", [](CDiscJob&) { AuthorSettings().SetString("Fail", "Run"); }, {"129", "133/0"}},
        {"burner takes no file", [](CDiscJob&) { BurnerSettings().SetString("Fail", "AddFile"); },
         {"129", "131", "33", "37/6"}},
        {"write fails", [](CDiscJob&) { BurnerSettings().SetString("Fail", "Write"); }, {"129", "131", "33", "37/0"}},
        {"disc not blank", [](CDiscJob&) { DeviceSettings(1).SetDword("Blank", 0); }, {"129", "131", "33", "37/0"}},
        {"CD in the DVD burn", [](CDiscJob&) { DeviceSettings(1).SetDword("Dvd", 0); }, {"129", "131", "33", "37/0"}},
        {"disc too small", [](CDiscJob&) { DeviceSettings(1).SetDword("FreeSectors", 100); },
         {"129", "131", "33", "37/0"}},
    };
    for (const Case& c : cases) {
        BurnerSettings().Delete("Fail");
        AuthorSettings().Delete("Fail");
        // Deleting the key removes every value the previous case left in it, including the disc
        // folder and the log file, so these two are written again. In the authoring settings the
        // cases change only "Fail".
        BurnerSettings().DeleteKey();
        BurnerSettings().SetString("DiscFolder", m_folders.m_strDiscs);
        BurnerSettings().SetString("LogFile", m_folders.m_strBurnerLog);
        m_window.Clear();
        CDvdJob job;
        // Runs before AuthorAndBurn prepares the job, so a "Fail" of "Create" is already there
        // when the library is created.
        c.set(job);
        // The case without a source is picked by its text: if pszWhat is reworded in the table,
        // this comparison has to change too, or the case gets a file and no longer fails.
        AuthorAndBurn(job, std::string(c.pszWhat) == "no source file" ? std::vector<std::string>{}
                                                                        : std::vector<std::string>{m_strFirst});
        EXPECT_EQ(c.steps, m_window.Steps()) << c.pszWhat;
        std::vector<int> burning = m_window.Values(DISC_EVENT_BURN_PROGRESS);
        // The list is empty when the run ended before the burn; otherwise the last value must stay
        // below 100.
        EXPECT_TRUE(burning.empty() || burning.back() < 100) << c.pszWhat;
        EXPECT_FALSE(job.IsRunning());
    }
}

TEST_F(DiscJobTest, WriteFailureStopsBeforeTheEnd) {
    BurnerSettings().SetString("Fail", "Write");
    CDvdJob job;
    AuthorAndBurn(job, {m_strFirst});
    EXPECT_EQ((Steps{"129", "131", "33", "37/0"}), m_window.Steps());
    std::vector<int> burning = m_window.Values(DISC_EVENT_BURN_PROGRESS);
    ASSERT_FALSE(burning.empty());
    // The simulated write breaks off at 50%, so the last progress sent lies below that.
    EXPECT_LT(burning.back(), 50);
    std::vector<std::string> texts = m_window.Texts();
    EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), "Burn error: write error at 50%"));
    SimRecorder recorder;
    ASSERT_TRUE(ReadSimRecorder(1, &recorder));
    // In the simulation a failed write leaves the disc blank, so the same disc can be used again.
    EXPECT_TRUE(recorder.bBlank);
    // The layout stays for another try.
    EXPECT_TRUE(PathExists(m_folders.m_strWork + "\\VIDEO_TS\\VTS_01_1.VOB"));
}

TEST_F(DiscJobTest, CancelDuringAuthoringEndsWithoutBurning) {
    CDvdJob job;
    // Neither cancel result the test looks for, so the check for 0 below fails if the event never
    // comes.
    int nCancel = -2;
    m_window.m_onEvent = [&](const DiscEvent& e) {
        // Cancels from inside the event handler, the earliest moment at which the window knows
        // that authoring has begun.
        if (e.nCode == DISC_EVENT_AUTHOR_START) nCancel = job.Cancel();
    };
    AuthorAndBurn(job, {m_strFirst});
    EXPECT_EQ(0, nCancel);
    // Authoring ends with 132 in place of 131, and no burn event follows.
    EXPECT_EQ((Steps{"129", "132"}), m_window.Steps());
    EXPECT_EQ(std::string::npos, m_folders.BurnerLog().find("ResetImage"));
    // Only a burn ends the authoring phase: a cancel after this run is still
    // taken, and the next run starts without it.
    EXPECT_EQ(0, job.Cancel());
    // The handler has to go first, or it would cancel the second run as well. The full list of
    // steps then shows that the cancel taken between the runs was dropped.
    m_window.m_onEvent = nullptr;
    m_window.Clear();
    AuthorAndBurn(job, {m_strFirst});
    EXPECT_EQ((Steps{"129", "131", "33", "35"}), m_window.Steps());
}

// Cancel is refused once the burn has started but taken while the job waits for a disc.
TEST_F(DiscJobTest, MissingDiscCanBeCancelledWhileTheJobWaits) {
    DeviceSettings(1).SetDword("Present", 0);
    CDvdJob job;
    int nCancel = -2;
    m_window.m_onEvent = [&](const DiscEvent& e) {
        // This result is overwritten by the later cancel, so the refusal shows in the steps
        // instead: the run goes on to 145 rather than ending here.
        if (e.nCode == DISC_EVENT_BURN_START) nCancel = job.Cancel();  // writing: refused
        if (e.nCode == DISC_EVENT_DISC_NOT_RESPONDING) nCancel = job.Cancel();
    };
    double dStart = kavtest::NowMs();
    AuthorAndBurn(job, {m_strFirst});
    EXPECT_EQ(0, nCancel);
    EXPECT_EQ((Steps{"129", "131", "33", "145", "36"}), m_window.Steps());
    // The wait has to notice the cancel and end early; the limit of 10000 ms covers authoring as
    // well.
    EXPECT_LT(kavtest::NowMs() - dStart, 10000.0);
    EXPECT_EQ(std::string::npos, m_folders.BurnerLog().find("Write"));
}

TEST_F(DiscJobTest, DiscPutInWhileTheJobWaits) {
    DeviceSettings(1).SetDword("Present", 0);
    CDvdJob job;
    m_window.m_onEvent = [&](const DiscEvent& e) {
        // The disc appears only after the job has reported it missing, so the run must find it by
        // looking again.
        if (e.nCode == DISC_EVENT_DISC_NOT_RESPONDING) DeviceSettings(1).SetDword("Present", 1);
    };
    AuthorAndBurn(job, {m_strFirst});
    // After the wait the same burn goes on: 33 isn't sent a second time.
    EXPECT_EQ((Steps{"129", "131", "33", "145", "144", "35"}), m_window.Steps());
    EXPECT_TRUE(PathExists(m_folders.DiscOf(1) + "\\VIDEO_TS\\VTS_01_1.VOB"));
}

// The job writes each copy separately and ejects after each one. The empty recorder then makes it
// wait, and the handler plays the user who puts in the next disc.
TEST_F(DiscJobTest, TwoCopiesWaitForTheSecondDisc) {
    CDvdJob job;
    job.SetCopies(2);
    m_window.m_onEvent = [&](const DiscEvent& e) {
        if (e.nCode == DISC_EVENT_DISC_NOT_RESPONDING) {
            // Blank is set before Present because the job runs on another thread: in the other
            // order it could find the disc present while it still counts as written.
            DeviceSettings(1).SetDword("Blank", 1);
            DeviceSettings(1).SetDword("Present", 1);
        }
    };
    AuthorAndBurn(job, {m_strFirst});
    // Both copies share one start and one end event; only the wait between them shows.
    EXPECT_EQ((Steps{"129", "131", "33", "145", "144", "35"}), m_window.Steps());
    std::string strLog = m_folders.BurnerLog();
    EXPECT_EQ(2, CountOf(strLog, "Write dvd=1"));
    EXPECT_EQ(2, CountOf(strLog, "Eject device=1"));
    EXPECT_NE(std::string::npos, strLog.find("copies=1"));  // one copy per write
    // The job asks the burner for one copy at a time without changing its own setting.
    EXPECT_EQ(2, job.GetCopies());
}

TEST_F(DiscJobTest, DeletingTheJobWhileItWaitsEndsTheRun) {
    DeviceSettings(1).SetDword("Present", 0);
    // Held by pointer so that the test chooses the moment of deletion, in the middle of the wait.
    CDiscJob* pJob = new CDvdJob();
    bool bWaiting = false;
    m_window.m_onEvent = [&](const DiscEvent& e) {
        if (e.nCode == DISC_EVENT_DISC_NOT_RESPONDING) bWaiting = true;
    };
    PrepareJob(*pJob, m_folders, m_window.GetHwnd());
    QueueSources(*pJob, {m_strFirst});
    pJob->StartAuthorAndBurn();
    // Bounds the loop at 20 seconds, so a job that never reports the missing disc fails the test
    // instead of hanging it.
    double dEnd = kavtest::NowMs() + 20000;
    while (!bWaiting && kavtest::NowMs() < dEnd) kavtest::PumpMessages(20);
    ASSERT_TRUE(bWaiting);
    double dStart = kavtest::NowMs();
    // Deleting the job has to cancel the wait and let the run finish; the 36 at the end of the
    // steps is sent during this call.
    delete pJob;  // its events still reach the window while it stops
    EXPECT_LT(kavtest::NowMs() - dStart, 5000.0);
    EXPECT_EQ((Steps{"129", "131", "33", "145", "36"}), m_window.Steps());
    EXPECT_NE(std::string::npos, m_folders.BurnerLog().find("Destroy"));
    // Every block the authoring library took through its malloc callback has been returned by the
    // time the job is gone.
    EXPECT_EQ(0, GetAuthorLiveBlocks());
}

TEST_F(DiscJobTest, EraseCases) {
    // Each failure after the start event has its own reason: 5, 4, 1, 2 and 0. Without a burner
    // nothing is sent, not even the start.
    struct Case {
        const char* pszWhat;
        std::function<void(CDiscJob&)> set;
        Steps steps;
    } cases[] = {
        {"rewritable disc", [](CDiscJob&) { DeviceSettings(1).SetDword("Blank", 0); }, {"17", "19"}},
        {"no disc", [](CDiscJob&) { DeviceSettings(1).SetDword("Present", 0); }, {"17", "21/5"}},
        {"CD-R on the chosen recorder", [](CDiscJob& job) { job.SetRecorderIndex(2); }, {"17", "21/4"}},
        {"one recorder", [](CDiscJob&) { BurnerSettings().SetDword("DeviceCount", 1); }, {"17", "21/1"}},
        {"burner not created", [](CDiscJob&) { BurnerSettings().SetString("Fail", "Create"); }, {}},
        {"media not read", [](CDiscJob&) { BurnerSettings().SetString("Fail", "GetMediaInfo"); }, {"17", "21/2"}},
        {"erase fails", [](CDiscJob&) { BurnerSettings().SetString("Fail", "Erase"); }, {"17", "21/0"}},
    };
    for (const Case& c : cases) {
        BurnerSettings().DeleteKey();
        BurnerSettings().SetString("DiscFolder", m_folders.m_strDiscs);
        BurnerSettings().SetString("LogFile", m_folders.m_strBurnerLog);
        BurnerSettings().SetDword("NewDiscOnEject", 0);
        // Stands for the old content of the disc; a successful erase has to remove it.
        kavtest::WriteWholeFile(m_folders.m_strRoot + "\\discs\\Device1\\old.txt", "old");
        m_window.Clear();
        CDvdJob job;
        c.set(job);
        Erase(job);
        EXPECT_EQ(c.steps, m_window.Steps()) << c.pszWhat;
        // The test for an empty list comes first because back() must not be called on one, and the
        // case without a burner has no steps.
        if (!c.steps.empty() && c.steps.back() == "19") {
            // Erasing reports through the burn's progress event; it has none of its own in this
            // test.
            EXPECT_EQ(100, m_window.Values(DISC_EVENT_BURN_PROGRESS).back());
            EXPECT_FALSE(PathExists(m_folders.DiscOf(1) + "\\old.txt"));
            SimRecorder recorder;
            ASSERT_TRUE(ReadSimRecorder(1, &recorder));
            EXPECT_TRUE(recorder.bBlank);
            EXPECT_FALSE(recorder.bPresent);  // ejected
        }
    }
}

TEST_F(DiscJobTest, AccessorsAndLabels) {
    CDiscJob job;
    EXPECT_EQ(DISC_TYPE_AUTO, job.GetDiscType());
    EXPECT_EQ(DISC_STANDARD_AUTO, job.GetTvStandard());
    char sz[8];
    job.SetWorkFolder("D:\\Orvanta_Tmp\\");
    // The path has 15 characters and needs 16 bytes with its terminator, so a buffer of 8 is
    // refused with -1 and not filled with a shortened path.
    EXPECT_EQ(-1, job.GetWorkFolder(sz, sizeof(sz)));
    char szWork[MAX_PATH];
    EXPECT_EQ(0, job.GetWorkFolder(szWork, MAX_PATH));
    EXPECT_STREQ("D:\\Orvanta_Tmp\\", szWork);
    std::string strLong(400, 'a');
    job.SetTempFolder(strLong.c_str());
    char szTemp[MAX_PATH];
    EXPECT_EQ(0, job.GetTempFolder(szTemp, MAX_PATH));
    // Setting an overlong folder isn't refused but cut: of 400 characters 259 remain, which with
    // the terminator fill MAX_PATH.
    EXPECT_EQ(size_t(MAX_PATH - 1), strlen(szTemp));
    // The label changes only with a ready burner, and is cut to 127 characters.
    EXPECT_FALSE(job.SetVolumeLabel("Early"));
    // The refused label leaves the default in place.
    EXPECT_EQ(CString("Orvanta"), job.GetVolumeLabel());
    PrepareJob(job, m_folders, m_window.GetHwnd());
    ASSERT_TRUE(job.IsBurnerReady());
    EXPECT_TRUE(job.SetVolumeLabel(strLong.c_str()));
    EXPECT_EQ(127, job.GetVolumeLabel().GetLength());
    DWORD adwSpeeds[4] = {16, 16, 16, 16}, adwRead[4];
    job.SetSpeeds(adwSpeeds);
    job.GetSpeeds(adwRead);
    EXPECT_EQ(0, memcmp(adwSpeeds, adwRead, sizeof(adwSpeeds)));
    // A null path is refused with a code of its own before any run is started.
    EXPECT_EQ(-2, job.AddSourceFile(NULL));
    EXPECT_EQ(1, job.GetRecorderIndex());
    EXPECT_EQ(DISC_STANDARD_AUTO, job.GetTvStandard());
    // The default work folder is the temporary folder's "Orvanta_Tmp".
    CDiscJob fresh;
    char szDefault[MAX_PATH], szSystemTemp[MAX_PATH];
    fresh.GetWorkFolder(szDefault, MAX_PATH);
    GetTempPathA(MAX_PATH, szSystemTemp);
    // GetTempPathA returns its path with a backslash at the end, so the folder name follows
    // without a separator.
    EXPECT_EQ(std::string(szSystemTemp) + "Orvanta_Tmp", szDefault);
}

TEST_F(DiscJobTest, RunWithoutNotifyWindowStillEnds) {
    CDvdJob job;
    // The job gets no window, while m_window exists only to show that nothing reaches it. The
    // result is therefore checked on the disc, and the end of the run through the job itself.
    PrepareJob(job, m_folders, NULL);
    QueueSources(job, {m_strFirst});
    job.StartAuthorAndBurn();
    ASSERT_TRUE(PumpUntilIdle(job));
    EXPECT_TRUE(m_window.m_events.empty());
    EXPECT_TRUE(PathExists(m_folders.DiscOf(1) + "\\VIDEO_TS\\VTS_01_1.VOB"));
}

}  // namespace
