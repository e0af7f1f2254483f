#include "VendorLog.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

static CRITICAL_SECTION* LogLock() {
    static CRITICAL_SECTION cs;
    static LONG s_nInit = 0;
    // The first caller moves 0 to 1, initialises the section and then publishes 2; the others wait
    // for 2.
    if (InterlockedCompareExchange(&s_nInit, 1, 0) == 0) {
        InitializeCriticalSection(&cs);
        InterlockedExchange(&s_nInit, 2);
    }
    while (s_nInit != 2) Sleep(0);
    return &cs;
}

static std::string Narrow(LPCWSTR psz) {
    char sz[256] = {0};
    if (psz) WideCharToMultiByte(CP_UTF8, 0, psz, -1, sz, sizeof(sz) - 1, NULL, NULL);
    return sz;
}

static std::string EnvText(const char* pszName) {
    char sz[2048];
    DWORD cch = GetEnvironmentVariableA(pszName, sz, sizeof(sz));
    // A value of 2048 characters or more is treated as unset, not cut short.
    if (cch == 0 || cch >= sizeof(sz)) return "";
    return std::string(sz, cch);
}

HRESULT VendorForcedResult(LPCWSTR pszFilter, const char* pszMethod) {
    std::string list = EnvText("KAV_VENDOR_FAIL");
    if (list.empty()) return S_OK;
    std::string filter = Narrow(pszFilter);
    size_t pos = 0;
    while (pos <= list.size()) {
        size_t end = list.find_first_of(";,", pos);
        if (end == std::string::npos) end = list.size();
        std::string entry = list.substr(pos, end - pos);
        pos = end + 1;
        if (entry.empty()) continue;
        HRESULT hr = E_FAIL;
        size_t eq = entry.find('=');
        if (eq != std::string::npos) {
            // Base 0 needs the 0x prefix for hex: "0x10" gives 16, "10" gives ten.
            hr = (HRESULT)strtoul(entry.c_str() + eq + 1, NULL, 0);
            entry.resize(eq);
        }
        std::string method = entry;
        // The last colon splits the entry, so a filter name may itself contain colons.
        size_t colon = entry.rfind(':');
        if (colon != std::string::npos) {
            if (entry.substr(0, colon) != filter) continue;
            method = entry.substr(colon + 1);
        }
        if (method == pszMethod) return hr;
    }
    return S_OK;
}

void VendorLog(LPCWSTR pszFilter, const char* pszMethod, HRESULT hr, const char* pszFormat, ...) {
    std::string path = EnvText("KAV_VENDOR_LOG");
    if (path.empty()) return;
    char szArgs[1024] = "";
    if (pszFormat) {
        va_list args;
        va_start(args, pszFormat);
        vsnprintf(szArgs, sizeof(szArgs), pszFormat, args);
        va_end(args);
    }
    std::string line = Narrow(pszFilter) + " " + pszMethod;
    if (szArgs[0]) line += std::string(" ") + szArgs;
    char szResult[32];
    snprintf(szResult, sizeof(szResult), " -> 0x%08lx\n", (unsigned long)hr);
    line += szResult;
    EnterCriticalSection(LogLock());
    // Opened and closed for each line, so a test can read the log between calls.
    FILE* f = fopen(path.c_str(), "ab");
    if (f) {
        fwrite(line.data(), 1, line.size(), f);
        fclose(f);
    }
    LeaveCriticalSection(LogLock());
}
