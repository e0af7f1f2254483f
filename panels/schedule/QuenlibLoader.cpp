// The program's entries into the scheduling library: each Timing_* call goes
// to Quenlib.dll, loaded by name when first needed. Without the library the
// program runs without timed recordings: the store opens nothing, lists no
// item, files none and sends no event.
#include <windows.h>

#include "AfxLibrary.h"
#include "contracts/Quenlib.h"

namespace {

HMODULE QuenlibModule() {
    static HMODULE s_hLib = AfxLoadProgramLibrary("Quenlib.dll");
    return s_hLib;
}

template <class F>
F Entry(F, const char* pszName) {
    HMODULE hLib = QuenlibModule();
    return hLib != NULL ? (F)(void*)::GetProcAddress(hLib, pszName) : NULL;
}

// The library's entry of the same name and type, once looked up.
#define QUENLIB_ENTRY(name) static const auto pfn = Entry(&name, #name)

}  // namespace

extern "C" {

// Without the library there is no store whose items could be lost: the
// opening answers as an intact store does (FALSE tells of a damaged one).
BOOL __cdecl Timing_Initialize(const char* pszPath, unsigned long nCapacity) {
    QUENLIB_ENTRY(Timing_Initialize);
    return pfn != NULL ? pfn(pszPath, nCapacity) : TRUE;
}

BOOL __cdecl Timing_RegisterMsgWnd(HWND hWnd) {
    QUENLIB_ENTRY(Timing_RegisterMsgWnd);
    return pfn != NULL ? pfn(hWnd) : FALSE;
}

BOOL __cdecl Timing_StartTrigger(unsigned nGroup) {
    QUENLIB_ENTRY(Timing_StartTrigger);
    return pfn != NULL ? pfn(nGroup) : FALSE;
}

BOOL __cdecl Timing_RefreshTrigger(unsigned nGroup) {
    QUENLIB_ENTRY(Timing_RefreshTrigger);
    return pfn != NULL ? pfn(nGroup) : FALSE;
}

void __cdecl Timing_Uninitialize() {
    QUENLIB_ENTRY(Timing_Uninitialize);
    if (pfn != NULL) pfn();
}

void* __cdecl Timing_GetFirstItem(unsigned nGroup) {
    QUENLIB_ENTRY(Timing_GetFirstItem);
    return pfn != NULL ? pfn(nGroup) : NULL;
}

void* __cdecl Timing_GetNextItem(unsigned nGroup, void* pItem) {
    QUENLIB_ENTRY(Timing_GetNextItem);
    return pfn != NULL ? pfn(nGroup, pItem) : NULL;
}

BOOL __cdecl Timing_GetItemTimingParam(void* pItem, _tagTimingParam& timing) {
    QUENLIB_ENTRY(Timing_GetItemTimingParam);
    return pfn != NULL ? pfn(pItem, timing) : FALSE;
}

BOOL __cdecl Timing_GetItemExcuteParam(void* pItem, void* pBuffer, unsigned long nSize) {
    QUENLIB_ENTRY(Timing_GetItemExcuteParam);
    return pfn != NULL ? pfn(pItem, pBuffer, nSize) : FALSE;
}

void* __cdecl Timing_CheckItem(unsigned nGroup, void* pItem, _tagTimingParam timing, long& nCode) {
    QUENLIB_ENTRY(Timing_CheckItem);
    if (pfn != NULL) return pfn(nGroup, pItem, timing, nCode);
    nCode = SCHEDULE_REFUSED;
    return NULL;
}

void* __cdecl Timing_InsertItem(unsigned nGroup, _tagTimingParam timing, _tagExcuteParam* pExcute) {
    QUENLIB_ENTRY(Timing_InsertItem);
    return pfn != NULL ? pfn(nGroup, timing, pExcute) : NULL;
}

BOOL __cdecl Timing_UpdateItem(void* pItem, _tagTimingParam timing, _tagExcuteParam* pExcute) {
    QUENLIB_ENTRY(Timing_UpdateItem);
    return pfn != NULL ? pfn(pItem, timing, pExcute) : FALSE;
}

BOOL __cdecl Timing_RemoveItem(void* pItem) {
    QUENLIB_ENTRY(Timing_RemoveItem);
    return pfn != NULL ? pfn(pItem) : FALSE;
}

BOOL __cdecl Timing_CancelItem(unsigned nGroup) {
    QUENLIB_ENTRY(Timing_CancelItem);
    return pfn != NULL ? pfn(nGroup) : FALSE;
}

BOOL __cdecl Timing_IsItemLocked(void* pItem) {
    QUENLIB_ENTRY(Timing_IsItemLocked);
    return pfn != NULL ? pfn(pItem) : FALSE;
}

}  // extern "C"
