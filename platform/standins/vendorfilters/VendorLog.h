// What the vendor stand-ins were told, and the calls a test wants to fail.
//
// KAV_VENDOR_LOG names a log file; every control call appends one line
//   <filter name> <method> [arguments...] -> <result hex>
// KAV_VENDOR_FAIL lists calls to fail, separated by ';' or ',': each entry
// is "<method>" or "<filter name>:<method>", optionally "=<hresult hex>"
// (default E_FAIL), e.g. "TogglePause=0x1;Orvanta HAL Switch:Pause".
// Both variables are read at every call, so a test may change them between
// calls.
#pragma once

#include <windows.h>

// The result the named call must give instead of doing its work, or S_OK.
HRESULT VendorForcedResult(LPCWSTR pszFilter, const char* pszMethod);

// Appends one line "<filter> <method> <text> -> <hr>" to the log file.
void VendorLog(LPCWSTR pszFilter, const char* pszMethod, HRESULT hr, const char* pszFormat = NULL, ...);
