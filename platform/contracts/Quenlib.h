// The scheduling library Quenlib (Quenlib.dll) as the program calls it: the
// two records of one timed-recording item, the event the library posts to
// the registered window, and its exports. The program links kav_quenlib, the
// import library made from Quenlib.def. All the program's items are in group
// 1; an item is known by a handle that points at its stored timing record.
#pragma once

#include <windows.h>

#include <cstddef>

// Posted to the registered window: wParam the item's handle, lParam a
// ScheduleEventCode.
#define WM_SCHEDULE_EVENT (WM_USER + 200)

enum ScheduleEventCode {
    SCHEDULE_EVENT_START = 0,    // the item's time has come
    SCHEDULE_EVENT_ELAPSED = 1,  // its length has elapsed
    SCHEDULE_EVENT_EXPIRED = 2   // a one-time item is over and will not run again
};

// Codes of Timing_CheckItem.
enum ScheduleConflict {
    SCHEDULE_FREE = 0,       // no conflict
    SCHEDULE_PAST = 1,       // the start is already past
    SCHEDULE_REFUSED = 2,    // the record is not a valid item
    SCHEDULE_OVERLAP = 3,    // overlaps another item
    SCHEDULE_CONTAINED = 4   // lies within another item
};

const unsigned SCHEDULE_GROUP_RECORDINGS = 1;
// The capacity the program opens the store with (the largest execute block).
const unsigned long SCHEDULE_STORE_CAPACITY = 512;

// When an item runs. Ten 32-bit integers, by value.
struct _tagTimingParam {
    INT32 nYear;       // four digits
    INT32 nMonth;      // 1..12
    INT32 nDay;
    INT32 nHour;
    INT32 nMinute;
    INT32 nSecond;
    INT32 nLength;     // seconds
    INT32 bOneTime;    // 1: once at the date; 0: on the weekdays of the mask
    INT32 nWeekdays;   // bit 0 Monday .. bit 6 Sunday
    INT32 nSpare;      // 0
};
static_assert(sizeof(_tagTimingParam) == 40, "the timing record is 40 bytes");
static_assert(offsetof(_tagTimingParam, nLength) == 24 && offsetof(_tagTimingParam, bOneTime) == 28,
              "length and one-time flag are the 7th and 8th words");

// What the program does when the item runs. Texts NUL-terminated, the rest of
// each field zero.
struct _tagExcuteParam {
    UINT32 nSize;            // 420
    UINT32 nType;            // 1
    char szName[128];        // at most 19 characters
    char szFolder[128];      // folder of the recording
    char szShutdown[8];      // "TRUE" or "FALSE"
    char szSource[64];       // "SVideo", "Video In", "DV", "TV"
    UINT32 nFrequency;       // channel frequency (kHz), 0 without channels
    char szChannel[64];      // channel name
    char szFormat[16];       // "AVI", "Mpeg1", "Mpeg2", "Mpeg4", "VCD", "SVCD", "DVD", "HIDVD"
};
static_assert(sizeof(_tagExcuteParam) == 420, "the execute block is 420 bytes");
static_assert(offsetof(_tagExcuteParam, szName) == 8 && offsetof(_tagExcuteParam, szFolder) == 136 &&
                  offsetof(_tagExcuteParam, szShutdown) == 264 && offsetof(_tagExcuteParam, szSource) == 272 &&
                  offsetof(_tagExcuteParam, nFrequency) == 336 && offsetof(_tagExcuteParam, szChannel) == 340 &&
                  offsetof(_tagExcuteParam, szFormat) == 404,
              "execute block field offsets");

const UINT32 SCHEDULE_EXCUTE_SIZE = sizeof(_tagExcuteParam);
const UINT32 SCHEDULE_EXCUTE_TYPE = 1;

extern "C" {

// Opens the store file (created at the first change; a missing file is an
// empty store). nCapacity: the largest execute block an item may carry.
// FALSE when the file could not be read whole: the items that could be read
// are there, and the file was kept aside (renamed) before anything was
// written over it. Also FALSE without a path.
BOOL __cdecl Timing_Initialize(const char* pszPath, unsigned long nCapacity);
// Events go to this window (NULL: nowhere).
BOOL __cdecl Timing_RegisterMsgWnd(HWND hWnd);
// Starts firing the group's items.
BOOL __cdecl Timing_StartTrigger(unsigned nGroup);
// Looks at the clock again at once (after a change of the system time).
BOOL __cdecl Timing_RefreshTrigger(unsigned nGroup);
// Stops firing and closes the store; handles are no longer valid.
void __cdecl Timing_Uninitialize();

// The group's items in store order; NULL ends.
void* __cdecl Timing_GetFirstItem(unsigned nGroup);
void* __cdecl Timing_GetNextItem(unsigned nGroup, void* pItem);
BOOL __cdecl Timing_GetItemTimingParam(void* pItem, _tagTimingParam& timing);
// Copies the item's execute block into the buffer (zero-filled past it);
// FALSE when the item is unknown or the block does not fit.
BOOL __cdecl Timing_GetItemExcuteParam(void* pItem, void* pBuffer, unsigned long nSize);

// Whether the timing would conflict with the group's items (pItem: the item
// being changed, which is not compared with itself; NULL for a new item).
// Returns the conflicting item (NULL when none) and sets the code.
void* __cdecl Timing_CheckItem(unsigned nGroup, void* pItem, _tagTimingParam timing, long& nCode);
// The new item's handle; NULL when the records are not valid.
void* __cdecl Timing_InsertItem(unsigned nGroup, _tagTimingParam timing, _tagExcuteParam* pExcute);
// FALSE for an unknown or running item or records that are not valid.
BOOL __cdecl Timing_UpdateItem(void* pItem, _tagTimingParam timing, _tagExcuteParam* pExcute);
BOOL __cdecl Timing_RemoveItem(void* pItem);
// Finishes the item of the last start event while it runs (no elapsed event
// follows); nGroup 0 stands for any group. FALSE when none runs.
BOOL __cdecl Timing_CancelItem(unsigned nGroup);
// Nonzero from the item's start event until its length elapses or it is
// cancelled.
BOOL __cdecl Timing_IsItemLocked(void* pItem);

}  // extern "C"
