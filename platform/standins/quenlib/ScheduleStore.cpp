/*
 * Keeps the timed items in memory and in one binary file, finds conflicts between their times and
 * decides which are due. Insert, Update and Remove rewrite the whole file, while the firing state
 * lives in memory only. Tick reports starts, ends and expiries as a list for the caller to
 * deliver. The store takes no lock itself, so calls from several threads must be serialised
 * outside. Removed items are only marked and stay allocated until Close, which keeps pointers to
 * them valid until then.
 */
#include "ScheduleStore.h"

#include <stdio.h>

#include <algorithm>
#include <cstring>

namespace {

const char c_szMagic[8] = {'Q', 'U', 'E', 'N', 'L', 'I', 'B', '1'};
const INT32 c_nMaxLength = 86400;  // one day: a weekday item never overlaps itself
const UINT32 c_nMinBlock = 8;      // size and type words

// The end is not part of a run: 10:00-11:00 and 11:00-12:00 do not intersect.
BOOL Intersects(const CScheduleOccurrence& a, const CScheduleOccurrence& b) {
    return a.llStart < b.llEnd && b.llStart < a.llEnd;
}

BOOL Contains(const CScheduleOccurrence& outer, const CScheduleOccurrence& inner) {
    return outer.llStart <= inner.llStart && inner.llEnd <= outer.llEnd;
}

// Takes over the bytes of the block by swapping, which leaves the caller's vector empty. The store
// owns the new item and deletes it in Close.
CScheduleItem* NewItem(unsigned nGroup, const _tagTimingParam& timing, std::vector<BYTE>& block) {
    CScheduleItem* pItem = new CScheduleItem();
    pItem->m_timing = timing;
    pItem->m_nGroup = nGroup;
    pItem->m_excute.swap(block);
    pItem->ResetFiring();
    pItem->m_bRemoved = FALSE;
    return pItem;
}

}  // namespace

// The block may end inside the name field or hold no terminator, so the length is limited by both
// the field and the bytes present. A block that ends before the field gives an empty name.
std::string CScheduleItem::Name() const {
    const size_t nOffset = offsetof(_tagExcuteParam, szName), nField = sizeof(((_tagExcuteParam*)0)->szName);
    if (m_excute.size() < nOffset + 1) return "";
    const char* psz = reinterpret_cast<const char*>(m_excute.data()) + nOffset;
    return std::string(psz, strnlen(psz, std::min(nField, m_excute.size() - nOffset)));
}

// Forgets which run was fired last, so a run that covers the present moment can start again after
// an update.
void CScheduleItem::ResetFiring() {
    m_bFired = FALSE;
    m_llFiredStart = 0;
    m_bRunning = FALSE;
    m_run = CScheduleOccurrence();
    m_bExpired = FALSE;
}

CScheduleStore::CScheduleStore() : m_bReadOnly(FALSE), m_nCapacity(0), m_pLastStarted(NULL) {}

CScheduleStore::~CScheduleStore() { Close(); }

void CScheduleStore::Close() {
    for (CScheduleItem* pItem : m_items) delete pItem;
    m_items.clear();
    m_strPath.clear();
    m_strSetAside.clear();
    m_bReadOnly = FALSE;
    m_pLastStarted = NULL;
}

// A missing file is a new, empty store and counts as success. FALSE for a damaged file still
// leaves the items that could be read in memory; the store turns read-only if the file could not
// be moved away.
BOOL CScheduleStore::Open(const std::string& strPath, unsigned long nCapacity) {
    Close();
    if (strPath.empty()) return FALSE;
    m_strPath = strPath;
    // The capacity is the largest block accepted, both from the file and from callers, and never
    // less than the two leading words.
    m_nCapacity = std::max<unsigned long>(nCapacity, c_nMinBlock);
    DWORD dwAttributes = GetFileAttributesA(strPath.c_str());
    if (dwAttributes == INVALID_FILE_ATTRIBUTES) return TRUE;
    if (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        m_bReadOnly = TRUE;  // no store file can be written there
        return FALSE;
    }
    if (Load()) return TRUE;
    // The whole items stay; the file goes aside before anything is written
    // over it, and the items it gave are stored again at once, so that the
    // next start finds them.
    if (SetDamagedFileAside())
        Save();
    else
        m_bReadOnly = TRUE;
    return FALSE;
}

// The layout is 8 bytes of magic and a 4-byte count, then for each item its group, timing, block
// size and block. TRUE only when the file was read to its end without a fault and the count
// agrees.
BOOL CScheduleStore::Load() {
    FILE* f = fopen(m_strPath.c_str(), "rb");
    if (!f) return FALSE;
    char magic[8];
    UINT32 nCount = 0, nRead = 0;
    BOOL bWhole = fread(magic, 1, 8, f) == 8 && memcmp(magic, c_szMagic, 8) == 0 && fread(&nCount, 4, 1, f) == 1;
    // Every whole item up to the end of the file, whatever the count says: a
    // damaged count hides none of them. The first item that is cut short or
    // whose block size does not fit ends the reading.
    while (bWhole) {
        UINT32 nGroup = 0, nSize = 0;
        // Read as single bytes to tell a clean end from a cut one: 0 bytes at the end of the file
        // finishes the list, 1 to 3 bytes mean a damaged item.
        size_t nGroupBytes = fread(&nGroup, 1, 4, f);
        if (nGroupBytes == 0 && feof(f)) break;
        _tagTimingParam timing;
        // The size is checked before the block is allocated, so a damaged size cannot ask for more
        // than the capacity.
        bWhole = nGroupBytes == 4 && fread(&timing, sizeof(timing), 1, f) == 1 && fread(&nSize, 4, 1, f) == 1 &&
                 nSize >= c_nMinBlock && nSize <= m_nCapacity;
        if (!bWhole) break;
        std::vector<BYTE> block(nSize);
        bWhole = fread(block.data(), 1, nSize, f) == nSize;
        if (!bWhole) break;
        m_items.push_back(NewItem(nGroup, timing, block));
        ++nRead;
    }
    bWhole = bWhole && !ferror(f) && nRead == nCount;
    fclose(f);
    return bWhole;
}

BOOL CScheduleStore::SetDamagedFileAside() {
    // Never over another file kept aside before.
    for (int i = 1; i < 1000; ++i) {
        std::string strAside = m_strPath + ".bad" + (i > 1 ? std::to_string(i) : std::string());
        // Without the replace flag the move fails if the name is taken, and the next one is tried:
        // .bad, .bad2, up to .bad999. Any other error ends the search.
        if (MoveFileExA(m_strPath.c_str(), strAside.c_str(), 0)) {
            m_strSetAside = strAside;
            return TRUE;
        }
        DWORD dwError = GetLastError();
        if (dwError != ERROR_ALREADY_EXISTS && dwError != ERROR_FILE_EXISTS) return FALSE;
    }
    return FALSE;
}

// Writes a complete new file beside the old one and then replaces it, so a failed write leaves the
// previous file as it was.
BOOL CScheduleStore::Save() const {
    if (m_strPath.empty() || m_bReadOnly) return FALSE;
    std::string strTemp = m_strPath + ".new";
    FILE* f = fopen(strTemp.c_str(), "wb");
    if (!f) return FALSE;
    UINT32 nCount = 0;
    // The count comes ahead of the items, so it has to skip removed ones just as the writing loop
    // does.
    for (const CScheduleItem* pItem : m_items) nCount += pItem->m_bRemoved ? 0 : 1;
    BOOL bOk = fwrite(c_szMagic, 1, 8, f) == 8 && fwrite(&nCount, 4, 1, f) == 1;
    for (const CScheduleItem* pItem : m_items) {
        if (!bOk) break;
        if (pItem->m_bRemoved) continue;
        UINT32 nGroup = pItem->m_nGroup, nSize = UINT32(pItem->m_excute.size());
        bOk = fwrite(&nGroup, 4, 1, f) == 1 && fwrite(&pItem->m_timing, sizeof(pItem->m_timing), 1, f) == 1 &&
              fwrite(&nSize, 4, 1, f) == 1 && fwrite(pItem->m_excute.data(), 1, nSize, f) == nSize;
    }
    // fclose comes first in the expression so that the file is closed even after a failed write;
    // its result also reveals buffered data that could not be written.
    bOk = fclose(f) == 0 && bOk;
    return bOk && MoveFileExA(strTemp.c_str(), m_strPath.c_str(), MOVEFILE_REPLACE_EXISTING);
}

BOOL CScheduleStore::InGroup(const CScheduleItem* pItem, unsigned nGroup) const {
    return !pItem->m_bRemoved && pItem->m_nGroup == nGroup;
}

// Compares the handle with those of the listed items and never follows it, so a stale handle just
// gives NULL.
CScheduleItem* CScheduleStore::Find(void* pHandle) const {
    if (!pHandle) return NULL;
    for (CScheduleItem* pItem : m_items)
        if (!pItem->m_bRemoved && pItem->Handle() == pHandle) return pItem;
    return NULL;
}

CScheduleItem* CScheduleStore::First(unsigned nGroup) const {
    for (CScheduleItem* pItem : m_items)
        if (InGroup(pItem, nGroup)) return pItem;
    return NULL;
}

CScheduleItem* CScheduleStore::Next(unsigned nGroup, CScheduleItem* pItem) const {
    auto it = std::find(m_items.begin(), m_items.end(), pItem);
    if (it == m_items.end() || pItem->m_bRemoved) return NULL;
    for (++it; it != m_items.end(); ++it)
        if (InGroup(*it, nGroup)) return *it;
    return NULL;
}

// A weekday item needs a valid date too, although its runs ignore it. The mask uses the low 7
// bits, with Monday as bit 0, and at least one must be set.
BOOL CScheduleStore::IsValidTiming(const _tagTimingParam& t) {
    if (t.nYear < 1970 || t.nYear > 9999 || t.nMonth < 1 || t.nMonth > 12 || t.nDay < 1 ||
        t.nDay > DaysInMonth(t.nYear, t.nMonth))
        return FALSE;
    if (t.nHour < 0 || t.nHour > 23 || t.nMinute < 0 || t.nMinute > 59 || t.nSecond < 0 || t.nSecond > 59)
        return FALSE;
    if (t.nLength <= 0 || t.nLength > c_nMaxLength) return FALSE;
    return t.bOneTime || (t.nWeekdays & 0x7F) != 0;
}

CivilSeconds CScheduleStore::StartOf(const _tagTimingParam& t) {
    return ToCivilSeconds(t.nYear, t.nMonth, t.nDay, t.nHour, t.nMinute, t.nSecond);
}

// Appends the runs that start on the days from llFirstDay to llLastDay, both included. A run may
// end after the last day, and one that began earlier is not found, so callers widen the range
// themselves.
void CScheduleStore::Occurrences(const _tagTimingParam& t, LONGLONG llFirstDay, LONGLONG llLastDay,
                                 std::vector<CScheduleOccurrence>& out) {
    if (t.bOneTime) {
        CivilSeconds llStart = StartOf(t);
        LONGLONG llDay = DayOf(llStart);
        if (llDay >= llFirstDay && llDay <= llLastDay) out.push_back({llStart, llStart + t.nLength});
        return;
    }
    // Weekday items ignore the date: they run on every day of the mask.
    CivilSeconds llTimeOfDay = t.nHour * 3600LL + t.nMinute * 60LL + t.nSecond;
    for (LONGLONG llDay = llFirstDay; llDay <= llLastDay; ++llDay) {
        if (!(t.nWeekdays & (1 << WeekdayOfDay(llDay)))) continue;
        CivilSeconds llStart = llDay * c_llSecondsPerDay + llTimeOfDay;
        out.push_back({llStart, llStart + t.nLength});
    }
}

BOOL CScheduleStore::RunningOccurrence(const _tagTimingParam& t, CivilSeconds llNow, CScheduleOccurrence* pOccurrence) {
    std::vector<CScheduleOccurrence> occurrences;
    LONGLONG llToday = DayOf(llNow);
    // Yesterday counts because a run can pass midnight: one of 7200 seconds from 23:00 is still on
    // at 00:30. One day back is enough, since no run is longer than a day.
    Occurrences(t, llToday - 1, llToday, occurrences);
    for (const CScheduleOccurrence& o : occurrences) {
        if (o.llStart <= llNow && llNow < o.llEnd) {
            *pOccurrence = o;
            return TRUE;
        }
    }
    return FALSE;
}

// The result is seen from a: contained means that a run of a lies wholly inside one of b, while
// any other intersection is an overlap.
long CScheduleStore::Relation(const _tagTimingParam& a, const _tagTimingParam& b, CivilSeconds llNow) {
    // The occurrences of a to look at: its one run, the runs around b's one
    // run, or one week of runs when both repeat.
    LONGLONG llFirst, llLast;
    if (a.bOneTime) {
        llFirst = llLast = DayOf(StartOf(a));
    } else if (b.bOneTime) {
        CivilSeconds llStartB = StartOf(b);
        // Starts a day early because a run of a from the evening before can reach into b's run.
        llFirst = DayOf(llStartB) - 1;
        llLast = DayOf(llStartB + b.nLength);
    } else {
        llFirst = DayOf(llNow);
        // Seven days show every weekday once, and a weekly pattern only repeats after that.
        llLast = llFirst + 6;
    }
    std::vector<CScheduleOccurrence> runsA;
    Occurrences(a, llFirst, llLast, runsA);
    BOOL bOverlap = FALSE, bContained = FALSE;
    for (const CScheduleOccurrence& ra : runsA) {
        std::vector<CScheduleOccurrence> runsB;
        // Looks at b from the day before the run, whose runs may pass midnight, to the day on
        // which the run ends.
        Occurrences(b, DayOf(ra.llStart) - 1, DayOf(ra.llEnd), runsB);
        for (const CScheduleOccurrence& rb : runsB) {
            if (b.bOneTime && rb.llEnd <= llNow) continue;  // over: no longer in the way
            if (!Intersects(ra, rb)) continue;
            if (Contains(rb, ra))
                bContained = TRUE;
            else
                bOverlap = TRUE;
        }
    }
    // An overlap outweighs containment. Against b at 10:00-12:00, a at 11:00-11:30 is contained,
    // while 11:00-13:00 overlaps and so does 9:00-13:00, which encloses b.
    return bOverlap ? SCHEDULE_OVERLAP : bContained ? SCHEDULE_CONTAINED : SCHEDULE_FREE;
}

// Returns the first item in list order that conflicts, with its relation in pnCode. NULL means
// either no conflict or a timing that was refused or already past, so the code has to be read as
// well. A one-time start at exactly llNow is not past.
CScheduleItem* CScheduleStore::Check(unsigned nGroup, CScheduleItem* pExcept, const _tagTimingParam& timing,
                                     CivilSeconds llNow, long* pnCode) const {
    *pnCode = SCHEDULE_FREE;
    if (!IsValidTiming(timing)) {
        *pnCode = SCHEDULE_REFUSED;
        return NULL;
    }
    if (timing.bOneTime && StartOf(timing) < llNow) {
        *pnCode = SCHEDULE_PAST;
        return NULL;
    }
    for (CScheduleItem* pItem : m_items) {
        if (!InGroup(pItem, nGroup) || pItem == pExcept) continue;
        long nRelation = Relation(timing, pItem->m_timing, llNow);
        if (nRelation != SCHEDULE_FREE) {
            *pnCode = nRelation;
            return pItem;
        }
    }
    return NULL;
}

// The first 32-bit word of the block gives its size in bytes, and the caller's memory must really
// be that long. The block is copied, so the caller keeps its own.
BOOL CScheduleStore::AcceptsBlock(const void* pExcute, std::vector<BYTE>* pBlock) const {
    if (!pExcute) return FALSE;
    UINT32 nSize = *static_cast<const UINT32*>(pExcute);
    if (nSize < c_nMinBlock || nSize > m_nCapacity) return FALSE;
    const BYTE* pb = static_cast<const BYTE*>(pExcute);
    pBlock->assign(pb, pb + nSize);
    return TRUE;
}

CScheduleItem* CScheduleStore::Insert(unsigned nGroup, const _tagTimingParam& timing, const void* pExcute) {
    std::vector<BYTE> block;
    if (!IsOpen() || m_bReadOnly || !IsValidTiming(timing) || !AcceptsBlock(pExcute, &block)) return NULL;
    CScheduleItem* pItem = NewItem(nGroup, timing, block);
    m_items.push_back(pItem);
    Save();
    return pItem;
}

BOOL CScheduleStore::Update(CScheduleItem* pItem, const _tagTimingParam& timing, const void* pExcute) {
    std::vector<BYTE> block;
    // All tests come before the first change, so a refused update leaves the item untouched. A
    // running item is refused because its stored run belongs to the old timing.
    if (!pItem || m_bReadOnly || pItem->m_bRunning || !IsValidTiming(timing) || !AcceptsBlock(pExcute, &block))
        return FALSE;
    pItem->m_timing = timing;
    pItem->m_excute.swap(block);
    pItem->ResetFiring();
    return Save();
}

BOOL CScheduleStore::Remove(CScheduleItem* pItem) {
    if (!pItem || m_bReadOnly) return FALSE;
    // Tick skips marked items, so removing a running item produces no elapsed event.
    pItem->m_bRemoved = TRUE;
    pItem->m_bRunning = FALSE;
    if (m_pLastStarted == pItem) m_pLastStarted = NULL;
    return Save();
}

CScheduleItem* CScheduleStore::CancelLastStarted(unsigned nGroup) {
    CScheduleItem* pItem = m_pLastStarted;
    m_pLastStarted = NULL;
    if (!pItem || !pItem->m_bRunning || (nGroup != 0 && pItem->m_nGroup != nGroup)) return NULL;
    // The fired mark stays set, which keeps Tick from starting the same run again while its time
    // lasts.
    pItem->m_bRunning = FALSE;
    return pItem;
}

// Gives each item at most one event per call, and only items of the active groups. A one-time item
// that runs gives start, elapsed and, on a later call, expired; one whose whole time was missed
// gives only expired.
void CScheduleStore::Tick(CivilSeconds llNow, const std::vector<unsigned>& activeGroups,
                          std::vector<CScheduleEvent>& events) {
    for (CScheduleItem* pItem : m_items) {
        if (pItem->m_bRemoved ||
            std::find(activeGroups.begin(), activeGroups.end(), pItem->m_nGroup) == activeGroups.end())
            continue;
        if (pItem->m_bRunning) {
            // Also ends when the clock was set back before the start.
            if (llNow >= pItem->m_run.llEnd || llNow < pItem->m_run.llStart) {
                pItem->m_bRunning = FALSE;
                events.push_back({pItem, SCHEDULE_EVENT_ELAPSED});
            }
            // An item that has just ended waits for the next call, so with runs that follow each
            // other directly the elapsed event still comes before the new start.
            continue;
        }
        CScheduleOccurrence run;
        if (RunningOccurrence(pItem->m_timing, llNow, &run) && !(pItem->m_bFired && pItem->m_llFiredStart == run.llStart)) {
            // Remembering the start time marks this one run as done, while the next run of a
            // weekday item has another start and fires normally.
            pItem->m_bFired = TRUE;
            pItem->m_llFiredStart = run.llStart;
            pItem->m_bRunning = TRUE;
            pItem->m_run = run;
            m_pLastStarted = pItem;
            events.push_back({pItem, SCHEDULE_EVENT_START});
        } else if (pItem->m_timing.bOneTime && !pItem->m_bExpired &&
                   llNow >= StartOf(pItem->m_timing) + pItem->m_timing.nLength) {
            // The mark limits the event to one for each loading of the store; it is not saved, so
            // an old one-time item expires again after the next Open.
            pItem->m_bExpired = TRUE;
            events.push_back({pItem, SCHEDULE_EVENT_EXPIRED});
        }
    }
}
