// What the system-filter stand-ins were told, for tests to read, and the
// calls a test asks them to fail.
//
// KAV_SYSFILTERS_LOG names a log file; every logged call appends one line
//   <filter> <call> [arguments...]
// KAV_SYSFILTERS_FAIL lists calls to fail, separated by blanks, commas or
// semicolons, as <filter>.<call> (for example "Mpeg2Demux.CreateOutputPin");
// a failed call answers E_FAIL and is logged with " -> fail".
// Both variables are read at each call, so a test may change them at any time.
#pragma once

#include <windows.h>

// Appends one printf-style line to the log (nothing when no log is named).
void SysFilterLog(const char* pszFilter, const char* pszFormat, ...);
// TRUE when the test asked "<filter>.<call>" to fail; logs the failure.
BOOL SysFilterShouldFail(const char* pszFilter, const char* pszCall);
// A GUID as text, {XXXXXXXX-XXXX-...}.
void SysFilterGuidText(REFGUID guid, char* psz, int cch);
// A UTF-16 name as 8-bit text (system code page).
void SysFilterNameText(LPCWSTR pwsz, char* psz, int cch);
