// Recording on the prefix's simulated Selmora card through both step tables.
// Each recording runs in a fresh process (the simulated card is chosen once
// per process); the files are written into KAV_RECORD_DIR and read by
// ffprobe afterwards (engine_saa713x_record_check).
#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>

#include "AviFrames.h"
#include "Saa713xGraph.h"
#include "SimCaptureFamily.h"
#include "TestSupport.h"
#include "Watchdog.h"

namespace {

std::string RecordDir() {
    char sz[MAX_PATH] = "";
    DWORD cch = GetEnvironmentVariableA("KAV_RECORD_DIR", sz, sizeof(sz));
    return cch && cch < sizeof(sz) ? std::string(sz) + "\\" : kavtest::ModuleFolder();
}

std::set<std::string> GraphNames(CSaa713xGraph& graph) {
    std::set<std::string> names;
    for (CFilterWrapper* p = graph.m_core.m_graph.GetFilterList(); p; p = p->m_pNextInGraph) names.insert(p->GetName());
    return names;
}

bool PinConnected(CPinWrapper* pPin) {
    if (!pPin || !pPin->m_pPin) return false;
    IPin* pPeer = NULL;
    if (FAILED(pPin->m_pPin->ConnectedTo(&pPeer)) || !pPeer) return false;
    pPeer->Release();
    return true;
}

// The preview as the engine shows it: running, the card's filters, the
// deinterlace filter on the renderer, no recording filter left.
bool PreviewIsBack(CSaa713xGraph& graph) {
    return graph.GetGraphState() == GRAPH_RUNNING && !graph.GetRecordState() && graph.m_pCapture &&
           graph.m_pDeinterlace && graph.m_pVideoRenderer && !graph.m_pAviMux && !graph.m_pAviWriter &&
           !graph.m_pEncoder && !graph.m_pDump && !graph.m_pAvSwitch && !graph.m_pXvid &&
           PinConnected(graph.m_pDeinterlace->FindPinByName("Preview"));
}

// A detected Selmora card with its preview running.
struct PreviewSession {
    PreviewSession() : bCom(SUCCEEDED(CoInitializeEx(NULL, COINIT_APARTMENTTHREADED))) {}
    ~PreviewSession() {
        graph.FreeDeviceLists();
        graph.Close();
        if (bCom) CoUninitialize();
    }
    bool Start() { return bCom && graph.Detect() && graph.Run(0, 0) && graph.GetGraphState() == GRAPH_RUNNING; }
    bool bCom;
    CSaa713xGraph graph;
};

// Pumps until the recording's file holds its first bytes (30 s at most: a
// busy machine can take seconds to send the first data), then for dwMs: the
// file then holds about that long whatever the start took.
void RecordFromTheFirstData(const std::string& path, DWORD dwMs) {
    kavtest::PumpUntilFileHolds(path, 0);
    kavtest::PumpMessages(dwMs);
}

// Child: records format argv[0] with display quality argv[1] into the file
// argv[2] for two seconds. 0 when it recorded and the preview came back
// after StopRecord; 100 when StartRecord failed at once and left the preview
// running; otherwise the number of the check that failed.
KAV_TEST_CHILD(saa_record) {
    if (argc < 3) return 1;
    PreviewSession s;
    if (!s.Start()) return 2;
    CSaa713xGraph& graph = s.graph;
    graph.SetRecdDispQuality(atoi(argv[1]));
    if (!graph.SetRecordFormat(atoi(argv[0]))) return 3;
    std::string path = RecordDir() + argv[2];
    DeleteFileA(path.c_str());
    graph.SetRecordFilePath(path.c_str());
    if (!graph.StartRecord()) return PreviewIsBack(graph) ? 100 : 4;
    if (!graph.GetRecordState() || graph.GetGraphState() != GRAPH_RUNNING) return 5;
    RecordFromTheFirstData(path, 2000);
    // Enough frames for the check that reads the file, also on a busy machine.
    if (kavtest::IsAviName(path)) kavtest::PumpUntilAviFrames(path, 45, 30000);
    if (graph.StopRecord() != 1) return 6;
    if (!PreviewIsBack(graph)) return 7;
    return kavtest::FileSize(path) > 0 ? 0 : 8;
}

// Child: format argv[0] into a file whose folder does not exist. The start
// must fail, leave no recording and bring the preview back; a stop after it
// must return. 100 then; otherwise the number of the check that failed
// (a stop that never returns is ended by the parent's time limit).
KAV_TEST_CHILD(saa_record_missing_folder) {
    if (argc < 1) return 1;
    PreviewSession s;
    if (!s.Start()) return 2;
    CSaa713xGraph& graph = s.graph;
    if (!graph.SetRecordFormat(atoi(argv[0]))) return 3;
    std::string path = RecordDir() + "missing\\deep\\dir\\" + (atoi(argv[0]) == TVRF_AVI ? "x.avi" : "x.mpg");
    graph.SetRecordFilePath(path.c_str());
    const int nStarted = graph.StartRecord();
    if (nStarted) kavtest::PumpMessages(1000);
    graph.StopRecord();
    if (nStarted) return 4;
    return PreviewIsBack(graph) ? 100 : 5;
}

struct RecordCase {
    int nFormat, nQuality;
    const char* pszFile;  // written into KAV_RECORD_DIR; checked by ffprobe
    int nExpected;        // 0 records, 100 fails at a step
};

const RecordCase kRecordCases[] = {
    {TVRF_AVI, 2, "avi.avi", 0},
    {TVRF_MPEG1, 2, "mpeg1.mpg", 0},
    {TVRF_MPEG2, 2, "mpeg2.mpg", 0},
    {TVRF_MPEG4, 2, "mpeg4.avi", 0},
    {TVRF_VCD, 2, "vcd.mpg", 0},
    {TVRF_SVCD, 2, "svcd.mpg", 0},
    {TVRF_DVD, 2, "dvd.mpg", 0},
    {TVRF_HIDVD, 2, "hidvd.mpg", 0},
    {TVRF_NONE, 2, "none.avi", 0},  // no format: the AVI entry
    // Table 2: no MPEG chain for MPEG-1, MPEG-2, SVCD, DVD and HiDVD.
    {TVRF_MPEG1, 1, "t2_mpeg1.mpg", 100},
    {TVRF_MPEG2, 1, "t2_mpeg2.mpg", 100},
    {TVRF_SVCD, 0, "t2_svcd.mpg", 100},
    {TVRF_DVD, 1, "t2_dvd.mpg", 100},
    {TVRF_HIDVD, 1, "t2_hidvd.mpg", 100},
    {TVRF_NONE, 1, "t2_none.avi", 0},
    {TVRF_VCD, 1, "t2_vcd.mpg", 0},
};

// Child: the AddFilters step of each table-1 entry on a detected card adds
// the entry's filters under their graph names, each once; 0 when all did,
// else 10 x format + check.
KAV_TEST_CHILD(saa_record_filters) {
    if (FAILED(CoInitializeEx(NULL, COINIT_APARTMENTTHREADED))) return 1;
    const std::set<std::string> avi = {"AVI Mux", "AVI Writer", "Audio SmartTee"};
    const std::set<std::string> mpeg = {"ACM Wrapper", "MAC MPEG Encoder Filter", "DumpFile Filter",
                                        "Audio SmartTee", "AVISwitch", "Orvanta Deinterlace Filter"};
    const std::set<std::string> mpeg4 = {"AVI Mux", "AVI Writer", "Audio SmartTee", "XviD MPEG-4 Codec",
                                         "IMA ADPCM"};
    int nCode = 0;
    for (int f = 0; f < 8 && !nCode; f++) {
        CSaa713xGraph graph;
        if (!graph.Detect()) {
            nCode = 10 * f + 1;
            break;
        }
        std::set<std::string> before = GraphNames(graph);
        const RecordStep<CSaa713xGraph>& entry = graph.m_table1[f];
        if (!(graph.*entry.AddFilters)()) nCode = 10 * f + 2;
        std::set<std::string> added;
        for (const std::string& name : GraphNames(graph))
            if (!before.count(name)) added.insert(name);
        if (nCode) {
            fprintf(stderr, "format %d added:", f);
            for (const std::string& name : added) fprintf(stderr, " \"%s\"", name.c_str());
            fprintf(stderr, "\n");
        }
        const std::set<std::string>& expected = f == TVRF_AVI ? avi : f == TVRF_MPEG4 ? mpeg4 : mpeg;
        if (!nCode && added != expected) nCode = 10 * f + 3;
        // A second run adds nothing.
        if (!nCode && (!(graph.*entry.AddFilters)() || GraphNames(graph).size() != before.size() + added.size()))
            nCode = 10 * f + 4;
        graph.FreeDeviceLists();
        graph.Close();
    }
    CoUninitialize();
    return nCode;
}

// Child: a second StartRecord ends the recording and brings the preview back.
KAV_TEST_CHILD(saa_record_twice) {
    PreviewSession s;
    if (!s.Start()) return 2;
    CSaa713xGraph& graph = s.graph;
    std::string path = RecordDir() + "twice.avi";
    graph.SetRecordFilePath(path.c_str());
    graph.SetRecordFormat(TVRF_AVI);
    if (!graph.StartRecord() || !graph.GetRecordState()) return 3;
    kavtest::PumpMessages(500);
    if (graph.StartRecord() != 1) return 4;
    return PreviewIsBack(graph) ? 0 : 5;
}

// Child: the card set to NTSC records format argv[0] at its 525-line size
// (the DVD's 720 x 480) and the preview comes back; 0 when it did.
KAV_TEST_CHILD(saa_record_ntsc) {
    if (argc < 2) return 1;
    PreviewSession s;
    if (!s.Start()) return 2;
    CSaa713xGraph& graph = s.graph;
    graph.SetMode(1);
    if (graph.GetMode() != 1) return 3;
    if (!graph.SetRecordFormat(atoi(argv[0]))) return 4;
    std::string path = RecordDir() + argv[1];
    DeleteFileA(path.c_str());
    graph.SetRecordFilePath(path.c_str());
    if (!graph.StartRecord()) return 5;
    RecordFromTheFirstData(path, 2000);
    if (graph.StopRecord() != 1 || !PreviewIsBack(graph)) return 6;
    return kavtest::FileSize(path) > 0 ? 0 : 7;
}

// Child: PauseRecord switches the AV switch of an MPEG-2 recording (vendor
// log) and answers 0; without a recording it changes nothing.
KAV_TEST_CHILD(saa_record_pause) {
    PreviewSession s;
    if (!s.Start()) return 2;
    CSaa713xGraph& graph = s.graph;
    if (graph.PauseRecord(1) != 0 || graph.GetRecordPauseState() != 0) return 3;
    std::string path = RecordDir() + "paused.mpg";
    graph.SetRecordFilePath(path.c_str());
    graph.SetRecordFormat(TVRF_MPEG2);
    if (!graph.StartRecord() || !graph.m_pAvSwitch) return 4;
    if (graph.PauseRecord(1) != 0 || graph.GetRecordPauseState() != 1) return 5;
    kavtest::PumpMessages(300);
    if (graph.PauseRecord(0) != 0 || graph.GetRecordPauseState() != 0) return 6;
    return graph.StopRecord() == 1 && PreviewIsBack(graph) ? 0 : 7;
}

class Saa713xRecord : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Orvanta Selmora Capture")); }
    void TearDown() override { SelectSimCaptureFamily(NULL); }
};

}  // namespace

TEST(Saa713xRecordTables, NothingRecordsWithoutARecording) {
    CSaa713xGraph graph;
    EXPECT_EQ(0, graph.PauseRecord(1));
    EXPECT_EQ(0, graph.GetRecordPauseState());
}

TEST_F(Saa713xRecord, AddFiltersOfEachFormat) { EXPECT_EQ(0, kavtest::RunChild("saa_record_filters", {}, 60000)); }

TEST_F(Saa713xRecord, EachFormatOfBothTables) {
    for (const RecordCase& c : kRecordCases) {
        SCOPED_TRACE(c.pszFile);
        // Each format is a step of its own for the watchdog: together they
        // take minutes on a busy machine.
        kavtest::WatchdogActivity(std::string("Saa713xRecord.EachFormatOfBothTables: ") + c.pszFile);
        EXPECT_EQ(c.nExpected, kavtest::RunChild("saa_record", {std::to_string(c.nFormat), std::to_string(c.nQuality),
                                                                  c.pszFile},
                                                 60000));
    }
}

// A card set to NTSC records the MPEG formats at their 525-line sizes.
TEST_F(Saa713xRecord, NtscRecordsAtTheNtscSizes) {
    const struct {
        int nFormat;
        const char* pszFile;
    } c_cases[] = {{TVRF_DVD, "ntsc_dvd.mpg"}, {TVRF_SVCD, "ntsc_svcd.mpg"}, {TVRF_VCD, "ntsc_vcd.mpg"}};
    for (const auto& c : c_cases) {
        SCOPED_TRACE(c.pszFile);
        EXPECT_EQ(0, kavtest::RunChild("saa_record_ntsc", {std::to_string(c.nFormat), c.pszFile}, 60000));
    }
}

// A record file in a folder that does not exist: no format starts, and the
// stop after the failed start returns with the preview back.
TEST_F(Saa713xRecord, MissingFolderFailsTheStartAndTheStopReturns) {
    for (int nFormat : {TVRF_AVI, TVRF_MPEG2, TVRF_VCD, TVRF_DVD, TVRF_MPEG4}) {
        SCOPED_TRACE(nFormat);
        EXPECT_EQ(100, kavtest::RunChild("saa_record_missing_folder", {std::to_string(nFormat)}, 60000));
    }
}

TEST_F(Saa713xRecord, SecondStartEndsTheRecording) { EXPECT_EQ(0, kavtest::RunChild("saa_record_twice", {}, 60000)); }

TEST_F(Saa713xRecord, PauseSwitchesTheAvSwitch) {
    std::string log = kavtest::MakeTempDir("saapause") + "\\vendor.log";
    SetEnvironmentVariableA("KAV_VENDOR_LOG", log.c_str());
    int nCode = kavtest::RunChild("saa_record_pause", {}, 60000);
    SetEnvironmentVariableA("KAV_VENDOR_LOG", NULL);
    EXPECT_EQ(0, nCode);
    std::string text = kavtest::ReadWholeFile(log);
    size_t at0 = text.find("Orvanta AV Switch Select 0");
    size_t atOn = text.find("Orvanta AV Switch Select -1", at0 == std::string::npos ? 0 : at0);
    EXPECT_NE(std::string::npos, at0) << text;
    EXPECT_NE(std::string::npos, atOn) << text;
}

