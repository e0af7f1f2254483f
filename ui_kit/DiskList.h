// The machine's fixed drives with their labels and sizes in megabytes, for
// choosing where to record and showing how full the record disk is.
#pragma once
#include "KitFramework.h"

class CDiskInfo {
public:
    // Root = the first three characters of the path ("C:\"); then Refresh.
    explicit CDiskInfo(const char* pszPath);
    virtual ~CDiskInfo() {}

    // RefreshSpace and RefreshVolumeInfo; TRUE when both succeed.
    BOOL Refresh();
    // Total and free megabytes of the root; unchanged when the query fails.
    BOOL RefreshSpace();
    // Label and file system of the root (empty when the query fails).
    BOOL RefreshVolumeInfo();
    // free x 100 / total, computed in 64 bits (0 for a total of 0).
    int GetFreePercent() const;
    // Bytes to whole megabytes, held at the largest int for a huge volume.
    static int ToMegabytes(ULONGLONG nBytes);

    CString m_strRoot;
    CString m_strVolumeName;
    CString m_strFileSystem;   // "FAT32" until read
    int m_nTotalMB;            // 1 until read, so the percentage stays defined
    int m_nFreeMB;             // all free space of the volume
};

class CDiskList {
public:
    CDiskList();
    virtual ~CDiskList();

    // The roots of the fixed drives in drive-letter order; FALSE when the
    // system lists no drives.
    static BOOL EnumFixedDrives(CStringArray& roots);
    // The walk over a drive-string list ("C:\", 0, "D:\", 0, ...): the roots
    // for which pfnType answers DRIVE_FIXED.
    static void PickFixedDrives(const char* pszStrings, DWORD nLength, UINT (WINAPI* pfnType)(LPCSTR),
                                CStringArray& roots);

    void RefreshAll();   // sizes only; labels stay as read
    int GetCount() const { return (int)m_drives.GetSize(); }
    BOOL IsValidIndex(int i) const { return i >= 0 && i < GetCount(); }
    // The drive in place, NULL for an index outside the list (a drive saved
    // in the settings may be gone).
    CDiskInfo* GetAt(int i) const { return IsValidIndex(i) ? m_drives[i] : NULL; }
    void Clear();

private:
    CArray<CDiskInfo*, CDiskInfo*> m_drives;
    CStringArray m_roots;

    CDiskList(const CDiskList&) = delete;
    CDiskList& operator=(const CDiskList&) = delete;
};

// What each holder of a disk list owns: the list, built with the holder.
class CDiskSpaceMonitor {
public:
    CDiskList& GetDiskList() { return m_diskList; }
    const CDiskList& GetDiskList() const { return m_diskList; }

private:
    CDiskList m_diskList;
};
