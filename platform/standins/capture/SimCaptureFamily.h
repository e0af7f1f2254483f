// For tests: chooses the simulated card of the prefix. Sets (NULL: removes)
// the "Family" value and registers kav_simcapture.ax again, as the session
// start does. A process keeps the card it made first, so the new card shows
// in processes started afterwards.
#pragma once

#include <windows.h>

#include <cwchar>

#include "KavSimCapture.h"

// Sets (NULL: removes) another value of the prefix's card ("CrossbarInputs",
// "Crossbar", "Carriers", ...); processes started afterwards read it, and
// SelectSimCaptureFamily then lists the filters under it.
inline BOOL SetSimCaptureSetting(const wchar_t* pszName, const wchar_t* pszValue) {
    HKEY hKey = NULL;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, KAV_SIMCAPTURE_KEY, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &hKey, NULL) !=
        ERROR_SUCCESS)
        return FALSE;
    LONG lResult = pszValue ? RegSetValueExW(hKey, pszName, 0, REG_SZ, reinterpret_cast<const BYTE*>(pszValue),
                                             DWORD((wcslen(pszValue) + 1) * sizeof(wchar_t)))
                            : RegDeleteValueW(hKey, pszName);
    RegCloseKey(hKey);
    return lResult == ERROR_SUCCESS || (!pszValue && lResult == ERROR_FILE_NOT_FOUND);
}

inline HRESULT SelectSimCaptureFamily(const wchar_t* pszFamily) {
    HKEY hKey = NULL;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, KAV_SIMCAPTURE_KEY, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &hKey, NULL) !=
        ERROR_SUCCESS)
        return E_FAIL;
    if (pszFamily)
        RegSetValueExW(hKey, L"Family", 0, REG_SZ, reinterpret_cast<const BYTE*>(pszFamily),
                       DWORD((wcslen(pszFamily) + 1) * sizeof(wchar_t)));
    else
        RegDeleteValueW(hKey, L"Family");
    RegCloseKey(hKey);
    WCHAR szPath[MAX_PATH] = {};
    DWORD cb = sizeof(szPath);
    if (RegGetValueW(HKEY_CLASSES_ROOT, L"CLSID\\{5A1CCA01-3D2E-4F61-9A57-6B0C2E41D701}\\InprocServer32", NULL,
                     RRF_RT_REG_SZ, NULL, szPath, &cb) != ERROR_SUCCESS)
        return E_FAIL;
    HMODULE hModule = LoadLibraryW(szPath);
    if (!hModule) return E_FAIL;
    typedef HRESULT(STDAPICALLTYPE * PFN_REGISTER)();
    PFN_REGISTER pfnRegister = reinterpret_cast<PFN_REGISTER>(GetProcAddress(hModule, "DllRegisterServer"));
    HRESULT hr = pfnRegister ? pfnRegister() : E_FAIL;
    FreeLibrary(hModule);
    return hr;
}
