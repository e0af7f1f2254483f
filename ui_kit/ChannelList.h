// The user's TV channels (name, frequency in kHz, flags) and their file
// "TVChannel.txt": section [Channel], keys "0".."n-1", values
// "frequency,name,flags". Saving keeps what else the file holds as it stood
// (other sections, a second [Channel], lines that are no channel).
#pragma once
#include "KitFramework.h"
#include <vector>

class CChannelEntry {
public:
    enum { kShown = 1, kFavourite = 2 };

    CChannelEntry() : m_nFrequency(0), m_nFlags(0) {}
    CChannelEntry(UINT nFrequency, const char* pszName, UINT nFlags)
        : m_strName(pszName ? pszName : ""), m_nFrequency(nFrequency), m_nFlags(nFlags) {}
    virtual ~CChannelEntry() {}

    void Reset();
    void Assign(const CChannelEntry& entry);
    // Within [f - t, f + t], in unsigned 32-bit arithmetic.
    bool IsFrequencyNear(UINT nFrequency, UINT nTolerance) const;
    // Any bit of the mask set; a mask of 0 asks for flags 0.
    bool HasFlags(UINT nMask) const;
    bool IsFavourite() const { return HasFlags(kFavourite); }
    void SetFlags(UINT nMask);
    void ClearFlags(UINT nMask);
    // "frequency,name,flags".
    CString ToString() const;
    // Frequency before the first comma, flags after the last, the name in
    // between (one comma: flags 1). FALSE, entry untouched, without a comma
    // or with a comma first.
    BOOL Parse(const char* pszText);

    CString m_strName;
    UINT m_nFrequency;   // kHz
    UINT m_nFlags;
};

class CChannelList {
public:
    CChannelList() : m_nMergeTolerance(300) {}
    virtual ~CChannelList() {}

    // FALSE, list unchanged, when the file cannot be read; otherwise the
    // valid values of section "Channel" in stored order.
    BOOL Load(const char* pszPath);
    // Writes the channels into the file's first section "Channel", in the
    // places of the channels it held; the rest of the file stays as it was.
    BOOL Save(const char* pszPath) const;

    void Add(const CChannelEntry& entry) { m_entries.push_back(entry); }
    BOOL GetEntry(int i, CChannelEntry& entry) const;
    CChannelEntry* GetAt(int i);
    BOOL IsValidIndex(int i) const { return i >= 0 && i < (int)m_entries.size(); }
    // Index of the (n+1)-th entry having the flags; -1 when n is not a valid
    // index or there are not that many.
    int FindNthWithFlags(int n, UINT nMask) const;
    CChannelEntry* GetNthWithFlags(int n, UINT nMask);
    // Each new entry takes the name of the first old entry within the
    // tolerance of its frequency.
    static void CopyNamesByFrequency(const CChannelList& oldList, CChannelList& newList, UINT nTolerance);
    // Becomes a copy of the other list; with bKeepNames, channels found again
    // keep the names they had here.
    void ReplaceAll(const CChannelList& other, BOOL bKeepNames);
    void Move(int nFrom, int nTo);
    void RemoveAt(int i);
    // Before entry i; at the end for an invalid index.
    void InsertAt(int i, const CChannelEntry& entry);
    std::vector<CChannelEntry>::iterator IteratorAt(int i);

    std::vector<CChannelEntry> m_entries;
    const UINT m_nMergeTolerance;   // kHz
};
