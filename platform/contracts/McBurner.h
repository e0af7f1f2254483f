// The burner library MCBURNER.dll as the program calls it: its commands,
// the records they take and fill, and its own callbacks (the calling
// convention is DiscLibraryCalls.h).
//
// 64-bit layout. The libraries' records were made for 32-bit pointers held
// in 4-byte fields; here every pointer field is 8 bytes wide and the fields
// after it move on by 4 for each pointer before them. The packed records
// keep their byte order otherwise. The program and the stand-in share this
// one definition; the offsets are pinned below.
#pragma once

#include "contracts/DiscLibraryCalls.h"

#define DISC_BURNER_LIBRARY "MCBURNER.dll"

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

typedef int(__cdecl* PFN_BURN_PROGRESS)(int nPhase, int nPercent);             // command 5
typedef int(__cdecl* PFN_BURN_PRG_PRINTF)(int nPercent, const char* pszFormat, ...);  // burner "prg_printf"
