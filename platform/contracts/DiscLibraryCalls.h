// The calling convention both disc libraries share (the burner library
// MCBURNER.dll, McBurner.h, and the authoring library
// mcdvdwrp.dll, McDvdWrap.h): one dispatch entry at ordinal 1 and
// the callbacks a library fetches by name through the resolver its Create
// command takes.
#pragma once

#include <windows.h>

#include <cstddef>

#define DISC_LIBRARY_ORDINAL 1

// int entry(handle, command, p1, p2). For Create the handle argument is the
// address of the handle word, which the library fills.
typedef int(__cdecl* PFN_DISC_LIBRARY)(void* hLibrary, int nCommand, INT_PTR p1, INT_PTR p2);

// The callbacks the libraries fetch through their resolver, by name.
typedef void*(__cdecl* PFN_DISC_RESOLVER)(const char* pszName);
typedef void*(__cdecl* PFN_DISC_MALLOC)(size_t nBytes);                       // "malloc"
typedef void(__cdecl* PFN_DISC_FREE)(void* pBlock);                           // "free"
typedef int(__cdecl* PFN_DISC_PRINTF)(const char* pszFormat, ...);            // "err_printf", "wrn_printf", "inf_printf"
typedef int(__cdecl* PFN_CACHE_PRINTF)(int nLevel);                           // "cache_printf"
typedef int(__cdecl* PFN_DISC_YIELD)();                                       // "yield": nonzero aborts
typedef int(__cdecl* PFN_DISC_QUESTION)(const char* pszMessage);              // "ok_cancel", "retry_cancel", "next_disk"
typedef int(__cdecl* PFN_OVERALL_PRG)(int nPercent);                          // "overall_prg"
