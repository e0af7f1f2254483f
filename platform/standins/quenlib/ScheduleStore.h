// The timetable of the scheduling library: items with their two records, the
// rules for when an item runs (once at its date, or every day of its weekday
// mask at its time of day, for its length), conflicts between items, the
// firing state, and the store file.
//
// The store file ("RecordInfo.dat") is ours: the 8 bytes "QUENLIB1", the
// number of items (32 bits), then per item its group (32 bits), its timing
// record (40 bytes), the size of its execute block (32 bits) and the block.
// A file that is not read whole (cut short, a count or block size that does
// not fit, bytes after the last item, not a store at all) gives the whole
// items it holds; the file itself is kept aside under another name
// (RecordInfo.dat.bad, .bad2, ...) and the whole items are written anew.
#pragma once

#include <windows.h>

#include <list>
#include <string>
#include <vector>

#include "CivilTime.h"
#include "contracts/Quenlib.h"

struct CScheduleOccurrence {
    CivilSeconds llStart;
    CivilSeconds llEnd;
};

class CScheduleItem {
public:
    // The handle the program holds is the address of this record.
    _tagTimingParam m_timing;
    unsigned m_nGroup;
    std::vector<BYTE> m_excute;

    // Firing state (not stored): the start of the last occurrence that fired,
    // the occurrence running now, and whether a one-time item's expiry went out.
    BOOL m_bFired;
    CivilSeconds m_llFiredStart;
    BOOL m_bRunning;
    CScheduleOccurrence m_run;
    BOOL m_bExpired;
    // A removed item stays allocated until the store closes, so that a stale
    // handle never names another item.
    BOOL m_bRemoved;

    void* Handle() { return &m_timing; }
    // The name in the execute block ("" when the block has none).
    std::string Name() const;
    void ResetFiring();
};

struct CScheduleEvent {
    CScheduleItem* pItem;
    ScheduleEventCode code;
};

class CScheduleStore {
public:
    CScheduleStore();
    ~CScheduleStore();

    // Forgets every item and opens the file: a missing file is an empty
    // store (TRUE); a file read whole gives its items (TRUE). A file that
    // cannot be read whole gives its whole items (FALSE): it is renamed aside
    // (SetAsidePath) and they are written to the path again. When it cannot
    // be renamed, it stays as it is and the store refuses every change.
    // FALSE without a path (nothing open).
    BOOL Open(const std::string& strPath, unsigned long nCapacity);
    void Close();
    BOOL IsOpen() const { return !m_strPath.empty(); }
    // Where the last Open put a file it could not read whole ("" when none).
    const std::string& SetAsidePath() const { return m_strSetAside; }

    CScheduleItem* Find(void* pHandle) const;
    CScheduleItem* First(unsigned nGroup) const;
    CScheduleItem* Next(unsigned nGroup, CScheduleItem* pItem) const;

    // Checks a timing against the group's items (pExcept is not compared).
    CScheduleItem* Check(unsigned nGroup, CScheduleItem* pExcept, const _tagTimingParam& timing, CivilSeconds llNow,
                         long* pnCode) const;
    CScheduleItem* Insert(unsigned nGroup, const _tagTimingParam& timing, const void* pExcute);
    BOOL Update(CScheduleItem* pItem, const _tagTimingParam& timing, const void* pExcute);
    BOOL Remove(CScheduleItem* pItem);
    // Ends the running occurrence of the item that started last (nGroup 0:
    // of any group); the item, or NULL when it does not run.
    CScheduleItem* CancelLastStarted(unsigned nGroup);

    // Advances the firing state of the items of the active groups to the
    // time and appends the events due, in order.
    void Tick(CivilSeconds llNow, const std::vector<unsigned>& activeGroups, std::vector<CScheduleEvent>& events);

    // Rules of a timing record.
    static BOOL IsValidTiming(const _tagTimingParam& timing);
    static CivilSeconds StartOf(const _tagTimingParam& timing);
    // The occurrences that start on the days from llFirstDay to llLastDay.
    static void Occurrences(const _tagTimingParam& timing, LONGLONG llFirstDay, LONGLONG llLastDay,
                            std::vector<CScheduleOccurrence>& out);
    static BOOL RunningOccurrence(const _tagTimingParam& timing, CivilSeconds llNow, CScheduleOccurrence* pOccurrence);
    // SCHEDULE_FREE, SCHEDULE_OVERLAP or SCHEDULE_CONTAINED (a within b).
    static long Relation(const _tagTimingParam& a, const _tagTimingParam& b, CivilSeconds llNow);

private:
    BOOL AcceptsBlock(const void* pExcute, std::vector<BYTE>* pBlock) const;
    // Reads the whole items of the file; FALSE when it is not read whole.
    BOOL Load();
    BOOL SetDamagedFileAside();
    BOOL Save() const;
    BOOL InGroup(const CScheduleItem* pItem, unsigned nGroup) const;

    std::string m_strPath;
    std::string m_strSetAside;
    BOOL m_bReadOnly;  // a damaged file that could not be set aside: never written over
    unsigned long m_nCapacity;
    std::list<CScheduleItem*> m_items;  // store order; removed items included
    CScheduleItem* m_pLastStarted;
};
