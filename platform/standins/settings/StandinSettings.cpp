/*
 * Reads and writes the values of one registry key of the current user. Nothing is cached, so a
 * change made by another process counts from the next call on. Reads fall back to the caller's
 * default, while writes report success as a BOOL. The list search and the log are built on the
 * string read, and log lines pass through one lock for the whole process.
 */
#include "StandinSettings.h"

#include <stdarg.h>
#include <stdio.h>

namespace {

const char c_szRoot[] = "Software\\KavStandins\\";

// Serialises the log lines of all threads of the process.
CRITICAL_SECTION* LogLock() {
    static CRITICAL_SECTION s_lock;
    // Initialising this static runs the call exactly once, even when several threads log their
    // first line together.
    static const bool s_bReady = (InitializeCriticalSection(&s_lock), true);
    (void)s_bReady;
    return &s_lock;
}

}  // namespace

CStandinSettings::CStandinSettings(const std::string& strKey) : m_strKey(c_szRoot + strKey) {}

DWORD CStandinSettings::GetDword(const char* pszName, DWORD dwDefault) const {
    DWORD dwValue = 0, cb = sizeof(dwValue);
    // A missing key, a missing value and a value of another type all end in the default.
    if (RegGetValueA(HKEY_CURRENT_USER, m_strKey.c_str(), pszName, RRF_RT_REG_DWORD, NULL, &dwValue, &cb) !=
        ERROR_SUCCESS)
        return dwDefault;
    return dwValue;
}

std::string CStandinSettings::GetString(const char* pszName, const std::string& strDefault) const {
    // Text that does not fit in 1024 bytes with its closing zero makes the read fail and gives the
    // default, not a shortened text.
    char sz[1024];
    DWORD cb = sizeof(sz);
    if (RegGetValueA(HKEY_CURRENT_USER, m_strKey.c_str(), pszName, RRF_RT_REG_SZ, NULL, sz, &cb) != ERROR_SUCCESS)
        return strDefault;
    return sz;
}

BOOL CStandinSettings::SetDword(const char* pszName, DWORD dwValue) const {
    return RegSetKeyValueA(HKEY_CURRENT_USER, m_strKey.c_str(), pszName, REG_DWORD, &dwValue, sizeof(dwValue)) ==
           ERROR_SUCCESS;
}

BOOL CStandinSettings::SetString(const char* pszName, const std::string& strValue) const {
    // The size includes the closing zero, as REG_SZ data should.
    return RegSetKeyValueA(HKEY_CURRENT_USER, m_strKey.c_str(), pszName, REG_SZ, strValue.c_str(),
                           DWORD(strValue.size() + 1)) == ERROR_SUCCESS;
}

BOOL CStandinSettings::Delete(const char* pszName) const {
    return RegDeleteKeyValueA(HKEY_CURRENT_USER, m_strKey.c_str(), pszName) == ERROR_SUCCESS;
}

BOOL CStandinSettings::DeleteKey() const {
    return RegDeleteTreeA(HKEY_CURRENT_USER, m_strKey.c_str()) == ERROR_SUCCESS;
}

BOOL CStandinSettings::ListHas(const char* pszName, const char* pszItem) const {
    // The added comma ends the last entry too, so "a,b" is searched as "a," and "b,". Spaces
    // around an entry count as part of it.
    std::string strList = GetString(pszName, "") + ",";
    size_t nStart = 0;
    for (size_t nComma; (nComma = strList.find(',', nStart)) != std::string::npos; nStart = nComma + 1) {
        std::string strEntry = strList.substr(nStart, nComma - nStart);
        if (!strEntry.empty() && lstrcmpiA(strEntry.c_str(), pszItem) == 0) return TRUE;
    }
    return FALSE;
}

void CStandinSettings::AppendLog(const char* pszFormat, ...) const {
    std::string strPath = GetString("LogFile", "");
    if (strPath.empty()) return;
    char szLine[2048];
    va_list args;
    va_start(args, pszFormat);
    // Longer lines are cut to 2047 characters.
    vsnprintf(szLine, sizeof(szLine), pszFormat, args);
    va_end(args);
    EnterCriticalSection(LogLock());
    // Opened and closed for each line, so that a reader finds the line as soon as the call
    // returns.
    if (FILE* f = fopen(strPath.c_str(), "ab")) {
        fprintf(f, "%s\n", szLine);
        fclose(f);
    }
    LeaveCriticalSection(LogLock());
}
