/*
 * Handles the paths and folders of a disc job: joining and trimming paths, creating and deleting
 * trees, naming a disc type's folders, emptying the work folder and measuring free space. Most
 * functions first trim trailing backslashes, then split the path at its last backslash. The search
 * is aware of double-byte characters, whose second byte can have the backslash's value. Deletion
 * is guarded: roots are refused, and only a path ending in the work folder's name is emptied.
 */
#include "DiscFolders.h"

namespace {

// The position after the last backslash that is a character of its own (not
// the trail byte of a double-byte character); 0 when there is none.
int AfterLastBackslash(LPCSTR psz) {
    int nAfter = 0;
    // CharNextA steps over whole characters. For "C:\A\B" the result is 5, the index of "B".
    for (LPCSTR p = psz; *p; p = CharNextA(p))
        if (*p == '\\') nAfter = int(p - psz) + 1;
    return nAfter;
}

BOOL EndsWithBackslash(LPCSTR psz) {
    return *psz && AfterLastBackslash(psz) == lstrlenA(psz);
}

BOOL IsRootPath(LPCSTR psz) {
    // "C:\" or "C:" or "\".
    int n = lstrlenA(psz);
    return (n <= 3 && n >= 2 && psz[1] == ':') || (n == 1 && psz[0] == '\\');
}

}  // namespace

CString JoinPath(LPCSTR pszFolder, LPCSTR pszName) {
    CString strPath(pszFolder);
    // An empty folder gives the bare name, without a leading backslash that would point to the
    // root.
    if (!strPath.IsEmpty() && !EndsWithBackslash(strPath)) strPath += '\\';
    return strPath + pszName;
}

CString StripTrailingBackslash(LPCSTR pszPath) {
    CString strPath(pszPath);
    // A root keeps its backslash, because "C:" alone means the current folder of that drive.
    while (strPath.GetLength() > 1 && EndsWithBackslash(strPath) && !IsRootPath(strPath))
        strPath.Truncate(strPath.GetLength() - 1);
    return strPath;
}

BOOL CreateFolderPath(LPCSTR pszPath) {
    CString strPath = StripTrailingBackslash(pszPath);
    if (strPath.IsEmpty()) return FALSE;
    DWORD dwAttributes = GetFileAttributesA(strPath);
    // Something that already exists counts as success only if it is a folder, not a file.
    if (dwAttributes != INVALID_FILE_ATTRIBUTES) return (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    int nParent = AfterLastBackslash(strPath);
    // Parents are created first: "C:\A\B" calls itself with "C:\A", whose parent "C:\" is a root
    // and ends the recursion. A failure there needs no check, since creating the child then fails
    // too.
    if (nParent > 1 && !IsRootPath(strPath.Left(nParent))) CreateFolderPath(strPath.Left(nParent - 1));
    // The folder may have appeared since the check above, which also counts as success.
    return CreateDirectoryA(strPath, NULL) || GetLastError() == ERROR_ALREADY_EXISTS;
}

BOOL DeleteFolderTree(LPCSTR pszPath) {
    CString strPath = StripTrailingBackslash(pszPath);
    if (strPath.IsEmpty() || IsRootPath(strPath)) return FALSE;
    WIN32_FIND_DATAA data;
    HANDLE hFind = FindFirstFileA(JoinPath(strPath, "*.*"), &data);
    if (hFind != INVALID_HANDLE_VALUE) {
        do {
            // Following these two entries would lead back into the same folder or its parent.
            if (lstrcmpA(data.cFileName, ".") == 0 || lstrcmpA(data.cFileName, "..") == 0) continue;
            CString strChild = JoinPath(strPath, data.cFileName);
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                DeleteFolderTree(strChild);
            } else {
                // DeleteFileA refuses read-only files, so the attribute is cleared first.
                SetFileAttributesA(strChild, FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(strChild);
            }
        } while (FindNextFileA(hFind, &data));
        // The search handle must be closed before RemoveDirectoryA, since it keeps the folder in
        // use.
        FindClose(hFind);
    }
    RemoveDirectoryA(strPath);
    // Success is judged by the path being gone. Any child that could not be deleted keeps its
    // folder in place and so shows up here, while a path that never existed gives TRUE.
    return GetFileAttributesA(strPath) == INVALID_FILE_ATTRIBUTES;
}

const char* const* DiscLayoutFolders(int nDiscType) {
    static const char* const c_dvd[] = {"AUDIO_TS", "VIDEO_TS", NULL};
    static const char* const c_svcd[] = {"SVCD", "EXT", "SEGMENT", "MPEG2", NULL};
    static const char* const c_vcd[] = {"VCD", "EXT", "SEGMENT", "MPEGAV", NULL};
    // The lists are static and end with NULL, so the caller walks them to that mark and frees
    // nothing.
    switch (nDiscType) {
        case 0: return c_dvd;
        case 1: return c_svcd;
        case 2: return c_vcd;
        default: return NULL;
    }
}

BOOL IsWorkFolderPath(LPCSTR pszPath) {
    if (!pszPath || !*pszPath) return FALSE;
    CString strPath = StripTrailingBackslash(pszPath);
    int nName = AfterLastBackslash(strPath);
    // A backslash before the name is required, so the bare folder name is refused.
    return nName > 0 && strPath.Mid(nName).CompareNoCase(DISC_WORK_FOLDER_NAME) == 0;
}

BOOL EmptyWorkFolder(LPCSTR pszPath) {
    if (!IsWorkFolderPath(pszPath)) return FALSE;
    CString strPath = StripTrailingBackslash(pszPath);
    if (GetFileAttributesA(strPath) == INVALID_FILE_ATTRIBUTES) return TRUE;
    BOOL bAll = TRUE;
    WIN32_FIND_DATAA data;
    HANDLE hFind = FindFirstFileA(JoinPath(strPath, "*.*"), &data);
    if (hFind == INVALID_HANDLE_VALUE) return TRUE;
    do {
        if (lstrcmpA(data.cFileName, ".") == 0 || lstrcmpA(data.cFileName, "..") == 0) continue;
        CString strChild = JoinPath(strPath, data.cFileName);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // The deletion stands before bAll, so one failure does not stop the remaining entries
            // from being tried.
            bAll = DeleteFolderTree(strChild) && bAll;
        } else {
            SetFileAttributesA(strChild, FILE_ATTRIBUTE_NORMAL);
            bAll = DeleteFileA(strChild) && bAll;
        }
    } while (FindNextFileA(hFind, &data));
    FindClose(hFind);
    return bAll;
}

LONGLONG GetFreeMegabytes(LPCSTR pszPath) {
    CString strPath = StripTrailingBackslash(pszPath ? pszPath : "");
    // Climbs to the nearest folder that exists, so space can be asked for before the target is
    // created: for a missing "D:\X\Y" it tries "D:\X", then "D:\".
    while (!strPath.IsEmpty()) {
        DWORD dwAttributes = GetFileAttributesA(strPath);
        if (dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            ULARGE_INTEGER available, total, free;
            if (!GetDiskFreeSpaceExA(JoinPath(strPath, ""), &available, &total, &free)) return -1;
            // Shifting by 20 bits divides by 1048576, which turns bytes into whole megabytes.
            return LONGLONG(free.QuadPart >> 20);
        }
        CString strParent = StripTrailingBackslash(strPath.Left(AfterLastBackslash(strPath)));
        // A root is its own parent here, so a missing drive ends the loop and gives -1.
        if (strParent == strPath) break;
        strPath = strParent;
    }
    return -1;
}
