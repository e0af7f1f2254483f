#include "IniFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::string TrimTrailingBlanks(const std::string& s) {
    size_t end = s.find_last_not_of(" \t");
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

}  // namespace

// ---------------------------------------------------------------------------

int CIniSection::FindKey(const char* pszKey) const {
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
    m_pairs.emplace_back(key, value);
    m_index.emplace(TrimTrailingBlanks(key), (int)m_pairs.size() - 1);  // an earlier pair keeps its place
}

BOOL CIniSection::GetString(const char* pszKey, std::string& strValue) const {
    int i = FindKey(pszKey);
    if (i < 0) return FALSE;
    const std::string& raw = m_pairs[i].second;
    strValue = raw.substr(0, raw.find(';'));
    return TRUE;
}

BOOL CIniSection::GetInt(const char* pszKey, int& nValue) const {
    std::string text;
    if (!GetString(pszKey, text)) return FALSE;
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
    Put(pszKey ? pszKey : "", pszValue ? pszValue : "");
    return TRUE;
}

// ---------------------------------------------------------------------------

CIniFile::CIniFile() : m_strError("No error") {}

CIniFile::CIniFile(const char* pszPath) : m_strError("No error"), m_strPath(pszPath ? pszPath : "") {}

CIniFile::~CIniFile() { Clear(); }

void CIniFile::Clear() {
    for (CIniSection* section : m_sections) delete section;
    m_sections.clear();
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
    CIniSection* current = nullptr;
    std::string line;
    auto takeLine = [&]() {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) {
            // nothing
        } else if (line[0] == '[') {
            size_t close = line.rfind(']');
            if (close != std::string::npos && close > 0) {
                m_sections.push_back(new CIniSection(line.substr(1, close - 1)));
                current = m_sections.back();
            }
        } else if (line[0] != '/') {
            size_t eq = line.find('=');
            // A key line before the first section has no section to go into.
            if (eq != std::string::npos && current)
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
            if (!pEnd) break;
            takeLine();
            start += length + 1;
        }
        if (n < buffer.size()) {
            bReadError = std::ferror(file) != 0;
            break;
        }
    }
    if (bReadError)
        m_strError = "Unable to read file!";  // what was read whole stays
    else
        takeLine();  // the last line, when the file does not end with a line end
    std::fclose(file);
    return TRUE;
}

BOOL CIniFile::Save() {
    std::string temp = m_strPath + ".new~";
    FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) {
        m_strError = "Unable to open ini File!";
        return FALSE;
    }
    bool ok = true;
    for (CIniSection* section : m_sections) {
        std::string text = "[" + section->m_strName + "]\r\n";
        for (const auto& pair : section->m_pairs) text += pair.first + "=" + pair.second + "\r\n";
        if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) {
            ok = false;
            break;
        }
    }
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
