// CIniFile: the program's own INI-style text files (channel list and channel
// tables). The whole file is held in memory as ordered sections of ordered
// key/value pairs, kept exactly as read (code page 936 bytes, no trimming).
// Lines: "[name]" starts a section (up to the last ']'), a leading '/' is a
// comment, "key=value" splits at the first '='; anything else is skipped.
#pragma once

#include <windows.h>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class CIniSection {
public:
    explicit CIniSection(const std::string& name) : m_strName(name) {}

    const std::string& GetName() const { return m_strName; }

    // Lookups match a stored key, trailing blanks removed, against the key as
    // given; the first match in stored order wins. A value is cut before its
    // first ';' (comment).
    BOOL GetString(const char* pszKey, std::string& strValue) const;
    BOOL GetInt(const char* pszKey, int& nValue) const;
    BOOL GetDouble(const char* pszKey, double& dValue) const;
    BOOL SetString(const char* pszKey, const char* pszValue);

    // The pairs by position, raw values (comments kept).
    int GetPairCount() const { return (int)m_pairs.size(); }
    const std::string& GetKeyAt(int i) const { return m_pairs[i].first; }
    const std::string& GetValueAt(int i) const { return m_pairs[i].second; }

private:
    friend class CIniFile;
    int FindKey(const char* pszKey) const;
    // The first matching pair gets the value; without one (or with
    // bAppendRepeated) the pair is appended.
    void Put(const std::string& key, const std::string& value, BOOL bAppendRepeated = FALSE);

    std::string m_strName;
    std::vector<std::pair<std::string, std::string>> m_pairs;
    // Each stored key, trailing blanks removed, to the first pair holding it:
    // lookups and loading take constant time whatever the section's size.
    std::unordered_map<std::string, int> m_index;
};

class CIniFile {
public:
    CIniFile();
    explicit CIniFile(const char* pszPath);
    virtual ~CIniFile();

    void SetPath(const char* pszPath) { m_strPath = pszPath ? pszPath : ""; }
    const std::string& GetPath() const { return m_strPath; }

    // Adds the file's sections after those already held.
    BOOL Load();
    // With TRUE, Load keeps a key repeated within a section as a pair of its
    // own instead of giving its value to the first pair (lookups still find
    // the first): a file whose lines are all wanted, such as the channel
    // list, loses none of them.
    void SetKeepRepeatedKeys(BOOL bKeep) { m_bKeepRepeatedKeys = bKeep; }
    // Writes all sections to a new file that then replaces the old one, so a
    // failed save leaves the previous file as it was.
    BOOL Save();
    void Clear();

    BOOL HasSection(const char* pszName) const;
    // The first section of that name; a missing one is appended empty.
    CIniSection* GetSection(const char* pszName);
    int GetSectionCount() const { return (int)m_sections.size(); }
    CIniSection* GetSectionAt(int i) const { return m_sections[i]; }

    const std::string& GetLastError() const { return m_strError; }

private:
    std::vector<CIniSection*> m_sections;
    std::string m_strError;
    std::string m_strPath;
    BOOL m_bKeepRepeatedKeys = FALSE;

    CIniFile(const CIniFile&) = delete;
    CIniFile& operator=(const CIniFile&) = delete;
};
