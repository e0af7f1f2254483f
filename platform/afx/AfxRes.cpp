/*
 * Decides which module a resource comes from and loads string resources as CString text. Lookups
 * probe a snapshot of the module list in order and fall back to the resource handle when no module
 * matches. AfxLoadString goes through CString::LoadString, which picks the module with
 * AfxFindStringResourceHandle and then decodes the entry with AfxLoadStringResource. The list of
 * added modules is shared state guarded by g_resLock.
 */
#include "AfxRes.h"

#include <vector>
#include "AfxString.h"

namespace {
SRWLOCK g_resLock = SRWLOCK_INIT;
HINSTANCE g_hInstance = NULL;
HINSTANCE g_hResource = NULL;
std::vector<HINSTANCE>* g_pModules = NULL;  // made on first use, kept for the process

// The search order: resource handle, instance handle, added modules.
std::vector<HINSTANCE> SearchList() {
    // Returning a copy lets the caller run FindResourceA after the lock is released.
    std::vector<HINSTANCE> list;
    AcquireSRWLockShared(&g_resLock);
    HINSTANCE hInst = g_hInstance ? g_hInstance : GetModuleHandleA(NULL);
    if (g_hResource) list.push_back(g_hResource);
    if (hInst != g_hResource) list.push_back(hInst);
    if (g_pModules)
        for (HINSTANCE h : *g_pModules)
            if (h != g_hResource && h != hInst) list.push_back(h);
    ReleaseSRWLockShared(&g_resLock);
    return list;
}
}  // namespace

HINSTANCE AfxGetInstanceHandle() { return g_hInstance ? g_hInstance : GetModuleHandleA(NULL); }

void AfxSetInstanceHandle(HINSTANCE hInstance) { g_hInstance = hInstance; }

HINSTANCE AfxGetResourceHandle() { return g_hResource ? g_hResource : AfxGetInstanceHandle(); }

void AfxSetResourceHandle(HINSTANCE hInstResource) { g_hResource = hInstResource; }

void AfxAddResourceModule(HINSTANCE hModule) {
    if (hModule == NULL) return;
    AcquireSRWLockExclusive(&g_resLock);
    if (g_pModules == NULL) g_pModules = new std::vector<HINSTANCE>;
    bool bFound = false;
    for (HINSTANCE h : *g_pModules) bFound = bFound || h == hModule;
    if (!bFound) g_pModules->push_back(hModule);
    ReleaseSRWLockExclusive(&g_resLock);
}

void AfxRemoveResourceModule(HINSTANCE hModule) {
    AcquireSRWLockExclusive(&g_resLock);
    if (g_pModules)
        for (size_t i = 0; i < g_pModules->size(); ++i)
            if ((*g_pModules)[i] == hModule) {
                g_pModules->erase(g_pModules->begin() + i);
                break;
            }
    ReleaseSRWLockExclusive(&g_resLock);
}

HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType) {
    for (HINSTANCE h : SearchList())
        if (FindResourceA(h, lpszName, lpszType) != NULL) return h;
    return AfxGetResourceHandle();
}

HINSTANCE AfxFindStringResourceHandle(UINT nID) {
    // String resources are stored in blocks of 16 numbered from 1. For nID 1000 the block is 1000
    // / 16 + 1 = 63 and the slot inside it is 1000 & 15 = 8.
    return AfxFindResourceHandle(MAKEINTRESOURCEA((nID >> 4) + 1), (LPCSTR)RT_STRING);
}

BOOL AfxLoadStringResource(HINSTANCE hInstance, UINT nID, CString& rString) {
    rString.Empty();
    HRSRC hRes = FindResourceA(hInstance, MAKEINTRESOURCEA((nID >> 4) + 1), (LPCSTR)RT_STRING);
    if (hRes == NULL) return FALSE;
    HGLOBAL hGlobal = LoadResource(hInstance, hRes);
    const WCHAR* p = hGlobal ? (const WCHAR*)LockResource(hGlobal) : NULL;
    DWORD cbSize = SizeofResource(hInstance, hRes);
    if (p == NULL) return FALSE;
    const WCHAR* pEnd = (const WCHAR*)((const BYTE*)p + cbSize);
    // Each slot is a WCHAR count followed by that many characters without a terminator; an unused
    // slot is a single 0. Skipping one therefore moves 1 + count.
    for (UINT i = 0; i < (nID & 15); ++i) {
        if (p >= pEnd) return FALSE;
        p += 1 + *p;
    }
    // A zero count means the ID has no string, and the last test rejects a count that runs past
    // the resource.
    if (p >= pEnd || *p == 0 || p + 1 + *p > pEnd) return FALSE;
    int nChars = *p;
    int n = WideCharToMultiByte(936, 0, p + 1, nChars, NULL, 0, NULL, NULL);
    if (n <= 0) return FALSE;
    LPSTR buf = rString.GetBuffer(n);
    if (buf == NULL) return FALSE;
    WideCharToMultiByte(936, 0, p + 1, nChars, buf, n, NULL, NULL);
    rString.ReleaseBuffer(n);
    return TRUE;
}

int AfxLoadString(UINT nID, LPSTR lpszBuf, UINT nMaxBuf) {
    if (lpszBuf == NULL || nMaxBuf == 0) return 0;
    CString s;
    if (!s.LoadString(nID)) {
        *lpszBuf = 0;
        return 0;
    }
    lstrcpynA(lpszBuf, s, (int)nMaxBuf);
    // The length is that of the copied text: 10 ASCII letters cut to fit an nMaxBuf of 8 return 7.
    return lstrlenA(lpszBuf);
}
