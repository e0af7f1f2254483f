// PFCSETUP.dll stand-in. Ordinal 1 registers (mode 1) or unregisters (mode 0)
// the writer drivers; here it appends "mode=<mode> flag=<flag>" to the file
// named by KAV_PFCSETUP_LOG and returns the number in KAV_PFCSETUP_RESULT
// (0, success, when unset).
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

namespace {

// Reads an environment variable into psz; false when it is unset or too long.
bool ReadVariable(const char* pszName, char* psz, DWORD cch) {
    DWORD n = GetEnvironmentVariableA(pszName, psz, cch);
    return n > 0 && n < cch;
}

}  // namespace

extern "C" int __cdecl PfcSetup(int nMode, int nFlag) {
    char szPath[MAX_PATH];
    if (ReadVariable("KAV_PFCSETUP_LOG", szPath, MAX_PATH)) {
        if (FILE* f = fopen(szPath, "ab")) {
            fprintf(f, "mode=%d flag=%d\n", nMode, nFlag);
            fclose(f);
        }
    }
    char szResult[32];
    return ReadVariable("KAV_PFCSETUP_RESULT", szResult, sizeof(szResult)) ? atoi(szResult) : 0;
}
