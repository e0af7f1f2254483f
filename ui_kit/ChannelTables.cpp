/*
 * Turns compact texts of TV channel plans into lists of picture-carrier frequencies in Hz and
 * finds the list for a video standard or a special key, broadcast or cable. The texts are parsed
 * together on the first successful match and then kept, so lookups hand out pointers to shared,
 * read-only data. A country code first becomes a standard, whose number then selects a pair of
 * tables: 49 gives standard 16, and 16 with cable gives T4. CChannelTable is the owning side: it
 * holds an array of its own, filled by copy or by taking over one made with new[].
 */
#include "ChannelTables.h"
#include <cstdlib>
#include <cstring>
#include <map>

// ----------------------------------------------------------------- tables

namespace {

// Picture-carrier frequencies in MHz, in channel order. "a..b/s" is the run
// a, a + s, ... up to and including b; "nx0" is n slots without a frequency.
const char* const kTableTexts[] = {
    "0, 55.25..67.25/6, 77.25, 83.25, 175.25..211.25/6, 471.25..801.25/6",  // T1
    "73.25, 55.25..67.25/6, 77.25, 83.25, 175.25..211.25/6, 121.25..169.25/6, 217.25..643.25/6, 91.25..115.25/6, 649.25..667.25/6, 672.125, 679.25..715.25/6, 720.125, 727.25..799.25/6",  // T2
    "0, 48.25..62.25/7, 175.25..224.25/7, 8x0, 471.25..799.25/8",  // T3
    "0, 48.25..83.25/7, 105.25..294.25/7, 303.25..463.25/8, 543.25, 575.25, 583.25, 623.25",  // T4
    "49.75, 57.25, 65.25, 77.25, 85.25, 128.25, 168.25..216.25/8, 471.25..487.25/8, 493.25, 503.25..559.25/8, 607.25..863.25/8",  // T5
    "0, 45.75..61.75/8, 175.25..215.25/8, 10x0, 471.25..559.25/8, 565.25, 575.25..855.25/8",  // T6
    "0, 48.25..83.25/7, 105.25..294.25/7, 303.25..463.25/8",  // T7
    "47.75, 55.75, 60.5, 63.75, 176..216/8, 217.25, 224.25, 8x0, 471.25..855.25/8, 2x0, 82.25",  // T8
    "47.75, 55.75, 60.5, 63.75, 176..216/8, 10x0, 471.25..855.25/8",  // T9
    "91.25..103.25/6, 171.25..189.25/6, 193.25..217.25/6, 471.25..765.25/6",  // T10
    "91.25..103.25/6, 171.25..189.25/6, 193.25..217.25/6, 109.25..157.25/6, 165.25, 223.25, 231.25..249.25/6, 253.25..463.25/6",  // T11
    "57.25, 64.25, 86.25, 95.25, 102.25, 175.25..196.25/7, 209.25, 216.25, 46.25, 138.25, 5x0, 471.25..559.25/8, 562.25, 567.25..599.25/8, 604.25, 607.25..623.25/8, 625.25, 631.25..855.25/8, 575.25..591.25/8",  // T12
    "57.25, 64.25, 86.25, 95.25, 102.25, 175.25..196.25/7, 209.25, 216.25, 46.25, 138.25, 238.25..294.25/7, 303.25..463.25/8, 69.25..97.25/7, 105.25..168.25/7",  // T13
    "2x0, 45.75..61.75/8, 175.25..223.25/8, 8x0, 471.25..615.25/8, 633.25, 631.25..855.25/8",  // T14
    "111.25..167.25/8, 231.25..463.25/8",  // T15
    "44.25, 48.25..62.25/7, 175.25..224.25/7, 8x0, 471.25..855.25/8",  // T16
    "41.25..62.25/7, 175.25..238.25/7, 239.25, 245.25, 247.25, 252.25, 255.25..263.25/4, 266.25, 271.25, 273.25, 279.25, 280.25..294.25/7, 295.25..463.25/8, 69.25..97.25/7, 105.25..168.25/7",  // T17
    "0, 48.25..62.25/7, 175.25..224.25/7, 8x0, 471.25..855.25/8",  // T18
    "41.25..62.25/7, 175.25..245.25/7, 247.25..463.25/8, 69.25..97.25/7, 105.25..168.25/7, 471.25..519.25/8, 535.25..559.25/8, 583.25, 659.25, 655.25, 663.25, 687.25, 695.25",  // T19
    "53.75, 62.25, 82.25, 175.25..192.25/8.5, 201.25, 210.25..224.25/7, 217.25, 224.25, 8x0, 471.25..855.25/8",  // T20
    "53.75, 62.25, 82.25, 175.25..192.25/8.5, 201.25, 210.25..224.25/7, 217.25..294.25/7, 303.25..463.25/8, 69.25..97.25/7, 105.25..168.25/7",  // T21
    "45.25, 55.25, 62.25, 175.25..224.25/7, 224.25, 8x0, 471.25..855.25/8",  // T22
    "45.25, 55.25, 62.25, 175.25..210.25/7, 210.25..294.25/7, 303.25..463.25/8, 69.25..97.25/7, 105.25..168.25/7",  // T23
    "45.75..61.75/8, 175.25..247.25/8, 7x0, 471.25..855.25/8",  // T24
    "69.25..83.25/7, 105.25..168.25/7, 231.25..294.25/7, 303.25..463.25/8",  // T25
    "44.25, 48.25, 56.25, 63.25, 175.25..224.25/7, 8x0, 471.25..855.25/8",  // T26
    "41.25..62.25/7, 175.25..294.25/7, 303.25..463.25/8, 69.25..97.25/7, 105.25..168.25/7",  // T27
    "0, 48.25..62.25/7, 175.25..224.25/7, 163.25..219.25/8, 471.25..855.25/8",  // T28
    "41.25..62.25/7, 175.25..294.25/7, 303.25..463.25/8, 69.25..97.25/7, 105.25..168.25/7, 163.25..211.25/8",  // T29
    "0, 48.25..62.25/7, 147.25, 175.25..231.25/7, 263.25, 5x0, 471.25..495.25/8, 501, 503.25..527.25/8, 529, 535.25, 541.25, 543.25, 551.25, 557, 559.25, 567.25, 571, 575.25, 581.5, 583.25..623.25/8, 627, 631.25, 639.25, 641, 647.25, 651.5, 655.25, 663.25, 669, 671.25, 679.25, 681.25, 687.25, 695.25, 697, 703.25..719.25/8, 721.5, 727.25, 730, 735.25..775.25/8, 781, 783.25..799.25/8, 809, 821.25, 837, 851",  // T30
    "49.75, 59.25, 77.25..93.25/8, 175.25..223.25/8, 8x0, 471.25..855.25/8",  // T31
    "111.25..167.25/8, 231.25..463.25/8, 863.25..943.25/8",  // T32
    "55.25..67.25/6, 77.25, 83.25, 175.25..211.25/6, 471.25..801.25/6",  // T33
    "72, 54..66/6, 78, 84, 174..210/6, 120..168/6, 216..642/6, 90..114/6, 648..666/6, 670.875, 678..714/6, 718.875, 726..996/6",  // T34
};
// Follows the list by itself. Other tables refer to a text by its position, so a new text belongs
// at the end; one inserted earlier would shift the numbers behind it.
const int kTableCount = sizeof(kTableTexts) / sizeof(kTableTexts[0]);

// "49.75" -> 49750000: MHz with up to six decimals to whole Hz, exactly.
UINT ParseMHz(const char* p, const char** ppEnd) {
    // Whole Hz keep run arithmetic exact, which binary fractions of a MHz might not. A UINT holds
    // values up to 4294 MHz here, and that limit applies to slot counts too, since they are read
    // by the same function.
    UINT nHz = 0;
    while (*p >= '0' && *p <= '9') nHz = nHz * 10 + (UINT)(*p++ - '0');
    nHz *= 1000000;
    if (p[0] == '.' && p[1] >= '0' && p[1] <= '9') {   // not the ".." of a run
        ++p;
        // The first decimal is worth 100000 Hz and each further one a tenth of that: ".25" adds
        // 200000 and 50000. From the seventh decimal on the scale is 0, so extra digits are
        // consumed without effect.
        for (UINT nScale = 100000; *p >= '0' && *p <= '9'; nScale /= 10) nHz += (UINT)(*p++ - '0') * nScale;
    }
    *ppEnd = p;
    return nHz;
}

// Reads one text from left to right. What follows the first number decides the form of the item:
// 'x' for empty slots, ".." for a run, otherwise a single frequency. The syntax is not checked, so
// the texts must keep to the three forms exactly.
BuiltInTable ParseTable(const char* p) {
    BuiltInTable table;
    while (*p) {
        while (*p == ' ' || *p == ',') ++p;
        // Separators at the end of a text leave nothing to parse, and without this exit a 0 would
        // be appended for them.
        if (!*p) break;
        const char* pEnd;
        UINT nFirst = ParseMHz(p, &pEnd);
        if (*pEnd == 'x') {   // a run of empty slots: the number is a count
            // ParseMHz has scaled the count like a frequency: "8x0" arrives as 8000000 and is
            // divided back to 8 zeros. The empty slots keep the positions of the channels behind
            // them. The +2 below steps over "x0".
            table.insert(table.end(), nFirst / 1000000, 0);
            p = pEnd + 2;
        } else if (pEnd[0] == '.' && pEnd[1] == '.') {
            UINT nLast = ParseMHz(pEnd + 2, &pEnd);
            // The +1 skips the '/'. The step must be above 0, or the loop below would not end.
            UINT nStep = ParseMHz(pEnd + 1, &pEnd);
            // The end value is included because the steps hit it exactly: "175.25..192.25/8.5"
            // gives 175250000, 183750000 and 192250000, three channels.
            for (UINT f = nFirst; f <= nLast; f += nStep) table.push_back(f);
            p = pEnd;
        } else {
            table.push_back(nFirst);
            p = pEnd;
        }
    }
    return table;
}

// Table n of the list above, 1-based.
const BuiltInTable* Table(int n) {
    // Filled completely before the first pointer is returned and not changed afterwards, so growth
    // of the vector cannot invalidate pointers already handed out.
    static std::vector<BuiltInTable> tables;
    if (tables.empty())
        for (int i = 0; i < kTableCount; ++i) tables.push_back(ParseTable(kTableTexts[i]));
    // The numbering starts at 1 to match the T labels: 1 is the first text, 34 the last, and 0 or
    // 35 gives NULL.
    return n >= 1 && n <= kTableCount ? &tables[n - 1] : NULL;
}

// Links a key to two table numbers as Table() counts them. Both numbers may be the same, as for
// 65536, where T5 serves either mode.
struct TablePair {
    UINT nKey;
    int nBroadcast, nCable;
};

// Video standard -> tables.
const TablePair kStandardTables[] = {
    {1, 1, 2},         {16, 3, 4},   {4096, 3, 4}, {65536, 5, 5}, {8192, 5, 5},  {256, 6, 7},
    {262144, 8, 9},    {16384, 3, 4}, {32, 5, 5},  {1024, 1, 2},  {512, 1, 2},   {2, 10, 11},
};

// Special keys -> tables.
const TablePair kSpecialTables[] = {
    {12, 12, 13},  {48, 14, 15},  {22, 16, 17},  {96, 6, 7},    {108, 18, 19}, {109, 20, 21}, {156, 22, 23},
    {172, 14, 15}, {194, 24, 25}, {206, 26, 27}, {146, 28, 29}, {152, 30, 7},  {179, 31, 32}, {114, 31, 32},
    {118, 31, 32}, {209, 31, 32}, {219, 31, 32}, {229, 31, 32}, {1, 33, 2},    {1200, 33, 34}, {1201, 5, 5},
};

// Linear search in which the first entry with the key wins. Only kInputCable selects the cable
// number, so kInputAuto gets the broadcast table just as kInputAntenna does. An unlisted key gives
// NULL.
const BuiltInTable* Lookup(const TablePair* pairs, size_t nPairs, UINT nKey, int nMode) {
    for (size_t i = 0; i < nPairs; ++i)
        if (pairs[i].nKey == nKey) return Table(nMode == kInputCable ? pairs[i].nCable : pairs[i].nBroadcast);
    return NULL;
}

// One standard with the country codes that use it, which is the reverse of the direction in which
// the data is searched.
struct StandardCodes {
    UINT nStandard;
    std::vector<UINT> codes;
};

// Built on the first call and shared from then on; the returned reference stays valid between
// calls.
const std::vector<StandardCodes>& CountryStandards() {
    static const std::vector<StandardCodes> standards = {
        {1, {1, 2, 51, 52, 53, 56, 57, 58, 61, 63, 82, 84, 95, 238, 245, 246, 247, 265, 269, 290, 291, 297, 299,
             376, 501, 502, 503, 504, 505, 506, 507, 509, 590, 593, 597, 599, 670, 671, 674, 676, 677, 678, 679,
             680, 683, 684, 688, 690, 691, 692, 871, 872, 873, 874, 886, 975}},
        {2, {81}},
        {16, {31, 32, 34, 39, 41, 42, 43, 45, 46, 47, 49, 60, 62, 64, 65, 66, 90, 91, 92, 93, 94, 213, 231, 232,
              233, 234, 235, 236, 237, 239, 248, 249, 250, 251, 252, 254, 255, 256, 258, 260, 263, 268, 298, 350,
              351, 352, 354, 355, 356, 357, 358, 370, 372, 378, 381, 385, 386, 387, 389, 672, 673, 675, 682, 685,
              686, 855, 856, 880, 960, 962, 965, 967, 968, 971, 972, 973, 974, 977}},
        {32, {40, 86}},
        {256, {27, 44, 244, 264, 266, 353, 500, 852, 853}},
        {512, {55}},
        {1024, {54, 591, 595, 598}},
        {4096, {20, 30, 98, 212, 216, 218, 222, 230, 240, 961, 963, 964, 966}},
        {8192, {7, 36, 48, 242, 359, 371, 373, 374, 375, 380, 850, 976, 994, 995}},
        {16384, {377}},
        {65536, {220, 221, 223, 224, 225, 226, 227, 228, 229, 241, 243, 253, 257, 261, 262, 267, 508, 592, 594, 596,
                 681, 687, 689}},
        {262144, {33}},
    };
    return standards;
}

}  // namespace

// Searches the groups in order and returns the standard of the first one that lists the code: 33
// gives 262144, 81 gives 2. A code in none of the groups falls back to 1, so the caller cannot
// tell an unknown code from one listed under standard 1.
UINT GetVideoStandardForCountry(UINT nCode) {
    for (const StandardCodes& s : CountryStandards())
        for (UINT nListed : s.codes)
            if (nListed == nCode) return s.nStandard;
    return 1;
}

// The result points into the shared tables, so the caller must neither free nor change it;
// GetTableForStandard makes a private copy.
const BuiltInTable* GetStandardChannelTable(UINT nStandard, int nMode) {
    return Lookup(kStandardTables, sizeof(kStandardTables) / sizeof(kStandardTables[0]), nStandard, nMode);
}

// Special keys are a separate number space from standards, even where the numbers coincide. Key 1
// with antenna is T33 here but T1 as a standard, and T1 has an additional empty slot in front,
// which moves each channel by one position.
const BuiltInTable* GetSpecialChannelTable(UINT nKey, int nMode) {
    return Lookup(kSpecialTables, sizeof(kSpecialTables) / sizeof(kSpecialTables[0]), nKey, nMode);
}

BOOL GetTableForStandard(UINT nStandard, int nMode, CChannelTable& table) {
    const BuiltInTable* pTable = GetStandardChannelTable(nStandard, nMode);
    if (pTable == NULL) return FALSE;
    // The copy flag has to stay TRUE. With FALSE the table would later call delete[] on memory
    // that belongs to the vector. The cast only satisfies the parameter type, as the copying path
    // just reads the array.
    table.SetFrequencies(const_cast<UINT*>(pTable->data()), (int)pTable->size(), TRUE);
    return TRUE;
}

// The last two values, 1200 and 1201, have entries among the special keys but in no group of
// CountryStandards, so GetVideoStandardForCountry answers 1 for them.
const std::vector<UINT>& GetCountryCodes() {
    static const std::vector<UINT> codes = {
        93,  355, 213, 244, 54,  61,  43,  242, 973, 880, 246, 32,  441, 591, 267, 55,  673, 359, 226, 257, 855, 237,
        1,   345, 56,  86,  57,  506, 53,  357, 420, 45,  253, 809, 593, 20,  503, 240, 372, 251, 679, 358, 33,  689,
        241, 220, 49,  233, 350, 30,  299, 590, 671, 502, 594, 592, 504, 852, 36,  354, 91,  62,  98,  964, 353, 972,
        39,  225, 876, 81,  962, 254, 850, 82,  965, 371, 961, 231, 218, 370, 352, 261, 265, 60,  223, 356, 596, 222,
        230, 52,  377, 976, 212, 258, 264, 977, 31,  599, 687, 64,  505, 234, 47,  968, 92,  507, 595, 51,  63,  48,
        351, 787, 974, 262, 40,  7,   250, 966, 221, 248, 232, 65,  421, 252, 27,  34,  94,  249, 597, 268, 46,  41,
        963, 886, 255, 66,  228, 868, 216, 90,  256, 971, 44,  598, 1,   58,  84,  967, 381, 243, 260, 263, 1200, 1201};
    return codes;
}

// ---------------------------------------------------------------- CChannelTable

CChannelTable::CChannelTable()
    : m_nCountryCode(0), m_nVideoStandard(256), m_nInputMode(kInputCable), m_pFrequencies(NULL), m_nCount(0) {}

// The default constructor runs first so that m_pFrequencies is NULL; Assign reaches Clear, which
// would otherwise call delete[] on an uninitialized pointer.
CChannelTable::CChannelTable(const CChannelTable& other) : CChannelTable() { Assign(other); }

CChannelTable::~CChannelTable() { Clear(); }

void CChannelTable::Assign(const CChannelTable& other) {
    if (&other == this) return;
    m_nCountryCode = other.m_nCountryCode;
    m_strName = other.m_strName;
    m_nVideoStandard = other.m_nVideoStandard;
    m_nInputMode = other.m_nInputMode;
    // SetFrequencies ignores an empty source, so that case needs Clear, or this table would keep
    // its old frequencies beside the new name and standard.
    if (other.m_nCount > 0 && other.m_pFrequencies != NULL)
        SetFrequencies(other.m_pFrequencies, (int)other.m_nCount, TRUE);
    else
        Clear();
}

// Drops the frequencies only; country, name, standard and mode stay. Resetting the pointer allows
// repeated calls, including the one from the destructor.
void CChannelTable::Clear() {
    delete[] m_pFrequencies;
    m_pFrequencies = NULL;
    m_nCount = 0;
}

void CChannelTable::SetFrequencies(UINT* pFrequencies, int nCount, BOOL bCopy) {
    // The table's own array is refused because Clear would free it before it was stored again.
    // When a call is refused with bCopy FALSE, the array still belongs to the caller.
    if (pFrequencies == NULL || nCount <= 0 || pFrequencies == m_pFrequencies) return;
    UINT* pNew = pFrequencies;
    if (bCopy) {
        // The copy is made before Clear, so the source may even lie inside the old array, and an
        // allocation that throws leaves the old frequencies in place.
        pNew = new UINT[nCount];
        memcpy(pNew, pFrequencies, nCount * sizeof(UINT));
    }
    Clear();
    m_pFrequencies = pNew;
    m_nCount = (UINT)nCount;
}

void CChannelTable::SetFromDoubles(const std::vector<double>& values) {
    if (values.empty()) return;
    UINT* pNew = new UINT[values.size()];
    for (size_t i = 0; i < values.size(); ++i) pNew[i] = (UINT)(LONGLONG)values[i];   // toward zero
    // FALSE passes ownership of pNew to the table, which is why nothing is deleted here.
    SetFrequencies(pNew, (int)values.size(), FALSE);
}
