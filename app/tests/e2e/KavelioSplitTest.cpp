// A recording split at the maximum length through the real program on the
// Selmora card: [Disk] MaxLength=1 and MaxStop=0, the record button, a
// little more than a minute; the recording goes on in a second file at the
// minute. split.txt holds the seconds recorded (from the press's return to
// the stop press, as the record table counts them), the seconds the graph
// stood for the switch (the engine's trace) and the files in order;
// engine/tests/e2e/check_split.py reads them with ffprobe: the first lasts
// the minute, and they add up to the seconds recorded within a GOP (the next
// file starts where the last one ended).
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramCopy.h"
#include "SimCaptureFamily.h"
#include "TestSupport.h"

using namespace kavapp;

namespace {

const int c_nPlaybackBar = 106, c_nRecord = 1035, c_nSnapshot = 4085;
const double c_dRecordMs = 72000;  // the minute of the first file and 12 s of the second

TEST(KavelioSplit, ARecordingSplitAtTheMaximumLengthLosesNothing) {
    ForgetIdleRecord();
    ASSERT_HRESULT_SUCCEEDED(SelectSimCaptureFamily(L"Orvanta Selmora Capture"));
    const std::string out = OutputDir();
    const std::string rec = out + "rec\\";
    CProgramCopy copy("split", false);
    copy.WriteTvCardSettings("dvd", out + "rec", {{"Disk", "MaxLength", "1"}, {"Disk", "MaxStop", "0"}});
    HWND hMain = copy.StartAndWait();
    ASSERT_TRUE(hMain != NULL);
    HWND hRecord = GetDlgItem(GetDlgItem(hMain, c_nPlaybackBar), c_nRecord);
    HWND hSnapshot = GetDlgItem(GetDlgItem(hMain, c_nPlaybackBar), c_nSnapshot);
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(hRecord) != FALSE; }, 30000)) << "no record button";

    ASSERT_TRUE(ClickControl(hRecord)) << "record";
    // The press returns once the program has started the recording.
    const double dStarted = kavtest::NowMs();
    ASSERT_TRUE(WaitFor([&] { return ListFiles(rec).size() == 1; }, 20000)) << "no file";
    ASSERT_TRUE(WaitFor([&] { return ListFiles(rec).size() == 2; }, 90000)) << "no second file at the minute";
    EXPECT_FALSE(IsWindowEnabled(hSnapshot)) << "the recording stopped at the split";
    WaitFor([&] { return kavtest::NowMs() - dStarted >= c_dRecordMs; }, (DWORD)c_dRecordMs);
    const double dStop = kavtest::NowMs();
    ASSERT_TRUE(ClickControl(hRecord)) << "stop";
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(hSnapshot) != FALSE; }, 20000)) << "the recording does not stop";
    EXPECT_EQ(0, copy.Close());

    std::vector<std::string> files = ListFiles(rec);
    std::sort(files.begin(), files.end());  // stamped names: in time order
    ASSERT_EQ(2u, files.size()) << "one split in " << c_dRecordMs / 1000 << " s";
    // How long the graph stood while it switched files, as the engine's
    // trace beside the program says ("... the graph stood 40 ms").
    double dStoodMs = 0;
    std::ifstream trace(copy.Folder() + "Kavelio.exe.log");
    for (std::string line; std::getline(trace, line);) {
        const size_t at = line.find("the graph stood ");
        if (at != std::string::npos) dStoodMs += atof(line.c_str() + at + 16);
    }
    std::ofstream list(out + "split.txt");
    char szRecorded[64];
    snprintf(szRecorded, sizeof(szRecorded), "%.2f %.2f", (dStop - dStarted) / 1000, dStoodMs / 1000);
    list << szRecorded;
    for (const std::string& name : files) list << " rec/" << name;
    list << "\n";
    printf("recorded %s s in %s and %s\n", szRecorded, files[0].c_str(), files[1].c_str());
    SelectSimCaptureFamily(NULL);
}

}  // namespace
