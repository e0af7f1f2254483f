// Recording from the prefix's DV camera: AVI through the prefix's AVI Mux, the MPEG
// formats through the encoder stand-in, MPEG-4 through the XviD stand-in;
// the preview coming back, the stop notice, snapshots and refused starts.
// The files land in KAV_DV_RECORD_DIR, where check_dv_recordings.sh has
// ffprobe and ImageMagick read them afterwards.
#include <gtest/gtest.h>

#include <windows.h>

#include <edevdefs.h>

#include <string>

#include "AviFrames.h"
#include "DvCameraGraph.h"
#include "DvGraphTestSupport.h"
#include "TestSupport.h"

namespace {

using dvtest::CNoticeWindow;
using dvtest::PinPeerName;

std::string OutputDir() {
    char szDir[MAX_PATH];
    DWORD cch = GetEnvironmentVariableA("KAV_DV_RECORD_DIR", szDir, sizeof(szDir));
    if (cch == 0 || cch >= sizeof(szDir)) return kavtest::MakeTempDir("dvrecord");
    CreateDirectoryA(szDir, NULL);
    return szDir;
}

class DvRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_HRESULT_SUCCEEDED(CoInitializeEx(NULL, COINIT_APARTMENTTHREADED));
        m_dir = OutputDir();
        m_pGraph = new CDvCameraGraph;
        m_pGraph->SetDisplayWindow(m_window.m_hWnd, m_window.m_hWnd);
        m_pGraph->SetNotifyWindow(m_window.m_hWnd);
        ASSERT_EQ(1, m_pGraph->Detect());
        ASSERT_EQ(1, m_pGraph->Run(0, 1));
    }
    void TearDown() override {
        if (m_pGraph) {
            m_pGraph->FreeDeviceLists();
            m_pGraph->Close();
            delete m_pGraph;
        }
        SetEnvironmentVariableA("KAV_SYSFILTERS_FAIL", NULL);
        CoUninitialize();
    }
    std::string Path(const char* pszName) { return m_dir + "\\" + pszName; }
    // Records for about the time given, pumping messages (an AVI file named
    // goes on until it holds enough frames for the check that reads it);
    // then the preview must run again and exactly one stop notice come.
    void RecordFor(DWORD ms, const std::string& aviPath = "") {
        ASSERT_EQ(1, m_pGraph->GetRecordState());
        ASSERT_EQ(GRAPH_RUNNING, m_pGraph->GetGraphState());
        kavtest::PumpMessages(ms);
        if (!aviPath.empty()) kavtest::PumpUntilAviFrames(aviPath, 45, 30000);
        ASSERT_EQ(1, m_pGraph->StopRecord());
        EXPECT_EQ(0, m_pGraph->GetRecordState());
        EXPECT_TRUE(m_window.WaitFor(WM_DV_RECORD_STOPPED, 1, 5000));
        kavtest::PumpMessages(200);
        EXPECT_EQ(1, m_window.Count(WM_DV_RECORD_STOPPED));
        ExpectPreviewRuns();
    }
    void ExpectPreviewRuns() {
        EXPECT_EQ(GRAPH_RUNNING, m_pGraph->GetGraphState());
        EXPECT_EQ("XForm In", PinPeerName(m_pGraph->m_pPreviewSplitter, "DVVidOut0"));
        EXPECT_EQ("VMR Input0", PinPeerName(m_pGraph->m_pDeinterlace, "Preview"));
    }

    CNoticeWindow m_window;
    CDvCameraGraph* m_pGraph = NULL;
    std::string m_dir;
};

// "No format" records with the AVI entry; a snapshot while recording with
// the first table is still saved; the preview comes back with one notice.
TEST_F(DvRecordTest, AviRecordsAndThePreviewComesBack) {
    std::string path = Path("dv_avi.avi");
    DeleteFileA(path.c_str());
    m_pGraph->SetRecordFilePath(path.c_str());
    ASSERT_EQ(1, m_pGraph->SetRecordFormat(TVRF_NONE));
    EXPECT_EQ(0, m_pGraph->PauseRecord(1));  // not recording
    ASSERT_EQ(1, m_pGraph->StartRecord());
    EXPECT_EQ("Input", PinPeerName(m_pGraph->m_pTee, "Capture"));
    EXPECT_EQ("XForm In", PinPeerName(m_pGraph->m_pRecordSplitter, "DVVidOut0"));
    // The picture and then the splitter's sound into the AVI Mux.
    EXPECT_EQ("Input 01", PinPeerName(m_pGraph->m_pRecordDecoder, "XForm Out"));
    EXPECT_EQ("Input 02", PinPeerName(m_pGraph->m_pRecordSplitter, "AudOut00"));
    EXPECT_EQ("Input", PinPeerName(m_pGraph->m_pTee, "Preview"));
    EXPECT_EQ("VMR Input0", PinPeerName(m_pGraph->m_pDeinterlace, "Preview"));
    EXPECT_EQ(0, m_pGraph->SetTransportMode(ED_MODE_PLAY));  // refused while recording
    kavtest::PumpMessages(500);
    std::string snap = Path("dv_recording.bmp");
    DeleteFileA(snap.c_str());
    EXPECT_EQ(1, m_pGraph->SnapToFile(NULL, snap.c_str(), 1, 90));
    EXPECT_TRUE(kavtest::FileExists(snap));
    RecordFor(2000, path);
    EXPECT_GT(kavtest::FileSize(path), 100000);
    // A JPEG of the preview as well.
    kavtest::PumpMessages(500);
    std::string jpeg = Path("dv_preview.jpg");
    DeleteFileA(jpeg.c_str());
    EXPECT_EQ(1, m_pGraph->SnapToFile(NULL, jpeg.c_str(), 2, 80));
    EXPECT_TRUE(kavtest::FileExists(jpeg));
}

// Every MPEG format of the first table writes the encoder's program stream,
// with both preview ends connected (deinterlace "Preview" to the VMR, the
// tee's preview to the DirectSound renderer), and each stop returns.
TEST_F(DvRecordTest, MpegFormatsWriteProgramStreams) {
    const struct {
        TVRecordFormat format;
        const char* pszName;
    } cases[] = {
        {TVRF_MPEG1, "dv_mpeg1.mpg"}, {TVRF_MPEG2, "dv_mpeg2.mpg"}, {TVRF_VCD, "dv_vcd.mpg"},
        {TVRF_SVCD, "dv_svcd.mpg"},   {TVRF_DVD, "dv_dvd.mpg"},     {TVRF_HIDVD, "dv_hidvd.mpg"},
    };
    int nNotices = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        std::string path = Path(c.pszName);
        DeleteFileA(path.c_str());
        m_pGraph->SetRecordFilePath(path.c_str());
        ASSERT_EQ(1, m_pGraph->SetRecordFormat(c.format));
        ASSERT_EQ(1, m_pGraph->StartRecord());
        EXPECT_EQ("Video Input", PinPeerName(m_pGraph->m_pDeinterlace, "Capture"));
        EXPECT_NE("", PinPeerName(m_pGraph->m_pEncoder, "Input Audio"));
        EXPECT_EQ("Input", PinPeerName(m_pGraph->m_pEncoder, "Output"));
        // Pausing switches the AV switch off and answers 0.
        EXPECT_EQ(0, m_pGraph->PauseRecord(0));
        EXPECT_EQ(0, m_pGraph->GetRecordPauseState());
        // A busy machine encodes fewer pictures in a given time: the
        // recording runs until its file holds what the size check asks.
        kavtest::PumpMessages(1500);
        kavtest::PumpUntilFileHolds(path, 2048);
        ASSERT_EQ(1, m_pGraph->StopRecord());
        nNotices++;
        EXPECT_TRUE(m_window.WaitFor(WM_DV_RECORD_STOPPED, nNotices, 5000));
        ExpectPreviewRuns();
        EXPECT_GT(kavtest::FileSize(path), 2048);
    }
    kavtest::PumpMessages(200);
    EXPECT_EQ(nNotices, m_window.Count(WM_DV_RECORD_STOPPED));
}

// The second table's VCD chain leaves the preview out while the record
// preview is hidden.
TEST_F(DvRecordTest, SecondTableVcdWithoutPreview) {
    std::string path = Path("dv_table2_vcd.mpg");
    DeleteFileA(path.c_str());
    std::string log = kavtest::MakeTempDir("dvvcd") + "\\vendor.log";
    SetEnvironmentVariableA("KAV_VENDOR_LOG", log.c_str());
    m_pGraph->SetRecordFilePath(path.c_str());
    m_pGraph->SetRecdDispQuality(0);
    m_pGraph->HideRecordPrev(1);
    ASSERT_EQ(1, m_pGraph->SetRecordFormat(TVRF_VCD));
    ASSERT_EQ(1, m_pGraph->StartRecord());
    EXPECT_EQ("", PinPeerName(m_pGraph->m_pDeinterlace, "Preview"));
    EXPECT_EQ("", PinPeerName(m_pGraph->m_pTee, "Preview"));
    EXPECT_EQ("Video Input", PinPeerName(m_pGraph->m_pDeinterlace, "Capture"));
    kavtest::PumpUntilFileHolds(path, 2048);
    RecordFor(2000);
    SetEnvironmentVariableA("KAV_VENDOR_LOG", NULL);
    EXPECT_GT(kavtest::FileSize(path), 2048);
    // The VCD preset for PAL, the MPEG-1 stream kind, the deinterlace
    // options; the PAL post-check adds nothing.
    std::string text = kavtest::ReadWholeFile(log);
    EXPECT_NE(std::string::npos, text.find("VideoSetSettings vcd=1 avg=1150000 max=9800000 size=352x288")) << text;
    EXPECT_NE(std::string::npos, text.find("AudioSetParameter 1 2 -> 0x00000000")) << text;
    EXPECT_NE(std::string::npos, text.find("Orvanta Deinterlace Filter SetOption13 -1")) << text;
    EXPECT_EQ(text.find("VideoSetSettings"), text.rfind("VideoSetSettings")) << text;
}

TEST_F(DvRecordTest, Mpeg4RecordsThroughTheXvidCodec) {
    if (m_pGraph->m_core.m_lists.IsEmpty(DEVICE_LIST_MPEG4_CODECS)) GTEST_SKIP() << "no MPEG-4 codec listed";
    std::string path = Path("dv_mpeg4.avi");
    DeleteFileA(path.c_str());
    m_pGraph->SetRecordFilePath(path.c_str());
    ASSERT_EQ(1, m_pGraph->SetRecordFormat(TVRF_MPEG4));
    ASSERT_EQ(1, m_pGraph->StartRecord());
    ASSERT_TRUE(m_pGraph->m_pXvid != NULL);
    EXPECT_STREQ("XviD MPEG-4 Codec", m_pGraph->m_pXvid->GetName());
    EXPECT_NE("", PinPeerName(m_pGraph->m_pXvid, "Output"));
    RecordFor(2000, path);
    // Two seconds of compressed pictures (check_dv_recordings.sh reads them as MPEG-4).
    EXPECT_GT(kavtest::FileSize(path), 20000);
}

// The second table cannot connect MPEG-1, MPEG-2, SVCD, DVD or HiDVD: each
// start fails at its connect step and the preview is back.
TEST_F(DvRecordTest, SecondTableFormatsWithoutChainFailAndThePreviewComesBack) {
    m_pGraph->SetRecordFilePath(Path("dv_table2.mpg").c_str());
    m_pGraph->SetRecdDispQuality(1);
    const TVRecordFormat formats[] = {TVRF_MPEG1, TVRF_MPEG2, TVRF_SVCD, TVRF_DVD, TVRF_HIDVD};
    for (TVRecordFormat format : formats) {
        SCOPED_TRACE(format);
        ASSERT_EQ(1, m_pGraph->SetRecordFormat(format));
        EXPECT_EQ(0, m_pGraph->StartRecord());
        EXPECT_EQ(0, m_pGraph->GetRecordState());
        ExpectPreviewRuns();
    }
    EXPECT_EQ(1, m_pGraph->SetTransportMode(ED_MODE_PLAY));
}

// A snapshot while recording with the second table is refused.
TEST_F(DvRecordTest, SecondTableRefusesSnapshotsWhileRecording) {
    std::string path = Path("dv_table2.avi");
    m_pGraph->SetRecordFilePath(path.c_str());
    m_pGraph->SetRecdDispQuality(1);
    ASSERT_EQ(1, m_pGraph->SetRecordFormat(TVRF_AVI));
    ASSERT_EQ(1, m_pGraph->StartRecord());
    kavtest::PumpMessages(500);
    std::string snap = Path("dv_refused.bmp");
    DeleteFileA(snap.c_str());
    EXPECT_EQ(0, m_pGraph->SnapToFile(NULL, snap.c_str(), 1, 90));
    EXPECT_FALSE(kavtest::FileExists(snap));
    RecordFor(500);
}

// A start while recording ends the recording.
TEST_F(DvRecordTest, StartWhileRecordingStops) {
    m_pGraph->SetRecordFilePath(Path("dv_twice.avi").c_str());
    ASSERT_EQ(1, m_pGraph->StartRecord());
    // Wine's AVI Mux fails when it stops before its first sample: let some in.
    kavtest::PumpMessages(1000);
    EXPECT_EQ(1, m_pGraph->StartRecord());
    EXPECT_EQ(0, m_pGraph->GetRecordState());
    EXPECT_TRUE(m_window.WaitFor(WM_DV_RECORD_STOPPED, 1, 5000));
    ExpectPreviewRuns();
}

TEST_F(DvRecordTest, NoPathFailsAndThePreviewComesBack) {
    m_pGraph->SetRecordFilePath("");
    EXPECT_EQ(0, m_pGraph->StartRecord());
    EXPECT_EQ(0, m_pGraph->GetRecordState());
    ExpectPreviewRuns();
}

// When the preview cannot run again, no notice goes; the recording has
// stopped and StopRecord answers 1.
TEST_F(DvRecordTest, NoNoticeWhenThePreviewCannotRun) {
    m_pGraph->SetRecordFilePath(Path("dv_nopreview.avi").c_str());
    ASSERT_EQ(1, m_pGraph->StartRecord());
    kavtest::PumpMessages(300);
    SetEnvironmentVariableA("KAV_SYSFILTERS_FAIL", "DvSplitter.Connect");
    EXPECT_EQ(1, m_pGraph->StopRecord());
    SetEnvironmentVariableA("KAV_SYSFILTERS_FAIL", NULL);
    kavtest::PumpMessages(300);
    EXPECT_EQ(0, m_window.Count(WM_DV_RECORD_STOPPED));
    EXPECT_EQ(0, m_pGraph->GetRecordState());
}

}  // namespace
