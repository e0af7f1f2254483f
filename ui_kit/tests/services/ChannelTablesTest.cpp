// Frequency tables, their resolution for a country and tuner input, the
// user's table and city files, and the country list from the registry
// (the prefix's telephony fixture; an empty list and overlong names through
// a private registry root).
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "ChannelTableService.h"
#include "TestSupport.h"

namespace {
// Checks frequency lookup from the bottom up: the built-in tables, the country-to-standard
// mapping, the CChannelTable value class, then CChannelTableService, which puts them together with
// two ini files and the registry's country names. Table values are in Hz, while expectations are
// written in MHz and multiplied by this constant. The service fills m_countries while it is
// constructed, so a test that wants its own registry contents writes them before declaring the
// service. The file paths are set afterwards, and the ini tests write their files into a temporary
// directory first.
const UINT MHz = 1000000;

struct TableCheck {
    const char* name;
    const BuiltInTable* table;
    size_t count;
    double first, last;   // MHz
};
}  // namespace

TEST(ChannelTables, EveryBuiltInTableHasItsEntries) {
    // Each table reached through one of the lookups that use it.
    const TableCheck checks[] = {
        {"T1", GetStandardChannelTable(1, 1), 69, 0, 801.25},
        {"T2", GetStandardChannelTable(1, 0), 125, 73.25, 799.25},
        {"T3", GetStandardChannelTable(16, 1), 62, 0, 799.25},
        {"T4", GetStandardChannelTable(16, 0), 60, 0, 623.25},
        {"T5", GetStandardChannelTable(32, 0), 58, 49.75, 863.25},
        {"T6", GetStandardChannelTable(256, 1), 69, 0, 855.25},
        {"T7", GetStandardChannelTable(256, 0), 56, 0, 463.25},
        {"T8", GetStandardChannelTable(262144, 1), 72, 47.75, 82.25},
        {"T9", GetStandardChannelTable(262144, 0), 69, 47.75, 855.25},
        {"T10", GetStandardChannelTable(2, 1), 62, 91.25, 765.25},
        {"T11", GetStandardChannelTable(2, 0), 63, 91.25, 463.25},
        {"T12", GetSpecialChannelTable(12, 1), 73, 57.25, 591.25},
        {"T13", GetSpecialChannelTable(12, 0), 58, 57.25, 168.25},
        {"T14", GetSpecialChannelTable(48, 1), 69, 0, 855.25},
        {"T15", GetSpecialChannelTable(48, 0), 38, 111.25, 463.25},
        {"T16", GetSpecialChannelTable(22, 2), 69, 44.25, 855.25},
        {"T17", GetSpecialChannelTable(22, 0), 65, 41.25, 168.25},
        {"T18", GetSpecialChannelTable(108, 1), 69, 0, 855.25},
        {"T19", GetSpecialChannelTable(108, 0), 75, 41.25, 695.25},
        {"T20", GetSpecialChannelTable(109, 1), 69, 53.75, 855.25},
        {"T21", GetSpecialChannelTable(109, 0), 58, 53.75, 168.25},
        {"T22", GetSpecialChannelTable(156, 1), 69, 45.25, 855.25},
        {"T23", GetSpecialChannelTable(156, 0), 58, 45.25, 168.25},
        {"T24", GetSpecialChannelTable(194, 1), 69, 45.75, 855.25},
        {"T25", GetSpecialChannelTable(194, 0), 44, 69.25, 463.25},
        {"T26", GetSpecialChannelTable(206, 1), 69, 44.25, 855.25},
        {"T27", GetSpecialChannelTable(206, 0), 58, 41.25, 168.25},
        {"T28", GetSpecialChannelTable(146, 1), 69, 0, 855.25},
        {"T29", GetSpecialChannelTable(146, 0), 65, 41.25, 211.25},
        {"T30", GetSpecialChannelTable(152, 1), 81, 0, 851},
        {"T31", GetSpecialChannelTable(229, 1), 69, 49.75, 855.25},
        {"T32", GetSpecialChannelTable(179, 0), 49, 111.25, 943.25},
        {"T33", GetSpecialChannelTable(1, 1), 68, 55.25, 801.25},
        {"T34", GetSpecialChannelTable(1200, 0), 158, 72, 996},
    };
    // Multiplying by MHz loses nothing here: the expected ends are multiples of a quarter MHz,
    // which a double holds exactly, so 801.25 becomes 801250000 and the cast to UINT has no
    // fraction to cut. The null check has to be an ASSERT because the next lines dereference the
    // table.
    for (const TableCheck& c : checks) {
        ASSERT_NE(nullptr, c.table) << c.name;
        EXPECT_EQ(c.count, c.table->size()) << c.name;
        EXPECT_EQ((UINT)(c.first * MHz), c.table->front()) << c.name;
        EXPECT_EQ((UINT)(c.last * MHz), c.table->back()) << c.name;
    }
    // Values off the whole-MHz grid are exact in Hz.
    const BuiltInTable& t2 = *GetStandardChannelTable(1, 0);
    // 672.125 MHz lies on an eighth of a MHz, so a table kept in whole MHz or whole quarters could
    // not hold it.
    EXPECT_NE(t2.end(), std::find(t2.begin(), t2.end(), 672125000u));
    const BuiltInTable& t20 = *GetSpecialChannelTable(109, 1);
    EXPECT_EQ(183750000u, t20[4]);   // 175.25 + 8.5
    const BuiltInTable& t34 = *GetSpecialChannelTable(1200, 0);
    EXPECT_NE(t34.end(), std::find(t34.begin(), t34.end(), 670875000u));
    // Null means that there is no such table. Country 86 has no special one, and the service test
    // further down accordingly gets the 58 entries of standard 32 for it.
    EXPECT_EQ(nullptr, GetStandardChannelTable(4, 0));
    EXPECT_EQ(nullptr, GetSpecialChannelTable(86, 1));
}

TEST(ChannelTables, VideoStandardOfACountry) {
    struct Case {
        UINT code, standard;
    } cases[] = {{86, 32}, {1, 1}, {81, 2}, {44, 256}, {33, 262144}, {7, 8192}, {55, 512}, {54, 1024},
                 {377, 16384}, {20, 4096}, {225, 65536}, {49, 16}, {420, 1}, {999, 1}, {1200, 1}, {1201, 1}};
    // 999 is not a listed country and still gets standard 1, so a caller cannot tell an unknown
    // code from a real NTSC country by this result.
    for (const Case& c : cases) EXPECT_EQ(c.standard, GetVideoStandardForCountry(c.code)) << c.code;
    EXPECT_EQ(154u, GetCountryCodes().size());
    // Code 1 is in the list twice, so the 154 entries are not 154 different countries; code that
    // walks the list must tolerate meeting the same code again.
    EXPECT_EQ(2, std::count(GetCountryCodes().begin(), GetCountryCodes().end(), 1u));
}

TEST(ChannelTables, TableCopiesAndFrequencySetters) {
    CChannelTable t;
    EXPECT_EQ(256u, t.m_nVideoStandard);
    EXPECT_EQ(0u, t.GetCount());
    UINT values[] = {1, 2, 3};
    // TRUE asks for a copy: changing values[0] to 9 afterwards leaves the table's first entry at
    // 1.
    t.SetFrequencies(values, 3, TRUE);
    values[0] = 9;
    EXPECT_EQ(1u, t.GetAt(0));
    // A null pointer, a zero count and a negative count leave the three entries in place instead
    // of emptying the table. Passing the table's own array must do so too: releasing the old array
    // before copying from it would read freed memory.
    t.SetFrequencies(NULL, 3, TRUE);
    t.SetFrequencies(values, 0, TRUE);
    t.SetFrequencies(values, -2, TRUE);
    t.SetFrequencies(t.m_pFrequencies, 3, TRUE);   // its own array
    EXPECT_EQ(3u, t.GetCount());
    t.m_strName = "x";
    t.m_nCountryCode = 86;
    CChannelTable copy(t);
    // The doubles are already in Hz and are truncated, not rounded: 49750000.9 is stored as
    // 49750000. The copy taken just before must keep its three old entries, which shows that it
    // has an array of its own.
    t.SetFromDoubles({49750000.9, 57750000.0});
    EXPECT_EQ(2u, t.GetCount());
    EXPECT_EQ(49750000u, t.GetAt(0));
    t.SetFromDoubles({});
    EXPECT_EQ(2u, t.GetCount());
    EXPECT_EQ(3u, copy.GetCount());
    EXPECT_EQ(1u, copy.GetAt(0));
    EXPECT_STREQ("x", copy.m_strName);
    copy = t;
    EXPECT_EQ(2u, copy.GetCount());
    // Assignment must duplicate the array; two tables sharing one pointer would leave the second
    // with a dangling one as soon as the first replaced or cleared its values.
    EXPECT_NE(t.m_pFrequencies, copy.m_pFrequencies);
    UINT* owned = new UINT[1]{7};
    // FALSE hands over the array itself, so the pointer stays the same and the test does not
    // delete it. Such an array has to come from new[], and the caller must not free it after the
    // call.
    copy.SetFrequencies(owned, 1, FALSE);
    EXPECT_EQ(owned, copy.m_pFrequencies);
    copy.Clear();
    EXPECT_EQ(0u, copy.GetCount());
}

namespace {
struct ServiceFiles : ::testing::Test {
    // A fresh directory is made for each test's fixture object. File names are appended without a
    // separator, so the returned path has to end in one.
    std::string dir = kavtest::MakeTempDir("chtables");
    std::string Write(const char* name, const std::string& text) {
        std::string path = dir + name;
        kavtest::WriteWholeFile(path, text);
        return path;
    }
};
}  // namespace

TEST_F(ServiceFiles, ResolvesUserTableThenSpecialThenStandard) {
    CChannelTableService service;
    struct Case {
        UINT code;
        int mode;
        size_t count;
        double first;
    } cases[] = {
        {86, 0, 58, 49.75},    // standard 32: T5
        {1, 0, 125, 73.25},    // special T2
        {1200, 1, 68, 55.25},  // special T33
        {999, 0, 125, 73.25},  // not listed: NTSC-M cable
        {999, 1, 69, 0},       // NTSC-M broadcast
        {48, 2, 69, 0},        // special beats the standard (SECAM-D)
    };
    // A new table per case keeps one result from hiding a lookup that left the next table
    // untouched. Mode 2 for country 48 gives 69 entries starting at 0, like its mode 1 table, and
    // not the 38 entries of mode 0.
    for (const Case& c : cases) {
        CChannelTable table;
        ASSERT_TRUE(service.GetChannelTable(c.code, c.mode, table)) << c.code;
        EXPECT_EQ(c.count, table.GetCount()) << c.code << "/" << c.mode;
        EXPECT_EQ((UINT)(c.first * MHz), table.GetAt(0)) << c.code << "/" << c.mode;
    }
    // The special table names its country; the standard one leaves the fields to the caller.
    CChannelTable special;
    ASSERT_TRUE(service.GetSpecialTable(1200, 1, special));
    EXPECT_EQ(1200u, special.m_nCountryCode);
    EXPECT_EQ(1, special.m_nInputMode);
    EXPECT_EQ(1u, special.m_nVideoStandard);
    EXPECT_EQ(service.GetCountryName(1200), special.m_strName);
    // The 256 expected below is the constructor's default, not the standard of country 86, which
    // is 32. Callers that need the standard must ask for it separately, as a table filled from the
    // standard set does not carry it.
    CChannelTable standard;
    standard.m_nCountryCode = 5;
    ASSERT_TRUE(service.GetChannelTable(86, 1, standard));
    EXPECT_EQ(5u, standard.m_nCountryCode);
    EXPECT_EQ(256u, standard.m_nVideoStandard);

    // A user table for (86, 0) wins; its standard stays 256; the file is read afresh.
    std::string point = Write("ChannelPoint.ini",
                              "[86,0,3,深圳]\r\nChannel-0=49.75\r\nChannel-2=77.2500009\r\nChannel-3=99\r\n"
                              "[86,0,1,second]\r\nChannel-0=1\r\n"
                              "[86,1,5,x,bad]\r\nChannel-0=1\r\n"
                              "[86,1,2]\r\nChannel-0=1\r\n");
    // A path that does not exist is refused with FALSE. The second call names the file just
    // written, and from then on its sections take part in the lookup.
    EXPECT_FALSE(service.SetChannelPointFile((dir + "missing.ini").c_str()));
    ASSERT_TRUE(service.SetChannelPointFile(point.c_str()));
    CChannelTable user;
    // Two sections match country 86 and mode 0, and the first one counts: the result has its two
    // values and its name, not the single value of the section called second.
    ASSERT_TRUE(service.GetChannelTable(86, 0, user));
    // The missing Channel-1 is skipped without leaving a gap, so Channel-2 ends up at index 1: a
    // position in the table is not the number in the key. Channel-3 lies outside the count of 3
    // and is ignored.
    ASSERT_EQ(2u, user.GetCount());   // keys 0 and 2 of a count of 3
    EXPECT_EQ(49750000u, user.GetAt(0));
    EXPECT_EQ(77250000u, user.GetAt(1));   // MHz x 10^6 in doubles, truncated
    EXPECT_STREQ("深圳", user.m_strName);
    EXPECT_EQ(256u, user.m_nVideoStandard);
    CChannelTable antenna;   // the three- and five-field headers are skipped
    ASSERT_TRUE(service.GetChannelTable(86, 1, antenna));
    EXPECT_EQ(58u, antenna.GetCount());
    Write("ChannelPoint.ini", "[86,0,1,changed]\r\nChannel-0=100\r\n");
    // The file was rewritten under the same path without another SetChannelPointFile call, and the
    // already filled user table is replaced by the new single entry.
    ASSERT_TRUE(service.GetChannelTable(86, 0, user));
    EXPECT_EQ(100u * MHz, user.GetAt(0));
}

TEST_F(ServiceFiles, PointFileHeaders) {
    struct Case {
        const char* header;
        BOOL ok;
        int country, mode, count;
        const char* name;
    } cases[] = {
        {"86,0,3,深圳", TRUE, 86, 0, 3, "深圳"},
        {",,86, 1 , 12 , 上 海 ,", TRUE, 86, 1, 12, " 上 海 "},
        {"86,,x,n", TRUE, 86, -1, 0, "n"},
        {"86,0,3", FALSE, 0, 0, 0, ""},
        {"86,0,3,a,b", FALSE, 0, 0, 0, ""},
        {",,,", FALSE, 0, 0, 0, ""},
    };
    // Commas at either end are dropped, but an empty field between two others counts. So "86,,x,n"
    // has the four fields a header needs: its empty mode reads as -1 and the non-numeric count as
    // 0. Spaces around numbers do no harm, while those of the name are kept. A header of commas
    // alone has no fields and is refused.
    for (const Case& c : cases) {
        int country = 0, mode = 0, count = 0;
        std::string name;
        EXPECT_EQ(c.ok, CChannelPointFile::ParseSectionHeader(c.header, country, mode, count, name)) << c.header;
        if (!c.ok) continue;
        EXPECT_EQ(c.country, country) << c.header;
        EXPECT_EQ(c.mode, mode) << c.header;
        EXPECT_EQ(c.count, count) << c.header;
        EXPECT_EQ(c.name, name) << c.header;
    }
}

TEST_F(ServiceFiles, CitiesOfACountry) {
    CChannelTableService service;
    CStringArray areas;
    EXPECT_FALSE(service.GetAreaList(86, areas));   // no file yet
    EXPECT_FALSE(service.SetChannelAddressFile((dir + "missing.ini").c_str()));
    std::string path = Write("ChannelAddress.ini",
                             "[86]\r\nTotal=3\r\nTable-0=北京\r\nTable-2=深圳 ; the south\r\nTable-3=Never\r\n"
                             "[44]\r\nTable-0=London\r\n");
    ASSERT_TRUE(service.SetChannelAddressFile(path.c_str()));
    // GetAreaList appends to the array and does not clear it, so this entry must survive in front
    // of the cities. A caller that reuses an array for another country has to empty it first.
    areas.Add("kept");
    ASSERT_TRUE(service.GetAreaList(86, areas));
    // Total=3 makes the service look at Table-0 to Table-2. Table-1 is absent and skipped, Table-3
    // is beyond the total, so two cities join the kept entry. The semicolon starts a comment, but
    // the space before it stays in the name.
    ASSERT_EQ(3, areas.GetSize());
    EXPECT_STREQ("kept", areas[0]);
    EXPECT_STREQ("北京", areas[1]);
    EXPECT_STREQ("深圳 ", areas[2]);
    // A section without Total still counts as success and adds nothing, whereas a country with no
    // section at all, such as 1 below, gives FALSE.
    ASSERT_TRUE(service.GetAreaList(44, areas));   // no Total: no cities
    EXPECT_EQ(3, areas.GetSize());
    EXPECT_FALSE(service.GetAreaList(1, areas));
}

TEST(CountryList, NamesComeFromThePrefixTelephonyList) {
    CChannelTableService service;
    EXPECT_STREQ("中国", service.GetCountryName(86));
    EXPECT_STREQ("英国", service.GetCountryName(44));
    // Codes 1 and 1200 share the registry's name for country 1 and differ in the suffix added to
    // it. With an empty registry just the suffixes are left, as a later test shows.
    EXPECT_STREQ("美国(IRC)", service.GetCountryName(1));
    EXPECT_STREQ("美国(HRC)", service.GetCountryName(1200));
    EXPECT_STREQ("中国广东东南沿海", service.GetCountryName(1201));
    EXPECT_STREQ("", service.GetCountryName(999));
    EXPECT_EQ(86u, service.FindCountryCode("中国"));
    // 0 stands for a name that was not found, so it cannot serve as a country code.
    EXPECT_EQ(0u, service.FindCountryCode("火星"));
    EXPECT_EQ(2052, GetSystemDefaultLangID());   // no Taiwan entry of its own
    // The settings' default country index is 中国 here too.
    std::vector<UINT> walk;
    // The index counts positions in the map's own iteration order, not in code order. Changing the
    // hash, the bucket count or the order of insertion would make index 66 mean another country.
    for (const auto& c : service.m_countries) walk.push_back(c.first);
    ASSERT_GT(walk.size(), 66u);
    EXPECT_EQ(86u, walk[66]);
}

namespace {
// HKEY_LOCAL_MACHINE of this process redirected to an empty private key.
struct PrivateMachineKey : ::testing::Test {
    HKEY hRoot = NULL;
    void SetUp() override {
        // RegCreateKeyA opens a key that already exists, so whatever an interrupted run left
        // behind has to go first or the root would not be empty.
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\KavelioTests\\Machine");
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(HKEY_CURRENT_USER, "Software\\KavelioTests\\Machine", &hRoot));
        // From here on this process's opens of HKEY_LOCAL_MACHINE land under hRoot, which is why
        // the tests construct the service in their bodies, after SetUp.
        ASSERT_EQ(ERROR_SUCCESS, RegOverridePredefKey(HKEY_LOCAL_MACHINE, hRoot));
    }
    void TearDown() override {
        // A null key ends the redirection. This comes before the private tree is closed and
        // deleted, so that later tests in the same process read the real machine key again.
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, NULL);
        RegCloseKey(hRoot);
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\KavelioTests\\Machine");
    }
    // The first nCount bytes of the text (the system counts a terminating
    // zero right behind them in).
    void SetName(UINT code, const std::string& bytes, size_t nCount) {
        char path[160];
        wsprintfA(path, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Telephony\\Country List\\%u", code);
        HKEY h;
        // Created directly under hRoot, the key is the one the service finds through
        // HKEY_LOCAL_MACHINE. Missing parent keys are created along the way.
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(hRoot, path, &h));
        RegSetValueExA(h, "Name", 0, REG_SZ, (const BYTE*)bytes.data(), (DWORD)nCount);
        RegCloseKey(h);
    }
};
}  // namespace

TEST_F(PrivateMachineKey, EmptyTelephonyListLeavesTheThreeAddedEntries) {
    CChannelTableService service;
    // The size is checked before the names because the map's [] adds an entry for an absent code
    // and would change the count.
    ASSERT_EQ(3u, service.m_countries.size());
    EXPECT_STREQ("(IRC)", service.m_countries[1]);
    EXPECT_STREQ("(HRC)", service.m_countries[1200]);
    EXPECT_STREQ("中国广东东南沿海", service.m_countries[1201]);
    EXPECT_EQ(0u, service.FindCountryCode("中国"));
}

TEST_F(PrivateMachineKey, NamesReadIntoTheFixedBufferAreTerminated) {
    // The byte after the first 200 is another R, not a zero, so the system has nothing to count in
    // and exactly 200 bytes are stored. The reader must supply the terminator itself, beyond those
    // 200 bytes. At 201 bytes the name for 44 no longer fits.
    SetName(7, std::string(201, 'R'), 200);   // stored without a terminating zero: fills the buffer
    SetName(44, std::string(201, 'E'), 201);  // does not fit: left out
    // Five bytes are two characters of two bytes each plus the terminating zero, so the literal
    // has to be compiled in a double-byte code page.
    SetName(86, "中国", 5);
    CChannelTableService service;
    EXPECT_EQ(std::string(200, 'R'), (LPCSTR)service.GetCountryName(7));
    EXPECT_STREQ("", service.GetCountryName(44));
    EXPECT_STREQ("中国", service.GetCountryName(86));
    CRegistryKey key;
    ASSERT_EQ(ERROR_SUCCESS,
              key.Open(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Telephony\\Country List\\44"));
    CString value = "unchanged";
    // A failed read must leave the caller's string alone, both when the value is too long and when
    // it does not exist, so a default put there beforehand survives.
    EXPECT_EQ(ERROR_MORE_DATA, key.QueryString("Name", value));
    EXPECT_STREQ("unchanged", value);
    EXPECT_NE(ERROR_SUCCESS, key.QueryString("NoSuchValue", value));
    EXPECT_STREQ("unchanged", value);
    EXPECT_NE(ERROR_SUCCESS, key.Open(HKEY_LOCAL_MACHINE, "SOFTWARE\\NoSuchKey"));
}

TEST(CountryMap, WalksBucketByBucketTheLastAddedFirst) {
    CCountryMap map;
    // The bucket is code / 16 modulo 17, and a new entry goes to the front of its bucket. 17 and
    // 20 both give 1, while 1 and 272 give 0, hence the walk 272, 1, 20, 17.
    map[17] = "a";   // bucket 1
    map[1] = "b";    // bucket 0
    map[20] = "c";   // bucket 1, added after 17
    map[272] = "d";  // 272 / 16 = 17: bucket 0, added after 1
    map[1] = "b2";   // set again: keeps its place
    std::vector<UINT> walk;
    for (const auto& c : map) walk.push_back(c.first);
    EXPECT_EQ((std::vector<UINT>{272, 1, 20, 17}), walk);
    EXPECT_STREQ("b2", map.find(1)->second);
    // Unlike [], find adds nothing, so the size stays at 4: five assignments, one of them to a
    // code already present.
    EXPECT_TRUE(map.find(2) == map.end());
    EXPECT_EQ(4u, map.size());
}

// The telephony list of a Chinese Windows (the North American areas that
// have a code of their own elsewhere are under 1 there): the settings'
// default country index, 66, is 中国 in the country box's order.
TEST_F(PrivateMachineKey, TheDefaultCountryIndexIsChina) {
    const std::vector<UINT> northAmericanAreas = {441, 345, 809, 671, 876, 787, 868};
    // Code 1 comes up twice in this loop; the second pass opens the same key and writes the same
    // name again.
    for (UINT code : GetCountryCodes()) {
        if (std::find(northAmericanAreas.begin(), northAmericanAreas.end(), code) != northAmericanAreas.end()) continue;
        const std::string name = code == 86 ? "中国" : "C" + std::to_string(code);
        // The extra byte is the zero that std::string keeps behind its characters, so these names
        // are stored terminated.
        SetName(code, name, name.size() + 1);
    }
    CChannelTableService service;
    std::vector<UINT> walk;
    for (const auto& c : service.m_countries) walk.push_back(c.first);
    ASSERT_GT(walk.size(), 66u);
    EXPECT_EQ(86u, walk[66]);
    EXPECT_STREQ("中国", service.m_countries.find(walk[66])->second);
}
