// The burner and authoring libraries through CBurnerLib and CAuthorLib on
// their stand-ins: the 64-bit records as the libraries read and fill them,
// a burner without a handle, a missing library, device lists and speeds.
#include <gtest/gtest.h>

#include <cstring>

#include "AuthorLib.h"
#include "BurnerLib.h"
#include "DiscCallbacks.h"
#include "DiscFolders.h"
#include "DiscTestSupport.h"
#include "SimRecorders.h"
#include "TestSupport.h"
#include "contracts/McBurner.h"
#include "contracts/McDvdWrap.h"

namespace {

// The log gets a newline put in front so that its first line can match too, and the newlines
// around strLine make the match a whole line: "Create" is found in "Create\nClose\n" but not in
// "CreateFile\n". A last line without its newline does not match.
BOOL HasLine(const std::string& strLog, const std::string& strLine) {
    return ("\n" + strLog).find("\n" + strLine + "\n") != std::string::npos;
}

// Before Create, each call must answer by itself: 0 for the device count and for the files added,
// -1 for the current device, 1 for the commands. The log at the end is compared whole, so a single
// call that got through to the library would show up there.
TEST(DiscLibraries, BurnerWithoutHandleNeverCallsTheLibrary) {
    CDiscTestFolders folders("disc_nohandle");
    CBurnerLib burner;
    ASSERT_TRUE(burner.IsLoaded());
    EXPECT_FALSE(burner.HasHandle());
    BurnerMediaInfo media;
    BurnerDeviceInfo device;
    EXPECT_EQ(0, burner.GetDeviceCount());
    EXPECT_EQ(-1, burner.GetCurrentDevice());
    EXPECT_EQ(1, burner.Prepare());
    EXPECT_EQ(1, burner.SelectDevice(1));
    EXPECT_EQ(1, burner.GetMediaInfo(&media));
    EXPECT_EQ(1, burner.GetDeviceInfo(&device, 0));
    EXPECT_EQ(1, burner.Write(TRUE));
    EXPECT_EQ(1, burner.Erase(TRUE, 1));
    EXPECT_EQ(1, burner.Eject());
    EXPECT_EQ(0, burner.AddFolder(folders.m_strRoot.c_str(), "VIDEO_TS"));
    EXPECT_EQ(1, burner.Destroy());
    EXPECT_EQ("", folders.BurnerLog());
}

// A library that cannot be loaded is no error for the constructor; it shows in IsLoaded. Create is
// handed a valid resolver here, so its 1 comes from the missing library alone, and the commands
// after it answer 1 as well, without a handle.
TEST(DiscLibraries, MissingLibraryFailsEveryCommand) {
    CBurnerLib burner("NoSuchBurner.dll");
    EXPECT_FALSE(burner.IsLoaded());
    EXPECT_EQ(1, burner.Create(&ResolveBurnerCallback));
    EXPECT_FALSE(burner.HasHandle());
    CAuthorLib author("NoSuchAuthor.dll");
    EXPECT_FALSE(author.IsLoaded());
    EXPECT_EQ(1, author.Create(&ResolveAuthorCallback));
    EXPECT_EQ(1, author.Open());
    EXPECT_EQ(1, author.Reset());
}

// The second Create must answer 1 and leave the first handle in use. The exact log at the end
// holds one Create line, so the refused call did not reach the library, and Close and Destroy went
// through once each, in that order.
TEST(DiscLibraries, CreateFillsTheHandleOnceAndDestroyClearsIt) {
    CDiscTestFolders folders("disc_create");
    CBurnerLib burner;
    ASSERT_EQ(0, burner.Create(&ResolveBurnerCallback));
    EXPECT_TRUE(burner.HasHandle());
    EXPECT_EQ(1, burner.Create(&ResolveBurnerCallback));
    EXPECT_EQ(0, burner.Close());
    EXPECT_EQ(0, burner.Destroy());
    EXPECT_FALSE(burner.HasHandle());
    EXPECT_EQ("Create\nClose\nDestroy\n", folders.BurnerLog());
}

TEST(DiscLibraries, DeviceRecordsAtTheirOffsets) {
    CDiscTestFolders folders("disc_devices");
    DeviceSettings(2).SetString("Name", "刻录机 二号");
    CBurnerLib burner;
    ASSERT_EQ(0, burner.Create(&ResolveBurnerCallback));
    ASSERT_EQ(3, burner.GetDeviceCount());
    EXPECT_EQ(1, burner.GetCurrentDevice());  // the first real recorder

    // Row i belongs to recorder i; the last row has the name set above, which also takes
    // double-byte text through the record.
    struct Expected {
        const char* pszName;
        DWORD dwCapability, dwMask1, dwMask2;
    } expected[] = {
        {"Orvanta Image Recorder", 0x05, 0xF03FFF, 0},
        {"KAVSIM DVD-RW DRW-1814", 0x0F, 0xF02E94, 0x3002A4},
        {"刻录机 二号", 0x03, 0x2E94, 0xA4},
    };
    for (int i = 0; i < 3; ++i) {
        BurnerDeviceInfo device;
        ASSERT_EQ(0, burner.GetDeviceInfo(&device, i));
        // The record is read as raw bytes and not by its fields, so that a field moved in the
        // declaration is caught: the name starts at 0, and three DWORDs follow at 1024, 1028 and
        // 1032.
        const BYTE* pb = reinterpret_cast<const BYTE*>(&device);
        DWORD dwCapability, dwMask1, dwMask2;
        memcpy(&dwCapability, pb + 1024, 4);
        memcpy(&dwMask1, pb + 1028, 4);
        memcpy(&dwMask2, pb + 1032, 4);
        EXPECT_STREQ(expected[i].pszName, reinterpret_cast<const char*>(pb));
        EXPECT_EQ(expected[i].dwCapability, dwCapability);
        EXPECT_EQ(expected[i].dwMask1, dwMask1);
        EXPECT_EQ(expected[i].dwMask2, dwMask2);
    }
    // Outside 0..count-1: 1, the record zeroed, no call.
    BurnerDeviceInfo device;
    // The pattern makes sure that the zeros found below were written by the refused call and were
    // not there before.
    memset(&device, 0x55, sizeof(device));
    EXPECT_EQ(1, burner.GetDeviceInfo(&device, 3));
    EXPECT_EQ(0, device.szName[0]);
    EXPECT_EQ(0u, device.dwCapability);
    EXPECT_EQ(std::string::npos, folders.BurnerLog().find("GetDeviceInfo 3"));

    // The media record of recorder 1's disc, byte by byte.
    BurnerMediaInfo media;
    // No recorder has been selected in this test, so this asks the current one, recorder 1 as
    // checked above.
    ASSERT_EQ(0, burner.GetMediaInfo(&media));
    const BYTE* pb = reinterpret_cast<const BYTE*>(&media);
    DWORD dwFree;
    // 38 is no multiple of 4, so the count is not aligned in the record; memcpy reads it without a
    // misaligned DWORD access.
    memcpy(&dwFree, pb + 38, 4);
    EXPECT_EQ(1, pb[29]);
    EXPECT_EQ(1, pb[31]);
    EXPECT_EQ(1, pb[32]);
    EXPECT_EQ(1, pb[33]);
    EXPECT_EQ(SIM_MEDIA_DVD_PLUS_RW, pb[37]);
    EXPECT_EQ(SIM_DVD_SECTORS, dwFree);
    // The setting is changed while the handle is open and must count at the next query. An empty
    // tray is an answer and no failure: the call still returns 0 and only bPresent tells.
    DeviceSettings(1).SetDword("Present", 0);
    ASSERT_EQ(0, burner.GetMediaInfo(&media));
    EXPECT_EQ(0, media.bPresent);
}

// An eject takes the disc out and the simulated user puts a new blank one
// of the recorder's kind in: the DVD writer's DVD+RW and the CD writer's
// CD-R come back blank and empty, whatever disc was in; with
// NewDiscOnEject 0 the tray stays empty.
TEST(DiscLibraries, AnEjectLeavesANewBlankDiscOfTheRecordersKind) {
    CDiscTestFolders folders("disc_eject");
    CBurnerLib burner;
    ASSERT_EQ(0, burner.Create(&ResolveBurnerCallback));
    BurnerSettings().Delete("NewDiscOnEject");
    const struct {
        int nRecorder;
        BYTE bMediaType;
        DWORD dwSectors;
    } c_recorders[] = {{1, SIM_MEDIA_DVD_PLUS_RW, SIM_DVD_SECTORS}, {2, SIM_MEDIA_CD_R, SIM_CD_SECTORS}};
    // The disc put in differs from the expected one in its type, its blank flag and its free
    // sectors (100), so the checks can pass only if the eject really replaced it.
    for (const auto& r : c_recorders) {
        SCOPED_TRACE(r.nRecorder);
        // A written CD-RW in the tray.
        DeviceSettings(r.nRecorder).SetDword("Blank", 0);
        DeviceSettings(r.nRecorder).SetDword("Dvd", 0);
        DeviceSettings(r.nRecorder).SetDword("MediaType", SIM_MEDIA_CD_RW);
        DeviceSettings(r.nRecorder).SetDword("FreeSectors", 100);
        ASSERT_EQ(0, burner.SelectDevice(r.nRecorder));
        EXPECT_EQ(0, burner.Eject());
        BurnerMediaInfo media;
        ASSERT_EQ(0, burner.GetMediaInfo(&media));
        EXPECT_EQ(1, media.bPresent);
        EXPECT_EQ(1, media.bBlank);
        EXPECT_EQ(r.bMediaType, media.bMediaType);
        EXPECT_EQ(r.dwSectors, media.dwFreeSectors);
    }
    // Recorder 2 is still selected from the last turn of the loop; its new CD-R is now ejected and
    // nothing follows it.
    BurnerSettings().SetDword("NewDiscOnEject", 0);
    EXPECT_EQ(0, burner.Eject());
    BurnerMediaInfo media;
    ASSERT_EQ(0, burner.GetMediaInfo(&media));
    EXPECT_EQ(0, media.bPresent);
}

TEST(DiscLibraries, SettingsBlockAndRecordsReachTheLibrariesWhole) {
    CDiscTestFolders folders("disc_records");
    CBurnerLib burner;
    ASSERT_EQ(0, burner.Create(&ResolveBurnerCallback));
    BurnParams params;
    params.nRecorder = 2;
    lstrcpynA(params.szTexts[0], "假期 2030", sizeof(params.szTexts[0]));
    params.block.nCopies = 3;
    // Only the first of the four speeds is changed: 0x2000 is the 8192 in the log line. The other
    // three, 8388608 (0x800000), 4 and 1048576 (0x100000), are those BurnParams starts with.
    params.block.dwSpeed[0] = 0x2000;
    // ApplyParams also selects the recorder named in the parameters, which the next check reads
    // back as 2.
    EXPECT_EQ(0, burner.ApplyParams(params));
    EXPECT_EQ(2, burner.GetCurrentDevice());
    EXPECT_TRUE(HasLine(folders.BurnerLog(), "SetParams speeds=8192,8388608,4,1048576 label=假期 2030 copies=3"));

    CAuthorLib author;
    ASSERT_EQ(0, author.Create(&ResolveAuthorCallback));
    AuthorParams authorParams = {};
    authorParams.bDiscType = DISC_TYPE_SVCD;
    authorParams.bTvStandard = DISC_STANDARD_NTSC;
    ASSERT_EQ(0, author.SetParams(&authorParams));
    std::string strStream = folders.MakeStream("节目 1.mpg", 5000);
    AuthorFileRecord record = {};
    record.dwKind = 1;
    // The pointer leads into the record itself, so it is right before the text is copied in, but a
    // copy of the record would still point at this one. The record has to stay in place while it
    // is used.
    record.pszPath = record.szPath;
    record.dwFileIndex = 7;
    lstrcpynA(record.szPath, strStream.c_str(), sizeof(record.szPath));
    ASSERT_EQ(0, author.AddFile(&record));
    ASSERT_EQ(0, author.Open());
    // The block holds plain pointers, the work folder's taken from folders.m_strWork; that string
    // must not change or go before Run has returned.
    AuthorRunBlock run = {63, 1, "C:\\temp-folder", 1, folders.m_strWork.c_str(), {}};
    ASSERT_EQ(0, author.Run(&run));
    std::string strLog = folders.AuthorLog();
    EXPECT_TRUE(HasLine(strLog, "AddFile 7 " + strStream)) << strLog;
    EXPECT_TRUE(HasLine(strLog, "Run type=1 standard=0 work=" + folders.m_strWork + " temp=C:\\temp-folder files=1"))
        << strLog;
    // The one queued stream arrives under the Super Video CD name for the first track, with its
    // 5000 bytes complete.
    EXPECT_EQ(5000, kavtest::FileSize(folders.m_strWork + "\\MPEG2\\AVSEQ01.MPG"));
    EXPECT_EQ(0, author.Close());
    EXPECT_EQ(0, author.Destroy());
}

// The result counts files only. The folder holds three files and a subfolder, and the answer is 3:
// neither the folder's own entry nor "sub" is counted, and "sub" must not appear in the log at
// all.
TEST(DiscLibraries, AddFolderAddsTheFolderThenItsFiles) {
    CDiscTestFolders folders("disc_addfolder");
    std::string strFolder = folders.m_strWork + "\\VIDEO_TS";
    ASSERT_TRUE(CreateFolderPath(strFolder.c_str()));
    ASSERT_TRUE(CreateFolderPath((strFolder + "\\sub").c_str()));
    for (const char* pszName : {"A.VOB", "B.IFO", "C.BUP"}) kavtest::WriteWholeFile(strFolder + "\\" + pszName, "x");
    CBurnerLib burner;
    ASSERT_EQ(0, burner.Create(&ResolveBurnerCallback));
    EXPECT_EQ(3, burner.AddFolder(folders.m_strWork.c_str(), "VIDEO_TS"));
    EXPECT_EQ(0, burner.AddFolder(folders.m_strWork.c_str(), "AUDIO_TS"));  // missing: the folder entry only
    std::string strLog = folders.BurnerLog();
    EXPECT_TRUE(HasLine(strLog, "AddFile folder VIDEO_TS"));
    EXPECT_TRUE(HasLine(strLog, "AddFile VIDEO_TS\\A.VOB"));
    EXPECT_TRUE(HasLine(strLog, "AddFile VIDEO_TS\\C.BUP"));
    EXPECT_EQ(std::string::npos, strLog.find("sub"));
    // A refused file does not count.
    BurnerSettings().SetString("Fail", "AddFile");
    EXPECT_EQ(0, burner.AddFolder(folders.m_strWork.c_str(), "VIDEO_TS"));
}

// With DeviceCount 2 the valid recorders are 0 and 1, so the selection 2, accepted a moment
// before, is now out of range. Write must check it against the present count and answer 1 before
// the library is called.
TEST(DiscLibraries, WriteNeedsASelectedRecorderWithinTheCount) {
    CDiscTestFolders folders("disc_write_device");
    CBurnerLib burner;
    ASSERT_EQ(0, burner.Create(&ResolveBurnerCallback));
    ASSERT_EQ(0, burner.SelectDevice(2));
    BurnerSettings().SetDword("DeviceCount", 2);  // recorder 2 is gone
    EXPECT_EQ(1, burner.Write(FALSE));
    EXPECT_EQ(std::string::npos, folders.BurnerLog().find("Write"));
}

TEST(DiscLibraries, SpeedListsByMediaType) {
    BurnerDeviceInfo writer = {}, cdOnly = {}, secondMask = {}, none = {};
    // The low part of the first mask holds the CD speeds: 0x2E94 is 8192 + 2048 + 1024 + 512 + 128
    // + 16 + 4, the seven entries from 48x to 4x. The high part holds the DVD speeds: 0xF00000 is
    // 0x800000, 0x400000, 0x200000 and 0x100000, for 4x, 2.4x, 2x and 1x.
    writer.dwCapability = 0x0F, writer.dwSpeedMask1 = 0xF02E94, writer.dwSpeedMask2 = 0x3002A4;
    cdOnly.dwCapability = 0x03, cdOnly.dwSpeedMask1 = 0x2E94;
    // The second mask splits the same way: 0x300005 gives 4 and 1 for a CD, 0x200000 and 0x100000
    // for a DVD. The first mask is nearly full, so a list built from the wrong one would be much
    // longer.
    secondMask.dwCapability = 0x0A, secondMask.dwSpeedMask1 = 0xF03FFF, secondMask.dwSpeedMask2 = 0x300005;
    none.dwCapability = 0;
    // All bits are set, yet the list must stay empty: without a capability the masks do not count.
    none.dwSpeedMask1 = 0xFFFFFFFF;
    struct Case {
        const BurnerDeviceInfo* pDevice;
        int nMediaType;
        std::vector<std::string> texts;
        std::vector<DWORD> speeds;
    } cases[] = {
        {&writer, 1, {"48x", "40x", "32x", "24x", "16x", " 8x", " 4x"}, {8192, 2048, 1024, 512, 128, 16, 4}},
        {&writer, DISC_MEDIA_DEFAULT, {" 4x", " 2.4x", " 2x", " 1x"}, {0x800000, 0x400000, 0x200000, 0x100000}},
        {&writer, 15, {" 4x", " 2.4x", " 2x", " 1x"}, {0x800000, 0x400000, 0x200000, 0x100000}},
        {&cdOnly, 6, {}, {}},
        {&cdOnly, 4, {"48x", "40x", "32x", "24x", "16x", " 8x", " 4x"}, {8192, 2048, 1024, 512, 128, 16, 4}},
        // Bits 1 and 4 clear: the second mask.
        {&secondMask, 0, {" 4x", " 1x"}, {4, 1}},
        {&secondMask, 7, {" 2x", " 1x"}, {0x200000, 0x100000}},
        {&none, 1, {}, {}},
        {&writer, 16, {}, {}},
        {&writer, -1, {}, {}},
    };
    for (const Case& c : cases) {
        CArray<DiscSpeed, const DiscSpeed&> speeds;
        // The leftover entry must be gone afterwards, also where the new list is empty, so
        // BuildSpeedList has to clear the array before it returns early.
        speeds.Add(DiscSpeed{"old", 1});
        CDiscJob::BuildSpeedList(*c.pDevice, speeds, c.nMediaType);
        std::vector<std::string> texts;
        std::vector<DWORD> values;
        for (INT_PTR i = 0; i < speeds.GetSize(); ++i) texts.push_back(speeds[i].pszText), values.push_back(speeds[i].dwSpeed);
        // Whole vectors are compared, so the order (fastest first), the number of entries and the
        // leading blank of texts such as " 8x" all matter.
        EXPECT_EQ(c.texts, texts) << "media " << c.nMediaType;
        EXPECT_EQ(c.speeds, values) << "media " << c.nMediaType;
    }
}

}  // namespace
