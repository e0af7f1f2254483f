// Recording from the simulated Selmora card through the exported API only:
// every format of both step tables, the file written and the preview back in
// the window afterwards, and the formats the second table cannot make refused with
// the preview back. ffprobe reads the files afterwards.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "E2eSupport.h"
#include "EngineApi.h"
#include "SimCaptureFamily.h"
#include "TestSupport.h"

namespace {

struct RecordCase {
    GoodDisplay nQuality;  // 2 chooses the first step table
    TVRecordFormat nFormat;
    bool bRecords;
    const char* pszFile;
};

const RecordCase c_cases[] = {
    {GOODDISPLAY_GOOD, TVRF_AVI, true, "card_t1_avi.avi"},
    {GOODDISPLAY_GOOD, TVRF_MPEG1, true, "card_t1_mpeg1.mpg"},
    {GOODDISPLAY_GOOD, TVRF_MPEG2, true, "card_t1_mpeg2.mpg"},
    {GOODDISPLAY_GOOD, TVRF_MPEG4, true, "card_t1_mpeg4.avi"},
    {GOODDISPLAY_GOOD, TVRF_VCD, true, "card_t1_vcd.mpg"},
    {GOODDISPLAY_GOOD, TVRF_SVCD, true, "card_t1_svcd.mpg"},
    {GOODDISPLAY_GOOD, TVRF_DVD, true, "card_t1_dvd.mpg"},
    {GOODDISPLAY_GOOD, TVRF_HIDVD, true, "card_t1_hidvd.mpg"},
    {GOODDISPLAY_1, TVRF_AVI, true, "card_t2_avi.avi"},
    {GOODDISPLAY_1, TVRF_MPEG1, false, "card_t2_mpeg1.mpg"},
    {GOODDISPLAY_1, TVRF_MPEG2, false, "card_t2_mpeg2.mpg"},
    {GOODDISPLAY_1, TVRF_MPEG4, true, "card_t2_mpeg4.avi"},
    {GOODDISPLAY_1, TVRF_VCD, true, "card_t2_vcd.mpg"},
    {GOODDISPLAY_1, TVRF_SVCD, false, "card_t2_svcd.mpg"},
    {GOODDISPLAY_1, TVRF_DVD, false, "card_t2_dvd.mpg"},
    {GOODDISPLAY_1, TVRF_HIDVD, false, "card_t2_hidvd.mpg"},
};

KAV_TEST_CHILD(record_formats) {
    e2e::CVideoWindow window;
    HWND hWnd = window.GetHwnd();
    void* hEngine = e2e::OpenTunerPreview(hWnd, 57750);
    if (!hEngine) return 1;
    int nCode = 0;
    for (int i = 0; i < (int)(sizeof(c_cases) / sizeof(c_cases[0])) && !nCode; i++) {
        const RecordCase& c = c_cases[i];
        std::string strPath = e2e::OutputDir() + c.pszFile;
        DeleteFileA(strPath.c_str());
        Export_Zol_SetRecdDispQuality(hEngine, MMS_TUNER, c.nQuality);
        Export_Zol_SetRecordFormat(hEngine, MMS_TUNER, c.nFormat);
        Export_Zol_SetRecordFilePath(hEngine, MMS_TUNER, strPath.c_str());
        int nStart = Export_Zol_StartRecord(hEngine, MMS_TUNER);
        int nBase = 10 * (i + 1);
        if (!c.bRecords) {
            if (nStart) nCode = e2e::Fail(nBase + 1, "%s: recording started", c.pszFile);
            else if (Export_Zol_GetRecordState(hEngine, MMS_TUNER))
                nCode = e2e::Fail(nBase + 2, "%s: recording flag set", c.pszFile);
            else if (Export_Zol_GetGraphState(hEngine, MMS_TUNER) != 1 ||
                     !e2e::WaitForPicture(hEngine, MMS_TUNER, e2e::ShowsColourBars, 15000))
                nCode = e2e::Fail(nBase + 3, "%s: no preview after the refusal", c.pszFile);
            continue;
        }
        if (!nStart) {
            nCode = e2e::Fail(nBase + 4, "%s: StartRecord refused", c.pszFile);
            break;
        }
        if (!Export_Zol_GetRecordState(hEngine, MMS_TUNER) || Export_Zol_GetGraphState(hEngine, MMS_TUNER) != 1) {
            nCode = e2e::Fail(nBase + 5, "%s: not recording", c.pszFile);
            break;
        }
        // The file grows while the graph runs.
        e2e::RecordTake(strPath, 2000);
        long lStop = Export_Zol_StopRecord(hEngine, MMS_TUNER);
        bool bGrows = kavtest::FileSize(strPath) > 0;
        if (!bGrows) nCode = e2e::Fail(nBase + 6, "%s: nothing written", c.pszFile);
        else if (lStop != 1) nCode = e2e::Fail(nBase + 8, "%s: StopRecord gave %ld", c.pszFile, lStop);
        else if (Export_Zol_GetRecordState(hEngine, MMS_TUNER) || Export_Zol_GetGraphState(hEngine, MMS_TUNER) != 1)
            nCode = e2e::Fail(nBase + 9, "%s: preview not back", c.pszFile);
        else if (!e2e::WaitForPicture(hEngine, MMS_TUNER, e2e::ShowsColourBars, 15000) || !e2e::VideoCoversWindow(hWnd))
            nCode = e2e::Fail(nBase + 10, "%s: no picture after the stop", c.pszFile);
    }
    // Started and stopped before the card sent anything: an MPEG format
    // through the software encoder, AVI and MPEG-4 through the AVI Mux.
    IKavSimCapture* pControl = e2e::CardControl(L"Orvanta Selmora Capture");
    if (!nCode && !pControl) nCode = e2e::Fail(200, "no control of the card");
    const struct {
        TVRecordFormat nFormat;
        const char* pszFile;
    } nodata[] = {{TVRF_DVD, "card_nodata_dvd.mpg"}, {TVRF_AVI, "card_nodata_avi.avi"}, {TVRF_MPEG4, "card_nodata_mpeg4.avi"}};
    Export_Zol_SetRecdDispQuality(hEngine, MMS_TUNER, GOODDISPLAY_GOOD);
    for (int i = 0; i < 3 && !nCode; i++)
        nCode = e2e::RecordStoppedBeforeData(hEngine, MMS_TUNER, nodata[i].nFormat, e2e::OutputDir() + nodata[i].pszFile,
                                             [pControl](bool bHold) { pControl->HoldData(bHold ? TRUE : FALSE); },
                                             200 + 10 * i);
    if (pControl) pControl->Release();
    Export_Zol_Stop(hEngine, MMS_TUNER, 1);
    Export_Zol_DestoryMediaPlayer(hEngine);
    return nCode;
}

// Each format of the first step table goes on in a second file given while
// it records (a split at the maximum length).
KAV_TEST_CHILD(record_two_files) {
    e2e::CVideoWindow window;
    void* hEngine = e2e::OpenTunerPreview(window.GetHwnd(), 57750);
    if (!hEngine) return 1;
    const struct {
        TVRecordFormat nFormat;
        const char *pszFirst, *pszSecond;
    } c_splits[] = {{TVRF_AVI, "card_split_avi_1.avi", "card_split_avi_2.avi"},
                    {TVRF_MPEG1, "card_split_mpeg1_1.mpg", "card_split_mpeg1_2.mpg"},
                    {TVRF_MPEG2, "card_split_mpeg2_1.mpg", "card_split_mpeg2_2.mpg"},
                    {TVRF_MPEG4, "card_split_mpeg4_1.avi", "card_split_mpeg4_2.avi"},
                    {TVRF_VCD, "card_split_vcd_1.mpg", "card_split_vcd_2.mpg"},
                    {TVRF_SVCD, "card_split_svcd_1.mpg", "card_split_svcd_2.mpg"},
                    {TVRF_DVD, "card_split_dvd_1.mpg", "card_split_dvd_2.mpg"},
                    {TVRF_HIDVD, "card_split_hidvd_1.mpg", "card_split_hidvd_2.mpg"}};
    Export_Zol_SetRecdDispQuality(hEngine, MMS_TUNER, GOODDISPLAY_GOOD);
    int nCode = 0;
    for (int i = 0; i < (int)(sizeof(c_splits) / sizeof(c_splits[0])) && !nCode; i++)
        nCode = e2e::RecordIntoTwoFiles(hEngine, MMS_TUNER, c_splits[i].nFormat, c_splits[i].pszFirst,
                                        c_splits[i].pszSecond, 10 * (i + 1));
    Export_Zol_Stop(hEngine, MMS_TUNER, 1);
    Export_Zol_DestoryMediaPlayer(hEngine);
    return nCode;
}

// The names in a folder (none for a folder that is not there).
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do
        if (strcmp(fd.cFileName, ".") != 0 && strcmp(fd.cFileName, "..") != 0) names.push_back(fd.cFileName);
    while (FindNextFileA(h, &fd));
    FindClose(h);
    return names;
}

// The folder of 230 characters that the record paths of 414 characters
// name.
std::string LongPathFolder() {
    const std::string base = e2e::OutputDir() + "long_path";
    return base + "\\" + std::string(230 - base.size() - 1, 'd');
}
// Record path n (1, 2 or 3) of 414 characters in it,
// "card_long_nnn..._<n>.mpg": they differ only past their first 259
// characters, so a path cut to MAX_PATH names one file for all.
std::string LongPath(int n) {
    const std::string folder = LongPathFolder();
    const std::string tail = "_" + std::to_string(n) + ".mpg";
    return folder + "\\card_long_" + std::string(414 - folder.size() - 1 - 10 - tail.size(), 'n') + tail;
}

// Two recordings, one after the other, under record paths of 414
// characters in a folder that exists, the second going on in place in a
// third such path given while it records: each start answers success, each
// file is written whole under its own name (three files, none under a name
// cut short), and the preview runs again after each stop.
KAV_TEST_CHILD(record_long_paths) {
    e2e::CVideoWindow window;
    void* hEngine = e2e::OpenTunerPreview(window.GetHwnd(), 57750);
    if (!hEngine) return 1;
    int nCode = 0;
    const std::string folder = LongPathFolder();
    CreateDirectoryA((e2e::OutputDir() + "long_path").c_str(), NULL);
    if (!CreateDirectoryA(folder.c_str(), NULL) && GetLastError() != ERROR_ALREADY_EXISTS)
        return e2e::Fail(2, "the folder %s cannot be made", folder.c_str());
    Export_Zol_SetRecdDispQuality(hEngine, MMS_TUNER, GOODDISPLAY_GOOD);
    Export_Zol_SetRecordFormat(hEngine, MMS_TUNER, TVRF_DVD);
    for (int n = 1; n <= 2 && !nCode; ++n) {
        const std::string path = LongPath(n);
        if (path.size() != 414) return e2e::Fail(3, "the path has %d characters", (int)path.size());
        if (path.compare(0, MAX_PATH - 1, LongPath(3), 0, MAX_PATH - 1) != 0)
            return e2e::Fail(3, "the paths differ within their first %d characters", MAX_PATH - 1);
        Export_Zol_SetRecordFilePath(hEngine, MMS_TUNER, path.c_str());
        if (!Export_Zol_StartRecord(hEngine, MMS_TUNER)) {
            nCode = e2e::Fail(4, "StartRecord answered 0 for path %d of 414 characters", n);
            break;
        }
        e2e::RecordTake(path, 2000);
        if (n == 2) {
            // The recording goes on in place (the engine's trace says so),
            // not through a stop and a new start.
            char szModule[MAX_PATH];
            GetModuleFileNameA(NULL, szModule, MAX_PATH);
            const std::string trace = std::string(szModule) + ".log";
            const size_t nTraceBefore = kavtest::ReadWholeFile(trace).size();
            Export_Zol_SetRecordFilePath(hEngine, MMS_TUNER, LongPath(3).c_str());
            if (!Export_Zol_GetRecordState(hEngine, MMS_TUNER)) nCode = e2e::Fail(8, "the switch to path 3 stopped");
            const std::string traced = kavtest::ReadWholeFile(trace);
            if (traced.size() < nTraceBefore ||
                traced.find("Record goes on in " + LongPath(3), nTraceBefore) == std::string::npos)
                nCode = e2e::Fail(9, "the recording did not go on in path 3 in place");
            e2e::RecordTake(LongPath(3), 2000);
            if (kavtest::FileSize(LongPath(3)) <= 0) nCode = e2e::Fail(6, "nothing recorded under path 3");
        }
        if (Export_Zol_StopRecord(hEngine, MMS_TUNER) != 1) nCode = e2e::Fail(5, "StopRecord %d", n);
        if (kavtest::FileSize(path) <= 0) nCode = e2e::Fail(6, "nothing recorded under path %d", n);
        if (Export_Zol_GetGraphState(hEngine, MMS_TUNER) != 1 ||
            !e2e::WaitForPicture(hEngine, MMS_TUNER, e2e::ShowsColourBars, 15000))
            nCode = e2e::Fail(7, "no preview after recording %d", n);
    }
    Export_Zol_Stop(hEngine, MMS_TUNER, 1);
    Export_Zol_DestoryMediaPlayer(hEngine);
    return nCode;
}

}  // namespace

// The files are listed here too: a child that ends by another way than its
// return (an X error ends the process) gives no code to trust.
// check_e2e_outputs.sh reads the files (rows card_long_1.mpg to
// card_long_3.mpg).
TEST(CardRecording, RecordsUnderPathsOf414CharactersWriteWholeFiles) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Orvanta Selmora Capture"));
    // An earlier run's files go (their paths are past what the ANSI calls take).
    for (const std::string& f : FilesIn(LongPathFolder())) {
        const std::string path = LongPathFolder() + "\\" + f;
        DeleteFileW(std::wstring(path.begin(), path.end()).c_str());
    }
    EXPECT_EQ(0, kavtest::RunChild("record_long_paths", {}, 300000));
    SelectSimCaptureFamily(NULL);
    std::vector<std::string> want;
    for (int n = 1; n <= 3; ++n) want.push_back(LongPath(n).substr(LongPathFolder().size() + 1));
    std::vector<std::string> got = FilesIn(LongPathFolder());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(want, got) << "the recordings are not the three files under their whole names";
}

TEST(CardRecording, ARecordingGoesOnInASecondFileGivenWhileItRecords) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Orvanta Selmora Capture"));
    EXPECT_EQ(0, kavtest::RunChild("record_two_files", {}, 600000));
    SelectSimCaptureFamily(NULL);
}

TEST(CardRecording, EveryFormatOfBothStepTables) {
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Orvanta Selmora Capture"));
    EXPECT_EQ(0, kavtest::RunChild("record_formats", {}, 600000));
    SelectSimCaptureFamily(NULL);
}
