// The authoring library mcdvdwrp.dll as the program calls it: its
// commands, the disc types and TV standards, the records it takes and its
// own progress callback (the calling convention is
// DiscLibraryCalls.h).
//
// 64-bit layout. The libraries' records were made for 32-bit pointers held
// in 4-byte fields; here every pointer field is 8 bytes wide and the fields
// after it move on by 4 for each pointer before them. The packed records
// keep their byte order otherwise. The program and the stand-in share this
// one definition; the offsets are pinned below.
#pragma once

#include "contracts/DiscLibraryCalls.h"

#define DISC_AUTHOR_LIBRARY "mcdvdwrp.dll"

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

#pragma pack(push, 1)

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

#pragma pack(pop)

typedef int(__cdecl* PFN_AUTHOR_PRG_PRINTF)(int nPercent, const char* pszMessage);    // authoring "prg_printf"
