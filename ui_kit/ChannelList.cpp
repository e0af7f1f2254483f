#include "ChannelList.h"
#include "IniFile.h"
#include <cstdlib>
#include <string>

namespace {
const char kSection[] = "Channel";
}

void CChannelEntry::Reset() {
    m_strName.Empty();
    m_nFrequency = 0;
    m_nFlags = 0;
}

void CChannelEntry::Assign(const CChannelEntry& entry) {
    m_strName = entry.m_strName;
    m_nFrequency = entry.m_nFrequency;
    m_nFlags = entry.m_nFlags;
}

bool CChannelEntry::IsFrequencyNear(UINT nFrequency, UINT nTolerance) const {
    return m_nFrequency >= nFrequency - nTolerance && m_nFrequency <= nFrequency + nTolerance;
}

bool CChannelEntry::HasFlags(UINT nMask) const { return nMask != 0 ? (m_nFlags & nMask) != 0 : m_nFlags == 0; }

void CChannelEntry::SetFlags(UINT nMask) {
    if (nMask != 0) m_nFlags |= nMask;
    else m_nFlags = 0;
}

void CChannelEntry::ClearFlags(UINT nMask) {
    if (nMask != 0) m_nFlags &= ~nMask;
    else if (m_nFlags == 0) m_nFlags = 1;
}

CString CChannelEntry::ToString() const {
    CString text;
    text.Format("%d,%s,%d", (int)m_nFrequency, (LPCSTR)m_strName, (int)m_nFlags);
    return text;
}

BOOL CChannelEntry::Parse(const char* pszText) {
    // Split at comma bytes: no character of code page 936 has a comma as its
    // second byte, so this is exact for any name, and a name with bytes that
    // are no character (a lone lead byte before the comma) keeps its bytes
    // and loses no comma to them.
    const std::string text(pszText ? pszText : "");
    const size_t nFirst = text.find(',');
    if (nFirst == std::string::npos || nFirst == 0) return FALSE;
    const size_t nLast = text.rfind(',');
    m_nFrequency = (UINT)std::atoi(text.substr(0, nFirst).c_str());
    if (nLast == nFirst) {
        m_strName = text.substr(nFirst + 1).c_str();
        m_nFlags = 1;
    } else {
        m_strName = text.substr(nFirst + 1, nLast - nFirst - 1).c_str();
        m_nFlags = (UINT)std::atoi(text.substr(nLast + 1).c_str());
    }
    return TRUE;
}

// ---------------------------------------------------------------------------

BOOL CChannelList::Load(const char* pszPath) {
    CIniFile ini(pszPath);
    // Every value line is a channel, also one whose key repeats an earlier
    // one (the keys are numbered anew at every save).
    ini.SetKeepRepeatedKeys(TRUE);
    if (!ini.Load()) return FALSE;
    m_entries.clear();
    for (int s = 0; s < ini.GetSectionCount(); ++s) {
        CIniSection* pSection = ini.GetSectionAt(s);
        if (pSection->GetName() != kSection) continue;
        for (int i = 0; i < pSection->GetPairCount(); ++i) {
            CChannelEntry entry;
            if (entry.Parse(pSection->GetValueAt(i).c_str())) m_entries.push_back(entry);
        }
        break;   // only the first section of that name
    }
    return TRUE;
}

namespace {
BOOL IsChannelValue(const std::string& value) {
    CChannelEntry entry;
    return entry.Parse(value.c_str());
}
}  // namespace

BOOL CChannelList::Save(const char* pszPath) const {
    CIniFile ini(pszPath);
    // The file as it is now (nothing when it is missing), so that what the
    // list does not read goes back as it stood.
    ini.SetKeepRepeatedKeys(TRUE);
    ini.Load();
    CIniSection* pSection = ini.GetSection(kSection);
    std::vector<std::pair<std::string, std::string>> pairs;
    pairs.reserve(m_entries.size());
    for (size_t i = 0; i < m_entries.size(); ++i)
        pairs.emplace_back(std::to_string(i), std::string((LPCSTR)m_entries[i].ToString()));
    pSection->ReplacePairs(IsChannelValue, pairs);
    return ini.Save();
}

BOOL CChannelList::GetEntry(int i, CChannelEntry& entry) const {
    if (!IsValidIndex(i)) return FALSE;
    entry.Assign(m_entries[i]);
    return TRUE;
}

CChannelEntry* CChannelList::GetAt(int i) { return IsValidIndex(i) ? &m_entries[i] : NULL; }

int CChannelList::FindNthWithFlags(int n, UINT nMask) const {
    if (!IsValidIndex(n)) return -1;
    int nFound = 0;
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].HasFlags(nMask) && ++nFound == n + 1) return (int)i;
    return -1;
}

CChannelEntry* CChannelList::GetNthWithFlags(int n, UINT nMask) { return GetAt(FindNthWithFlags(n, nMask)); }

void CChannelList::CopyNamesByFrequency(const CChannelList& oldList, CChannelList& newList, UINT nTolerance) {
    for (CChannelEntry& entry : newList.m_entries)
        for (const CChannelEntry& old : oldList.m_entries)
            if (old.IsFrequencyNear(entry.m_nFrequency, nTolerance)) {
                entry.m_strName = old.m_strName;
                break;
            }
}

void CChannelList::ReplaceAll(const CChannelList& other, BOOL bKeepNames) {
    if (!bKeepNames) {
        m_entries = other.m_entries;
        return;
    }
    CChannelList aside;
    aside.m_entries = m_entries;
    m_entries = other.m_entries;
    CopyNamesByFrequency(aside, *this, m_nMergeTolerance);
}

void CChannelList::Move(int nFrom, int nTo) {
    if (!IsValidIndex(nFrom)) return;
    CChannelEntry entry = m_entries[nFrom];
    RemoveAt(nFrom);
    InsertAt(nTo > nFrom ? nTo - 1 : nTo, entry);
}

void CChannelList::RemoveAt(int i) {
    if (IsValidIndex(i)) m_entries.erase(m_entries.begin() + i);
}

void CChannelList::InsertAt(int i, const CChannelEntry& entry) { m_entries.insert(IteratorAt(i), entry); }

std::vector<CChannelEntry>::iterator CChannelList::IteratorAt(int i) {
    return IsValidIndex(i) ? m_entries.begin() + i : m_entries.end();
}
