// The disk list on the prefix's real drives, and its arithmetic on sizes no
// test machine has.
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include "DiskList.h"
#include "TestSupport.h"

namespace {
UINT WINAPI FakeDriveType(LPCSTR root) {
    switch (root[0]) {
    case 'C': case 'E': return DRIVE_FIXED;
    case 'D': return DRIVE_CDROM;
    default: return DRIVE_REMOTE;
    }
}
}  // namespace

TEST(DiskList, OnlyFixedDrivesInLetterOrder) {
    static const char strings[] = "C:\\\0D:\\\0E:\\\0F:\\\0";
    CStringArray roots;
    // The string has the layout of GetLogicalDriveStringsA: four characters per drive including
    // its zero, then one more zero at the end. Subtracting 1 from sizeof leaves out that last
    // zero, giving 16 for four drives, the length the system call would return.
    CDiskList::PickFixedDrives(strings, sizeof(strings) - 1, FakeDriveType, roots);
    ASSERT_EQ(2, roots.GetSize());
    EXPECT_STREQ("C:\\", roots[0]);
    EXPECT_STREQ("E:\\", roots[1]);
}

TEST(DiskList, ListsThePrefixFixedDrivesWithTheirSizes) {
    char strings[MAX_PATH];
    DWORD n = GetLogicalDriveStringsA(MAX_PATH, strings);
    ASSERT_GT(n, 0u);
    std::string expected;
    // The walk steps over each root and its zero and stops at the empty string that ends the list.
    // Joining the roots into one string lets a single comparison check number, content and order.
    for (const char* p = strings; *p; p += strlen(p) + 1)
        if (GetDriveTypeA(p) == DRIVE_FIXED) expected += p;
    CDiskList list;
    std::string listed;
    for (int i = 0; i < list.GetCount(); ++i) listed += (LPCSTR)list.GetAt(i)->m_strRoot;
    EXPECT_EQ(expected, listed);
    ASSERT_GE(list.GetCount(), 1);
    CDiskInfo* pC = list.GetAt(0);
    EXPECT_STREQ("C:\\", pC->m_strRoot);
    ULARGE_INTEGER avail, total, free;
    ASSERT_TRUE(GetDiskFreeSpaceExA("C:\\", &avail, &total, &free));
    EXPECT_EQ((int)(total.QuadPart >> 20), pC->m_nTotalMB);
    EXPECT_NEAR((double)(free.QuadPart >> 20), pC->m_nFreeMB, 512.0);   // other programs write meanwhile
    EXPECT_FALSE(pC->m_strFileSystem.IsEmpty());
    EXPECT_GE(pC->GetFreePercent(), 0);
    EXPECT_LE(pC->GetFreePercent(), 100);
}

TEST(DiskList, IndexesOutsideTheListGiveNoDrive) {
    CDiskList list;
    // Out-of-range indexes give null instead of touching memory outside the list, so callers must
    // test the pointer before using it. After Clear this holds for index 0 too.
    EXPECT_EQ(nullptr, list.GetAt(-1));
    EXPECT_EQ(nullptr, list.GetAt(list.GetCount()));
    EXPECT_EQ(nullptr, list.GetAt(23));   // 'Z' - 'C': a drive letter taken for an index
    EXPECT_FALSE(list.IsValidIndex(list.GetCount()));
    list.Clear();
    EXPECT_EQ(0, list.GetCount());
    EXPECT_EQ(nullptr, list.GetAt(0));
}

TEST(DiskInfo, SizesAndPercentagesIn64Bits) {
    const ULONGLONG GiB = 1ull << 30, TiB = 1ull << 40;
    struct Case {
        ULONGLONG total, free;
        int totalMB, freeMB, percent;
    } cases[] = {
        {500 * GiB, 125 * GiB, 512000, 128000, 25},
        {40 * TiB, 30 * TiB, 41943040, 31457280, 75},   // free x 100 passes 2^31
        {3 * (1ull << 20) + 5, 1 * (1ull << 20) + 7, 3, 1, 33},
        {1ull << 62, 1ull << 61, INT_MAX, INT_MAX, 100},   // beyond an int of megabytes
    };
    // Bytes are cut down to whole megabytes before the percentage is formed: 3 MB and 5 bytes
    // count as 3, and 1 of 3 gives 33. In the last case both sizes are capped at INT_MAX, so the
    // result is 100 although half the bytes are free.
    for (const Case& c : cases) {
        CDiskInfo info("");
        info.m_nTotalMB = CDiskInfo::ToMegabytes(c.total);
        info.m_nFreeMB = CDiskInfo::ToMegabytes(c.free);
        EXPECT_EQ(c.totalMB, info.m_nTotalMB);
        EXPECT_EQ(c.freeMB, info.m_nFreeMB);
        EXPECT_EQ(c.percent, info.GetFreePercent()) << c.totalMB;
    }
}

TEST(DiskInfo, UnreadableDriveKeepsItsDefaultsAndShowsNoFreeSpace) {
    CDiskInfo none("");
    EXPECT_FALSE(none.Refresh());
    // The default total of 1 with 0 free gives 0 percent without a division by zero. A total of 0,
    // set by hand at the end of this test, has to give 0 as well.
    EXPECT_EQ(1, none.m_nTotalMB);
    EXPECT_EQ(0, none.m_nFreeMB);
    EXPECT_STREQ("FAT32", none.m_strFileSystem);
    EXPECT_EQ(0, none.GetFreePercent());
    CDiskInfo missing("Q:\\video\\rec.mpg");   // no drive Q: in the prefix
    // A full file path is cut down to the root of its drive.
    EXPECT_STREQ("Q:\\", missing.m_strRoot);
    EXPECT_FALSE(missing.RefreshSpace());
    EXPECT_EQ(1, missing.m_nTotalMB);
    EXPECT_EQ(0, missing.GetFreePercent());
    EXPECT_TRUE(missing.RefreshVolumeInfo());   // the names are emptied
    EXPECT_STREQ("", missing.m_strFileSystem);
    CDiskInfo zero("");
    zero.m_nTotalMB = 0;
    EXPECT_EQ(0, zero.GetFreePercent());
}

TEST(DiskList, RefreshAllSeesWrittenFilesAndKeepsTheLabels) {
    std::string dir = kavtest::MakeTempDir("disklist");
    // The file has to land on drive C:, because the list's first entry, the one examined below, is
    // that drive.
    ASSERT_EQ('C', toupper(dir[0]));
    CDiskList list;
    ASSERT_GE(list.GetCount(), 1);
    CDiskInfo* pC = list.GetAt(0);
    const CString label = pC->m_strVolumeName, fileSystem = pC->m_strFileSystem;
    // Marks the names: a refresh of the sizes must leave them as they are.
    pC->m_strVolumeName = "marked";
    pC->m_strFileSystem = "marked";
    int nBefore = pC->m_nFreeMB;

    std::string path = dir + "fill.bin";
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_FLAG_WRITE_THROUGH, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    // 256 blocks of 1 MB take far more than the 64 MB margin allowed below, so a free size left
    // over from before the writing would normally fall outside the bounds.
    std::string block(1 << 20, 'k');
    for (int i = 0; i < 256; ++i) {
        DWORD n = 0;
        ASSERT_TRUE(WriteFile(h, block.data(), (DWORD)block.size(), &n, NULL));
    }
    FlushFileBuffers(h);
    CloseHandle(h);
    // Other tests write and delete files on the same disk at the same time:
    // the refresh must give the free space the system reports around it.
    auto freeMB = [&] {
        ULARGE_INTEGER free = {};
        GetDiskFreeSpaceExA((LPCSTR)pC->m_strRoot, &free, NULL, NULL);
        return (int)(free.QuadPart >> 20);
    };
    // The system is asked just before and just after RefreshAll, and the two answers form the
    // range for the refreshed value. The file is deleted after the second reading, since its space
    // coming back earlier would shift that range.
    const int nSystemBefore = freeMB();
    list.RefreshAll();
    const int nAfter = pC->m_nFreeMB;
    const int nSystemAfter = freeMB();
    DeleteFileA(path.c_str());

    EXPECT_GE(nAfter, std::min(nSystemBefore, nSystemAfter) - 64) << nBefore << " -> " << nAfter;
    EXPECT_LE(nAfter, std::max(nSystemBefore, nSystemAfter) + 64) << nBefore << " -> " << nAfter;
    EXPECT_STREQ("marked", pC->m_strVolumeName);
    EXPECT_STREQ("marked", pC->m_strFileSystem);
    // pC is still used after RefreshAll, which relies on the list keeping its entry objects and
    // not building new ones.
    EXPECT_TRUE(pC->Refresh());   // a whole refresh reads them again
    EXPECT_STREQ(label, pC->m_strVolumeName);
    EXPECT_STREQ(fileSystem, pC->m_strFileSystem);
}

TEST(DiskSpaceMonitor, OwnsTheListBuiltWithIt) {
    CDiskSpaceMonitor monitor;
    CDiskList list;
    EXPECT_EQ(list.GetCount(), monitor.GetDiskList().GetCount());
}
