/*
 * Path and file helpers that keep no state between calls and report failure through the return
 * value: FALSE, or -1 for a size. MakeFolders recurses up a path and ClearFolder down a tree,
 * building each child's path with JoinFile.
 */
#include "StandinFiles.h"

#include <stdio.h>

#include <vector>

std::string JoinFile(const std::string& strFolder, const std::string& strName) {
    if (strFolder.empty()) return strName;
    char cLast = strFolder[strFolder.size() - 1];
    return strFolder + (cLast == '\\' || cLast == '/' ? "" : "\\") + strName;
}

// An existing path succeeds only if it is a folder. With nothing below the root, "C:\a\b" makes
// "C:\a" first and then itself.
BOOL MakeFolders(const std::string& strPath) {
    if (strPath.empty()) return FALSE;
    DWORD dwAttributes = GetFileAttributesA(strPath.c_str());
    if (dwAttributes != INVALID_FILE_ATTRIBUTES) return (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // Starting at the last character but one passes over a trailing backslash. The test for more
    // than 2 ends the recursion at a drive root, whose backslash is at index 2.
    size_t nSlash = strPath.find_last_of('\\', strPath.size() - 2);
    if (nSlash != std::string::npos && nSlash > 2) MakeFolders(strPath.substr(0, nSlash));
    return CreateDirectoryA(strPath.c_str(), NULL) || GetLastError() == ERROR_ALREADY_EXISTS;
}

BOOL ClearFolder(const std::string& strPath) {
    WIN32_FIND_DATAA data;
    HANDLE hFind = FindFirstFileA(JoinFile(strPath, "*").c_str(), &data);
    // A missing folder counts as already empty.
    if (hFind == INVALID_HANDLE_VALUE) return TRUE;
    BOOL bAll = TRUE;
    do {
        std::string strName = data.cFileName;
        if (strName == "." || strName == "..") continue;
        std::string strChild = JoinFile(strPath, strName);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // bAll stands last so that an earlier failure does not short-circuit the remaining
            // deletions. The child must be emptied first, as RemoveDirectoryA refuses a folder
            // with contents.
            bAll = ClearFolder(strChild) && RemoveDirectoryA(strChild.c_str()) && bAll;
        } else {
            // DeleteFileA fails on a read-only file, so the attribute is taken off first.
            SetFileAttributesA(strChild.c_str(), FILE_ATTRIBUTE_NORMAL);
            bAll = DeleteFileA(strChild.c_str()) && bAll;
        }
    } while (FindNextFileA(hFind, &data));
    FindClose(hFind);
    return bAll;
}

LONGLONG SizeOfFile(const std::string& strPath) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(strPath.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return -1;
    return (LONGLONG(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

BOOL CopyFilePart(const std::string& strSource, LONGLONG llOffset, LONGLONG llCount, const std::string& strTarget,
                  const std::function<bool(LONGLONG)>& onPiece) {
    FILE* pIn = fopen(strSource.c_str(), "rb");
    if (!pIn) return FALSE;
    FILE* pOut = fopen(strTarget.c_str(), "wb");
    if (!pOut) {
        fclose(pIn);
        return FALSE;
    }
    BOOL bOk = _fseeki64(pIn, llOffset, SEEK_SET) == 0;
    std::vector<char> piece(64 << 10);
    LONGLONG llDone = 0;
    while (bOk && (llCount < 0 || llDone < llCount)) {
        size_t nWant = piece.size();
        // Trims the last piece: for 100000 bytes the pieces are 65536 and 34464.
        if (llCount >= 0 && LONGLONG(nWant) > llCount - llDone) nWant = size_t(llCount - llDone);
        size_t nRead = fread(piece.data(), 1, nWant, pIn);
        // A source that ends before llCount bytes simply ends the copy.
        if (nRead == 0) break;
        bOk = fwrite(piece.data(), 1, nRead, pOut) == nRead;
        llDone += LONGLONG(nRead);
        if (bOk && onPiece && !onPiece(llDone)) bOk = FALSE;
    }
    fclose(pIn);
    // fclose comes first so that the file is closed even after a failure; its result counts
    // because buffered bytes may be written only now.
    bOk = fclose(pOut) == 0 && bOk;
    return bOk;
}

BOOL WriteHeaderFile(const std::string& strPath, const char* pszHeader, DWORD nSize) {
    std::vector<char> bytes(nSize, 0);
    // Text longer than nSize is cut off at nSize.
    for (DWORD i = 0; pszHeader[i] && i < nSize; ++i) bytes[i] = pszHeader[i];
    FILE* f = fopen(strPath.c_str(), "wb");
    if (!f) return FALSE;
    BOOL bOk = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && bOk;
}
