// What the choice of a channel search needs: the country list (telephony
// country names from the registry), the cities of a country
// ("ChannelAddress.ini"), the user's frequency tables ("ChannelPoint.ini")
// and the frequency table for a country and tuner input.
#pragma once
#include "ChannelTables.h"
#include "IniFile.h"
#include <list>
#include <utility>

// A registry key opened for reading.
class CRegistryKey {
public:
    CRegistryKey() : m_hKey(NULL) {}
    virtual ~CRegistryKey() { Close(); }
    // Win32 error code, 0 when the existing key opened.
    LONG Open(HKEY hRoot, const char* pszSubKey);
    // A string value of at most 200 bytes, always terminated; the string is
    // left as it was on failure.
    LONG QueryString(const char* pszName, CString& strValue);
    LONG Close();

private:
    HKEY m_hKey;
    CString m_strPath;
};

// "ChannelAddress.ini": [code] Total=n, Table-0.. city names.
class CChannelAddressFile {
public:
    CChannelAddressFile() : m_bLoaded(FALSE) {}
    virtual ~CChannelAddressFile() {}
    BOOL Load(const char* pszPath);
    BOOL IsLoaded() const { return m_bLoaded; }
    // Appends the cities of the country to the list (not cleared first).
    BOOL GetAreaList(UINT nCode, CStringArray& areas);

private:
    CIniFile m_ini;
    BOOL m_bLoaded;
};

// "ChannelPoint.ini": one section per user table, headed
// "country,mode,count,name", keys Channel-0.. in MHz.
class CChannelPointFile {
public:
    virtual ~CChannelPointFile() {}
    BOOL Load(const char* pszPath);
    BOOL GetTable(UINT nCode, int nMode, CChannelTable& table) const;
    // Four fields or FALSE; empty numbers give -1.
    static BOOL ParseSectionHeader(const std::string& header, int& nCountry, int& nMode, int& nCount,
                                   std::string& name);
    const std::vector<CChannelTable>& GetTables() const { return m_tables; }

private:
    static void ParseSection(const CIniSection& section, int nCount, CChannelTable& table);
    std::vector<CChannelTable> m_tables;
};

// The table of "ChannelPoint.ini" at the path for a country and mode.
BOOL GetChannelPointTable(UINT nCode, int nMode, const char* pszPath, CChannelTable& table);

// The country list: code -> display name. Looked up by code; walked (the
// country boxes are filled in this order) as a hash table of 17 buckets
// keyed by code / 16 is walked: bucket by bucket, the codes added last
// first within a bucket; a name set again keeps its place. With the
// telephony list of a Chinese Windows this puts 中国 at the settings'
// default country index (66).
class CCountryMap {
public:
    typedef std::pair<const UINT, CString> value_type;
    typedef std::list<value_type>::iterator iterator;
    typedef std::list<value_type>::const_iterator const_iterator;
    static const UINT c_nBuckets = 17;

    CString& operator[](UINT nCode);
    iterator find(UINT nCode);
    const_iterator find(UINT nCode) const;
    iterator begin() { return m_entries.begin(); }
    iterator end() { return m_entries.end(); }
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }
    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    void clear() { m_entries.clear(); }

private:
    static UINT BucketOf(UINT nCode) { return (nCode >> 4) % c_nBuckets; }
    std::list<value_type> m_entries;  // in walking order
};

class CChannelTableService {
public:
    CChannelTableService();
    virtual ~CChannelTableService() {}

    BOOL BuildCountryList();
    BOOL SetChannelAddressFile(const char* pszPath);
    BOOL SetChannelPointFile(const char* pszPath);
    // The user's table, else the special table, else the standard's
    // frequencies (the caller fills the other fields of its table first).
    BOOL GetChannelTable(UINT nCode, int nMode, CChannelTable& table);
    BOOL GetSpecialTable(UINT nCode, int nMode, CChannelTable& table);
    BOOL GetAreaList(UINT nCode, CStringArray& areas);
    CString GetCountryName(UINT nCode) const;
    UINT FindCountryCode(const char* pszName) const;

    CString m_strAddressFilePath;
    CString m_strPointFilePath;
    CCountryMap m_countries;   // code -> display name
    CChannelAddressFile m_addressFile;
};
