/*
 * Reads, edits and writes INI-style text while keeping the place of every line. Load cuts the file
 * into lines and hands each one to the current section, as a pair through Put or as other text
 * through KeepLine. A section stores both kinds apart and ties them together with one order list,
 * which Save walks to write the lines back. Lookups go through an index from trimmed key to pair
 * number, so code that adds or renumbers pairs has to keep order list and index in step.
 */
#include "IniFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Only the end is trimmed: "rate \t" becomes "rate", while leading blanks stay. A string of blanks
// alone gives an empty one.
std::string TrimTrailingBlanks(const std::string& s) {
    size_t end = s.find_last_not_of(" \t");
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

}  // namespace

// ---------------------------------------------------------------------------

int CIniSection::FindKey(const char* pszKey) const {
    // A null key counts as not found; turning it into the std::string the index needs would be
    // undefined behaviour.
    if (!pszKey) return -1;
    auto it = m_index.find(pszKey);
    return it != m_index.end() ? it->second : -1;
}

void CIniSection::Put(const std::string& key, const std::string& value, BOOL bAppendRepeated) {
    int i = FindKey(key.c_str());
    if (i >= 0 && !bAppendRepeated) {
        m_pairs[i].second = value;
        return;
    }
    AppendPair(key, value);
}

void CIniSection::AppendPair(const std::string& key, const std::string& value, BOOL bAfterLastPair) {
    m_pairs.emplace_back(key, value);
    const int n = (int)m_pairs.size() - 1;
    size_t nAt = m_order.size();
    // Before the lines that close the section (blank lines, comments).
    if (bAfterLastPair)
        while (nAt > 0 && m_order[nAt - 1] < 0) --nAt;
    // With m_order at {0, 1, -1, -2}, pair 2 goes to position 2 when bAfterLastPair is set, giving
    // {0, 1, 2, -1, -2}, and to the end otherwise. Numbers already in the list stay valid because
    // pairs are added only at the end of m_pairs.
    m_order.insert(m_order.begin() + nAt, n);
    m_index.emplace(TrimTrailingBlanks(key), n);  // an earlier pair keeps its place
}

void CIniSection::KeepLine(const std::string& line) {
    m_keptLines.push_back(line);
    // The size is taken after the line was added, so the first kept line is -1 and can't be
    // mistaken for pair 0.
    m_order.push_back(-(int)m_keptLines.size());
}

// Rebuilds pairs, order and index from the old lists. If the old order is {0, -1, 1} and only pair
// 0 is picked, nRest is 1: two new pairs X and Y then give X, Y, the kept line, old pair 1.
void CIniSection::ReplacePairs(ValuePicker isReplaced,
                               const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::vector<std::pair<std::string, std::string>> oldPairs;
    std::vector<int> oldOrder;
    oldPairs.swap(m_pairs);
    oldOrder.swap(m_order);
    m_index.clear();
    // Where the new pairs left over go: after the last picked pair, else
    // after the last pair, else first.
    size_t nRest = 0;
    for (size_t i = 0; i < oldOrder.size(); ++i)
        if (oldOrder[i] >= 0 && isReplaced(oldPairs[oldOrder[i]].second)) nRest = i + 1;
    if (nRest == 0)
        for (size_t i = 0; i < oldOrder.size(); ++i)
            if (oldOrder[i] >= 0) nRest = i + 1;
    size_t nNext = 0;
    auto putRest = [&] {
        for (; nNext < pairs.size(); ++nNext) AppendPair(pairs[nNext].first, pairs[nNext].second);
    };
    for (size_t i = 0; i < oldOrder.size(); ++i) {
        if (i == nRest) putRest();
        const int n = oldOrder[i];
        if (n < 0) {
            // m_keptLines isn't touched here, so its negative numbers can be copied as they are.
            // Pairs get new numbers through AppendPair.
            m_order.push_back(n);
        } else if (!isReplaced(oldPairs[n].second)) {
            AppendPair(oldPairs[n].first, oldPairs[n].second);
        } else if (nNext < pairs.size()) {
            AppendPair(pairs[nNext].first, pairs[nNext].second);
            ++nNext;
        }
    }
    // Needed when nRest equals the size of the old order, a position the loop doesn't reach, as in
    // an empty section. Otherwise nothing is left to add.
    putRest();
}

BOOL CIniSection::GetString(const char* pszKey, std::string& strValue) const {
    int i = FindKey(pszKey);
    if (i < 0) return FALSE;
    const std::string& raw = m_pairs[i].second;
    // "5;volume" gives "5". Without a ';' find returns npos and substr takes the whole value. A
    // missing key leaves strValue as it was.
    strValue = raw.substr(0, raw.find(';'));
    return TRUE;
}

BOOL CIniSection::GetInt(const char* pszKey, int& nValue) const {
    std::string text;
    if (!GetString(pszKey, text)) return FALSE;
    // atoi stops at the first character that is no digit, so "12ms" gives 12 and "abc" gives 0.
    // TRUE therefore means that the key exists, not that its value is a number.
    nValue = std::atoi(text.c_str());
    return TRUE;
}

BOOL CIniSection::GetDouble(const char* pszKey, double& dValue) const {
    std::string text;
    if (!GetString(pszKey, text)) return FALSE;
    dValue = std::atof(text.c_str());
    return TRUE;
}

BOOL CIniSection::SetString(const char* pszKey, const char* pszValue) {
    const std::string key = pszKey ? pszKey : "";
    const int i = FindKey(key.c_str());
    if (i >= 0)
        m_pairs[i].second = pszValue ? pszValue : "";
    else
        AppendPair(key, pszValue ? pszValue : "", TRUE);
    return TRUE;
}

// ---------------------------------------------------------------------------

CIniFile::CIniFile() : m_strError("No error") {}

CIniFile::CIniFile(const char* pszPath) : m_strError("No error"), m_strPath(pszPath ? pszPath : "") {}

CIniFile::~CIniFile() { Clear(); }

void CIniFile::Clear() {
    // The sections are owned here, so pointers from GetSection and GetSectionAt are dangling after
    // this.
    for (CIniSection* section : m_sections) delete section;
    m_sections.clear();
    m_preamble.clear();
}

BOOL CIniFile::HasSection(const char* pszName) const {
    for (CIniSection* section : m_sections)
        if (section->m_strName == (pszName ? pszName : "")) return TRUE;
    return FALSE;
}

CIniSection* CIniFile::GetSection(const char* pszName) {
    std::string name = pszName ? pszName : "";
    for (CIniSection* section : m_sections)
        if (section->m_strName == name) return section;
    // Asking for a missing name changes the file's contents, as Save will write the new section;
    // HasSection asks without adding. Each section is its own heap object, so pointers handed out
    // earlier survive the growth of the vector.
    m_sections.push_back(new CIniSection(name));
    return m_sections.back();
}

BOOL CIniFile::Load() {
    if (GetFileAttributesA(m_strPath.c_str()) == INVALID_FILE_ATTRIBUTES) {
        m_strError = "File not exist!";
        return FALSE;
    }
    FILE* file = std::fopen(m_strPath.c_str(), "rb");
    if (!file) {
        m_strError = "Unable to open ini File!";
        return FALSE;
    }
    // Starts empty at every Load, so key lines above the first header are kept as text and don't
    // become pairs of a section held from before.
    CIniSection* current = nullptr;
    // Lines before this file's first section follow what is held already.
    CIniSection* before = m_sections.empty() ? nullptr : m_sections.back();
    std::string line;
    auto keep = [&](const std::string& text) {
        if (current)
            current->KeepLine(text);
        else if (before)
            before->KeepLine(text);
        else
            m_preamble.push_back(text);
    };
    auto takeLine = [&]() {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The last ']' closes the name: "[a]b]" gives the section "a]b".
        const size_t close = !line.empty() && line[0] == '[' ? line.rfind(']') : std::string::npos;
        const size_t eq = line.find('=');
        if (close != std::string::npos && close > 0) {
            m_sections.push_back(new CIniSection(line.substr(1, close - 1)));
            current = m_sections.back();
            // Keeps text after the ']' for Save, which a header rebuilt from the name would lose.
            current->m_strHeader = line;
        } else if (line.empty() || line[0] == '[' || line[0] == '/' || eq == std::string::npos || !current) {
            // A blank line, a '[' line without its ']', a comment, a line
            // without '=', a key line before the first section: no pair,
            // kept as it stands.
            keep(line);
        } else {
            // Splits at the first '=', so "a=b=c" gives key "a" and value "b=c".
            current->Put(line.substr(0, eq), line.substr(eq + 1), m_bKeepRepeatedKeys);
        }
        line.clear();
    };
    // Read in blocks and split at line feeds: linear in the file's size.
    std::vector<char> buffer(65536);
    BOOL bReadError = FALSE;
    for (;;) {
        size_t n = std::fread(buffer.data(), 1, buffer.size(), file);
        for (size_t start = 0; start < n;) {
            const char* pStart = buffer.data() + start;
            const char* pEnd = static_cast<const char*>(std::memchr(pStart, '\n', n - start));
            size_t length = pEnd ? size_t(pEnd - pStart) : n - start;
            line.append(pStart, length);
            // The line goes on in the next block. Its first part stays in `line`, and the next
            // append completes it.
            if (!pEnd) break;
            takeLine();
            start += length + 1;
        }
        // A short read means end of file or an error. A file of exactly 65536 bytes takes a second
        // read, which returns 0.
        if (n < buffer.size()) {
            bReadError = std::ferror(file) != 0;
            break;
        }
    }
    if (bReadError)
        m_strError = "Unable to read file!";  // what was read whole stays
    else if (!line.empty())
        takeLine();  // the last line, when the file does not end with a line end
    std::fclose(file);
    return TRUE;
}

BOOL CIniFile::Save() {
    // The temporary file lies beside the target, so the final move stays within one directory.
    std::string temp = m_strPath + ".new~";
    FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) {
        m_strError = "Unable to open ini File!";
        return FALSE;
    }
    std::string text;
    for (const std::string& kept : m_preamble) text += kept + "\r\n";
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    for (size_t s = 0; ok && s < m_sections.size(); ++s) {
        const CIniSection* section = m_sections[s];
        text = (section->m_strHeader.empty() ? "[" + section->m_strName + "]" : section->m_strHeader) + "\r\n";
        for (int n : section->m_order) {
            if (n >= 0)
                text += section->m_pairs[n].first + "=" + section->m_pairs[n].second + "\r\n";
            else
                text += section->m_keptLines[-1 - n] + "\r\n";
        }
        ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    }
    // Closing flushes buffered bytes and can fail even though each fwrite succeeded, for instance
    // on a full disk. The result has to be known before the old file is replaced.
    if (std::fclose(file) != 0) ok = false;
    if (!ok) {
        m_strError = "Unable to write file!";
        DeleteFileA(temp.c_str());
        return FALSE;
    }
    if (!MoveFileExA(temp.c_str(), m_strPath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        m_strError = "Unable to open ini File!";
        DeleteFileA(temp.c_str());
        return FALSE;
    }
    return TRUE;
}
