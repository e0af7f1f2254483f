// End to end: two PAL DVD titles made by ffmpeg authored and burnt by the
// disc job onto the simulated DVD recorder, with a plain window receiving
// WM_BURNER_EVENT. The disc's folder is KAV_DISC_E2E_DIR; afterwards
// check_disc_e2e.sh reads it with ffprobe.
#include <gtest/gtest.h>

#include <cstdlib>

#include "DiscFolders.h"
#include "DiscTestSupport.h"
#include "TestSupport.h"
#include "DiscEvents.h"
#include "contracts/McDvdWrap.h"

namespace {

TEST(DiscE2e, TwoDvdTitlesAuthoredAndBurnt) {
    const char* pszOut = getenv("KAV_DISC_E2E_DIR");
    ASSERT_TRUE(pszOut && *pszOut);
    std::string strTitle1 = kavtest::FixturePath("title1.mpg"), strTitle2 = kavtest::FixturePath("title2.mpg");
    ASSERT_GT(kavtest::FileSize(strTitle1), 0);
    ASSERT_GT(kavtest::FileSize(strTitle2), 0);

    CDiscTestFolders folders("disc_e2e");
    BurnerSettings().SetString("DiscFolder", pszOut);
    CDiscEventWindow window;
    ShowWindow(window.GetHwnd(), SW_SHOWNOACTIVATE);
    CDiscJob job;
    PrepareJob(job, folders, window.GetHwnd());
    job.SetDiscType(DISC_TYPE_DVD);
    job.SetTvStandard(DISC_STANDARD_PAL);
    ASSERT_TRUE(job.SetVolumeLabel("KAVELIO E2E"));
    QueueSources(job, {strTitle1, strTitle2});
    ASSERT_EQ(2, job.GetSourceCount());
    job.StartAuthorAndBurn();
    ASSERT_TRUE(PumpUntilIdle(job, 60000));

    EXPECT_EQ((std::vector<std::string>{"129", "131", "33", "35"}), window.Steps());
    EXPECT_EQ(100, window.Values(DISC_EVENT_AUTHOR_PROGRESS).back());
    EXPECT_EQ(100, window.Values(DISC_EVENT_BURN_PROGRESS).back());
    std::string strDisc = std::string(pszOut) + "\\Device1";
    EXPECT_EQ(kavtest::FileSize(strTitle1), kavtest::FileSize(strDisc + "\\VIDEO_TS\\VTS_01_1.VOB"));
    EXPECT_EQ(kavtest::FileSize(strTitle2), kavtest::FileSize(strDisc + "\\VIDEO_TS\\VTS_02_1.VOB"));
    EXPECT_FALSE(PathExists(folders.m_strWork + "\\VIDEO_TS"));
    std::string strLog = folders.BurnerLog();
    EXPECT_NE(std::string::npos, strLog.find("label=KAVELIO E2E copies=1"));
    EXPECT_NE(std::string::npos, folders.AuthorLog().find("Run type=0 standard=1"));
}

}  // namespace
