// The program's calls into the MPEG editing library Kestrum (contracts/Kestrum.h).
// The library is loaded on first use; without it every call fails.
#pragma once

#include "contracts/Kestrum.h"

// Ordinals 1, 3, 2: the file's media information into the record (zeroed
// first); the ordinal 3 result, or 0 when the file cannot be opened.
int ReadMediaInfo(const char* pszFile, MediaInfo* pInfo);
// Ordinal 11: a new, empty timeline; nonzero on success.
int CutJoinBeginTimeline();
// Ordinal 12: appends one segment of a source file.
int CutJoinAddSegment(const char* pszFile, const ClipSegment* pSegment);
// Ordinal 14: renders the timeline into the output file, calling the
// progress callback on this thread; FALSE when the library reports failure.
BOOL CutJoinRender(const char* pszOutput, KestrumProgressProc pfnProgress);
// Ordinal 13: releases the library's timeline (harmless without one).
void CutJoinReleaseTimeline();

// Held by the main frame: the library holds no timeline once it is gone.
class CCutJoinLibrary {
public:
    virtual ~CCutJoinLibrary() { CutJoinReleaseTimeline(); }
};
