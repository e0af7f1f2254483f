/*
 * Writes log lines to a file and answers whether a given call should be made to fail, both steered
 * by environment variables. SysFilterLog formats a line and hands it to AppendLine, which opens,
 * appends and closes the file under a process-wide lock. SysFilterShouldFail logs through the same
 * path when it finds a match. The two text helpers turn GUIDs and wide names into strings fit for
 * such lines.
 */
#include "SysFilterLog.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

namespace {

// One writer at a time within the process; lines are appended whole.
CRITICAL_SECTION* LogLock() {
    static CRITICAL_SECTION cs;
    // 0 means untouched, 1 being set up, 2 ready. The one thread that moves it from 0 to 1
    // initialises the section; others yield until they see 2, so none enters it half made.
    static LONG s_init = 0;
    if (InterlockedCompareExchange(&s_init, 1, 0) == 0) {
        InitializeCriticalSection(&cs);
        InterlockedExchange(&s_init, 2);
    }
    while (s_init != 2)
        Sleep(0);
    return &cs;
}

void AppendLine(const char* pszLine) {
    char szPath[MAX_PATH];
    DWORD cch = GetEnvironmentVariableA("KAV_SYSFILTERS_LOG", szPath, MAX_PATH);
    // A result of MAX_PATH or more is the size needed, not a path, so nothing is logged.
    if (cch == 0 || cch >= MAX_PATH)
        return;
    EnterCriticalSection(LogLock());
    HANDLE h = CreateFileA(szPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, NULL);
    if (h != INVALID_HANDLE_VALUE) {
        DWORD cbWritten = 0;
        // The text and its line end are two writes; the lock keeps another thread's line from
        // landing between them.
        WriteFile(h, pszLine, (DWORD)strlen(pszLine), &cbWritten, NULL);
        WriteFile(h, "\r\n", 2, &cbWritten, NULL);
        CloseHandle(h);
    }
    LeaveCriticalSection(LogLock());
}

}  // namespace

void SysFilterLog(const char* pszFilter, const char* pszFormat, ...) {
    char szLine[1024];
    int n = snprintf(szLine, sizeof(szLine), "%s ", pszFilter);
    // snprintf returns the length it wanted, so this also catches a name that leaves no room for
    // the rest.
    if (n < 0 || n >= (int)sizeof(szLine))
        return;
    va_list args;
    va_start(args, pszFormat);
    // Text beyond the buffer is cut off, leaving at most 1023 characters.
    vsnprintf(szLine + n, sizeof(szLine) - (size_t)n, pszFormat, args);
    va_end(args);
    AppendLine(szLine);
}

BOOL SysFilterShouldFail(const char* pszFilter, const char* pszCall) {
    char szList[1024];
    DWORD cch = GetEnvironmentVariableA("KAV_SYSFILTERS_FAIL", szList, sizeof(szList));
    // A list too long for the buffer counts as no list.
    if (cch == 0 || cch >= sizeof(szList))
        return FALSE;
    char szWanted[128];
    snprintf(szWanted, sizeof(szWanted), "%s.%s", pszFilter, pszCall);
    const char* pszSep = " ,;\t";
    char* pszContext = NULL;
    // strtok_r writes into the list, which is a local copy here.
    for (char* pszToken = strtok_r(szList, pszSep, &pszContext); pszToken;
         pszToken = strtok_r(NULL, pszSep, &pszContext)) {
        // The whole token must match, including case.
        if (strcmp(pszToken, szWanted) == 0) {
            SysFilterLog(pszFilter, "%s -> fail", pszCall);
            return TRUE;
        }
    }
    return FALSE;
}

void SysFilterGuidText(REFGUID g, char* psz, int cch) {
    // The text takes 38 characters and a terminator, so a buffer under 39 cuts it short.
    snprintf(psz, (size_t)cch, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", (unsigned long)g.Data1,
             g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
             g.Data4[7]);
}

void SysFilterNameText(LPCWSTR pwsz, char* psz, int cch) {
    if (!pwsz) {
        lstrcpynA(psz, "(null)", cch);
        return;
    }
    // A name that doesn't fit makes the conversion return 0, and the result is then empty. cch
    // must be at least 1.
    if (!WideCharToMultiByte(CP_ACP, 0, pwsz, -1, psz, cch, NULL, NULL))
        psz[0] = 0;
    psz[cch - 1] = 0;
}
