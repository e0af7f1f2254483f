// The JPEG quality of snapshots as the settings file gives it, in the real
// program on the simulated TV card: a [Snap] Quality outside the JPEG
// writer's 0..100 (150, -5) stays in the file as written, and the snapshot
// button still writes the picture, at the nearest quality the writer takes.
// check_media.py reads each picture back with ImageMagick's identify
// (format, size and the quality its tables give).
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <string>

#include "ProgramCopy.h"
#include "SimCaptureFamily.h"
#include "TestSupport.h"

using namespace kavapp;

namespace {

class KavelioSnapshotQuality : public ::testing::Test {
protected:
    static const int c_nPlaybackBar = 106, c_nSnapshot = 4085;

    static void SetUpTestSuite() {
        ForgetIdleRecord();
        ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Orvanta Selmora Capture"));
    }
    static void TearDownTestSuite() { SelectSimCaptureFamily(NULL); }
    void TearDown() override { CloseCopy(m_pCopy); }

    CProgramCopy* m_pCopy = NULL;
};

}  // namespace

// Quality 150 writes the picture at 100 and -5 at 0, libjpeg's lowest
// tables, which identify reads as quality 1 (the writers refused both: no
// picture, "抓图失败").
TEST_F(KavelioSnapshotQuality, AQualityOutsideTheWritersRangeTakesItsNearestEnd) {
    const struct {
        const char* pszQuality;
        const char* pszShownQuality;  // identify's reading of the JPEG
    } c_cases[] = {{"150", "100"}, {"-5", "1"}};
    for (const auto& c : c_cases) {
        SCOPED_TRACE(std::string("Quality=") + c.pszQuality);
        const std::string rel = std::string("snap_quality_") + c.pszQuality + "\\";
        const std::string folder = OutputDir() + rel;
        m_pCopy = new CProgramCopy((std::string("snap_quality_") + c.pszQuality).c_str(), false);
        m_pCopy->WriteTvCardSettings("dvd", OutputDir() + "snap_quality_rec",
                                     {{"Snap", "Quality", c.pszQuality},
                                      {"Snap", "SnapType", "0"},
                                      {"Snap", "FilePath", folder.substr(0, folder.size() - 1)}});
        HWND hMain = m_pCopy->StartAndWait();
        ASSERT_TRUE(hMain != NULL);
        kavtest::Picture live;
        ASSERT_TRUE(WaitFor([&] { return live.Load(m_pCopy->FramePath()); }, 20000)) << "no live picture";
        ASSERT_TRUE(ClickControl(GetDlgItem(GetDlgItem(hMain, c_nPlaybackBar), c_nSnapshot)));
        std::vector<std::string> pictures;
        EXPECT_TRUE(WaitFor([&] { return !(pictures = ListFiles(folder, "*.jpg")).empty(); }, 20000))
            << "no JPEG picture";
        EXPECT_EQ(0, m_pCopy->Close()) << "no clean exit";
        char sz[64] = "";
        GetPrivateProfileStringA("Snap", "Quality", "", sz, sizeof(sz), m_pCopy->SettingsPath().c_str());
        EXPECT_STREQ(c.pszQuality, sz) << "the file keeps the user's number";
        for (const std::string& name : pictures) {
            std::ofstream manifest(OutputDir() + "manifest.txt", std::ios::app);
            manifest << rel << name << " jpg " << live.nWidth << "x" << live.nHeight << " " << c.pszShownQuality
                     << "\n";
        }
        delete m_pCopy;
        m_pCopy = NULL;
    }
}
