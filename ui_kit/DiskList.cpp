/*
 * Lists the fixed drives once at construction and keeps one CDiskInfo for each, holding its label,
 * file system and sizes. Sizes can be queried again later without repeating the enumeration. The
 * list owns the entries, so pointers from GetAt are valid until Clear or destruction.
 */
#include "DiskList.h"
#include <climits>

CDiskInfo::CDiskInfo(const char* pszPath)
    : m_strRoot(CString(pszPath ? pszPath : "").Left(3)), m_strFileSystem("FAT32"), m_nTotalMB(1), m_nFreeMB(0) {
    Refresh();
}

BOOL CDiskInfo::Refresh() {
    // Two separate calls, so that a failed size query does not skip the label, as && would.
    BOOL bSpace = RefreshSpace();
    BOOL bVolume = RefreshVolumeInfo();
    return bSpace && bVolume;
}

int CDiskInfo::ToMegabytes(ULONGLONG nBytes) {
    // Rounds down: 3000000 bytes are 2 MB.
    ULONGLONG nMB = nBytes >> 20;
    return nMB > (ULONGLONG)INT_MAX ? INT_MAX : (int)nMB;
}

BOOL CDiskInfo::RefreshSpace() {
    if (m_strRoot.IsEmpty()) return FALSE;
    ULARGE_INTEGER avail, total, free;
    if (!::GetDiskFreeSpaceExA(m_strRoot, &avail, &total, &free)) return FALSE;
    m_nTotalMB = ToMegabytes(total.QuadPart);
    m_nFreeMB = ToMegabytes(free.QuadPart);
    return TRUE;
}

BOOL CDiskInfo::RefreshVolumeInfo() {
    if (m_strRoot.IsEmpty()) return FALSE;
    char szLabel[MAX_PATH + 1] = "", szFileSystem[MAX_PATH + 1] = "";
    if (!::GetVolumeInformationA(m_strRoot, szLabel, MAX_PATH + 1, NULL, NULL, NULL, szFileSystem, MAX_PATH + 1)) {
        szLabel[0] = szFileSystem[0] = '\0';
    }
    m_strVolumeName = szLabel;
    m_strFileSystem = szFileSystem;
    return TRUE;
}

int CDiskInfo::GetFreePercent() const {
    if (m_nTotalMB == 0) return 0;
    // The fraction is dropped, so 999 MB of 1000 give 99.
    return (int)((LONGLONG)m_nFreeMB * 100 / m_nTotalMB);
}

CDiskList::CDiskList() {
    m_drives.SetSize(0, 5);
    EnumFixedDrives(m_roots);
    for (INT_PTR i = 0; i < m_roots.GetSize(); ++i) m_drives.Add(new CDiskInfo(m_roots[i]));
}

CDiskList::~CDiskList() { Clear(); }

BOOL CDiskList::EnumFixedDrives(CStringArray& roots) {
    char szStrings[MAX_PATH] = "";
    DWORD nLength = ::GetLogicalDriveStringsA(MAX_PATH, szStrings);
    // A result above the buffer size is the size that would be needed, not a list.
    if (nLength == 0 || nLength > MAX_PATH) return FALSE;
    PickFixedDrives(szStrings, nLength, ::GetDriveTypeA, roots);
    return TRUE;
}

void CDiskList::PickFixedDrives(const char* pszStrings, DWORD nLength, UINT(WINAPI* pfnType)(LPCSTR),
                                CStringArray& roots) {
    // Each entry is a root such as "C:\" and its terminating zero.
    for (DWORD i = 0; i + 3 <= nLength && pszStrings[i] != '\0'; i += 4) {
        CString root(pszStrings + i, 3);
        if (pfnType(root) == DRIVE_FIXED) roots.Add(root);
    }
}

void CDiskList::RefreshAll() {
    for (INT_PTR i = 0; i < m_drives.GetSize(); ++i) m_drives[i]->RefreshSpace();
}

void CDiskList::Clear() {
    for (INT_PTR i = 0; i < m_drives.GetSize(); ++i) delete m_drives[i];
    // Leaves no deleted pointers behind, since the destructor calls Clear again.
    m_drives.RemoveAll();
}
