// The burner library (MCBURNER.dll) and the authoring library (mcdvdwrp.dll)
// as the program calls them: one dispatch entry each at ordinal 1, its
// commands, the records they take, the callbacks the libraries fetch by
// name, and the events the disc job reports to its window.
//
// 64-bit layout. The libraries' records were made for 32-bit pointers held
// in 4-byte fields; here every pointer field is 8 bytes wide and the fields
// after it move on by 4 for each pointer before them. The packed records
// keep their byte order otherwise. Our libraries and their stand-ins share
// this one definition; the offsets are pinned below.
#pragma once

#include <windows.h>

#include <cstddef>

#define DISC_BURNER_LIBRARY "MCBURNER.dll"
#define DISC_AUTHOR_LIBRARY "mcdvdwrp.dll"
#define DISC_LIBRARY_ORDINAL 1

// int entry(handle, command, p1, p2). For Create the handle argument is the
// address of the handle word, which the library fills.
typedef int(__cdecl* PFN_DISC_LIBRARY)(void* hLibrary, int nCommand, INT_PTR p1, INT_PTR p2);

enum BurnerCommand {
    BURNER_CREATE = 1,                      // p1 resolver
    BURNER_PREPARE = 2,
    BURNER_CLOSE = 3,
    BURNER_DESTROY = 4,
    BURNER_SET_PROGRESS_CALLBACK = 5,       // p2 PFN_BURN_PROGRESS
    BURNER_GET_DEVICE_COUNT = 0x1000001,    // result: the number of recorders
    BURNER_ADD_FILE = 0x1000002,            // p1 BurnerFileEntry*
    BURNER_WRITE = 0x1000003,               // p1 1 DVD, 0 CD
    BURNER_GET_DEVICE_INFO = 0x1000004,     // p1 BurnerDeviceInfo*, p2 index
    BURNER_SET_PARAMS = 0x1000005,          // p1 BurnSettingsBlock*
    BURNER_GET_CURRENT_DEVICE = 0x1000007,  // result: the selected index, negative for none
    BURNER_SELECT_DEVICE = 0x1000008,       // p1 index
    BURNER_GET_MEDIA_INFO = 0x1000009,      // p1 BurnerMediaInfo*
    BURNER_RESET_IMAGE = 0x100000B,
    BURNER_EJECT = 0x100000C,
    BURNER_ERASE = 0x100000E                // p1 1 DVD media, 0 CD; p2 erase mode
};

enum AuthorCommand {
    AUTHOR_CREATE = 1,            // p1 resolver
    AUTHOR_SET_PARAMS = 2,        // p1 AuthorParams*
    AUTHOR_CLOSE = 3,
    AUTHOR_DESTROY = 4,
    AUTHOR_OPEN = 6,
    AUTHOR_RUN = 0x100001,        // p1 AuthorRunBlock*
    AUTHOR_RESET = 0x100002,
    AUTHOR_ADD_FILE = 0x100010,   // p1 AuthorFileRecord*
    AUTHOR_ADD_TITLE_SET = 0x100100
};

// Disc types (AuthorParams byte 0) and TV standards (byte 1).
enum DiscType { DISC_TYPE_DVD = 0, DISC_TYPE_SVCD = 1, DISC_TYPE_VCD = 2, DISC_TYPE_AUTO = 3 };
enum DiscTvStandard { DISC_STANDARD_NTSC = 0, DISC_STANDARD_PAL = 1, DISC_STANDARD_AUTO = 3 };

// Media types of BurnerMediaInfo: below 5 CD types, 5..15 DVD types.
const int DISC_MEDIA_FIRST_DVD = 5;
const int DISC_MEDIA_LAST_DVD = 15;
// What the speed lists assume for the image recorder (index 0) or no disc.
const int DISC_MEDIA_DEFAULT = 9;

// Capability bits of BurnerDeviceInfo: which speed mask lists CD and DVD speeds.
enum BurnerCapability {
    BURNER_CAP_CD_MASK1 = 1,
    BURNER_CAP_CD_MASK2 = 2,
    BURNER_CAP_DVD_MASK1 = 4,
    BURNER_CAP_DVD_MASK2 = 8
};

// Sectors of the free-space count.
const DWORD DISC_SECTOR_BYTES = 2048;

#pragma pack(push, 1)

// Handed to BURNER_SET_PARAMS.
struct BurnSettingsBlock {
    BYTE bFlag0;
    BYTE bFlag1;
    DWORD dwSpeed[4];     // speed bits (see the speed lists)
    char* pszText[5];     // volume label and texts 2-5, 128 characters each
    SHORT nCopies;
    BYTE bFlag2;
};
static_assert(sizeof(BurnSettingsBlock) == 61, "burn settings block");
static_assert(offsetof(BurnSettingsBlock, dwSpeed) == 2 && offsetof(BurnSettingsBlock, pszText) == 18 &&
                  offsetof(BurnSettingsBlock, nCopies) == 58 && offsetof(BurnSettingsBlock, bFlag2) == 60,
              "burn settings block offsets");

// Handed to AUTHOR_SET_PARAMS (no pointers: the library's own layout).
struct AuthorParams {
    BYTE bDiscType;       // DiscType
    BYTE bTvStandard;     // DiscTvStandard
    BYTE bOption2;        // 0
    BYTE bOption3;        // 1
    BYTE bOption4;        // 0
    BYTE reserved5[3];
    DWORD dwOption8;      // 2
    BYTE reserved12[4];
    DWORD dwOption16;     // 1
    BYTE reserved20[29];
};
static_assert(sizeof(AuthorParams) == 49, "authoring parameters");
static_assert(offsetof(AuthorParams, dwOption8) == 8 && offsetof(AuthorParams, dwOption16) == 16,
              "authoring parameter offsets");

// Handed to AUTHOR_RUN.
struct AuthorRunBlock {
    BYTE bOption0;              // 63
    BYTE bOption1;              // 1
    const char* pszTempFolder;  // the system's temporary folder
    BYTE bOption10;             // 1
    const char* pszWorkFolder;  // where the layout folders are made
    BYTE reserved19[32];
};
static_assert(sizeof(AuthorRunBlock) == 51, "authoring run block");
static_assert(offsetof(AuthorRunBlock, pszTempFolder) == 2 && offsetof(AuthorRunBlock, bOption10) == 10 &&
                  offsetof(AuthorRunBlock, pszWorkFolder) == 11,
              "authoring run block offsets");

// Handed to AUTHOR_ADD_FILE: the header, then the path buffer it points at.
struct AuthorFileRecord {
    DWORD dwKind;            // 1: a video file
    char* pszPath;           // szPath below
    DWORD dwFileIndex;       // the job's running number of the file
    BYTE reserved16[32];
    char szPath[259];
};
static_assert(sizeof(AuthorFileRecord) == 48 + 259, "authoring file record");
static_assert(offsetof(AuthorFileRecord, pszPath) == 4 && offsetof(AuthorFileRecord, dwFileIndex) == 12 &&
                  offsetof(AuthorFileRecord, szPath) == 48,
              "authoring file record offsets");

// Filled by BURNER_GET_MEDIA_INFO.
struct BurnerMediaInfo {
    BYTE reserved0[29];
    BYTE bPresent;        // 29: a disc is in the recorder
    BYTE reserved30;
    BYTE bBlank;          // 31
    BYTE bErasable;       // 32
    BYTE bDvd;            // 33: a DVD disc
    BYTE reserved34[3];
    BYTE bMediaType;      // 37
    DWORD dwFreeSectors;  // 38: free sectors of 2048 bytes
    BYTE reserved42[62];
};
static_assert(sizeof(BurnerMediaInfo) == 104, "media record");
static_assert(offsetof(BurnerMediaInfo, bPresent) == 29 && offsetof(BurnerMediaInfo, bBlank) == 31 &&
                  offsetof(BurnerMediaInfo, bErasable) == 32 && offsetof(BurnerMediaInfo, bDvd) == 33 &&
                  offsetof(BurnerMediaInfo, bMediaType) == 37 && offsetof(BurnerMediaInfo, dwFreeSectors) == 38,
              "media record offsets");

// Filled by BURNER_GET_DEVICE_INFO.
struct BurnerDeviceInfo {
    char szName[1024];    // the recorder's name
    DWORD dwCapability;   // BurnerCapability bits
    DWORD dwSpeedMask1;   // CD speed bits 0..13, DVD speed bits 20..23
    DWORD dwSpeedMask2;
    BYTE reserved1036[64];
};
static_assert(sizeof(BurnerDeviceInfo) == 1100, "device record");
static_assert(offsetof(BurnerDeviceInfo, dwCapability) == 1024 && offsetof(BurnerDeviceInfo, dwSpeedMask1) == 1028 &&
                  offsetof(BurnerDeviceInfo, dwSpeedMask2) == 1032,
              "device record offsets");

#pragma pack(pop)

// Handed to BURNER_ADD_FILE: a folder entry (no source) or a file of the
// folder entry before it.
struct BurnerFileEntry {
    const char* pszSource;  // the file's full path; NULL for a folder
    const char* pszName;    // the entry's name on the disc
    INT_PTR reserved;       // 0
};
static_assert(sizeof(BurnerFileEntry) == 24, "burner file entry");

// The callbacks the libraries fetch through their resolver, by name.
typedef void*(__cdecl* PFN_DISC_RESOLVER)(const char* pszName);
typedef int(__cdecl* PFN_BURN_PROGRESS)(int nPhase, int nPercent);             // command 5
typedef void*(__cdecl* PFN_DISC_MALLOC)(size_t nBytes);                       // "malloc"
typedef void(__cdecl* PFN_DISC_FREE)(void* pBlock);                           // "free"
typedef int(__cdecl* PFN_DISC_PRINTF)(const char* pszFormat, ...);            // "err_printf", "wrn_printf", "inf_printf"
typedef int(__cdecl* PFN_BURN_PRG_PRINTF)(int nPercent, const char* pszFormat, ...);  // burner "prg_printf"
typedef int(__cdecl* PFN_AUTHOR_PRG_PRINTF)(int nPercent, const char* pszMessage);    // authoring "prg_printf"
typedef int(__cdecl* PFN_CACHE_PRINTF)(int nLevel);                           // "cache_printf"
typedef int(__cdecl* PFN_DISC_YIELD)();                                       // "yield": nonzero aborts
typedef int(__cdecl* PFN_DISC_QUESTION)(const char* pszMessage);              // "ok_cancel", "retry_cancel", "next_disk"
typedef int(__cdecl* PFN_OVERALL_PRG)(int nPercent);                          // "overall_prg"

// Sent by the disc job (SendMessage) to its notify window: wParam the code,
// lParam its value. Codes are phase + step.
#define WM_BURNER_EVENT (WM_USER + 150)

enum DiscEventCode {
    DISC_EVENT_ERASE_START = 0x11,
    DISC_EVENT_ERASE_PROGRESS = 0x12,
    DISC_EVENT_ERASE_DONE = 0x13,
    DISC_EVENT_ERASE_ABORTED = 0x14,
    DISC_EVENT_ERASE_FAILED = 0x15,       // value: DiscEventDetail
    DISC_EVENT_BURN_START = 0x21,
    DISC_EVENT_BURN_PROGRESS = 0x22,      // value: percent
    DISC_EVENT_BURN_DONE = 0x23,
    DISC_EVENT_BURN_ABORTED = 0x24,
    DISC_EVENT_BURN_FAILED = 0x25,        // value: DiscEventDetail
    DISC_EVENT_AUTHOR_START = 0x81,
    DISC_EVENT_AUTHOR_PROGRESS = 0x82,    // value: percent
    DISC_EVENT_AUTHOR_DONE = 0x83,
    DISC_EVENT_AUTHOR_ABORTED = 0x84,
    DISC_EVENT_AUTHOR_FAILED = 0x85,      // value: DiscEventDetail
    DISC_EVENT_DISC_READY = 0x90,         // a disc came after a wait
    DISC_EVENT_DISC_NOT_RESPONDING = 0x91,  // the burn waits for a disc; it can be cancelled
    DISC_EVENT_TEXT = 0x92                // value: const char*, valid while the message is handled
};

enum DiscEventDetail {
    DISC_DETAIL_NONE = 0,
    DISC_DETAIL_NO_RECORDER = 1,
    DISC_DETAIL_NO_REWRITABLE_DISC = 2,
    DISC_DETAIL_DISC_NOT_BLANK = 3,
    DISC_DETAIL_DISC_NOT_ERASABLE = 4,
    DISC_DETAIL_DISC_NOT_USABLE = 5,
    DISC_DETAIL_ADD_FILES_FAILED = 6,
    DISC_DETAIL_NO_VIDEO_FILE = 7,
    DISC_DETAIL_NO_MENU_FILE = 8,
    DISC_DETAIL_CREATION_CODE_FAILED = 9
};
