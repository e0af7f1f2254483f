/*
 * Finds the frequency table for a country code and input mode, and supplies the country and area
 * names to choose from. The constructor fills the country map from the registry, then adds or
 * renames a few entries by hand. The two ini files come in later through the Set methods: the
 * address file is parsed at once and kept, while for the point file just the path is kept and the
 * file is parsed again at each table lookup. A lookup goes from the user's file to the built-in
 * special tables and then to the country's video standard.
 */
#include "ChannelTableService.h"
#include <cstdlib>

namespace {
const char kCountryListKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Telephony\\Country List\\";
// The buffer in QueryString is one byte larger, so a value of the full 200 bytes still has room
// for its terminator.
const DWORD kMaxRegistryText = 200;

bool PathExists(const char* pszPath) {
    return pszPath != NULL && ::GetFileAttributesA(pszPath) != INVALID_FILE_ATTRIBUTES;
}

// Blanks off both ends; "" gives -1, other text its leading number (0 when none).
int HeaderNumber(std::string field) {
    size_t first = field.find_first_not_of(" \t");
    if (first == std::string::npos) return -1;
    field = field.substr(first, field.find_last_not_of(" \t") - first + 1);
    return std::atoi(field.c_str());
}
}  // namespace

// ---------------------------------------------------------------- CRegistryKey

LONG CRegistryKey::Open(HKEY hRoot, const char* pszSubKey) {
    // An object can be opened again: the former handle is closed first, or it would leak.
    Close();
    m_strPath = pszSubKey;
    return ::RegOpenKeyExA(hRoot, pszSubKey, 0, KEY_READ, &m_hKey);
}

LONG CRegistryKey::QueryString(const char* pszName, CString& strValue) {
    if (m_hKey == NULL) return ERROR_INVALID_HANDLE;
    char szBuffer[kMaxRegistryText + 1];
    DWORD nSize = kMaxRegistryText;
    // nSize goes in as the room available and comes back as the bytes stored. A longer value fails
    // with ERROR_MORE_DATA and returns before strValue is touched.
    LONG nResult = ::RegQueryValueExA(m_hKey, pszName, NULL, NULL, (BYTE*)szBuffer, &nSize);
    if (nResult != ERROR_SUCCESS) return nResult;
    // A value stored without its terminating zero fills the buffer exactly.
    szBuffer[nSize < kMaxRegistryText ? nSize : kMaxRegistryText] = '\0';
    strValue = szBuffer;
    return ERROR_SUCCESS;
}

LONG CRegistryKey::Close() {
    LONG nResult = ERROR_SUCCESS;
    if (m_hKey != NULL) nResult = ::RegCloseKey(m_hKey);
    // Cleared so that a second Close, or the destructor after an explicit one, does not close the
    // same handle twice. With no key open the result is ERROR_SUCCESS.
    m_hKey = NULL;
    return nResult;
}

// ---------------------------------------------------------- CChannelAddressFile

BOOL CChannelAddressFile::Load(const char* pszPath) {
    m_ini.Clear();
    m_ini.SetPath(pszPath);
    BOOL bLoaded = m_ini.Load();
    if (bLoaded) m_bLoaded = TRUE;
    return bLoaded;
}

// The section name is the code in decimal, so code 86 reads [86]. An index without a readable name
// is skipped, and the result is TRUE even when no name was added.
BOOL CChannelAddressFile::GetAreaList(UINT nCode, CStringArray& areas) {
    char szSection[16];
    wsprintfA(szSection, "%d", (int)nCode);
    if (!m_bLoaded || !m_ini.HasSection(szSection)) return FALSE;
    CIniSection* pSection = m_ini.GetSection(szSection);
    int nTotal = 0;
    pSection->GetInt("Total", nTotal);
    for (int i = 0; i < nTotal; ++i) {
        char szKey[24];
        wsprintfA(szKey, "Table-%d", i);
        std::string name;
        if (pSection->GetString(szKey, name)) areas.Add(name.c_str());
    }
    return TRUE;
}

// ------------------------------------------------------------ CChannelPointFile

BOOL CChannelPointFile::ParseSectionHeader(const std::string& header, int& nCountry, int& nMode, int& nCount,
                                           std::string& name) {
    // Commas at both ends go before the split: ",86,1,3,City," becomes 86, 1, 3 and "City". Inner
    // empty fields stay, so "86,,3,City" gives mode -1. An empty first or last field is lost to
    // the trim and leaves three fields, hence FALSE, as does a name holding a comma. The outputs
    // are set only on success.
    size_t first = header.find_first_not_of(','), last = header.find_last_not_of(',');
    std::string text = first == std::string::npos ? std::string() : header.substr(first, last - first + 1);
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        fields.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (fields.size() != 4) return FALSE;
    nCountry = HeaderNumber(fields[0]);
    nMode = HeaderNumber(fields[1]);
    nCount = HeaderNumber(fields[2]);
    name = fields[3];
    return TRUE;
}

// Values are turned from MHz into Hz: 48.25 becomes 48250000. Missing keys are skipped and the
// later values move up, so the table can be shorter than nCount. A count of -1, from an empty
// header field, runs no pass and gives an empty list.
void CChannelPointFile::ParseSection(const CIniSection& section, int nCount, CChannelTable& table) {
    std::vector<double> values;
    for (int i = 0; i < nCount; ++i) {
        char szKey[24];
        wsprintfA(szKey, "Channel-%d", i);
        double dMHz = 0;
        if (section.GetDouble(szKey, dMHz)) values.push_back(dMHz * 1000000.0);
    }
    table.SetFromDoubles(values);
}

BOOL CChannelPointFile::Load(const char* pszPath) {
    // The old tables go before the file is read, so a failed load leaves none.
    m_tables.clear();
    CIniFile ini(pszPath);
    if (!ini.Load()) return FALSE;
    for (int s = 0; s < ini.GetSectionCount(); ++s) {
        const CIniSection& section = *ini.GetSectionAt(s);
        int nCountry, nMode, nCount;
        std::string name;
        if (!ParseSectionHeader(section.GetName(), nCountry, nMode, nCount, name)) continue;
        CChannelTable table;
        // An empty country field arrives as -1 and is stored as the largest UINT.
        table.m_nCountryCode = (UINT)nCountry;
        table.m_nInputMode = nMode;
        table.m_strName = name.c_str();
        ParseSection(section, nCount, table);
        m_tables.push_back(table);
    }
    return TRUE;
}

// The first section with this country and mode wins over later duplicates. The table is left
// untouched on FALSE.
BOOL CChannelPointFile::GetTable(UINT nCode, int nMode, CChannelTable& table) const {
    for (const CChannelTable& t : m_tables)
        if (t.m_nCountryCode == nCode && t.m_nInputMode == nMode) {
            table.Assign(t);
            return TRUE;
        }
    return FALSE;
}

BOOL GetChannelPointTable(UINT nCode, int nMode, const char* pszPath, CChannelTable& table) {
    CChannelPointFile file;
    return file.Load(pszPath) && file.GetTable(nCode, nMode, table);
}

// ----------------------------------------------------------------- CCountryMap

CString& CCountryMap::operator[](UINT nCode) {
    iterator it = find(nCode);
    if (it != m_entries.end()) return it->second;
    // In front of its bucket: before the first entry of this bucket or a later one.
    const UINT nBucket = BucketOf(nCode);
    // The list is kept in ascending bucket order, which this scan relies on. Codes 1200 and 1201
    // both fall into bucket 7 (75 % 17), so 1201, added later, is walked before 1200.
    iterator at = m_entries.begin();
    while (at != m_entries.end() && BucketOf(at->first) < nBucket) ++at;
    return m_entries.insert(at, value_type(nCode, CString()))->second;
}

CCountryMap::iterator CCountryMap::find(UINT nCode) {
    for (iterator it = m_entries.begin(); it != m_entries.end(); ++it)
        if (it->first == nCode) return it;
    return m_entries.end();
}

CCountryMap::const_iterator CCountryMap::find(UINT nCode) const {
    for (const_iterator it = m_entries.begin(); it != m_entries.end(); ++it)
        if (it->first == nCode) return it;
    return m_entries.end();
}

// --------------------------------------------------------- CChannelTableService

CChannelTableService::CChannelTableService() { BuildCountryList(); }

BOOL CChannelTableService::BuildCountryList() {
    m_countries.clear();
    for (UINT nCode : GetCountryCodes()) {
        CString strKey;
        strKey.Format("%s%d", kCountryListKey, (int)nCode);
        CRegistryKey key;
        // Codes without a key in the registry are left out of the list.
        if (key.Open(HKEY_LOCAL_MACHINE, strKey) != ERROR_SUCCESS) continue;
        CString strName;
        if (key.QueryString("Name", strName) == ERROR_SUCCESS) m_countries[nCode] = strName;
    }
    LANGID nLanguage = ::GetSystemDefaultLangID();
    // Under these two system languages the name of 886 is replaced. If the registry supplied one,
    // the entry keeps its place in the walking order.
    if (nLanguage == 1028 || nLanguage == 3076) m_countries[886] = "\xA5\x78\xC6\x57\xA6\x61\xB0\xCF";   // code page 950
    // Read before entry 1 is renamed, since both new names build on it: "X" gives "X(IRC)" and
    // "X(HRC)". Read afterwards, code 1200 would become "X(IRC)(HRC)".
    CString strNorthAmerica = GetCountryName(1);
    m_countries[1] = strNorthAmerica + "(IRC)";
    m_countries[1200] = strNorthAmerica + "(HRC)";
    m_countries[1201] = "中国广东东南沿海";
    return !m_countries.empty();
}

// A path that does not exist leaves the former path and data in place. The new path is stored
// before loading, so it stays even when the load fails.
BOOL CChannelTableService::SetChannelAddressFile(const char* pszPath) {
    if (!PathExists(pszPath)) return FALSE;
    m_strAddressFilePath = pszPath;
    return m_addressFile.Load(pszPath);
}

BOOL CChannelTableService::SetChannelPointFile(const char* pszPath) {
    if (!PathExists(pszPath)) return FALSE;
    m_strPointFilePath = pszPath;
    return TRUE;
}

BOOL CChannelTableService::GetChannelTable(UINT nCode, int nMode, CChannelTable& table) {
    // A point file that cannot be read, or has no section for this country and mode, falls through
    // to the built-in tables.
    if (!m_strPointFilePath.IsEmpty() && GetChannelPointTable(nCode, nMode, m_strPointFilePath, table)) return TRUE;
    if (GetSpecialTable(nCode, nMode, table)) return TRUE;
    return GetTableForStandard(GetVideoStandardForCountry(nCode), nMode, table);
}

BOOL CChannelTableService::GetSpecialTable(UINT nCode, int nMode, CChannelTable& table) {
    const BuiltInTable* pTable = GetSpecialChannelTable(nCode, nMode);
    if (pTable == NULL) return FALSE;
    table.m_nCountryCode = nCode;
    table.m_nInputMode = nMode;
    table.m_nVideoStandard = GetVideoStandardForCountry(nCode);
    auto it = m_countries.find(nCode);
    // A code without a country name leaves the name the caller's table already had.
    if (it != m_countries.end()) table.m_strName = it->second;
    table.SetFrequencies(const_cast<UINT*>(pTable->data()), (int)pTable->size(), TRUE);
    return TRUE;
}

BOOL CChannelTableService::GetAreaList(UINT nCode, CStringArray& areas) {
    if (!m_addressFile.IsLoaded()) return FALSE;
    return m_addressFile.GetAreaList(nCode, areas);
}

// Uses find, because operator[] would add an empty entry for an unknown code. Such a code gives an
// empty string.
CString CChannelTableService::GetCountryName(UINT nCode) const {
    auto it = m_countries.find(nCode);
    return it != m_countries.end() ? it->second : CString();
}

// The name must match the displayed one exactly, with any suffix such as "(IRC)". For equal names
// the first in walking order is returned, and 0 means not found.
UINT CChannelTableService::FindCountryCode(const char* pszName) const {
    for (const auto& country : m_countries)
        if (country.second == pszName) return country.first;
    return 0;
}
