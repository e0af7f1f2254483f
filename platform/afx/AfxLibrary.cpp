/*
 * Swaps the executable's file name in its own path for the given name and loads the library from
 * that full path, reporting failure as NULL plus the thread's last error.
 */
#include "AfxLibrary.h"

#include <wchar.h>

HMODULE AfxLoadProgramLibrary(LPCSTR pszName) {
    if (pszName == NULL || *pszName == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    // Wide paths: any folder the program may lie in.
    static const DWORD c_cchPath = 32768;
    wchar_t* pszPath = new wchar_t[c_cchPath];
    HMODULE hModule = NULL;
    DWORD cch = GetModuleFileNameW(NULL, pszPath, c_cchPath);
    // A length equal to the buffer size means the path was cut off, so it is not used.
    wchar_t* pSlash = cch > 0 && cch < c_cchPath ? wcsrchr(pszPath, L'\\') : NULL;
    if (pSlash != NULL) {
        // Counts the backslash too: for C:\App\a.exe it is 7, and the name is written from index 7
        // on.
        const size_t nFolder = size_t(pSlash + 1 - pszPath);
        const int nName = MultiByteToWideChar(CP_ACP, 0, pszName, -1, pszPath + nFolder, int(c_cchPath - nFolder));
        if (nName > 0)
            hModule = LoadLibraryExW(pszPath, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
        else
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
    } else if (cch > 0) {
        SetLastError(ERROR_MOD_NOT_FOUND);
    }
    delete[] pszPath;
    return hModule;
}
