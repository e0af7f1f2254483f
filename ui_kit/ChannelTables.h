// Frequency tables of the channel search: the table type, the built-in
// tables by video standard and by special key, and the video standard of
// each telephone country code.
#pragma once
#include "KitFramework.h"
#include <vector>

// Tuner input modes (the search's signal type).
enum { kInputCable = 0, kInputAntenna = 1, kInputAuto = 2 };

class CChannelTable {
public:
    CChannelTable();
    CChannelTable(const CChannelTable& other);
    CChannelTable& operator=(const CChannelTable& other) { Assign(other); return *this; }
    virtual ~CChannelTable();

    // All fields, with a copy of the frequencies.
    void Assign(const CChannelTable& other);
    void Clear();
    // Nothing for a null array, a count of 0 or less, or the table's own
    // array; else replaces the frequencies by a copy (bCopy) or takes the
    // array (allocated with new[]).
    void SetFrequencies(UINT* pFrequencies, int nCount, BOOL bCopy);
    // Hz values truncated toward zero; nothing for an empty vector.
    void SetFromDoubles(const std::vector<double>& values);

    UINT GetCount() const { return m_nCount; }
    UINT GetAt(UINT i) const { return i < m_nCount ? m_pFrequencies[i] : 0; }

    UINT m_nCountryCode;
    CString m_strName;
    UINT m_nVideoStandard;   // AnalogVideoStandard bit, 256 by default
    int m_nInputMode;
    UINT* m_pFrequencies;    // Hz, channel order; 0 is a slot without a frequency
    UINT m_nCount;
};

// A built-in table: its frequencies in Hz.
typedef std::vector<UINT> BuiltInTable;

UINT GetVideoStandardForCountry(UINT nCode);
// The broadcast table (mode other than cable) or the cable table of a
// standard or special key; NULL when it has none.
const BuiltInTable* GetStandardChannelTable(UINT nStandard, int nMode);
const BuiltInTable* GetSpecialChannelTable(UINT nKey, int nMode);
// Sets only the frequencies of the table; FALSE when the standard has none.
BOOL GetTableForStandard(UINT nStandard, int nMode, CChannelTable& table);
// The country codes looked up in the telephony country list, in order
// (154 entries, 1 twice).
const std::vector<UINT>& GetCountryCodes();
