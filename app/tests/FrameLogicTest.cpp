// The main frame's rules that need no engine: file names that never
// overwrite, folders made level by level, the record disk and the next disk
// with space, a timed item's channel, timed items leaving the scheduling
// library's store (Quenlib.dll beside the test) with their rows and by the
// last start's one-time flag, the colour sliders' values, the capture bar's
// format slider, the encoder profiles from the settings file.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "CaptureControlBar.h"
#include "MainFrame.h"
#include "ScheduleRecords.h"
#include "SettingsResource.h"
#include "SettingsFilePath.h"
#include "TestSupport.h"

namespace {


void Touch(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    CloseHandle(h);
}

bool IsFolder(const std::string& path) {
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

class FrameLogic : public ::testing::Test {
protected:
    void SetUp() override {
        DeleteFileA(SettingsPath().c_str());
        g_bHalCard = FALSE;
        g_nHalChipType = KSHAL_NONE;
    }
    void TearDown() override { SetUp(); }
};

TEST_F(FrameLogic, NamesTakenGetASuffixBeforeTheExtension) {
    const std::string dir = kavtest::MakeTempDir("unique");
    const std::string a = dir + "20050614_124618_85.jpg";
    EXPECT_EQ(a, (LPCSTR)CMainFrame::UniqueFilePath(a.c_str()));
    Touch(a);
    EXPECT_EQ(dir + "20050614_124618_85_1.jpg", (LPCSTR)CMainFrame::UniqueFilePath(a.c_str()));
    Touch(dir + "20050614_124618_85_1.jpg");
    EXPECT_EQ(dir + "20050614_124618_85_2.jpg", (LPCSTR)CMainFrame::UniqueFilePath(a.c_str()));
    CreateDirectoryA((dir + "a.b").c_str(), NULL);
    Touch(dir + "a.b\\noext");
    EXPECT_EQ(dir + "a.b\\noext_1", (LPCSTR)CMainFrame::UniqueFilePath((dir + "a.b\\noext").c_str()));
}

// Two recordings in one second keep both files; a prefix never names a
// folder; AVI and MPEG-4 end in .avi, every other format in .mpg.
TEST_F(FrameLogic, RecordFileNames) {
    CMainFrame frame;
    const std::string dir = kavtest::MakeTempDir("recnames");
    const CString folder = dir.substr(0, dir.size() - 1).c_str();
    for (int nFormat = 0; nFormat <= 8; ++nFormat) {
        CString name = frame.BuildRecordFileName(folder, nFormat, "manualRec");
        std::string s = (LPCSTR)name;
        EXPECT_EQ(dir + "manualRec", s.substr(0, dir.size() + 9));
        EXPECT_EQ(nFormat == 0 || nFormat == 3 ? ".avi" : ".mpg", s.substr(s.size() - 4)) << nFormat;
        EXPECT_EQ(s.size(), dir.size() + 9 + 15 + 4);
    }
    for (int nTry = 0; nTry < 5; ++nTry) {
        CString first = frame.BuildRecordFileName(folder, 2, "manualRec");
        Touch((LPCSTR)first);
        CString second = frame.BuildRecordFileName(folder, 2, "manualRec");
        if (first.Left(first.GetLength() - 4) != second.Left(first.GetLength() - 4)) continue;  // a second passed
        EXPECT_EQ(std::string((LPCSTR)first.Left(first.GetLength() - 4)) + "_1.mpg", (LPCSTR)second);
        break;
    }
    CString timed = frame.BuildRecordFileName(folder, 6, "..\\..\\Win/dows:x*?");
    std::string t = (LPCSTR)timed;
    EXPECT_EQ(dir, t.substr(0, dir.size())) << "stays in the record folder: " << t;
    EXPECT_EQ(std::string::npos, t.find_first_of("\\/:*?", dir.size())) << t;
    EXPECT_EQ(std::string::npos, t.find("..", dir.size())) << t;
    // A name in a folder not made yet is one; a name the system refuses (in
    // a folder of 240 characters: 269, past what its file calls take) is
    // none.
    EXPECT_FALSE(frame.BuildRecordFileName(folder + "\\missing", 2, "manualRec").IsEmpty());
    ASSERT_LT(folder.GetLength(), 200);
    const CString longFolder = folder + "\\" + CString(std::string(239 - folder.GetLength(), 'f').c_str());
    ASSERT_EQ(240, longFolder.GetLength());
    EXPECT_STREQ("", (LPCSTR)frame.BuildRecordFileName(longFolder, 2, "manualRec"));
}

TEST_F(FrameLogic, FoldersAreMadeLevelByLevel) {
    const std::string dir = kavtest::MakeTempDir("levels");
    const std::string deep = dir + "one\\two\\three";
    EXPECT_TRUE(CMainFrame::CreateFolderLevels(deep.c_str()));
    EXPECT_TRUE(IsFolder(deep));
    EXPECT_TRUE(CMainFrame::CreateFolderLevels((deep + "\\").c_str())) << "an existing folder";
    Touch(dir + "file");
    EXPECT_FALSE(CMainFrame::CreateFolderLevels((dir + "file\\sub").c_str())) << "a file in the way";
    EXPECT_FALSE(CMainFrame::CreateFolderLevels("\\\\server")) << "a UNC path without a share";
}

// The record disk by the folder's drive letter in either case; a UNC or
// relative folder has none and counts as the first disk, and is never given
// a drive letter when the recording moves.
TEST_F(FrameLogic, RecordDiskAndNextDisk) {
    CMainFrame frame;
    CDiskList& disks = frame.m_diskMonitor.GetDiskList();
    ASSERT_GT(disks.GetCount(), 0);
    const int nLast = disks.GetCount() - 1;
    char cDrive = disks.GetAt(nLast)->m_strRoot[0];
    frame.m_strRecordFolder.Format("%c:\\Video", (char)tolower(cDrive));
    EXPECT_EQ(nLast, frame.GetRecordDiskIndex()) << "lower-case drive letter";
    frame.m_strRecordFolder.Format("%c:\\Video", (char)toupper(cDrive));
    EXPECT_EQ(nLast, frame.GetRecordDiskIndex());
    frame.m_strRecordFolder = "\\\\server\\share\\Video";
    EXPECT_EQ(0, frame.GetRecordDiskIndex());
    CDiskInfo* pTarget = disks.GetAt(nLast);
    EXPECT_FALSE(frame.MoveRecordFolderToDisk(*pTarget));
    EXPECT_STREQ("\\\\server\\share\\Video", frame.m_strRecordFolder);
    frame.m_strRecordFolder = "Video";
    EXPECT_FALSE(frame.MoveRecordFolderToDisk(*pTarget));
    EXPECT_STREQ("Video", frame.m_strRecordFolder);
    // A folder moved to another disk: the disk status bar gets that disk's
    // free space, not the full disk's.
    frame.m_strRecordFolder = "Q:\\Video";
    frame.m_nRecordDiskFreeMB = 7;
    pTarget->m_nFreeMB = 1234;
    EXPECT_TRUE(frame.MoveRecordFolderToDisk(*pTarget));
    EXPECT_EQ(cDrive, frame.m_strRecordFolder[0]);
    EXPECT_EQ(1234, frame.m_nRecordDiskFreeMB);

    // Indexes from the settings that name no disk, or no number, are passed over.
    disks.RefreshAll();
    frame.m_nReservedSpaceMB = 0;
    int nWithSpace = -1;
    for (int i = 0; i < disks.GetCount() && nWithSpace < 0; ++i)
        if (disks.GetAt(i)->m_nFreeMB > 50) nWithSpace = i;
    ASSERT_GE(nWithSpace, 0);
    frame.m_strValidDisks.Format("99&x&-1&&%d", nWithSpace);
    EXPECT_EQ(nWithSpace, frame.FindNextDiskWithSpace());
    frame.m_strValidDisks = "99";
    EXPECT_EQ(-1, frame.FindNextDiskWithSpace());
    frame.m_strValidDisks = "";
    EXPECT_EQ(-1, frame.FindNextDiskWithSpace());
    frame.m_nReservedSpaceMB = 2000000000;
    frame.m_strValidDisks.Format("%d", nWithSpace);
    EXPECT_EQ(-1, frame.FindNextDiskWithSpace()) << "the reserve leaves no room";
    // The free-space test in 64 bits: the largest reserve leaves no room
    // (reserve + margin overflowed and every disk had room).
    frame.m_nReservedSpaceMB = INT_MAX;
    EXPECT_EQ(-1, frame.FindNextDiskWithSpace()) << "the largest reserve leaves no room";
}

// A timed TV item's channel: the first shown channel of its frequency (by
// its index in the whole list) becomes current and the channel left is the
// one to recall (none without a current channel); a frequency no shown
// channel has starts nothing.
TEST_F(FrameLogic, TimedItemsChannel) {
    CMainFrame frame;
    frame.m_channelList.Add(CChannelEntry(49750, "A", 1));
    frame.m_channelList.Add(CChannelEntry(57750, "B", 0));  // not shown
    frame.m_channelList.Add(CChannelEntry(65750, "C", 1));
    frame.m_channelList.Add(CChannelEntry(65750, "C2", 1));
    frame.m_bFavouritesOnly = FALSE;
    const struct {
        const char* pszCase;
        int nCurrent;
        UINT nKHz;
        int nResult, nCurrentAfter, nRecallAfter;
    } c_cases[] = {
        {"a channel not shown", 0, 57750, CMainFrame::TIMED_CHANNEL_MISSING, 0, -7},
        {"no such channel", 0, 99999, CMainFrame::TIMED_CHANNEL_MISSING, 0, -7},
        {"no current channel", -1, 65750, CMainFrame::TIMED_CHANNEL_SELECTED, 2, -1},
        {"past the list", 9, 65750, CMainFrame::TIMED_CHANNEL_SELECTED, 2, -1},
        {"another channel", 0, 65750, CMainFrame::TIMED_CHANNEL_SELECTED, 2, 49750},
        {"the current one", 2, 65750, CMainFrame::TIMED_CHANNEL_SELECTED, 2, -7},
    };
    for (const auto& c : c_cases) {
        frame.m_nCurrentChannel = c.nCurrent;
        frame.m_nCurrentFrequency = -7;
        EXPECT_EQ(c.nResult, frame.SelectTimedChannel(c.nKHz)) << c.pszCase;
        EXPECT_EQ(c.nCurrentAfter, frame.m_nCurrentChannel) << c.pszCase;
        EXPECT_EQ(c.nRecallAfter, frame.m_nCurrentFrequency) << c.pszCase;
    }
}

// The items of the scheduling library's store, in store order.
std::vector<void*> StoredItems() {
    std::vector<void*> items;
    for (void* p = Timing_GetFirstItem(SCHEDULE_GROUP_RECORDINGS); p != NULL;
         p = Timing_GetNextItem(SCHEDULE_GROUP_RECORDINGS, p))
        items.push_back(p);
    return items;
}

bool Stored(void* pItem) {
    const std::vector<void*> items = StoredItems();
    return std::find(items.begin(), items.end(), pItem) != items.end();
}

// Timed items leave the store with their rows: an item the schedule list
// does not show stays in the store. An item's expiry removes it when the
// item that started last was a one-time item, whatever its own flag; outside
// capture mode the event is not handled.
TEST_F(FrameLogic, ScheduleItemsGoWithTheirRowsAndExpireByTheLastStart) {
    CMainFrame frame;
    frame.BuildDefaultSettings();
    SetSettingsFrame(&frame);
    ASSERT_TRUE(frame.m_settingsDialog.Create(IDD_SETTINGS, NULL));
    const std::string store = kavtest::MakeTempDir("schedule_rows") + "RecordInfo.dat";
    ASSERT_TRUE(Timing_Initialize(store.c_str(), SCHEDULE_STORE_CAPACITY));
    const char* c_names[] = {"once A", "weekly B", "once C", "once D"};
    void* items[4] = {};
    for (int i = 0; i < 4; ++i) {
        const BOOL bOneTime = i != 1;
        _tagTimingParam timing = {2031, 5, 6, 8 + 2 * i, 0, 0, 600, bOneTime, bOneTime ? 0 : 0x7F, 0};
        ScheduleItemValues values;
        values.strName = c_names[i];
        values.strFolder = "C:\\Video";
        values.strSource = "TV";
        values.strFormat = "Mpeg2";
        _tagExcuteParam excute;
        ASSERT_TRUE(BuildExcuteParam(values, excute));
        items[i] = Timing_InsertItem(SCHEDULE_GROUP_RECORDINGS, timing, &excute);
        ASSERT_NE(nullptr, items[i]) << c_names[i];
    }
    void *pA = items[0], *pB = items[1], *pC = items[2], *pD = items[3];
    CScheduleListPage& list = frame.m_settingsDialog.m_scheduleListPage;
    frame.FillScheduleList();
    ASSERT_EQ(4, list.RowCount());

    // C without a row: it stays in the store. A with its row: both go.
    list.DeleteRow(list.FindRow(pC));
    EXPECT_TRUE(frame.RemoveScheduleItem(pC));
    EXPECT_TRUE(Stored(pC));
    EXPECT_TRUE(frame.RemoveScheduleItem(pA));
    EXPECT_EQ(-1, list.FindRow(pA));
    EXPECT_FALSE(Stored(pA));
    EXPECT_EQ(2, list.RowCount());

    // The last start was of a repeating item: the one-time D stays.
    frame.m_bOneTimeItem = FALSE;
    EXPECT_EQ(1, frame.OnScheduleEvent((WPARAM)pD, SCHEDULE_EVENT_EXPIRED));
    EXPECT_EQ(pD, frame.m_pScheduleItem);
    EXPECT_NE(-1, list.FindRow(pD));
    EXPECT_TRUE(Stored(pD));
    // Outside capture mode nothing is handled.
    frame.m_bOneTimeItem = TRUE;
    frame.m_nFrameMode = FrameMode_Edit;
    EXPECT_EQ(0, frame.OnScheduleEvent((WPARAM)pB, SCHEDULE_EVENT_EXPIRED));
    EXPECT_TRUE(Stored(pB));
    // The last start was of a one-time item: the repeating B goes.
    frame.m_nFrameMode = FrameMode_Capture;
    EXPECT_EQ(1, frame.OnScheduleEvent((WPARAM)pB, SCHEDULE_EVENT_EXPIRED));
    EXPECT_EQ(-1, list.FindRow(pB));
    EXPECT_FALSE(Stored(pB));
    EXPECT_EQ((std::vector<void*>{pC, pD}), StoredItems());

    Timing_Uninitialize();
    frame.m_settingsDialog.DestroyWindow();
    SetSettingsFrame(NULL);
    DeleteFileA(store.c_str());
}

// One mapping of the colour values: a [Video] value puts its slider at a
// position, the position gives the card the value the start-up gave it, one
// step moves that value by one, and the exit writes the [Video] value back.
TEST_F(FrameLogic, ColourValuesFollowOneMapping) {
    struct Case {
        BOOL bHal;
        int nChip, nProperty, nStored, nPosition, nMax, nCard;
    } cases[] = {
        // Without encoder: the start-up gives 255-V0, 127-V1, V2, 127-V3, 7-V4.
        {FALSE, KSHAL_NONE, 0, 114, 114, 255, 141}, {FALSE, KSHAL_NONE, 1, 62, 62, 127, 65},
        {FALSE, KSHAL_NONE, 2, 0, 128, 255, 0},     {FALSE, KSHAL_NONE, 3, 66, 66, 127, 61},
        {FALSE, KSHAL_NONE, 4, 8, 8, 15, -1},       {FALSE, KSHAL_NONE, 2, -20, 108, 255, -20},
        {TRUE, KSHAL_PLENARBOX, 0, 114, 255 - 114, 255, 114}, {TRUE, KSHAL_PLENARBOX, 2, 0, 128, 128, 0},
        {TRUE, KSHAL_CX23416, 1, 2235, 10000 - 2235, 10000, 2235}, {TRUE, KSHAL_CX23416, 4, 1, 3, 4, 1},
        {TRUE, KSHAL_HALMOR, 1, 128, 255 - 128, 255, 128},
    };
    for (const Case& c : cases) {
        g_bHalCard = c.bHal;
        g_nHalChipType = c.nChip;
        SCOPED_TRACE(std::to_string(c.nChip) + "/" + std::to_string(c.nProperty));
        EXPECT_EQ(c.nPosition, CCaptureControlBar::PositionForStoredValue(c.nProperty, c.nStored));
        EXPECT_EQ(c.nStored, CCaptureControlBar::StoredValueForPosition(c.nProperty, c.nPosition)) << "exit write";
        EXPECT_EQ(c.nCard, CCaptureControlBar::ColourValueFromPosition(c.nProperty, c.nPosition, c.nMax)) << "slider";
        EXPECT_EQ(c.nCard, CCaptureControlBar::CardValueForStoredValue(c.nProperty, c.nStored, c.nMax)) << "start-up";
        const int nStep = CCaptureControlBar::ColourValueFromPosition(c.nProperty, c.nPosition + 1, c.nMax) - c.nCard;
        EXPECT_EQ(1, abs(nStep)) << "one step";
    }
}

TEST_F(FrameLogic, FormatSliderRangesAndFileNamesOfPaths) {
    const int positions[][2] = {{0, 7}, {9, 7}, {10, 4}, {19, 4}, {20, 6}, {29, 6}, {30, 9}, {39, 9}, {40, 12}, {50, 12}};
    for (const auto& p : positions) EXPECT_EQ(p[1], CCaptureControlBar::FormatCodeForPosition(p[0])) << p[0];
    const int shown[][2] = {{7, 2}, {4, 13}, {6, 23}, {9, 35}, {12, 49}, {3, 0}};
    for (const auto& s : shown) EXPECT_EQ(s[1], CCaptureControlBar::PositionForFormatCode(s[0])) << s[0];
    EXPECT_STREQ("b.mpg", FileNameFromPath("c:\\a\\b.mpg"));
    EXPECT_STREQ("b.mpg", FileNameFromPath("b.mpg"));
    EXPECT_STREQ("", FileNameFromPath(".mpg"));
    EXPECT_STREQ("", FileNameFromPath("noname"));
}

TEST_F(FrameLogic, EncoderProfilesFromTheSettings) {
    const std::string ini = SettingsPath();
    auto set = [&](const char* s, const char* k, const char* v) { WritePrivateProfileStringA(s, k, v, ini.c_str()); };
    set("MPEGONE", "AudioPut", "3D");
    set("MPEGONE", "AudioCrc", "ON");
    set("MPEGONE", "AudioRate", "32");
    set("MPEGONE", "AudioDataRate", "1");
    set("MPEGONE", "VideoEncode", "True");
    set("MPEGONE", "GOPSIZE", "15");
    set("MPEGONE", "VideoRate", "14");
    set("MPEGONE", "VideoVBR", "10");
    set("MPEGTWO", "VideoRate", "6");
    set("MPEGTWO", "VideoVBR", "9");
    CMainFrame frame;
    frame.LoadMpegProfiles();
    const CPlenarBoxRecordParm& one = frame.m_mpeg1Params;
    EXPECT_STREQ("Mpeg1", one.name);
    EXPECT_EQ(2u, one.streamType);
    EXPECT_EQ(0u, one.AudioPut) << "3D is stereo";
    EXPECT_EQ(1u, one.AudioCrc);
    EXPECT_EQ(2u, one.AudioRate);
    EXPECT_EQ(11u, one.AudioDataRate);
    EXPECT_EQ(1u, one.VideoEncode);
    EXPECT_EQ(15u, one.GOPSIZE);
    EXPECT_EQ(2000000u, one.VideoRate) << "14 is out of the table";
    EXPECT_EQ(7000000u, one.VideoVBR) << "10 is out of the table";
    EXPECT_EQ(6u, one.VideoResolution);
    EXPECT_EQ(12u, one.header);
    const CPlenarBoxRecordParm& two = frame.m_mpeg2Params;
    EXPECT_STREQ("Mpeg2", two.name);
    EXPECT_EQ(10u, two.streamType);
    EXPECT_EQ(5000000u, two.VideoRate);
    EXPECT_EQ(9000000u, two.VideoVBR);
    // A section missing altogether.
    EXPECT_EQ(3u, two.AudioPut);
    EXPECT_EQ(1u, two.AudioRate);
    EXPECT_EQ(14u, two.AudioDataRate);
    EXPECT_EQ(6u, two.GOPSIZE);
    EXPECT_EQ(0u, two.CloseGop);

    set("DVDS", "bNAVPack", "7");
    set("DVDS", "fPeakData", "9.8");
    frame.LoadDvdProfiles();
    EXPECT_EQ(2, frame.m_dvdProfiles[2].nProfileKind);
    EXPECT_EQ(1, frame.m_dvdProfiles[2].bNAVPack);
    EXPECT_FLOAT_EQ(9.8f, frame.m_dvdProfiles[2].fPeakData);
    frame.m_dvdProfiles[2].fMuxData = 0;
    frame.SaveDvdProfile(2);
    char sz[64] = "";
    GetPrivateProfileStringA("DVDS", "fMuxData", "", sz, sizeof(sz), ini.c_str());
    EXPECT_STREQ("0.000000", sz);
    GetPrivateProfileStringA("DVDS", "fPeakData", "", sz, sizeof(sz), ini.c_str());
    EXPECT_STREQ("9.800000", sz);
    std::string before = kavtest::ReadWholeFile(ini);
    frame.SaveDvdProfile(5);
    EXPECT_EQ(before, kavtest::ReadWholeFile(ini)) << "kind 5 writes nothing";
}

}  // namespace

namespace {

// Files open by the kind their extension (any case) names.
TEST(FrameMedia, KindsByExtension) {
    const struct {
        const char* pszPath;
        int nKind;
    } cases[] = {{"C:\\v\\CLIP.MPG", CMainFrame::MEDIA_VIDEO},  {"clip.mpeg", CMainFrame::MEDIA_NONE},
                 {"a.b\\c.avi", CMainFrame::MEDIA_VIDEO},       {"x.Jpg", CMainFrame::MEDIA_PICTURE},
                 {"x.bmp", CMainFrame::MEDIA_PICTURE},          {"x.gif", CMainFrame::MEDIA_PICTURE},
                 {"x.ico", CMainFrame::MEDIA_PICTURE},          {"x.wav", CMainFrame::MEDIA_AUDIO},
                 {"x.MP3", CMainFrame::MEDIA_AUDIO},            {"x.mid", CMainFrame::MEDIA_AUDIO},
                 {"x.wma", CMainFrame::MEDIA_AUDIO},            {"noext", CMainFrame::MEDIA_NONE},
                 {"x.", CMainFrame::MEDIA_NONE},                {"x.txt", CMainFrame::MEDIA_NONE}};
    for (const auto& c : cases) EXPECT_EQ(c.nKind, CMainFrame::MediaKindOfPath(c.pszPath)) << c.pszPath;
}

// The rate is shared by the fast and slow commands: doubled up to 8,
// halved down to 1/8.
TEST(FrameMedia, PlayRatesStayWithinTheirBounds) {
    CMainFrame frame;
    const double fast[] = {2, 4, 8, 8};
    for (double d : fast) {
        frame.ChangePlayRate(2.0, FALSE);
        EXPECT_EQ(d, frame.m_dPlayRate);
    }
    const double slow[] = {4, 2, 1, 0.5, 0.25, 0.125, 0.125};
    for (double d : slow) {
        frame.ChangePlayRate(0.5, TRUE);
        EXPECT_EQ(d, frame.m_dPlayRate);
        EXPECT_TRUE(frame.m_bPlayBackward);
    }
}

}  // namespace

namespace {

// The tape status's time code: hours, minutes, seconds and frames from the
// lowest byte up.
TEST(FrameDv, TapeTimeFromTheStatusBytes) {
    EXPECT_EQ(std::string("05:45:30:12"), (LPCSTR)CMainFrame::FormatTapeTime(5 | 45 << 8 | 30 << 16 | 12u << 24));
    EXPECT_EQ(std::string("00:00:00:00"), (LPCSTR)CMainFrame::FormatTapeTime(0));
    EXPECT_EQ(std::string("23:59:59:24"), (LPCSTR)CMainFrame::FormatTapeTime(23 | 59 << 8 | 59 << 16 | 24u << 24));
}

}  // namespace
