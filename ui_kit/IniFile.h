// CIniFile: the program's own INI-style text files (channel list and channel
// tables). The whole file is held in memory as ordered sections of ordered
// key/value pairs, kept exactly as read (code page 936 bytes, no trimming).
// Lines: "[name]" starts a section (up to the last ']'), a leading '/' is a
// comment, "key=value" splits at the first '='. The lines that are no pair
// (comments, blank lines, lines without '=', lines before the first
// section) and each header line are kept as they stood and saved in their
// places: a file saved after a load loses none of its lines.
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

    // The pairs whose value `isReplaced` picks give their places, in order,
    // to the new pairs: picked pairs left over go, new pairs left over
    // follow the last picked place (without one, the section's last pair,
    // or its header). Other pairs and the kept lines stay where they are.
    typedef BOOL (*ValuePicker)(const std::string& value);
    void ReplacePairs(ValuePicker isReplaced, const std::vector<std::pair<std::string, std::string>>& pairs);

private:
    friend class CIniFile;
    int FindKey(const char* pszKey) const;
    // The first matching pair gets the value; without one (or with
    // bAppendRepeated) the pair is appended.
    void Put(const std::string& key, const std::string& value, BOOL bAppendRepeated = FALSE);
    // At the end of the section, or after its last pair.
    void AppendPair(const std::string& key, const std::string& value, BOOL bAfterLastPair = FALSE);
    void KeepLine(const std::string& line);

    std::string m_strName;
    std::string m_strHeader;  // the header line as read; empty: "[name]"
    std::vector<std::pair<std::string, std::string>> m_pairs;
    std::vector<std::string> m_keptLines;
    // The section's lines in file order: i >= 0 the pair i, else the kept
    // line -1 - i.
    std::vector<int> m_order;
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
    std::vector<std::string> m_preamble;  // lines before the first section
    std::string m_strError;
    std::string m_strPath;
    BOOL m_bKeepRepeatedKeys = FALSE;

    CIniFile(const CIniFile&) = delete;
    CIniFile& operator=(const CIniFile&) = delete;
};
