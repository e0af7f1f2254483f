// Tolvane: registers (/R) or unregisters (/U) the PADUS PFC drivers, the
// CD/DVD writer drivers the burner library needs. The work is done by ordinal 1
// of PFCSETUP.dll; the tool only reads its command line and reports the result.
#include <windows.h>

#include <stdio.h>
#include <wchar.h>

namespace {

const int c_nModeUnregister = 0;
const int c_nModeRegister = 1;
const int c_nModeNone = -1;

// PFCSETUP.dll, ordinal 1: mode 1 registers, 0 unregisters; the second
// argument is always 1. Returns 0 on success, otherwise an error code.
typedef int(__cdecl* PFN_PFCSETUP)(int nMode, int nFlag);

const char c_szUsage[] =
    "Usage: Tolvane /OPTIONS\n"
    "       where /OPTIONS is : /R - register the PADUS PFC drivers\n"
    "                           /U - unregister the PADUS PFC drivers\n";

// Reads the leading options in order: the character after '/' decides, the
// last /R or /U counts, other options are passed over, and the first argument
// that does not begin with '/' ends the reading.
int ReadMode(int argc, char** argv) {
    int nMode = c_nModeNone;
    for (int i = 1; i < argc && argv[i][0] == '/'; ++i) {
        char c = argv[i][1];
        if (c == 'U' || c == 'u')
            nMode = c_nModeUnregister;
        else if (c == 'R' || c == 'r')
            nMode = c_nModeRegister;
    }
    return nMode;
}

// The system's error code of the failed call, never 0 (it becomes the exit code).
int LastErrorCode(DWORD dwFallback) {
    DWORD dwError = GetLastError();
    return int(dwError ? dwError : dwFallback);
}

// PFCSETUP.dll beside the tool, by its full path and nowhere else: loaded by
// its bare name, the system's search would reach the current folder, and a
// library planted there would run with the tool's rights. Its own imports are
// looked for in its folder first. NULL, with the system's error, when the
// tool's path cannot be had or the library is not there.
HMODULE LoadLibraryBesideTool(const wchar_t* pszName) {
    static wchar_t szPath[32768];
    const DWORD cchPath = sizeof(szPath) / sizeof(szPath[0]);
    DWORD cch = GetModuleFileNameW(NULL, szPath, cchPath);
    if (cch == 0 || cch >= cchPath) return NULL;
    wchar_t* pSlash = wcsrchr(szPath, L'\\');
    if (!pSlash) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return NULL;
    }
    *(pSlash + 1) = L'\0';
    if (wcslen(szPath) + wcslen(pszName) >= cchPath) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return NULL;
    }
    wcscat(szPath, pszName);
    return LoadLibraryExW(szPath, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// Runs ordinal 1 of PFCSETUP.dll with the mode; its result goes to pnResult.
// FALSE when the library or the entry cannot be found: that is reported here
// and the system's error code goes to pnResult.
BOOL CallPfcSetup(int nMode, int* pnResult) {
    HMODULE hLibrary = LoadLibraryBesideTool(L"PFCSETUP.dll");
    if (!hLibrary) {
        *pnResult = LastErrorCode(ERROR_MOD_NOT_FOUND);
        printf("\nCannot load PFCSETUP.dll (error %d)\n", *pnResult);
        return FALSE;
    }
    PFN_PFCSETUP pfnSetup = (PFN_PFCSETUP)GetProcAddress(hLibrary, MAKEINTRESOURCEA(1));
    if (!pfnSetup) {
        *pnResult = LastErrorCode(ERROR_PROC_NOT_FOUND);
        printf("\nPFCSETUP.dll has no entry at ordinal 1 (error %d)\n", *pnResult);
        FreeLibrary(hLibrary);
        return FALSE;
    }
    *pnResult = pfnSetup(nMode, 1);
    FreeLibrary(hLibrary);
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    int nMode = ReadMode(argc, argv);
    if (nMode == c_nModeNone) {
        fputs(c_szUsage, stdout);
        return 1;
    }
    int nResult = 0;
    if (!CallPfcSetup(nMode, &nResult)) return nResult;
    if (nResult == 0)
        fputs("\nThe system must be restarted before the changes will take effect\n", stdout);
    else
        printf("\nReturned error value %d (%08X)\n", nResult, unsigned(nResult));
    return nResult;
}
