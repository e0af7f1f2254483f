// Settings of one library stand-in: the values under
// HKCU\Software\KavStandins\<name> (or a sub-key of it), read at every call so
// that a test, in this process or another, can change them at any time.
// The value "LogFile" of the stand-in's key names a file that AppendLog
// writes one line to per call (nothing when it is not set).
#pragma once

#include <windows.h>

#include <string>

class CStandinSettings {
public:
    // pszKey: the path under HKCU\Software\KavStandins, e.g. "Burner\\Device1".
    explicit CStandinSettings(const std::string& strKey);

    DWORD GetDword(const char* pszName, DWORD dwDefault) const;
    std::string GetString(const char* pszName, const std::string& strDefault) const;
    BOOL SetDword(const char* pszName, DWORD dwValue) const;
    BOOL SetString(const char* pszName, const std::string& strValue) const;
    BOOL Delete(const char* pszName) const;
    // Removes the key with its sub-keys.
    BOOL DeleteKey() const;

    // TRUE when the comma-separated list of value pszName holds pszItem
    // (case ignored), as the stand-ins' "Fail" lists of commands.
    BOOL ListHas(const char* pszName, const char* pszItem) const;

    // Appends a formatted line to the file named by "LogFile" of this key.
    void AppendLog(const char* pszFormat, ...) const;

    const std::string& GetKeyPath() const { return m_strKey; }

private:
    std::string m_strKey;
};
